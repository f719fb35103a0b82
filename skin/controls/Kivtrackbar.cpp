/*
 * Implements a slider control made of a composed groove bitmap and a picture-panel child that is
 * moved along it, together with the scroll-bar track subclass. Changes of range, style,
 * orientation, size or pictures all end in UpdateControl, which reloads the pictures, recomposes
 * the groove, resizes the control and places the slider. Pointer input takes two paths: a press on
 * the slider starts a drag, whose moves the slider forwards in the track bar's coordinates, and a
 * press on the groove starts paging, with a timer that keeps stepping toward the pointer. Every
 * move of the slider goes through PlaceSlider, the only place that fires OnChange and records the
 * signed last change.
 */
#include "skin/controls/Kivtrackbar.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "skin/theme/Kivpublic.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Milliseconds between paging steps while the pointer is held on the groove.
constexpr int PageInterval = 100;
// Paging steps of the timer, in pages: a horizontal bar moves faster than a vertical one.
constexpr int HorizontalPagesPerTick = 3;

// Narrows a 64-bit intermediate back to int, saturating at INT_MIN and INT_MAX instead of
// wrapping.
int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TkivTrackBar

TkivTrackBar::TkivTrackBar(TComponent* AOwner) : TkivTrackBar(AOwner, false) {}

// ACustomPicture is stored before SetUIStyle runs, so a subclass that brings its own pictures
// never loads the style's pictures, even during construction.
TkivTrackBar::TkivTrackBar(TComponent* AOwner, bool ACustomPicture)
    : TCustomPanel(AOwner), FBarImage(std::make_unique<TPicture>()), FCustomPicture(ACustomPicture),
      FGroovePicture(std::make_unique<TBitmap>())
{
    // Child controls cannot be dropped onto the track bar. The slider is its only child.
    SetControlStyle(ControlStyle() & ~csAcceptsControls);
    FSlider = new TkivImagePanel(this);
    // Starts at zero size. AutoSize lets the slider take its picture's size once UpdatePicture
    // assigns one.
    FSlider->SetBounds(0, 0, 0, 0);
    FSlider->SetParent(this);
    FSlider->SetAutoSize(true);
    FSlider->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { SliderMouseDown(b, s, x, y); };
    FSlider->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { SliderMouseMove(s, x, y); };
    FSlider->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { SliderMouseUp(b, s, x, y); };
    SetParentColor(true);
    SetTabStop(true);
    // Applied last, because it lays out the slider and the groove that were created above.
    SetUIStyle(GetKIVFormStyle(AOwner));
}

TkivTrackBar::~TkivTrackBar()
{
    Destroying();
    // The timer's callback holds this, so it is dropped before the members go away.
    FPageTimer.reset();
}

void TkivTrackBar::SetMin(int Value)
{
    if (Value == FMin)
        return;
    // A Min above Max is cut down to Max, so Min never exceeds Max. For example, Max 10 with
    // SetMin(15) gives Min 10 and Position 10.
    FMin = std::min(Value, FMax);
    if (FPosition < FMin)
        FPosition = FMin;
    UpdateSlider();
}

void TkivTrackBar::SetMax(int Value)
{
    if (Value == FMax)
        return;
    FMax = std::max(Value, FMin);
    if (FPosition > FMax)
        FPosition = FMax;
    UpdateSlider();
}

void TkivTrackBar::SetPosition(int Value)
{
    // SetPosition always calls UpdateSlider, even when Position is unchanged. OnChange still fires
    // only on a real change, because PlaceSlider checks for it.
    FPosition = std::clamp(Value, FMin, FMax);
    UpdateSlider();
}

void TkivTrackBar::SetPageSize(int Value)
{
    // A negative value or one above Max is silently ignored, and the old size is kept.
    if (Value >= 0 && Value <= FMax)
        FPageSize = Value;
}

void TkivTrackBar::SetLineSize(int Value)
{
    if (Value >= 0 && Value <= FMax)
        FLineSize = Value;
}

void TkivTrackBar::SetFrequency(int Value)
{
    FFrequency = Value;
    Invalidate();
}

void TkivTrackBar::SetShowTick(bool Value)
{
    FShowTick = Value;
    Invalidate();
}

