#pragma once
// Runs menu code on the simulated host's script fiber, frame by frame, in this process: a test
// starts a script whose first frame runs `init` and whose every frame runs `frame`, then drives
// frames with keys, controls and virtual time.
#include "model/Drawing.h"
#include "model/Input.h"
#include "model/Movies.h"
#include "model/ScriptPrograms.h"
#include "SimHost.h"

#include "host/ScriptHook.h"
#include "menu/Menu.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace menutest {

inline std::function<void()>& PendingInit() {
    static std::function<void()> init;
    return init;
}
inline std::function<void()>& PendingFrame() {
    static std::function<void()> frame;
    return frame;
}

inline void ScriptEntry() {
    const std::function<void()> init = PendingInit();
    const std::function<void()> frame = PendingFrame();
    scriptWait(0);  // everything runs inside frames
    if (init)
        init();
    for (;;) {
        if (frame)
            frame();
        scriptWait(0);
    }
}

// A fresh simulated player and screen, the host's selector script as `selector` sets it up, and a
// new script running `init` once and `frame` per frame.
inline void StartScript(std::function<void()> init, std::function<void()> frame, int gameVersion = 102,
                        const sim::SelectorProgram& selector = {}) {
    auto& host = sim::Host::Get();
    sim::ResetInput();
    sim::ScreenSettings() = {};
    sim::SetSelectorProgram(selector);
    host.SetFps(60);
    sim::Options options = host.Config();
    options.gameVersion = gameVersion;
    host.Configure(options);
    PendingInit() = std::move(init);
    PendingFrame() = std::move(frame);
    host.RegisterScript(host.PluginModule(), ScriptEntry);
    host.RestartScript();
}

inline void Frames(int count) {
    for (int i = 0; i < count; ++i)
        sim::Host::Get().RunFrame();
}

inline void WaitMs(double ms) {
    auto& host = sim::Host::Get();
    const double end = host.TimeMs() + ms;
    while (host.TimeMs() < end)
        host.RunFrame();
}

inline int Key(const std::string& name) { return sim::KeyCodeByName(name); }

// Presses and releases a key (down one frame, up the next), then lets the repeat delay pass.
inline void Tap(const std::string& name) {
    sim::TapKey(Key(name));
    Frames(2);
    WaitMs(300);
}

// A menu set up as its owners do: settings, menu moved from its left edge to its centre, then the
// selector global's search.
struct MenuUnderTest {
    Varnel::Menu menu;
    std::function<void(Varnel::Menu&)> body;  // the body of every menu name but the closed one
    int opens = 0;
    int exits = 0;

    explicit MenuUnderTest(std::function<void(Varnel::Menu&)> menuBody, const std::string& settingsFile = "",
                           int gameVersion = 102, const sim::SelectorProgram& selector = {})
        : body(std::move(menuBody)) {
        menu.SetOpenCallback([this] { ++opens; });
        menu.SetExitCallback([this] { ++exits; });
        menu.SetSettingsFile(settingsFile.empty() ? "/nonexistent/settings_menu.ini" : settingsFile);
        StartScript(
            [this] {
                menu.Initialize();
                menu.ReadSettings();
                menu.menuX = menu.menuX + 0.5f * menu.menuWidth;
                menu.FindSelectorGlobal();
            },
            [this] {
                menu.CheckKeys();
                if (menu.GetCurrentMenuName() != "reserved_nomenu" && body)
                    body(menu);
                menu.EndMenu();
            },
            gameVersion, selector);
        WaitMs(500);  // past the first repeat delay
    }
    ~MenuUnderTest() { PendingFrame() = nullptr; }
    MenuUnderTest(const MenuUnderTest&) = delete;
    MenuUnderTest& operator=(const MenuUnderTest&) = delete;

    void Open() { Tap("VK_OEM_4"); }
};

}  // namespace menutest

namespace menutest {

// A settings_menu.ini with the given text, removed at the end of the test.
class SettingsFile {
public:
    explicit SettingsFile(const std::string& text) {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("kestrova_menu_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".ini");
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }
    ~SettingsFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;
    [[nodiscard]] std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Texts of the last frame, in draw order.
inline std::vector<std::string> FrameTexts() {
    std::vector<std::string> texts;
    for (const auto& text : sim::LastFrame().texts)
        texts.push_back(text.text);
    return texts;
}

}  // namespace menutest
