/*
 * Draws the box characters from a table of filled rectangles instead of keeping finished bitmaps.
 * A lookup scans the table for the code and rasterises the matching entry's strokes into a fresh
 * 14-byte glyph, which the caller gets by value. Strokes are ORed together, so they may overlap
 * and their order within an entry has no effect. The named columns and rows tie the entries
 * together: lines join across neighbouring cells only while every entry uses the same positions.
 */
#include "platform/bios/double_line_glyphs.h"

#include <array>
#include <initializer_list>

namespace ixoral::platform {

namespace {

// A filled rectangle of the 8 x 14 cell: columns and rows, both inclusive.
struct Stroke {
    // Columns run from 0 (leftmost) to 7 and rows from 0 to 13. Nothing clips a stroke, and a row
    // outside that range would index past the glyph.
    int left;
    int right;
    int top;
    int bottom;
};

// The strokes, in the geometry of the font's single lines (columns 3-4, row 7): a double
// vertical line is two 2-pixel strokes in columns 2-3 and 5-6, a double horizontal line two
// 1-pixel strokes in rows 6 and 8.
constexpr int kTop = 0;
// Row 13, since ends are inclusive. A vertical stroke ending here meets one starting at row 0 in
// the cell below.
constexpr int kBottom = Font::kHeight - 1;
// Always two pixels wide, so `left` can be at most 6 for both columns to show.
constexpr Stroke vertical(int left, int top, int bottom) {
    return {left, left + 1, top, bottom};
}
constexpr Stroke horizontal(int row, int left, int right) {
    return {left, right, row, row};
}
// Strokes in columns 2-3 and 5-6 leave column 4 as the gap between them. The table writes kL + 1
// and kR + 1 for their right edges.
constexpr int kL = 2;       // left stroke of a double vertical line
constexpr int kR = 5;       // right stroke
constexpr int kV = 3;       // single vertical line
constexpr int kUpper = 6;   // upper stroke of a double horizontal line
constexpr int kLower = 8;   // lower stroke
constexpr int kMiddle = 7;  // single horizontal line

struct Shape {
    uint8_t code;
    // An initializer_list only refers to its elements. They last here because kShapes is
    // brace-initialised at namespace scope; a copy of a temporary Shape would be left pointing at
    // dead strokes.
    std::initializer_list<Stroke> strokes;
};

Font::Glyph draw(std::initializer_list<Stroke> strokes) {
    Font::Glyph glyph{};
    for (const Stroke& s : strokes) {
        for (int row = s.top; row <= s.bottom; ++row) {
            for (int column = s.left; column <= s.right; ++column) {
                // Column 0 is bit 7. For B5h, row 6 gets 18h from the vertical line (columns 3-4)
                // and F0h from the horizontal one (columns 0-3), giving F8h.
                glyph[row] = static_cast<uint8_t>(glyph[row] | (0x80 >> column));
            }
        }
    }
    return glyph;
}

// Corners and junctions stop strokes early to keep the inside of the double line open. In C9h, row
// 6 is 3Fh (columns 2-7), row 7 is 30h because the right stroke starts only at row 8, row 8 is
// 37h, and rows 9-13 are 36h.
const Shape kShapes[] = {
    // Single vertical, double horizontal.
    {0xB5, {vertical(kV, kTop, kBottom), horizontal(kUpper, 0, 3), horizontal(kLower, 0, 3)}},
    {0xC6, {vertical(kV, kTop, kBottom), horizontal(kUpper, 4, 7), horizontal(kLower, 4, 7)}},
    {0xD8, {vertical(kV, kTop, kBottom), horizontal(kUpper, 0, 7), horizontal(kLower, 0, 7)}},
    {0xB8, {vertical(kV, kUpper, kBottom), horizontal(kUpper, 0, 4), horizontal(kLower, 0, 4)}},
    {0xD5, {vertical(kV, kUpper, kBottom), horizontal(kUpper, 3, 7), horizontal(kLower, 3, 7)}},
    {0xBE, {vertical(kV, kTop, kLower), horizontal(kUpper, 0, 4), horizontal(kLower, 0, 4)}},
    {0xD4, {vertical(kV, kTop, kLower), horizontal(kUpper, 3, 7), horizontal(kLower, 3, 7)}},
    {0xD1, {vertical(kV, kLower, kBottom), horizontal(kUpper, 0, 7), horizontal(kLower, 0, 7)}},
    {0xCF, {vertical(kV, kTop, kUpper), horizontal(kUpper, 0, 7), horizontal(kLower, 0, 7)}},
    {0xCD, {horizontal(kUpper, 0, 7), horizontal(kLower, 0, 7)}},
    // Double vertical, single horizontal.
    {0xBA, {vertical(kL, kTop, kBottom), vertical(kR, kTop, kBottom)}},
    {0xB6, {vertical(kL, kTop, kBottom), vertical(kR, kTop, kBottom), horizontal(kMiddle, 0, 2)}},
    {0xC7, {vertical(kL, kTop, kBottom), vertical(kR, kTop, kBottom), horizontal(kMiddle, 5, 7)}},
    {0xD7, {vertical(kL, kTop, kBottom), vertical(kR, kTop, kBottom), horizontal(kMiddle, 0, 7)}},
    {0xB7,
     {vertical(kL, kMiddle, kBottom), vertical(kR, kMiddle, kBottom), horizontal(kMiddle, 0, 6)}},
    {0xD6,
     {vertical(kL, kMiddle, kBottom), vertical(kR, kMiddle, kBottom), horizontal(kMiddle, 2, 7)}},
    {0xD2,
     {vertical(kL, kMiddle, kBottom), vertical(kR, kMiddle, kBottom), horizontal(kMiddle, 0, 7)}},
    {0xBD, {vertical(kL, kTop, kMiddle), vertical(kR, kTop, kMiddle), horizontal(kMiddle, 0, 6)}},
    {0xD3, {vertical(kL, kTop, kMiddle), vertical(kR, kTop, kMiddle), horizontal(kMiddle, 2, 7)}},
    {0xD0, {vertical(kL, kTop, kMiddle), vertical(kR, kTop, kMiddle), horizontal(kMiddle, 0, 7)}},
    // Double both ways.
    {0xC9,
     {horizontal(kUpper, kL, 7), vertical(kL, kUpper, kBottom), horizontal(kLower, kR, 7),
      vertical(kR, kLower, kBottom)}},
    {0xBB,
     {horizontal(kUpper, 0, kR + 1), vertical(kR, kUpper, kBottom), horizontal(kLower, 0, kL + 1),
      vertical(kL, kLower, kBottom)}},
    {0xC8,
     {vertical(kL, kTop, kLower), horizontal(kLower, kL, 7), vertical(kR, kTop, kUpper),
      horizontal(kUpper, kR, 7)}},
    {0xBC,
     {vertical(kR, kTop, kLower), horizontal(kLower, 0, kR + 1), vertical(kL, kTop, kUpper),
      horizontal(kUpper, 0, kL + 1)}},
    {0xCC,
     {vertical(kL, kTop, kBottom), vertical(kR, kTop, kUpper), horizontal(kUpper, kR, 7),
      vertical(kR, kLower, kBottom), horizontal(kLower, kR, 7)}},
    {0xB9,
     {vertical(kR, kTop, kBottom), vertical(kL, kTop, kUpper), horizontal(kUpper, 0, kL + 1),
      vertical(kL, kLower, kBottom), horizontal(kLower, 0, kL + 1)}},
    {0xCB,
     {horizontal(kUpper, 0, 7), horizontal(kLower, 0, kL + 1), vertical(kL, kLower, kBottom),
      horizontal(kLower, kR, 7), vertical(kR, kLower, kBottom)}},
    {0xCA,
     {horizontal(kLower, 0, 7), horizontal(kUpper, 0, kL + 1), vertical(kL, kTop, kUpper),
      horizontal(kUpper, kR, 7), vertical(kR, kTop, kUpper)}},
    {0xCE,
     {horizontal(kUpper, 0, kL + 1), vertical(kL, kTop, kUpper), horizontal(kUpper, kR, 7),
      vertical(kR, kTop, kUpper), horizontal(kLower, 0, kL + 1), vertical(kL, kLower, kBottom),
      horizontal(kLower, kR, 7), vertical(kR, kLower, kBottom)}},
};

}  // namespace

std::optional<Font::Glyph> doubleLineGlyph(uint8_t cp437) {
    // The first entry with the code wins, so a second entry for the same code would never be
    // drawn.
    for (const Shape& shape : kShapes) {
        if (shape.code == cp437) {
            return draw(shape.strokes);
        }
    }
    return std::nullopt;
}

}  // namespace ixoral::platform
