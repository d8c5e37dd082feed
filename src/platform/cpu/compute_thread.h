// A thread of the host's processors that computes beside the program's thread. Its stack is two
// megabytes, room enough for the row routines' buffers (also under the sanitizers), and small
// enough that the C library keeps the stacks of every processor's thread for the next start
// instead of giving them back at each end; and it starts without any allocation of its own, so
// it never sets up a memory arena of its own. Both would take the process's memory map at
// every start or end, while the threads already running fault their first pages in.
#pragma once

#include <pthread.h>

namespace ixoral::platform {

class ComputeThread {
  public:
    ComputeThread() = default;
    ~ComputeThread() { join(); }
    ComputeThread(const ComputeThread&) = delete;
    ComputeThread& operator=(const ComputeThread&) = delete;

    // Runs body(context) on a new thread; false when the system gives no further thread.
    bool start(void (*body)(void*), void* context);
    // Waits for the thread's end, if it was started.
    void join();
    bool started() const { return started_; }

  private:
    pthread_t id_{};
    bool started_ = false;
    void (*body_)(void*) = nullptr;
    void* context_ = nullptr;
};

}  // namespace ixoral::platform
