// The programmer's link to one module: an RQSerial (the window's own protocol class) with the
// host it asks for, a way to wait for the next response, and the trace.
//
// Decisions:
// - The CLI is RQSerial's host: StoreLastFrame keeps the frame about to be written (traced, and
//   compared with what is read back), TerminalByteArrived needs no action.
// - Responses are recognised by RQSerial's own parser, byte by byte, as in the window. This
//   class sees each byte after the parser and tells from the receive count what happened: a
//   response completed (the count falls to 0 and cell 0 still holds 0xAF), an incomplete one
//   was dropped (the buffer was zeroed), or the byte was terminal data.
// - Terminal data is taken out of the receive buffer at once, on the reader thread, after every
//   terminal byte. The window leaves it for its 200 ms timer, and until then a response is
//   taken for more terminal data; a programmer on a production line must not miss the answer
//   because the module printed a line first. Taking it at once also keeps terminal data out of
//   the cells the parser looks at to complete a response.
// - The response's ten parameter bytes are taken from the receive buffer as the parser decoded
//   them, so a read-back is compared byte for byte with the frame written.
// - --trace lines go to standard error with seconds since the program started: "TX" for each
//   frame written, "RX" for each response, "RX terminal" for other data (grouped until a frame
//   starts or the waiting thread looks, so it is shown, not lost), "RX dropped" for an
//   incomplete response, and "--" lines for what the programmer concludes (no answer, ...).
#pragma once

#include "serial/RQSerial.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace cli {

// Set by the Ctrl+C handler; waits end early when it is set and they are told to watch it.
extern std::atomic<bool> gStopRequested;

// Seconds since the program started (the trace's time base).
double ElapsedSeconds();

struct TResponse {
    std::array<uint8_t, 14> Cells{};  // the receive buffer's cells 0..13 as the parser decoded them
    std::vector<uint8_t> Received;    // the bytes of this response as they arrived
    const uint8_t* ParamBytes() const { return Cells.data() + 2; }
};

enum class TAnswer { Answered, NoAnswer, WriteFailed, Stopped };

class TCliLink final : public RQSerial, private IRQSerialHost {
public:
    explicit TCliLink(FILE* trace);
    ~TCliLink() override;

    // Opens COM port n; on failure returns false with the reason (for "PORT: reason").
    bool OpenPort(unsigned n, int baud, int parity, std::string& reason);

    // Sends the read command, or the write command for params, and waits up to timeoutMs for a
    // response. stopOnRequest: return Stopped as soon as Ctrl+C was pressed.
    TAnswer Read(int timeoutMs, TResponse& response, bool stopOnRequest = false);
    TAnswer Write(const ModuleParams& params, int timeoutMs, TResponse& response, bool stopOnRequest = false);

    // The last frame handed to the port (through StoreLastFrame).
    std::array<uint8_t, 14> LastFrame() const;

    // A "--" line in the trace.
    void Note(const std::string& text);

    // Waits up to ms for a response that arrives unasked (or late); true when one did.
    bool WaitForResponse(int ms, TResponse* response, bool stopOnRequest);

protected:
    void OnByte(uint8_t b) override;

private:
    void StoreLastFrame(const uint8_t* data, uint32_t len) override;
    void TerminalByteArrived() override {}

    TAnswer Exchange(bool write, const ModuleParams& params, int timeoutMs, TResponse& response, bool stopOnRequest);
    bool WaitSince(uint64_t seen, int ms, TResponse* response, bool stopOnRequest);
    void FlushTerminalLocked();
    void TraceLine(double at, const std::string& text);

    FILE* FTrace;
    mutable std::mutex FLock;  // guards everything below
    std::condition_variable FArrived;
    uint64_t FResponses = 0;
    TResponse FLast;
    std::array<uint8_t, 14> FLastFrame{};
    // Reader thread state (also under FLock, for the trace).
    std::vector<uint8_t> FFrameBytes;
    std::vector<uint8_t> FTerminal;  // the first bytes of the terminal data not yet shown
    size_t FTerminalCount = 0;       // all of them
    double FTerminalSince = 0;
};

}  // namespace cli
