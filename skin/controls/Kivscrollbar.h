// Unit Kivscrollbar: TkivScrollBar, a skinned scroll bar put together from two image buttons (the
// line buttons) and a TkivScrollTrackBar (track and thumb). The bar arranges them, gives them the
// style's pictures and composes the thumb picture; position, dragging, paging and OnChange are the
// track's.
//
// Decisions:
// - OnChange is the track's event under the bar's name (a reference to it, and "OnChange" by name
//   on the bar sets the track's handler), so its handlers receive the track as sender.
// - SmallChange holds 1 .. 32767; values outside are brought to the nearest end.
// - A thumb middle that would be drawn over a negative length (a thumb shorter than its two end
//   pieces) is left out rather than drawn mirrored; the end pieces then overlap.
// - A skin without the scroll-bar thumb picture leaves the thumb pieces empty, and the thumb is not
//   shown.
// - Resize and WM_SIZE both lay the bar out, as they both report a new size; a bar read from a
//   stored form is laid out again once loading has finished.
// - The repeat of the line buttons is the image buttons' own (a first step after 100 ms, then
//   every 100 ms); a press shorter than that moves nothing.
#pragma once

#include "framework/ExtCtrls.h"
#include "framework/PersistentTypes.h"
#include "skin/controls/Kivbutton.h"
#include "skin/controls/Kivprogressbar.h"
#include "skin/controls/Kivtrackbar.h"
#include "skin/theme/Kivmgr.h"
#include "skin/theme/Kivthemelink.h"
#include "skin/theme/Kivthemes.h"

#include <memory>

class TBitmap;

class TkivScrollBar : public TCustomPanel {
    Q_OBJECT
    Q_PROPERTY(TkivFileTheme* FileTheme READ FileTheme WRITE SetFileTheme)
    Q_PROPERTY(int LineButton READ LineButton WRITE SetLineButton)
    Q_PROPERTY(Kivprogressbar::TkivProgressBarOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(Kivthemes::TkivUIStyle UIStyle READ UIStyle WRITE SetUIStyle)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int SmallChange READ SmallChange WRITE SetSmallChange)
    Q_PROPERTY(int LargeChange READ LargeChange WRITE SetLargeChange)
    Q_PROPERTY(int PageSize READ PageSize WRITE SetPageSize)

public:
    // The track (no ticks, no tab stop, opaque, Max 100), then the increase and the decrease
    // button (no tab stop, repeating every 100 ms); Height 185 before the layout; UIStyle :=
    // GetKIVFormStyle(Owner).
    explicit TkivScrollBar(TComponent* AOwner);
    ~TkivScrollBar() override;

    TkivUIStyle UIStyle() const { return FTheme.Style(); }
    // Stores; the track's Color := Color; UpdatePictures; PlaceTrackBarAndButton.
    void SetUIStyle(TkivUIStyle Value);
    TkivFileTheme* FileTheme() const { return FTheme.File(); }
    // Stores, then SetUIStyle(UIStyle).
    void SetFileTheme(TkivFileTheme* Value);
    TkivProgressBarOrientation Orientation() const { return FOrientation; }
    // Nothing when equal; store, UpdatePictures, PlaceTrackBarAndButton.
    void SetOrientation(TkivProgressBarOrientation Value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value);
    // The thumb length in pixels; 0 derives it from PageSize. Accepted only when it fits between
    // the buttons; 1 .. 15 become 16 when the thumb is composed.
    int LineButton() const { return FLineButton; }
    void SetLineButton(int Value);

    // Passed through to the track.
    int Min() const;
    void SetMin(int Value);
    int Max() const;
    void SetMax(int Value);
    int Position() const;
    // Forwards only a different value.
    void SetPosition(int Value);
    int PageSize() const;
    // The track's PageSize, then the thumb composed again.
    void SetPageSize(int Value);
    // The low 16 bits of the track's PageSize; the setter writes the track's PageSize without
    // composing the thumb again.
    int LargeChange() const;
    void SetLargeChange(int Value);
    int GetLastChange() const;
    bool GetSliderVisible() const;
    // Forwards only a different value.
    void SetSliderVisible(bool Value);

    TkivScrollTrackBar* Track() const { return FTrack; }
    TkivImageButton* IncButton() const { return FIncButton; }
    TkivImageButton* DecButton() const { return FDecButton; }
    const TBitmap* ThumbStart() const { return FThumbStart.get(); }
    const TBitmap* ThumbMiddle() const { return FThumbMiddle.get(); }
    const TBitmap* ThumbEnd() const { return FThumbEnd.get(); }
    const TkivThemeLink& Theme() const { return FTheme; }

private:
    // Declared before OnChange, which refers to the track's event.
    TkivThemeLink FTheme{this};
    TkivScrollTrackBar* FTrack;

public:
    // The track's event: handlers receive the track as sender.
    TEvent<TNotifyEvent>& OnChange;

protected:
    void Dispatch(TMessage& Message) override;
    void Resize() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Places the buttons at the ends and the track between them; the bar takes the buttons'
    // thickness; then the thumb. A bar with no width or height hides itself.
    void PlaceTrackBarAndButton();
    // The bar's colour, the thumb pieces and the buttons' pictures from the look.
    void UpdatePictures();
    // Composes the thumb to its length and hands it to the track.
    void UpdateSliderPic();
    // The line buttons' repeat: the track's Position plus or minus SmallChange.
    void MouseContinuouslyDownInc(TObject* Sender);
    void MouseContinuouslyDownDec(TObject* Sender);

private:
    TkivImageButton* FIncButton = nullptr;
    TkivImageButton* FDecButton = nullptr;
    std::unique_ptr<TBitmap> FThumbStart, FThumbMiddle, FThumbEnd;
    TkivProgressBarOrientation FOrientation = kivHorizontal;
    int FSmallChange = 1;
    int FLineButton = 0;
    // Set once the children exist and the constructor applies the look (the first layout).
    bool FCreated = false;
};

// Registers the unit's classes for stored forms.
void RegisterKivscrollbarClasses();
