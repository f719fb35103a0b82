// The popup notification in a real X server without a window manager (Xvfb): it appears at the
// bottom right of the screen without taking the focus from the window that has it, and a real
// click on its close mark hides it at once and fires OnClose. The test runs this same program a
// second time inside Xvfb as the windows (PopupX11Probe.Run, which only runs when asked to).
#include "framework/Forms.h"
#include "skin/frame/KivformPopup.h"
#include "testsupport/XServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using testsupport::WaitUntil;

// The popup's slide-out would take this long; the close mark skips it.
constexpr int ProbeAnimateTime = 1500;

class PopupX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::TXServer::Available())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/test.sh installs them)";
        ASSERT_TRUE(x.Start());
        QProcessEnvironment env = x.Environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("RQ_POPUP_PROBE"), QStringLiteral("1"));
        probe.setProcessEnvironment(env);
        std::string why;
        owner = x.StartWithWindow(probe, QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PopupX11Probe.Run")}, QStringLiteral("^PopupFocusOwner$"), 30000, why);
        ASSERT_FALSE(owner.isEmpty()) << "the window did not appear; " << why;
    }
    void TearDown() override { testsupport::EndProcess(probe); }
    QString Focus() { return x.Xdo({"getwindowfocus"}).trimmed(); }
    bool PopupMapped() { return !x.Xdo({"search", "--onlyvisible", "--name", "^RQ popup$"}).trimmed().isEmpty(); }

    testsupport::TXServer x;
    QProcess probe;
    QString owner;
};

}  // namespace

// The windows of the test above: a focused main window, and after a moment the popup with a long
// stay; the program ends when the popup's OnClose fires, saying which events fired.
TEST(PopupX11Probe, Run)
{
    if (qEnvironmentVariableIsEmpty("RQ_POPUP_PROBE"))
        GTEST_SKIP() << "the windows of PopupX11, run by it inside Xvfb";
    auto* app = new TApplication;
    app->Initialize();
    TForm* owner = nullptr;
    app->CreateForm(owner);
    owner->SetCaption(QStringLiteral("PopupFocusOwner"));
    owner->SetBounds(100, 100, 300, 200);
    auto* pop = new TkivMSNPopForm(app);
    pop->SetTitle(QStringLiteral("Notice"));
    pop->SetMessageText(QStringLiteral("Hello"));
    pop->SetAnimateTime(ProbeAnimateTime);
    pop->SetStayTime(60000);
    pop->Form()->SetCaption(QStringLiteral("RQ popup"));
    int clicks = 0;
    pop->OnClick = [&](TObject*) { ++clicks; };
    pop->OnClose = [&](TObject*) {
        std::printf("closed clicks=%d\n", clicks);
        std::fflush(stdout);
        // (QCoreApplication::quit would first ask every window to close.)
        QCoreApplication::exit(0);
    };
    // The popup comes once the owner has the focus.
    QTimer::singleShot(1500, [&] { pop->Popup(); });
    app->Run();
    delete app;
}

TEST_F(PopupX11, AppearsBottomRightWithoutTakingTheFocusAndItsCloseMarkHidesItAtOnce)
{
    ASSERT_TRUE(WaitUntil([&] { return Focus() == owner; }, 5000)) << "the owner window has the focus";
    QString popup;
    ASSERT_TRUE(WaitUntil(
        [&] {
            popup = x.Xdo({"search", "--onlyvisible", "--name", "^RQ popup$"}).trimmed();
            return !popup.isEmpty();
        },
        10000))
        << x.DescribeWindows(probe.processId()).toStdString();
    // The slide-in is over once the window has stayed mapped for the animation time.
    QThread::msleep(ProbeAnimateTime + 300);
    // Xvfb's screen is 1024 x 768 and, without panels, the whole screen is the work area.
    EXPECT_EQ(x.Geometry(popup), QRect(1024 - 181 - 18, 768 - 116, 181, 116));
    EXPECT_EQ(Focus(), owner) << "the popup took the focus";

    // The close mark: picture point (168, 12).
    const QPoint mark = x.Geometry(popup).topLeft() + QPoint(168, 12);
    x.MoveTo(mark - QPoint(3, 0));
    x.MoveTo(mark);
    QElapsedTimer clock;
    clock.start();
    x.Xdo({"click", "1"});
    ASSERT_TRUE(WaitUntil([&] { return !PopupMapped(); }, 5000));
    EXPECT_LT(clock.elapsed(), ProbeAnimateTime / 2) << "hidden without the slide-out";
    ASSERT_TRUE(probe.waitForFinished(5000)) << "OnClose did not fire; the program said: "
                                             << probe.readAllStandardOutput().toStdString()
                                             << probe.readAllStandardError().toStdString();
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_TRUE(probe.readAllStandardOutput().contains("closed clicks=0"));
}
