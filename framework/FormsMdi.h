// MDI: a parent form (FormStyle fsMDIForm) gets a client window filling the client area its
// aligned controls leave; child forms (fsMDIChild) live in it as child windows that the user
// moves, sizes, minimises, maximises, restores, closes and activates with the mouse. The client
// window is an ordinary window of the framework: its procedure handles the WM_MDI... messages and
// can be subclassed like any other (WindowProc, or GetWindowLong / SetWindowLong GWL_WNDPROC with
// a procedure made by MakeObjectInstance).
//
// Decisions:
// - The client is a control of the parent form (Align alClient), made when the form becomes an
//   MDI form; it is the form's ClientHandle. A child's Parent stays null (it is a form): its window
//   is a child window of the client, its bounds are in the client's coordinates.
// - A child belongs to the MDI form that owns it, else to the application's main form when that
//   is an MDI form. A child with neither stays a top-level window.
// - MDIChildren lists the children in z order, the active (topmost) one first; activating a child
//   brings it to the front of that list. So the child of the highest index is the one at the back.
// - Activation: a press anywhere on a child (or its minimised icon) activates it; the client
//   sends WM_NCACTIVATE and WM_MDIACTIVATE (WParam: the child losing activation, LParam: the one
//   gaining it) to both children. Children do not hear the top-level window's WM_ACTIVATE.
//   Activating another child while the active one is maximised restores that one and maximises
//   the new one, as the desktop does.
// - A maximised child fills the client: its client area covers the client window, its frame lies
//   outside it. A child that still has its caption bits keeps its whole window inside the client
//   instead (there is no menu bar to take its buttons), so its own caption still restores it.
// - A minimised child's window is hidden and a small icon (caption, restore, maximise and close
//   buttons, 160 x 24) stands for it along the client's bottom, left to right, in the order the
//   children were minimised, rows growing upwards. Its bounds stay those of the normal window.
// - A child with caption bits gets a plain frame from the framework: a caption bar 18 pixels high
//   with its text and minimise, maximise/restore and close buttons inside the system frame; the
//   buttons act when the button is released over them, a drag on the caption moves the child, a
//   double click maximises or restores it, the frame sizes it.
// - Closing a child frees it by default (OnClose may choose otherwise): a hidden child could not
//   be shown again by the user. A child is released without being hidden first.
// - A child that goes away hands the activation on first (WM_MDIACTIVATE to the next child), then
//   hears WM_DESTROY while it still counts among MDIChildren, then leaves the list.
// - An MDI form that goes away frees its remaining children first.
// - GWL_WNDPROC values are numbers of registered procedures. Reading one from a window whose
//   procedure was not installed that way registers a procedure that calls the window's current
//   one; such numbers live as long as the program.
#pragma once

#include "framework/Forms.h"

#include <QPointer>
#include <functional>
#include <vector>

class QWidget;
class TMDIIcon;

// The window procedure of a window (GetWindowLong / SetWindowLong).
constexpr int GWL_WNDPROC = -4;

// ShowWindow commands.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
              SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9;

// The height of the caption bar the framework draws for an MDI child with caption bits, inside
// its system frame.
constexpr int MDI_CAPTION_HEIGHT = 18;

// WM_MDITILE: how the children are laid out.
constexpr WPARAM MDITILE_VERTICAL = 0x0000, MDITILE_HORIZONTAL = 0x0001, MDITILE_SKIPDISABLED = 0x0002;

// A window procedure as a value: the number of a procedure registered with MakeObjectInstance (or
// read with GetWindowLong GWL_WNDPROC). 0 is no procedure.
using WNDPROC = LONG;
using TWndMethod = std::function<void(TMessage&)>;

// Registers a method as a window procedure; the number stays valid until FreeObjectInstance.
WNDPROC MakeObjectInstance(TWndMethod Method);
void FreeObjectInstance(WNDPROC Instance);
// Runs a registered procedure for a message and answers its result (0 for an unknown number).
LRESULT CallWindowProc(WNDPROC Proc, HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

// GWL_WNDPROC of GetWindowLong / SetWindowLong.
LONG WindowProcLong(TWinControl* Window);
LONG SetWindowProcLong(TWinControl* Window, LONG Proc);

// Shows, hides, minimises, maximises or restores a window; answers whether it was visible before.
BOOL ShowWindow(HWND Window, int Cmd);

// The MDI form a child form belongs to (see Decisions), or null.
TCustomForm* FindMDIParent(const TCustomForm* Child);

// The client window of an MDI form.
class TMDIClientWindow : public TCustomControl {
    Q_OBJECT
public:
    explicit TMDIClientWindow(TCustomForm* AForm);
    ~TMDIClientWindow() override;

    TCustomForm* Form() const { return FForm; }
    // The children in z order, the active one first.
    int ChildCount() const { return int(FChildren.size()); }
    TCustomForm* Child(int Index) const { return FChildren.at(size_t(Index)); }
    TCustomForm* ActiveChild() const { return FActive; }

    // Makes the child the active one, brings it to the front and gives it the focus.
    void ActivateChild(TCustomForm* Child);
    // Puts the child into the window state (the client's part of SetWindowState).
    void SetChildState(TCustomForm* Child, TWindowState State);
    // The default arrangements of WM_MDITILE, WM_MDICASCADE and WM_MDIICONARRANGE.
    void TileChildren(WPARAM How);
    void CascadeChildren();
    void ArrangeIcons();
    // The rectangle a maximised child gets (client coordinates of this window).
    TRect MaximizedBounds(TCustomForm* Child) const;
    // The icon standing for a minimised child, or null.
    QWidget* IconOf(const TCustomForm* Child) const;

    // Frees every child (the MDI form is going away).
    void FreeChildren();

    // The form's side of a child's life.
    void AddChild(TCustomForm* Child);
    void ChildShown(TCustomForm* Child);
    void ChildHidden(TCustomForm* Child);
    void ChildDestroying(TCustomForm* Child);

protected:
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    void Resize() override;

private:
    friend class TMDIIcon;
    // The next child that can take the activation after Child (skipping hidden and dying ones).
    TCustomForm* NextActivatable(TCustomForm* Except) const;
    void RemoveIcon(TCustomForm* Child);
    void PlaceIcons();
    void SendActivation(TCustomForm* Previous, TCustomForm* Next);

    TCustomForm* FForm;
    std::vector<TCustomForm*> FChildren;
    TCustomForm* FActive = nullptr;
    std::vector<std::pair<TCustomForm*, TMDIIcon*>> FIcons;  // in the order of minimising
    QObject* FPressFilter = nullptr;
    bool FFreeing = false;
};
