/*
 * Lays out a gallery page and keeps the registries of sections and windows. Components go left to
 * right in rows: BeginRow puts a title at the left and moves down past the tallest control and
 * label of the row before, and Place puts each control at the next x with its state label under
 * it, widening the row and the page as it goes. Finish then colours the form, captions it and its
 * skinned frame with the look's name, and sizes it to the widest row and the last row's bottom.
 */
#include "Gallery.h"

#include "framework/StdCtrls.h"
#include "skin/theme/Kivpublic.h"

#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int Margin = 8;
constexpr int TitleWidth = 150;
constexpr int Gap = 12;
constexpr int LabelHeight = 16;

// The skin's control font colour when a usable theme is set, else the built-in style's.
TColor PageFontColor(const TGalleryPage& page)
{
    if (page.Theme() && page.Theme()->CanUse())
        return page.Theme()->GetColor(SKIN2_CONTROLFONTCOLOR);
    return GetInsideThemeColor(page.Style(), KIV_THEME_CONTROL_FONT_COLOR);
}

TLabel* NewLabel(TGalleryPage& page, const QString& text, int x, int y)
{
    auto* l = new TLabel(page.Form());
    l->SetParent(page.Container());
    l->SetCaption(text);
    l->Font()->SetColor(PageFontColor(page));
    l->SetLeft(x);
    l->SetTop(y);
    return l;
}

}  // namespace

QString TGalleryPage::LookName() const
{
    if (FTheme)
        return QStringLiteral("Skin-") + QFileInfo(FTheme->ThemeFile()).completeBaseName();
    switch (FStyle) {
    case MacOS: return QStringLiteral("MacOS");
    case WinXP: return QStringLiteral("WinXP");
    case DeepBlue: return QStringLiteral("DeepBlue");
    case Protein: return QStringLiteral("Protein");
    case BlueGlass: return QStringLiteral("BlueGlass");
    default: return QStringLiteral("FromThemeFile");
    }
}

void TGalleryPage::BeginRow(const QString& Title)
{
    // The first row keeps FRowTop (8, or the top given to SetContainer); each later one starts
    // below the tallest entry of the row before plus Gap, e.g. 27 + 2 + 16 = 45 high at top 8 puts
    // the next row at 65.
    if (FRowHeight > 0)
        FRowTop += FRowHeight + Gap;
    FRowHeight = 0;
    FNextX = Margin + TitleWidth;
    NewLabel(*this, Title, Margin, FRowTop);
}

void TGalleryPage::Place(TControl* Control, const QString& State, int Width, int Height)
{
    // A control placed before any BeginRow starts an untitled row, so it is not put at x 0 over
    // the titles.
    if (FNextX == 0)
        BeginRow(QString());
    Control->SetParent(Container());
    Control->SetBounds(FNextX, FRowTop, Width, Height);
    ApplyLook(Control);
    TLabel* l = NewLabel(*this, State, FNextX, FRowTop + Control->Height() + 2);
    // The control may have sized itself, and the label may be wider than both, so the widest of
    // the three decides the next x.
    const int used = std::max({Width, Control->Width(), l->Width()});
    FNextX += used + Gap;
    FRight = std::max(FRight, FNextX);
    FRowHeight = std::max(FRowHeight, std::max(Height, Control->Height()) + 2 + LabelHeight);
}

void TGalleryPage::ApplyLook(TControl* Control) const
{
    // Controls without a UIStyle property are left as they are; FileTheme is set only on those
    // that have it.
    if (!IsHasProperty(Control, QStringLiteral("UIStyle")))
        return;
    if (IsHasProperty(Control, QStringLiteral("FileTheme")))
        Control->setProperty("FileTheme", QVariant::fromValue(FTheme));
    Control->setProperty("UIStyle", QVariant::fromValue(FStyle));
}

void TGalleryPage::Finish()
{
    TColor back = GetInsideThemeColor(FStyle, KIV_THEME_FORM_BACKGROUND_COLOR);
    if (FTheme && FTheme->CanUse())
        back = FTheme->GetColor(SKIN2_FORMCOLOR);
    FForm->SetColor(back);
    const QString caption = QStringLiteral("Skinned components: ") + LookName();
    FForm->SetCaption(caption);
    if (FContainer)
        FContainer->setProperty("Caption", caption);  // the skinned frame's title bar shows it
    // The form is at least 320 wide plus the margin, even for a page with narrow rows.
    FForm->SetClientWidth(std::max(FRight, 320) + Margin);
    FForm->SetClientHeight(FRowTop + FRowHeight + Margin);
}

void TGalleryPage::RunAfterShow()
{
    for (auto& step : FAfterShow)
        step();
}

std::vector<TGallerySection>& GallerySections()
{
    static std::vector<TGallerySection> sections;
    return sections;
}

bool RegisterGallerySection(const TGallerySection& Section)
{
    auto& s = GallerySections();
    s.push_back(Section);
    // Kept sorted at each registration; stable, so sections with the same Order (TrackBars and
    // ToolBars at 75) stay in the order they registered.
    std::stable_sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.Order < b.Order; });
    return true;
}

std::vector<TGalleryWindow>& GalleryWindows()
{
    static std::vector<TGalleryWindow> windows;
    return windows;
}

bool RegisterGalleryWindow(const TGalleryWindow& Window)
{
    GalleryWindows().push_back(Window);
    return true;
}
