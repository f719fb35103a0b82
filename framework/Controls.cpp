/*
 * Qt widgets are tied to the control objects of a form framework here: each control owns a widget
 * peer, whose events come through RoutePeerEvent to PeerEvent and are turned into window messages
 * run through WindowProc, WndProc and Dispatch. Before performing a message, the translators push
 * the Qt event onto the control's event stack, so DefaultHandler can hand a message no handler
 * took back to the widget's own handling, at most once per event. TWinControl keeps the child
 * list, tab list, alignment and the registered handle, while TCustomControl and TGraphicControl
 * bind their canvas to a painter around Paint. File-wide tables hold registered identifiers,
 * per-widget paint depth and the last widget to lose focus. Because handlers may free their
 * control, the code checks the shared FAlive flag before touching the control again.
 */
#include "framework/Controls.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/KeyMap.h"
#include "platform/WinMessages.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <map>

// ---------------------------------------------------------------------------------------------
// Identifier table

namespace {

// The table is a function-local static, so it is built on first use, which lets other units
// register identifiers from their own static initialisers in any order. Keys are stored
// lowercased.
std::map<QString, int64_t>& IdentTable()
{
    static std::map<QString, int64_t> table;
    return table;
}

// How deep the current thread is inside a peer's paint event, per widget.
std::map<const QWidget*, int>& PaintDepth()
{
    // An entry exists only while its widget is inside TranslatePaint. It is erased when its count
    // falls to zero and when the widget's peer is destroyed.
    static std::map<const QWidget*, int> depth;
    return depth;
}

// crDefault never reaches this function, because ApplyPeerCursor unsets the cursor for it. crArrow
// and any unlisted value fall through to the arrow.
Qt::CursorShape ToQtCursor(TCursor c)
{
    switch (c) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crNone: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
    }
}

// ssDouble is never set here. Only Shift, Control and Alt, plus the left, right and middle
// buttons, are translated.
TShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// The mouse key flags have no Alt bit, so Alt is dropped from mouse messages and ShiftFromMK
// cannot restore it.
WPARAM MouseKeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    WPARAM w = 0;
    if (buttons & Qt::LeftButton)
        w |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        w |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        w |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        w |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        w |= MK_CONTROL;
    return w;
}

// This reverses MouseKeyFlags and yields the same bits, minus Alt.
TShiftState ShiftFromMK(WPARAM w)
{
    TShiftState s = 0;
    if (w & MK_SHIFT)
        s |= ssShift;
    if (w & MK_CONTROL)
        s |= ssCtrl;
    if (w & MK_LBUTTON)
        s |= ssLeft;
    if (w & MK_RBUTTON)
        s |= ssRight;
    if (w & MK_MBUTTON)
        s |= ssMiddle;
    return s;
}

// The widget that lost the keyboard focus last, until the widget that gets it has been told
// (WM_SETFOCUS carries the window that lost the focus). The toolkit sends the loser its focus-out
// before the winner its focus-in. Focus leaving or returning with the whole window has no loser
// inside the program.
QPointer<QWidget>& LostFocusWidget()
{
    static QPointer<QWidget> w;
    return w;
}

// A focus change caused by window activation stores no loser, so the next focus-in reports none.
void NoteLostFocus(QWidget* w, Qt::FocusReason reason)
{
    LostFocusWidget() = reason == Qt::ActiveWindowFocusReason ? nullptr : w;
}

// The stored loser is read and cleared in one step, so a later focus-in cannot report it again.
// The result is null in four cases: the widget has been deleted (QPointer clears itself), the
// focus came with window activation, no control owns the widget, or that control is being
// destroyed. Handle() may register the control's window on first use.
HWND TakeLostFocus(Qt::FocusReason reason)
{
    QPointer<QWidget> w = LostFocusWidget();
    LostFocusWidget() = nullptr;
    if (!w || reason == Qt::ActiveWindowFocusReason)
        return nullptr;
    TWinControl* c = FindControlOfWidget(w);
    if (!c || (c->ComponentState() & csDestroying))
        return nullptr;
    return c->Handle();
}

// The byte a typed character stands for: ASCII as itself, anything else as its first UTF-8 byte
// (always 0x80 or above, so filters that accept only ASCII refuse it).
char CharFromText(const QString& text)
{
    // Only the first character counts. For example, "A" gives 0x41, and empty text gives 0, which
    // WM_CHAR handling treats as swallowed.
    const QByteArray utf8 = text.left(1).toUtf8();
    return utf8.isEmpty() ? 0 : utf8.at(0);
}

}  // namespace

// Registering the same name again, in any case, overwrites the earlier value.
void RegisterIdent(const String& name, int64_t value) { IdentTable()[name.toLower()] = value; }

