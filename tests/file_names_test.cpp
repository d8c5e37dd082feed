// The program's names are code page 437; the host's are UTF-8. A name typed in the window is
// the same name for every other program, a host name opens from the viewer, and a host name
// the code page cannot spell shows with a placeholder and still leads to its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/window/key_mapping.h"
#include "platform/bios/cp437.h"
#include "platform/files/file_system.h"
#include "program_session.h"
#include "support/reference_picture.h"

namespace ixoral {
namespace {

namespace fs = std::filesystem;
using platform::FileSystem;
using platform::NameSpelling;

TEST(FileNames, EveryCharacterOfTheCodePageIsItsUtf8AndBack) {
    FileSystem files(NameSpelling::CodePage437);
    for (int code = 0x80; code < 0x100; ++code) {
        SCOPED_TRACE(code);
        const std::string name = std::string("a") + static_cast<char>(code) + ".kxt";
        const std::string host = files.hostName(name);
        const char32_t c = platform::cp437ToUnicode(static_cast<uint8_t>(code));
        EXPECT_EQ(host.size(), 5 + (c >= 0x800 ? 3u : 2u));  // "a", ".kxt" and its UTF-8
        EXPECT_EQ(files.programName(host), name);
    }
    EXPECT_EQ(files.hostName("caf\x82.kxt"), "café.kxt");
    EXPECT_EQ(files.hostName("dir/x\t1.kxt"), "dir/x\t1.kxt");  // ASCII and control bytes stay
    FileSystem host;
    EXPECT_EQ(host.hostName("caf\x82.kxt"), "caf\x82.kxt");  // the host's names are as given
    EXPECT_EQ(host.programName("café.kxt"), "café.kxt");
}

// Characters the code page lacks, and bytes that are no UTF-8, show as '?'; the name so made
// leads to the host name until a host name spelt exactly so is met.
TEST(FileNames, WhatTheCodePageCannotSpellShowsAsAPlaceholderAndStillLeadsToItsFile) {
    FileSystem files(NameSpelling::CodePage437);
    struct Case {
        const char* host;
        const char* program;
    };
    for (const Case& c : {Case{"日本.kxt", "??.kxt"}, Case{"x\xff\xc3.kxt", "x??.kxt"},
                          Case{"\xe2\x98\xba.kxt", "?.kxt"}, Case{"\xc0\xaf.kxt", "??.kxt"}}) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(files.programName(c.host), c.program);
        EXPECT_EQ(files.hostName(c.program), c.host);
    }
    EXPECT_EQ(files.programName("?.kxt"), "?.kxt");
    EXPECT_EQ(files.hostName("?.kxt"), "?.kxt");
}

class HostNames : public testing::ProgramSession {
  protected:
    // Types `utf8` as the window types text, then Enter.
    void typeInWindow(const std::string& utf8) {
        hm.stage([utf8](platform::Keyboard& keyboard) {
            window::feedText(utf8, 0, keyboard);
            keyboard.pushByte(platform::kEnter);
        });
    }
    void writeReference(const fs::path& name) {
        const std::vector<uint8_t> bytes = testing::referencePicture("julia_float.kxt");
        std::ofstream out(directory() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::string centred(int row, const std::string& text) const {
        return hm.textAt(row, (80 - static_cast<int>(text.size())) / 2,
                         static_cast<int>(text.size()));
    }
};

// A UTF-8 name opens from the viewer; a name typed in the window is saved under its UTF-8
// spelling and loads back by the same typed name.
TEST_F(HostNames, ANameTypedInTheWindowIsTheHostsNameBothWays) {
    writeReference("café2.kxt");
    choose(0).choose(0);
    typeInWindow("café2.kxt");
    hm.escape();
    choose(0);  // " Save graphics screen to disk "
    typeInWindow("café.kxt");
    then([&] {
        EXPECT_EQ(centred(14, "File \"caf\x82.kxt\" successfully written."),
                  "File \"caf\x82.kxt\" successfully written.")
            << screen();
    });
    hm.enter();
    choose(8);  // " Main Menu " of a Julia picture's DISPLAY menu
    choose(0).choose(0);
    typeInWindow("café.kxt");
    // The picture is shown until Esc, not the message of a file not found.
    then([&] { EXPECT_NE(hm.machine().bios().mode(), platform::VideoMode::Text) << screen(); });
    ASSERT_TRUE(run());
    EXPECT_TRUE(fs::exists(directory() / "café.kxt"));
    EXPECT_FALSE(fs::exists(directory() / "caf\x82.kxt"));
    EXPECT_EQ(file("café.kxt"), testing::referencePicture("julia_float.kxt"));
}

// A host name from the command line that the code page cannot spell shows with placeholders,
// and the file opens.
TEST_F(HostNames, ACommandLineNameOutsideTheCodePageOpensUnderAPlaceholder) {
    writeReference("日本.kxt");
    const std::string shown = app.machine.files().programName("日本.kxt");
    EXPECT_EQ(shown, "??.kxt");
    then([&] { EXPECT_NE(hm.machine().bios().mode(), platform::VideoMode::Text) << screen(); });
    ASSERT_TRUE(run(shown));

    const std::string missing = app.machine.files().programName("ü日.kxt");
    ASSERT_TRUE(run(missing));
    const std::string message = "The file \"\x81?.kxt\" was not found or could not be opened.";
    EXPECT_EQ(centred(12, message), message) << screen();
}

}  // namespace
}  // namespace ixoral
