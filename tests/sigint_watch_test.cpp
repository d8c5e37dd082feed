/*
 * Checks that one raised SIGINT is reported by a single takeSigint call and that the earlier
 * handler returns when the watch's scope ends.
 */
#include "platform/keyboard/sigint_watch.h"

#include <gtest/gtest.h>

#include <csignal>

namespace ixoral::platform {
namespace {

TEST(SigintWatch, ASigintIsTakenOnceAndThePreviousHandlerComesBack) {
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    {
        const SigintWatch watch;
        // Discards a pending SIGINT, so the next call must return false.
        takeSigint();
        EXPECT_FALSE(takeSigint());
        std::raise(SIGINT);
        EXPECT_TRUE(takeSigint());
        EXPECT_FALSE(takeSigint());
    }
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace ixoral::platform
