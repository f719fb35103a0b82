// The non-client frame: the client rectangle of every windowed control (WM_NCCALCSIZE), and the
// frame of forms: window styles, the default handling of the frame messages, the mouse over the
// non-client band and the window states (see the Decisions in Forms.h).
#include "framework/Forms.h"

#include "framework/FormsMdi.h"
#include "platform/WinBase.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>

namespace {

// The rectangle WM_NCCALCSIZE works on: rgrc[0] of the parameter record (WParam 1), or the bare
// rectangle (WParam 0).
RECT* CalcSizeRect(const TMessage& Message)
{
    // A null parameter yields no rectangle, so both WM_NCCALCSIZE handlers then leave the message
    // as it is.
    if (!Message.LParam)
        return nullptr;
    // With WParam nonzero the parameter is an NCCALCSIZE_PARAMS record, and only its first
    // rectangle is worked on: it comes in as the proposed window rectangle and goes back as the
    // client rectangle.
    if (Message.WParam)
        return &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
    return reinterpret_cast<RECT*>(Message.LParam);
}

// Shrinks all four sides by the same amount, and the clamps keep the result from turning inside
// out. Example: {0,0,10,10} deflated by 4 gives {4,4,6,6}; deflated by 6 it gives {6,6,4,4}, which
// becomes the empty {6,6,6,6}.
void Deflate(RECT& r, int by)
{
    r.left += by;
    r.top += by;
    r.right -= by;
    r.bottom -= by;
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
}

// Relies on the sizing hit codes from HTLEFT to HTBOTTOMRIGHT being consecutive values, as the
// Windows headers define them.
bool IsSizingHit(LRESULT hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

// Its only caller passes codes that IsSizingHit accepts, so the default case covers HTTOPRIGHT and
// HTBOTTOMLEFT, the corners on the bottom-left to top-right diagonal.
Qt::CursorShape SizingCursor(LRESULT hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT: return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM: return Qt::SizeVerCursor;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return Qt::SizeFDiagCursor;
    default: return Qt::SizeBDiagCursor;
    }
}

// Minimised is checked before maximised, so a window that carries both flags, as one minimised
// from the maximised state does, reads as minimised.
TWindowState StateOf(Qt::WindowStates s)
{
    if (s & Qt::WindowMinimized)
        return wsMinimized;
    if (s & Qt::WindowMaximized)
        return wsMaximized;
    return wsNormal;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Client geometry of every control

TRect TControl::ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

// Keeps the non-client band as it is: the new outer width is the current band width plus the
// wanted client width. Example: width 100, client width 90 and v 50 give SetWidth(60).
void TControl::SetClientWidth(int v) { SetWidth(FWidth - ClientWidth() + v); }
void TControl::SetClientHeight(int v) { SetHeight(FHeight - ClientHeight() + v); }

// For windowed controls the origin moves past the left and top non-client insets, which puts it
// where client coordinates start inside the parent's client area.
TPoint TControl::ClientOrigin() const
{
    TPoint p{FLeft, FTop};
    if (auto w = dynamic_cast<const TWinControl*>(this)) {
        p.X += w->NonClientInsets().Left;
        p.Y += w->NonClientInsets().Top;
    }
    return p;
}

TPoint TControl::ClientToScreen(const TPoint& p) const
{
    // A control with its own widget maps through the window system. The point is first shifted
    // past the insets, because the widget's origin is taken as the window's top-left corner, not
    // the client's.
    if (FWidget) {
        TPoint inset{0, 0};
        if (auto w = dynamic_cast<const TWinControl*>(this))
            inset = w->NonClientInsets().TopLeft();
        const QPoint g = FWidget->mapToGlobal(QPoint(p.X + inset.X, p.Y + inset.Y));
        return {g.x(), g.y()};
    }
    // Without a widget, the point is moved into the parent's client coordinates and resolved
    // there, recursively. A control with neither a widget nor a parent returns these
    // parent-relative coordinates unchanged.
    const TPoint o = ClientOrigin();
    if (FParent)
        return FParent->ClientToScreen({p.X + o.X, p.Y + o.Y});
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& p) const
{
    // Treats the client-to-screen mapping as a plain translation: the client origin is mapped to
    // the screen once, and that offset is subtracted.
    const TPoint zero = ClientToScreen({0, 0});
    return {p.X - zero.X, p.Y - zero.Y};
}

// Each size is clamped at zero, so insets larger than the window give an empty client rectangle,
// never a negative one.
TRect TWinControl::ClientRect() const
{
    return Rect(0, 0, std::max(0, FWidth - FNCInsets.Left - FNCInsets.Right),
                std::max(0, FHeight - FNCInsets.Top - FNCInsets.Bottom));
}

// Asks the control's own WM_NCCALCSIZE handling for the client rectangle and stores the result as
// insets from each window edge. Children are re-placed and the control realigned only when the
// insets change; the repaint happens every time.
void TWinControl::FrameChanged()
{
    TRect in;
    if (dynamic_cast<TCustomForm*>(this)) {
        // A form hears of its frame as a window does: the parameter record with its place.
        WINDOWPOS pos;
        // The WINDOWPOS and the three rectangles follow the WM_NCCALCSIZE convention: rgrc[0] is
        // the new window rectangle, rgrc[1] the old one and rgrc[2] the old client area, all in
        // parent coordinates built from FLeft and FTop.
        pos.hwnd = FHandle;
        pos.x = FLeft;
        pos.y = FTop;
        pos.cx = FWidth;
        pos.cy = FHeight;
        pos.flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
        const RECT window{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
        const RECT client{FLeft + FNCInsets.Left, FTop + FNCInsets.Top, FLeft + FWidth - FNCInsets.Right,
                          FTop + FHeight - FNCInsets.Bottom};
        NCCALCSIZE_PARAMS params;
        params.rgrc[0] = window;
        params.rgrc[1] = window;
        params.rgrc[2] = client;
        params.lppos = &pos;
        Perform(WM_NCCALCSIZE, TRUE, LPARAM(&params));
        // Turns the returned client rectangle back into insets. Example: a window at (10,20) sized
        // 200x100 that returns {14,40,206,116} gets insets Left 4, Top 20, Right 4 and Bottom 4.
        const RECT& r = params.rgrc[0];
        in = TRect{int(r.left) - FLeft, int(r.top) - FTop, FLeft + FWidth - int(r.right), FTop + FHeight - int(r.bottom)};
    } else {
        // Controls work on the bare rectangle in their own coordinates.
        RECT r{0, 0, FWidth, FHeight};
        // Here the rectangle starts at the origin, so its left and top are the insets directly,
        // and its right and bottom are subtracted from the size to give the other two.
        Perform(WM_NCCALCSIZE, FALSE, LPARAM(&r));
        in = TRect{int(r.left), int(r.top), FWidth - int(r.right), FHeight - int(r.bottom)};
    }
    // The client rectangle lies inside the window: a procedure that leaves it outside is held to
    // the window's edges.
    in = TRect{std::max(0, in.Left), std::max(0, in.Top), std::max(0, in.Right), std::max(0, in.Bottom)};
    // The comparison spares every child from being re-placed, and the control from realigning,
    // when the frame changed but the insets did not.
    if (!(in == FNCInsets)) {
        FNCInsets = in;
        // Child widgets sit inside the whole window while their positions are kept relative to the
        // client area, so moving the insets moves where each child has to go.
        for (TControl* c : FControls)
            c->UpdatePeerGeometry();
        Realign();
    }
    Invalidate();
}

// Takes the control's border width off each side of whichever rectangle the message carries. Forms
// run this first and then take off their own frame.
void TWinControl::WMNCCalcSize(TMessage& Message)
{
    if (RECT* r = CalcSizeRect(Message))
        Deflate(*r, FBorderWidth);
}

// Sets only the child-window bits a plain control needs, reflecting the tab stop, enabled and
// visible state at the moment of the call.
void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FTabStop)
        Params.Style |= WS_TABSTOP;
    if (!Enabled())
        Params.Style |= WS_DISABLED;
    if (Visible())
        Params.Style |= WS_VISIBLE;
}

TCreateParams TWinControl::GetCreateParams()
{
    TCreateParams p;
    CreateParams(p);
    return p;
}

// Style values are rebuilt from CreateParams on every read rather than kept. Any other index sets
// ERROR_INVALID_PARAMETER and returns 0.
LONG TWinControl::WindowLongValue(int Index)
{
    const TCreateParams p = GetCreateParams();
    if (Index == GWL_STYLE)
        return LONG(p.Style);
    if (Index == GWL_EXSTYLE)
        return LONG(p.ExStyle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// A plain control takes no style changes: this fails every time with ERROR_NOT_SUPPORTED and
// returns 0.
LONG TWinControl::SetWindowLongValue(int, LONG)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Form styles

void TCustomForm::ResetWindowStyle()
{
    // Builds the style and extended style from the border style, border icons and form style
    // alone. The visible, enabled and window-state bits are left out here; WindowLongValue adds
    // them on each read.
    DWORD style = 0, ex = 0;
    switch (FBorderStyle) {
    case bsNone: style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
        style |= WS_POPUP | WS_CAPTION;
        ex |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    }
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        ex |= WS_EX_TOOLWINDOW;
    // The caption buttons a border style allows.
    TBorderIcons icons = FBorderIcons;
    // Caption buttons are filtered by border style: bsNone keeps none, dialogs keep the system
    // menu and help, and tool windows keep only the system menu. Example: bsToolWindow with every
    // icon set ends with WS_SYSMENU alone.
    if (FBorderStyle == bsNone)
        icons = 0;
    else if (FBorderStyle == bsDialog)
        icons &= biSystemMenu | biHelp;
    else if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        icons &= biSystemMenu;
    if (icons & biSystemMenu)
        style |= WS_SYSMENU;
    if (icons & biMinimize)
        style |= WS_MINIMIZEBOX;
    if (icons & biMaximize)
        style |= WS_MAXIMIZEBOX;
    // Context help is set for dialogs, or for other styles only when neither a minimise nor a
    // maximise box is asked for.
    if ((icons & biHelp) && (FBorderStyle == bsDialog || !(icons & (biMinimize | biMaximize))))
        ex |= WS_EX_CONTEXTHELP;
    if (FFormStyle == fsStayOnTop)
        ex |= WS_EX_TOPMOST;
    if (FFormStyle == fsMDIChild)
        ex |= WS_EX_MDICHILD;
    FStyle = style;
    FExStyle = ex;
}

LONG TCustomForm::WindowLongValue(int Index)
{
    if (Index == GWL_EXSTYLE)
        return LONG(FExStyle);
    if (Index != GWL_STYLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The live bits come from the form's current state on every read, so the stored style never
    // reports a stale visible, disabled, minimised or maximised flag.
    DWORD s = FStyle & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
    if (Visible())
        s |= WS_VISIBLE;
    if (!Enabled())
        s |= WS_DISABLED;
    if (FWindowState == wsMinimized)
        s |= WS_MINIMIZE;
    else if (FWindowState == wsMaximized)
        s |= WS_MAXIMIZE;
    return LONG(s);
}

LONG TCustomForm::SetWindowLongValue(int Index, LONG Value)
{
    // The old value is read first, so the return carries the live bits as they were before the
    // change.
    const LONG previous = WindowLongValue(Index);
    if (Index == GWL_EXSTYLE) {
        FExStyle = DWORD(Value);
        return previous;
    }
    // Any other index returns 0; the read above has already set ERROR_INVALID_PARAMETER.
    if (Index != GWL_STYLE)
        return 0;
    // The live bits (shown, minimised, maximised, disabled) are the window's, not the style's.
    FStyle = DWORD(Value) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
    // The new style reaches the window through ApplyWindowFlags.
    ApplyWindowFlags();
    return previous;
}

// Returns 0 for a captioned top-level form and for a borderless form. Otherwise the frame is 4
// pixels with a thick frame and 3 pixels without.
int TCustomForm::SystemFrameWidth() const
{
    // An MDI child's caption is the framework's: its system frame stays around it.
    if ((HasCaption() && !IsMDIChildWindow()) || FBorderStyle == bsNone)
        return 0;
    return (FStyle & WS_THICKFRAME) ? 4 : 3;
}

// The insets are recomputed before the band repaints, so the paint uses the new frame.
void TCustomForm::SetWindowPosFrameChanged()
{
    FrameChanged();
    SendNCPaint();
}

// ---------------------------------------------------------------------------------------------
// Client size kept while a stored definition is read

TRect TCustomForm::ClientRect() const
{
    // While a definition is being read, stored client sizes replace the computed ones, so a later
    // property that reads ClientWidth or ClientHeight sees the stored value. A value of -1 means
    // nothing is stored.
    TRect r = TWinControl::ClientRect();
    if (ComponentState() & csReading) {
        if (FStoredClientWidth >= 0)
            r.Right = FStoredClientWidth;
        if (FStoredClientHeight >= 0)
            r.Bottom = FStoredClientHeight;
    }
    return r;
}

void TCustomForm::SetClientWidth(int v)
{
    if (ComponentState() & csReading) {
        // While reading, the value is only stored, clamped at 0; Loaded applies it.
        FStoredClientWidth = std::max(0, v);
        return;
    }
    TWinControl::SetClientWidth(v);
}

void TCustomForm::SetClientHeight(int v)
{
    if (ComponentState() & csReading) {
        FStoredClientHeight = std::max(0, v);
        return;
    }
    TWinControl::SetClientHeight(v);
}

void TCustomForm::Loaded()
{
    // The stored sizes are copied and reset to -1 first, so ClientRect stops overriding. Each one
    // is then applied only if it had been stored.
    const int cw = FStoredClientWidth, ch = FStoredClientHeight;
    FStoredClientWidth = FStoredClientHeight = -1;
    if (cw >= 0)
        SetClientWidth(cw);
    if (ch >= 0)
        SetClientHeight(ch);
    TWinControl::Loaded();
}

// ---------------------------------------------------------------------------------------------
// The default frame messages

void TCustomForm::WMNCCalcSize(TMessage& Message)
{
    // Order: the border width, then the system frame, then, for a captioned MDI child, the caption
    // height taken off the top, clamped so top never passes bottom. Example: border 0 and frame 4
    // on {0,0,200,150} give {4, 4+MDI_CAPTION_HEIGHT, 196, 146}.
    TWinControl::WMNCCalcSize(Message);
    if (RECT* r = CalcSizeRect(Message)) {
        Deflate(*r, SystemFrameWidth());
        if (IsMDIChildWindow() && HasCaption())
            r->top = std::min(r->bottom, r->top + MDI_CAPTION_HEIGHT);
    }
}

// Works in window coordinates measured from the widget's screen origin. Points outside the window
// give HTNOWHERE, and points in none of the four bands give HTCLIENT.
LRESULT TCustomForm::DefaultHitTest(LPARAM ScreenPoint) const
{
    QWidget* w = Widget();
    if (!w)
        return HTNOWHERE;
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    const int x = GET_X_LPARAM(ScreenPoint) - origin.x(), y = GET_Y_LPARAM(ScreenPoint) - origin.y();
    const int W = Width(), H = Height();
    if (x < 0 || y < 0 || x >= W || y >= H)
        return HTNOWHERE;
    const TRect in = NonClientInsets();
    bool left = x < in.Left, right = x >= W - in.Right, top = y < in.Top, bottom = y >= H - in.Bottom;
    if (!left && !right && !top && !bottom)
        return HTCLIENT;
    // Without a thick frame, or while maximised, the whole band reports HTBORDER, so no sizing can
    // start.
    if (!(FStyle & WS_THICKFRAME) || FWindowState == wsMaximized)
        return HTBORDER;
    // Near a corner the band sizes both edges, as the desktop's corners do.
    const int corner = 16;
    // A point on a side edge within 16 pixels of a corner also counts as the neighbouring edge.
    // Example: W 300 with insets 4 at point (2,10) is left, and y < 16 makes it top too, giving
    // HTTOPLEFT.
    if (left || right) {
        if (y < corner)
            top = true;
        else if (y >= H - corner)
            bottom = true;
    }
    if (top || bottom) {
        if (x < corner)
            left = true;
        else if (x >= W - corner)
            right = true;
    }
    if (top)
        return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom)
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    // Top and bottom have returned above, so only left or right can remain here.
    return left ? HTLEFT : HTRIGHT;
}

void TCustomForm::Activated(bool Active)
{
    if (Active) {
        OnActivate(this);
        Perform(CM_ACTIVATE);
        return;
    }
    // As when a window loses the desktop's attention: the focused control leaves any mode (a held
    // button, a drag) it was in.
    if (FActiveControl)
        FActiveControl->Perform(CM_CANCELMODE);
    OnDeactivate(this);
    Perform(CM_DEACTIVATE);
}

// Returns true when the message was handled here, which tells the caller to skip its other
// handling. An MDI child's own frame dispatch gets first say.
bool TCustomForm::FrameDispatch(TMessage& Message)
{
    if (IsMDIChildWindow() && MDIChildFrameDispatch(Message))
        return true;
    switch (Message.Msg) {
    case WM_NCHITTEST:
        Message.Result = DefaultHitTest(Message.LParam);
        return true;
    case WM_NCLBUTTONDOWN:
        // Only the caption starts a move, and only a sizing edge on a thick frame starts a resize.
        // A press on any other hit is consumed all the same.
        if (LRESULT(Message.WParam) == HTCAPTION)
            StartWindowMove(Message.LParam);
        else if (IsSizingHit(LRESULT(Message.WParam)) && (FStyle & WS_THICKFRAME))
            StartWindowResize(LRESULT(Message.WParam), Message.LParam);
        Message.Result = 0;
        return true;
    case WM_NCLBUTTONDBLCLK:
        // A caption double-click toggles maximise, and only when the style has a maximise box.
        if (LRESULT(Message.WParam) == HTCAPTION && (FStyle & WS_MAXIMIZEBOX))
            Perform(WM_SYSCOMMAND, FWindowState == wsMaximized ? SC_RESTORE : SC_MAXIMIZE, Message.LParam);
        Message.Result = 0;
        return true;
    case WM_NCPAINT:
        // The framework draws no frame of its own: the band keeps the window's background.
        Message.Result = 0;
        return true;
    case WM_NCACTIVATE:
        // TRUE lets the activation change proceed.
        Message.Result = TRUE;
        return true;
    case WM_ACTIVATE:
        Activated(LOWORD(Message.WParam) != WA_INACTIVE);
        Message.Result = 0;
        return true;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved by the system, so they are masked off
        // before matching.
        switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE: SetWindowState(wsMinimized); break;
        case SC_MAXIMIZE: SetWindowState(wsMaximized); break;
        case SC_RESTORE:
            // Restoring from minimised returns to the state held before minimising, so a form
            // minimised while maximised comes back maximised. From any other state, restore goes
            // to normal.
            SetWindowState(FWindowState == wsMinimized ? FStateBeforeMinimize : wsNormal);
            break;
        case SC_CLOSE: Perform(WM_CLOSE); break;
        case SC_MOVE: StartWindowMove(); break;
        default: break;
        }
        Message.Result = 0;
        return true;
    case CM_RECREATEWND:
        // The window made anew from the form's properties: fresh styles, decorations, frame.
        ResetWindowStyle();
        ApplyWindowFlags();
        FrameChanged();
        SendNCPaint();
        return true;
    default:
        return false;
    }
}

// Skipped for a hidden widget and during destruction, so no paint reaches a window that is being
// torn down.
void TCustomForm::SendNCPaint()
{
    QWidget* w = Widget();
    if (w && w->isVisible() && !(ComponentState() & csDestroying))
        Perform(WM_NCPAINT, 1, 0);
}

// ---------------------------------------------------------------------------------------------
// Window states and sizes

WPARAM TCustomForm::SizeKind() const
{
    switch (FWindowState) {
    case wsMinimized: return SIZE_MINIMIZED;
    case wsMaximized: return SIZE_MAXIMIZED;
    default: return SIZE_RESTORED;
    }
}

// Records the kind sent, so WindowStateChanged can skip a repeat, and clears any pending delayed
// WM_SIZE, which this call supersedes. The client width and height go into the low and high words.
void TCustomForm::SendSize(WPARAM Kind)
{
    FLastSizeKind = Kind;
    FSizePending = false;
    Perform(WM_SIZE, Kind, MAKELPARAM(ClientWidth(), ClientHeight()));
}

void TCustomForm::WindowStateChanged(QEvent* e)
{
    QWidget* w = Widget();
    if (!w)
        return;
    // The new state is read from the widget and the old one from the event.
    const TWindowState now = StateOf(w->windowState());
    const TWindowState before = StateOf(static_cast<QWindowStateChangeEvent*>(e)->oldState());
    // Only the move into minimised records the prior state; a minimised form keeps the state it
    // had before.
    if (now == wsMinimized && before != wsMinimized)
        FStateBeforeMinimize = before;
    FWindowState = now;
    // A hidden window sends nothing, and neither does a state whose WM_SIZE kind was the last one
    // sent.
    if (!w->isVisible() || SizeKind() == FLastSizeKind)
        return;
    if (now == wsMinimized || (before == wsMinimized && now == wsNormal)) {
        // No new size comes with these.
        SendSize(SizeKind());
        if (now != wsMinimized)
            SendNCPaint();
        return;
    }
    // To or from maximised: WM_SIZE waits for the new size. When none comes (the size stays),
    // it goes once the events queued by now are handled: posted twice, because the first round
    // of posted events runs before the window system's events already waiting.
    FSizePending = true;
    QTimer::singleShot(0, this, [this] {
        QTimer::singleShot(0, this, [this] {
            // The flag is checked again because a SendSize call in the meantime clears it.
            if (!FSizePending || (ComponentState() & csDestroying))
                return;
            FSizePending = false;
            // Sent only if the kind still differs from the last one sent, so a state toggled back
            // in the meantime sends nothing.
            if (SizeKind() != FLastSizeKind) {
                SendSize(SizeKind());
                SendNCPaint();
            }
        });
    });
}

// ---------------------------------------------------------------------------------------------
// The mouse over the non-client band

bool TCustomForm::NonClientMouse(QMouseEvent* me)
{
    // Turns mouse events that fall outside the client area into non-client messages. A false
    // return leaves the event to normal handling.
    QWidget* w = Widget();
    if (!w)
        return false;
    // Undoes only a sizing cursor that this function set, which FNCCursor tracks.
    auto restoreCursor = [&] {
        if (FNCCursor) {
            FNCCursor = false;
            ApplyPeerCursor();
        }
    };
    // A move with the left button up means a press begun in the band ended somewhere else, so the
    // pending release is forgotten.
    if (me->type() == QEvent::MouseMove && !(me->buttons() & Qt::LeftButton))
        FNCButtonDown = false;
    const bool release = me->type() == QEvent::MouseButtonRelease;
    // A left release that follows a press in the band is always delivered as WM_NCLBUTTONUP, even
    // if it now falls in the client area, so each press and its release stay paired.
    const bool ncUp = release && me->button() == Qt::LeftButton && FNCButtonDown;
    // A captioned top-level form takes no events here except such a paired release.
    if (HasCaption() && !IsMDIChildWindow() && !ncUp) {
        restoreCursor();
        return false;
    }
    const QPoint pos = me->position().toPoint();
    const TRect in = NonClientInsets();
    const QRect client(in.Left, in.Top, ClientWidth(), ClientHeight());
    // A quick test against the client rectangle, in window coordinates, comes before asking
    // WM_NCHITTEST.
    if (client.contains(pos) && !ncUp) {
        restoreCursor();
        return false;
    }
    const QPoint g = me->globalPosition().toPoint();
    const LPARAM lp = MAKELPARAM(g.x(), g.y());
    // The hit test goes through Perform, so any handler of WM_NCHITTEST decides the hit.
    const LRESULT hit = Perform(WM_NCHITTEST, 0, lp);
    if (hit == HTCLIENT && !ncUp) {
        restoreCursor();
        return false;
    }
    const Qt::MouseButton b = me->button();
    switch (me->type()) {
    case QEvent::MouseButtonPress:
        if (b == Qt::LeftButton) {
            FNCButtonDown = true;
            Perform(WM_NCLBUTTONDOWN, WPARAM(hit), lp);
        } else if (b == Qt::RightButton) {
            Perform(WM_NCRBUTTONDOWN, WPARAM(hit), lp);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (b == Qt::LeftButton) {
            FNCButtonDown = false;
            Perform(WM_NCLBUTTONUP, WPARAM(hit), lp);
        } else if (b == Qt::RightButton) {
            Perform(WM_NCRBUTTONUP, WPARAM(hit), lp);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (b == Qt::LeftButton)
            Perform(WM_NCLBUTTONDBLCLK, WPARAM(hit), lp);
        break;
    default:
        // A sizing cursor shows while the mouse is over a sizing edge of a thick frame; any other
        // hit restores the normal cursor.
        if (IsSizingHit(hit) && (FStyle & WS_THICKFRAME)) {
            w->setCursor(SizingCursor(hit));
            FNCCursor = true;
        } else {
            restoreCursor();
        }
        Perform(WM_NCMOUSEMOVE, WPARAM(hit), lp);
        break;
    }
    return true;
}
