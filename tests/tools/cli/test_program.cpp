// bin/rq27m-cli against bin/rq27m-sim on pseudo-terminals in a private port directory: what an
// operator sees, the exit codes, what reaches the module, and the batch with swapped modules.
#include "../../platform/PortFixture.h"

#include "CliCsv.h"
#include "CliValues.h"
#include "platform/WinBase.h"
#include "platform/WinComm.h"
#include "serial/ModuleParams.h"
#include "tests/testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <signal.h>

#include <algorithm>
#include <cstdio>

namespace {

// Exit stays -1 when the program did not finish or did not exit normally, so it never matches an
// expected exit code.
struct TRun {
    int Exit = -1;
    QString Out, Err;
};

// Each test starts rq27m-sim on a COM number in the fixture's port directory, runs rq27m-cli as a
// separate process, and checks its output, its exit code and the simulator's state file.
class CliProgram : public TPortDirFixture {
protected:
    void TearDown() override
    {
        // The simulator is stopped before the base fixture's own teardown runs.
        StopSim();
        TPortDirFixture::TearDown();
    }

    // The simulator writes its counters and bytes to state.txt in the fixture directory. StartSim
    // returns true only once its output shows READY.
    bool StartSim(unsigned port, const QStringList& extra = {})
    {
        // FSimOut accumulates across reads, so it is cleared here to keep an earlier run's READY
        // from ending the wait at once.
        FSimOut.clear();
        FState = QString::fromStdString(Dir()) + "/state.txt";
        FSim.setProgram(testsupport::BinDir() + "/rq27m-sim");
        FSim.setArguments(QStringList{"--port", QString::number(port), "--state-file", FState} + extra);
        FSim.start();
        return FSim.waitForStarted(5000) && testsupport::WaitFor([&] { return SimOut().contains("READY"); });
    }
    void StopSim()
    {
        if (FSim.state() != QProcess::NotRunning) {
            // SIGTERM lets the simulator handle the signal itself, unlike QProcess::kill, which
            // sends SIGKILL.
            kill(pid_t(FSim.processId()), SIGTERM);
            FSim.waitForFinished(5000);
        }
    }
    QString SimOut()
    {
        // readAllStandardOutput returns only what arrived since the last read, so the text is
        // appended to what was gathered earlier.
        FSimOut += QString::fromUtf8(FSim.readAllStandardOutput());
        return FSimOut;
    }
    QString SimState()
    {
        QFile f(FState);
        // A missing state file gives an empty string, which fails the contains checks made on it.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString Slave()
    {
        const QString out = SimOut();
        // Takes the text after the first "slave=" up to the end of that line: the device path the
        // simulator reported for its port.
        return out.mid(out.indexOf("slave=") + 6).section('\n', 0, 0).trimmed();
    }

    static QString Cli() { return testsupport::BinDir() + "/rq27m-cli"; }

    static TRun Run(const QStringList& args, int timeoutMs = 15000)
    {
        QProcess p;
        p.start(Cli(), args);
        TRun r;
        // A run that outlives timeoutMs is killed and reported with Exit -1 and a marker in Err.
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            r.Err = "(did not finish)";
            return r;
        }
        r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Out = QString::fromUtf8(p.readAllStandardOutput());
        r.Err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // An error is one line on standard error, naming the program.
    static void ExpectOneErrorLine(const TRun& r, const char* part)
    {
        EXPECT_TRUE(r.Err.startsWith("rq27m-cli: ")) << r.Err.toStdString();
        // Exactly one newline in all of standard error: the message is a single line and nothing
        // else was printed.
        EXPECT_EQ(r.Err.count('\n'), 1) << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(part)) << r.Err.toStdString();
    }

    QProcess FSim;
    QString FSimOut, FState;
};

// A frequency the simulator is given so that it holds exactly these bytes.
QString FrequencyText(uint8_t a, uint8_t b, uint8_t c)
{
    const uint8_t bytes[3] = {a, b, c};
    char text[40];
    // "%.17g" prints enough digits for a double to read back unchanged, so the simulator gets
    // exactly the value FrequencyCarrying returned.
    std::snprintf(text, sizeof text, "%.17g", cli::FrequencyCarrying(bytes));
    return text;
}

}  // namespace

