// Popup windows: the desktop window, the window animation and painting a window's controls into a
// canvas (the part of WM_PRINTCLIENT the framework does for a window).
//
// Decisions:
// - A slide moves the content, not the window: the window stays where it is placed (its Left and
//   Top never change), a cover laid over it shows a picture of its content shifted by the part
//   still out of view, and the window's mask keeps only the part of the window the shifted
//   content covers. So the content enters from (or leaves towards) the edge, and nothing shows
//   beyond the window's place. The picture is asked of the window with WM_PRINTCLIENT (PRF_CLIENT
//   and PRF_CHILDREN, into a bitmap's canvas); a window that does not answer (result 0) is
//   pictured by the toolkit (QWidget::grab).
// - A roll (no AW_SLIDE) reveals the content in place through the mask alone.
// - Each step is painted at once and the window system is synchronised (QGuiApplication::sync)
//   before the pause, so every step reaches the X server while the call blocks; no events are
//   handled meanwhile, as during the desktop's call.
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinBase.h"
#include "platform/WinMessages.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

// Longest an animation may block.
constexpr DWORD MaxAnimationMs = 10000;
// Pause between the steps of an animation.
constexpr unsigned long AnimationStepMs = 10;

QWidget* WidgetOf(HWND Window) { return qobject_cast<QWidget*>(WindowReceiver(Window)); }

// The desktop's handle: registered for an object that is no control.
QObject* DesktopObject()
{
    static QObject* desktop = [] {
        auto* o = new QObject;
        o->setObjectName(QStringLiteral("rq_desktop_window"));
        return o;
    }();
    return desktop;
}

// The visible part of a w x h window at animation position t (0 hidden, 1 whole), revealed in place.
QRect RevealRect(int w, int h, double t, DWORD Flags)
{
    const int rw = int(w * t + 0.5), rh = int(h * t + 0.5);
    if (Flags & AW_CENTER)
        return QRect((w - rw) / 2, (h - rh) / 2, rw, rh);
    QRect r(0, 0, w, h);
    if (Flags & AW_HOR_POSITIVE)
        r.setWidth(rw);
    else if (Flags & AW_HOR_NEGATIVE)
        r = QRect(w - rw, r.top(), rw, r.height());
    if (Flags & AW_VER_POSITIVE)
        r.setHeight(rh);
    else if (Flags & AW_VER_NEGATIVE)
        r = QRect(r.left(), h - rh, r.width(), rh);
    return r;
}

// Where a sliding content's top-left corner lies at position t (0 out of view, 1 in place). The
// direction flags say where the content moves: when showing it comes from the opposite edge, when
// hiding it leaves towards the named one (AW_VER_NEGATIVE shows it from the bottom moving up;
// AW_HIDE with AW_VER_POSITIVE takes it away downwards).
QPoint SlideOffset(int w, int h, double t, DWORD Flags)
{
    const bool hide = (Flags & AW_HIDE) != 0;
    const int outX = w - int(w * t + 0.5), outY = h - int(h * t + 0.5);
    int x = 0, y = 0;
    if (Flags & AW_HOR_POSITIVE)
        x = hide ? outX : -outX;
    else if (Flags & AW_HOR_NEGATIVE)
        x = hide ? -outX : outX;
    if (Flags & AW_VER_POSITIVE)
        y = hide ? outY : -outY;
    else if (Flags & AW_VER_NEGATIVE)
        y = hide ? -outY : outY;
    return {x, y};
}

