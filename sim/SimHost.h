#pragma once
// The simulated host: a deterministic model of what the plug-in sees of the game. It is written
// from what the plug-in expects of the host and shares no code with the plug-in (no hash, no
// pattern table, no file format), so a fault in the plug-in is never mirrored here.
#include "ModelState.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace sim {

using ScriptEntryFn = void (*)();

// Arguments of one native call as pushed, and its result slots.
class NativeContext {
public:
    explicit NativeContext(const std::vector<std::uint64_t>& args) : args_(args) {}
    [[nodiscard]] std::size_t Count() const { return args_.size(); }
    [[nodiscard]] std::uint64_t Raw(std::size_t i) const { return i < args_.size() ? args_[i] : 0; }
    [[nodiscard]] int Int(std::size_t i) const { return static_cast<int>(static_cast<std::uint32_t>(Raw(i))); }
    [[nodiscard]] std::uint32_t UInt(std::size_t i) const { return static_cast<std::uint32_t>(Raw(i)); }
    [[nodiscard]] bool Bool(std::size_t i) const { return static_cast<std::uint32_t>(Raw(i)) != 0; }
    [[nodiscard]] float Float(std::size_t i) const;
    // A text argument; empty for a null pointer.
    [[nodiscard]] std::string Text(std::size_t i) const;
    template <typename T>
    [[nodiscard]] T* Pointer(std::size_t i) const {
        return reinterpret_cast<T*>(static_cast<std::uintptr_t>(Raw(i)));
    }

    void ReturnInt(int value) { result = static_cast<std::uint32_t>(value); }
    void ReturnUInt(std::uint32_t value) { result = value; }
    void ReturnBool(bool value) { result = value ? 1u : 0u; }
    void ReturnFloat(float value);
    // The text must outlive the call (the plug-in copies it at once).
    void ReturnText(const char* text) { result = reinterpret_cast<std::uintptr_t>(text); }

    std::uint64_t result = 0;

private:
    const std::vector<std::uint64_t>& args_;
};

using NativeHandler = std::function<void(NativeContext&)>;

// One call of the host's drawTexture, as received.
struct TextureDraw {
    int id, index, level, time;
    float sizeX, sizeY, centerX, centerY, posX, posY, rotation, screenHeightScaleFactor, r, g, b, a;
};

struct Options {
    std::filesystem::path root;  // the simulated machine's root folder
    int gameVersion = 102;
    std::optional<std::array<std::uint16_t, 4>> exeVersion = std::array<std::uint16_t, 4>{1, 0, 3889, 0};
    std::string moduleName = "Kestrova.asi";
    std::string exeName = "GameExe.exe";
    // The game's interface language: 0 English (US), 1 French, 2 German, ... 12 Chinese (simplified).
    int language = 0;
    // false: the Local AppData known-folder query yields no path.
    bool localAppData = true;
};

// The script fiber: the plug-in's entry runs on it; scriptWait hands control back to the host.
class ScriptFiber {
public:
    virtual ~ScriptFiber() = default;
    // Starts (or, after a restart, starts anew) the entry; it runs until its first wait.
    virtual void Start(ScriptEntryFn entry) = 0;
    // Resumes the script until it waits again.
    virtual void Resume() = 0;
    // Called on the script fiber: hands control back to the host.
    virtual void Yield() = 0;
    [[nodiscard]] virtual bool OnScriptFiber() const = 0;
};

// Made by the setting's fiber implementation (a thread hand-off on Linux, a real fiber on Windows).
std::unique_ptr<ScriptFiber> MakeScriptFiber();

class Host {
public:
    static Host& Get();

    void Configure(const Options& options);
    [[nodiscard]] const Options& Config() const { return options_; }

    // The host as it is made: every model part's state new, the model's own natives and hooks,
    // the starting options and frame rate, no key down, the window in the foreground, no global,
    // no script registered and nothing recorded. Frame count and time go on, as the machine's clock
    // does. The unit tests' main calls it before every test.
    void Reset();
    // The state of one model part (sim/model/): one per type, made on first use, new again after
    // Reset.
    template <typename T>
    [[nodiscard]] T& Model() {
        return model_.Part<T>();
    }

