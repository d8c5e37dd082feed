// Saves that keep the file they replace: the name's symbolic links are followed, the new file
// takes over the old one's permission bits, owner and group, an unnamed file is linked in only
// once it is complete, and the bytes are written in place (in_place_write.cpp) where a rename
// would split a file with several links, is not allowed in the folder, or would give the file
// another owner. A name that leads to something other than a plain file is never replaced,
// nor is another user's file in a sticky folder, which the system lets nobody but its owner
// replace.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/name_parts.h"
#include "platform/files/temporary_names.h"
#include "platform/host/system_calls.h"

namespace ixoral::platform {

namespace {

// As many links as the system follows in one name.
constexpr int kMaxLinkHops = 40;

// Systems and file systems without unnamed files refuse O_TMPFILE with one of these.
bool unnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

bool FileSystem::owns(const std::string& path, uint32_t owner) const {
    if (injected(FileOp::Own, path, 0) != 0) {
        return false;
    }
    const uid_t user = ::geteuid();
    return user == 0 || user == owner;
}

bool FileSystem::mayGiveOwnership(const std::string& path, uint32_t owner, uint32_t group) const {
    if (!owns(path, owner)) {
        return false;
    }
    if (::geteuid() == 0 || group == ::getegid()) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    const int listed = ::getgroups(static_cast<int>(groups.size()), groups.data());
    for (int i = 0; i < listed; ++i) {
        if (groups[static_cast<size_t>(i)] == group) {
            return true;
        }
    }
    return false;
}

bool FileSystem::accessible(const std::string& path, int mode) {
    if (const int fault = injected(FileOp::Access, path, 0); fault != 0) {
        return fail(fault);
    }
    if (::access(path.c_str(), mode) != 0) {
        return fail(errno);
    }
    return true;
}

SaveTarget FileSystem::saveTarget(const std::string& name) {
    begin();
    SaveTarget target;
    target.path = hostName(name);
    bool loop = true;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(target.path.c_str(), &info) != 0) {
            if (isDeviceError(errno)) {
                fail(errno);
            }
            loop = errno == ELOOP;
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            loop = false;
            break;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t size = ::readlink(target.path.c_str(), link.data(), link.size());
        if (size <= 0 || static_cast<size_t>(size) >= link.size()) {
            loop = false;
            break;
        }
        link.resize(static_cast<size_t>(size));
        target.path = link.front() == '/' ? link : folderOf(target.path) + link;
    }
    struct stat info {};
    if (loop || ::stat(target.path.c_str(), &info) != 0) {
        if (loop || errno == ELOOP) {
            // Links that lead round in a circle (or further than the system follows) name no
            // file, and no file can be made under them.
            target.exists = true;
            target.replaceable = false;
            target.notAFile = NotAFile::LinkLoop;
            refuse(NotAFile::LinkLoop);
            return target;
        }
        if (isDeviceError(errno)) {
            fail(errno);
        }
        return target;  // a new file
    }
    target.exists = true;
    target.id = FileId{info.st_dev, info.st_ino};
    target.mode = info.st_mode & 07777;
    target.owner = info.st_uid;
    target.group = info.st_gid;
    target.size = static_cast<uint64_t>(info.st_size);
    target.notAFile = notAFileOf(info.st_mode);
    if (target.notAFile != NotAFile::None) {
        target.replaceable = false;
        refuse(target.notAFile);
        return target;
    }
    if (!accessible(target.path, W_OK)) {
        target.replaceable = false;
        return target;
    }
    const std::string folder = folderName(target.path);
    target.folderWritable = accessible(folder, W_OK | X_OK);
    begin();  // a folder the user may not write is no failure: the file is written in place
    if (info.st_nlink > 1 || !target.folderWritable) {
        target.inPlace = true;
        return target;
    }
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) == 0 && (folderInfo.st_mode & S_ISVTX) != 0 &&
        !owns(target.path, target.owner) && !owns(folder, folderInfo.st_uid)) {
        // The rename a replacement ends with is not allowed here, so the output is refused
        // before any work is done for it.
        target.replaceable = false;
        failAt(FileOp::Rename, EPERM);
        return target;
    }
    // A new file the user could not give the old one's owner and group would take the file
    // away from them: the bytes are written over instead.
    target.inPlace = !mayGiveOwnership(target.path, target.owner, target.group);
    return target;
}

