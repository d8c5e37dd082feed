// Screen files: the run-length code, the header, the reader's tolerance of short and odd files,
// the routine choice after a load, and saves that fail without losing the file they replace.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "platform/host/events.h"
#include "program/app.h"
#include "screen_file/screen_file.h"
#include "support/reference_picture.h"
#include "support/same_state.h"
#include "support/temporary_folder.h"

namespace ixoral {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using platform::FileOp;

// The signature takes 3 bytes, three 16-bit fields follow up to byte 9, seven doubles up to byte
// 65, and the remaining 16-bit fields end at byte 129, where the picture data starts.
constexpr size_t kHeaderSize = 129;
// The code of a row of 320 equal bytes v below C0h: five runs of 63, one of 5.
Bytes uniformRowCode(uint8_t v) {
    Bytes code;
    // A count byte has its two top bits set and the length in the low six, so a run holds at most
    // 63 bytes: FFh is 63 and C5h is 5, and 5 * 63 + 5 = 320.
    for (int i = 0; i < 5; ++i) {
        code.insert(code.end(), {0xFF, v});
    }
    code.insert(code.end(), {0xC5, v});
    return code;
}

Bytes readBytes(const fs::path& path) {
    // A file that cannot be opened gives an empty vector, so a missing file shows up as a failed
    // comparison and not as an error of its own.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    // Opening truncates the file but keeps its inode, so hard links to it see the new bytes too.
    // The write does not pass through the machine's file layer, so a fault hook has no effect on
    // it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes repeat(Bytes pattern, int times) {
    Bytes all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), pattern.begin(), pattern.end());
    }
    return all;
}

// A machine in graphics mode and a fresh directory for the files of one test.
class ScreenFileTest : public ::testing::Test {
  protected:
    // The app works on the machine inside hm, so hm has to be declared before app. The palette is
    // filled in first because entering graphics mode takes it as an argument.
    ScreenFileTest() : app(hm.machine()) {
        app.state.palette = defaultPalette;
        enterGraphicsMode(app.screen, app.state.palette, 1);
    }

    platform::Ega& ega() { return app.machine.ega(); }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    // Byte k (0..319) of a shadow-page row, in file order: plane k / 80, column k % 80.
    void setShadowByte(int row, int k, uint8_t value) {
        // Byte 315, for example, is plane 3, column 75. The shadow page starts kShadowPageRow rows
        // of 80 bytes into each plane, and it is the page that a save codes.
        ega().setPlaneByte(k / 80, static_cast<uint16_t>((kShadowPageRow + row) * 80 + k % 80),
                           value);
    }
    // The vector must hold at least 320 bytes, as the index is not checked.
    void setShadowRow(int row, const Bytes& bytes) {
        for (int k = 0; k < 320; ++k) {
            setShadowByte(row, k, bytes[k]);
        }
    }

    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified, so the names are sorted to let tests compare whole
        // lists. Folders are listed along with files.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The drawing state that the primitives expect after every file operation.
    void expectDrawingState() {
        // With these values a write reaches all eight bits of all four planes, takes its colour
        // from the set/reset register and is neither rotated nor combined with the old contents.
        // File operations move plain bytes plane by plane, so they have to put these registers
        // back, on failure as well.
        EXPECT_EQ(ega().graphicsRegister(platform::gc::kEnableSetReset), 0x0F);
        EXPECT_EQ(ega().graphicsRegister(platform::gc::kDataRotate), 0x00);
        EXPECT_EQ(ega().graphicsRegister(platform::gc::kBitMask), 0xFF);
        EXPECT_EQ(ega().sequencerRegister(platform::seq::kMapMask), 0x0F);
    }

    headless::HeadlessMachine hm;
    App app;
    testing::TemporaryFolder folder{"screen-file"};
    // This is initialised from folder, so it has to stay declared after it.
    const fs::path dir = folder.path();
};

