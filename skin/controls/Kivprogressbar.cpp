/*
 * Draws a progress bar into an offscreen bitmap that is then copied to the control. UpdatePicture
 * loads the filled picture and the colours from either a skin file or a built-in style; with a
 * skin file it also builds start, empty and end pieces. Paint uses the four-piece skin drawing
 * when all three pieces exist and the framed simple drawing otherwise, then centres the caption
 * over it. The Min, Max and Position setters all go through UpdateProgress, which rewrites the
 * text as a percentage. GetWidthFromPosition turns the same ratio into pixels for both painters,
 * and DrawProgressPicture stretches each piece while keeping two edge rows or columns at their
 * size.
 */
#include "skin/controls/Kivprogressbar.h"

#include "framework/Graphics.h"
#include "skin/theme/Kivpublic.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Rows (or columns) kept at their size at each end of a skin picture.
constexpr int KeptEdge = 2;

// The bitmap of a picture, or null when it holds no bitmap.
TBitmap* BitmapOf(TPicture* Picture)
{
    // dynamic_cast yields null when the picture's graphic is not a bitmap, so other graphic types
    // count as no bitmap.
    auto* b = Picture ? dynamic_cast<TBitmap*>(Picture->Graphic()) : nullptr;
    return b && !b->Empty() ? b : nullptr;
}

// A new 24-bit copy of a skin bitmap, rotated for a vertical bar; null when the skin lacks it.
std::unique_ptr<TBitmap> SkinPiece(TkivFileTheme* Theme, Tsk2SkinBitmapElement Element, bool Vertical)
{
    TBitmap* source = Theme->GetBitmap(Element);
    // A missing element yields null, which keeps SkinMode false, so the bar draws in the simple
    // mode.
    if (!source || source->Empty())
        return nullptr;
    auto piece = std::make_unique<TBitmap>();
    piece->Assign(source);
    // The copy is set to 24 bits, the same format DrawProgressPicture sets before copying from a
    // picture.
    piece->SetPixelFormat(pf24bit);
    if (Vertical)
        RoundPicture(piece.get());
    return piece;
}

}  // namespace

void DrawProgressPicture(TCanvas* Canvas, TBitmap* Picture, const TRect& Rect, TkivProgressBarOrientation Orientation)
{
    // A negative left edge draws nothing at all, not even a clipped part.
    if (!Canvas || !Picture || Picture->Empty() || Rect.Left < 0)
        return;
    Picture->SetPixelFormat(pf24bit);
    TCanvas* source = Picture->Canvas();
    const int pw = Picture->Width(), ph = Picture->Height();
    auto copy = [&](const TRect& dest, const TRect& src) {
        // Empty or inverted rectangles are skipped. For a rectangle 3 rows high: the top slice
        // covers rows 0..2, the bottom slice rows 1..3, and the middle slice runs from row 2 to
        // row 1, so it is skipped and the two edge slices overlap.
        if (dest.Right > dest.Left && dest.Bottom > dest.Top && src.Right > src.Left && src.Bottom > src.Top)
            Canvas->CopyRect(dest, source, src);
    };
    // Horizontal: the picture's top two rows and bottom two rows are copied at their height, and
    // its remaining rows are stretched between them. Each slice spans the whole rectangle's width.
    if (Orientation == kivHorizontal) {
        const int h = Rect.Bottom - Rect.Top;
        // Holding the top slice to the rectangle's height keeps it from reaching past the bottom
        // when the rectangle is under 2 rows high.
        const int top = std::min(KeptEdge, h);
        copy(TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Top + top}, TRect{0, 0, pw, std::min(KeptEdge, ph)});
        copy(TRect{Rect.Left, std::max(Rect.Top, Rect.Bottom - KeptEdge), Rect.Right, Rect.Bottom},
             TRect{0, std::max(0, ph - KeptEdge), pw, ph});
        copy(TRect{Rect.Left, Rect.Top + KeptEdge, Rect.Right, Rect.Bottom - KeptEdge},
             TRect{0, KeptEdge, pw, ph - KeptEdge});
    } else {
        // Vertical works the same way, using the picture's first and last two columns.
        const int w = Rect.Right - Rect.Left;
        const int left = std::min(KeptEdge, w);
        copy(TRect{Rect.Left, Rect.Top, Rect.Left + left, Rect.Bottom}, TRect{0, 0, std::min(KeptEdge, pw), ph});
        copy(TRect{std::max(Rect.Left, Rect.Right - KeptEdge), Rect.Top, Rect.Right, Rect.Bottom},
             TRect{std::max(0, pw - KeptEdge), 0, pw, ph});
        copy(TRect{Rect.Left + KeptEdge, Rect.Top, Rect.Right - KeptEdge, Rect.Bottom},
             TRect{KeptEdge, 0, pw - KeptEdge, ph});
    }
}

