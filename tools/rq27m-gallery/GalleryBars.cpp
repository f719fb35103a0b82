// The bars of units Kivprogressbar, Kivtrackbar and Kivscrollbar: progress bars at 0, 33 and 100 %,
// upright, without caption and with the caption hidden at Min; track bars across and down, focused,
// with ticks every third value; scroll bars across and down with PageSize 50 and a thumb set by
// LineButton.
#include "Gallery.h"

#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "skin/controls/Kivprogressbar.h"
#include "skin/controls/Kivscrollbar.h"
#include "skin/controls/Kivtrackbar.h"

#include <QApplication>
#include <QWidget>

namespace {

// Only one control of a window shows the focus at a time: the focused look is kept as a picture
// taken while the track bar had the focus, shown in its place.
void KeepFocusedLook(TWinControl* c)
{
    QWidget* before = QApplication::focusWidget();
    c->SetFocus();
    QCoreApplication::processEvents();
    TBitmap shot;
    shot.SetImage(c->Widget()->grab().toImage());
    auto* picture = new TImage(c->Owner());
    picture->SetParent(c->Parent());
    picture->SetBounds(c->Left(), c->Top(), c->Width(), c->Height());
    picture->Picture()->SetBitmap(&shot);
    c->Hide();
    if (before && before != c->Widget())
        before->setFocus();
    else
        c->Parent()->Widget()->setFocus();
}

void ProgressBars(TGalleryPage& page)
{
    page.BeginRow(QStringLiteral("TkivProgressBar"));
    for (int position : {0, 33, 100}) {
        auto* b = page.Add<TkivProgressBar>(QStringLiteral("Position %1").arg(position), 150, 12);
        b->SetPosition(position);
    }
    auto* plain = page.Add<TkivProgressBar>(QStringLiteral("ShowCaption off"), 150, 12);
    plain->SetPosition(66);
    plain->SetShowCaption(false);
    auto* smart = page.Add<TkivProgressBar>(QStringLiteral("SmartShowCaption at Min"), 150, 12);
    smart->SetSmartShowCaption(true);
    smart->SetPosition(0);

    auto* upright = new TkivProgressBar(page.Form());
    upright->SetOrientation(kivVertical);
    upright->SetPosition(60);
    page.Place(upright, QStringLiteral("kivVertical 60"), 14, 70);
}
RQ_GALLERY_SECTION(ProgressBars, 74);

void TrackBars(TGalleryPage& page)
{
    page.BeginRow(QStringLiteral("TkivTrackBar"));
    auto* across = page.Add<TkivTrackBar>(QStringLiteral("across, Position 4"), 150, 20);
    across->SetPosition(4);

    auto* ticks = page.Add<TkivTrackBar>(QStringLiteral("0..10, Frequency 3"), 150, 20);
    ticks->SetFrequency(3);
    ticks->SetPosition(6);

    auto* focused = page.Add<TkivTrackBar>(QStringLiteral("focused"), 150, 20);
    focused->SetPosition(7);
    page.AfterShow([focused] { KeepFocusedLook(focused); });

    auto* down = new TkivTrackBar(page.Form());
    down->SetOrientation(kivVertical);
    down->SetPosition(3);
    page.Place(down, QStringLiteral("kivVertical"), 20, 90);

    auto* downTicks = new TkivTrackBar(page.Form());
    downTicks->SetOrientation(kivVertical);
    downTicks->SetMax(20);
    downTicks->SetFrequency(5);
    downTicks->SetPosition(15);
    page.Place(downTicks, QStringLiteral("down, 0..20 every 5"), 20, 90);
}
RQ_GALLERY_SECTION(TrackBars, 75);

void ScrollBars(TGalleryPage& page)
{
    page.BeginRow(QStringLiteral("TkivScrollBar"));
    auto* across = page.Add<TkivScrollBar>(QStringLiteral("across, PageSize 50"), 200, 16);
    across->SetPageSize(50);
    across->SetPosition(30);

    auto* line = page.Add<TkivScrollBar>(QStringLiteral("across, LineButton 40"), 200, 16);
    line->SetLineButton(40);
    line->SetPosition(80);

    auto* small = page.Add<TkivScrollBar>(QStringLiteral("PageSize 2 (10 %)"), 200, 16);
    small->SetPosition(0);

    auto* down = new TkivScrollBar(page.Form());
    down->SetOrientation(kivVertical);
    page.Place(down, QStringLiteral("down, PageSize 50"), 16, 100);
    down->SetHeight(100);
    down->SetPageSize(50);
    down->SetPosition(100);

    auto* downLine = new TkivScrollBar(page.Form());
    downLine->SetOrientation(kivVertical);
    page.Place(downLine, QStringLiteral("down, LineButton 24"), 16, 100);
    downLine->SetHeight(100);
    downLine->SetLineButton(24);
    downLine->SetPosition(40);
}
RQ_GALLERY_SECTION(ScrollBars, 76);

}  // namespace
