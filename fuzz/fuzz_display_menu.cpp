// Any bytes as a saved screen, loaded through the MAIN MENU and put through every item of the
// DISPLAY menu by a key script: completion, the zoom box with a small picture after it, the
// white border, the redisplay, the colour animation, the palette editor, saves (an empty name,
// a new file, the same name again with the overwrite question answered by the input's last
// byte, a name that is no file and one that leads into a loop of links, both ending in the
// write error screen), the cross-hair with a small picture after it, a mirror, the DOS shell
// item (cancelled), the MAIN MENU and back, and the exit. The last byte also picks detours: the
// zoom's dialog left for the MAIN MENU, the mirror sub-menu's DOS shell item. Every header value is
// taken as stored; nothing may crash or touch memory outside the planes.
//
// The harness's own limit (not one of the program): a completion costs up to rows x 640 x the
// passes the limit allows per pixel, and a limit from the file may allow 65535. The script
// breaks every completion off with Esc after a few rows, and leaves " Complete graphics
// screen " out when even those rows could take more than kPassBudget passes.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/headless/headless_machine.h"
#include "model/fractal_kind.h"
#include "program/program.h"
#include "screen_file/screen_file_header.h"

namespace {

using namespace ixoral;
namespace scan = platform::scan;

constexpr int kRowsBeforeEsc = 2;
constexpr uint64_t kPassBudget = 250'000;

// The folder the inputs are written to: memory-backed when possible, and with a short name,
// since the save dialog takes names of up to 39 characters.
// It holds names that are no file for the saves to meet: a FIFO and a loop of links.
struct ScratchFolder {
    ScratchFolder() {
        std::error_code error;
        const char* base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/fzdm-XXXXXX";
        dir = mkdtemp(pattern.data());
        mkfifo((dir / "fifo").c_str(), 0600);
        std::filesystem::create_symlink("loop-b", dir / "loop-a", error);
        std::filesystem::create_symlink("loop-a", dir / "loop-b", error);
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    std::filesystem::path dir;
};

// One machine per processor model for the whole run; every input starts the program anew on it
// with a fresh App.
struct FuzzSession {
    explicit FuzzSession(platform::CpuModel cpu) : hm(cpu) {
        hm.machine().files().setSyncing(false);  // nothing of the scratch folder must reach a disk
    }
    headless::HeadlessMachine hm;
};

int16_t int16At(const uint8_t* data, size_t offset) {
    return static_cast<int16_t>(data[offset] | (data[offset + 1] << 8));
}

// What the script needs to know of the header to stay in step with the menus.
struct Header {
    int16_t fractalType;
    int16_t maxIterations;
    int16_t resumeRow;
    int16_t customRegion;
};

int toolItems(int16_t type) {
    if (type == kind::kMandelbrot || type == kind::kDragonland) {
        return 9;
    }
    return type == 5 || type == 6 || type == kind::kMirrored ? 7 : 8;
}

// The most passes one pixel of the completion may take: the float loop and the 16-bit quadratic
// routine stop at once for a limit of 0 or less, the other routines count an unsigned word.
uint64_t passesPerPixel(const Header& h, bool useFloat, bool is386) {
    const bool signedLimit =
        useFloat ||
        (!is386 && (h.fractalType == kind::kMandelbrot || h.fractalType == kind::kJulia));
    return signedLimit ? static_cast<uint64_t>(std::max<int16_t>(h.maxIterations, 0))
                       : static_cast<uint16_t>(h.maxIterations);
}

bool completionAffordable(const Header& h, bool useFloat, bool is386) {
    const bool half =
        (h.fractalType == kind::kJulia || h.fractalType == kind::kDragon) && h.customRegion == 0;
    const int limit = half ? 175 : 350;
    const int first = std::max<int>(h.resumeRow, 0);
    const int rows = std::clamp(limit - first, 0, kRowsBeforeEsc);
    return static_cast<uint64_t>(rows) * 640 * passesPerPixel(h, useFloat, is386) <= kPassBudget;
}

void choose(headless::HeadlessMachine& hm, int index) {
    hm.stage([index](platform::Keyboard& keyboard) {
        for (int i = 0; i < index; ++i) {
            keyboard.pushExtended(scan::kDown);
        }
        keyboard.pushByte(platform::kEnter);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Files the reader refuses are the other target's business.
    if (size < sizeof(screen_file::Header) || data[0] != 'K' || data[1] != 'X' || data[2] != 'T') {
        return 0;
    }
    const Header h{int16At(data, 3), int16At(data, 5), int16At(data, 65), int16At(data, 67)};
    const bool is386 = (size & 2) == 0;
    const bool useFloat = (size & 1) != 0;
    static FuzzSession session386(platform::CpuModel::I386);
    static FuzzSession session8086(platform::CpuModel::I8086);
    headless::HeadlessMachine& hm = (is386 ? session386 : session8086).hm;

    static ScratchFolder folder;
    const std::string in = (folder.dir / "in.kxt").string();
    const std::string out = (folder.dir / "out.kxt").string();
    const std::string fifo = (folder.dir / "fifo").string();
    const std::string loop = (folder.dir / "loop-a").string();
    std::filesystem::remove(out);
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    // The render of a completion is broken off with Esc after a few rows, the animation after a
    // few frames.
    int escapeAfter = 0;
    hm.onKeyTest = [&escapeAfter](headless::HeadlessMachine& m) {
        if (escapeAfter > 0 && --escapeAfter == 0) {
            m.machine().keyboard().pushByte(platform::kEscape);
        }
    };
    const auto armEscape = [&hm, &escapeAfter](int keyTests) {
        hm.stage([&escapeAfter, keyTests](platform::Keyboard& keyboard) {
            escapeAfter = keyTests;
            keyboard.pushByte(platform::kEnter);
        });
    };
    const auto disarmAndEscape = [&hm, &escapeAfter] {
        hm.stage([&escapeAfter](platform::Keyboard& keyboard) {
            escapeAfter = 0;
            keyboard.pushByte(platform::kEscape);
        });
    };
    const int numericItem = useFloat ? 1 : 0;
    const int tools = toolItems(h.fractalType);

    // The viewer, then the picture until Esc. An Esc too many is ignored by every menu.
    choose(hm, 0);
    choose(hm, 0);
    hm.type(in + "\r").escape();
    if (completionAffordable(h, useFloat, is386)) {
        choose(hm, 5);  // " Complete graphics screen "
        if (h.resumeRow == 0) {
            hm.enter();  // "Display is complete"
        } else if (h.fractalType < 7) {
            for (int i = 0; i < numericItem; ++i) {
                hm.key(scan::kDown);
            }
            if (isComputedKind(h.fractalType)) {
                armEscape(kRowsBeforeEsc);
            } else {
                hm.enter();
            }
        }
        disarmAndEscape();  // the end of the render, or the picture shown until Esc
    }
    const uint8_t variant = data[size - 1];
    if (tools >= 8 && (variant & 8) != 0 && h.fractalType != kind::kNone) {
        // The zoom's first dialog left by its " Main Menu ", and the picture shown again (the
        // MAIN MENU shows no picture of kind 0).
        choose(hm, 7);
        hm.escape();
        choose(hm, 2);
        choose(hm, 5);  // " Display the graphics screen "
        hm.escape();
    }
    if (tools >= 8) {
        choose(hm, 7);  // " Zoom in with box "
        hm.type("+").key(scan::kRight, platform::shift::kLeft).escape();
        choose(hm, numericItem);
        // The last answer starts the small picture, which is broken off after a few rows too.
        if (h.fractalType >= kind::kMandelbrot && h.fractalType <= kind::kDragonland) {
            hm.type("5\r");
            armEscape(kRowsBeforeEsc);  // method 1, or " Normal "
        } else {
            hm.type("5");
            armEscape(kRowsBeforeEsc);
        }
        disarmAndEscape();
    }
    choose(hm, 2);  // " Add a white border around graphics screen "
    hm.escape();
    choose(hm, 6);  // " Redisplay graphics screen "
    hm.escape();
    choose(hm, 3);  // " Animate colors on graphics screen "
    armEscape(3);
    disarmAndEscape();
    choose(hm, 1);  // " Change colors on graphics screen "
    hm.type("+").key(scan::kLeft).type("-").enter().escape();

    // The saves: an empty name, which cancels; a new file; the same name, which exists now; a
    // FIFO, which exists but is no file; a loop of links, which is no file either. The last
    // byte answers the question and picks the way out of the write error screen's menu.
    const auto writeErrorScreen = [&hm, variant] {
        hm.enter();  // the message
        if ((variant & 2) != 0) {
            choose(hm, 1);  // " Temporarily exit to DOS ", cancelled
            hm.escape();
        }
        choose(hm, 0);  // " Return to last menu "
    };
    choose(hm, 0);  // " Save graphics screen to disk "
    hm.enter();
    choose(hm, 0);
    hm.type(out + "\r").enter();
    choose(hm, 0);
    hm.type(out + "\r");
    if ((variant & 1) != 0) {
        hm.type("y").enter();  // "... successfully overwritten."
    } else {
        hm.type("n");
    }
    choose(hm, 0);
    hm.type(fifo + "\r").type("y");
    writeErrorScreen();
    choose(hm, 0);
    hm.type(loop + "\r");
    writeErrorScreen();

    if (h.fractalType == kind::kMandelbrot || h.fractalType == kind::kDragonland) {
        choose(hm, 8);  // " Get Julia set coordinates with cursor " or the dragon's
        hm.key(scan::kUp, platform::shift::kLeft).key(scan::kLeft).escape();
        choose(hm, numericItem);
        if (h.fractalType == kind::kMandelbrot) {
            choose(hm, 0);  // " Normal "
        }
        hm.type("5");
        armEscape(kRowsBeforeEsc);  // the iteration limit, then the small picture
        disarmAndEscape();
    }
    if ((variant & 4) != 0) {
        choose(hm, 4);  // " Create mirror images ", its DOS shell item (cancelled)
        choose(hm, 9);
        hm.escape();
    }
    choose(hm, 4);  // " Create mirror images "
    choose(hm, static_cast<int>(size % 8));
    hm.escape();
    // The tail of a mirrored picture's menu: the DOS shell item (cancelled), the MAIN MENU and
    // back to the picture, and the exit.
    constexpr int kMirroredTools = 7;
    choose(hm, kMirroredTools + 1);
    hm.escape();
    choose(hm, kMirroredTools);
    choose(hm, 5);  // " Display the graphics screen "
    hm.escape();
    choose(hm, kMirroredTools + 2);

    App app(hm.machine());
    app.workers.setThreadCount(1);
    hm.machine().keyboard().clear();
    const int status = runProgram(app);
    // Whatever the file held, the script ran to its end, the exit item: the menus offered what
    // it expected.
    if (status != 0 || !hm.scriptDone() || app.state.fractalType != kind::kMirrored) {
        abort();
    }
    hm.onKeyTest = nullptr;
    hm.machine().keyboard().clear();
    return 0;
}
