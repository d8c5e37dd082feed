// Every writer replaces a file one way: the same names lead to the same outcome whether the
// program saves a screen file or a tool writes a screen file, a PNG or a poster. What a name
// leads to keeps its bytes and its identity, or gets the new contents with its identity kept;
// a refusal says why and fails; no writer ever reports success over a lost file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/cli/convert_cli.h"
#include "frontend/cli/render_cli.h"
#include "frontend/headless/headless_machine.h"
#include "platform/files/temporary_names.h"
#include "program/app.h"
#include "program/program.h"
#include "program_session.h"
#include "screen_file/screen_file.h"
#include "support/reference_picture.h"
#include "support/temporary_folder.h"

namespace ixoral {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using platform::FileOp;
using testing::readBytes;

// Begins with none of the writers' signatures, so old and new contents cannot be mistaken for each
// other.
const Bytes kOld = {'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};

// Writes through a plain stream and not through files_, so no fault hook sees what a test sets up.
void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Describes the name itself and does not follow a symbolic link; tests that want the file behind a
// link call ::stat. It returns a value, so it uses EXPECT, as ASSERT works only in functions
// returning void.
struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Every name under `folder` with its kind, in order: what a writer may have left.
void list(const fs::path& folder, const std::string& prefix, std::vector<std::string>& names) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The status of the entry itself, not of what it links to: a link to a folder is marked as
        // a link and not entered, so links cannot lead the recursion out of the folder or round in
        // a circle.
        const fs::file_status status = entry.symlink_status();
        const std::string name = prefix + entry.path().filename().string();
        names.push_back(name + (fs::is_symlink(status) ? " link" : ""));
        if (fs::is_directory(status)) {
            list(entry.path(), name + "/", names);
        }
    }
}

std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    list(folder, "", names);
    // Directories are read in no particular order, and listings from before and after a write are
    // compared for equality.
    std::sort(names.begin(), names.end());
    return names;
}

class OutputRules : public ::testing::Test {
  protected:
    OutputRules() {
        // A real picture, because the poster, the movie and the converter have to read it before
        // they can write.
        writeBytes(input(), testing::referencePicture("julia_float.kxt"));
        fs::create_directory(dir() / "sub");
    }
    // A case may take away the write permission of sub, and a test may stop before giving it back.
    // Members are destroyed after this body, so sub is writable again by the time folder_ goes.
    ~OutputRules() override { fs::permissions(dir() / "sub", fs::perms::owner_all); }

    const fs::path& dir() const { return folder_.path(); }
    fs::path input() const { return dir() / "in.kxt"; }

    // A writer given `path`: true when it reported success; what it said in `said`.
    struct Writer {
        const char* name;
        bool readsAFile;  // it has an input of its own (in.kxt)
        // The first bytes of the output. It is turned into a std::string up to the terminating
        // zero, so a signature with a zero byte in it would be cut short.
        const char* signature;
        // Takes the fixture because each writer has to work through files_: faults are injected
        // there, and a writer with a FileSystem of its own would not meet them.
        std::function<bool(OutputRules&, const std::string&, std::string&)> write;
    };

