// The pictures of the documentation, drawn on the headless machine and rendered through the real
// font. Each test checks its picture; with IXORAL_DOCS_DIR set it also writes it there:
//   IXORAL_DOCS_DIR=docs ./build/ixoral_tests --gtest_filter='Docs*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/headless/headless_machine.h"
#include "frontend/image/png_image.h"
#include "program/app.h"
#include "program_run.h"

namespace ixoral {
namespace {

namespace fs = std::filesystem;

// The text screen's layout written cell by cell through the video BIOS: the double-line frame
// with its two separators, and a few words in the banner, the work area and the help row.
void drawLayout(platform::Machine& machine) {
    platform::VideoBios& bios = machine.bios();
    bios.setMode(0x03);
    const auto edge = [](char left, char fill, char right) {
        return std::string(1, left) + std::string(78, fill) + std::string(1, right);
    };
    bios.writeString(0, 0, 0x07, edge('\xC9', '\xCD', '\xBB'));
    bios.writeString(4, 0, 0x07, edge('\xCC', '\xCD', '\xB9'));
    bios.writeString(22, 0, 0x07, edge('\xC7', '\xC4', '\xB6'));
    bios.writeString(24, 0, 0x07, edge('\xC8', '\xCD', '\xBC').substr(0, 79));
    machine.text().cells[3998] = 0xBC;  // the last cell directly: the BIOS would scroll
    machine.text().cells[3999] = 0x07;
    for (const int row :
         {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23}) {
        bios.writeString(row, 0, 0x07, "\xBA");
        bios.writeString(row, 79, 0x07, "\xBA");
    }
    bios.writeString(2, 37, 0x07, "IXORAL");
    bios.writeString(6, 32, 0x07, "THE TEXT SCREEN");
    bios.writeString(7, 32, 0x07, std::string(15, '\xCD'));
    bios.writeString(9, 26, 0x70, " Title banner: rows 1 to 3 ");
    bios.writeString(10, 26, 0x07, " Work area: rows 5 to 21 ");
    bios.writeString(11, 26, 0x07, " Help row: row 23 ");
    bios.writeString(23, 14, 0x07, "80 x 25 cells of 8 x 14 pixels, code page 437 glyphs");
    bios.setCursor(25, 0);
}

// Writes the picture where IXORAL_DOCS_DIR asks for it.
void publish(const headless::HeadlessMachine& hm, const std::string& name) {
    const char* dir = std::getenv("IXORAL_DOCS_DIR");
    if (dir != nullptr && *dir != '\0') {
        EXPECT_EQ(hm.savePng((fs::path(dir) / name).string()), "");
    }
}

TEST(DocsImages, TextFrame) {
    headless::HeadlessMachine hm;
    drawLayout(hm.machine());
    // Nothing scrolled: the corners are where they belong.
    EXPECT_EQ(hm.textAt(0, 0, 1) + hm.textAt(0, 79, 1), "\xC9\xBB");
    EXPECT_EQ(hm.textAt(24, 0, 1) + hm.textAt(24, 79, 1), "\xC8\xBC");

    publish(hm, "text-frame.png");
}

// The MAIN MENU as the program shows it after start-up.
TEST(DocsImages, MainMenu) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    EXPECT_FALSE(testing::runScript(app));
    EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU");
    EXPECT_EQ(hm.attributeAt(9, 22), 0x70);

    publish(hm, "main-menu.png");
}

}  // namespace
}  // namespace ixoral
