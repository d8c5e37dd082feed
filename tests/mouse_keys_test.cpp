// The mouse as the keys it stands for: the key presses of each action on each screen, and whole
// pictures made with the mouse on the headless machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/boundary_editor.h"
#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "frontend/window/mouse_keys.h"
#include "program_session.h"
#include "tools/palette_editor.h"

namespace ixoral::window {
namespace {

namespace scan = platform::scan;
using Kind = MouseAction::Kind;
using Bytes = std::vector<std::pair<int, int>>;  // byte, Shift flags

// Extended keys, `times` over, each as the two bytes the keyboard delivers.
Bytes keys(uint8_t scanCode, int times, int shift = 0) {
    Bytes out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), {{0, shift}, {scanCode, shift}});
    }
    return out;
}
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const Bytes kEnter = {{13, 0}};
const Bytes kEsc = {{27, 0}};
const Bytes kNone = {};

Bytes fed(const MouseAction& action, const platform::Activity& activity) {
    headless::HeadlessMachine hm;
    platform::Keyboard& keyboard = hm.machine().keyboard();
    const bool any = feedMouse(action, activity, keyboard);
    Bytes out;
    for (int byte = keyboard.takeRaw(); byte >= 0; byte = keyboard.takeRaw()) {
        out.emplace_back(byte, keyboard.shiftFlags());
    }
    EXPECT_EQ(any, !out.empty());
    return out;
}

TEST(MouseKeys, EachActionIsTheKeysOfTheScreenThatIsUp) {
    // A menu of 8 items on rows 9..16 from column 22, 30 wide, the first highlighted.
    const platform::MenuWait menu{9, 22, 30, 8, 0};
    const platform::ZoomBoxWait box{293, 160, 54, 30};
    const platform::CrossHairWait cross{325, 175};
    // Boundaries 2..14 of 40 pixels from -24, rows 140..167, boundary 2 selected.
    const platform::BoundaryWait bounds{{-24, 40, 140, 167, 2, 14, 2}};
    const platform::PaletteWait palette{{48, 24, 0, 41, 1, 14, 1}};
    struct Case {
        const char* name;
        MouseAction action;
        platform::Activity activity;
        Bytes expected;
    };
    const Case cases[] = {
        {"menu: pointing moves down",
         {Kind::Point, 25 * 8, 12 * 14 + 3},
         menu,
         keys(scan::kDown, 3)},
        {"menu: the last item is one up", {Kind::Point, 22 * 8, 16 * 14}, menu, keys(scan::kUp, 1)},
        {"menu: on the highlight nothing", {Kind::Point, 40 * 8, 9 * 14}, menu, kNone},
        {"menu: below the items nothing", {Kind::Point, 25 * 8, 17 * 14}, menu, kNone},
        {"menu: beside the items nothing", {Kind::Point, 21 * 8 + 7, 12 * 14}, menu, kNone},
        {"menu: a click chooses",
         {Kind::LeftClick, 25 * 8, 11 * 14},
         menu,
         keys(scan::kDown, 2) + kEnter},
        {"menu: a right click is nothing", {Kind::RightClick, 25 * 8, 11 * 14}, menu, kNone},
        {"menu: the wheel moves round", {Kind::Wheel, 0, 0, 1}, menu, keys(scan::kUp, 1)},
        {"box: centre to the pointer",
         {Kind::Point, 293 + 27 + 23, 160 + 15 - 12},
         box,
         keys(scan::kRight, 2, 2) + keys(scan::kRight, 3) + keys(scan::kUp, 1, 2) +
             keys(scan::kUp, 2)},
        // A fifth smaller twice (30 rows to 25 to 21), then the box moved back to its centre.
        {"box: wheel toward the user",
         {Kind::Wheel, 0, 0, -2},
         box,
         Bytes(9, {'-', 0}) + keys(scan::kRight, 8) + keys(scan::kDown, 4)},
        // A fifth larger (36 rows, 65 columns), moved up and left by half of that first.
        {"box: wheel away",
         {Kind::Wheel, 0, 0, 1},
         box,
         keys(scan::kLeft, 5) + keys(scan::kUp, 3) + Bytes(6, {'+', 0})},
        {"box: a click accepts", {Kind::LeftClick, 320, 175}, box, kEsc},
        {"box: so does a right click", {Kind::RightClick, 320, 175}, box, kEsc},
        {"cross-hair: to the pointer",
         {Kind::Point, 300, 176},
         cross,
         keys(scan::kLeft, 2, 2) + keys(scan::kLeft, 5) + keys(scan::kDown, 1)},
        {"cross-hair: a click accepts", {Kind::LeftClick, 325, 175}, cross, kEsc},
        {"cross-hair: the wheel is nothing", {Kind::Wheel, 0, 0, 3}, cross, kNone},
        {"boundaries: a click selects", {Kind::LeftClick, 176, 150}, bounds, keys(scan::kRight, 3)},
        {"boundaries: the last is one left",
         {Kind::LeftClick, 540, 167},
         bounds,
         keys(scan::kLeft, 1)},
        {"boundaries: above the fields nothing", {Kind::LeftClick, 176, 139}, bounds, kNone},
        {"boundaries: past the last nothing", {Kind::LeftClick, 577, 150}, bounds, kNone},
        {"boundaries: pointing is nothing", {Kind::Point, 176, 150}, bounds, kNone},
        {"boundaries: the wheel changes", {Kind::Wheel, 0, 0, -2}, bounds, keys(scan::kDown, 2)},
        {"palette: a click selects",
         {Kind::LeftClick, 48 + 72 + 5, 30},
         palette,
         keys(scan::kRight, 2)},
        {"palette: the wheel changes", {Kind::Wheel, 0, 0, 1}, palette, {{'+', 0}}},
        {"Esc wait: a right click", {Kind::RightClick, 10, 10}, platform::EscapeWait{}, kEsc},
        {"Esc wait: a left click is nothing",
         {Kind::LeftClick, 10, 10},
         platform::EscapeWait{},
         kNone},
        {"computing: nothing", {Kind::RightClick, 10, 10}, platform::Computing{5, 350}, kNone},
        {"nothing up: nothing", {Kind::LeftClick, 10, 10}, platform::Activity{}, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fed(c.action, c.activity), c.expected);
    }
}