    // Runs the renderer in this process and returns its exit status. Only err is handed back,
    // since the tests look there for the reason of a refusal and for the report of computed
    // pixels.
    int render(std::vector<std::string> args, std::string& said) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = cli::runRenderer("ixoral-render", args, out, err, false, files_);
        said = err.str();
        return status;
    }

    static std::vector<Writer> writers() {
        // Describes a picture computed from its parameters alone, so the writers built on it need
        // no input file.
        const std::vector<std::string> dragon = {"--kind", "dragon", "--arith", "int16", "--param",
                                                 "3",      "0",      "--iters", "5"};
        // Holds its own copy of dragon, because the returned writers keep this lambda and call it
        // after writers() has ended and its locals are gone.
        const auto with = [dragon](std::vector<std::string> more) {
            std::vector<std::string> args = dragon;
            args.insert(args.end(), more.begin(), more.end());
            return args;
        };
        return {
            {"the program's save", false, "KXT",
             [](OutputRules& t, const std::string& path, std::string& said) {
                 headless::HeadlessMachine hm;
                 App app(hm.machine());
                 startUp(app);
                 const SaveResult result =
                     saveScreenFile(app.screen, t.files_, app.state, app.settings, path);
                 // There is no error stream on this path, so the reason is fetched from the file
                 // system object after the save.
                 said = t.files_.reason();
                 return result == SaveResult::Written;
             }},
            {"ixoral-render -o", false, "KXT",
             [with](OutputRules& t, const std::string& path, std::string& said) {
                 return t.render(with({"-o", path}), said) == 0;
             }},
            {"ixoral-render --png", false, "\x89PNG",
             [with](OutputRules& t, const std::string& path, std::string& said) {
                 // The screen file goes to the second folder, outside dir(), so it does not show
                 // up in the listings; only the PNG is written to the path under test.
                 const std::string side = t.side_.file("side.kxt");
                 return t.render(with({"-o", side, "--png", path}), said) == 0;
             }},
            {"ixoral-render poster", true, "\x89PNG",
             [](OutputRules& t, const std::string& path, std::string& said) {
                 return t.render({"--from", t.input().string(), "--size", "16x9", "--png", path},
                                 said) == 0;
             }},
            {"ixoral-render movie", true, "\x1A\x45\xDF\xA3",
             [](OutputRules& t, const std::string& path, std::string& said) {
                 // 0.1 seconds at 10 frames a second comes to the time of one frame, which keeps
                 // the run short. The format is given outright because the paths under test end in
                 // names such as .x.
                 return t.render({"--zoom-from", t.input().string(), "--seconds", "0.1", "--fps",
                                  "10", "--size", "16x10", "-o", path, "--format", "mkv"},
                                 said) == 0;
             }},
            {"ixoral-png -o", true, "\x89PNG",
             [](OutputRules& t, const std::string& path, std::string& said) {
                 std::ostringstream out;
                 std::ostringstream err;
                 const std::vector<std::string> args = {t.input().string(), "-o", path};
                 const int status = cli::runConverter("ixoral-png", args, out, err, t.files_);
                 said = err.str();
                 return status == 0;
             }},
        };
    }

    // In a child of the death test: the writer with named temporaries, interrupted by `signal`
    // once 40 bytes have gone out.
    void writeInterrupted(const Writer& writer, const std::string& path, int signal) {
        // Must exist before the writer makes its first temporary name and stay until the end, so
        // that a signal at any point of the write finds the cleanup in place.
        const platform::TemporaryNamesRemovedOnSignals cleanup{SIGINT, SIGTERM};
        files_.setFaultHook([signal](FileOp op, std::string_view name, uint64_t at) {
            // A path ending in a slash is a folder opened to hold an unnamed file. Refusing that
            // makes the writer fall back on a named temporary, the only kind that could be left
            // behind.
            if (op == FileOp::Open && name.ends_with('/')) {
                return EOPNOTSUPP;  // no unnamed files here
            }
            // The signal is raised only when a write starts at position 40 exactly, when part of
            // the output already exists.
            if (op == FileOp::Write && at == 40) {
                ::raise(signal);
            }
            return 0;
        });
        std::string said;
        writer.write(*this, path, said);
        // Reached only if the signal did not end the process; exit status 0 then fails the
        // KilledBySignal check of the caller.
        std::exit(0);
    }

    testing::TemporaryFolder folder_{"ixoral-outputs"};
    testing::TemporaryFolder side_{"ixoral-side"};
    // One object serves all writers of a test. A hook set on it stays until it is replaced, so a
    // test that sets one in its own process clears it again after the write.
    platform::FileSystem files_;
};

// What a case sets up in the folder, the name the writer is given, what it must say when it
// refuses, and what must hold afterwards.
struct Case {
    const char* name;
    // Prepares the folder and returns the path to hand to the writer; it runs before the fault
    // hook is installed.
    std::function<std::string(const fs::path& dir)> setUp;
    bool written;
    const char* reason;  // a part of the refusal's message
    // Gets the bytes read back through the path after a success, and an empty vector after a
    // refusal.
    std::function<void(const fs::path& dir, const Bytes& written)> check;
    // From here on the initializers in cases() count by position: "nullptr, true" sets ownInput,
    // "false, true" after a hook sets beforeWork, and "false, false, true" sets keepsInode. Moving
    // a field or inserting one silently changes the meaning of those entries.
    platform::FileSystem::FaultHook fault = nullptr;
    bool ownInput = false;    // only for writers with an input
    bool beforeWork = false;  // refused before a tool computes anything
    bool keepsInode = false;  // written in place
};

