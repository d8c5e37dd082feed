/*
 * Runs one worker thread that turns the newest request into a reference. request() overwrites the
 * single pending slot and raises the cancel flag, and loop() takes the slot, builds with the mutex
 * released and publishes the result. All shared state but the atomic flag is touched under the
 * mutex.
 */
#include "deep/reference_builder.h"

#include <stdexcept>

namespace ixoral::deep {

ReferenceBuilder::~ReferenceBuilder() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel_.store(true);
    }
    changed_.notify_all();
    thread_.join();
}

void ReferenceBuilder::request(const DeepView& view, int width, int height) {
    {
        const std::lock_guard lock(mutex_);
        pending_ = Request{view, width, height};
        cancel_.store(true);
        // The thread starts with the first request; its loop blocks on the mutex until this scope
        // ends.
        if (!thread_.started() && !thread_.start(&ReferenceBuilder::run, this)) {
            // No thread to be had: built here.
            const Request request = *pending_;
            pending_.reset();
            cancel_.store(false);
            try {
                latest_ = buildReference(request.view, request.width, request.height);
                error_.clear();
            } catch (const std::invalid_argument& e) {
                error_ = e.what();
            }
            return;
        }
    }
    changed_.notify_all();
}

std::shared_ptr<const Reference> ReferenceBuilder::latest() const {
    const std::lock_guard lock(mutex_);
    return latest_;
}

std::shared_ptr<const Reference> ReferenceBuilder::wait(std::string* error) {
    std::unique_lock lock(mutex_);
    // Both are tested because a request leaves the slot empty while it is being built.
    changed_.wait(lock, [this] { return !pending_ && !building_; });
    if (error != nullptr) {
        *error = error_;
    }
    return latest_;
}

void ReferenceBuilder::run(void* self) {
    static_cast<ReferenceBuilder*>(self)->loop();
}

void ReferenceBuilder::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        if (stopping_) {
            return;
        }
        const Request request = *pending_;
        pending_.reset();
        building_ = true;
        // Cleared under the same lock that empties the slot, so a later request's cancel always
        // hits this build and is never wiped.
        cancel_.store(false);
        lock.unlock();
        std::shared_ptr<const Reference> built;
        std::string error;
        try {
            built = buildReference(request.view, request.width, request.height, &cancel_);
        } catch (const std::invalid_argument& e) {
            error = e.what();
        }
        lock.lock();
        building_ = false;
        // Null without an error changes nothing; a failure records its message but keeps the older
        // reference.
        if (built != nullptr || !error.empty()) {
            latest_ = built != nullptr ? built : latest_;
            error_ = error;
        }
        lock.unlock();
        changed_.notify_all();
        lock.lock();
    }
}

}  // namespace ixoral::deep
