// The skinned MDI frame's hold on its windows: the form's window procedure, the MDI client's
// window procedure, the non-client frame painted on the whole-window canvas, the window's shape
// and the menu bar's drawing.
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

constexpr int ArcCornerRadius = 11;
// Handled by the MDI client like WM_PAINT.
constexpr UINT WM_CLIENTPAINT63 = 0x003F;

void Fill(TCanvas& C, const TRect& R, TColor Color)
{
    if (R.Right <= R.Left || R.Bottom <= R.Top)
        return;
    C.Brush()->SetStyle(bsSolid);
    C.Brush()->SetColor(Color);
    C.FillRect(R);
}

void AddRect(HRGN Region, int Left, int Top, int Right, int Bottom)
{
    if (Right <= Left || Bottom <= Top)
        return;
    HRGN r = CreateRectRgn(Left, Top, Right, Bottom);
    CombineRgn(Region, Region, r, RGN_OR);
    DeleteObject(r);
}

struct TWindowDCScope {
    HWND Window;
    TCanvas* DC;
    ~TWindowDCScope()
    {
        if (DC)
            ReleaseDC(Window, DC);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The form's window procedure

void TkivMDIForm::NewParentWndProc(TMessage& Message)
{
    if (FDestroying || !FHostForm) {
        if (FOldWndProc)
            FOldWndProc(Message);
        return;
    }
    TCustomForm* host = FHostForm;
    const UINT msg = Message.Msg;
    if (msg == WM_NCCALCSIZE) {
        if (Message.WParam)
            CalcSize(Message);
        else
            Message.Result = 0;
    } else if (msg == KIVM_GETFRAMEINSET) {
        Message.Result = FrameInset();
        return;
    } else if (msg == KIVM_GETMDIBOTTOMMARGIN) {
        Message.Result = FBottomMargin;
        return;
    } else if (msg == KIVM_GETMDILEFTMARGIN) {
        Message.Result = FLeftMargin;
        return;
    }
    if (msg != WM_NCPAINT && msg != WM_NCACTIVATE) {
        const LRESULT own = Message.Result;
        FOldWndProc(Message);
        if (msg == WM_NCCALCSIZE)
            Message.Result = own;
    }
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
        RepaintTitleBar();
        PaintBorder();
        break;
    case CM_RECREATEWND:
        if (host->HandleAllocated() && (DWORD(GetWindowLong(host->Handle(), GWL_STYLE)) & WS_CAPTION))
            ClearCaptionBits();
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
        RepaintTitleBar();
        PaintBorder();
        Message.Result = 1;
        break;
    case WM_SIZE: {
        const bool maximized = host->WindowState() == wsMaximized;
        if (maximized && Designing())
            break;
        if (maximized && !FPlacing) {
            TRect r = GetWorkAreaRect();
            r.Left -= 2;
            r.Top -= 2;
            r.Right += 2;
            r.Bottom -= 1;
            FPlacing = true;
            PlaceControl(host, r);
            FPlacing = false;
        }
        PaintBorder();
        RegionWindow();
        break;
    }
    default:
        break;
    }
}

void TkivMDIForm::CalcSize(TMessage& Message) const
{
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
    if (!params || !params->lppos)
        return;
    const WINDOWPOS& pos = *params->lppos;
    const int x = pos.x, y = pos.y, cx = pos.cx, cy = pos.cy;
    const int bottomMargin = std::max(4, FBottomMargin), leftMargin = std::max(4, FLeftMargin);
    const int bw = FBorderWidth;
    RECT& r = params->rgrc[0];
    r.top = y + 4 - bottomMargin;
    if (FSkinLeftWidth != 0) {
        r.left = x + std::max(FSkinLeftWidth, 4) - leftMargin + 1;
        r.right = x + cx - std::max(FSkinRightWidth, 4) + leftMargin - 1;
    } else {
        r.left = x - leftMargin + 4;
        r.right = x + cx + leftMargin - 4;
    }
    if (FSkinBottomHeight != 0)
        r.bottom = y + cy - std::max(FSkinBottomHeight, 4) + bottomMargin - 1;
    else if (bw == 3)
        r.bottom = y + cy + bottomMargin - 4;
    else
        r.bottom = y + cy + bottomMargin - 4 - bw + 2;
    params->rgrc[1] = r;
    Message.Result = WVR_VALIDRECTS;
}

// ---------------------------------------------------------------------------------------------
// The MDI client's window procedure

void TkivMDIForm::NewClientWndProc(TMessage& Message)
{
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
        Tile();
        break;
    case WM_MDICASCADE:
        Cascade();
        break;
    default:
        break;
    }
}

