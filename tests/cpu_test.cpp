// The flags register of the three processor models, and the model the environment asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/cpu/cpu.h"

namespace ixoral::platform {
namespace {

// The three models differ in how the top four bits read back after a load, so those bits are
// enough to tell them apart.
TEST(Cpu, Bits12To15OfTheFlagsBehaveAsOnEachModel) {
    struct Case {
        CpuModel model;
        uint16_t loaded;
        uint16_t high;  // bits 12 to 15 read back
    };
    // The 8086 reads all four as ones and the 286 as zeros. The 386 keeps bits 12 to 14 but reads
    // bit 15 as zero, so 0xF000 comes back as 0x7000.
    const Case cases[] = {
        {CpuModel::I8086, 0x0000, 0xF000}, {CpuModel::I8086, 0x7000, 0xF000},
        {CpuModel::I286, 0x0000, 0x0000},  {CpuModel::I286, 0x7000, 0x0000},
        {CpuModel::I386, 0x0000, 0x0000},  {CpuModel::I386, 0x7000, 0x7000},
        {CpuModel::I386, 0xF000, 0x7000},
    };
    for (const Case& c : cases) {
        Cpu cpu(c.model);
        const uint16_t flags = cpu.loadAndReadFlags(c.loaded | 0x0001);
        EXPECT_EQ(flags & 0xF000, c.high) << static_cast<int>(c.model) << " " << c.loaded;
        EXPECT_EQ(flags & 0x0001, 1);  // the carry flag is kept
        EXPECT_EQ(cpu.flags(), flags);
    }
}

TEST(Cpu, ModelFromTheEnvironment) {
    const char* saved = std::getenv("IXORAL_CPU");
    // The value is copied because changing the environment may invalidate the pointer from getenv.
    // An empty optional means unset, which differs from an empty string.
    const std::optional<std::string> keep =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::unsetenv("IXORAL_CPU");
    EXPECT_EQ(cpuModelFromEnvironment(), CpuModel::I386);
    // Unset and empty both select the 386; an unknown name gives no model instead of a default.
    const std::pair<const char*, std::optional<CpuModel>> cases[] = {
        {"", CpuModel::I386},    {"8086", CpuModel::I8086}, {"286", CpuModel::I286},
        {"386", CpuModel::I386}, {"486", std::nullopt},     {"86", std::nullopt},
    };
    for (const auto& [value, model] : cases) {
        ::setenv("IXORAL_CPU", value, 1);
        EXPECT_EQ(cpuModelFromEnvironment(), model) << value;
    }
    // The loop leaves "86" set for the whole process, so the former state must be put back.
    if (keep) {
        ::setenv("IXORAL_CPU", keep->c_str(), 1);
    } else {
        ::unsetenv("IXORAL_CPU");
    }
}

}  // namespace
}  // namespace ixoral::platform
