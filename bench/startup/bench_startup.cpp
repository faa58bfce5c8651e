// bench-startup [RUNS]
//
// Starts the host (startup-probe) and the floor (bare-view: a bare WebKitGTK program with the same
// two-window layout on the same dist/) RUNS times each (default 5), alternating, on one X server
// of its own (Xvfb + openbox + xcompmgr), and prints per run and as min / median / max: the time
// from exec to the splash page loaded, to the main page's DOMContentLoaded, to the swap (the
// splash window closed) and to the main window shown; one second after the swap, the resident
// memory of the program and of its web processes; the ratios of the host to the floor. A run
// whose splash page had not loaded when its window closed is shown and counted as such.
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "session.h"

using namespace quillory::testing;
using namespace std::chrono_literals;

namespace {

// Gives wall-clock epoch milliseconds, the same basis as the g_get_real_time stamps, so exec can
// be subtracted from them.
double epochMs() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0;
}

// Collects "bench: EVENT MS" lines from stderr text. Other lines are skipped and lines whose
// number does not parse are dropped. emplace keeps the first value of a repeated event. For
// example, "bench: main-dcl 1000.5" gives {"main-dcl", 1000.5}.
std::map<std::string, double> stamps(const std::string& errText) {
    std::map<std::string, double> found;
    std::istringstream in(errText);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("bench: ")) continue;
        // 7 is the length of "bench: ".
        std::istringstream l(line.substr(7));
        std::string event;
        double ms;
        if (l >> event >> ms) found.emplace(event, ms);
    }
    return found;
}

struct ProcInfo {
    pid_t pid;
    pid_t ppid;
    std::string name;
};

// Lists the processes under /proc with their parent pids. The name is taken between the first '('
// and the last ')' of stat, since a name may itself hold ")" or spaces. After ") " come the state
// letter and the parent pid.
std::vector<ProcInfo> allProcesses() {
    std::vector<ProcInfo> list;
    DIR* dir = opendir("/proc");
    while (dirent* e = readdir(dir)) {
        const pid_t pid = std::atoi(e->d_name);
        // atoi gives 0 for non-numeric entries such as "self", so they are skipped.
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        // close + 2 skips the ") " that follows the name.
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t ppid;
        rest >> state >> ppid;
        list.push_back({pid, ppid, text.substr(open + 1, close - open - 1)});
    }
    closedir(dir);
    return list;
}

// Reads a kB field of /proc/PID/status. For example, "VmRSS:    5120 kB" gives 5120, because atol
// skips the spaces and stops at " kB". It returns 0 when the field or the process is gone.
long statusKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(field + ":")) return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

// Reads the proportional set size, which splits shared pages among the processes that map them, so
// summing it over the family does not count shared memory twice. It returns 0 when unreadable.
long pssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("Pss:")) return std::atol(line.c_str() + 4);
    }
    return 0;
}

// Takes a copy to sort. An even count averages the two middle values, so {4, 1, 3, 2} gives (2 +
// 3) / 2 = 2.5. An empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Holds one run's figures. Times are ms after exec, and 0 means the stamp never came.
struct Run {
    double splashLoaded = 0, mainLoaded = 0, mainShown = 0, swap = 0;  // ms from exec
    // Where the main page's time goes: exec to its navigation start (the program, its windows and
    // the web process), to the end of the document's response, to domInteractive (the document
    // parsed), and to DOMContentLoaded (the module script fetched and run).
    double mainNav = 0, mainResponse = 0, mainInteractive = 0;
    bool splashLoadedBeforeSwap = false;  // else the splash window closed before its page loaded
    double hostRss = 0, webRss = 0, hostPss = 0, webPss = 0;  // MiB
    // Counts the descendants of the program that were added into webRss and webPss.
    int webProcesses = 0;
};

// Holds the display name, which is also the key in results, and the command line.
struct Program {
    const char* name;
    std::vector<std::string> argv;
};

