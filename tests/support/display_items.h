// The items of the DISPLAY menu as the program shows them for a picture of each kind, written out
// as the menu lists them: the one table the tests check the menu against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ixoral::testing {

inline const std::vector<std::string>& displayItemsFor(int16_t fractalType) {
    static const std::vector<std::string> mandelbrot = {
        " Save graphics screen to disk ",
        " Change colors on graphics screen ",
        " Add a white border around graphics screen ",
        " Animate colors on graphics screen ",
        " Create mirror images ",
        " Complete graphics screen ",
        " Redisplay graphics screen ",
        " Zoom in with box ",
        " Get Julia set coordinates with cursor ",
        " Main Menu ",
        " Temporarily exit to DOS ",
        " Exit Ixoral program ",
    };
    static const std::vector<std::string> dragonland = {
        " Save graphics screen to disk ",
        " Change colors on graphics screen ",
        " Add a white border around graphics screen ",
        " Animate colors on graphics screen ",
        " Create mirror images ",
        " Complete graphics screen ",
        " Redisplay graphics screen ",
        " Zoom in with box ",
        " Get dragon coordinates with cursor ",
        " Main Menu ",
        " Temporarily exit to DOS ",
        " Exit Ixoral program ",
    };
    // The Julia set, the dragon, and every value but those of the other lists.
    static const std::vector<std::string> withZoom = {
        " Save graphics screen to disk ",
        " Change colors on graphics screen ",
        " Add a white border around graphics screen ",
        " Animate colors on graphics screen ",
        " Create mirror images ",
        " Complete graphics screen ",
        " Redisplay graphics screen ",
        " Zoom in with box ",
        " Main Menu ",
        " Temporarily exit to DOS ",
        " Exit Ixoral program ",
    };
    // A mirrored picture and the two kinds only a screen file brings in.
    static const std::vector<std::string> toolsOnly = {
        " Save graphics screen to disk ",
        " Change colors on graphics screen ",
        " Add a white border around graphics screen ",
        " Animate colors on graphics screen ",
        " Create mirror images ",
        " Complete graphics screen ",
        " Redisplay graphics screen ",
        " Main Menu ",
        " Temporarily exit to DOS ",
        " Exit Ixoral program ",
    };
    switch (fractalType) {
        case 1:
            return mandelbrot;
        case 3:
            return dragonland;
        case 5:
        case 6:
        case 99:
            return toolsOnly;
        default:
            return withZoom;
    }
}

inline bool offersDisplayItem(int16_t fractalType, const std::string& item) {
    const std::vector<std::string>& items = displayItemsFor(fractalType);
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace ixoral::testing
