// Writing over a file in place without ever losing it: the new contents are complete in a
// file of their own (beside it, or in memory) before the old bytes are touched; the space
// they need is reserved first; a copy of the old contents stays beside the file under a clear
// name until the new ones are on the disk, so that even a program killed outright or a power
// cut leaves the old picture; and the signals that would end the program wait for the end.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/files/deferred_signals.h"
#include "platform/files/file_system.h"
#include "platform/files/name_parts.h"
#include "platform/host/system_calls.h"

namespace ixoral::platform {

namespace {

constexpr int kMostBackups = 100;
constexpr size_t kCopyChunk = 64 * 1024;

// NAME~, then NAME.~1~, NAME.~2~, ...: the names editors give a copy of a file's old
// contents.
std::string backupName(const std::string& path, int number) {
    return nameBeside(path, number == 0 ? "~" : ".~" + std::to_string(number) + "~");
}

bool readable(int fd) {
    return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
}

}  // namespace

std::unique_ptr<File> FileSystem::openInPlace(const SaveTarget& target) {
    begin();
    if (const int fault = injected(FileOp::Open, target.path, 0); fault != 0) {
        failAt(FileOp::Open, fault);
        return nullptr;
    }
    // Read as well where the user may, for the copy of the old contents.
    const int flags = ::access(target.path.c_str(), R_OK) == 0 ? O_RDWR : O_WRONLY;
    const int fd = retrying([&] { return ::open(target.path.c_str(), flags | O_CLOEXEC); });
    if (fd < 0) {
        failAt(FileOp::Open, errno);
        return nullptr;
    }
    return std::make_unique<File>(fd, FileMode::Write, target.path, *this);
}

std::unique_ptr<File> FileSystem::createStaging(const SaveTarget& target) {
    begin();
    if (target.folderWritable) {
        SaveTarget beside;
        beside.path = target.path;
        std::unique_ptr<File> file = createReplacement(beside, true);
        // Only the user may read the new contents before they are the file's.
        if (file && ::fchmod(file->fd_, 0600) != 0 && isDeviceError(errno)) {
            fail(errno);
        }
        return file;
    }
    const std::string label = target.path + " (in memory)";
    if (const int fault = injected(FileOp::Open, label, 0); fault != 0) {
        failAt(FileOp::Open, fault);
        return nullptr;
    }
    const int fd = ::memfd_create("ixoral-output", MFD_CLOEXEC);
    if (fd < 0) {
        failAt(FileOp::Open, errno);
        return nullptr;
    }
    return std::make_unique<File>(fd, FileMode::Write, label, *this);
}

std::string FileSystem::backUp(File& file, const SaveTarget& target) {
    const auto failed = [&] {
        failedStep_ = FileOp::Backup;
        return std::string();
    };
    if (const int fault = injected(FileOp::Backup, target.path, 0); fault != 0) {
        failAt(FileOp::Backup, fault);
        return {};
    }
    SaveTarget beside;
    beside.path = target.path;
    std::unique_ptr<File> copy = createReplacement(beside);
    if (!copy) {
        return failed();
    }
    // No more open than the file it is a copy of.
    if (::fchmod(copy->fd_, static_cast<mode_t>(target.mode & 0666)) != 0 && isDeviceError(errno)) {
        fail(errno);
    }
    std::array<uint8_t, kCopyChunk> chunk{};
    for (uint64_t at = 0;;) {
        const ssize_t got = retrying(
            [&] { return ::pread(file.fd_, chunk.data(), chunk.size(), static_cast<off_t>(at)); });
        if (got < 0) {
            fail(errno);
            return failed();
        }
        if (got == 0) {
            break;
        }
        if (copy->write(chunk.data(), static_cast<size_t>(got)) != static_cast<size_t>(got)) {
            return failed();
        }
        at += static_cast<uint64_t>(got);
    }
    if (!copy->sync()) {
        return failed();
    }
    for (int number = 0; number <= kMostBackups; ++number) {
        const std::string name = backupName(target.path, number);
        if (commitAsNew(*copy, name)) {
            return name;
        }
        if (lastError_ != EEXIST) {
            return failed();
        }
    }
    failAt(FileOp::Backup, EEXIST);
    return {};
}

bool FileSystem::syncFolder(const std::string& path) {
    if (!syncing_) {
        return true;
    }
    const int fd = retrying(
        [&] { return ::open(folderName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
        return failAt(FileOp::Sync, errno);
    }
    const bool synced = retrying([&] { return ::fsync(fd); }) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(fd);
    return synced || failAt(FileOp::Sync, error);
}

bool FileSystem::reserve(File& file, uint64_t oldSize, uint64_t newSize) {
    if (newSize <= oldSize) {
        return true;
    }
    const auto length = static_cast<off_t>(newSize - oldSize);
    int error = injected(FileOp::Reserve, file.path_, newSize);
    if (error == 0 && retrying([&] {
                          return ::fallocate(file.fd_, FALLOC_FL_KEEP_SIZE,
                                             static_cast<off_t>(oldSize), length);
                      }) != 0) {
        error = errno;
    }
    if (error == 0) {
        return true;
    }
    if (error != EOPNOTSUPP && error != ENOSYS) {
        return failAt(FileOp::Reserve, error);
    }
    // Without allocation on its own: zeros past the old end, which no old byte is.
    const std::array<uint8_t, kCopyChunk> zeros{};
    for (uint64_t at = oldSize; at < newSize;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(zeros.size(), newSize - at));
        const ssize_t put = retrying(
            [&] { return ::pwrite(file.fd_, zeros.data(), want, static_cast<off_t>(at)); });
        if (put <= 0) {
            error = put < 0 ? errno : ENOSPC;
            retrying([&] { return ::ftruncate(file.fd_, static_cast<off_t>(oldSize)); });
            return failAt(FileOp::Reserve, error);
        }
        at += static_cast<uint64_t>(put);
    }
    return true;
}

bool FileSystem::restore(File& file, const std::string& backup) {
    const int from = retrying([&] { return ::open(backup.c_str(), O_RDONLY | O_CLOEXEC); });
    if (from < 0) {
        return false;
    }
    File copy(from, FileMode::Read, backup, *this);
    const int fd = ::dup(file.fd_);
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    File back(fd, FileMode::Write, file.path_, *this);
    std::array<uint8_t, kCopyChunk> chunk{};
    for (;;) {
        const size_t got = copy.read(chunk.data(), chunk.size());
        if (copy.error() || back.write(chunk.data(), got) != got) {
            return false;
        }
        if (got < chunk.size()) {
            break;
        }
    }
    return back.truncate() && back.sync() && back.close();
}

bool FileSystem::writeInPlace(File& staging, File& file, const SaveTarget& target) {
    begin();
    const EndingSignalsDeferred deferred;
    // The copy of the old contents goes again unless the file may have lost them.
    struct Backup {
        std::string name;
        bool keep = false;
        ~Backup() {
            if (!name.empty() && !keep) {
                ::unlink(name.c_str());
            }
        }
    } backup;
    const auto failed = [&] {
        if (backup.keep) {
            // The failure, not the attempt to undo it, is what the caller is told.
            const int error = lastError_;
            const std::optional<FileOp> step = failedStep_;
            backup.keep = !restore(file, backup.name);
            lastError_ = error;
            failedStep_ = step;
        }
        keptCopy_ = backup.keep ? backup.name : std::string();
        staging.close();
        file.close();
        return false;
    };
    if (staging.fd_ < 0 || file.fd_ < 0 || !staging.flushBuffer()) {
        return failed();
    }
    const uint64_t newSize = staging.filePos_;
    if (target.folderWritable && readable(file.fd_)) {
        backup.name = backUp(file, target);
        if (backup.name.empty() || !syncFolder(backup.name)) {
            return failed();
        }
    }
    // The file as it is now: it may have changed since the output began.
    struct stat info {};
    const uint64_t oldSize =
        ::fstat(file.fd_, &info) == 0 ? static_cast<uint64_t>(info.st_size) : target.size;
    if (!reserve(file, oldSize, newSize)) {
        return failed();
    }
    std::array<uint8_t, kCopyChunk> chunk{};
    for (uint64_t at = 0; at < newSize;) {
        const ssize_t got = retrying([&] {
            return ::pread(staging.fd_, chunk.data(), chunk.size(), static_cast<off_t>(at));
        });
        if (got <= 0) {
            failAt(FileOp::Read, got < 0 ? errno : EIO);
            return failed();
        }
        backup.keep = true;  // from here on the old bytes are written over
        if (file.write(chunk.data(), static_cast<size_t>(got)) != static_cast<size_t>(got)) {
            return failed();
        }
        at += static_cast<uint64_t>(got);
    }
    // On the disk before the old tail goes: until then the file reads as the new contents.
    if (!file.sync() || !file.truncate() || !file.sync()) {
        return failed();
    }
    backup.keep = false;
    staging.close();
    return file.close();
}

}  // namespace ixoral::platform
