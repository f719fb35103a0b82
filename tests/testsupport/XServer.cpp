/*
 * Runs a private Xvfb and drives it through short-lived xdotool processes, one per Xdo call, each
 * given Environment so that DISPLAY points at that server. Start must succeed first: FDisplay
 * stays empty until then, and Xdo, FindWindow, Geometry, DescribeWindows, MoveTo and Drag all go
 * through it. The waiting is done by WaitUntil, a sleeping poll without an event loop, so every
 * wait blocks the calling thread. EndProcess and HasEnded handle both the server and the programs
 * under test, and the destructor ends Xvfb with EndProcess.
 */
#include "testsupport/XServer.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <map>

namespace testsupport {

namespace {

// The lookup searches PATH and returns empty when the tool is absent; Available checks both tools
// this way.
QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

}  // namespace

bool WaitUntil(const std::function<bool()>& pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        // After the deadline pred is asked once more, so a condition that turned true during the
        // last sleep still counts. A wait can overrun ms by up to one 20 ms sleep plus the time
        // pred itself takes, and an xdotool-based pred can take seconds.
        if (t.elapsed() > ms)
            return pred();
        QThread::msleep(20);
    }
    return true;
}

void EndProcess(QProcess& Process)
{
    // A process that was never started, or has already ended and been reaped, needs nothing.
    if (Process.state() == QProcess::NotRunning)
        return;
    // The polite terminate comes first. After 3 s the process is killed, and the second wait reaps
    // it so that the QProcess object is left in the NotRunning state.
    Process.terminate();
    if (!Process.waitForFinished(3000)) {
        Process.kill();
        Process.waitForFinished(3000);
    }
}

bool HasEnded(QProcess& Process, int Ms)
{
    // The result of waitForFinished is ignored and the state afterwards is the answer, so a
    // process that ended before this call still counts as ended.
    if (Process.state() != QProcess::NotRunning)
        Process.waitForFinished(Ms);
    return Process.state() == QProcess::NotRunning;
}

bool TXServer::Available() { return !Tool("Xvfb").isEmpty() && !Tool("xdotool").isEmpty(); }

TXServer::~TXServer() { EndProcess(FXvfb); }

