/*
 * Connects the program's message-block observer to one live StrictMessages, through a file-level
 * pointer by which the static callback finds its object. The constructor sets both and the
 * destructor clears both, so watchers can follow one another but not overlap.
 */
#include "tests/support/strict_messages.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "campaign/messages.h"

namespace testsupport {
namespace {

StrictMessages* g_watching = nullptr;

}  // namespace

StrictMessages::StrictMessages() {
    // A constructor that throws runs no destructor, so the first watcher stays connected.
    if (g_watching) throw std::logic_error("StrictMessages already watching");
    g_watching = this;
    g_messageBlockObserver = Observe;
}

StrictMessages::~StrictMessages() {
    g_messageBlockObserver = nullptr;
    g_watching = nullptr;
}

std::vector<int> StrictMessages::Ids() const { return IdsSince(0); }

std::vector<int> StrictMessages::IdsSince(size_t from) const {
    std::vector<int> ids;
    for (size_t i = from; i < asked_.size(); ++i) ids.push_back(asked_[i].id);
    return ids;
}

void StrictMessages::Observe(const char* script, int id, bool found) {
    if (!g_watching) return;
    g_watching->asked_.push_back({script, id, found});
    if (!found && g_watching->strict_)
        ADD_FAILURE() << "message block 0x" << std::hex << id << " is not in " << script;
    if (g_watching->onEach_) g_watching->onEach_(id);
}

}  // namespace testsupport
