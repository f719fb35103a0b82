/*
 * Runs the batch command: the plan is read and parsed, the report opened and locked, then the port
 * opened. Each plan row in turn waits for the previous module to go, waits for the next to answer,
 * writes it and reads it back. Every finished row is appended to the report at once through one
 * lambda, and result counters feed the closing summary and the exit code. Plan and report problems
 * end with exit 1 before the port is opened.
 */
#include "CliBatch.h"

#include "CliCommands.h"
#include "CliCsv.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace cli {

namespace {

using TClock = std::chrono::steady_clock;

// Checks the size after each chunk, so an oversized file is given up at most one 64 KiB chunk past
// kMaxPlanBytes; the MiB figure is kMaxPlanBytes shifted right by 20.
bool ReadPlanFile(const std::string& path, std::string& text, std::string& error)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
        if (text.size() > kMaxPlanBytes) {
            std::fclose(f);
            error = "larger than " + std::to_string(kMaxPlanBytes >> 20) + " MiB; not a plan";
            return false;
        }
    }
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed)
        error = "cannot be read";
    return !failed;
}

// Continues after partial writes and retries after EINTR; a result of 0 or any other error returns
// false, leaving errno for the caller's message.
bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

// Opens the report for appending (see Decisions); -1 with a reason on failure.
int OpenReport(const std::string& path, std::string& error)
{
    // O_APPEND puts every later write at the current end of the file, so each row lands after
    // whatever is already there.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    // LOCK_NB makes a second batch on the same report fail at once instead of waiting; the lock
    // lasts until the descriptor is closed.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        error = "in use by another batch";
        return -1;
    }
    struct stat st{};
    fstat(fd, &st);
    const std::string header = std::string(kReportHeader) + "\n";
    bool ok;
    // An empty file gets the header; otherwise its first header.size() bytes, newline included,
    // must match the header exactly.
    if (st.st_size == 0) {
        ok = WriteAll(fd, header);
    } else {
        std::string first(header.size(), '\0');
        const ssize_t n = pread(fd, first.data(), first.size(), 0);
        if (n != ssize_t(first.size()) || first != header) {
            close(fd);
            error = "exists and is not a report of rq27m-cli (its first line differs); choose another file";
            return -1;
        }
        // A line cut short by a crash is closed, so the next row starts on its own line.
        char last = '\n';
        // Example: a file ending in "3,ab" after a crash gets a "\n" appended, so the next row is
        // not glued to it.
        ok = pread(fd, &last, 1, st.st_size - 1) == 1 && (last == '\n' || WriteAll(fd, "\n"));
    }
    if (!ok) {
        error = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

void Progress(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int RemainingMs(TClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    return left > 0 ? int(left) : 0;
}

}  // namespace

int RunBatch(const TOptions& o)
{
    std::string text, error;
    if (!ReadPlanFile(o.Plan, text, error)) {
        Error(o.Plan + ": " + error);
        return kExitUsage;
    }
    std::vector<TPlanRow> plan;
    if (!ParsePlan(text, plan, error)) {
        Error(o.Plan + ": " + error);
        return kExitUsage;
    }
    // The report is opened before the port, so a report in use or not ours is a usage error with
    // the port untouched; the header may already be written when the port then fails.
    const int report = OpenReport(o.Report, error);
    if (report < 0) {
        Error(o.Report + ": " + error);
        return kExitUsage;
    }
    TSession s;
    if (!OpenSession(o, s)) {
        close(report);
        return kExitPort;
    }

    const int answerMs = Milliseconds(o.TimeoutS);
    const int pollMs = o.PollMs;
    const int waitMs = Milliseconds(o.WaitS);
    unsigned ok = 0, noAnswer = 0, mismatch = 0, errors = 0, done = 0;
    bool attached = false;  // the previous module answered and has not been seen to go
    bool stopped = false, portFailed = false;

    for (size_t i = 0; i < plan.size() && !stopped && !portFailed; ++i) {
        if (gStopRequested.load()) {
            stopped = true;
            break;
        }
        const TPlanRow& row = plan[i];
        const std::string tag = "row " + std::to_string(i + 1) + (row.Label.empty() ? "" : " (" + row.Label + ")");
        // One deadline per row covers both the removal wait and the attach wait: with --wait 60, a
        // module removed after 50 s leaves 10 s for the next.
        const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(waitMs);
        TReportRow rep;
        rep.Row = i + 1;
        rep.Label = row.Label;
        rep.Port = s.Label;
        // One formatted line and one WriteAll per row; a failed write is reported on standard
        // error and the batch goes on.
        auto finish = [&](const char* result, const std::string& detail) {
            rep.Result = result;
            rep.Detail = detail;
            rep.Time = IsoLocalTime(std::time(nullptr));
            if (!WriteAll(report, FormatReportRow(rep)))
                Error(o.Report + ": " + std::strerror(errno) + " (row " + std::to_string(rep.Row) + " not recorded)");
            ++done;
        };
        TResponse r;
        TAnswer a = TAnswer::NoAnswer;

        // The previous module must go first.
        if (attached) {
            s.Link->Note(tag + ": waiting for the previous module to be removed");
            bool gone = false;
            while (!gone && !stopped && !portFailed) {
                const TClock::time_point probe = TClock::now();
                // A probe unanswered for pollMs means the module is gone; an answer means it is
                // still attached.
                a = s.Link->Read(pollMs, r, true);
                if (a == TAnswer::NoAnswer)
                    gone = true;
                else if (a == TAnswer::Stopped)
                    stopped = true;
                else if (a == TAnswer::WriteFailed)
                    portFailed = true;
                else if (TClock::now() >= deadline)
                    break;
                else {  // still there: the next probe one period after this one
                    // Keeps probes one period apart from their starts: a probe answered after 120
                    // ms with --poll 500 pauses 380 ms; a probe slower than the period pauses 0.
                    const int pause = RemainingMs(probe + std::chrono::milliseconds(pollMs));
                    s.Link->Note("the module still answers; next probe in " + std::to_string(pause) + " ms");
                    s.Link->WaitForResponse(pause, nullptr, true);
                }
                if (gStopRequested.load())
                    stopped = true;
            }
            if (stopped || portFailed)
                break;
            // The deadline passed with the old module still answering: nothing is written, and
            // attached stays true so the next row waits for its removal again.
            if (!gone) {
                finish("no-answer", "the previous module was not removed within the wait time");
                ++noAnswer;
                Progress(tag + ": no-answer (the previous module was not removed)");
                continue;
            }
            attached = false;
        }

        // Then the next one must answer.
        Progress(tag + ": attach the module");
        bool answered = false;
        while (!answered && !stopped && !portFailed) {
            // Each probe waits at most one poll period and never past the deadline, but at least 1
            // ms: with 200 ms left and --poll 500 it waits 200; with none left, 1.
            a = s.Link->Read(std::max(1, std::min(pollMs, RemainingMs(deadline))), r, true);
            if (a == TAnswer::Answered)
                answered = true;
            else if (a == TAnswer::Stopped)
                stopped = true;
            else if (a == TAnswer::WriteFailed)
                portFailed = true;
            else if (TClock::now() >= deadline)
                break;
        }
        if (stopped)
            break;
        // Only this case records an error row; a stop, or a port failure while waiting for
        // removal, ends the loop with no row for this module.
        if (portFailed) {
            finish("error", "the port did not take the read command");
            ++errors;
            break;
        }
        if (!answered) {
            finish("no-answer", "no module answered within the wait time");
            ++noAnswer;
            Progress(tag + ": no-answer");
            continue;
        }
        // Set before programming, so whichever way this row ends, the next row first waits for
        // this module to be removed.
        attached = true;

        // Program it: write, then read back. Ctrl+C waits until this module is done.
        const ModuleParams params = MergeFields(ParamsFromBytes(r.ParamBytes()), row.Fields);
        TResponse answer, back;
        a = s.Link->Write(params, answerMs, answer, false);
        // The frame actually sent is taken from the link; its bytes 2..11 are the ten parameter
        // bytes, copied into the report even when the module then gives no answer.
        const std::array<uint8_t, 14> sent = s.Link->LastFrame();
        if (a == TAnswer::WriteFailed) {
            finish("error", "the port did not take the write command");
            ++errors;
            portFailed = true;
            break;
        }
        rep.Written.emplace();
        std::memcpy(rep.Written->data(), sent.data() + 2, 10);
        if (a == TAnswer::NoAnswer) {
            finish("no-answer", "no answer to the write command");
            ++noAnswer;
            Progress(tag + ": no-answer to the write command; remove the module");
            continue;
        }
        a = s.Link->Read(answerMs, back, false);
        if (a == TAnswer::WriteFailed) {
            finish("error", "the port did not take the read-back command");
            ++errors;
            portFailed = true;
            break;
        }
        if (a == TAnswer::NoAnswer) {
            finish("no-answer", "no answer to the read-back");
            ++noAnswer;
            Progress(tag + ": no-answer to the read-back; remove the module");
            continue;
        }
        rep.ReadBack.emplace();
        std::memcpy(rep.ReadBack->data(), back.ParamBytes(), 10);
        if (*rep.ReadBack == *rep.Written) {
            finish("ok", "");
            ++ok;
            Progress(tag + ": ok; remove the module");
        } else {
            finish("mismatch", "read back other bytes than written");
            ++mismatch;
            Progress(tag + ": MISMATCH; remove the module");
        }
    }
    close(report);

    char summary[256];
    // Example: three rows, stopped during the third after two ok, gives "batch stopped: 2 of 3
    // modules: 2 ok, 0 no-answer, 0 mismatch, 0 error; report: " and the path.
    std::snprintf(summary, sizeof summary, "%s: %u of %zu modules: %u ok, %u no-answer, %u mismatch, %u error; report: ",
                  stopped ? "batch stopped" : portFailed ? "batch ended (port failed)" : "batch done", done, plan.size(), ok,
                  noAnswer, mismatch, errors);
    Progress(summary + o.Report);
    if (portFailed)
        Error(s.Label + ": the port stopped taking data; was the adapter unplugged?");
    // The exit code follows the worst outcome in a fixed order: a stop, then any port error, then
    // a mismatch, then a missing answer.
    if (stopped)
        return kExitStopped;
    if (errors || portFailed)
        return kExitPort;
    if (mismatch)
        return kExitMismatch;
    if (noAnswer)
        return kExitNoAnswer;
    return kExitOk;
}

}  // namespace cli
