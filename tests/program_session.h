// A whole program on the headless machine, run from a fresh temporary working directory, with
// helpers to pick menu items and read the files it writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/headless_machine.h"
#include "program/app.h"
#include "program_run.h"
#include "support/reference_picture.h"
#include "support/temporary_folder.h"

namespace ixoral::testing {

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgramSession : public ::testing::Test {
  public:
    explicit ProgramSession(platform::CpuModel cpu = platform::CpuModel::I386)
        : hm(cpu), app(hm.machine()) {
        enterDirectory();
    }
    // On a machine whose retrace comes from `clock`, which must outlive the session.
    explicit ProgramSession(platform::RetraceClock& clock) : hm(clock), app(hm.machine()) {
        enterDirectory();
    }
    ~ProgramSession() override { std::filesystem::current_path(previous_); }

    // Picks item `index` of the menu on the screen.
    ProgramSession& choose(int index) {
        hm.stage([index](platform::Keyboard& keyboard) {
            for (int i = 0; i < index; ++i) {
                keyboard.pushExtended(platform::scan::kDown);
            }
            keyboard.pushByte(platform::kEnter);
        });
        return *this;
    }
    // Picks the item of the menu on the screen whose text, without its leading and trailing
    // blanks, is `label`.
    ProgramSession& choose(std::string_view label) {
        hm.stage([this, label = std::string(label)](platform::Keyboard& keyboard) {
            const MenuPage& menu = app.menu;
            for (int i = 0; i < menu.menuItemCount && i < MenuPage::kMaxItems; ++i) {
                std::string_view item = menu.menuItems[static_cast<size_t>(i)];
                item.remove_prefix(std::min(item.find_first_not_of(' '), item.size()));
                item.remove_suffix(item.size() -
                                   std::min(item.find_last_not_of(' ') + 1, item.size()));
                if (item == label) {
                    for (int down = 0; down < i; ++down) {
                        keyboard.pushExtended(platform::scan::kDown);
                    }
                    keyboard.pushByte(platform::kEnter);
                    return;
                }
            }
            ADD_FAILURE() << "\"" << label << "\" is not an item of " << menu.menuTitle;
        });
        return *this;
    }
    ProgramSession& line(const std::string& text) {
        hm.type(text + "\r");
        return *this;
    }

    // A look at the program while it waits for the next key: `check` runs at the moment the
    // keys before it have been taken and the program waits (no key is typed by it).
    ProgramSession& then(std::function<void()> check) {
        hm.stage([check = std::move(check)](platform::Keyboard&) { check(); });
        return *this;
    }

    // Runs the program from its start until the script runs out; false if it ended instead.
    // Each call starts the program anew: look at intermediate screens with then(). With
    // `screenFile` as if it was given on the command line.
    bool run(const std::optional<std::string>& screenFile = std::nullopt) {
        return !runScript(app, screenFile).has_value();
    }

    std::vector<uint8_t> file(const std::string& name) const {
        return readBytes(directory() / name);
    }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(directory() / name);
    }
    const std::filesystem::path& directory() const { return folder_.path(); }
    // The working directory the test started in.
    const std::filesystem::path& startDirectory() const { return previous_; }
    std::string screen() const { return screenDump(hm); }

    headless::HeadlessMachine hm;
    App app;

  private:
    void enterDirectory() {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directory());
    }

    std::filesystem::path previous_;
    TemporaryFolder folder_{"ixoral-session"};
};

}  // namespace ixoral::testing
