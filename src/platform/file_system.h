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
enum class FileOp : uint8_t { Open, Read, Write, Close, Rename, Remove };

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
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The stream position: bytes read or written so far.
    uint64_t position() const;

  private:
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
};

class FileSystem {
  public:
    // An injected fault: the errno an operation on `path` fails with, or 0 to let it go ahead.
    // Read and Write ask for every byte position a transfer to or from the disk covers and stop
    // at the first that fails (the bytes before it are transferred); Close is asked with the
    // final stream position; Open, Rename and Remove with 0. Rename is asked with the old name.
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
    // Whether the user may replace an existing file (write permission on it).
    bool writable(const std::string& path);
    // A name in the folder of `path` that no file has yet, for writing a file that replaces
    // `path` once it is complete.
    std::string temporaryPathFor(const std::string& path);
    int lastError() const { return lastError_; }

    void setFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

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

    FaultHook faultHook_;
    int lastError_ = 0;
    uint64_t temporaryCounter_ = 0;
};

}  // namespace ixoral::platform
