// The SHELL environment variable set for one test and given back its earlier value (or unset
// again) when the test ends.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace ixoral::testing {

class ShellVariable {
  public:
    explicit ShellVariable(const char* value = "/bin/sh") {
        const char* shell = std::getenv("SHELL");
        saved_ = shell != nullptr ? std::optional<std::string>(shell) : std::nullopt;
        ::setenv("SHELL", value, 1);
    }
    ~ShellVariable() {
        if (saved_) {
            ::setenv("SHELL", saved_->c_str(), 1);
        } else {
            ::unsetenv("SHELL");
        }
    }
    ShellVariable(const ShellVariable&) = delete;
    ShellVariable& operator=(const ShellVariable&) = delete;

  private:
    std::optional<std::string> saved_;
};

}  // namespace ixoral::testing
