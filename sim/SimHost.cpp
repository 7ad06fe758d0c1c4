/*
 * Implements the simulated host's native dispatch, script fiber scheduling and virtual clock
 * around one process-wide Host. Host::Get builds it once and runs the model parts; InstallParts
 * then snapshots the natives, hooks and step counts they installed so Reset can roll back to them.
 * The plug-in calls NativeInit, then NativePush for each argument, then NativeCall, which records
 * the call, runs call steps and dispatches to a handler through a NativeContext. RunFrame advances
 * the clock by one frame, runs frame steps, starts or resumes the script fiber once its wake time
 * has come, then runs frame-end steps; ScriptWait sets that wake time and yields back.
 */
#include "SimHost.h"

#include "NativeSignatures.h"
#include "Registry.h"
#include "Utf8Path.h"
#include "model/GameBuilds.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace sim {

namespace {
// The hash under which RegisterCoreNatives installs the frame-time handler.
constexpr std::uint64_t kNativeGetFrameTime = 0x15c40837039ffaf7ULL;
}

// Only the low 32 bits of the slot are read and reinterpreted as a float's bit pattern, the same
// layout ReturnFloat writes.
float NativeContext::Float(std::size_t i) const { return std::bit_cast<float>(static_cast<std::uint32_t>(Raw(i))); }

std::string NativeContext::Text(std::size_t i) const {
    const char* text = Pointer<const char>(i);
    // A null pointer gives an empty string instead of being dereferenced; otherwise the text is
    // copied up to its terminator.
    return text ? std::string(text) : std::string();
}

// The float's bits go into the low 32 bits with the upper bits zero, e.g. 1.0f becomes 0x3F800000.
void NativeContext::ReturnFloat(float value) { result = std::bit_cast<std::uint32_t>(value); }

namespace {
// Never destroyed: the script fiber may still be parked inside a wait when the process ends.
Host* theHost = nullptr;
}  // namespace

Host& Host::Get() {
    // Set before the parts are installed: a part may reach its state through the host.
    if (!theHost) {
        theHost = new Host();
        // Runs only on the first call; later calls return the same host without installing again.
        theHost->InstallParts();
    }
    return *theHost;
}

Host::Host() = default;

void Host::InstallParts() {
    // Core natives go in before any part, so a part that registers the same hash throws in
    // RegisterNative instead of taking it over.
    RegisterCoreNatives(*this);
    for (const auto& part : ModelParts())
        part(*this);
    // The snapshot is taken after every part has run; steps are recorded by count only, which
    // works because no test can add a step before installation.
    installed_.natives = natives_;
    installed_.allVehicles = allVehicles;
    installed_.imageBase = imageBase;
    installed_.imageSize = imageSize;
    installed_.exports = exports;
    installed_.callSteps = callSteps_.size();
    installed_.frameSteps = frameSteps_.size();
    installed_.frameEndSteps = frameEndSteps_.size();
}

void Host::Reset() {
    overridden_.clear();
    natives_ = installed_.natives;
    ClearUnknownNatives();
    nativeCalls_.clear();
    // Truncating to the installed counts drops every step added after installation and keeps the
    // model's own, which come first.
    callSteps_.resize(installed_.callSteps);
    frameSteps_.resize(installed_.frameSteps);
    frameEndSteps_.resize(installed_.frameEndSteps);
    allVehicles = installed_.allVehicles;
    imageBase = installed_.imageBase;
    imageSize = installed_.imageSize;
    exports = installed_.exports;
    textureDraws.clear();
    keysDown.fill(false);
    focus = true;
    globals_.clear();
    options_ = {};
    fps_ = kStartFps;
    // A script left registered would run the frames of the next user; its fiber stays parked where
    // it waits, as after a restart.
    if (fiber_)
        retiredFibers_.push_back(std::move(fiber_));
    module_ = nullptr;
    entry_ = nullptr;
    wakeAtMs_ = 0;
    firstFrameWaitMs_.reset();
    frameBlockedMs_ = 0;
    scriptThreads_ = 0;
    model_.Reset();
}

