// Reads a PSF1 or PSF2 console font (gzip-compressed) and picks the CP437 glyphs through its
// Unicode table.
#include "platform/bios/font.h"

#include <zlib.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/bios/cp437.h"
#include "platform/bios/double_line_glyphs.h"

namespace ixoral::platform {

namespace {

// Returns the whole decompressed file. zlib passes a file that is not gzip-compressed through
// unchanged, so a plain .psf file loads too.
std::vector<uint8_t> readGzip(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw FontError("cannot open the console font " + path + " (install the Debian package " +
                        Font::kPackage + ")");
    }
    std::vector<uint8_t> data;
    uint8_t chunk[16384];
    int n;
    // gzread returns 0 at the end and a negative number on error. Both end the loop, so `n` is
    // declared outside it to tell them apart afterwards.
    while ((n = gzread(file, chunk, sizeof chunk)) > 0) {
        data.insert(data.end(), chunk, chunk + n);
    }
    // Closed before the error test so that the throw does not leak the handle.
    gzclose(file);
    if (n < 0) {
        throw FontError("cannot read the console font " + path);
    }
    return data;
}

// The caller must make sure that four bytes exist at `at`. The top byte is widened before the
// shift because 86h << 24 does not fit a signed int.
uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Decodes one UTF-8 character at `at`; advances `at`.
char32_t nextUtf8(const std::vector<uint8_t>& d, size_t& at, size_t end) {
    // Needs `at` < `end`. One byte is consumed whatever its value, so the caller's loop moves on
    // even over malformed text.
    const uint8_t b = d[at++];
    int extra = 0;
    char32_t c = b;
    if (b >= 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else if (b >= 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if (b >= 0xC0) {
        extra = 1;
        c = b & 0x1F;
    }
    // Each continuation byte adds six bits: E2h 95h 90h goes 2h, 95h, 2550h. A character cut off
    // by `end` returns the bits gathered so far.
    for (int i = 0; i < extra && at < end; ++i) {
        c = (c << 6) | (d[at++] & 0x3F);
    }
    return c;
}

}  // namespace

Font Font::load(const std::string& path) {
    const std::vector<uint8_t> d = readGzip(path);
    size_t glyphCount = 0;
    size_t glyphBytes = 0;
    size_t glyphStart = 0;
    size_t height = 0;
    bool hasTable = false;
    bool psf2 = false;
    // PSF1 has a 4-byte header and a fixed width of 8 pixels, so the height in byte 3 is also the
    // glyph size in bytes.
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        glyphCount = (d[2] & 0x01) ? 512 : 256;
        hasTable = (d[2] & 0x06) != 0;
        glyphBytes = d[3];
        height = d[3];
        glyphStart = 4;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572u) {
        psf2 = true;
        // PSF2 states its header length, so the glyphs start where the file says and not at a
        // fixed byte 32.
        glyphStart = le32(d, 8);
        hasTable = (le32(d, 12) & 1) != 0;
        glyphCount = le32(d, 16);
        glyphBytes = le32(d, 20);
        height = le32(d, 24);
        if (le32(d, 28) != 8) {
            throw FontError("the console font " + path + " is not 8 pixels wide");
        }
    } else {
        throw FontError("the file " + path + " is not a console font");
    }
    // This bounds the glyph copies further down: every index below glyphCount then lies inside the
    // file. A PSF1 font of 256 glyphs needs at least 4 + 256 * 14 = 3588 bytes.
    if (height != kHeight || glyphBytes != kHeight ||
        glyphStart + glyphCount * glyphBytes > d.size()) {
        throw FontError("the console font " + path + " is not an 8 x 14 font");
    }

    // Unicode character -> glyph index.
    std::map<char32_t, size_t> byUnicode;
    // The Unicode table follows the last glyph and has one entry per glyph, in glyph order.
    size_t at = glyphStart + glyphCount * glyphBytes;
    if (hasTable) {
        for (size_t glyph = 0; glyph < glyphCount && at < d.size(); ++glyph) {
            bool sequence = false;
            if (psf2) {
                while (at < d.size() && d[at] != 0xFF) {
                    // FEh opens a sequence of combined characters, which no single code can stand
                    // for, so the rest of the entry is skipped. FEh and FFh never occur in UTF-8,
                    // so neither can be mistaken for text.
                    if (d[at] == 0xFE) {
                        sequence = true;
                        ++at;
                        continue;
                    }
                    const char32_t c = nextUtf8(d, at, d.size());
                    if (!sequence) {
                        // emplace keeps an existing key, so the first glyph listing a character
                        // wins.
                        byUnicode.emplace(c, glyph);
                    }
                }
                // Steps over the FFh that ends the entry.
                ++at;
            } else {
                // PSF1 entries are 16-bit little-endian values, with FFFFh ending an entry and
                // FFFEh opening a sequence.
                while (at + 1 < d.size()) {
                    const char32_t c = d[at] | (d[at + 1] << 8);
                    at += 2;
                    if (c == 0xFFFF) {
                        break;
                    }
                    if (c == 0xFFFE) {
                        sequence = true;
                    } else if (!sequence) {
                        byUnicode.emplace(c, glyph);
                    }
                }
            }
        }
    }

    Font font;
    // A hollow frame in columns 0-6, rows 2-10; column 7 stays clear so that adjacent boxes do not
    // touch.
    constexpr Glyph kBox = {0x00, 0x00, 0xFE, 0x82, 0x82, 0x82, 0x82,
                            0x82, 0x82, 0x82, 0xFE, 0x00, 0x00, 0x00};
    for (int code = 0; code < 256; ++code) {
        if (code == 0 || code == 0x20 || code == 0xFF) {
            font.glyphs_[code] = Glyph{};  // blanks
            continue;
        }
        const char32_t u = cp437ToUnicode(static_cast<uint8_t>(code));
        size_t index = 0;
        if (auto it = byUnicode.find(u); it != byUnicode.end()) {
            index = it->second;
        } else if (!hasTable && static_cast<size_t>(code) < glyphCount) {
            // Only a font without a table is taken to be in code order. With a table, a missing
            // character becomes the box instead of whatever glyph sits at that position.
            index = static_cast<size_t>(code);
        } else {
            font.glyphs_[code] = kBox;
            continue;
        }
        std::memcpy(font.glyphs_[code].data(), &d[glyphStart + index * glyphBytes], kHeight);
    }
    // The console font shows the double-line box characters with its single-line glyphs.
    for (int code = 0; code < 256; ++code) {
        // Must run after the loop above, as it replaces both copied glyphs and boxes.
        if (const auto glyph = doubleLineGlyph(static_cast<uint8_t>(code))) {
            font.glyphs_[code] = *glyph;
        }
    }
    return font;
}

}  // namespace ixoral::platform
