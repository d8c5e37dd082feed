/*
 * Matches argument words against a table of option rows, calls an action for each option found,
 * and lays the same rows out as help text. The usual order is readCommandLine, then
 * answerHelpOrVersion with its outcome, then the program's own work if that returned false.
 * Nothing is kept between calls: what was read lives in the caller's target. A bad command line
 * leaves the parser as a thrown UsageError, which the caller turns into a message and status 2
 * with reportUsageError.
 */
#include "frontend/cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

namespace ixoral::cli {

namespace {

// Kept outside the programs' tables; readCommandLine tells the two apart by address.
constexpr OptionSyntax kHelp{"--help", "-h", 0, "", "this text"};
constexpr OptionSyntax kVersion{"--version", "", 0, "", "the program's name and version"};
constexpr OptionSyntax kOperandsFollow{
    "--", "", 0, "", "the arguments after it are file names, even if they begin with \"-\""};

// The help's lines are at most kHelpWidth characters; its paragraphs start at most at
// kWidestOption.
constexpr size_t kHelpWidth = 96;
constexpr size_t kWidestOption = 22;

// The number must fill the whole word: "-0.75" is one, "-1x" is not. An out-of-range number such
// as "-1e999" still counts, so it reaches the option's action as a value.
bool isNumber(std::string_view word) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error != std::errc::invalid_argument && end == word.data() + word.size();
}

// An option, or "--": not a value. A negative number is a value.
bool isOptionWord(std::string_view word) {
    // A lone "-" is too short to be an option and counts as a value or an operand.
    return word.size() > 1 && word.front() == '-' && !isNumber(word);
}

[[noreturn]] void refuseMissing(std::string_view name, const OptionSyntax& option, size_t given,
                                std::optional<std::string_view> next) {
    std::string message(name);
    if (option.values == 1) {
        message += ": missing " + std::string(option.shown);
    } else {
        message += ": " + std::to_string(option.values) + " values " + std::string(option.shown) +
                   " are needed, " + std::to_string(given) + " given";
    }
    if (next) {
        message += " (" + std::string(*next) + " is an option, not a value)";
    }
    refuse(std::move(message));
}

std::string shownName(const OptionSyntax& option) {
    std::string text = option.alias.empty() ? "" : std::string(option.alias) + ", ";
    text += option.name;
    if (!option.shown.empty()) {
        text += " " + std::string(option.shown);
    }
    return text;
}

// `text` in lines from `column` to kHelpWidth, the first after `first` (the option, padded).
std::string wrapped(std::string first, std::string_view text, size_t column) {
    std::string out;
    std::string line = std::move(first);
    // At least two spaces must separate option and paragraph. With column 22 an option of 20
    // characters, indent included, still shares its line; one of 21 gets a line to itself.
    if (line.size() + 2 > column) {
        out += line + "\n";
        line.clear();
    }
    line.resize(column, ' ');
    bool empty = true;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        // The 1 is the space before the word. A word too long for any line is placed anyway, since
        // `empty` forbids a break before a line's first word.
        if (!empty && line.size() + 1 + word.size() > kHelpWidth) {
            out += line + "\n";
            line.assign(column, ' ');
            empty = true;
        }
        line += empty ? "" : " ";
        line += word;
        empty = false;
    }
    return out + line + "\n";
}

}  // namespace

void refuse(std::string message) {
    throw UsageError{std::move(message)};
}

