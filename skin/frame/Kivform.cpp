// The skinned form: taking the host over and giving it back, the published properties, applying a
// look, notifications and the application's key hook.
#include "skin/frame/Kivform.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "skin/controls/Kivcontrols.h"
#include "skin/controls/Kivimagepanel.h"
#include "skin/frame/KivformSkin.h"
#include "skin/frame/Kivpopupmenu.h"
#include "skin/theme/Kivpublic.h"

#include <QTimer>
#include <algorithm>

namespace {

// Shows a message box through the application object; with no application the text is dropped and
// nothing is shown.
void ShowFrameBox(const String& Text, const String& Caption, UINT Flags)
{
    if (Application)
        Application->MessageBox(Text, Caption, Flags);
}

}  // namespace

// Starts at 0 for the process and is shared by every frame, not kept per host.
int TkivForm::MaximizedSizeCount = 0;

// ---------------------------------------------------------------------------------------------
// Takeover

TkivForm::TkivForm(TComponent* AOwner)
    : TCustomPanel(AOwner),
      FProcTarget(std::make_shared<TkivForm*>(nullptr))
{
    // An owner that is not a form leaves the frame a plain panel with no host, so FHostForm stays
    // null and every host-dependent setter below skips its host work.
    auto* host = dynamic_cast<TCustomForm*>(AOwner);
    if (!host)
        return;
    // One frame per host: a second one stays a plain panel.
    for (int i = 0; i < host->ControlCount(); ++i) {
        // A TkivForm already among the host's child controls means the host is taken, so this
        // frame stays inert.
        auto* other = dynamic_cast<TkivForm*>(host->Controls(i));
        if (other && other != this)
            return;
    }
    // A frame made in code may not be parented yet, so owned frames count too, but only one that
    // has taken this same host and is not being destroyed.
    for (int i = 0; i < host->ComponentCount(); ++i) {
        auto* other = dynamic_cast<TkivForm*>(host->Components(i));
        if (other && other != this && other->FHostForm == host && !other->FDestroying)
            return;
    }
    TakeOver(host);
}

// Valid only after FHostForm is set, since it dereferences the host without a null check.
int TkivForm::MeasureMargin(bool Bottom) const
{
    TCustomForm* host = FHostForm;
    if (host->HasCaption()) {
        // Decorated by the window manager: the frame the system keeps once the caption goes.
        if (host->BorderStyle() == bsNone)
            return 0;
        // The window manager still decorates the host, so the measured client rectangle shows no
        // frame; the thickness the system keeps once the caption goes is chosen instead.
        return (DWORD(host->WindowLongValue(GWL_STYLE)) & WS_THICKFRAME) ? 4 : 3;
    }
    const TRect in = host->NonClientInsets();
    if (Bottom) {
        // Top + Height - the screen y of the client rectangle's bottom edge.
        const int clientBottom = host->Top() + in.Top + host->ClientHeight();
        // This reduces to Height - in.Top - ClientHeight; for example 300 - 23 - 273 gives a
        // bottom margin of 4.
        return host->Top() + host->Height() - clientBottom;
    }
    // The Left terms cancel, so the left margin is the left non-client inset.
    return host->Left() + in.Left - host->Left();
}

