#pragma once
// The menu host: owns one Varnel::Menu and a table of named submenu bodies. Each frame it lets the
// menu read its input, runs the body of the submenu the menu shows, and ends the menu frame. Which
// submenu is shown, and when the menu opens or closes, is the engine's business. T is what the
// bodies work on, handed to Tick each frame: the only way the bodies reach the plug-in's state.
#include "menu/Menu.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

template <typename T>
class CScriptMenu {
public:
    // One table entry: a menu name as the engine knows it and the body drawn while it is shown.
    class CSubmenu {
    public:
        CSubmenu(std::string name, std::function<void(Varnel::Menu&, T&)> body)
            : Name(std::move(name)), Body(std::move(body)) {}

        std::string Name;
        std::function<void(Varnel::Menu&, T&)> Body;  // never empty
    };

    // `settingsFile` is the full path of settings_menu.ini; the callbacks run when the menu opens
    // and closes. Never waits: the owner runs the menu's selector search (FindSelectorGlobal) once
    // the menu is stored.
    CScriptMenu(std::string settingsFile, std::function<void()> onOpen, std::function<void()> onExit,
                std::vector<CSubmenu> submenus)
        : settingsFile_(std::move(settingsFile)), submenus_(std::move(submenus)) {
        menu_.SetOpenCallback(std::move(onOpen));
        menu_.SetExitCallback(std::move(onExit));
        menu_.SetSettingsFile(settingsFile_);
        menu_.Initialize();
        menu_.ReadSettings();
        // The settings give the left edge; the engine works with the centre.
        menu_.menuX = menu_.menuX + 0.5f * menu_.menuWidth;
    }
    CScriptMenu(const CScriptMenu&) = delete;
    CScriptMenu& operator=(const CScriptMenu&) = delete;

    // Once per frame, with what the bodies work on.
    // The body of the submenu shown. A body that enters another submenu (a selected submenu row)
    // has laid out its later rows with the entered submenu's row: its drawing is dropped and the
    // entered submenu's body draws the frame, so one menu is drawn in every frame, never two.
    void Tick(T& state) {
        menu_.CheckKeys();
        for (int body = 0; body < kBodiesPerFrame; ++body) {
            const std::string shown = menu_.GetCurrentMenuName();
            const auto it = std::find_if(submenus_.begin(), submenus_.end(),
                                         [&](const CSubmenu& submenu) { return submenu.Name == shown; });
            if (it == submenus_.end())
                break;
            it->Body(menu_, state);
            if (menu_.GetCurrentMenuName() == shown || body + 1 == kBodiesPerFrame)
                break;
            menu_.DiscardFrame();
        }
        menu_.EndMenu();
    }

    [[nodiscard]] Varnel::Menu& GetMenu() { return menu_; }

private:
    // A body that enters a submenu whose body enters another at once gets no further in one frame.
    static constexpr int kBodiesPerFrame = 3;

    // Members in this order: destroyed submenus first, then the menu, then the path.
    std::string settingsFile_;
    Varnel::Menu menu_;
    std::vector<CSubmenu> submenus_;
};
