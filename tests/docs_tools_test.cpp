// Pictures of the DISPLAY menu and its tools for the documentation, on the overview map. With
// IXORAL_DOCS_DIR set they are written there:
//   IXORAL_DOCS_DIR=docs ./build/ixoral_tests --gtest_filter='Docs*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_session.h"

namespace ixoral {
namespace {

using testing::ProgramSession;

class DocsTools : public ProgramSession {
  protected:
    // The Mandelbrot overview map loaded with " Display a previously saved screen ", then Esc.
    void loadMap() {
        const auto map = testing::referencePicture("mandel_map_float.kxt");
        std::FILE* out = std::fopen("map.kxt", "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(map.data(), 1, map.size(), out);
        std::fclose(out);
        choose(0).choose(0);
        line("map.kxt");
        hm.escape();
    }
    void publish(const std::string& name) {
        const char* dir = std::getenv("IXORAL_DOCS_DIR");
        if (dir != nullptr && *dir != '\0') {
            // A relative folder counts from where the tests were started.
            EXPECT_EQ(hm.savePng((startDirectory() / dir / name).string()), "");
        }
    }
};

TEST_F(DocsTools, DisplayMenu) {
    loadMap();
    then([&] {
        EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY");
        publish("display-menu.png");
    });
    ASSERT_TRUE(run());
}

TEST_F(DocsTools, MirroredPicture) {
    loadMap();
    choose(4).choose(4);  // " Mirror upper left quadrant in others "
    then([&] {
        EXPECT_EQ(hm.pixel(100, 50), hm.pixel(539, 299));
        publish("mirrored.png");
    });
    ASSERT_TRUE(run());
}

TEST_F(DocsTools, PaletteEditor) {
    loadMap();
    choose("Change colors on graphics screen");
    hm.key(platform::scan::kRight).key(platform::scan::kRight).type("++++");
    then([&] {
        EXPECT_EQ(app.state.palette[3], 13);  // 9 + 4
        publish("palette-editor.png");
    });
    ASSERT_TRUE(run());
}

}  // namespace
}  // namespace ixoral
