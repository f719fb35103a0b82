// The skinned form's hold on its host window: the host's window procedure, size changes, the
// client background, the non-client frame painted on the whole-window canvas, and the window's
// shape.
#include "skin/frame/Kivform.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Resources.h"
#include "framework/Regions.h"
#include "skin/frame/KivformSkin.h"
#include "skin/theme/Kivpublic.h"

#include <algorithm>

namespace {

// Notifications that may give the host its caption bits back: the window made anew, the window
// floated out of a dock site (the framework has no docking and never sends it), and the
// framework's reflected parent notification.
constexpr UINT CM_FLOAT = CM_BASE + 58;
constexpr UINT CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY;
static_assert(CN_PARENTNOTIFY == 0xBE10);

}  // namespace

// ---------------------------------------------------------------------------------------------
// The host's window procedure

void TkivForm::NewParentWndProc(TMessage& Message)
{
    if (FDestroying || !FHostForm) {
        if (FOldWndProc)
            FOldWndProc(Message);
        return;
    }
    TCustomForm* host = FHostForm;
    const UINT msg = Message.Msg;

    // WM_NCCALCSIZE is reshaped by the skin with the margins and frame border width before the
    // previous procedure sees it. KIVM_GETFRAMEINSET is answered here alone and returns without
    // reaching the previous procedure.
    if (msg == WM_NCCALCSIZE) {
        FSkin.CalcSize(Message, FBottomMargin, FLeftMargin, FFrameBorderWidth);
    } else if (msg == KIVM_GETFRAMEINSET) {
        Message.Result = FrameInset();
        return;
    }
    // Every other message, WM_NCCALCSIZE included, is handled by the previous procedure first. The
    // switch below then adds the frame's work on top of that result.
    KivFramePassOn(Message, FOldWndProc);
    // The previous procedure may have ended the frame (a handler freed it).
    if (FDestroying || !*FProcTarget)
        return;

    // The state is read after the previous procedure ran, so it reflects what that procedure left
    // behind.
    const bool minimized = host->WindowState() == wsMinimized;
    switch (msg) {
    case WM_MDIACTIVATE:
        // WM_MDIACTIVATE's LParam names the child being activated. When it is this host, the MDI
        // client refreshes its menu and the title bar turns active; otherwise this child is losing
        // activation.
        if (host->HandleAllocated() && HWND(Message.LParam) == host->Handle()) {
            if (HWND client = MDIClient())
                SendMessageA(client, WM_MDIREFRESHMENU, WPARAM(host->Handle()), 0);
            if (FTitleBar)
                FTitleBar->SetActive(true);
        } else if (FTitleBar) {
            FTitleBar->SetActive(false);
        }
        break;
    case WM_KEYDOWN:
        ProcessKeyPress(Message);
        break;
    case WM_SHOWWINDOW:
        // The host never shows a menu bar of its own (the framework's forms have none).
        break;
    case WM_DESTROY:
        // When an MDI child closes, the client's menu is refreshed only if this is the last child.
        // A maximised child is also sent WM_MDIRESTORE through the client.
        if (GetMDIChild() && Application) {
            if (HWND client = MDIClient()) {
                const int children = FindMDIParent(host)->MDIChildCount();
                if (children == 1)
                    SendMessageA(client, WM_MDIREFRESHMENU, WPARAM(host->Handle()), 0);
                if (host->WindowState() == wsMaximized)
                    SendMessageA(client, WM_MDIRESTORE, WPARAM(host->Handle()), 0);
            }
        }
        break;
    case WM_ACTIVATE:
        if (FTitleBar)
            FTitleBar->SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
        PaintFormBorder();
        break;
    case WM_NCACTIVATE:
        // A minimised host keeps the system's own non-client drawing, so the previous procedure is
        // called here a second time.
        if (minimized) {
            FOldWndProc(Message);
            break;
        }
        KivFrameRepaintTitleBar(FTitleBar);
        PaintFormBorder();
        // A nonzero WM_NCACTIVATE result lets the activation change go ahead, after the frame has
        // painted its own caption and border.
        Message.Result = 1;
        break;
    case WM_NCPAINT:
        if (minimized) {
            FOldWndProc(Message);
            break;
        }
        KivFrameRepaintTitleBar(FTitleBar);
        PaintFormBorder();
        break;
    case CM_RECREATEWND:
    case CM_FLOAT:
    case CN_PARENTNOTIFY:
        // Each of these may bring the host's caption bits back, so the frame takes the host over
        // again.
        ReAssign();
        break;
    case WM_SIZE:
        SizeChanged();
        break;
    case WM_NCHITTEST:
        // An MDI child whose original border was bsSingle cannot be resized. Hit codes from HTLEFT
        // to HTBOTTOMRIGHT, the sizing edges and corners, are turned into HTBORDER.
        if (GetMDIChild() && FOriginalBorderStyle == bsSingle && Message.Result >= HTLEFT &&
            Message.Result <= HTBOTTOMRIGHT)
            Message.Result = HTBORDER;
        break;
    default:
        break;
    }
}

