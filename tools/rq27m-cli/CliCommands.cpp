/*
 * Runs the ports, read and write commands and gives them shared helpers: OpenSession turns the
 * port option into a COM number and an open TCliLink held in a TSession, and Failed turns an
 * answer other than Answered into a message and an exit code. Read and write each open a session,
 * send frames through the link with one time-out, and print either aligned text or one JSON object
 * on standard output. Ports opens each COM number it finds and closes it at once, only to learn
 * its state.
 */
#include "CliCommands.h"

#include "CliOutput.h"

#include "platform/ComPorts.h"
#include "platform/WinBase.h"
#include "platform/WinComm.h"
#include "serial/ModuleParams.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cli {

namespace {

// The canonical path of a device ("" when it does not exist).
std::string RealPath(const std::string& path)
{
    // realpath follows every symbolic link; a path that does not resolve, such as a dangling link,
    // gives an empty string.
    if (path.empty())
        return std::string();
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The device a COM number leads to, as people know it (/dev/pts/4 rather than /proc/.../fd/...).
std::string DeviceOf(unsigned n)
{
    const std::string resolved = ResolveComPort(n);
    const std::string real = RealPath(resolved);
    // Falls back to the unresolved path when it cannot be made canonical, and is empty only when
    // the COM number resolves to nothing.
    return real.empty() ? resolved : real;
}

std::string PortLabel(unsigned n)
{
    const std::string device = DeviceOf(n);
    // Example: COM3 leading to /dev/pts/4 gives "COM3 (/dev/pts/4)"; a number leading nowhere
    // gives "COM3" alone.
    return "COM" + std::to_string(n) + (device.empty() ? std::string() : " (" + device + ")");
}

std::string AnswerLost(const TSession& s, int ms, const char* what)
{
    char seconds[32];
    // %g drops trailing zeros: 3000 ms prints "3", 1500 ms "1.5".
    std::snprintf(seconds, sizeof seconds, "%g", ms / 1000.0);
    return "no answer from " + s.Label + " within " + seconds + " s (" + what + ")";
}

void PrintRecordBlock(const char* title, const uint8_t bytes[10])
{
    std::printf("%s\n", title);
    std::string text = RecordText(bytes);
    // Indent each line by two spaces.
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        std::printf("  %s\n", text.substr(pos, nl - pos).c_str());
        pos = nl + 1;
    }
}

// Exit code and message for an answer that is not Answered.
int Failed(TAnswer a, const TSession& s, int ms, const char* what)
{
    switch (a) {
    case TAnswer::NoAnswer:
        Error(AnswerLost(s, ms, what));
        return kExitNoAnswer;
    case TAnswer::WriteFailed:
        Error(s.Label + ": the port did not take the frame (" + what + "); was the device unplugged?");
        return kExitPort;
    case TAnswer::Stopped:
        Error("stopped (Ctrl+C)");
        return kExitStopped;
    case TAnswer::Answered:
        break;
    }
    return kExitOk;
}

}  // namespace

void Error(const std::string& text)
{
    // Standard output is flushed first, so when both streams go to one terminal or file the error
    // follows the lines already printed.
    std::fflush(stdout);
    std::fprintf(stderr, "rq27m-cli: %s\n", text.c_str());
}

// Rounds to the nearest millisecond: 2.5 s gives 2500, 0.0004 s gives 0.
int Milliseconds(double seconds) { return int(std::lround(seconds * 1000.0)); }

bool OpenSession(const TOptions& o, TSession& s)
{
    // Number 0 means the port was given as a device path; the path is matched against the
    // canonical target of each COM number from 1 up to kMaxListedComPort, and the lowest match
    // wins.
    unsigned n = o.PortName.Number;
    if (n == 0) {
        const std::string wanted = RealPath(o.PortName.Path);
        if (wanted.empty()) {
            Error(o.PortName.Path + ": no such device");
            return false;
        }
        for (unsigned k = 1; k <= kMaxListedComPort && n == 0; ++k)
            if (RealPath(ResolveComPort(k)) == wanted)
                n = k;
        if (n == 0) {
            const std::string dir = ComPortDirectory();
            Error(o.PortName.Path + ": no COM number leads to this device (link it as comN in " +
                  (dir.empty() ? std::string("the port directory") : dir) + ")");
            return false;
        }
    }
    s.Number = n;
    s.Label = PortLabel(n);
    // With --trace the link writes its trace to standard error; otherwise it gets a null stream.
    s.Link = std::make_unique<TCliLink>(o.Trace ? stderr : nullptr);
    std::string reason;
    if (!s.Link->OpenPort(n, o.Baud, o.Parity, reason)) {
        Error(s.Label + ": " + reason);
        s.Link.reset();
        return false;
    }
    return true;
}

