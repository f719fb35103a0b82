// rq27m-gallery: every skinned component in each of its states, one window per built-in style
// and one for a skin file.
//
//   rq27m-gallery [--skin FILE] [--look NAME]... [--screenshot DIR]
//
// --look limits the windows to the named looks (MacOS, WinXP, DeepBlue, Protein, BlueGlass, Skin);
// --screenshot writes each window as DIR/<look>.png and exits instead of showing them.
#include "Gallery.h"

#include "skin/controls/Kivcontrols.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <cstdio>

namespace {

struct TLook {
    const char* Name;
    TkivUIStyle Style;
};
// The window names used by --look and in file names; only "Skin" uses the skin file.
const TLook Looks[] = {{"MacOS", MacOS},       {"WinXP", WinXP},         {"DeepBlue", DeepBlue},
                       {"Protein", Protein},   {"BlueGlass", BlueGlass}, {"Skin", FromThemeFile}};

int Usage()
{
    std::fprintf(stderr, "usage: rq27m-gallery [--skin FILE] [--look NAME]... [--screenshot DIR]\n");
    // Exit status 2 for a command line that cannot be used.
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    // The default skin name; only this name may fall back to the built-in sample skin.
    QString skin = QStringLiteral("Verdigris.kvt");
    QString shotDir;
    QStringList only;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // A flag needs a value after it; a flag at the end, or any other argument, ends the
        // program with the usage line.
        if ((a == QLatin1String("--skin") || a == QLatin1String("--look") || a == QLatin1String("--screenshot")) &&
            i + 1 < args.size()) {
            const QString v = args[++i];
            if (a == QLatin1String("--skin"))
                skin = v;
            else if (a == QLatin1String("--look"))
                only << v;
            else
                shotDir = v;
        } else {
            return Usage();
        }
    }

    auto* application = new TApplication;
    int rc = 0;
    try {
        application->Initialize();
        application->SetTitle(QStringLiteral("Skinned components"));
        RegisterSkinControlClasses();

        std::vector<TGalleryPage> pages;
        for (const TLook& look : Looks) {
            // Without --look every look gets a page; names are compared exactly.
            if (!only.isEmpty() && !only.contains(QLatin1String(look.Name)))
                continue;
            auto* form = NewForm<TForm>(application);
            // The first page created is the application's main form.
            if (!application->MainForm())
                application->SetMainForm(form);
            TkivFileTheme* theme = nullptr;
            if (look.Style == FromThemeFile) {
                theme = new TkivFileTheme(form);
                theme->SetThemeFile(skin);
#ifdef RQ27M_SAMPLE_SKIN
                // When the default skin file is not found, the sample skin's path is tried
                // instead; a skin named with --skin has no fallback.
                if (!theme->Ready() && skin == QLatin1String("Verdigris.kvt"))
                    theme->SetThemeFile(QStringLiteral(RQ27M_SAMPLE_SKIN));
#endif
                // A skin that cannot be loaded costs only its own page: the form is dropped, the
                // exit status becomes 1 and the other looks still come up.
                if (!theme->Ready()) {
                    std::fprintf(stderr, "rq27m-gallery: the skin file %s could not be loaded\n", qPrintable(skin));
                    rc = 1;
                    delete form;
                    continue;
                }
            }
            pages.emplace_back(form, look.Style, theme);
        }
        for (TGalleryPage& page : pages) {
            // The frame goes on first, so Container() names it and every section's components land
            // inside it.
            DressPageInSkinnedFrame(page);
            for (const TGallerySection& section : GallerySections())
                section.Build(page);
            page.Finish();
        }
        // Each window is shown 40 pixels to the right of the one before; x keeps counting into the
        // separate windows further down.
        int x = 0;
        for (TGalleryPage& page : pages) {
            page.Form()->SetLeft(x);
            page.Form()->Show();
            x += 40;
        }
        // Each page's states are put in while its window is the active one, so that a control
        // given the focus shows it (one window at a time has the keyboard focus); a screenshot is
        // taken right then.
        if (!shotDir.isEmpty())
            QDir().mkpath(shotDir);
        for (TGalleryPage& page : pages) {
            page.Form()->Widget()->activateWindow();
            QElapsedTimer waited;
            waited.start();
            // Activation may take a while; the loop waits at most a second, then goes on whether
            // the window became active or not.
            while (!page.Form()->Widget()->isActiveWindow() && waited.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The states go in while this window is active, and events are processed before the
            // picture so they show in it.
            page.RunAfterShow();
            QCoreApplication::processEvents();
            if (!shotDir.isEmpty()) {
                const QString path = QDir(shotDir).filePath(page.LookName() + QStringLiteral(".png"));
                if (!page.Form()->Widget()->grab().toImage().save(path, "PNG")) {
                    std::fprintf(stderr, "rq27m-gallery: could not write %s\n", qPrintable(path));
                    rc = 1;
                } else {
                    std::printf("%s\n", qPrintable(path));
                }
            }
        }
        // The windows of their own, one per look.
        for (TGalleryPage& page : pages) {
            for (const TGalleryWindow& window : GalleryWindows()) {
                // Every registered window is built once per page, in that page's style and theme.
                TForm* form = window.Make(page.Style(), page.Theme());
                form->SetLeft(form->Left() + x);
                x += 40;
                form->Show();
                QElapsedTimer waited;
                waited.start();
                while (!form->Widget()->isActiveWindow() && waited.elapsed() < 1000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QCoreApplication::processEvents();
                if (shotDir.isEmpty())
                    continue;
                const QString path = QDir(shotDir).filePath(page.LookName() + QLatin1Char('-') +
                                                            QString::fromLatin1(window.Name) + QStringLiteral(".png"));
                if (!form->Widget()->grab().toImage().save(path, "PNG")) {
                    std::fprintf(stderr, "rq27m-gallery: could not write %s\n", qPrintable(path));
                    rc = 1;
                } else {
                    std::printf("%s\n", qPrintable(path));
                }
            }
        }
        // With --screenshot the program ends after writing the files; without it, the event loop
        // runs until the windows close, and only if at least one page came up.
        if (shotDir.isEmpty() && !pages.empty())
            application->Run();
    } catch (const Exception& e) {
        // A framework exception anywhere in setup is printed and gives exit status 1; the
        // application is still deleted.
        std::fprintf(stderr, "rq27m-gallery: %s\n", qPrintable(e.Message()));
        rc = 1;
    }
    delete application;
    return rc;
}
