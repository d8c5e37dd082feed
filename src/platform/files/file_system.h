// Files as the program's run-time library offers them: binary, byte-buffered streams that are
// opened and closed within one operation, the existence test, and the critical device error.
//
// An error that DOS would hand to its critical-error handler (EIO, EROFS, ENOMEDIUM, ENXIO,
// ENODEV at open, read, write or close) throws DeviceErrorEvent; every other error (ENOENT,
// EACCES, ENOSPC, ...) is an ordinary failure that the caller sees in the result. Tests reach
// both through an injected fault.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ixoral::platform {

enum class FileMode : uint8_t { Read, Write };  // Write creates or truncates
enum class FileOp : uint8_t { Open, Read, Write, Close, Rename, Remove, Sync, Truncate, Access };

class FileSystem;

class File {
  public:
    // Takes over an open descriptor; FileSystem::open makes these.
    File(int fd, FileMode mode, std::string path, FileSystem& files);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Closes the file if it is still open, without flushing: bytes still in the buffer are
    // dropped, and nothing is reported or thrown. A file is complete only once close() said so.
    ~File();

    // Block transfers: the number of bytes moved; fewer than asked at the end of the file or
    // after an error (then error() is true). Writes go through the buffer, so a write error
    // may only show at a later transfer or at close().
    size_t read(void* data, size_t size);
    size_t write(const void* data, size_t size);
    // Byte transfers through the buffer: getByte gives -1 at the end of the file or after an
    // error; putByte is false when the byte could not be taken (the buffer was full and writing
    // it out failed; the bytes that did not reach the file are dropped).
    int getByte();
    bool putByte(uint8_t byte);
    bool error() const { return error_; }
    void clearError() { error_ = false; }
    // Flushes and closes; false when either failed. The file is closed afterwards in any case,
    // also when a device error is thrown.
    bool close();
    // Flushes the buffer and asks the system to write the data to the disk.
    bool sync();
    // Flushes the buffer and cuts the file off at the stream position.
    bool truncate();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The stream position: bytes read or written so far.
    uint64_t position() const;

  private:
    friend class FileSystem;

    bool flushBuffer();
    bool fillBuffer();
    bool fail(int error);
    void release();

    int fd_ = -1;
    FileMode mode_;
    std::string path_;
    FileSystem& files_;
    std::vector<uint8_t> buffer_;
    size_t bufferPos_ = 0;  // next byte to read out of the buffer
    size_t bufferEnd_ = 0;  // bytes held in the buffer
    uint64_t filePos_ = 0;  // the descriptor's offset
    bool error_ = false;
    // A replacement that is not yet under its name: the file is unnamed (O_TMPFILE), or has
    // this temporary name, which is removed unless the file is committed.
    bool unnamed_ = false;
    std::string temporaryName_;
};

// What a save needs to know of the name it writes to.
struct SaveTarget {
    std::string path;         // the name with its symbolic links followed: the file to write
    bool exists = false;      // something of that name is there
    bool replaceable = true;  // nothing is there, or a plain file the user may write
    bool inPlace = false;     // several hard links, or a folder the user may not write
    uint32_t mode = 0;        // of the existing file: its permission bits, owner and group
    uint32_t owner = 0;
    uint32_t group = 0;
};

class FileSystem {
  public:
    // An injected fault: the errno an operation on `path` fails with, or 0 to let it go ahead.
    // Read and Write ask for every byte position a transfer to or from the disk covers and stop
    // at the first that fails (the bytes before it are transferred); Close, Sync and Truncate
    // are asked with the stream position; Open, Rename, Remove and Access with 0. Rename is
    // asked with the old name (for an unnamed replacement: its folder), Access with the name
    // whose write permission is tested. An unnamed file is opened under the name of its folder,
    // ending in '/'.
    using FaultHook = std::function<int(FileOp op, std::string_view path, uint64_t position)>;

    // Opens the file as named, relative to the current directory (Write: created with mode
    // 0666 less the umask, or truncated). nullptr on an ordinary failure (lastError() tells
    // which; a folder cannot be opened); throws DeviceErrorEvent on a device error.
    std::unique_ptr<File> open(const std::string& path, FileMode mode);
    // The DOS attribute query (INT 21h AX = 4300h): true when a file or folder of this name
    // exists.
    bool exists(const std::string& path);
    // Renames over an existing file; false on an ordinary failure.
    bool rename(const std::string& from, const std::string& to);
    // Removes a file; false on an ordinary failure.
    bool remove(const std::string& path);
    // How new contents can be put under `path` (device errors of the queries throw, also that
    // of the writable test: a read-only medium).
    SaveTarget saveTarget(const std::string& path);
    // A new file that takes the place of target.path once committed, with the old file's
    // permission bits and, where the process may set them, its owner and group. It is unnamed
    // where the file system allows that, so that nothing is left if the program dies before
    // the commit, and otherwise a new temporary name beside the file, removed again unless the
    // file is committed. nullptr on an ordinary failure.
    std::unique_ptr<File> createReplacement(const SaveTarget& target);
    // Closes the complete replacement and puts it under target.path. False on an ordinary
    // failure; the old file is then as it was and nothing of the replacement is left.
    bool commitReplacement(File& file, const SaveTarget& target);
    // Opens an existing file for writing over its bytes from the start, without truncating it.
    std::unique_ptr<File> openInPlace(const std::string& path);
    // A name in the folder of `path` that no file has yet, for writing a file that replaces
    // `path` once it is complete.
    std::string temporaryPathFor(const std::string& path);
    int lastError() const { return lastError_; }

    void setFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
    // Whether File::sync asks the system to put the data on the disk (on unless turned off): off
    // for files in a memory-backed folder, where nothing would wait for it.
    void setSyncing(bool syncing) { syncing_ = syncing; }

    static bool isDeviceError(int error);

  private:
    friend class File;

    // The errno the hook injects, or 0.
    int injected(FileOp op, std::string_view path, uint64_t position) const;
    // The first position in [from, to) at which the hook fails `op`, or `to`; the errno in
    // `error`.
    uint64_t firstFault(FileOp op, std::string_view path, uint64_t from, uint64_t to,
                        int& error) const;
    // An operation failed with `error`: throws DeviceErrorEvent for a device error, otherwise
    // keeps it in lastError() and returns false.
    bool fail(int error);
    // The system's access test (a device error throws, any other refusal is false).
    bool accessible(const std::string& path, int mode);
    // Gives an unnamed file the name `name`, which must be new.
    bool linkUnnamed(File& file, const std::string& name);

    bool syncing_ = true;
    FaultHook faultHook_;
    int lastError_ = 0;
    uint64_t temporaryCounter_ = 0;
};

}  // namespace ixoral::platform