// The code of one row, from a picture whose other rows are all 00h.
TEST_F(ScreenFileTest, RowsAreCodedInGreedyRunsThatCrossPlanesButNotTheRowEnd) {
    struct Case {
        const char* name;
        Bytes row;
        Bytes code;
    };
    const Bytes zeros = uniformRowCode(0x00);
    // In "lone C3h" the byte has both top bits set and would read as a count, so it is coded as
    // C1h C3h, while a lone 3Fh is stored as it is. The tail lengths follow from 63: 317 zeros are
    // five full runs and 2 more (C2h), and 230 are three full runs and 41 more (E9h).
    const std::vector<Case> cases = {
        {"all 00h", Bytes(320, 0x00), zeros},
        {"lone C3h", concat({{0x01, 0xC3, 0x02}, Bytes(317, 0)}),
         concat({{0x01, 0xC1, 0xC3, 0x02}, repeat({0xFF, 0x00}, 5), {0xC2, 0x00}})},
        {"lone 3Fh", concat({{0x01, 0x3F, 0x02}, Bytes(317, 0)}),
         concat({{0x01, 0x3F, 0x02}, repeat({0xFF, 0x00}, 5), {0xC2, 0x00}})},
        {"05h 05h", concat({{0x05, 0x05}, Bytes(318, 0)}),
         concat({{0xC2, 0x05}, repeat({0xFF, 0x00}, 5), {0xC3, 0x00}})},
        {"64 equal bytes", concat({Bytes(64, 0x07), Bytes(256, 0)}),
         concat({{0xFF, 0x07, 0x07}, repeat({0xFF, 0x00}, 4), {0xC4, 0x00}})},
        {"run across planes 0 and 1", concat({Bytes(70, 0x00), Bytes(20, 0x55), Bytes(230, 0x00)}),
         concat({{0xFF, 0x00, 0xC7, 0x00, 0xD4, 0x55}, repeat({0xFF, 0x00}, 3), {0xE9, 0x00}})},
        {"no equal neighbours, all C0h or above", repeat({0xC0, 0xFE}, 160),
         repeat({0xC1, 0xC0, 0xC1, 0xFE}, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All 320 bytes of row 0 are replaced in each case, so no case sees the row of the one
        // before.
        setShadowRow(0, c.row);
        ASSERT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                                 file("row.pic")),
                  SaveResult::Written);
        const Bytes saved = readBytes(file("row.pic"));
        // The header is copied from the saved file itself, which leaves the picture code as the
        // only thing compared. Rows 1 to 349 are black, at 12 bytes each.
        const Bytes expected =
            concat({Bytes(saved.begin(), saved.begin() + kHeaderSize), c.code, repeat(zeros, 349)});
        EXPECT_EQ(saved, expected);
    }
}

TEST_F(ScreenFileTest, AllBlackPictureIsTwelveBytesPerRow) {
    ASSERT_EQ(
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("black.pic")),
        SaveResult::Written);
    const Bytes saved = readBytes(file("black.pic"));
    // 129 header bytes and 350 rows of 12 bytes: 129 + 4200 = 4329.
    ASSERT_EQ(saved.size(), 4329u);
    // Equal bytes on both sides of every row end are still two runs.
    EXPECT_EQ(Bytes(saved.begin() + kHeaderSize, saved.end()), repeat(uniformRowCode(0), 350));
    expectDrawingState();
}

TEST_F(ScreenFileTest, HeaderIsLittleEndianAndColorMethodFollowsTheRoutineInForce) {
    app.state.fractalType = 0x0102;
    app.state.maxIterations = -2;
    app.state.realStart = -2.25;
    app.state.resumeRow = 100;
    app.state.palette[15] = 0x3E;
    app.state.colorBounds[1] = 0x0A0B;
    app.state.colorBounds[14] = 25;
    // The floating-point and integer forms of a colouring share one code, so the file does not
    // record which arithmetic made the picture. On loading, that choice comes from the settings.
    const std::vector<std::pair<ColorFn, int16_t>> codes = {
        {ColorFn::None, 0},          {ColorFn::Method1, 1},     {ColorFn::Method2, 2},
        {ColorFn::InteriorFloat, 3}, {ColorFn::InteriorInt, 3}, {ColorFn::BinaryFloat, 4},
        {ColorFn::BinaryInt, 4},     {ColorFn::Method3, 5},
    };
    for (const auto& [fn, code] : codes) {
        SCOPED_TRACE(code);
        // A value that no routine maps to: the save must replace it, both in the file and in the
        // state, with the code of the routine in force.
        app.state.colorMethod = 77;
        app.settings.colorFn = fn;
        ASSERT_EQ(
            saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("h.pic")),
            SaveResult::Written);
        const Bytes h = readBytes(file("h.pic"));
        EXPECT_EQ(app.state.colorMethod, code);
        // The signature, then three 16-bit fields with the low byte first: 0102h is stored as 02h
        // 01h, and -2 as FEh FFh.
        EXPECT_EQ(Bytes(h.begin(), h.begin() + 9),
                  (Bytes{'K', 'X', 'T', 0x02, 0x01, 0xFE, 0xFF, static_cast<uint8_t>(code), 0x00}));
        EXPECT_EQ(Bytes(h.begin() + 9, h.begin() + 17),
                  (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0}));  // -2.25
        EXPECT_EQ(Bytes(h.begin() + 65, h.begin() + 67), (Bytes{100, 0}));
        // The last palette entry is at byte 99 and colorBounds[1] follows directly at 101, so
        // colorBounds[0] has no place in the header.
        EXPECT_EQ(Bytes(h.begin() + 99, h.begin() + 103), (Bytes{0x3E, 0x00, 0x0B, 0x0A}));
        EXPECT_EQ(Bytes(h.begin() + 127, h.begin() + 129), (Bytes{25, 0}));
    }
}

