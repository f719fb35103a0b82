// Unit Frmmsnpop: the popup notification window. A caption-less, border-less tool window that
// stays on top, shows the MSNPOPFORM picture with a title line and a message, slides up into view
// at the bottom right of the work area, stays for a set time and slides down out of view again.
// TkivMSNPopForm (unit Kivform) owns it and drives it.
//
// Decisions:
// - Ticks come from GetTickCount unless SetTickSource gives another source: a function answering
//   the current tick count in milliseconds (tests hand in a counter they move themselves; a null
//   function goes back to GetTickCount). The timing step reads it once per timer tick and once
//   when the window has finished showing.
// - The elapsed time is the difference of the two tick counts taken as signed 64-bit numbers, so a
//   counter that wraps while the window is up gives a negative time and the window hides at the
//   next timer tick.
// - The window has no frame at all: its style is WS_POPUP alone (set when the window is created and
//   again when it is re-created), and a WS_POPUP window without border bits has no non-client band,
//   so the client area is the whole picture and the close mark's coordinates are the picture's.
// - The window never takes the focus when it appears (Qt::WA_ShowWithoutActivating): a notification
//   must not steal the keyboard from the window the user types in.
// - A left-button press on the close mark hides the window; the click that the same press and its
//   release would make is not passed on as a background click (no OnClick, no second hide).
#pragma once

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"

#include <functional>
#include <memory>

class TfrmMSNPopForm : public TForm {
    Q_OBJECT

public:
    // The close mark of the picture: 162 <= x <= 175, 6 <= y <= 19 (client coordinates).
    static constexpr int CloseMarkLeft = 162, CloseMarkTop = 6, CloseMarkRight = 175, CloseMarkBottom = 19;
    // What the window's tick source answers: milliseconds, wrapping at 2^32.
    using TTickSource = std::function<DWORD()>;

    // Reads the stored definition "frmMSNPopForm"; OnCreate follows when created with NewForm.
    explicit TfrmMSNPopForm(TComponent* AOwner);
    ~TfrmMSNPopForm() override;

    // Components of the stored definition.
    TLabel* lbl_title = nullptr;
    TLabel* lbl_text = nullptr;
    TTimer* Timer1 = nullptr;

    // Handlers named in the stored definition.
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormClick(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Timer1Timer(TObject* Sender);

    // Copies of the owning component's settings.
    int AnimateTime() const { return FAnimateTime; }
    void SetAnimateTime(int Value) { FAnimateTime = Value; }
    int StayTime() const { return FStayTime; }
    void SetStayTime(int Value) { FStayTime = Value; }
    bool ClickHide() const { return FClickHide; }
    void SetClickHide(bool Value) { FClickHide = Value; }

    // Run after every hide (the owning component fires its OnClose).
    TNotifyEvent FOnHidden;

    TBitmap* Background() const { return FBackground.get(); }
    // Tick count taken when the window last finished showing.
    DWORD ShownAt() const { return FShownAt; }
    bool ClosedByBox() const { return FClosedByBox; }
    // The last left-button press was on the close mark (its click is no background click).
    bool CloseMarkPressed() const { return FCloseMarkPressed; }

    void SetTickSource(TTickSource Source) { FTickSource = std::move(Source); }
    DWORD CurrentTick() const;

protected:
    void InitPeer() override;
    void Dispatch(TMessage& Message) override;
    void WMNCCalcSize(TMessage& Message) override;

private:
    // Draws the picture into Canvas (client coordinates).
    void PaintBackground(TCanvas* Canvas);
    // Paints the client area through an off-screen bitmap copied in one block.
    void PaintWindow();
    // Hides the window after the close mark or a click: timer off, then hide.
    void HideWindow();
    // Stays on top: above every other window, without being activated, moved or sized.
    void StayTopmost();

    std::unique_ptr<TBitmap> FBackground;
    DWORD FShownAt = 0;
    bool FClosedByBox = false;
    bool FCloseMarkPressed = false;
    int FAnimateTime = 400;
    int FStayTime = 2000;
    bool FClickHide = false;
    TTickSource FTickSource;
};
