// Frmmsnpop: the popup notification window.
#include "skin/popup/Frmmsnpop.h"

#include "framework/FormReader.h"
#include "framework/Resources.h"
#include "platform/WinBase.h"
#include "skin/theme/Kivpublic.h"

#include <QPainter>
#include <algorithm>
#include <QWidget>

namespace {

// Finds a component of the stored definition and checks its class.
template <class T>
void Bind(TComponent* Root, T*& Field, const char* Name)
{
    // FindComponent answers null for a missing name and dynamic_cast answers null for a component
    // of another class, so this one check throws for both, and the constructor fails before any
    // field is left unbound.
    Field = dynamic_cast<T*>(Root->FindComponent(QString::fromLatin1(Name)));
    if (!Field)
        throw EClassNotFound(QStringLiteral("Component %1 is missing or of the wrong class").arg(QLatin1String(Name)));
}

// Asks the control and every control inside it to repaint.
void InvalidateAll(TControl* Control)
{
    // Recurses through every windowed control, so labels inside nested panels are asked to repaint
    // as well.
    Control->Invalidate();
    if (auto* box = dynamic_cast<TWinControl*>(Control))
        for (int i = 0; i < box->ControlCount(); ++i)
            InvalidateAll(box->Controls(i));
}

}  // namespace

// The handlers are registered before the definition is read, because the stored definition names
// them as strings and reading it hooks them up.
TfrmMSNPopForm::TfrmMSNPopForm(TComponent* AOwner) : TForm(AOwner)
{
    RegisterFrameworkClasses();
    RegisterMethod("FormCreate", &TfrmMSNPopForm::FormCreate);
    RegisterMethod("FormDestroy", &TfrmMSNPopForm::FormDestroy);
    RegisterMethod("FormShow", &TfrmMSNPopForm::FormShow);
    RegisterMethod("FormHide", &TfrmMSNPopForm::FormHide);
    RegisterMethod("FormClick", &TfrmMSNPopForm::FormClick);
    RegisterMethod("FormMouseDown", &TfrmMSNPopForm::FormMouseDown);
    RegisterMethod("Timer1Timer", &TfrmMSNPopForm::Timer1Timer);

    // Reading the definition creates the labels and the timer, so the Bind calls can only come
    // after it.
    ReadComponentResource(this, QStringLiteral(":/forms/Frmmsnpop.dfm"));

    Bind(this, lbl_title, "lbl_title");
    Bind(this, lbl_text, "lbl_text");
    Bind(this, Timer1, "Timer1");
}

TfrmMSNPopForm::~TfrmMSNPopForm()
{
    // OnDestroy runs while the whole window still exists (the base class would call it after this
    // part is gone).
    FOnHidden = nullptr;
    OnDestroy(this);
    // Cleared so that the base destructor does not run the handler a second time.
    OnDestroy = nullptr;
}

// An empty std::function tests false, so SetTickSource with a null function falls back to
// GetTickCount.
DWORD TfrmMSNPopForm::CurrentTick() const { return FTickSource ? FTickSource() : GetTickCount(); }

void TfrmMSNPopForm::FormCreate(TObject*)
{
    FBackground = std::make_unique<TBitmap>();
    FBackground->LoadFromResourceName(HInstance, QStringLiteral("MSNPOPFORM"));
    FClosedByBox = false;
    // The window takes the picture's size, so the picture fills it exactly.
    SetWidth(FBackground->Width());
    SetHeight(FBackground->Height());
    const TRect area = GetWorkAreaRect();
    // This puts the window 18 pixels left of the work area's right edge, with its bottom on the
    // work area's bottom: a work area with Right 1920 and a 200-pixel-wide window gives Left 1702.
    SetLeft(area.Right - Width() - 18);
    SetTop(area.Bottom - Height());
    lbl_title->SetBounds(10, 5, ClientWidth() - 30, 18);
    // Each label is inset 10 pixels from the left. With a 200×120 client area, the text label
    // spans x 10..190 and y 40..110. The title label's right end is 20 pixels from the edge.
    lbl_text->SetBounds(10, 40, ClientWidth() - 20, ClientHeight() - 50);
}

void TfrmMSNPopForm::FormDestroy(TObject*) { FBackground.reset(); }

