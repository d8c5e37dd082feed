/*
 * Moves bytes between callers and the system through one buffer per stream, and opens, tests,
 * renames and removes files by name. Reads drain the buffer and refill it when it is empty; writes
 * fill it and flush it when it is full, so a stream is either a reader or a writer. Errors from a
 * stream pass through File::fail to the FileSystem it was opened from, which either throws a
 * device error or keeps the errno. That FileSystem also holds the failed step and the refused kind
 * of file, from which reason() builds its text; begin() clears them at the start of an operation.
 * Before the main system calls an injected fault is asked for, and it takes the same path as a
 * real one.
 */
#include "platform/files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/name_parts.h"
#include "platform/files/temporary_names.h"
#include "platform/host/events.h"
#include "platform/host/system_calls.h"

namespace ixoral::platform {

namespace {

// The capacity of a stream's buffer, set once in the constructor; the code below uses
// buffer_.size() as the limit and never resizes it.
constexpr size_t kBufferSize = 4096;

// Temporary names are numbered for the whole process, so that files systems of several
// threads never choose the same one.
std::atomic<uint64_t> temporaryCounter{0};

}  // namespace

std::string_view describe(NotAFile kind) {
    switch (kind) {
        case NotAFile::Folder:
            return "a folder";
        case NotAFile::Device:
            return "a device";
        case NotAFile::Fifo:
            return "a FIFO";
        case NotAFile::Socket:
            return "a socket";
        case NotAFile::LinkLoop:
            return "a loop of symbolic links";
        case NotAFile::None:
            break;
    }
    return "";
}

// The phrase goes in front of " failed: " in reason(). Access has none, so there the system's
// message stands alone.
std::string_view describe(FileOp op) {
    switch (op) {
        case FileOp::Open:
            return "opening the file for writing";
        case FileOp::Read:
            return "reading";
        case FileOp::Write:
            return "writing";
        case FileOp::Close:
            return "closing";
        case FileOp::Rename:
            return "renaming the new file to its name";
        case FileOp::Remove:
            return "removing";
        case FileOp::Sync:
            return "writing to the disk";
        case FileOp::Truncate:
            return "cutting the file to its length";
        case FileOp::Own:
            return "keeping the owner and group";
        case FileOp::Reserve:
            return "reserving the space";
        case FileOp::Backup:
            return "copying the old contents aside";
        case FileOp::Access:
            break;
    }
    return "";
}

// Expects the whole st_mode, since the type bits decide. None stands for whatever matches no test,
// not only for a plain file.
NotAFile notAFileOf(uint32_t statMode) {
    const auto mode = static_cast<mode_t>(statMode);
    if (S_ISDIR(mode)) {
        return NotAFile::Folder;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return NotAFile::Device;
    }
    if (S_ISFIFO(mode)) {
        return NotAFile::Fifo;
    }
    if (S_ISSOCK(mode)) {
        return NotAFile::Socket;
    }
    return NotAFile::None;
}

// --- File ---------------------------------------------------------------------------------

File::File(int fd, FileMode mode, std::string path, FileSystem& files)
    : fd_(fd), mode_(mode), path_(std::move(path)), files_(files), buffer_(kBufferSize) {}

// The order matters: the name is unlinked while it is still known, and taken off the list only
// after that. A committed file has already forgotten its name, so nothing is removed for it.
File::~File() {
    release();
    if (!temporaryName_.empty()) {
        ::unlink(temporaryName_.c_str());
    }
    forgetTemporaryName();
}

void File::forgetTemporaryName() {
    temporaryName_.clear();
    unlistTemporaryName(temporarySlot_);
    temporarySlot_ = -1;
}

// Drops buffered bytes without writing them. A second call finds fd_ at -1 and does not close a
// descriptor number that may by then belong to another file.
void File::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    bufferPos_ = 0;
    bufferEnd_ = 0;
}

// When reading, filePos_ is already past the whole buffer, so the unread part is taken off: 4096
// bytes fetched and 10 consumed give 4096 - 4086 = 10. When writing, the buffer is still ahead of
// the descriptor: 4096 written and 100 held give 4196.
uint64_t File::position() const {
    if (mode_ == FileMode::Read) {
        return filePos_ - (bufferEnd_ - bufferPos_);
    }
    return filePos_ + bufferEnd_;
}

// The stream's own state is set first because the FileSystem call may throw. Only a writer records
// the step, so a failed read is explained by the system's message alone.
bool File::fail(FileOp op, int error) {
    error_ = true;
    lastError_ = error;
    return mode_ == FileMode::Write ? files_.failAt(op, error) : files_.fail(error);
}

