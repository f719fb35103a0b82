/*
 * Builds the framework's top-level windows, the application object and the screen on top of Qt
 * widgets. Each form adds itself to the global Screen's list when constructed and removes itself
 * when destroyed. Qt events from a form's peer widget (close, resize, move, show, activation)
 * become framework messages. FLeft, FTop, FWidth and FHeight are kept in step with the widget, and
 * FSyncingGeometry stops the form's own geometry changes from being copied back. ShowModal runs a
 * nested QEventLoop kept in FModalLoop; a ModalResult, Close or destruction ends it. Exceptions
 * thrown inside Qt callbacks are passed through HandleCallbackException to the application's
 * handler.
 */
#include "framework/Forms.h"

#include "framework/FormsMdi.h"
#include "framework/Graphics.h"
#include "framework/SysUtils.h"
#include "platform/WinMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

// Both globals are set by TApplication's constructor (Screen only when it is still null) and
// cleared by its destructor.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// Call this only inside a catch block, because the bare throw rethrows the exception being
// handled. With an application the exception goes to HandleException; without one, EAbort is
// dropped and anything else is only logged.
void HandleCallbackException()
{
    if (Application) {
        Application->HandleException(nullptr);
        return;
    }
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        qWarning("Unhandled exception: %s", e.what());
    } catch (...) {
        qWarning("Unhandled exception");
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // A form starts hidden at 0,0 with a size of 320x240, and its style bits are derived from the
    // default border.
    FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    InitVisible(false);
    SetColor(clBtnFace);
    FLeft = 0;
    FTop = 0;
    FWidth = 320;
    FHeight = 240;
    ResetWindowStyle();
    // A form built before Screen exists is never listed, so ActiveForm and FormCount cannot see
    // it.
    if (Screen)
        Screen->FForms.push_back(this);
    // Remember the last focused control of this form (ActiveControl). A control that loses the
    // focus to another control of the form is told to cancel any mode it is in (CM_CANCELMODE),
    // and every control of the form learns which one has the focus now (CM_FOCUSCHANGED).
    FFocusConnection = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only focus that lands on a control whose parent form is this one counts. Focus on the
        // form itself or on another form's control leaves FActiveControl unchanged.
        TWinControl* win = FindControlOfWidget(now);
        if (!win || win == this || GetParentForm(win) != this)
            return;
        TWinControl* previous = FActiveControl;
        FActiveControl = win;
        // An exception must not leave through Qt's signal delivery, so it is caught here and
        // handed on.
        try {
            if (previous && previous != win)
                previous->Perform(CM_CANCELMODE, 0, LPARAM(win));
            Perform(CM_FOCUSCHANGED, 0, LPARAM(win));
        } catch (...) {
            HandleCallbackException();
        }
    });
}

TCustomForm::~TCustomForm()
{
    Destroying();
    // The disconnect comes first so that focus changes during teardown no longer reach this form.
    QObject::disconnect(FFocusConnection);
    OnDestroy(this);
    // An MDI form frees its children first; a child hands the activation on and leaves its client.
    if (FClientWindow)
        FClientWindow->FreeChildren();
    if (TMDIClientWindow* host = MDIHost())
        host->ChildDestroying(this);
    // Ends a nested ShowModal loop that is still waiting on this form.
    if (FModalLoop)
        FModalLoop->exit();
    if (Screen) {
        auto& f = Screen->FForms;
        f.erase(std::remove(f.begin(), f.end(), this), f.end());
    }
    // The application keeps a raw pointer to its main form, so it is cleared before the form goes.
    if (Application && Application->MainForm() == this)
        Application->SetMainForm(nullptr);
    // Children before the peer, as for every windowed control.
    while (ControlCount() > 0)
        delete Controls(ControlCount() - 1);
    // The peer goes last, after every child control has been deleted.
    DestroyPeer();
}

// Virtual calls made from TCustomForm's constructor cannot reach a derived DoCreate; calling it
// here lets overrides take part.
void TCustomForm::AfterConstruction() { DoCreate(); }

