// The skinned MDI frame: construction and release, applying a look, the properties, the menu
// panel and its bar, the control buttons of a maximised child, the window menu, the
// arrangements, notifications and the application's key hook.
#include "skin/frame/KivformMdi.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Resources.h"
#include "skin/frame/Kivform.h"
#include "skin/frame/Kivmenu.h"
#include "skin/theme/Kivpublic.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Construction

TkivMDIForm::TkivMDIForm(TComponent* AOwner)
    : TComponent(AOwner), FProcTarget(std::make_shared<TkivMDIForm*>(nullptr))
{
    // The owner must be a form; any other owner throws.
    auto* host = dynamic_cast<TCustomForm*>(AOwner);
    if (!host)
        throw Exception(QStringLiteral("Sorry, TkivMDIForm must be placed on a form"));
    FHostForm = host;
    FCurrentMenu = nullptr;

    // Both margins are measured from the host's current frame, before its border style is changed
    // below.
    FBottomMargin = KivFrameSaneMargin(MeasureMargin(true));
    FLeftMargin = KivFrameSaneMargin(MeasureMargin(false));

    const TFormBorderStyle border = host->BorderStyle();
    // None, Single and ToolWindow borders become bsDialog; every other style is left as it is.
    if (border == bsNone || border == bsSingle || border == bsToolWindow)
        host->SetBorderStyle(bsDialog);
    host->SetBorderWidth(0);

    FTitleBar = new TkivTitleBar(this);
    FTitleBar->SetParent(host);
    FTitleBar->SetTop(0);
    FTitleBar->SetLeft(0);
    FTitleBar->SetCaption(host->Caption());
    FTitleBar->OnResize = [](TObject*) {};
    FDrawChildCaptions = FDrawChildMenus = true;

    // The menu bar and control buttons exist before SetUIStyle runs, because that call colours
    // them.
    CreateMenuBar();
    UpdateMenu();
    SetUIStyle(DeepBlue);
    host->SetAutoScroll(false);
    const HWND h = host->Handle();
    KivFrameStripCaptionBits(h);

    // The host's procedure is replaced by a lambda that reaches the frame only through the shared
    // FProcTarget. After ReleaseHost clears the target, the lambda forwards to the saved previous
    // procedure, or to the host's own WndProc when none was saved. It captures the shared pointer,
    // not this.
    FOldWndProc = host->WindowProc;
    *FProcTarget = this;
    std::shared_ptr<TkivMDIForm*> target = FProcTarget;
    std::function<void(TMessage&)> previous = FOldWndProc;
    host->WindowProc = [target, previous, host](TMessage& m) {
        if (TkivMDIForm* frame = *target)
            frame->NewParentWndProc(m);
        else if (previous)
            previous(m);
        else
            host->WndProc(m);
    };
    // The MDI client window is subclassed the same way. Once the target is cleared, its messages
    // go to the old client procedure through CallWindowProc.
    if (const HWND client = host->ClientHandle()) {
        FClientHandle = client;
        FOldClientWndProc = GetWindowLong(client, GWL_WNDPROC);
        const WNDPROC old = FOldClientWndProc;
        FClientProc = MakeObjectInstance([target, old, client](TMessage& m) {
            if (TkivMDIForm* frame = *target)
                frame->NewClientWndProc(m);
            else
                m.Result = CallWindowProc(old, client, m.Msg, m.WParam, m.LParam);
        });
        SetWindowLong(client, GWL_WNDPROC, FClientProc);
    }

    // Every message in the application's message loop reaches OnApplicationMessage, which acts
    // only on key presses.
    FAppEvents = std::make_unique<TApplicationEvents>(nullptr);
    FAppEvents->OnMessage = [this](TMsg& m, bool& handled) { OnApplicationMessage(m, handled); };
    KivFrameRefresh(h);
}

