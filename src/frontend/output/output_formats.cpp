/*
 * Looks up an output format by its name or by a path in one constant table, whose rows carry the
 * function that opens the writer. The lookups take the first row that fits and return a pointer
 * into the table, null when none does; it stays good for the whole run and is not to be freed.
 */
#include "frontend/output/output_formats.h"

#include <array>
#include <cctype>

#include "frontend/output/png_writer.h"
#include "frontend/output/video_writer.h"

namespace ixoral::output {

namespace {

constexpr std::array<OutputFormat, 5> kFormats = {{
    {"png", ".png", false, Destination::File, "PNG image", {}, openPngWriter},
    {"mp4", ".mp4", true, Destination::File, "H.264 video in MP4", {0, 51, 20}, openMp4Writer},
    {"webm", ".webm", true, Destination::File, "VP9 video in WebM", {0, 63, 32}, openWebmWriter},
    {"mkv", ".mkv", true, Destination::File, "lossless FFV1 video in Matroska", {}, openMkvWriter},
    {"frames",
     "",
     true,
     Destination::Folder,
     "a folder of numbered PNG frames",
     {},
     openPngFolderWriter},
}};

// Only the text is folded to lower case, so `end` must be given in it: "A.PNG" ends with ".png".
bool endsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - end.size());
    for (size_t i = 0; i < end.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != end[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const OutputFormat> outputFormats() {
    return kFormats;
}

const OutputFormat* formatNamed(std::string_view name) {
    for (const OutputFormat& format : kFormats) {
        if (format.name == name) {
            return &format;
        }
    }
    return nullptr;
}

const OutputFormat* formatOfPath(std::string_view path, bool moving) {
    for (const OutputFormat& format : kFormats) {
        if (format.moving != moving) {
            continue;
        }
        const bool folder = format.destination == Destination::Folder;
        // The folder's empty extension would match every path, so a final slash tells it instead:
        // for a movie, "out/" gives the folder and "clip.MP4" the mp4 row.
        if (folder ? !path.empty() && path.back() == '/' : endsWith(path, format.extension)) {
            return &format;
        }
    }
    return nullptr;
}

std::string formatList(bool moving) {
    std::string list;
    for (const OutputFormat& format : kFormats) {
        if (format.moving != moving) {
            continue;
        }
        // For movies this builds ".mp4, .webm, .mkv, FOLDER/".
        list += list.empty() ? "" : ", ";
        list += format.destination == Destination::Folder ? std::string("FOLDER/")
                                                          : std::string(format.extension);
    }
    return list;
}

}  // namespace ixoral::output
