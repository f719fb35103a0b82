// Kivpublic: window shapes, painting under transparent controls, borders, placement, focus and
// the container step of the style protocol.
#include "skin/theme/Kivpublic.h"

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinMessages.h"
#include "skin/theme/Kivmgr.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>

namespace {

// Gives null when the handle's receiver is not a QWidget, so every caller below checks the result
// before use.
QWidget* WidgetOf(HWND Window) { return qobject_cast<QWidget*>(WindowReceiver(Window)); }

// Builds the right and bottom edges from the width and height, so they lie one past the last
// pixel: QRect(10, 20, 30, 40) becomes Rect(10, 20, 40, 60).
TRect FromQRect(const QRect& r) { return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

}  // namespace

// Shapes the window to the bitmap. Each row is scanned for runs of pixels whose colour differs
// from the transparent colour, and each run becomes a one-pixel-high rectangle added to the mask.
void SetBitmapWindow(HWND Window, TBitmap* Bitmap, TColor TransparentColor)
{
    QWidget* w = WidgetOf(Window);
    if (!w || !Bitmap)
        return;
    QRegion region;
    if (!Bitmap->Empty()) {
        const QImage& img = Bitmap->Image();
        // Only the RGB bits are compared, so alpha in either the pixel or the colour never affects
        // the match.
        const QRgb key = ColorToQRgb(TransparentColor) & 0xFFFFFF;
        const int width = img.width();
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            int start = -1;
            // The last column only closes an open run; it never joins one.
            for (int x = 0; x < width; ++x) {
                const bool last = x == width - 1;
                const bool opaque = (row[x] & 0xFFFFFF) != key;
                if (!last && opaque) {
                    if (start < 0)
                        start = x;
                    continue;
                }
                if (start >= 0) {
                    // The rectangle ends before the closing column: a run starting at 1 and closed
                    // at x = 3 covers columns 1 and 2.
                    region += QRect(start, y, x - start, 1);
                    start = -1;
                }
            }
        }
    }
    // An empty mask means "no mask" to Qt; a region outside the widget hides all of it instead.
    if (region.isEmpty())
        region = QRegion(-2, -2, 1, 1);
    w->setMask(region);
    w->update();
}

namespace {
// The nesting depth of DoTrans calls that are currently painting a parent.
int TransparentPaintDepth = 0;
}  // namespace

// Lets painting code tell that it is drawing as the background of a transparent child.
bool PaintingUnderTransparentControl() { return TransparentPaintDepth > 0; }

// Paints the parent's background and content onto Canvas, shifted so the parent pixel under the
// control's top-left corner lands at the canvas origin. For a control at (10, 5), the parent's
// (10, 5) is drawn at (0, 0).
void DoTrans(TCanvas* Canvas, TControl* Control)
{
    if (!Canvas || !Control)
        return;
    TWinControl* parent = Control->Parent();
    if (!parent)
        return;
    Canvas->SaveState();
    ++TransparentPaintDepth;
    // The destructor lowers the depth on both the normal exit and an exception.
    struct TDepth {
        ~TDepth() { --TransparentPaintDepth; }
    } depth;
    try {
        Canvas->OffsetViewportOrigin(-Control->Left(), -Control->Top());
        // Clips to the parent's client area, in the parent's coordinates after the shift.
        Canvas->IntersectClipRect(Rect(0, 0, parent->ClientWidth(), parent->ClientHeight()));
        // The background is erased first so the paint message draws over it.
        parent->Perform(WM_ERASEBKGND, WPARAM(Canvas), 0);
        parent->Perform(WM_PAINT, WPARAM(Canvas), 0);
    } catch (...) {
        Canvas->RestoreState();
        throw;
    }
    Canvas->RestoreState();
}

void SetWinControlTransparent(TWinControl* Control)
{
    if (!Control)
        return;
    // Clears csOpaque and Qt's opaque-paint flags so the parent shows through. A translucent
    // background is set only on top-level windows.
    Control->SetControlStyle(Control->ControlStyle() & ~csOpaque);
    if (QWidget* w = Control->Widget()) {
        w->setAutoFillBackground(false);
        w->setAttribute(Qt::WA_OpaquePaintEvent, false);
        w->setAttribute(Qt::WA_NoSystemBackground, true);
        if (w->isWindow())
            w->setAttribute(Qt::WA_TranslucentBackground, true);
        w->update();
    }
}

