/*
 * Builds a scroll bar from a decrease button, a track and an increase button, which it creates and
 * deletes itself, and forwards the value properties to the track. UpdatePictures loads the bar
 * colour, three thumb pieces and the buttons' state pictures from a skin file or a built-in style.
 * PlaceTrackBarAndButton then lays the children along the orientation and calls UpdateSliderPic,
 * which composes a thumb bitmap of the needed length and hands it to the track. Style and
 * orientation changes run the picture step before the layout, because the layout reads the button
 * sizes the pictures give. While a line button is held, its repeat moves the track by SmallChange.
 */
#include "skin/controls/Kivscrollbar.h"

#include "framework/Graphics.h"
#include "skin/theme/Kivpublic.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Milliseconds between the line buttons' steps while held.
constexpr int LineRepeatInterval = 100;
// The shortest thumb LineButton gives.
constexpr int MinThumbLength = 16;
// Columns (rows) of a skin thumb's end pieces kept at their size.
constexpr int SkinThumbCap = 3;
constexpr int MaxSmallChange = 32767;

// Which selects the state: 0 normal, 1 mouse-on, anything else mouse-down. An empty frame sets an
// empty picture for that state.
void SetButtonPicture(TkivImageButton* Button, int Which, TBitmap* Frame)
{
    TPicture picture;
    if (!Frame->Empty())
        picture.SetBitmap(Frame);
    switch (Which) {
    case 0: Button->SetPicNormalF(&picture); break;
    case 1: Button->SetPicMouseOnF(&picture); break;
    default: Button->SetPicMouseDownF(&picture); break;
    }
}

}  // namespace

// OnChange can bind to the track's event in the initializer list only because FTrack is declared,
// and so constructed, before it.
TkivScrollBar::TkivScrollBar(TComponent* AOwner)
    : TCustomPanel(AOwner), FTrack(new TkivScrollTrackBar(this)), OnChange(FTrack->OnChange),
      FThumbStart(std::make_unique<TBitmap>()), FThumbMiddle(std::make_unique<TBitmap>()),
      FThumbEnd(std::make_unique<TBitmap>())
{
    SetControlStyle(ControlStyle() & ~csAcceptsControls);
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    // Setting "OnChange" by name on the bar sets the handler on the track.
    RegisterEventSetter("OnChange", [this](const std::any& Handler) {
        return FTrack && FTrack->SetEventByName(QStringLiteral("OnChange"), Handler);
    });

    FTrack->SetParent(this);
    FTrack->SetShowTick(false);
    FTrack->SetTabStop(false);
    FTrack->SetTransparent(false);
    FTrack->SetMax(100);

    FIncButton = new TkivImageButton(this);
    FDecButton = new TkivImageButton(this);
    for (TkivImageButton* b : {FIncButton, FDecButton}) {
        b->SetParent(this);
        b->SetTabStop(false);
        // Both line buttons share the repeat interval; their repeat handlers step the track below.
        b->SetMouseContinuouslyDownInterval(LineRepeatInterval);
    }
    FIncButton->OnMouseContinuouslyDown = [this](TObject* s) { MouseContinuouslyDownInc(s); };
    FDecButton->OnMouseContinuouslyDown = [this](TObject* s) { MouseContinuouslyDownDec(s); };

    // The layout waits for the pictures: line buttons without them have no size yet, and a bar
    // laid out as 0 pixels high would hide itself.
    SetHeight(185);
    // FCreated is set only after the children exist. Size changes before this point, including
    // SetHeight(185) above, skip the layout; SetUIStyle then performs the first one.
    FCreated = true;
    SetUIStyle(GetKIVFormStyle(AOwner));
}

TkivScrollBar::~TkivScrollBar()
{
    // The children are deleted and their pointers nulled. The null checks in Dispatch then skip
    // them for any message that arrives later.
    Destroying();
    delete FDecButton;
    FDecButton = nullptr;
    delete FIncButton;
    FIncButton = nullptr;
    delete FTrack;
    FTrack = nullptr;
}

void TkivScrollBar::SetUIStyle(TkivUIStyle Value)
{
    FTheme.SetStyle(Value);
    // The track takes the bar's current colour. The new colour that UpdatePictures sets reaches
    // the track through CM_COLORCHANGED in Dispatch.
    FTrack->SetColor(Color());
    UpdatePictures();
    PlaceTrackBarAndButton();
}

void TkivScrollBar::SetFileTheme(TkivFileTheme* Value)
{
    FTheme.SetFile(Value);
    SetUIStyle(UIStyle());
}

void TkivScrollBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (FTheme.Removed(AComponent, Operation))
        SetUIStyle(DeepBlue);
}