// A captioned host gets 0 for bsNone, 4 with WS_THICKFRAME (a sizeable frame) and 3 otherwise. A
// host without a caption uses its bottom or left non-client inset.
int TkivMDIForm::MeasureMargin(bool Bottom) const
{
    TCustomForm* host = FHostForm;
    if (host->HasCaption()) {
        if (host->BorderStyle() == bsNone)
            return 0;
        return (DWORD(host->WindowLongValue(GWL_STYLE)) & WS_THICKFRAME) ? 4 : 3;
    }
    const TRect in = host->NonClientInsets();
    return Bottom ? in.Bottom : in.Left;
}

void TkivMDIForm::ReleaseHost()
{
    // A second call only keeps FDestroying set, so releasing the host happens once.
    if (!FHostForm || FDestroying) {
        FDestroying = true;
        return;
    }
    if (auto* menu = dynamic_cast<TkivMainMenu*>(FMenu); menu && menu->MenuBarHost() == this)
        menu->SetMenuBarHost(nullptr);
    FDestroying = true;
    *FProcTarget = nullptr;
    FAppEvents.reset();
    TCustomForm* host = FHostForm;
    const bool hostGoing = host->ComponentState() & csDestroying;
    // The client window gets its procedure back while it exists.
    if (FClientHandle && !hostGoing && host->ClientHandle() == FClientHandle &&
        GetWindowLong(FClientHandle, GWL_WNDPROC) == FClientProc)
        SetWindowLong(FClientHandle, GWL_WNDPROC, FOldClientWndProc);
    FreeObjectInstance(FClientProc);
    FClientProc = 0;
    // While the host itself is being destroyed, its WindowProc and caption bits are left alone.
    if (hostGoing)
        return;
    host->WindowProc = FOldWndProc;
    if (host->HandleAllocated())
        KivFrameRestoreCaptionBits(host->Handle());
}

TkivMDIForm::~TkivMDIForm()
{
    // The host is released first, so no message reaches the frame while its parts are deleted.
    ReleaseHost();
    FreeWindowMenuItems();
    TComponent::Destroying();
    FAppEvents.reset();
    // Each owned part is deleted and its pointer cleared. Notification clears the same pointers
    // when a part is freed elsewhere.
    for (auto*& b : FControlButtons) {
        delete b;
        b = nullptr;
    }
    delete FMenuBar;
    FMenuBar = nullptr;
    delete FMenuPanel;
    FMenuPanel = nullptr;
    delete FTitleBar;
    FTitleBar = nullptr;
}

bool TkivMDIForm::Passive() const
{
    return FDestroying || !FHostForm || (FHostForm->ComponentState() & csDestroying);
}

// ---------------------------------------------------------------------------------------------
// The menu panel, its bar and the control buttons

void TkivMDIForm::CreateMenuBar()
{
    // Builds the panel, bar and buttons only once.
    if (FMenuBar)
        return;
    FMenuPanel = new TPanel(this);
    FMenuPanel->SetBevelOuter(bvNone);
    FMenuPanel->SetBevelInner(bvNone);
    FMenuPanel->SetCaption(String());
    FMenuPanel->SetAlign(alTop);
    FMenuPanel->SetParent(FHostForm);
    // The panel stays hidden until UpdateMenu finds a menu to show.
    FMenuPanel->SetVisible(false);
    // Each time the panel is resized, the control buttons are placed against its right edge again.
    FMenuPanel->OnResize = [this](TObject*) { PlaceControlButtons(); };

    FMenuBar = new TkivMenuBar(this);
    FMenuBar->SetMDIForm(this);
    // The bar asks the frame which menu is shown, which may be the active child's menu rather than
    // the frame's own.
    FMenuBar->MDIShownMenu = [this]() -> TMenu* { return FCurrentMenu; };
    FMenuBar->SetParent(FMenuPanel);
    // The bar is drawn in this frame's own look (a skinned main menu gives only its font).
    KivMenuBarSetUp(
        FMenuBar, Designing(),
        [this](TToolBar* Sender, const TRect& ARect, bool&) {
            KivMenuBarDrawBackground(Sender, ARect, FTheme.Style(), FMenuBarColor, FMenuBarToColor);
        },
        [this](TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw) {
            DefaultDraw = false;
            KivMenuBarDrawButton(Sender, Button, State, FTheme, FCurrentMenu);
        });
    FMenuBar->SetAutoSize(true);
    if (FTitleBar)
        FTitleBar->SetTop(0);
    // Control buttons exist only at run time.
    if (!Designing())
        CreateControlButtons();
}

