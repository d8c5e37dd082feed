#include "frontend/headless/headless_machine.h"

#include "frontend/image/png_image.h"

namespace ixoral::headless {

// The stepped clock is a member, declared before the machine: it exists by the time the machine
// is made. (A constructor delegating with `clock_` would name a member of an object whose
// construction has not begun.)
HeadlessMachine::HeadlessMachine(platform::CpuModel cpu)
    : machine_(std::make_unique<platform::Machine>(*this, clock_, platform::Font::load(), cpu)) {}

HeadlessMachine::HeadlessMachine(platform::RetraceClock& clock, platform::CpuModel cpu)
    : machine_(std::make_unique<platform::Machine>(*this, clock, platform::Font::load(), cpu)) {}

HeadlessMachine& HeadlessMachine::stage(Stage stage) {
    stages_.push_back(std::move(stage));
    return *this;
}

HeadlessMachine& HeadlessMachine::type(std::string_view text, uint8_t shiftState) {
    return stage([text = std::string(text), shiftState](platform::Keyboard& keyboard) {
        keyboard.typeText(text, shiftState);
    });
}

HeadlessMachine& HeadlessMachine::key(uint8_t scanCode, uint8_t shiftState) {
    return stage([scanCode, shiftState](platform::Keyboard& keyboard) {
        keyboard.typeExtended(scanCode, shiftState);
    });
}

HeadlessMachine& HeadlessMachine::ctrlC() {
    return stage([](platform::Keyboard& keyboard) { keyboard.pushBreak(); });
}

HeadlessMachine& HeadlessMachine::screenshot(std::filesystem::path directory) {
    return stage([this, directory = std::move(directory)](platform::Keyboard&) {
        screenshots_.push_back(image::takeScreenshot(*machine_, directory));
    });
}

void HeadlessMachine::pump(platform::Machine&) {
    if (onPump) {
        onPump(*this);
    }
}

void HeadlessMachine::idle(platform::Machine& machine) {
    if (stages_.empty()) {
        throw InputExhausted{};
    }
    Stage next = std::move(stages_.front());
    stages_.pop_front();
    // The script's typist waits for room in the buffer: none of its keys is dropped.
    const platform::Keyboard::Typing typing(machine.keyboard());
    next(machine.keyboard());
}

void HeadlessMachine::keyTestCost() {
    // Counted before the hook runs, so the hook at the first test reads keyTests() as 1.
    ++keyTests_;
    if (onKeyTest) {
        onKeyTest(*this);
    }
}

std::string HeadlessMachine::textRow(int row) const {
    return textAt(row, 0, platform::TextScreen::kColumns);
}

std::string HeadlessMachine::textAt(int row, int column, int length) const {
    std::string s;
    for (int i = 0; i < length; ++i) {
        s.push_back(static_cast<char>(machine_->text().character(row, column + i)));
    }
    return s;
}

uint8_t HeadlessMachine::attributeAt(int row, int column) const {
    return machine_->text().attribute(row, column);
}

std::string HeadlessMachine::savePng(const std::string& path) const {
    return image::saveDisplayPng(*machine_, path, false);
}

}  // namespace ixoral::headless
