// An output file written beside its target under a temporary name and renamed over the target
// only once it is complete, so a failed or abandoned write leaves the old file as it was.
#pragma once

#include <cstdio>
#include <string>

namespace ixoral::image {

// "WHAT PATH: the system's reason", from errno.
std::string systemError(const std::string& what, const std::string& path);

class ReplacementFile {
  public:
    ReplacementFile() = default;
    ~ReplacementFile() { discard(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file for `path` (mode 0644): the empty string, or what went wrong.
    [[nodiscard]] std::string open(const std::string& path);
    // The open stream, or null.
    FILE* file() const { return file_; }
    // Flushes and closes the stream and renames the file over the target; on any failure the
    // temporary file is removed. The empty string, or what went wrong.
    [[nodiscard]] std::string commit();
    // Closes and removes the temporary file, if one is open.
    void discard();

  private:
    std::string path_;
    std::string temporaryPath_;
    FILE* file_ = nullptr;
};

}  // namespace ixoral::image
