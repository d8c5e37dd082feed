// A fresh machine and program state with the framed text screen on it, as the dialogs find it
// after a menu, and a way to run a dialog until the typed keys run out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frontend/headless/headless_machine.h"
#include "program/app.h"
#include "ui/text_ui.h"

namespace ixoral {

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override { drawTextFrame(app); }

    // Runs `dialog`; true when it was still waiting for a key when the script ran out.
    template <class Dialog>
    bool runUntilInputEnds(Dialog&& dialog) {
        try {
            dialog();
        } catch (const headless::InputExhausted&) {
            return true;
        }
        return false;
    }

    std::string text(int row, int column, int length) const {
        return hm.textAt(row, column, length);
    }
    // True when columns first..last of the row hold only blanks.
    bool blank(int row, int first, int last) const {
        return text(row, first, last - first + 1) == std::string(last - first + 1, ' ');
    }

    headless::HeadlessMachine hm;
    App app{hm.machine()};
};

}  // namespace ixoral
