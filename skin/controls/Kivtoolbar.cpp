/*
 * Paints a framework tool bar in the colours of a kiv look, either from a skin file or from the
 * built-in theme table. The constructor hooks DrawBar and DrawButton into the bar's custom-draw
 * events, and then SetUIStyle loads the button and bar colours and decides Transparent. Later
 * changes of style, skin file, parent or a removed theme all pass back through SetUIStyle or
 * TransparentByLook, so the stored colours and the transparency always match the current look.
 * DrawButton paints only hot, pressed and checked buttons through DrawSkinButton and leaves every
 * other button to the framework.
 */
#include "skin/controls/Kivtoolbar.h"

#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "skin/theme/Kiv2define.h"
#include "skin/theme/Kivpublic.h"

namespace {

// The arrow part at the right of a drop-down button.
constexpr int DropDownPart = 14;

}  // namespace

TkivToolBar::TkivToolBar(TComponent* AOwner) : TToolBar(AOwner), FTheme(this)
{
    // The lambdas capture this, so the destructor clears both handlers.
    OnCustomDraw = [this](TToolBar* Sender, const TRect& ARect, bool& DefaultDraw) {
        DrawBar(Sender, ARect, DefaultDraw);
    };
    // At design time the buttons keep the framework's own drawing, and only the bar's background
    // is skinned.
    if (!(ComponentState() & csDesigning))
        OnCustomDrawButton = [this](TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                                    bool& DefaultDraw) { DrawButton(Sender, Button, State, DefaultDraw); };
    SetFlat(true);
    SetTransparent(false);
    // Runs last, when the handlers and the flat style are in place, so the first look is applied
    // to a finished bar.
    SetUIStyle(GetKIVFormStyle(AOwner));
}

TkivToolBar::~TkivToolBar()
{
    // The handlers are dropped only after Destroying, so no custom-draw event can reach a bar that
    // is being torn down.
    Destroying();
    OnCustomDraw = nullptr;
    OnCustomDrawButton = nullptr;
}

bool TkivToolBar::TransparentByLook() const
{
    const TkivUIStyle look = FTheme.Effective();
    // The parent is tested by class name, so with no parent the bar is never transparent.
    return (look == MacOS || look == Protein) && Parent() && Parent()->inherits("TkivForm");
}

void TkivToolBar::SetUIStyle(TkivUIStyle Value)
{
    FTheme.SetStyle(Value);
    // A skin file fills the hot button with the bar's start colour, and a differing end colour
    // makes DrawBar paint a gradient.
    if (FTheme.UsingFile()) {
        TkivFileTheme* skin = FTheme.File();
        FButtonBorderColor = skin->GetColor(SKIN2_TOOLBARBORDERCOLOR);
        FButtonColor = skin->GetColor(SKIN2_TOOLBARSTARTCOLOR);
        FButtonDownColor = skin->GetColor(SKIN2_TOOLBARDOWNCOLOR);
        FBarStartColor = skin->GetColor(SKIN2_TOOLBARSTARTCOLOR);
        FBarEndColor = skin->GetColor(SKIN2_TOOLBARENDCOLOR);
        SetColor(FBarStartColor);
    } else {
        const TkivUIStyle look = FTheme.Effective();
        FButtonBorderColor = GetInsideThemeColor(look, KIV_THEME_TOOLBAR_BUTTON_BORDER_COLOR);
        FButtonColor = GetInsideThemeColor(look, KIV_THEME_TOOLBAR_BUTTON_COLOR);
        FButtonDownColor = GetInsideThemeColor(look, KIV_THEME_TOOLBAR_BUTTON_DOWN_COLOR);
        SetColor(GetInsideThemeColor(look, KIV_THEME_FORM_BACKGROUND_COLOR));
        // The built-in looks have no gradient: both ends equal Color, so DrawBar leaves the erased
        // Color showing.
        FBarStartColor = FBarEndColor = Color();
    }
    // Only after Color is set, because the transparency rule is checked again on every change of
    // look.
    SetTransparent(TransparentByLook());
    SetEdgeInner(esNone);
    SetEdgeOuter(esNone);
    Invalidate();
}

void TkivToolBar::SetFileTheme(TkivFileTheme* Value)
{
    FTheme.SetFile(Value);
    // Reapplies the same style so that the colours are reread from the new file, or from the table
    // when the file is null.
    SetUIStyle(UIStyle());
}

void TkivToolBar::SetButtonColor(TColor Value)
{
    FButtonColor = Value;
    Invalidate();
}

void TkivToolBar::SetButtonBorderColor(TColor Value)
{
    FButtonBorderColor = Value;
    Invalidate();
}

void TkivToolBar::SetButtonDownColor(TColor Value)
{
    FButtonDownColor = Value;
    Invalidate();
}

