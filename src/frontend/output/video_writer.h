// Movies through FFmpeg's libraries: H.264 in MP4 (libx264 where the library has it, else its
// best H.264 or MPEG-4 encoder), VP9 in WebM, and lossless FFV1 in Matroska whose frames decode
// to exactly the RGB pixels given. The file is written from start to end and never sought in
// (an MP4 in fragments), so that the bytes go through the file layer like every output's.
#pragma once

#include <memory>
#include <string>

#include "frontend/output/output_formats.h"

namespace ixoral::output {

std::unique_ptr<FrameWriter> openMp4Writer(const WriterTarget& target, std::string& error);
std::unique_ptr<FrameWriter> openWebmWriter(const WriterTarget& target, std::string& error);
std::unique_ptr<FrameWriter> openMkvWriter(const WriterTarget& target, std::string& error);

}  // namespace ixoral::output
