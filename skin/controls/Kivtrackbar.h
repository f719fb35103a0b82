// Unit Kivtrackbar: TkivTrackBar, a slider control (a groove from the UI style, a slider that is a
// picture-panel child moved along it, tick marks, dragging, paging toward a held pointer and
// keyboard steps), and TkivScrollTrackBar, the track of the skinned scroll bar, which takes its
// pictures from outside and never takes the focus.
//
// The states: idle -> dragging (left press on the slider) -> idle (release); idle -> paging (left
// press on the groove; a 100 ms timer steps toward the pointer) -> idle (release, or the pointer
// leaving the control). OnChange fires only when Position really changes.
//
// Decisions:
// - The mouse capture: a press on the slider keeps the pointer with the slider's window (the
//   toolkit's implicit grab), so the slider hands the moves and the release of a drag on to the
//   track bar, in the track bar's coordinates; the track bar then handles them as its own (its
//   MouseMove and MouseUp, with OnMouseMove and OnMouseUp fired once). A release on the slider
//   outside a drag fires the track bar's OnMouseUp in its coordinates.
// - Slider placement, pointer-to-position and tick placement multiply in 64 bits: a range such as
//   0 .. 100000000 no longer overflows into slider positions outside the control (a mend). The
//   pointer's position is rounded to the nearest value, ties to even.
// - Ticks are placed without walking every value of the range: with more ticks than pixels every
//   pixel column between the first and the last tick is marked, which is what the value-by-value
//   walk draws, but a range of a billion values no longer freezes the paint (a mend).
// - The groove is composed with SpitDrawHorizontal: the groove picture's three frames (left end,
//   middle, right end), $FF00FF showing Color.
// - The groove is composed again when Color changes (ParentColor brings the parent's colour only
//   once the bar is placed, after the constructor composed it), so its see-through pixels always
//   show the bar's colour.
// - The constructor applies the style with the class's own picture source: a TkivScrollTrackBar
//   never loads the style's pictures, also not while it is being constructed.
// - TkivScrollTrackBar's UpdateSliderSize lets the slider take the size of its new picture and then
//   re-lays the track out (its thickness and the slider's place follow the new thumb).
// - SetSize and the Resize it causes re-enter UpdateControl once; the second pass finds the size
//   in place and ends there.
#pragma once

#include "framework/ExtCtrls.h"
#include "framework/PersistentTypes.h"
#include "skin/controls/Kivimagepanel.h"
#include "skin/controls/Kivprogressbar.h"
#include "skin/theme/Kivmgr.h"
#include "skin/theme/Kivthemelink.h"
#include "skin/theme/Kivthemes.h"

#include <memory>

class TBitmap;
class TPicture;
class TTimer;

class TkivTrackBar : public TCustomPanel {
    Q_OBJECT
    Q_PROPERTY(Kivprogressbar::TkivProgressBarOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(TkivFileTheme* FileTheme READ FileTheme WRITE SetFileTheme)
    Q_PROPERTY(Kivthemes::TkivUIStyle UIStyle READ UIStyle WRITE SetUIStyle)
    Q_PROPERTY(TPicture* BarImage READ BarImage WRITE SetBarImage)
    Q_PROPERTY(TPicture* SliderImage READ SliderImage WRITE SetSliderImage)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int PageSize READ PageSize WRITE SetPageSize)
    Q_PROPERTY(int LineSize READ LineSize WRITE SetLineSize)
    Q_PROPERTY(bool ShowTick READ ShowTick WRITE SetShowTick)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int Frequency READ Frequency WRITE SetFrequency)