void TkivMDIForm::CreateControlButtons()
{
    TBitmap strip;
    strip.LoadFromResourceName(HInstance, QStringLiteral("MDI_CONTROL_BUTTON"));
    strip.SetTransparent(true);
    // The strip is cut into 3 pictures, and button i takes picture 4 - i: button 1 gets picture 3,
    // button 3 gets picture 1. Tags run -1381, -1382 and -1383, and OnControlButtonClick matches
    // them against the KIV_MDI tags.
    for (int i = 1; i <= 3; ++i) {
        auto* b = new TkivToolBarSpeedButton(this);
        b->SetParent(FMenuPanel);
        TBitmap glyph;
        SpitBitmap(&strip, &glyph, 3, 4 - i);
        glyph.SetTransparent(true);
        b->SetGlyph(&glyph);
        // The buttons sit 2 pixels down when the left margin is below 5, and 4 pixels otherwise.
        b->SetTop(FLeftMargin < 5 ? 2 : 4);
        b->SetAnchors(akTop | akRight);
        b->SetTag(-1380 - i);
        b->OnClick = [this](TObject* Sender) { OnControlButtonClick(Sender); };
        b->SetColor(FControlButtonColor);
        b->SetToColor(FControlButtonToColor);
        b->BringToFront();
        // They stay hidden until ShowControlButtons finds a maximised child with matching
        // title-bar buttons.
        b->SetVisible(false);
        FControlButtons[i - 1] = b;
    }
    PlaceControlButtons();
}

void TkivMDIForm::PlaceControlButtons()
{
    if (!FMenuPanel)
        return;
    for (int i = 1; i <= 3; ++i)
        if (TkivToolBarSpeedButton* b = FControlButtons[i - 1])
            b->SetLeft(FMenuPanel->Width() - 20 - 18 * (i - 1));
}

TkivToolBarSpeedButton* TkivMDIForm::ControlButton(int Index) const
{
    // The index is 1-based; any other value returns nullptr.
    return Index >= 1 && Index <= 3 ? FControlButtons[Index - 1] : nullptr;
}

void TkivMDIForm::OnControlButtonClick(TObject* Sender)
{
    auto* button = dynamic_cast<TComponent*>(Sender);
    // Acts on the host's active MDI child. A click with no active child does nothing.
    TCustomForm* child = FHostForm ? FHostForm->ActiveMDIChild() : nullptr;
    if (!button || !child)
        return;
    switch (button->Tag()) {
    case KIV_MDI_MINIMIZE_TAG:
        ShowWindow(child->Handle(), SW_SHOWMINIMIZED);
        break;
    case KIV_MDI_RESTORE_TAG:
        child->SetWindowState(wsNormal);
        break;
    case KIV_MDI_CLOSE_TAG:
        child->Close();
        break;
    default:
        break;
    }
    // Pending messages are processed before the click handler returns.
    if (Application)
        Application->ProcessMessages();
}

void TkivMDIForm::ShowControlButtons()
{
    TkivForm* frame = GetActiveChildKIVForm();
    if (!frame || !frame->TitleBar())
        return;
    // The has array is indexed like FControlButtons. A control button is shown only when the
    // child's title bar has a button of the same type.
    bool has[3] = {false, false, false};  // close, max, min
    TkivTitleBarButtons* buttons = frame->TitleBar()->Buttons();
    for (int i = 0; i < buttons->Count(); ++i) {
        switch (buttons->Items(i)->ButtonType()) {
        case kivClose: has[0] = true; break;
        case kivMax: has[1] = true; break;
        case kivMin: has[2] = true; break;
        default: break;
        }
    }
    PlaceControlButtons();
    for (int i = 0; i < 3; ++i)
        if (FControlButtons[i]) {
            FControlButtons[i]->SetVisible(has[i]);
            if (has[i])
                FControlButtons[i]->BringToFront();
        }
}