TkivProgressBar::TkivProgressBar(TComponent* AOwner) : TCustomPanel(AOwner), FPicture(std::make_unique<TPicture>())
{
    // Clearing csAcceptsControls stops other controls from being placed inside the bar.
    SetControlStyle(ControlStyle() & ~csAcceptsControls);
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    // Any change to the picture repaints the bar. The destructor removes this handler before
    // FPicture is freed.
    FPicture->OnChange = [this](TObject*) { Invalidate(); };
    // This text matches the defaults: Position 50 of 0..100.
    SetText(QStringLiteral("50%"));
    SetBounds(Left(), Top(), 150, 12);
    // Taking the owner's form style also loads the pictures and colours through UpdatePicture.
    SetUIStyle(GetKIVFormStyle(AOwner));
}

TkivProgressBar::~TkivProgressBar()
{
    Destroying();
    FPicture->OnChange = nullptr;
}

void TkivProgressBar::SetMax(int Value)
{
    // The value is not checked against the other bound. The percentage and width helpers handle an
    // empty or reversed range.
    FMax = Value;
    UpdateProgress();
}

void TkivProgressBar::SetMin(int Value)
{
    FMin = Value;
    UpdateProgress();
}

void TkivProgressBar::SetPosition(int Value)
{
    FPosition = Value;
    UpdateProgress();
}

void TkivProgressBar::UpdateProgress()
{
    SetText(QString::number(GetPercentFromPosition()) + QLatin1Char('%'));
    Invalidate();
}

int TkivProgressBar::GetPercentFromPosition() const
{
    // Equal bounds would divide by zero, so the result is 0 instead.
    if (FMax == FMin)
        return 0;
    // Working in double keeps the differences from overflowing int. Example: Min 0, Max 200,
    // Position 50 gives 50 / 200 * 100 = 25.
    const double percent = (double(FPosition) - double(FMin)) / (double(FMax) - double(FMin)) * 100.0;
    // The value is clamped before the cast, because a result outside the int range cannot be
    // converted. Example: Min 0, Max 1, Position 2000000000 gives 2e11, which becomes INT_MAX.
    return int(std::clamp(std::trunc(percent), double(INT_MIN), double(INT_MAX)));
}

int TkivProgressBar::GetWidthFromPosition(int L) const
{
    // A reversed or empty range, or a position at or below Min, leaves the bar empty.
    if (FMax <= FMin || FPosition <= FMin)
        return 0;
    if (FPosition > FMax)
        return L;
    // Example: Min 0, Max 100, Position 50, L 146 gives 73.
    return int((double(FPosition) - double(FMin)) / (double(FMax) - double(FMin)) * double(L));
}

void TkivProgressBar::SetUIStyle(TkivUIStyle Value)
{
    FTheme.SetStyle(Value);
    UpdatePicture();
}

void TkivProgressBar::SetFileTheme(TkivFileTheme* Value)
{
    FTheme.SetFile(Value);
    // Applying the current style again reloads the pictures from the new file, or from the style
    // when Value is null.
    SetUIStyle(UIStyle());
}

void TkivProgressBar::SetOrientation(TkivProgressBarOrientation Value)
{
    FOrientation = Value;
    UpdatePicture();
}

void TkivProgressBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    // When the removed component was the linked theme file, the bar falls back to the DeepBlue
    // style.
    if (FTheme.Removed(AComponent, Operation))
        SetUIStyle(DeepBlue);
}

void TkivProgressBar::UpdatePicture()
{
    const bool vertical = FOrientation == kivVertical;
    TBitmap filled;
    if (FTheme.UsingFile()) {
        TkivFileTheme* theme = FTheme.File();
        theme->GetBitmap2(SKIN2_PROGRESSBAR2, &filled, 0, 0);
        FColor = theme->GetColor(SKIN2_CONTROLCOLOR);
        FBorderColor = theme->GetColor(SKIN2_CONTROLBORDERCOLOR);
        // These pieces exist only for a skin file. If any one is missing, SkinMode is false and
        // the bar draws in the simple mode, using the skin's colours and filled picture.
        FStartPicture = SkinPiece(theme, SKIN2_PROGRESSBAR1, vertical);
        FEmptyPicture = SkinPiece(theme, SKIN2_PROGRESSBAR3, vertical);
        FEndPicture = SkinPiece(theme, SKIN2_PROGRESSBAR4, vertical);
    } else {
        const TkivUIStyle style = FTheme.Effective();
        GetInsideThemeBitmap(style, KIV_THEME_PROGRESSBAR_IMAGE, &filled, 0, 0);
        FColor = GetInsideThemeColor(style, KIV_THEME_CONTROL_BACKGROUND_COLOR);
        FBorderColor = GetInsideThemeColor(style, KIV_THEME_CONTROL_BORDER_COLOR);
        // The built-in styles free the skin pieces, so a bar switched away from a skin file never
        // draws in skin mode.
        FStartPicture.reset();
        FEmptyPicture.reset();
        FEndPicture.reset();
    }
    // The filled picture goes through RoundPicture here for a vertical bar; SkinPiece already did
    // this for the other pieces.
    if (vertical && !filled.Empty())
        RoundPicture(&filled);
    // Without a filled picture the graphic is cleared: PaintSimple then fills only the colour, and
    // PaintSkin leaves the filled part showing the background.
    if (filled.Empty())
        FPicture->SetGraphic(nullptr);
    else
        FPicture->SetBitmap(&filled);
    Invalidate();
}

void TkivProgressBar::SetColor(TColor Value)
{
    FColor = Value;
    Invalidate();
}

void TkivProgressBar::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    Invalidate();
}

void TkivProgressBar::SetCaptionColor(TColor Value)
{
    FCaptionColor = Value;
    Invalidate();
}

void TkivProgressBar::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    Invalidate();
}

void TkivProgressBar::SetSmartShowCaption(bool Value)
{
    FSmartShowCaption = Value;
    Invalidate();
}

void TkivProgressBar::SetPicture(TPicture* Value)
{
    FPicture->Assign(Value);
    Invalidate();
}

bool TkivProgressBar::SkinMode() const
{
    // Skin mode needs a file theme and all three skin pieces. The filled picture may be missing.
    return FTheme.UsingFile() && FStartPicture && FEmptyPicture && FEndPicture;
}