bool LookupIdent(const String& name, int64_t& value)
{
    auto it = IdentTable().find(name.toLower());
    if (it == IdentTable().end())
        return false;
    value = it->second;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::Set(int& field, int v)
{
    // Negative limits become 0, and 0 means no limit to SetBounds. OnChange fires only when the
    // stored value actually changes.
    if (v < 0)
        v = 0;
    if (field == v)
        return;
    field = v;
    if (OnChange)
        OnChange(this);
}

// All four limits are copied as they are, without clamping, and OnChange fires once even if
// nothing differed. A source of another type goes to TPersistent::Assign.
void TSizeConstraints::Assign(const TPersistent* Source)
{
    if (auto s = dynamic_cast<const TSizeConstraints*>(Source)) {
        FMinWidth = s->FMinWidth;
        FMinHeight = s->FMinHeight;
        FMaxWidth = s->FMaxWidth;
        FMaxHeight = s->FMaxHeight;
        if (OnChange)
            OnChange(this);
        return;
    }
    TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// Peer routing

bool RoutePeerEvent(TPeerBase* peer, QEvent* e)
{
    // Once its control is gone or being destroyed, a peer gets only the widget's own handling.
    // Depth counts how deeply the peer is nested inside its own events, and the guard lowers it on
    // every exit, exceptions included; DestroyPeer reads it to decide whether the widget can be
    // deleted at once. An exception from a handler is reported and the event counts as handled.
    TControl* c = peer->Control;
    if (!c || (c->ComponentState() & csDestroying))
        return peer->BaseEvent(e);
    struct Depth {
        TPeerBase* peer;
        ~Depth() { --peer->Depth; }
    } depth{peer};
    ++peer->Depth;
    try {
        return c->PeerEvent(e);
    } catch (...) {
        HandleCallbackException();
        return true;
    }
}

// Pushing the message with its Qt event lets DefaultHandler find the event while the message is
// performed. The copy of the FAlive flag lets the destructor skip the pop when a handler has freed
// the control and its stack with it.
TControl::TEventFrameScope::TEventFrameScope(TControl* c, UINT msg, QEvent* e) : control(c), alive(c->FAlive)
{
    c->FEventStack.push_back({msg, e});
}

TControl::TEventFrameScope::~TEventFrameScope()
{
    if (*alive)
        control->FEventStack.pop_back();
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont), FConstraints(new TSizeConstraints)
{
    // Perform goes through WindowProc, so replacing it subclasses the control. The default simply
    // forwards to WndProc.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // Any font change clears FParentFont. Code that copies the parent's font (Dispatch, Loaded,
    // InsertControl) therefore sets the flag back to true after Assign.
    FFont->OnChange = [this](TObject*) {
        FParentFont = false;
        FontChanged();
    };
    // A change of limits reapplies the current bounds, so the new minimum or maximum takes effect
    // at once.
    FConstraints->OnChange = [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
}

// Destroying marks the component before the control leaves its parent. RemoveControl already
// destroys the peer, so the DestroyPeer call matters only for a parentless control. FAlive is
// cleared last, which tells every holder of the shared flag that the control is gone.
TControl::~TControl()
{
    Destroying();
    if (FParent)
        FParent->RemoveControl(this);
    DestroyPeer();
    delete FFont;
    delete FConstraints;
    *FAlive = false;
}

// Removing a control from its old parent destroys its widget. InsertControl creates a new widget
// only if the new parent already has one.
void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    if (AParent == this)
        throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

// Limits apply min before max, so the max wins when they conflict: MinWidth 50, MaxWidth 40 and
// AWidth 30 give 50 and then 40. Unchanged bounds return early with no WM_SIZE, and a pure move
// sends neither WM_SIZE nor Resize.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (FConstraints->MinWidth() > 0)
        AWidth = std::max(AWidth, FConstraints->MinWidth());
    if (FConstraints->MaxWidth() > 0)
        AWidth = std::min(AWidth, FConstraints->MaxWidth());
    if (FConstraints->MinHeight() > 0)
        AHeight = std::max(AHeight, FConstraints->MinHeight());
    if (FConstraints->MaxHeight() > 0)
        AHeight = std::min(AHeight, FConstraints->MaxHeight());
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdatePeerGeometry();
    if (resized) {
        // A window learns its new client area, and lays its aligned controls out in it, before
        // WM_SIZE reports it: a handler of WM_SIZE (a subclassed window procedure) sees them in
        // their new places, as it does when the window system resizes the window.
        if (auto* win = dynamic_cast<TWinControl*>(this)) {
            win->FrameChanged();
            win->Realign();
        }
        // WM_SIZE is sent even while loading; only the OnResize path is held back until loading
        // ends.
        Perform(WM_SIZE, SizeKind(), MAKELPARAM(ClientWidth(), ClientHeight()));
        if (!(ComponentState() & csLoading))
            Resize();
    }
    // When an aligned control changes size, its parent realigns. During the parent's own
    // AlignControls, FAlignLevel is raised, so this nested call returns at once.
    if (FParent && FAlign != alNone)
        FParent->Realign();
}

void TControl::SetEnabled(bool v)
{
    if (FEnabled == v)
        return;
    FEnabled = v;
    if (FWidget)
        FWidget->setEnabled(v);
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetVisible(bool v)
{
    // Nothing happens when the value is unchanged. Otherwise CM_VISIBLECHANGED runs, and then
    // aligned siblings are laid out again without this control if it was hidden.
    if (FVisible == v)
        return;
    FVisible = v;
    // A window without a parent is shown and hidden by VisibleChanged (a form runs OnShow and
    // OnHide first).
    if (FWidget && FParent)
        FWidget->setVisible(v);
    Perform(CM_VISIBLECHANGED, WPARAM(v));
    if (FParent && FAlign != alNone)
        FParent->Realign();
}

// A child counts as showing only if every ancestor is visible. The topmost control goes by its
// widget's actual visibility.
bool TControl::Showing() const
{
    if (!FVisible)
        return false;
    if (FParent)
        return FParent->Showing();
    return FWidget && FWidget->isVisible();
}

// The text is compared through GetText, so setting the same text sends no CM_TEXTCHANGED.
void TControl::SetText(const String& v)
{
    if (GetText() == v)
        return;
    SetTextValue(v);
    Perform(CM_TEXTCHANGED);
}

// Setting any colour, even the current one, stops the control following its parent's colour.
void TControl::SetColor(TColor v)
{
    if (FColor == v) {
        FParentColor = false;
        return;
    }
    FColor = v;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

// The flag is set back to true after the notification, so it ends true even if a CM_COLORCHANGED
// handler cleared it. Setting false keeps the current colour.
void TControl::SetParentColor(bool v)
{
    FParentColor = v;
    if (v && FParent && FColor != FParent->Color()) {
        FColor = FParent->Color();
        Perform(CM_COLORCHANGED);
        FParentColor = true;
    }
}

void TControl::SetParentFont(bool v)
{
    // Assign fires the font's OnChange, which clears FParentFont, so the flag is written after it.
    if (v && FParent && !(*FFont == *FParent->Font())) {
        FFont->Assign(FParent->Font());  // clears FParentFont through OnChange
    }
    FParentFont = v;
}

void TControl::SetCursor(TCursor v)
{
    FCursor = v;
    ApplyPeerCursor();
}

// The tooltip shows the hint only while ShowHint is set. Otherwise it is cleared, but FHint is
// kept.
void TControl::SetHint(const String& v)
{
    FHint = v;
    if (FWidget)
        FWidget->setToolTip(FShowHint ? v : QString());
}

// Reapplying the stored hint shows or clears the tooltip to match the new flag.
void TControl::SetShowHint(bool v)
{
    FShowHint = v;
    FParentShowHint = false;
    SetHint(FHint);
}

void TControl::SetAlign(TAlign v)
{
    if (FAlign == v)
        return;
    FAlign = v;
    if (FParent)
        FParent->Realign();
}

void TControl::SetBiDiMode(TBiDiMode v)
{
    if (FBiDiMode == v)
        return;
    FBiDiMode = v;
    FParentBiDiMode = false;
    Perform(CM_BIDIMODECHANGED);
}

// The message starts with Result 0, so a message nobody handles returns 0.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m{Msg, WParam, LParam, 0};
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

// CM_FONTCHANGED does nothing at this level and exists for subclasses to handle. Every message not
// listed goes to DefaultHandler.
void TControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT:
        WMPaint(Message);
        break;
    case WM_ERASEBKGND:
        WMEraseBkgnd(Message);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        WMMouse(Message);
        break;
    case CM_MOUSEENTER:
        CMMouseEnter(Message);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(Message);
        break;
    case CM_ENABLEDCHANGED:
        EnabledChanged();
        break;
    case CM_VISIBLECHANGED:
        VisibleChanged();
        break;
    case CM_TEXTCHANGED:
        TextChanged();
        break;
    case CM_COLORCHANGED:
        ColorChanged();
        break;
    case CM_FONTCHANGED:
        break;
    case CM_PARENTCOLORCHANGED:
        // A control following its parent takes the new colour. The flag is restored after
        // CM_COLORCHANGED, as in SetParentColor.
        if (FParentColor && FParent) {
            FColor = FParent->Color();
            Perform(CM_COLORCHANGED);
            FParentColor = true;
        }
        break;
    case CM_PARENTFONTCHANGED:
        if (FParentFont && FParent) {
            FFont->Assign(FParent->Font());
            FParentFont = true;
        }
        break;
    default:
        DefaultHandler(Message);
        break;
    }
}

// Only a message translated from a Qt event finds a frame here. A message sent with Perform
// outside such a frame is left with its Result unchanged.
void TControl::DefaultHandler(TMessage& Message)
{
    if (QEvent* e = CurrentEvent(Message.Msg))
        Message.Result = RunBaseEvent(e) ? 1 : 0;
}

// The newest frame comes first, so the innermost translation of a message wins. A frame whose
// event has already run holds null, so a second default handling of that message does nothing.
QEvent* TControl::CurrentEvent(UINT Msg) const
{
    for (auto it = FEventStack.rbegin(); it != FEventStack.rend(); ++it)
        if (it->Msg == Msg)
            return it->Event;
    return nullptr;
}

// Every frame holding this event is cleared, so a later DefaultHandler call for any of its
// messages cannot run the widget's handling a second time.
bool TControl::RunBaseEvent(QEvent* e)
{
    if (!FPeer)
        return false;
    // Each Qt event runs through the widget's own handling at most once.
    for (auto& f : FEventStack)
        if (f.Event == e)
            f.Event = nullptr;
    return FPeer->BaseEvent(e);
}

// Invalidate only queues a repaint, while Repaint and Update both paint synchronously.
void TControl::Invalidate()
{
    if (FWidget)
        FWidget->update();
}

void TControl::Repaint()
{
    if (FWidget)
        FWidget->repaint();
}

void TControl::Update()
{
    if (FWidget)
        FWidget->repaint();
}

// Out-of-range orders are clamped by SetChildOrder, so ControlCount() - 1 moves the control to the
// end, on top.
void TControl::BringToFront()
{
    if (FParent)
        FParent->SetChildOrder(this, FParent->ControlCount() - 1);
}

void TControl::SendToBack()
{
    if (FParent)
        FParent->SetChildOrder(this, 0);
}

void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }

void TControl::Resize() { OnResize(this); }

void TControl::FontChanged()
{
    ApplyPeerFont();
    Perform(CM_FONTCHANGED);
    Invalidate();
}

void TControl::ColorChanged() { Invalidate(); }
void TControl::EnabledChanged() { Invalidate(); }
void TControl::VisibleChanged()
{
    if (!FParent && !FVisible && FWidget)
        FWidget->hide();
}
void TControl::TextChanged() { Invalidate(); }

void TControl::WMPaint(TMessage& Message) { DefaultHandler(Message); }

void TControl::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// Coordinates and shift come from the message, and the widget's default handling runs before the
// control's handlers. A release triggers Click only if the press was a click-event press and the
// release falls inside the client area: a press at (5,5) released at (-3,5) gives MouseUp but no
// Click.
void TControl::WMMouse(TMessage& Message)
{
    const int x = GET_X_LPARAM(Message.LParam);
    const int y = GET_Y_LPARAM(Message.LParam);
    TShiftState shift = ShiftFromMK(Message.WParam);
    DefaultHandler(Message);
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        // Without csDoubleClicks, a double click falls through and counts as an ordinary second
        // press.
        if (FControlStyle & csDoubleClicks) {
            FControlState |= csLButtonDown;
            DblClick();
            MouseDown(mbLeft, shift | ssDouble, x, y);
            break;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        FControlState |= csLButtonDown;
        if (FControlStyle & csClickEvents)
            FControlState |= csClicked;
        MouseDown(mbLeft, shift | ssLeft, x, y);
        break;
    case WM_LBUTTONUP: {
        FControlState &= ~csLButtonDown;
        const bool clicked = FControlState & csClicked;
        FControlState &= ~csClicked;
        if (clicked && PointInClient(x, y)) {
            // The flag is copied before Click, because Click may delete this object.
            const auto alive = FAlive;
            Click();
            if (!*alive)
                return;  // OnClick freed the control
        }
        MouseUp(mbLeft, shift, x, y);
        break;
    }
    // Right and middle double clicks count as plain presses, with no DblClick.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        MouseDown(mbRight, shift | ssRight, x, y);
        break;
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        MouseDown(mbMiddle, shift | ssMiddle, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, shift, x, y);
        break;
    default:
        break;
    }
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
}

// After loading, a control that follows its parent takes the parent's current colour and font,
// then places its widget.
void TControl::Loaded()
{
    TComponent::Loaded();
    if (FParent) {
        if (FParentColor && FColor != FParent->Color()) {
            FColor = FParent->Color();
            ColorChanged();
        }
        if (FParentFont && !(*FFont == *FParent->Font())) {
            FFont->Assign(FParent->Font());
            FParentFont = true;
        }
    }
    UpdatePeerGeometry();
}

TPeerBase* TControl::CreatePeer() { return new TPeer<QWidget>(this); }

// A second call does nothing. A child whose parent has no widget yet gets none; it is created
// later through the parent's CreateChildHandles. Only forms get a widget without a parent.
void TControl::CreateHandle()
{
    if (FWidget || (ComponentState() & csDestroying))
        return;
    QWidget* parentWidget = nullptr;
    if (FParent) {
        parentWidget = FParent->Widget();
        if (!parentWidget)
            return;
    } else if (!dynamic_cast<TCustomForm*>(this)) {
        return;  // only forms live without a parent
    }
    FPeer = CreatePeer();
    FWidget = FPeer->AsWidget();
    FWidget->setObjectName(Name());
    if (parentWidget)
        FWidget->setParent(parentWidget);
    InitPeer();
}

// WA_NoMousePropagation keeps an unhandled mouse event from reaching the parent widget. Mouse
// tracking makes moves arrive with no button held. A top-level widget's visibility is left to the
// form.
void TControl::InitPeer()
{
    QWidget* w = FWidget;
    w->setAttribute(Qt::WA_NoMousePropagation);
    w->setMouseTracking(true);
    w->setEnabled(FEnabled);
    ApplyPeerFont();
    ApplyPeerCursor();
    if (FShowHint)
        w->setToolTip(FHint);
    UpdatePeerGeometry();
    if (FParent)
        w->setVisible(FVisible);
}

// Children lose their widgets first. Control and FPeer are cleared before the widget goes, so any
// event during teardown reaches only the widget's own handling through RoutePeerEvent, and the
// control's FHandle is unregistered through PeerDestroyed.
void TControl::DestroyPeer()
{
    if (!FPeer)
        return;
    if (auto win = dynamic_cast<TWinControl*>(this))
        for (TControl* c : win->FControls)
            c->DestroyPeer();
    PeerDestroyed();
    TPeerBase* peer = FPeer;
    FPeer = nullptr;
    peer->Control = nullptr;
    QWidget* w = FWidget;
    FWidget = nullptr;
    PaintDepth().erase(w);
    DropWindowLayer(w);
    if (peer->Depth > 0) {
        // Destroyed from inside one of the widget's own events (a handler freeing its control):
        // the toolkit still runs code on the widget after the handler, so it goes once that is
        // over, out of its parent so that the parent's deletion does not take it along.
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    } else {
        delete w;
    }
}

// A child sits inside its parent's non-client insets: with insets (2,20), Left 10 and Top 5, the
// widget goes to (12,25). A top-level widget is not positioned here.
void TControl::UpdatePeerGeometry()
{
    if (!FWidget || !FParent)
        return;
    const TRect in = FParent->NonClientInsets();
    FWidget->setGeometry(FLeft + in.Left, FTop + in.Top, FWidth, FHeight);
}

// One font colour sets the window, text and button text roles, so every kind of widget draws its
// text in it.
void TControl::ApplyPeerFont()
{
    if (!FWidget)
        return;
    FWidget->setFont(FFont->ToQFont());
    QPalette pal = FWidget->palette();
    const QColor fc = ToQColor(FFont->Color());
    pal.setColor(QPalette::WindowText, fc);
    pal.setColor(QPalette::Text, fc);
    pal.setColor(QPalette::ButtonText, fc);
    FWidget->setPalette(pal);
}

void TControl::ApplyPeerCursor()
{
    if (!FWidget)
        return;
    if (FCursor == crDefault)
        FWidget->unsetCursor();
    else
        FWidget->setCursor(ToQtCursor(FCursor));
}

// Paint, mouse, key and focus events become messages. Events with no translation go straight to
// the widget.
bool TControl::PeerEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint:
        return TranslatePaint(e);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return TranslateMouse(e);
    case QEvent::Enter: {
        // FMouseInside is shared with TranslateMouse, which reports leaving and re-entering during
        // a drag. The Enter or Leave the toolkit sends after the release then finds the state
        // already set and is not reported twice.
        if (FMouseInside)
            return RunBaseEvent(e);  // already told (while a button was held)
        FMouseInside = true;
        // The frame lets a CM_MOUSEENTER handler that calls the default handling run the toolkit's
        // Enter handling.
        TEventFrameScope frame(this, CM_MOUSEENTER, e);
        Perform(CM_MOUSEENTER, 0, LPARAM(this));
        return true;
    }
    case QEvent::Leave: {
        if (!FMouseInside)
            return RunBaseEvent(e);
        FMouseInside = false;
        TEventFrameScope frame(this, CM_MOUSELEAVE, e);
        Perform(CM_MOUSELEAVE, 0, LPARAM(this));
        if (frame.Alive())
            Perform(WM_MOUSELEAVE);
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return TranslateKey(e);
    // The widget's own handling runs first, so the widget already has focus when WM_SETFOCUS and
    // CM_ENTER run. WParam carries the losing window's handle, or 0 if there is none.
    case QEvent::FocusIn: {
        const bool r = RunBaseEvent(e);
        const auto alive = FAlive;
        Perform(WM_SETFOCUS, WPARAM(TakeLostFocus(static_cast<QFocusEvent*>(e)->reason())));
        if (*alive)
            Perform(CM_ENTER);
        return r;
    }
    // The loser is recorded before CM_EXIT, so it is already in place when the focus-in of the
    // widget that takes the focus runs.
    case QEvent::FocusOut: {
        const bool r = RunBaseEvent(e);
        NoteLostFocus(FWidget, static_cast<QFocusEvent*>(e)->reason());
        const auto alive = FAlive;
        Perform(CM_EXIT);
        if (*alive)
            Perform(WM_KILLFOCUS);
        return r;
    }
    default:
        break;
    }
    // A message event is performed on the control and counts as handled. Its result is dropped.
    if (e->type() == TWinMessageEvent::EventType()) {
        auto* me = static_cast<TWinMessageEvent*>(e);
        Perform(me->Msg, me->WParam, me->LParam);
        return true;
    }
    return RunBaseEvent(e);
}

