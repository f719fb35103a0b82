// Unit Kivform, internal: what the skinned form (TkivForm) and the skinned MDI frame (TkivMDIForm)
// do alike with their host window: the caption bits, the frame's size in WM_NCCALCSIZE, the
// skin-file fields and the record the skin-file frame is painted from, the built-in frame's
// painting and round shape, placing a maximised host on the work area, and the menu bar's
// drawing. Each frame passes in what differs (its border width, which colour fills the inner
// strips, where the strip beside the menu bar starts, the menu the bar shows, ...).
//
// Decisions:
// - These are free functions and one plain record of fields rather than a base class: the two
//   frames derive from different framework classes (a panel, a non-visual component) and keep
//   their own public interfaces.
// - The built-in frame's inner strips are painted only for borders thinner than 4 pixels: wider
//   borders cover them entirely.
#pragma once

#include "framework/Colors.h"
#include "framework/Messages.h"
#include "framework/Regions.h"
#include "framework/ToolBar.h"
#include "skin/frame/KivformSkin.h"
#include "skin/theme/Kivthemes.h"

#include <functional>
#include <memory>

class TBitmap;
class TCanvas;
class TCustomForm;
class TMenu;
class TkivFileTheme;
class TkivThemeLink;
class TkivTitleBar;

// ---------------------------------------------------------------------------------------------
// The host window

// A measured system-frame margin outside 0..12 is not believed: 4.
int KivFrameSaneMargin(int Value);
// Takes the caption bits off the window (the frame is recomputed later).
void KivFrameStripCaptionBits(HWND Window);
// Takes the caption bits off the window, or gives them back, and has its frame recomputed.
void KivFrameClearCaptionBits(HWND Window);
void KivFrameRestoreCaptionBits(HWND Window);
// Has the window's frame recomputed (SetWindowPos with SWP_FRAMECHANGED, nothing moved).
void KivFrameRefresh(HWND Window);

// Passes a message the frame has looked at on to the previous window procedure, except the
// non-client painting and activation the frame does itself; the frame's own answer to
// WM_NCCALCSIZE is kept (the previous procedure only takes the system frame off).
void KivFramePassOn(TMessage& Message, const std::function<void(TMessage&)>& Previous);

// Places a maximised host on the work area grown by the frame the host draws itself. A nested
// call (the placing resizes the host, which sends WM_SIZE again) does nothing.
void KivFramePlaceOnWorkArea(TCustomForm* Host, bool& Placing);

// Releases a whole-window canvas (GetWindowDC) when painting ends, also when a picture cannot
// be loaded.
struct TkivWindowDCScope {
    HWND Window;
    TCanvas* DC;
    ~TkivWindowDCScope();
};

// Repaints the title bar now when it is shown, later otherwise.
void KivFrameRepaintTitleBar(TkivTitleBar* TitleBar);

// ---------------------------------------------------------------------------------------------
// The skin file's fields

// What a frame reads of a skin file when it applies it, and the bottom border composed from it.
// The built-in styles clear the sizes and the colour.
struct TkivFrameSkinFields : TkivSkinFields {
    TkivFrameSkinFields();
    ~TkivFrameSkinFields();
    TkivFrameSkinFields(const TkivFrameSkinFields&) = delete;
    TkivFrameSkinFields& operator=(const TkivFrameSkinFields&) = delete;

    // The composed bottom border (24 bits per pixel), recomposed by the skin-file frame painting.
    std::unique_ptr<TBitmap> BottomBitmap;

    // Reads the skin's fields, then prepares the shape's pictures.
    void ApplySkin(TkivFileTheme* Theme, TkivTitleBar* TitleBar);
    // Reads the skin's border sizes, transparent colour and shape rows.
    void ReadSkin(TkivFileTheme* Theme);
    // The title bar composes its picture again, and the pictures the shape is cut from take the
    // transparent colour.
    void PrepareShapePictures(TkivTitleBar* TitleBar);
    // No skin file: no border pictures, the default transparent colour.
    void ClearSkin();
    // The answer to KIVM_GETFRAMEINSET: the left border picture's width (at least 4), else the
    // measured system frame less one.
    int FrameInset(int BottomMargin) const;
    // The client rectangle for WM_NCCALCSIZE (WParam set), from the window position and the
    // frame's margins and border width; WParam 0 answers 0.
    void CalcSize(TMessage& Message, int BottomMargin, int LeftMargin, int BorderWidth) const;
};

