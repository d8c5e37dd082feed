// Buffered files over the system's descriptors, and how their errors are told apart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/deferred_signals.h"
#include "platform/files/file_system.h"
#include "platform/files/output_file.h"
#include "platform/host/events.h"
#include "support/temporary_folder.h"

namespace ixoral::platform {
namespace {

namespace fs = std::filesystem;

// Checks buffered reading and writing, renaming, removal and temporary names against real files in
// a temporary folder. Test data is prepared and inspected through standard streams, so the
// FileSystem under test is not used to judge itself. A fault hook injects errno values at a chosen
// operation and offset, which separates ordinary errors, returned as failures with lastError set,
// from device errors, thrown as DeviceErrorEvent. Descriptor counts taken before and after show
// whether files were released on each way out.
class FileSystemTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Byte i holds i * 7 modulo 256, so byte 40 is 280 - 256 = 24; the read error test relies on
    // this pattern.
    void writeFile(const std::string& name, size_t size) const {
        std::ofstream out(path(name), std::ios::binary);
        for (size_t i = 0; i < size; ++i) {
            out.put(static_cast<char>(i * 7));
        }
    }
    std::vector<uint8_t> contents(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Fails `op` with `error` at `position` and at every later one.
    void faultFrom(FileOp op, int error, uint64_t position = 0) {
        // The hook outlives this call, so it captures its values by copy. Returning 0 lets the
        // operation go ahead, anything else becomes its errno.
        files_.setFaultHook([=](FileOp o, std::string_view, uint64_t at) {
            return o == op && at >= position ? error : 0;
        });
    }

    static size_t openDescriptors() {
        // Listing the folder opens a descriptor of its own, which is counted too. It is there in
        // every count, so comparing two counts still works.
        return static_cast<size_t>(
            std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
    }

    testing::TemporaryFolder folder_{"ixoral-files"};
    // Initialised from folder_, which therefore has to be declared first.
    const fs::path dir_ = folder_.path();
    FileSystem files_;
};

TEST_F(FileSystemTest, WrittenBytesReadBackThroughBlocksAndSingleBytes) {
    writeFile("f", 20000);  // truncated by the open for writing
    std::vector<uint8_t> data(10000);
    for (size_t i = 0; i < data.size(); ++i) {
        // The i / 256 term makes each run of 256 bytes differ from the one before: byte 0 is 0 and
        // byte 256 is 1. A block put at the wrong offset would then show.
        data[i] = static_cast<uint8_t>(i * 13 + i / 256);
    }
    {
        auto file = files_.open(path("f"), FileMode::Write);
        ASSERT_TRUE(file);
        // The block and the single bytes that follow share one position, so they must join without
        // a gap at 5000.
        EXPECT_EQ(file->write(data.data(), 5000), 5000u);
        for (size_t i = 5000; i < data.size(); ++i) {
            ASSERT_TRUE(file->putByte(data[i]));
        }
        EXPECT_EQ(file->position(), data.size());
        EXPECT_TRUE(file->sync());
        EXPECT_TRUE(file->close());
        EXPECT_FALSE(file->isOpen());
    }
    EXPECT_EQ(contents("f"), data);

    // The mask can only be read by setting it, so it is replaced and put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // A mask of 022, for example, gives 0644.
    EXPECT_EQ(fs::status(path("f")).permissions(), static_cast<fs::perms>(0666 & ~mask & 0777));

    auto file = files_.open(path("f"), FileMode::Read);
    ASSERT_TRUE(file);
    std::vector<uint8_t> back(data.size() + 10);
    // This byte is compared but not stored; back[0] keeps its initial 0, which equals data[0].
    EXPECT_EQ(file->getByte(), data[0]);
    EXPECT_EQ(file->read(back.data() + 1, 6000), 6000u);
    // One single byte and a block of 6000 come before, so the loop fills from index 6001.
    size_t got = 6001;
    for (int c = file->getByte(); c >= 0; c = file->getByte()) {
        back[got++] = static_cast<uint8_t>(c);
    }
    // Cutting to the count read makes missing or extra bytes fail the comparison by size.
    back.resize(got);
    EXPECT_EQ(back, data);
    EXPECT_EQ(file->read(back.data(), 1), 0u);  // the end of the file is not an error
    EXPECT_FALSE(file->error());
    EXPECT_TRUE(file->close());
}

TEST_F(FileSystemTest, OrdinaryFailuresOfTheSystemAreResults) {
    EXPECT_EQ(files_.open(path("missing"), FileMode::Read), nullptr);
    EXPECT_EQ(files_.lastError(), ENOENT);
    fs::create_directory(path("folder"));
    for (const FileMode mode : {FileMode::Read, FileMode::Write}) {
        EXPECT_EQ(files_.open(path("folder"), mode), nullptr);
        // Linux itself lets a folder be opened read-only, so for reading this error has to come
        // from a later step than the plain open.
        EXPECT_EQ(files_.lastError(), EISDIR);
    }
    EXPECT_FALSE(files_.rename(path("missing"), path("other")));
    EXPECT_EQ(files_.lastError(), ENOENT);
    EXPECT_FALSE(files_.remove(path("missing")));

    EXPECT_TRUE(files_.exists(path("folder")));
    EXPECT_FALSE(files_.exists(path("missing")));
    writeFile("a", 3);
    writeFile("b", 9);
    EXPECT_TRUE(files_.rename(path("a"), path("b")));  // over the existing file
    // Three bytes instead of nine show that the content of "a" took the place of "b".
    EXPECT_EQ(contents("b").size(), 3u);
    EXPECT_FALSE(files_.exists(path("a")));
    EXPECT_TRUE(files_.remove(path("b")));
    EXPECT_FALSE(files_.exists(path("b")));
}

// A name to read that is not a plain file does not block the program: a pipe without a writer,
// or a terminal, would wait for input for ever when opened or read. Opening one for reading
// fails at once, as an ordinary failure.
TEST_F(FileSystemTest, PipesAndDevicesAreRefusedForReadingInsteadOfWaitedFor) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    for (const std::string& name : {path("pipe"), std::string("/dev/null")}) {
        EXPECT_EQ(files_.open(name, FileMode::Read), nullptr) << name;
        EXPECT_EQ(files_.lastError(), EINVAL) << name;
    }
    // A plain file reads and writes as before.
    writeFile("plain", 5);
    EXPECT_NE(files_.open(path("plain"), FileMode::Read), nullptr);
    EXPECT_NE(files_.open(path("plain"), FileMode::Write), nullptr);
}

// Each operation, failed by the hook with an ordinary error and with each device error: the
// first is a failure result with lastError set, the others throw DeviceErrorEvent.
TEST_F(FileSystemTest, InjectedErrorsAreFailuresOrDeviceErrorsAtEveryOperation) {
    struct Case {
        FileOp op;
        int ordinary;
    };
    const Case cases[] = {
        {FileOp::Open, EACCES},    {FileOp::Read, EINVAL},    {FileOp::Write, ENOSPC},
        {FileOp::Close, ENOSPC},   {FileOp::Rename, EXDEV},   {FileOp::Remove, EBUSY},
        {FileOp::Sync, ENOSPC},    {FileOp::Truncate, EPERM}, {FileOp::Access, EACCES},
        {FileOp::Reserve, ENOSPC}, {FileOp::Backup, ENOSPC}};
    // Runs the operation; true when it succeeded.
    auto run = [&](FileOp op) -> bool {
        writeFile("in", 100);
        switch (op) {
            case FileOp::Open:
                return files_.open(path("in"), FileMode::Read) != nullptr;
            case FileOp::Read: {
                auto file = files_.open(path("in"), FileMode::Read);
                uint8_t buffer[100];
                const bool whole = file->read(buffer, 100) == 100;
                EXPECT_EQ(whole, !file->error());
                return whole;
            }
            case FileOp::Write: {
                auto file = files_.open(path("out"), FileMode::Write);
                file->write("abc", 3);
                return file->close();
            }
            case FileOp::Close:
                return files_.open(path("in"), FileMode::Read)->close();
            case FileOp::Rename:
                return files_.rename(path("in"), path("renamed"));
            case FileOp::Remove:
                return files_.remove(path("in"));
            case FileOp::Sync:
            case FileOp::Truncate: {
                auto file = files_.open(path("out"), FileMode::Write);
                file->write("abc", 3);
                return op == FileOp::Sync ? file->sync() : file->truncate();
            }
            case FileOp::Access:
                return files_.saveTarget(path("in")).replaceable;
            case FileOp::Reserve:
            case FileOp::Backup: {
                // A file of two links, written over in place with more than it had.
                fs::remove(path("link"));
                fs::create_hard_link(path("in"), path("link"));
                OutputFile out(files_);
                if (!out.open(path("in"))) {
                    return false;
                }
                out.file().write(std::string(200, 'x').data(), 200);
                return out.commit();
            }
            case FileOp::Own:
                break;  // a test, not an operation that fails: OutputRules
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        files_.setFaultHook(nullptr);
        EXPECT_TRUE(run(c.op));
        faultFrom(c.op, c.ordinary);
        EXPECT_FALSE(run(c.op));
        EXPECT_EQ(files_.lastError(), c.ordinary);
        for (const int device : {EIO, EROFS, ENOMEDIUM, ENXIO, ENODEV}) {
            faultFrom(c.op, device);
            try {
                run(c.op);
                ADD_FAILURE() << "no device error for errno " << device;
            } catch (const DeviceErrorEvent& event) {
                EXPECT_EQ(event.error, device);
            }
        }
    }
}

TEST_F(FileSystemTest, AWriteErrorShowsWhenTheBufferIsWrittenOutAndKeepsWhatReachedTheDisk) {
    faultFrom(FileOp::Write, ENOSPC, 1000);
    auto file = files_.open(path("f"), FileMode::Write);
    size_t taken = 0;
    // The upper limit ends the loop even if the error is not reported.
    while (taken < 100000 && file->putByte(static_cast<uint8_t>(taken))) {
        ++taken;
    }
    EXPECT_GE(taken, 1000u);  // bytes are taken into the buffer until it goes to the disk
    EXPECT_LT(taken, 100000u);
    EXPECT_TRUE(file->error());
    EXPECT_EQ(files_.lastError(), ENOSPC);
    file->clearError();
    EXPECT_FALSE(file->error());
    file->close();
    // The fault begins at offset 1000, so the bytes before it stay on disk and those after it
    // don't arrive, even with the error cleared before closing.
    EXPECT_EQ(contents("f").size(), 1000u);

    // A file that fits into the buffer meets the error only when it is closed.
    faultFrom(FileOp::Write, ENOSPC, 50);
    file = files_.open(path("g"), FileMode::Write);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(file->putByte(1));
    }
    // The first 50 of the 100 buffered bytes reach the disk before the fault; close() reports
    // failure yet still gives up the file.
    EXPECT_FALSE(file->close());
    EXPECT_FALSE(file->isOpen());
    EXPECT_EQ(contents("g").size(), 50u);
}

TEST_F(FileSystemTest, AReadErrorComesAfterTheBytesBeforeIt) {
    writeFile("f", 300);
    // The fault lies inside the 300 bytes, so reading ahead into a buffer must not bring the error
    // forward: bytes 0 to 99 are delivered first.
    faultFrom(FileOp::Read, EIO, 100);
    auto file = files_.open(path("f"), FileMode::Read);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(file->getByte(), static_cast<uint8_t>(i * 7));
    }
    EXPECT_THROW(file->getByte(), DeviceErrorEvent);
}

TEST_F(FileSystemTest, FilesAreClosedHoweverTheyAreLeft) {
    const size_t before = openDescriptors();
    {
        auto file = files_.open(path("dropped"), FileMode::Write);
        file->putByte(1);  // the destructor closes without writing it
    }
    EXPECT_EQ(openDescriptors(), before);
    // Opening created the file, but the buffered byte was dropped with it.
    EXPECT_EQ(contents("dropped").size(), 0u);

    faultFrom(FileOp::Write, EIO, 5000);
    EXPECT_THROW(
        {
            auto file = files_.open(path("device"), FileMode::Write);
            for (int i = 0; i < 100000; ++i) {
                // Throws once the buffer holding offset 5000 goes to the disk; leaving the block
                // then destroys the open file.
                file->putByte(2);
            }
        },
        DeviceErrorEvent);
    EXPECT_EQ(openDescriptors(), before);

    // A device error in close(), while it writes out the buffer or when it closes, leaves the
    // file closed too, and the destructor quiet.
    for (const FileOp op : {FileOp::Write, FileOp::Close}) {
        faultFrom(op, EIO);
        auto file = files_.open(path("closing"), FileMode::Write);
        file->putByte(3);
        EXPECT_THROW(file->close(), DeviceErrorEvent);
        EXPECT_FALSE(file->isOpen());
        // Destroyed inside the test so that a second exception, or a descriptor still held, would
        // show here.
        file.reset();
        EXPECT_EQ(openDescriptors(), before);
    }
}

TEST_F(FileSystemTest, TemporaryNamesAreNewNamesInTheSameFolder) {
    writeFile("picture", 1);
    const std::string first = files_.temporaryPathFor(path("picture"));
    EXPECT_EQ(fs::path(first).parent_path(), dir_);
    // Only a name is returned and no file is made, so the test creates one to force a different
    // second name.
    EXPECT_FALSE(files_.exists(first));
    writeFile(fs::path(first).filename().string(), 1);
    const std::string second = files_.temporaryPathFor(path("picture"));
    EXPECT_NE(second, first);
    EXPECT_FALSE(files_.exists(second));
    // A name without a folder must stay relative to the current one.
    EXPECT_EQ(files_.temporaryPathFor("picture").find('/'), std::string::npos);

    const std::string longName(250, 'n');
    const std::string temporary = files_.temporaryPathFor(path(longName));
    // Common file systems limit a name to 255 bytes. With 250 already used, a longer addition has
    // to shorten the original name, and the open below proves the result is accepted.
    EXPECT_LE(fs::path(temporary).filename().string().size(), 255u);
    EXPECT_TRUE(files_.open(temporary, FileMode::Write));
}

// Where the file system cannot allocate space on its own, a file written in place grows by
// zeros past its old end first, and gets the whole new contents after.
TEST_F(FileSystemTest, AWriteInPlaceWithoutAllocationReservesBySpacePastTheEnd) {
    writeFile("in", 10);
    fs::create_hard_link(path("in"), path("link"));
    const std::vector<uint8_t> bytes(100000, 0x5A);
    bool grownFirst = false;
    files_.setFaultHook([&](FileOp op, std::string_view, uint64_t at) {
        if (op == FileOp::Write && at == 0 && fs::file_size(path("in")) == bytes.size()) {
            grownFirst = true;
        }
        return op == FileOp::Reserve ? EOPNOTSUPP : 0;
    });
    OutputFile out(files_);
    ASSERT_TRUE(out.open(path("in")));
    out.file().write(bytes.data(), bytes.size());
    ASSERT_TRUE(out.commit()) << files_.reason();
    EXPECT_TRUE(grownFirst);
    EXPECT_EQ(contents("link"), bytes);
}

// A signal that would end the program, sent while writes in place go on (two of them, as a
// poster in the background and a save may be), ends it only once the last of them is done.
TEST_F(FileSystemTest, EndingSignalsWaitForTheLastWriteInPlace) {
    const fs::path marks = dir_ / "marks";
    const auto mark = [&](const char* what) {
        std::ofstream(marks, std::ios::app) << what << "\n";
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        fs::remove(marks);
        EXPECT_EXIT(
            {
                {
                    const EndingSignalsDeferred outer;
                    {
                        const EndingSignalsDeferred inner;
                        ::raise(signal);
                        mark("inner");
                    }
                    mark("outer");
                }
                mark("after");
                std::exit(0);
            },
            ::testing::KilledBySignal(signal), "");
        std::ifstream in(marks);
        const std::string seen{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        EXPECT_EQ(seen, "inner\nouter\n");
    }
}

}  // namespace
}  // namespace ixoral::platform
