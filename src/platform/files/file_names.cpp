// The program's names in code page 437 and the host's in UTF-8: each character of the code
// page has its one UTF-8 sequence, so a name typed in the program is the same name for every
// other program of the host, and back.
#include <string>

#include "platform/bios/cp437.h"
#include "platform/files/file_system.h"

namespace ixoral::platform {

namespace {

constexpr char kPlaceholder = '?';

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The character whose UTF-8 sequence starts at `at` (which moves past it), or nothing for a
// byte that starts no well-formed sequence (`at` moves past that byte).
std::optional<char32_t> nextCharacter(const std::string& text, size_t& at) {
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    size_t end = at;
    for (int i = 0; i < extra; ++i, ++end) {
        if (end >= text.size() || (static_cast<uint8_t>(text[end]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (static_cast<uint8_t>(text[end]) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    at = end;
    return c;
}

// The control bytes and ASCII stay themselves; the upper half becomes its characters.
std::string spelledOnHost(const std::string& name) {
    std::string host;
    host.reserve(name.size());
    for (const char c : name) {
        const auto code = static_cast<uint8_t>(c);
        if (code < 0x80) {
            host.push_back(c);
        } else {
            appendUtf8(cp437ToUnicode(code), host);
        }
    }
    return host;
}

}  // namespace

std::string FileSystem::hostName(const std::string& name) const {
    if (spelling_ == NameSpelling::Host) {
        return name;
    }
    if (const auto alias = hostNames_.find(name); alias != hostNames_.end()) {
        return alias->second;
    }
    return spelledOnHost(name);
}

std::string FileSystem::programName(const std::string& hostName) {
    if (spelling_ == NameSpelling::Host) {
        return hostName;
    }
    std::string name;
    for (size_t at = 0; at < hostName.size();) {
        const std::optional<char32_t> c = nextCharacter(hostName, at);
        if (c && *c < 0x80) {
            name.push_back(static_cast<char>(*c));
            continue;
        }
        const std::optional<uint8_t> code = c ? unicodeToCp437(*c) : std::nullopt;
        name.push_back(code && *code >= 0x80 ? static_cast<char>(*code) : kPlaceholder);
    }
    if (spelledOnHost(name) == hostName) {
        hostNames_.erase(name);
    } else {
        hostNames_[name] = hostName;
    }
    return name;
}

}  // namespace ixoral::platform