void Host::Configure(const Options& options) { options_ = options; }

void Host::RegisterNative(std::uint64_t hash, NativeHandler handler) {
    // A hash without a signature throws before the duplicate check; emplace leaves the first
    // handler in place, so the map is unchanged when the duplicate error is thrown.
    if (!FindNativeSignature(hash))
        throw std::logic_error("native without a signature: " + std::to_string(hash));
    // Two parts of the model answering one native would silently shadow each other.
    if (!natives_.emplace(hash, std::move(handler)).second)
        throw std::logic_error("native registered twice: " + std::to_string(hash));
}

void Host::OverrideNative(std::uint64_t hash, NativeHandler handler) {
    // Only the first override of a hash records what was there, so overriding twice and then
    // restoring brings back the model's handler, not the first override; nullopt marks a hash that
    // had none.
    if (!overridden_.contains(hash)) {
        const auto it = natives_.find(hash);
        overridden_.emplace(hash, it == natives_.end() ? std::nullopt : std::optional<NativeHandler>(it->second));
    }
    natives_[hash] = std::move(handler);
}

void Host::RestoreNatives() {
    for (auto& [hash, original] : overridden_) {
        // A hash that had no handler is erased, so its next call is reported as unknown again.
        if (original)
            natives_[hash] = std::move(*original);
        else
            natives_.erase(hash);
    }
    overridden_.clear();
}

void Host::NativeInit(std::uint64_t hash) {
    currentHash_ = hash;
    // Each call sees only the values pushed since its own NativeInit.
    args_.clear();
}

void Host::NativePush(std::uint64_t value) { args_.push_back(value); }

std::uint64_t* Host::NativeCall() {
    // Zeroed first, so an unknown native, or a handler that sets no result, yields 0 in every
    // slot.
    result_.fill(0);
    ++nativeCalls_[currentHash_];
    lastFrameCalls_.push_back({currentHash_, args_});
    // A wrong count is only reported; the call still runs steps and its handler. Each distinct
    // hash and count pair is kept once, in first-seen order, through the set.
    if (const NativeSignature* signature = FindNativeSignature(currentHash_);
        signature && args_.size() != signature->ArgumentCount()) {
        const WrongArgumentCount wrong{currentHash_, args_.size()};
        if (wrongCountSet_.insert(wrong).second)
            wrongCounts_.push_back(wrong);
    }
    // Call steps run before the handler, so a step can change state the handler then reads.
    for (const auto& step : callSteps_)
        step(currentHash_, args_);
    const auto it = natives_.find(currentHash_);
    if (it == natives_.end()) {
        if (unknownSet_.insert(currentHash_).second)
            unknownNatives_.push_back(currentHash_);
        return result_.data();
    }
    // The context refers to args_ without copying it and lives only for this call; only result_[0]
    // is taken from it. The returned pointer is into result_, which the next call overwrites.
    NativeContext context(args_);
    it->second(context);
    result_[0] = context.result;
    return result_.data();
}

void Host::RegisterScript(void* module, ScriptEntryFn entry) {
    module_ = module;
    entry_ = entry;
}

// Only the module that registered can unregister; the fiber is kept, but RunFrame no longer starts
// or resumes it.
void Host::UnregisterScript(void* module) {
    if (module == module_)
        entry_ = nullptr;
}

void Host::ScriptWait(std::uint32_t ms) {
    if (!fiber_ || !fiber_->OnScriptFiber())
        return;  // a wait outside the script fiber has nothing to hand back to
    // Recorded once per Reset: only the first zero wait sets it.
    if (ms == 0 && !firstFrameWaitMs_)
        firstFrameWaitMs_ = timeMs_;
    // The wake time is absolute: at 60 fps a wait of 40 ms at time T lets the frames at T+16.7 and
    // T+33.3 pass and resumes on the one at T+50; a wait of 0 resumes on the next frame.
    wakeAtMs_ = timeMs_ + ms;
    fiber_->Yield();
}

