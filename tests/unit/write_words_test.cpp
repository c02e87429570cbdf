#include "platform/write_words.h"

#include <gtest/gtest.h>

namespace {

TEST(DiskFullReason, NamesTheDiskTheFileAndBothSizes) {
    const struct {
        std::uint64_t needed;
        bool known;
        std::uint64_t free;
        const char* reason;
    } cases[] = {
        {300000, true, 4096,
         "The disk holding C:\\Outgoing is full: m1.plr needs 293 KB and 4 KB are free"},
        {1, true, 0, "The disk holding C:\\Outgoing is full: m1.plr needs 1 KB and 0 KB are free"},
        {300000, true, 300000, ""}, // room enough: the failure was something else
        {300000, false, 0, ""},     // not known: the system's reason stands
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DiskFullReason("C:\\Outgoing", "m1.plr", c.needed, c.known, c.free), c.reason);
    }
}

} // namespace