TEST_F(ScreenFileTest, SaveThenLoadGivesBackPictureHeaderAndPalette) {
    // A picture with runs of every length, including ones across plane and row boundaries.
    uint32_t seed = 12345;
    uint8_t value = 0;
    for (int row = 0; row < 350; ++row) {
        for (int k = 0; k < 320; ++k) {
            // A fixed seed and a plain generator give the same picture on each run. A new byte
            // value is taken about one time in five, and value is not reset between rows, so equal
            // bytes often continue over a row end.
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 5 == 0) {
                value = static_cast<uint8_t>(seed >> 24);
            }
            setShadowByte(row, k, value);
        }
    }
    FractalState& s = app.state;
    // This clears the palette and the other fields that the fixture had set. Since s refers to
    // app.state, the assignments below go straight into the state that is saved.
    s = FractalState{};
    s.fractalType = 5;  // a kind the program never makes, kept as stored
    s.maxIterations = -300;
    s.realStart = -0.0;
    // Like the minus zero above, this survives only if the eight bytes are carried over unchanged.
    // Any conversion through a decimal text could lose the sign or the payload.
    s.imagStart = std::bit_cast<double>(uint64_t{0x7FF8000000000123});  // a NaN with a payload
    s.imagSide = 1e-300;
    s.realStep = 0.0062499999943;
    s.imagStep = -1.0 / 3.0;
    s.paramReal = 4.5;
    s.paramImag = -7.25;
    // Row 400 lies below the 350 rows of the picture. The reader is expected to hand it back as
    // stored, without clamping it.
    s.resumeRow = 400;
    s.customRegion = -1;
    for (int i = 0; i < 16; ++i) {
        s.palette[i] = static_cast<int16_t>(i * 9 - 20);  // also negative and above 63
    }
    // The loop starts at 1 because element 0 is not stored in the file.
    for (int k = 1; k <= 14; ++k) {
        s.colorBounds[k] = static_cast<int16_t>(1000 * k - 7000);
    }
    app.settings.colorFn = ColorFn::BinaryInt;
    ASSERT_EQ(
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("round.pic")),
        SaveResult::Written);
    // Whatever follows the 350th row is not read.
    Bytes saved = readBytes(file("round.pic"));
    saved.insert(saved.end(), {0xC5, 0x01, 0x02});
    writeBytes(file("round.pic"), saved);

    // Loading into a second machine makes sure that the picture, palette and state come from the
    // file and are not left over from the save.
    headless::HeadlessMachine other;
    App loaded(other.machine());
    enterGraphicsMode(loaded.screen, loaded.state.palette, 1);
    ASSERT_EQ(loadScreenFile(loaded.screen, loaded.machine.files(), loaded.state, loaded.settings,
                             file("round.pic")),
              LoadResult::Read);
    // BinaryInt is saved as code 4. It is set here by hand so that the expectation does not depend
    // on what the save wrote back into the state.
    s.colorMethod = 4;
    testing::expectSameState(loaded.state, s);
    for (int i = 0; i < 16; ++i) {
        // The state keeps the full 16-bit value but a palette register takes six bits: entry 0 is
        // -20 in the state and 44 in the register, entry 15 is 115 and 51.
        EXPECT_EQ(other.paletteRegister(i), s.palette[i] & 0x3F) << i;
    }
    int differences = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The loader must fill both the visible page and the shadow page, and both are
            // compared with the one page that was saved. Differences are counted because a check
            // per pixel could print 448,000 failures.
            differences += other.pixel(x, y) != hm.pixel(x, y + kShadowPageRow);
            differences += other.pixel(x, y + kShadowPageRow) != hm.pixel(x, y + kShadowPageRow);
        }
    }
    EXPECT_EQ(differences, 0);
    // These are read from the second machine, as expectDrawingState looks at the fixture's own.
    const auto& e = other.machine().ega();
    EXPECT_EQ(e.graphicsRegister(platform::gc::kEnableSetReset), 0x0F);
    EXPECT_EQ(e.sequencerRegister(platform::seq::kMapMask), 0x0F);
}

TEST_F(ScreenFileTest, HeaderOnlyFileLoadsAsAllWhitePicture) {
    app.state.fractalType = 1;
    ASSERT_EQ(
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("full.pic")),
        SaveResult::Written);
    Bytes header = readBytes(file("full.pic"));
    // The file ends exactly where the header does, so it is a valid screen file with no picture
    // data. The missing bytes are read as FFh, which sets all four planes and gives colour 15.
    header.resize(kHeaderSize);
    writeBytes(file("header.pic"), header);
    EXPECT_EQ(loadScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                             file("header.pic")),
              LoadResult::Read);
    // The same rows are sampled on the visible page and on the shadow page, since a load fills
    // both.
    for (int y : {0, 175, 349, int{kShadowPageRow}, kShadowPageRow + 349}) {
        for (int x : {0, 333, 639}) {
            EXPECT_EQ(hm.pixel(x, y), 15) << x << "," << y;
        }
    }
    expectDrawingState();
}

TEST_F(ScreenFileTest, RunPastTheFourthPlaneIsCutAndTheNextRowStartsWithTheNextByte) {
    // Row 0: 315 bytes 00h, then a run of 7 bytes AAh of which 2 fall past the row.
    // Row 1: 01h, then the end of the file.
    writeBytes(
        file("cut.pic"),
        concat(
            {Bytes{'K', 'X', 'T'}, Bytes(126, 0), repeat({0xFF, 0x00}, 5), {0xC7, 0xAA}, {0x01}}));
    ASSERT_EQ(
        loadScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("cut.pic")),
        LoadResult::Read);
    // Byte 315 of the row is column 75 of plane 3, so the run has room for columns 75 to 79. The
    // two bytes left over must be dropped and not carried into row 1.
    EXPECT_EQ(ega().planeByte(3, 75), 0xAA);
    EXPECT_EQ(ega().planeByte(3, 79), 0xAA);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(ega().planeByte(p, 0), 0x00) << p;
        EXPECT_EQ(ega().planeByte(p, 1), 0x00) << p;
    }
    // Offset 80 is the first byte of row 1. It holds the 01h that follows the cut run, which shows
    // that reading went on with the next code byte; the byte after it is already the FFh supplied
    // at the end of the file.
    EXPECT_EQ(ega().planeByte(0, 80), 0x01);
    EXPECT_EQ(ega().planeByte(0, 81), 0xFF);
    EXPECT_EQ(hm.pixel(639, 349), 15);
}

