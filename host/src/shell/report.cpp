/*
 * Builds failure reports for standard error, each naming the calling thread, and ends the process
 * at once on fatal errors. A name stored by setCurrentThreadName wins over the main-thread check
 * and the system's thread name.
 */
#include "shell/report.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quillory::shell {
namespace {

thread_local std::string tThreadName;

}  // namespace

std::string currentThreadName() {
    if (!tThreadName.empty()) return tThreadName;
    // On Linux the first thread's kernel thread id equals the process id, so this test picks out
    // the main thread.
    if (static_cast<pid_t>(syscall(SYS_gettid)) == getpid()) return "main";
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0]) return name;
    return "<unnamed>";
}

void setCurrentThreadName(std::string name) {
    // The system name is capped at 15 bytes, so "bridge-dispatcher" becomes "bridge-dispatch"; the
    // full name is kept in tThreadName.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    tThreadName = std::move(name);
}

void reportFailure(std::string_view message, std::source_location where) {
    const std::string report = "thread '" + currentThreadName() + "' failed at " +
                               where.file_name() + ":" + std::to_string(where.line()) + ":" +
                               std::to_string(where.column()) + ":\n" + std::string(message) + "\n";
    // Flushing stdout first keeps earlier ordinary output ahead of the report when both streams
    // share a terminal.
    std::fflush(stdout);
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

void fatalError(std::string_view message, std::source_location where) {
    reportFailure(message, where);
    std::fflush(stdout);
    // _Exit runs no atexit handlers or static destructors and need not flush streams, hence the
    // explicit flush just before.
    std::_Exit(101);
}

}  // namespace quillory::shell