void TkivMDIForm::HideControlButtons()
{
    for (auto* b : FControlButtons)
        if (b)
            b->SetVisible(false);
}

// ---------------------------------------------------------------------------------------------
// The shown menu and the window menu

TkivForm* TkivMDIForm::GetActiveChildKIVForm()
{
    TCustomForm* child = FHostForm ? FHostForm->ActiveMDIChild() : nullptr;
    if (!child)
        return nullptr;
    // Returns the active child's first direct control that is a TkivForm hosted by that child.
    for (int i = 0; i < child->ControlCount(); ++i)
        if (auto* frame = dynamic_cast<TkivForm*>(child->Controls(i)); frame && frame->HostForm() == child)
            return frame;
    return nullptr;
}

TMainMenu* TkivMDIForm::GetMainMenu()
{
    // The active child's menu is shown in place of the frame's own only while child menus are
    // drawn and the child's frame has a menu.
    if (FDrawChildMenus && FTitleBar && FHostForm && FHostForm->ActiveMDIChild()) {
        TkivForm* frame = GetActiveChildKIVForm();
        if (frame && frame->Menu())
            return frame->Menu();
    }
    return FMenu;
}

void TkivMDIForm::UpdateMenu()
{
    if (Passive() || !FMenuBar)
        return;
    FCurrentMenu = GetMainMenu();
    if (!FCurrentMenu) {
        HideMenuBar();
        return;
    }
    if (FTitleBar)
        FTitleBar->SetTop(0);
    KivMenuBarTakeFontSize(FMenuBar, FMenu);
    FMenuPanel->Constraints()->SetMinHeight(FMenuBar->Height());
    TMenuItem* top = FCurrentMenu->Items();
    const int wanted = top->Count();
    FMenuBar->SetAutoSize(false);
    // The bar is given one button per top-level item: extra buttons are deleted from the front and
    // missing ones appended, then button k is bound to item k. Example: 5 buttons and 3 items
    // means the first two buttons are deleted.
    while (FMenuBar->ButtonCount() > wanted)
        delete FMenuBar->Buttons(0);
    while (FMenuBar->ButtonCount() < wanted) {
        auto* button = new TToolButton(this);
        button->SetParent(FMenuBar);
        button->SetGrouped(true);
        button->SetAutoSize(true);
    }
    for (int k = 0; k < wanted; ++k)
        FMenuBar->Buttons(k)->SetMenuItem(top->Items(k));
    FMenuBar->SetAutoSize(true);
    ShowMenuBar();
    // The panel's minimum height is set again, because the bar's height may change once AutoSize
    // is back on.
    FMenuPanel->Constraints()->SetMinHeight(FMenuBar->Height());
    FMenuPanel->SetHeight(FMenuBar->Height());
    UpdateWindowMenu();
    PaintBorder();
}

void TkivMDIForm::UpdateTopMenu() { KivMenuBarUpdateTop(FMenuBar); }

void TkivMDIForm::RepaintMenuBar() { KivMenuBarRepaint(FMenuBar, FMenu); }

void TkivMDIForm::ShowMenuBar()
{
    if (FMenuBar && FMenuPanel && !FMenuPanel->Visible()) {
        FMenuPanel->SetVisible(true);
        if (FTitleBar)
            FTitleBar->SetTop(0);
        PaintBorder();
    }
}

void TkivMDIForm::HideMenuBar()
{
    if (FMenuBar && FMenuPanel && FMenuPanel->Visible()) {
        FMenuPanel->SetVisible(false);
        PaintBorder();
    }
}

void TkivMDIForm::FreeWindowMenuItems()
{
    // The list is swapped out first, so a nested call finds it empty. QPointer turns items already
    // freed into null, and deleting null does nothing. Items are deleted newest first.
    std::vector<QPointer<TMenuItem>> items;
    items.swap(FWindowMenuItems);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        delete it->data();
}

