// A progress bar on a terminal: rows (or frames) done, the share done, the frames a second and
// the time left, redrawn in place
// at most ten times a second; nothing at all when it is not drawn on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace ixoral::cli {

class ProgressBar {
  public:
    // `unit` names what is counted ("rows", "frames"); the rate is told for frames.
    ProgressBar(std::ostream& out, bool enabled, std::string unit = "rows")
        : out_(out), enabled_(enabled), unit_(std::move(unit)) {}

    void update(int32_t done, int32_t total);
    // Clears the bar's line.
    void finish();

  private:
    std::ostream& out_;
    bool enabled_;
    std::string unit_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

// Whether standard error is a terminal.
bool standardErrorIsTerminal();

}  // namespace ixoral::cli
