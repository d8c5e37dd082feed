// The pictures of the README's walk-through: the zoom box and the cross-hair on the Mandelbrot
// overview map as the flows show them, and the window's F1 list. With IXORAL_DOCS_DIR set they
// are written there:
//   IXORAL_DOCS_DIR=docs ./build/ixoral_tests --gtest_filter='Docs*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "frontend/image/png_image.h"
#include "frontend/window/key_help.h"
#include "frontend/window/text_overlay.h"
#include "program_session.h"

namespace ixoral {
namespace {

using testing::ProgramSession;
namespace scan = platform::scan;

std::string docsPath(const std::filesystem::path& start, const std::string& name) {
    const char* dir = std::getenv("IXORAL_DOCS_DIR");
    if (dir == nullptr || *dir == '\0') {
        return {};
    }
    // A relative folder counts from where the tests were started.
    return (start / dir / name).string();
}

class DocsWalkthrough : public ProgramSession {
  protected:
    DocsWalkthrough() {
        std::filesystem::copy_file(
            std::filesystem::path(IXORAL_REFERENCE_PICTURES) / "mandel_map_float.kxt",
            directory() / "mandelbr.map");
    }
    void keys(uint8_t scanCode, int times) {
        for (int i = 0; i < times / 10; ++i) {
            hm.key(scanCode, platform::shift::kLeft);
        }
        for (int i = 0; i < times % 10; ++i) {
            hm.key(scanCode);
        }
    }
    void publish(const std::string& name) {
        const std::string path = docsPath(startDirectory(), name);
        if (!path.empty()) {
            EXPECT_EQ(hm.savePng(path), "");
        }
    }
};

// The box over seahorse valley, about -0.75 + 0.1i: twice its first height, centred there.
TEST_F(DocsWalkthrough, ZoomBox) {
    choose("Explore the Mandelbrot Set")
        .choose("Select coordinates using map of the Mandelbrot set");
    hm.type(std::string(30, '+'));
    keys(scan::kLeft, 59);
    keys(scan::kUp, 29);
    then([&] {
        EXPECT_EQ(app.pointer.boxX, 234);
        EXPECT_EQ(app.pointer.boxY, 131);
        EXPECT_EQ(app.pointer.boxHeight, 60);
        publish("zoom-box.png");
    });
    ASSERT_TRUE(run());
}

// The cross-hair on c = -0.75 + 0.1i, the Julia set of the pictures above.
TEST_F(DocsWalkthrough, CrossHair) {
    choose("Plot a Julia Set").choose("Select coordinates using map of the Mandelbrot set");
    keys(scan::kLeft, 37);
    keys(scan::kUp, 14);
    then([&] {
        EXPECT_EQ(app.pointer.crossX, 288);
        EXPECT_EQ(app.pointer.crossY, 161);
        publish("cross-hair.png");
    });
    ASSERT_TRUE(run());
}

// The F1 list: plain ASCII lines of at most 80 characters, naming every key the window keeps.
TEST(DocsImages, KeyHelp) {
    std::string all;
    for (const std::string_view line : window::keyHelpLines()) {
        EXPECT_LE(line.size(), 80u) << line;
        for (const char c : line) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
        }
        all += std::string(line) + "\n";
    }
    for (const char* key :
         {"\nF1 ", "\nF12 ", "\nShift+F12 ", "\nAlt+Enter ", "\nAlt+Left/Right ", "buttons 8 and 9",
          "\nWheel ", "\nLeft drag ", "\nLeft held ", "\nMiddle drag ", "\nAlt+Up/Down ",
          "\nAlt+L ", "\nAlt+C ", "\nAlt+V "}) {
        EXPECT_NE(all.find(key), std::string::npos) << key;
    }
    const std::string path = docsPath(std::filesystem::current_path(), "key-help.png");
    if (!path.empty()) {
        const platform::RgbImage panel =
            window::drawTextPanel(platform::Font::load(), window::keyHelpLines());
        EXPECT_EQ(image::writePng(panel, path), "");
    }
}

}  // namespace
}  // namespace ixoral