void TfrmMSNPopForm::StayTopmost()
{
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void TfrmMSNPopForm::FormShow(TObject*)
{
    StayTopmost();
    // A negative animation time is clamped to 0 before the DWORD cast; otherwise -1 would turn
    // into a huge duration.
    KIVAnimateWindow(Handle(), DWORD(std::max(FAnimateTime, 0)), AW_SLIDE | AW_VER_NEGATIVE);
    InvalidateAll(this);
    // The tick is taken after the slide has finished, so the stay time counts from the moment the
    // window is fully shown.
    FShownAt = CurrentTick();
}

void TfrmMSNPopForm::FormHide(TObject*)
{
    // A close-mark hide skips the slide-down animation and only resets the flag. FOnHidden still
    // runs either way.
    if (FClosedByBox) {
        FClosedByBox = false;
    } else {
        StayTopmost();
        KIVAnimateWindow(Handle(), DWORD(std::max(FAnimateTime, 0)), AW_HIDE | AW_SLIDE | AW_VER_POSITIVE);
        InvalidateAll(this);
    }
    if (FOnHidden)
        FOnHidden(this);
}

void TfrmMSNPopForm::HideWindow()
{
    // The timer is stopped first, so no tick can reach Timer1Timer again while the hide animation
    // runs.
    Timer1->SetEnabled(false);
    Hide();
}

void TfrmMSNPopForm::FormClick(TObject*)
{
    // The release of a press on the close mark is no background click.
    if (FCloseMarkPressed) {
        FCloseMarkPressed = false;
        return;
    }
    // With FClickHide false, a background click does nothing.
    if (FClickHide)
        HideWindow();
}

void TfrmMSNPopForm::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    // The flag is cleared on every press, so a press elsewhere after an earlier close-mark press
    // does not swallow a later background click.
    FCloseMarkPressed = false;
    // The bounds are inclusive: X = 162 and X = 175 hit the mark, and X = 176 misses it.
    if (Button != mbLeft || X < CloseMarkLeft || X > CloseMarkRight || Y < CloseMarkTop || Y > CloseMarkBottom)
        return;
    FCloseMarkPressed = true;
    // Setting FClosedByBox makes FormHide hide at once, without the slide.
    FClosedByBox = true;
    HideWindow();
}

void TfrmMSNPopForm::Timer1Timer(TObject*)
{
    // For example, with FStayTime 2000, shown at tick 1000 and now 3000, elapsed is 2000 and the
    // window hides.
    const int64_t elapsed = int64_t(CurrentTick()) - int64_t(FShownAt);
    if (elapsed >= FStayTime || elapsed < 0)
        HideWindow();
}

void TfrmMSNPopForm::InitPeer()
{
    // The base class creates the peer first, and its style is then overwritten.
    TForm::InitPeer();
    // No caption and no border; a tool window (the extended style stays) that never takes the
    // focus when it appears.
    SetWindowLongValue(GWL_STYLE, LONG(WS_POPUP));
    Widget()->setAttribute(Qt::WA_ShowWithoutActivating, true);
    FrameChanged();
}

void TfrmMSNPopForm::WMNCCalcSize(TMessage& Message)
{
    // WS_POPUP alone: no frame, the client area is the whole window.
    if (WindowLongValue(GWL_STYLE) & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))
        TForm::WMNCCalcSize(Message);
    else
        TWinControl::WMNCCalcSize(Message);
}

void TfrmMSNPopForm::PaintBackground(TCanvas* Canvas)
{
    if (Canvas && FBackground)
        Canvas->Draw(0, 0, FBackground.get());
}

void TfrmMSNPopForm::PaintWindow()
{
    QWidget* w = Widget();
    if (!w || ClientWidth() <= 0 || ClientHeight() <= 0)
        return;
    TBitmap buffer(ClientWidth(), ClientHeight());
    PaintBackground(buffer.Canvas());
    QPainter painter(w);
    // The image is offset by the non-client insets, which are zero for a WS_POPUP window with no
    // border bits.
    const TRect in = NonClientInsets();
    painter.drawImage(in.Left, in.Top, buffer.Image());
}

void TfrmMSNPopForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // Answering 1 reports the background as erased, so nothing is erased before the paint. The
        // picture covers the whole client area anyway.
        Message.Result = 1;
        return;
    case WM_PAINT:
        // A nonzero WParam carries the canvas to paint into.
        if (Message.WParam)
            PaintBackground(reinterpret_cast<TCanvas*>(Message.WParam));
        else
            PaintWindow();
        return;
    case WM_PRINTCLIENT: {
        // The window and its controls, into the given canvas (the animation's picture of it).
        auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
        if (!canvas)
            return;
        if (Message.LParam & PRF_CLIENT)
            PaintBackground(canvas);
        if (Message.LParam & PRF_CHILDREN)
            PaintChildControls(this, canvas);
        Message.Result = 1;
        return;
    }
    case CM_RECREATEWND:
        // Re-creating the window brings back the framework's style, so WS_POPUP is set again
        // whenever a handle exists.
        TForm::Dispatch(Message);
        if (HandleAllocated())
            SetWindowLongValue(GWL_STYLE, LONG(WS_POPUP));
        FrameChanged();
        return;
    default:
        TForm::Dispatch(Message);
    }
}