void TkivMDIForm::UpdateWindowMenu()
{
    // Window items are built only at run time, when the host has a window menu and the frame's own
    // menu is the one shown.
    if (Designing() || Passive() || !FMenu || !FHostForm->WindowMenu() || FCurrentMenu != FMenu)
        return;
    FreeWindowMenuItems();
    TMenuItem* windowMenu = FHostForm->WindowMenu();
    // A free notification is registered once for each new window menu, so Notification can drop
    // the items when that menu goes.
    if (FWindowMenu != windowMenu) {
        FWindowMenu = windowMenu;
        FreeNotification(windowMenu);
    }
    auto* separator = new TMenuItem(this);
    separator->SetCaption(QStringLiteral("-"));
    windowMenu->Add(separator);
    FWindowMenuItems.emplace_back(separator);
    // A separator comes first, then one item per child that is not being destroyed, from the last
    // index down.
    for (int i = FHostForm->MDIChildCount() - 1; i >= 0; --i) {
        TCustomForm* child = FHostForm->MDIChildren(i);
        if (!child || (child->ComponentState() & csDestroying))
            continue;
        auto* item = new TMenuItem(this);
        item->SetCaption(child->Caption());
        // A QPointer target makes a click on an item whose child is gone do nothing.
        QPointer<TCustomForm> target(child);
        item->OnClick = [this, target](TObject*) {
            if (target)
                OnWindowMenuClick(target);
        };
        windowMenu->Add(item);
        FWindowMenuItems.emplace_back(item);
    }
}

void TkivMDIForm::OnWindowMenuClick(TCustomForm* Child)
{
    if (!Child)
        return;
    if (Child->WindowState() == wsMinimized)
        Child->SetWindowState(wsNormal);
    Child->BringToFrontWindow();
}

// ---------------------------------------------------------------------------------------------
// Arrangements

void TkivMDIForm::Tile()
{
    TCustomForm* host = FHostForm;
    // Children are counted apart from minimised ones, and the heights of visible top- or
    // bottom-aligned controls are summed in s.
    int n = 0;
    bool minimized = false;
    for (int i = 0; i < host->MDIChildCount(); ++i) {
        if (host->MDIChildren(i)->WindowState() == wsMinimized)
            minimized = true;
        else
            ++n;
    }
    int s = 0;
    for (int i = 0; i < host->ControlCount(); ++i) {
        TControl* c = host->Controls(i);
        if (c->Visible() && (c->Align() == alTop || c->Align() == alBottom))
            s += c->Height();
    }
    if (n == 0)
        return;
    // 25 pixels are kept free when any child is minimised. Example: client height 600, s = 30, one
    // minimised child and 2 others tiled horizontally gives h = 545 / 2 = 272. The children are
    // placed at y = 0 and y = 270, each 270 high.
    int h = host->ClientHeight() - s - (minimized ? 25 : 0);
    if (host->TileMode() == tbVertical) {
        // Example: an 800-wide client with 3 children gives w = 266, so the children sit at x = 0,
        // 264 and 528, each 264 wide.
        const int w = host->ClientWidth() / n;
        int x = 0;
        for (int i = host->MDIChildCount() - 1; i >= 0; --i) {
            TCustomForm* child = host->MDIChildren(i);
            if (child->WindowState() == wsMinimized)
                continue;
            child->SetBounds(x, 0, w - 2, h - 4);
            x += w - 2;
        }
    } else {
        h = h / n;
        int y = 0;
        for (int i = host->MDIChildCount() - 1; i >= 0; --i) {
            TCustomForm* child = host->MDIChildren(i);
            if (child->WindowState() == wsMinimized)
                continue;
            child->SetBounds(0, y, host->ClientWidth() - 4, h - 2);
            y += h - 2;
        }
    }
}

void TkivMDIForm::Cascade()
{
    TCustomForm* host = FHostForm;
    // Example: a 1000x500 client gives 800x300 children, each offset 22 pixels further right and
    // down, starting with the last index.
    const int w = int(std::trunc(host->ClientWidth() * 0.8));
    const int h = int(std::trunc(host->ClientHeight() * 0.6));
    int x = 0, y = 0;
    for (int i = host->MDIChildCount() - 1; i >= 0; --i) {
        TCustomForm* child = host->MDIChildren(i);
        if (child->WindowState() == wsMinimized)
            continue;
        child->SetBounds(x, y, w, h);
        x += 22;
        y += 22;
    }
}