    // --- natives -------------------------------------------------------------------------------
    // Each native has one handler in the whole model: a second registration throws, and so does a
    // native missing from the table of signatures (NativeSignatures.h).
    void RegisterNative(std::uint64_t hash, NativeHandler handler);
    // Replaces a native's handler (a test that stands in for part of the world); RestoreNatives
    // undoes it.
    void OverrideNative(std::uint64_t hash, NativeHandler handler);
    // Puts back the model's handler of every overridden native (a native the model does not know
    // becomes unknown again). Reset puts back every native as the model installed it.
    void RestoreNatives();
    void NativeInit(std::uint64_t hash);
    void NativePush(std::uint64_t value);
    std::uint64_t* NativeCall();
    // Hashes called that no handler knows, in order of first call.
    [[nodiscard]] const std::vector<std::uint64_t>& UnknownNatives() const { return unknownNatives_; }
    // Calls of a native the host answers with another number of arguments than the game reads:
    // the hash and the count pushed, in order of first call.
    struct WrongArgumentCount {
        std::uint64_t hash;
        std::size_t count;
        auto operator<=>(const WrongArgumentCount&) const = default;
    };
    [[nodiscard]] const std::vector<WrongArgumentCount>& WrongArgumentCounts() const { return wrongCounts_; }
    // Forgets the unknown natives, wrong argument counts and calls recorded so far (a new test
    // starts with none).
    void ClearUnknownNatives() {
        unknownNatives_.clear();
        unknownSet_.clear();
        wrongCounts_.clear();
        wrongCountSet_.clear();
        lastFrameCalls_.clear();
    }
    // Every call of the last completed frame (of the frame running, while it runs), in order.
    struct NativeCallRecord {
        std::uint64_t hash;
        std::vector<std::uint64_t> args;
    };
    [[nodiscard]] const std::vector<NativeCallRecord>& LastFrameCalls() const { return lastFrameCalls_; }
    // Called at each native call of the plug-in, with its hash and arguments, before the native
    // answers (a fault that strikes while the script runs inside a frame).
    using CallStep = std::function<void(std::uint64_t hash, const std::vector<std::uint64_t>& args)>;
    void AddCallStep(CallStep step) { callSteps_.push_back(std::move(step)); }
    // Every native hash called so far with its count (tests check what the plug-in used).
    [[nodiscard]] const std::map<std::uint64_t, std::uint64_t>& NativeCalls() const { return nativeCalls_; }

    // --- script lifecycle ----------------------------------------------------------------------
    void* PluginModule() { return &moduleToken_; }
    void RegisterScript(void* module, ScriptEntryFn entry);
    void UnregisterScript(void* module);
    void ScriptWait(std::uint32_t ms);
    // The host calls the registered entry again (a script restart).
    void RestartScript();
    [[nodiscard]] bool ScriptRegistered() const { return entry_ != nullptr; }
    // Virtual time of the script's first wait of zero, the wait of a script's per-frame loop (its
    // start-up waits are longer); nullopt before it.
    [[nodiscard]] std::optional<double> FirstFrameWaitMs() const { return firstFrameWaitMs_; }

    // --- frames and time -----------------------------------------------------------------------
    // One frame: the world and time advance by one frame, then the script runs until it waits.
    void RunFrame();
    void SetFps(double fps);
    [[nodiscard]] double Fps() const { return fps_; }
    [[nodiscard]] float FrameTimeSeconds() const { return static_cast<float>(1.0 / fps_); }
    [[nodiscard]] std::uint64_t Frame() const { return frame_; }
    // Virtual milliseconds since the simulated machine started.
    [[nodiscard]] double TimeMs() const { return timeMs_; }
    // Virtual milliseconds since the host was created (the start of a run).
    [[nodiscard]] double ElapsedMs() const { return timeMs_ - kStartTimeMs; }
    // Advances virtual time without running a frame (a blocking sleep on the script fiber).
    void AdvanceTime(double ms) { timeMs_ += ms; }
    // A sleep on the script fiber: time advances, no frame runs, and the frame counts it as
    // blocked time (the game draws nothing and loads nothing meanwhile).
    void Block(double ms);
    // Milliseconds the running (or last) frame has been blocked by sleeps on the script fiber.
    [[nodiscard]] double FrameBlockedMs() const { return frameBlockedMs_; }
    // Called at the start of every frame, before the script runs (the world's step).
    void AddFrameStep(std::function<void()> step) { frameSteps_.push_back(std::move(step)); }
    // Called at the end of every frame, after the script has run (what a frame left behind).
    void AddFrameEndStep(std::function<void()> step) { frameEndSteps_.push_back(std::move(step)); }

