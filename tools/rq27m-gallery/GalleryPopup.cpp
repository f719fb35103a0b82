// The popup notification (unit Kivform, TkivMSNPopForm): a "Notify" button that pops up a
// notification titled with the page's look. With --screenshot the notification window itself is
// written too, as DIR/<look>-popup.png.
#include "Gallery.h"

#include "skin/controls/Kivbutton.h"
#include "skin/frame/KivformPopup.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <cstdio>

namespace {

// The folder given with --screenshot, or empty.
QString ScreenshotDir()
{
    const QStringList args = QCoreApplication::arguments();
    const int i = args.indexOf(QStringLiteral("--screenshot"));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

void Notifications(TGalleryPage& page)
{
    page.BeginRow(QStringLiteral("TkivMSNPopForm"));
    auto* pop = new TkivMSNPopForm(page.Form());
    pop->SetTitle(page.LookName());
    pop->SetMessageText(QStringLiteral("A notification from the %1 page").arg(page.LookName()));
    auto* notify = page.Add<TkivButton>(QStringLiteral("pops up"), 80, 27);
    notify->SetCaption(QStringLiteral("Notify"));
    notify->OnClick = [pop](TObject*) { pop->Popup(); };

    const QString dir = ScreenshotDir();
    if (dir.isEmpty())
        return;
    page.AfterShow([pop, dir, look = page.LookName()] {
        // Shown without the slides, pictured, hidden again.
        pop->SetAnimateTime(0);
        pop->Popup();
        QCoreApplication::processEvents();
        const QString path = QDir(dir).filePath(look + QStringLiteral("-popup.png"));
        if (pop->Form()->Widget()->grab().toImage().save(path, "PNG"))
            std::printf("%s\n", qPrintable(path));
        else
            std::fprintf(stderr, "rq27m-gallery: could not write %s\n", qPrintable(path));
        pop->Close();
        pop->SetAnimateTime(400);
    });
}

}  // namespace

RQ_GALLERY_SECTION(Notifications, 95);
