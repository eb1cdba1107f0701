// Starts programs on the display in $DISPLAY and measures them from outside.
//
//   startup_driver startup RUNS PROGRAM...
//     Starts each PROGRAM RUNS times, in turn and in a rotating order, after
//     three unmeasured rounds. Each prints "idle <CLOCK_MONOTONIC ns>" at its
//     first fully painted frame (bench/first_frame.h) and exits. Measured: the
//     time from just before the spawn to that line, and from wait4 the child's
//     CPU time and peak resident memory (ru_maxrss). Reported: medians, and
//     the medians of the per-round ratios of the first PROGRAM to each other.
//
//   startup_driver idle SECONDS PROGRAM [ARG...]
//     Starts PROGRAM and waits until it is idle: one second after its "idle"
//     line or, for a program that prints none, once its CPU time has not
//     changed for one second. Then reports the CPU time (utime+stime, and the
//     scheduler's run time summed over its threads) and the context switches
//     it used in SECONDS seconds, and ends it.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "median.h"

using morvalen::bench::Median;

namespace {

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "startup_driver: %s\n", message.c_str());
    std::exit(1);
}

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // the read end of the child's stdout
};

Child Spawn(const std::vector<std::string>& argv) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) Fail(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    Child child;
    const int status = posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (status != 0) Fail("cannot start " + argv[0] + ": " + std::strerror(status));
    child.out = pipeEnds[0];
    return child;
}