void TkivForm::TakeOver(TCustomForm* Host)
{
    // Set first: SetUIStyle, SetCaption and the other calls below act on the host only when
    // FHostForm is non-null.
    FHostForm = Host;

    // The host's system frame.
    if (Host->FormStyle() == fsMDIChild) {
        TCustomForm* main = FindMDIParent(Host);
        if (!main && Application)
            main = Application->MainForm();
        // An MDI child's margins come from the MDI form it lives in (or the main form); with
        // neither, both read 0.
        FBottomMargin = main ? int(SendMessageA(main->Handle(), KIVM_GETMDIBOTTOMMARGIN, 0, 0)) : 0;
        FLeftMargin = main ? int(SendMessageA(main->Handle(), KIVM_GETMDILEFTMARGIN, 0, 0)) : 0;
    } else {
        FBottomMargin = MeasureMargin(true);
        FLeftMargin = MeasureMargin(false);
    }
    // Both margins pass through KivFrameSaneMargin, whether they were measured or asked of the MDI
    // form.
    FBottomMargin = KivFrameSaneMargin(FBottomMargin);
    FLeftMargin = KivFrameSaneMargin(FLeftMargin);

    // The MDI maximise and restore bookkeeping starts fresh for each takeover.
    FMDIMaxScrolled = FMDIRestoredOnce = FMDIStartedMaximized = false;
    Host->SetBorderWidth(0);
    // These bounds are the size a host created maximised returns to; Loaded takes them again for a
    // stored host.
    FCreateBounds = Host->BoundsRect();
    FCreatedMaximized = Host->WindowState() == wsMaximized;

    SetParent(Host);

    // The title bar; no menu bar yet.
    FTitleBar = new TkivTitleBar(this);
    FTitleBar->SetParent(this);
    // The menu bar colours start as the panel colour; SetUIStyle below overwrites them from the
    // look.
    FMenuBarColor = FMenuBarToColor = TControl::Color();
    FMenuBarHeight = 22;

    // Runs with the host and title bar already in place, so the look also reaches the title bar,
    // the region, the frame and the host's minimum height. Contained controls are not restyled
    // because FUIStyleAutoUpdateSub is false.
    SetUIStyle(DeepBlue);
    FUIStyleAutoUpdateSub = false;
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetAlign(alClient);

    SetCaption(Host->Caption());
    SetTitleBarVisible(true);
    // Set explicitly because SetTitleBarVisible returns early when the bar already has that
    // visibility, which would leave FTitleBarWanted unrecorded.
    FTitleBarWanted = true;
    FInternalTitleBarChange = false;
    TControl::SetText(QStringLiteral(" "));

    Host->SetScaled(false);
    // The original style is kept before bsNone, bsSingle and bsToolWindow hosts are switched to
    // bsDialog.
    FOriginalBorderStyle = Host->BorderStyle();
    if (FOriginalBorderStyle == bsNone || FOriginalBorderStyle == bsSingle || FOriginalBorderStyle == bsToolWindow)
        Host->SetBorderStyle(bsDialog);

    const HWND h = Host->Handle();
    KivFrameStripCaptionBits(h);
    Host->SetAutoScroll(false);

    // The previous procedure is captured by value, so the wrapper can still forward to it after
    // the frame is gone.
    FOldWndProc = Host->WindowProc;
    *FProcTarget = this;
    std::shared_ptr<TkivForm*> target = FProcTarget;
    std::function<void(TMessage&)> previous = FOldWndProc;
    // The wrapper reaches the frame only through the shared slot. Once ReleaseHost nulls that
    // slot, every message goes to the previous procedure, so a host that outlives its frame never
    // calls into freed memory.
    Host->WindowProc = [target, previous](TMessage& m) {
        if (TkivForm* frame = *target)
            frame->NewParentWndProc(m);
        else if (previous)
            previous(m);
    };

    // The events object has no owner; the unique_ptr frees it. It captures this, so ReleaseHost
    // resets it before the frame goes away.
    FAppEvents = std::make_unique<TApplicationEvents>(nullptr);
    FAppEvents->OnMessage = [this](TMsg& m, bool& handled) { OnApplicationMessage(m, handled); };

    KivFrameRefresh(h);
}

void TkivForm::ReleaseHost()
{
    // Runs once: FDestroying marks it done, and a frame without a host only records that it is
    // going.
    if (!FHostForm || FDestroying) {
        FDestroying = true;
        return;
    }
    // The menu is detached only while it still shows its bar here, so it never calls back into
    // this frame afterwards.
    if (auto* menu = dynamic_cast<TkivMainMenu*>(FMenu); menu && menu->MenuBarHost() == this)
        menu->SetMenuBarHost(nullptr);
    FDestroying = true;
    *FProcTarget = nullptr;
    FAppEvents.reset();
    TCustomForm* host = FHostForm;
    // A host being destroyed keeps the wrapped procedure and its caption bits, which then just
    // forwards to the old procedure.
    if (host->ComponentState() & csDestroying)
        return;
    host->WindowProc = FOldWndProc;
    // Caption bits can be restored only on an existing window handle.
    if (host->HandleAllocated())
        KivFrameRestoreCaptionBits(host->Handle());
}

