// A frameless form in a real X server without a window manager (Xvfb): dragging the strip that
// sends WM_NCLBUTTONDOWN with HTCAPTION moves the window with the real pointer by the dragged
// distance, and dragging the sizing band resizes it; the framework does both itself because no
// window manager offers to.
#include "testsupport/TestSupport.h"
#include "testsupport/XServer.h"

#include <QProcess>
#include <QRect>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using testsupport::WaitUntil;

class NonClientMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::TXServer::Available())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/test.sh installs them)";
        ASSERT_TRUE(x.Start());
        env = x.Environment();
        probe.setProcessEnvironment(env);
        std::string why;
        window = x.StartWithWindow(probe, testsupport::BinDir() + QStringLiteral("/rq-ncmove-probe"), {}, QStringLiteral("^ncmove-probe$"), 30000, why);
        ASSERT_FALSE(window.isEmpty()) << "the window did not appear; " << why;
        QThread::msleep(300);
    }
    void TearDown() override { testsupport::EndProcess(probe); }
    QString Xdo(const QStringList& args) { return x.Xdo(args); }
    QString Xdo(std::initializer_list<const char*> args) { return x.Xdo(args); }
    // The window's place on the screen as the X server has it.
    QRect Geometry() { return x.Geometry(window); }
    void MoveTo(const QPoint& p) { x.MoveTo(p); }
    void Drag(const QPoint& from, int dx, int dy) { x.Drag(from, dx, dy); }
    testsupport::TXServer x;
    QProcessEnvironment env;
    QProcess probe;
    QString window;
};

}  // namespace

TEST_F(NonClientMove, DraggingTheCaptionStripMovesTheWindowByTheDraggedDistance)
{
    const QRect start = Geometry();
    ASSERT_EQ(start.size(), QSize(300, 200)) << "frameless: the X window is the form";
    Drag(start.topLeft() + QPoint(150, 12), 60, 40);
    ASSERT_TRUE(WaitUntil([&] { return Geometry().topLeft() == start.topLeft() + QPoint(60, 40); }, 3000))
        << "now at " << Geometry().x() << ", " << Geometry().y();
    EXPECT_EQ(Geometry().size(), start.size());
    // After the release the pointer moves freely again.
    Xdo({"mousemove_relative", "--", "30", "30"});
    QThread::msleep(200);
    EXPECT_EQ(Geometry().topLeft(), start.topLeft() + QPoint(60, 40));
}

TEST_F(NonClientMove, DraggingTheSizingBandResizesTheWindow)
{
    const QRect start = Geometry();
    Drag(start.topLeft() + QPoint(start.width() - 2, start.height() - 2), 40, 30);
    ASSERT_TRUE(WaitUntil([&] { return Geometry().size() == start.size() + QSize(40, 30); }, 3000))
        << "now " << Geometry().width() << " x " << Geometry().height();
    EXPECT_EQ(Geometry().topLeft(), start.topLeft());
}
