#include "platform/files/output_file.h"

#include <unistd.h>

namespace ixoral::platform {

bool OutputFile::open(const std::string& path) {
    file_.reset();
    target_ = files_.saveTarget(path);
    if (!target_.replaceable) {
        return false;
    }
    file_ = target_.inPlace ? files_.openInPlace(target_) : files_.createReplacement(target_);
    return file_ != nullptr;
}

bool OutputFile::check(const std::string& path) {
    const SaveTarget target = files_.saveTarget(path);
    if (!target.replaceable) {
        return false;
    }
    if (target.exists) {
        return true;
    }
    const size_t slash = target.path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.path.substr(0, slash + 1);
    return files_.accessible(folder, W_OK | X_OK);
}

bool OutputFile::openNew(const std::string& path) {
    file_.reset();
    target_ = SaveTarget{};
    target_.path = files_.hostName(path);
    file_ = files_.createReplacement(target_);
    return file_ != nullptr;
}

bool OutputFile::commit() {
    if (!file_) {
        return false;
    }
    const std::unique_ptr<File> file = std::move(file_);
    if (!file->sync()) {
        file->close();
        return false;
    }
    if (target_.inPlace) {
        // On the disk before the old tail goes: until then the file reads as the new contents.
        const bool cut = file->truncate();
        return file->close() && cut;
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
    if (!file_->isOpen()) {
        file_.reset();
    }
    return false;
}

}  // namespace ixoral::platform
