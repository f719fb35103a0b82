// Unit Kivform, the MDI frame: TkivMDIForm gives an MDI parent form (FormStyle fsMDIForm) the
// skinned frame TkivForm gives an ordinary form. It is a non-visual component placed on the form:
// it puts a title bar and a menu panel (holding a TkivMenuBar) directly on the form, subclasses
// the form's window procedure (frame size, painting, activation, maximising) and the MDI client
// window's procedure (menu refresh, a maximised child's control buttons, its own Tile and
// Cascade), shows the active child's menu (or its own) in the menu bar, and keeps a list of the
// children in the form's window menu. Children carrying a TkivForm ask it for the frame margins.
//
// Files: KivformMdi.cpp (construction, properties, menus, arrangements), KivformMdiFrame.cpp
// (the two window procedures, frame painting, region).
//
// Decisions:
// - The system frame is measured as TkivForm measures it (a form still decorated by the window
//   manager reads the frame it keeps once its caption goes).
// - The client window's procedure is subclassed through GWL_WNDPROC with a procedure made by
//   MakeObjectInstance, and given back when the component goes while the client still exists, so
//   the client never calls a freed component.
// - While the form itself is being destroyed both procedures only pass messages on: the children
//   that go with it must not rebuild a menu bar that is going too.
// - A key reaches the shown menu's shortcuts only while the MDI form is the active form, so one
//   program with several MDI forms runs the shortcut of the one in use only (a mend: every MDI
//   frame took every key of the application).
// - Framework forms have no native Menu: the shown menu is the active child's TkivForm Menu when
//   it has one (and child menus are wanted), else the component's own Menu.
// - The framework's TPanel has no AutoSize: the menu panel is sized to its bar whenever the menu
//   is rebuilt; the control buttons are placed from the panel's right edge whenever they are shown
//   and when the panel is resized.
// - The frame's strips beside the menu bar start under the title bar's row (title bar Height + 3);
//   with a hidden title bar, under the frame's top 3 rows.
// - Applying a style also recomputes the frame (the border width is part of the client area)
//   and the window's shape, as TkivForm does.
// - Entries of the window menu refer to their child through a guarded reference: an entry whose
//   child has gone does nothing.
#pragma once

#include "framework/AppEvnts.h"
#include "framework/ExtCtrls.h"
#include "framework/FormsMdi.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"
#include "skin/controls/Kivbutton.h"
#include "skin/frame/KivformShared.h"
#include "skin/frame/Kivmainmenu.h"
#include "skin/frame/Kivtitlebar.h"
#include "skin/theme/Kivthemelink.h"

#include <QPointer>
#include <memory>
#include <vector>

class TBitmap;
class TkivForm;
class TkivMenuBar;
struct TkivSkinFrame;

// The Tags of the control buttons of a maximised child: close, restore, minimise.
constexpr int KIV_MDI_CLOSE_TAG = -1381;
constexpr int KIV_MDI_RESTORE_TAG = -1382;
constexpr int KIV_MDI_MINIMIZE_TAG = -1383;

class TkivMDIForm : public TComponent, public IkivFrameHost, public IkivMenuBarHost {
    Q_OBJECT
    Q_PROPERTY(Kivthemes::TkivUIStyle UIStyle READ UIStyle WRITE SetUIStyle)
    Q_PROPERTY(TkivFileTheme* FileTheme READ FileTheme WRITE SetFileTheme)
    Q_PROPERTY(TMainMenu* Menu READ Menu WRITE SetMenu)
    Q_PROPERTY(TColor MenuBarColor READ MenuBarColor WRITE SetMenuBarColor)
    Q_PROPERTY(TColor MenuBarToColor READ MenuBarToColor WRITE SetMenuBarToColor)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool TitleBarDrawAppIcon READ TitleBarDrawAppIcon WRITE SetTitleBarDrawAppIcon)
    Q_PROPERTY(bool TitleBarCustom READ TitleBarCustom WRITE SetTitleBarCustom)
    Q_PROPERTY(bool TitleBarVisible READ TitleBarVisible WRITE SetTitleBarVisible)
    Q_PROPERTY(TCollection* TitleBarButtons READ TitleBarButtons WRITE SetTitleBarButtons)
    Q_PROPERTY(TCollection* TitleBarSections READ TitleBarSections WRITE SetTitleBarSections)
    Q_PROPERTY(bool TitleBarDrawChildCaptions READ TitleBarDrawChildCaptions WRITE SetTitleBarDrawChildCaptions)
    Q_PROPERTY(bool TitleBarDrawChildMenus READ TitleBarDrawChildMenus WRITE SetTitleBarDrawChildMenus)
    Q_PROPERTY(int RoundCorner READ RoundCorner WRITE SetRoundCorner)
    Q_PROPERTY(int RoundCornerBottom READ RoundCornerBottom WRITE SetRoundCornerBottom)
    Q_PROPERTY(TColor InactiveCaptionColor READ InactiveCaptionColor WRITE SetInactiveCaptionColor)

