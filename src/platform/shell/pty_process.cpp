#include "platform/shell/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

extern char** environ;

namespace ixoral::platform {

namespace {

// The environment of the child: ours with TERM replaced, and without LINES and COLUMNS, so that
// programs take the size from the terminal.
std::vector<std::string> childEnvironment(const std::string& term) {
    std::vector<std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("TERM=") || text.starts_with("LINES=") ||
            text.starts_with("COLUMNS=")) {
            continue;
        }
        result.emplace_back(text);
    }
    result.push_back("TERM=" + term);
    return result;
}

void closeIfOpen(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

// Writes the errno of a failed exec to the parent. Only async-signal-safe calls from here on.
[[noreturn]] void failChild(int reportFd) {
    const int error = errno;
    ssize_t ignored = ::write(reportFd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

}  // namespace

std::unique_ptr<PtyProcess> PtyProcess::start(const std::string& program, const std::string& term,
                                              int columns, int rows) {
    // Everything the child needs is built before the fork: between fork and exec only
    // async-signal-safe calls are allowed.
    std::vector<std::string> environment = childEnvironment(term);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};

    // The exec report: closed by a successful exec, so the parent reads end-of-file then, and
    // the errno of the failure otherwise.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return nullptr;
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    int masterFd = -1;
    const pid_t pid = ::forkpty(&masterFd, nullptr, nullptr, &size);
    if (pid < 0) {
        closeIfOpen(report[0]);
        closeIfOpen(report[1]);
        return nullptr;
    }
    if (pid == 0) {
        ::close(report[0]);
        // Signals the parent handles or ignores start at their defaults in the shell.
        for (const int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP}) {
            ::signal(signal, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(program.c_str(), argv, envp.data());
        failChild(report[1]);
    }

    ::close(report[1]);
    int childError = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    ::fcntl(masterFd, F_SETFD, FD_CLOEXEC);
    const char* slaveName = ::ptsname(masterFd);
    const int slaveFd =
        slaveName != nullptr ? ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    std::unique_ptr<PtyProcess> process(new PtyProcess(pid, masterFd, slaveFd));
    if (got != 0) {
        return nullptr;  // the destructor reaps the child that could not exec
    }
    ::fcntl(masterFd, F_SETFL, ::fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    return process;
}

bool PtyProcess::exited() {
    if (reaped_) {
        return true;
    }
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid_ || (result < 0 && errno == ECHILD)) {
        reaped_ = true;
    }
    return reaped_;
}

bool PtyProcess::busy() const {
    int unread = 0;
    if (slaveFd_ >= 0 && ::ioctl(slaveFd_, FIONREAD, &unread) == 0 && unread > 0) {
        return true;
    }
    const pid_t foreground = ::tcgetpgrp(masterFd_);
    if (foreground <= 0) {
        return false;
    }
    // The state is the field after the parenthesised command name, which may hold blanks.
    std::ifstream stat("/proc/" + std::to_string(foreground) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) {
        return false;
    }
    const char state = line[close + 2];
    return state == 'R' || state == 'D';
}

PtyProcess::~PtyProcess() {
    if (!exited()) {
        ::kill(pid_, SIGHUP);
        // Give it a moment to go on its own, then insist.
        for (int i = 0; i < 20 && !exited(); ++i) {
            ::poll(nullptr, 0, 5);
        }
        if (!exited()) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    closeIfOpen(slaveFd_);
    closeIfOpen(masterFd_);
}

}  // namespace ixoral::platform
