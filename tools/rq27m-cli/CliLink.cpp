/*
 * Connects one module's serial protocol parser to the CLI's waiting and tracing. The reader thread
 * feeds each byte through OnByte, which lets RQSerial's parser run first, then sorts the byte from
 * the receive count into frame start, more frame, completed response, dropped response or terminal
 * data. A completed response is copied into FLast and FResponses is bumped under FLock, which
 * wakes WaitSince. Exchange records FResponses before sending, then waits for it to change.
 * Terminal data is grouped under FLock and flushed to the trace before any other trace line, so
 * the trace keeps arrival order.
 */
#include "CliLink.h"

#include "CliValues.h"

#include "platform/WinBase.h"

#include <chrono>
#include <cstring>

namespace cli {

std::atomic<bool> gStopRequested{false};

namespace {

const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// Terminal data kept for the trace until it is shown; beyond this only the count goes on.
constexpr size_t kTerminalKeep = 4096;
// How often a waiting thread wakes to show terminal data and look at Ctrl+C.
constexpr int kWakeMs = 20;

// Non-printable bytes become '.', so the trace line stays a single line of ASCII.
std::string Printable(const std::vector<uint8_t>& bytes)
{
    std::string out;
    for (uint8_t c : bytes)
        out += (c >= 0x20 && c < 0x7F) ? char(c) : '.';
    return out;
}

}  // namespace

double ElapsedSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}

TCliLink::TCliLink(FILE* trace) : FTrace(trace) { SetHost(this); }

TCliLink::~TCliLink()
{
    // Close comes first so no byte reaches OnByte while the members are destroyed; the last flush
    // then shows terminal data that was still held back.
    Close();  // the reader ends before the members OnByte uses go away
    std::lock_guard<std::mutex> g(FLock);
    FlushTerminalLocked();
}

bool TCliLink::OpenPort(unsigned n, int baud, int parity, std::string& reason)
{
    if (Open(n, baud, parity))
        return true;
    // GetLastError reports why Open failed; each known code becomes a reason that follows "PORT: "
    // in the error line.
    switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
        reason = "no permission to open it: add yourself to the dialout group (sudo usermod -aG dialout $USER), "
                 "then log in again";
        break;
    case ERROR_SHARING_VIOLATION:
        reason = "busy: another program has it open";
        break;
    case ERROR_FILE_NOT_FOUND:
        reason = "no such port (no device, or not a serial device)";
        break;
    case ERROR_INVALID_PARAMETER:
        reason = "the port refused the line settings (" + std::to_string(baud) + " baud)";
        break;
    default:
        reason = "cannot be opened (error " + std::to_string(GetLastError()) + ")";
        break;
    }
    return false;
}

void TCliLink::TraceLine(double at, const std::string& text)
{
    if (!FTrace)
        return;
    // Flushing after each line keeps the trace in step with the exchange even if the program ends
    // abruptly.
    std::fprintf(FTrace, "[%10.6f] %s\n", at, text.c_str());
    std::fflush(FTrace);
}

void TCliLink::Note(const std::string& text)
{
    std::lock_guard<std::mutex> g(FLock);
    FlushTerminalLocked();
    TraceLine(ElapsedSeconds(), "-- " + text);
}

void TCliLink::FlushTerminalLocked()
{
    if (FTerminalCount == 0)
        return;
    // The first kTerminalKeep bytes are shown; " ..." marks that more arrived. For example, 5000
    // bytes are shown as "RX terminal 5000 bytes:" with 4096 of them and " ...".
    if (FTrace)
        TraceLine(FTerminalSince, "RX terminal " + std::to_string(FTerminalCount) + " bytes: " +
                                      HexBytes(FTerminal.data(), FTerminal.size()) + "  |" + Printable(FTerminal) + "|" +
                                      (FTerminal.size() < FTerminalCount ? " ..." : ""));
    FTerminal.clear();
    FTerminalCount = 0;
}

void TCliLink::StoreLastFrame(const uint8_t* data, uint32_t len)
{
    // Called under the receive lock, before the frame is written.
    std::lock_guard<std::mutex> g(FLock);
    // Zeroing first means a frame shorter than 14 bytes leaves no bytes of an earlier frame
    // behind; a longer one is cut to 14 for LastFrame, while the trace shows all len bytes.
    FLastFrame.fill(0);
    std::memcpy(FLastFrame.data(), data, std::min<size_t>(len, FLastFrame.size()));
    FlushTerminalLocked();
    TraceLine(ElapsedSeconds(), "TX " + HexBytes(data, len));
}

std::array<uint8_t, 14> TCliLink::LastFrame() const
{
    std::lock_guard<std::mutex> g(FLock);
    return FLastFrame;
}