TkivForm::~TkivForm()
{
    // ReleaseHost comes first, while the host and the title bar still exist; the owned bars are
    // freed afterwards and their pointers nulled.
    ReleaseHost();
    TComponent::Destroying();
    FAppEvents.reset();
    delete FMenuBar;
    FMenuBar = nullptr;
    delete FTitleBar;
    FTitleBar = nullptr;
}

void TkivForm::ReAssign()
{
    if (!FHostForm || !FHostForm->HandleAllocated())
        return;
    const HWND h = FHostForm->Handle();
    // The caption bits are cleared only when the host shows WS_CAPTION again; otherwise nothing
    // happens.
    if (DWORD(GetWindowLong(h, GWL_STYLE)) & WS_CAPTION)
        KivFrameClearCaptionBits(h);
}

// ---------------------------------------------------------------------------------------------
// Applying a look

void TkivForm::SetUIStyle(TkivUIStyle Value)
{
    // The host's bounds before the look changes; only an MDI child gets them back after the look
    // is applied.
    const TRect remembered = FHostForm ? FHostForm->BoundsRect() : TRect();
    FTheme.SetStyle(Value);
    // A skin file, when one is in use, wins over the built-in style.
    if (FTheme.UsingFile())
        ApplySkinLook(FTheme.File());
    else
        ApplyBuiltInLook(FTheme.Effective());

    if (FTitleBar) {
        FTitleBar->SetFileTheme(FTheme.File());
        FTitleBar->SetUIStyle(Value);
    }
    if (auto* menu = dynamic_cast<TkivMainMenu*>(FMenu)) {
        menu->SetFileTheme(FTheme.File());
        menu->SetUIStyle(Value);
    }
    if (FUIStyleAutoUpdateSub)
        ContainerApplyUIStyle(this, Value, FTheme.File());

    // Without a host only the panel repaints; the frame, region and constraints belong to the
    // host.
    if (!FHostForm) {
        Invalidate();
        return;
    }
    if (GetMDIChild())
        FHostForm->SetBoundsRect(remembered);
    if (FHostForm->HandleAllocated())
        KivFrameRefresh(FHostForm->Handle());
    Invalidate();
    PaintFormBorder();
    RegionWindow();
    const int titleHeight = FTitleBar ? FTitleBar->Height() : 0;
    // For example, a menu bar of 22, a title bar of 25 and a skin bottom of 0 give a minimum
    // height of 50. The title bar's Height counts even while it is hidden.
    FHostForm->Constraints()->SetMinHeight(GetMenuBarHeight() + titleHeight + FSkin.SkinBottomHeight + 3);
}

void TkivForm::ApplySkinLook(TkivFileTheme* Theme)
{
    TControl::SetColor(Theme->GetColor(SKIN2_FORMCOLOR));
    SetMenuBarColor(Theme->GetColor(SKIN2_MENUBARSTARTCOLOR));
    SetMenuBarToColor(Theme->GetColor(SKIN2_MENUBARENDCOLOR));
    // FSkin takes the skin's border sizes and pictures, and also configures the title bar.
    FSkin.ApplySkin(Theme, FTitleBar);
}

