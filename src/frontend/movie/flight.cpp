/*
 * Reads and writes flights as text: a header line, then one line per view with its time and
 * fields. parseFlight cuts the text into lines and words, and readFields applies the fields to a
 * copy of the view before, so a line need only tell what changes. The helpers refuse bad input by
 * throwing Refusal, which parseFlight turns into a FlightError with the line's number.
 * formatFlight goes the other way. Centre and side are kept as decimal text, so digits beyond a
 * double's precision survive.
 */
#include "frontend/movie/flight.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "draw/ega_screen.h"
#include "frontend/movie/flight_view.h"
#include "model/colorings.h"

namespace ixoral::movie {

namespace {

// parseFlight compares the two words one by one, so a change here must be made there too.
constexpr std::string_view kHeader = "ixoral-flight 1";
// Beyond this a view shows nothing of the kinds' sets; below the smallest side the steps between
// pixels would not be normal numbers.
constexpr double kLargestExtent = 1.0e6;
constexpr double kSmallestSide = 1.0e-290;
// The largest int16_t, so the casts of iterations and bounds that follow whole() lose nothing.
constexpr int kMostIterations = 32767;

// Thrown inside the parser only, with the reason; the line is the parser's.
struct Refusal {
    std::string reason;
};

// Being noreturn lets named() end on it without a value to return.
[[noreturn]] void refuse(std::string reason) {
    throw Refusal{std::move(reason)};
}

std::string shortest(double value) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

// The words are views into `line`, so the text must outlive them. A carriage return counts as a
// blank, which lets lines ending in CR LF through.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) {
            ++at;
        }
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') {
            ++at;
        }
        // Blanks at the end of a line lead here with no word begun.
        if (at > start) {
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

// Hands out a line's words in order. Taking past the end refuses the line and names the field that
// lacked a value, so callers need not count words first.
class Words {
  public:
    explicit Words(std::vector<std::string_view> words) : words_(std::move(words)) {}
    bool done() const { return next_ >= words_.size(); }
    std::string_view take(std::string_view field) {
        if (done()) {
            refuse(std::string(field) + ": a value is missing");
        }
        return words_[next_++];
    }

  private:
    std::vector<std::string_view> words_;
    size_t next_ = 0;
};

// isDecimal goes first because from_chars alone would take "inf" and "nan"; it also ensures that
// the text is not empty before front() is called.
double number(std::string_view field, std::string_view text) {
    if (!isDecimal(text)) {
        refuse(std::string(field) + ": '" + std::string(text) + "' is not a decimal number");
    }
    // from_chars takes a leading minus but no plus, so "+1.5" is read as "1.5".
    const std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        refuse(std::string(field) + ": '" + std::string(text) + "' is out of range");
    }
    return value;
}

// The whole word must be used up, so "12x" and "1.5" are refused; so is "+5", as from_chars takes
// no plus. Both limits are allowed values.
int32_t whole(std::string_view field, std::string_view text, int32_t lowest, int32_t highest) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        refuse(std::string(field) + ": '" + std::string(text) + "' is not a whole number " +
               std::to_string(lowest) + ".." + std::to_string(highest));
    }
    return value;
}

// The row of `rows` whose name (as `nameOf` gives it) is `text`.
template <class Rows, class NameOf>
const auto& named(std::string_view field, std::string_view text, const Rows& rows, NameOf nameOf) {
    // The names are gathered on the way for the refusal's message. A match returns a reference
    // into `rows`, which must outlive its use.
    std::set<std::string_view> listed;
    std::string known;
    for (const auto& row : rows) {
        const std::string_view name = nameOf(row);
        if (name == text) {
            return row;
        }
        // A name that two rows share is told once.
        if (!name.empty() && listed.insert(name).second) {
            known += (known.empty() ? "" : ", ") + std::string(name);
        }
    }
    refuse(std::string(field) + ": unknown value '" + std::string(text) + "' (one of " + known +
           ")");
}

// Checks that a double can hold the number, then keeps the text itself: a centre of forty digits
// passes unrounded.
std::string decimal(std::string_view field, std::string_view text) {
    number(field, text);
    return std::string(text);
}

