// The RQ_27M configurator: one window to read and write the radio module's parameters over a
// serial port, and a small serial terminal.
#include "app/FormMain.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    // The program's icon, drawn at every size the desktop asks for: the task bar and window
    // switcher show it, and so does a skinned title bar that draws the application icon. The
    // desktop file name lets a Wayland compositor match the window to its desktop entry.
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString& file : icons.entryList({QStringLiteral("rq27m-*.png")}, QDir::Files))
        icon.addFile(icons.filePath(file));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("rq27m"));
    auto* application = new TApplication;
    try {
        application->Initialize();
        application->SetTitle(QStringLiteral("RQ_27M"));
        application->CreateForm(Form1);
        application->Run();
    } catch (const Exception& e) {
        application->ShowException(e);
    } catch (...) {
        application->ShowException(Exception(QString()));
    }
    delete application;
    return 0;
}