bool TXServer::Start()
{
    // Separate channels keep the display number, written on descriptor 1 because of -displayfd 1,
    // apart from Xvfb's log lines on stderr.
    FXvfb.setProcessChannelMode(QProcess::SeparateChannels);
    // With -displayfd Xvfb picks a free display itself and reports it, and -nolisten tcp limits it
    // to local connections. The 1024x768 screen is what the geometry expectations in the tests are
    // built on.
    FXvfb.start(Tool("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
    if (!FXvfb.waitForStarted(5000))
        return false;
    // Xvfb writes the display number it took once it is ready.
    if (!WaitUntil([&] { return FXvfb.canReadLine() || FXvfb.waitForReadyRead(50); }, 10000))
        return false;
    // The line holds only the number: "99\n" gives ":99". Environment needs this value before any
    // client is started.
    FDisplay = QStringLiteral(":") + QString::fromLatin1(FXvfb.readLine()).trimmed();
    // A program started right then can still be refused ("could not connect to display") on a
    // busy machine: the server counts as up once a client has been served.
    return WaitUntil(
        [&] {
            // getmouselocation succeeds only once the server has accepted the connection. Each try
            // gets up to 5 s inside the overall 10 s wait.
            QProcess p;
            p.setProcessEnvironment(Environment());
            p.start(Tool("xdotool"), {QStringLiteral("getmouselocation")});
            return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        },
        10000);
}

QString TXServer::StartWithWindow(QProcess& Process, const QString& Program, const QStringList& Args,
                                  const QString& NamePattern, int Ms, std::string& Why) const
{
    QString window;
    // There are at most two starts. The second comes only when the first program ended without a
    // window; a program still running without one stops the loop at the break.
    for (int attempt = 0; attempt < 2 && window.isEmpty(); ++attempt) {
        Process.start(Program, Args);
        if (!Process.waitForStarted(5000)) {
            Why = "the program did not start: " + Process.errorString().toStdString();
            return {};
        }
        // (QProcess learns that the program ended only inside one of its waits.)
        window = FindWindow(NamePattern, Ms, [&] { return !Process.waitForFinished(1); });
        // HasEnded also waits for the ended program, which leaves Process not running so it can be
        // started again on the next attempt.
        if (window.isEmpty() && !HasEnded(Process, 1000))
            break;
    }
    if (window.isEmpty()) {
        const QString windows = DescribeWindows(Process.processId());
        const bool ended = HasEnded(Process, 1000);
        // Example of Why: "the program ended with exit code 1 (status 0); no windows\nit said: "
        // followed by the program's stderr.
        Why = (ended ? QStringLiteral("the program ended with exit code %1 (status %2)")
                           .arg(Process.exitCode())
                           .arg(int(Process.exitStatus()))
                     : QStringLiteral("the program is still running"))
                  .toStdString() +
              "; " + windows.toStdString() + "it said: " + Process.readAllStandardError().toStdString();
    }
    return window;
}

QProcessEnvironment TXServer::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    // Removing the variable keeps the test process's own platform setting from reaching the
    // started programs; a caller that wants xcb inserts it again afterwards.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

QString TXServer::Xdo(const QStringList& Args) const
{
    QProcess p;
    p.setProcessEnvironment(Environment());
    // A failed start or a timeout yields whatever output was read, usually empty, and callers read
    // an empty answer as "no result".
    p.start(Tool("xdotool"), Args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString TXServer::Xdo(std::initializer_list<const char*> Args) const
{
    QStringList a;
    for (const char* s : Args)
        a << QString::fromLatin1(s);
    return Xdo(a);
}

QString TXServer::FindWindow(const QString& NamePattern, int ms, const std::function<bool()>& Running) const
{
    QString found;
    WaitUntil(
        [&] {
            found = Xdo(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    NamePattern})
                        .trimmed();
            // Polling stops as soon as a window matches or Running reports that the program is
            // gone.
            return !found.isEmpty() || !Running();
        },
        ms);
    // search prints one id per line and only the first is answered. An empty result splits into
    // one empty string, so first() is empty.
    return found.split(QLatin1Char('\n')).first();
}

QRect TXServer::Geometry(const QString& Window) const
{
    // With --shell xdotool prints KEY=value lines such as X=825 and WIDTH=181, and each line is
    // parsed into this map.
    std::map<QString, int> g;
    for (const QString& line :
         Xdo(QStringList{QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), Window}).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            g[line.left(eq)] = line.mid(eq + 1).toInt();
    }
    // Without a WIDTH line xdotool answered nothing usable (for example an unknown window), and an
    // empty QRect is returned.
    if (!g.count(QStringLiteral("WIDTH")))
        return QRect();
    return QRect(g[QStringLiteral("X")], g[QStringLiteral("Y")], g[QStringLiteral("WIDTH")], g[QStringLiteral("HEIGHT")]);
}

QString TXServer::DescribeWindows(qint64 Pid) const
{
    QString out;
    // Two searches are made, for all of the pid's windows and for its visible ones, so that each
    // window can be marked shown or not shown.
    const QStringList all = Xdo(QStringList{QStringLiteral("search"), QStringLiteral("--pid"), QString::number(Pid)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList shown =
        Xdo(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(Pid)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : all) {
        const QString name = Xdo(QStringList{QStringLiteral("getwindowname"), id}).trimmed();
        out += QStringLiteral("window %1 \"%2\" %3\n").arg(id, name, shown.contains(id) ? QStringLiteral("shown") : QStringLiteral("not shown"));
    }
    return out.isEmpty() ? QStringLiteral("no windows\n") : out;
}

void TXServer::MoveTo(const QPoint& Screen) const
{
    Xdo(QStringList{QStringLiteral("mousemove"), QString::number(Screen.x()), QString::number(Screen.y())});
    // The pause gives the server and the client time to handle the motion before the next
    // synthesized event arrives.
    QThread::msleep(100);
}

void TXServer::Drag(const QPoint& From, int dx, int dy) const
{
    MoveTo(From);
    Xdo({"mousedown", "1"});
    QThread::msleep(100);
    // The per-step offset uses integer division, so dx of 25 moves 2 per step, 20 in all, and a
    // distance not divisible by ten falls short. The "--" lets negative offsets pass as values,
    // not as options.
    const int steps = 10;
    for (int i = 0; i < steps; ++i) {
        Xdo(QStringList{QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(dx / steps),
                        QString::number(dy / steps)});
        QThread::msleep(30);
    }
    QThread::msleep(100);
    Xdo({"mouseup", "1"});
    QThread::msleep(200);
}

}  // namespace testsupport
