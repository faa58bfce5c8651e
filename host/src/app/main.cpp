#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app/host_main.h"

namespace {

// A standard stream that the starter left closed would be taken by the next descriptor the
// process opens (the display connection, a socket of the web view) and every write to it would
// land there. Each closed one of 0, 1 and 2 is opened on /dev/null before anything else runs.
void openClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

}  // namespace

// Arguments are ignored.
int main() {
    openClosedStandardStreams();
    return quillory::app::hostMain();
}
