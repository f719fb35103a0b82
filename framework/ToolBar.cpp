/*
 * Implements a toolbar that lays out, paints and handles the mouse for its buttons itself: each
 * TToolButton is a graphic control whose widget ignores the mouse, and the bar keeps the buttons
 * in FButtons in reading order. Setters on either side call LayoutButtons, which places the
 * visible buttons in rows of FButtonHeight, wraps after a button's Wrap or, when Wrapable, at the
 * client width, and sets the bar's height when AutoSize. Mouse handling tracks a hot, a pressed
 * and a dropped button. A button with a menu goes through RunMenus, which drops one menu after
 * another as the user moves between grouped menu buttons. A menu item's sub-items are lent to a
 * popup the bar owns while they are shown, and RestoreDropItems gives them back.
 */
#include "framework/ToolBar.h"

#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

// Separators and dividers are spacers: they are never hot or pressed, take FSeparatorWidth as
// their width, and never start a wrapped row.
bool IsSpacer(const TToolButton* b) { return b->Style() == tbsSeparator || b->Style() == tbsDivider; }

// Padding on each side of an AutoSize button's caption, and the width of a drop-down arrow part.
constexpr int CaptionPadding = 7;
constexpr int DropDownArrowWidth = 14;

// Runs the chosen item from the event queue, as a popup menu does.
void PostClick(TMenuItem* item)
{
    // A QPointer holds the item, so if the item is freed before the queued call runs, nothing
    // happens. An exception from its click goes to HandleCallbackException and does not leave the
    // event loop.
    QPointer<TMenuItem> guard(item);
    QTimer::singleShot(0, QCoreApplication::instance(), [guard] {
        if (!guard)
            return;
        try {
            guard->Click();
        } catch (...) {
            HandleCallbackException();
        }
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // Sets the default 23x22 size through the base class, which keeps the override's bar and
    // loading handling out of it.
    TGraphicControl::SetBounds(0, 0, 23, 22);
}

TToolButton::~TToolButton()
{
    // Leaving the bar removes the button from its list and clears any hot, pressed, dropped or
    // switch pointer that names it.
    Destroying();
    if (FToolBar)
        FToolBar->RemoveButton(this);
    FToolBar = nullptr;
    if (FMenuItem)
        RemoveFreeNotification(FMenuItem);
    if (FDropdownMenu)
        RemoveFreeNotification(FDropdownMenu);
}

int TToolButton::Index() const
{
    if (!FToolBar)
        return -1;
    // This is the position in the bar's reading-order list, which can differ from the child order.
    const auto& list = FToolBar->FButtons;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TToolButton::UpdateButton(bool Layout)
{
    if (!FToolBar)
        return;
    // Pass true for changes that can alter a button's width or presence; otherwise only a repaint
    // is asked for.
    if (Layout)
        FToolBar->LayoutButtons();
    FToolBar->Invalidate();
}

void TToolButton::SetAutoSize(bool v)
{
    if (FAutoSize == v)
        return;
    FAutoSize = v;
    UpdateButton(true);
}

void TToolButton::SetDown(bool v)
{
    if (FDown == v)
        return;
    FDown = v;
    // A grouped check button going down releases the others of its group (the grouped check
    // buttons next to it).
    if (v && FGrouped && FStyle == tbsCheck && FToolBar) {
        const auto& list = FToolBar->FButtons;
        const int me = Index();
        auto release = [&](int from, int step) {
            for (int i = from; i >= 0 && i < int(list.size()); i += step) {
                TToolButton* b = list[size_t(i)];
                if (!b->FGrouped || b->FStyle != tbsCheck)
                    break;
                b->FDown = false;
            }
        };
        release(me - 1, -1);
        release(me + 1, 1);
    }
    UpdateButton(false);
}

// No change test, so the bar repaints even when the value is the same.
void TToolButton::SetGrouped(bool v)
{
    FGrouped = v;
    UpdateButton(false);
}

void TToolButton::SetImageIndex(int v)
{
    // Any negative index becomes -1, which DrawButton treats as no image.
    v = std::max(-1, v);
    if (FImageIndex == v)
        return;
    FImageIndex = v;
    UpdateButton(true);
}

void TToolButton::SetStyle(TToolButtonStyle v)
{
    if (FStyle == v)
        return;
    FStyle = v;
    UpdateButton(true);
}

void TToolButton::SetWrap(bool v)
{
    if (FWrap == v)
        return;
    FWrap = v;
    UpdateButton(true);
}

void TToolButton::SetMenuItem(TMenuItem* Value)
{
    // A notification is removed only when the item really changes, so giving the same item again
    // keeps its notification.
    if (FMenuItem && FMenuItem != Value)
        RemoveFreeNotification(FMenuItem);
    FMenuItem = Value;
    // Caption, enabled state, hint, image, visibility and check are copied from the item when it
    // is assigned. A null item leaves the copied values as they are.
    if (Value) {
        FreeNotification(Value);
        SetCaption(Value->Caption());
        SetEnabled(Value->Enabled());
        SetHint(Value->Hint());
        SetImageIndex(Value->ImageIndex());
        SetVisible(Value->Visible());
        SetDown(Value->Checked());
    }
    UpdateButton(true);
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value)
{
    if (FDropdownMenu == Value)
        return;
    if (FDropdownMenu)
        RemoveFreeNotification(FDropdownMenu);
    FDropdownMenu = Value;
    if (Value)
        FreeNotification(Value);
    UpdateButton(true);
}

bool TToolButton::HasMenu() const
{
    // A menu item counts only when it has visible sub-items; a drop-down menu counts whatever it
    // holds.
    return (FMenuItem && FMenuItem->HasVisibleItems()) || FDropdownMenu;
}

void TToolButton::Click()
{
    // A grouped check button only goes down when clicked, never up; an ungrouped one toggles.
    if (FStyle == tbsCheck)
        SetDown(FGrouped ? true : !FDown);
    // A menu item without visible sub-items works as a command. If its click destroys the button,
    // the method stops before the button's own click.
    if (FMenuItem && !FMenuItem->HasVisibleItems()) {
        QPointer<TToolButton> self(this);
        FMenuItem->Click();
        if (!self)
            return;
    }
    TGraphicControl::Click();
}

bool TToolButton::CheckMenuDropdown() { return FToolBar && FToolBar->TrackMenu(this); }

void TToolButton::SetParent(TWinControl* AParent)
{
    TToolBar* old = FToolBar;
    // The base SetParent runs first so the button already has its new parent when the bar lays it
    // out. Leaving a bar removes the button from that bar's list, and joining one inserts it by
    // position.
    TGraphicControl::SetParent(AParent);
    TToolBar* bar = dynamic_cast<TToolBar*>(AParent);
    if (old == bar)
        return;
    if (old)
        old->RemoveButton(this);
    FToolBar = bar;
    if (bar)
        bar->InsertButton(this);
}

void TToolButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Outside the bar's own layout and outside loading, a size set on a button becomes a bar-wide
    // setting and the bar lays out again. Setting Width 40 on a plain button therefore makes
    // ButtonWidth 40 for every button that is not AutoSize.
    if (FToolBar && !FToolBar->FLayingOut && !(ComponentState() & csLoading)) {
        // The bar places its buttons: sizes given here become the bar's button size.
        if (IsSpacer(this))
            FSeparatorWidth = std::max(0, AWidth);
        else if (AWidth != Width() && !FAutoSize)
            FToolBar->SetButtonWidth(AWidth);
        if (AHeight != Height())
            FToolBar->SetButtonHeight(AHeight);
        FToolBar->LayoutButtons();
        return;
    }
    // While loading, the style may not be read yet, so the width is kept and Loaded hands it to a
    // spacer.
    if (ComponentState() & csLoading)
        FStoredWidth = AWidth;  // a separator's own width, known once the style is read
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TToolButton::Loaded()
{
    TGraphicControl::Loaded();
    // A FStoredWidth of -1 means no width was kept during loading.
    if (IsSpacer(this) && FStoredWidth >= 0) {
        FSeparatorWidth = FStoredWidth;
        UpdateButton(true);
    }
    FStoredWidth = -1;
}

void TToolButton::InitPeer()
{
    TGraphicControl::InitPeer();
    // The bar takes the mouse and draws the button.
    Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Notifications clear the item or drop-down pointers when those components are freed.
    if (AComponent == FMenuItem)
        FMenuItem = nullptr;
    if (AComponent == FDropdownMenu)
        FDropdownMenu = nullptr;
}

void TToolButton::TextChanged() { UpdateButton(true); }
void TToolButton::EnabledChanged()
{
    // A disabled button cannot stay hot.
    if (!Enabled() && FToolBar && FToolBar->FHot == this)
        FToolBar->FHot = nullptr;
    UpdateButton(false);
}
void TToolButton::VisibleChanged() { UpdateButton(true); }

// ---------------------------------------------------------------------------------------------
// TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks | csMenuEvents | csSetCaption;
    SetColor(clBtnFace);
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

TToolBar::~TToolBar()
{
    Destroying();
    // A menu dropped down while the bar goes: its items return to their item first.
    if (FDropMenu)
        FDropMenu->CloseMenu();
    RestoreDropItems();
    // The buttons go with the bar (as its children) after this body: they must not reach back.
    for (TToolButton* b : FButtons)
        b->FToolBar = nullptr;
    FButtons.clear();
    FHot = FPressed = FDropped = FSwitchTo = nullptr;
}

void TToolBar::SetFlat(bool v)
{
    if (FFlat == v)
        return;
    FFlat = v;
    // A bar that is not flat has no hot button, and SetHot refuses one too, so the pointer is
    // cleared.
    if (!v)
        FHot = nullptr;
    Invalidate();
}

void TToolBar::SetEdgeBorders(int v)
{
    // Bits other than the four edges are dropped before the compare.
    v &= int(ebLeft | ebTop | ebRight | ebBottom);
    if (int(FEdgeBorders) == v)
        return;
    FEdgeBorders = TEdgeBorders(v);
    // The edges take room from the client area through WMNCCalcSize, so the frame is changed
    // before the buttons are placed in the new client width.
    FrameChanged();
    LayoutButtons();
}

void TToolBar::SetEdgeInner(TEdgeStyle v)
{
    if (FEdgeInner == v)
        return;
    FEdgeInner = v;
    FrameChanged();
    LayoutButtons();
}

void TToolBar::SetEdgeOuter(TEdgeStyle v)
{
    if (FEdgeOuter == v)
        return;
    FEdgeOuter = v;
    FrameChanged();
    LayoutButtons();
}

void TToolBar::SetShowCaptions(bool v)
{
    if (FShowCaptions == v)
        return;
    FShowCaptions = v;
    LayoutButtons();
}

void TToolBar::SetWrapable(bool v)
{
    if (FWrapable == v)
        return;
    FWrapable = v;
    LayoutButtons();
}

void TToolBar::SetAutoSize(bool v)
{
    if (FAutoSize == v)
        return;
    FAutoSize = v;
    LayoutButtons();
}

void TToolBar::SetList(bool v)
{
    if (FList == v)
        return;
    FList = v;
    LayoutButtons();
}

void TToolBar::SetButtonHeight(int v)
{
    v = std::max(0, v);
    if (FButtonHeight == v)
        return;
    FButtonHeight = v;
    LayoutButtons();
}

void TToolBar::SetButtonWidth(int v)
{
    v = std::max(0, v);
    if (FButtonWidth == v)
        return;
    FButtonWidth = v;
    LayoutButtons();
}

void TToolBar::SetImages(TCustomImageList* v)
{
    if (FImages == v)
        return;
    FImages = v;
    LayoutButtons();
}

void TToolBar::SetHotImages(TCustomImageList* v)
{
    // No change test. Hot images only affect painting, not widths, so a repaint is enough.
    FHotImages = v;
    Invalidate();
}

void TToolBar::SetTransparent(bool v)
{
    if (FTransparent == v)
        return;
    FTransparent = v;
    Invalidate();
}

void TToolBar::InsertButton(TToolButton* Button)
{
    // A button already in the list is not added twice.
    if (std::find(FButtons.begin(), FButtons.end(), Button) != FButtons.end())
        return;
    size_t pos = FButtons.size();
    // While the bar or the button is loading, the button is appended and Loaded sorts the list by
    // position later. Otherwise it goes before the first button that lies on a lower row, or whose
    // row spans the new top and starts at or right of it. With buttons at Left 0, 23 and 46 on row
    // 0, a new one at Left 30 goes before the one at 46.
    if (!(Button->ComponentState() & csLoading) && !(ComponentState() & csLoading)) {
        // Reading order: before the first button on a lower row, or on its row and not left of it.
        const int l = Button->Left(), t = Button->Top();
        for (size_t i = 0; i < FButtons.size(); ++i) {
            const TToolButton* o = FButtons[i];
            if (o->Top() > t || (t < o->Top() + o->Height() && o->Left() >= l)) {
                pos = i;
                break;
            }
        }
    }
    FButtons.insert(FButtons.begin() + long(pos), Button);
    LayoutButtons();
}

void TToolBar::RemoveButton(TToolButton* Button)
{
    auto it = std::find(FButtons.begin(), FButtons.end(), Button);
    if (it == FButtons.end())
        return;
    FButtons.erase(it);
    if (FHot == Button)
        FHot = nullptr;
    if (FPressed == Button)
        FPressed = nullptr;
    if (FDropped == Button)
        FDropped = nullptr;
    if (FSwitchTo == Button)
        FSwitchTo = nullptr;
    // No layout happens while the bar is being destroyed.
    if (!(ComponentState() & csDestroying))
        LayoutButtons();
}

int TToolBar::ButtonWidthOf(TToolButton* Button)
{
    // A spacer returns its own width early, so it never gets the drop-down arrow width.
    if (IsSpacer(Button))
        return Button->FSeparatorWidth;
    int w = FButtonWidth;
    // An AutoSize button with a 30-pixel caption and captions shown gets 30 + 14 = 44. With
    // 16-pixel images it gets 44 + 16 + 4 = 64 in list mode, or max(44, 23) = 44 otherwise. When
    // no caption shows and there are no images, the result is 0 and it falls back to ButtonWidth.
    if (Button->FAutoSize) {
        TCanvas* c = Canvas();
        c->SetFont(Font());
        w = FShowCaptions && !Button->Caption().isEmpty() ? c->TextWidth(StripHotkey(Button->Caption())) + 2 * CaptionPadding
                                                         : 0;
        if (FImages)
            w = FList ? w + FImages->Width() + 4 : std::max(w, FImages->Width() + 7);
        if (w == 0)
            w = FButtonWidth;
    }
    if (Button->FStyle == tbsDropDown)
        w += DropDownArrowWidth;
    return w;
}

void TToolBar::LayoutButtons()
{
    // FLayingOut stops re-entry, since button SetBounds calls and the bar's Resize both lead back
    // here.
    if (FLayingOut || (ComponentState() & (csLoading | csDestroying)))
        return;
    FLayingOut = true;
    // The guard clears the flag on every way out of the method.
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{FLayingOut};
    const int clientWidth = ClientWidth();
    int x = 0, y = 0, rows = 0;
    bool wrapNext = false;
    for (TToolButton* b : FButtons) {
        if (!b->Visible())
            continue;
        const int w = ButtonWidthOf(b);
        // A new row starts after a button with Wrap. It also starts when the bar is Wrapable and
        // the button would pass the client width, unless the button is a spacer or the first on
        // its row. With a client width of 100 and 23-pixel buttons, the fifth would end at 115, so
        // it goes to x 0 and y FButtonHeight.
        if (rows == 0) {
            rows = 1;
        } else if (wrapNext || (FWrapable && x > 0 && x + w > clientWidth && !IsSpacer(b))) {
            x = 0;
            y += FButtonHeight;
            ++rows;
        }
        // The base SetBounds is called directly, so the override's size-to-bar logic stays out of
        // placement.
        b->TGraphicControl::SetBounds(x, y, w, FButtonHeight);
        x += w;
        wrapNext = b->FWrap;
    }
    if (FAutoSize) {
        const TRect nc = NonClientInsets();
        // The height covers every row plus the non-client top and bottom. A bar with no visible
        // buttons keeps one row.
        const int h = std::max(rows, 1) * FButtonHeight + nc.Top + nc.Bottom;
        if (h != Height()) {
            // The flag is cleared before SetHeight so that the Resize it causes can lay out again
            // at the new height.
            FLayingOut = false;
            SetHeight(h);
        }
    }
    Invalidate();
}

void TToolBar::Loaded()
{
    TCustomControl::Loaded();
    // Stored buttons take their places by position.
    std::stable_sort(FButtons.begin(), FButtons.end(), [](const TToolButton* a, const TToolButton* b) {
        return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
    });
    LayoutButtons();
}

void TToolBar::Resize()
{
    TCustomControl::Resize();
    // A width change can change where rows wrap.
    if (!FLayingOut)
        LayoutButtons();
}

void TToolBar::FontChanged()
{
    TCustomControl::FontChanged();
    // AutoSize widths are measured with the bar's font.
    LayoutButtons();
}

TToolButton* TToolBar::ButtonAt(int X, int Y) const
{
    // The first visible button in list order that contains the point wins.
    for (TToolButton* b : FButtons)
        if (b->Visible() && X >= b->Left() && X < b->Left() + b->Width() && Y >= b->Top() && Y < b->Top() + b->Height())
            return b;
    return nullptr;
}

TCustomDrawState TToolBar::ButtonState(const TToolButton* Button) const
{
    TCustomDrawState s = 0;
    if (!Button->Enabled())
        s |= cdsDisabled;
    if (Button->Down())
        s |= cdsChecked;
    // A pressed button shows as selected only while the pointer is still over it, so dragging off
    // makes it pop up again.
    if (Button == FDropped || (Button == FPressed && FPressedInside))
        s |= cdsSelected;
    if (FFlat && Button == FHot && Button->Enabled())
        s |= cdsHot;
    return s;
}

// ----- painting ------------------------------------------------------------------------------

void TToolBar::Paint()
{
    TCanvas* c = Canvas();
    // The canvas defaults are restored before each handler and each button, so state left by one
    // does not reach the next.
    auto reset = [&] {
        c->SetFont(Font());
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->Pen()->SetColor(clBtnText);
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetWidth(1);
        c->Pen()->SetMode(pmCopy);
    };
    reset();
    bool defaultDraw = true;
    // Clearing DefaultDraw in OnCustomDraw skips drawing every button.
    if (OnCustomDraw) {
        OnCustomDraw(this, ClientRect(), defaultDraw);
        if (!defaultDraw)
            return;
    }
    // The loop runs over a copy and skips buttons that have left the list, because a custom-draw
    // handler may add or remove buttons.
    for (TToolButton* b : std::vector<TToolButton*>(FButtons)) {
        if (!b->Visible() || std::find(FButtons.begin(), FButtons.end(), b) == FButtons.end())
            continue;
        const TCustomDrawState state = ButtonState(b);
        bool drawButton = true;
        if (OnCustomDrawButton) {
            reset();
            OnCustomDrawButton(this, b, state, drawButton);
        }
        if (drawButton) {
            reset();
            DrawButton(b, state);
        }
    }
}

void TToolBar::DrawButton(TToolButton* Button, TCustomDrawState State)
{
    TCanvas* c = Canvas();
    TRect r = Button->BoundsRect();
    if (Button->Style() == tbsSeparator)
        return;
    if (Button->Style() == tbsDivider) {
        // A divider is an etched pair: a shadow line in the middle and a highlight line one pixel
        // right of it. A 6-wide divider at Left 10 draws at x 12 and 13.
        const int x = r.Left + r.Width() / 2 - 1;
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(x, r.Top + 1);
        c->LineTo(x, r.Bottom - 1);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(x + 1, r.Top + 1);
        c->LineTo(x + 1, r.Bottom - 1);
        return;
    }
    // A selected or checked button gets a sunken frame, and its content shifts one pixel right and
    // down. Flat bars draw a raised frame only for the hot button.
    const bool down = State & (cdsSelected | cdsChecked);
    TRect frame = r;
    if (down)
        Frame3D(c, frame, clBtnShadow, clBtnHighlight, 1);
    else if (!FFlat || (State & cdsHot))
        Frame3D(c, frame, clBtnHighlight, clBtnShadow, 1);
    const int shift = down ? 1 : 0;
    const bool dropDown = Button->Style() == tbsDropDown;
    const int right = dropDown ? r.Right - DropDownArrowWidth : r.Right;
    // Hot images are used only for the hot button, and only when they are set.
    TCustomImageList* images = (State & cdsHot) && FHotImages ? FHotImages : FImages;
    // An image index outside the list draws no image.
    const bool hasImage = images && Button->ImageIndex() >= 0 && Button->ImageIndex() < images->Count();
    TRect text = Rect(r.Left + shift, r.Top + shift, right + shift, r.Bottom + shift);
    if (hasImage) {
        // In list mode the image sits 4 pixels in from the left, centred vertically, with the
        // caption to its right. Otherwise the image is centred in the part left of the arrow, 3
        // pixels from the top, with the caption below it.
        const int ix = FList ? r.Left + 4 : r.Left + (right - r.Left - images->Width()) / 2;
        const int iy = FList ? r.Top + (r.Height() - images->Height()) / 2 : r.Top + 3;
        images->Draw(c, ix + shift, iy + shift, Button->ImageIndex(), Button->Enabled());
        if (FList)
            text.Left = ix + images->Width() + 4 + shift;
        else
            text.Top = iy + images->Height() + 1 + shift;
    }
    if (FShowCaptions && !Button->Caption().isEmpty()) {
        c->Brush()->SetStyle(bsClear);
        const UINT flags = DT_SINGLELINE | (FList ? DT_LEFT : DT_CENTER) | (hasImage && !FList ? DT_TOP : DT_VCENTER);
        // A disabled caption looks engraved: a highlight copy is drawn one pixel down and right,
        // then grey text on top.
        if (!Button->Enabled()) {
            TRect engraved = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
            c->Font()->SetColor(clBtnHighlight);
            c->DrawText(Button->Caption(), engraved, flags);
            c->Font()->SetColor(clGrayText);
        }
        c->DrawText(Button->Caption(), text, flags);
    }
    if (dropDown) {
        // A small downward triangle is centred in the arrow strip and shifts with the button when
        // it is down.
        const int cx = right + DropDownArrowWidth / 2 - 1 + shift;
        const int cy = r.Top + r.Height() / 2 + shift;
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Button->Enabled() ? clBtnText : clGrayText);
        c->Pen()->SetColor(Button->Enabled() ? clBtnText : clGrayText);
        c->Polygon({{cx - 2, cy - 1}, {cx + 2, cy - 1}, {cx, cy + 1}});
    }
}

void TToolBar::WMPaint(TMessage& Message)
{
    TCustomControl::WMPaint(Message);
    // The edges are drawn only when no canvas came with the message.
    if (!Message.WParam && FEdgeBorders)
        WithWindowCanvas(this, [this](TCanvas& c) { DrawEdges(c); });
}

void TToolBar::WMEraseBkgnd(TMessage& Message)
{
    auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
    TWinControl* parent = Parent();
    // The normal erase is used when the bar is not transparent, has no parent, or has no canvas.
    if (!FTransparent || !parent || !canvas) {
        TCustomControl::WMEraseBkgnd(Message);
        return;
    }
    // A result of 1 marks the background as erased.
    Message.Result = 1;
    // The parent's own erase and paint, shifted so that its pixels under the bar land on it.
    canvas->SaveState();
    // The guard restores the canvas state on every exit, even when a handler of the parent throws.
    struct Restore {
        TCanvas* c;
        ~Restore() { c->RestoreState(); }
    } restore{canvas};
    // For a bar at Left 10 and Top 5, the origin moves by (-10, -5), so the parent's pixel (10, 5)
    // lands at the bar's (0, 0). The clip keeps drawing inside the parent's client area.
    canvas->OffsetViewportOrigin(-Left(), -Top());
    canvas->IntersectClipRect(Rect(0, 0, parent->ClientWidth(), parent->ClientHeight()));
    parent->Perform(WM_ERASEBKGND, WPARAM(canvas), 0);
    parent->Perform(WM_PAINT, WPARAM(canvas), 0);
}

void TToolBar::DrawEdges(TCanvas& c)
{
    // Outer ring at the window's edge, inner ring inside it; raised: light above and left.
    const int w = Width(), h = Height();
    // The outer ring sits at offset 0 and the inner one at 1. When the outer style is esNone, the
    // inner ring is drawn at 0, because the offset grows only for rings that are drawn.
    int offset = 0;
    for (TEdgeStyle style : {FEdgeOuter, FEdgeInner}) {
        if (style == esNone)
            continue;
        const TColor topLeft = style == esRaised ? clBtnHighlight : clBtnShadow;
        const TColor bottomRight = style == esRaised ? clBtnShadow : clBtnHighlight;
        auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
            c.Pen()->SetColor(color);
            c.MoveTo(x1, y1);
            c.LineTo(x2, y2);
        };
        if (FEdgeBorders & ebTop)
            line(topLeft, 0, offset, w, offset);
        if (FEdgeBorders & ebLeft)
            line(topLeft, offset, 0, offset, h);
        if (FEdgeBorders & ebBottom)
            line(bottomRight, 0, h - 1 - offset, w, h - 1 - offset);
        if (FEdgeBorders & ebRight)
            line(bottomRight, w - 1 - offset, 0, w - 1 - offset, h);
        ++offset;
    }
}

void TToolBar::WMNCCalcSize(TMessage& Message)
{
    TCustomControl::WMNCCalcSize(Message);
    auto* r = reinterpret_cast<TRect*>(Message.LParam);
    if (!r)
        return;
    // Each edge style other than esNone takes 1 pixel on each enabled side. Two raised rings with
    // all borders shrink the client by 2 on every side.
    const int edge = (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0);
    if (FEdgeBorders & ebLeft)
        r->Left += edge;
    if (FEdgeBorders & ebTop)
        r->Top += edge;
    if (FEdgeBorders & ebRight)
        r->Right -= edge;
    if (FEdgeBorders & ebBottom)
        r->Bottom -= edge;
    // The client rectangle never gets a negative size.
    r->Right = std::max(r->Right, r->Left);
    r->Bottom = std::max(r->Bottom, r->Top);
}

// ----- mouse and keys ------------------------------------------------------------------------

void TToolBar::SetHot(TToolButton* Button)
{
    // Only a flat bar has a hot button, and only an enabled button that is not a spacer can be
    // hot.
    if (Button && (!FFlat || !Button->Enabled() || IsSpacer(Button)))
        Button = nullptr;
    if (FHot == Button)
        return;
    FHot = Button;
    Invalidate();
}

void TToolBar::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // While a menu is down, pointer moves go to OfferSwitch.
    if (FDropped) {
        // The pointer reached the bar itself while a menu is down.
        OfferSwitch({X, Y});
        return;
    }
    TToolButton* b = ButtonAt(X, Y);
    SetHot(b);
    // The pressed look follows the pointer on and off the pressed button.
    if (FPressed) {
        const bool inside = b == FPressed;
        if (inside != FPressedInside) {
            FPressedInside = inside;
            Invalidate();
        }
    }
}