void TkivMDIForm::RepaintTitleBar()
{
    if (!FTitleBar)
        return;
    QWidget* w = FTitleBar->Widget();
    if (w && w->isVisible())
        FTitleBar->Repaint();
    else
        FTitleBar->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Frame painting

void TkivMDIForm::PaintBorder()
{
    if (Passive() || !FHostForm->HandleAllocated())
        return;
    if (FHostForm->WindowState() == wsMinimized && !Designing())
        return;
    if (FHostForm->BorderWidth() != 0)
        FHostForm->SetBorderWidth(0);
    const HWND h = FHostForm->Handle();
    TWindowDCScope scope{h, GetWindowDC(h)};
    if (!scope.DC)
        return;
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
    const int bw = FBorderWidth;
    const bool titleVisible = FTitleBar && FTitleBar->Visible();
    const int t = GetTitleBarHeight();

    if (titleVisible && FTitleBar->CanPaint() && bw < 4) {
        // The top rows and the strips beside the title bar continue the title pictures.
        TBitmap empty;
        TBitmap *left = nullptr, *right = nullptr, *client = nullptr;
        FTitleBar->GetTitleImage(0, left);
        FTitleBar->GetTitleImage(1, right);
        FTitleBar->GetTitleImage(2, client);
        if (!left)
            left = &empty;
        if (!right)
            right = &empty;
        if (!client)
            client = &empty;
        TBitmap s;
        s.SetPixelFormat(pf24bit);
        s.SetSize(std::max(0, 3 - bw), left->Height());
        Fill(*s.Canvas(), Rect(0, 0, s.Width(), s.Height()), FMenuBarColor);
        s.Canvas()->Draw(0, 0, left);
        C.Draw(bw, 0, &s);
        if (right->Width() < 3)
            s.Canvas()->StretchDraw(Rect(0, 0, s.Width(), s.Height()), right);
        else
            s.Canvas()->Draw(2 - right->Width(), 0, right);
        C.Draw(W - 3, 0, &s);
        s.SetSize(std::max(0, W - 5), 3);
        Fill(*s.Canvas(), Rect(0, 0, s.Width(), s.Height()), FMenuBarColor);
        s.Canvas()->Draw(-2, 0, left);
        const int a = left->Width() - 2;
        const int b = s.Width() - right->Width() + 3;
        s.Canvas()->Draw(b, 0, right);
        s.Canvas()->StretchDraw(Rect(a, 0, b, client->Height()), client);
        C.Draw(2, 0, &s);
        if (bw == 1 && FRoundCorner == ArcCornerRadius && !Designing()) {
            const int rc = ArcCornerRadius;
            C.Pen()->SetStyle(psSolid);
            C.Pen()->SetWidth(1);
            C.Pen()->SetMode(pmCopy);
            C.Pen()->SetColor(FBorderColor);
            C.Arc(W - 2 * rc + 1, -1, W + 1, 2 * rc - 1, W + 1, rc - 1, W - rc + 1, -1);
            C.Arc(-1, -1, 2 * rc - 1, 2 * rc - 1, rc - 1, -1, -1, rc - 1);
        }
    } else if (!titleVisible) {
        Fill(C, Rect(0, 0, W, 1), FBorderColor);
        Fill(C, Rect(bw, 1, W - bw, 3), FMenuBarColor);
    }

    Fill(C, Rect(0, 0, bw, H), FBorderColor);
    Fill(C, Rect(0, H - bw, W, H), FBorderColor);
    Fill(C, Rect(W - bw, 0, W, H), FBorderColor);

    Fill(C, Rect(bw, t, 3, H - bw), FMenuBarColor);
    Fill(C, Rect(bw, H - 3, W - bw, H - bw), FMenuBarColor);
    Fill(C, Rect(W - 3, t, W - bw, H - bw), FMenuBarColor);
    if (FMenuPanel && FMenuPanel->Visible() && FMenuBar && FMenuBar->Visible()) {
        const int top = (titleVisible ? FTitleBar->Height() : 0) + 3;
        const int bottom = top + FMenuBar->Height();
        Fill(C, Rect(bw, top, 3, bottom), FMenuBar->Color());
        Fill(C, Rect(W - 3, top, W - bw, bottom), FMenuBar->Color());
    }
}

void TkivMDIForm::FillSkinFrame(TkivSkinFrame& Frame)
{
    Frame.Theme = FTheme.File();
    Frame.W = FHostForm->Width();
    Frame.H = FHostForm->Height();
    if (FTitleBar) {
        Frame.TitleBarVisible = FTitleBar->Visible();
        Frame.TitleBarHeight = FTitleBar->Height();
        Frame.TitleBarCanPaint = FTitleBar->CanPaint();
        FTitleBar->GetTitleImage(-2, Frame.TitleComposed);
        FTitleBar->GetTitleImage(-1, Frame.TitleRaw);
    }
    Frame.MenuBarVisible = FMenuPanel && FMenuPanel->Visible() && FMenuBar && FMenuBar->Visible();
    Frame.MenuBarHeight = FMenuBar ? FMenuBar->Height() : 0;
    Frame.MenuBarColor = FMenuBarColor;
    Frame.MenuBarToColor = FMenuBarToColor;
    Frame.MenuBarFill = FMenuBar ? FMenuBar->Color() : FMenuBarColor;
    Frame.SkinLeftWidth = FSkinLeftWidth;
    Frame.SkinRightWidth = FSkinRightWidth;
    Frame.SkinBottomHeight = FSkinBottomHeight;
    Frame.TransparentColor = FTransparentColor;
    Frame.TitleNeedsRegion = FTitleNeedsRegion;
    Frame.BottomNeedsRegion = FBottomNeedsRegion;
    Frame.TitleRegionMinY = FTitleRegionMinY;
    Frame.TitleRegionMaxY = FTitleRegionMaxY;
    Frame.BottomRegionMinY = FBottomRegionMinY;
    Frame.BottomRegionMaxY = FBottomRegionMaxY;
    Frame.BottomBitmap = FBottomBitmap.get();
}

// ---------------------------------------------------------------------------------------------
// The window's shape

void TkivMDIForm::RegionWindow()
{
    if (Passive() || !FHostForm->HandleAllocated() || Designing())
        return;
    const HWND h = FHostForm->Handle();
    if (FTheme.UsingFile()) {
        const bool shaped = FTitleNeedsRegion || FBottomNeedsRegion;
        if (shaped && FTitleBar)
            FTitleBar->ForcePaint();
        TkivSkinFrame frame;
        FillSkinFrame(frame);
        HRGN region = KivSkinFrameRegion(frame);
        if (region && !SetWindowRgn(h, region, TRUE))
            DeleteObject(region);
        return;
    }
    const bool titleVisible = FTitleBar && FTitleBar->Visible();
    const int W = FHostForm->Width(), H = FHostForm->Height();
    const int half = H / 2;
    const int rc = titleVisible ? std::max(0, FRoundCorner) : 0;
    const int rcb = titleVisible ? std::max(0, FRoundCornerBottom) : 0;
    HRGN region = CreateRoundRectRgn(0, 0, W + 1, half + 1, rc, rc);
    AddRect(region, 0, half - 2 * rc, 2 * rc, half);
    AddRect(region, W - 2 * rc, half - 2 * rc, W, half);
    HRGN bottom = CreateRoundRectRgn(0, half, W + 1, H + 1, rcb, rcb);
    CombineRgn(region, region, bottom, RGN_OR);
    DeleteObject(bottom);
    AddRect(region, 0, half, 2 * rcb, half + 2 * rcb);
    AddRect(region, W - 2 * rcb, half, W, half + 2 * rcb);
    if (!SetWindowRgn(h, region, TRUE))
        DeleteObject(region);
}

// ---------------------------------------------------------------------------------------------
// The menu bar's drawing, always in this frame's own look

void TkivMDIForm::DrawMenuBar(TToolBar* Sender, const TRect& ARect, bool&)
{
    TCanvas* c = Sender->Canvas();
    if (FTheme.Style() == MacOS) {
        TBitmap bar;
        bar.LoadFromResourceName(HInstance, QStringLiteral("MACOS_MENU_BAR"));
        c->StretchDraw(ARect, &bar);
    } else if (FMenuBarColor != FMenuBarToColor) {
        DrawHorizontalGradient(c, ARect, FMenuBarColor, FMenuBarToColor);
    }
}

void TkivMDIForm::DrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)
{
    DefaultDraw = false;
    TCanvas* c = Sender->Canvas();
    const TRect r = Button->BoundsRect();
    Button->SetTag(0);
    const TkivThemeLink& look = FTheme;
    auto* menu = dynamic_cast<TkivMainMenu*>(FCurrentMenu);
    bool fromMenu = false;
    if (menu) {
        if (menu->UseSystemFont()) {
            Menu_GetSystemFont(c->Font());
        } else {
            c->Font()->SetName(menu->FontName());
            c->Font()->SetSize(menu->FontSize());
            c->Font()->SetCharset(menu->FontCharset());
            c->Font()->SetColor(menu->FontColor());
            fromMenu = true;
        }
    }
    const String caption = Button->Caption();
    constexpr UINT centred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    if (State & (cdsHot | cdsSelected)) {
        Button->SetTag(KIV_MENUBAR_HOT_TAG);
        if (look.Style() == MacOS) {
            const int w = r.Width(), h = r.Height();
            TBitmap face(std::max(1, w), std::max(1, h));
            TBitmap select;
            select.LoadFromResourceName(HInstance, QStringLiteral("MACOS_MENU_SELECT"));
            TCanvas* fc = face.Canvas();
            fc->StretchDraw(Rect(0, 0, w, h), &select);
            if (fromMenu) {
                fc->Font()->SetName(menu->FontName());
                fc->Font()->SetSize(menu->FontSize());
                fc->Font()->SetCharset(menu->FontCharset());
            } else {
                fc->Font()->Assign(c->Font());
            }
            fc->Font()->SetColor(GetInsideThemeColor(MacOS, KIV_THEME_MENU_SELECTED_FONT_COLOR));
            fc->Brush()->SetStyle(bsClear);
            TRect text = Rect(0, 0, w, h + 2);
            fc->DrawText(caption, text, centred);
            c->Draw(r.Left, r.Top, &face);
            return;
        }
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(look.Color(KIV_THEME_MENU_SELECTED_BACKGROUND_COLOR, SKIN2_TOPSELECTEDMENUCOLOR));
        c->FillRect(r);
        c->Brush()->SetColor(look.Color(KIV_THEME_MENU_SELECTED_BORDER_COLOR, SKIN2_TOPSELECTEDMENUBORDERCOLOR));
        c->FrameRect(r);
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(look.Color(KIV_THEME_MENU_SELECTED_FONT_COLOR, SKIN2_TOPSELECTEDMENUFONTCOLOR));
        TRect text = r;
        text.Top += 2;
        c->DrawText(caption, text, centred);
        return;
    }
    c->Brush()->SetStyle(bsClear);
    TColor ink = look.Color(KIV_THEME_MENU_FONT_COLOR, SKIN2_TOPMENUFONTCOLOR);
    if (!Button->Enabled())
        ink = TColor(0x808080);
    c->Font()->SetColor(ink);
    TRect text = r;
    text.Top += 2;
    c->DrawText(caption, text, centred);
}
