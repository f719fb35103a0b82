// Painting of the push buttons: the off-screen skeleton, the state pictures, captions, glyphs,
// focus marks and triangles.
#include "skin/controls/Kivbutton.h"

#include "framework/Controls.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "skin/theme/Kivpublic.h"

namespace {

// The control whose parent is painted under a transparent control: the parent itself when it is
// a tab sheet, else the control (a skinned toolbar paints its own bar under the control then).
TControl* TransparencyReference(TControl* Control)
{
    // The tab-sheet test goes by class name through InheritsFrom, so a class derived from
    // TTabSheet also counts; with no parent, or any other parent, the control itself is returned.
    TWinControl* parent = Control->Parent();
    if (parent && parent->InheritsFrom("TTabSheet"))
        return parent;
    return Control;
}

// Draws Text centred in R as a word-wrapped block.
void DrawCentred(TCanvas* Canvas, const String& Text, const TRect& R)
{
    // The first DrawText only measures, with DT_CALCRECT, into a copy so R stays intact; the
    // measured rect keeps R's top-left corner, so shifting it by half the spare room centres it.
    // Example: R = 0,0,75,23 and text measuring 40 x 13 give dx = 17, dy = 5, placed = 17,5,57,18.
    TRect measured = R;
    Canvas->DrawText(Text, measured, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
    const int dx = (R.Width() - measured.Width()) / 2;
    const int dy = (R.Height() - measured.Height()) / 2;
    TRect placed{measured.Left + dx, measured.Top + dy, measured.Right + dx, measured.Bottom + dy};
    Canvas->DrawText(Text, placed, DT_EXPANDTABS | DT_WORDBREAK);
}

// The colour of pixel (0,0), used below as the transparent key of masked glyphs and pictures; each
// caller here calls it only after checking that the bitmap is not empty.
TColor TopLeftPixel(TBitmap* Bitmap)
{
    return QRgbToColor(Bitmap->Image().pixel(0, 0));
}

// The bitmap of a picture, or an exception when the picture holds something else.
TBitmap* PictureBitmap(TPicture* Picture)
{
    // Callers check that the picture has a graphic before calling, so Graphic() is not null when
    // the error message names its class.
    auto* b = dynamic_cast<TBitmap*>(Picture->Graphic());
    if (!b)
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a TBitmap").arg(Picture->Graphic()->ClassName()));
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TkivCustomButton

void TkivCustomButton::Paint()
{
    // 1-2. The state picture; a picture that cannot be had becomes an empty 74 x 21 one.
    auto picture = std::make_unique<TBitmap>();
    try {
        if (!Enabled())
            PaintButtonDisabled(picture.get());
        else if (FMouseDown)
            PaintButtonMouseDown(picture.get());
        else if (FMouseOver)
            PaintButtonMouseOn(picture.get());
        else
            PaintButtonNormal(picture.get());
    } catch (const std::exception&) {
        picture = std::make_unique<TBitmap>(74, 21);
    }
    // Set after the state is chosen, so the flag applies to the fallback bitmap as well.
    picture->SetTransparent(FPicTransparent);

    // 3-4. The off-screen bitmap and its background.
    TBitmap offscreen;
    offscreen.SetPixelFormat(pfDevice);
    // The composition is rebuilt at the control's full size on every paint.
    offscreen.SetSize(Width(), Height());
    TCanvas* canvas = offscreen.Canvas();
    // Opaque buttons are filled with Color; a transparent button without a parent gets no
    // background step at all.
    if (!FTransparent) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(ClientRect());
    } else if (Parent()) {
        DoTrans(canvas, TransparencyReference(this));
    }

    // 5-8. Picture, focus mark, caption.
    PaintPic(canvas, picture.get());
    // The state picture is no longer needed once PaintPic has drawn it, so it is freed before the
    // focus mark and caption.
    picture.reset();
    // PaintFocus runs before PaintText, which lets TkivButton::PaintFocus set the bold flag that
    // the base PaintText reads in the same paint.
    if (Focused() && TabStop())
        PaintFocus(canvas);
    canvas->SetFont(Font());
    Canvas()->SetFont(Font());
    // A caption that is empty or only whitespace skips PaintText entirely.
    if (!Caption().trimmed().isEmpty())
        PaintText(canvas, Caption());

    // 9. One copy to the screen.
    Canvas()->Draw(0, 0, &offscreen);
}

void TkivCustomButton::PaintButton(int FrameIndex, TBitmap* Bitmap)
{
    // The button picture is one strip of three frames: 1 normal, 2 under the pointer, 3 pressed.
    FTheme.Bitmap(KIV_THEME_BUTTON_IMAGE, SKIN2_BUTTON, Bitmap, 3, FrameIndex);
}

void TkivCustomButton::PaintButtonNormal(TBitmap* Bitmap) { PaintButton(1, Bitmap); }
void TkivCustomButton::PaintButtonMouseOn(TBitmap* Bitmap) { PaintButton(2, Bitmap); }
void TkivCustomButton::PaintButtonMouseDown(TBitmap* Bitmap) { PaintButton(3, Bitmap); }
// Disabled reuses the normal frame; the disabled look comes from PaintPic passing Enabled() to the
// image list and from the engraved caption.
void TkivCustomButton::PaintButtonDisabled(TBitmap* Bitmap) { PaintButton(1, Bitmap); }

void TkivCustomButton::PaintPic(TCanvas* Canvas, TBitmap* Bitmap)
{
    if (Bitmap->Empty())
        return;
    // A one-image list the size of the picture; with FPicTransparent the top-left colour becomes
    // the mask, and the Enabled() argument lets the list draw its disabled rendering.
    TCustomImageList list(Bitmap->Width(), Bitmap->Height());
    if (FPicTransparent)
        list.AddMasked(Bitmap, TopLeftPixel(Bitmap));
    else
        list.Add(Bitmap, nullptr);
    list.Draw(Canvas, 0, 0, 0, Enabled());
}

void TkivCustomButton::PaintText(TCanvas* Canvas, const String& Caption)
{
    // A clear brush keeps the text from painting a box over the picture.
    Canvas->Brush()->SetStyle(bsClear);
    const TRect client = ClientRect();
    Canvas->SetFont(Font());
    if (FBoldCaption)
        Canvas->Font()->SetStyle(Canvas->Font()->Style() | fsBold);
    // The one-pixel-shifted rect serves both as the white highlight of the disabled caption and as
    // the pressed caption, which moves with the pressed picture.
    const TRect shifted{client.Left + 1, client.Top + 1, client.Right + 1, client.Bottom + 1};
    if (!Enabled()) {
        // Engraved: white one pixel right and down, grey on top.
        Canvas->Font()->SetColor(TColor(0xFFFFFF));
        DrawCentred(Canvas, Caption, shifted);
        Canvas->Font()->SetColor(TColor(0x808080));
        DrawCentred(Canvas, Caption, client);
    } else if (FMouseDown) {
        DrawCentred(Canvas, Caption, shifted);
    } else {
        DrawCentred(Canvas, Caption, client);
    }
    // The bold flag lasts for one paint only, so the focus step has to set it again on every
    // paint.
    FBoldCaption = false;
}

void TkivCustomButton::PaintFocus(TCanvas* Canvas)
{
    const int m = FFocusedRectMargin;
    Canvas->Brush()->SetStyle(bsSolid);
    // Example: a 75 x 23 client with margin 2 gives the frame 2,2,73,21.
    Canvas->DrawFocusRect(Rect(m, m, ClientWidth() - m, ClientHeight() - m));
}

// ---------------------------------------------------------------------------------------------
// TkivButton

void TkivButton::PaintPic(TCanvas* Canvas, TBitmap* Bitmap)
{
    // The font is set first so that TextWidth and TextHeight below measure the caption as it will
    // be drawn.
    Canvas->SetFont(Font());
    SpitDraw(Bitmap, Canvas, ClientRect(), PicTransparent());
    if (FGlyph->Empty())
        return;

    const String caption = Caption();
    const int tw = Canvas->TextWidth(caption);
    const int th = Canvas->TextHeight(caption);
    int gw = FGlyph->Width();
    const int gh = FGlyph->Height();
    // A glyph twice as wide as tall holds two frames, enabled then disabled; for example 32 x 16
    // is drawn as 16 x 16, using frame 1 when disabled.
    const bool twoFrames = gw == 2 * gh;
    if (twoFrames)
        gw = gh;
    const int W = Width(), H = Height(), S = FSpacing;
    int gx = 0, gy = 0;
    switch (FLayout) {
    case blGlyphLeft:
        // Glyph, spacing and text are centred as one row. Example: W = 75, H = 23, tw = 30, gw =
        // gh = 16, S = 4 give gx = 12, gy = 3, and text at x = 32.
        gx = (W - (tw + gw + S)) / 2;
        gy = (H - gh) / 2;
        FTextPos = {gx + gw + S, (H - th) / 2};
        break;
    case blGlyphRight:
        // Same example with the glyph on the right: gx = (75 + 30 + 4 - 16) / 2 = 46, and text x =
        // 46 - 30 - 4 = 12.
        gx = (W + tw + S - gw) / 2;
        gy = (H - gh) / 2;
        FTextPos = {gx - tw - S, (H - th) / 2};
        break;
    case blGlyphTop:
        gx = (W - gw) / 2;
        // Column layout. Example: H = 40, th = 13, gh = 16, S = 4 give gy = 3 and text y = 3 + 16
        // + 4 = 23.
        gy = (H - (th + gh + S)) / 2;
        FTextPos = {(W - tw) / 2, gy + gh + S};
        break;
    case blGlyphBottom:
        gx = (W - gw) / 2;
        gy = (H + th + S - gh) / 2;
        FTextPos = {(W - tw) / 2, gy - th - S};
        break;
    }
    // The pressed glyph moves one pixel right and down; PaintText shifts the caption to match.
    if (FMouseDown) {
        ++gx;
        ++gy;
    }
    TCustomImageList list(gw, gh);
    list.AddMasked(FGlyph.get(), TopLeftPixel(FGlyph.get()));
    // A two-frame glyph draws its own disabled frame with Enabled true, so the list does not also
    // apply its disabled rendering.
    if (twoFrames)
        list.Draw(Canvas, gx, gy, Enabled() ? 0 : 1, true);
    else
        list.Draw(Canvas, gx, gy, 0, Enabled());
}

void TkivButton::PaintText(TCanvas* Canvas, const String& Caption)
{
    // With a glyph, the caption is one line at FTextPos, which PaintPic computed earlier in the
    // same paint; PaintPic recomputes it on each paint, so the pressed shift below does not pile
    // up.
    if (FGlyph->Empty()) {
        TkivCustomButton::PaintText(Canvas, Caption);
        return;
    }
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->SetFont(Font());
    if (Enabled() && FMouseDown)
        FTextPos = {FTextPos.X + 1, FTextPos.Y + 1};
    // Disabled text is drawn twice: white one pixel right and down, then grey on top; each rect
    // runs to the control's right and bottom edges.
    if (!Enabled()) {
        Canvas->Font()->SetColor(TColor(0xFFFFFF));
        TRect engraved{FTextPos.X + 1, FTextPos.Y + 1, Width(), Height()};
        Canvas->DrawText(Caption, engraved, DT_SINGLELINE);
        Canvas->Font()->SetColor(TColor(0x808080));
    }
    TRect r{FTextPos.X, FTextPos.Y, Width(), Height()};
    Canvas->DrawText(Caption, r, DT_SINGLELINE);
}

void TkivButton::PaintFocus(TCanvas* Canvas)
{
    // Glossy styles mark the focus with a bold caption instead of a dotted frame.
    if (UIStyle() == MacOS || UIStyle() == BlueGlass)
        FBoldCaption = true;
    else
        TkivCustomButton::PaintFocus(Canvas);
}

// ---------------------------------------------------------------------------------------------
// TkivImageButton

void TkivImageButton::AssignPicture(TBitmap* Bitmap, TPicture* Preferred)
{
    // Fallback example: with PicMouseOn empty and PicNormal holding a bitmap, the normal picture
    // shows under the pointer; with both empty, Bitmap is left empty and PaintPic draws nothing.
    TPicture* source = Preferred->Graphic() ? Preferred : FPicNormal->Graphic() ? FPicNormal.get() : nullptr;
    if (source)
        Bitmap->Assign(PictureBitmap(source));
}

void TkivImageButton::PaintButtonNormal(TBitmap* Bitmap)
{
    // The normal state has no fallback.
    if (FPicNormal->Graphic())
        Bitmap->Assign(PictureBitmap(FPicNormal.get()));
}

void TkivImageButton::PaintButtonMouseOn(TBitmap* Bitmap) { AssignPicture(Bitmap, FPicMouseOn.get()); }
void TkivImageButton::PaintButtonMouseDown(TBitmap* Bitmap) { AssignPicture(Bitmap, FPicMouseDown.get()); }
void TkivImageButton::PaintButtonDisabled(TBitmap* Bitmap) { AssignPicture(Bitmap, FPicDisabled.get()); }

void TkivImageButton::PaintPic(TCanvas* Canvas, TBitmap* Bitmap)
{
    if (Bitmap->Width() <= 0 || Bitmap->Height() <= 0)
        return;
    // The top-left colour becomes the transparent colour; with Stretch the picture fills the
    // control, otherwise it is drawn at its own size at the origin.
    Bitmap->SetTransparentColor(TopLeftPixel(Bitmap));
    if (FStretch)
        Canvas->StretchDraw(Rect(0, 0, Width(), Height()), Bitmap);
    else
        Canvas->Draw(0, 0, Bitmap);
}

void TkivImageButton::PaintFocus(TCanvas* Canvas)
{
    if (FDrawFocused)
        TkivCustomButton::PaintFocus(Canvas);
}

// ---------------------------------------------------------------------------------------------
// TkivControlButton

void TkivControlButton::ThemeFrame(int FrameIndex, TBitmap* Bitmap)
{
    // While a skin file is in use no built-in strip is fetched, Bitmap stays empty, and PaintPic
    // returns early.
    if (FTheme.UsingFile())
        return;
    GetInsideThemeBitmap(FTheme.Effective(), FThemeID, Bitmap, FPicCount, FrameIndex);
}

void TkivControlButton::PaintButtonNormal(TBitmap* Bitmap)
{
    // Example: PicIndex 1 shows frame 1 normally, pressed or disabled, and frame 2 under the
    // pointer; the normal state also resizes the control to its frame.
    ThemeFrame(FPicIndex, Bitmap);
    SetBounds(Left(), Top(), Bitmap->Width(), Bitmap->Height());
}

void TkivControlButton::PaintButtonMouseOn(TBitmap* Bitmap) { ThemeFrame(FPicIndex + 1, Bitmap); }
void TkivControlButton::PaintButtonMouseDown(TBitmap* Bitmap) { ThemeFrame(FPicIndex, Bitmap); }
void TkivControlButton::PaintButtonDisabled(TBitmap* Bitmap) { ThemeFrame(FPicIndex, Bitmap); }

void TkivControlButton::PaintPic(TCanvas* Canvas, TBitmap* Bitmap)
{
    if (Bitmap->Width() <= 0 || Bitmap->Height() <= 0)
        return;
    Bitmap->SetTransparentColor(TopLeftPixel(Bitmap));
    Canvas->Draw(0, 0, Bitmap);
    // The control takes the frame's size even while painting.
    SetBounds(Left(), Top(), Bitmap->Width(), Bitmap->Height());
}

// ---------------------------------------------------------------------------------------------
// TkivArrowButton

void TkivArrowButton::PaintPic(TCanvas* Canvas, TBitmap* Bitmap)
{
    SpitDraw(Bitmap, Canvas, ClientRect(), PicTransparent());
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(clBlack);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetColor(clBlack);
    // The triangle is 6 by 3 pixels and centred. Example: a 17 x 11 button gives cx = 5, cy = 4,
    // so the up arrow has corners (5,7), (8,4) and (11,7).
    const int cx = (Width() - 6) / 2;
    const int cy = (Height() - 3) / 2;
    if (FArrow == kivUp)
        Canvas->Polygon({{cx, cy + 3}, {cx + 3, cy}, {cx + 6, cy + 3}});
    else
        Canvas->Polygon({{cx, cy}, {cx + 3, cy + 3}, {cx + 6, cy}});
}

// ---------------------------------------------------------------------------------------------
// TkivToolBarSpeedButton

void TkivToolBarSpeedButton::Paint()
{
    FGlyph->SetTransparent(true);
    TBitmap offscreen;
    offscreen.SetSize(Width(), Height());
    TCanvas* canvas = offscreen.Canvas();
    // When both colours are equal the fill is solid; otherwise the gradient runs from Color to
    // ToColor.
    if (Color() == FToColor) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(ClientRect());
    } else {
        DrawHorizontalGradient(canvas, ClientRect(), Color(), FToColor);
    }
    if (!FGlyph->Empty()) {
        // The black frame under the pointer is drawn only when there is a glyph; the glyph sits at
        // (1,1), inside that one-pixel frame.
        if (FMouseOver) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(clBlack);
            canvas->FrameRect(ClientRect());
        }
        canvas->Draw(1, 1, FGlyph.get());
    }
    Canvas()->Draw(0, 0, &offscreen);
}
