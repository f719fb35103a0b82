// A private X server for benchmarks that need a real one: started when DISPLAY is unset, ended
// when the object goes.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstdio>

namespace bench {

class TBenchXServer {
public:
    TBenchXServer() = default;
    TBenchXServer(const TBenchXServer&) = delete;
    TBenchXServer& operator=(const TBenchXServer&) = delete;
    ~TBenchXServer() { End(); }

    // Ends the server this object started (a program leaving through _Exit calls it itself).
    void End()
    {
        if (FXvfb.state() != QProcess::NotRunning) {
            FXvfb.terminate();
            if (!FXvfb.waitForFinished(3000)) {
                FXvfb.kill();
                FXvfb.waitForFinished(3000);
            }
        }
    }

    // Makes the program draw on an X server: the one in DISPLAY, else a private Xvfb (1280 x 1024)
    // started here. Sets QT_QPA_PLATFORM to xcb; call before the QApplication exists. False, with
    // a line on stderr naming the program, when there is none to use.
    bool Use(const char* program)
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            const QString display = Start();
            if (display.isEmpty()) {
                std::fprintf(stderr, "%s: no DISPLAY and no Xvfb to start\n", program);
                return false;
            }
            qputenv("DISPLAY", display.toLatin1());
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }

private:
    // Xvfb writes the display number it took once it is ready.
    QString Start()
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (exe.isEmpty())
            return {};
        FXvfb.start(exe, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!FXvfb.waitForStarted(5000))
            return {};
        while (!FXvfb.canReadLine())
            if (!FXvfb.waitForReadyRead(10000))
                return {};
        return QStringLiteral(":") + QString::fromLatin1(FXvfb.readLine()).trimmed();
    }

    QProcess FXvfb;
};

}  // namespace bench