TEST_F(ScreenFileTest, HeaderCutShortKeepsTheFieldsBeforeTheCut) {
    app.settings.colorFn = ColorFn::Method2;
    app.state.fractalType = 3;
    app.state.maxIterations = 250;
    app.state.realStart = 1.5;
    app.state.imagStart = 2.5;
    app.state.imagSide = 3.5;
    app.state.realStep = 4.5;
    app.state.palette[1] = 42;
    ASSERT_EQ(
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("full.pic")),
        SaveResult::Written);
    Bytes bytes = readBytes(file("full.pic"));
    // 33 = 3 signature bytes + 3 * 2 for the 16-bit fields + 3 * 8 for the first three doubles, so
    // the cut falls just before realStep.
    bytes.resize(33);
    writeBytes(file("short.pic"), bytes);

    // This state differs from the saved one in each field that the test follows: what the file
    // still holds must replace it, while the -1.0 in realStep and the default palette must remain.
    FractalState before{};
    before.realStep = -1.0;
    before.palette = defaultPalette;
    app.state = before;
    // A marker in the shadow page, to show at the end that no picture row was stored.
    setShadowByte(0, 0, 0x12);
    app.settings.colorFn = ColorFn::None;
    // The result is the same as for a wrong signature, yet the state has already been changed. A
    // caller cannot take NotScreenFile to mean that the old state is intact.
    EXPECT_EQ(
        loadScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("short.pic")),
        LoadResult::NotScreenFile);
    FractalState expected = before;
    expected.fractalType = 3;
    expected.maxIterations = 250;
    // The file was saved with Method2 in force, hence code 2.
    expected.colorMethod = 2;
    expected.realStart = 1.5;
    expected.imagStart = 2.5;
    expected.imagSide = 3.5;
    testing::expectSameState(app.state, expected);
    // A load that fails in the header stops before the routines are chosen, the palette is loaded
    // or the picture is drawn.
    EXPECT_EQ(app.settings.colorFn, ColorFn::None);
    EXPECT_EQ(hm.paletteRegister(1), defaultPalette[1]);
    EXPECT_EQ(ega().planeByte(0, kShadowPageRow * 80), 0x12);
}

TEST_F(ScreenFileTest, FilesThatAreNotScreenFilesChangeNothing) {
    // The first file is long enough for a header but has a wrong third signature byte. The second
    // ends inside the signature.
    writeBytes(file("bad.pic"), concat({Bytes{'K', 'X', 'S'}, Bytes(300, 0x01)}));
    writeBytes(file("tiny.pic"), Bytes{'K', 'X'});
    app.state.maxIterations = 9;
    EXPECT_EQ(
        loadScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("bad.pic")),
        LoadResult::NotScreenFile);
    EXPECT_EQ(
        loadScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("tiny.pic")),
        LoadResult::NotScreenFile);
    // A file that cannot be opened has its own result, so the caller can tell it from one with the
    // wrong contents.
    EXPECT_EQ(loadScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                             file("missing.pic")),
              LoadResult::NotOpened);
    EXPECT_EQ(app.state.maxIterations, 9);
}

// Saves that fail: the file under the name keeps its old bytes and no temporary file is left.
class FailedSaveTest : public ScreenFileTest {
  protected:
    FailedSaveTest() {
        // kOld is a member with its own initialiser, so it is ready before this body runs,
        // although it is declared at the end of the class.
        writeBytes(file("old.pic"), kOld);
        app.settings.colorFn = ColorFn::Method1;
    }
    void expectOldFileAlone() {
        EXPECT_EQ(readBytes(file("old.pic")), kOld);
        // Listing the whole folder also catches a temporary file left behind under a name the test
        // does not know.
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"old.pic"});
    }
    // Fails every `op` on a file other than the one under the name, from byte `from` on.
    void failOn(FileOp op, int error, uint64_t from = 0) {
        const std::string target = file("old.pic");
        // The hook returns an errno value to make a step fail, or 0 to let it go on. It stays
        // installed after this function returns, so it captures by value. Sparing the name itself
        // aims the fault at the new file that a save writes beside the old one.
        hm.machine().files().setFaultHook([=](FileOp o, std::string_view path, uint64_t position) {
            return o == op && path != target && position >= from ? error : 0;
        });
    }

    const Bytes kOld = Bytes{'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
};