// Starts the program with stderr in a file named per run and polls that file every 10 ms, for up
// to 30 s, until main-shown, main-dcl and splash-closed have appeared. If they do not, it prints
// the stderr, stops the program and returns nothing. Otherwise it waits one second, rereads the
// stamps, measures the process tree, closes the main window and waits for the program to exit.
std::optional<Run> runOnce(DisplaySession& session, const Program& program, int index) {
    const std::string err = session.home.path() + "/run-" + std::to_string(index) + ".err";
    ProcessOptions options;
    options.argv = program.argv;
    options.env = session.environment();
    options.stderrPath = err;
    // Taken just before the process is started, so every time includes the program's own start.
    const double exec = epochMs();
    Process host(options);

    std::map<std::string, double> s;
    const bool complete = waitFor(
        [&] {
            s = stamps(readFile(err));
            return s.contains("main-shown") && s.contains("main-dcl") &&
                   s.contains("splash-closed");
        },
        30s, 10ms);
    if (!complete) {
        std::cerr << "run " << index << " (" << program.name << "): incomplete; stderr:\n"
                  << readFile(err);
        host.stop();
        return std::nullopt;
    }
    // The second read also picks up splash-loaded and main-* stamps written after the poll ended.
    std::this_thread::sleep_for(1s);
    s = stamps(readFile(err));

    Run run;
    // A missing splash stamp, or one later than splash-closed, marks the run as splash not loaded.
    // main then leaves such runs out of the splash figures.
    run.splashLoadedBeforeSwap =
        s.contains("splash-loaded") && s["splash-loaded"] <= s["splash-closed"];
    run.splashLoaded = s.contains("splash-loaded") ? s["splash-loaded"] - exec : 0;
    run.mainLoaded = s["main-dcl"] - exec;
    run.mainShown = s["main-shown"] - exec;
    run.swap = s["splash-closed"] - exec;
    run.mainNav = s.contains("main-nav") ? s["main-nav"] - exec : 0;
    run.mainResponse = s.contains("main-response") ? s["main-response"] - exec : 0;
    run.mainInteractive = s.contains("main-interactive") ? s["main-interactive"] - exec : 0;
    // The program and everything it started.
    const auto processes = allProcesses();
    // A breadth-first walk. family grows while it is scanned, so grandchildren are reached when
    // their parent's turn comes. An index is used because push_back would invalidate iterators.
    std::vector<pid_t> family = {host.pid()};
    for (std::size_t i = 0; i < family.size(); ++i) {
        for (const auto& p : processes) {
            if (p.ppid == family[i]) family.push_back(p.pid);
        }
    }
    for (pid_t pid : family) {
        // Divides kB by 1024 to get MiB.
        const double rss = statusKb(pid, "VmRSS") / 1024.0, pss = pssKb(pid) / 1024.0;
        // The started process counts as the host. Every descendant counts as a web process.
        if (pid == host.pid()) {
            run.hostRss = rss;
            run.hostPss = pss;
        } else {
            run.webRss += rss;
            run.webPss += pss;
            ++run.webProcesses;
        }
    }
    // Closing the main window through the window manager is the normal way out. A program still
    // running after 20 s is stopped.
    if (auto main = session.x11.find(host.pid(), "main")) requestClose(session.display, main->id);
    if (!host.wait(20s)) host.stop();
    return run;
}

struct Figures {
    double min, median, max;
};

// Reads one field from every run through a pointer to member and returns its min, median and max.
// An empty list gives {0, 0, 0}.
Figures figures(const std::vector<Run>& runs, double Run::*field) {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.*field);
    if (v.empty()) return {0, 0, 0};
    return {*std::min_element(v.begin(), v.end()), median(v),
            *std::max_element(v.begin(), v.end())};
}

}  // namespace

