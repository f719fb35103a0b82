// Kivform, popup notification: TkivMSNPopForm.
#include "skin/frame/KivformPopup.h"

#include "skin/theme/Kivpublic.h"

#include <QPointer>

namespace {

// The fonts' colour after construction: navy.
constexpr TColor PopupFontColor = TColor(0x800000);

}  // namespace

TkivMSNPopForm::TkivMSNPopForm(TComponent* AOwner) : TComponent(AOwner)
{
    // Both fonts are owned here and deleted in the destructor; the setters copy into them instead
    // of replacing them.
    FTitleFont = new TFont;
    FTitleFont->SetColor(PopupFontColor);
    FMessageFont = new TFont;
    FMessageFont->SetColor(PopupFontColor);

    FForm = NewForm<TfrmMSNPopForm>(this);
    // A background click fires OnClick, then the window's own handling (the click hide) runs.
    TNotifyEvent windowClick = FForm->OnClick.Get();
    FForm->OnClick = [this, windowClick](TObject* Sender) {
        // An OnClick handler may destroy this component; the guard then skips the window's own
        // handling.
        const QPointer<TkivMSNPopForm> alive(this);
        // A click on the close mark does not fire OnClick.
        if (!FForm->CloseMarkPressed())
            OnClick(this);
        if (alive && windowClick)
            windowClick(Sender);
    };
    FForm->lbl_text->OnClick = [this](TObject*) { OnClick(this); };
    FForm->lbl_title->OnClick = [this](TObject*) { OnTitleClick(this); };
    // Every hide of the window reports OnClose; the destructor clears this hook first, so deleting
    // the window fires no OnClose.
    FForm->FOnHidden = [this](TObject*) { OnClose(this); };
    FForm->SetAnimateTime(FAnimateTime);
    FForm->Hide();
}

TkivMSNPopForm::~TkivMSNPopForm()
{
    if (FForm) {
        FForm->FOnHidden = nullptr;
        delete FForm;
        FForm = nullptr;
    }
    delete FTitleFont;
    delete FMessageFont;
}

void TkivMSNPopForm::SetAnimateTime(int Value)
{
    FAnimateTime = Value;
    if (FForm)
        FForm->SetAnimateTime(Value);
}

void TkivMSNPopForm::SetTitleFont(TFont* Value)
{
    if (Value)
        FTitleFont->Assign(Value);
}

void TkivMSNPopForm::SetMessageFont(TFont* Value)
{
    if (Value)
        FMessageFont->Assign(Value);
}

void TkivMSNPopForm::Popup()
{
    // OnShow may destroy the component, and the guard stops Popup before it touches the deleted
    // window.
    const QPointer<TkivMSNPopForm> alive(this);
    FForm->SetAnimateTime(FAnimateTime);
    FForm->SetStayTime(FStayTime);
    FForm->SetClickHide(FClickHide);
    FForm->lbl_title->SetCaption(FTitle);
    FForm->lbl_title->SetFont(FTitleFont);
    FForm->lbl_text->SetCaption(FMessageText);
    FForm->lbl_text->SetFont(FMessageFont);
    FForm->lbl_text->SetAlignment(FTextAlignment);
    OnShow(this);
    if (!alive)
        return;
    if (FAutoPosition) {
        const TRect area = GetWorkAreaRect();
        // The window sits 18 pixels in from the work area's right edge and against its bottom
        // edge; with a right edge of 1920 and a width of 250, Left is 1652.
        FForm->SetBounds(area.Right - FForm->Width() - 18, area.Bottom - FForm->Height(), FForm->Width(),
                         FForm->Height());
    } else {
        FForm->SetBounds(FPositionX, FPositionY, FForm->Width(), FForm->Height());
    }
    FForm->SetVisible(true);
    FForm->Timer1->SetEnabled(true);
}

void TkivMSNPopForm::Close()
{
    FForm->Timer1->SetEnabled(false);
    FForm->Hide();
}

void RegisterKivformPopupClasses()
{
    // The static flag makes a repeated call register the class only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterClass<TkivMSNPopForm>("TkivMSNPopForm");
}
