// The parts of a host name that the outputs work with: its folder, and names beside it made
// from it.
#pragma once

#include <cstddef>
#include <string>

namespace ixoral::platform {

// The longest name a folder holds.
inline constexpr size_t kMaxNameLength = 255;

// The folder part of a name, with its slash: "" for a name in the current directory.
inline std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The folder as the system names it, always ending in '/'.
inline std::string folderName(const std::string& path) {
    const std::string folder = folderOf(path);
    return folder.empty() ? "./" : folder;
}

// The name with `suffix` after it, in the same folder; a name too long for the suffix is cut
// to leave room for it, so that the result is still a valid name there.
inline std::string nameBeside(const std::string& path, const std::string& suffix) {
    const std::string folder = folderOf(path);
    std::string name = path.substr(folder.size());
    if (name.size() + suffix.size() > kMaxNameLength) {
        name.resize(kMaxNameLength - suffix.size());
    }
    return folder + name + suffix;
}

}  // namespace ixoral::platform