// The depth count lets WithWindowCanvas draw directly during this paint. The erase painter closes
// at the end of its block, before WM_PAINT, because a widget can have only one active QPainter and
// TCustomControl::WMPaint opens its own. The window layer is painted only if the control survived
// WM_PAINT.
bool TControl::TranslatePaint(QEvent* e)
{
    QWidget* w = FWidget;
    ++PaintDepth()[w];
    struct Leave {
        QWidget* w;
        ~Leave()
        {
            auto it = PaintDepth().find(w);
            if (it != PaintDepth().end() && --it->second <= 0)
                PaintDepth().erase(it);
        }
    } leave{w};
    {
        QPainter painter(w);
        TCanvas canvas(&painter, w->rect());
        Perform(WM_ERASEBKGND, WPARAM(&canvas), 0);
    }
    TEventFrameScope frame(this, WM_PAINT, e);
    Perform(WM_PAINT, 0, 0);
    if (frame.Alive())
        PaintWindowLayer(this);
    return true;
}

// Positions become client coordinates by subtracting the non-client insets: widget point (12,25)
// with insets (2,20) gives (10,5). Any button other than right or middle is reported as left.
bool TControl::TranslateMouse(QEvent* e)
{
    auto* me = static_cast<QMouseEvent*>(e);
    TPoint inset{0, 0};
    if (auto w = dynamic_cast<TWinControl*>(this))
        inset = w->NonClientInsets().TopLeft();
    const QPoint pos = me->position().toPoint();
    const int x = pos.x() - inset.X;
    const int y = pos.y() - inset.Y;
    UINT msg = WM_MOUSEMOVE;
    const Qt::MouseButton b = me->button();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        msg = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        break;
    case QEvent::MouseButtonRelease:
        msg = b == Qt::RightButton ? WM_RBUTTONUP : b == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
        break;
    case QEvent::MouseButtonDblClick:
        msg = b == Qt::RightButton ? WM_RBUTTONDBLCLK : b == Qt::MiddleButton ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
        break;
    default:
        break;
    }
    if (e->type() == QEvent::MouseMove && me->buttons() != Qt::NoButton && FWidget) {
        // While a button is held the widget keeps the mouse, and the toolkit reports leaving and
        // coming back only after the release; the control learns of both at once, as it would
        // from the desktop's mouse tracking.
        const bool inside = FWidget->rect().contains(pos);
        if (inside != FMouseInside) {
            FMouseInside = inside;
            const auto alive = FAlive;
            Perform(inside ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, LPARAM(this));
            if (*alive && !inside)
                Perform(WM_MOUSELEAVE);
            if (!*alive)
                return true;
        }
    }
    // Mouse moves with no button held rely on the toolkit's Enter and Leave events for
    // CM_MOUSEENTER and CM_MOUSELEAVE.
    TEventFrameScope frame(this, msg, e);
    Perform(msg, MouseKeyFlags(me->modifiers(), me->buttons()), MAKELPARAM(x, y));
    return true;
}

