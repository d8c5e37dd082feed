// What the program posts of what it is doing, as the window reads it.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "program_session.h"

namespace ixoral {
namespace {

class Activity : public testing::ProgramSession {
  protected:
    const platform::Activity& now() const { return hm.machine().activity(); }

    // A Mandelbrot picture of side `side` at -0.75 + 0.1i, typed in, integer or floating point.
    void mandelbrotPicture(const std::string& side, int numericItem) {
        choose(1).choose(1);
        line("-0.75").line("0.1").line(side);
        hm.type("y");
        choose(numericItem);
        line("12");
        choose(0);
    }

    // The computing activities seen at the key tests of the picture.
    std::vector<platform::Computing> computing;
    void watchComputing() {
        hm.onKeyTest = [this](headless::HeadlessMachine&) {
            if (const auto* c = std::get_if<platform::Computing>(&now())) {
                computing.push_back(*c);
            }
        };
    }
};

TEST_F(Activity, MenusPostTheirItemsAndTheHighlight) {
    then([this] {
        const auto* menu = std::get_if<platform::MenuWait>(&now());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->firstRow, 9);
        EXPECT_EQ(menu->count, 8);
        EXPECT_EQ(menu->selected, 0);
        // The longest item, " Display a previously saved screen ", from the menu's column.
        EXPECT_EQ(menu->width, 35);
        EXPECT_EQ(hm.textAt(9, menu->column, menu->width), " Display a previously saved screen ");
    });
    hm.key(platform::scan::kUp);
    then([this] { EXPECT_EQ(std::get<platform::MenuWait>(now()).selected, 7); });
    EXPECT_TRUE(run());
}

TEST_F(Activity, APictureTellsItsRowsThenWaitsForEsc) {
    watchComputing();
    mandelbrotPicture("0.5", 0);
    then([this] { EXPECT_TRUE(std::holds_alternative<platform::EscapeWait>(now())); });
    hm.escape();
    then([this] { EXPECT_TRUE(std::holds_alternative<platform::MenuWait>(now())); });
    EXPECT_TRUE(run());
    ASSERT_EQ(computing.size(), 350u);
    EXPECT_EQ(computing.front().row, 1);
    EXPECT_EQ(computing.back().row, 350);
    EXPECT_EQ(computing.back().rows, 350);
    EXPECT_FALSE(computing.back().stepsTooFine);
}

TEST_F(Activity, IntegerStepsBelowFixedPointResolutionAreTold) {
    struct Case {
        const char* side;
        int numericItem;
        bool tooFine;
    };
    // Steps of side / 350: 1e-5 gives 2.9e-8, below 2^-24 (6e-8); 1e-4 gives 2.9e-7.
    for (const Case& c :
         {Case{"0.00001", 0, true}, Case{"0.0001", 0, false}, Case{"0.00001", 1, false}}) {
        SCOPED_TRACE(::testing::Message() << c.side << " numeric item " << c.numericItem);
        computing.clear();
        watchComputing();
        mandelbrotPicture(c.side, c.numericItem);
        EXPECT_TRUE(run());
        ASSERT_FALSE(computing.empty());
        EXPECT_EQ(computing.back().stepsTooFine, c.tooFine);
    }
}

}  // namespace
}  // namespace ixoral
