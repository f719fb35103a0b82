// rq27m-cli's command line: what is accepted, the defaults, and every usage error named.
#include "CliArgs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace cli;

namespace {

TParsed Parse(std::initializer_list<const char*> args)
{
    // Element zero is the program name, as in a real argv, so the arguments under test start at
    // index one.
    std::vector<const char*> argv{"rq27m-cli"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The vector lives until Parse returns, so the pointers handed to ParseArguments stay valid
    // for the whole parse.
    return ParseArguments(int(argv.size()), argv.data());
}

}  // namespace

TEST(CliArgs, CommandsAndDefaults)
{
    // Only the port is given, so the checks below pin the defaults: 9600 baud, parity 0, a 3 s
    // time-out and text output.
    TParsed p = Parse({"read", "--port", "COM3"});
    ASSERT_TRUE(p.Ok) << p.Error;
    EXPECT_EQ(p.Options.Command, TCommand::Read);
    // "COM3" is kept as its number 3 in PortName.Number, not as a path.
    EXPECT_EQ(p.Options.PortName.Number, 3u);
    EXPECT_EQ(p.Options.Baud, 9600);
    EXPECT_EQ(p.Options.Parity, 0);
    EXPECT_EQ(p.Options.TimeoutS, 3.0);
    EXPECT_FALSE(p.Options.Json);

    // Both the "--name=value" and the "--name value" forms are accepted; a device path lands in
    // PortName.Path instead of Number.
    p = Parse({"read", "--port=/dev/ttyUSB0", "--baud=115200", "--parity", "even", "--timeout", "0.5", "--json",
               "--trace"});
    ASSERT_TRUE(p.Ok) << p.Error;
    EXPECT_EQ(p.Options.PortName.Path, "/dev/ttyUSB0");
    EXPECT_EQ(p.Options.Baud, 115200);
    // The parity name "even" is stored as 2.
    EXPECT_EQ(p.Options.Parity, 2);
    EXPECT_EQ(p.Options.TimeoutS, 0.5);
    EXPECT_TRUE(p.Options.Json && p.Options.Trace);

    p = Parse({"write", "--port", "COM1", "--rate", "19200", "--verify"});
    ASSERT_TRUE(p.Ok) << p.Error;
    // A rate of 19200 is stored as data-rate code 4, and a field not given stays an empty
    // optional, so "left out" differs from a zero value.
    EXPECT_EQ(p.Options.Fields.DataRateCode, uint8_t(4));
    EXPECT_FALSE(p.Options.Fields.FrequencyMHz.has_value());
    EXPECT_TRUE(p.Options.Verify);

    // The plan file is a positional argument and may come before the options.
    p = Parse({"batch", "plan.csv", "--report", "out.csv", "--port", "COM2", "--wait", "5", "--poll", "50"});
    ASSERT_TRUE(p.Ok) << p.Error;
    EXPECT_EQ(p.Options.Plan, "plan.csv");
    EXPECT_EQ(p.Options.Report, "out.csv");
    EXPECT_EQ(p.Options.WaitS, 5.0);
    EXPECT_EQ(p.Options.PollMs, 50);

    EXPECT_EQ(Parse({"ports", "--all", "--json"}).Options.Command, TCommand::Ports);
    // --help wins even over the unknown option --frob: the result is the Help command rather than
    // a usage error.
    EXPECT_EQ(Parse({"write", "--frob", "--help"}).Options.Command, TCommand::Help);
}

TEST(CliArgs, DryRunNeedsAPortOnlyForFieldsLeftOut)
{
    // With all five module fields given, --dry-run is accepted without --port, because nothing has
    // to be read from a module.
    EXPECT_TRUE(Parse({"write", "--dry-run", "--freq", "490", "--rate", "9600", "--id", "1.2.3.4", "--module-baud",
                       "9600", "--module-parity", "none"})
                    .Ok);
    const TParsed p = Parse({"write", "--dry-run", "--freq", "490"});
    EXPECT_FALSE(p.Ok);
    // Only the frequency is given, so the other fields would have to come from a module, and the
    // message must name --port.
    EXPECT_NE(p.Error.find("--port"), std::string::npos) << p.Error;
}

TEST(CliArgs, UsageErrors)
{
    // Each case pairs its arguments with a part of the expected message, so the rest of the
    // wording may change without breaking the test.
    struct Case {
        std::vector<const char*> args;
        const char* error;  // a part of the message
    };
    // The cases run from a missing or unknown command, through option syntax, to values out of
    // range and options that exclude each other.
    const Case cases[] = {
        {{}, "no command"},
        {{"erase"}, "unknown command"},
        {{"read"}, "read needs --port"},
        {{"read", "--port", "COM1", "--verify"}, "--verify does not apply to read"},
        {{"ports", "--port", "COM1"}, "--port does not apply to ports"},
        {{"read", "--port"}, "--port needs a value"},
        {{"read", "--port", "COM1", "--port", "COM2"}, "given twice"},
        {{"read", "--port", "COM1", "--json=yes"}, "takes no value"},
        {{"read", "--port", "COM1", "-x"}, "unknown option"},
        {{"read", "--port", "COM1", "--bogus"}, "unknown option"},
        {{"read", "--port", "COM1", "extra"}, "unexpected argument"},
        {{"read", "--port", "LPT1"}, "--port:"},
        {{"read", "--port", "COM1", "--baud", "250000"}, "--baud:"},
        {{"read", "--port", "COM1", "--timeout", "0"}, "--timeout:"},
        {{"write", "--port", "COM1", "--freq", "5000"}, "--freq: frequency \"5000\" MHz is beyond"},
        {{"write", "--port", "COM1", "--freq", "-433"}, "--freq: frequency \"-433\" is negative"},
        {{"write", "--port", "COM1", "--rate", "turbo"}, "--rate: unknown data rate \"turbo\""},
        {{"write", "--port", "COM1", "--id", "1.2.3.999"}, "--id:"},
        {{"write", "--port", "COM1", "--module-baud", "115200"}, "--module-baud: unknown module baud rate"},
        {{"write", "--port", "COM1", "--module-parity", "mark"}, "--module-parity: unknown parity"},
        {{"write", "--port", "COM1", "--dry-run", "--verify"}, "cannot be combined"},
        {{"batch", "--report", "r.csv", "--port", "COM1"}, "needs a plan file"},
        {{"batch", "p.csv", "q.csv", "--report", "r.csv", "--port", "COM1"}, "one plan file"},
        {{"batch", "p.csv", "--port", "COM1"}, "needs --report"},
        {{"batch", "p.csv", "--report", "r.csv"}, "needs --port"},
        {{"batch", "p.csv", "--report", "r.csv", "--port", "COM1", "--poll", "5"}, "--poll:"},
    };
    for (const Case& c : cases) {
        // The argv is built as in Parse, written out here because the arguments come from a vector
        // rather than an initializer list.
        std::vector<const char*> argv{"rq27m-cli"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const TParsed p = ParseArguments(int(argv.size()), argv.data());
        // SCOPED_TRACE prints the expected message part with any failure, since all cases share
        // one loop.
        SCOPED_TRACE(c.error);
        EXPECT_FALSE(p.Ok);
        EXPECT_NE(p.Error.find(c.error), std::string::npos) << p.Error;
        // Every usage error must be a single line: a '\n' anywhere in the message fails the case.
        EXPECT_EQ(p.Error.find('\n'), std::string::npos) << "one line";
    }
}