// Discards what the buffer held, so callers come here only once it is used up. False means either
// the end of the file, with error_ left as it was, or a failure, with error_ set.
bool File::fillBuffer() {
    bufferPos_ = 0;
    bufferEnd_ = 0;
    if (fd_ < 0 || mode_ != FileMode::Read) {
        error_ = true;
        return false;
    }
    int fault = 0;
    // With filePos_ at 4096 and a fault at 5000, limit is 5000 and 904 bytes are read. The next
    // fill starts at 5000, gets limit equal to filePos_ and fails.
    const uint64_t limit =
        files_.firstFault(FileOp::Read, path_, filePos_, filePos_ + buffer_.size(), fault);
    if (limit == filePos_) {
        return fail(FileOp::Read, fault);
    }
    // The bytes before an injected fault arrive; the fault shows at the next fill.
    const auto want = static_cast<size_t>(limit - filePos_);
    const ssize_t got = retrying([&] { return ::read(fd_, buffer_.data(), want); });
    if (got < 0) {
        return fail(FileOp::Read, errno);
    }
    bufferEnd_ = static_cast<size_t>(got);
    filePos_ += bufferEnd_;
    return got > 0;
}

// Writes until the buffer is empty, as the system may take less than it is offered. filePos_
// advances only by what was taken, so after a failure position() counts just the bytes that
// reached the file.
bool File::flushBuffer() {
    if (fd_ < 0 || mode_ != FileMode::Write) {
        error_ = true;
        return false;
    }
    size_t done = 0;
    while (done < bufferEnd_) {
        int fault = 0;
        const uint64_t limit = files_.firstFault(FileOp::Write, path_, filePos_,
                                                 filePos_ + (bufferEnd_ - done), fault);
        int error = fault;
        // A fault at the very next byte leaves nothing to write and is reported below. A fault
        // further on first lets the bytes before it through, then stops the following round.
        if (limit > filePos_) {
            const auto want = static_cast<size_t>(limit - filePos_);
            const ssize_t put = retrying([&] { return ::write(fd_, buffer_.data() + done, want); });
            if (put > 0) {
                done += static_cast<size_t>(put);
                filePos_ += static_cast<uint64_t>(put);
                continue;
            }
            // A write that takes nothing sets no errno, so it is reported as a full disk; retrying
            // it could loop for ever.
            error = put < 0 ? errno : ENOSPC;
        }
        // What did not reach the file is dropped, so that a later flush does not write it
        // after a gap.
        bufferEnd_ = 0;
        return fail(FileOp::Write, error);
    }
    bufferEnd_ = 0;
    return true;
}

size_t File::read(void* data, size_t size) {
    auto* out = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        if (bufferPos_ == bufferEnd_ && !fillBuffer()) {
            break;
        }
        const size_t chunk = std::min(size - done, bufferEnd_ - bufferPos_);
        std::memcpy(out + done, buffer_.data() + bufferPos_, chunk);
        bufferPos_ += chunk;
        done += chunk;
    }
    return done;
}

// The count is of bytes taken into the buffer, not of bytes in the file. A full buffer is flushed
// only when another byte needs room: 5000 bytes into an empty one copy 4096, flush, and leave 904
// waiting.
size_t File::write(const void* data, size_t size) {
    if (fd_ < 0 || mode_ != FileMode::Write) {
        error_ = true;
        return 0;
    }
    const auto* in = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        if (bufferEnd_ == buffer_.size() && !flushBuffer()) {
            break;
        }
        const size_t chunk = std::min(size - done, buffer_.size() - bufferEnd_);
        std::memcpy(buffer_.data() + bufferEnd_, in + done, chunk);
        bufferEnd_ += chunk;
        done += chunk;
    }
    return done;
}

// A byte comes back as 0 to 255, so the value 0xFF is never mistaken for the -1 of the end or an
// error.
int File::getByte() {
    if (bufferPos_ == bufferEnd_ && !fillBuffer()) {
        return -1;
    }
    return buffer_[bufferPos_++];
}

bool File::putByte(uint8_t byte) {
    if (fd_ < 0 || mode_ != FileMode::Write) {
        error_ = true;
        return false;
    }
    if (bufferEnd_ == buffer_.size() && !flushBuffer()) {
        return false;
    }
    buffer_[bufferEnd_++] = byte;
    return true;
}

