// Unit Kivform, popup notification: TkivMSNPopForm, a non-visual component that shows a small
// notification window (TfrmMSNPopForm) near the bottom-right corner of the screen. The window
// slides up into view, stays StayTime milliseconds and slides down out of view again; a click can
// close it early and its close mark closes it at once.
//
// Decisions:
// - Popup shows the window through its Visible property, not TForm::Show, which would also bring
//   it to the front as the active window: a notification appears without taking the focus.
// - A click on the window background fires OnClick first and then, with ClickHide, hides the
//   window (slide-out, then OnClose).
// - The window reads its ticks from GetTickCount; a test hands it another source through
//   Form()->SetTickSource (see Frmmsnpop.h).
#pragma once

#include "framework/Component.h"
#include "framework/ControlTypes.h"
#include "framework/Font.h"
#include "skin/popup/Frmmsnpop.h"

class TkivMSNPopForm : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int AnimateTime READ AnimateTime WRITE SetAnimateTime)
    Q_PROPERTY(int StayTime READ StayTime WRITE SetStayTime)
    Q_PROPERTY(int PositionX READ PositionX WRITE SetPositionX)
    Q_PROPERTY(int PositionY READ PositionY WRITE SetPositionY)
    Q_PROPERTY(bool AutoPosition READ AutoPosition WRITE SetAutoPosition)
    Q_PROPERTY(bool ClickHide READ ClickHide WRITE SetClickHide)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString MessageText READ MessageText WRITE SetMessageText)
    Q_PROPERTY(Vcl::TAlignment TextAlignment READ TextAlignment WRITE SetTextAlignment)
    Q_PROPERTY(TFont* TitleFont READ TitleFont WRITE SetTitleFont)
    Q_PROPERTY(TFont* MessageFont READ MessageFont WRITE SetMessageFont)

public:
    // AnimateTime 400, StayTime 2000, position (0, 0), AutoPosition, no ClickHide, empty texts,
    // centred message, navy fonts; creates the window (hidden) and wires its clicks and hides to
    // the events.
    explicit TkivMSNPopForm(TComponent* AOwner);
    ~TkivMSNPopForm() override;

    int AnimateTime() const { return FAnimateTime; }
    // Stores, and gives the window the new time at once.
    void SetAnimateTime(int Value);
    int StayTime() const { return FStayTime; }
    void SetStayTime(int Value) { FStayTime = Value; }
    int PositionX() const { return FPositionX; }
    void SetPositionX(int Value) { FPositionX = Value; }
    int PositionY() const { return FPositionY; }
    void SetPositionY(int Value) { FPositionY = Value; }
    bool AutoPosition() const { return FAutoPosition; }
    void SetAutoPosition(bool Value) { FAutoPosition = Value; }
    bool ClickHide() const { return FClickHide; }
    void SetClickHide(bool Value) { FClickHide = Value; }
    String Title() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    String MessageText() const { return FMessageText; }
    void SetMessageText(const String& Value) { FMessageText = Value; }
    TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment Value) { FTextAlignment = Value; }
    TFont* TitleFont() const { return FTitleFont; }
    // Copies the font.
    void SetTitleFont(TFont* Value);
    TFont* MessageFont() const { return FMessageFont; }
    // Copies the font.
    void SetMessageFont(TFont* Value);

    // Shows the notification: texts, fonts and settings to the window, OnShow, position, then the
    // window appears (sliding in) and its timer starts. While the window is up this updates texts,
    // fonts and position only; the stay time runs on.
    void Popup();
    // Stops the timer and hides the window (sliding out, then OnClose).
    void Close();

    // The notification window.
    TfrmMSNPopForm* Form() const { return FForm; }

    TEvent<TNotifyEvent> OnTitleClick{this, "OnTitleClick"};
    TEvent<TNotifyEvent> OnClick{this, "OnClick"};
    TEvent<TNotifyEvent> OnClose{this, "OnClose"};
    TEvent<TNotifyEvent> OnShow{this, "OnShow"};

private:
    TfrmMSNPopForm* FForm = nullptr;
    TFont* FTitleFont = nullptr;
    TFont* FMessageFont = nullptr;
    int FAnimateTime = 400;
    int FStayTime = 2000;
    int FPositionX = 0;
    int FPositionY = 0;
    bool FAutoPosition = true;
    bool FClickHide = false;
    String FTitle;
    String FMessageText;
    TAlignment FTextAlignment = taCenter;
};

// Registers TkivMSNPopForm for stored forms.
void RegisterKivformPopupClasses();
