// The processor, as far as the program can tell it apart: the flags register behaves as an
// 8086, a 286 (real mode) or a 386 would when bits 12 to 15 are loaded and read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ixoral::platform {

enum class CpuModel : uint8_t { I8086, I286, I386 };

// Parses the values of IXORAL_CPU: "8086", "286" or "386".
std::optional<CpuModel> parseCpuModel(std::string_view text);
// The processor IXORAL_CPU asks for: the 386 when it is unset or empty, nothing for a value that
// parseCpuModel does not know (the caller reports it and ends with status 2).
std::optional<CpuModel> cpuModelFromEnvironment();

class Cpu {
  public:
    explicit Cpu(CpuModel model = CpuModel::I386) : model_(model) {}
    CpuModel model() const { return model_; }

    // PUSH value, POPF, PUSHF, POP: what the flags register reads back after `value` was loaded.
    uint16_t loadAndReadFlags(uint16_t value);
    uint16_t flags() const { return flags_; }
    void setFlags(uint16_t value) { flags_ = value; }

  private:
    CpuModel model_;
    uint16_t flags_ = 0x0002;
};

}  // namespace ixoral::platform
