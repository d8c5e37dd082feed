// An output in the making, the one way every writer (screen files, PNG images, posters,
// screenshots) replaces a file: what the name leads to is looked at first (links followed; a
// folder, a device, a FIFO, a socket or a loop of links is refused, and so is another user's
// file in a sticky folder), and the new contents go into a file of their own. That file takes
// the place of the old one only once it is complete and on the disk, with the old one's
// identity, permission bits, owner and group. Where a new file could not be the old one (it
// has several links, its folder may not be written, or the user could not give a new file its
// owner and group), the complete contents are written over the old ones in place, the old
// contents kept beside it meanwhile (FileSystem::writeInPlace). An output abandoned or failed
// leaves the old file as it was and nothing of itself.
#pragma once

#include <memory>
#include <string>

#include "platform/files/file_system.h"

namespace ixoral::platform {

class OutputFile {
  public:
    explicit OutputFile(FileSystem& files) : files_(files) {}
    // Abandons an output that was not committed.
    ~OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts the output that is to take the place of what `path` leads to. False when the
    // name is refused (it leads to no plain file, or to one the user may not replace) or the
    // new file cannot be made; files.reason() tells why. Device errors throw, as everywhere.
    bool open(const std::string& path);
    // Whether open(path) would start an output now, making nothing: false, with files.reason()
    // telling why, when the name is refused, no file can be made in its folder (which does not
    // exist, or which the user may not write), or a file to be written in place cannot be
    // opened for writing.
    bool check(const std::string& path);
    // Starts an output in the folder of `path` that gets its name only from commitAsNew.
    bool openNew(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    // The file the contents go to; only while the output is open.
    File& file() { return *file_; }

    // Puts the complete output in place: the buffer written out and synced, then under its
    // name, or written over the old file in place. False when that failed: the old file is
    // then as it was (or, where a write in place failed midway, its old contents are in the
    // copy beside it that files.reason() names).
    bool commit();
    // Gives a complete output of openNew the name `name` (the host's), which must be new:
    // false with files.lastError() EEXIST when the name is taken (the output is still open and
    // can be given another name), false on any other failure (the output is then gone).
    bool commitAsNew(const std::string& name);
    // Drops the output: the old file stays as it was.
    void abandon() {
        file_.reset();
        inPlace_.reset();
    }

    const SaveTarget& target() const { return target_; }

  private:
    FileSystem& files_;
    SaveTarget target_;
    // The new contents: the replacement, or what is to be written over inPlace_.
    std::unique_ptr<File> file_;
    std::unique_ptr<File> inPlace_;
};

}  // namespace ixoral::platform
