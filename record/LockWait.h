// Waiting for best.dat's lock, the part that is the same on every system: a
// thread of the game's own waits in the system's queue of the lock's
// waiters, so that a game gets its turn among copies that save one after
// another (polling would let a busy one take the lock every time), while the
// game goes on painting; the game stops waiting after so many milliseconds,
// and the thread then lets the lock go as soon as it has it.
// BestFilePosix.cpp and BestFileWindows.cpp give the thread its system's
// blocking lock.
#pragma once

#include "BestFile.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class LockWait {
public:
    // What lock() gives for a lock it took; otherwise, the system's number.
    static constexpr int Taken = 0;

    // Starts the thread: lock() waits for the lock and gives Taken or the
    // system's number; then finish(letGo) lets go of what the thread used,
    // and of the lock too if letGo, where the game had stopped waiting by
    // the time it was taken.
    LockWait(std::function<int()> lock, std::function<void(bool letGo)> finish)
    {
        std::thread([outcome = outcome, lock = std::move(lock), finish = std::move(finish)] {
            const int result = lock();
            int expected = Waiting;
            finish(!outcome->compare_exchange_strong(expected, result) && result == Taken);
        }).detach();
    }

    // Waits for the thread at most milliseconds, calling pause with a few
    // milliseconds to spend meanwhile. Gives Taken; Busy, with error set to
    // busy, the system's number for a lock held elsewhere, once the game
    // stops waiting; or Unsupported, with error set to the system's number.
    BestFile::Lock Within(int milliseconds, const std::function<void(int)> &pause, int busy, int &error)
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (outcome->load() == Waiting && Clock::now() < deadline)
            pause(5);
        int result = Waiting;
        if (outcome->compare_exchange_strong(result, Abandoned)) {
            error = busy;
            return BestFile::Lock::Busy;
        }
        if (result == Taken)
            return BestFile::Lock::Taken;
        error = result;
        return BestFile::Lock::Unsupported;
    }

private:
    // How far the wait is: Waiting, Abandoned by a game that stopped
    // waiting, or what lock() gave.
    static constexpr int Waiting = -1, Abandoned = -2;
    std::shared_ptr<std::atomic<int>> outcome = std::make_shared<std::atomic<int>>(Waiting);
};
