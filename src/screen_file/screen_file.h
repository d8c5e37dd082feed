// Screen files: a 129-byte header with the FractalState fields, then the picture, run-length
// coded row by row and plane by plane.
#pragma once

#include <cstdint>
#include <string>

#include "draw/screen.h"
#include "model/deep_view.h"
#include "model/fractal_state.h"
#include "model/run_settings.h"
#include "platform/files/file_system.h"
#include "screen_file/deep_addition.h"

namespace ixoral {

// What saveScreenFile answers (the values are the writer's result codes).
enum class SaveResult : int16_t {
    Written = 0,      // the file was written and closed
    NotCreated = 1,   // the file could not be created or opened for writing: nothing written
    WriteFailed = 2,  // a write failed; the file was closed
    CloseFailed = 3,  // closing the file failed after everything was written
    Exists = 4,       // checkExisting is set and a file of that name exists: nothing opened
};

// What loadScreenFile answers (the values are the reader's result codes; there is no 3).
enum class LoadResult : int16_t {
    Read = 0,           // the file was read and closed: the picture is shown and backed up
    NotOpened = 1,      // the file could not be opened for reading: nothing changed
    NotScreenFile = 2,  // the signature is not "KXT", or the file ended inside the header
    CloseFailed = 4,    // closing the file failed after everything was read
};

// Writes `state` (with colorMethod set from the colouring routine in force) and the shadow page of
// `screen`, and after them `deep`, the exact view of a picture computed in deep arithmetic.
SaveResult saveScreenFile(Screen& screen, platform::FileSystem& files, FractalState& state,
                          const RunSettings& settings, const std::string& path,
                          const DeepView* deep = nullptr);
// Reads the file into `state`, its palette and the routines it names into the settings, and its
// picture into the visible page, which is then backed up. Graphics mode must be on. With
// `addition`, what follows the picture once it is read: a deep view, none, or a damaged one.
LoadResult loadScreenFile(Screen& screen, platform::FileSystem& files, FractalState& state,
                          RunSettings& settings, const std::string& path,
                          screen_file::DeepAddition* addition = nullptr);
// colorFn and, for integer computation, the iteration routine slot of the kind, from
// fractalType, colorMethod, useFloat and cpuIs386.
void selectRoutines(const FractalState& state, RunSettings& settings);

}  // namespace ixoral
