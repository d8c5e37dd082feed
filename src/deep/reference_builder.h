// A thread that builds references beside the program's thread, so that a picture's old reference
// keeps serving (deep::serves) while the new one is computed. The thread sleeps while there is
// nothing to build.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "deep/deep_render.h"
#include "platform/cpu/compute_thread.h"

namespace ixoral::deep {

class ReferenceBuilder {
  public:
    ReferenceBuilder() = default;
    ~ReferenceBuilder();
    ReferenceBuilder(const ReferenceBuilder&) = delete;
    ReferenceBuilder& operator=(const ReferenceBuilder&) = delete;

    // Builds the reference of the view; a request still being built is given up for it.
    void request(const DeepView& view, int width, int height);
    // The reference of the last request that was finished, or null; never waits.
    std::shared_ptr<const Reference> latest() const;
    // Waits until no request is left to build; then latest(). Why the last one failed (a view
    // that is no picture), if it did, in `error`.
    std::shared_ptr<const Reference> wait(std::string* error = nullptr);

  private:
    struct Request {
        DeepView view;
        int width;
        int height;
    };
    static void run(void* self);
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Request> pending_;
    bool building_ = false;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::shared_ptr<const Reference> latest_;
    std::string error_;
    platform::ComputeThread thread_;
};

}  // namespace ixoral::deep