// Reads the child's "idle <ns>" line; 0 when the child ends or the time runs
// out without one.
long long ReadIdle(const Child& child, int timeoutMs) {
    std::string line;
    const long long deadline = NowNs() + static_cast<long long>(timeoutMs) * 1'000'000;
    while (line.find('\n') == std::string::npos) {
        const long long left = (deadline - NowNs()) / 1'000'000;
        if (left <= 0) return 0;
        pollfd ready{child.out, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[256];
        const ssize_t got = read(child.out, buffer, sizeof buffer);
        if (got <= 0) return 0;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    long long ns = 0;
    if (std::sscanf(line.c_str(), "idle %lld", &ns) != 1) return 0;
    return ns;
}

struct Run {
    double ms = 0;
    double cpuMs = 0;  // user + system, to the exit that follows the first frame
    double maxRssKb = 0;
};

double Ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

Run StartOnce(const std::string& program) {
    const long long start = NowNs();
    const Child child = Spawn({program});
    const long long idle = ReadIdle(child, 30'000);
    if (idle == 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
        Fail(program + " printed no idle line within 30 s");
    }
    int status = 0;
    rusage usage{};
    if (wait4(child.pid, &status, 0, &usage) != child.pid) Fail("wait4: " + program);
    close(child.out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(program + " did not exit with status 0 after its first frame");
    return {static_cast<double>(idle - start) / 1e6, Ms(usage.ru_utime) + Ms(usage.ru_stime),
            static_cast<double>(usage.ru_maxrss)};
}

std::string Base(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Startup(int runs, const std::vector<std::string>& programs) {
    const std::size_t n = programs.size();
    std::vector<std::vector<Run>> results(n);
    for (int round = -3; round < runs; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t which = (k + static_cast<std::size_t>(round + 3)) % n;
            const Run run = StartOnce(programs[which]);
            if (round >= 0) results[which].push_back(run);
        }
    }
    std::printf("startup: %d rounds after 3 unmeasured, programs started in turn, rotating order\n",
                runs);
    std::printf("%-18s %11s %13s %8s %13s %9s %13s\n", "program", "to idle ms", "min-max", "CPU ms",
                "min-max", "peak KiB", "min-max");
    auto column = [&](std::size_t k, double Run::*field) {
        std::vector<double> values;
        for (const Run& r : results[k]) values.push_back(r.*field);
        return values;
    };
    auto range = [](const std::vector<double>& values, const char* format) {
        char text[48];
        std::snprintf(text, sizeof text, format, *std::min_element(values.begin(), values.end()),
                      *std::max_element(values.begin(), values.end()));
        return std::string(text);
    };
    for (std::size_t k = 0; k < n; ++k) {
        const std::vector<double> ms = column(k, &Run::ms);
        const std::vector<double> cpu = column(k, &Run::cpuMs);
        const std::vector<double> rss = column(k, &Run::maxRssKb);
        std::printf("%-18s %11.1f %13s %8.1f %13s %9.0f %13s\n", Base(programs[k]).c_str(),
                    Median(ms), range(ms, "%.1f-%.1f").c_str(), Median(cpu),
                    range(cpu, "%.1f-%.1f").c_str(), Median(rss), range(rss, "%.0f-%.0f").c_str());
    }
    std::printf("medians of the per-round ratios:\n");
    for (std::size_t k = 1; k < n; ++k) {
        auto ratio = [&](double Run::*field) {
            std::vector<double> ratios;
            ratios.reserve(static_cast<std::size_t>(runs));
            for (int r = 0; r < runs; ++r)
                ratios.push_back(results[0][static_cast<std::size_t>(r)].*field /
                                 results[k][static_cast<std::size_t>(r)].*field);
            return Median(ratios);
        };
        std::printf("  %s / %s: to idle %.3f, CPU %.3f, peak memory %.3f\n",
                    Base(programs[0]).c_str(), Base(programs[k]).c_str(), ratio(&Run::ms),
                    ratio(&Run::cpuMs), ratio(&Run::maxRssKb));
    }
    return 0;
}

// CPU time of the whole process, in clock ticks: utime + stime of /proc/PID/stat.
long long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) Fail("cannot read /proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::stoll(field);
        if (index == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

struct Thread {
    std::string name;
    long long runNs = 0;
    long long switches = 0;
};

struct Threads {
    long long runNs = 0;
    long long switches = 0;
    int count = 0;
    std::map<std::string, Thread> byId;
};

// Summed over the process's threads: run time from schedstat, and voluntary
// plus involuntary context switches from status.
Threads ThreadTotals(pid_t pid) {
    Threads totals;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) Fail("cannot list " + tasks);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + entry->d_name;
        Thread thread;
        std::ifstream schedstat(task + "/schedstat");
        schedstat >> thread.runNs;
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Name:", 0) == 0)
                thread.name = line.substr(line.find_first_not_of(" \t", 5));
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                thread.switches += std::stoll(line.substr(line.find(':') + 1));
        }
        totals.runNs += thread.runNs;
        totals.switches += thread.switches;
        totals.byId[entry->d_name] = thread;
        ++totals.count;
    }
    closedir(dir);
    return totals;
}

void SleepMs(int ms) {
    timespec span{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
    while (nanosleep(&span, &span) != 0 && errno == EINTR) {
    }
}

int Idle(int seconds, const std::vector<std::string>& argv) {
    const Child child = Spawn(argv);
    // A program that reports its first frame says when it is idle, and is
    // then left one second to settle; for any other, idle is one second in
    // which it used no CPU time at all.
    const long long idle = ReadIdle(child, 5'000);
    if (idle != 0) {
        SleepMs(1000);
    } else {
        long long last = -1;
        int quiet = 0;
        for (int waited = 0; quiet < 10; waited += 100) {
            if (waited > 30'000) Fail(argv[0] + " never became idle in 30 s");
            const long long ticks = CpuTicks(child.pid);
            quiet = ticks == last ? quiet + 1 : 0;
            last = ticks;
            SleepMs(100);
        }
    }
    const long long ticks0 = CpuTicks(child.pid);
    const Threads before = ThreadTotals(child.pid);
    SleepMs(seconds * 1000);
    const long long ticks1 = CpuTicks(child.pid);
    const Threads after = ThreadTotals(child.pid);
    kill(child.pid, SIGTERM);
    waitpid(child.pid, nullptr, 0);
    close(child.out);
    const double tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf(
        "idle %s for %d s: utime+stime %lld ticks (%.0f ms), run time %.3f ms over %d "
        "threads, %lld context switches\n",
        Base(argv[0]).c_str(), seconds, ticks1 - ticks0,
        static_cast<double>(ticks1 - ticks0) * tick,
        static_cast<double>(after.runNs - before.runNs) / 1e6, after.count,
        after.switches - before.switches);
    // Which threads woke, if any did.
    for (const auto& [id, thread] : after.byId) {
        const auto was = before.byId.find(id);
        const Thread start = was == before.byId.end() ? Thread{} : was->second;
        if (thread.switches == start.switches && thread.runNs == start.runNs) continue;
        std::printf("  thread %s (%s): run time %.3f ms, %lld context switches\n", id.c_str(),
                    thread.name.c_str(), static_cast<double>(thread.runNs - start.runNs) / 1e6,
                    thread.switches - start.switches);
    }
    return 0;
}

int Usage() {
    std::fputs(
        "usage: startup_driver startup RUNS PROGRAM...\n"
        "       startup_driver idle SECONDS PROGRAM [ARG...]\n",
        stderr);
    return 2;
}

int PositiveNumber(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 1 || value > 10'000) {
        std::fprintf(stderr, "startup_driver: '%s' is not a count from 1 to 10000\n", text);
        std::exit(Usage());
    }
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) return Usage();
    const std::string mode = argv[1];
    const int count = PositiveNumber(argv[2]);
    const std::vector<std::string> rest(argv + 3, argv + argc);
    if (!std::getenv("DISPLAY")) Fail("DISPLAY is not set; start an X server (Xvfb) first");
    if (mode == "startup") return Startup(count, rest);
    if (mode == "idle") return Idle(count, rest);
    return Usage();
}