void TCustomForm::DoCreate() { OnCreate(this); }

void TCustomForm::SetBorderStyle(TFormBorderStyle v)
{
    // Setting the same style does nothing, so the window is not made anew.
    if (FBorderStyle == v)
        return;
    FBorderStyle = v;
    // The window is made anew with the styles of its new border (which a frame that took over
    // the window hears through its window procedure).
    if (HandleAllocated())
        Perform(CM_RECREATEWND);
    else
        ResetWindowStyle();
}

// There is no equality check here: every call recreates an existing window.
void TCustomForm::SetBorderIcons(int v)
{
    FBorderIcons = TBorderIcons(v);
    if (HandleAllocated())
        Perform(CM_RECREATEWND);
    else
        ResetWindowStyle();
}

void TCustomForm::SetWindowState(TWindowState v)
{
    // An MDI child's state is decided by its client window; FWindowState is not set here.
    if (TMDIClientWindow* host = MDIHost()) {
        host->SetChildState(this, v);
        return;
    }
    FWindowState = v;
    if (QWidget* w = Widget()) {
        if (v == wsMaximized)
            w->setWindowState(Qt::WindowMaximized);
        else if (v == wsMinimized)
            w->setWindowState(Qt::WindowMinimized);
        else
            w->setWindowState(Qt::WindowNoState);
    }
}

void TCustomForm::SetActiveControl(TWinControl* v)
{
    FActiveControl = v;
    // The focus moves only on a visible form that is not loading. Otherwise the control is just
    // remembered, and VisibleChanged focuses it when the form is shown.
    if (v && Visible() && !(ComponentState() & csLoading))
        v->SetFocus();
}

void TCustomForm::SetModalResult(int v)
{
    FModalResult = v;
    // mrNone leaves a modal loop running. Any other value exits it, and ShowModal's loop condition
    // then returns that value.
    if (v != mrNone && FModalLoop)
        FModalLoop->exit();
}

bool TCustomForm::Active() const
{
    // An MDI child is active only when it is its client's active child and the MDI form itself is
    // active.
    if (TMDIClientWindow* host = MDIHost())
        return host->ActiveChild() == this && host->Form()->Active();
    return Widget() && Widget()->isActiveWindow();
}

TPeerBase* TCustomForm::CreatePeer()
{
    // An MDI child's window is a child window of its MDI form's client window.
    if (FFormStyle == fsMDIChild) {
        TCustomForm* parent = FindMDIParent(this);
        if (parent && parent->FClientWindow && parent->FClientWindow->Handle()) {
            FMDIHost = parent->FClientWindow;
            auto* peer = new TPeer<QWidget>(this, parent->FClientWindow->Widget());
            // Closing the Qt window never deletes the widget; the form's lifetime follows Close
            // and Release.
            peer->setAttribute(Qt::WA_DeleteOnClose, false);
            parent->FClientWindow->AddChild(this);
            return peer;
        }
    }
    auto* peer = new TPeer<QWidget>(this, nullptr, Qt::Window);
    peer->setAttribute(Qt::WA_DeleteOnClose, false);
    return peer;
}

void TCustomForm::InitPeer()
{
    TWinControl::InitPeer();
    QWidget* w = Widget();
    w->setWindowTitle(Caption());
    ApplyWindowFlags();
    if (TMDIClientWindow* host = MDIHost()) {
        // The host applies the stored state as a change from wsNormal, so FWindowState is reset
        // first.
        const TWindowState wanted = FWindowState;
        FWindowState = wsNormal;
        if (wanted != wsNormal)
            host->SetChildState(this, wanted);
        return;
    }
    // A state set before the window existed (a stored WindowState) is the new window's.
    if (FWindowState == wsMaximized)
        w->setWindowState(Qt::WindowMaximized);
    else if (FWindowState == wsMinimized)
        w->setWindowState(Qt::WindowMinimized);
}