// The editors as they post their fields: a click on a field's text selects that one.
class MouseOnEditors : public DialogTest {
  protected:
    void mouse(MouseAction action) {
        hm.stage([this, action](platform::Keyboard& keyboard) {
            feedMouse(action, hm.machine().activity(), keyboard);
        });
    }
};

TEST_F(MouseOnEditors, AClickSelectsTheBoundaryUnderThePointerAndTheWheelChangesIt) {
    app.state.maxIterations = 100;
    app.settings.colorFn = ColorFn::Method2;
    mouse({Kind::LeftClick, (5 * 6 - 3) * 8 + 1, 11 * 14 + 7});  // the value of boundary 6
    mouse({Kind::Wheel, 0, 0, 3});
    mouse({Kind::LeftClick, (5 * 14 - 1) * 8 + 4, 10 * 14});  // the marker of boundary 14
    mouse({Kind::Wheel, 0, 0, 2});
    mouse({Kind::Wheel, 0, 0, -1});
    ASSERT_TRUE(runUntilInputEnds([&] { editColorBounds(app); }));
    for (int i = 2; i <= 14; ++i) {
        EXPECT_EQ(app.state.colorBounds[i], i == 6 ? 3 : i == 14 ? 1 : 0) << i;
    }
    EXPECT_EQ(text(11, 5 * 6 - 3, 4), "   3");
    EXPECT_EQ(hm.attributeAt(11, 5 * 14 - 3), 0x70);  // boundary 14 is the one highlighted
}

