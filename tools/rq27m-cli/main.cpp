// rq27m-cli: reads and programs RQ_27M modules from the command line (see --help, man rq27m-cli).
#include "CliArgs.h"
#include "CliBatch.h"
#include "CliCommands.h"
#include "CliLink.h"

#include <signal.h>

#include <cstdio>

namespace {

// The first Ctrl+C (or SIGTERM) asks the command to stop where it safely can; a second one ends
// the program at once (the handler is gone by then).
void OnStopSignal(int sig)
{
    cli::gStopRequested.store(true);
    signal(sig, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv)
{
    const cli::TParsed parsed = cli::ParseArguments(argc, argv);
    if (!parsed.Ok) {
        cli::Error(parsed.Error);
        return cli::kExitUsage;
    }
    struct sigaction sa{};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const cli::TOptions& o = parsed.Options;
    switch (o.Command) {
    case cli::TCommand::Help:
        std::fputs(cli::UsageText(), stdout);
        return cli::kExitOk;
    case cli::TCommand::Ports:
        return cli::RunPorts(o);
    case cli::TCommand::Read:
        return cli::RunRead(o);
    case cli::TCommand::Write:
        return cli::RunWrite(o);
    case cli::TCommand::Batch:
        return cli::RunBatch(o);
    }
    return cli::kExitUsage;
}
