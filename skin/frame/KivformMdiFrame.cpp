// The skinned MDI frame's hold on its windows: the form's window procedure, the MDI client's
// window procedure, the non-client frame painted on the whole-window canvas and the window's
// shape.
#include "skin/frame/KivformMdi.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Regions.h"
#include "framework/Resources.h"
#include "skin/frame/Kivform.h"
#include "skin/frame/KivformSkin.h"
#include "skin/frame/Kivmenu.h"
#include "skin/theme/Kivpublic.h"

#include <algorithm>

namespace {

// Handled by the MDI client like WM_PAINT.
constexpr UINT WM_CLIENTPAINT63 = 0x003F;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The form's window procedure

void TkivMDIForm::NewParentWndProc(TMessage& Message)
{
    // Each message, the frame queries below included, goes straight to the saved procedure here;
    // when none is saved the message is left unanswered.
    if (FDestroying || !FHostForm) {
        if (FOldWndProc)
            FOldWndProc(Message);
        return;
    }
    // Kept in a local so that the checks made after the pass-on read the same form the message
    // came in for.
    TCustomForm* host = FHostForm;
    const UINT msg = Message.Msg;
    if (msg == WM_NCCALCSIZE) {
        // The frame's bottom and left margins and its border width shape the non-client size; the
        // message still goes on to KivFramePassOn below.
        FSkin.CalcSize(Message, FBottomMargin, FLeftMargin, FBorderWidth);
    } else if (msg == KIVM_GETFRAMEINSET) {
        // These three queries are answered here and return at once without the old procedure, so a
        // child form reads the frame inset and the MDI margins from this component.
        Message.Result = FrameInset();
        return;
    } else if (msg == KIVM_GETMDIBOTTOMMARGIN) {
        Message.Result = FBottomMargin;
        return;
    } else if (msg == KIVM_GETMDILEFTMARGIN) {
        Message.Result = FLeftMargin;
        return;
    }
    // All other messages get their default handling first, so that the skinned painting below
    // lands over whatever that handling drew.
    KivFramePassOn(Message, FOldWndProc);
    // Checked again after the pass-on, which may have cleared the procedure's target or started
    // destroying the form; past this point members are used freely.
    if (FDestroying || !*FProcTarget || (host->ComponentState() & csDestroying))
        return;

    const bool minimized = host->WindowState() == wsMinimized;
    switch (msg) {
    case WM_KEYDOWN:
        ProcessKeyPress(Message);
        break;
    case WM_NCPAINT:
        if (minimized) {
            FOldWndProc(Message);
            break;
        }
        KivFrameRepaintTitleBar(FTitleBar);
        PaintBorder();
        break;
    case CM_RECREATEWND:
        // The form's caption style is cleared again whenever the window is recreated with it.
        if (host->HandleAllocated() && (DWORD(GetWindowLong(host->Handle(), GWL_STYLE)) & WS_CAPTION))
            KivFrameClearCaptionBits(host->Handle());
        break;
    case WM_ACTIVATE:
        if (FTitleBar)
            FTitleBar->SetActive(LOWORD(Message.WParam) != 0);
        PaintBorder();
        break;
    case WM_NCACTIVATE:
        if (minimized) {
            FOldWndProc(Message);
            break;
        }
        KivFrameRepaintTitleBar(FTitleBar);
        PaintBorder();
        // Returning 1 lets the activation change proceed, with the frame already painted by this
        // component.
        Message.Result = 1;
        break;
    case WM_SIZE: {
        const bool maximized = host->WindowState() == wsMaximized;
        // At design time a maximised form is neither moved onto the work area nor repainted or
        // reshaped.
        if (maximized && Designing())
            break;
        if (maximized)
            KivFramePlaceOnWorkArea(host, FPlacing);
        PaintBorder();
        RegionWindow();
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The MDI client's window procedure

void TkivMDIForm::NewClientWndProc(TMessage& Message)
{
    // The client's own procedure runs first for every message, and its result is kept; the cases
    // below only add painting and menu work after it.
    Message.Result = CallWindowProc(FOldClientWndProc, FClientHandle, Message.Msg, Message.WParam, Message.LParam);
    if (Passive())
        return;
    switch (Message.Msg) {
    case WM_PAINT:
    case WM_CLIENTPAINT63:
        // The client's painting may run over the frame: the title bar comes later, the frame now.
        if (FTitleBar)
            FTitleBar->Invalidate();
        PaintBorder();
        break;
    case WM_MDIREFRESHMENU:
        UpdateMenu();
        // The form's caption is set again after a menu refresh, maximise or restore, so the title
        // bar is rebuilt for the child's new state.
        SetCaption(FHostForm->Caption());
        break;
    case WM_MDIMAXIMIZE:
        ShowControlButtons();
        SetCaption(FHostForm->Caption());
        break;
    case WM_MDIRESTORE:
        HideControlButtons();
        SetCaption(FHostForm->Caption());
        break;
    case WM_MDITILE:
        // The client has already run its own arrangement; Tile and Cascade then apply the
        // component's arrangement over it.
        Tile();
        break;
    case WM_MDICASCADE:
        Cascade();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Frame painting

void TkivMDIForm::PaintBorder()
{
    if (Passive() || !FHostForm->HandleAllocated())
        return;
    if (FHostForm->WindowState() == wsMinimized && !Designing())
        return;
    // A non-zero form BorderWidth is reset on each paint, because the painted frame supplies the
    // border itself.
    if (FHostForm->BorderWidth() != 0)
        FHostForm->SetBorderWidth(0);
    const HWND h = FHostForm->Handle();
    // The scope holds the window DC for the whole paint; if no DC is obtained the frame is left
    // unpainted.
    TkivWindowDCScope scope{h, GetWindowDC(h)};
    if (!scope.DC)
        return;
    // Width and Height are the whole window, matching the window DC, whose origin is the window's
    // top-left corner.
    const int W = FHostForm->Width(), H = FHostForm->Height();
    if (FTheme.UsingFile()) {
        TkivSkinFrame frame;
        FillSkinFrame(frame);
        KivSkinFramePaint(*scope.DC, frame);
    } else {
        PaintBuiltInBorder(*scope.DC, W, H);
    }
}

void TkivMDIForm::PaintBuiltInBorder(TCanvas& C, int W, int H)
{
    const bool titleVisible = FTitleBar && FTitleBar->Visible();
    TkivBuiltInBorder border;
    border.W = W;
    border.H = H;
    border.BorderWidth = FBorderWidth;
    border.BorderColor = FBorderColor;
    // The frame has no colour of its own: the menu bar's colour fills the top rows and strips.
    border.Fill = FMenuBarColor;
    border.TitleBar = FTitleBar;
    border.TitleRowsAnyBorder = false;
    border.RoundCorner = FRoundCorner;
    border.Designing = Designing();
    // The side strips start below the title bar and the menu panel, each counted only while
    // visible.
    border.SideStripTop = GetTitleBarHeight();
    border.BottomStripRows = 3;
    border.MenuStrips = FMenuPanel && FMenuPanel->Visible() && FMenuBar && FMenuBar->Visible();
    // With a visible 24-pixel title bar the strips beside the menu start at row 27; with the title
    // bar hidden they start at row 3.
    border.MenuStripTop = (titleVisible ? FTitleBar->Height() : 0) + 3;
    border.MenuStripHeight = FMenuBar ? FMenuBar->Height() : 0;
    border.MenuGradient = false;
    // The bar's own colour is used when a bar exists, else the MenuBarColor property.
    border.MenuBarFill = FMenuBar ? FMenuBar->Color() : FMenuBarColor;
    KivFramePaintBuiltIn(C, border);
}

void TkivMDIForm::FillSkinFrame(TkivSkinFrame& Frame)
{
    // The menu strips are drawn under the same condition as in the built-in frame: panel and bar
    // both visible.
    KivFrameFillSkinFrame(Frame,
                          {FTheme.File(), FHostForm, FTitleBar, FMenuBar,
                           FMenuPanel && FMenuPanel->Visible() && FMenuBar && FMenuBar->Visible(), FMenuBarColor,
                           FMenuBarToColor},
                          FSkin);
}

// ---------------------------------------------------------------------------------------------
// The window's shape

void TkivMDIForm::RegionWindow()
{
    if (Passive() || !FHostForm->HandleAllocated() || Designing())
        return;
    const HWND h = FHostForm->Handle();
    if (FTheme.UsingFile()) {
        const bool shaped = FSkin.TitleNeedsRegion || FSkin.BottomNeedsRegion;
        // When the skin's title or bottom rows shape the window, the title bar is made to paint
        // before the new region is set.
        if (shaped && FTitleBar)
            FTitleBar->ForcePaint();
        TkivSkinFrame frame;
        FillSkinFrame(frame);
        HRGN region = KivSkinFrameRegion(frame);
        // SetWindowRgn takes ownership of the region only on success; on failure it is still held
        // here and is deleted.
        if (region && !SetWindowRgn(h, region, TRUE))
            DeleteObject(region);
        return;
    }
    // The radii follow the title bar: none while it is hidden.
    const bool titleVisible = FTitleBar && FTitleBar->Visible();
    // Negative radii are clamped, so a RoundCorner of -5 gives 0 and 8 gives 8, while a hidden
    // title bar gives square corners.
    KivFrameRoundRegion(h, FHostForm->Width(), FHostForm->Height(), titleVisible ? std::max(0, FRoundCorner) : 0,
                        titleVisible ? std::max(0, FRoundCornerBottom) : 0);
}
