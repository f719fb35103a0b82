// Window management calls on the framework's windows: styles, positions, the whole-window device
// context and its layer, window regions, and moving or sizing a window with the pointer (see the
// Decisions in Forms.h).
#include "framework/Forms.h"

#include "framework/FormsMdi.h"
#include "framework/Graphics.h"
#include "platform/WinBase.h"
#include "platform/WinMessages.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// ---- the whole-window layer ----

struct TWindowLayer {
    // What the device contexts from GetWindowDC draw lands here; PaintWindowLayer later copies
    // only the non-client band of it onto the widget, and only while the image still matches the
    // widget's size.
    QImage Image;  // the window's size, transparent where nothing was drawn
    std::unique_ptr<QPainter> Painter;
    // Every canvas shares the one Painter; the painter exists only while at least one canvas is
    // open, and ReleaseDC ends it when the last canvas goes.
    std::vector<std::unique_ptr<TCanvas>> Canvases;  // open device contexts
};

// Keyed by widget pointer. An entry is made by GetWindowDC on first use and stays until
// DropWindowLayer erases it.
std::map<const QWidget*, TWindowLayer>& Layers()
{
    static std::map<const QWidget*, TWindowLayer> layers;
    return layers;
}

// The window's area outside its client rectangle.
QRegion NonClientBand(TControl* control, QWidget* w)
{
    // Subtracts the client rectangle, placed at the non-client insets, from the whole widget. For
    // example, a 100x50 window with insets Left 2 and Top 20 and a 96x28 client keeps the 20-pixel
    // strip on top plus the thin edges. A control that is not a TWinControl gets an empty band, so
    // nothing of its layer is ever painted or updated.
    QRegion band(w->rect());
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        const TRect in = win->NonClientInsets();
        band -= QRect(in.Left, in.Top, win->ClientWidth(), win->ClientHeight());
    } else {
        band = QRegion();
    }
    return band;
}

TWinControl* WindowOf(HWND Window)
{
    // A null handle also sets ERROR_INVALID_WINDOW_HANDLE, so callers only need to test the
    // result.
    TWinControl* c = Window ? FindControl(Window) : nullptr;
    if (!c)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return c;
}

// ---- moving and sizing with the pointer where the window manager does not ----