TEST_F(FailedSaveTest, ExistingFileWithCheckExistingGivesFourAndIsNotTouched) {
    app.settings.checkExisting = true;
    // The refusal has to come before the colouring code is derived: the 9 must still be there
    // although Method1 is in force.
    app.state.colorMethod = 9;
    EXPECT_EQ(
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("old.pic")),
        SaveResult::Exists);
    EXPECT_EQ(app.state.colorMethod, 9);
    expectOldFileAlone();
    expectDrawingState();
    app.settings.checkExisting = false;
    EXPECT_EQ(
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("old.pic")),
        SaveResult::Written);
    EXPECT_EQ(readBytes(file("old.pic")).size(), 4329u);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"old.pic"});
}

TEST_F(FailedSaveTest, DiskFullWhileWritingGivesTwo) {
    // No two neighbouring bytes equal: a file of 112,129 bytes, larger than any stream buffer.
    for (int row = 0; row < 350; ++row) {
        for (int k = 0; k < 320; ++k) {
            // The values run from 0 to 63 and start again, all below C0h, so each byte is its own
            // code: 129 + 350 * 320 = 112,129.
            setShadowByte(row, k, static_cast<uint8_t>(k & 0x3F));
        }
    }
    // From 0 the very first write fails. From 2000 part of the new file has already been written
    // and has to be thrown away.
    for (uint64_t from : {uint64_t{0}, uint64_t{2000}}) {
        SCOPED_TRACE(from);
        failOn(FileOp::Write, ENOSPC, from);
        EXPECT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                                 file("old.pic")),
                  SaveResult::WriteFailed);
        expectOldFileAlone();
        expectDrawingState();
    }
}

TEST_F(FailedSaveTest, FailedCloseOrRenameGivesThree) {
    // Both steps come after the picture has been written in full, and a caller sees them as the
    // same result.
    for (FileOp op : {FileOp::Close, FileOp::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        failOn(op, ENOSPC);
        EXPECT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                                 file("old.pic")),
                  SaveResult::CloseFailed);
        expectOldFileAlone();
    }
}

TEST_F(FailedSaveTest, UncreatableFileGivesOne) {
    failOn(FileOp::Open, EACCES);
    EXPECT_EQ(
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("old.pic")),
        SaveResult::NotCreated);
    expectOldFileAlone();
    // Without the hook, the next save fails on a real missing folder and not on an injected error.
    hm.machine().files().setFaultHook(nullptr);
    EXPECT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                             file("no-such-folder/new.pic")),
              SaveResult::NotCreated);
    EXPECT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, ""),
              SaveResult::NotCreated);
    expectOldFileAlone();
}

TEST_F(FailedSaveTest, ReadOnlyFileAfterTheOverwriteAnswerGivesOne) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not apply to root";
    }
    // A rename needs write permission on the folder and not on the file, so it would replace a
    // read-only file without complaint. The save therefore has to test the file itself to respect
    // the permission. The owner keeps read access so that the bytes can be compared afterwards.
    fs::permissions(file("old.pic"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("old.pic")),
        SaveResult::NotCreated);
    expectOldFileAlone();
}

TEST_F(FailedSaveTest, DeviceErrorGoesToTheRecoveryPointAndLeavesNoTemporaryFile) {
    for (FileOp op : {FileOp::Open, FileOp::Write, FileOp::Close}) {
        SCOPED_TRACE(static_cast<int>(op));
        // EIO counts as a fault of the device and is thrown as an event, where ENOSPC and EACCES
        // in the tests above come back as results. The temporary file and the drawing registers
        // must be put right on this way out as well.
        failOn(op, EIO);
        EXPECT_THROW(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                                    file("old.pic")),
                     platform::DeviceErrorEvent);
        expectOldFileAlone();
        expectDrawingState();
    }
}

TEST_F(ScreenFileTest, ClosingFailureAfterReadingGivesFour) {
    ASSERT_EQ(
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("a.pic")),
        SaveResult::Written);
    // The hook goes in after the save, whose own close has to succeed.
    hm.machine().files().setFaultHook(
        [](FileOp op, std::string_view, uint64_t) { return op == FileOp::Close ? ENOSPC : 0; });
    EXPECT_EQ(
        loadScreenFile(app.screen, app.machine.files(), app.state, app.settings, file("a.pic")),
        LoadResult::CloseFailed);
}

// Independently made files: loading and saving again reproduces every byte.
TEST_F(ScreenFileTest, ReferencePicturesSurviveLoadAndSaveUnchanged) {
    const std::vector<std::string> names = testing::referencePictureNames();
    // Without this check an empty folder would let the loop, and so the test, pass without
    // comparing any picture.
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path path = fs::path(IXORAL_REFERENCE_PICTURES) / name;
        headless::HeadlessMachine m;
        App fresh(m.machine());
        enterGraphicsMode(fresh.screen, fresh.state.palette, 1);
        ASSERT_EQ(loadScreenFile(fresh.screen, fresh.machine.files(), fresh.state, fresh.settings,
                                 path.string()),
                  LoadResult::Read);
        // The colouring code is not copied but derived again from the routine that the load chose,
        // so equal bytes also confirm that choice. A Julia file with code 5, for one, would come
        // back with code 4.
        ASSERT_EQ(saveScreenFile(fresh.screen, fresh.machine.files(), fresh.state, fresh.settings,
                                 file("again.kxt")),
                  SaveResult::Written);
        EXPECT_TRUE(readBytes(file("again.kxt")) == readBytes(path));
    }
}