void Host::RestartScript() {
    // Nothing happens without a registered entry; otherwise the new fiber starts within this call,
    // not at the next frame.
    if (!entry_)
        return;
    // The old fiber is abandoned where it waits, as the host does with a script it restarts.
    retiredFibers_.push_back(std::move(fiber_));
    fiber_ = MakeScriptFiber();
    wakeAtMs_ = 0;
    ScriptTurn([this] { fiber_->Start(entry_); });
}

void Host::ScriptTurn(const std::function<void()>& turn) {
    // Threads started during the turn are counted as the script's, by the rise in ThreadsStarted
    // across it.
    const std::uint64_t before = ThreadsStarted();
    turn();
    scriptThreads_ += ThreadsStarted() - before;
}

// Unlike AdvanceTime this also adds to frameBlockedMs_, which RunFrame sets back to zero at each
// frame start.
void Host::Block(double ms) {
    timeMs_ += ms;
    frameBlockedMs_ += ms;
}

void Host::RunFrame() {
    // Cleared at frame start, so both describe the frame in progress and, after it, the last
    // completed one.
    lastFrameCalls_.clear();
    frameBlockedMs_ = 0;
    ++frame_;
    // Time moves before steps and script run: 16.67 ms a frame at 60 fps, 33.33 ms at 30 fps.
    timeMs_ += 1000.0 / fps_;
    for (const auto& step : frameSteps_)
        step();
    // The first frame after registration makes a fiber and runs the entry to its first wait; after
    // that the fiber is resumed only once the clock reaches its wake time.
    if (entry_ && !fiber_) {
        fiber_ = MakeScriptFiber();
        wakeAtMs_ = 0;
        ScriptTurn([this] { fiber_->Start(entry_); });
    } else if (entry_ && timeMs_ >= wakeAtMs_) {
        ScriptTurn([this] { fiber_->Resume(); });
    }
    for (const auto& step : frameEndSteps_)
        step();
}

void Host::SetFps(double fps) {
    // The negated comparison also rejects NaN: 0, NaN and 200000 throw, 144 is taken.
    if (!(fps > 0.0) || fps > 100000.0)
        throw std::invalid_argument("fps must be above 0");
    fps_ = fps;
}

// A zeroed slot is made on first request; each slot is its own allocation, so the address given to
// the plug-in stays fixed.
std::uint64_t* Host::GlobalPtr(int index) {
    auto& slot = globals_[index];
    if (!slot)
        slot = std::make_unique<std::uint64_t>(0);
    return slot.get();
}

// Unlike GlobalPtr this never creates a slot, so looking one up does not make it appear.
const std::uint64_t* Host::FindGlobal(int index) const {
    const auto it = globals_.find(index);
    return it == globals_.end() ? nullptr : it->second.get();
}

// The module name is UTF-8 text (a name beyond ASCII reads right on Windows too).
std::filesystem::path Host::ModulePath() const { return options_.root / "game" / PathFromUtf8(options_.moduleName); }

std::filesystem::path Host::ExecutablePath() const { return options_.root / "game" / options_.exeName; }

std::optional<FileVersion> Host::ExecutableFileVersion() const {
    // Chosen in order: no version information, then a version given explicitly, then the version
    // of the configured game build.
    if (std::holds_alternative<NoVersionInformation>(options_.exeVersion))
        return std::nullopt;
    if (const auto* chosen = std::get_if<FileVersion>(&options_.exeVersion))
        return *chosen;
    return FileVersionOfBuild(options_.gameVersion);
}

void RegisterCoreNatives(Host& host) {
    // The handler reads the rate at call time, so a later SetFps changes its answer: about 0.0167
    // at 60 fps.
    host.RegisterNative(kNativeGetFrameTime,
                        [&host](NativeContext& call) { call.ReturnFloat(host.FrameTimeSeconds()); });
}

}  // namespace sim