// The fields of one line after "at SECONDS", over the key before (or a fresh key).
void readFields(Words& words, FlightKey& key, bool first) {
    // Each field may stand once on a line, in any order; what depends on several fields waits
    // until the loop is done.
    std::set<std::string_view> seen;
    bool kindGiven = false;
    while (!words.done()) {
        const std::string_view field = words.take("field");
        if (!seen.insert(field).second) {
            refuse(std::string(field) + ": given twice");
        }
        if (field == "kind") {
            const FractalKind kind =
                named(field, words.take(field), kKinds, [](const KindDescription& row) {
                    return row.optionName;
                }).kind;
            // key.kind still holds the kind of the view before, so the comparison must come before
            // the assignment. Repeating the same kind is allowed.
            if (!first && kind != key.kind) {
                refuse("kind: a flight keeps one kind (" +
                       std::string(describe(key.kind).optionName) + ")");
            }
            key.kind = kind;
            kindGiven = true;
        } else if (field == "centre") {
            key.view.centreReal = decimal(field, words.take(field));
            key.view.centreImag = decimal(field, words.take(field));
            for (const std::string& part : {key.view.centreReal, key.view.centreImag}) {
                if (std::fabs(number(field, part)) > kLargestExtent) {
                    refuse("centre: " + part + " is farther out than 1e6");
                }
            }
        } else if (field == "side") {
            key.view.side = decimal(field, words.take(field));
            const double side = number(field, key.view.side);
            if (!(side > 0.0)) {
                refuse("side: " + key.view.side + " is not above 0");
            }
            if (side < kSmallestSide || side > kLargestExtent) {
                refuse("side: " + key.view.side + " is outside 1e-290..1e6");
            }
        } else if (field == "param") {
            const double real = number(field, words.take(field));
            const double imag = number(field, words.take(field));
            key.param = std::pair{real, imag};
        } else if (field == "iters") {
            key.maxIterations =
                static_cast<int16_t>(whole(field, words.take(field), 1, kMostIterations));
        } else if (field == "coloring") {
            key.coloring = std::string(
                named(field, words.take(field), kColorings, [](const ColoringDescription& row) {
                    return row.optionName;
                }).optionName);
        } else if (field == "bounds") {
            // All thirteen values are required. A fourteenth would be taken for the next field's
            // name and refused as unknown.
            std::array<int16_t, 13> bounds{};
            for (int16_t& bound : bounds) {
                bound = static_cast<int16_t>(whole(field, words.take(field), 0, kMostIterations));
            }
            key.bounds = bounds;
        } else if (field == "palette") {
            for (uint8_t& color : key.palette) {
                color = static_cast<uint8_t>(whole(field, words.take(field), 0, 63));
            }
        } else if (field == "arith") {
            key.arith = std::string(named(field, words.take(field), kArithNames,
                                          [](std::string_view name) { return name; }));
        } else {
            refuse("unknown field '" + std::string(field) +
                   "' (kind, centre, side, param, iters, coloring, bounds, palette, arith)");
        }
    }
    if (first && !kindGiven) {
        refuse("the first view needs its kind");
    }
    // Boundaries belong to the colourings that have them: another colouring leaves them behind.
    const bool hasBounds = std::any_of(kColorings.begin(), kColorings.end(), [&](const auto& row) {
        return !key.coloring.empty() && row.optionName == key.coloring && row.editsBounds;
    });
    // This waits for the whole line because coloring may come after bounds. It drops bounds
    // inherited from the view before when the colouring changes to one without them, and also
    // bounds given while no colouring is set.
    if (!hasBounds) {
        key.bounds.reset();
    }
    // Later views inherit their place, so only the first is completed. Centre and side are filled
    // separately: a first line with just a side keeps the overview's centre. Testing the real part
    // is enough, since both parts are read together.
    if (first) {
        const FlightView overview = overviewOf(key.kind);
        if (key.view.centreReal.empty()) {
            key.view.centreReal = overview.centreReal;
            key.view.centreImag = overview.centreImag;
        }
        if (key.view.side.empty()) {
            key.view.side = overview.side;
        }
    }
}

}  // namespace

// Overwrites the line, time and view in a copy of `b` with those of `a`, so the comparison is
// decided by the remaining fields.
bool sameSettings(const FlightKey& a, const FlightKey& b) {
    FlightKey other = b;
    other.line = a.line;
    other.seconds = a.seconds;
    other.view = a.view;
    return other == a;
}

// The palette of a first view whose line gives none.
std::array<uint8_t, 16> startPalette() {
    std::array<uint8_t, 16> palette{};
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<uint8_t>(defaultPalette[i]);
    }
    return palette;
}

