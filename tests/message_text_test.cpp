/*
 * Checks that quotedMessage shortens an overlong name but keeps the prefix and closing quote, and
 * that centredColumn rounds down and stops at column 0.
 */
#include <gtest/gtest.h>

#include "ui/message_text.h"

namespace ixoral {
namespace {

TEST(MessageText, ShortNamesAreKeptAndLongOnesCutBeforeTheClosingQuote) {
    EXPECT_EQ(quotedMessage("Write error on file \"", "x.pic", "\""),
              "Write error on file \"x.pic\"");
    const std::string longName(100, 'a');
    const std::string message = quotedMessage("Write error on file \"", longName, "\"");
    EXPECT_EQ(message.size(), kMaxMessageLength);
    EXPECT_EQ(message.back(), '"');
    EXPECT_EQ(message.substr(0, 21), "Write error on file \"");
}

// On 80 columns, 27 characters give 53 / 2 = 26, and 120 would start left of the screen, so 0.
TEST(MessageText, CentringDropsTheFraction) {
    EXPECT_EQ(centredColumn(std::string(27, 'x')), 26);
    EXPECT_EQ(centredColumn(std::string(61, 'x')), 9);
    EXPECT_EQ(centredColumn(std::string(80, 'x')), 0);
    EXPECT_EQ(centredColumn(std::string(120, 'x')), 0);
}

}  // namespace
}  // namespace ixoral
