// SIGINT and SIGTERM as a request to stop: the first is noted, and what both did before is back
// for the second.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <utility>

#include "platform/keyboard/stop_signals.h"

namespace ixoral::platform {
namespace {

std::atomic<int> before{0};

void countBefore(int) {
    before.fetch_add(1);
}

TEST(StopSignals, TheFirstIsNotedTheSecondDoesWhatItDidBefore) {
    struct sigaction action {};
    action.sa_handler = countBefore;
    sigemptyset(&action.sa_mask);
    struct sigaction savedInt {};
    struct sigaction savedTerm {};
    sigaction(SIGINT, &action, &savedInt);
    sigaction(SIGTERM, &action, &savedTerm);
    for (const auto& [first, second] :
         {std::pair{SIGINT, SIGINT}, std::pair{SIGTERM, SIGINT}, std::pair{SIGINT, SIGTERM}}) {
        before = 0;
        {
            const StopSignals stop;
            EXPECT_FALSE(StopSignals::requested());
            raise(first);
            EXPECT_TRUE(StopSignals::requested()) << first;
            EXPECT_EQ(before.load(), 0);
            raise(second);
            EXPECT_EQ(before.load(), 1) << first << " " << second;
        }
        // Afterwards the signals do what they did before, and a new watch starts unasked.
        raise(first);
        EXPECT_EQ(before.load(), 2);
        {
            const StopSignals stop;
            EXPECT_FALSE(StopSignals::requested());
        }
    }
    // An ignored signal stays ignored: a job in the background is not stopped by Ctrl-C.
    action.sa_handler = SIG_IGN;
    sigaction(SIGINT, &action, nullptr);
    {
        const StopSignals stop;
        raise(SIGINT);
        EXPECT_FALSE(StopSignals::requested());
    }
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGTERM, &savedTerm, nullptr);
}

}  // namespace
}  // namespace ixoral::platform