void TkivScrollBar::SetOrientation(TkivProgressBarOrientation Value)
{
    // An unchanged orientation skips reloading the pictures and laying the bar out again.
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    UpdatePictures();
    PlaceTrackBarAndButton();
}

// Example: 0 becomes 1 and 40000 becomes 32767.
void TkivScrollBar::SetSmallChange(int Value) { FSmallChange = std::clamp(Value, 1, MaxSmallChange); }

void TkivScrollBar::SetLineButton(int Value)
{
    if (Value == FLineButton)
        return;
    // room is the track length between the buttons. Example: Width 200 with buttons 16 wide gives
    // 168, so a value of 170 is ignored without any notice.
    const int room = FOrientation == kivHorizontal ? Width() - FDecButton->Width() - FIncButton->Width()
                                                   : Height() - FDecButton->Height() - FIncButton->Height();
    if (Value > room)
        return;
    FLineButton = Value;
    UpdateSliderPic();
}

int TkivScrollBar::Min() const { return FTrack->Min(); }
void TkivScrollBar::SetMin(int Value) { FTrack->SetMin(Value); }
int TkivScrollBar::Max() const { return FTrack->Max(); }
void TkivScrollBar::SetMax(int Value) { FTrack->SetMax(Value); }
int TkivScrollBar::Position() const { return FTrack->Position(); }

void TkivScrollBar::SetPosition(int Value)
{
    if (Value != FTrack->Position())
        FTrack->SetPosition(Value);
}

int TkivScrollBar::PageSize() const { return FTrack->PageSize(); }

void TkivScrollBar::SetPageSize(int Value)
{
    FTrack->SetPageSize(Value);
    // The thumb is composed again because, when LineButton is 0, its length follows PageSize.
    UpdateSliderPic();
}

int TkivScrollBar::LargeChange() const { return FTrack->PageSize() & 0xFFFF; }
void TkivScrollBar::SetLargeChange(int Value) { FTrack->SetPageSize(Value); }
int TkivScrollBar::GetLastChange() const { return FTrack->GetLastChange(); }
bool TkivScrollBar::GetSliderVisible() const { return FTrack->GetSliderVisible(); }

void TkivScrollBar::SetSliderVisible(bool Value)
{
    if (Value != FTrack->GetSliderVisible())
        FTrack->SetSliderVisible(Value);
}

void TkivScrollBar::MouseContinuouslyDownInc(TObject*)
{
    // The sum is formed in 64 bits and held at INT_MAX, so a position near the top cannot wrap
    // around to a negative value.
    FTrack->SetPosition(int(std::min<int64_t>(int64_t(FTrack->Position()) + FSmallChange, INT_MAX)));
}

void TkivScrollBar::MouseContinuouslyDownDec(TObject*)
{
    FTrack->SetPosition(int(std::max<int64_t>(int64_t(FTrack->Position()) - FSmallChange, INT_MIN)));
}