// A kind without a standard view of its own gets the view of its map.
FlightView overviewOf(FractalKind kind) {
    const KindDescription& description = describe(kind);
    return viewOfRegion(kind, description.standardView ? *description.standardView
                                                       : describe(description.map).view);
}

// Takes an optional sign, digits with an optional point, and an optional exponent. "-.5e3" passes:
// no digit before the point but one after it makes a mantissa of 1, and the exponent has a digit.
// "." fails for want of a mantissa digit, "1e" for want of an exponent digit.
bool isDecimal(std::string_view text) {
    size_t at = 0;
    const auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        return at - start;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    // Anything left over, such as the "s" of "3s", makes the text no number.
    return at == text.size();
}

// Stops at the first refusal and returns it alone, without the views read so far.
ParsedFlight parseFlight(std::string_view text) {
    Flight flight;
    int line = 0;
    bool headerSeen = false;
    size_t at = 0;
    // With `<=`, the text after the last newline gets a pass even when empty: "a\n" counts as two
    // lines. That last pass sets `at` to size + 1, which ends the loop.
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view content = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so errors give the line's place in
        // the whole text.
        ++line;
        if (const size_t hash = content.find('#'); hash != std::string_view::npos) {
            content = content.substr(0, hash);
        }
        std::vector<std::string_view> words = wordsOf(content);
        if (words.empty()) {
            continue;
        }
        try {
            if (!headerSeen) {
                if (words.size() != 2 || words[0] != "ixoral-flight" || words[1] != "1") {
                    refuse("a flight starts with the line \"" + std::string(kHeader) + "\"");
                }
                headerSeen = true;
                continue;
            }
            Words fields(std::move(words));
            if (fields.take("at") != "at") {
                refuse("a view starts with \"at SECONDS\"");
            }
            const std::string_view time = fields.take("at");
            const double seconds = number("at", time);
            const bool first = flight.keys.empty();
            if (first && seconds != 0.0) {
                refuse("at: the first view is at 0 seconds, not " + std::string(time));
            }
            // Times must strictly increase: after a view at 2 seconds, another at 2 is refused.
            if (!first && !(seconds > flight.keys.back().seconds)) {
                refuse("at: " + std::string(time) + " is not after the view before");
            }
            FlightKey key = first ? FlightKey{} : flight.keys.back();
            if (first) {
                key.palette = startPalette();
            }
            // Line and time replace the values copied from the view before; the other fields stay
            // unless this line gives them.
            key.line = line;
            key.seconds = seconds;
            readFields(fields, key, first);
            flight.keys.push_back(std::move(key));
        } catch (const Refusal& refusal) {
            return FlightError{line, refusal.reason};
        }
    }
    // Reached when the text holds nothing but blanks and comments.
    if (!headerSeen) {
        return FlightError{line, "a flight starts with the line \"" + std::string(kHeader) + "\""};
    }
    if (flight.keys.size() < 2) {
        return FlightError{line, "a flight needs two views at least"};
    }
    return flight;
}

// Settings are repeated even where they equal those of the view before; param, coloring and bounds
// appear only when set.
std::string formatKey(const FlightKey& key) {
    // The time goes through shortest() to read back as the same double, while centre and side are
    // copied as they stand to keep their digits.
    std::string line = "at " + shortest(key.seconds) + " kind " +
                       std::string(describe(key.kind).optionName) + " centre " +
                       key.view.centreReal + " " + key.view.centreImag + " side " + key.view.side;
    if (key.param) {
        line += " param " + shortest(key.param->first) + " " + shortest(key.param->second);
    }
    line += " iters " + std::to_string(key.maxIterations);
    if (!key.coloring.empty()) {
        line += " coloring " + key.coloring;
    }
    if (key.bounds) {
        line += " bounds";
        for (const int16_t bound : *key.bounds) {
            line += " " + std::to_string(bound);
        }
    }
    line += " palette";
    for (const uint8_t color : key.palette) {
        line += " " + std::to_string(color);
    }
    line += " arith " + key.arith;
    return line;
}

// Writes the views in their given order without checking them: increasing times and the minimum of
// two views are enforced only by parseFlight.
std::string formatFlight(const Flight& flight) {
    std::string text = std::string(kHeader) + "\n";
    for (const FlightKey& key : flight.keys) {
        text += formatKey(key) + "\n";
    }
    return text;
}

}  // namespace ixoral::movie