class TWindowDrag : public QObject {
public:
    // Edges 0: move. From: where the pointer went down, on the screen.
    static void Start(TCustomForm* form, Qt::Edges edges, const QPoint& from)
    {
        // One filter object serves the whole application, parented to qApp. A new drag restarts it
        // rather than adding a second filter.
        static TWindowDrag* drag = nullptr;
        if (!drag)
            drag = new TWindowDrag(qApp);
        drag->Begin(form, edges, from);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // FForm is a QPointer, so a deleted form reads as null here. A form that is being
        // destroyed also ends the drag, and the event passes on untouched.
        if (!FForm || (FForm->ComponentState() & csDestroying)) {
            Stop();
            return false;
        }
        switch (e->type()) {
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            // A move without the left button means the filter missed the release, so the drag ends
            // instead of following the pointer.
            if (!(me->buttons() & Qt::LeftButton)) {
                Stop();  // the release went elsewhere
                return false;
            }
            Follow(me->globalPosition().toPoint());
            // Moves are eaten so that no widget sees them while the form follows the pointer.
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                Stop();
            // A release of any button is swallowed, but only the left one ends the drag.
            return true;
        // Presses and double clicks during a drag are swallowed.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                // Escape puts back the bounds taken in Begin, which undoes a move and a resize
                // alike.
                FForm->SetBounds(FStart.Left, FStart.Top, FStart.Width(), FStart.Height());
                Stop();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    explicit TWindowDrag(QObject* parent) : QObject(parent) {}

    void Begin(TCustomForm* form, Qt::Edges edges, const QPoint& from)
    {
        // Stopping first drops any drag already running and keeps the filter from being installed
        // twice.
        Stop();
        FForm = form;
        FEdges = edges;
        FPointer = from;
        FStart = form->BoundsRect();
        qApp->installEventFilter(this);
    }
    void Stop()
    {
        qApp->removeEventFilter(this);
        FForm = nullptr;
    }
    // The lower bound is at least 1 pixel even when MinWidth is 0, and an upper bound of 0 or less
    // means no maximum. Clamp(-5, 0, 0) gives 1; Clamp(900, 100, 800) gives 800.
    static int Clamp(int v, int lo, int hi)
    {
        v = std::max(v, std::max(lo, 1));
        return hi > 0 ? std::min(v, hi) : v;
    }
    void Follow(const QPoint& p)
    {
        // Offsets are measured from the press point and applied to FStart rather than added up
        // step by step, so coalesced or missed moves cannot make the window drift.
        const int dx = p.x() - FPointer.x(), dy = p.y() - FPointer.y();
        if (!FEdges) {
            FForm->SetBounds(FStart.Left + dx, FStart.Top + dy, FStart.Width(), FStart.Height());
            return;
        }
        TRect r = FStart;
        if (FEdges & Qt::LeftEdge)
            r.Left += dx;
        if (FEdges & Qt::RightEdge)
            r.Right += dx;
        if (FEdges & Qt::TopEdge)
            r.Top += dy;
        if (FEdges & Qt::BottomEdge)
            r.Bottom += dy;
        // The dragged edge stops where the size reaches its limits; the opposite edge stays.
        const TSizeConstraints* k = FForm->Constraints();
        // Dragging the left edge of a 300-wide form 250 pixels right with MinWidth 100 gives
        // r.Width() 50, which is clamped to 100. Left then becomes Right minus 100, so the right
        // edge stays where it was.
        const int w = Clamp(r.Width(), k->MinWidth(), k->MaxWidth());
        const int h = Clamp(r.Height(), k->MinHeight(), k->MaxHeight());
        if (FEdges & Qt::LeftEdge)
            r.Left = r.Right - w;
        if (FEdges & Qt::TopEdge)
            r.Top = r.Bottom - h;
        // When the right or bottom edge is dragged, Left and Top stay and the clamped size applies
        // directly.
        FForm->SetBounds(r.Left, r.Top, w, h);
    }

    QPointer<TCustomForm> FForm;
    Qt::Edges FEdges;
    QPoint FPointer;
    TRect FStart;
};

// Where a move or resize starts: the message's screen point, or the pointer's position for 0.
QPoint PointerOf(LPARAM ScreenPoint)
{
    // Zero counts as absent, so a real screen point at (0,0) also takes the cursor position.
    if (ScreenPoint == 0)
        return QCursor::pos();
    return QPoint(GET_X_LPARAM(ScreenPoint), GET_Y_LPARAM(ScreenPoint));
}

// Only the eight border hit codes give edges. Any other code gives none, and StartWindowResize
// then does nothing.
Qt::Edges EdgesOf(LRESULT hit)
{
    switch (hit) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The layer in the window's paint

void PaintWindowLayer(TControl* Control)
{
    QWidget* w = Control ? Control->Widget() : nullptr;
    if (!w)
        return;
    auto it = Layers().find(w);
    if (it == Layers().end() || it->second.Image.size() != w->size())
        return;  // nothing drawn, or drawn for another size (the new frame is on its way)
    // Only the non-client band is drawn from the layer; the client area stays with the control's
    // own paint.
    const QRegion band = NonClientBand(Control, w);
    if (band.isEmpty())
        return;
    QPainter painter(w);
    painter.setClipRegion(band);
    painter.drawImage(0, 0, it->second.Image);
}

// Erasing the entry destroys its image, its painter and any canvases still open for the widget.
void DropWindowLayer(const QWidget* Widget) { Layers().erase(Widget); }

// ---------------------------------------------------------------------------------------------
// Moving and sizing

void TCustomForm::StartWindowMove(LPARAM ScreenPoint)
{
    // A hidden window does not move. The window system's own move is tried first, and the
    // framework's event-filter drag takes over only when there is no native window or the move is
    // refused.
    QWidget* w = Widget();
    if (!w || !w->isVisible())
        return;
    QWindow* window = w->windowHandle();
    if (window && window->startSystemMove())
        return;
    TWindowDrag::Start(this, {}, PointerOf(ScreenPoint));
}

void TCustomForm::StartWindowResize(LRESULT HitCode, LPARAM ScreenPoint)
{
    QWidget* w = Widget();
    const Qt::Edges edges = EdgesOf(HitCode);
    // A hidden window, or a hit code that is not a border, starts nothing.
    if (!w || !w->isVisible() || !edges)
        return;
    QWindow* window = w->windowHandle();
    if (window && window->startSystemResize(edges))
        return;
    TWindowDrag::Start(this, edges, PointerOf(ScreenPoint));
}

// ---------------------------------------------------------------------------------------------
// The calls

LONG GetWindowLong(HWND Window, int Index)
{
    TWinControl* c = WindowOf(Window);
    // GWL_WNDPROC is served through WindowProcLong. Every other index goes to the control's own
    // value store, and an unknown handle gives 0.
    if (c && Index == GWL_WNDPROC)
        return WindowProcLong(c);
    return c ? c->WindowLongValue(Index) : 0;
}

LONG SetWindowLong(HWND Window, int Index, LONG NewLong)
{
    TWinControl* c = WindowOf(Window);
    // As in GetWindowLong, GWL_WNDPROC is routed apart and returns whatever SetWindowProcLong
    // gives; other indexes go to the control.
    if (c && Index == GWL_WNDPROC)
        return SetWindowProcLong(c, NewLong);
    return c ? c->SetWindowLongValue(Index, NewLong) : 0;
}

BOOL SetWindowPos(HWND Window, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags)
{
    TWinControl* c = WindowOf(Window);
    if (!c)
        return FALSE;
    auto* form = dynamic_cast<TCustomForm*>(c);
    // Bounds are set once if moving or sizing was asked for. The part that was not asked for keeps
    // its current value.
    if (!(Flags & SWP_NOMOVE) || !(Flags & SWP_NOSIZE)) {
        const int l = (Flags & SWP_NOMOVE) ? c->Left() : X, t = (Flags & SWP_NOMOVE) ? c->Top() : Y;
        const int w = (Flags & SWP_NOSIZE) ? c->Width() : CX, h = (Flags & SWP_NOSIZE) ? c->Height() : CY;
        c->SetBounds(l, t, w, h);
    }
    // Forms handle frame changes through their own call; other controls use FrameChanged.
    if (Flags & SWP_FRAMECHANGED) {
        if (form)
            form->SetWindowPosFrameChanged();
        else
            c->FrameChanged();
    }
    // A child control moves among its siblings, while a top-level widget is raised or lowered on
    // screen. HWND_TOPMOST acts like HWND_TOP, and any other InsertAfter value leaves the order
    // unchanged.
    if (!(Flags & SWP_NOZORDER)) {
        if (InsertAfter == HWND_BOTTOM) {
            if (c->Parent())
                c->SendToBack();
            else if (c->Widget())
                c->Widget()->lower();
        } else if (InsertAfter == HWND_TOP || InsertAfter == HWND_TOPMOST) {
            if (c->Parent())
                c->BringToFront();
            else if (c->Widget())
                c->Widget()->raise();
        }
    }
    // When both flags are given, the show wins.
    if (Flags & SWP_SHOWWINDOW)
        c->Show();
    else if (Flags & SWP_HIDEWINDOW)
        c->Hide();
    // Only forms are activated, and only when they are visible after the show or hide above.
    if (form && !(Flags & SWP_NOACTIVATE) && form->Widget() && form->Widget()->isVisible())
        form->Widget()->activateWindow();
    return TRUE;
}

TCanvas* GetWindowDC(HWND Window)
{
    TWinControl* c = WindowOf(Window);
    QWidget* w = c ? c->Widget() : nullptr;
    if (!w)
        return nullptr;
    // operator[] creates the layer entry on the first call for this widget.
    TWindowLayer& layer = Layers()[w];
    // While a painter is open the image is reused whatever its size, so nested GetWindowDC calls
    // draw into one image.
    if (!layer.Painter) {
        // A new size starts a fresh layer: the old frame belongs to the old size.
        if (layer.Image.size() != w->size()) {
            // expandedTo keeps the image at least 1x1, so a window of zero size still gets an
            // image a painter can open.
            layer.Image = QImage(w->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            layer.Image.fill(Qt::transparent);
        }
        layer.Painter = std::make_unique<QPainter>(&layer.Image);
    }
    // Each call gets its own canvas over the shared painter. The canvas covers the whole window
    // from its top-left corner, not from the client origin.
    layer.Canvases.push_back(std::make_unique<TCanvas>(layer.Painter.get(), QRect(QPoint(0, 0), w->size())));
    return layer.Canvases.back().get();
}

int ReleaseDC(HWND Window, TCanvas* DC)
{
    TWinControl* c = WindowOf(Window);
    QWidget* w = c ? c->Widget() : nullptr;
    if (!w || !DC)
        return 0;
    auto it = Layers().find(w);
    if (it == Layers().end())
        return 0;
    TWindowLayer& layer = it->second;
    // Only a canvas from this window's own list is accepted; a canvas of another window, or one
    // already released, gives 0.
    auto canvas = std::find_if(layer.Canvases.begin(), layer.Canvases.end(),
                               [DC](const std::unique_ptr<TCanvas>& p) { return p.get() == DC; });
    if (canvas == layer.Canvases.end())
        return 0;
    layer.Canvases.erase(canvas);
    // Closing the last canvas ends the painter, and the band is repainted so that PaintWindowLayer
    // shows what was drawn.
    if (layer.Canvases.empty()) {
        layer.Painter.reset();
        const QRegion band = NonClientBand(c, w);
        if (!band.isEmpty())
            w->update(band);
    }
    return 1;
}

int SetWindowRgn(HWND Window, HRGN Region, BOOL Redraw)
{
    TWinControl* c = WindowOf(Window);
    QWidget* w = c ? c->Widget() : nullptr;
    if (!w)
        return 0;
    // A null region removes the mask, which shows the whole window again.
    if (!Region) {
        w->clearMask();
    } else {
        QRegion pixels;
        // A region that TakeRegion cannot read fails with ERROR_INVALID_PARAMETER and leaves the
        // current mask as it is.
        if (!TakeRegion(Region, pixels)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // An empty mask would mean "no mask" to the toolkit; an empty region hides the window.
        if (pixels.isEmpty())
            pixels = QRegion(-1, -1, 1, 1);
        w->setMask(pixels);
    }
    if (Redraw)
        w->update();
    return 1;
}

BOOL ReleaseCapture()
{
    // Releases whichever widget holds the mouse grab and always reports success.
    if (QWidget* g = QWidget::mouseGrabber())
        g->releaseMouse();
    return TRUE;
}
