// Unit Kivtoolbar: TkivToolBar, the framework's tool bar with skinned painting. It keeps all of the
// tool bar's behaviour (buttons, images, wrapping, captions, drop-down buttons) and takes over,
// through the bar's custom-draw events, the drawing of the bar's background (a gradient between
// two colours of the look, or the parent's background when transparent) and of hot, pressed and
// checked buttons (a rectangle in the look's button colours, the image and the caption).
//
// Decisions:
// - "The parent is a TkivForm" is asked by class name (QObject::inherits), so this library does
//   not reach up into the skinned frame's library.
// - Transparent follows the look's rule (MacOS or Protein on a TkivForm) whenever the look is
//   applied, and again when the bar moves to another parent: a bar made in code and then placed
//   on a skinned frame shows the frame's background as one read from a stored form does.
// - Skinned buttons placed on the bar take the bar as their background: a transparent
//   TkivButton paints its parent under itself (DoTrans with itself as reference), and the bar
//   answers WM_ERASEBKGND and WM_PAINT on a foreign canvas as it paints itself (Color, then
//   DrawBar's gradient or the parent's background, then its tool buttons), so the button shows
//   exactly the pixels of the bar behind it.
// - The image list of a skinned button is HotImages when assigned, else Images, in every state
//   the skin draws (the framework's plain look picks HotImages only for hot buttons).
// - Captions are drawn without filling their background (the rectangle's colour is already under
//   them), in the bar's Font.
// - Color's stored default (clWindow) is a matter of stored forms only; the constructor's look
//   sets Color at once, so the bar never shows clWindow unless it is asked to.
#pragma once

#include "framework/ToolBar.h"
#include "skin/theme/Kivmgr.h"
#include "skin/theme/Kivthemelink.h"
#include "skin/theme/Kivthemes.h"

class TkivToolBar : public TToolBar {
    Q_OBJECT
    Q_PROPERTY(TkivFileTheme* FileTheme READ FileTheme WRITE SetFileTheme)
    Q_PROPERTY(Kivthemes::TkivUIStyle UIStyle READ UIStyle WRITE SetUIStyle)
    Q_PROPERTY(TColor ButtonColor READ ButtonColor WRITE SetButtonColor)
    Q_PROPERTY(TColor ButtonBorderColor READ ButtonBorderColor WRITE SetButtonBorderColor)
    Q_PROPERTY(TColor ButtonDownColor READ ButtonDownColor WRITE SetButtonDownColor)

public:
    // The framework's tool bar; OnCustomDraw := DrawBar, OnCustomDrawButton := DrawButton (not at
    // design time); Flat; not Transparent; UIStyle := GetKIVFormStyle(Owner).
    explicit TkivToolBar(TComponent* AOwner);
    ~TkivToolBar() override;

    TkivUIStyle UIStyle() const { return FTheme.Style(); }
    // Stores the style and applies the look: button colours, Color and the bar's gradient from
    // the skin file or the built-in table, Transparent (MacOS or Protein on a TkivForm), no
    // edges; repaint.
    void SetUIStyle(TkivUIStyle Value);
    TkivFileTheme* FileTheme() const { return FTheme.File(); }
    // Stores the theme, then SetUIStyle(UIStyle).
    void SetFileTheme(TkivFileTheme* Value);
    TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TColor Value);
    TColor ButtonBorderColor() const { return FButtonBorderColor; }
    void SetButtonBorderColor(TColor Value);
    TColor ButtonDownColor() const { return FButtonDownColor; }
    void SetButtonDownColor(TColor Value);
    // The bar's gradient, from the top row to the bottom row.
    TColor BarStartColor() const { return FBarStartColor; }
    TColor BarEndColor() const { return FBarEndColor; }
    const TkivThemeLink& Theme() const { return FTheme; }

    // The custom-draw handlers. DrawBar paints the parent's background when Transparent, else the
    // gradient when its two colours differ (equal colours: Color, erased by the framework, shows);
    // DefaultDraw keeps its value. DrawButton draws hot, pressed and checked buttons and sets
    // DefaultDraw to false for them; other buttons are left to the framework.
    void DrawBar(TToolBar* Sender, const TRect& ARect, bool& DefaultDraw);
    void DrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw);

    void SetParent(TWinControl* AParent) override;

protected:
    // The framework's plain look of a button (for the buttons the skin leaves to it).
    using TToolBar::DrawButton;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Rectangle in Fill framed in ButtonBorderColor, the image and the caption; Down moves a
    // caption without images one pixel lower.
    void DrawSkinButton(TToolButton* Button, TColor Fill, bool Down);
    // MacOS or Protein on a TkivForm.
    bool TransparentByLook() const;

    TkivThemeLink FTheme;
    TColor FButtonColor = clBtnFace;
    TColor FButtonBorderColor = clBlack;
    TColor FButtonDownColor = clBtnFace;
    TColor FBarStartColor = clBtnFace;
    TColor FBarEndColor = clBtnFace;
};

// Registers the unit's classes for stored forms.
void RegisterKivtoolbarClasses();