void TkivScrollBar::UpdatePictures()
{
    // The track's bar image is always cleared. The bar's own colour shows through the track
    // instead.
    TPicture none;
    FTrack->SetBarImage(&none);

    const bool horizontal = FOrientation == kivHorizontal;
    TkivImageButton* buttons[2] = {FDecButton, FIncButton};
    if (FTheme.UsingFile()) {
        TkivFileTheme* theme = FTheme.File();
        SetColor(theme->GetColor(SKIN2_SCROLLBARCOLOR));
        TBitmap thumb;
        theme->GetBitmap2(SKIN2_SCROLLBAR, &thumb, 0, 0);
        // A skin without the thumb picture leaves all three pieces 0 x 0, so UpdateSliderPic draws
        // nothing and the track receives an empty thumb.
        if (thumb.Empty()) {
            FThumbStart->SetSize(0, 0);
            FThumbMiddle->SetSize(0, 0);
            FThumbEnd->SetSize(0, 0);
        } else {
            RoundPicture(&thumb);
            SpitBitmap(&thumb, FThumbStart.get(), 3, 1);
            SpitBitmap(&thumb, FThumbMiddle.get(), 3, 2);
            SpitBitmap(&thumb, FThumbEnd.get(), 3, 3);
        }
        const Tsk2SkinBitmapElement strips[2] = {SKIN2_SCROLLBARUPBUTTON, SKIN2_SCROLLBARDOWNBUTTON};
        // Each strip has three frames (normal, mouse-on, down). The up strip goes to the decrease
        // button and the down strip to the increase button.
        for (int b = 0; b < 2; ++b)
            for (int i = 0; i < 3; ++i) {
                TBitmap frame;
                theme->GetBitmap2(strips[b], &frame, 3, i + 1);
                if (horizontal && !frame.Empty())
                    RoundPicture(&frame);
                SetButtonPicture(buttons[b], i, &frame);
            }
    } else {
        const TkivUIStyle style = FTheme.Effective();
        SetColor(GetInsideThemeColor(style, KIV_THEME_SCROLLBAR_BACKGROUND_COLOR));
        GetInsideThemeBitmap(style, KIV_THEME_SCROLLBAR_TRACK_IMAGE, FThumbStart.get(), 3, 1);
        GetInsideThemeBitmap(style, KIV_THEME_SCROLLBAR_TRACK_IMAGE, FThumbMiddle.get(), 3, 2);
        GetInsideThemeBitmap(style, KIV_THEME_SCROLLBAR_TRACK_IMAGE, FThumbEnd.get(), 3, 3);
        // A built-in style keeps all six frames in one image. f / 3 picks the button and f % 3 the
        // state; for example, f = 4 gives the increase button's mouse-on picture.
        for (int f = 0; f < 6; ++f) {
            TBitmap frame;
            GetInsideThemeBitmap(style, KIV_THEME_SCROLLBAR_BUTTON_IMAGE, &frame, 6, f + 1);
            if (horizontal && !frame.Empty())
                RoundPicture(&frame);
            SetButtonPicture(buttons[f / 3], f % 3, &frame);
        }
    }
    // For a vertical bar, the thumb pieces from either source also pass through RoundPicture3.
    if (!horizontal)
        for (TBitmap* piece : {FThumbStart.get(), FThumbMiddle.get(), FThumbEnd.get()})
            if (!piece->Empty())
                RoundPicture3(piece);
    // The buttons size themselves from their new pictures, and PlaceTrackBarAndButton reads those
    // sizes.
    FDecButton->SetAutoSize2(true);
    FIncButton->SetAutoSize2(true);
    Invalidate();
}

void TkivScrollBar::PlaceTrackBarAndButton()
{
    FTrack->SetOrientation(FOrientation);
    // With no width or height the bar hides itself and nothing is placed.
    if (Height() == 0 || Width() == 0) {
        SetVisible(false);
        return;
    }
    PlaceControl(FDecButton, Point(0, 0));
    if (FOrientation == kivHorizontal) {
        // The track fills the length between the buttons and keeps its own thickness; the bar then
        // takes the decrease button's thickness.
        FTrack->SetBounds(FDecButton->Width(), 0, Width() - FDecButton->Width() - FIncButton->Width(), FTrack->Height());
        PlaceControl(FIncButton, Point(Width() - FIncButton->Width(), 0));
        SetHeight(FDecButton->Height());
    } else {
        FTrack->SetBounds(0, FDecButton->Height(), FTrack->Width(), Height() - FDecButton->Height() - FIncButton->Height());
        PlaceControl(FIncButton, Point(0, Height() - FIncButton->Height()));
        SetWidth(FDecButton->Width());
    }
    // The thumb is composed again because the track's length may have changed.
    UpdateSliderPic();
}