int main(int argc, char** argv) {
    // Same clamping as the run count argument: at least 1, and 5 by default.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::vector<Program> programs = {
        {"quillory", {QUILLORY_STARTUP_PROBE}},
        {"bare-view", {QUILLORY_BARE_VIEW, QUILLORY_DIST}},
    };
    try {
        // One X session serves all runs. A failure to set it up, or any thrown exception, is
        // printed and gives exit code 1.
        DisplaySession session("bench-startup");
        std::map<std::string, std::vector<Run>> results;
        int failed = 0;
        std::printf("%-4s %-10s %12s %12s %12s %12s %9s %9s %9s %4s %s\n", "run", "program",
                    "splash-load", "main-DCL", "swap", "main-shown", "host-RSS", "web-RSS",
                    "all-PSS", "subs", "");
        std::printf("%-4s %-10s %12s %12s %12s %12s %9s %9s %9s %4s\n", "", "", "ms", "ms", "ms",
                    "ms", "MiB", "MiB", "MiB", "n");
        for (int i = 0; i < runs; ++i) {
            // Alternating, and each pair in turned order, so that neither always goes first.
            for (int k = 0; k < 2; ++k) {
                // For even i, quillory runs first; for odd i, bare-view does. The index 2 * i + k
                // + 1 numbers the runs 1 to 2 * runs, so every stderr file is distinct.
                const Program& program = programs[(i + k) % 2];
                auto run = runOnce(session, program, 2 * i + k + 1);
                // A failed run is counted but not added to results or printed as a row.
                if (!run) {
                    ++failed;
                    continue;
                }
                results[program.name].push_back(*run);
                // The splash column shows "-" when the splash had not loaded before the swap. Both
                // notes print joined by "; " when both apply. The to_string temporary lives to the
                // end of the full expression, so its c_str stays valid inside printf.
                std::printf("%-4d %-10s %12s %12.0f %12.0f %12.0f %9.1f %9.1f %9.1f %4d %s%s\n",
                            i + 1, program.name,
                            run->splashLoadedBeforeSwap
                                ? std::to_string(std::lround(run->splashLoaded)).c_str()
                                : "-",
                            run->mainLoaded, run->swap, run->mainShown, run->hostRss, run->webRss,
                            run->hostPss + run->webPss, run->webProcesses,
                            run->splashLoadedBeforeSwap ? "" : "splash not loaded before the swap",
                            run->mainLoaded > run->swap
                                ? (run->splashLoadedBeforeSwap ? "main loaded after the swap"
                                                               : "; main loaded after the swap")
                                : "");
                // Flushed so each row appears as soon as its run ends, even when stdout is a pipe.
                std::fflush(stdout);
            }
        }
        std::printf("\n");
        for (const auto& program : programs) {
            // Using operator[] yields an empty list for a program with no complete run, so its
            // figures print as 0.
            const auto& list = results[program.name];
            int noSplash = 0, mainLate = 0;
            for (const auto& r : list) {
                noSplash += r.splashLoadedBeforeSwap ? 0 : 1;
                mainLate += r.mainLoaded > r.swap ? 1 : 0;
            }
            const Figures dcl = figures(list, &Run::mainLoaded),
                          shown = figures(list, &Run::mainShown);
            // The splash median covers only runs whose splash loaded before the swap, and that
            // count is printed next to it.
            std::vector<Run> loaded;
            for (const auto& r : list)
                if (r.splashLoadedBeforeSwap) loaded.push_back(r);
            const Figures splash = figures(loaded, &Run::splashLoaded);
            std::printf(
                "%s (%zu runs): exec -> main DOMContentLoaded median %.0f ms (min %.0f, max %.0f); "
                "-> main shown %.0f ms; -> splash loaded %.0f ms (%zu runs)\n",
                program.name, list.size(), dcl.median, dcl.min, dcl.max, shown.median,
                splash.median, loaded.size());
            // The "+" segments are differences of medians of different fields. They need not come
            // from the same run, so they need not add up exactly.
            const double nav = figures(list, &Run::mainNav).median,
                         response = figures(list, &Run::mainResponse).median,
                         interactive = figures(list, &Run::mainInteractive).median;
            std::printf(
                "  main page, medians from exec: navigation start %.0f ms, response end %.0f ms "
                "(+%.0f), domInteractive %.0f ms (+%.0f), DOMContentLoaded %.0f ms (+%.0f)\n",
                nav, response, response - nav, interactive, interactive - response, dcl.median,
                dcl.median - interactive);
            std::printf(
                "  splash not loaded before the swap: %d of %zu runs; main page loaded after the "
                "swap: %d\n",
                noSplash, list.size(), mainLate);
            std::printf(
                "  one second after the swap: host %.0f MiB RSS, web processes %.0f MiB RSS, %.0f "
                "MiB PSS all together\n",
                figures(list, &Run::hostRss).median, figures(list, &Run::webRss).median,
                figures(list, &Run::hostPss).median + figures(list, &Run::webPss).median);
        }
        // The ratios print only when both programs have runs, so no median comes from an empty
        // list.
        const auto& q = results["quillory"];
        const auto& b = results["bare-view"];
        if (!q.empty() && !b.empty()) {
            // Sums each run's host and web RSS first, then takes the median of those totals.
            const auto total = [](const std::vector<Run>& l) {
                std::vector<double> v;
                for (const auto& r : l) v.push_back(r.hostRss + r.webRss);
                return median(v);
            };
            std::printf(
                "ratios (medians) quillory / bare-view: exec -> main DOMContentLoaded %.2f; "
                "-> main shown %.2f; total RSS %.2f\n",
                figures(q, &Run::mainLoaded).median / figures(b, &Run::mainLoaded).median,
                figures(q, &Run::mainShown).median / figures(b, &Run::mainShown).median,
                total(q) / total(b));
        }
        // Failed runs are reported but leave the exit code at 0.
        if (failed) std::printf("%d runs did not complete (see above)\n", failed);
    } catch (const std::exception& e) {
        std::cerr << "bench-startup: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
