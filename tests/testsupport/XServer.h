// A private X server (Xvfb) for tests that drive real windows with synthesized input (xdotool),
// as a user would.
#pragma once

#include <QProcess>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <initializer_list>

namespace testsupport {

// Waits (sleeping, without an event loop) until pred() is true or ms pass; returns pred().
bool WaitUntil(const std::function<bool()>& pred, int ms);

class TXServer {
public:
    // True when Xvfb and xdotool are installed (scripts/test.sh installs them).
    static bool Available();

    TXServer() = default;
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // Starts Xvfb on a free display (1024 x 768, 24 bits); false when it does not come up.
    bool Start();
    // Starts Program with Args in Process (whose environment the caller set, this server's among
    // it) and waits up to Ms for a visible window whose name matches NamePattern; answers the
    // window. A fresh server now and then refuses the first program ("could not connect to
    // display"): a program that ended without a window is started once more. When no window comes,
    // answers empty and puts in Why what happened (ended or still running, exit code, the
    // program's windows, what it said on stderr).
    QString StartWithWindow(QProcess& Process, const QString& Program, const QStringList& Args,
                            const QString& NamePattern, int Ms, std::string& Why) const;
    // The display name (":N") once started.
    QString Display() const { return FDisplay; }
    // The system environment with DISPLAY set to the server and QT_QPA_PLATFORM removed, for
    // the programs the test starts.
    QProcessEnvironment Environment() const;

    // Runs xdotool with the arguments against the server; its standard output.
    QString Xdo(const QStringList& Args) const;
    QString Xdo(std::initializer_list<const char*> Args) const;
    // The first visible window whose name matches the pattern, waiting up to ms for it (while
    // Running() holds); empty when none appeared.
    QString FindWindow(const QString& NamePattern, int ms, const std::function<bool()>& Running) const;
    // The window's place and size on the screen as the X server has them.
    QRect Geometry(const QString& Window) const;
    // What the server shows of a process's windows (id, name, mapped or not), for messages of
    // failed tests.
    QString DescribeWindows(qint64 Pid) const;
    // Moves the pointer to a screen point.
    void MoveTo(const QPoint& Screen) const;
    // Presses the left button at a screen point, drags by (dx, dy) in ten steps, releases.
    void Drag(const QPoint& From, int dx, int dy) const;

private:
    QProcess FXvfb;
    QString FDisplay;
};

// Ends a process: asks it to terminate, then kills it.
void EndProcess(QProcess& Process);
// Whether the process has ended, waiting up to Ms for it. (QProcess::waitForFinished answers false
// for a process that had already ended, which is not "still running".)
bool HasEnded(QProcess& Process, int Ms);

}  // namespace testsupport