// Keys go through WindowProc rather than Perform, so the key code a handler changes or zeroes in
// WParam can be read back. A zeroed code means the key was taken, but a key with no mapping (vk 0)
// is never counted as taken.
bool TControl::TranslateKey(QEvent* e)
{
    auto* ke = static_cast<QKeyEvent*>(e);
    const WORD vk = QtKeyToVirtualKey(ke->key());
    const bool alt = ke->modifiers() & Qt::AltModifier;
    const LPARAM keyData = alt ? KEYDATA_ALTDOWN : 0;
    // A key belongs to the control that has the focus: what it leaves alone does not travel on to
    // its parents, as the toolkit would let it.
    // A handler may free the control (a key that closes and frees its window): nothing of it is
    // touched afterwards.
    const auto alive = FAlive;
    // The original event is accepted even when a substitute event ran, so the toolkit does not
    // pass it on to the parent widget.
    auto native = [this, e, alive](QEvent* ev) {
        if (*alive)
            RunBaseEvent(ev);
        e->accept();
        return true;
    };
    if (e->type() == QEvent::KeyRelease) {
        TMessage m{WM_KEYUP, vk, keyData, 0};
        WindowProc(m);
        if (!*alive || (vk != 0 && m.WParam == 0))
            return true;
        return native(e);
    }
    // Keys the control does not want for itself go to the dialog first: Enter and Escape to the
    // default and cancel buttons (CM_DIALOGKEY), characters to the accelerators (CM_DIALOGCHAR).
    TCustomForm* form = GetParentForm(this);
    const bool designing = ComponentState() & csDesigning;
    // Enter and Escape go to the form unless the control asks for all keys. A nonzero answer means
    // a default or cancel button consumed the key.
    if (form && !designing && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        if (!(Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS) && form->Perform(CM_DIALOGKEY, vk, keyData) != 0)
            return true;
        if (!*alive)
            return true;
    }
    // Arrow keys a control does not want move the focus among its siblings (the form's answer).
    if (form && !designing && !alt && (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN)) {
        if (!(Perform(WM_GETDLGCODE) & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) &&
            form->Perform(CM_DIALOGKEY, vk, keyData) != 0)
            return true;
        if (!*alive)
            return true;
    }
    TMessage down{WM_KEYDOWN, vk, keyData, 0};
    WindowProc(down);
    if (!*alive || (vk != 0 && down.WParam == 0))
        return true;  // a handler took the key (or freed the control)
    const QString text = ke->text();
    // Navigation and delete keys carry no character, as on the desktop.
    const bool noChar = ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab || ke->key() == Qt::Key_Delete ||
                        (text.size() == 1 && text.at(0).unicode() == 0x7F);
    // Example: Ctrl+A gives 'a' (0x61), and 0x61 & 0x1F gives 0x01.
    if (!text.isEmpty() && !noChar) {
        char ch = CharFromText(text);
        // Ctrl with a letter types the letter's control character (Ctrl+V is 0x16), as the desktop
        // keyboard does; some input sources hand over the plain letter.
        if ((ke->modifiers() & Qt::ControlModifier) && !alt && std::isalpha(static_cast<unsigned char>(ch)))
            ch = char(ch & 0x1F);
        if (alt) {
            // Alt+character is a system character: it selects an accelerator and is never typed.
            if (form && !designing)
                form->Perform(CM_DIALOGCHAR, WPARAM(uint8_t(ch)), keyData);
            e->accept();
            return true;
        }
        // Only printable bytes (32 and up) are offered as accelerators, and only when the control
        // does not want characters itself.
        if (form && !designing && uint8_t(ch) >= 32 && !(Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) &&
            form->Perform(CM_DIALOGCHAR, WPARAM(uint8_t(ch)), keyData) != 0)
            return true;
        if (!*alive)
            return true;
        TMessage chm{WM_CHAR, WPARAM(uint8_t(ch)), keyData, 0};
        WindowProc(chm);
        const char out = char(uint8_t(chm.WParam));
        if (!*alive || out == 0)
            return true;  // swallowed (or the control was freed)
        // A handler replaced the character. Control characters other than backspace, tab, carriage
        // return and escape are dropped. Anything else is typed through a new key event carrying
        // only that character: a handler turning 'a' into 'A' types "A".
        if (out != ch) {
            const uint8_t u = uint8_t(out);
            if (u < 32 && u != 8 && u != 9 && u != 13 && u != 27)
                return true;  // a control character is not inserted
            QKeyEvent replaced(e->type(), ke->key(), ke->modifiers(), QString(QChar(u)), ke->isAutoRepeat(),
                               ushort(ke->count()));
            return native(&replaced);
        }
    }
    return native(e);
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner)
{
    // Every windowed control captures the mouse, fires click and double-click events, and sets its
    // caption.
    FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
}

