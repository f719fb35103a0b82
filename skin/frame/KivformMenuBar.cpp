// The skinned form's menu bar: TkivMenuBar, and the frame's operations that build, refresh and
// draw it from the main menu.
#include "skin/frame/Kivform.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Resources.h"
#include "skin/frame/Kivmenu.h"
#include "skin/theme/Kivpublic.h"

// ---------------------------------------------------------------------------------------------
// TkivMenuBar

TkivMenuBar::TkivMenuBar(TComponent* AOwner) : TToolBar(AOwner) {}

// Returns the MDI shown menu whenever the MDIShownMenu callable is set, otherwise the frame's
// Menu(), and null when no frame is attached; OnMenuPopup reads it each time a popup opens.
TMenu* TkivMenuBar::SourceMenu() const
{
    if (MDIShownMenu)
        return MDIShownMenu();
    return FKivForm ? FKivForm->Menu() : nullptr;
}

void TkivMenuBar::CMDialogChar(TMessage& Message)
{
    // A button carries KIV_MENUBAR_HOT_TAG only while it is drawn hot or selected
    // (KivMenuBarDrawButton clears the tag and sets it again on each draw), so this scan tells
    // whether the bar is in use.
    if (!(KeyDataToShiftState(Message.LParam) & ssAlt)) {
        // Without Alt a letter belongs to whatever has the focus, unless the bar is being used.
        bool highlighted = false;
        for (int i = 0; i < ButtonCount(); ++i)
            highlighted = highlighted || Buttons(i)->Tag() == KIV_MENUBAR_HOT_TAG;
        if (!highlighted)
            return;
    }
    // With Alt held, or with a highlighted button, the toolbar's own handling matches the letter
    // against the button captions.
    TToolBar::CMDialogChar(Message);
}

void TkivMenuBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TToolBar::Notification(AComponent, Operation);
    // Only popups being inserted that this bar owns get hooked; removals and components owned
    // elsewhere are passed over.
    if (Operation != opInsert || !AComponent || AComponent->Owner() != this)
        return;
    if (auto* popup = dynamic_cast<TPopupMenu*>(AComponent))
        popup->OnPopup = [this](TObject* Sender) { OnMenuPopup(Sender); };
}

void TkivMenuBar::OnMenuPopup(TObject* Sender)
{
    auto* popup = dynamic_cast<TPopupMenu*>(Sender);
    TMenu* source = SourceMenu();
    // Nothing is copied when Sender is not a popup menu or when no source menu is found.
    if (popup && source)
        popup->SetAutoHotkeys(source->AutoHotkeys());
}

// ---------------------------------------------------------------------------------------------
// The frame's menu-bar operations

void TkivForm::SetMenu(TMainMenu* Value)
{
    // The previous skinned menu is detached only if it differs from the new one and still names
    // this frame as host, so a menu already moved to another frame keeps that host.
    if (auto* previous = dynamic_cast<TkivMainMenu*>(FMenu);
        previous && previous != Value && previous->MenuBarHost() == this)
        previous->SetMenuBarHost(nullptr);
    if (FMenu && FMenu != Value)
        RemoveFreeNotification(FMenu);
    FMenu = Value;
    // FMenuComponent always holds the same pointer as FMenu; DestroyMenuBar clears both together.
    FMenuComponent = Value;
    if (Value)
        FreeNotification(Value);
    if (auto* menu = dynamic_cast<TkivMainMenu*>(Value))
        menu->SetMenuBarHost(this);
    // With a menu, the bar is created (a no-op if it exists or on an MDI child) and its buttons
    // are rebuilt; a null menu tears the bar down. The border is repainted in both cases.
    if (FMenu) {
        CreateMenuBar();
        UpdateMenu();
        if (FTitleBar)
            FTitleBar->SetTop(0);
    } else {
        DestroyMenuBar();
    }
    PaintFormBorder();
}

void TkivForm::CreateMenuBar()
{
    // There is at most one bar per frame, and an MDI child never gets its own bar.
    if (FMenuBar || GetMDIChild())
        return;
    FMenuBar = new TkivMenuBar(this);
    FMenuBar->SetKivForm(this);
    FMenuBar->SetParent(this);
    // In design mode KivMenuBarSetUp hooks only the bar background, so buttons keep the toolbar's
    // default look.
    KivMenuBarSetUp(
        FMenuBar, Designing(),
        [this](TToolBar* Sender, const TRect& ARect, bool& DefaultDraw) { DrawMenuBar(Sender, ARect, DefaultDraw); },
        [this](TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw) {
            DrawButton(Sender, Button, State, DefaultDraw);
        });
    FMenuBar->SetHeight(FMenuBarHeight);
    FMenuBar->SetColor(FMenuBarColor);
    FMenuBar->SetWrapable(true);
    FMenuBar->SetAutoSize(true);
    if (FTitleBar)
        FTitleBar->SetTop(0);
}