TEST_F(MouseOnEditors, AClickSelectsTheRegisterUnderThePointerAndTheWheelChangesIt) {
    app.state.palette = defaultPalette;
    enterGraphicsMode(app.screen, app.state.palette, 1);
    backupScreenRect(app.screen, 0, 0, 639, 349);
    // Register 9's column of the table: the value, the swatch and the number below it.
    mouse({Kind::LeftClick, 9 * 24 + 48 + 20, 2 * 14 + 5});
    mouse({Kind::Wheel, 0, 0, 2});
    mouse({Kind::LeftClick, 14 * 24 + 48, 0});
    mouse({Kind::Wheel, 0, 0, -1});
    hm.enter();
    mouse({Kind::RightClick, 100, 100});
    try {
        paletteEditor(app);
    } catch (const headless::InputExhausted&) {
        FAIL() << "the editor waited for more keys";
    }
    for (int i = 1; i <= 14; ++i) {
        const int change = i == 9 ? 2 : i == 14 ? -1 : 0;
        EXPECT_EQ(app.state.palette[i], defaultPalette[i] + change) << i;
    }
}

// A program run that makes a Mandelbrot picture zoomed from the overview map, with the box's
// centre moved from (320, 175) to (400, 100) and made two sizes larger, and saves it as
// "zoomed": with keys, or with the mouse (the iteration limit and the file name are typed).
struct ZoomedPicture : testing::ProgramSession {
    void TestBody() override {}

    void mouse(MouseAction action) {
        hm.stage([this, action](platform::Keyboard& keyboard) {
            feedMouse(action, hm.machine().activity(), keyboard);
        });
    }
    // Item `index` of the menu that is up, by a click or by the keys.
    void pick(bool withMouse, int index) {
        if (!withMouse) {
            choose(index);
            return;
        }
        hm.stage([this, index](platform::Keyboard& keyboard) {
            const auto& menu = std::get<platform::MenuWait>(hm.machine().activity());
            feedMouse({Kind::LeftClick, (menu.column + 1) * 8, (menu.firstRow + index) * 14},
                      hm.machine().activity(), keyboard);
        });
    }

    std::vector<uint8_t> make(bool withMouse) {
        std::filesystem::copy_file(
            std::filesystem::path(IXORAL_REFERENCE_PICTURES) / "mandel_map_int32.kxt",
            directory() / "mandelbr.map");
        pick(withMouse, 1);  // Explore the Mandelbrot Set
        pick(withMouse, 0);  // the map
        if (withMouse) {
            mouse({Kind::Point, 400, 100});
            mouse({Kind::Wheel, 0, 0, 2});
            mouse({Kind::LeftClick, 400, 100});
        } else {
            for (int i = 0; i < 8; ++i) {
                hm.key(scan::kRight, platform::shift::kLeft);
            }
            for (int i = 0; i < 7; ++i) {
                hm.key(scan::kUp, platform::shift::kLeft);
            }
            for (int i = 0; i < 5; ++i) {
                hm.key(scan::kUp);
            }
            // Two notches larger the box is 78 x 43: its centre goes back with 12 left and 6 up.
            hm.key(scan::kLeft, platform::shift::kLeft).key(scan::kLeft).key(scan::kLeft);
            for (int i = 0; i < 6; ++i) {
                hm.key(scan::kUp);
            }
            hm.type(std::string(13, '+'));
            hm.escape();
        }
        then([this] { box = app.pointer; });
        pick(withMouse, 0);  // Integer
        line("20");
        pick(withMouse, 0);  // Method 1
        if (withMouse) {
            mouse({Kind::RightClick, 10, 10});
        } else {
            hm.escape();
        }
        pick(withMouse, 0);  // Save graphics screen to disk
        line("zoomed");
        EXPECT_TRUE(run());
        return file("zoomed");
    }

    PointerState box;
};

TEST(MousePicture, IsTheFileTheKeysMake) {
    std::vector<uint8_t> byKeys;
    {
        ZoomedPicture keys;
        byKeys = keys.make(false);
    }
    ZoomedPicture mouse;
    const std::vector<uint8_t> byMouse = mouse.make(true);
    EXPECT_EQ(mouse.box.boxX + mouse.box.boxWidth / 2, 400);
    EXPECT_EQ(mouse.box.boxY + mouse.box.boxHeight / 2, 100);
    EXPECT_EQ(mouse.box.boxHeight, 43);
    ASSERT_GT(byKeys.size(), 1000u);
    EXPECT_EQ(byMouse, byKeys);
}

}  // namespace
}  // namespace ixoral::window