public:
    // Takes the owner's frame over; an owner that is not a form raises "Sorry, TkivMDIForm must be
    // placed on a form".
    explicit TkivMDIForm(TComponent* AOwner);
    ~TkivMDIForm() override;

    // --- published properties ---
    TkivUIStyle UIStyle() const { return FTheme.Style(); }
    void SetUIStyle(TkivUIStyle Value);
    TkivFileTheme* FileTheme() const { return FTheme.File(); }
    void SetFileTheme(TkivFileTheme* Value);
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);
    TColor MenuBarColor() const { return FMenuBarColor; }
    void SetMenuBarColor(TColor Value);
    TColor MenuBarToColor() const { return FMenuBarToColor; }
    void SetMenuBarToColor(TColor Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    String Caption() const;
    void SetCaption(const String& Value);
    bool TitleBarDrawAppIcon() const;
    void SetTitleBarDrawAppIcon(bool Value);
    bool TitleBarCustom() const;
    void SetTitleBarCustom(bool Value);
    bool TitleBarVisible() const;
    void SetTitleBarVisible(bool Value);
    TCollection* TitleBarButtons() const;
    void SetTitleBarButtons(TCollection* Value);
    TCollection* TitleBarSections() const;
    void SetTitleBarSections(TCollection* Value);
    bool TitleBarDrawChildCaptions() const { return FDrawChildCaptions; }
    void SetTitleBarDrawChildCaptions(bool Value) { FDrawChildCaptions = Value; }
    bool TitleBarDrawChildMenus() const { return FDrawChildMenus; }
    void SetTitleBarDrawChildMenus(bool Value);
    int RoundCorner() const { return FRoundCorner; }
    void SetRoundCorner(int Value);
    int RoundCornerBottom() const { return FRoundCornerBottom; }
    void SetRoundCornerBottom(int Value);
    TColor InactiveCaptionColor() const;
    void SetInactiveCaptionColor(TColor Value);

    // --- operations ---
    void Cascade();
    void Tile();
    void PaintBorder();
    void PaintFormBorder() override { PaintBorder(); }
    bool IsMDIFrame() const override { return true; }
    void RegionWindow();
    void UpdateMenu() override;
    void UpdateTopMenu() override;
    void RepaintMenuBar() override;
    void UpdateWindowMenu();
    void ShowMenuBar();
    void HideMenuBar();
    void ShowControlButtons();
    void HideControlButtons();
    TMainMenu* GetMainMenu();
    TkivForm* GetActiveChildKIVForm();
    // Title bar Height while it is visible plus the menu panel's Height while it is visible.
    int GetTitleBarHeight() const;

    void NewParentWndProc(TMessage& Message);
    void NewClientWndProc(TMessage& Message);
    void ProcessKeyPress(TMessage& Message);
    void OnApplicationMessage(TMsg& Msg, bool& Handled);
    void OnControlButtonClick(TObject* Sender);
    void OnWindowMenuClick(TCustomForm* Child);

    // --- state, for tests ---
    TCustomForm* HostForm() const { return FHostForm; }
    TkivTitleBar* TitleBar() const { return FTitleBar; }
    TPanel* MenuPanel() const { return FMenuPanel; }
    TkivMenuBar* MenuBar() const { return FMenuBar; }
    TMainMenu* CurrentMenu() const { return FCurrentMenu; }
    // 1 close, 2 restore, 3 minimise.
    TkivToolBarSpeedButton* ControlButton(int Index) const;
    int BorderWidth() const { return FBorderWidth; }
    int BottomMargin() const { return FBottomMargin; }
    int LeftMargin() const { return FLeftMargin; }
    int FrameInset() const;
    const std::vector<QPointer<TMenuItem>>& WindowMenuItems() const { return FWindowMenuItems; }

    void Loaded() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    int MeasureMargin(bool Bottom) const;
    void CreateMenuBar();
    void CreateControlButtons();
    void PlaceControlButtons();
    void FreeWindowMenuItems();
    void ReleaseHost();
    void PaintBuiltInBorder(TCanvas& C, int W, int H);
    void FillSkinFrame(TkivSkinFrame& Frame);
    void ApplySkinLook(TkivFileTheme* Theme);
    void ApplyBuiltInLook(TkivUIStyle Effective);
    bool Designing() const { return ComponentState() & csDesigning; }
    bool Passive() const;

    TkivThemeLink FTheme{this};
    TCustomForm* FHostForm = nullptr;
    TkivTitleBar* FTitleBar = nullptr;
    TPanel* FMenuPanel = nullptr;
    TkivMenuBar* FMenuBar = nullptr;
    TkivToolBarSpeedButton* FControlButtons[3] = {nullptr, nullptr, nullptr};
    TMainMenu* FMenu = nullptr;
    TComponent* FMenuComponent = nullptr;
    TMainMenu* FCurrentMenu = nullptr;
    // The form's WindowMenu the items were added to (held as a component: it is compared while it is
    // being destroyed, when it is no longer a menu item).
    QPointer<TComponent> FWindowMenu;
    std::vector<QPointer<TMenuItem>> FWindowMenuItems;
    std::function<void(TMessage&)> FOldWndProc;
    std::shared_ptr<TkivMDIForm*> FProcTarget;
    WNDPROC FOldClientWndProc = 0;
    WNDPROC FClientProc = 0;
    HWND FClientHandle = nullptr;
    std::unique_ptr<TApplicationEvents> FAppEvents;

    int FBottomMargin = 4;
    int FLeftMargin = 4;
    int FBorderWidth = 1;
    // The skin file's border sizes, transparent colour, shape rows and composed bottom border.
    TkivFrameSkinFields FSkin;
    bool FDestroying = false;
    bool FPlacing = false;

    TColor FMenuBarColor = clBtnFace;
    TColor FMenuBarToColor = clBtnFace;
    TColor FBorderColor = clBlack;
    TColor FControlButtonColor = clBtnFace;
    TColor FControlButtonToColor = clBtnFace;
    int FRoundCorner = 0;
    int FRoundCornerBottom = 0;
    bool FDrawChildCaptions = true;
    bool FDrawChildMenus = true;
};

// Registers TkivMDIForm for stored forms.
void RegisterKivformMdiClasses();