int RunPorts(const TOptions& o)
{
    struct TRow {
        unsigned Number;
        std::string Device, State, Reason;
    };
    std::vector<TRow> rows;
    for (unsigned n = 1; n <= kMaxListedComPort; ++n) {
        const std::string link = ComPortLinkPath(n);
        struct stat st{};
        // lstat succeeds on the link itself even when its target is gone, so a dangling comN link
        // is still examined and, with --all, listed with its own reason.
        const bool linked = !link.empty() && lstat(link.c_str(), &st) == 0;
        const std::string resolved = ResolveComPort(n);
        if (!linked && (resolved.empty() || stat(resolved.c_str(), &st) != 0))
            continue;  // nothing there
        char name[32];
        CXSerial::FormatPortName(n, name, sizeof name);
        // Share mode 0 asks for exclusive access, so a port another program holds fails with a
        // sharing violation and shows as busy; a port that opens is closed at once.
        HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                               nullptr);
        TRow row{n, DeviceOf(n), "", ""};
        if (h != INVALID_HANDLE_VALUE && h != nullptr) {
            CloseHandle(h);
            row.State = "available";
        } else {
            switch (GetLastError()) {
            case ERROR_ACCESS_DENIED:
                row.State = "no-permission";
                row.Reason = "no permission: add yourself to the dialout group (sudo usermod -aG dialout $USER), "
                             "then log in again";
                break;
            case ERROR_SHARING_VIOLATION:
                row.State = "busy";
                row.Reason = "busy: another program has it open";
                break;
            default:
                if (!o.All)
                    continue;
                row.State = "unavailable";
                row.Reason = linked && RealPath(resolved).empty() ? "its link leads nowhere (the program that offered it has ended)"
                                                                  : "cannot be opened (no device answers there, or it is not a serial port)";
                break;
            }
        }
        rows.push_back(row);
    }
    if (o.Json) {
        std::string out = "[";
        for (size_t i = 0; i < rows.size(); ++i) {
            const TRow& r = rows[i];
            out += std::string(i ? "," : "") + "{\"port\":" + JsonString("COM" + std::to_string(r.Number)) +
                   ",\"number\":" + std::to_string(r.Number) + ",\"device\":" + JsonString(r.Device) +
                   ",\"state\":" + JsonString(r.State) + ",\"reason\":" + (r.Reason.empty() ? "null" : JsonString(r.Reason)) +
                   "}";
        }
        std::printf("%s]\n", out.c_str());
        return kExitOk;
    }
    bool any = false;
    for (const TRow& r : rows) {
        any = any || r.State == "available";
        // COM number left-aligned in 4 columns and the device in 22, then "available" or the
        // port's reason.
        std::printf("COM%-4u %-22s %s\n", r.Number, r.Device.c_str(), r.State == "available" ? "available" : r.Reason.c_str());
    }
    if (!any)
        std::printf("No COM port can be opened now.%s\n",
                    rows.empty() ? " (Is the adapter plugged in? See \"man rq27m-cli\" for the COM numbering.)" : "");
    return kExitOk;
}

int RunRead(const TOptions& o)
{
    TSession s;
    if (!OpenSession(o, s))
        return kExitPort;
    const int ms = Milliseconds(o.TimeoutS);
    TResponse r;
    const TAnswer a = s.Link->Read(ms, r, true);
    if (a != TAnswer::Answered)
        return Failed(a, s, ms, "read command");
    if (o.Json) {
        // The record's outer braces are cut off so its members join this object: {"a":1,"b":2}
        // becomes "a":1,"b":2 between "device" and "frame".
        const std::string record = RecordJson(r.ParamBytes());  // {...}: its members go into this object
        std::printf("{\"port\":%s,\"device\":%s,%s,\"frame\":%s}\n", JsonString("COM" + std::to_string(s.Number)).c_str(),
                    JsonString(DeviceOf(s.Number)).c_str(), record.substr(1, record.size() - 2).c_str(),
                    JsonString(HexBytes(r.Received.data(), r.Received.size())).c_str());
    } else {
        std::printf("port           %s\n%s", s.Label.c_str(), RecordText(r.ParamBytes()).c_str());
    }
    return kExitOk;
}