// Each child's destructor removes it from FControls through RemoveControl, so the list shrinks
// until the loop ends. Children are deleted from the last to the first.
TWinControl::~TWinControl()
{
    Destroying();
    // Child controls go with their parent (owners learn of it through their notification).
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        delete c;
    }
    if (FHandle) {
        UnregisterWindowReceiver(FHandle);
        FHandle = nullptr;
    }
}

// The walk starts at Control itself, so a control contains itself.
bool TWinControl::ContainsControl(const TControl* Control) const
{
    for (const TControl* c = Control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

// Inserting a control twice is ignored. Only windowed children join the tab list. If this control
// already has a widget, the child's widget is reparented, or created along with the child's own
// children, before alignment and the tab chain are updated.
void TWinControl::InsertControl(TControl* AControl)
{
    if (!AControl || AControl->FParent == this)
        return;
    FControls.push_back(AControl);
    AControl->FParent = this;
    if (auto w = dynamic_cast<TWinControl*>(AControl))
        FTabList.push_back(w);
    // A new child takes the parent's font and colour where it says so.
    if (AControl->FParentFont && !(*AControl->FFont == *Font())) {
        AControl->FFont->Assign(Font());
        AControl->FParentFont = true;
    }
    if (AControl->FParentColor)
        AControl->FColor = Color();
    if (FWidget) {
        if (AControl->FWidget) {
            AControl->FWidget->setParent(FWidget);
            AControl->UpdatePeerGeometry();
            AControl->FWidget->setVisible(AControl->FVisible);
        } else {
            AControl->CreateHandle();
            if (auto w = dynamic_cast<TWinControl*>(AControl))
                w->CreateChildHandles();
        }
    }
    if (AControl->Align() != alNone)
        Realign();
    UpdateTabChain();
}

void TWinControl::RemoveControl(TControl* AControl)
{
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end())
        return;
    FControls.erase(it);
    // By address: a control being destroyed reaches here from ~TControl, when it no longer
    // casts to TWinControl.
    FTabList.erase(std::remove_if(FTabList.begin(), FTabList.end(),
                                  [AControl](TWinControl* w) { return static_cast<TControl*>(w) == AControl; }),
                   FTabList.end());
    AControl->FParent = nullptr;
    // A control without a parent has no window.
    AControl->DestroyPeer();
    if (AControl->Align() != alNone && !(ComponentState() & csDestroying))
        Realign();
}

// Order is clamped after the child is removed. With three children, moving the first to Order 5
// clamps to 2, appends it and raises it. A middle position stacks it under the next sibling's
// widget, and if that sibling has no widget the stacking is left as it was.
void TWinControl::SetChildOrder(TControl* Child, int Order)
{
    auto it = std::find(FControls.begin(), FControls.end(), Child);
    if (it == FControls.end())
        return;
    FControls.erase(it);
    Order = std::clamp(Order, 0, int(FControls.size()));
    FControls.insert(FControls.begin() + Order, Child);
    if (Child->FWidget) {
        if (Order >= int(FControls.size()) - 1)
            Child->FWidget->raise();
        else if (Order == 0)
            Child->FWidget->lower();
        else if (FControls[size_t(Order + 1)]->FWidget)
            Child->FWidget->stackUnder(FControls[size_t(Order + 1)]->FWidget);
    }
}

// The receiver is registered once per widget, and PeerDestroyed clears it. The result is null when
// no widget can be made, such as for a non-form without a parent.
HWND TWinControl::Handle()
{
    // A window needs its parent's window first; creating that creates ours too.
    if (!FWidget && Parent())
        Parent()->Handle();
    if (!FWidget)
        CreateHandle();
    if (FWidget && !FHandle)
        FHandle = RegisterWindowReceiver(FWidget);
    return FHandle;
}

// The order is this control's index in its parent's tab list, or -1 without a parent.
int TWinControl::TabOrder() const
{
    if (!Parent())
        return -1;
    const auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

// While loading, the value is only stored and is applied in Loaded. Otherwise the control moves
// within the list: [A,B,C] with C.SetTabOrder(0) gives [C,A,B], and too large a value puts it
// last.
void TWinControl::SetTabOrder(int v)
{
    if (ComponentState() & csLoading) {
        FStoredTabOrder = v;
        return;
    }
    if (!Parent())
        return;
    auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    v = std::clamp(v, 0, int(list.size()));
    list.insert(list.begin() + v, this);
    Parent()->UpdateTabChain();
}

void TWinControl::SetTabStop(bool v)
{
    if (FTabStop == v)
        return;
    FTabStop = v;
    ApplyTabOrder();
    Perform(CM_TABSTOPCHANGED);
}

void TWinControl::SetBorderWidth(int v)
{
    v = std::max(0, v);
    if (FBorderWidth == v)
        return;
    FBorderWidth = v;
    FrameChanged();
}

void TWinControl::SetParentBackground(bool v)
{
    FParentBackground = v;
    if (v)
        FControlStyle |= csParentBackground;
    else
        FControlStyle &= ~csParentBackground;
    Invalidate();
}

// Every ancestor must be visible and enabled. Whether a widget exists is not checked.
bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const { return FWidget && FWidget->hasFocus(); }

// Each entry is tried once in turn, with CurControl last. A CurControl not in the list starts the
// search at the first entry going forward, or at the last going backward. The result is null if no
// entry qualifies.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const
{
    const std::vector<TWinControl*>& list = FTabList;
    const int count = int(list.size());
    if (count == 0)
        return nullptr;
    auto it = std::find(list.begin(), list.end(), CurControl);
    const int start = it != list.end() ? int(it - list.begin()) : GoForward ? count - 1 : 0;
    int i = start;
    do {
        i = GoForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* c = list[size_t(i)];
        if (c->CanFocus() && (!CheckTabStop || c->TabStop()))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop))
        next->SetFocus();
}

void TWinControl::SetFocus()
{
    if (!FWidget)
        CreateHandle();
    if (FWidget)
        FWidget->setFocus(Qt::OtherFocusReason);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // TControl::SetBounds realigns a resized window before WM_SIZE.
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Alignment happens only when the last matching DisableAlign is undone. A call at level 0 does
// nothing.
void TWinControl::EnableAlign()
{
    if (FAlignLevel > 0 && --FAlignLevel == 0)
        Realign();
}

// Nothing is laid out while alignment is disabled, while loading or while destroying. Loaded calls
// Realign once loading ends.
void TWinControl::Realign()
{
    if (FAlignLevel > 0 || (ComponentState() & (csLoading | csDestroying)))
        return;
    TRect r = ClientRect();
    AlignControls(nullptr, r);
}

// Visible controls are placed by kind, taking space from the rectangle in this order: top, bottom,
// left, right, client. In a 400x300 client area with a 30-high top control and a 100-wide left
// control, they get (0,0,400,30) and (0,30,100,270), and a client control gets (100,30,300,270).
// Raising FAlignLevel makes the children's own Realign requests return at once.
void TWinControl::AlignControls(TControl*, TRect& Rect)
{
    ++FAlignLevel;
    auto place = [&](TAlign a) {
        for (TControl* c : FControls) {
            if (c->Align() != a || !c->Visible())
                continue;
            switch (a) {
            case alTop:
                c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), c->Height());
                Rect.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(Rect.Left, Rect.Bottom - c->Height(), Rect.Width(), c->Height());
                Rect.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(Rect.Left, Rect.Top, c->Width(), Rect.Height());
                Rect.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(Rect.Right - c->Width(), Rect.Top, c->Width(), Rect.Height());
                Rect.Right -= c->Width();
                break;
            // All client-aligned controls get the same remaining rectangle and overlap.
            case alClient:
                c->SetBounds(Rect.Left, Rect.Top, std::max(0, Rect.Width()), std::max(0, Rect.Height()));
                break;
            default:
                break;
            }
        }
    };
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
    --FAlignLevel;
}

