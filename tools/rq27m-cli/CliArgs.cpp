/*
 * Turns the rq27m-cli command line into a TParsed result. The first argument picks the command,
 * and each later "--name" or "--name=value" is looked up in one option table that says whether it
 * takes a value and which commands accept it; values are checked and stored in TOptions by the cli
 * value parsers. Other text is collected as positional arguments and checked per command once all
 * options are read. Parsing stops at the first problem with Ok false and one message, and --help
 * or -h anywhere wins over everything.
 */
#include "CliArgs.h"

#include <cstring>
#include <string_view>

namespace cli {

namespace {

// Printed text only: what parsing actually enforces comes from kOptionTable and the checks in
// ParseArguments, so a change to either needs a matching change here.
const char kUsage[] =
    "Usage: rq27m-cli COMMAND [options]\n"
    "Reads and programs RQ_27M radio modules on a serial port, without a window.\n"
    "\n"
    "Commands:\n"
    "  ports [--all] [--json]\n"
    "      the COM ports that can be opened now, with their devices; ports that exist but\n"
    "      cannot be opened are shown with the reason (busy, no permission); --all also\n"
    "      shows those that fail for another reason\n"
    "  read --port PORT [--baud BPS] [--parity P] [--timeout S] [--json] [--trace]\n"
    "      the module's parameters\n"
    "  write --port PORT [--freq MHZ] [--rate BPS] [--id A.B.C.D] [--module-baud BPS]\n"
    "        [--module-parity P] [--verify] [--dry-run] [line options] [--json] [--trace]\n"
    "      writes the parameters; fields not given are read from the module first;\n"
    "      --verify reads them back and compares the bytes; --dry-run prints the frame and\n"
    "      writes nothing (it needs no port when every field is given)\n"
    "  batch PLAN.csv --report OUT.csv --port PORT [--wait S] [--poll MS] [line options]\n"
    "        [--trace]\n"
    "      programs one module per plan row on the same port, the operator swapping\n"
    "      modules; each module is written and verified; one report row per module\n"
    "\n"
    "Port and line:\n"
    "  --port PORT       COMn (n = 1..255) or a device path such as /dev/ttyUSB0\n"
    "  --baud BPS        the PC side's baud rate: 1200 ... 115200 (default 9600)\n"
    "  --parity P        none, odd or even (default none)\n"
    "  --timeout S       seconds to wait for each answer (default 3)\n"
    "Module fields (write):\n"
    "  --freq MHZ        RF frequency, 0 to below 3276.8 MHz (carried in steps of 1/5120 MHz)\n"
    "  --rate BPS        RF data rate: 1200, 2400, 4800, 9600, 19200, 38400 or 57600\n"
    "  --id A.B.C.D      product ID, four numbers 0..255\n"
    "  --module-baud BPS the module's serial baud rate: 1200 ... 57600\n"
    "  --module-parity P the module's serial parity: none, odd or even\n"
    "Batch:\n"
    "  --report OUT.csv  report file; rows are added to an existing report\n"
    "  --wait S          per module: time for the previous module to be removed and the\n"
    "                    next to answer; then the row is reported \"no-answer\" (default 60)\n"
    "  --poll MS         probe period while waiting for a swap (default 500)\n"
    "Output:\n"
    "  --json            one JSON object (ports: an array) on standard output\n"
    "  --trace           every frame sent and received, and any other data received,\n"
    "                    with a time stamp, on standard error\n"
    "  --help            this text (see also: man rq27m-cli)\n"
    "\n"
    "Exit codes: 0 done, 1 usage, 2 port cannot be opened (or fails), 3 no answer in time,\n"
    "4 verify mismatch, 130 batch stopped by Ctrl+C.\n";

// One bit per command, so an option's Applies mask can name several commands; aLine covers the
// three commands that talk to a port. Help has no bit.
enum TApplies : unsigned {
    aPorts = 1u << 0,
    aRead = 1u << 1,
    aWrite = 1u << 2,
    aBatch = 1u << 3,
    aLine = aRead | aWrite | aBatch,
};

// Name is stored without the leading dashes; TakesValue false marks a flag, which refuses
// "=value".
struct TOptionInfo {
    const char* Name;
    bool TakesValue;
    unsigned Applies;
};

// A row's index here is also its index into seen[] in ParseArguments, which is how a repeated
// option is found. Batch does not accept --json, and --all belongs to ports alone.
const TOptionInfo kOptionTable[] = {
    {"port", true, aLine},        {"baud", true, aLine},          {"parity", true, aLine},
    {"timeout", true, aLine},     {"json", false, aPorts | aRead | aWrite},
    {"trace", false, aLine},      {"all", false, aPorts},         {"freq", true, aWrite},
    {"rate", true, aWrite},       {"id", true, aWrite},           {"module-baud", true, aWrite},
    {"module-parity", true, aWrite}, {"verify", false, aWrite},   {"dry-run", false, aWrite},
    {"report", true, aBatch},     {"wait", true, aBatch},         {"poll", true, aBatch},
};

// Help maps to 0, a mask no option matches, but ParseArguments returns before reading options for
// help, so that case is never tested against the table.
unsigned CommandBit(TCommand c)
{
    switch (c) {
    case TCommand::Ports:
        return aPorts;
    case TCommand::Read:
        return aRead;
    case TCommand::Write:
        return aWrite;
    case TCommand::Batch:
        return aBatch;
    case TCommand::Help:
        break;
    }
    return 0;
}

// Used only to name the command in the "does not apply to" message.
const char* CommandName(TCommand c)
{
    switch (c) {
    case TCommand::Ports:
        return "ports";
    case TCommand::Read:
        return "read";
    case TCommand::Write:
        return "write";
    case TCommand::Batch:
        return "batch";
    case TCommand::Help:
        break;
    }
    return "help";
}

// Applies one option's value; false with error set when the value is refused.
bool Apply(TOptions& o, std::string_view name, std::string_view value, std::string& error)
{
    // why receives the parser's reason; it is prefixed with the option name only when ok ends
    // false, for example "--rate: " followed by the reason.
    std::string why;
    bool ok = true;
    if (name == "port") {
        // The text is kept as typed even when ParsePortName refuses it; the false return then ends
        // parsing.
        o.Port = std::string(value);
        ok = ParsePortName(value, o.PortName, why);
    } else if (name == "baud") {
        ok = ParsePortBaud(value, o.Baud, why);
    } else if (name == "parity") {
        // Each field is assigned whether or not its parse succeeded; on failure Apply's false
        // return makes ParseArguments report the error and stop.
        uint8_t p = 0;
        ok = ParseParityName(value, p, why);
        o.Parity = p;
    } else if (name == "timeout") {
        // Bounds differ per option: timeout 0.05 to 3600 s, wait 0.1 to 86400 s, poll 10 to 60000
        // ms.
        ok = ParseSeconds(value, 0.05, 3600, o.TimeoutS, why);
    } else if (name == "freq") {
        double f = 0;
        ok = ParseFrequency(value, f, why);
        o.Fields.FrequencyMHz = f;
    } else if (name == "rate") {
        uint8_t c = 0;
        ok = ParseDataRate(value, c, why);
        o.Fields.DataRateCode = c;
    } else if (name == "id") {
        std::array<uint8_t, 4> id{};
        ok = ParseProductId(value, id, why);
        o.Fields.ProductId = id;
    } else if (name == "module-baud") {
        uint8_t c = 0;
        ok = ParseModuleBaud(value, c, why);
        o.Fields.BaudCode = c;
    } else if (name == "module-parity") {
        uint8_t c = 0;
        ok = ParseParityName(value, c, why);
        o.Fields.ParityCode = c;
    } else if (name == "report") {
        o.Report = std::string(value);
        ok = !value.empty();
        // why is set on every call but only reaches the message when the value is empty.
        why = "the report file name is empty";
    } else if (name == "wait") {
        ok = ParseSeconds(value, 0.1, 86400, o.WaitS, why);
    } else if (name == "poll") {
        ok = ParseMilliseconds(value, 10, 60000, o.PollMs, why);
    }
    if (!ok)
        error = "--" + std::string(name) + ": " + why;
    return ok;
}

// Only names marked TakesValue false in the table reach this; any other name changes nothing.
void ApplyFlag(TOptions& o, std::string_view name)
{
    if (name == "json")
        o.Json = true;
    else if (name == "trace")
        o.Trace = true;
    else if (name == "all")
        o.All = true;
    else if (name == "verify")
        o.Verify = true;
    else if (name == "dry-run")
        o.DryRun = true;
}

}  // namespace

const char* UsageText() { return kUsage; }

TParsed ParseArguments(int argc, const char* const* argv)
{
    TParsed r;
    TOptions& o = r.Options;
    // Sets Ok false and the message and returns r, so every "return fail(...)" ends parsing at the
    // first problem found.
    auto fail = [&](std::string error) {
        r.Ok = false;
        r.Error = std::move(error);
        return r;
    };
    // This scan runs before anything else, so "write --bogus --help" yields help rather than an
    // unknown-option error.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            o.Command = TCommand::Help;
            r.Ok = true;
            return r;
        }
    if (argc < 2)
        return fail("no command given (ports, read, write or batch; see --help)");
    const std::string_view command = argv[1];
    // The command word must be argv[1]; the word help returns at once with Ok true and Command
    // left as r was constructed.
    if (command == "ports")
        o.Command = TCommand::Ports;
    else if (command == "read")
        o.Command = TCommand::Read;
    else if (command == "write")
        o.Command = TCommand::Write;
    else if (command == "batch")
        o.Command = TCommand::Batch;
    else if (command == "help")
        return r.Ok = true, r;
    else
        return fail("unknown command \"" + std::string(command) + "\" (ports, read, write or batch; see --help)");