// Saves over names that are more than a plain file: the contents change, the file stays.
class SaveKeepsTheFileTest : public ScreenFileTest {
  protected:
    SaveKeepsTheFileTest() {
        app.settings.colorFn = ColorFn::Method1;
        fs::create_directory(dir / "sub");
        writeBytes(file("sub/old.pic"), kOld);
        // A constructor cannot use ASSERT_EQ, which returns from the function it is in. This save
        // to a plain new name supplies the bytes that the tests below compare with.
        EXPECT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                                 file("expected.pic")),
                  SaveResult::Written);
        expected = readBytes(file("expected.pic"));
        // The tests list the whole folder, so it has to start out with nothing but "sub" in it.
        fs::remove(file("expected.pic"));
    }
    // One test takes away write permission on this folder, and without that permission the files
    // inside it could not be deleted.
    ~SaveKeepsTheFileTest() override { fs::permissions(dir / "sub", fs::perms::owner_all); }

    static struct stat statOf(const std::string& path) {
        struct stat info {};
        // lstat does not follow a symbolic link, so a link would be described itself and not its
        // target. On failure the caller gets a structure of zeros.
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info;
    }
    std::vector<std::string> filesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Fails `op` on `path` (or, with an empty path, on every name) with `error`.
    void failOn(FileOp op, int error, const std::string& path = "") {
        // Here path names the file that fails, the reverse of failOn in FailedSaveTest, which
        // spares the file under the name. Writes in place go to the target itself, so the fault
        // has to hit that name.
        hm.machine().files().setFaultHook([=](FileOp o, std::string_view p, uint64_t) {
            return o == op && (path.empty() || p == path) ? error : 0;
        });
    }

    const Bytes kOld = Bytes{'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    Bytes expected;
};

TEST_F(SaveKeepsTheFileTest, SymbolicLinkStaysAndItsTargetGetsTheBytes) {
    fs::create_symlink("sub/old.pic", dir / "link.pic");
    // A relative target is resolved from the folder of the link, so chain.pic leads to link.pic
    // and from there to sub/old.pic.
    fs::create_symlink("link.pic", dir / "chain.pic");
    for (const char* name : {"link.pic", "chain.pic"}) {
        SCOPED_TRACE(name);
        // The old bytes are put back so that the second round cannot pass on what the first one
        // saved.
        writeBytes(file("sub/old.pic"), kOld);
        ASSERT_EQ(
            saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file(name)),
            SaveResult::Written);
        // Renaming a new file over the link's name would replace the link by a plain file. The
        // save has to find the final target first and replace that.
        EXPECT_TRUE(fs::is_symlink(dir / "link.pic"));
        EXPECT_EQ(fs::read_symlink(dir / "link.pic"), "sub/old.pic");
        EXPECT_EQ(readBytes(file("sub/old.pic")), expected);
        // The new file is made beside the target and not beside the link, so both folders are
        // checked for leftovers.
        EXPECT_EQ(filesIn("sub"), std::vector<std::string>{"old.pic"});
        EXPECT_EQ(filesInDir(), (std::vector<std::string>{"chain.pic", "link.pic", "sub"}));
    }
    // A link to a name that does not exist yet makes that file.
    fs::create_symlink("sub/new.pic", dir / "dangling.pic");
    ASSERT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                             file("dangling.pic")),
              SaveResult::Written);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.pic"));
    EXPECT_EQ(readBytes(file("sub/new.pic")), expected);
}

TEST_F(SaveKeepsTheFileTest, PermissionBitsOwnerAndGroupAreKept) {
    const std::string path = file("sub/old.pic");
    // These bits are narrower than a newly created file usually gets, so they can only come from
    // the old file.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const bool root = geteuid() == 0;
    if (root) {
        // Only root may give a file away. For other users the checks below compare an owner and a
        // group that the test did not change.
        ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    }
    const struct stat before = statOf(path);
    ASSERT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, path),
              SaveResult::Written);
    const struct stat after = statOf(path);
    EXPECT_EQ(readBytes(path), expected);
    // The mask drops the file type from st_mode and keeps the permission, set-user, set-group and
    // sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // A second mode, so that a save that gave all files 0600 would fail here.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, path),
              SaveResult::Written);
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
}

TEST_F(SaveKeepsTheFileTest, HardLinkedFileIsWrittenInPlaceUnderEveryName) {
    // Replacing the file by a rename would move one name to a new inode and leave other.pic with
    // the old picture, so a file with more than one link has to be overwritten where it is.
    fs::create_hard_link(dir / "sub/old.pic", dir / "other.pic");
    const struct stat before = statOf(file("sub/old.pic"));
    ASSERT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                             file("sub/old.pic")),
              SaveResult::Written);
    EXPECT_EQ(readBytes(file("sub/old.pic")), expected);
    EXPECT_EQ(readBytes(file("other.pic")), expected);
    // The same inode and still two links: the contents were written into the existing file.
    EXPECT_EQ(statOf(file("other.pic")).st_ino, before.st_ino);
    EXPECT_EQ(statOf(file("other.pic")).st_nlink, 2u);
    EXPECT_EQ(filesIn("sub"), std::vector<std::string>{"old.pic"});

    // A longer old file is cut to the new length.
    writeBytes(file("other.pic"), Bytes(9000, 0x5A));
    // The 9000 bytes went into the shared inode, so sub/old.pic is now longer than the new
    // picture. Without the final truncation its tail would remain after the new data.
    ASSERT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                             file("sub/old.pic")),
              SaveResult::Written);
    EXPECT_EQ(readBytes(file("other.pic")), expected);
}

