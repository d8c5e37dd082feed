// The temporary names of replacements being written (where the file system has no unnamed
// files), listed while they exist, so that a signal that ends the program removes them first:
// an interrupted output leaves neither a part of itself nor a file under its final name.
#pragma once

#include <signal.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace ixoral::platform {

// Lists `name` (the host's); the slot to unlist it with, or -1 when the list is full or the
// name too long for it (the name is then removed only by its owner).
int listTemporaryName(const std::string& name);
void unlistTemporaryName(int slot);

// For its lifetime, each of `signals` that would end the program (its action is the default
// one) first removes the listed temporary names and then ends the program as it would have.
// The actions in force before are put back afterwards.
class TemporaryNamesRemovedOnSignals {
  public:
    explicit TemporaryNamesRemovedOnSignals(std::initializer_list<int> signals);
    TemporaryNamesRemovedOnSignals(const TemporaryNamesRemovedOnSignals&) = delete;
    TemporaryNamesRemovedOnSignals& operator=(const TemporaryNamesRemovedOnSignals&) = delete;
    ~TemporaryNamesRemovedOnSignals();

  private:
    struct Previous {
        int signal;
        struct sigaction action;
    };
    std::vector<Previous> previous_;
};

}  // namespace ixoral::platform
