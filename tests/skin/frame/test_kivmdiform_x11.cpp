// The skinned MDI frame in a real X server without a window manager (Xvfb): a skinned child is
// dragged by its title bar inside the MDI form, maximised by its title bar's maximise button (the
// control buttons appear in the form's menu bar) and restored by the menu bar's restore button.
// The test runs this same program a second time inside Xvfb as the window
// (KivMDIFormX11Probe.Run); the probe reports the child's state on its standard output, since a
// child window is not a window of the X server.
#include "FormKit.h"
#include "testsupport/XServer.h"

#include <QProcess>
#include <QThread>
#include <cstdio>

using namespace formtest;

namespace {

using testsupport::WaitUntil;

// The last line of the probe's output that starts with the key, split into numbers.
std::vector<int> Last(const QString& output, const QString& key)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        QStringList parts = it->split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.front() != key)
            continue;
        std::vector<int> r;
        for (int i = 1; i < parts.size(); ++i)
            r.push_back(parts[i].toInt());
        return r;
    }
    return {};
}

class KivMDIFormX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::TXServer::Available())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/test.sh installs them)";
        ASSERT_TRUE(x.Start());
        QProcessEnvironment env = x.Environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("RQ_KIVMDIFORM_PROBE"), QStringLiteral("1"));
        probe.setProcessEnvironment(env);
        std::string why;
        window = x.StartWithWindow(probe, QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KivMDIFormX11Probe.Run")}, QStringLiteral("^MDI probe$"), 30000, why);
        ASSERT_FALSE(window.isEmpty()) << "the window did not appear; " << why;
    }
    void TearDown() override { testsupport::EndProcess(probe); }
    // The probe's latest report for the key (waits for new output briefly).
    std::vector<int> Report(const QString& key)
    {
        probe.waitForReadyRead(50);
        output += QString::fromLatin1(probe.readAllStandardOutput());
        return Last(output, key);
    }
    testsupport::TXServer x;
    QProcess probe;
    QString window;
    QString output;
};

}  // namespace

// The window of the test above: an MDI form with a skinned frame and menu, and one skinned child.
// It reports "OFFSET dx dy" (the child's maximise button from its title bar's origin), and after
// every change "TITLE x y w h" (the child's title bar on the screen), "STATE left top state" and
// "RESTORE x y visible" (the menu bar's restore button on the screen).
TEST(KivMDIFormX11Probe, Run)
{
    if (qEnvironmentVariableIsEmpty("RQ_KIVMDIFORM_PROBE"))
        GTEST_SKIP() << "the window of KivMDIFormX11, run by it inside Xvfb";
    auto* app = new TApplication;
    app->Initialize();
    RegisterKivformClasses();
    TForm* form = nullptr;
    app->CreateForm(form);
    form->SetFormStyle(fsMDIForm);
    form->SetCaption(QStringLiteral("MDI probe"));
    form->SetBounds(0, 0, 600, 450);
    auto* mdi = new TkivMDIForm(form);
    mdi->SetUIStyle(DeepBlue);
    auto* menu = new TkivMainMenu(form);
    auto* file = new TMenuItem(form);
    file->SetCaption(QStringLiteral("&File"));
    menu->Items()->Add(file);
    mdi->SetMenu(menu);
    auto* child = new TForm(form);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(QStringLiteral("Child"));
    child->SetBounds(20, 20, 260, 180);
    auto* frame = new TkivForm(child);
    frame->SetUIStyle(DeepBlue);
    form->Show();
    child->Show();
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }

    // Where the maximise button is: the pointer run along the bar until the bar calls it hot.
    TkivTitleBar* bar = frame->TitleBar();
    const int y = bar->Height() / 2;
    int first = -1, last = -1;
    for (int x = bar->Width() - 1; x >= 0; --x) {
        QCursor::setPos(bar->Widget()->mapToGlobal(QPoint(x, y)));
        QCoreApplication::processEvents();
        bar->Repaint();
        const int hot = bar->HotIndex();
        if (hot >= 0 && bar->Buttons()->Items(hot)->ButtonType() == kivMax) {
            last = last < 0 ? x : last;
            first = x;
        } else if (last >= 0) {
            break;
        }
    }
    QCursor::setPos(QPoint(900, 700));
    std::printf("OFFSET %d %d\n", (first + last) / 2, y);
    std::fflush(stdout);

    QString previous;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QPoint t = frame->TitleBar()->Widget()->mapToGlobal(QPoint(0, 0));
        TkivToolBarSpeedButton* restore = mdi->ControlButton(2);
        const QPoint r = restore->Widget()->mapToGlobal(QPoint(restore->Width() / 2, restore->Height() / 2));
        const QString now = QStringLiteral("TITLE %1 %2 %3 %4\nSTATE %5 %6 %7\nRESTORE %8 %9 %10\n")
                                .arg(t.x())
                                .arg(t.y())
                                .arg(frame->TitleBar()->Width())
                                .arg(frame->TitleBar()->Visible() ? frame->TitleBar()->Height() : 0)
                                .arg(child->Left())
                                .arg(child->Top())
                                .arg(int(child->WindowState()))
                                .arg(r.x())
                                .arg(r.y())
                                .arg(restore->Visible() ? 1 : 0);
        if (now != previous) {
            previous = now;
            std::printf("%s", qPrintable(now));
            std::fflush(stdout);
        }
    });
    timer.start(50);
    app->Run();
    delete app;
}

TEST_F(KivMDIFormX11, DragMaximiseAndRestoreAChildWithTheMouse)
{
    ASSERT_TRUE(WaitUntil([&] { return !Report(QStringLiteral("OFFSET")).empty() && !Report(QStringLiteral("TITLE")).empty(); },
                          20000))
        << output.toStdString();
    const std::vector<int> offset = Report(QStringLiteral("OFFSET"));
    ASSERT_GT(offset[0], 0) << "no maximise button found";
    std::vector<int> title = Report(QStringLiteral("TITLE"));
    std::vector<int> state = Report(QStringLiteral("STATE"));
    ASSERT_EQ(state, std::vector<int>({20, 20, int(wsNormal)}));

    // Drag the child by its title bar (away from its buttons).
    x.Drag(QPoint(title[0] + 40, title[1] + title[3] / 2), 50, 30);
    ASSERT_TRUE(WaitUntil([&] { return Report(QStringLiteral("STATE")) == std::vector<int>({70, 50, int(wsNormal)}); }, 3000))
        << output.toStdString();

    // Maximise it by its title bar's button: the control buttons appear in the menu bar.
    title = Report(QStringLiteral("TITLE"));
    const QPoint max(title[0] + offset[0], title[1] + offset[1]);
    x.MoveTo(max - QPoint(2, 0));
    x.MoveTo(max);
    x.Xdo({"click", "1"});
    ASSERT_TRUE(WaitUntil([&] { return Report(QStringLiteral("STATE")).back() == int(wsMaximized); }, 3000))
        << output.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Report(QStringLiteral("RESTORE")).back() == 1; }, 3000)) << output.toStdString();

    // The menu bar's restore button restores it: back where it was, the control buttons gone.
    const std::vector<int> restore = Report(QStringLiteral("RESTORE"));
    x.MoveTo(QPoint(restore[0] - 2, restore[1]));
    x.MoveTo(QPoint(restore[0], restore[1]));
    x.Xdo({"click", "1"});
    ASSERT_TRUE(WaitUntil([&] { return Report(QStringLiteral("STATE")) == std::vector<int>({70, 50, int(wsNormal)}); }, 3000))
        << output.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return Report(QStringLiteral("RESTORE")).back() == 0; }, 3000));
}