std::optional<FileId> FileSystem::identify(const std::string& name) {
    struct stat info {};
    if (::stat(hostName(name).c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileId{info.st_dev, info.st_ino};
}

std::unique_ptr<File> FileSystem::createReplacement(const SaveTarget& target, bool readBack) {
    begin();
    // Private until it has the old file's bits, so that a named one is never more open than
    // the file it replaces.
    const mode_t mode = target.exists ? 0600 : 0666;
    const std::string folder = folderName(target.path);
    const int access = readBack ? O_RDWR : O_WRONLY;
    int fault = injected(FileOp::Open, folder, 0);
    int fd = -1;
    if (fault == 0) {
        fd = retrying([&] { return ::open(folder.c_str(), O_TMPFILE | access | O_CLOEXEC, mode); });
        fault = fd < 0 ? errno : 0;
    }
    std::string name;
    if (fd < 0) {
        if (!unnamedFilesUnsupported(fault)) {
            failAt(FileOp::Open, fault);
            return nullptr;
        }
        name = temporaryPathFor(target.path);
        if (const int error = injected(FileOp::Open, name, 0); error != 0) {
            failAt(FileOp::Open, error);
            return nullptr;
        }
        fd = retrying(
            [&] { return ::open(name.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, mode); });
        if (fd < 0) {
            failAt(FileOp::Open, errno);
            return nullptr;
        }
    }
    auto file = std::make_unique<File>(fd, FileMode::Write, name.empty() ? folder : name, *this);
    file->unnamed_ = name.empty();
    file->temporaryName_ = name;
    if (!name.empty()) {
        file->temporarySlot_ = listTemporaryName(name);
    }
    if (target.exists) {
        // The owner first: changing it may clear the set-user-ID and set-group-ID bits. Where
        // the system refuses what saveTarget took to be allowed, the file is not replaced
        // (failedStep() Own): OutputFile writes over it in place instead.
        if (::fchown(fd, target.owner, target.group) != 0) {
            failAt(FileOp::Own, errno);
            return nullptr;
        }
        if (::fchmod(fd, static_cast<mode_t>(target.mode)) != 0 && isDeviceError(errno)) {
            fail(errno);
        }
    }
    return file;
}

bool FileSystem::linkUnnamed(File& file, const std::string& name) {
    if (const int fault = injected(FileOp::Rename, file.path_, 0); fault != 0) {
        return failAt(FileOp::Rename, fault);
    }
    if (::linkat(file.fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return failAt(FileOp::Rename, EEXIST);
    }
    // Without the capability for the empty path, through the descriptor's name in /proc.
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    return failAt(FileOp::Rename, errno);
}

bool FileSystem::commitReplacement(File& file, const SaveTarget& target) {
    begin();
    const auto discard = [&] {
        file.close();
        return false;  // the destructor removes a temporary name
    };
    if (file.fd_ < 0 || !file.flushBuffer()) {
        return discard();
    }
    if (file.unnamed_) {
        // A new name gets the file straight away; an old one is replaced by a rename from a
        // temporary name, since a link cannot replace a name.
        if (!target.exists) {
            if (linkUnnamed(file, target.path)) {
                file.unnamed_ = false;
                if (!file.close()) {
                    ::unlink(target.path.c_str());
                    return false;
                }
                return true;
            }
            if (lastError_ != EEXIST) {
                return discard();
            }
            // The name has been taken meanwhile: it is replaced like an old one.
        }
        const std::string name = temporaryPathFor(target.path);
        if (!linkUnnamed(file, name)) {
            return discard();
        }
        file.unnamed_ = false;
        file.temporaryName_ = name;
        file.temporarySlot_ = listTemporaryName(name);
    }
    if (!file.close() || !renameHost(file.temporaryName_, target.path)) {
        return false;
    }
    file.forgetTemporaryName();
    return true;
}

bool FileSystem::commitAsNew(File& file, const std::string& name) {
    begin();
    if (file.fd_ < 0 || !file.flushBuffer()) {
        file.close();
        return false;
    }
    if (file.unnamed_) {
        if (!linkUnnamed(file, name)) {
            if (lastError_ != EEXIST) {
                file.close();
            }
            return false;
        }
        file.unnamed_ = false;
    } else {
        // A link fails where the name is taken, as a rename would not.
        if (const int fault = injected(FileOp::Rename, name, 0); fault != 0) {
            failAt(FileOp::Rename, fault);
            file.close();
            return false;
        }
        if (::link(file.temporaryName_.c_str(), name.c_str()) != 0) {
            const int error = errno;
            failAt(FileOp::Rename, error);
            if (error != EEXIST) {
                file.close();
            }
            return false;
        }
        ::unlink(file.temporaryName_.c_str());
        file.forgetTemporaryName();
    }
    if (!file.close()) {
        ::unlink(name.c_str());
        return false;
    }
    return true;
}

}  // namespace ixoral::platform