void TkivForm::DestroyMenuBar()
{
    // FMenuBar is cleared before the delete, so code that runs while the bar is being destroyed
    // already finds no bar.
    if (!GetMDIChild()) {
        TkivMenuBar* bar = FMenuBar;
        FMenuBar = nullptr;
        delete bar;
    }
    // A main menu that still shows itself here is told to stop, so it never reaches a frame that
    // no longer knows it.
    if (auto* menu = dynamic_cast<TkivMainMenu*>(FMenu); menu && menu->MenuBarHost() == this)
        menu->SetMenuBarHost(nullptr);
    // The menu is forgotten as well as the bar, so later calls to UpdateMenu do nothing until
    // SetMenu is called again.
    if (FMenu)
        RemoveFreeNotification(FMenu);
    FMenu = nullptr;
    FMenuComponent = nullptr;
}

void TkivForm::UpdateMenu()
{
    if (!FMenuBar)
        return;
    if (!FMenu) {
        DestroyMenuBar();
        return;
    }
    // AutoSize stays off while the buttons are deleted and recreated, and is turned back on once
    // at the end.
    FMenuBar->SetAutoSize(false);
    KivMenuBarTakeFontSize(FMenuBar, FMenu);
    while (FMenuBar->ButtonCount() > 0)
        delete FMenuBar->Buttons(FMenuBar->ButtonCount() - 1);
    TMenuItem* top = FMenu->Items();
    // Top-level items are visited from last to first, with one grouped, auto-sized button per
    // direct child of Items(); for File, Edit, Help the buttons are created as Help, Edit, File.
    // The buttons are owned by the form and parented by the bar.
    for (int i = top->Count() - 1; i >= 0; --i) {
        TMenuItem* item = top->Items(i);
        if (item->Parent() != top)
            continue;
        auto* button = new TToolButton(this);
        button->SetParent(FMenuBar);
        button->SetGrouped(true);
        button->SetMenuItem(item);
        button->SetAutoSize(true);
    }
    FMenuBar->SetAutoSize(true);
}

void TkivForm::UpdateTopMenu() { KivMenuBarUpdateTop(FMenuBar); }

void TkivForm::RepaintMenuBar() { KivMenuBarRepaint(FMenuBar, FMenu); }

void TkivForm::SetMenuBarColor(TColor Value)
{
    // The colour is kept even without a bar, and CreateMenuBar applies it later.
    FMenuBarColor = Value;
    if (FMenuBar)
        FMenuBar->SetColor(Value);
}

void TkivForm::SetMenuBarToColor(TColor Value)
{
    FMenuBarToColor = Value;
    // The toolbar has no gradient end colour of its own; the invalidate makes DrawMenuBar read the
    // new FMenuBarToColor.
    if (FMenuBar)
        FMenuBar->Invalidate();
}

int TkivForm::MenuBarHeight() const { return GetMenuBarHeight(); }

void TkivForm::SetMenuBarHeight(int Value)
{
    // Stored for a later CreateMenuBar; an existing bar and each of its buttons are resized at
    // once.
    FMenuBarHeight = Value;
    if (!FMenuBar)
        return;
    FMenuBar->SetHeight(Value);
    for (int i = 0; i < FMenuBar->ButtonCount(); ++i)
        FMenuBar->Buttons(i)->SetHeight(Value);
}

const TkivThemeLink& TkivForm::MenuLook() const
{
    // A skinned main menu supplies its own theme; any other menu, or none, falls back to the
    // frame's theme.
    if (auto* menu = dynamic_cast<TkivMainMenu*>(FMenu))
        return menu->Theme();
    return FTheme;
}

void TkivForm::DrawMenuBar(TToolBar* Sender, const TRect& ARect, bool&)
{
    KivMenuBarDrawBackground(Sender, ARect, MenuLook().Style(), FMenuBarColor, FMenuBarToColor);
}

void TkivForm::DrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)
{
    // Clearing DefaultDraw stops the toolbar from drawing its own face over the skinned button.
    DefaultDraw = false;
    KivMenuBarDrawButton(Sender, Button, State, MenuLook(), FMenu);
}
