// Files as the program's run-time library offers them: binary, byte-buffered streams that are
// opened and closed within one operation, the existence test, and the critical device error;
// and the one way every output (screen files, PNG images, posters) replaces what its name
// leads to.
//
// An error that DOS would hand to its critical-error handler (EIO, EROFS, ENOMEDIUM, ENXIO,
// ENODEV at open, read, write or close) throws DeviceErrorEvent; every other error (ENOENT,
// EACCES, ENOSPC, ...) is an ordinary failure that the caller sees in the result. Tests reach
// both through an injected fault.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ixoral::platform {

enum class FileMode : uint8_t { Read, Write };  // Write creates or truncates
// The operations of the files, each a step an output may fail at: Own is the test whether the
// user may keep a file's owner and group (whether it owns the file, or may give files away),
// Reserve the allocation of the space a file written in place grows into, Backup the copy of
// the old contents kept beside a file while it is written in place.
enum class FileOp : uint8_t {
    Open,
    Read,
    Write,
    Close,
    Rename,
    Remove,
    Sync,
    Truncate,
    Access,
    Own,
    Reserve,
    Backup,
};
// The step an output failed at, for a person ("writing", "reserving the space", ...); "" for
// Access, whose refusal speaks for itself.
std::string_view describe(FileOp op);

// How the names handed to a FileSystem are spelt.
enum class NameSpelling : uint8_t {
    Host,         // as the system spells them (UTF-8): the names of the command lines
    CodePage437,  // the program's own names: bytes of code page 437, typed on its keyboard
};

// What a name leads to when it is no plain file that an output could take the place of (and a
// file could be read from).
enum class NotAFile : uint8_t { None, Folder, Device, Fifo, Socket, LinkLoop };
// "a folder", "a device", "a FIFO", "a socket", "a loop of symbolic links"; "" for None.
std::string_view describe(NotAFile kind);
// What a file of this kind (st_mode) is; None for a plain file or a symbolic link.
NotAFile notAFileOf(uint32_t statMode);

// A file as the system tells it apart from every other: its device and its number there.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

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
    // The errno of the last ordinary failure of a transfer, sync, truncation or close.
    int lastError() const { return lastError_; }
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
    bool fail(FileOp op, int error);
    void release();
    // The temporary name is no longer this file's to remove.
    void forgetTemporaryName();

    int fd_ = -1;
    FileMode mode_;
    std::string path_;
    FileSystem& files_;
    std::vector<uint8_t> buffer_;
    size_t bufferPos_ = 0;  // next byte to read out of the buffer
    size_t bufferEnd_ = 0;  // bytes held in the buffer
    uint64_t filePos_ = 0;  // the descriptor's offset
    bool error_ = false;
    int lastError_ = 0;
    // A replacement that is not yet under its name: the file is unnamed (O_TMPFILE), or has
    // this temporary name, which is removed unless the file is committed (and by a signal that
    // ends the program before, see temporary_names.h).
    bool unnamed_ = false;
    std::string temporaryName_;
    int temporarySlot_ = -1;
};

// What a save needs to know of the name it writes to.
struct SaveTarget {
    std::string path;         // the name with its symbolic links followed: the file to write
    bool exists = false;      // something of that name is there
    bool replaceable = true;  // nothing is there, or a plain file the user may write and replace
    // Written over in place, since a new file under the name would not be the same file: it
    // has several hard links, its folder may not be written, or the user could not give a new
    // file its owner and group.
    bool inPlace = false;
    bool folderWritable = false;         // of an existing file: new files can be made beside it
    NotAFile notAFile = NotAFile::None;  // why it is not replaceable, where it is no file
    FileId id;                           // of the existing file
    uint32_t mode = 0;  // of the existing file: its permission bits, owner, group and size
    uint32_t owner = 0;
    uint32_t group = 0;
    uint64_t size = 0;
};

