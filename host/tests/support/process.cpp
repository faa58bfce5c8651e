/*
 * Starts child processes with fork and execvpe, setting up the environment, standard streams and
 * process group from ProcessOptions, and reaps them later. Process records the decoded status as
 * soon as waitpid reports the end, so wait, running and stop agree afterwards, and the destructor
 * stops only a child not yet seen to end. runCapture builds on Process, sending standard output to
 * a temporary file and reading it back. The display fixture also uses environmentWith to build the
 * helpers' environments.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quillory::testing {

std::vector<std::string> environmentWith(const EnvChanges& changes) {
    std::vector<std::string> env;
    // Copies every current entry whose name is not in `changes`, then appends the changes that
    // carry a value. For example, {A: "1", B: nothing} drops any inherited A and B and adds "A=1".
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        // An entry with no '=' takes the whole entry as its name.
        const std::string name = entry.substr(0, entry.find('='));
        if (!changes.contains(name)) env.push_back(entry);
    }
    for (const auto& [name, value] : changes) {
        if (value) env.push_back(name + "=" + *value);
    }
    return env;
}

namespace {

int openOutput(const std::string& path) {
    if (path == "-") return -1;  // inherited
    // These descriptors are close-on-exec. The child dup2s them onto 1 and 2, and the copies made
    // by dup2 do not carry that flag.
    const int fd = path.empty()
                       ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                       : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    return fd;
}

int decode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // For example, a child ended by SIGTERM (15) gives 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

Process::Process(const ProcessOptions& options) : ownGroup_(options.ownProcessGroup) {
    if (options.argv.empty()) throw std::invalid_argument("no program");
    const int out = openOutput(options.stdoutPath);
    const int err = openOutput(options.stderrPath);
    int brokenPipe[2] = {-1, -1};
    if (options.stdoutBrokenPipe) {
        if (pipe2(brokenPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        // Only the write end is kept, so a write to it by the child meets a pipe with no reader.
        close(brokenPipe[0]);
    }

    std::vector<std::string> env = environmentWith(options.env);
    std::vector<char*> argv, envp;
    for (const auto& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        if (ownGroup_) setpgid(0, 0);
        // The child is killed if the parent dies. The getppid check covers a parent that died
        // before this took effect.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        if (options.stdoutBrokenPipe) {
            dup2(brokenPipe[1], 1);
        } else if (out >= 0) {
            dup2(out, 1);
        }
        if (err >= 0) dup2(err, 2);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        // The default disposition is restored so that a write into the broken pipe ends the child
        // with SIGPIPE, even if this process ignores that signal.
        signal(SIGPIPE, SIG_DFL);
        // These closes come after every dup2, so descriptor 1 or 2 really is closed at exec.
        if (options.closeStdout) close(1);
        if (options.closeStderr) close(2);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // setpgid is called in both the child and the parent, so the group exists before the parent
    // signals it, whichever side runs first.
    if (ownGroup_) setpgid(pid_, pid_);
    // The parent's copies are closed; only the child keeps the output descriptors.
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    if (brokenPipe[1] >= 0) close(brokenPipe[1]);
}

Process::~Process() {
    if (!status_) stop();
}

std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
    // A recorded status is returned at once, because waitpid cannot report a reaped child a second
    // time.
    if (status_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            status_ = decode(status);
            return status_;
        }
        // EINTR is retried; any other error, such as ECHILD, gives nothing.
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A zero timeout makes exactly one non-blocking waitpid check.
bool Process::running() { return !wait(std::chrono::milliseconds(0)); }

void Process::stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0) return;
    // A negative pid makes kill signal the whole process group.
    const pid_t target = ownGroup_ ? -pid_ : pid_;
    if (!status_) {
        kill(target, SIGTERM);
        if (!wait(grace)) {
            kill(target, SIGKILL);
            wait(std::chrono::seconds(10));
        }
    }
    // Whatever the process left in its group (web processes, say).
    if (ownGroup_) kill(target, SIGKILL);
}

std::optional<std::string> runCapture(const std::vector<std::string>& argv, const EnvChanges& env,
                                      std::chrono::milliseconds timeout) {
    // mkstemp fills in the X's in place and creates the file. Its descriptor is closed because the
    // child opens the path itself.
    char path[] = "/tmp/quillory-capture-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return std::nullopt;
    close(fd);
    std::optional<int> status;
    try {
        ProcessOptions options;
        options.argv = argv;
        options.env = env;
        options.stdoutPath = path;
        Process p(options);
        status = p.wait(timeout);
        // A run past the timeout is stopped. Its partial output is still read, then dropped below.
        if (!status) p.stop();
    } catch (const std::exception&) {
        unlink(path);
        return std::nullopt;
    }
    std::string out = readFile(path);
    unlink(path);
    // Output is given only for an exit status of 0.
    if (!status || *status != 0) return std::nullopt;
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string artefactPath(const std::string& folder, const std::string& name) {
    // create_directories does nothing for a folder that already exists, and it throws if it cannot
    // create one.
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

}  // namespace quillory::testing