void TkivToolBar::SetParent(TWinControl* AParent)
{
    TToolBar::SetParent(AParent);
    // While loading or destroying, the parent chain may be incomplete, so the rule waits for the
    // next SetUIStyle or SetParent.
    if (!(ComponentState() & (csLoading | csDestroying)))
        SetTransparent(TransparentByLook());
}

void TkivToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TToolBar::Notification(AComponent, Operation);
    // When the linked skin file goes away, the bar falls back to the built-in DeepBlue look.
    if (FTheme.Removed(AComponent, Operation))
        SetUIStyle(DeepBlue);
}

// ----- painting ------------------------------------------------------------------------------

void TkivToolBar::DrawBar(TToolBar*, const TRect& ARect, bool&)
{
    // A transparent bar draws its parent's pixels, and a gradient is drawn only when the two
    // colours differ.
    if (Transparent())
        DoTrans(Canvas(), this);
    else if (FBarStartColor != FBarEndColor)
        DrawHorizontalGradient(Canvas(), ARect, FBarStartColor, FBarEndColor);
}

void TkivToolBar::DrawButton(TToolBar*, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)
{
    // Without a button there is nothing to draw, and DefaultDraw is left as the framework set it.
    if (!Button)
        return;
    if (State & cdsHot) {
        const bool down = State & cdsSelected;
        DrawSkinButton(Button, down ? FButtonDownColor : FButtonColor, down);
        if (Button->Style() == tbsDropDown) {
            // The arrow: a filled black triangle with a smaller one inside it, and the line that
            // parts the arrow from the button.
            const TRect r = Button->BoundsRect();
            // The arrow sits on the vertical middle: a button from Top 0 to Bottom 22 gives y 11,
            // and a triangle from Right-9 to Right-5 with its tip at Right-7, y 13.
            const int y = r.Top + (r.Bottom - r.Top) / 2;
            TCanvas* c = Canvas();
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(clBlack);
            c->Pen()->SetStyle(psSolid);
            c->Pen()->SetColor(clBlack);
            c->Polygon({{r.Right - 9, y}, {r.Right - 5, y}, {r.Right - 7, y + 2}});
            c->Polygon({{r.Right - 8, y}, {r.Right - 6, y}, {r.Right - 7, y + 1}});
            // The divider is drawn DropDownPart pixels left of the right edge, the same place
            // where DrawSkinButton ends its centring area.
            c->MoveTo(r.Right - DropDownPart, r.Top);
            c->LineTo(r.Right - DropDownPart, r.Bottom);
        }
        DefaultDraw = false;
    } else if (State & (cdsSelected | cdsChecked)) {
        // A pressed or checked button that is not hot gets the plain button colour, drawn as not
        // down.
        DrawSkinButton(Button, FButtonColor, false);
        DefaultDraw = false;
    }
}

void TkivToolBar::DrawSkinButton(TToolButton* Button, TColor Fill, bool Down)
{
    TCanvas* c = Canvas();
    const TRect r = Button->BoundsRect();
    // For a drop-down button, the image and caption are centred left of the arrow part.
    const int right = Button->Style() == tbsDropDown ? r.Right - DropDownPart : r.Right;
    // HotImages, when set, is used for every skinned state, not only for hot buttons.
    TCustomImageList* images = HotImages() ? HotImages() : Images();

    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Fill);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(FButtonBorderColor);
    c->Rectangle(r);

    if (images) {
        // In List mode the image sits 5 px in; otherwise it is centred, for example Left 0, right
        // 40 and a 16 px image give x 12.
        const int x = List() ? r.Left + 5 : r.Left + (right - r.Left - images->Width()) / 2;
        images->Draw(c, x, r.Top + 3, Button->ImageIndex(), true);
    }

    if (!ShowCaptions())
        return;
    const String caption = Button->Caption();
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    // Centred by the caption's width without its accelerator marks.
    const int centred = r.Left + (right - r.Left - c->TextWidth(String(caption).remove(QLatin1Char('&')))) / 2;
    TRect text;
    // With images in List mode the caption goes right of the image, and the text top is Top+4 for
    // a 16 px image list. Without List mode it goes below the image.
    if (images && List())
        text = Rect(r.Left + images->Width() + 7, r.Top + (images->Height() - 16) / 2 + 4, r.Right, r.Bottom);
    else if (images)
        text = Rect(centred, r.Top + images->Height() + 4, r.Right, r.Bottom);
    else if (List())
        text = Rect(r.Left + 8, r.Top + 3, r.Right, r.Bottom);
    else
        text = Rect(centred, r.Top + (Down ? 5 : 4), r.Right, r.Bottom);
    // Format flags 0: the text is drawn from the rectangle's top-left corner, with no extra
    // alignment.
    c->DrawText(caption, text, 0);
}

void RegisterKivtoolbarClasses()
{
    // The static flag makes repeated calls register the class only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterClass<TkivToolBar>("TkivToolBar");
}
