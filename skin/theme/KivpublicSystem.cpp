// Kivpublic: captions, fonts, operating-system answers and the lazily resolved system functions.
#include "skin/theme/Kivpublic.h"

#include "framework/Font.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinBase.h"
#include "platform/WinMessages.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <algorithm>
#include <cstring>

bool g_KivkitConverting = false;

namespace {

// Resolves a handle through WindowReceiver; gives null when the receiver is unknown or is not a
// QWidget, which callers treat as a failed lookup.
QWidget* WidgetOf(HWND Window) { return qobject_cast<QWidget*>(WindowReceiver(Window)); }

// ---- the implementations the system functions resolve to ----

bool QtGetScrollBarInfo(HWND Window, LONG IdObject, tagSCROLLBARINFO* Info)
{
    QWidget* w = WidgetOf(Window);
    // cbSize must equal this structure's size exactly. These early failures return without setting
    // the last error.
    if (!w || !Info || Info->cbSize != sizeof(tagSCROLLBARINFO))
        return false;
    QScrollBar* bar = nullptr;
    // OBJID_CLIENT expects the handle to be the scroll bar itself; OBJID_VSCROLL and OBJID_HSCROLL
    // expect a scroll area and take its bar.
    if (IdObject == OBJID_CLIENT) {
        bar = qobject_cast<QScrollBar*>(w);
    } else if (IdObject == OBJID_VSCROLL || IdObject == OBJID_HSCROLL) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            bar = IdObject == OBJID_VSCROLL ? area->verticalScrollBar() : area->horizontalScrollBar();
    }
    if (!bar) {
        // The last error is set only when the handle is valid but yields no bar, such as a plain
        // widget, an unknown IdObject or a scroll area asked with OBJID_CLIENT.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    // The style option is filled by hand from the bar's range, position and steps because
    // subControlRect computes the thumb and arrow geometry from these fields.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    if (horizontal)
        opt.state |= QStyle::State_Horizontal;
    QStyle* style = bar->style();
    // subControlRect gives rectangles relative to the bar. Only rcScrollBar below is mapped to
    // screen coordinates; the thumb and line-button values stay bar-relative.
    const QRect line = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, bar);
    const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);

    const QPoint origin = bar->mapToGlobal(QPoint(0, 0));
    Info->rcScrollBar = Bounds(origin.x(), origin.y(), bar->width(), bar->height());
    // The line button's length along the bar: its width for a horizontal bar, its height for a
    // vertical one.
    Info->dxyLineButton = horizontal ? line.width() : line.height();
    Info->xyThumbTop = horizontal ? thumb.left() : thumb.top();
    // The thumb's end is exclusive. For example, a thumb with top 30 and height 40 gives
    // xyThumbTop 30 and xyThumbBottom 70.
    Info->xyThumbBottom = horizontal ? thumb.left() + thumb.width() : thumb.top() + thumb.height();
    Info->reserved = 0;
    // rgstate follows the SCROLLBARINFO layout: entry 0 holds the state of the whole bar and entry
    // 3 holds the state of the thumb.
    std::fill(std::begin(Info->rgstate), std::end(Info->rgstate), 0u);
    if (!bar->isVisible())
        Info->rgstate[0] |= STATE_SYSTEM_INVISIBLE;
    // An empty range also counts as unavailable. With minimum 0 and maximum 0, for example, there
    // is nothing to scroll.
    if (!bar->isEnabled() || bar->maximum() <= bar->minimum())
        Info->rgstate[0] |= STATE_SYSTEM_UNAVAILABLE;
    if (bar->isSliderDown())
        Info->rgstate[3] |= STATE_SYSTEM_PRESSED;
    return true;
}

}  // namespace

