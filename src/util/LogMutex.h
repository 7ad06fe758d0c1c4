#pragma once
// A plain, non-recursive mutex that can be constant-initialised with every compiler the plug-in is
// built with (std::mutex cannot be with MinGW's POSIX threads), so the logger is usable before any
// start-up code runs. A waiting thread blocks in the atomic wait, it does not spin.
#include <atomic>

class LogMutex {
public:
    constexpr LogMutex() noexcept = default;
    LogMutex(const LogMutex&) = delete;
    LogMutex& operator=(const LogMutex&) = delete;

    void lock() noexcept {
        while (locked_.test_and_set(std::memory_order_acquire))
            locked_.wait(true, std::memory_order_relaxed);
    }

    void unlock() noexcept {
        locked_.clear(std::memory_order_release);
        locked_.notify_one();
    }

private:
    std::atomic_flag locked_{};  // clear
};