void TCustomForm::ApplyWindowFlags()
{
    QWidget* w = Widget();
    if (!w)
        return;
    if (IsMDIChildWindow()) {
        // A child window has no window-manager decorations: the framework draws its frame.
        UpdatePeerGeometry();
        return;
    }
    // setWindowFlags hides a widget, so its visibility and activation are recorded here to be
    // restored afterwards.
    const bool wasVisible = w->isVisible();
    const bool wasActive = wasVisible && w->isActiveWindow();
    Qt::WindowFlags f = Qt::Window;
    // For example, bsSizeable with all three icons gets title, system menu, close, minimise and
    // maximise hints; bsSingle gets the same without maximise.
    switch (FBorderStyle) {
    case bsNone:
        f |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        f = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    default:
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FBorderIcons & biSystemMenu)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FBorderIcons & biMinimize)
            f |= Qt::WindowMinimizeButtonHint;
        if ((FBorderIcons & biMaximize) && FBorderStyle == bsSizeable)
            f |= Qt::WindowMaximizeButtonHint;
        break;
    }
    if (FFormStyle == fsStayOnTop)
        f |= Qt::WindowStaysOnTopHint;
    // Without its caption bits the window has no decorations; the framework draws its frame. (The
    // toolkit drops the frameless hint next to caption-button hints, so only the type stays.)
    if (HasCaption())
        f &= ~Qt::FramelessWindowHint;
    else
        f = (f & (Qt::WindowType_Mask | Qt::WindowStaysOnTopHint)) | Qt::FramelessWindowHint;
    // When the flags are unchanged, only the geometry is updated, which avoids a hide and show.
    if (w->windowFlags() == f) {
        UpdatePeerGeometry();
        return;
    }
    // PeerEvent checks FApplyingFlags so the hide and show caused by the flag change send no
    // WM_SHOWWINDOW. Done clears the flag on every exit.
    FApplyingFlags = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{FApplyingFlags};
    w->setWindowFlags(f);
    UpdatePeerGeometry();
    if (wasVisible) {
        w->show();
        if (wasActive)
            w->activateWindow();
    }
}

void TCustomForm::UpdatePeerGeometry()
{
    QWidget* w = Widget();
    if (!w)
        return;
    // Marks the resize and move below as the form's own, so PeerEvent does not copy them back.
    FSyncingGeometry = true;
    // Fixed borders pin the size. Sizeable ones follow Constraints, where a maximum of 0 or less
    // means no limit.
    const bool fixed = FBorderStyle == bsDialog || FBorderStyle == bsSingle || FBorderStyle == bsToolWindow ||
                       FBorderStyle == bsNone;
    if (fixed) {
        w->setFixedSize(FWidth, FHeight);
    } else {
        w->setMinimumSize(Constraints()->MinWidth(), Constraints()->MinHeight());
        w->setMaximumSize(Constraints()->MaxWidth() > 0 ? Constraints()->MaxWidth() : QWIDGETSIZE_MAX,
                          Constraints()->MaxHeight() > 0 ? Constraints()->MaxHeight() : QWIDGETSIZE_MAX);
        w->resize(FWidth, FHeight);
    }
    // A top-level form is moved only once PlaceOnScreen has run; an MDI child always is, in client
    // coordinates.
    if (FPlaced || IsMDIChildWindow())
        w->move(FLeft, FTop);
    FSyncingGeometry = false;
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The size is compared before and after, so a pure move does not repaint the frame.
    const int w = Width(), h = Height();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (w != Width() || h != Height())
        SendNCPaint();
}

