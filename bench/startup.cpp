// Start-up to the first paint of every window: the program (through its
// twin startup_kobrela, which runs main()'s start-up and reports when both
// the panel and the console have painted) against a bare toolkit window
// (startup_bare), built with the same flags. The clock starts here, just
// before the child is spawned, and stops at the moment the child reports.
//
// The program runs with three audio set-ups: SDL's choice of driver as the
// environment leaves it (on a machine without a sound card every driver is
// tried and fails), SDL's "dummy" driver (no sound card), and SDL's "disk"
// driver writing to /dev/null (a sound card that opens). Each set-up starts
// twice: as a first run, with no settings file, and as a later run that finds
// one beside the program with every option set.
//
// Usage: startup [launches per program, default 20]
// Needs a display (e.g. under xvfb-run); the children use the platform that
// QT_QPA_PLATFORM names, or the toolkit's default.
// Prints "measure: value unit" lines (the median of the launches) and "#"
// comment lines with their minimum and maximum.

#include "startup_settings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef KOBRELA_BENCH_XCB
#include <xcb/xcb.h>
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
    const char* measure;
    std::vector<std::string> set;   // NAME=value
    std::vector<std::string> unset; // NAME
};

std::vector<std::string> Environment(const Setup& s) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const auto overridden = [&](const std::string& n) { return n == name; };
        const bool replaced =
            std::any_of(s.unset.begin(), s.unset.end(), overridden) ||
            std::any_of(s.set.begin(), s.set.end(), [&](const std::string& kv) {
                return kv.substr(0, kv.find('=')) == name;
            });
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), s.set.begin(), s.set.end());
    return env;
}

struct Times {
    double wallMs; // from the spawn to the report
    double cpuMs;  // the child's processor time, user and system
};

// The times of one launch, or nothing when the child failed or took longer
// than the limit.
std::optional<Times> Launch(const std::string& program, const std::vector<std::string>& env) {
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The toolkit's and the sound library's chatter would bury the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);

    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    const auto start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        std::fprintf(stderr, "startup: cannot start %s: %s\n", program.c_str(), std::strerror(rc));
        return std::nullopt;
    }

    std::string out;
    const auto deadline = start + std::chrono::seconds(20);
    char buf[256];
    while (out.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                   Clock::now())
                                 .count());
        if (poll(&p, 1, std::max(left, 1)) <= 0) {
            continue;
        }
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        out.append(buf, size_t(n));
    }
    close(fds[0]);
    kill(pid, SIGKILL); // normally gone already
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    const double cpuMs = (seconds(usage.ru_utime) + seconds(usage.ru_stime)) * 1e3;

    long long paintedNs = 0;
    if (std::sscanf(out.c_str(), "painted %lld", &paintedNs) != 1) {
        std::fprintf(stderr, "startup: %s did not report its first paint\n", program.c_str());
        return std::nullopt;
    }
    const auto painted = Clock::time_point(std::chrono::nanoseconds(paintedNs));
    return Times{std::chrono::duration<double, std::milli>(painted - start).count(), cpuMs};
}

struct Figure {
    double median, min, max;
};

Figure Summary(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

} // namespace

int main(int argc, char* argv[]) {
    const int launches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "startup: no display; run it under xvfb-run\n");
        return 1;
    }
#ifdef KOBRELA_BENCH_XCB
    // An X server resets when its last client leaves, which takes it some
    // 20 ms. A server started for the benchmark alone would reset after every
    // launch, and the next launch would wait for it, bare window and program
    // alike; no desktop does that. A connection held for the whole run keeps
    // the server from resetting.
    xcb_connection_t* keepServer = std::getenv("DISPLAY") ? xcb_connect(nullptr, nullptr) : nullptr;
#endif
    const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string bare = (here / "startup_bare").string();
    const std::string program = (here / "startup_kobrela").string();
    // The program's settings file is named after the executable and lies beside it.
    const std::filesystem::path settingsFile = here / "startup_kobrela.in4";
    const auto firstRun = [&] {
        std::error_code ignored;
        std::filesystem::remove(settingsFile, ignored);
        return true;
    };
    const auto storedRun = [&] {
        if (!WriteStoredSettings(settingsFile.string(), KOBRELA_SAMPLES_DIR)) {
            std::fprintf(stderr, "startup: cannot write %s\n", settingsFile.c_str());
            return false;
        }
        return true;
    };

    const Setup bareSetup{"start-up, bare window", {}, {}};
    const std::vector<Setup> audio = {
        {"default audio", {}, {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}},
        {"no sound card", {"SDL_AUDIODRIVER=dummy"}, {}},
        {"sound card", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"}, {}},
    };
    // The first runs, then the same set-ups finding the settings file.
    std::vector<std::string> measures;
    std::vector<Setup> setups;
    for (const char* start : {"start-up, ", "start-up, stored settings, "}) {
        for (const Setup& a : audio) {
            measures.push_back(std::string(start) + a.measure);
            setups.push_back(a);
        }
    }
    for (size_t k = 0; k < setups.size(); ++k) {
        setups[k].measure = measures[k].c_str();
    }
    const auto prepare = [&](size_t k) {
        return k < audio.size() ? firstRun() : storedRun();
    };

    // The first launches fill the system's caches (fonts, libraries), as a
    // program started before has; they do not count.
    Launch(bare, Environment(bareSetup));
    for (size_t k = 0; k < setups.size(); ++k) {
        if (!prepare(k)) {
            return 1;
        }
        Launch(program, Environment(setups[k]));
    }

    // Launches alternate, so that a change in the machine's load falls on
    // every program alike.
    std::vector<Times> bareTimes;
    std::vector<std::vector<Times>> times(setups.size());
    for (int i = 0; i < launches; ++i) {
        if (const auto t = Launch(bare, Environment(bareSetup))) {
            bareTimes.push_back(*t);
        }
        for (size_t k = 0; k < setups.size(); ++k) {
            if (!prepare(k)) {
                return 1;
            }
            if (const auto t = Launch(program, Environment(setups[k]))) {
                times[k].push_back(*t);
            }
        }
    }
    firstRun();
#ifdef KOBRELA_BENCH_XCB
    if (keepServer) {
        xcb_disconnect(keepServer);
    }
#endif

    // The processor time goes with the figures as a comment: unlike the
    // time to paint, it hardly changes when the machine is busy.
    auto print = [](const char* measure, const std::vector<Times>& v) {
        if (v.empty()) {
            std::printf("# %s: no launch reported\n", measure);
            return;
        }
        std::vector<double> wall, cpu;
        for (const Times& t : v) {
            wall.push_back(t.wallMs);
            cpu.push_back(t.cpuMs);
        }
        const Figure f = Summary(wall);
        const Figure c = Summary(cpu);
        std::printf("%s: %.1f ms\n# %s: min %.1f ms, max %.1f ms, %zu launches; "
                    "processor time %.1f ms (min %.1f, max %.1f)\n",
                    measure, f.median, measure, f.min, f.max, v.size(), c.median, c.min, c.max);
    };
    print(bareSetup.measure, bareTimes);
    for (size_t k = 0; k < setups.size(); ++k) {
        print(setups[k].measure, times[k]);
    }
    bool complete = !bareTimes.empty();
    for (const auto& v : times) {
        complete = complete && v.size() == bareTimes.size();
    }
    return complete ? 0 : 1;
}
