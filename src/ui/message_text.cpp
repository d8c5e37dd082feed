/*
 * Builds one-line messages around a name and finds the column that centres them.
 */
#include "ui/message_text.h"

namespace ixoral {

std::string quotedMessage(std::string_view prefix, std::string_view name, std::string_view suffix) {
    const size_t fixed = prefix.size() + suffix.size();
    // The test keeps the unsigned subtraction from wrapping; a 21-character prefix and a
    // 1-character suffix leave 57 for the name.
    const size_t room = fixed < kMaxMessageLength ? kMaxMessageLength - fixed : 0;
    std::string message(prefix);
    message.append(name.substr(0, room));
    message.append(suffix);
    return message;
}

int16_t centredColumn(std::string_view text) {
    const size_t length = text.size() < 80 ? text.size() : 80;
    return static_cast<int16_t>((80 - length) / 2);
}

}  // namespace ixoral