// ---------------------------------------------------------------------------------------------
// Applying a look

void TkivMDIForm::SetUIStyle(TkivUIStyle Value)
{
    FTheme.SetStyle(Value);
    // A skin file's look replaces the built-in style's colours, border and corners.
    if (FTheme.UsingFile())
        ApplySkinLook(FTheme.File());
    else
        ApplyBuiltInLook(FTheme.Effective());
    if (auto* menu = dynamic_cast<TkivMainMenu*>(FMenu)) {
        menu->SetFileTheme(FTheme.File());
        menu->SetUIStyle(Value);
    }
    if (!FTitleBar)
        return;
    FTitleBar->SetFileTheme(FTheme.File());
    FTitleBar->SetUIStyle(Value);
    if (!Designing())
        for (auto* b : FControlButtons)
            if (b) {
                b->SetColor(FControlButtonColor);
                b->SetToColor(FControlButtonToColor);
            }
    // The frame's title bar always has square corners.
    FTitleBar->SetRoundCorner(0);
    FTitleBar->SetRoundCornerBottom(0);
    if (FMenuBar)
        FMenuBar->Invalidate();
    if (FHostForm->HandleAllocated())
        KivFrameRefresh(FHostForm->Handle());
    PaintBorder();
    RegionWindow();
}

void TkivMDIForm::ApplySkinLook(TkivFileTheme* Theme)
{
    if (FMenuBar) {
        SetMenuBarColor(Theme->GetColor(SKIN2_MENUBARSTARTCOLOR));
        SetMenuBarToColor(Theme->GetColor(SKIN2_MENUBARENDCOLOR));
    }
    FSkin.ReadSkin(Theme);
    // The title bar composes its picture from the skin before the shape's pictures are prepared.
    if (FTitleBar)
        FTitleBar->SetFileTheme(Theme);
    FSkin.PrepareShapePictures(FTitleBar);
    FControlButtonColor = Theme->GetColor(SKIN2_MENUBARSTARTCOLOR);
    FControlButtonToColor = Theme->GetColor(SKIN2_MENUBARENDCOLOR);

    // The smallest frame the skin's pictures allow.
    auto width = [&](Tsk2SkinBitmapElement e) {
        TBitmap* b = Theme->GetBitmap(e);
        return b ? b->Width() : 0;
    };
    const int buttons = FTitleBar ? FTitleBar->Buttons()->Count() : 0;
    // Example: 3 title buttons give k = 30, and with no title bar k = 35. With left 10, right 12
    // and a 120-wide button strip (pictures = 20), a non-five-section skin needs 10 + max(12, 20 +
    // 30) = 60 pixels.
    const int k = FTitleBar ? 15 * buttons - 15 : 35;
    const int left = width(SKIN2_TITLEBAR1), right = width(SKIN2_TITLEBAR3), pictures = width(SKIN2_TITLEBUTTONS) / 6;
    const int minWidth = Theme->GetBool(SKIN2_TITLEFIVESECT) ? left + right + pictures + k
                                                              : left + std::max(right, pictures + k);
    FHostForm->Constraints()->SetMinWidth(minWidth);
    FHostForm->Constraints()->SetMinHeight((FTitleBar ? FTitleBar->Height() : 0) + (FMenuBar ? FMenuBar->Height() : 0) +
                                           FSkin.SkinBottomHeight + 3);
}

void TkivMDIForm::ApplyBuiltInLook(TkivUIStyle Effective)
{
    SetBorderColor(GetInsideThemeColor(Effective, KIV_THEME_FORM_BORDER_COLOR));
    SetMenuBarColor(GetInsideThemeColor(Effective, KIV_THEME_FORM_BACKGROUND_COLOR));
    // The same colour at both ends means the menu strips are drawn without a gradient.
    SetMenuBarToColor(FMenuBarColor);
    FControlButtonColor = FMenuBarColor;
    FControlButtonToColor = FMenuBarToColor;
    FBorderWidth = GetInsideThemeInt(Effective, KIV_THEME_FORM_BORDERWIDTH);
    SetRoundCorner(GetInsideThemeInt(Effective, KIV_THEME_FORM_ROUNDCORNER));
    SetRoundCornerBottom(0);
    FSkin.ClearSkin();
}