// Finds a function by exact, case-sensitive name in the fixed table. It returns null for a null or
// unlisted name, and the lazy wrappers then answer false.
void* KivSystemProcAddress(const char* Name)
{
    struct TExport {
        const char* Name;
        void* Proc;
    };
    // The library's export table: the implementations on Qt, by the system's names (the combo-box
    // geometry and the window animation are the framework's).
    static const TExport exports[] = {
        {"GetScrollBarInfo", reinterpret_cast<void*>(&QtGetScrollBarInfo)},
        {"GetComboBoxInfo", reinterpret_cast<void*>(&GetComboBoxInfo)},
        {"AnimateWindow", reinterpret_cast<void*>(&AnimateWindow)},
    };
    if (!Name)
        return nullptr;
    for (const TExport& e : exports)
        if (std::strcmp(e.Name, Name) == 0)
            return e.Proc;
    return nullptr;
}

bool KIVGetScrollBarInfo(HWND Window, LONG IdObject, tagSCROLLBARINFO* Info)
{
    // The static object resolves the name once per process on the first call; every later call
    // reuses that result.
    static TkivLazyProc<bool(HWND, LONG, tagSCROLLBARINFO*)> proc("GetScrollBarInfo", &KivSystemProcAddress);
    auto* f = proc.Get();
    return f ? f(Window, IdObject, Info) : false;
}

bool KIVGetComboBoxInfo(HWND Window, tagCOMBOBOXINFO* Info)
{
    static TkivLazyProc<bool(HWND, tagCOMBOBOXINFO*)> proc("GetComboBoxInfo", &KivSystemProcAddress);
    auto* f = proc.Get();
    return f ? f(Window, Info) : false;
}

bool KIVAnimateWindow(HWND Window, DWORD Time, DWORD Flags)
{
    static TkivLazyProc<bool(HWND, DWORD, DWORD)> proc("AnimateWindow", &KivSystemProcAddress);
    auto* f = proc.Get();
    return f ? f(Window, Time, Flags) : false;
}

// ---- text and system information ----

String FormatStringWithWidth(TCanvas* Canvas, const String& Text, int MaxWidth)
{
    if (!Canvas || Canvas->TextWidth(Text) <= MaxWidth)
        return Text;
    // Candidates grow one character at a time, and the first one whose width reaches MaxWidth is
    // returned. For example, with "Hello" and MaxWidth 20, the loop tries "H...", "He..." and so
    // on. The whole text plus "..." is never tried.
    for (int i = 1; i < Text.length(); ++i) {
        // Never cut a character made of two UTF-16 units in half.
        if (Text.at(i - 1).isHighSurrogate())
            continue;
        const String candidate = Text.left(i) + QStringLiteral("...");
        if (Canvas->TextWidth(candidate) >= MaxWidth)
            return candidate;
    }
    // Reached when no shortened candidate is as wide as MaxWidth, for example with a one-character
    // text.
    return Text;
}

String GetLocaleButtonCaption(TMsgDlgBtn Button)
{
    switch (Button) {
    case mbYes: return QStringLiteral("&Yes");
    case mbNo: return QStringLiteral("&No");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Cancel");
    case mbAbort: return QStringLiteral("&Abort");
    case mbRetry: return QStringLiteral("&Retry");
    case mbIgnore: return QStringLiteral("&Ignore");
    case mbAll: return QStringLiteral("All");
    case mbNoToAll: return QStringLiteral("No to All");
    case mbYesToAll: return QStringLiteral("Yes to All");
    case mbHelp: return QStringLiteral("Help");
    }
    // A TMsgDlgBtn value outside the listed cases ends up here.
    return String();
}

void GetCaptionFont(TFont* Font)
{
    if (!Font)
        return;
    Font->SetName(QStringLiteral("Tahoma"));
    Font->SetHeight(-11);
    Font->SetStyle(fsBold);
    Font->SetCharset(DEFAULT_CHARSET);
}

String PCharToStr(const char* Text)
{
    if (!Text || !*Text)
        return String();
    // The bytes are decoded with the local 8-bit codec, not as UTF-8.
    return QString::fromLocal8Bit(Text);
}

// A fixed answer that selects the themed drawing paths.
bool IsWinXP() { return true; }

bool IsWinVista() { return false; }