void TToolBar::CMMouseLeave(TMessage& Message)
{
    TCustomControl::CMMouseLeave(Message);
    // The hot button stays while a menu is down, so the dropped button stays highlighted.
    if (!FDropped)
        SetHot(nullptr);
    if (FPressed && FPressedInside) {
        FPressedInside = false;
        Invalidate();
    }
}

void TToolBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // A click on the bar while a menu is down only closes the menu; it does not press anything.
    if (FDropped) {
        // A click beside the open menu closes it.
        if (FDropMenu)
            FDropMenu->CloseMenu();
        return;
    }
    TToolButton* b = ButtonAt(X, Y);
    if (!b || !b->Enabled() || IsSpacer(b))
        return;
    // A drop-down button drops its menu from its arrow part only.
    const bool onArrow = b->Style() != tbsDropDown || X >= b->Left() + b->Width() - DropDownArrowWidth;
    if (b->HasMenu() && onArrow) {
        RunMenus(b, false);
        return;
    }
    FPressed = b;
    FPressedInside = true;
    Invalidate();
}

void TToolBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FPressed)
        return;
    TToolButton* b = FPressed;
    // The button is clicked only if released over itself. The pressed state is cleared before the
    // click runs.
    const bool inside = ButtonAt(X, Y) == b;
    FPressed = nullptr;
    FPressedInside = false;
    Invalidate();
    if (inside && b->Enabled())
        b->Click();
}