// A reader has nothing to write out and succeeds at once. A writer's buffer must be flushed first,
// since fsync covers only what the system has been given.
bool File::sync() {
    if (fd_ < 0) {
        return false;
    }
    if (mode_ != FileMode::Write) {
        return true;
    }
    if (!flushBuffer()) {
        return false;
    }
    // Asked before syncing_ is looked at, so an injected fault shows even when the real fsync is
    // switched off.
    if (const int fault = files_.injected(FileOp::Sync, path_, position()); fault != 0) {
        return fail(FileOp::Sync, fault);
    }
    if (!files_.syncing_) {
        return true;
    }
    if (retrying([&] { return ::fsync(fd_); }) != 0) {
        // Files that cannot be synchronised (a pipe, a device) have nothing to wait for.
        if (errno == EINVAL || errno == EROFS) {
            return true;
        }
        return fail(FileOp::Sync, errno);
    }
    return true;
}

// Cuts the file at the bytes written so far. The flush must come first, because only then is
// filePos_ the full length: with 6000 bytes written over a file of 10000, the last 4000 go.
bool File::truncate() {
    if (fd_ < 0 || mode_ != FileMode::Write || !flushBuffer()) {
        return false;
    }
    if (const int fault = files_.injected(FileOp::Truncate, path_, position()); fault != 0) {
        return fail(FileOp::Truncate, fault);
    }
    if (retrying([&] { return ::ftruncate(fd_, static_cast<off_t>(filePos_)); }) != 0) {
        return fail(FileOp::Truncate, errno);
    }
    return true;
}

// A file that is already closed gives false. A failed flush still closes the descriptor, and the
// result stays false even if that close succeeds.
bool File::close() {
    if (fd_ < 0) {
        return false;
    }
    bool ok = true;
    try {
        if (mode_ == FileMode::Write && bufferEnd_ > 0) {
            ok = flushBuffer();
        }
    } catch (...) {
        release();  // a device error leaves the file closed as well
        throw;
    }
    // The position is taken before the buffer indexes are reset, since for a reader it depends on
    // the unread bytes. fd_ is cleared before fail() can throw, so the file counts as closed then
    // too.
    int error = files_.injected(FileOp::Close, path_, position());
    const int fd = std::exchange(fd_, -1);
    bufferPos_ = 0;
    bufferEnd_ = 0;
    // The descriptor is released even when close reports an error, so it is never retried.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        fail(FileOp::Close, error);
        ok = false;
    }
    return ok;
}

// --- FileSystem ---------------------------------------------------------------------------

bool FileSystem::isDeviceError(int error) {
    switch (error) {
        case EIO:
        case EROFS:
        case ENOMEDIUM:
        case ENXIO:
        case ENODEV:
            return true;
        default:
            return false;
    }
}

int FileSystem::injected(FileOp op, std::string_view path, uint64_t position) const {
    return faultHook_ ? faultHook_(op, path, position) : 0;
}

// Without a hook the whole range is clear and no position is walked. Otherwise a return of `to`
// comes with error 0, and an earlier position with the errno to report once the bytes before it
// have moved.
uint64_t FileSystem::firstFault(FileOp op, std::string_view path, uint64_t from, uint64_t to,
                                int& error) const {
    error = 0;
    if (!faultHook_) {
        return to;
    }
    for (uint64_t position = from; position < to; ++position) {
        error = faultHook_(op, path, position);
        if (error != 0) {
            return position;
        }
    }
    return to;
}

// Code after a call to this runs only for ordinary errors. When it throws, lastError_ keeps its
// earlier value.
bool FileSystem::fail(int error) {
    if (isDeviceError(error)) {
        throw DeviceErrorEvent{error};
    }
    lastError_ = error;
    return false;
}

// The step is stored first, so that it is known even when fail() throws.
bool FileSystem::failAt(FileOp step, int error) {
    failedStep_ = step;
    return fail(error);
}

// No system call need have failed here, so an errno is chosen to keep lastError() from reading as
// success. It never throws.
bool FileSystem::refuse(NotAFile kind) {
    notAFile_ = kind;
    lastError_ = kind == NotAFile::LinkLoop ? ELOOP : EINVAL;
    return false;
}

// Helpers such as renameHost() leave this to their callers, so that a step inside a larger
// operation does not wipe what that operation has recorded.
void FileSystem::begin() {
    lastError_ = 0;
    notAFile_ = NotAFile::None;
    failedStep_.reset();
    keptCopy_.clear();
}

