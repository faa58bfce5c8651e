// bench-startup [RUNS]
//
// Starts the host RUNS times (default 5) on an X server of its own (Xvfb + openbox + xcompmgr) and
// prints, per run and as the median: the time from exec to the splash page loaded, to the main
// page's DOMContentLoaded and to the main window shown; and, one second after the swap, the
// resident memory of the host and of its web processes.
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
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

double epochMs() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0;
}

std::map<std::string, double> stamps(const std::string& errText) {
    std::map<std::string, double> found;
    std::istringstream in(errText);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("bench: ")) continue;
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

std::vector<ProcInfo> allProcesses() {
    std::vector<ProcInfo> list;
    DIR* dir = opendir("/proc");
    while (dirent* e = readdir(dir)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t ppid;
        rest >> state >> ppid;
        list.push_back({pid, ppid, text.substr(open + 1, close - open - 1)});
    }
    closedir(dir);
    return list;
}

long statusKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(field + ":")) return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

long pssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("Pss:")) return std::atol(line.c_str() + 4);
    }
    return 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Run {
    double splashLoaded = 0, mainLoaded = 0, mainShown = 0;  // ms from exec
    double hostRss = 0, webRss = 0, hostPss = 0, webPss = 0;  // MiB
    int webProcesses = 0;
};

std::optional<Run> runOnce(DisplaySession& session, int index) {
    const std::string err = session.home.path() + "/run-" + std::to_string(index) + ".err";
    ProcessOptions options;
    options.argv = {QUILLORY_STARTUP_PROBE};
    options.env = session.environment();
    options.stderrPath = err;
    const double exec = epochMs();
    Process host(options);

    std::map<std::string, double> s;
    const bool complete = waitFor(
        [&] {
            s = stamps(readFile(err));
            return s.contains("main-shown") && s.contains("main-dcl") && s.contains("splash-loaded");
        },
        30s, 10ms);
    if (!complete) {
        std::cerr << "run " << index << ": incomplete; stderr:\n" << readFile(err);
        return std::nullopt;
    }
    std::this_thread::sleep_for(1s);

    Run run;
    run.splashLoaded = s["splash-loaded"] - exec;
    run.mainLoaded = s["main-dcl"] - exec;
    run.mainShown = s["main-shown"] - exec;
    // The host and everything it started.
    const auto processes = allProcesses();
    std::vector<pid_t> family = {host.pid()};
    for (std::size_t i = 0; i < family.size(); ++i) {
        for (const auto& p : processes) {
            if (p.ppid == family[i]) family.push_back(p.pid);
        }
    }
    for (pid_t pid : family) {
        const double rss = statusKb(pid, "VmRSS") / 1024.0, pss = pssKb(pid) / 1024.0;
        if (pid == host.pid()) {
            run.hostRss = rss;
            run.hostPss = pss;
        } else {
            run.webRss += rss;
            run.webPss += pss;
            ++run.webProcesses;
        }
    }
    if (auto main = session.x11.find(host.pid(), "main")) requestClose(session.display, main->id);
    if (!host.wait(20s)) host.stop();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        DisplaySession session("bench-startup");
        std::vector<Run> results;
        std::printf("%-4s %14s %14s %14s %10s %10s %10s %10s %4s\n", "run", "splash-load", "main-DCL",
                    "main-shown", "host-RSS", "web-RSS", "host-PSS", "web-PSS", "subs");
        std::printf("%-4s %14s %14s %14s %10s %10s %10s %10s %4s\n", "", "ms", "ms", "ms", "MiB",
                    "MiB", "MiB", "MiB", "n");
        for (int i = 0; i < runs; ++i) {
            auto run = runOnce(session, i + 1);
            if (!run) return 1;
            results.push_back(*run);
            std::printf("%-4d %14.0f %14.0f %14.0f %10.1f %10.1f %10.1f %10.1f %4d\n", i + 1,
                        run->splashLoaded, run->mainLoaded, run->mainShown, run->hostRss, run->webRss,
                        run->hostPss, run->webPss, run->webProcesses);
        }
        auto col = [&](double Run::*field) {
            std::vector<double> v;
            for (const auto& r : results) v.push_back(r.*field);
            return median(v);
        };
        std::printf("%-4s %14.0f %14.0f %14.0f %10.1f %10.1f %10.1f %10.1f\n", "med",
                    col(&Run::splashLoaded), col(&Run::mainLoaded), col(&Run::mainShown),
                    col(&Run::hostRss), col(&Run::webRss), col(&Run::hostPss), col(&Run::webPss));
        std::printf("\nexec -> splash page loaded (load event):  %.0f ms (median of %d)\n",
                    col(&Run::splashLoaded), runs);
        std::printf("exec -> main page loaded (DOMContentLoaded): %.0f ms; goal under 1000 ms: %s\n",
                    col(&Run::mainLoaded), col(&Run::mainLoaded) < 1000 ? "met" : "NOT met");
        std::printf("exec -> main window shown:                %.0f ms\n", col(&Run::mainShown));
        std::printf("one second after the swap: host %.0f MiB RSS, its %d web processes (network and "
                    "page) %.0f MiB RSS; %.0f MiB PSS all together\n",
                    col(&Run::hostRss), results.back().webProcesses, col(&Run::webRss),
                    col(&Run::hostPss) + col(&Run::webPss));
    } catch (const std::exception& e) {
        std::cerr << "bench-startup: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