// The record the skin-file frame is painted and shaped from. MenuBarVisible says whether the
// frame's menu bar shows (for the MDI frame: its menu panel and the bar).
struct TkivFrameSkinSource {
    TkivFileTheme* Theme = nullptr;
    TCustomForm* Host = nullptr;
    TkivTitleBar* TitleBar = nullptr;
    TToolBar* MenuBar = nullptr;
    bool MenuBarVisible = false;
    TColor MenuBarColor = clBtnFace;
    TColor MenuBarToColor = clBtnFace;
};
void KivFrameFillSkinFrame(TkivSkinFrame& Frame, const TkivFrameSkinSource& Source, const TkivFrameSkinFields& Fields);

// ---------------------------------------------------------------------------------------------
// The built-in styles' frame

// What the built-in frame is painted from. W and H are the window's size.
struct TkivBuiltInBorder {
    int W = 0;
    int H = 0;
    int BorderWidth = 1;
    TColor BorderColor = clBlack;
    // Fills the top rows behind the title pictures (where they have none), the rows under a
    // hidden title bar's top line, and the inner strips.
    TColor Fill = clBtnFace;
    TkivTitleBar* TitleBar = nullptr;
    // The top rows continue the title pictures whatever the border width; otherwise only for a
    // border thinner than 4 pixels.
    bool TitleRowsAnyBorder = true;
    // The title bar's radius: 11 with a 1-pixel border draws the top corners' arcs.
    int RoundCorner = 0;
    bool Designing = false;
    // The side strips start this far down; the bottom strip is this many rows high (border
    // included).
    int SideStripTop = 0;
    int BottomStripRows = 2;
    // The strips beside a visible menu bar: from MenuBarColor at the top to MenuBarToColor at the
    // bottom when MenuGradient, else in MenuBarFill.
    bool MenuStrips = false;
    int MenuStripTop = 0;
    int MenuStripHeight = 0;
    bool MenuGradient = false;
    TColor MenuBarColor = clBtnFace;
    TColor MenuBarToColor = clBtnFace;
    TColor MenuBarFill = clBtnFace;
};
void KivFramePaintBuiltIn(TCanvas& WindowCanvas, const TkivBuiltInBorder& Border);

// Gives the window the built-in shape: the top half with round top corners (radius Top), the
// bottom half with round bottom corners (radius Bottom).
void KivFrameRoundRegion(HWND Window, int W, int H, int Top, int Bottom);

// ---------------------------------------------------------------------------------------------
// The menu bar

// Sets a fresh bar up to show a menu's top-level items, drawn by the frame's two handlers (the
// buttons are drawn by the frame only outside design time).
void KivMenuBarSetUp(TToolBar* Bar, bool Designing, TTBCustomDrawEvent DrawBar,
                     TTBCustomDrawBtnEvent DrawButton);
// The bar's font size follows a skinned main menu's (the system menu font when it asks for it).
void KivMenuBarTakeFontSize(TToolBar* Bar, TMenu* Menu);
// The buttons take their items' captions and enabled states again.
void KivMenuBarUpdateTop(TToolBar* Bar);
// The bar's font follows a skinned main menu's again, and the bar is painted again.
void KivMenuBarRepaint(TToolBar* Bar, TMenu* Menu);
// The bar's background: the MacOS menu-bar picture, else the gradient when the colours differ
// (else the bar's own colour stays).
void KivMenuBarDrawBackground(TToolBar* Sender, const TRect& ARect, TkivUIStyle Style, TColor From, TColor To);
// A button of the bar in the look given, with the font of Menu when it is a skinned main menu;
// a highlighted button gets the Tag KIV_MENUBAR_HOT_TAG.
void KivMenuBarDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, const TkivThemeLink& Look,
                          TMenu* Menu);