void TkivScrollBar::UpdateSliderPic()
{
    const bool horizontal = FOrientation == kivHorizontal;
    // The thumb's thickness is the start piece's size across the axis.
    const int thickness = horizontal ? FThumbStart->Height() : FThumbStart->Width();
    int length = 0;
    if (FLineButton > 0) {
        // A length below 16 is raised to 16 and stored back. Example: 10 becomes 16.
        FLineButton = std::max(FLineButton, MinThumbLength);
        length = FLineButton;
    } else {
        int p = FTrack->PageSize();
        // Only PageSize values from 10 to 100 are used; any other value gives 10. The thumb is
        // that percentage of the track. Example: a 153-pixel track with PageSize 20 gives 30
        // pixels.
        if (p < 10 || p > 100)
            p = 10;
        const int trackLength = horizontal ? FTrack->Width() : FTrack->Height();
        if (trackLength > 0)
            length = int(int64_t(trackLength) * p / 100);
    }

    // The bitmap is empty when the length or the thickness is 0.
    TBitmap thumb(horizontal ? length : thickness, horizontal ? thickness : length);
    TCanvas* c = thumb.Canvas();
    // Rectangles and piece lengths along the thumb's axis.
    auto along = [&](int a0, int a1) { return horizontal ? Rect(a0, 0, a1, thickness) : Rect(0, a0, thickness, a1); };
    auto lengthOf = [&](const TBitmap* b) { return horizontal ? b->Width() : b->Height(); };
    auto part = [&](const TBitmap* b, int a0, int a1) {
        return horizontal ? Rect(a0, 0, a1, b->Height()) : Rect(0, a0, b->Width(), a1);
    };
    // Copies of empty destination spans or empty source rectangles are skipped, so negative spans
    // draw nothing.
    auto stretch = [&](int a0, int a1, TBitmap* piece, const TRect& source) {
        if (a1 > a0 && source.Right > source.Left && source.Bottom > source.Top)
            c->CopyRect(along(a0, a1), piece->Canvas(), source);
    };

    // The start piece is drawn full size at 0; the steps below cover the rest of the thumb.
    if (!thumb.Empty() && !FThumbStart->Empty()) {
        c->Draw(0, 0, FThumbStart.get());
        const int L = length;
        const int endLength = lengthOf(FThumbEnd.get());
        // Built-in style: the end piece goes at its full size at L - endLength, and the whole
        // middle piece is stretched across the gap. Example: L 30 with 4-pixel ends stretches the
        // middle over 4..26.
        if (!FTheme.UsingFile()) {
            const int at = L - endLength;
            c->Draw(horizontal ? at : 0, horizontal ? 0 : at, FThumbEnd.get());
            stretch(lengthOf(FThumbStart.get()), at, FThumbMiddle.get(),
                    part(FThumbMiddle.get(), 0, lengthOf(FThumbMiddle.get())));
        } else {
            // Skin: the last 3 columns (rows) of the end piece always form the thumb's last 3.
            stretch(L - SkinThumbCap, L, FThumbEnd.get(), part(FThumbEnd.get(), endLength - SkinThumbCap, endLength));
            const int m = L - 2 * SkinThumbCap;
            const int grip = lengthOf(FThumbMiddle.get());
            // When the grip is longer than the space between the caps, the middle piece is resized
            // into that space, but only while the space is positive.
            if (m < grip) {
                if (L - SkinThumbCap > SkinThumbCap && !FThumbMiddle->Empty())
                    ResizeImage(FThumbMiddle.get(), c, along(SkinThumbCap, L - SkinThumbCap));
            } else {
                // The grip is centred between the caps. Example: L 40, grip 8: m = 34 and x = 16,
                // so the start piece without its cap is stretched over 3..16, the grip drawn at
                // 16..24, and the end piece without its cap stretched over 24..37.
                const int x = (m - grip) / 2 + SkinThumbCap;
                c->Draw(horizontal ? x : 0, horizontal ? 0 : x, FThumbMiddle.get());
                const int startLength = lengthOf(FThumbStart.get());
                stretch(SkinThumbCap, x, FThumbStart.get(), part(FThumbStart.get(), SkinThumbCap, startLength));
                stretch(x + grip, L - SkinThumbCap, FThumbEnd.get(), part(FThumbEnd.get(), 0, endLength - SkinThumbCap));
            }
        }
    }

    // An empty thumb hands the track an empty picture.
    TPicture picture;
    if (!thumb.Empty())
        picture.SetBitmap(&thumb);
    FTrack->SetSliderImage(&picture);
    // The thumb image is set first so the track can size the slider from it.
    FTrack->UpdateSliderSize();
}

void TkivScrollBar::Resize()
{
    TCustomPanel::Resize();
    // Like WM_SIZE below, the layout is skipped until the constructor has created the children.
    if (FCreated)
        PlaceTrackBarAndButton();
}

void TkivScrollBar::Loaded()
{
    TCustomPanel::Loaded();
    // A bar read from a stored form is laid out once all its properties are loaded.
    PlaceTrackBarAndButton();
}

void TkivScrollBar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        Message.Result = 1;
        return;
    // The track follows every change of the bar's colour.
    case CM_COLORCHANGED:
        TCustomPanel::Dispatch(Message);
        if (FTrack)
            FTrack->SetColor(Color());
        return;
    // Showing or hiding the bar shows or hides all three children with it.
    case CM_VISIBLECHANGED:
        TCustomPanel::Dispatch(Message);
        for (TControl* c : {static_cast<TControl*>(FTrack), static_cast<TControl*>(FIncButton),
                            static_cast<TControl*>(FDecButton)})
            if (c)
                c->SetVisible(Visible());
        return;
    // WM_SIZE lays the bar out too, under the same FCreated guard as Resize.
    case WM_SIZE:
        TCustomPanel::Dispatch(Message);
        if (FCreated)
            PlaceTrackBarAndButton();
        return;
    default:
        TCustomPanel::Dispatch(Message);
        return;
    }
}

void RegisterKivscrollbarClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterClass<TkivScrollBar>("TkivScrollBar");
}
