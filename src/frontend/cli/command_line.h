// The command lines of the three programs, read by one parser from a table of options: each row
// names an option, the values that follow it, its help paragraph and what it does with them.
// An option's values come as the words after it, the first also as --option=VALUE; a value
// that is itself an option is refused, naming the option that lacks it; every option may be
// given once. -h, --help and --version belong to every table.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ixoral::cli {

// The exit status of arguments refused, and of work that could not be done.
inline constexpr int kUsageStatus = 2;
inline constexpr int kFailureStatus = 1;

// Arguments refused, with the reason: thrown by an option's action or by the checks that look
// at several options together, and told by reportUsageError.
struct UsageError {
    std::string message;
};
[[noreturn]] void refuse(std::string message);

// The values of one option, in the order given.
using Values = std::span<const std::string_view>;

struct OptionSyntax {
    std::string_view name;   // "--kind", "-o"
    std::string_view alias;  // another spelling of it ("-h" of "--help"), or empty
    int values = 0;          // how many words follow it
    std::string_view shown;  // the values as the help writes them: "KIND", "REAL IMAG SIDE"
    std::string_view help;   // what it does: one paragraph, wrapped by the help
};

// A row of a program's table: `apply` takes the option's values into what the program reads
// them into, and refuses a value it cannot take.
template <class Target>
struct Option {
    OptionSyntax syntax;
    void (*apply)(Target& target, std::string_view name, Values values);
};

enum class Outcome : uint8_t { Run, Help, Version };

// Reads `args` (the arguments after the program name) by `options`: each option's values go
// to `apply` with its row. Words that are no option are `operands` (after "--" every word is
// one); with no `operands` they are refused. Throws UsageError.
Outcome readCommandLine(std::span<const OptionSyntax> options, std::span<const std::string> args,
                        const std::function<void(size_t row, Values values)>& apply,
                        std::vector<std::string>* operands);

template <class Target, size_t N>
std::array<OptionSyntax, N> syntaxOf(const std::array<Option<Target>, N>& table) {
    std::array<OptionSyntax, N> syntax;
    for (size_t i = 0; i < N; ++i) {
        syntax[i] = table[i].syntax;
    }
    return syntax;
}

template <class Target, size_t N>
Outcome readCommandLine(const std::array<Option<Target>, N>& table,
                        std::span<const std::string> args, Target& target,
                        std::vector<std::string>* operands = nullptr) {
    const std::array<OptionSyntax, N> syntax = syntaxOf(table);
    return readCommandLine(
        syntax, args,
        [&](size_t row, Values values) {
            table[row].apply(target, table[row].syntax.name, values);
        },
        operands);
}

// The help's list of options, "--" (for a program that takes `operands`), -h, --help and
// --version last: each option with its values, and its paragraph beside it, or under it when
// the option is too long; every line ends with a newline.
std::string optionsHelp(std::span<const OptionSyntax> options, bool operands);
template <class Target, size_t N>
std::string optionsHelp(const std::array<Option<Target>, N>& table, bool operands = false) {
    const std::array<OptionSyntax, N> syntax = syntaxOf(table);
    return optionsHelp(std::span<const OptionSyntax>(syntax), operands);
}

// "PROGRAM: REASON" and how to get the help, on `err`; returns kUsageStatus.
int reportUsageError(std::string_view program, std::string_view reason, std::ostream& err);
// "PROGRAM: warning: TEXT" on `err`.
void warn(std::string_view program, std::string_view text, std::ostream& err);
// "PROGRAM VERSION" on `out`.
void printVersion(std::string_view program, std::ostream& out);
// Answers what the command line asked for on `out`: the text `usage` gives for --help, the
// version for --version. False when it asked for neither and the program is to run.
bool answerHelpOrVersion(Outcome outcome, std::string_view program,
                         const std::function<std::string()>& usage, std::ostream& out);

}  // namespace ixoral::cli
