// Another copy of the game on the same user directory, in a process of its
// own: what it remembers of the file is its own, as in a second program.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "board/GlobalData.h"

namespace support {

// Runs `work` in the other copy, which has just started: it has read the
// profiles as a start reads them. True when `work` returned true there.
inline bool AsAnotherCopy(const std::function<bool()>& work) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        GlobalData* data = GlobalData::Instance();
        data->tellWriteFailure = nullptr;
        data->profiles.clear();
        data->curProfileId = 0;
        data->LoadProfiles();
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another copy stopped while it holds the user directory's lock (suspended,
// in a debugger, on a hung disk); it goes when the object goes, or at End.
class StoppedCopy {
public:
    explicit StoppedCopy(const std::string& dir) {
        pid = fork();
        if (pid == 0) {
            const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
            raise(SIGSTOP);
            _exit(0);
        }
        int status = 0;
        stopped = pid > 0 && waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    ~StoppedCopy() { End(); }
    StoppedCopy(const StoppedCopy&) = delete;
    StoppedCopy& operator=(const StoppedCopy&) = delete;
    void End() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    bool stopped = false;

private:
    pid_t pid = -1;
};

}  // namespace support
