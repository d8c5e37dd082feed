// PNG images through the output interface: one picture into an open file, or each frame of a
// movie as a numbered PNG file of a folder.
#pragma once

#include <memory>
#include <string>

#include "frontend/output/output_formats.h"

namespace ixoral::output {

std::unique_ptr<FrameWriter> openPngWriter(const WriterTarget& target, std::string& error);

// Frames 0, 1, ... as frame-000000.png, frame-000001.png, ... of the folder (made if missing),
// each replacing what its name leads to, the way every output does, once it is complete.
std::unique_ptr<FrameWriter> openPngFolderWriter(const WriterTarget& target, std::string& error);
// The name of frame `frame` in the folder.
std::string frameFileName(int64_t frame);

}  // namespace ixoral::output