TEST_F(SaveKeepsTheFileTest, WritableFileInAFolderTheUserMayNotWriteIsSaved) {
    const struct stat before = statOf(file("sub/old.pic"));
    // Without write permission on the folder no second file can be made in it, but the file itself
    // is still writable, so the save has to overwrite it in place.
    fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() == 0) {
        // Permissions do not bind root: the folder refuses as it would refuse anybody else.
        failOn(FileOp::Access, EACCES, (dir / "sub/").string());
    }
    ASSERT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                             file("sub/old.pic")),
              SaveResult::Written);
    EXPECT_EQ(readBytes(file("sub/old.pic")), expected);
    // An unchanged inode shows that the file was written in place and not replaced.
    EXPECT_EQ(statOf(file("sub/old.pic")).st_ino, before.st_ino);
    EXPECT_EQ(filesIn("sub"), std::vector<std::string>{"old.pic"});
}

// While the picture is written and synced, nothing new has a name in the folder: a save killed
// there leaves nothing behind. Without unnamed files the save falls back to a temporary name,
// which is gone again afterwards.
TEST_F(SaveKeepsTheFileTest, TheNewFileHasNoNameUntilItIsComplete) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed);
        std::vector<std::vector<std::string>> seen;
        // The hook refers to unnamed and seen, which live for one round, so saves have to stay
        // inside the loop body.
        hm.machine().files().setFaultHook([&](FileOp op, std::string_view path, uint64_t) {
            // An open whose path ends in a slash asks for an unnamed file in that folder.
            // EOPNOTSUPP is the answer of a file system that has none, and it sends the save to
            // its fallback.
            if (op == FileOp::Open && path.ends_with('/') && !unnamed) {
                return EOPNOTSUPP;
            }
            if (op == FileOp::Sync) {
                // At the sync the contents are complete but not yet in place, which is the moment
                // to see what names the folder shows.
                seen.push_back(filesIn("sub"));
            }
            return 0;
        });
        for (const char* name : {"old.pic", "new.pic"}) {
            ASSERT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings,
                                     file(std::string("sub/") + name)),
                      SaveResult::Written);
        }
        // One sync per save, so seen[0] belongs to old.pic and seen[1] to new.pic.
        ASSERT_EQ(seen.size(), 2u);
        if (unnamed) {
            EXPECT_EQ(seen[0], std::vector<std::string>{"old.pic"});
            EXPECT_EQ(seen[1], std::vector<std::string>{"old.pic"});
        } else {
            // old.pic and the temporary file. Only the number is checked, as the temporary name is
            // up to the file layer.
            EXPECT_EQ(seen[0].size(), 2u);
            EXPECT_EQ(seen[1].size(), 2u);
        }
        EXPECT_EQ(filesIn("sub"), (std::vector<std::string>{"new.pic", "old.pic"}));
        EXPECT_EQ(readBytes(file("sub/new.pic")), expected);
        // new.pic has to be missing again when the next round starts, or its save would be a
        // replacement.
        fs::remove(dir / "sub/new.pic");
    }
}