void TToolBar::Dispatch(TMessage& Message)
{
    // CM_DIALOGCHAR is caught here before the base dispatch.
    if (Message.Msg == CM_DIALOGCHAR) {
        CMDialogChar(Message);
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TToolBar::CMDialogChar(TMessage& Message)
{
    // Accelerators act only while captions are shown and no menu is down.
    if (!Enabled() || !Showing() || !FShowCaptions || FDropped)
        return;
    // The key is the low byte of WParam.
    const WORD key = WORD(uint8_t(Message.WParam));
    for (TToolButton* b : FButtons) {
        // The first matching button in list order takes the key.
        if (!b->Visible() || !b->Enabled() || !IsAccel(key, b->Caption()))
            continue;
        Message.Result = 1;
        if (b->HasMenu())
            RunMenus(b, true);
        else
            b->Click();
        return;
    }
}

// ----- menus ---------------------------------------------------------------------------------

bool TToolBar::TrackMenu(TToolButton* Button)
{
    // Buttons of other bars, disabled buttons and buttons without a menu are refused.
    if (!Button || Button->FToolBar != this || !Button->Enabled() || !Button->HasMenu())
        return false;
    return RunMenus(Button, false);
}

// Walks the list in Step's direction and wraps around at the ends. If no other button qualifies,
// the walk comes back to From after n steps and returns it when it still has a menu.
TToolButton* TToolBar::NeighbourMenuButton(TToolButton* From, int Step) const
{
    auto it = std::find(FButtons.begin(), FButtons.end(), From);
    if (it == FButtons.end() || !From->Grouped())
        return nullptr;
    const int n = int(FButtons.size());
    int i = int(it - FButtons.begin());
    for (int k = 0; k < n; ++k) {
        i = (i + Step + n) % n;
        TToolButton* b = FButtons[size_t(i)];
        if (b->Visible() && b->Enabled() && b->Grouped() && b->HasMenu())
            return b;
    }
    return nullptr;
}

bool TToolBar::OfferSwitch(const TPoint& ClientPoint)
{
    TToolButton* b = ButtonAt(ClientPoint.X, ClientPoint.Y);
    // The hot button follows the pointer even when no switch happens.
    if (b && b->Enabled() && !IsSpacer(b))
        SetHot(b);
    // A switch happens only between two different grouped menu buttons. It records the target and
    // closes the current menu; RunMenus then drops the target.
    if (!FDropped || !b || b == FDropped || !b->Enabled() || !b->HasMenu() || !b->Grouped() || !FDropped->Grouped())
        return false;
    FSwitchTo = b;
    if (FDropMenu)
        FDropMenu->CloseMenu();
    return true;
}

bool TToolBar::RunMenus(TToolButton* First, bool ByKeyboard)
{
    // Nothing starts while a menu is already down.
    if (!First || !First->HasMenu() || FDropped)
        return false;
    QPointer<TToolBar> self(this);
    QPointer<TToolButton> next(First);
    bool keyboard = ByKeyboard;
    // Each pass drops one menu. The next one comes from FSwitchTo after a pointer switch, or from
    // NeighbourMenuButton after Left or Right; with neither, the loop ends. If the bar is
    // destroyed during a menu, the method returns at once without touching members.
    while (next && self) {
        QPointer<TToolButton> button = next;
        next = nullptr;
        FSwitchTo = nullptr;
        const TMenuTrackResult result = DropDown(button, keyboard);
        if (!self)
            return true;
        if (result.End == TMenuTrackEnd::Chosen) {
            // The chosen item runs after the menu has returned, through the event queue.
            PostClick(result.Item);
            break;
        }
        if (FSwitchTo) {
            next = FSwitchTo;
            keyboard = false;
        } else if (button && (result.End == TMenuTrackEnd::Left || result.End == TMenuTrackEnd::Right)) {
            // A switch made by keyboard selects the first item of the next menu.
            next = NeighbourMenuButton(button, result.End == TMenuTrackEnd::Left ? -1 : 1);
            keyboard = true;
        }
        FSwitchTo = nullptr;
    }
    if (self)
        Invalidate();
    return true;
}

TMenuTrackResult TToolBar::DropDown(TToolButton* Button, bool ByKeyboard)
{
    QPointer<TToolBar> self(this);
    QPointer<TToolButton> button(Button);
    TMenuTrackParams params;
    // The menu opens under the button in screen coordinates, and the button's own screen rectangle
    // is excluded.
    const TPoint topLeft = ClientToScreen({Button->Left(), Button->Top()});
    params.X = topLeft.X;
    params.Y = topLeft.Y + Button->Height();
    params.Exclude = Bounds(topLeft.X, topLeft.Y, Button->Width(), Button->Height());
    params.SelectFirst = ByKeyboard;
    // Left and Right may leave the menu only for grouped buttons, which is how RunMenus chains
    // them.
    params.ArrowsLeaveRoot = Button->Grouped();
    // The callback tests the bar's QPointer before using the bar.
    params.OnMouseOutside = [this, self](const TPoint& screen) { return self && OfferSwitch(ScreenToClient(screen)); };

    // FDropped is set and the bar repainted before the menu blocks, so the button is already shown
    // sunk.
    FDropped = Button;
    SetHot(Button);
    Repaint();
    // Undrop clears the dropped state on every way out, if the bar still exists.
    struct Undrop {
        QPointer<TToolBar> bar;
        ~Undrop()
        {
            if (bar) {
                bar->FDropped = nullptr;
                bar->FDropMenu = nullptr;
                bar->Invalidate();
            }
        }
    } undrop{self};

    // The drop-down menu is used only when the button has no menu item; a menu item wins.
    if (TPopupMenu* menu = Button->DropdownMenu(); menu && !Button->MenuItem()) {
        FDropMenu = menu;
        return menu->TrackPopup(params);
    }
    QPointer<TMenuItem> item(Button->MenuItem());
    if (!item)
        return {};
    // The item's OnClick runs as its menu drops, as a main menu's top item's does.
    item->Click();
    // The item's click can free the bar, the button or the item, so all three are checked again.
    if (!self || !button || !item || !item->HasVisibleItems())
        return {};
    // The sub-items move into a popup menu owned by the bar while they are shown.
    auto* popup = new TPopupMenu(this);
    if (TMenu* menu = item->GetParentMenu()) {
        popup->SetImages(menu->Images());
        popup->SetOwnerDraw(menu->OwnerDraw());
        popup->SetBiDiMode(menu->BiDiMode());
        popup->SetAutoHotkeys(menu->AutoHotkeys());
    }
    // FDropItem, FDropMenu and FMoved record the loan, so RestoreDropItems can undo it here or
    // from the destructor.
    FDropItem = item;
    FDropMenu = popup;
    struct Restore {
        QPointer<TToolBar> bar;
        ~Restore()
        {
            if (bar)
                bar->RestoreDropItems();
        }
    } restore{self};
    // Items are taken one at a time from index 0, so they keep their order in the popup and in
    // FMoved.
    while (item->Count() > 0) {
        TMenuItem* sub = item->Items(0);
        item->Delete(0);
        FMoved.emplace_back(sub);
        popup->Items()->Add(sub);
    }
    return popup->TrackPopup(params);
}

void TToolBar::RestoreDropItems()
{
    // Items still in the popup go back to their item, in their order; then the popup goes.
    TPopupMenu* popup = FDropMenu;
    // FMoved is moved into a local and cleared before the loop, so a re-entrant call finds nothing
    // to restore.
    const std::vector<QPointer<TMenuItem>> moved = std::move(FMoved);
    FMoved.clear();
    for (const QPointer<TMenuItem>& sub : moved) {
        // Items that were freed, or that have already left the popup, are skipped.
        if (!sub || !popup || sub->Parent() != popup->Items())
            continue;
        popup->Items()->Remove(sub);
        if (FDropItem)
            FDropItem->Add(sub);
    }
    FDropItem = nullptr;
    FDropMenu = nullptr;
    // The popup is deleted only when the bar owns it, as the popups made in DropDown are.
    if (popup && popup->Owner() == this)
        delete popup;
}
