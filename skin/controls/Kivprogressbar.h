// Unit Kivprogressbar: TkivProgressBar, a value between Min and Max shown as a filled bar with a
// centred percentage caption, drawn from the UI style's progress picture inside a one-pixel frame,
// or with a skin file from four pictures (start cap, filled part, empty part, end cap). The unit
// also holds TkivProgressBarOrientation, shared with the track bars and the scroll bar.
//
// Decisions:
// - Color is the bar's own background colour (the empty part), published under the control's
//   property name; Color() and SetColor() of a TkivProgressBar answer it, while the control's
//   colour (TControl::Color) stays as the framework keeps it and is not drawn.
// - A vertical bar in the simple mode draws its picture mirrored top to bottom into the filled
//   rows t .. H - 2 (t = the first filled row), exactly the rows between the empty part above and
//   the frame below.
// - The percentage is computed in floating point and truncated; a result beyond the integer range
//   (a Position far beyond Max) is held at the range's end instead of overflowing.
// - The skin-file caps and the empty picture are made only from pictures the skin has; a skin
//   without one of them draws in the simple mode (with the skin's colours and filled picture).
// - The built-in styles leave no skin pictures behind: switching from a skin file to a style frees
//   them.
// - BiDiMode is the framework's control property; the bar is drawn left to right in either mode.
#pragma once

#include "framework/ExtCtrls.h"
#include "framework/PersistentTypes.h"
#include "skin/theme/Kivmgr.h"
#include "skin/theme/Kivthemelink.h"
#include "skin/theme/Kivthemes.h"

#include <memory>

class TBitmap;
class TCanvas;
class TPicture;

namespace Kivprogressbar {
Q_NAMESPACE
// The axis a bar grows along: a horizontal bar from left to right, a vertical one from the bottom
// up (progress bar) or from the top down (track bars, scroll bar).
enum TkivProgressBarOrientation { kivHorizontal = 0, kivVertical = 1 };
Q_ENUM_NS(TkivProgressBarOrientation)
}  // namespace Kivprogressbar
using namespace Kivprogressbar;

class TkivProgressBar : public TCustomPanel {
    Q_OBJECT
    Q_PROPERTY(TkivFileTheme* FileTheme READ FileTheme WRITE SetFileTheme)
    Q_PROPERTY(Kivthemes::TkivUIStyle UIStyle READ UIStyle WRITE SetUIStyle)
    Q_PROPERTY(TColor CaptionColor READ CaptionColor WRITE SetCaptionColor)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool SmartShowCaption READ SmartShowCaption WRITE SetSmartShowCaption)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(Kivprogressbar::TkivProgressBarOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TPicture* Picture READ Picture WRITE SetPicture)

public:
    // 150 x 12, Position 50 of 0 .. 100, Text "50%", UIStyle := GetKIVFormStyle(Owner).
    explicit TkivProgressBar(TComponent* AOwner);
    ~TkivProgressBar() override;

    int Max() const { return FMax; }
    int Min() const { return FMin; }
    int Position() const { return FPosition; }
    // Each stores the value unchecked, then UpdateProgress.
    void SetMax(int Value);
    void SetMin(int Value);
    void SetPosition(int Value);
    // Position + 1 and Position + Delta.
    void StepIt() { SetPosition(FPosition + 1); }
    void StepBy(int Delta) { SetPosition(FPosition + Delta); }

    TkivUIStyle UIStyle() const { return FTheme.Style(); }
    // Stores, UpdatePicture.
    void SetUIStyle(TkivUIStyle Value);
    TkivFileTheme* FileTheme() const { return FTheme.File(); }
    // Stores, then SetUIStyle(UIStyle).
    void SetFileTheme(TkivFileTheme* Value);
    TkivProgressBarOrientation Orientation() const { return FOrientation; }
    // Stores, UpdatePicture.
    void SetOrientation(TkivProgressBarOrientation Value);

    // The bar's own background colour (see the decisions).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TColor CaptionColor() const { return FCaptionColor; }
    void SetCaptionColor(TColor Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    bool SmartShowCaption() const { return FSmartShowCaption; }
    void SetSmartShowCaption(bool Value);
    // The filled-part picture; the setter assigns a copy and repaints.
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);

    // 0 when Max = Min, else (Position - Min) / (Max - Min) * 100 truncated (not limited to 0 .. 100).
    int GetPercentFromPosition() const;
    // The filled part of an available length L: 0 when Max <= Min or Position <= Min, L when
    // Position > Max, else (Position - Min) / (Max - Min) * L truncated.
    int GetWidthFromPosition(int L) const;

    // The skin-file pictures (null unless a skin file made them).
    const TBitmap* StartPicture() const { return FStartPicture.get(); }
    const TBitmap* EmptyPicture() const { return FEmptyPicture.get(); }
    const TBitmap* EndPicture() const { return FEndPicture.get(); }
    const TkivThemeLink& Theme() const { return FTheme; }

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Text := the percentage followed by "%", repaint.
    void UpdateProgress();
    // The pictures and colours of the look (see SetUIStyle), rotated for a vertical bar; repaint.
    void UpdatePicture();

private:
    bool SkinMode() const;
    void PaintSkin(TCanvas* Canvas, int W, int H);
    void PaintSimple(TCanvas* Canvas, int W, int H);

    int FMax = 100;
    int FMin = 0;
    int FPosition = 50;
    TkivThemeLink FTheme{this};
    TkivProgressBarOrientation FOrientation = kivHorizontal;
    TColor FBorderColor = TColor(0);
    TColor FColor = clBtnFace;
    std::unique_ptr<TPicture> FPicture;
    bool FShowCaption = true;
    TColor FCaptionColor = TColor(0);
    bool FSmartShowCaption = false;
    std::unique_ptr<TBitmap> FStartPicture, FEmptyPicture, FEndPicture;
};

// Copies Picture into Rect keeping its two outer rows (horizontal) or columns (vertical) at their
// size and stretching the rest; every slice spans the rectangle across. Nothing is drawn when
// Rect's left edge is negative. Picture is set to 24 bits per pixel first.
void DrawProgressPicture(TCanvas* Canvas, TBitmap* Picture, const TRect& Rect, TkivProgressBarOrientation Orientation);

// Registers the unit's classes for stored forms.
void RegisterKivprogressbarClasses();