TEST_F(CliProgram, ReadShowsTheModulesParametersAsTextAndJson)
{
    ASSERT_TRUE(StartSim(5, {"--frequency", FrequencyText(0x43, 0xD6, 0x66), "--product-id", "9,8,7,6", "--data-rate",
                             "5", "--baud-code", "7", "--parity-code", "2"}));
    // The expected MHz text comes from the same decode and formatting the CLI uses, not from a
    // literal.
    const std::string mhz = cli::FormatFrequency(DecodeFrequency(0x43, 0xD6, 0x66));

    TRun r = Run({"read", "--port", "COM5"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
    EXPECT_EQ(r.Out.toStdString(), "port           COM5 (" + Slave().toStdString() + ")\n"
                                   "frequency      " + mhz + " MHz (bytes 43 D6 66)\n"
                                   "data rate      38400 bps (code 5)\n"
                                   "product ID     9.8.7.6\n"
                                   "module baud    57600 (code 7)\n"
                                   "module parity  even (code 2)\n");

    // The same port named by its device, and as JSON.
    r = Run({"read", "--port", Slave(), "--json"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.Out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.Out.toStdString();
    EXPECT_EQ(r.Out.count('\n'), 1);
    EXPECT_EQ(o["port"].toString(), "COM5");
    EXPECT_EQ(o["device"].toString(), Slave());
    // The JSON frequency is compared with the formatted text parsed back, so it matches the
    // rounding shown in the text output.
    EXPECT_EQ(o["frequency_mhz"].toDouble(), std::stod(mhz)) << "as the window shows it";
    EXPECT_EQ(o["frequency_bytes"].toString(), "43 D6 66");
    EXPECT_EQ(o["data_rate"].toObject()["code"].toInt(), 5);
    EXPECT_EQ(o["data_rate"].toObject()["bps"].toInt(), 38400);
    EXPECT_EQ(o["product_id"].toString(), "9.8.7.6");
    EXPECT_EQ(o["module_baud"].toObject()["bps"].toInt(), 57600);
    EXPECT_EQ(o["module_parity"].toObject()["name"].toString(), "even");
    // The response frame is AF F2, then the ID 09 08 07 06, the frequency bytes 43 D6 66, and
    // codes 05, 07 and 02 for rate, baud and parity.
    EXPECT_TRUE(o["frame"].toString().startsWith("AF F2 09 08 07 06 43 D6 66 05 07 02"));
}

TEST_F(CliProgram, WriteWithVerifyProgramsTheModule)
{
    ASSERT_TRUE(StartSim(6));
    const TRun r = Run({"write", "--port", "COM6", "--freq", "490", "--rate", "9600", "--id", "52.117.197.140",
                        "--module-baud", "9600", "--module-parity", "none", "--verify"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains("frame          AF F1 34 75 C5 8C 26 48 00 03 04 00 0F 0A\n")) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("verified")) << r.Out.toStdString();
    const QString state = SimState();
    EXPECT_TRUE(state.contains("frequency_bytes=26 48 00")) << state.toStdString();
    EXPECT_TRUE(state.contains("product_id=52 117 197 140")) << state.toStdString();
    EXPECT_TRUE(state.contains("writes=1\n")) << state.toStdString();
    // With every field given, no read comes before the write, so the one read counted is the
    // verify's.
    EXPECT_TRUE(state.contains("reads=1\n")) << "all fields given: only the verify reads";
}

// A module that reads back other bytes than were written: here every response carries 0x0A in
// its parity byte, so the parser ends it early and decodes parity code 10.
TEST_F(CliProgram, VerifyMismatchIsExitCode4)
{
    ASSERT_TRUE(StartSim(15, {"--inner-0a=11"}));
    const TRun r = Run({"write", "--port", "COM15", "--freq", "490", "--rate", "9600", "--id", "1.2.3.4",
                        "--module-baud", "9600", "--module-parity", "none", "--verify"});
    EXPECT_EQ(r.Exit, 4);
    ExpectOneErrorLine(r, "verify failed on COM15");
    // The two byte runs differ only in the last one: 00 was written, 0A was read back.
    EXPECT_TRUE(r.Err.contains("wrote 01 02 03 04 26 48 00 03 04 00, read back 01 02 03 04 26 48 00 03 04 0A"))
        << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains("module parity  unknown (code 10)")) << r.Out.toStdString();
    EXPECT_FALSE(r.Out.contains("verified")) << r.Out.toStdString();
}

// Fields not given keep the module's own bytes, BB 00 00 included, which a decode and
// re-encode of the frequency would lower by one step.
TEST_F(CliProgram, FieldsNotGivenAreTakenFromTheModule)
{
    ASSERT_TRUE(StartSim(7, {"--frequency", FrequencyText(0xBB, 0x00, 0x00), "--product-id", "1,2,3,4", "--baud-code",
                             "6", "--parity-code", "1"}));
    ASSERT_TRUE(SimState().contains("frequency_bytes=BB 00 00"));
    // Only the rate is given: one read fetches the other fields, then come the write and the
    // verify read, hence reads=2 and writes=1.
    const TRun r = Run({"write", "--port", "COM7", "--rate", "19200", "--verify", "--json"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.Out.toUtf8()).object();
    EXPECT_EQ(o["verified"].toBool(), true) << r.Out.toStdString();
    EXPECT_EQ(o["written"].toObject()["frequency_bytes"].toString(), "BB 00 00");
    const QString state = SimState();
    EXPECT_TRUE(state.contains("frequency_bytes=BB 00 00")) << state.toStdString();
    // The data rate of 4 is the 19200 given; the product ID, baud and parity codes are the ones
    // the simulator started with.
    EXPECT_TRUE(state.contains("product_id=1 2 3 4\ndata_rate=4\nbaud=6\nparity=1\n")) << state.toStdString();
    EXPECT_TRUE(state.contains("reads=2\nwrites=1\n")) << state.toStdString();
}

TEST_F(CliProgram, DryRunPrintsTheFrameAndWritesNothing)
{
    // Every field given: no port is needed.
    TRun r = Run({"write", "--dry-run", "--freq", "490", "--rate", "9600", "--id", "52.117.197.140", "--module-baud",
                  "9600", "--module-parity", "none"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith("frame          AF F1 34 75 C5 8C 26 48 00 03 04 00 0F 0A\n")) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("nothing was written"));

    // Fields left out are read from the module; the write command is not sent.
    ASSERT_TRUE(StartSim(8));
    // With a port and only the frequency given, the module is read once and no write command is
    // sent.
    r = Run({"write", "--port", "COM8", "--dry-run", "--freq", "868", "--json"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.Out.toUtf8()).object();
    uint8_t f[3];
    EncodeFrequency(868, f);
    const uint8_t expected[14] = {0xAF, 0xF1, 1, 2, 3, 4, f[0], f[1], f[2], 3, 4, 0, 0, 0x0A};
    uint8_t frame[14];
    std::copy(expected, expected + 14, frame);
    frame[12] = FrameChecksum(frame);
    EXPECT_EQ(o["frame"].toString().toStdString(), cli::HexBytes(frame, 14));
    EXPECT_TRUE(o["dry_run"].toBool());
    EXPECT_TRUE(SimState().contains("reads=1\nwrites=0\n")) << SimState().toStdString();
}

TEST_F(CliProgram, NoAnswerInTimeIsExitCode3)
{
    ASSERT_TRUE(StartSim(9, {"--no-answer"}));
    QElapsedTimer t;
    t.start();
    TRun r = Run({"read", "--port", "COM9", "--timeout", "0.3"});
    EXPECT_EQ(r.Exit, 3);
    ExpectOneErrorLine(r, "no answer from COM9");
    // 2500 ms is well above the 0.3 s given but below the 3 s default, so a run that ignored
    // --timeout would fail this check.
    EXPECT_LT(t.elapsed(), 2500) << "the time-out given is used";
    EXPECT_TRUE(r.Out.isEmpty());

    // With only the frequency given, the write first needs a read; that read goes unanswered, so
    // no write is sent.
    r = Run({"write", "--port", "COM9", "--timeout", "0.2", "--freq", "490"});
    EXPECT_EQ(r.Exit, 3);
    ExpectOneErrorLine(r, "reading the fields not given");
    EXPECT_TRUE(SimState().contains("writes=0\n")) << "nothing is written without the module's other fields";

    // The simulator stores a write it does not answer: the write itself is reported unanswered.
    r = Run({"write", "--port", "COM9", "--timeout", "0.2", "--freq", "490", "--rate", "9600", "--id", "1.1.1.1",
             "--module-baud", "9600", "--module-parity", "odd"});
    EXPECT_EQ(r.Exit, 3);
    ExpectOneErrorLine(r, "(write command)");
}

TEST_F(CliProgram, PortsThatCannotBeOpenedAreExitCode2WithTheReason)
{
    ASSERT_TRUE(StartSim(10));
    // Share mode 0 opens the port exclusively, so the CLI finds it busy while this handle is held.
    HANDLE held = CreateFileA("\\\\.\\COM10", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TRun r = Run({"read", "--port", "COM10"});
    EXPECT_EQ(r.Exit, 2);
    ExpectOneErrorLine(r, "COM10");
    EXPECT_TRUE(r.Err.contains("busy")) << r.Err.toStdString();

    r = Run({"ports"});
    EXPECT_EQ(r.Exit, 0);
    // The ports listing still shows the held port, with its device and the state "busy".
    EXPECT_TRUE(r.Out.contains(QRegularExpression("COM10 +" + QRegularExpression::escape(Slave()) + " +busy")))
        << r.Out.toStdString();
    // Closing the handle frees the port, so the JSON listing below must show it as "available".
    CloseHandle(held);

    r = Run({"ports", "--json"});
    EXPECT_EQ(r.Exit, 0);
    bool listed = false;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.Out.toUtf8()).array())
        listed = listed || (v["number"].toInt() == 10 && v["state"].toString() == "available" && v["device"] == Slave());
    EXPECT_TRUE(listed) << r.Out.toStdString();

    // COM200 has no device in the port directory, while /dev/null exists but maps to no COM
    // number; both give exit code 2.
    r = Run({"read", "--port", "COM200"});
    EXPECT_EQ(r.Exit, 2);
    ExpectOneErrorLine(r, "COM200: no such port");

    r = Run({"read", "--port", "/dev/null"});
    EXPECT_EQ(r.Exit, 2);
    ExpectOneErrorLine(r, "no COM number leads to this device");
}

// Values the frame cannot carry are refused before the port is opened: nothing reaches the module.
TEST_F(CliProgram, ValuesTheFrameCannotCarryAreRefused)
{
    ASSERT_TRUE(StartSim(11));
    struct Case {
        QStringList args;
        const char* error;
    };
    // Every case must end with exit code 1, before the port is opened. The frequency cases cover a
    // value beyond the frame, a negative one and the exponent form "4.3392e2", which is refused as
    // not a number.
    const Case cases[] = {
        {{"--freq", "3276.8"}, "--freq: frequency \"3276.8\" MHz is beyond what the frame carries"},
        {{"--freq", "100000"}, "is beyond what the frame carries"},
        {{"--freq", "-433.92"}, "is negative"},
        {{"--freq", "4.3392e2"}, "is not a number"},
        {{"--rate", "9601"}, "--rate: unknown data rate \"9601\""},
        {{"--rate", "fast"}, "unknown data rate"},
        {{"--id", "1.2.3.256"}, "--id: product ID \"1.2.3.256\": 256 does not fit in a byte"},
        {{"--id", "1.2.3"}, "four numbers"},
        {{"--module-baud", "115200"}, "--module-baud: unknown module baud rate"},
        {{"--module-parity", "space"}, "--module-parity: unknown parity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TRun r = Run(QStringList{"write", "--port", "COM11"} + c.args);
        EXPECT_EQ(r.Exit, 1);
        ExpectOneErrorLine(r, c.error);
    }
    // All three counters at zero show that no case reached the simulator.
    EXPECT_TRUE(SimState().contains("reads=0\nwrites=0\nignored=0\n")) << SimState().toStdString();
}

// Terminal data before a response is shown in the trace and does not hide the response.
TEST_F(CliProgram, TraceShowsFramesAndTerminalData)
{
    ASSERT_TRUE(StartSim(12, {"--garbage", "48 49 0D 0A"}));
    const TRun r = Run({"read", "--port", "COM12", "--trace"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    // The trace goes to standard error: one TX line for the read command, one line for the stray
    // bytes and one for the response.
    const QStringList lines = r.Err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.Err.toStdString();
    // Each line starts with a bracketed time in seconds with six decimals; the brackets may hold
    // leading spaces.
    const QRegularExpression stamp("^\\[ *\\d+\\.\\d{6}\\] ");
    for (const QString& line : lines)
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines[0].endsWith("] TX AF F2 00 00 00 00 00 00 00 00 00 00 A1 0A")) << lines[0].toStdString();
    // Stray bytes are shown in hex and as text, with non-printable bytes as dots, so 0D 0A become
    // "..".
    EXPECT_TRUE(lines[1].endsWith("] RX terminal 4 bytes: 48 49 0D 0A  |HI..|")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith("] RX AF F2 01 02 03 04 21 E6 66 03 04 00 1F 0A")) << lines[2].toStdString();
    EXPECT_TRUE(r.Out.contains("product ID     1.2.3.4"));
}

namespace {

// The batch program, read line by line while it runs.
class TBatch {
public:
    // The CLI is started without waiting for it to end, so a test can read its prompts and send
    // signals while the batch waits for modules.
    explicit TBatch(const QStringList& args)
    {
        FProcess.start(testsupport::BinDir() + "/rq27m-cli", args);
        FProcess.waitForStarted(5000);
    }
    ~TBatch()
    {
        // A batch still running when the object goes, for instance after a failed ASSERT, is
        // killed so it does not outlive the test.
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    // Reads in 50 ms steps until the text appears or ms runs out; FOut keeps all earlier output,
    // so text printed before the call also counts.
    bool WaitForOutput(const QString& text, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!FOut.contains(text) && t.elapsed() < ms) {
            FProcess.waitForReadyRead(50);
            FOut += QString::fromUtf8(FProcess.readAllStandardOutput());
        }
        return FOut.contains(text);
    }
    int Finish()
    {
        // Waits up to 15 s; a time-out or an abnormal exit gives -1, and the last output is added
        // to FOut.
        if (!FProcess.waitForFinished(15000))
            return -1;
        FOut += QString::fromUtf8(FProcess.readAllStandardOutput());
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }
    void Signal(int sig) { kill(pid_t(FProcess.processId()), sig); }
    QString Out() const { return FOut; }
    // Each call returns only the standard error that arrived since the previous read.
    QString Err() { return QString::fromUtf8(FProcess.readAllStandardError()); }

private:
    QProcess FProcess;
    QString FOut;
};

std::vector<cli::TCsvRecord> ReadReport(const QString& path)
{
    QFile f(path);
    std::vector<cli::TCsvRecord> records;
    std::string error;
    // A report that cannot be opened or parsed counts as a test failure, and whatever records were
    // parsed are still returned.
    if (!f.open(QIODevice::ReadOnly) || !cli::ParseCsv(f.readAll().toStdString(), records, error))
        ADD_FAILURE() << "report " << path.toStdString() << ": " << error;
    return records;
}

}  // namespace

// Three modules on one port; the second never answers. Every module gets its report row.
TEST_F(CliProgram, BatchOfThreeModulesOneSilent)
{
    ASSERT_TRUE(StartSim(13));
    const QString plan = QString::fromStdString(Dir()) + "/plan.csv";
    const QString report = QString::fromStdString(Dir()) + "/report.csv";
    QFile f(plan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A-1 leaves its parity empty and C-3 its frequency, so those fields stay as the module has
    // them.
    f.write("label,freq,id,module_parity\nA-1,490,10.0.0.1,\nB-2,868,10.0.0.2,odd\nC-3,,10.0.0.3,even\n");
    f.close();

    // Each row waits up to 1.5 s for a module, checking every 50 ms.
    TBatch batch({"batch", plan, "--report", report, "--port", "COM13", "--wait", "1.5", "--poll", "50"});
    ASSERT_TRUE(batch.WaitForOutput("row 1 (A-1): ok; remove the module")) << batch.Out().toStdString();
    // Row 1 is in the report as soon as its module is done.
    ASSERT_EQ(ReadReport(report).size(), 2u);
    kill(pid_t(FSim.processId()), SIGUSR1);  // remove module 1; module 2 is never attached
    ASSERT_TRUE(batch.WaitForOutput("row 2 (B-2): attach the module")) << batch.Out().toStdString();
    ASSERT_TRUE(batch.WaitForOutput("row 3 (C-3): attach the module")) << batch.Out().toStdString();
    kill(pid_t(FSim.processId()), SIGUSR2);  // module 3
    // One row without an answer makes the whole batch end with code 3, the same code a single
    // unanswered read gets.
    EXPECT_EQ(batch.Finish(), 3) << batch.Err().toStdString();
    EXPECT_TRUE(batch.Out().contains("batch done: 3 of 3 modules: 2 ok, 1 no-answer, 0 mismatch, 0 error"))
        << batch.Out().toStdString();

    const std::vector<cli::TCsvRecord> rows = ReadReport(report);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string>& header = rows[0].Fields;
    // Columns are found by their header name, not their position. A missing name gives
    // header.size(), which the ASSERT_LT below rules out for "detail".
    auto column = [&](const char* name) {
        return size_t(std::find(header.begin(), header.end(), name) - header.begin());
    };
    ASSERT_LT(column("detail"), header.size());
    const char* results[] = {"ok", "no-answer", "ok"};
    // The no-answer row has empty ID cells, because nothing was written to or read from a module.
    const char* ids[] = {"10.0.0.1", "", "10.0.0.3"};
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rows[i].Fields.size(), header.size());
        EXPECT_EQ(rows[i].Fields[column("row")], std::to_string(i));
        EXPECT_EQ(rows[i].Fields[column("result")], results[i - 1]);
        EXPECT_EQ(rows[i].Fields[column("id_written")], ids[i - 1]);
        EXPECT_EQ(rows[i].Fields[column("id_read")], ids[i - 1]);
        EXPECT_NE(rows[i].Fields[column("port")].find("COM13"), std::string::npos);
        EXPECT_FALSE(rows[i].Fields[column("time")].empty());
    }
    EXPECT_EQ(rows[1].Fields[column("freq_written")], "490");
    EXPECT_EQ(rows[2].Fields[column("detail")], "no module answered within the wait time");
    // Module 3 was fresh: its frequency was left to it (433.92 MHz), its parity set.
    EXPECT_EQ(rows[3].Fields[column("freq_read")], "433.919921875");
    EXPECT_EQ(rows[3].Fields[column("module_parity_read")], "even");
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return SimOut().contains("PARAMS freq=433.919921875 freqbytes=21E666 id=10,0,0,3 rate=3 baud=4 parity=2"); }))
        << SimOut().toStdString();
}

// Ctrl+C while the batch waits for the next module: it stops at once, the finished row stays,
// and a second batch appends to the same report.
TEST_F(CliProgram, BatchStopsCleanlyOnCtrlCAndAppendsOnTheNextRun)
{
    ASSERT_TRUE(StartSim(14));
    const QString plan = QString::fromStdString(Dir()) + "/plan.csv";
    const QString report = QString::fromStdString(Dir()) + "/report.csv";
    QFile f(plan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("id\n1.1.1.1\n2.2.2.2\n3.3.3.3\n");
    f.close();
    {
        // A 30 s wait keeps the batch waiting for a module swap when SIGINT arrives.
        TBatch batch({"batch", plan, "--report", report, "--port", "COM14", "--wait", "30", "--poll", "50"});
        ASSERT_TRUE(batch.WaitForOutput("row 1: ok; remove the module")) << batch.Out().toStdString();
        batch.Signal(SIGINT);
        // 130 is 128 plus SIGINT's number 2, the usual exit code for a program ended by Ctrl+C.
        EXPECT_EQ(batch.Finish(), 130);
        EXPECT_TRUE(batch.Out().contains("batch stopped: 1 of 3 modules: 1 ok")) << batch.Out().toStdString();
    }
    // After the stop the report holds the header and row 1 only.
    ASSERT_EQ(ReadReport(report).size(), 2u);
    {
        TBatch batch({"batch", plan, "--report", report, "--port", "COM14", "--wait", "0.3", "--poll", "50"});
        // The module stays attached: row 1 programs it again, rows 2 and 3 wait in vain for a swap.
        EXPECT_EQ(batch.Finish(), 3);
    }
    const std::vector<cli::TCsvRecord> rows = ReadReport(report);
    ASSERT_EQ(rows.size(), 5u) << "one header, the first run's row, the second run's three rows";
    // Field 4 is the result column and the last field the detail. Row 1 reprograms the attached
    // module, and row 2 times out waiting for it to be removed.
    EXPECT_EQ(rows[2].Fields[4], "ok");
    EXPECT_EQ(rows[3].Fields[4], "no-answer");
    EXPECT_EQ(rows[3].Fields.back(), "the previous module was not removed within the wait time");

    // A file that is not a report is not appended to.
    QFile other(QString::fromStdString(Dir()) + "/notes.csv");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("my notes\n");
    other.close();
    // The first line of notes.csv is not the report header, so the batch refuses to append and
    // exits with 1.
    const TRun r = Run({"batch", plan, "--report", other.fileName(), "--port", "COM14"});
    EXPECT_EQ(r.Exit, 1);
    ExpectOneErrorLine(r, "is not a report of rq27m-cli");
}