// The child handles come last because each child's CreateHandle needs this widget to exist. A
// windowed child creates its own children through this same method.
void TWinControl::InitPeer()
{
    TControl::InitPeer();
    FrameChanged();
    ApplyTabOrder();
    CreateChildHandles();
}

// The handle is unregistered with the widget, so a later Handle() call registers the next widget
// afresh.
void TWinControl::PeerDestroyed()
{
    if (FHandle) {
        UnregisterWindowReceiver(FHandle);
        FHandle = nullptr;
    }
}

// Only missing widgets are created. The tab chain is rebuilt afterwards so that new widgets join
// it.
void TWinControl::CreateChildHandles()
{
    if (!FWidget)
        return;
    for (TControl* c : FControls) {
        if (!c->FWidget)
            c->CreateHandle();
    }
    UpdateTabChain();
}

void TWinControl::UpdatePeerGeometry() { TControl::UpdatePeerGeometry(); }

// Children are notified through a copy of the list, because a handler may add or remove controls.
void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* c : std::vector<TControl*>(FControls))
        c->Perform(CM_PARENTFONTCHANGED);
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    for (TControl* c : std::vector<TControl*>(FControls))
        c->Perform(CM_PARENTCOLORCHANGED);
}

// A widget with no focus policy that is not a tab stop is left alone. A tab stop gets StrongFocus,
// and a focusable widget that is not a tab stop keeps only click focus.
void TWinControl::ApplyTabOrder()
{
    if (!FWidget)
        return;
    // Native widgets keep click focus; only tab stops are reached with the Tab key.
    const Qt::FocusPolicy current = FWidget->focusPolicy();
    if (current == Qt::NoFocus && !FTabStop)
        return;
    if (FTabStop)
        FWidget->setFocusPolicy(Qt::StrongFocus);
    else if (current != Qt::NoFocus)
        FWidget->setFocusPolicy(Qt::ClickFocus);
}