void DrawControlBorder(TWinControl* Control, TColor BorderColor, TColor InnerColor, bool DrawInner)
{
    if (!Control)
        return;
    const TColor border = ColorToRGB(BorderColor);
    const TColor inner = ColorToRGB(InnerColor);
    const int w = Control->Width(), h = Control->Height();
    WithWindowCanvas(Control, [&](TCanvas& c) {
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(border);
        // FrameRect draws a one-pixel outline in the brush colour. The inner frame sits one pixel
        // inside it.
        c.FrameRect(Rect(0, 0, w, h));
        if (DrawInner) {
            c.Brush()->SetColor(inner);
            c.FrameRect(Rect(1, 1, w - 1, h - 1));
        }
    });
}

// All four edges count as inside, so a point on R.Right or R.Bottom passes.
bool InRect(int X, int Y, const TRect& R) { return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom; }

bool InRect(const TPoint& P, const TRect& R) { return InRect(P.X, P.Y, R); }

void PlaceControl(TControl* Control, const TPoint& P)
{
    if (!Control)
        return;
    Control->SetLeft(P.X);
    Control->SetTop(P.Y);
}

void PlaceControl(TControl* Control, const TRect& R)
{
    if (!Control)
        return;
    Control->SetLeft(R.Left);
    Control->SetTop(R.Top);
    Control->SetWidth(R.Right - R.Left);
    Control->SetHeight(R.Bottom - R.Top);
}

// Tries, in order: the screen under the main form's frame centre, the form's own screen, the
// Screen object, the primary screen, and finally 1024 x 768.
TRect GetWorkAreaRect()
{
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (main && main->Widget()) {
        QWidget* w = main->Widget();
        QScreen* s = QGuiApplication::screenAt(w->frameGeometry().center());
        if (!s)
            s = w->screen();
        if (s)
            return FromQRect(s->availableGeometry());
    }
    if (Screen)
        return Screen->WorkAreaRect();
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? FromQRect(s->availableGeometry()) : Rect(0, 0, 1024, 768);
}

bool FormHasFocus(TCustomForm* Form)
{
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main)
        return Form && Form->Active();
    const bool mdiFrame = main->FormStyle() == fsMDIForm;
    // An MDI frame that is the main form counts as focused even while the application is inactive.
    if (mdiFrame && Form == main)
        return true;
    if (!Application->Active())
        return false;
    if (!Form || Form == main)
        return true;
    if (mdiFrame) {
        // An MDI child has focus when it is the frame's active child, even if Active() says
        // otherwise.
        const HWND active = HWND(main->Perform(WM_MDIGETACTIVE, 0, 0));
        if (active && Form->HandleAllocated() && active == Form->Handle())
            return true;
    }
    return Form->Active();
}

bool IsHasProperty(TComponent* Component, const String& PropName)
{
    // Gives false for a null component or an empty name.
    return Component && !PropName.isEmpty() && Component->HasProperty(PropName);
}

void ContainerApplyUIStyle(TWinControl* Container, TkivUIStyle Style, TkivFileTheme* FileTheme)
{
    if (!Container)
        return;
    // A child's setters may add or remove controls; walk the children as they were.
    std::vector<TControl*> children;
    for (int i = 0; i < Container->ControlCount(); ++i)
        children.push_back(Container->Controls(i));
    for (TControl* c : children) {
        // Skips a child that an earlier child's setters removed.
        if (!Container->ContainsControl(c))
            continue;
        if (!IsHasProperty(c, QStringLiteral("FileTheme")) || !IsHasProperty(c, QStringLiteral("UIStyle")))
            continue;
        // Sets the theme before the style, so the theme is already in place when UIStyle is
        // applied.
        c->SetComponentProp(QStringLiteral("FileTheme"), FileTheme);
        c->SetPropValue(QStringLiteral("UIStyle"), QVariant::fromValue(Style));
    }
}
