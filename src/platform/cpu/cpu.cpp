#include "platform/cpu/cpu.h"

#include <cstdlib>

namespace ixoral::platform {

std::optional<CpuModel> parseCpuModel(std::string_view text) {
    if (text == "8086") {
        return CpuModel::I8086;
    }
    if (text == "286") {
        return CpuModel::I286;
    }
    if (text == "386") {
        return CpuModel::I386;
    }
    return std::nullopt;
}

std::optional<CpuModel> cpuModelFromEnvironment() {
    const char* value = std::getenv("IXORAL_CPU");
    if (value == nullptr || *value == '\0') {
        return CpuModel::I386;
    }
    return parseCpuModel(value);
}

uint16_t Cpu::loadAndReadFlags(uint16_t value) {
    switch (model_) {
        case CpuModel::I8086:
            // Bits 12 to 15 cannot be cleared on an 8086/8088: they always read as 1.
            flags_ = static_cast<uint16_t>((value & 0x0FD5) | 0xF002);
            break;
        case CpuModel::I286:
            // In real mode a 286 keeps bits 12 to 15 (IOPL, NT) at 0.
            flags_ = static_cast<uint16_t>((value & 0x0FD5) | 0x0002);
            break;
        case CpuModel::I386:
            // A 386 lets IOPL and NT be set in real mode; bit 15 stays 0.
            flags_ = static_cast<uint16_t>((value & 0x7FD5) | 0x0002);
            break;
    }
    return flags_;
}

}  // namespace ixoral::platform