int RunWrite(const TOptions& o)
{
    TSession s;
    ModuleParams base{};
    std::string taken;  // which fields came from the module
    const int ms = Milliseconds(o.TimeoutS);
    // A port is opened unless this is a dry run with every field given; such a run never touches
    // the module.
    if (!o.Fields.Complete() || !o.DryRun) {
        if (!OpenSession(o, s))
            return kExitPort;
    }
    // With fields missing, the module is read first and its bytes form the base; with every field
    // given, base stays all zero.
    if (!o.Fields.Complete()) {
        TResponse r;
        const TAnswer a = s.Link->Read(ms, r, true);
        if (a != TAnswer::Answered)
            return Failed(a, s, ms, "reading the fields not given");
        base = ParamsFromBytes(r.ParamBytes());
    }
    const ModuleParams params = MergeFields(base, o.Fields);
    uint8_t frame[kModuleFrameSize];
    BuildWriteCommand(params, frame);
    // Bytes 2..11 of the frame are the ten parameter bytes shown by the dry run.
    const uint8_t* written = frame + 2;

    if (o.DryRun) {
        if (o.Json) {
            std::printf("{\"dry_run\":true,\"frame\":%s,\"values\":%s}\n", JsonString(HexBytes(frame, sizeof frame)).c_str(),
                        RecordJson(written).c_str());
        } else {
            std::printf("frame          %s\n%s(dry run: nothing was written)\n", HexBytes(frame, sizeof frame).c_str(),
                        RecordText(written).c_str());
        }
        return kExitOk;
    }

    TResponse answer;
    TAnswer a = s.Link->Write(params, ms, answer, true);
    if (a != TAnswer::Answered)
        return Failed(a, s, ms, "write command");
    // From here on the output uses the frame the link actually sent rather than the local frame
    // built above, which only the dry run prints.
    const std::array<uint8_t, 14> sent = s.Link->LastFrame();

    bool verified = false, match = false;
    TResponse back;
    if (o.Verify) {
        a = s.Link->Read(ms, back, true);
        if (a != TAnswer::Answered)
            return Failed(a, s, ms, "reading back to verify");
        verified = true;
        match = std::memcmp(back.ParamBytes(), sent.data() + 2, 10) == 0;
    }

    if (o.Json) {
        std::printf("{\"port\":%s,\"device\":%s,\"frame\":%s,\"written\":%s,\"answered\":true,\"verified\":%s,"
                    "\"read_back\":%s}\n",
                    JsonString("COM" + std::to_string(s.Number)).c_str(), JsonString(DeviceOf(s.Number)).c_str(),
                    JsonString(HexBytes(sent.data(), sent.size())).c_str(), RecordJson(sent.data() + 2).c_str(),
                    verified ? (match ? "true" : "false") : "null", verified ? RecordJson(back.ParamBytes()).c_str() : "null");
    } else {
        std::printf("port           %s\nframe          %s\n%s", s.Label.c_str(), HexBytes(sent.data(), sent.size()).c_str(),
                    RecordText(sent.data() + 2).c_str());
        std::printf("written        the module answered\n");
        if (verified && match)
            std::printf("verified       the module holds the bytes written\n");
    }
    // On a mismatch the JSON above already carries verified false and the read-back values; text
    // output adds the read-back block, and both give the error line and exit 4.
    if (verified && !match) {
        if (!o.Json)
            PrintRecordBlock("read back:", back.ParamBytes());
        Error("verify failed on " + s.Label + ": wrote " + HexBytes(sent.data() + 2, 10) + ", read back " +
              HexBytes(back.ParamBytes(), 10));
        return kExitMismatch;
    }
    return kExitOk;
}

}  // namespace cli