std::vector<Case> cases(const fs::path& dir) {
    // The entries capture this helper by value, as they run after cases() has returned.
    const auto oldFile = [](const fs::path& dir, const std::string& name) {
        writeBytes(dir / name, kOld);
        return (dir / name).string();
    };
    const auto keepsOld = [](const std::string& name) {
        return
            [name](const fs::path& dir, const Bytes&) { EXPECT_EQ(readBytes(dir / name), kOld); };
    };
    // Spelled with the trailing slash because the hook compares the path of an Access check with
    // this text for equality. It is built here since a hook is not given dir.
    const std::string subFolder = (dir / "sub/").string();
    return {
        {"its own input", [](const fs::path& dir) { return (dir / "in.kxt").string(); }, false,
         "in.kxt",
         [](const fs::path& dir, const Bytes&) {
             EXPECT_EQ(readBytes(dir / "in.kxt"), testing::referencePicture("julia_float.kxt"));
         },
         nullptr, true},
        {"its own input through a hard link",
         [](const fs::path& dir) {
             // Another name for the input's own inode, so comparing the two paths would not reveal
             // it. The refusal must still name in.kxt, although the writer was given same.kxt.
             fs::create_hard_link(dir / "in.kxt", dir / "same.kxt");
             return (dir / "same.kxt").string();
         },
         false, "in.kxt",
         [](const fs::path& dir, const Bytes&) {
             EXPECT_EQ(readBytes(dir / "same.kxt"), testing::referencePicture("julia_float.kxt"));
         },
         nullptr, true},
        {"a device",
         [](const fs::path& dir) {
             // A device node of its own where the user may make one, else a link to one.
             if (::mknod((dir / "dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                 fs::create_symlink("/dev/null", dir / "dev");
             }
             return (dir / "dev").string();
         },
         false, "a device",
         [](const fs::path& dir, const Bytes&) {
             struct stat info {};
             // Follows links, unlike statOf, so the check holds for both setups: a node made here
             // and a link to /dev/null.
             ASSERT_EQ(::stat((dir / "dev").c_str(), &info), 0);
             EXPECT_TRUE(S_ISCHR(info.st_mode));
         }},
        {"a FIFO",
         [](const fs::path& dir) {
             // Nobody reads this FIFO, so an ordinary write-only open would wait without end; the
             // writer has to refuse by the kind of file.
             EXPECT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
             return (dir / "fifo").string();
         },
         false, "a FIFO",
         [](const fs::path& dir, const Bytes&) {
             EXPECT_TRUE(S_ISFIFO(statOf(dir / "fifo").st_mode));
         }},
        {"a folder", [](const fs::path& dir) { return (dir / "sub").string(); }, false, "a folder",
         [](const fs::path& dir, const Bytes&) { EXPECT_TRUE(fs::is_directory(dir / "sub")); }},
        {"a loop of symbolic links",
         [](const fs::path& dir) {
             // Each link names the other, so following them never arrives at a file. The first is
             // created while its target does not exist yet, which symbolic links allow.
             fs::create_symlink("b.x", dir / "a.x");
             fs::create_symlink("a.x", dir / "b.x");
             return (dir / "a.x").string();
         },
         false, "a loop of symbolic links",
         [](const fs::path& dir, const Bytes&) {
             EXPECT_EQ(fs::read_symlink(dir / "a.x"), "b.x");
             EXPECT_EQ(fs::read_symlink(dir / "b.x"), "a.x");
         }},
        {"a missing folder", [](const fs::path& dir) { return (dir / "missing/x").string(); },
         false, "No such file or directory",
         [](const fs::path& dir, const Bytes&) { EXPECT_FALSE(fs::exists(dir / "missing")); }},
        {"a full disk", [oldFile](const fs::path& dir) { return oldFile(dir, "full.x"); }, false,
         "No space left on device", keepsOld("full.x"),
         [](FileOp op, std::string_view, uint64_t) { return op == FileOp::Write ? ENOSPC : 0; }},
        {"a symbolic link",
         [oldFile](const fs::path& dir) {
             // The real file is in another folder than the link. Renaming a new file onto link.x
             // would put a plain file in the place of the link and leave the old contents in sub.
             oldFile(dir, "sub/real.x");
             fs::create_symlink("sub/real.x", dir / "link.x");
             return (dir / "link.x").string();
         },
         true, "",
         [](const fs::path& dir, const Bytes& written) {
             EXPECT_EQ(fs::read_symlink(dir / "link.x"), "sub/real.x");
             EXPECT_EQ(readBytes(dir / "sub/real.x"), written);
         }},
        {"a file with two hard links",
         [oldFile](const fs::path& dir) {
             oldFile(dir, "sub/other.x");
             fs::create_hard_link(dir / "sub/other.x", dir / "hard.x");
             return (dir / "hard.x").string();
         },
         true, "",
         [](const fs::path& dir, const Bytes& written) {
             EXPECT_EQ(readBytes(dir / "sub/other.x"), written);
             // Renaming a new file onto hard.x would part the two names, leaving the old bytes
             // under the other one. A shared inode number shows that they still mean one file.
             EXPECT_EQ(statOf(dir / "hard.x").st_ino, statOf(dir / "sub/other.x").st_ino);
         }},
        {"a name as long as the system allows",
         [oldFile](const fs::path& dir) { return oldFile(dir, std::string(254, 'n') + "x"); }, true,
         "", [](const fs::path&, const Bytes&) {}},
        {"a file only its owner may read",
         [oldFile](const fs::path& dir) {
             const std::string path = oldFile(dir, "private.x");
             EXPECT_EQ(::chmod(path.c_str(), 0600), 0);
             return path;
         },
         true, "",
         [](const fs::path& dir, const Bytes&) {
             // The mask drops the file type and keeps the permission, set-id and sticky bits. A
             // new file made with a umask of 022 would have 0644, so the old mode must be carried
             // over for 0600 to remain.
             EXPECT_EQ(statOf(dir / "private.x").st_mode & 07777, 0600u);
         }},
        {"a writable file in a folder the user may not write",
         [oldFile](const fs::path& dir) {
             const std::string path = oldFile(dir, "sub/kept.x");
             // Without write permission on sub no name can be created or renamed there, so the
             // only way is to write over the file itself, which its own mode still allows.
             fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
             return path;
         },
         true, "",
         [](const fs::path& dir, const Bytes&) {
             EXPECT_EQ(statOf(dir / "sub/kept.x").st_nlink, 1u);
         },
         // Permissions do not bind root: the folder refuses as it would refuse anybody else.
         [subFolder](FileOp op, std::string_view path, uint64_t) {
             return op == FileOp::Access && path == subFolder ? EACCES : 0;
         },
         false, false, true},
        // The user is taken for one who is not root and does not own the file (Own), as a
        // user who may write another's file but not give files away.
        {"another user's file", [oldFile](const fs::path& dir) { return oldFile(dir, "theirs.x"); },
         true, "",
         [](const fs::path& dir, const Bytes&) {
             EXPECT_EQ(statOf(dir / "theirs.x").st_nlink, 1u);
         },
         [](FileOp op, std::string_view path, uint64_t) {
             // Only the step that would hand a file to the owner of theirs.x is denied. A new file
             // would therefore belong to somebody else, so the old one is written over and keeps
             // its inode.
             return op == FileOp::Own && path.ends_with("/theirs.x") ? EPERM : 0;
         },
         false, false, true},
        {"another user's file in a sticky folder",
         [oldFile](const fs::path& dir) {
             const std::string path = oldFile(dir, "sub/theirs.x");
             // In a sticky folder a name may be renamed or removed only by the owner of the file,
             // the owner of the folder or root. The hook here denies Own for every path, where the
             // case before denied it for theirs.x alone, so the user counts as none of these.
             fs::permissions(dir / "sub", fs::perms::all | fs::perms::sticky_bit);
             return path;
         },
         false, "renaming the new file to its name failed: Operation not permitted",
         keepsOld("sub/theirs.x"),
         [](FileOp op, std::string_view, uint64_t) { return op == FileOp::Own ? EPERM : 0; }, false,
         true},
        {"a file with two hard links that may not be opened for writing",
         [oldFile](const fs::path& dir) {
             oldFile(dir, "sub/other.x");
             fs::create_hard_link(dir / "sub/other.x", dir / "hard.x");
             return (dir / "hard.x").string();
         },
         false, "opening the file for writing failed: Permission denied",
         [](const fs::path& dir, const Bytes&) { EXPECT_EQ(readBytes(dir / "hard.x"), kOld); },
         [](FileOp op, std::string_view path, uint64_t) {
             // Two names call for writing into the existing inode, and that needs the file opened
             // for writing. When this is denied the writer must refuse, not part the names by a
             // rename.
             return op == FileOp::Open && path.ends_with("/hard.x") ? EACCES : 0;
         },
         false, true},
        {"a file with two hard links on a full disk",
         [oldFile](const fs::path& dir) {
             oldFile(dir, "sub/other.x");
             fs::create_hard_link(dir / "sub/other.x", dir / "hard.x");
             return (dir / "hard.x").string();
         },
         false, "reserving the space failed: No space left on device",
         [](const fs::path& dir, const Bytes&) {
             EXPECT_EQ(readBytes(dir / "hard.x"), kOld);
             EXPECT_EQ(readBytes(dir / "sub/other.x"), kOld);
         },
         [](FileOp op, std::string_view, uint64_t) { return op == FileOp::Reserve ? ENOSPC : 0; }},
    };
}

TEST_F(OutputRules, EveryWriterKeepsWhatItReplacesOrRefusesWithTheReason) {
    for (const Writer& writer : writers()) {
        // The cases are built anew for each writer and run in the same folder one after another,
        // which is why each round ends by clearing up.
        for (const Case& c : cases(dir())) {
            if (c.ownInput && !writer.readsAFile) {
                continue;
            }
            SCOPED_TRACE(::testing::Message() << writer.name << " onto " << c.name);
            const std::string path = c.setUp(dir());
            const fs::path target = fs::path(path);
            struct stat before {};
            // Follows links, so for a symbolic link before and after describe the file it leads
            // to, the one being replaced. The loop and the missing folder have nothing to
            // describe, and existed is false.
            const bool existed = ::stat(path.c_str(), &before) == 0;
            // Taken after the setup and before the write, so a later difference can only come from
            // the writer.
            const std::vector<std::string> names = listing(dir());
            files_.setFaultHook(c.fault);
            std::string said;
            const bool ok = writer.write(*this, path, said);
            files_.setFaultHook(nullptr);
            EXPECT_EQ(ok, c.written) << said;
            EXPECT_EQ(listing(dir()), names);  // nothing new, nothing gone
            if (c.written) {
                const Bytes bytes = readBytes(target);
                const std::string signature = writer.signature;
                // The length is capped at the file's size, so an output shorter than the signature
                // fails the comparison instead of being read past its end.
                EXPECT_EQ(std::string(bytes.begin(),
                                      bytes.begin() + std::min(bytes.size(), signature.size())),
                          signature);
                struct stat after {};
                ASSERT_EQ(::stat(path.c_str(), &after), 0);
                // The file replaced keeps its owner, group and mode.
                if (existed) {
                    EXPECT_EQ(after.st_uid, before.st_uid);
                    EXPECT_EQ(after.st_gid, before.st_gid);
                    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
                }
                if (c.keepsInode) {
                    // The same inode shows that the old file was written over and not swapped for
                    // a new one.
                    EXPECT_EQ(after.st_ino, before.st_ino);
                }
                c.check(dir(), bytes);
            } else {
                EXPECT_NE(said.find(c.reason), std::string::npos) << said;
                // A tool reports every picture it computed.
                if (c.beforeWork) {
                    // A tool prints this text for a computed picture, so its absence shows that
                    // the refusal came before the computing.
                    EXPECT_EQ(said.find("pixels in"), std::string::npos) << said;
                }
                c.check(dir(), {});
            }
            // The next case starts from a clean folder.
            fs::permissions(dir() / "sub", fs::perms::owner_all);
            // The permissions of sub are restored first, as the entries of a folder without write
            // permission cannot be deleted. The input stays, since the writers that read a file
            // need it in the next case.
            for (const auto& entry : fs::directory_iterator(dir())) {
                if (entry.path() != input()) {
                    fs::remove_all(entry.path());
                }
            }
            // Needed by the next setup and also by the fixture's destructor, whose permissions
            // call throws when the path does not exist.
            fs::create_directory(dir() / "sub");
        }
    }
}

// A new file gets the mode the umask leaves of 0666, whichever writer makes it.
TEST_F(OutputRules, NewFilesTakeTheirModeFromTheUmask) {
    for (const Writer& writer : writers()) {
        for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
            SCOPED_TRACE(::testing::Message() << writer.name << ", umask " << std::oct << mask);
            const fs::path path = dir() / "new.x";
            // The file left by the round before would be replaced and keep its old mode, so it is
            // removed to make this a new file. Removing a missing file is no error in the first
            // round.
            fs::remove(path);
            // The umask belongs to the whole process, so it is put back right after the write and
            // before the ASSERT that may leave the test.
            const mode_t previous = ::umask(mask);
            std::string said;
            const bool ok = writer.write(*this, path.string(), said);
            ::umask(previous);
            ASSERT_TRUE(ok) << said;
            // Umask 022 gives 0644 and umask 077 gives 0600, so an output made with a fixed mode
            // would fail at least one of the two.
            EXPECT_EQ(statOf(path).st_mode & 07777, 0666 & ~mask);
        }
    }
}

// Where the file system has no unnamed files, the writers' temporary names are listed, and a
// SIGINT or SIGTERM in the middle of a conversion or a poster removes them before the program
// ends: the old file stays and nothing of the output is left.
TEST_F(OutputRules, InterruptedOutputsLeaveNothingBehind) {
    struct Interruption {
        const char* writer;
        int signal;
    };
    for (const Interruption& interruption :
         {Interruption{"ixoral-png -o", SIGTERM}, Interruption{"ixoral-render poster", SIGINT}}) {
        SCOPED_TRACE(interruption.writer);
        const std::vector<Writer> all = writers();
        // Each name in the table above must be spelled as in writers(), or the search finds
        // nothing to refer to. The reference points into all, which therefore has to live as long
        // as writer is used.
        const Writer& writer = *std::find_if(all.begin(), all.end(), [&](const Writer& w) {
            return std::string(w.name) == interruption.writer;
        });
        const fs::path target = dir() / "old.png";
        writeBytes(target, kOld);
        const std::vector<std::string> names = listing(dir());
        const int signal = interruption.signal;
        // The writer runs in a child process, so the signal ends only that one, and its hook does
        // not reach files_ here. The folder is shared, so what the child left can be examined
        // afterwards. Dying of the signal itself is required; an ordinary exit after the cleanup
        // would not pass.
        EXPECT_EXIT(writeInterrupted(writer, target.string(), signal),
                    ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(listing(dir()), names);
        EXPECT_EQ(readBytes(target), kOld);
    }
}

// Each writer onto a file that is written over in place (two hard links, a folder the user may
// not write, another user's file), on a full disk or with its process ended by a signal while
// the old bytes are being written over: a full disk refuses the write before it touches them;
// SIGTERM and SIGHUP wait until the file is complete under every name; and SIGKILL, which
// nothing waits for, finds the old contents in NAME~ beside the file, where the folder may be
// written.
TEST_F(OutputRules, WritesInPlaceLoseNothing) {
    struct Situation {
        const char* name;
        const char* target;     // in dir()
        const char* otherLink;  // a second name of the file, or nullptr
        bool copyBeside;        // the folder may be written
        platform::FileSystem::FaultHook fault;
    };
    const std::string subFolder = (dir() / "sub/").string();
    // The permissions of sub are not changed in this test: the refusals come from the hooks alone,
    // so the files can be set up and removed freely.
    const Situation situations[] = {
        {"two hard links", "hard.x", "sub/other.x", true, nullptr},
        {"a folder the user may not write", "sub/kept.x", nullptr, false,
         [subFolder](FileOp op, std::string_view path, uint64_t) {
             return op == FileOp::Access && path == subFolder ? EACCES : 0;
         }},
        {"another user's file", "theirs.x", nullptr, true,
         [](FileOp op, std::string_view, uint64_t) { return op == FileOp::Own ? EPERM : 0; }},
    };
    // No signal has the number 0, so it can stand in the list below for the run that needs no
    // child.
    constexpr int kFullDisk = 0;
    for (const Writer& writer : writers()) {
        for (const Situation& situation : situations) {
            for (const int signal : {kFullDisk, SIGTERM, SIGHUP, SIGKILL}) {
                if (signal == SIGKILL && !situation.copyBeside) {
                    continue;  // no copy can be had: nothing outlives a kill there
                }
                SCOPED_TRACE(::testing::Message()
                             << writer.name << " onto " << situation.name << ", signal " << signal);
                const fs::path target = dir() / situation.target;
                writeBytes(target, kOld);
                if (situation.otherLink != nullptr) {
                    fs::create_hard_link(target, dir() / situation.otherLink);
                }
                // Not const, because a SIGKILL run adds the name of the copy to what is expected.
                std::vector<std::string> names = listing(dir());
                const std::string path = target.string();
                if (signal == kFullDisk) {
                    files_.setFaultHook([&](FileOp op, std::string_view name, uint64_t at) {
                        // Answered before the situation's own hook, which still has to be asked
                        // about the rest: without its refusals the writer could replace the file
                        // by a rename and would not write in place at all.
                        if (op == FileOp::Reserve) {
                            return ENOSPC;
                        }
                        return situation.fault ? situation.fault(op, name, at) : 0;
                    });
                    std::string said;
                    EXPECT_FALSE(writer.write(*this, path, said));
                    files_.setFaultHook(nullptr);
                    EXPECT_NE(said.find("reserving the space failed: No space left on device"),
                              std::string::npos)
                        << said;
                    EXPECT_EQ(listing(dir()), names);
                    EXPECT_EQ(readBytes(target), kOld);
                    if (situation.otherLink != nullptr) {
                        EXPECT_EQ(readBytes(dir() / situation.otherLink), kOld);
                    }
                    // Both names go, since creating the hard link for the next round throws if its
                    // name is still taken.
                    fs::remove(target);
                    if (situation.otherLink != nullptr) {
                        fs::remove(dir() / situation.otherLink);
                    }
                    continue;
                }
                const auto child = [&] {
                    // SIGHUP is listed as well, unlike in writeInterrupted, because this test
                    // sends it. SIGKILL cannot be caught, so listing it would achieve nothing.
                    const platform::TemporaryNamesRemovedOnSignals cleanup{SIGINT, SIGTERM, SIGHUP};
                    bool raised = false;
                    files_.setFaultHook([&](FileOp op, std::string_view name, uint64_t at) -> int {
                        // Matching the path picks out writes to the target itself, not to a
                        // temporary file or the copy. The position is compared with >= because no
                        // write need start at 40 exactly, and raised keeps it to one signal while
                        // the writer goes on with a held-back SIGTERM.
                        if (op == FileOp::Write && name == path && at >= 40 && !raised) {
                            raised = true;
                            ::raise(signal);
                        }
                        return situation.fault ? situation.fault(op, name, at) : 0;
                    });
                    std::string said;
                    writer.write(*this, path, said);
                    std::exit(0);
                };
                // SIGTERM and SIGHUP must still end the child, only later: the checks below find
                // the complete output, so the signal was held back and not swallowed.
                EXPECT_EXIT(child(), ::testing::KilledBySignal(signal), "");
                if (signal == SIGKILL) {
                    // The expected name is the target's path with a tilde, for example "hard.x~".
                    // Sorting again puts it where listing() would have it.
                    names.push_back(std::string(situation.target) + "~");
                    std::sort(names.begin(), names.end());
                    EXPECT_EQ(listing(dir()), names);
                    EXPECT_EQ(readBytes(path + "~"), kOld);
                } else {
                    EXPECT_EQ(listing(dir()), names);
                    const Bytes bytes = readBytes(target);
                    const std::string signature = writer.signature;
                    // Stops here on a shorter file, as the comparison after it takes that many
                    // bytes without a cap.
                    ASSERT_GT(bytes.size(), signature.size());
                    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + signature.size()),
                              signature);
                    if (situation.otherLink != nullptr) {
                        // Equal bytes under the second name show that the write went into the
                        // shared inode and that no rename parted the names.
                        EXPECT_EQ(readBytes(dir() / situation.otherLink), bytes);
                    }
                }
                // This also takes away the copy a SIGKILL run leaves, which would otherwise be in
                // the listings of the next round.
                for (const auto& entry : fs::directory_iterator(dir())) {
                    if (entry.path() != input()) {
                        fs::remove_all(entry.path());
                    }
                }
                fs::create_directory(dir() / "sub");
            }
        }
    }
}

}  // namespace
}  // namespace ixoral