// Widgets are chained in tab-list order, skipping children that have no widget. Each ancestor then
// rebuilds its own chain, up to the topmost.
void TWinControl::UpdateTabChain()
{
    if (!FWidget)
        return;
    QWidget* prev = nullptr;
    for (TWinControl* c : FTabList) {
        if (!c->FWidget)
            continue;
        if (prev)
            QWidget::setTabOrder(prev, c->FWidget);
        prev = c->FWidget;
    }
    if (Parent())
        Parent()->UpdateTabChain();
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }
void TWinControl::KeyPress(char& Key) { OnKeyPress(this, Key); }
void TWinControl::DoEnter() { OnEnter(this); }
void TWinControl::DoExit() { OnExit(this); }

// Shift comes from the application's current keyboard state, not from the message. A key zeroed by
// a handler, or by freeing the control, is written back to WParam, where TranslateKey sees that
// the key was taken.
void TWinControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // The key handlers may free the control: its default handling then does not run, and the
    // key counts as taken.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = WORD(Message.WParam);
        const auto alive = FAlive;
        KeyDown(key, ShiftFromQt(QApplication::keyboardModifiers(), Qt::NoButton));
        Message.WParam = *alive ? key : 0;
        if (*alive && key != 0)
            DefaultHandler(Message);
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = WORD(Message.WParam);
        const auto alive = FAlive;
        KeyUp(key, ShiftFromQt(QApplication::keyboardModifiers(), Qt::NoButton));
        Message.WParam = *alive ? key : 0;
        if (*alive && key != 0)
            DefaultHandler(Message);
        break;
    }
    case WM_CHAR: {
        char ch = char(uint8_t(Message.WParam));
        const auto alive = FAlive;
        KeyPress(ch);
        Message.WParam = *alive ? WPARAM(uint8_t(ch)) : 0;
        if (*alive && ch != 0)
            DefaultHandler(Message);
        break;
    }
    case CM_ENTER:
        DoEnter();
        break;
    case CM_EXIT:
        DoExit();
        break;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
        Broadcast(Message);
        break;
    case WM_NCCALCSIZE:
        WMNCCalcSize(Message);
        break;
    default:
        TControl::Dispatch(Message);
        break;
    }
}

// Children are visited in list order until one returns a nonzero Result. A child removed by an
// earlier handler is skipped.
void TWinControl::Broadcast(TMessage& Message)
{
    // A copy: a handler may add or remove controls (a click that frees a sibling).
    const std::vector<TControl*> children = FControls;
    for (TControl* c : children) {
        if (std::find(FControls.begin(), FControls.end(), c) == FControls.end())
            continue;
        if (c->WindowProc)
            c->WindowProc(Message);
        else
            c->WndProc(Message);
        if (Message.Result != 0)
            return;
    }
}

// Only plain widget peers are filled with the control's colour. Opaque controls, and controls
// showing their parent's background, are left as they are.
void TWinControl::WMEraseBkgnd(TMessage& Message)
{
    // Custom-painted windows erase with their colour; native widgets paint their own background.
    Message.Result = 1;
    if ((FControlStyle & csOpaque) || (FControlStyle & csParentBackground))
        return;
    if (auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam)) {
        if (dynamic_cast<TPeer<QWidget>*>(Peer())) {
            canvas->Brush()->SetColor(Color());
            canvas->Brush()->SetStyle(bsSolid);
            canvas->FillRect(Rect(0, 0, FWidth, FHeight));
        }
    }
}