// Laid over the window during a slide: the window's content shifted by the offset.
class TSlideCover : public QWidget {
public:
    TSlideCover(QWidget* window, const QPixmap& content) : QWidget(window), FContent(content)
    {
        setObjectName(QStringLiteral("rq_slide_cover"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
        raise();
        show();
    }
    void SetOffset(QPoint p) { FOffset = p; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(FOffset, FContent);
    }

private:
    QPixmap FContent;
    QPoint FOffset;
};

// The window's content as it will look (or looks) in place.
QPixmap PictureOf(QWidget* w)
{
    if (TWinControl* c = FindControlOfWidget(w); c && c->Widget() == w) {
        TBitmap picture(w->width(), w->height());
        picture.Canvas()->Brush()->SetColor(c->Color());
        picture.Canvas()->FillRect(Rect(0, 0, w->width(), w->height()));
        if (c->Perform(WM_PRINTCLIENT, WPARAM(picture.Canvas()), PRF_CLIENT | PRF_CHILDREN) != 0)
            return QPixmap::fromImage(picture.Image());
    }
    return w->grab();
}

// Makes the step visible now: painted, and the window system's queue handled by the server.
void Present(QWidget* w)
{
    w->repaint();
    QGuiApplication::sync();
}

}  // namespace

HWND GetDesktopWindow() { return RegisterWindowReceiver(DesktopObject()); }

bool AnimateWindow(HWND Window, DWORD Time, DWORD Flags)
{
    QWidget* w = WidgetOf(Window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    const bool hide = (Flags & AW_HIDE) != 0;
    // Showing a shown window or hiding a hidden one fails, as on the desktop. The window's own
    // visibility counts, not its parents'.
    if (hide == w->isHidden())
        return false;
    const bool blend = (Flags & AW_BLEND) && w->isWindow();
    const DWORD directions = AW_HOR_POSITIVE | AW_HOR_NEGATIVE | AW_VER_POSITIVE | AW_VER_NEGATIVE;
    const bool center = !blend && (Flags & AW_CENTER);
    const bool slide = !blend && !center && (Flags & AW_SLIDE) && (Flags & directions);
    const bool reveal = !blend && !slide && (center || (Flags & directions));
    const QRegion original = w->mask();
    const bool hadMask = !original.isEmpty();
    const DWORD duration = std::min(Time, MaxAnimationMs);
    const bool animated = duration > 0 && (blend || slide || reveal);

    std::unique_ptr<TSlideCover> cover;
    if (slide && animated)
        cover = std::make_unique<TSlideCover>(w, PictureOf(w));

    auto setMask = [&](QRegion r) {
        if (hadMask)
            r &= original;
        w->setMask(r.isEmpty() ? QRegion(-2, -2, 1, 1) : r);
    };
    auto apply = [&](double t) {
        if (blend) {
            w->setWindowOpacity(t);
        } else if (slide && cover) {
            const QPoint at = SlideOffset(w->width(), w->height(), t, Flags);
            cover->SetOffset(at);
            QRegion shape = hadMask ? original.translated(at) : QRegion(QRect(at, w->size()));
            shape &= QRegion(w->rect());
            w->setMask(shape.isEmpty() ? QRegion(-2, -2, 1, 1) : shape);
        } else if (reveal) {
            setMask(QRegion(RevealRect(w->width(), w->height(), t, Flags)));
        }
    };

    if (!hide) {
        apply(animated ? 0.0 : 1.0);
        const bool quiet = w->testAttribute(Qt::WA_ShowWithoutActivating);
        if (!(Flags & AW_ACTIVATE))
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->show();
        w->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
        if (Flags & AW_ACTIVATE) {
            w->raise();
            w->activateWindow();
        }
    }
    if (animated) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const qint64 elapsed = clock.elapsed();
            if (elapsed >= qint64(duration))
                break;
            const double f = double(elapsed) / double(duration);
            apply(hide ? 1.0 - f : f);
            Present(cover ? static_cast<QWidget*>(cover.get()) : w);
            QThread::msleep(AnimationStepMs);
        }
    }
    if (hide) {
        apply(0.0);
        w->hide();
    }
    cover.reset();
    if (blend)
        w->setWindowOpacity(1.0);
    if (slide || reveal) {
        if (hadMask)
            w->setMask(original);
        else
            w->clearMask();
    }
    if (!hide && animated)
        Present(w);
    return true;
}

void PaintChildControls(TWinControl* Control, TCanvas* Canvas)
{
    QPainter* p = Control && Canvas ? Canvas->Painter() : nullptr;
    if (!p)
        return;
    for (int i = 0; i < Control->ControlCount(); ++i) {
        TControl* child = Control->Controls(i);
        if (!child->Visible())
            continue;
        p->save();
        p->translate(child->Left(), child->Top());
        p->setClipRect(QRect(0, 0, child->Width(), child->Height()), Qt::IntersectClip);
        {
            TCanvas place(p, QRect(0, 0, child->Width(), child->Height()));
            if (dynamic_cast<TGraphicControl*>(child) || dynamic_cast<TCustomControl*>(child)) {
                child->Perform(WM_PAINT, WPARAM(&place), 0);
                if (auto* box = dynamic_cast<TWinControl*>(child)) {
                    const TPoint in = box->ClientOrigin();
                    QPainter* q = place.Painter();
                    q->save();
                    q->translate(in.X - child->Left(), in.Y - child->Top());
                    {
                        TCanvas inner(q, QRect(0, 0, box->ClientWidth(), box->ClientHeight()));
                        PaintChildControls(box, &inner);
                    }
                    q->restore();
                }
            } else if (QWidget* cw = child->Widget()) {
                // A control the toolkit draws: its widget, children included.
                cw->render(p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
        }
        p->restore();
    }
}
