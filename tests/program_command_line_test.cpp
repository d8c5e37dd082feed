// The program's command line: help and version without a window, the working folder, and a
// screen file given to it shown at start as the saved-screen viewer shows it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/cli/program_command_line.h"
#include "program_session.h"
#include "support/reference_picture.h"

namespace ixoral {
namespace {

namespace fs = std::filesystem;
using testing::ProgramSession;

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    ~ScopedEnvironment() { set(old_); }

  private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

class ProgramCommandLine : public ProgramSession {
  protected:
    cli::ProgramStart read(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return cli::readProgramCommandLine(args, out, err);
    }
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ProgramCommandLine, HelpAndVersionPrintAndEnd) {
    for (const char* option : {"--help", "-h"}) {
        const cli::ProgramStart start = read({option, "picture.kxt"});
        EXPECT_EQ(start.exitStatus, 0);
        EXPECT_TRUE(out.str().starts_with("Usage: ixoral")) << out.str();
        EXPECT_EQ(err.str(), "");
    }
    EXPECT_EQ(read({"--version"}).exitStatus, 0);
    EXPECT_TRUE(out.str().starts_with("ixoral ")) << out.str();
}

TEST_F(ProgramCommandLine, BadArgumentsEndWithTheReasonAndStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--full-screen"}, {"-x", "a.kxt"}, {"a.kxt", "b.kxt"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        EXPECT_EQ(read(args).exitStatus, 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(err.str().ends_with("\nTry 'ixoral --help'.\n")) << err.str();
    }
}

TEST_F(ProgramCommandLine, TheScreenFileIsPassedOnAsGiven) {
    for (const auto& [args, file] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"a.kxt"}, "a.kxt"}, {{"--", "-b.kxt"}, "-b.kxt"}, {{"-"}, "-"}}) {
        const cli::ProgramStart start = read(args);
        EXPECT_FALSE(start.exitStatus);
        EXPECT_EQ(start.screenFile, file);
    }
    EXPECT_FALSE(read({}).screenFile);
    EXPECT_EQ(fs::current_path(), directory());
}

// The pictures folder comes from the environment, else from user-dirs.dirs, else ~/Pictures;
// the program works in Ixoral inside it, and a relative screen file still names the same file.
TEST_F(ProgramCommandLine, PictureFolderBecomesTheWorkingFolder) {
    const fs::path home = directory() / "home";
    fs::create_directories(home / "config");
    std::ofstream(home / "config" / "user-dirs.dirs")
        << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const ScopedEnvironment homeVariable("HOME", home.string());
    const ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").string());
    {
        const ScopedEnvironment pictures("XDG_PICTURES_DIR", (home / "Art").string());
        EXPECT_EQ(cli::pictureFolder(), home / "Art" / "Ixoral");
    }
    const ScopedEnvironment pictures("XDG_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(cli::pictureFolder(), home / "Bilder" / "Ixoral");
    {
        const ScopedEnvironment noConfig("XDG_CONFIG_HOME", (home / "none").string());
        EXPECT_EQ(cli::pictureFolder(), home / "Pictures" / "Ixoral");
    }

    const cli::ProgramStart start = read({"--picture-folder", "saved/a.kxt"});
    EXPECT_FALSE(start.exitStatus) << err.str();
    EXPECT_EQ(start.screenFile, (directory() / "saved" / "a.kxt").string());
    EXPECT_EQ(fs::current_path(), home / "Bilder" / "Ixoral");

    // A folder that cannot be made: status 1 with the reason.
    std::ofstream(home / "Art");
    const ScopedEnvironment blocked("XDG_PICTURES_DIR", (home / "Art").string());
    EXPECT_EQ(read({"--picture-folder"}).exitStatus, 1);
    EXPECT_NE(err.str().find("Art"), std::string::npos) << err.str();
}

struct StartCase {
    const char* reference;
    const char* name;  // as it is saved and given
};

class StartWithScreenFile : public ProgramSession,
                            public ::testing::WithParamInterface<StartCase> {};

// The picture as the file holds it, pixel for pixel, until Esc; then the DISPLAY menu.
TEST_P(StartWithScreenFile, ShowsThePictureThenTheDisplayMenu) {
    const StartCase& c = GetParam();
    writeBytes(directory() / c.name, testing::referencePicture(c.reference));
    const auto picture = testing::loadReferencePicture(c.reference);
    ASSERT_TRUE(picture);
    bool checked = false;
    then([&] {
        checked = true;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                ASSERT_EQ(hm.pixel(x, y), picture->pixel(x, y)) << x << ", " << y;
            }
        }
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(hm.paletteRegister(i), picture->state.palette[i]) << i;
        }
    });
    hm.type("q\r ");  // no key but Esc ends the picture
    hm.escape();
    ASSERT_TRUE(run(c.name));
    EXPECT_TRUE(checked);
    EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY") << screen();
    EXPECT_EQ(app.state.fractalType, picture->state.fractalType);
}

INSTANTIATE_TEST_SUITE_P(Files, StartWithScreenFile,
                         ::testing::Values(StartCase{"julia_bin_float.kxt", "picture.kxt"},
                                           StartCase{"mandel_map_float.kxt", "mandelbr.map"}));

// A file that cannot be read gives the viewer's error screen; Enter leads to the MAIN MENU.
TEST_F(ProgramCommandLine, AnUnreadableFileGivesItsErrorScreen) {
    std::ofstream("notes.txt") << "not a picture\n";
    struct Case {
        const char* name;
        const char* line12;
    };
    for (const Case c :
         {Case{"missing.kxt", "The file \"missing.kxt\" was not found or could not be opened."},
          Case{"notes.txt", "Error in reading file header - \"notes.txt\" may"}}) {
        SCOPED_TRACE(c.name);
        headless::HeadlessMachine machine;
        App program(machine.machine());
        const std::string line12 = c.line12;
        bool shown = false;
        machine.stage([&](platform::Keyboard&) {
            shown = true;
            EXPECT_NE(machine.textRow(12).find(line12), std::string::npos) << machine.textRow(12);
            EXPECT_EQ(machine.beeps(), 1);
        });
        machine.enter();
        EXPECT_FALSE(testing::runScript(program, c.name));
        EXPECT_TRUE(shown);
        EXPECT_EQ(machine.textAt(6, 36, 9), "MAIN MENU") << testing::screenDump(machine);
    }
}

}  // namespace
}  // namespace ixoral