// Children with a stored tab order come first, and the others keep their relative order after
// them. For example, A stored 1, B unstored and C stored 0 give keys 1, 1000001 and 0, so the list
// becomes [C,A,B].
void TWinControl::Loaded()
{
    TControl::Loaded();
    // Children read with a TabOrder take their places in the tab list, in stored order.
    std::vector<std::pair<int, TWinControl*>> keyed;
    for (size_t i = 0; i < FTabList.size(); ++i) {
        const int stored = FTabList[i]->FStoredTabOrder;
        keyed.emplace_back(stored >= 0 ? stored : int(1000000 + i), FTabList[i]);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        FTabList[i] = keyed[i].second;
    FrameChanged();
    Realign();
    UpdateTabChain();
}

// ---------------------------------------------------------------------------------------------
// TCustomControl and TGraphicControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(new TCanvas) {}

// Children are deleted here, before FCanvas. The base destructor would delete them only after this
// object's canvas was gone.
TCustomControl::~TCustomControl()
{
    Destroying();
    // Children first, while this object's canvas still exists.
    while (ControlCount() > 0)
        delete Controls(ControlCount() - 1);
    delete FCanvas;
    FCanvas = nullptr;
}

void TCustomControl::Paint() {}

// The control's own canvas calls Paint directly. A foreign canvas with no painter draws nothing.
// The painter is unbound on both normal and exceptional exits.
void TCustomControl::PaintWith(TCanvas* canvas)
{
    if (canvas == FCanvas) {
        Paint();
        return;
    }
    // Paint into a foreign canvas through our own canvas object, so Paint's use of Canvas() works.
    QPainter* p = canvas->Painter();
    if (!p)
        return;
    FCanvas->SetPainter(p, QRect(0, 0, ClientWidth(), ClientHeight()));
    try {
        Paint();
    } catch (...) {
        FCanvas->SetPainter(nullptr, QRect());
        throw;
    }
    FCanvas->SetPainter(nullptr, QRect());
}

// A nonzero WParam is a canvas to paint into. Otherwise a painter on the widget is moved past the
// non-client insets and clipped to the client area, and the guard unbinds it even if Paint throws.
void TCustomControl::WMPaint(TMessage& Message)
{
    if (Message.WParam) {
        PaintWith(reinterpret_cast<TCanvas*>(Message.WParam));
        return;
    }
    QWidget* w = Widget();
    if (!w)
        return;
    QPainter painter(w);
    const TRect in = NonClientInsets();
    painter.translate(in.Left, in.Top);
    painter.setClipRect(QRect(0, 0, ClientWidth(), ClientHeight()));
    FCanvas->SetPainter(&painter, QRect(0, 0, ClientWidth(), ClientHeight()));
    struct Unbind {
        TCanvas* c;
        ~Unbind() { c->SetPainter(nullptr, QRect()); }
    } unbind{FCanvas};
    Paint();
}

// Graphic controls capture the mouse in addition to their base style.
TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(new TCanvas)
{
    FControlStyle |= csCaptureMouse;
}

TGraphicControl::~TGraphicControl()
{
    delete FCanvas;
    FCanvas = nullptr;
}

void TGraphicControl::Paint() {}

// An external painter from a WParam canvas is used as it is. Otherwise a painter is opened on the
// widget, and it ends when the function returns.
void TGraphicControl::WMPaint(TMessage& Message)
{
    QPainter* external = Message.WParam ? reinterpret_cast<TCanvas*>(Message.WParam)->Painter() : nullptr;
    std::unique_ptr<QPainter> own;
    if (!external) {
        if (!Widget())
            return;
        own = std::make_unique<QPainter>(Widget());
    }
    FCanvas->SetPainter(external ? external : own.get(), QRect(0, 0, Width(), Height()));
    struct Unbind {
        TCanvas* c;
        ~Unbind() { c->SetPainter(nullptr, QRect()); }
    } unbind{FCanvas};
    Paint();
}

// ---------------------------------------------------------------------------------------------
// Free functions

TCustomForm* GetParentForm(const TControl* Control)
{
    // The walk climbs to the topmost control. The result is null for null input or when the top
    // control is not a form.
    const TControl* c = Control;
    while (c && c->Parent())
        c = c->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void WithWindowCanvas(TControl* Control, const std::function<void(TCanvas&)>& draw)
{
    // Nothing happens for a null control or a control with no widget.
    QWidget* w = Control ? Control->Widget() : nullptr;
    if (!w)
        return;
    auto it = PaintDepth().find(w);
    if (it == PaintDepth().end() || it->second <= 0) {
        // Outside a paint the window cannot be drawn on directly: ask for a repaint instead,
        // whose handlers draw the frame again.
        w->update();
        return;
    }
    QPainter painter(w);
    TCanvas canvas(&painter, w->rect());
    draw(canvas);
}

// The walk climbs widget parents, so a plain child widget inside a control maps to the nearest
// windowed control above it.
TWinControl* FindControlOfWidget(const QWidget* Widget)
{
    for (const QWidget* w = Widget; w; w = w->parentWidget()) {
        auto* peer = dynamic_cast<const TPeerBase*>(w);
        if (peer && peer->Control)
            if (auto* win = dynamic_cast<TWinControl*>(peer->Control))
                return win;
    }
    return nullptr;
}

// An unknown handle, or a handle whose peer has no windowed control, gives null.
TWinControl* FindControl(HWND Window)
{
    auto* w = qobject_cast<QWidget*>(WindowReceiver(Window));
    auto* peer = dynamic_cast<TPeerBase*>(w);
    return peer ? dynamic_cast<TWinControl*>(peer->Control) : nullptr;
}

// The focus widget is mapped to its windowed control, whose Handle() may register a receiver on
// first use.
HWND GetFocus()
{
    TWinControl* c = FindControlOfWidget(QApplication::focusWidget());
    return c ? c->Handle() : nullptr;
}

TPoint GetCursorPos()
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

// The message is performed at once, and an unknown window gives 0.
LRESULT SendMessageA(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TWinControl* c = FindControl(Window);
    return c ? c->Perform(Msg, WParam, LParam) : 0;
}

// Alt comes from the key data alone. Shift and Control come from the keyboard's current state.
TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    TShiftState s = ShiftFromQt(QApplication::keyboardModifiers(), Qt::NoButton) & ~TShiftState(ssAlt);
    if (KeyData & KEYDATA_ALTDOWN)
        s |= ssAlt;
    return s;
}
