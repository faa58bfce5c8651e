#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillory::testing {

// Environment changes: a value sets the variable, nothing unsets it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// The current environment with `changes` applied.
std::vector<std::string> environmentWith(const EnvChanges& changes);

struct ProcessOptions {
    std::vector<std::string> argv;
    EnvChanges env;
    std::string stdoutPath;         // empty: /dev/null; "-": this process's own
    std::string stderrPath;         // empty: /dev/null; "-": this process's own
    bool stdoutBrokenPipe = false;  // standard output a pipe whose reading end is already closed
    bool closeStdout = false;       // standard output closed: descriptor 1 is not open at exec
    bool closeStderr = false;       // standard error closed: descriptor 2 is not open at exec
    bool ownProcessGroup = true;    // so that stop() also ends what it started
};

// A child process, ended (its whole process group) when the object goes away.
class Process {
public:
    explicit Process(const ProcessOptions& options);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t pid() const { return pid_; }

    // The exit status (128 + n for a signal n) once it has ended within `timeout`, or nothing.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    bool running();

    // SIGTERM, then SIGKILL after `grace`, to the whole group; waits for the process.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

private:
    pid_t pid_ = -1;
    bool ownGroup_ = true;
    std::optional<int> status_;
};

// Runs `argv` to its end (at most `timeout`) and gives its standard output, or nothing when it
// failed to start, ended with a non-zero status or took too long.
std::optional<std::string> runCapture(const std::vector<std::string>& argv,
                                      const EnvChanges& env = {},
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

std::string readFile(const std::string& path);

// `folder`/`name`, with `folder` created: where a suite keeps what a run wrote, to look at after.
std::string artefactPath(const std::string& folder, const std::string& name);

}  // namespace quillory::testing