void TCustomForm::PlaceOnScreen()
{
    QWidget* w = Widget();
    // Placement happens once per form, guarded by FPlaced, and only once the widget exists.
    if (!w || FPlaced)
        return;
    FPlaced = true;
    if (IsMDIChildWindow())
        return;  // placed in its client window's coordinates
    QScreen* scr = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024x768 area is assumed. For example, a 320x240 form centred in
    // 1920x1040 gets x=(1920-320)/2=800 and y=(1040-240)/2=400.
    const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
    int x = FLeft, y = FTop;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        x = area.x() + (area.width() - FWidth) / 2;
        y = area.y() + (area.height() - FHeight) / 2;
        break;
    case poMainFormCenter:
    case poOwnerFormCenter:
        // Both centring modes centre on the main form. Without a main form, or for the main form
        // itself, the stored position stays.
        if (Application && Application->MainForm() && Application->MainForm() != this) {
            TCustomForm* m = Application->MainForm();
            x = m->Left() + (m->Width() - FWidth) / 2;
            y = m->Top() + (m->Height() - FHeight) / 2;
        }
        break;
    default:
        break;
    }
    FLeft = x;
    FTop = y;
    // Guarded so that the Move event does not overwrite FLeft and FTop.
    FSyncingGeometry = true;
    w->move(x, y);
    FSyncingGeometry = false;
}

void TCustomForm::Show()
{
    SetVisible(true);
    BringToFrontWindow();
}

void TCustomForm::BringToFrontWindow()
{
    if (TMDIClientWindow* host = MDIHost()) {
        host->ActivateChild(this);
        return;
    }
    if (QWidget* w = Widget()) {
        w->raise();
        w->activateWindow();
    }
}

void TCustomForm::VisibleChanged()
{
    // OnShow runs before the window appears and OnHide before it goes, as on the desktop, so a
    // handler may show or hide the window itself (animated); the window is then left as it is.
    const std::shared_ptr<bool> alive = FAlive;
    if (Visible()) {
        CreateHandle();
        if (!Widget())
            return;
        PlaceOnScreen();
        OnShow(this);
        QWidget* w = Widget();
        // Stops if a handler freed the form, dropped the widget or hid the form again.
        if (!*alive || !w || !Visible())
            return;
        if (w->isHidden())
            w->show();
        if (TMDIClientWindow* host = MDIHost())
            host->ChildShown(this);
        if (FActiveControl && FActiveControl->CanFocus())
            FActiveControl->SetFocus();
    } else {
        OnHide(this);
        if (!*alive || Visible())
            return;
        if (QWidget* w = Widget(); w && !w->isHidden())
            w->hide();
        if (TMDIClientWindow* host = MDIHost())
            host->ChildHidden(this);
    }
}

TModalResult TCustomForm::ShowModal()
{
    // A form that is already visible, or already modal, cannot be shown modally.
    if (Visible() || FModalLoop)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    CreateHandle();
    FModalResult = mrNone;
    Widget()->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    FModalLoop = &loop;
    Show();
    // exec returns whenever exit is called, so the loop runs again unless a result is set, the
    // form was hidden or the application is terminating.
    while (FModalResult == mrNone && Visible() && !(Application && Application->Terminated()))
        loop.exec();
    FModalLoop = nullptr;
    // The result is read after Hide, so an OnHide handler can still change ModalResult.
    Hide();
    if (Widget())
        Widget()->setWindowModality(Qt::NonModal);
    return FModalResult;
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) { OnClose(this, Action); }

void TCustomForm::Close()
{
    // A modal form skips OnClose. Closing it without a result gives mrCancel.
    if (FModalLoop) {
        if (!CloseQuery())
            return;
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        FModalLoop->exit();
        return;
    }
    if (!CloseQuery())
        return;
    // By default an MDI child is freed and other forms are hidden; OnClose may change this, and
    // caNone keeps the form open.
    TCloseAction action = IsMDIChildWindow() ? caFree : caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // Closing the main form ends the application whatever action OnClose chose, except caNone.
    if (Application && Application->MainForm() == this) {
        Hide();
        Application->Terminate();
        return;
    }
    if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else if (action == caFree)
        Release();
}

void TCustomForm::Release()
{
    // An MDI child stays in its place until it goes (it hands the activation on then).
    if (!IsMDIChildWindow())
        Hide();
    // Deletion waits for a zero-time timer. The QPointer skips it if the form was deleted in the
    // meantime.
    QTimer::singleShot(0, qApp, [p = QPointer<QObject>(this)] {
        if (p)
            delete static_cast<TCustomForm*>(static_cast<TComponent*>(p.data()));
    });
}