void TkivTrackBar::SetTransparent(bool Value)
{
    FTransparent = Value;
    Invalidate();
}

void TkivTrackBar::SetOrientation(TkivProgressBarOrientation Value)
{
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    UpdateControl();
}

void TkivTrackBar::SetUIStyle(TkivUIStyle Value)
{
    FTheme.SetStyle(Value);
    UpdateControl();
    // Only MacOS forces Transparent on; other styles leave Transparent as it was.
    if (Value == MacOS)
        SetTransparent(true);
}

void TkivTrackBar::SetFileTheme(TkivFileTheme* Value)
{
    FTheme.SetFile(Value);
    SetUIStyle(UIStyle());
}

void TkivTrackBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    // When the linked skin file goes away, the track bar falls back to the built-in DeepBlue look.
    if (FTheme.Removed(AComponent, Operation))
        SetUIStyle(DeepBlue);
}

void TkivTrackBar::SetBarImage(TPicture* Value)
{
    // Copies the picture, so the caller keeps ownership of Value.
    FBarImage->Assign(Value);
    UpdateControl();
}

TPicture* TkivTrackBar::SliderImage() const { return FSlider->Picture(); }

void TkivTrackBar::SetSliderImage(TPicture* Value)
{
    FSlider->SetPicture(Value);
    Invalidate();
}

void TkivTrackBar::Resize()
{
    TCustomPanel::Resize();
    UpdateControl();
}

void TkivTrackBar::Loaded()
{
    TCustomPanel::Loaded();
    UpdateControl();
}

void TkivTrackBar::UpdateControl()
{
    // The order matters: the size depends on the new pictures, and the slider's place depends on
    // the new size.
    UpdatePicture();
    SetSize();
    UpdateSlider();
    Invalidate();
}

void TkivTrackBar::UpdatePicture()
{
    if (CustomPicture())
        return;
    const bool vertical = FOrientation == kivVertical;
    TBitmap bar, slider;
    if (FTheme.UsingFile()) {
        TkivFileTheme* theme = FTheme.File();
        // Reads the groove picture and the horizontal or vertical slider picture from the skin
        // file.
        theme->GetBitmap2(SKIN2_TRACKBAR, &bar, 0, 0);
        theme->GetBitmap2(vertical ? SKIN2_TRACKBARVSLIDER : SKIN2_TRACKBARSLIDER, &slider, 0, 0);
        if (!slider.Empty())
            ScanColor(&slider, theme->GetColor(SKIN2_TRANSCOLOR), theme->GetColor(SKIN2_FORMCOLOR));
    } else {
        const TkivUIStyle style = FTheme.Effective();
        GetInsideThemeBitmap(style, KIV_THEME_TRACKBAR_BAR_IMAGE, &bar, 0, 0);
        GetInsideThemeBitmap(style, vertical ? KIV_THEME_TRACKBAR_VSLIDER_IMAGE : KIV_THEME_TRACKBAR_SLIDER_IMAGE,
                             &slider, 0, 0);
    }
    // An empty groove picture leaves BarImage without a graphic, so its height is 0 and
    // ComposeGroove draws nothing.
    if (bar.Empty())
        FBarImage->SetGraphic(nullptr);
    else
        FBarImage->SetBitmap(&bar);
    TPicture sliderPicture;
    if (!slider.Empty())
        sliderPicture.SetBitmap(&slider);
    // The slider's picture is always assigned, even when empty, so a picture from the previous
    // look does not stay.
    FSlider->SetPicture(&sliderPicture);

    ComposeGroove();

    FSlider->SetTransparent(SliderTransparent());
    FSlider->SetAutoSize(true);
}

void TkivTrackBar::ComposeGroove()
{
    const bool vertical = FOrientation == kivVertical;
    auto* bar = dynamic_cast<TBitmap*>(FBarImage->Graphic());
    // The groove is composed along the control's length, so a resize needs a new composition. A
    // negative size counts as 0.
    const int length = std::max(vertical ? Height() : Width(), 0);
    const int thickness = FBarImage->Height();
    FGroovePicture->SetSize(length, thickness);
    // With no length or no thickness, the bitmap has no pixels and nothing is drawn.
    if (FGroovePicture->Empty())
        return;
    TCanvas* c = FGroovePicture->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(0, 0, length, thickness));
    if (bar && !bar->Empty())
        SpitDrawHorizontal(bar, c, Rect(0, 0, length, thickness), false, Color(), true);
    // The vertical groove is drawn horizontally first and then passed to RoundPicture.
    if (vertical)
        RoundPicture(FGroovePicture.get());
}