public:
    // Min 0, Max 10, Position 0, PageSize 2, LineSize 1, Frequency 1, ticks shown, ParentColor,
    // TabStop; the slider child; UIStyle := GetKIVFormStyle(Owner).
    explicit TkivTrackBar(TComponent* AOwner);
    ~TkivTrackBar() override;

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    // Nothing when equal; Min := Value but not above Max; Position raised to Min; UpdateSlider.
    void SetMin(int Value);
    // Nothing when equal; Max := Value but not below Min; Position lowered to Max; UpdateSlider.
    void SetMax(int Value);
    // Position := Value clamped to [Min, Max]; UpdateSlider (also when unchanged).
    void SetPosition(int Value);
    int PageSize() const { return FPageSize; }
    // Stored only when 0 <= Value <= Max.
    void SetPageSize(int Value);
    int LineSize() const { return FLineSize; }
    // Stored only when 0 <= Value <= Max.
    void SetLineSize(int Value);
    int Frequency() const { return FFrequency; }
    void SetFrequency(int Value);
    bool ShowTick() const { return FShowTick; }
    void SetShowTick(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TkivProgressBarOrientation Orientation() const { return FOrientation; }
    // When changed: store, UpdateControl.
    void SetOrientation(TkivProgressBarOrientation Value);
    TkivUIStyle UIStyle() const { return FTheme.Style(); }
    // Stores, UpdateControl; MacOS also makes the track bar Transparent.
    void SetUIStyle(TkivUIStyle Value);
    TkivFileTheme* FileTheme() const { return FTheme.File(); }
    // Stores, then SetUIStyle(UIStyle).
    void SetFileTheme(TkivFileTheme* Value);
    // The groove picture as loaded (horizontal form); the setter copies it and runs UpdateControl.
    TPicture* BarImage() const { return FBarImage.get(); }
    void SetBarImage(TPicture* Value);
    // The slider's picture; the setter copies it into the slider and repaints.
    TPicture* SliderImage() const;
    virtual void SetSliderImage(TPicture* Value);

    // The signed size of the last change of Position.
    int GetLastChange() const { return FLastChange; }
    bool Dragging() const { return FDragging; }
    bool Paging() const { return FPageTimer != nullptr; }
    int GrabOffset() const { return FGrabOffset; }
    // The slider child and the groove composed to the control's length.
    TkivImagePanel* Slider() const { return FSlider; }
    const TBitmap* GroovePicture() const { return FGroovePicture.get(); }
    const TkivThemeLink& Theme() const { return FTheme; }

    // Where the slider's left (top) edge goes for Position.
    TPoint GetSliderPosFromPosition() const;
    // The value a pointer at (X, Y) stands for, with the grab offset taken off; not clamped.
    int GetPositionFromFromSliderPos(int X, int Y) const;
    // The x (horizontal) or y (vertical) of the tick of value V.
    int TickPos(int V) const;

    TEvent<TNotifyEvent> OnChange{this, "OnChange"};

protected:
    // For a subclass that takes its pictures from outside: the style's pictures are never loaded.
    TkivTrackBar(TComponent* AOwner, bool ACustomPicture);

    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void Resize() override;
    // A track bar read from a stored form is laid out once its size is known.
    void Loaded() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // The pictures of the look (skipped when CustomPicture), the groove composed to the length,
    // the slider's transparency and auto size.
    virtual void UpdatePicture();
    virtual bool CustomPicture() const { return FCustomPicture; }
    virtual bool KIVCanFocus() const { return true; }
    virtual bool SliderTransparent() const { return FOrientation == kivHorizontal; }

    // UpdatePicture, SetSize, UpdateSlider, repaint.
    void UpdateControl();
    // Places the slider by Position, repaints and fires OnChange when Position changed.
    void UpdateSlider();
    // UpdateSlider without the repaint (a drag: the moved slider repaints what it uncovers).
    void PlaceSlider();
    // Height (horizontal) or Width (vertical) := the taller of the groove and the slider.
    void SetSize();
    // The pointer's value clamped to [Min, Max]; through SetPosition with Apply, else stored.
    void UpdatePositionValue(int X, int Y, bool Apply);

    TkivImagePanel* FSlider = nullptr;

private:
    // The groove picture composed to the control's length over Color.
    void ComposeGroove();
    void PaintTick(TCanvas* Canvas);
    // One paging step toward the pointer at (X, Y) by Step.
    void PageToward(int X, int Y, int Step);
    void PageTimer();
    void TakeFocus();
    void SliderMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void SliderMouseMove(TShiftState Shift, int X, int Y);
    void SliderMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    int SliderLength() const;
    int TrackLength() const;

    std::unique_ptr<TPicture> FBarImage;
    std::unique_ptr<TTimer> FPageTimer;
    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FLastPosition = 0;
    TkivProgressBarOrientation FOrientation = kivHorizontal;
    TkivThemeLink FTheme{this};
    bool FShowTick = true;
    bool FTransparent = false;
    bool FCustomPicture = false;
    int FLastChange = 0;
    bool FDragging = false;
    int FGrabOffset = 0;
    int FFrequency = 1;
    int FPageSize = 2;
    int FLineSize = 1;
    std::unique_ptr<TBitmap> FGroovePicture;
};

// The track of the skinned scroll bar: pictures from outside, no focus, no focus rectangle.
class TkivScrollTrackBar : public TkivTrackBar {
    Q_OBJECT

public:
    explicit TkivScrollTrackBar(TComponent* AOwner);

    bool GetSliderVisible() const;
    void SetSliderVisible(bool Value);
    // The slider takes the size of its new picture; the track is laid out again.
    void UpdateSliderSize();

protected:
    bool CustomPicture() const override { return true; }
    bool SliderTransparent() const override { return false; }
    bool KIVCanFocus() const override { return false; }
};

// Registers the unit's classes for stored forms.
void RegisterKivtrackbarClasses();
