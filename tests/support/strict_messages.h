// Test support: makes a message block that a scene asks for but its script
// lacks a test failure (the game itself skips such a block quietly), and
// records every block asked for.
//
//   testsupport::StrictMessages strict;   // a fixture member, or in a test
//   RunEpisode1StagePrologue();           // fails on a missing block
//   EXPECT_EQ(strict.Asked().back().id, 0x38);
//   EXPECT_EQ(strict.IdsSince(before), (std::vector<int>{0x30, 0x31}));
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct AskedBlock {
    std::string script;  // as ShowMessage names it, e.g. "x:stage40.msg"
    int id;
    bool found;
};

// Watches ShowMessage while it lives; one at a time.
class StrictMessages {
public:
    StrictMessages();
    ~StrictMessages();
    StrictMessages(const StrictMessages&) = delete;
    StrictMessages& operator=(const StrictMessages&) = delete;

    const std::vector<AskedBlock>& Asked() const { return asked_; }
    // The ids asked for, in order; or those after the first `from`.
    std::vector<int> Ids() const;
    std::vector<int> IdsSince(size_t from) const;
    // Called with each block's id as the scene asks for it, after the check
    // (to look at the scene at that moment).
    void OnEach(std::function<void(int id)> hook) { onEach_ = std::move(hook); }
    // Missing blocks are recorded but no longer fail the test (for a test of
    // the game's own skipping).
    void AllowMissing() { strict_ = false; }

private:
    static void Observe(const char* script, int id, bool found);
    std::vector<AskedBlock> asked_;
    bool strict_ = true;
    std::function<void(int id)> onEach_;
};

}  // namespace testsupport