void TkivTrackBar::SetSize()
{
    // For example, a 6 px groove and a 14 px slider give a horizontal bar 14 px high.
    if (FOrientation == kivHorizontal)
        SetHeight(std::max(FBarImage->Height(), FSlider->Height()));
    else
        SetWidth(std::max(FBarImage->Height(), FSlider->Width()));
    Invalidate();
}

int TkivTrackBar::SliderLength() const
{
    return FOrientation == kivHorizontal ? FSlider->Width() : FSlider->Height();
}

int TkivTrackBar::TrackLength() const { return FOrientation == kivHorizontal ? Width() : Height(); }

TPoint TkivTrackBar::GetSliderPosFromPosition() const
{
    // The leading edge moves over the free length. For example, track 200, slider 20, range 0..10
    // and Position 5 give (180×5)/10 = 90. An empty range places the slider at 0.
    const int along = FMax == FMin ? 0
                                   : ClampToInt(int64_t(TrackLength() - SliderLength()) * (int64_t(FPosition) - FMin) /
                                                (int64_t(FMax) - FMin));
    if (FOrientation == kivHorizontal)
        return Point(along, std::max(Height() - FSlider->Height(), 0) / 2);
    return Point(std::max(Width() - FSlider->Width(), 0) / 2, along);
}

int TkivTrackBar::GetPositionFromFromSliderPos(int X, int Y) const
{
    // With no free length, the result is 0, and UpdatePositionValue then clamps it into the range.
    const int free = TrackLength() - SliderLength();
    if (free == 0)
        return 0;
    const int p = FOrientation == kivHorizontal ? X : Y;
    // The grab offset is taken off so that the value follows the slider's edge, not the pointer.
    // For example, free 180, range 10 and p minus offset 45 give 2.5, which rounds to 2.
    const double value = double((int64_t(p) - FGrabOffset) * (int64_t(FMax) - FMin)) / double(free);
    // The default rounding mode rounds to the nearest value, ties to even.
    return ClampToInt(int64_t(FMin) + int64_t(std::nearbyint(std::clamp(value, -4e18, 4e18))));
}

void TkivTrackBar::UpdatePositionValue(int X, int Y, bool Apply)
{
    // Without Apply, only FPosition is stored; a drag then calls PlaceSlider itself, skipping
    // SetPosition's repaint.
    const int v = std::clamp(GetPositionFromFromSliderPos(X, Y), FMin, FMax);
    if (Apply)
        SetPosition(v);
    else
        FPosition = v;
}

void TkivTrackBar::PlaceSlider()
{
    PlaceControl(FSlider, GetSliderPosFromPosition());
    if (FPosition != FLastPosition) {
        // FLastChange is signed: moving from 3 to 7 stores 4, and moving back stores -4.
        FLastChange = FPosition - FLastPosition;
        FLastPosition = FPosition;
        OnChange(this);
    }
}

void TkivTrackBar::UpdateSlider()
{
    Invalidate();
    PlaceSlider();
}

int TkivTrackBar::TickPos(int V) const
{
    const int slider = SliderLength();
    // The tick is centred under the slider. For example, track 200, slider 20, range 0..10 and V 5
    // give 90 + 10 = 100.
    return ClampToInt(int64_t(TrackLength() - slider) * (int64_t(V) - FMin) / (int64_t(FMax) - FMin)) + slider / 2;
}