// Each step of a save failing: a replacement leaves the old file with its old bytes and nothing
// else; a save in place says that it failed.
TEST_F(SaveKeepsTheFileTest, AFailureAtEveryStepLeavesTheOldFileOrIsReported) {
    struct Case {
        FileOp op;
        SaveResult result;
    };
    const Case cases[] = {{FileOp::Open, SaveResult::NotCreated},
                          {FileOp::Write, SaveResult::WriteFailed},
                          {FileOp::Sync, SaveResult::CloseFailed},
                          {FileOp::Close, SaveResult::CloseFailed},
                          {FileOp::Rename, SaveResult::CloseFailed}};
    const std::string target = file("sub/old.pic");
    for (const bool unnamed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "unnamed " << unnamed << ", step " << static_cast<int>(c.op));
            hm.machine().files().setFaultHook([&](FileOp op, std::string_view path, uint64_t) {
                if (op == FileOp::Open && path.ends_with('/') && !unnamed) {
                    return EOPNOTSUPP;
                }
                // The target is spared, so the fault hits the new file, named or unnamed. In the
                // rounds without unnamed files the branch above answers first for the folder, and
                // an Open fault then strikes the temporary name.
                return op == c.op && path != target ? ENOSPC : 0;
            });
            EXPECT_EQ(
                saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, target),
                c.result);
            EXPECT_EQ(readBytes(target), kOld);
            EXPECT_EQ(filesIn("sub"), std::vector<std::string>{"old.pic"});
            expectDrawingState();
        }
    }

    // Written in place: a failure before the old bytes are touched leaves the file as it was;
    // one after leaves the old contents in the copy beside it, which the reason names.
    fs::create_hard_link(target, dir / "other.pic");
    // A second hard link makes the save write in place. oldKept separates the steps before the
    // first old byte is overwritten from those after it.
    struct InPlaceCase {
        FileOp op;
        SaveResult result;
        bool oldKept;  // else in old.pic~
    };
    // Opening, reserving space and making the copy come before the overwriting, so the target is
    // still whole when they fail. The Truncate case fails although the new picture is longer than
    // the 11 old bytes, so the step is taken even then.
    const InPlaceCase inPlace[] = {{FileOp::Open, SaveResult::NotCreated, true},
                                   {FileOp::Reserve, SaveResult::CloseFailed, true},
                                   {FileOp::Backup, SaveResult::CloseFailed, true},
                                   {FileOp::Write, SaveResult::CloseFailed, false},
                                   {FileOp::Sync, SaveResult::CloseFailed, false},
                                   {FileOp::Truncate, SaveResult::CloseFailed, false}};
    for (const InPlaceCase& c : inPlace) {
        SCOPED_TRACE(::testing::Message() << "in place, step " << static_cast<int>(c.op));
        // This rewrites the shared inode, so the hard link remains and the next save is in place
        // again.
        writeBytes(target, kOld);
        // The fault stays in force, so an attempt to put the old contents back fails too. That is
        // why the copy has to remain in the last three cases.
        failOn(c.op, ENOSPC, target);
        EXPECT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, target),
                  c.result);
        const std::string reason = app.machine.files().reason();
        // The reason has to name the step that failed first, not a later one from the attempt to
        // recover.
        EXPECT_NE(reason.find(platform::describe(c.op)), std::string::npos) << reason;
        if (c.oldKept) {
            EXPECT_EQ(readBytes(target), kOld);
            EXPECT_EQ(filesIn("sub"), std::vector<std::string>{"old.pic"});
        } else {
            EXPECT_EQ(readBytes(file("sub/old.pic~")), kOld);
            EXPECT_NE(reason.find("the old contents are in " + target + "~"), std::string::npos)
                << reason;
            EXPECT_EQ(filesIn("sub"), (std::vector<std::string>{"old.pic", "old.pic~"}));
            // The copy's name has to be free again, or the next case would put its copy under
            // another one.
            fs::remove(dir / "sub/old.pic~");
        }
        expectDrawingState();
    }

    // A failure midway that does not last: the old contents are written back from the copy,
    // which goes again.
    writeBytes(target, kOld);
    bool failed = false;
    bool writingBack = false;  // from the start of the file again
    hm.machine().files().setFaultHook([&](FileOp op, std::string_view path, uint64_t at) {
        if (op != FileOp::Write || path != target) {
            return 0;
        }
        // A write at 0 after a failure marks the start of writing back. The calls run like this:
        // position 0 passes, one at 100 or beyond sets failed and gets ENOSPC, the next at 0 sets
        // writingBack, and from then on all writes pass.
        writingBack = writingBack || (failed && at == 0);
        failed = failed || at >= 100;
        return at >= 100 && !writingBack ? ENOSPC : 0;
    });
    EXPECT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, target),
              SaveResult::CloseFailed);
    // Shows that the fault really struck; without a write at position 100 or later the test would
    // prove nothing about recovery.
    EXPECT_TRUE(failed);
    EXPECT_EQ(app.machine.files().reason(), "writing failed: No space left on device");
    // The save is still reported as failed, but both names have the old bytes again, so the copy
    // is no longer needed and its name is gone.
    EXPECT_EQ(readBytes(target), kOld);
    EXPECT_EQ(readBytes(file("other.pic")), kOld);
    EXPECT_EQ(filesIn("sub"), std::vector<std::string>{"old.pic"});

    // A file of the user's under the copy's name is never written over: the copy takes the
    // next free name.
    writeBytes(file("sub/old.pic~"), Bytes{'m', 'i', 'n', 'e'});
    // The fault is a lasting one again, so that the copy stays and its name can be checked.
    failOn(FileOp::Truncate, ENOSPC, target);
    EXPECT_EQ(saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, target),
              SaveResult::CloseFailed);
    EXPECT_EQ(readBytes(file("sub/old.pic~")), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(readBytes(file("sub/old.pic.~1~")), kOld);
}

// A read-only medium refuses the writable test and the creation alike: both are device errors.
TEST_F(SaveKeepsTheFileTest, ReadOnlyMediumIsADeviceErrorForNewAndExistingNames) {
    // EROFS means that the medium refuses, unlike EACCES, which refuses one file or folder. An
    // existing name can meet it in the writable test and a new name in the creation, so both steps
    // are made to fail.
    hm.machine().files().setFaultHook([](FileOp op, std::string_view, uint64_t) {
        return op == FileOp::Access || op == FileOp::Open ? EROFS : 0;
    });
    for (const char* name : {"sub/old.pic", "sub/new.pic"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(
            saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file(name)),
            platform::DeviceErrorEvent);
        expectDrawingState();
    }
    EXPECT_EQ(readBytes(file("sub/old.pic")), kOld);
    EXPECT_EQ(filesIn("sub"), std::vector<std::string>{"old.pic"});
}

}  // namespace
}  // namespace ixoral
