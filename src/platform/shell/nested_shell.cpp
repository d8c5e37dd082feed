#include "platform/shell/nested_shell.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/machine/machine.h"
#include "platform/shell/pty_process.h"
#include "platform/shell/terminal_view.h"

namespace ixoral::platform {

namespace {

constexpr const char* kFallbackShell = "/bin/sh";
// What the emulator understands; programs pick their sequences by it.
constexpr const char* kTerminalType = "xterm";
constexpr int kPollTimeoutMs = 10;
constexpr int kReadsPerRound = 16;
// The shell counts as waiting for the user when it has neither written anything nor been at work
// for this long.
constexpr auto kQuietTime = std::chrono::milliseconds(80);

bool isExecutableFile(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode) && ::access(path, X_OK) == 0;
}

// Ctrl-C is an ordinary key for the shell while it runs; the previous setting comes back however
// the shell ends.
class BreakSuspension {
  public:
    explicit BreakSuspension(Keyboard& keyboard)
        : keyboard_(keyboard), previous_(keyboard.breakEnabled()) {
        keyboard_.setBreakEnabled(false);
    }
    BreakSuspension(const BreakSuspension&) = delete;
    BreakSuspension& operator=(const BreakSuspension&) = delete;
    ~BreakSuspension() { keyboard_.setBreakEnabled(previous_); }

  private:
    Keyboard& keyboard_;
    bool previous_;
};

// Hands the queued keys to the terminal. An extended key is the byte 0 and its scan code.
void forwardKeys(Keyboard& keyboard, TerminalView& view) {
    for (int byte = keyboard.takeRaw(); byte >= 0; byte = keyboard.takeRaw()) {
        if (byte != 0) {
            view.typeByte(static_cast<uint8_t>(byte));
            continue;
        }
        const int scanCode = keyboard.takeRaw();
        if (scanCode >= 0) {
            view.typeExtended(static_cast<uint8_t>(scanCode), keyboard.shiftFlags());
        }
    }
}

// Writes what the terminal has to send as far as the shell takes it now.
void sendInput(int fd, std::string& pending) {
    while (!pending.empty()) {
        const ssize_t written = ::write(fd, pending.data(), pending.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN) {
                pending.clear();  // the terminal is gone; the shell is ending
            }
            return;
        }
        pending.erase(0, static_cast<size_t>(written));
    }
}

// Reads the shell's output into the view and shows it; true when any arrived. A flood of
// output is taken in portions, so that keys (Ctrl-C above all) still get through between them.
bool receiveOutput(int fd, TerminalView& view, Machine& machine) {
    bool any = false;
    char buffer[4096];
    for (int portion = 0; portion < kReadsPerRound; ++portion) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            view.feed(std::string_view(buffer, static_cast<size_t>(got)));
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        break;  // nothing more for now, or the terminal was closed on the other side (EIO)
    }
    if (any) {
        view.draw(machine.text());
        for (int bells = view.takeBells(); bells > 0; --bells) {
            machine.beep();
        }
    }
    return any;
}

}  // namespace

std::string nestedShellProgram() {
    const char* shell = std::getenv("SHELL");
    if (shell != nullptr && *shell != '\0' && isExecutableFile(shell)) {
        return shell;
    }
    return kFallbackShell;
}

bool runNestedShell(Machine& machine) {
    return runShellProgram(machine, nestedShellProgram());
}

bool runShellProgram(Machine& machine, const std::string& program) {
    std::unique_ptr<PtyProcess> shell =
        PtyProcess::start(program, kTerminalType, TextScreen::kColumns, TextScreen::kRows);
    if (!shell) {
        return false;
    }
    Keyboard& keyboard = machine.keyboard();
    const BreakSuspension suspension(keyboard);
    TerminalView view;
    view.draw(machine.text());
    auto lastActivity = std::chrono::steady_clock::now();

    for (;;) {
        machine.host().pump(machine);
        forwardKeys(keyboard, view);
        sendInput(shell->masterFd(), view.pendingInput());

        pollfd poller{shell->masterFd(), POLLIN, 0};
        if (!view.pendingInput().empty()) {
            poller.events |= POLLOUT;
        }
        ::poll(&poller, 1, kPollTimeoutMs);
        if (receiveOutput(shell->masterFd(), view, machine)) {
            lastActivity = std::chrono::steady_clock::now();
        }
        if (shell->exited()) {
            receiveOutput(shell->masterFd(), view, machine);
            return true;
        }
        if (shell->busy()) {
            lastActivity = std::chrono::steady_clock::now();
        } else if (keyboard.empty() && view.pendingInput().empty() &&
                   std::chrono::steady_clock::now() - lastActivity >= kQuietTime) {
            machine.host().idle(machine);
        }
    }
}

}  // namespace ixoral::platform
