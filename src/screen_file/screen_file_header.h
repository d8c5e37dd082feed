// The 129-byte header of a screen file: the signature and the FractalState fields, little-endian,
// without padding. The writer and the reader move it one field at a time, in the order of
// headerFields, so that a file cut short inside the header leaves the fields before the cut read.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "model/fractal_state.h"

namespace ixoral::screen_file {

inline constexpr std::array<uint8_t, 3> kSignature = {'K', 'X', 'T'};

// A signed 16-bit integer as two bytes, low byte first.
struct Int16Le {
    std::array<uint8_t, 2> bytes{};

    int16_t get() const { return static_cast<int16_t>(bytes[0] | (bytes[1] << 8)); }
    void set(int16_t value) {
        const auto u = static_cast<uint16_t>(value);
        bytes = {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
    }
};

// An IEEE 754 binary64 value as eight bytes, low byte first; the bits are kept exactly.
struct DoubleLe {
    std::array<uint8_t, 8> bytes{};

    double get() const {
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i) {
            u = (u << 8) | bytes[i];
        }
        return std::bit_cast<double>(u);
    }
    void set(double value) {
        auto u = std::bit_cast<uint64_t>(value);
        for (auto& b : bytes) {
            b = static_cast<uint8_t>(u & 0xFF);
            u >>= 8;
        }
    }
};

struct Header {
    std::array<uint8_t, 3> signature{};
    Int16Le fractalType;
    Int16Le maxIterations;
    Int16Le colorMethod;
    DoubleLe realStart;
    DoubleLe imagStart;
    DoubleLe imagSide;
    DoubleLe realStep;
    DoubleLe imagStep;
    DoubleLe paramReal;
    DoubleLe paramImag;
    Int16Le resumeRow;
    Int16Le customRegion;
    std::array<Int16Le, 16> palette;      // registers 0..15
    std::array<Int16Le, 14> colorBounds;  // boundaries of colours 1..14
};

static_assert(sizeof(Header) == 129, "the header is 129 bytes without padding");
static_assert(offsetof(Header, fractalType) == 3);
static_assert(offsetof(Header, realStart) == 9);
static_assert(offsetof(Header, resumeRow) == 65);
static_assert(offsetof(Header, palette) == 69);
static_assert(offsetof(Header, colorBounds) == 101);

// One field of the header after the signature: where its bytes lie, and how it moves between the
// header and FractalState.
struct HeaderField {
    size_t offset;
    size_t size;
    void (*store)(const FractalState& state, Header& header);
    void (*load)(const Header& header, FractalState& state);
};

#define IXORAL_SCALAR_FIELD(name)                                           \
    HeaderField {                                                           \
        offsetof(Header, name), sizeof(Header::name),                       \
            [](const FractalState& s, Header& h) { h.name.set(s.name); },   \
            [](const Header& h, FractalState& s) { s.name = h.name.get(); } \
    }

// The fourteen fields in file order. colorBounds entry k of the record is boundary k (1..14).
inline constexpr std::array<HeaderField, 14> headerFields = {
    IXORAL_SCALAR_FIELD(fractalType),
    IXORAL_SCALAR_FIELD(maxIterations),
    IXORAL_SCALAR_FIELD(colorMethod),
    IXORAL_SCALAR_FIELD(realStart),
    IXORAL_SCALAR_FIELD(imagStart),
    IXORAL_SCALAR_FIELD(imagSide),
    IXORAL_SCALAR_FIELD(realStep),
    IXORAL_SCALAR_FIELD(imagStep),
    IXORAL_SCALAR_FIELD(paramReal),
    IXORAL_SCALAR_FIELD(paramImag),
    IXORAL_SCALAR_FIELD(resumeRow),
    IXORAL_SCALAR_FIELD(customRegion),
    HeaderField{offsetof(Header, palette), sizeof(Header::palette),
                [](const FractalState& s, Header& h) {
                    for (size_t i = 0; i < h.palette.size(); ++i) {
                        h.palette[i].set(s.palette[i]);
                    }
                },
                [](const Header& h, FractalState& s) {
                    for (size_t i = 0; i < h.palette.size(); ++i) {
                        s.palette[i] = h.palette[i].get();
                    }
                }},
    HeaderField{offsetof(Header, colorBounds), sizeof(Header::colorBounds),
                [](const FractalState& s, Header& h) {
                    for (size_t k = 0; k < h.colorBounds.size(); ++k) {
                        h.colorBounds[k].set(s.colorBounds[k + 1]);
                    }
                },
                [](const Header& h, FractalState& s) {
                    for (size_t k = 0; k < h.colorBounds.size(); ++k) {
                        s.colorBounds[k + 1] = h.colorBounds[k].get();
                    }
                }},
};

#undef IXORAL_SCALAR_FIELD

// The picture data: 350 rows of 4 planes × 80 bytes, each row coded on its own.
inline constexpr int kRows = 350;
inline constexpr int kRowBytes = 320;
inline constexpr int kPlaneRowBytes = 80;
// A count byte has the two top bits set; its low six bits count 1..63.
inline constexpr uint8_t kRunMark = 0xC0;
inline constexpr uint8_t kMaxRun = 63;

}  // namespace ixoral::screen_file
