// The ring queue keeps first-in first-out order whatever the ring's state
// when it grows: empty, full from the start, or wrapped round its end.

#include "platform/core/RingQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Contents(const rt::RingQueue<std::string>& q) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < q.size(); ++i) out.push_back(q[i]);
    return out;
}

TEST(RingQueue, KeepsArrivalOrderThroughWrapsAndGrowth) {
    // Each step pushes `push` numbered entries, then pops `pop`.
    struct Step {
        int push, pop;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"pushes only, growing from empty", {{9, 0}}, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {"a full first ring grows", {{4, 0}, {1, 0}}, {"0", "1", "2", "3", "4"}},
        {"wrapped round the end, then grows", {{4, 3}, {3, 0}, {2, 0}}, {"3", "4", "5", "6", "7", "8"}},
        {"emptied and filled again", {{3, 3}, {2, 1}}, {"4"}},
        {"more pops than entries", {{2, 5}, {1, 0}}, {"2"}},
        {"long stream through a small ring", {{2, 1}, {2, 2}, {2, 2}, {2, 2}, {2, 1}}, {"8", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::RingQueue<std::string> q;
        int next = 0;
        for (const Step& s : c.steps) {
            for (int i = 0; i < s.push; ++i) q.push_back(std::to_string(next++));
            for (int i = 0; i < s.pop; ++i) q.pop_front();
        }
        EXPECT_EQ(Contents(q), c.left);
        EXPECT_EQ(q.size(), c.left.size());
        EXPECT_EQ(q.empty(), c.left.empty());
        if (!c.left.empty()) {
            EXPECT_EQ(q.front(), c.left.front());
        }
    }
}

}  // namespace
