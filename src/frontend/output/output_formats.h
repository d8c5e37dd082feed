// The output formats, one row each: the name an option gives, the file name extension that
// chooses it, whether it holds one picture or a movie, and the writer that makes it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "frontend/output/frame_writer.h"
#include "platform/files/file_system.h"

namespace ixoral::output {

// Where a writer puts its bytes: into one open file that its owner commits, or into a folder
// of files of its own (each put in place by the writer when complete).
enum class Destination : uint8_t { File, Folder };

struct WriterTarget {
    platform::FileSystem& files;
    platform::File* file = nullptr;  // the open output of a File format
    std::string name;                // the file's or the folder's name, for the messages
    PictureShape shape;
    MovieSettings movie;
};

// The scale of a format's quality setting (the encoder's constant rate factor: lower is
// better), and its value when none is given; all 0 for a format without one.
struct QualityRange {
    int best = 0;
    int worst = 0;
    int standard = 0;
};

struct OutputFormat {
    std::string_view name;
    std::string_view extension;  // with its dot; empty for a folder
    bool moving = false;         // a movie of many frames rather than one picture
    Destination destination = Destination::File;
    std::string_view description;
    QualityRange quality;
    // The writer, started; or null with `error` telling why.
    std::unique_ptr<FrameWriter> (*open)(const WriterTarget& target, std::string& error) = nullptr;
};

std::span<const OutputFormat> outputFormats();
const OutputFormat* formatNamed(std::string_view name);
// The moving (or still) format whose extension `path` ends with (in any case), or the folder
// of frames for a movie whose name ends with a slash; null when none.
const OutputFormat* formatOfPath(std::string_view path, bool moving);
// "mkv, mp4, webm or a folder/" for the messages: the formats of that kind.
std::string formatList(bool moving);

}  // namespace ixoral::output
