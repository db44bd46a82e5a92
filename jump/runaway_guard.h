// Test helper: ends a message loop of the panel that would otherwise run for
// ever on the stand-in (where nothing blocks). After `limit` empty looks at
// the queue in one test it fails the test and clears every flag that keeps
// one of the panel's loops going, so the test returns and reports.
#pragma once

#include <gtest/gtest.h>

#include "jump/panel.h"
#include "winapi/include/winapi_testing.h"

namespace jump {

class RunawayGuard {
  public:
    explicit RunawayGuard(int limit = 200000) : limit_(limit) { winapi_test_set_idle(&RunawayGuard::idle, this); }
    ~RunawayGuard() { winapi_test_set_idle(nullptr, nullptr); }
    RunawayGuard(const RunawayGuard &) = delete;
    RunawayGuard &operator=(const RunawayGuard &) = delete;

  private:
    static void idle(void *context) {
        auto *g = static_cast<RunawayGuard *>(context);
        if (++g->empty_looks_ < g->limit_) return;
        if (!g->tripped_) ADD_FAILURE() << "a loop pumped the empty queue " << g->limit_ << " times; ended by the test";
        g->tripped_ = true;
        Panel &p = panel();
        p.step_left_on = p.step_right_on = p.page_left_on = p.page_right_on = 0;
        p.painting = 0;
    }
    int limit_;
    int empty_looks_ = 0;
    bool tripped_ = false;
};

}  // namespace jump
