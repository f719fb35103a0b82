// The command-line programmer, run as a program against the module simulator.
// Usage: bench-cli [reads] [modules]   (default 200 reads, a batch of 100 modules)
//
// 1. "rq27m-cli read" as a whole process, from spawn to exit, against bin/rq27m-sim on a
//    pseudo-terminal: median, p90, p99 (goal: median under 50 ms).
// 2. A batch of N modules on one port. The benchmark plays the operator: when the batch says
//    "remove the module" it removes the simulated module (SIGUSR1), when it says "attach the
//    module" it attaches a fresh one (SIGUSR2). From the batch's --trace it adds up the time
//    the batch spends waiting on the line: each frame's round trip (TX to its answer), each
//    probe left unanswered (TX to the time-out, while no module is attached) and the pauses
//    between probes while the previous module is still attached. The rest of the wall-clock
//    time is what the tool itself adds (process start, plan, port, report, frame handling);
//    the goal is under 5 ms per module.
#include "bench/BenchClock.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace bench;

std::string BinDir()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string s = path;
    return s.substr(0, s.rfind('/'));
}

// Spawns argv with stdout to a pipe (returned in *out, non-blocking when asked) and stderr to
// errPath (or inherited when empty).
pid_t Spawn(const std::vector<std::string>& args, int* out, const std::string& errPath = std::string())
{
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (out) {
        if (pipe2(fds, O_CLOEXEC) != 0)
            return -1;
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    }
    if (!errPath.empty())
        posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (out) {
        close(fds[1]);
        *out = fds[0];
    }
    return rc == 0 ? pid : -1;
}

int Wait(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads whole lines from fd; false at end of file.
bool ReadLine(int fd, std::string& buffer, std::string& line)
{
    for (;;) {
        const size_t nl = buffer.find('\n');
        if (nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        buffer.append(chunk, size_t(n));
    }
}

double Pct(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv)
{
    const int reads = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    const int modules = argc > 2 ? std::max(2, std::atoi(argv[2])) : 100;
    const std::string bin = BinDir();
    char dir[] = "/tmp/rq27m-bench-cli-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("RQ27M_PORTS", dir, 1);
    signal(SIGPIPE, SIG_IGN);

    int simOut = -1;
    const pid_t sim = Spawn({bin + "/rq27m-sim", "--port", "7"}, &simOut);
    std::string simBuffer, line;
    while (sim > 0 && ReadLine(simOut, simBuffer, line) && line.rfind("READY", 0) != 0) {
    }
    if (sim <= 0 || line.rfind("READY", 0) != 0) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }

    // 1. read, whole process.
    std::vector<double> ms;
    int failures = 0;
    for (int i = 0; i < reads; ++i) {
        const int64_t start = NowNs();
        const pid_t p = Spawn({bin + "/rq27m-cli", "read", "--port", "COM7"}, nullptr);
        failures += Wait(p) != 0;
        ms.push_back(double(NowNs() - start) / 1e6);
    }
    std::printf("rq27m-cli read, whole process, %d runs: median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms"
                " (goal: median under 50 ms)%s\n",
                reads, Pct(ms, 50), Pct(ms, 90), Pct(ms, 99), *std::max_element(ms.begin(), ms.end()),
                failures ? " -- some reads failed" : "");

    // 2. A batch of modules, the benchmark swapping them.
    const std::string plan = std::string(dir) + "/plan.csv";
    const std::string report = std::string(dir) + "/report.csv";
    const std::string trace = std::string(dir) + "/trace.txt";
    {
        std::ofstream f(plan);
        f << "label,freq,rate,id,module_baud,module_parity\n";
        for (int i = 0; i < modules; ++i)
            f << "M-" << i + 1 << ",868.3,19200,10.0." << i / 256 << "." << i % 256 << ",9600,none\n";
    }
    const int pollMs = 20;
    int cliOut = -1;
    const int64_t start = NowNs();
    const pid_t cli = Spawn({bin + "/rq27m-cli", "batch", plan, "--report", report, "--port", "COM7", "--poll",
                             std::to_string(pollMs), "--wait", "10", "--trace"},
                            &cliOut, trace);
    std::string cliBuffer;
    bool first = true;
    while (ReadLine(cliOut, cliBuffer, line)) {
        if (line.find("remove the module") != std::string::npos) {
            kill(sim, SIGUSR1);
        } else if (line.find("attach the module") != std::string::npos) {
            if (!first)
                kill(sim, SIGUSR2);
            first = false;
        }
    }
    const int code = Wait(cli);
    const double totalMs = double(NowNs() - start) / 1e6;
    kill(sim, SIGTERM);
    Wait(sim);

    // The waits, from the trace.
    std::ifstream t(trace);
    double roundTrips = 0, silences = 0, pauses = 0;
    int answered = 0, unanswered = 0;
    double sent = -1, paused = -1;
    while (std::getline(t, line)) {
        double at = 0;
        char what[32] = {};
        if (std::sscanf(line.c_str(), "[ %lf] %31s", &at, what) != 2)
            continue;
        const std::string rest = line.substr(line.find(']') + 2);
        if (rest.rfind("TX ", 0) == 0) {
            if (paused >= 0)
                pauses += at - paused;
            paused = -1;
            sent = at;
        } else if (rest.rfind("RX AF", 0) == 0 && sent >= 0) {
            roundTrips += at - sent;
            ++answered;
            sent = -1;
        } else if (rest.rfind("-- no answer", 0) == 0 && sent >= 0) {
            silences += at - sent;
            ++unanswered;
            sent = -1;
        } else if (rest.find("next probe in") != std::string::npos) {
            paused = at;
        }
    }
    const double waitedMs = (roundTrips + silences + pauses) * 1000;
    const double toolMs = totalMs - waitedMs;
    std::printf("batch of %d modules (exit code %d, poll %d ms): total %.1f ms; on the line %.1f ms = %d round trips "
                "%.1f ms (%.3f ms each) + %d probes without a module %.1f ms + pauses between probes %.1f ms; "
                "the tool adds %.1f ms = %.2f ms per module (goal: under 5 ms); load average %.2f on %ld CPUs\n",
                modules, code, pollMs, totalMs, waitedMs, answered, roundTrips * 1000,
                answered ? roundTrips * 1000 / answered : 0.0, unanswered, silences * 1000, pauses * 1000, toolMs,
                toolMs / modules, LoadAverage(), sysconf(_SC_NPROCESSORS_ONLN));

    std::string cleanup = std::string("rm -rf '") + dir + "'";
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", dir);
    return failures || code != 0 ? 1 : 0;
}
