// What the skinned form and the skinned MDI frame do alike with their host window: caption bits,
// frame size, skin-file fields, the built-in frame's painting and shape, and the menu bar's
// drawing.
#include "skin/frame/KivformShared.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "framework/Resources.h"
#include "skin/frame/Kivform.h"
#include "skin/frame/KivformSkin.h"
#include "skin/frame/Kivmainmenu.h"
#include "skin/frame/Kivmenu.h"
#include "skin/frame/Kivtitlebar.h"
#include "skin/theme/Kivpublic.h"
#include "skin/theme/Kivthemelink.h"

#include <algorithm>

namespace {

// The frame is recomputed (WM_NCCALCSIZE is sent) without moving, resizing, reordering or
// activating the window; the static_assert pins the combined flag value.
constexpr UINT SWP_REFRESHFRAME = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
static_assert(SWP_REFRESHFRAME == 0x37);

// The caption bits (WS_CAPTION and the bits beside it the frame takes off).
constexpr DWORD KeptStyleBits = 0xFF3FFFFFu;

// The corner radius of the built-in style whose top corners get arcs.
constexpr int ArcCornerRadius = 11;

void Fill(TCanvas& C, const TRect& R, TColor Color)
{
    C.Brush()->SetStyle(bsSolid);
    C.Brush()->SetColor(Color);
    C.FillRect(R);
}

// Adds the rectangle to the region (empty rectangles add nothing).
void AddRect(HRGN Region, int Left, int Top, int Right, int Bottom)
{
    // Empty or inverted rectangles are skipped, so negative sizes from small windows add no area.
    if (Right <= Left || Bottom <= Top)
        return;
    HRGN r = CreateRectRgn(Left, Top, Right, Bottom);
    // The temporary region is merged and then freed; the caller keeps ownership of Region.
    CombineRgn(Region, Region, r, RGN_OR);
    DeleteObject(r);
}

// The top rows and the strips beside the title bar continue the title pictures; scratch bitmaps
// filled with the frame's colour first, so a section without a picture shows that colour.
void PaintTitleRows(TCanvas& C, const TkivBuiltInBorder& B)
{
    const int bw = B.BorderWidth, W = B.W;
    TBitmap empty;
    TBitmap *left = nullptr, *right = nullptr, *client = nullptr;
    B.TitleBar->GetTitleImage(0, left);
    B.TitleBar->GetTitleImage(1, right);
    B.TitleBar->GetTitleImage(2, client);
    // A missing picture is replaced by an empty bitmap, so the draws below still run and leave the
    // fill colour.
    if (!left)
        left = &empty;
    if (!right)
        right = &empty;
    if (!client)
        client = &empty;

    TBitmap s;
    s.SetPixelFormat(pf24bit);
    // The column beside each side border is 3 - bw wide (2 pixels for bw 1) and as tall as the
    // left picture; it is drawn at x = bw.
    s.SetSize(std::max(0, 3 - bw), left->Height());
    Fill(*s.Canvas(), Rect(0, 0, s.Width(), s.Height()), B.Fill);
    s.Canvas()->Draw(0, 0, left);
    C.Draw(bw, 0, &s);

    // The same scratch bitmap is reused for the right column: a picture narrower than 3 is
    // stretched over it, and a wider one is drawn so that its last columns fall inside it.
    if (right->Width() < 3)
        s.Canvas()->StretchDraw(Rect(0, 0, s.Width(), s.Height()), right);
    else
        s.Canvas()->Draw(2 - right->Width(), 0, right);
    C.Draw(W - 3, 0, &s);

    // The top strip is 3 rows tall and starts at x 2, so the left picture is drawn at -2 to keep
    // its columns aligned with the window. With W 400, left 30 and right 60 wide, a is 28 and b is
    // 338, and the client picture is stretched over window columns 30 to 340.
    s.SetSize(std::max(0, W - 5), 3);
    Fill(*s.Canvas(), Rect(0, 0, s.Width(), s.Height()), B.Fill);
    s.Canvas()->Draw(-2, 0, left);
    const int a = left->Width() - 2;
    const int b = s.Width() - right->Width() + 3;
    s.Canvas()->Draw(b, 0, right);
    s.Canvas()->StretchDraw(Rect(a, 0, b, client->Height()), client);
    C.Draw(2, 0, &s);

    // The corner arcs are drawn only for a 1-pixel border at the built-in arc radius and outside
    // design mode; they trace the top-right and then the top-left corner in the border colour.
    if (bw == 1 && B.RoundCorner == ArcCornerRadius && !B.Designing) {
        const int rc = ArcCornerRadius;
        C.Pen()->SetStyle(psSolid);
        C.Pen()->SetWidth(1);
        C.Pen()->SetMode(pmCopy);
        C.Pen()->SetColor(B.BorderColor);
        C.Arc(W - 2 * rc + 1, -1, W + 1, 2 * rc - 1, W + 1, rc - 1, W - rc + 1, -1);
        C.Arc(-1, -1, 2 * rc - 1, 2 * rc - 1, rc - 1, -1, -1, rc - 1);
    }
}

// The font of a skinned main menu, or null.
TkivMainMenu* SkinnedMenu(TMenu* Menu) { return dynamic_cast<TkivMainMenu*>(Menu); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The host window

int KivFrameSaneMargin(int Value) { return Value < 0 || Value > 12 ? 4 : Value; }

void KivFrameRefresh(HWND Window) { SetWindowPos(Window, nullptr, 0, 0, 0, 0, SWP_REFRESHFRAME); }

void KivFrameStripCaptionBits(HWND Window)
{
    // Only the caption bits outside KeptStyleBits are cleared; no frame refresh is sent, and
    // KivFrameClearCaptionBits adds that.
    SetWindowLong(Window, GWL_STYLE, LONG(DWORD(GetWindowLong(Window, GWL_STYLE)) & KeptStyleBits));
}

void KivFrameClearCaptionBits(HWND Window)
{
    KivFrameStripCaptionBits(Window);
    KivFrameRefresh(Window);
}

void KivFrameRestoreCaptionBits(HWND Window)
{
    // Only WS_CAPTION is set back, and other bits taken off by the mask stay off.
    SetWindowLong(Window, GWL_STYLE, LONG(DWORD(GetWindowLong(Window, GWL_STYLE)) | WS_CAPTION));
    KivFrameRefresh(Window);
}

void KivFramePassOn(TMessage& Message, const std::function<void(TMessage&)>& Previous)
{
    const UINT msg = Message.Msg;
    // WM_NCPAINT and WM_NCACTIVATE never reach the previous handler, so the default frame is not
    // drawn over the skinned one.
    if (msg == WM_NCPAINT || msg == WM_NCACTIVATE)
        return;
    // For WM_NCCALCSIZE the caller's result, set before this call, is put back after the previous
    // handler runs, so that handler cannot replace it.
    const LRESULT own = Message.Result;
    Previous(Message);
    if (msg == WM_NCCALCSIZE)
        Message.Result = own;
}

void KivFramePlaceOnWorkArea(TCustomForm* Host, bool& Placing)
{
    // Placing makes a call that arrives while PlaceControl runs return at once.
    if (Placing)
        return;
    TRect r = GetWorkAreaRect();
    r.Left -= 2;
    r.Top -= 2;
    r.Right += 2;
    // The work area is widened by 2 on the left, top and right and trimmed by 1 at the bottom; (0,
    // 0, 1920, 1040) becomes (-2, -2, 1922, 1039).
    r.Bottom -= 1;
    Placing = true;
    PlaceControl(Host, r);
    Placing = false;
}

TkivWindowDCScope::~TkivWindowDCScope()
{
    if (DC)
        ReleaseDC(Window, DC);
}

void KivFrameRepaintTitleBar(TkivTitleBar* TitleBar)
{
    if (!TitleBar)
        return;
    QWidget* w = TitleBar->Widget();
    // A visible title bar repaints at once; a hidden or widgetless one is only invalidated.
    if (w && w->isVisible())
        TitleBar->Repaint();
    else
        TitleBar->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// The skin file's fields

TkivFrameSkinFields::TkivFrameSkinFields() : BottomBitmap(std::make_unique<TBitmap>())
{
    BottomBitmap->SetPixelFormat(pf24bit);
}

TkivFrameSkinFields::~TkivFrameSkinFields() = default;

void TkivFrameSkinFields::ApplySkin(TkivFileTheme* Theme, TkivTitleBar* TitleBar)
{
    // ReadSkin must come first, because PrepareShapePictures uses the region flags and
    // TransparentColor it reads.
    ReadSkin(Theme);
    PrepareShapePictures(TitleBar);
}

void TkivFrameSkinFields::ReadSkin(TkivFileTheme* Theme)
{
    auto width = [&](Tsk2SkinBitmapElement e) {
        TBitmap* b = Theme->GetBitmap(e);
        // A missing bitmap gives 0, which FrameInset and CalcSize take to mean the skin has no
        // such border.
        return b ? b->Width() : 0;
    };
    SkinLeftWidth = width(SKIN2_FORMLEFTBORDER);
    SkinRightWidth = width(SKIN2_FORMRIGHTBORDER);
    TBitmap* bottom = Theme->GetBitmap(SKIN2_FORMBOTTOMBORDER1);
    SkinBottomHeight = bottom ? bottom->Height() : 0;
    TransparentColor = Theme->GetColor(SKIN2_TRANSCOLOR);
    TitleNeedsRegion = Theme->GetBool(SKIN2_TITLEBARNEEDREGION);
    BottomNeedsRegion = Theme->GetBool(SKIN2_BOTTOMBORDERNEEDREGION);
    TitleRegionMinY = Theme->GetInt(SKIN2_TITLEBARREGIONMINY);
    TitleRegionMaxY = Theme->GetInt(SKIN2_TITLEBARREGIONMAXY);
    BottomRegionMinY = Theme->GetInt(SKIN2_BOTTOMREGIONMINY);
    BottomRegionMaxY = Theme->GetInt(SKIN2_BOTTOMREGIONMAXY);
}

void TkivFrameSkinFields::PrepareShapePictures(TkivTitleBar* TitleBar)
{
    if (TitleBar) {
        // The title bar is painted before its composed image (index -2) is made transparent in the
        // skin's colour, and only when the skin asks for a title region.
        TitleBar->ForcePaint();
        if (TitleNeedsRegion) {
            TBitmap* composed = nullptr;
            TitleBar->GetTitleImage(-2, composed);
            if (composed) {
                composed->SetTransparentColor(TransparentColor);
                composed->SetTransparent(true);
            }
        }
    }
    if (BottomNeedsRegion && BottomBitmap) {
        BottomBitmap->SetTransparentColor(TransparentColor);
        BottomBitmap->SetTransparent(true);
    }
}

void TkivFrameSkinFields::ClearSkin()
{
    // Only the border sizes and the transparent colour are reset; the region flags and limits keep
    // their values.
    SkinLeftWidth = SkinRightWidth = SkinBottomHeight = 0;
    TransparentColor = TColor(0xFF00FF);
}

int TkivFrameSkinFields::FrameInset(int BottomMargin) const
{
    // With a skin border the inset is at least 4 (a 2-pixel border gives 4); without one it is
    // BottomMargin - 1.
    if (SkinLeftWidth != 0)
        return std::max(SkinLeftWidth, 4);
    return BottomMargin - 1;
}

void TkivFrameSkinFields::CalcSize(TMessage& Message, int BottomMargin, int LeftMargin, int BorderWidth) const
{
    // When WParam is zero the result is 0, and a null parameter block leaves Result unchanged.
    if (!Message.WParam) {
        Message.Result = 0;
        return;
    }
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
    if (!params || !params->lppos)
        return;
    const WINDOWPOS& pos = *params->lppos;
    const int x = pos.x, y = pos.y, cx = pos.cx, cy = pos.cy;
    // Both margins are raised to at least 4. Without a skin and with margins of 4, left is x,
    // right is x + cx and top is y; the bottom is y + cy for bw 3 and y + cy + 1 for bw 1.
    const int bottomMargin = std::max(4, BottomMargin), leftMargin = std::max(4, LeftMargin);
    const int bw = BorderWidth;
    RECT& r = params->rgrc[0];
    r.top = y + 4 - bottomMargin;
    if (SkinLeftWidth != 0) {
        // With a skin left width of 8 and a left margin of 4, the client's left edge is x + 5.
        r.left = x + std::max(SkinLeftWidth, 4) - leftMargin + 1;
        r.right = x + cx - std::max(SkinRightWidth, 4) + leftMargin - 1;
    } else {
        r.left = x - leftMargin + 4;
        r.right = x + cx + leftMargin - 4;
    }
    if (SkinBottomHeight != 0)
        r.bottom = y + cy - std::max(SkinBottomHeight, 4) + bottomMargin - 1;
    else if (bw == 3)
        r.bottom = y + cy + bottomMargin - 4;
    else
        r.bottom = y + cy + bottomMargin - 4 - bw + 2;
    // The client rectangle is also given as the valid source rectangle, and WVR_VALIDRECTS tells
    // the system to use both.
    params->rgrc[1] = r;
    Message.Result = WVR_VALIDRECTS;
}

void KivFrameFillSkinFrame(TkivSkinFrame& Frame, const TkivFrameSkinSource& Source, const TkivFrameSkinFields& Fields)
{
    Frame.Theme = Source.Theme;
    Frame.W = Source.Host->Width();
    Frame.H = Source.Host->Height();
    if (TkivTitleBar* bar = Source.TitleBar) {
        Frame.TitleBarVisible = bar->Visible();
        Frame.TitleBarHeight = bar->Height();
        Frame.TitleBarCanPaint = bar->CanPaint();
        bar->GetTitleImage(-2, Frame.TitleComposed);
        bar->GetTitleImage(-1, Frame.TitleRaw);
    }
    Frame.MenuBarVisible = Source.MenuBarVisible;
    Frame.MenuBarHeight = Source.MenuBar ? Source.MenuBar->Height() : 0;
    Frame.MenuBarColor = Source.MenuBarColor;
    Frame.MenuBarToColor = Source.MenuBarToColor;
    // The existing bar's colour wins; without a bar, the configured menu bar colour is used.
    Frame.MenuBarFill = Source.MenuBar ? Source.MenuBar->Color() : Source.MenuBarColor;
    // This copies the shared skin fields from Fields; BottomBitmap then borrows Fields' bitmap, so
    // Frame must not outlive Fields.
    static_cast<TkivSkinFields&>(Frame) = Fields;
    Frame.BottomBitmap = Fields.BottomBitmap.get();
}

// ---------------------------------------------------------------------------------------------
// The built-in styles' frame

void KivFramePaintBuiltIn(TCanvas& C, const TkivBuiltInBorder& B)
{
    const int bw = B.BorderWidth, W = B.W, H = B.H;
    const bool titleVisible = B.TitleBar && B.TitleBar->Visible();

    // A visible title bar that can paint gets the title rows only for narrow borders or when
    // TitleRowsAnyBorder is set; a hidden one gets a border line and two fill rows; one that is
    // visible but cannot paint gets nothing on top.
    if (titleVisible && B.TitleBar->CanPaint()) {
        if (B.TitleRowsAnyBorder || bw < 4)
            PaintTitleRows(C, B);
    } else if (!titleVisible) {
        Fill(C, Rect(0, 0, W, 1), B.BorderColor);
        Fill(C, Rect(bw, 1, W - bw, 3), B.Fill);
    }

    Fill(C, Rect(0, 0, bw, H), B.BorderColor);
    Fill(C, Rect(0, H - bw, W, H), B.BorderColor);
    Fill(C, Rect(W - bw, 0, W, H), B.BorderColor);

    // Borders 4 or more wide end here; narrower ones get fill strips up to the column at x 3, so
    // for bw 1 the left strip covers columns 1 and 2.
    if (bw >= 4)
        return;
    Fill(C, Rect(bw, H - B.BottomStripRows, W - bw, H - bw), B.Fill);
    Fill(C, Rect(bw, B.SideStripTop, 3, H - bw), B.Fill);
    Fill(C, Rect(W - 3, B.SideStripTop, W - bw, H - bw), B.Fill);
    if (!B.MenuStrips)
        return;
    const int top = B.MenuStripTop, bottom = top + B.MenuStripHeight;
    // Beside the menu bar the side strips repeat the bar's gradient, or its flat fill, so the bar
    // seems to reach the border.
    for (const TRect& strip : {Rect(bw, top, 3, bottom), Rect(W - 3, top, W - bw, bottom)}) {
        if (B.MenuGradient)
            DrawHorizontalGradient(&C, strip, B.MenuBarColor, B.MenuBarToColor);
        else
            Fill(C, strip, B.MenuBarFill);
    }
}

void KivFrameRoundRegion(HWND Window, int W, int H, int Top, int Bottom)
{
    const int half = H / 2;
    const int rc = Top, rcb = Bottom;
    // The top half with its top corners round, the bottom half with its bottom corners round.
    HRGN region = CreateRoundRectRgn(0, 0, W + 1, half + 1, rc, rc);
    // These squares fill in the round bottom corners of the top half; with W 400, H 300 and Top 11
    // they cover rows 128 to 150 at each side.
    AddRect(region, 0, half - 2 * rc, 2 * rc, half);
    AddRect(region, W - 2 * rc, half - 2 * rc, W, half);
    HRGN bottom = CreateRoundRectRgn(0, half, W + 1, H + 1, rcb, rcb);
    CombineRgn(region, region, bottom, RGN_OR);
    DeleteObject(bottom);
    AddRect(region, 0, half, 2 * rcb, half + 2 * rcb);
    AddRect(region, W - 2 * rcb, half, W, half + 2 * rcb);
    // After a successful SetWindowRgn the system owns the region, so it is freed here only when
    // the call fails.
    if (!SetWindowRgn(Window, region, TRUE))
        DeleteObject(region);
}

// ---------------------------------------------------------------------------------------------
// The menu bar

void KivMenuBarSetUp(TToolBar* Bar, bool Designing, TTBCustomDrawEvent DrawBar, TTBCustomDrawBtnEvent DrawButton)
{
    Bar->SetFlat(true);
    Bar->SetEdgeBorders(0);
    Bar->SetShowCaptions(true);
    // Buttons are custom drawn only at run time, while the background hook is set in both modes.
    if (!Designing)
        Bar->OnCustomDrawButton = std::move(DrawButton);
    Bar->OnCustomDraw = std::move(DrawBar);
}

void KivMenuBarTakeFontSize(TToolBar* Bar, TMenu* Menu)
{
    // Only a skinned main menu changes the bar font: either the system menu font or only its size.
    // Name and charset are left to KivMenuBarRepaint.
    if (TkivMainMenu* menu = SkinnedMenu(Menu)) {
        if (menu->UseSystemFont())
            Menu_GetSystemFont(Bar->Font());
        else
            Bar->Font()->SetSize(menu->FontSize());
    }
}

void KivMenuBarUpdateTop(TToolBar* Bar)
{
    if (!Bar)
        return;
    for (int i = 0; i < Bar->ButtonCount(); ++i) {
        TToolButton* button = Bar->Buttons(i);
        // Buttons without a menu item are skipped; the others copy the item's caption and enabled
        // state.
        if (TMenuItem* item = button->MenuItem()) {
            button->SetCaption(item->Caption());
            button->SetEnabled(item->Enabled());
        }
    }
}

void KivMenuBarRepaint(TToolBar* Bar, TMenu* Menu)
{
    if (!Bar || !Menu)
        return;
    if (TkivMainMenu* menu = SkinnedMenu(Menu)) {
        if (menu->UseSystemFont()) {
            Menu_GetSystemFont(Bar->Font());
        } else {
            Bar->Font()->SetName(menu->FontName());
            Bar->Font()->SetSize(menu->FontSize());
            Bar->Font()->SetCharset(menu->FontCharset());
        }
    }
    Bar->Invalidate();
}

void KivMenuBarDrawBackground(TToolBar* Sender, const TRect& ARect, TkivUIStyle Style, TColor From, TColor To)
{
    TCanvas* c = Sender->Canvas();
    // MacOS stretches a resource picture over the bar; other styles draw a gradient only when the
    // two colours differ, and otherwise leave the toolbar's own colour.
    if (Style == MacOS) {
        TBitmap bar;
        bar.LoadFromResourceName(HInstance, QStringLiteral("MACOS_MENU_BAR"));
        c->StretchDraw(ARect, &bar);
    } else if (From != To) {
        DrawHorizontalGradient(c, ARect, From, To);
    }
}

void KivMenuBarDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, const TkivThemeLink& Look,
                          TMenu* Menu)
{
    TCanvas* c = Sender->Canvas();
    const TRect r = Button->BoundsRect();
    // The tag is cleared on every draw and set again below only for a hot or selected button,
    // which CMDialogChar checks.
    Button->SetTag(0);

    // The font: the menu's when it is a skinned main menu.
    TkivMainMenu* menu = SkinnedMenu(Menu);
    // fromMenu is true only when the menu supplies a named font, and in that case its colour as
    // well.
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
        if (Look.Style() == MacOS) {
            const int w = r.Width(), h = r.Height();
            // The scratch face is at least 1×1 even for an empty button rectangle.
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
            // Centring in a rectangle 2 pixels taller moves the text down one pixel, matching the
            // Top + 2 offsets used elsewhere.
            TRect text = Rect(0, 0, w, h + 2);
            fc->DrawText(caption, text, centred);
            c->Draw(r.Left, r.Top, &face);
            return;
        }
        c->Brush()->SetStyle(bsSolid);
        // Each colour is looked up by a theme key with a skin-file key as the second argument.
        c->Brush()->SetColor(Look.Color(KIV_THEME_MENU_SELECTED_BACKGROUND_COLOR, SKIN2_TOPSELECTEDMENUCOLOR));
        c->FillRect(r);
        c->Brush()->SetColor(Look.Color(KIV_THEME_MENU_SELECTED_BORDER_COLOR, SKIN2_TOPSELECTEDMENUBORDERCOLOR));
        c->FrameRect(r);
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(Look.Color(KIV_THEME_MENU_SELECTED_FONT_COLOR, SKIN2_TOPSELECTEDMENUFONTCOLOR));
        TRect text = r;
        text.Top += 2;
        c->DrawText(caption, text, centred);
        return;
    }

    c->Brush()->SetStyle(bsClear);
    TColor ink = Look.Color(KIV_THEME_MENU_FONT_COLOR, SKIN2_TOPMENUFONTCOLOR);
    // A disabled button always uses grey, whatever the theme colour.
    if (!Button->Enabled())
        ink = TColor(0x808080);
    c->Font()->SetColor(ink);
    TRect text = r;
    text.Top += 2;
    c->DrawText(caption, text, centred);
}
