// The commands of rq27m-cli. Each returns the program's exit code and writes its errors as
// one line "rq27m-cli: ..." on standard error.
//
// Decisions:
// - A port given as a device path is opened through the COM number that leads to it (the same
//   namespace the window lists), so the exclusive opening and the error reasons are the same.
// - "ports" lists what the window would list (ports that open now), and adds the ports that
//   exist but are busy or not permitted, with the reason; with --all, also the ones that fail
//   otherwise. It never leaves a port open.
// - A write waits for the module's answer to the write command (the window shows "Successful"
//   only then); no answer is exit code 3. --verify then reads back and compares the ten
//   parameter bytes with those written.
// - Ctrl+C ends a read or write at its next wait, with the port closed (exit code 130).
#pragma once

#include "CliArgs.h"
#include "CliLink.h"

#include <memory>
#include <string>

namespace cli {

// An open link and the port's name for messages ("COM3 (/dev/pts/4)").
struct TSession {
    std::unique_ptr<TCliLink> Link;
    unsigned Number = 0;
    std::string Label;
};

// Prints "rq27m-cli: <text>" on standard error.
void Error(const std::string& text);

// Opens the port the options name; on failure prints the reason and returns false (exit 2).
bool OpenSession(const TOptions& options, TSession& session);

// Milliseconds of a time-out given in seconds.
int Milliseconds(double seconds);

int RunPorts(const TOptions& options);
int RunRead(const TOptions& options);
int RunWrite(const TOptions& options);

}  // namespace cli
