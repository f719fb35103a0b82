// The command line of rq27m-cli: commands, options, and the checks that make a usage error
// (exit code 1) before any port is touched.
//
// Decisions:
// - Options are long only, as "--name value" or "--name=value", and may stand anywhere after the
//   command. An option that does not belong to the command is refused rather than ignored, so a
//   "--verify" given to read, say, does not leave the operator believing something was checked.
// - Every value is parsed and range-checked here (CliValues), so a bad value never reaches a
//   frame and the message names the option it came from.
// - "write" needs --port unless it is a dry run with every field given: such a frame is fixed
//   by the command line alone. A dry run with fields left out reads them from the module (the
//   read command is sent, the write command is not).
#pragma once

#include "CliValues.h"

#include <string>
#include <vector>

namespace cli {

enum class TCommand { Help, Ports, Read, Write, Batch };

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitPort = 2;
constexpr int kExitNoAnswer = 3;
constexpr int kExitMismatch = 4;
constexpr int kExitStopped = 130;  // Ctrl+C, as a shell reports a program ended by SIGINT

struct TOptions {
    TCommand Command = TCommand::Help;
    std::string Port;      // as given (empty: not given)
    TPortName PortName;    // parsed from Port
    int Baud = 9600;       // the PC side's line
    int Parity = 0;        // 0 none, 1 odd, 2 even
    double TimeoutS = 3;   // for each answer (the window's 3 seconds)
    bool Json = false;
    bool Trace = false;
    bool All = false;      // ports: also ports that exist but cannot be opened for another reason
    // write
    TModuleFields Fields;
    bool Verify = false;
    bool DryRun = false;
    // batch
    std::string Plan;
    std::string Report;
    double WaitS = 60;     // per module: to be removed and the next one to answer
    int PollMs = 500;      // probe period while waiting for a swap; a probe unanswered this long means "no module"
};

struct TParsed {
    bool Ok = false;
    std::string Error;  // one sentence, for "rq27m-cli: <error>"
    TOptions Options;
};

// argv[0] is the program name.
TParsed ParseArguments(int argc, const char* const* argv);

// The --help text.
const char* UsageText();

}  // namespace cli