// Runs after the previous procedure has handled WM_SIZE. It keeps the bookkeeping for a host
// created maximised, places a maximised top-level host on the work area, repaints the frame, hides
// or shows a maximised MDI child's title bar, and finally reshapes the window.
void TkivForm::SizeChanged()
{
    TCustomForm* host = FHostForm;
    // A stored host sized while its definition is read is not a window that changes size yet.
    if ((ComponentState() | host->ComponentState()) & csLoading)
        return;
    const bool maximized = host->WindowState() == wsMaximized;
    if (maximized && Designing())
        return;

    // A host created maximised is handled by kind. An MDI child marks itself as already shifted
    // and as started maximised, so its first restore skips the shift back. A top-level host counts
    // its maximised size changes: the first two raise the count from 0 to 2, and the third sets
    // wsMaximized again.
    if (FCreatedMaximized) {
        if (GetMDIChild()) {
            FMDIMaxScrolled = true;
            FCreatedMaximized = false;
            FMDIStartedMaximized = true;
        } else if (maximized) {
            if (MaximizedSizeCount == 2)
                host->SetWindowState(wsMaximized);
            else
                ++MaximizedSizeCount;
        } else {
            // The first restore of a host created maximised: back to its bounds of takeover time.
            FCreatedMaximized = false;
            PlaceControl(host, FCreateBounds);
        }
    }

    if (maximized && !GetMDIChild())
        KivFramePlaceOnWorkArea(host, FPlacing);
    // The destroying flag is checked again after the host has been placed and before anything is
    // painted.
    if (FDestroying)
        return;

    if (FTitleBar) {
        FTitleBar->ProcessMaxBtn();
        KivFrameRepaintTitleBar(FTitleBar);
    }
    PaintFormBorder();

    // FInternalTitleBarChange is set around each SetTitleBarVisible call, marking the change as
    // the frame's own rather than the user's setting.
    if (GetMDIChild() && FTitleBar) {
        if (maximized) {
            FInternalTitleBarChange = true;
            SetTitleBarVisible(false);
            FInternalTitleBarChange = false;
            if (!FMDIMaxScrolled) {
                // Example: with a 22-pixel title bar, every control moves by 3 - 22 = -19 pixels,
                // and the restore below moves them back by 19. FMDIMaxScrolled stops either shift
                // from being applied twice.
                ScrollBy(0, 3 - FTitleBar->Height());
                FMDIMaxScrolled = true;
                if (HWND client = MDIClient())
                    SendMessageA(client, WM_MDIMAXIMIZE, WPARAM(host->Handle()), 0);
            }
        } else {
            if (FTitleBarWanted) {
                FInternalTitleBarChange = true;
                SetTitleBarVisible(true);
                FInternalTitleBarChange = false;
            }
            if (FMDIMaxScrolled) {
                // A child that started maximised was never shifted up, so only its first restore
                // skips the shift back. Every later restore applies it.
                if (!(FMDIStartedMaximized && !FMDIRestoredOnce))
                    ScrollBy(0, FTitleBar->Height() - 3);
                FMDIRestoredOnce = true;
                FMDIMaxScrolled = false;
                FTitleBar->ProcessMaxBtn();
                if (HWND client = MDIClient())
                    SendMessageA(client, WM_MDIRESTORE, 0, 0);
            }
        }
    }
    // The shape is set last, so it matches the final size and title-bar state.
    RegionWindow();
}

// Moves each direct child control by the given deltas and keeps its size.
void TkivForm::ScrollBy(int DeltaX, int DeltaY)
{
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
    }
}

// ---------------------------------------------------------------------------------------------
// Client painting

void TkivForm::Paint()
{
    if (FDestroying)
        return;
    TCanvas* canvas = Canvas();
    const TRect r = ClientRect();
    // For MacOS and Protein without a skin file, the client is filled with a tiled bitmap
    // resource. The tiled picture is cached in FBackground and rebuilt only when the look, the
    // client rectangle or the control's size changes.
    const TkivUIStyle look = FTheme.Effective();
    if (!FTheme.UsingFile() && (look == MacOS || look == Protein)) {
        // The size is kept at least 1x1, so a control with zero size still gets a valid buffer.
        const int w = std::max(1, Width()), h = std::max(1, Height());
        if (!FBackground || FBackgroundLook != look || FBackgroundRect != r || FBackground->Width() != w ||
            FBackground->Height() != h) {
            TBitmap tile;
            tile.LoadFromResourceName(HInstance, look == MacOS ? QStringLiteral("MACOS_FORM_BACKGROUND")
                                                               : QStringLiteral("PROTEIN_FORM_BACKGROUND"));
            auto buffer = std::make_unique<TBitmap>(w, h);
            TCanvas* b = buffer->Canvas();
            b->Brush()->SetBitmap(&tile);
            b->FillRect(r);
            // The brush lets go of the tile before the local bitmap goes out of scope.
            b->Brush()->SetBitmap(nullptr);
            FBackground = std::move(buffer);
            FBackgroundLook = look;
            FBackgroundRect = r;
        }
        canvas->Draw(0, 0, FBackground.get());
    } else {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(TControl::Color());
        canvas->FillRect(r);
    }
    // The frame lies outside the client area: a transparent control's paint, which has this
    // background painted under it, leaves it as it is.
    if (!PaintingUnderTransparentControl())
        PaintFormBorder();
}

