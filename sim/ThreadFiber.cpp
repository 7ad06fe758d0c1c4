// The script fiber of the Linux simulation: a thread that runs only while the host waits for it,
// handing control back and forth, so exactly one side runs at any time (as with a real fiber).
#include "SimHost.h"
#include "ThreadCount.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace sim {

namespace {

class ThreadFiber final : public ScriptFiber {
public:
    void Start(ScriptEntryFn entry) override {
        std::unique_lock lock(state_->mutex);
        state_->scriptTurn = true;
        // Detached and never joined: a script never returns, and the process may end while it
        // is parked in a wait. The shared state is leaked on purpose for the same reason.
        const ScriptFiberThread notCounted;
        std::thread([state = state_, entry] {
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->scriptTurn; });
                state->scriptThread = std::this_thread::get_id();
            }
            entry();
            // An entry that returns ends the script: give control back for good.
            std::unique_lock lock(state->mutex);
            state->finished = true;
            state->scriptTurn = false;
            state->wake.notify_all();
        }).detach();
        state_->wake.notify_all();
        state_->wake.wait(lock, [&] { return !state_->scriptTurn; });
    }

    void Resume() override {
        std::unique_lock lock(state_->mutex);
        if (state_->finished)
            return;
        state_->scriptTurn = true;
        state_->wake.notify_all();
        state_->wake.wait(lock, [&] { return !state_->scriptTurn; });
    }

    void Yield() override {
        std::unique_lock lock(state_->mutex);
        state_->scriptTurn = false;
        state_->wake.notify_all();
        state_->wake.wait(lock, [&] { return state_->scriptTurn; });
    }

    [[nodiscard]] bool OnScriptFiber() const override {
        std::unique_lock lock(state_->mutex);
        return state_->scriptThread == std::this_thread::get_id();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool scriptTurn = false;
        bool finished = false;
        std::thread::id scriptThread;
    };
    State* state_ = new State();
};

}  // namespace

std::unique_ptr<ScriptFiber> MakeScriptFiber() { return std::make_unique<ThreadFiber>(); }

}  // namespace sim