void TkivProgressBar::PaintSkin(TCanvas* c, int W, int H)
{
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FColor);
    // The background is filled first, so any part that no piece covers shows FColor.
    c->FillRect(TRect{0, 0, W, H});
    TBitmap* filled = BitmapOf(FPicture.get());
    if (FOrientation == kivHorizontal) {
        const int s = FStartPicture->Width(), e = FEndPicture->Width();
        // The caps keep their own widths and the rest is shared out. Example: W 150, caps 4 wide,
        // Position 50 of 0..100: f = 71, so the filled part covers 4..75, the empty part 75..146
        // and the end cap 146..150.
        const int f = GetWidthFromPosition(W - s - e);
        DrawProgressPicture(c, FStartPicture.get(), TRect{0, 0, s, H}, FOrientation);
        DrawProgressPicture(c, filled, TRect{s, 0, s + f, H}, FOrientation);
        DrawProgressPicture(c, FEmptyPicture.get(), TRect{s + f, 0, W - e, H}, FOrientation);
        DrawProgressPicture(c, FEndPicture.get(), TRect{W - e, 0, W, H}, FOrientation);
    } else {
        // A vertical bar grows upwards: the start cap is at the bottom, the filled part above it,
        // then the empty part, with the end cap at the top.
        const int s = FStartPicture->Height(), e = FEndPicture->Height();
        const int f = GetWidthFromPosition(H - s - e);
        DrawProgressPicture(c, FStartPicture.get(), TRect{0, H - s, W, H}, FOrientation);
        DrawProgressPicture(c, filled, TRect{0, H - s - f, W, H - s}, FOrientation);
        DrawProgressPicture(c, FEmptyPicture.get(), TRect{0, e, W, H - s - f}, FOrientation);
        DrawProgressPicture(c, FEndPicture.get(), TRect{0, 0, W, e}, FOrientation);
    }
}

void TkivProgressBar::PaintSimple(TCanvas* c, int W, int H)
{
    TGraphic* g = FPicture->Graphic() && !FPicture->Graphic()->Empty() ? FPicture->Graphic() : nullptr;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FColor);
    if (FOrientation == kivHorizontal) {
        // The bar is drawn inside the one-pixel frame. The max with 1 makes the empty fill start
        // at column 1 when nothing is filled. Example: W 150, Position 50 gives f = 74, so the
        // picture covers columns 1..74 and the colour fills 74..149.
        const int f = std::max(GetWidthFromPosition(W - 1), 1);
        if (g && f > 1)
            c->StretchDraw(TRect{1, 1, f, H - 1}, g);
        c->FillRect(TRect{f, 1, W - 1, H - 1});
    } else {
        // t is the first filled row. Example: H 101, Position 50 gives 100 - 50 = 50, so the
        // picture covers rows 50..99, the colour fills rows 1..49, and row 100 is left for the
        // frame.
        const int t = std::max((H - 1) - GetWidthFromPosition(H - 1), 1);
        if (g && t < H - 1) {
            // The picture upside down over the filled rows t .. H - 2.
            TBitmap flipped;
            flipped.Assign(g);
            // QImage::mirrored(false, true) flips the image vertically only.
            flipped.SetImage(flipped.Image().mirrored(false, true));
            c->StretchDraw(TRect{1, t, W - 1, H - 1}, &flipped);
        }
        c->FillRect(TRect{1, 1, W - 1, t});
        FShowCaption = false;
    }
}

void TkivProgressBar::Paint()
{
    // Everything is painted into an offscreen bitmap and copied to the control in one Draw call.
    // Together with the suppressed background erase, this keeps the control from flickering.
    const TRect client = ClientRect();
    const int W = client.Right, H = client.Bottom;
    TBitmap offscreen(W, H);
    TCanvas* c = offscreen.Canvas();
    const bool skin = SkinMode();
    if (skin)
        PaintSkin(c, W, H);
    else
        PaintSimple(c, W, H);

    // With SmartShowCaption on, the caption is hidden while Position equals Min.
    if (FShowCaption && (!FSmartShowCaption || FPosition != FMin)) {
        const String text = Text();
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(FCaptionColor);
        // The caption is centred using the text's measured width and height.
        c->TextOut((W - c->TextWidth(text)) / 2, (H - c->TextHeight(text)) / 2, text);
    }

    // The frame is drawn only in the simple mode, after the caption, so the text never covers it.
    if (!skin) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(FBorderColor);
        c->FrameRect(TRect{0, 0, W, H});
    }
    Canvas()->Draw(0, 0, &offscreen);
}

void TkivProgressBar::Dispatch(TMessage& Message)
{
    // Returning 1 reports the background as erased, so the framework does not clear it; Paint
    // covers the whole client area anyway.
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TCustomPanel::Dispatch(Message);
}

void RegisterKivprogressbarClasses()
{
    // The same run-once guard as the other registration functions.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterClass<TkivProgressBar>("TkivProgressBar");
}
