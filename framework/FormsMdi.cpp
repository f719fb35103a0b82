// MDI: the client window of an MDI form, its children's states, activation and arrangements, the
// plain frame of a child with caption bits, minimised icons, and window procedures as values
// (see the Decisions in FormsMdi.h).
#include "framework/FormsMdi.h"

#include "framework/Graphics.h"
#include "platform/WinBase.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <map>

namespace {

// ---- window procedures as values ----

std::map<LONG, TWndMethod>& Procs()
{
    // Maps procedure numbers to callables. As a function-local static it is built on first use.
    static std::map<LONG, TWndMethod> procs;
    return procs;
}

LONG NextProcNumber()
{
    // Numbers start at 0x1000 and only go up, so a freed number is not handed out again.
    static LONG next = 0x1000;
    return next++;
}

// A window procedure installed by SetWindowLong(GWL_WNDPROC): calls the registered procedure.
struct TInstalledProc {
    // The number is looked up on every call, so once the number is freed the installed procedure
    // does nothing.
    LONG Id;
    void operator()(TMessage& Message) const
    {
        auto it = Procs().find(Id);
        if (it == Procs().end())
            return;
        const TWndMethod method = it->second;  // the procedure may free its own number
        method(Message);
    }
};

// ---- the caption bar of a child (its frame or its minimised icon) ----

constexpr int IconWidth = 160;
// A minimised icon is a caption bar inside a 3-pixel margin above and below, hence the caption
// height plus 6.
constexpr int IconHeight = MDI_CAPTION_HEIGHT + 6;
constexpr int ButtonWidth = 16;
constexpr int ButtonHeight = 14;

enum TCaptionGlyph { cgMinimize, cgMaximize, cgRestore, cgClose };

QColor Q(TColor c) { return ToQColor(ColorToRGB(c)); }

// Raised edges are light at the top-left and dark at the bottom-right, with an inner shadow line.
// Sunken edges swap light and dark and get no inner line. The inner line needs the rectangle to be
// more than 2 pixels each way.
void DrawEdges(QPainter& p, const QRect& r, bool sunken)
{
    const QColor light = Q(clBtnHighlight), dark = Q(cl3DDkShadow), shadow = Q(clBtnShadow);
    p.setPen(sunken ? dark : light);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(sunken ? light : dark);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (!sunken && r.width() > 2 && r.height() > 2) {
        p.setPen(shadow);
        p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
}

void DrawCaptionButton(QPainter& p, const QRect& r, TCaptionGlyph glyph, bool enabled, bool pressed)
{
    if (r.isEmpty())
        return;
    p.fillRect(r, Q(clBtnFace));
    DrawEdges(p, r, pressed);
    const QColor ink = enabled ? Q(clBtnText) : Q(clGrayText);
    // A pressed button shifts its glyph one pixel right and one pixel down.
    const int x = r.left() + (pressed ? 1 : 0), y = r.top() + (pressed ? 1 : 0);
    switch (glyph) {
    case cgMinimize:
        p.fillRect(QRect(x + 4, y + 9, 6, 2), ink);
        break;
    case cgMaximize:
        p.setPen(ink);
        p.drawRect(QRect(x + 3, y + 2, 8, 8));
        p.drawLine(x + 3, y + 3, x + 11, y + 3);
        break;
    case cgRestore:
        p.setPen(ink);
        p.drawRect(QRect(x + 5, y + 2, 6, 5));
        p.drawLine(x + 5, y + 3, x + 11, y + 3);
        // The restore glyph draws the back window first, then fills the front window's area with
        // the face colour, so the back window's lines do not show through it.
        p.fillRect(QRect(x + 2, y + 5, 7, 6), Q(clBtnFace));
        p.drawRect(QRect(x + 2, y + 5, 6, 5));
        p.drawLine(x + 2, y + 6, x + 8, y + 6);
        break;
    case cgClose:
        p.setPen(ink);
        // Each diagonal is drawn twice, one pixel apart, to make a 2-pixel-wide cross.
        for (int d = 0; d < 2; ++d) {
            p.drawLine(x + 4 + d, y + 3, x + 10 + d, y + 9);
            p.drawLine(x + 10 + d, y + 3, x + 4 + d, y + 9);
        }
        break;
    }
}

// The caption bar: its colour, the text from the left up to the first button.
void DrawCaptionBar(QPainter& p, const QRect& bar, const QString& caption, bool active, int textRight)
{
    p.fillRect(bar, Q(active ? clActiveCaption : clInactiveCaption));
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Q(active ? clCaptionText : clInactiveCaptionText));
    // The text starts 4 pixels in from the bar's left and ends 2 pixels before textRight, with an
    // ellipsis when it is too long. Example: a bar at x 3 with textRight 100 gives a text width of
    // 91.
    const QRect text(bar.left() + 4, bar.top(), std::max(0, textRight - bar.left() - 6), bar.height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
}

TCustomForm* FormOfWidget(QWidget* w)
{
    // Reaches the form through the widget's peer. The result is null for widgets that are not
    // peers and for peers whose control is not a form.
    auto* peer = dynamic_cast<TPeerBase*>(w);
    return peer ? dynamic_cast<TCustomForm*>(peer->Control) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Window procedures as values

WNDPROC MakeObjectInstance(TWndMethod Method)
{
    // A null method gets 0. Otherwise the method is registered under a fresh number, which is
    // returned as the WNDPROC value.
    if (!Method)
        return 0;
    const LONG id = NextProcNumber();
    Procs()[id] = std::move(Method);
    return id;
}

// Erasing a number that is not registered does nothing.
void FreeObjectInstance(WNDPROC Instance) { Procs().erase(Instance); }

LRESULT CallWindowProc(WNDPROC Proc, HWND, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    auto it = Procs().find(Proc);
    if (it == Procs().end())
        return 0;
    // An unknown number returns 0 without calling anything. The method is copied before the call,
    // so it stays alive even if it frees its own number.
    const TWndMethod method = it->second;
    // The window handle is not passed on; the record carries only the message, its parameters and
    // the result.
    TMessage m{Msg, WParam, LParam, 0};
    method(m);
    return m.Result;
}

// A control already running an installed procedure returns that procedure's number. Otherwise its
// current WindowProc, or a call to WndProc when none is set, is registered under a new number on
// every call.
LONG WindowProcLong(TWinControl* Window)
{
    if (const auto* installed = Window->WindowProc.target<TInstalledProc>())
        return installed->Id;
    TWndMethod current = Window->WindowProc;
    if (!current) {
        // The QPointer makes the wrapper do nothing once the control is gone.
        QPointer<TWinControl> window(Window);
        current = [window](TMessage& m) {
            if (window)
                window->WndProc(m);
        };
    }
    return MakeObjectInstance(std::move(current));
}

LONG SetWindowProcLong(TWinControl* Window, LONG Proc)
{
    // Only registered numbers are accepted.
    if (!Procs().count(Proc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The current procedure is registered before it is replaced, so the caller can chain to it
    // through CallWindowProc.
    const LONG previous = WindowProcLong(Window);
    Window->WindowProc = TInstalledProc{Proc};
    return previous;
}

BOOL ShowWindow(HWND Window, int Cmd)
{
    TWinControl* c = FindControl(Window);
    if (!c) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The return reports whether the window was visible before the call, not whether the call
    // succeeded.
    const BOOL wasVisible = c->Visible() ? TRUE : FALSE;
    auto* form = dynamic_cast<TCustomForm*>(c);
    switch (Cmd) {
    case SW_HIDE:
        c->Hide();
        break;
    // For a form the state is set before showing, so the window appears in its new state. Other
    // controls are only shown.
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        if (form)
            form->SetWindowState(wsMinimized);
        c->SetVisible(true);
        break;
    case SW_SHOWMAXIMIZED:
        if (form)
            form->SetWindowState(wsMaximized);
        c->SetVisible(true);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (form)
            form->SetWindowState(wsNormal);
        c->SetVisible(true);
        break;
    // Any other command just shows the window.
    default:
        c->SetVisible(true);
        break;
    }
    return wasVisible;
}

// The owner is used when it is an MDI form. Otherwise the application's main form is used when it
// is an MDI form and not the child itself; failing both, the result is null.
TCustomForm* FindMDIParent(const TCustomForm* Child)
{
    if (!Child)
        return nullptr;
    if (auto* owner = dynamic_cast<TCustomForm*>(Child->Owner()); owner && owner->FormStyle() == fsMDIForm)
        return owner;
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (main && main != Child && main->FormStyle() == fsMDIForm)
        return main;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The minimised icon of a child

class TMDIIcon : public QWidget {
public:
    // The icon is a widget placed on the client window, and its mouse events do not propagate up
    // to the client.
    TMDIIcon(TMDIClientWindow* Client, TCustomForm* Child)
        : QWidget(Client->Widget()), FClient(Client), FChild(Child)
    {
        setAttribute(Qt::WA_NoMousePropagation);
        resize(IconWidth, IconHeight);
    }

    // 0 restore, 1 maximise, 2 close.
    QRect Button(int Index) const
    {
        // Buttons are laid out right to left from the close button. Example: width 160 puts close
        // at x 139, maximise at 121 and restore at 105, all at y 5.
        const int closeX = width() - 3 - 2 - ButtonWidth;
        const int x = Index == 2 ? closeX : Index == 1 ? closeX - 2 - ButtonWidth : closeX - 2 - 2 * ButtonWidth;
        return QRect(x, 3 + 2, ButtonWidth, ButtonHeight);
    }
    int HitButton(const QPoint& p) const
    {
        for (int i = 0; i < 3; ++i)
            if (Button(i).contains(p))
                return i;
        return -1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Nothing is drawn once the child or the client is gone; the QPointers become null then.
        if (!FChild || !FClient)
            return;
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, Q(clBtnFace));
        DrawEdges(p, r.adjusted(0, 0, -1, -1), false);
        const bool active = FClient->ActiveChild() == FChild;
        // The caption text stops at the restore button, the leftmost of the three.
        DrawCaptionBar(p, QRect(3, 3, width() - 6, MDI_CAPTION_HEIGHT), FChild->Caption(), active, Button(0).left());
        DrawCaptionButton(p, Button(0), cgRestore, true, FDown == 0);
        DrawCaptionButton(p, Button(1), cgMaximize, true, FDown == 1);
        DrawCaptionButton(p, Button(2), cgClose, true, FDown == 2);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) {
            // Records which button the press hit, -1 for none, so that button draws sunken.
            FDown = HitButton(e->position().toPoint());
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const int down = FDown;
        FDown = -1;
        update();
        // Acts only when the release falls on the same button as the press, so dragging off a
        // button cancels it.
        if (down >= 0 && HitButton(e->position().toPoint()) == down)
            Act(down);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // A double-click anywhere off the buttons restores the child.
        if (e->button() == Qt::LeftButton && HitButton(e->position().toPoint()) < 0)
            Act(0);
    }

private:
    void Act(int Button)
    {
        if (!FChild)
            return;
        // Exceptions from the child's handlers go to HandleCallbackException instead of leaving
        // this Qt event handler.
        try {
            if (Button == 0)
                FChild->SetWindowState(wsNormal);
            else if (Button == 1)
                FChild->SetWindowState(wsMaximized);
            else
                FChild->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
        } catch (...) {
            HandleCallbackException();
        }
    }

    QPointer<TMDIClientWindow> FClient;
    QPointer<TCustomForm> FChild;
    int FDown = -1;
};

// A press anywhere on a child window (or its icon) activates that child.
class TMDIPressFilter : public QObject {
public:
    explicit TMDIPressFilter(TMDIClientWindow* Client) : FClient(Client) {}

protected:
    // Installed for the whole application, the filter watches presses and double-clicks on every
    // widget and never consumes one.
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* w = qobject_cast<QWidget*>(Object);
        QWidget* client = FClient ? FClient->Widget() : nullptr;
        if (!w || !client)
            return false;
        // Walks up from the pressed widget, stopping at any top-level window, to the ancestor that
        // sits directly on the client window: either a child form's widget or an icon.
        for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
            if (p->parentWidget() != client)
                continue;
            TCustomForm* child = FormOfWidget(p);
            // An icon has no form behind it as a peer, so its child is found by matching the icon
            // list.
            if (auto* icon = dynamic_cast<TMDIIcon*>(p)) {
                for (int i = 0; i < FClient->ChildCount(); ++i)
                    if (FClient->IconOf(FClient->Child(i)) == icon)
                        child = FClient->Child(i);
            }
            if (child) {
                try {
                    FClient->ActivateChild(child);
                } catch (...) {
                    HandleCallbackException();
                }
            }
            break;
        }
        return false;
    }

private:
    QPointer<TMDIClientWindow> FClient;
};

// ---------------------------------------------------------------------------------------------
// The form's MDI side

TMDIClientWindow* TCustomForm::MDIHost() const { return FMDIHost.data(); }

void TCustomForm::SetFormStyle(TFormStyle v)
{
    if (FFormStyle == v)
        return;
    const TFormStyle old = FFormStyle;
    FFormStyle = v;
    // Styles are rebuilt here only while no window exists; the styles of a live window are not
    // touched.
    if (!HandleAllocated())
        ResetWindowStyle();
    // Entering or leaving fsMDIForm creates or deletes the client window.
    if (v == fsMDIForm || old == fsMDIForm)
        MDIFormStyleChanged();
    // A window made before the form became a child moves into its MDI form's client window.
    if (v == fsMDIChild && HandleAllocated() && !IsMDIChildWindow()) {
        // The peer is destroyed and made again only when an MDI form with a client window is
        // found; otherwise the window stays where it is. FPlaced is reset before CreateHandle.
        TCustomForm* parent = FindMDIParent(this);
        if (parent && parent->FClientWindow) {
            DestroyPeer();
            FPlaced = false;
            CreateHandle();
            if (Visible())
                VisibleChanged();
        }
    }
}

// The pointer is cleared before the delete, because the client window's destructor checks whether
// the form still points at it.
void TCustomForm::MDIFormStyleChanged()
{
    if (FFormStyle == fsMDIForm && !FClientWindow) {
        FClientWindow = new TMDIClientWindow(this);
    } else if (FFormStyle != fsMDIForm && FClientWindow) {
        TMDIClientWindow* client = FClientWindow;
        FClientWindow = nullptr;
        delete client;
    }
}

HWND TCustomForm::ClientHandle() { return FClientWindow ? FClientWindow->Handle() : nullptr; }

TCustomForm* TCustomForm::ActiveMDIChild()
{
    const HWND client = ClientHandle();
    if (!client)
        return nullptr;
    // Asks the client window through WM_MDIGETACTIVE and maps the returned handle back to a form.
    // The result is null without a client window or an active child.
    return dynamic_cast<TCustomForm*>(FindControl(HWND(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))));
}

int TCustomForm::MDIChildCount() const { return FClientWindow ? FClientWindow->ChildCount() : 0; }

TCustomForm* TCustomForm::MDIChildren(int Index) const
{
    // Out-of-range indexes give null. Index 0 is the front child, because adding and activating
    // both put a child at the front of the list.
    if (!FClientWindow || Index < 0 || Index >= FClientWindow->ChildCount())
        return nullptr;
    return FClientWindow->Child(Index);
}

void TCustomForm::SetWindowMenu(TMenuItem* v)
{
    if (FWindowMenu == v)
        return;
    // The free-notification link follows the menu: it is removed from the old menu and added to
    // the new one.
    if (FWindowMenu)
        RemoveFreeNotification(FWindowMenu);
    FWindowMenu = v;
    if (v)
        FreeNotification(v);
}

// Arranging is done by MDI messages sent to the client window, and does nothing without one.
void TCustomForm::Tile()
{
    if (const HWND client = ClientHandle())
        SendMessageA(client, WM_MDITILE, FTileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

void TCustomForm::Cascade()
{
    if (const HWND client = ClientHandle())
        SendMessageA(client, WM_MDICASCADE, 0, 0);
}

void TCustomForm::ArrangeIcons()
{
    if (const HWND client = ClientHandle())
        SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
}

void TCustomForm::Next()
{
    if (const HWND client = ClientHandle())
        SendMessageA(client, WM_MDINEXT, 0, 0);
}

void TCustomForm::Previous()
{
    // LParam 1 asks WM_MDINEXT for the previous child instead of the next one.
    if (const HWND client = ClientHandle())
        SendMessageA(client, WM_MDINEXT, 0, 1);
}

// ---- the plain frame of a child with caption bits ----

TRect TCustomForm::MDICaptionButton(LRESULT Hit) const
{
    // Buttons sit 2 pixels inside the frame and are laid out from the right. Minimise and maximise
    // appear together when either box is in the style; a missing button is an empty rectangle.
    // Example: width 300 and frame 4 put close at x 278, maximise at 260 and minimise at 244, all
    // at y 6.
    const int f = SystemFrameWidth();
    const int top = f + 2;
    const int closeX = Width() - f - 2 - ButtonWidth;
    const bool boxes = FStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    switch (Hit) {
    case HTCLOSE:
        return (FStyle & WS_SYSMENU) ? Bounds(closeX, top, ButtonWidth, ButtonHeight) : TRect();
    case HTMAXBUTTON:
        return boxes ? Bounds(closeX - 2 - ButtonWidth, top, ButtonWidth, ButtonHeight) : TRect();
    case HTMINBUTTON:
        return boxes ? Bounds(closeX - 2 - 2 * ButtonWidth, top, ButtonWidth, ButtonHeight) : TRect();
    default:
        return TRect();
    }
}

LRESULT TCustomForm::MDIChildHitTest(LPARAM ScreenPoint) const
{
    QWidget* w = Widget();
    if (!w || !HasCaption())
        return HTNOWHERE;
    const QPoint p = w->mapFromGlobal(QPoint(GET_X_LPARAM(ScreenPoint), GET_Y_LPARAM(ScreenPoint)));
    const int f = SystemFrameWidth();
    // Only the caption strip between the frame edges counts; any other point returns HTNOWHERE, so
    // the dispatcher falls back to the default hit test.
    if (p.x() < f || p.x() >= Width() - f || p.y() < f || p.y() >= f + MDI_CAPTION_HEIGHT)
        return HTNOWHERE;
    for (LRESULT hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
        const TRect r = MDICaptionButton(hit);
        // Missing buttons, which have zero width, are skipped.
        if (r.Width() > 0 && p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom)
            return hit;
    }
    return HTCAPTION;
}

void TCustomForm::PaintMDIChildFrame()
{
    // A minimised child shows as its icon, so its frame is not painted.
    if (!HasCaption() || FWindowState == wsMinimized || !HandleAllocated())
        return;
    const HWND h = Handle();
    TCanvas* dc = GetWindowDC(h);
    if (!dc)
        return;
    // The four frame strips are filled with the face colour before the edges, caption and buttons
    // are drawn.
    if (QPainter* p = dc->Painter()) {
        const int W = Width(), H = Height(), f = SystemFrameWidth();
        const QColor face = Q(clBtnFace);
        p->fillRect(QRect(0, 0, W, f), face);
        p->fillRect(QRect(0, H - f, W, f), face);
        p->fillRect(QRect(0, 0, f, H), face);
        p->fillRect(QRect(W - f, 0, f, H), face);
        if (f > 0)
            DrawEdges(*p, QRect(0, 0, W - 1, H - 1), false);
        const bool active = MDIHost() && MDIHost()->ActiveChild() == this;
        const TRect min = MDICaptionButton(HTMINBUTTON), close = MDICaptionButton(HTCLOSE);
        // The caption text stops at the minimise button when there is one, otherwise at the close
        // button, otherwise at the frame.
        const int textRight = min.Width() > 0 ? min.Left : close.Width() > 0 ? close.Left : W - f;
        DrawCaptionBar(*p, QRect(f, f, std::max(0, W - 2 * f), MDI_CAPTION_HEIGHT), Caption(), active, textRight);
        auto rect = [](const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); };
        DrawCaptionButton(*p, rect(min), cgMinimize, FStyle & WS_MINIMIZEBOX, FMDIButtonDown == HTMINBUTTON);
        // While the child is maximised, the maximise button shows the restore glyph.
        DrawCaptionButton(*p, rect(MDICaptionButton(HTMAXBUTTON)), FWindowState == wsMaximized ? cgRestore : cgMaximize,
                          FStyle & WS_MAXIMIZEBOX, FMDIButtonDown == HTMAXBUTTON);
        DrawCaptionButton(*p, rect(close), cgClose, true, FMDIButtonDown == HTCLOSE);
    }
    // The DC is released whether or not it gave a painter.
    ReleaseDC(h, dc);
}

bool TCustomForm::MDIChildFrameDispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCHITTEST: {
        const LRESULT hit = MDIChildHitTest(Message.LParam);
        // Outside the caption, the default hit test supplies the edges and the client area.
        Message.Result = hit != HTNOWHERE ? hit : DefaultHitTest(Message.LParam);
        return true;
    }
    case WM_NCLBUTTONDOWN: {
        const auto hit = LRESULT(Message.WParam);
        Message.Result = 0;
        // Caption buttons are only marked as pressed here, and the frame is repainted to show it;
        // they act on release.
        if (hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE) {
            FMDIButtonDown = hit;
            PaintMDIChildFrame();
            return true;
        }
        // For other hits, false lets FrameDispatch start a move or a resize, while a maximised
        // child consumes the press.
        FMDIButtonDown = HTNOWHERE;
        // A maximised child stays where it is.
        return FWindowState == wsMaximized;
    }
    case WM_NCLBUTTONUP: {
        const LRESULT down = FMDIButtonDown;
        // A release with no caption button pressed goes to the default handling.
        if (down == HTNOWHERE)
            return false;
        FMDIButtonDown = HTNOWHERE;
        Message.Result = 0;
        PaintMDIChildFrame();
        // Releasing off the pressed button cancels it.
        if (LRESULT(Message.WParam) != down)
            return true;
        if (down == HTMINBUTTON && (FStyle & WS_MINIMIZEBOX))
            Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else if (down == HTMAXBUTTON && (FStyle & WS_MAXIMIZEBOX))
            Perform(WM_SYSCOMMAND, FWindowState == wsMaximized ? SC_RESTORE : SC_MAXIMIZE, 0);
        else if (down == HTCLOSE)
            Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    case WM_NCPAINT:
        PaintMDIChildFrame();
        Message.Result = 0;
        return true;
    case WM_NCACTIVATE:
        PaintMDIChildFrame();
        Message.Result = TRUE;
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The client window

TMDIClientWindow::TMDIClientWindow(TCustomForm* AForm) : TCustomControl(nullptr), FForm(AForm)
{
    // The client window fills its form's client area behind the form's other controls, and hooks a
    // press filter into the whole application to handle activation.
    SetColor(clAppWorkSpace);
    SetAlign(alClient);
    SetParent(AForm);
    SendToBack();
    FPressFilter = new TMDIPressFilter(this);
    qApp->installEventFilter(FPressFilter);
}

TMDIClientWindow::~TMDIClientWindow()
{
    // Children are freed first, while the icon list and the filter still exist, because each
    // child's destruction calls back into ChildDestroying.
    FreeChildren();
    for (auto& icon : FIcons)
        delete icon.second;
    FIcons.clear();
    delete FPressFilter;
    // Clears the form's pointer in case the client window is deleted by some path other than
    // MDIFormStyleChanged.
    if (FForm && FForm->FClientWindow == this)
        FForm->FClientWindow = nullptr;
}

void TMDIClientWindow::FreeChildren()
{
    // FFreeing stops ChildDestroying from activating other children or sending deactivation while
    // all of them are being freed.
    FFreeing = true;
    // Each child leaves the list from its destructor (ChildDestroying). Children owned by the
    // form already read csDestroying here; they are freed all the same.
    while (!FChildren.empty()) {
        TCustomForm* child = FChildren.back();
        const size_t before = FChildren.size();
        delete child;
        // A child whose destructor did not remove it is popped here, so the loop always ends.
        if (FChildren.size() == before)
            FChildren.pop_back();
    }
    FActive = nullptr;
    FFreeing = false;
}

void TMDIClientWindow::AddChild(TCustomForm* Child)
{
    // A new child goes to the front of the list, and a child already listed is ignored.
    if (std::find(FChildren.begin(), FChildren.end(), Child) == FChildren.end())
        FChildren.insert(FChildren.begin(), Child);
}

void TMDIClientWindow::ChildShown(TCustomForm* Child)
{
    // A child shown while minimised appears as its icon, with its window hidden; any other child
    // is activated.
    if (Child->FWindowState == wsMinimized) {
        if (QWidget* w = Child->Widget())
            w->hide();
        if (QWidget* icon = IconOf(Child))
            icon->show();
        PlaceIcons();
        return;
    }
    ActivateChild(Child);
}

void TMDIClientWindow::ChildHidden(TCustomForm* Child)
{
    if (QWidget* icon = IconOf(Child))
        icon->hide();
    // Hiding the active child passes activation to the next candidate. When none is left, the
    // hidden child alone is sent the deactivation.
    if (FActive != Child)
        return;
    if (TCustomForm* next = NextActivatable(Child)) {
        ActivateChild(next);
    } else {
        FActive = nullptr;
        SendActivation(Child, nullptr);
    }
}

void TMDIClientWindow::ChildDestroying(TCustomForm* Child)
{
    auto it = std::find(FChildren.begin(), FChildren.end(), Child);
    if (it == FChildren.end())
        return;
    RemoveIcon(Child);
    if (FActive == Child) {
        // While every child is being freed no successor is looked for, and no deactivation is
        // sent.
        TCustomForm* next = FFreeing ? nullptr : NextActivatable(Child);
        if (next) {
            ActivateChild(next);
        } else {
            FActive = nullptr;
            if (!FFreeing)
                SendActivation(Child, nullptr);
        }
    }
    // The child hears of its end while it still counts among the children.
    Child->Perform(WM_DESTROY, 0, 0);
    // The child is looked up again because handling WM_DESTROY may change the list.
    it = std::find(FChildren.begin(), FChildren.end(), Child);
    if (it != FChildren.end())
        FChildren.erase(it);
    if (FActive == Child)
        FActive = nullptr;
    PlaceIcons();
}

// Two passes over the list, which is in activation order: non-minimised children first, then
// minimised ones. Hidden and dying children are skipped.
TCustomForm* TMDIClientWindow::NextActivatable(TCustomForm* Except) const
{
    for (bool minimized : {false, true})
        for (TCustomForm* c : FChildren) {
            if (c == Except || !c->Visible() || (c->ComponentState() & csDestroying))
                continue;
            if ((c->FWindowState == wsMinimized) == minimized)
                return c;
        }
    return nullptr;
}

void TMDIClientWindow::SendActivation(TCustomForm* Previous, TCustomForm* Next)
{
    // The QPointers are checked between steps because the handlers may delete either form, and the
    // handles are taken up front for the same reason. Both forms get WM_MDIACTIVATE with the
    // deactivated handle in WParam and the activated one in LParam.
    QPointer<TCustomForm> previous(Previous), next(Next);
    const HWND hp = Previous && Previous->HandleAllocated() ? Previous->Handle() : nullptr;
    const HWND hn = Next && Next->HandleAllocated() ? Next->Handle() : nullptr;
    if (previous) {
        previous->Perform(WM_NCACTIVATE, FALSE, 0);
        if (previous)
            previous->Perform(WM_MDIACTIVATE, WPARAM(hp), LPARAM(hn));
    }
    if (next) {
        next->Perform(WM_NCACTIVATE, TRUE, 0);
        if (next)
            next->Perform(WM_MDIACTIVATE, WPARAM(hp), LPARAM(hn));
    }
    // Every icon repaints so its caption colour matches the new active child.
    for (const auto& icon : FIcons)
        icon.second->update();
}

void TMDIClientWindow::ActivateChild(TCustomForm* Child)
{
    auto it = std::find(FChildren.begin(), FChildren.end(), Child);
    if (!Child || it == FChildren.end() || (Child->ComponentState() & csDestroying))
        return;
    // The child moves to the front even when it is already active, which keeps the list in
    // activation order.
    FChildren.erase(it);
    FChildren.insert(FChildren.begin(), Child);
    if (Child->FWindowState == wsMinimized) {
        if (QWidget* icon = IconOf(Child))
            icon->raise();
    } else if (QWidget* w = Child->Widget()) {
        w->raise();
    }
    if (FActive == Child)
        return;
    TCustomForm* previous = FActive;
    FActive = Child;
    QPointer<TCustomForm> child(Child);
    // The keyboard goes to the child unless a control of it has it already.
    if (QWidget* w = Child->Widget(); w && Child->FWindowState != wsMinimized && !w->isAncestorOf(QApplication::focusWidget())) {
        if (Child->ActiveControl() && Child->ActiveControl()->CanFocus())
            Child->ActiveControl()->SetFocus();
        else
            w->setFocus(Qt::OtherFocusReason);
    }
    SendActivation(previous, Child);
    // The maximised state goes over to the child activated in place of a maximised one.
    if (child && previous && previous != Child && previous->FWindowState == wsMaximized &&
        child->FWindowState == wsNormal && FActive == child)
        SetChildState(child, wsMaximized);
}

TRect TMDIClientWindow::MaximizedBounds(TCustomForm* Child) const
{
    // A captioned child fills the client area. A child without a caption is grown by its insets,
    // so its client area covers the client window. Example: a 400x300 client with insets of 4
    // gives (-4,-4,404,304).
    const TRect c = ClientRect();
    if (Child->HasCaption())
        return c;
    const TRect in = Child->NonClientInsets();
    return Rect(c.Left - in.Left, c.Top - in.Top, c.Right + in.Right, c.Bottom + in.Bottom);
}

void TMDIClientWindow::SetChildState(TCustomForm* Child, TWindowState State)
{
    // Forms that are not among the children are ignored.
    if (std::find(FChildren.begin(), FChildren.end(), Child) == FChildren.end())
        return;
    QPointer<TCustomForm> child(Child);
    const TWindowState old = Child->FWindowState;
    if (old == State) {
        // Asking for the current state only brings a visible, non-minimised child forward.
        if (State != wsMinimized && FActive != Child && Child->Visible())
            ActivateChild(Child);
        return;
    }
    if (old == wsNormal) {
        // Bounds are remembered only when a child leaves the normal state, so maximising and then
        // minimising still restores to the normal size.
        Child->FMDIRestoreBounds = Child->BoundsRect();
        Child->FMDIHasRestoreBounds = true;
    }
    // Sizes the child; WM_SIZE goes with the new state also when the size stays.
    auto place = [&](const TRect& r, WPARAM kind) {
        const int w = child->Width(), h = child->Height();
        child->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        // The QPointer is checked because SetBounds may run handlers that free the child.
        if (child && w == child->Width() && h == child->Height())
            child->SendSize(kind);
    };
    switch (State) {
    case wsMaximized: {
        // One maximised child at a time.
        const std::vector<TCustomForm*> others = FChildren;
        for (TCustomForm* other : others)
            if (other != Child && other->FWindowState == wsMaximized)
                SetChildState(other, wsNormal);
        // Restoring the other children may have freed this child.
        if (!child)
            return;
        RemoveIcon(Child);
        Child->FWindowState = wsMaximized;
        if (Child->Visible() && Child->Widget())
            Child->Widget()->show();
        place(MaximizedBounds(Child), SIZE_MAXIMIZED);
        break;
    }
    case wsNormal:
        RemoveIcon(Child);
        Child->FWindowState = wsNormal;
        if (Child->Visible() && Child->Widget())
            Child->Widget()->show();
        place(Child->FMDIHasRestoreBounds ? Child->FMDIRestoreBounds : Child->BoundsRect(), SIZE_RESTORED);
        break;
    case wsMinimized: {
        Child->FWindowState = wsMinimized;
        if (QWidget* w = Child->Widget())
            w->hide();
        // An icon is made only once per child, and only when the client window has a widget.
        if (!IconOf(Child) && Widget()) {
            auto* icon = new TMDIIcon(this, Child);
            FIcons.emplace_back(Child, icon);
        }
        PlaceIcons();
        if (QWidget* icon = IconOf(Child))
            icon->setVisible(Child->Visible());
        Child->SendSize(SIZE_MINIMIZED);
        // If the minimised child was active, activation moves on only when the first candidate is
        // not minimised; otherwise the minimised child stays active.
        if (child && FActive == child)
            if (TCustomForm* next = NextActivatable(child))
                if (next->FWindowState != wsMinimized)
                    ActivateChild(next);
        return;
    }
    }
    if (child && FActive != child && child->Visible())
        ActivateChild(child);
    if (child)
        child->SendNCPaint();
}

QWidget* TMDIClientWindow::IconOf(const TCustomForm* Child) const
{
    for (const auto& icon : FIcons)
        if (icon.first == Child)
            return icon.second;
    return nullptr;
}

void TMDIClientWindow::RemoveIcon(TCustomForm* Child)
{
    for (auto it = FIcons.begin(); it != FIcons.end(); ++it) {
        if (it->first != Child)
            continue;
        // The icon may be the one whose click got here: it goes once its event is over.
        it->second->hide();
        it->second->deleteLater();
        FIcons.erase(it);
        PlaceIcons();
        return;
    }
}

void TMDIClientWindow::PlaceIcons()
{
    // Icons fill rows from the bottom-left, with at least one per row. Example: a client 500 wide
    // fits 3 per row, so the fourth icon goes to column 0 of the second row, at y ClientHeight -
    // 2*IconHeight.
    const int perRow = std::max(1, ClientWidth() / IconWidth);
    int slot = 0;
    for (const auto& icon : FIcons) {
        const int row = slot / perRow, column = slot % perRow;
        icon.second->move(column * IconWidth, ClientHeight() - (row + 1) * IconHeight);
        ++slot;
    }
}

void TMDIClientWindow::TileChildren(WPARAM How)
{
    // Maximised children are restored before the layout.
    for (TCustomForm* c : std::vector<TCustomForm*>(FChildren))
        if (c->FWindowState == wsMaximized)
            SetChildState(c, wsNormal);
    std::vector<TCustomForm*> list;
    bool minimized = false;
    // The walk goes from the back, so the least recently activated child comes first. Minimised
    // children are left out but keep one icon row free at the bottom.
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
        if ((*it)->FWindowState == wsMinimized)
            minimized = true;
        else if ((*it)->Visible() && !((*it)->ComponentState() & csDestroying))
            list.push_back(*it);
    }
    const int n = int(list.size());
    if (n == 0)
        return;
    const int cw = ClientWidth(), ch = ClientHeight() - (minimized ? IconHeight + 1 : 0);
    for (int i = 0; i < n; ++i) {
        // Integer division spreads the remainder. Example: a height of 100 shared by 3 children
        // gives 0-33, 33-66 and 66-100.
        if (How & MDITILE_HORIZONTAL)
            list[size_t(i)]->SetBounds(0, i * ch / n, cw, (i + 1) * ch / n - i * ch / n);
        else
            list[size_t(i)]->SetBounds(i * cw / n, 0, (i + 1) * cw / n - i * cw / n, ch);
    }
}

void TMDIClientWindow::CascadeChildren()
{
    for (TCustomForm* c : std::vector<TCustomForm*>(FChildren))
        if (c->FWindowState == wsMaximized)
            SetChildState(c, wsNormal);
    std::vector<TCustomForm*> list;
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it)
        if ((*it)->FWindowState != wsMinimized && (*it)->Visible() && !((*it)->ComponentState() & csDestroying))
            list.push_back(*it);
    const int n = int(list.size());
    const int step = MDI_CAPTION_HEIGHT + 6;
    // Each window is offset by a step of the caption height plus 6. The size shrinks by one step
    // per extra child but never below two thirds of the client; a single child gets the full
    // client size.
    const int w = std::max(ClientWidth() * 2 / 3, ClientWidth() - step * (n - 1));
    const int h = std::max(ClientHeight() * 2 / 3, ClientHeight() - step * (n - 1));
    for (int i = 0; i < n; ++i)
        list[size_t(i)]->SetBounds(i * step, i * step, w, h);
}

void TMDIClientWindow::ArrangeIcons() { PlaceIcons(); }

void TMDIClientWindow::Dispatch(TMessage& Message)
{
    // Handles that are not this client window's children map to null, so the MDI messages ignore
    // them.
    auto childOf = [this](WPARAM h) -> TCustomForm* {
        auto* f = dynamic_cast<TCustomForm*>(FindControl(HWND(h)));
        return f && std::find(FChildren.begin(), FChildren.end(), f) != FChildren.end() ? f : nullptr;
    };
    switch (Message.Msg) {
    case WM_MDIACTIVATE:
        ActivateChild(childOf(Message.WParam));
        Message.Result = 0;
        return;
    case WM_MDIGETACTIVE:
        Message.Result = FActive && FActive->HandleAllocated() ? LRESULT(FActive->Handle()) : 0;
        // A non-null LParam receives whether the active child is maximised.
        if (Message.LParam)
            *reinterpret_cast<BOOL*>(Message.LParam) = FActive && FActive->FWindowState == wsMaximized;
        return;
    case WM_MDIMAXIMIZE:
        if (TCustomForm* f = childOf(Message.WParam); f && f->FWindowState != wsMaximized)
            SetChildState(f, wsMaximized);
        Message.Result = 0;
        return;
    case WM_MDIRESTORE:
        if (TCustomForm* f = childOf(Message.WParam); f && f->FWindowState != wsNormal)
            SetChildState(f, wsNormal);
        Message.Result = 0;
        return;
    case WM_MDINEXT: {
        Message.Result = 0;
        // WParam 0 means starting from the active child.
        TCustomForm* from = Message.WParam ? childOf(Message.WParam) : FActive;
        if (!from)
            return;
        std::vector<TCustomForm*> candidates;
        for (TCustomForm* c : FChildren)
            if (c != from && c->Visible() && !(c->ComponentState() & csDestroying))
                candidates.push_back(c);
        if (candidates.empty())
            return;
        // LParam 0 moves forward: the starting child goes to the back of the list and to the
        // bottom of the stacking order, and the front candidate, the most recently active, is
        // activated. Any other LParam activates the back candidate, the least recently active.
        if (Message.LParam == 0) {
            // The next one comes forward; the one it replaces goes to the back.
            auto it = std::find(FChildren.begin(), FChildren.end(), from);
            FChildren.erase(it);
            FChildren.push_back(from);
            if (QWidget* w = from->Widget())
                w->lower();
            ActivateChild(candidates.front());
        } else {
            ActivateChild(candidates.back());
        }
        return;
    }
    case WM_MDITILE:
        TileChildren(Message.WParam);
        Message.Result = TRUE;
        return;
    case WM_MDICASCADE:
        CascadeChildren();
        Message.Result = TRUE;
        return;
    case WM_MDIICONARRANGE:
        ArrangeIcons();
        Message.Result = 0;
        return;
    case WM_MDIDESTROY:
        // The child is asked to go through Release rather than being deleted here.
        if (TCustomForm* f = childOf(Message.WParam))
            f->Release();
        Message.Result = 0;
        return;
    case WM_MDIREFRESHMENU:
    // The menu messages are accepted and do nothing.
    case WM_MDISETMENU:
        Message.Result = 0;
        return;
    default:
        break;
    }
    // Everything else goes to the control's normal dispatch.
    TCustomControl::Dispatch(Message);
}

void TMDIClientWindow::Paint()
{
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
}

void TMDIClientWindow::Resize()
{
    TCustomControl::Resize();
    // Maximised children follow the new client size, and the icons move to the new bottom edge.
    for (TCustomForm* c : FChildren)
        if (c->FWindowState == wsMaximized) {
            const TRect r = MaximizedBounds(c);
            c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        }
    PlaceIcons();
}
