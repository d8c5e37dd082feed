// A machine without a window for the tests: keys come from a script, nothing sleeps, and the
// screen, the pixels, the palette and the beeps can be read back.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/image/screenshot.h"
#include "platform/machine/machine.h"

namespace ixoral::headless {

// Thrown when the program waits for a key and the script has nothing left: the test has seen
// what it wanted.
struct InputExhausted {};

class HeadlessMachine final : public platform::Host {
  public:
    using Stage = std::function<void(platform::Keyboard&)>;

    explicit HeadlessMachine(platform::CpuModel cpu = platform::CpuModel::I386);
    // With the retrace of `clock` (which must outlive the machine) instead of a stepped one.
    explicit HeadlessMachine(platform::RetraceClock& clock,
                             platform::CpuModel cpu = platform::CpuModel::I386);
    HeadlessMachine(const HeadlessMachine&) = delete;
    HeadlessMachine& operator=(const HeadlessMachine&) = delete;

    platform::Machine& machine() { return *machine_; }
    const platform::Machine& machine() const { return *machine_; }

    // The script. Each stage is typed only when the program next waits for a key with nothing
    // queued, so keys meant for a prompt are not eaten by a computation's key test before it.
    // Its typist waits for room in the keyboard's buffer: the keys a stage pushes are held and
    // moved in as the program takes keys, never dropped.
    HeadlessMachine& stage(Stage stage);
    HeadlessMachine& type(std::string_view text, uint8_t shiftState = platform::shift::kNone);
    HeadlessMachine& key(uint8_t scanCode, uint8_t shiftState = platform::shift::kNone);
    HeadlessMachine& enter() { return type("\r"); }
    HeadlessMachine& escape() { return type("\x1b"); }
    HeadlessMachine& ctrlC();
    // F12 in the window: a screenshot of what the display shows, taken into `directory` when
    // the program next waits for a key (no key reaches the program); see screenshots().
    HeadlessMachine& screenshot(std::filesystem::path directory);
    bool scriptDone() const { return stages_.empty(); }

    // Called at every key-waiting test, before it looks at the queue (for keys that must arrive
    // in the middle of a computation).
    std::function<void(HeadlessMachine&)> onKeyTest;
    // Called at every pump (every console call).
    std::function<void(HeadlessMachine&)> onPump;
    // Key-waiting tests since the start.
    uint64_t keyTests() const { return keyTests_; }

    // What the user would see.
    int beeps() const { return beeps_; }
    const std::vector<image::Screenshot>& screenshots() const { return screenshots_; }
    std::string textRow(int row) const;  // the 80 characters of a text row (CP437 bytes)
    std::string textAt(int row, int column, int length) const;
    uint8_t attributeAt(int row, int column) const;
    int pixel(int x, int y) const { return machine_->ega().pixel(x, y); }
    uint8_t paletteRegister(int index) const { return machine_->ega().paletteRegister(index); }
    // Writes what the display shows now as a 4:3 PNG file, for a person looking at a test's
    // result; the empty string on success, otherwise what went wrong.
    std::string savePng(const std::string& path) const;

    // platform::Host
    void pump(platform::Machine& machine) override;
    void idle(platform::Machine& machine) override;
    void keyTestCost() override;
    void beep() override { ++beeps_; }

  private:
    // Before machine_, which the first constructor gives a reference to it.
    platform::SteppedRetrace clock_;
    std::unique_ptr<platform::Machine> machine_;
    std::deque<Stage> stages_;
    int beeps_ = 0;
    std::vector<image::Screenshot> screenshots_;
    uint64_t keyTests_ = 0;
};

}  // namespace ixoral::headless