// The refused kind goes first, because refuse() also sets an errno whose message would say less. A
// rename refused with EACCES reads "renaming the new file to its name failed: " and then the
// system's text.
std::string FileSystem::reason() const {
    if (notAFile_ != NotAFile::None) {
        return std::string(describe(notAFile_)) + ", not a plain file";
    }
    if (lastError_ == 0) {
        return "no reason given";
    }
    const std::string_view step = failedStep_ ? describe(*failedStep_) : "";
    const std::string system = std::strerror(lastError_);
    std::string reason = step.empty() ? system : std::string(step) + " failed: " + system;
    if (!keptCopy_.empty()) {
        reason += "; the old contents are in " + keptCopy_;
    }
    return reason;
}

std::unique_ptr<File> FileSystem::open(const std::string& name, FileMode mode) {
    begin();
    const std::string path = hostName(name);
    // Asked before the system call, so an injected fault neither creates nor truncates the file.
    if (const int fault = injected(FileOp::Open, path, 0); fault != 0) {
        fail(fault);
        return nullptr;
    }
    // Read without blocking at the open: a pipe would otherwise wait for a writer for ever.
    const int flags = mode == FileMode::Read ? O_RDONLY | O_NONBLOCK : O_WRONLY | O_CREAT | O_TRUNC;
    const int fd = retrying([&] { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); });
    if (fd < 0) {
        fail(errno);
        return nullptr;
    }
    struct stat info {};
    // A folder can be opened for reading without an error, so it has to be recognised afterwards
    // and given the EISDIR that opening it for writing yields.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        fail(EISDIR);
        return nullptr;
    }
    if (mode == FileMode::Read) {
        // Only a plain file is read: a pipe, a terminal or another device could keep a read
        // waiting for input that never comes.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            refuse(notAFileOf(info.st_mode));
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // The File owns the descriptor from here on and keeps the host's spelling of the name as its
    // path.
    return std::make_unique<File>(fd, mode, path, *this);
}

// Links are followed, so a link to a missing file does not exist. Ordinary errors, such as a
// folder that may not be searched, also give false and leave lastError() at 0.
bool FileSystem::exists(const std::string& name) {
    begin();
    struct stat info {};
    if (::stat(hostName(name).c_str(), &info) == 0) {
        return true;
    }
    if (isDeviceError(errno)) {
        fail(errno);
    }
    return false;
}

// None is also the answer for a name that does not exist. Any other kind is recorded as well as
// returned, so reason() can explain the refusal.
NotAFile FileSystem::refuseNotAFile(const std::string& name) {
    begin();
    struct stat info {};
    NotAFile kind = NotAFile::None;
    if (::stat(hostName(name).c_str(), &info) == 0) {
        kind = notAFileOf(info.st_mode);
    } else if (errno == ELOOP) {
        kind = NotAFile::LinkLoop;
    } else if (isDeviceError(errno)) {
        fail(errno);
    }
    if (kind != NotAFile::None) {
        refuse(kind);
    }
    return kind;
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
    begin();
    return renameHost(hostName(from), hostName(to));
}

// Takes names already in the host's spelling; converting them again could change them.
bool FileSystem::renameHost(const std::string& from, const std::string& to) {
    if (const int fault = injected(FileOp::Rename, from, 0); fault != 0) {
        return failAt(FileOp::Rename, fault);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return failAt(FileOp::Rename, errno);
    }
    return true;
}

// Unlinking a symbolic link removes the link and leaves the file it leads to.
bool FileSystem::remove(const std::string& name) {
    begin();
    const std::string path = hostName(name);
    if (const int fault = injected(FileOp::Remove, path, 0); fault != 0) {
        return fail(fault);
    }
    if (::unlink(path.c_str()) != 0) {
        return fail(errno);
    }
    return true;
}

// The process number keeps programs apart and the counter keeps threads apart. The name is only
// found free, not reserved, so whoever creates it must still fail if it has been taken, as O_EXCL
// and a link do.
std::string FileSystem::temporaryPathFor(const std::string& path) {
    for (;;) {
        const std::string candidate =
            nameBeside(path, "." + std::to_string(::getpid()) + "-" +
                                 std::to_string(++temporaryCounter) + ".tmp");
        // Nothing of that name, or a folder that cannot be looked into (opening the name will
        // then say why).
        struct stat info {};
        // lstat does not follow links, so a link that leads nowhere still counts as a taken name.
        if (::lstat(candidate.c_str(), &info) != 0) {
            return candidate;
        }
    }
}

}  // namespace ixoral::platform