    std::vector<std::string> positional;
    // One flag per table row, set the first time that option appears.
    bool seen[std::size(kOptionTable)] = {};
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only "--" followed by a name is an option; "-" alone and text without a leading dash
        // become positional, while "-x" or a bare "--" are refused as unknown.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            if (!arg.empty() && arg[0] == '-' && arg != "-")
                return fail("unknown option \"" + std::string(arg) + "\" (see --help)");
            positional.emplace_back(arg);
            continue;
        }
        std::string_view name = arg.substr(2);
        std::string_view value;
        bool inlineValue = false;
        // Splits at the first '='; "--freq=" gives an empty inline value that goes to the parser
        // instead of taking the next argument.
        if (const size_t eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        // The table size means not found; the loop has no break, and since the names are distinct
        // at most one row matches.
        size_t index = std::size(kOptionTable);
        for (size_t k = 0; k < std::size(kOptionTable); ++k)
            if (name == kOptionTable[k].Name)
                index = k;
        if (index == std::size(kOptionTable))
            return fail("unknown option \"--" + std::string(name) + "\" (see --help)");
        const TOptionInfo& info = kOptionTable[index];
        // Checks run in the order unknown name, wrong command, repeat, then value shape, so --all
        // on read reports that it does not apply before anything else.
        if (!(info.Applies & CommandBit(o.Command)))
            return fail("--" + std::string(name) + " does not apply to " + CommandName(o.Command) + " (see --help)");
        if (seen[index])
            return fail("--" + std::string(name) + " is given twice");
        seen[index] = true;
        if (!info.TakesValue) {
            if (inlineValue)
                return fail("--" + std::string(name) + " takes no value");
            ApplyFlag(o, name);
            continue;
        }
        // Without '=' the next argument is taken as the value whatever it looks like, so "--port
        // --json" makes "--json" the port text.
        if (!inlineValue) {
            if (i + 1 >= argc)
                return fail("--" + std::string(name) + " needs a value");
            value = argv[++i];
        }
        std::string error;
        if (!Apply(o, name, value, error))
            return fail(error);
    }

    // Runs after every option is read, so these checks see all options regardless of their order
    // on the line.
    switch (o.Command) {
    case TCommand::Batch:
        // Exactly one positional argument is allowed; the message quotes positional[1], the first
        // extra one.
        if (positional.size() != 1)
            return fail(positional.empty() ? "batch needs a plan file (batch PLAN.csv --report OUT.csv)"
                                           : "batch takes one plan file, not \"" + positional[1] + "\"");
        o.Plan = positional[0];
        if (o.Report.empty())
            return fail("batch needs --report OUT.csv");
        if (o.Port.empty())
            return fail("batch needs --port");
        break;
    case TCommand::Read:
        if (!positional.empty())
            return fail("unexpected argument \"" + positional[0] + "\"");
        if (o.Port.empty())
            return fail("read needs --port (see \"rq27m-cli ports\")");
        break;
    case TCommand::Write:
        if (!positional.empty())
            return fail("unexpected argument \"" + positional[0] + "\"");
        if (o.DryRun && o.Verify)
            return fail("--verify cannot be combined with --dry-run (nothing is written)");
        // A dry run with every field given needs no port, since nothing has to be read from the
        // module; every other write needs one.
        if (o.Port.empty() && !(o.DryRun && o.Fields.Complete()))
            return fail("write needs --port (only a --dry-run with every field given works without one)");
        break;
    case TCommand::Ports:
        // Ports takes no positional arguments and needs no port.
        if (!positional.empty())
            return fail("unexpected argument \"" + positional[0] + "\"");
        break;
    case TCommand::Help:
        break;
    }
    r.Ok = true;
    return r;
}

}  // namespace cli
