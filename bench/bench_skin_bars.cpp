// The bars, offscreen:
//   - track bar drag: a pointer move delivered to the held slider (as the toolkit delivers it while
//     the button is down), until the window has repainted what changed; median and p99 over the
//     moves, with the number of slider paints seen (every move must repaint the slider);
//   - a progress bar stepped from 0 to 100 by 1 with a repaint after each step: the total paint
//     time of the 101 steps, median and worst over the rounds.
// Usage: bench-skin-bars [MOVES [ROUNDS]]   (default 500 moves, 50 progress rounds)
#include "BenchClock.h"
#include "framework/Forms.h"
#include "skin/controls/Kivcontrols.h"
#include "skin/controls/Kivprogressbar.h"
#include "skin/controls/Kivtrackbar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TStats {
    double median, p99, worst;
};

TStats Stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))], v.back()};
}

// Counts the paints a widget receives.
class TPaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier,
                  QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(w, &e);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int moves = argc > 1 ? std::max(20, std::atoi(argv[1])) : 500;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 50;
    QApplication qapp(argc, argv);
    auto* application = new TApplication;
    application->Initialize();
    RegisterSkinControlClasses();

    auto* form = NewForm<TForm>(application);
    form->SetBounds(0, 0, 520, 200);
    form->Show();
    auto* track = new TkivTrackBar(form);
    track->SetParent(form);
    track->SetUIStyle(Protein);
    track->SetBounds(10, 10, 400, 20);
    track->SetMax(100);
    auto* bar = new TkivProgressBar(form);
    bar->SetParent(form);
    bar->SetUIStyle(Protein);
    bar->SetBounds(10, 60, 150, 12);
    QCoreApplication::processEvents();
    form->Widget()->repaint();
    QCoreApplication::processEvents();

    // (1) Dragging: press on the slider, then moves back and forth over the whole travel.
    QWidget* slider = track->Slider()->Widget();
    TPaintCounter counter;
    slider->installEventFilter(&counter);
    SendMouse(slider, QEvent::MouseButtonPress, QPoint(5, 10), Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    const int travel = track->Width() - track->Slider()->Width();
    std::vector<double> drag;
    int changed = 0, painted = 0;
    for (int i = 0; i < moves; ++i) {
        // A triangle wave over the travel, 7 pixels a move: every move changes Position.
        const int phase = (i * 7) % (2 * travel);
        const int x = phase < travel ? phase : 2 * travel - phase;
        const int before = track->Position(), paintsBefore = counter.paints;
        const QPoint at(x + 5 - track->Slider()->Left(), 10);
        const int64_t t0 = bench::NowNs();
        SendMouse(slider, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        drag.push_back(double(bench::NowNs() - t0) / 1e6);
        changed += track->Position() != before;
        painted += counter.paints > paintsBefore;
    }
    SendMouse(slider, QEvent::MouseButtonRelease, QPoint(5, 10), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();

    // (2) The progress bar stepped from 0 to 100, repainted after every step.
    QWidget* barWidget = bar->Widget();
    std::vector<double> totals;
    for (int r = 0; r < rounds; ++r) {
        const int64_t t0 = bench::NowNs();
        for (int p = 0; p <= 100; ++p) {
            bar->SetPosition(p);
            barWidget->repaint();
        }
        totals.push_back(double(bench::NowNs() - t0) / 1e6);
    }

    const TStats d = Stats(drag), t = Stats(totals);
    std::printf("load %.2f\n", bench::LoadAverage());
    std::printf("track bar drag, pointer move to repainted slider (%d moves, %d changed Position, %d repainted the "
                "slider): median %.3f ms, p99 %.3f ms (goal < 2 ms median)\n",
                moves, changed, painted, d.median, d.p99);
    std::printf("progress bar 0..100 by 1, repaint after each step (%d rounds): total median %.3f ms, worst %.3f ms "
                "(goal < 10 ms)\n",
                rounds, t.median, t.worst);
    slider->removeEventFilter(&counter);
    delete form;
    delete application;
    return 0;
}
