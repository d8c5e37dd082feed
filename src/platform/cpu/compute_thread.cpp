/*
 * Runs a caller's function on a POSIX thread that finds it through the object itself; join readies
 * the object for another start.
 */
#include "platform/cpu/compute_thread.h"

#include <cstddef>

namespace ixoral::platform {

namespace {

constexpr size_t kStackBytes = size_t{2} << 20;

}  // namespace

bool ComputeThread::start(void (*body)(void*), void* context) {
    // Refused until join, even after the body has returned.
    if (started_) {
        return false;
    }
    // Stored before pthread_create, because the new thread reads both.
    body_ = body;
    context_ = context;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    pthread_attr_setstacksize(&attributes, kStackBytes);
    const auto run = [](void* self) -> void* {
        const auto* thread = static_cast<const ComputeThread*>(self);
        thread->body_(thread->context_);
        return nullptr;
    };
    started_ = pthread_create(&id_, &attributes, run, this) == 0;
    pthread_attr_destroy(&attributes);
    return started_;
}

void ComputeThread::join() {
    if (started_) {
        pthread_join(id_, nullptr);
        // Lets the destructor's join do nothing after an explicit one.
        started_ = false;
    }
}

}  // namespace ixoral::platform
