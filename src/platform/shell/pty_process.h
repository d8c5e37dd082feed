// A program running on a pseudo-terminal of its own: started directly (no command line is
// parsed), watched without blocking, and ended and reaped when its owner lets go of it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace ixoral::platform {

class PtyProcess {
  public:
    // Starts `program` with argv[0] as its only argument on a new terminal of `columns` x `rows`,
    // with TERM set to `term`. nullptr when the terminal cannot be made or the program cannot be
    // executed (found out before this returns).
    static std::unique_ptr<PtyProcess> start(const std::string& program, const std::string& term,
                                             int columns, int rows);

    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;
    // A program still running is hung up on (SIGHUP, then SIGKILL) and reaped.
    ~PtyProcess();

    // The terminal's master side, non-blocking: the program's output is read from it and the
    // keys are written to it.
    int masterFd() const { return masterFd_; }
    pid_t pid() const { return pid_; }
    // Reaps the program if it has ended; true once it has.
    bool exited();
    // Whether the programs on the terminal are at work: input written to them is still unread,
    // or the foreground process is running (not waiting for anything).
    bool busy() const;

  private:
    PtyProcess(pid_t pid, int masterFd, int slaveFd)
        : pid_(pid), masterFd_(masterFd), slaveFd_(slaveFd) {}

    pid_t pid_;
    int masterFd_;
    int slaveFd_;  // kept to look at the input queue; -1 if it could not be opened
    bool reaped_ = false;
};

}  // namespace ixoral::platform
