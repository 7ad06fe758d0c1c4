// The script fiber of the stand-in game executable: a real Windows fiber, as the host library runs
// its scripts. The host's thread becomes a fiber on first use; scriptWait switches back to it.
#include "SimHost.h"

#include <stdexcept>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace sim {

namespace {

class WinFiber final : public ScriptFiber {
public:
    WinFiber() = default;
    WinFiber(const WinFiber&) = delete;
    WinFiber& operator=(const WinFiber&) = delete;

    ~WinFiber() override {
        // A script parked in a wait is dropped with its stack (a restarted script is never resumed).
        if (fiber_ != nullptr && GetCurrentFiber() != fiber_)
            DeleteFiber(fiber_);
    }

    void Start(ScriptEntryFn entry) override {
        entry_ = entry;
        caller_ = CurrentFiberOfHost();
        fiber_ = CreateFiber(0, &WinFiber::Run, this);
        if (fiber_ == nullptr)
            throw std::runtime_error("CreateFiber failed");
        SwitchToFiber(fiber_);
    }

    void Resume() override {
        if (fiber_ == nullptr || finished_)
            return;
        caller_ = CurrentFiberOfHost();
        SwitchToFiber(fiber_);
    }

    void Yield() override { SwitchToFiber(caller_); }

    [[nodiscard]] bool OnScriptFiber() const override {
        return fiber_ != nullptr && IsThreadAFiber() && GetCurrentFiber() == fiber_;
    }

private:
    static void* CurrentFiberOfHost() {
        if (IsThreadAFiber())
            return GetCurrentFiber();
        void* fiber = ConvertThreadToFiber(nullptr);
        if (fiber == nullptr)
            throw std::runtime_error("ConvertThreadToFiber failed");
        return fiber;
    }

    static void WINAPI Run(void* parameter) {
        auto* self = static_cast<WinFiber*>(parameter);
        self->entry_();
        // A fiber function must not return (that would end the thread): an entry that returns ends
        // the script, and control goes back to the host for good.
        self->finished_ = true;
        for (;;)
            SwitchToFiber(self->caller_);
    }

    ScriptEntryFn entry_ = nullptr;
    void* fiber_ = nullptr;
    void* caller_ = nullptr;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<ScriptFiber> MakeScriptFiber() { return std::make_unique<WinFiber>(); }

}  // namespace sim
