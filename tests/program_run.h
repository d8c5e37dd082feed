// Running the whole program on a scripted keyboard.
#pragma once

#include <optional>
#include <string>

#include "frontend/headless/headless_machine.h"
#include "program/program.h"

namespace ixoral::testing {

// Runs the program until it ends (its exit status) or the script runs out (nothing); with
// `screenFile` as if it was given on the command line.
inline std::optional<int> runScript(App& app,
                                    const std::optional<std::string>& screenFile = std::nullopt) {
    try {
        return runProgram(app, screenFile);
    } catch (const headless::InputExhausted&) {
        return std::nullopt;
    }
}

// The whole text screen, one line per row, for failure messages.
inline std::string screenDump(const headless::HeadlessMachine& hm) {
    std::string all;
    for (int row = 0; row < platform::TextScreen::kRows; ++row) {
        all += hm.textRow(row) + "\n";
    }
    return all;
}

// The columns of `row` from `column` on whose attribute is `attribute`, up to the first that is
// not.
inline int attributeRun(const headless::HeadlessMachine& hm, int row, int column,
                        uint8_t attribute) {
    int length = 0;
    while (column + length < platform::TextScreen::kColumns &&
           hm.attributeAt(row, column + length) == attribute) {
        ++length;
    }
    return length;
}

}  // namespace ixoral::testing