// The names that open, exists, rename, remove, saveTarget, identify and programName's
// counterpart hostName take are spelt as the file system was told (NameSpelling); the names it
// hands on to the system, and those in a SaveTarget, a File and the fault hook's calls, are
// the host's.
class FileSystem {
  public:
    // An injected fault: the errno an operation on `path` fails with, or 0 to let it go ahead.
    // Read and Write ask for every byte position a transfer to or from the disk covers and stop
    // at the first that fails (the bytes before it are transferred); Close, Sync and Truncate
    // are asked with the stream position; Open, Rename, Remove and Access with 0. Rename is
    // asked with the old name (for an unnamed replacement: its folder; for a name given to a
    // new file: the new name), Access with the name whose write permission is tested. An
    // unnamed file is opened under the name of its folder, ending in '/', the new contents of
    // a write in place kept in memory under the file's name followed by " (in memory)". Own is
    // asked with the name of a file or folder whose owner the user is tested for: a fault takes
    // the user for one who neither owns it nor may give files away (as a user who is not root,
    // with another user's file). Reserve is asked with the file written in place and the length
    // it grows to, Backup with that file, when its old contents are to be copied aside.
    using FaultHook = std::function<int(FileOp op, std::string_view path, uint64_t position)>;

    explicit FileSystem(NameSpelling spelling = NameSpelling::Host) : spelling_(spelling) {}

    // Opens the file as named, relative to the current directory (Write: created with mode
    // 0666 less the umask, or truncated). nullptr on an ordinary failure (lastError() tells
    // which; a folder cannot be opened, nor read what is no plain file: notAFile() says what it
    // is); throws DeviceErrorEvent on a device error.
    std::unique_ptr<File> open(const std::string& path, FileMode mode);
    // The DOS attribute query (INT 21h AX = 4300h): true when a file or folder of this name
    // exists.
    bool exists(const std::string& path);
    // Renames over an existing file; false on an ordinary failure.
    bool rename(const std::string& from, const std::string& to);
    // Removes a file; false on an ordinary failure.
    bool remove(const std::string& path);
    // The identity of the file a name leads to (links followed), if there is one.
    std::optional<FileId> identify(const std::string& path);
    // What the name leads to (links followed) where that is no plain file, which is then
    // refused (notAFile() and reason() tell it); None for a plain file or nothing.
    NotAFile refuseNotAFile(const std::string& path);

    // How new contents can be put under `path` (device errors of the queries throw, also that
    // of the writable test: a read-only medium). A name that leads to something other than a
    // plain file, or into a loop of symbolic links, is not replaceable (target.notAFile and
    // notAFile() tell which). Writers go through OutputFile (output_file.h), which acts on it.
    SaveTarget saveTarget(const std::string& path);
    // A new file that takes the place of target.path once committed, with the old file's
    // permission bits and, where the process may set them, its owner and group (a new name:
    // mode 0666 less the umask). It is unnamed where the file system allows that, so that
    // nothing is left if the program dies before the commit, and otherwise a new temporary
    // name beside the file, removed again unless the file is committed. nullptr on an ordinary
    // failure. With `readBack` it is open for reading as well.
    std::unique_ptr<File> createReplacement(const SaveTarget& target, bool readBack = false);
    // Closes the complete replacement and puts it under target.path. False on an ordinary
    // failure; the old file is then as it was and nothing of the replacement is left.
    bool commitReplacement(File& file, const SaveTarget& target);
    // Opens the existing file target.path for writing over its bytes from the start, without
    // truncating it (and for reading, where the user may, so that its old contents can be
    // copied aside). nullptr on an ordinary failure.
    std::unique_ptr<File> openInPlace(const SaveTarget& target);
    // A file of no name for the contents that are to be written over target.path in place:
    // beside it where its folder may be written, else in memory. nullptr on an ordinary failure.
    std::unique_ptr<File> createStaging(const SaveTarget& target);
    // Writes the complete contents of `staging` over `file` (from openInPlace) so that the old
    // contents are never lost: the space the file grows into is reserved before any old byte
    // is touched; where the folder may be written, a copy of the old contents stays beside the
    // file (as NAME~, or NAME.~N~ where that is taken) until the new contents are on the disk;
    // and SIGINT, SIGTERM and SIGHUP wait until the write has ended (deferred_signals.h).
    // Closes both. False on an ordinary failure: the file is as it was (after the old bytes
    // were touched, written back from the copy), or, where that failed too, the copy stays and
    // reason() names it.
    bool writeInPlace(File& staging, File& file, const SaveTarget& target);
    // Gives the complete replacement `file` the name `name` (the host's), which must be new:
    // false with lastError() EEXIST when something has that name (the file is still open and
    // can be given another), false on any other failure (the file is then closed, and nothing
    // of it is left).
    bool commitAsNew(File& file, const std::string& name);
    // A name in the folder of `path` (the host's) that no file has yet, for writing a file
    // that replaces `path` once it is complete.
    std::string temporaryPathFor(const std::string& path);

