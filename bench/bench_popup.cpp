// The popup notification in an X server, with its default times (AnimateTime 400 ms, StayTime
// 2000 ms):
//   - slide-in: Popup() until the window has slid in (the call blocks for the animation);
//   - slide-out: the stay running out until the window has slid out and OnClose fired;
//     both against AnimateTime (goal within 10 %): median, p99, and the steps the slide painted;
//   - the CPU the process uses while the window stays (getrusage, user + system, from the end of
//     the slide-in to the start of the slide-out), as a share of one core (goal under 1 %).
// Needs an X server: DISPLAY, or an Xvfb the program starts itself when DISPLAY is unset.
// Usage: bench-popup [ROUNDS]   (default 5; each round takes about 3 seconds)
#include "BenchClock.h"
#include "BenchXServer.h"
#include "skin/frame/KivformPopup.h"

#include <QApplication>
#include <QChildEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TStats {
    double median = 0;
    double p99 = 0;
};

TStats Stats(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))]};
}

double CpuOfProcess()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the steps a slide paints: paints of the cover laid over the window while it slides.
class TStepCounter : public QObject {
public:
    explicit TStepCounter(QWidget* window) : FWindow(window) { window->installEventFilter(this); }
    int Steps = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == FWindow && e->type() == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                child->installEventFilter(this);
        } else if (o != FWindow && e->type() == QEvent::Paint) {
            ++Steps;
        }
        return false;
    }

private:
    QWidget* FWindow;
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::TBenchXServer xserver;
    if (!xserver.Use("bench-popup"))
        return 1;
    QApplication qapp(argc, argv);
    auto* application = new TApplication;
    application->Initialize();

    auto* pop = new TkivMSNPopForm(application);
    pop->SetTitle(QStringLiteral("Benchmark"));
    pop->SetMessageText(QStringLiteral("Sliding in and out"));
    TfrmMSNPopForm* form = pop->Form();
    form->Handle();
    TStepCounter steps(form->Widget());

    // The stay ends where the slide-out begins: the window's OnHide.
    double stayEndWall = 0, stayEndCpu = 0;
    const TNotifyEvent hide = form->OnHide.Get();
    form->OnHide = [&](TObject* sender) {
        stayEndWall = bench::WallSeconds();
        stayEndCpu = CpuOfProcess();
        if (hide)
            hide(sender);
    };
    bool closed = false;
    double closedWall = 0;
    QEventLoop* waiting = nullptr;
    pop->OnClose = [&](TObject*) {
        closed = true;
        closedWall = bench::WallSeconds();
        if (waiting)
            waiting->quit();
    };

    std::vector<double> slideIn, slideOut, cpuShare, stays;
    std::vector<int> stepsIn, stepsOut;
    for (int r = 0; r < rounds; ++r) {
        closed = false;
        steps.Steps = 0;
        const double t0 = bench::WallSeconds();
        pop->Popup();
        const double t1 = bench::WallSeconds();
        const double cpu1 = CpuOfProcess();
        stepsIn.push_back(steps.Steps);
        steps.Steps = 0;
        // Wait in the event loop, as a program does, until OnClose (or 10 s).
        QEventLoop wait;
        QTimer::singleShot(10000, &wait, &QEventLoop::quit);
        waiting = &wait;
        if (!closed)
            wait.exec();
        waiting = nullptr;
        if (!closed) {
            std::fprintf(stderr, "bench-popup: the window did not close by itself\n");
            return 1;
        }
        stepsOut.push_back(steps.Steps);
        slideIn.push_back((t1 - t0) * 1000);
        slideOut.push_back((closedWall - stayEndWall) * 1000);
        stays.push_back((stayEndWall - t1) * 1000);
        cpuShare.push_back(100.0 * (stayEndCpu - cpu1) / (stayEndWall - t1));
        QCoreApplication::processEvents();
    }

    const TStats in = Stats(slideIn), out = Stats(slideOut), cpu = Stats(cpuShare), stay = Stats(stays);
    std::printf("load %.2f\n", bench::LoadAverage());
    std::printf("slide-in (%d rounds, AnimateTime %d ms): median %.1f ms, p99 %.1f ms, %d steps painted (goal 360..440 ms)\n",
                rounds, pop->AnimateTime(), in.median, in.p99, stepsIn.empty() ? 0 : stepsIn.front());
    std::printf("slide-out: median %.1f ms, p99 %.1f ms, %d steps painted (goal 360..440 ms)\n", out.median, out.p99,
                stepsOut.empty() ? 0 : stepsOut.front());
    std::printf("stay (StayTime %d ms, in 100 ms timer steps): median %.1f ms\n", pop->StayTime(), stay.median);
    std::printf("CPU while the window stays: median %.3f %%, worst %.3f %% of one core (goal < 1 %%)\n", cpu.median,
                cpuShare.empty() ? 0.0 : *std::max_element(cpuShare.begin(), cpuShare.end()));
    std::fflush(stdout);
    // The quick exit below skips destructors: the X server this program started goes first.
    xserver.End();
    std::_Exit(0);
}