void TkivForm::Resize()
{
    TCustomPanel::Resize();
    if (FTitleBar)
        FTitleBar->SetTop(0);
}

void TkivForm::Dispatch(TMessage& Message)
{
    // WM_ERASEBKGND is reported as handled and is not passed on, because Paint fills the whole
    // client rectangle itself.
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TCustomPanel::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Frame painting

void TkivForm::PaintFormBorder()
{
    if (FDestroying || !FHostForm || !FHostForm->HandleAllocated())
        return;
    // A minimised host is painted only while designing.
    if (FHostForm->WindowState() == wsMinimized && !Designing())
        return;
    const HWND h = FHostForm->Handle();
    // The frame is drawn on the DC of the whole window, taken with GetWindowDC, because it lies
    // outside the client area.
    TkivWindowDCScope scope{h, GetWindowDC(h)};
    if (!scope.DC)
        return;
    // With a skin file, the frame description is built from the skin; otherwise the built-in
    // border is drawn at the host's full size.
    if (FTheme.UsingFile()) {
        TkivSkinFrame frame;
        FillSkinFrame(frame);
        KivSkinFramePaint(*scope.DC, frame);
    } else {
        PaintBuiltInBorder(*scope.DC, FHostForm->Width(), FHostForm->Height());
    }
}

void TkivForm::PaintBuiltInBorder(TCanvas& C, int W, int H)
{
    TkivBuiltInBorder border;
    border.W = W;
    border.H = H;
    border.BorderWidth = FFrameBorderWidth;
    border.BorderColor = FBorderColor;
    border.Fill = TControl::Color();
    border.TitleBar = FTitleBar;
    border.TitleRowsAnyBorder = true;
    border.RoundCorner = RoundCorner();
    border.Designing = Designing();
    // The side strips start under the title bar's row and the menu bar.
    border.SideStripTop = GetTitleBarHeight() + GetMenuBarHeight();
    border.BottomStripRows = 2;
    border.MenuStrips = FMenuBar && FMenuBar->Visible();
    border.MenuStripTop = GetTitleBarHeight();
    border.MenuStripHeight = FMenuBar ? FMenuBar->Height() : 0;
    // The menu strips use a gradient only when the two menu-bar colours differ.
    border.MenuGradient = FMenuBarColor != FMenuBarToColor;
    border.MenuBarColor = FMenuBarColor;
    border.MenuBarToColor = FMenuBarToColor;
    border.MenuBarFill = FMenuBar ? FMenuBar->Color() : FMenuBarColor;
    KivFramePaintBuiltIn(C, border);
}

void TkivForm::FillSkinFrame(TkivSkinFrame& Frame)
{
    KivFrameFillSkinFrame(Frame,
                          {FTheme.File(), FHostForm, FTitleBar, FMenuBar, FMenuBar && FMenuBar->Visible(), FMenuBarColor,
                           FMenuBarToColor},
                          FSkin);
}

// ---------------------------------------------------------------------------------------------
// The window's shape

void TkivForm::RegionWindow()
{
    if (FDestroying || !FHostForm || !FHostForm->HandleAllocated())
        return;
    const HWND h = FHostForm->Handle();
    if (FTheme.UsingFile()) {
        TkivSkinFrame frame;
        // The skin's region applies only when it needs a title or bottom shape, and never to an
        // MDI child that is maximised or minimised.
        const bool shaped = (FSkin.TitleNeedsRegion || FSkin.BottomNeedsRegion) &&
                            !(GetMDIChild() && FHostForm->WindowState() != wsNormal);
        // The title bar is painted before FillSkinFrame, which reads from it.
        if (shaped && FTitleBar)
            FTitleBar->ForcePaint();
        FillSkinFrame(frame);
        // Clearing both flags makes KivSkinFrameRegion build no title or bottom shape, even when
        // the skin asks for one.
        if (!shaped)
            frame.TitleNeedsRegion = frame.BottomNeedsRegion = false;
        HRGN region = KivSkinFrameRegion(frame);
        if (!region)
            return;
        // A successful SetWindowRgn takes ownership of the region. The region is deleted here only
        // when it was not handed over: while designing, or when the call fails.
        if (Designing() || !SetWindowRgn(h, region, TRUE))
            DeleteObject(region);
        return;
    }
    if (Designing())
        return;

    // Negative corner radii are clamped to 0 before the rounded region is built.
    KivFrameRoundRegion(h, FHostForm->Width(), FHostForm->Height(), std::max(0, RoundCorner()),
                        std::max(0, RoundCornerBottom()));
}