    int lastError() const { return lastError_; }
    // What the name of the last failure led to, when it was refused for that.
    NotAFile notAFile() const { return notAFile_; }
    // The step of an output that failed last, where one did.
    std::optional<FileOp> failedStep() const { return failedStep_; }
    // Why the last operation failed, for a person: what the name led to, or the system's
    // reason for lastError(), after the step of an output that failed ("writing failed: No
    // space left on device"), and where a write in place that failed left the old contents.
    std::string reason() const;

    // The name the system knows for a name in the file system's spelling. In code page 437
    // each character becomes its UTF-8 sequence (the control bytes stay as they are), except
    // for a name that programName made from a host name it could not spell: that one stands
    // for the host name.
    std::string hostName(const std::string& name) const;
    // A host name in the file system's spelling. In code page 437: a character the code page
    // lacks (or a byte that is no UTF-8) becomes '?', and the name is remembered, so that it
    // still leads to the file it was made from.
    std::string programName(const std::string& hostName);

    void setFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
    // Whether File::sync asks the system to put the data on the disk (on unless turned off): off
    // for files in a memory-backed folder, where nothing would wait for it.
    void setSyncing(bool syncing) { syncing_ = syncing; }

    static bool isDeviceError(int error);

  private:
    friend class File;
    friend class OutputFile;

    // The errno the hook injects, or 0.
    int injected(FileOp op, std::string_view path, uint64_t position) const;
    // The first position in [from, to) at which the hook fails `op`, or `to`; the errno in
    // `error`.
    uint64_t firstFault(FileOp op, std::string_view path, uint64_t from, uint64_t to,
                        int& error) const;
    // An operation failed with `error`: throws DeviceErrorEvent for a device error, otherwise
    // keeps it in lastError() and returns false.
    bool fail(int error);
    // The same for a step of an output, which failedStep() then tells.
    bool failAt(FileOp step, int error);
    // A name refused for what it leads to: an ordinary failure (EINVAL) that notAFile() names.
    bool refuse(NotAFile kind);
    // Starts an operation: no failure of an earlier one is told any more.
    void begin();
    // The system's access test (a device error throws, any other refusal is false).
    bool accessible(const std::string& path, int mode);
    // Whether the user is taken for the owner of `path` (owner `owner`) by the system: it owns
    // it, or may do as an owner does (root). Asks the hook (Own).
    bool owns(const std::string& path, uint32_t owner) const;
    // Whether a new file of the user's can be given `owner` and `group`.
    bool mayGiveOwnership(const std::string& path, uint32_t owner, uint32_t group) const;
    // Copies the old contents of `file` to a new file beside it and gives it the first free
    // backup name; that name, or "" on a failure (failedStep() Backup).
    std::string backUp(File& file, const SaveTarget& target);
    // Puts the names of the folder of `path` on the disk.
    bool syncFolder(const std::string& path);
    // Writes the old contents from the copy `backup` back over `file`, which a write in place
    // failed to write; true when the file is as it was.
    bool restore(File& file, const std::string& backup);
    // Allocates the space `file` grows into from `oldSize` to `newSize`, leaving its bytes.
    bool reserve(File& file, uint64_t oldSize, uint64_t newSize);
    // Gives an unnamed file the name `name`; false with EEXIST when the name is taken.
    bool linkUnnamed(File& file, const std::string& name);
    bool renameHost(const std::string& from, const std::string& to);

    NameSpelling spelling_;
    // The program's names made from host names that code page 437 cannot spell.
    std::map<std::string, std::string> hostNames_;
    bool syncing_ = true;
    FaultHook faultHook_;
    int lastError_ = 0;
    NotAFile notAFile_ = NotAFile::None;
    std::optional<FileOp> failedStep_;
    // The copy of the old contents that a failed write in place left beside the file.
    std::string keptCopy_;
};

}  // namespace ixoral::platform