void TkivTrackBar::PaintTick(TCanvas* c)
{
    // An empty range has no tick scale, and TickPos would divide by zero.
    if (FMax == FMin)
        return;
    const int W = Width(), H = Height();
    auto tickAt = [&](int pos) {
        // A horizontal bar gets 3 px ticks at its bottom edge; a vertical bar gets them on both
        // sides.
        if (FOrientation == kivHorizontal) {
            c->MoveTo(pos, H - 3);
            c->LineTo(pos, H);
        } else {
            c->MoveTo(0, pos);
            c->LineTo(3, pos);
            c->MoveTo(W - 3, pos);
            c->LineTo(W, pos);
        }
    };
    const int64_t range = int64_t(FMax) - FMin;
    const int64_t free = TrackLength() - SliderLength();
    // With a Frequency of 0 or less, only the first and last ticks are drawn.
    if (FFrequency <= 0) {
        tickAt(TickPos(FMin));
    } else if (int64_t(FFrequency) * free <= range) {
        // At most one pixel between neighbouring ticks: every column from the first to the last.
        const int a = TickPos(FMin), b = TickPos(FMax);
        for (int pos = std::min(a, b); pos <= std::max(a, b); ++pos)
            tickAt(pos);
    } else {
        // Walks in Frequency steps below Max. The tick at Max is drawn after the loop in every
        // case.
        for (int64_t v = FMin; v < FMax; v += FFrequency)
            tickAt(TickPos(int(v)));
    }
    tickAt(TickPos(FMax));
}

void TkivTrackBar::Paint()
{
    const int W = Width(), H = Height();
    // Everything is drawn off screen and copied in one blit, so the whole client area is covered.
    TBitmap offscreen(W, H);
    TCanvas* c = offscreen.Canvas();
    if (FTransparent) {
        DoTrans(c, this);
    } else {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(Rect(0, 0, W, H));
    }
    if (!FGroovePicture->Empty()) {
        const int across = FBarImage->Height();
        if (FOrientation == kivHorizontal)
            c->Draw(0, (H - across) / 2, FGroovePicture.get());
        else
            c->Draw((W - across) / 2, 0, FGroovePicture.get());
    }
    if (Focused() && TabStop())
        c->DrawFocusRect(Rect(0, 0, W, H));
    if (FShowTick)
        PaintTick(c);
    Canvas()->Draw(0, 0, &offscreen);
}

void TkivTrackBar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // Background erasing is skipped, because Paint covers every pixel.
        Message.Result = 1;
        return;
    case WM_GETDLGCODE:
        TCustomPanel::Dispatch(Message);
        // The base result is replaced, so arrow keys reach KeyDown instead of moving the focus.
        Message.Result = DLGC_WANTARROWS;
        return;
    case CM_FOCUSCHANGED:
        TCustomPanel::Dispatch(Message);
        // The focus rectangle is drawn in Paint, so every focus change needs a repaint.
        Invalidate();
        return;
    case CM_COLORCHANGED:
        // The groove's see-through pixels show Color.
        TCustomPanel::Dispatch(Message);
        if (!CustomPicture())
            ComposeGroove();
        Invalidate();
        return;
    default:
        TCustomPanel::Dispatch(Message);
        return;
    }
}

void TkivTrackBar::TakeFocus()
{
    // The track bar's and the framework's focus checks both have to pass, and a disabled bar is
    // never focused.
    if (!KIVCanFocus() || !CanFocus() || !Enabled())
        return;
    try {
        SetFocus();
    } catch (...) {
        // A track bar that cannot take the focus now still takes the press.
    }
}

void TkivTrackBar::SliderMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        // The offset is the pointer's place inside the slider. GetPositionFromFromSliderPos and
        // PageToward both subtract it.
        FGrabOffset = FOrientation == kivHorizontal ? X : Y;
        FDragging = true;
        TakeFocus();
    }
    // The press is reported in the track bar's coordinates for every mouse button, not only the
    // left one.
    OnMouseDown(this, Button, Shift, X + FSlider->Left(), Y + FSlider->Top());
}

void TkivTrackBar::SliderMouseMove(TShiftState Shift, int X, int Y)
{
    // Outside a drag, moves over the slider are not forwarded.
    if (FDragging)
        MouseMove(Shift, X + FSlider->Left(), Y + FSlider->Top());
}

void TkivTrackBar::SliderMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FDragging)
        MouseUp(Button, Shift, X + FSlider->Left(), Y + FSlider->Top());
    else
        OnMouseUp(this, Button, Shift, X + FSlider->Left(), Y + FSlider->Top());
}