Outcome readCommandLine(std::span<const OptionSyntax> options, std::span<const std::string> args,
                        const std::function<void(size_t row, Values values)>& apply,
                        std::vector<std::string>* operands) {
    std::set<size_t> seen;
    bool operandsOnly = false;
    std::vector<std::string_view> values;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (operandsOnly || !isOptionWord(arg)) {
            if (operands == nullptr) {
                refuse("unexpected argument '" + std::string(arg) + "'");
            }
            operands->emplace_back(arg);
            continue;
        }
        if (arg == "--" && operands != nullptr) {
            operandsOnly = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> attached;
        // Splits at the first "=", so a value may contain more of them. A short option is not
        // split: "-o=x" is looked up whole.
        if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            name = arg.substr(0, equals);
            attached = arg.substr(equals + 1);
        }
        const auto named = [name](const OptionSyntax& option) {
            return option.name == name || (!option.alias.empty() && option.alias == name);
        };
        // Answered as soon as met: later words go unread, but a mistake before it has already been
        // refused.
        for (const OptionSyntax* ending : {&kHelp, &kVersion}) {
            if (named(*ending)) {
                if (attached) {
                    refuse(std::string(name) + ": takes no value");
                }
                return ending == &kHelp ? Outcome::Help : Outcome::Version;
            }
        }
        const auto found = std::find_if(options.begin(), options.end(), named);
        if (found == options.end()) {
            refuse("unknown option '" + std::string(name) + "'");
        }
        const OptionSyntax& option = *found;
        const auto row = static_cast<size_t>(found - options.begin());
        // Counts rows, not spellings, so an option and its alias together are also a repeat.
        if (!seen.insert(row).second) {
            refuse(std::string(name) + ": given twice");
        }
        if (option.values == 0 && attached) {
            refuse(std::string(name) + ": takes no value");
        }
        values.clear();
        if (attached) {
            values.push_back(*attached);
        }
        // An attached value counts as the first: an option of three values written --name=A takes
        // two more words.
        while (values.size() < static_cast<size_t>(option.values)) {
            if (i + 1 >= args.size()) {
                refuseMissing(name, option, values.size(), std::nullopt);
            }
            if (isOptionWord(args[i + 1])) {
                refuseMissing(name, option, values.size(), args[i + 1]);
            }
            values.push_back(args[++i]);
        }
        // "--name=" ends up here too. Actions can therefore rely on values that are not empty.
        if (std::find(values.begin(), values.end(), std::string_view()) != values.end()) {
            refuse(std::string(name) + ": an empty value");
        }
        // `values` is refilled for the next option, so an action must not keep the span.
        apply(row, values);
    }
    return Outcome::Run;
}

std::string optionsHelp(std::span<const OptionSyntax> options, bool operands) {
    std::vector<OptionSyntax> all(options.begin(), options.end());
    if (operands) {
        all.push_back(kOperandsFollow);
    }
    all.push_back(kHelp);
    all.push_back(kVersion);
    size_t widest = 0;
    for (const OptionSyntax& option : all) {
        widest = std::max(widest, 2 + shownName(option).size());
    }
    // Two spaces past the widest option, but capped so that one long option does not push all
    // paragraphs right: a widest of 12 gives column 14, one of 30 gives 22.
    const size_t column = std::min(widest + 2, kWidestOption);
    std::string text;
    for (const OptionSyntax& option : all) {
        text += wrapped("  " + shownName(option), option.help, column);
    }
    return text;
}

int reportUsageError(std::string_view program, std::string_view reason, std::ostream& err) {
    err << program << ": " << reason << "\nTry '" << program << " --help'.\n";
    return kUsageStatus;
}

void warn(std::string_view program, std::string_view text, std::ostream& err) {
    err << program << ": warning: " << text << "\n";
}

void printVersion(std::string_view program, std::ostream& out) {
    out << program << " " << IXORAL_VERSION << "\n";
}

bool answerHelpOrVersion(Outcome outcome, std::string_view program,
                         const std::function<std::string()>& usage, std::ostream& out) {
    switch (outcome) {
        case Outcome::Help:
            // `usage` is a function so that the text is built only for --help.
            out << usage();
            return true;
        case Outcome::Version:
            printVersion(program, out);
            return true;
        case Outcome::Run:
            return false;
    }
    return false;
}

}  // namespace ixoral::cli