void TCustomForm::TextChanged()
{
    if (QWidget* w = Widget())
        w->setWindowTitle(Caption());
}

void TCustomForm::Dispatch(TMessage& Message)
{
    // Frame messages are answered before the form's own handling.
    if (FrameDispatch(Message))
        return;
    switch (Message.Msg) {
    case WM_CLOSE:
        Close();
        break;
    case CM_DIALOGKEY:
        // The arrow keys move the focus among the active control's siblings, tab stops or not;
        // they are not offered to the controls.
        if (Message.WParam == VK_LEFT || Message.WParam == VK_RIGHT || Message.WParam == VK_UP ||
            Message.WParam == VK_DOWN) {
            // Right and down select the next sibling, left and up the previous one. Without an
            // active control the arrow is neither handled nor passed to the base class.
            if (FActiveControl && FActiveControl != this && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(FActiveControl,
                                                     Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
                Message.Result = 1;
            }
            break;
        }
        TWinControl::Dispatch(Message);
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // Drops references to components being removed, so no dangling pointer stays behind.
    if (Operation == opRemove && AComponent == FActiveControl)
        FActiveControl = nullptr;
    if (Operation == opRemove && AComponent && AComponent == static_cast<TComponent*>(FWindowMenu))
        FWindowMenu = nullptr;
}

bool TCustomForm::PeerEvent(QEvent* e)
{
    QWidget* w = Widget();
    switch (e->type()) {
    case QEvent::Close:
        // The Qt close is refused so the widget stays up; Close, through WM_CLOSE, decides what
        // happens.
        e->ignore();
        Perform(WM_CLOSE);
        return true;
    case QEvent::Resize:
        // Sizes from minimising and from the form's own updates are ignored. A real change updates
        // the fields, then the frame, the alignment, WM_SIZE, OnResize and the frame paint, in
        // that order.
        if (!FSyncingGeometry && w && !w->isMinimized()) {
            const QSize s = w->size();
            if (s.width() != FWidth || s.height() != FHeight) {
                FWidth = s.width();
                FHeight = s.height();
                FrameChanged();
                Realign();
                SendSize(SizeKind());
                Resize();
                SendNCPaint();
            }
        }
        return RunBaseEvent(e);
    case QEvent::WindowStateChange:
        WindowStateChanged(e);
        return RunBaseEvent(e);
    case QEvent::Show:
    case QEvent::Hide: {
        const bool r = RunBaseEvent(e);
        // Spontaneous shows and hides (the window manager iconifying) send no WM_SHOWWINDOW.
        if (!e->spontaneous() && !FApplyingFlags)
            Perform(WM_SHOWWINDOW, e->type() == QEvent::Show ? TRUE : FALSE, 0);
        if (e->type() == QEvent::Show)
            SendNCPaint();
        return r;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (NonClientMouse(static_cast<QMouseEvent*>(e)))
            return true;
        return TWinControl::PeerEvent(e);
    case QEvent::Move:
        // Only moves of a visible window are recorded.
        if (!FSyncingGeometry && w && w->isVisible()) {
            FLeft = w->geometry().x();
            FTop = w->geometry().y();
        }
        return RunBaseEvent(e);
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        // A child window hears of its own activation from its MDI client, not from the window.
        if (IsMDIChildWindow())
            return RunBaseEvent(e);
        const bool active = e->type() == QEvent::WindowActivate;
        Perform(WM_NCACTIVATE, active ? TRUE : FALSE, 0);
        // The low word carries the activation state and the high word is nonzero while the form is
        // minimised.
        Perform(WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, FWindowState == wsMinimized), 0);
        return RunBaseEvent(e);
    }
    default:
        return TWinControl::PeerEvent(e);
    }
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    // The most recently constructed application becomes the global one.
    Application = this;
    if (!Screen)
        Screen = new TScreen(this);
    // completeBaseName drops only the last extension, so "/opt/editor.bin" gives "editor".
    FTitle = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

TApplication::~TApplication()
{
    Destroying();
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
    Screen = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::Initialize()
{
    // The static makes class registration and fonts happen once per process; the beep handler and
    // quit setting are applied on every call.
    static bool done = false;
    if (!done) {
        done = true;
        RegisterFrameworkClasses();
        // Faithful metrics for the classic dialog fonts, when the Wine font package is present.
        for (const char* f : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf",
                              "/usr/share/wine/fonts/ms_sans_serif.ttf"}) {
            if (QFileInfo::exists(QString::fromLatin1(f)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(f));
        }
    }
    SetBeepHandler([] { QApplication::beep(); });
    // Closing the last window does not quit; only Terminate ends Run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::Run()
{
    // A Terminate before Run makes Run return without entering the loop.
    if (FTerminated)
        return;
    if (FMainForm && !FMainForm->Visible())
        FMainForm->Show();
    FRunning = true;
    // Checked again because showing the main form runs OnShow, which may have terminated the
    // application.
    if (!FTerminated)
        QApplication::exec();
    FRunning = false;
}

void TApplication::Terminate()
{
    FTerminated = true;
    // exit, not quit: quit first asks every window to close, and a form answers that with its own
    // OnCloseQuery/OnClose (a hidden main form, a form that hides on close, a notification), which
    // refuses the close and with it the end of the loop.
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::ShowException(const Exception& E)
{
    String msg = E.Message();
    // "File not found" becomes "File not found."; an empty message stays empty.
    if (!msg.isEmpty() && !msg.endsWith(QLatin1Char('.')))
        msg += QLatin1Char('.');
    MessageBox(msg, FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(TObject* Sender)
{
    try {
        throw;
    } catch (const EAbort&) {
        // silent by design
    } catch (const Exception& e) {
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    } catch (const std::exception& e) {
        ShowException(Exception(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        ShowException(Exception(QString()));
    }
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags)
{
    const String caption = Caption.isEmpty() ? QStringLiteral("Error") : Caption;
    if (MessageBoxHook)
        return MessageBoxHook(Text, caption, Flags);
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(Text);
    // Follows the Win32 MB_ flag layout: the icon is in the 0xF0 bits and the button set in the
    // 0x0F bits.
    switch (Flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Btn {
        QMessageBox::StandardButton b;
        int id;
    };
    std::vector<Btn> buttons;
    switch (Flags & 0x0F) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons)
        all |= b.b;
    box.setStandardButtons(all);
    // The first button in each set is the default one.
    box.setDefaultButton(buttons.front().b);
    const int r = box.exec();
    for (auto& b : buttons)
        if (r == b.b)
            return b.id;
    // A press that matches no listed button counts as cancel when there is a choice, otherwise as
    // OK.
    return buttons.size() > 1 ? IDCANCEL : IDOK;
}

String TApplication::ExeName() const { return QCoreApplication::applicationFilePath(); }

bool TApplication::Active() const { return QApplication::activeWindow() != nullptr; }

// ---------------------------------------------------------------------------------------------
// TScreen

int TScreen::Width() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen the size defaults to 1024x768.
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

TRect TScreen::WorkAreaRect() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    const QRect r = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // Right and bottom are left+width and top+height, for example 0,0,1920,1040 for a 1920x1040
    // work area.
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

TCustomForm* TScreen::ActiveForm() const
{
    // The first active form in the list wins, and the list is in creation order.
    for (TCustomForm* f : FForms)
        if (f->Active())
            return f;
    return nullptr;
}

void TScreen::SetCursor(TCursor v)
{
    if (FCursor == v)
        return;
    // The previous override is popped before a new one is pushed, so this class keeps at most one
    // entry on Qt's cursor stack. crHourGlass shows the wait cursor, and any other non-default
    // cursor shows the arrow.
    if (FCursor != crDefault)
        QApplication::restoreOverrideCursor();
    FCursor = v;
    if (v == crHourGlass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (v != crDefault)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}
