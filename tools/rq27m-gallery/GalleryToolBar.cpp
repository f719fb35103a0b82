// The toolbar of unit Kivtoolbar: images and captions, a checked button, a hot and a pressed
// button, drop-down buttons, a wrapped second row, and a transparent skinned button on the bar.
#include "Gallery.h"

#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "framework/Messages.h"
#include "skin/controls/Kivbutton.h"
#include "skin/controls/Kivtoolbar.h"

#include <memory>
#include <vector>

namespace {

constexpr int ImageSize = 16;

// Five small pictures on the fuchsia mask colour: a page, a folder, a disk, scissors, a star.
TImageList* Pictures()
{
    static std::unique_ptr<TImageList> list;
    if (list)
        return list.get();
    list = std::make_unique<TImageList>(ImageSize, ImageSize);
    TBitmap strip(ImageSize * 5, ImageSize);
    TCanvas* c = strip.Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, ImageSize * 5, ImageSize));
    auto shape = [&](TColor pen, TColor fill) {
        c->Pen()->SetColor(pen);
        c->Brush()->SetColor(fill);
    };
    shape(TColor(0x404040), clWhite);  // page
    c->Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}});
    shape(TColor(0x006080), TColor(0x40C0F0));  // folder
    c->Rectangle(16 + 1, 4, 16 + 15, 14);
    c->Rectangle(16 + 1, 2, 16 + 7, 5);
    shape(TColor(0x800000), TColor(0xD06030));  // disk
    c->Rectangle(32 + 2, 2, 32 + 14, 14);
    shape(TColor(0x800000), clWhite);
    c->Rectangle(32 + 5, 3, 32 + 11, 7);
    shape(TColor(0x000080), TColor(0x3030D0));  // scissors
    c->Ellipse(48 + 1, 9, 48 + 7, 15);
    c->Ellipse(48 + 9, 9, 48 + 15, 15);
    c->MoveTo(48 + 5, 9);
    c->LineTo(48 + 12, 1);
    c->MoveTo(48 + 11, 9);
    c->LineTo(48 + 4, 1);
    shape(TColor(0x0080A0), TColor(0x00D0F0));  // star
    c->Polygon({{64 + 8, 1}, {64 + 10, 6}, {64 + 15, 6}, {64 + 11, 9}, {64 + 13, 14}, {64 + 8, 11}, {64 + 3, 14},
                {64 + 5, 9}, {64 + 1, 6}, {64 + 6, 6}});
    list->AddMasked(&strip, clFuchsia);
    return list.get();
}

TToolButton* AddButton(TToolBar* bar, const char* caption, int image, TToolButtonStyle style = tbsButton)
{
    auto* b = new TToolButton(bar->Owner());
    b->SetLeft(10000 + bar->ButtonCount());  // after the others, in whichever row they are
    b->SetTop(10000);
    b->SetParent(bar);
    b->SetStyle(style);
    b->SetCaption(QString::fromUtf8(caption));
    b->SetImageIndex(image);
    return b;
}

TkivToolBar* AddBar(TGalleryPage& page, const QString& state, int width, int height)
{
    auto* bar = new TkivToolBar(page.Form());
    bar->SetAlign(alNone);
    page.Place(bar, state, width, height);
    bar->SetShowCaptions(true);
    bar->SetImages(Pictures());
    return bar;
}

// The pointer over a point of the bar (which makes the button there hot), optionally pressed.
void PointAt(TToolBar* bar, const TToolButton* b, int dx, bool press)
{
    const LPARAM at = MAKELPARAM(b->Left() + dx, b->Top() + 5);
    bar->Perform(WM_MOUSEMOVE, 0, at);
    if (press)
        bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
}

TPopupMenu* MoreMenu(TComponent* owner)
{
    auto* menu = new TPopupMenu(owner);
    for (const char* caption : {"&Print", "Print pre&view"}) {
        auto* item = new TMenuItem(owner);
        item->SetCaption(QString::fromUtf8(caption));
        menu->Items()->Add(item);
    }
    return menu;
}

void ToolBars(TGalleryPage& page)
{
    page.BeginRow(QStringLiteral("TkivToolBar"));
    // Images above captions: a checked button, a hot one and a drop-down button.
    auto* bar = AddBar(page, QStringLiteral("images, captions; Save checked, Cut hot"), 330, 40);
    bar->SetButtonWidth(46);
    bar->SetButtonHeight(40);
    AddButton(bar, "&New", 0);
    AddButton(bar, "&Open", 1);
    AddButton(bar, "&Save", 2, tbsCheck)->SetDown(true);
    AddButton(bar, "", -1, tbsSeparator);
    TToolButton* cut = AddButton(bar, "Cu&t", 3);
    AddButton(bar, "&More", 4, tbsDropDown)->SetDropdownMenu(MoreMenu(page.Form()));
    page.AfterShow([bar, cut] { PointAt(bar, cut, 5, false); });

    // Captions beside the images (List): a pressed button and a hot drop-down button.
    auto* list = AddBar(page, QStringLiteral("List; Open pressed"), 300, 24);
    list->SetList(true);
    list->SetButtonHeight(24);
    TToolButton* open = AddButton(list, "&Open", 1);
    open->SetAutoSize(true);
    AddButton(list, "&Save", 2)->SetAutoSize(true);
    TToolButton* more = AddButton(list, "&More", 4, tbsDropDown);
    more->SetAutoSize(true);
    more->SetDropdownMenu(MoreMenu(page.Form()));
    page.AfterShow([list, open] { PointAt(list, open, 5, true); });

    page.BeginRow(QString());
    // A bar too narrow for its buttons: the drop-down button wraps into the second row, hot; a
    // transparent skinned button sits on the bar, showing it behind its rounded corners.
    auto* wrapped = AddBar(page, QStringLiteral("wrapped, More hot; a transparent TkivButton"), 240, 52);
    wrapped->SetShowCaptions(false);
    wrapped->SetAutoSize(true);
    wrapped->SetButtonWidth(28);
    wrapped->SetButtonHeight(26);
    AddButton(wrapped, "New", 0);
    AddButton(wrapped, "Open", 1);
    AddButton(wrapped, "Save", 2)->SetWrap(true);
    AddButton(wrapped, "Cut", 3);
    TToolButton* drop = AddButton(wrapped, "More", 4, tbsDropDown);
    drop->SetDropdownMenu(MoreMenu(page.Form()));
    auto* onBar = new TkivButton(page.Form());
    onBar->SetParent(wrapped);
    page.ApplyLook(onBar);
    onBar->SetTransparent(true);
    onBar->SetCaption(QStringLiteral("On the bar"));
    onBar->SetBounds(120, 14, 96, 24);
    page.AfterShow([wrapped, drop] { PointAt(wrapped, drop, 5, false); });

    // Without images: captions only, a checked button that is not hot.
    auto* plain = AddBar(page, QStringLiteral("captions only; Bold checked"), 200, 24);
    plain->SetImages(nullptr);
    plain->SetButtonHeight(24);
    for (const char* c : {"&Bold", "&Italic", "&Under"}) {
        TToolButton* b = AddButton(plain, c, -1, tbsCheck);
        b->SetGrouped(true);
        b->SetAutoSize(true);
    }
    plain->Buttons(0)->SetDown(true);
}

}  // namespace

RQ_GALLERY_SECTION(ToolBars, 75);