void TkivTrackBar::PageToward(int X, int Y, int Step)
{
    // The slider's leading edge is compared with the pointer: pointer beyond it steps up, before
    // it steps down, equal does nothing. The step is capped at the pointer's value, so paging
    // never jumps past the pointer.
    const int s = FOrientation == kivHorizontal ? FSlider->Left() : FSlider->Top();
    const int p = FOrientation == kivHorizontal ? X : Y;
    // Uses the grab offset left by the most recent press on the slider.
    const int target = GetPositionFromFromSliderPos(X, Y);
    if (s < p)
        SetPosition(int(std::min<int64_t>(int64_t(FPosition) + Step, target)));
    else if (s > p)
        SetPosition(int(std::max<int64_t>(int64_t(FPosition) - Step, target)));
}

void TkivTrackBar::PageTimer()
{
    const TPoint pointer = ScreenToClient(GetCursorPos());
    // Horizontal steps are three pages: PageSize 2 moves 6 every 100 ms, while a vertical bar
    // moves 2.
    const int64_t step = FOrientation == kivHorizontal ? int64_t(HorizontalPagesPerTick) * FPageSize : FPageSize;
    PageToward(pointer.X, pointer.Y, ClampToInt(step));
}

void TkivTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // The first page step happens at once. The timer repeats it, and a second press while paging
    // starts no new timer.
    PageToward(X, Y, FPageSize);
    if (!FPageTimer) {
        FPageTimer = std::make_unique<TTimer>(nullptr);
        FPageTimer->SetInterval(PageInterval);
        FPageTimer->OnTimer = [this](TObject*) { PageTimer(); };
        FPageTimer->SetEnabled(true);
    }
    TakeFocus();
}

void TkivTrackBar::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FDragging) {
        UpdatePositionValue(X, Y, false);
        PlaceSlider();
    } else if (FPageTimer && (X < 0 || Y < 0 || X >= Width() || Y >= Height())) {
        FPageTimer.reset();
    }
    TCustomPanel::MouseMove(Shift, X, Y);
}

void TkivTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FPageTimer.reset();
    FDragging = false;
    TCustomPanel::MouseUp(Button, Shift, X, Y);
}

void TkivTrackBar::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomPanel::KeyDown(Key, Shift);
    switch (Key) {
    // Computed in 64 bits so that Position near the int limits cannot wrap. SetPosition then
    // clamps to the range.
    case VK_PRIOR: SetPosition(ClampToInt(int64_t(FPosition) - FPageSize)); break;
    case VK_NEXT: SetPosition(ClampToInt(int64_t(FPosition) + FPageSize)); break;
    case VK_END: SetPosition(FMax); break;
    case VK_HOME: SetPosition(FMin); break;
    case VK_LEFT:
    case VK_UP: SetPosition(ClampToInt(int64_t(FPosition) - FLineSize)); break;
    case VK_RIGHT:
    case VK_DOWN: SetPosition(ClampToInt(int64_t(FPosition) + FLineSize)); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// TkivScrollTrackBar

TkivScrollTrackBar::TkivScrollTrackBar(TComponent* AOwner) : TkivTrackBar(AOwner, true)
{
    // The scroll track never takes the focus, neither itself nor through its slider.
    SetTabStop(false);
    FSlider->SetTabStop(false);
    // The slider is given the track's control style, which has csAcceptsControls removed.
    FSlider->SetControlStyle(ControlStyle());
}

bool TkivScrollTrackBar::GetSliderVisible() const { return FSlider->Visible(); }

void TkivScrollTrackBar::SetSliderVisible(bool Value) { FSlider->SetVisible(Value); }

void TkivScrollTrackBar::UpdateSliderSize()
{
    // AutoSize is turned on again so the slider takes the new picture's size before the layout is
    // redone.
    FSlider->SetAutoSize(true);
    UpdateControl();
}

void RegisterKivtrackbarClasses()
{
    // The static flag makes repeated calls register both classes only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterClass<TkivTrackBar>("TkivTrackBar");
    RegisterClass<TkivScrollTrackBar>("TkivScrollTrackBar");
}
