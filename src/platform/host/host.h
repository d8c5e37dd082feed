// What shows the machine and feeds it: the window, or the headless machine of the tests.
#pragma once

namespace ixoral::platform {

class Machine;

class Host {
  public:
    virtual ~Host() = default;
    // Every console call comes here first: take the events that have arrived (keys go into the
    // machine's keyboard) and present a frame when one is due.
    virtual void pump(Machine& machine) = 0;
    // The program must wait: a key is awaited and none is queued. Block until an event may have
    // arrived. The headless machine delivers its next scripted stage here (or ends the run).
    virtual void idle(Machine& machine) = 0;
    // The real-time cost of one key-waiting test, about 10 us, as the DOS input-status call took.
    virtual void keyTestCost() = 0;
    // A short tone.
    virtual void beep() = 0;
};

}  // namespace ixoral::platform
