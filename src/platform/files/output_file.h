// An output in the making, the one way every writer (screen files, PNG images, posters,
// screenshots) replaces a file: what the name leads to is looked at first (links followed; a
// folder, a device, a FIFO, a socket or a loop of links is refused), the new contents go into a
// file of their own that takes the place of the old one only once it is complete and on the
// disk, with the old one's identity, permission bits, owner and group (a file with several
// links, or one in a folder the user may not write, is written over in place), and an output
// abandoned or failed leaves the old file as it was and nothing of itself.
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
    // telling why, when the name is refused or no file can be made in its folder (which does
    // not exist, or which the user may not write).
    bool check(const std::string& path);
    // Starts an output in the folder of `path` that gets its name only from commitAsNew.
    bool openNew(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    // The file the contents go to; only while the output is open.
    File& file() { return *file_; }

    // Puts the complete output in place: the buffer written out and synced, then under its
    // name (written in place: cut to its length). False when that failed: a replacement is
    // then gone and the old file is as it was.
    bool commit();
    // Gives a complete output of openNew the name `name` (the host's), which must be new:
    // false with files.lastError() EEXIST when the name is taken (the output is still open and
    // can be given another name), false on any other failure (the output is then gone).
    bool commitAsNew(const std::string& name);
    // Drops the output: a replacement is gone, a file written in place stays as far as it was
    // written.
    void abandon() { file_.reset(); }

    const SaveTarget& target() const { return target_; }

  private:
    FileSystem& files_;
    SaveTarget target_;
    std::unique_ptr<File> file_;
};

}  // namespace ixoral::platform