void TkivMDIForm::SetFileTheme(TkivFileTheme* Value)
{
    // Setting the same file again does nothing. A new file reapplies the current style.
    if (Value == FTheme.File())
        return;
    FTheme.SetFile(Value);
    SetUIStyle(UIStyle());
}

// ---------------------------------------------------------------------------------------------
// Properties

void TkivMDIForm::SetMenu(TMainMenu* Value)
{
    // The previous skinned menu drops this frame as its bar host only if it is hosted here.
    if (auto* previous = dynamic_cast<TkivMainMenu*>(FMenu);
        previous && previous != Value && previous->MenuBarHost() == this)
        previous->SetMenuBarHost(nullptr);
    if (FMenu && FMenu != Value)
        RemoveFreeNotification(FMenu);
    FreeWindowMenuItems();
    FMenu = Value;
    // FMenuComponent keeps the menu as a component pointer, which Notification compares with the
    // removed component.
    FMenuComponent = Value;
    if (Value)
        FreeNotification(Value);
    if (auto* menu = dynamic_cast<TkivMainMenu*>(Value)) {
        menu->SetFileTheme(FTheme.File());
        menu->SetUIStyle(UIStyle());
        menu->SetMenuBarHost(this);
    }
    UpdateMenu();
}

void TkivMDIForm::SetMenuBarColor(TColor Value)
{
    FMenuBarColor = Value;
    if (FMenuBar)
        FMenuBar->SetColor(Value);
    if (FMenuPanel)
        FMenuPanel->SetColor(Value);
}

void TkivMDIForm::SetMenuBarToColor(TColor Value)
{
    FMenuBarToColor = Value;
    // Only invalidates the bar; its background callback reads FMenuBarToColor when it redraws.
    if (FMenuBar)
        FMenuBar->Invalidate();
}

void TkivMDIForm::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    if (!Designing())
        PaintBorder();
}

String TkivMDIForm::Caption() const { return FHostForm ? FHostForm->Caption() : String(); }

void TkivMDIForm::SetCaption(const String& Value)
{
    if (FHostForm)
        FHostForm->SetCaption(Value);
    if (FTitleBar) {
        FTitleBar->SetCaption(Value);
        FTitleBar->Invalidate();
    }
    PaintBorder();
}

// Reports true when no title bar exists.
bool TkivMDIForm::TitleBarDrawAppIcon() const { return !FTitleBar || FTitleBar->DrawAppIcon(); }

void TkivMDIForm::SetTitleBarDrawAppIcon(bool Value)
{
    if (FTitleBar)
        FTitleBar->SetDrawAppIcon(Value);
}

bool TkivMDIForm::TitleBarCustom() const { return FTitleBar && FTitleBar->Custom(); }

void TkivMDIForm::SetTitleBarCustom(bool Value)
{
    if (FTitleBar)
        FTitleBar->SetCustom(Value);
}

bool TkivMDIForm::TitleBarVisible() const { return FTitleBar && FTitleBar->Visible(); }

void TkivMDIForm::SetTitleBarVisible(bool Value)
{
    if (!FTitleBar || FTitleBar->Visible() == Value)
        return;
    FTitleBar->SetVisible(Value);
    FTitleBar->SetTop(0);
    PaintBorder();
    RegionWindow();
}

TCollection* TkivMDIForm::TitleBarButtons() const { return FTitleBar ? FTitleBar->ButtonsCollection() : nullptr; }

void TkivMDIForm::SetTitleBarButtons(TCollection* Value)
{
    if (FTitleBar)
        FTitleBar->SetButtonsCollection(Value);
}

TCollection* TkivMDIForm::TitleBarSections() const { return FTitleBar ? FTitleBar->SectionsCollection() : nullptr; }

