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

class File {
public:
    File(int fd, FileMode mode, std::string path, class FileSystem& files);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();  // closes the file if it is still open; errors are ignored here

    // Block transfers: the number of bytes moved; fewer than asked at the end of the file or
    // after an error (then error() is true).
    size_t read(void* data, size_t size);
    size_t write(const void* data, size_t size);
    // Byte transfers through the buffer: -1 at the end of the file or after an error.
    int getByte();
    bool putByte(uint8_t byte);
    bool error() const { return error_; }
    void clearError() { error_ = false; }
    // Flushes and closes; false when either failed. The file is closed afterwards in any case.
    bool close();
    // Flush the buffer and ask the system to write the data to the disk.
    bool sync();
    const std::string& path() const { return path_; }

private:
    bool flushBuffer();
    bool fillBuffer();

    int fd_ = -1;
    FileMode mode_;
    std::string path_;
    FileSystem& files_;
    std::vector<uint8_t> buffer_;
    size_t bufferPos_ = 0;
    size_t bufferEnd_ = 0;
    uint64_t position_ = 0;
    bool error_ = false;
};

class FileSystem {
public:
    // An injected fault: for an operation on a path at a byte position (for Read and Write the
    // stream position where the transfer starts), return the errno to fail with, or 0.
    using FaultHook = std::function<int(FileOp op, std::string_view path, uint64_t position)>;

    // Opens the file as named, relative to the current directory. nullptr on an ordinary failure
    // (lastError() tells which); throws DeviceErrorEvent on a device error.
    std::unique_ptr<File> open(const std::string& path, FileMode mode);
    // The DOS attribute query (INT 21h AX = 4300h): true when a file of this name exists.
    bool exists(const std::string& path);
    // Renames over an existing file; false on an ordinary failure.
    bool rename(const std::string& from, const std::string& to);
    // Removes a file; false on an ordinary failure.
    bool remove(const std::string& path);
    // Whether the user may replace an existing file (write permission on it).
    bool writable(const std::string& path);
    int lastError() const { return lastError_; }

    void setFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

    // For File: checks the hook, then classifies an errno. Returns false for an ordinary error
    // (remembered in lastError), throws DeviceErrorEvent for a device error, true for 0.
    bool check(FileOp op, std::string_view path, uint64_t position, int error);
    int injected(FileOp op, std::string_view path, uint64_t position) const;

    static bool isDeviceError(int error);

private:
    FaultHook faultHook_;
    int lastError_ = 0;
};

}  // namespace ixoral::platform
