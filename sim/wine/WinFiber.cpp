// The script fiber of the stand-in game executable: a real Windows fiber, as the host library runs
// its scripts. The host's thread becomes a fiber on first use; scriptWait switches back to it.
#include "SimHost.h"

#include <stdexcept>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// winbase.h defines Yield() as an empty macro; here it is the fiber's member function.
#undef Yield

namespace sim {

namespace {

class WinFiber final : public ScriptFiber {
public:
    WinFiber() = default;
    WinFiber(const WinFiber&) = delete;
    WinFiber& operator=(const WinFiber&) = delete;

    ~WinFiber() override {
        // A script parked in a wait is dropped with its stack (a restarted script is never resumed).
        if (fiber_ != nullptr && running_ != this)
            DeleteFiber(fiber_);
    }

    void Start(ScriptEntryFn entry) override {
        entry_ = entry;
        fiber_ = CreateFiber(0, &WinFiber::Run, this);
        if (fiber_ == nullptr)
            throw std::runtime_error("CreateFiber failed");
        SwitchIn();
    }

    void Resume() override {
        if (fiber_ != nullptr && !finished_)
            SwitchIn();
    }

    void Yield() override { SwitchOut(); }

    [[nodiscard]] bool OnScriptFiber() const override { return running_ == this; }

private:
    // The host's thread as a fiber, made on first use. (The fiber running now is tracked in
    // running_ rather than asked of the system: GetCurrentFiber is a TEB read that g++ flags.)
    static void* HostFiber() {
        static void* const host = [] {
            void* fiber = ConvertThreadToFiber(nullptr);
            if (fiber == nullptr)
                throw std::runtime_error("ConvertThreadToFiber failed");
            return fiber;
        }();
        return host;
    }

    void SwitchIn() {
        caller_ = HostFiber();
        running_ = this;
        SwitchToFiber(fiber_);
        running_ = nullptr;
    }

    void SwitchOut() {
        running_ = nullptr;
        SwitchToFiber(caller_);
        running_ = this;
    }

    static void WINAPI Run(void* parameter) {
        auto* self = static_cast<WinFiber*>(parameter);
        self->entry_();
        // A fiber function must not return (that would end the thread): an entry that returns ends
        // the script, and control goes back to the host for good.
        self->finished_ = true;
        for (;;)
            self->SwitchOut();
    }

    static inline WinFiber* running_ = nullptr;  // the script fiber running now, if any
    ScriptEntryFn entry_ = nullptr;
    void* fiber_ = nullptr;
    void* caller_ = nullptr;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<ScriptFiber> MakeScriptFiber() { return std::make_unique<WinFiber>(); }

}  // namespace sim