void TkivForm::ApplyBuiltInLook(TkivUIStyle Effective)
{
    // The skin state and bottom radius are cleared so that nothing from an earlier skin file
    // lingers in the built-in look.
    SetRoundCornerBottom(0);
    FSkin.ClearSkin();
    SetBorderColor(GetInsideThemeColor(Effective, KIV_THEME_FORM_BORDER_COLOR));
    SetBorderWidth(GetInsideThemeInt(Effective, KIV_THEME_FORM_BORDERWIDTH));
    TControl::SetColor(GetInsideThemeColor(Effective, KIV_THEME_FORM_BACKGROUND_COLOR));
    // Both menu bar colours equal the form colour, so the gradient draws flat.
    SetMenuBarColor(TControl::Color());
    SetMenuBarToColor(TControl::Color());
    SetRoundCorner(GetInsideThemeInt(Effective, KIV_THEME_FORM_ROUNDCORNER));
}

void TkivForm::SetFileTheme(TkivFileTheme* Value)
{
    // The same pointer again is a no-op, including null to null.
    if (Value == FTheme.File())
        return;
    if (FHostForm && (ComponentState() & csLoading) && Value && Value->Owner() != FHostForm) {
        // This happens only while a stored form is read with a theme owned elsewhere: the client
        // area grows by 4 in width and 3 in height.
        FHostForm->SetClientHeight(FHostForm->ClientHeight() + 3);
        FHostForm->SetClientWidth(FHostForm->ClientWidth() + 4);
    }
    FTheme.SetFile(Value);
    // The current style is re-applied, which now resolves through the new file, or through the
    // built-in look when the file is null.
    SetUIStyle(UIStyle());
}

// ---------------------------------------------------------------------------------------------
// Properties

bool TkivForm::TitleBarCustom() const { return FTitleBar && FTitleBar->Custom(); }

void TkivForm::SetTitleBarCustom(bool Value)
{
    if (FTitleBar)
        FTitleBar->SetCustom(Value);
}

void TkivForm::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    PaintFormBorder();
}

void TkivForm::SetBorderWidth(int Value)
{
    FFrameBorderWidth = Value;
    PaintFormBorder();
}

bool TkivForm::TitleBarVisible() const { return FTitleBar && FTitleBar->Visible(); }

void TkivForm::SetTitleBarVisible(bool Value)
{
    if (!FTitleBar || Value == FTitleBar->Visible())
        return;
    // FTitleBarWanted records only outside requests; changes made with FInternalTitleBarChange set
    // leave the wanted state alone.
    if (!FInternalTitleBarChange)
        FTitleBarWanted = Value;
    FTitleBar->SetVisible(Value);
    FTitleBar->SetTop(0);
    PaintFormBorder();
    // The region is recomputed because RoundCorner reads 0 while the bar is hidden.
    RegionWindow();
}

String TkivForm::Caption() const { return FTitleBar ? FTitleBar->Caption() : TControl::Caption(); }

void TkivForm::SetCaption(const String& Value)
{
    if (!FTitleBar) {
        TControl::SetCaption(Value);
        return;
    }
    FTitleBar->SetCaption(Value);
    // The host caption is kept in step with the title bar.
    if (FHostForm)
        FHostForm->SetCaption(Value);
}

void TkivForm::SetFormPanel(TCustomPanel* Value)
{
    if (Value == this) {
        ShowFrameBox(QStringLiteral("Sorry, you can't select the Form assign to FormPanel property"),
                     QStringLiteral("Error"), MB_OK | MB_ICONERROR);
        return;
    }
    // The free notification moves from the old panel to the new one; setting the same panel again
    // keeps its existing notification.
    if (FFormPanel && FFormPanel != Value)
        RemoveFreeNotification(FFormPanel);
    FFormPanel = Value;
    // The component pointer is kept separately so that a removal notice can still match the panel
    // by address.
    FFormPanelComponent = Value;
    if (!Value)
        return;
    FreeNotification(Value);
    Value->SetAlign(alClient);
    // A TPanel loses its bevels and caption; an image panel that is not a TPanel loses only its
    // caption.
    if (dynamic_cast<TPanel*>(Value)) {
        Value->SetBevelOuter(bvNone);
        Value->SetBevelInner(bvNone);
        Value->SetCaption(String());
    } else if (dynamic_cast<TkivImagePanel*>(Value)) {
        Value->SetCaption(String());
    }
}