void TCliLink::OnByte(uint8_t b)
{
    // Reader thread. The receive lock is taken only outside FLock: StoreLastFrame is called
    // with the receive lock held and takes FLock.
    const double at = ElapsedSeconds();
    // The count before and after the parser tells what the byte did, since RQSerial::OnByte
    // reports nothing itself.
    const int32_t before = ReceivedCount();
    RQSerial::OnByte(b);
    const int32_t after = ReceivedCount();

    enum { kStart, kTerminal, kMore, kComplete, kDropped } kind;
    uint8_t cells[kRxBufferSize];
    // With an empty buffer, only the start byte opens a frame; any other byte is terminal data,
    // taken out at once so the parser's cells stay free for the next response.
    if (before == 0) {
        kind = b == kFrameStart ? kStart : kTerminal;
        if (kind == kTerminal)
            TakeReceived(nullptr, 0);  // shown by the trace; the next byte starts afresh
    } else if (after > 0) {
        kind = kMore;
    } else {
        // The count fell to 0: a completed response leaves the buffer as it was, a dropped one
        // zeroes it.
        ReceiveBufferSnapshot(cells);
        // Cell 0 is read only in this case: a completed response leaves the start byte in cell 0,
        // a dropped one has it zeroed.
        kind = cells[0] == kFrameStart ? kComplete : kDropped;
    }

    std::lock_guard<std::mutex> g(FLock);
    switch (kind) {
    case kStart:
        FlushTerminalLocked();
        FFrameBytes.assign(1, b);
        break;
    case kTerminal:
        if (FTerminalCount++ == 0)
            FTerminalSince = at;
        if (FTerminal.size() < kTerminalKeep)
            FTerminal.push_back(b);
        break;
    case kMore:
        // The cap keeps FFrameBytes within the buffer size if the parser keeps counting.
        if (FFrameBytes.size() < kRxBufferSize)
            FFrameBytes.push_back(b);
        break;
    case kComplete:
        FFrameBytes.push_back(b);
        // The cells copied are the parser's decoded values, which TResponse::ParamBytes reads from
        // cell 2 on.
        std::memcpy(FLast.Cells.data(), cells, FLast.Cells.size());
        FLast.Received = FFrameBytes;
        TraceLine(at, "RX " + HexBytes(FFrameBytes.data(), FFrameBytes.size()));
        FFrameBytes.clear();
        // FResponses only grows, so a waiter that saved its value sees any response that came
        // after it, however soon.
        ++FResponses;
        FArrived.notify_all();
        break;
    case kDropped:
        FFrameBytes.push_back(b);
        TraceLine(at, "RX dropped (no end byte within 14 bytes): " + HexBytes(FFrameBytes.data(), FFrameBytes.size()));
        FFrameBytes.clear();
        break;
    }
}

bool TCliLink::WaitSince(uint64_t seen, int ms, TResponse* response, bool stopOnRequest)
{
    using clock = std::chrono::steady_clock;
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> l(FLock);
    // The thread wakes at least every kWakeMs to show terminal data and look at Ctrl+C. For ms =
    // 100 that is about five wakes before it gives up. A spurious wake just runs the loop again.
    while (FResponses == seen) {
        FlushTerminalLocked();
        const clock::time_point now = clock::now();
        if (now >= deadline || (stopOnRequest && gStopRequested.load()))
            return false;
        FArrived.wait_until(l, std::min(deadline, now + std::chrono::milliseconds(kWakeMs)));
    }
    if (response)
        *response = FLast;
    return true;
}

bool TCliLink::WaitForResponse(int ms, TResponse* response, bool stopOnRequest)
{
    uint64_t seen;
    {
        std::lock_guard<std::mutex> g(FLock);
        // The count is taken before waiting, so only a response after this call counts.
        seen = FResponses;
    }
    return WaitSince(seen, ms, response, stopOnRequest);
}

TAnswer TCliLink::Exchange(bool write, const ModuleParams& params, int timeoutMs, TResponse& response,
                           bool stopOnRequest)
{
    uint64_t seen;
    {
        std::lock_guard<std::mutex> g(FLock);
        // The count is taken before the frame is sent, so a response that arrives before WaitSince
        // starts is not missed.
        seen = FResponses;
    }
    int sent;
    if (write) {
        SetParams(params);
        sent = SendWrite();
    } else {
        sent = SendRead();
    }
    if (!sent) {
        Note("the port did not take the frame");
        return TAnswer::WriteFailed;
    }
    if (WaitSince(seen, timeoutMs, &response, stopOnRequest))
        return TAnswer::Answered;
    // A timeout while Ctrl+C is set is reported as Stopped, not as NoAnswer.
    if (stopOnRequest && gStopRequested.load()) {
        Note("stopped (Ctrl+C)");
        return TAnswer::Stopped;
    }
    Note("no answer within " + std::to_string(timeoutMs) + " ms");
    return TAnswer::NoAnswer;
}

TAnswer TCliLink::Read(int timeoutMs, TResponse& response, bool stopOnRequest)
{
    // The default ModuleParams are ignored, since Exchange only calls SetParams when writing.
    return Exchange(false, ModuleParams{}, timeoutMs, response, stopOnRequest);
}

TAnswer TCliLink::Write(const ModuleParams& params, int timeoutMs, TResponse& response, bool stopOnRequest)
{
    return Exchange(true, params, timeoutMs, response, stopOnRequest);
}

}  // namespace cli