void TkivMDIForm::SetTitleBarSections(TCollection* Value)
{
    if (FTitleBar)
        FTitleBar->SetSectionsCollection(Value);
}

void TkivMDIForm::SetTitleBarDrawChildMenus(bool Value)
{
    FDrawChildMenus = Value;
    UpdateMenu();
}

void TkivMDIForm::SetRoundCorner(int Value)
{
    FRoundCorner = Value;
    RegionWindow();
}

void TkivMDIForm::SetRoundCornerBottom(int Value)
{
    FRoundCornerBottom = Value;
    RegionWindow();
}

TColor TkivMDIForm::InactiveCaptionColor() const
{
    return FTitleBar ? FTitleBar->InactiveCaptionColor() : clInactiveCaption;
}

void TkivMDIForm::SetInactiveCaptionColor(TColor Value)
{
    if (FTitleBar)
        FTitleBar->SetInactiveCaptionColor(Value);
}

int TkivMDIForm::GetTitleBarHeight() const
{
    // Includes the visible menu panel's height. Example: a 22-pixel title bar and a 20-pixel panel
    // give 42.
    return (FTitleBar && FTitleBar->Visible() ? FTitleBar->Height() : 0) +
           (FMenuPanel && FMenuPanel->Visible() ? FMenuPanel->Height() : 0);
}

int TkivMDIForm::FrameInset() const { return FSkin.FrameInset(FBottomMargin); }

// ---------------------------------------------------------------------------------------------
// Notifications, loading and keys

void TkivMDIForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // When any component is inserted, the panel and title bar are moved back to the top.
    if (Operation == opInsert) {
        if (FMenuPanel)
            FMenuPanel->SetTop(0);
        if (FTitleBar)
            FTitleBar->SetTop(0);
        return;
    }
    if (!AComponent)
        return;
    // The frame's own removal releases the host.
    if (AComponent == this) {
        ReleaseHost();
        return;
    }
    if (FWindowMenu && AComponent == FWindowMenu.data()) {
        FreeWindowMenuItems();
        FWindowMenu = nullptr;
    }
    // When the menu goes, every reference to it is cleared, and UpdateMenu then hides the bar.
    if (AComponent == FMenuComponent) {
        FMenu = nullptr;
        FMenuComponent = nullptr;
        FCurrentMenu = nullptr;
        UpdateMenu();
    }
    if (AComponent == static_cast<TComponent*>(FMenuBar))
        FMenuBar = nullptr;
    if (AComponent == static_cast<TComponent*>(FMenuPanel))
        FMenuPanel = nullptr;
    if (AComponent == static_cast<TComponent*>(FTitleBar))
        FTitleBar = nullptr;
    for (auto*& b : FControlButtons)
        if (AComponent == static_cast<TComponent*>(b))
            b = nullptr;
    // When the theme's component is removed, the frame falls back to DeepBlue.
    if (FTheme.Removed(AComponent, Operation))
        SetUIStyle(DeepBlue);
}

void TkivMDIForm::Loaded()
{
    TComponent::Loaded();
    // After loading, the menu is built from the stored properties.
    UpdateMenu();
}

void TkivMDIForm::OnApplicationMessage(TMsg& Msg, bool& Handled)
{
    // Acts only on key presses not already handled, and marks one handled when a menu shortcut
    // matched it.
    if (Passive() || Handled || Msg.message != WM_KEYDOWN)
        return;
    TMessage m{Msg.message, Msg.wParam, Msg.lParam, 0};
    ProcessKeyPress(m);
    Handled = m.Result != 0;
}

void TkivMDIForm::ProcessKeyPress(TMessage& Message)
{
    Message.Result = 0;
    // Shortcuts count only while the host is active and a menu is shown.
    if (!FCurrentMenu || !FHostForm || !FHostForm->Active())
        return;
    if (FCurrentMenu->IsShortCut(Message))
        Message.Result = 1;
}

void RegisterKivformMdiClasses()
{
    // Registration happens once, however often this is called.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterClass<TkivMDIForm>("TkivMDIForm");
}
