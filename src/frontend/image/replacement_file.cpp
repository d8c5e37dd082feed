/*
 * Writes a file under a temporary name and renames it over the target only once it is complete, so
 * a failed write leaves the target as it was. open() creates the temporary file, the caller writes
 * to it, and commit() or discard() ends it; a null file_ means that nothing is open.
 */
#include "frontend/image/replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ixoral::image {

std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string ReplacementFile::open(const std::string& path) {
    discard();
    path_ = path;
    // A writable buffer, because mkstemp replaces the six X in place. The name extends the
    // target's own path, so both lie in the same directory for the rename.
    std::vector<char> temporary(path.begin(), path.end());
    const std::string suffix = ".partial-XXXXXX";
    temporary.insert(temporary.end(), suffix.begin(), suffix.end());
    temporary.push_back('\0');
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return systemError("cannot create", path);
    }
    temporaryPath_ = temporary.data();
    ::fchmod(fd, 0644);  // mkstemp creates the file for its owner alone
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const std::string error = systemError("cannot write", path);
        ::close(fd);
        std::remove(temporaryPath_.c_str());
        return error;
    }
    return {};
}

std::string ReplacementFile::commit() {
    if (file_ == nullptr) {
        return "cannot write " + path_ + ": the file is not open";
    }
    FILE* file = file_;
    // Cleared first, so a later discard() finds nothing to close or remove.
    file_ = nullptr;
    std::string error;
    if (std::fflush(file) != 0) {
        error = systemError("cannot write", path_);
    }
    // Closed even after a failed flush, while the first error is the one kept.
    if (std::fclose(file) != 0 && error.empty()) {
        error = systemError("cannot write", path_);
    }
    if (error.empty() && std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        error = systemError("cannot write", path_);
    }
    if (!error.empty()) {
        std::remove(temporaryPath_.c_str());
    }
    return error;
}

void ReplacementFile::discard() {
    if (file_ == nullptr) {
        return;
    }
    std::fclose(file_);
    file_ = nullptr;
    std::remove(temporaryPath_.c_str());
}

}  // namespace ixoral::image