    // --- world hooks: filled in by the world model ---------------------------------------------
    // worldGetAllVehicles: at most `capacity` handles.
    std::function<int(int*, int)> allVehicles;
    int WorldGetAllVehicles(int* handles, int capacity) {
        return allVehicles && handles && capacity > 0 ? allVehicles(handles, capacity) : 0;
    }
    std::vector<TextureDraw> textureDraws;  // drawTexture calls of the current frame
    void DrawTexture(const TextureDraw& draw) { textureDraws.push_back(draw); }

    // --- machine: input, executable image, exports ------------------------------------------
    std::array<bool, 256> keysDown{};  // keyboard, by virtual-key code
    bool focus = true;                 // the game window is in the foreground
    std::uintptr_t imageBase = 0;      // the stand-in executable image (the "main module")
    std::size_t imageSize = 0;
    std::map<std::string, void*> exports;  // "module!procedure" -> address

    // --- globals -------------------------------------------------------------------------------
    std::uint64_t* GlobalPtr(int index);
    // The global's slot when the plug-in has asked for it, else null.
    [[nodiscard]] const std::uint64_t* FindGlobal(int index) const;

    // --- plug-in module file -------------------------------------------------------------------
    [[nodiscard]] std::filesystem::path ModulePath() const;
    [[nodiscard]] std::filesystem::path ExecutablePath() const;
    [[nodiscard]] std::filesystem::path LocalAppData() const { return options_.root / "localappdata"; }

private:
    Host();
    // Runs every registered model part on the host, then records what they installed for Reset.
    void InstallParts();

    // What the model parts installed, which Reset puts back.
    struct Installed {
        std::map<std::uint64_t, NativeHandler> natives;
        std::function<int(int*, int)> allVehicles;
        std::uintptr_t imageBase = 0;
        std::size_t imageSize = 0;
        std::map<std::string, void*> exports;
        std::size_t callSteps = 0;
        std::size_t frameSteps = 0;
        std::size_t frameEndSteps = 0;
    };

    ModelState model_;
    Installed installed_;
    Options options_;
    std::map<std::uint64_t, NativeHandler> natives_;
    // The model's handler of each overridden native as it was before the first override; empty
    // for a native the model does not answer.
    std::map<std::uint64_t, std::optional<NativeHandler>> overridden_;
    std::vector<std::uint64_t> unknownNatives_;
    std::set<std::uint64_t> unknownSet_;
    std::vector<WrongArgumentCount> wrongCounts_;
    std::set<WrongArgumentCount> wrongCountSet_;
    std::vector<NativeCallRecord> lastFrameCalls_;
    std::map<std::uint64_t, std::uint64_t> nativeCalls_;
    std::uint64_t currentHash_ = 0;
    std::vector<CallStep> callSteps_;
    std::vector<std::uint64_t> args_;
    std::array<std::uint64_t, 4> result_{};

    char moduleToken_ = 0;
    void* module_ = nullptr;
    ScriptEntryFn entry_ = nullptr;
    std::unique_ptr<ScriptFiber> fiber_;
    std::vector<std::unique_ptr<ScriptFiber>> retiredFibers_;  // parked for good after a restart
    double wakeAtMs_ = 0;
    std::optional<double> firstFrameWaitMs_;

    static constexpr double kStartFps = 60.0;
    double fps_ = kStartFps;
    std::uint64_t frame_ = 0;
    // The machine has been up for a while when the game starts: tick counts are never small.
    static constexpr double kStartTimeMs = 1'000'000.0;
    double timeMs_ = kStartTimeMs;
    double frameBlockedMs_ = 0;
    std::vector<std::function<void()>> frameSteps_;
    std::vector<std::function<void()>> frameEndSteps_;
    std::map<int, std::unique_ptr<std::uint64_t>> globals_;
};

// Installs the natives every setting needs (frame time, ...). Later model parts add their own
// through Host::RegisterNative from their registration functions.
void RegisterCoreNatives(Host& host);

}  // namespace sim
