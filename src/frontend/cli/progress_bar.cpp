/*
 * Keeps one line of terminal text up to date while work runs. update() returns to the start of the
 * line, writes over the old text and marks the bar as drawn; finish() uses that mark to wipe the
 * line once. Nothing is written when the bar is disabled.
 */
#include "frontend/cli/progress_bar.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace ixoral::cli {

namespace {

constexpr int kBarWidth = 30;

std::string timeLeft(double seconds) {
    // Rounded to whole seconds before splitting: 3725.4 becomes 3725 and reads "1 h 2 min".
    const auto s = static_cast<long>(seconds + 0.5);
    if (s >= 3600) {
        return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min";
    }
    if (s >= 60) {
        return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    }
    return std::to_string(s) + " s";
}

}  // namespace

void ProgressBar::update(int32_t done, int32_t total) {
    if (!enabled_ || total <= 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first and the last call pass this limit, so a short job still shows its full bar.
    if (done < total && drawn_ && now - last_ < std::chrono::milliseconds(100)) {
        return;
    }
    last_ = now;
    // Multiplied in 64 bits before dividing; 175 of 350 fills 15 of 30 places.
    const int filled = static_cast<int>(static_cast<int64_t>(done) * kBarWidth / total);
    std::string line = "\r[" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] " +
                       std::to_string(done) + "/" + std::to_string(total) + " " + unit_ + ", " +
                       std::to_string(static_cast<int64_t>(done) * 100 / total) + " %";
    const std::chrono::duration<double> elapsed = now - start_;
    if (unit_ == "frames" && done > 0 && elapsed.count() > 0.0) {
        std::array<char, 32> rate{};
        std::snprintf(rate.data(), rate.size(), ", %.1f frames/s", done / elapsed.count());
        line += rate.data();
    }
    if (done > 0 && done < total) {
        // 10 s for 100 of 350 leaves 10 * 250 / 100 = 25 s.
        line += ", " + timeLeft(elapsed.count() * (total - done) / done) + " left";
    }
    out_ << line << "\033[K" << std::flush;
    drawn_ = true;
}

void ProgressBar::finish() {
    if (drawn_) {
        out_ << "\r\033[K" << std::flush;
        drawn_ = false;
    }
}

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace ixoral::cli
