// Force-included into GoogleTest and its tests in the i686 build. The
// product's toolchain (mingw-w64, win32 threads) has no std::mutex or
// std::condition_variable; GoogleTest locks with its own Windows critical
// sections there and needs those two only for Notification, which starts the
// threads of its own self-tests. This one waits on an atomic flag instead.
#pragma once
#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification &) = delete;
    Notification &operator=(const Notification &) = delete;

    void Notify() { notified_.store(true, std::memory_order_release); }
    void WaitForNotification() {
        while (!notified_.load(std::memory_order_acquire)) __builtin_ia32_pause();
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