TCollection* TkivForm::TitleBarButtons() const { return FTitleBar ? FTitleBar->ButtonsCollection() : nullptr; }

void TkivForm::SetTitleBarButtons(TCollection* Value)
{
    if (FTitleBar)
        FTitleBar->SetButtonsCollection(Value);
}

TCollection* TkivForm::TitleBarSections() const { return FTitleBar ? FTitleBar->SectionsCollection() : nullptr; }

void TkivForm::SetTitleBarSections(TCollection* Value)
{
    if (FTitleBar)
        FTitleBar->SetSectionsCollection(Value);
}

// With no title bar this reads true.
bool TkivForm::TitleBarDrawAppIcon() const { return !FTitleBar || FTitleBar->DrawAppIcon(); }

void TkivForm::SetTitleBarDrawAppIcon(bool Value)
{
    if (FTitleBar)
        FTitleBar->SetDrawAppIcon(Value);
}

TFont* TkivForm::Font() const { return FTitleBar ? FTitleBar->Font() : TControl::Font(); }

void TkivForm::SetFont(const TFont* Value) { Font()->Assign(Value); }

int TkivForm::RoundCorner() const { return FTitleBar && FTitleBar->Visible() ? FTitleBar->RoundCorner() : 0; }

void TkivForm::SetRoundCorner(int Value)
{
    if (FTitleBar)
        FTitleBar->SetRoundCorner(Value);
    RegionWindow();
}

int TkivForm::RoundCornerBottom() const
{
    return FTitleBar && FTitleBar->Visible() ? FTitleBar->RoundCornerBottom() : 0;
}

void TkivForm::SetRoundCornerBottom(int Value)
{
    if (FTitleBar)
        FTitleBar->SetRoundCornerBottom(Value);
    RegionWindow();
}

TColor TkivForm::InactiveCaptionColor() const
{
    return FTitleBar ? FTitleBar->InactiveCaptionColor() : clInactiveCaption;
}

void TkivForm::SetInactiveCaptionColor(TColor Value)
{
    if (FTitleBar)
        FTitleBar->SetInactiveCaptionColor(Value);
}

void TkivForm::AddHelpButton()
{
    if (FTitleBar)
        FTitleBar->AddHelpBtn();
}

// The 3 extra pixels count only while the bar is visible.
int TkivForm::GetTitleBarHeight() const { return FTitleBar && FTitleBar->Visible() ? FTitleBar->Height() + 3 : 0; }

int TkivForm::GetMenuBarHeight() const { return FMenuBar && FMenuBar->Visible() ? FMenuBar->Height() : 0; }

bool TkivForm::GetMDIChild() const { return FHostForm && FHostForm->FormStyle() == fsMDIChild; }

HWND TkivForm::MDIClient() const
{
    // This is null when the host is not an MDI child or has no MDI form to report to.
    TCustomForm* parent = GetMDIChild() ? FindMDIParent(FHostForm) : nullptr;
    return parent ? parent->ClientHandle() : nullptr;
}

int TkivForm::FrameInset() const { return FSkin.FrameInset(FBottomMargin); }

// ---------------------------------------------------------------------------------------------
// Notifications

void TkivForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation == opInsert) {
        // At design time a menu dropped on the host is looked at once it is complete (menus join
        // their owner as the framework's class).
        if (FHostForm && Designing() && !(ComponentState() & csLoading) && !g_KivkitConverting &&
            dynamic_cast<TMainMenu*>(AComponent)) {
            QPointer<TMainMenu> menu = static_cast<TMainMenu*>(AComponent);
            // The check is deferred until the menu's construction finishes. QPointer and
            // FDestroying guard against the menu or the frame going first.
            QTimer::singleShot(0, this, [this, menu] {
                if (!menu || FDestroying)
                    return;
                if (menu->ClassName() != QLatin1String("TkivMainMenu")) {
                    ShowFrameBox(QStringLiteral("Strongly recommend you to use \"TkivMainMenu\" instead of "
                                                "\"TMainMenu\".\r\n\r\nIf you still want to use TMainForm, "
                                                "\r\n\r\nset ") +
                                     FHostForm->Name() + QStringLiteral("'s MENU property to NIL please.") +
                                     QStringLiteral("\r\n\r\n") + QStringLiteral("And set ") + Name() +
                                     QStringLiteral("'s MENU property to this Menu when you finished designing "
                                                    "the menu."),
                                 QStringLiteral("Information"), MB_OK | MB_ICONINFORMATION);
                } else if (menu->Owner() == FHostForm && !FMenu) {
                    // The menu is adopted only if the host owns it and no Menu is set yet.
                    SetMenu(menu);
                }
            });
        }
        // Every operation other than insert is handled below as a removal.
        return;
    }
    if (AComponent == this) {
        ReleaseHost();
        return;
    }
    if (AComponent == FTitleBar)
        FTitleBar = nullptr;
    if (AComponent == FMenuBar)
        FMenuBar = nullptr;
    if (AComponent && AComponent == FFormPanelComponent) {
        FFormPanel = nullptr;
        FFormPanelComponent = nullptr;
    }
    if (AComponent && AComponent == FMenuComponent) {
        // The menu is going: forgotten first, then the bar goes.
        FMenu = nullptr;
        FMenuComponent = nullptr;
        DestroyMenuBar();
    }
    // When the linked theme goes, the contained controls and the frame fall back to DeepBlue with
    // no file.
    if (FTheme.Removed(AComponent, Operation)) {
        ContainerApplyUIStyle(this, DeepBlue, nullptr);
        SetUIStyle(DeepBlue);
    }
}

void TkivForm::Loaded()
{
    TCustomPanel::Loaded();
    // A stored host gets its stored client size once its whole definition is read: that is the
    // size a host created maximised returns to.
    if (FHostForm && FCreatedMaximized)
        FCreateBounds = FHostForm->BoundsRect();
    // The shape follows the size the stored definition gave the host.
    RegionWindow();
}

// ---------------------------------------------------------------------------------------------
// The application's key hook

void TkivForm::OnApplicationMessage(TMsg& Msg, bool& Handled)
{
    // A message that another frame's hook already handled is left alone, so one Alt+Space opens
    // one system menu.
    if (FDestroying || !FHostForm || Handled)
        return;
    if (Msg.message == WM_SYSCHAR && LOWORD(Msg.wParam) == ' ') {
        if (!FTitleBar)
            return;
        TCustomForm* main = Application && Application->MainForm() ? Application->MainForm() : FHostForm;
        Handled = true;
        // The menu appears at the main form's left edge, one title-bar height below its top.
        FTitleBar->SystemMenu()->Popup(main->Left(), main->Top() + FTitleBar->Height());
        return;
    }
    if (Msg.message == WM_KEYDOWN) {
        TMessage m{Msg.message, Msg.wParam, Msg.lParam, 0};
        ProcessKeyPress(m);
        // The key counts as handled only when the menu's shortcut took it.
        Handled = m.Result != 0;
    }
}

void TkivForm::ProcessKeyPress(TMessage& Message)
{
    Message.Result = 0;
    // Result stays 0 unless a Menu is set and the host has the focus and is the screen's active
    // form.
    if (!FHostForm || !FMenu || !FormHasFocus(FHostForm))
        return;
    if (!Screen || Screen->ActiveForm() != FHostForm)
        return;
    if (FMenu->IsShortCut(Message))
        Message.Result = 1;
}

// ---------------------------------------------------------------------------------------------
// Registration

void RegisterKivformClasses()
{
    // A static flag makes repeated calls register each class only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterSkinControlClasses();
    RegisterKivpopupmenuClasses();
    RegisterKivmainmenuClasses();
    RegisterKivtitlebarClasses();
    RegisterClass<TkivForm>("TkivForm");
    RegisterKivformMdiClasses();
    RegisterKivformPopupClasses();
}
