/*
 * Takes a save from the look at its target name to the finished file. Starting an output sets
 * file_ alone for a replacement, or file_ together with inPlace_ when the old file is to be
 * overwritten, and commit() chooses its route by whether inPlace_ is set. check() follows the same
 * branches on locals, leaving an output in progress untouched.
 */
#include "platform/files/output_file.h"

#include <unistd.h>

#include "platform/files/name_parts.h"

namespace ixoral::platform {

bool OutputFile::open(const std::string& path) {
    abandon();
    target_ = files_.saveTarget(path);
    if (!target_.replaceable) {
        return false;
    }
    if (!target_.inPlace) {
        file_ = files_.createReplacement(target_);
        // Only a failure at the Own step falls through to writing in place; after any other the
        // output fails here.
        if (file_ || files_.failedStep() != FileOp::Own) {
            return file_ != nullptr;
        }
        // The system would not let the new file have the old one's owner and group.
        target_.inPlace = true;
    }
    inPlace_ = files_.openInPlace(target_);
    if (inPlace_) {
        file_ = files_.createStaging(target_);
    }
    // Without a staging file the old one is let go too, so a failed open holds nothing.
    if (!file_) {
        inPlace_.reset();
    }
    return file_ != nullptr;
}

bool OutputFile::check(const std::string& path) {
    const SaveTarget target = files_.saveTarget(path);
    if (!target.replaceable) {
        return false;
    }
    if (target.inPlace) {
        // What the write in place needs: the file open for writing, and a file of no name for
        // the new contents.
        const std::unique_ptr<File> file = files_.openInPlace(target);
        if (!file || !file->close()) {
            return false;
        }
        const std::unique_ptr<File> staging = files_.createStaging(target);
        return staging != nullptr;
    }
    if (target.exists) {
        return true;
    }
    // Making an entry in a folder takes both write and search permission on it.
    return files_.accessible(folderName(target.path), W_OK | X_OK);
}

bool OutputFile::openNew(const std::string& path) {
    abandon();
    target_ = SaveTarget{};
    target_.path = files_.hostName(path);
    file_ = files_.createReplacement(target_);
    return file_ != nullptr;
}

bool OutputFile::commit() {
    if (!file_) {
        return false;
    }
    // Moved to a local, so isOpen() is false after commit, even a failed one.
    const std::unique_ptr<File> file = std::move(file_);
    if (inPlace_) {
        const std::unique_ptr<File> old = std::move(inPlace_);
        return files_.writeInPlace(*file, *old, target_);
    }
    // Synced before it gets the name, so that the name never leads to contents not yet on the
    // disk.
    if (!file->sync()) {
        file->close();
        return false;
    }
    return files_.commitReplacement(*file, target_);
}

bool OutputFile::commitAsNew(const std::string& name) {
    if (!file_) {
        return false;
    }
    if (!file_->sync()) {
        file_.reset();
        return false;
    }
    if (files_.commitAsNew(*file_, name)) {
        file_.reset();
        return true;
    }
    // A file still open is kept for a try under another name.
    if (!file_->isOpen()) {
        file_.reset();
    }
    return false;
}

}  // namespace ixoral::platform
