/*
 * Runs an in-game menu from keyboard and controller input and lays out its rows for drawing.
 * CheckKeys reads the input each frame and lets handleNavigation act only once a delay has passed
 * since the last action, or on a fresh press; handleNavigation then opens or closes the menu,
 * moves currentOption with wrap-around, or sets the one-frame optionPress, leftPress and
 * rightPress flags. The row methods, called while the menu body runs, each go through addRow,
 * which numbers the row, places it within a window of maxDisplay rows and queues its text and
 * highlight. They consume the press flags on the highlighted row. menuStack and menuLevel hold the
 * path of open menus, lastOption keeps the highlighted row of each menu by name, and EndMenu draws
 * the frame and blocks game controls.
 */
#include "menu/Menu.h"

#include "host/Native.h"
#include "host/ScriptHook.h"
#include "menu/MenuNatives.h"
#include "platform/Platform.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace Varnel {

namespace {

// The name at the bottom of the stack: Initialize sets it in slot 0 and as the current name, so
// leaving the main menu returns to it.
constexpr const char* kNoMenu = "reserved_nomenu";
constexpr const char* kMainMenu = "mainmenu";
// Once a navigation key has silenced the controller, controller input stays ignored until more
// than this many ms have passed since delayStart.
constexpr std::uint64_t kControllerSilenceMs = 1000;

// Host controls: select and back (gate, delay reset), their actions, the four directions, and the
// left/right pair the hold acceleration asks for.
constexpr int kControlSelect = 176;
constexpr int kControlBack = 177;
constexpr int kControlSelectAction = 201;
constexpr int kControlBackAction = 202;
constexpr int kControlUp = 188;
constexpr int kControlDown = 187;
constexpr int kControlLeft = 174;
constexpr int kControlRight = 175;
constexpr int kControlHoldLeft = 189;
constexpr int kControlHoldRight = 190;
// A fresh press of any of these lets navigation run before the delay is up; any of them held or
// just released resets the delay.
constexpr int kGateControls[] = {kControlSelect, kControlBack, kControlUp, kControlDown, kControlLeft, kControlRight};

// Game controls kept from acting while the menu is open, in this order.
constexpr int kBlockedControls[] = {27, 46, 80, 85, 140, 141, 142, 143, 48, 19};

// The difference is signed, so a `since` later than `now` gives a negative value rather than a
// huge unsigned one: now 100 and since 150 give -50, which passes no gate.
std::int64_t Elapsed(std::uint64_t now, std::uint64_t since) {
    return static_cast<std::int64_t>(now) - static_cast<std::int64_t>(since);
}

}  // namespace

// Both the navigation gate and the controller's silence count from construction until the first
// action.
Menu::Menu() : delayStart(Platform::TickCountMs()) {}

void Menu::Initialize() {
    menuStack[0] = kNoMenu;
    currentMenuName = kNoMenu;
}

// A nonzero address is kept; only while it is still 0 is the start-up search asked.
void Menu::FindSelectorGlobal() {
    if (selectorGlobal == 0)
        selectorGlobal = selectorSearch.AtStartUp();
}

void Menu::ReadSettings() { settings.ReadSettings(controls, *this); }

// --- input -------------------------------------------------------------------------------------------

void Menu::CheckKeys() {
    // With no cheat text set, no hash is taken and no cheat is checked.
    if (!cheatString.empty()) {
        // The host's hash of a text never changes: it is asked again only when the text does.
        if (cheatString != hashedCheat_) {
            cheatHash_ = Native::Int(Natives::kStringHash, cheatString.c_str());
            hashedCheat_ = cheatString;
        }
        // Entering the cheat opens the menu and returns with fresh controls and no press, so
        // neither navigation nor the delay logic runs this frame.
        if (Native::Bool(Natives::kCheatJustEntered, cheatHash_)) {
            OpenMenu();
            controls.Update();
            optionPress = false;
            return;
        }
    }

    controls.Update();
    // Cleared every frame, so a select acts only in the frame in which handleNavigation sets it.
    optionPress = false;
    const std::uint64_t now = Platform::TickCountMs();

    bool keyWentDown = false;
    bool keyChanged = false;
    for (int i = 0; i < MenuControls::BindingCount; ++i) {
        keyWentDown = keyWentDown || controls.WentDown(i);
        keyChanged = keyChanged || controls.Changed(i);
    }
    // The controller is asked open or closed alike: what it does while the menu is closed (press
    // times, the last action's time) shapes what the menu does once open. Each test stops at its
    // first operand that decides it, so a question whose answer cannot change the result is not
    // asked; `controls` asks each question of the host at most once a frame.
    const auto anyGateControl = [](auto&& test) {
        return std::any_of(std::begin(kGateControls), std::end(kGateControls), test);
    };
    // With currentDelay 200 and delayStart 1000, a frame at 1150 has waited only 150 ms, so
    // navigation runs only if a key just went down or an allowed gate control was just pressed.
    if (Elapsed(now, delayStart) > currentDelay || keyWentDown ||
        (controllerAllowed && anyGateControl([&](int control) { return controls.IsControllerJustPressed(control); })))
        handleNavigation();

    // This reset comes before the hold acceleration, so while a direction is held long enough the
    // shorter delay set below wins.
    if (keyChanged || anyGateControl([&](int control) { return controls.IsControllerHeld(control); }) ||
        anyGateControl([&](int control) { return controls.IsControllerJustReleased(control); }))
        currentDelay = baseDelay;

    // Hold acceleration: the longer a direction is held, the shorter the repeat delay. The
    // controller's left and right are asked as 189/190 here, not 174/175 as everywhere else.
    const auto keyHeldFor = [&](int binding, std::uint64_t threshold) {
        // The press time is taken in the frame the binding goes down, and the held time counts
        // from it.
        if (controls.WentDown(binding))
            controls.pressedAt[binding] = now;
        return controls.IsKeyDown(binding) && now - controls.pressedAt[binding] >= threshold;
    };
    // i runs from 2 while delays[i - 1] exists, with threshold i * baseDelay. With baseDelay 100
    // and three delays, 200 ms held picks delays[1] and 300 ms picks delays[2]; later thresholds
    // overwrite earlier ones, so the longest reached applies. delays[0] is not read here.
    for (std::size_t i = 2; i - 1 < delays.size(); ++i) {
        const std::uint64_t threshold = i * static_cast<std::uint64_t>(baseDelay);
        const auto controlHeldFor = [&](int control) { return controls.IsControllerHeldFor(control, threshold); };
        if (keyHeldFor(MenuControls::MenuUp, threshold) || controlHeldFor(kControlUp) ||
            keyHeldFor(MenuControls::MenuDown, threshold) || controlHeldFor(kControlDown) ||
            keyHeldFor(MenuControls::MenuLeft, threshold) || controlHeldFor(kControlHoldLeft) ||
            keyHeldFor(MenuControls::MenuRight, threshold) || controlHeldFor(kControlHoldRight))
            currentDelay = delays[i - 1];
    }

    // Once more than kControllerSilenceMs have passed since the last action, the controller is
    // heard again.
    if (!controllerAllowed && Elapsed(now, delayStart) > static_cast<std::int64_t>(kControllerSilenceMs))
        controllerAllowed = true;
}

void Menu::handleNavigation() {
    const std::uint64_t now = Platform::TickCountMs();
    // Any navigation key held down silences the controller, which then waits out
    // kControllerSilenceMs from the action taken below.
    for (const int binding : {MenuControls::MenuSelect, MenuControls::MenuCancel, MenuControls::MenuUp,
                              MenuControls::MenuDown, MenuControls::MenuLeft, MenuControls::MenuRight}) {
        if (controls.IsKeyDown(binding))
            controllerAllowed = false;
    }

    // The controller toggle needs both buttons configured (>= 0), button 1 held and button 2 just
    // pressed. A toggle returns at once, so no other action is taken in the same call.
    const bool toggle = controls.Released(MenuControls::MenuKey) ||
                        (controllerAllowed && controls.controllerButton1 >= 0 &&
                         controls.IsControllerHeld(controls.controllerButton1) &&
                         controls.controllerButton2 >= 0 &&
                         controls.IsControllerJustPressed(controls.controllerButton2));
    if (toggle) {
        if (menuLevel == 0)
            OpenMenu();
        else
            CloseMenu();
        delayStart = now;
        return;
    }

    // Closed, these still act: the press flags and the row change, and the time of the last action
    // is taken, which the gate and the controller's silence count from.
    if (controls.Released(MenuControls::MenuCancel) ||
        (controllerAllowed && controls.IsControllerJustReleased(kControlBackAction))) {
        // Leaving level 1 closes the menu, so closeEffects undoes the per-frame blocking first. At
        // level 0 a cancel only restarts the delay.
        if (menuLevel > 0) {
            if (menuLevel == 1)
                closeEffects();
            backMenu();
        }
        delayStart = now;
    }
    if (controls.Released(MenuControls::MenuSelect) ||
        (controllerAllowed && controls.IsControllerJustReleased(kControlSelectAction))) {
        playNavigationSound();
        optionPress = true;
        delayStart = now;
    }
    // Down and up are checked separately, so both can act in one call. Each row change clears the
    // press flags, so a pending select or side press is dropped.
    if (controls.IsKeyDown(MenuControls::MenuDown) ||
        (controllerAllowed && controls.IsControllerHeld(kControlDown))) {
        // Wraps past the last row: with optionCount 5, row 5 moves to 1.
        currentOption = currentOption < optionCount ? currentOption + 1 : 1;
        playNavigationSound();
        optionPress = leftPress = rightPress = false;
        delayStart = now;
    }
    if (controls.IsKeyDown(MenuControls::MenuUp) || (controllerAllowed && controls.IsControllerHeld(kControlUp))) {
        // Wraps before the first row: row 1 moves to optionCount.
        currentOption = currentOption > 1 ? currentOption - 1 : optionCount;
        playNavigationSound();
        optionPress = leftPress = rightPress = false;
        delayStart = now;
    }
    if (controls.IsKeyDown(MenuControls::MenuLeft) ||
        (controllerAllowed && controls.IsControllerHeld(kControlLeft))) {
        playNavigationSound();
        leftPress = true;
        delayStart = now;
    }
    if (controls.IsKeyDown(MenuControls::MenuRight) ||
        (controllerAllowed && controls.IsControllerHeld(kControlRight))) {
        playNavigationSound();
        rightPress = true;
        delayStart = now;
    }
}

// --- opening, closing and the menu stack -------------------------------------------------------------

void Menu::OpenMenu() {
    // Opening is only possible from closed; a call while open does nothing.
    if (menuLevel != 0)
        return;
    enterMenu(kMainMenu);
    widths_.clear();  // the screen may have changed while the menu was closed
    // The width follows the screen's aspect ratio; the left edge stays where the owner put it.
    const float left = leftEdge();
    const float aspect = Native::Float(Natives::kAspectRatio, false);
    // The width scales inversely with the aspect ratio: a screen twice as wide relative to
    // kWideAspect halves the width.
    const float width = baseMenuWidth * kWideAspect / aspect;
    // An aspect ratio no screen has keeps the 16:9 width, so the edge is never lost.
    menuWidth = std::isfinite(width) && width > 0.0f ? width : baseMenuWidth;
    // menuX is the menu's centre. leftEdge() was read before menuWidth changed, so the left edge
    // stays put while the width changes.
    menuX = left + 0.5f * menuWidth;
    // The host's selector script may have loaded since start-up stopped waiting for it.
    if (selectorGlobal == 0 && selectorSearch.Pending())
        selectorGlobal = selectorSearch.LookAgain();
    if (onOpen)
        onOpen();
    // The button hints are requested only while they have no handle, so reopening keeps a loaded
    // set.
    if (buttonHints.Handle() == 0)
        buttonHints.Request();
}

void Menu::CloseMenu() {
    // Unwinding through backMenu saves each menu's highlighted row in lastOption, so reopening
    // returns to the same rows.
    while (menuLevel > 0)
        backMenu();
    buttonHints.Release();
    closeEffects();
}

// Undoes blockGameControls: the cinematic button is active again and the selector global goes back
// to 0, before the owner's onExit runs.
void Menu::closeEffects() {
    Native::Invoke(Natives::kCinematicButtonActive, true);
    writeSelectorGlobal(0);
    if (onExit)
        onExit();
}

// Drops the queued drawing and details without drawing them.
void Menu::DiscardFrame() {
    frame_.Clear();
    details.clear();
}

void Menu::enterMenu(const std::string& name) {
    // The stack has 255 slots; a menu nested deeper is not entered.
    if (menuLevel < 0 || menuLevel >= static_cast<int>(std::size(menuStack)))
        return;
    // The current name is stored at the old level before the increment, so menuStack[menuLevel -
    // 1] is always the parent. From level 0 with "reserved_nomenu", entering "mainmenu" sets slot
    // 0 and makes the level 1; backMenu then reads slot 0.
    menuStack[menuLevel] = currentMenuName;
    lastOption[currentMenuName] = currentOption;
    ++menuLevel;
    currentMenuName = name;
    const auto it = lastOption.find(name);
    // A menu seen before reopens on its remembered row, and a new one on row 1.
    currentOption = it != lastOption.end() ? it->second : 1;
    // Comes after the increment, so opening from level 0 plays the sound too.
    playNavigationSound();
    optionPress = leftPress = rightPress = false;
}

// Needs menuLevel of at least 1, which every caller checks; the sound plays before the decrement,
// so it plays even when the menu closes.
void Menu::backMenu() {
    playNavigationSound();
    lastOption[currentMenuName] = currentOption;
    currentMenuName = menuStack[menuLevel - 1];
    --menuLevel;
    const auto it = lastOption.find(currentMenuName);
    currentOption = it != lastOption.end() ? it->second : 1;
}

void Menu::playNavigationSound() const {
    if (menuLevel > 0)
        Native::Invoke(Natives::kPlaySound, -1, "NAV_UP_DOWN", "HUD_FRONTEND_DEFAULT_SOUNDSET", 0);
}

void Menu::writeSelectorGlobal(std::uint64_t value) const {
    if (selectorGlobal == 0)
        return;
    // Nothing is written while the global is unknown or the pointer comes back null.
    if (std::uint64_t* global = getGlobalPtr(selectorGlobal))
        *global = value;
}

// Called every frame by EndMenu while the menu is open; closeEffects undoes it when the menu
// closes.
void Menu::blockGameControls() const {
    Native::Invoke(Natives::kCinematicButtonActive, false);
    writeSelectorGlobal(1);
    for (const int control : kBlockedControls)
        Native::Invoke(Natives::kDisableControl, 0, control, true);
}

void Menu::EndMenu() {
    if (menuLevel < 1)
        return;
    // The details go in before the layers are drawn, and the controls are blocked after the
    // drawing.
    drawMenuDetails();
    drawLayers();
    Native::Invoke(Natives::kHideHelpTextThisFrame);
    for (int component = 6; component <= 10; ++component)
        Native::Invoke(Natives::kHideHudComponentThisFrame, component);
    blockGameControls();
    drawButtonHints();
}

// --- rows --------------------------------------------------------------------------------------------

bool Menu::RowVisible(int n) const {
    // A window of maxDisplay rows. With maxDisplay 10, row 4 highlighted shows rows 1-10; row 14
    // highlighted shows rows 5-14, since 14 - 10 < n <= 14.
    return (currentOption <= maxDisplay && n <= maxDisplay) || (currentOption - maxDisplay < n && n <= currentOption);
}

Menu::Row Menu::addRow(const std::string& text, Color highlight, const std::vector<std::string>& rowDetails,
                       float rightRoom) {
    Row row;
    row.n = ++optionCount;
    row.highlighted = currentOption == row.n;
    row.visible = RowVisible(row.n);
    // On the first page the rows stack by runningY. Past it, each row is placed so the highlighted
    // one sits in the last slot: with maxDisplay 10 and row 14 highlighted, row 5 gets slot 0 at
    // headerEndY.
    row.top = currentOption <= maxDisplay
                  ? menuY + runningY
                  : menuY + headerEndY + static_cast<float>(maxDisplay - currentOption - 1 + row.n) * optionHeight;
    row.centre = row.top + 0.0175f;

    if (row.visible) {
        // A row with something at its right edge ends where that begins; one without keeps a margin.
        const float available = rightRoom > 0.0f ? menuWidth - margin - rightRoom : menuWidth - 2.0f * margin;
        const float scale = rowTextScale();
        // Whole characters come off the end until the text fits; three more make room for "...",
        // and more still while the text with its "..." is too wide (what came off may have been
        // colour codes, which take no room).
        std::string shown(visiblePrefix(text, available, scale, optionsFont));
        bool shortened = false;
        while (!shown.empty() && measureText(shown, scale, optionsFont) > available) {
            // LastUtf8CharacterSize removes a whole UTF-8 character, so a multi-byte character is
            // never cut in half.
            shown.resize(shown.size() - LastUtf8CharacterSize(shown));
            shortened = true;
        }
        if (shortened) {
            for (int i = 0; i < 3; ++i)
                shown.resize(shown.size() - LastUtf8CharacterSize(shown));
            while (!shown.empty() && measureText(shown + "...", scale, optionsFont) > available)
                shown.resize(shown.size() - LastUtf8CharacterSize(shown));
            shown += "...";
        }
        // Justify 1 aligns the text left from the menu's left edge plus the margin.
        queueText(DrawLayer::Text, std::move(shown), optionsFont, leftEdge() + margin, row.top,
                  optionTextSize, row.highlighted ? optionsTextSelectColor : optionsTextColor, 1);

        if (row.highlighted) {
            float barY = row.centre;
            if (smoothScrolling) {
                const float frameTime = Native::Float(Natives::kFrameTime);
                // The bar closes the share 1 - smoothFactor^frameTime of its gap each frame, which
                // depends only on elapsed time. With factor 0.001 and 0.016 s frames it closes
                // about 10.5% per frame; one 0.032 s frame closes about 19.8%, the same as two
                // short frames.
                const float keep = powf(smoothFactor, frameTime);
                highlightY = highlightY + (row.centre - highlightY) * (1.0f - keep);
                barY = highlightY;
            }
            queueSprite(DrawLayer::Highlight, highlightTextureIndex, menuX, barY, menuWidth, optionHeight, 0.0f,
                        highlight);
            // Only the highlighted visible row with details of its own replaces the details;
            // otherwise the previous ones stay.
            if (!rowDetails.empty())
                details = rowDetails;
        }
    }
    // runningY grows for every row, visible or not, so the rows of the first page keep their
    // places.
    runningY += optionHeight;
    return row;
}

bool Menu::Option(const std::string& text, Color highlight, const std::vector<std::string>& rowDetails) {
    const Row row = addRow(text, highlight, rowDetails);
    // True only in the frame of a select on this row.
    return optionPress && row.highlighted;
}

bool Menu::Option(const std::string& text, const std::vector<std::string>& rowDetails) {
    return Option(text, scrollerColor, rowDetails);
}

bool Menu::MenuOption(const std::string& text, const std::string& menuName,
                      const std::vector<std::string>& rowDetails) {
    constexpr const char* kMarker = "2";  // the symbol font's submenu arrow
    // RowVisible(optionCount + 1) predicts the number addRow will give this row, so the arrow's
    // room is measured only for a row that will be drawn.
    const float markerRoom = RowVisible(optionCount + 1)
                                 ? 0.5f * rightInset + measureText(kMarker, 0.75f * optionTextSize, 3)
                                 : 0.0f;
    const Row row = addRow(text, scrollerColor, rowDetails, markerRoom);
    if (row.visible)
        queueText(DrawLayer::Text, kMarker, 3, 0.5f * rightInset, row.top, 0.75f * optionTextSize,
                  row.highlighted ? optionsTextSelectColor : optionsTextColor, 2);
    if (optionPress && row.highlighted) {
        // Cleared so that the rows of the menu entered now do not see the same press.
        optionPress = false;
        enterMenu(menuName);
        return true;
    }
    return false;
}

bool Menu::BoolOption(const std::string& text, bool& value, const std::vector<std::string>& rowDetails) {
    const float boxWidth = RowVisible(optionCount + 1) ? 0.0475f / screenRatio() : 0.0f;
    // The box is centred rightInset in from the right edge, so the text must stop half a box width
    // before that point.
    const Row row = addRow(text, scrollerColor, rowDetails, boxWidth > 0.0f ? rightInset + 0.5f * boxWidth : 0.0f);
    if (row.visible) {
        const char* name = row.highlighted ? (value ? "shop_box_tickb" : "shop_box_blankb")
                                           : (value ? "shop_box_tick" : "shop_box_blank");
        queueSprite(DrawLayer::Icon, "commonmenu", name, rightEdge() - rightInset, row.centre, boxWidth, 0.0475f, 0.0f,
                    optionsTextColor);
    }
    if (optionPress && row.highlighted) {
        // A select flips the bound value, and the call reports true so the owner can act on it.
        value = !value;
        return true;
    }
    return false;
}

bool Menu::FloatOption(const std::string& text, float& value, float min, float max, float step,
                       std::function<bool(float&)> onSelect, const std::vector<std::string>& rowDetails) {
    // Digits shown: six less one for every trailing zero of the step in millionths, 2 to 6.
    const float millionths = step * 1000000.0f;
    int steps = static_cast<int>(millionths);
    int zeros = 0;
    // The step's digits shown depend on trailing zeros: 0.25 gives 250000, four zeros, precision
    // 2; 0.0625 gives 62500, two zeros, precision 4. A step of 0 never enters the loop and shows 6
    // digits.
    while (steps != 0 && steps % 10 == 0) {
        steps /= 10;
        ++zeros;
    }
    const int precision = std::clamp(6 - zeros, 2, 6);
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, static_cast<double>(value));
    // One arrow when the value has a range, none when min equals max.
    const int arrows = min != max ? 1 : 0;
    const ValueLayout shown = RowVisible(optionCount + 1) ? layoutOptionValue(buffer, arrows) : ValueLayout{};
    const Row row = addRow(text, scrollerColor, rowDetails, shown.room);
    if (row.visible)
        drawOptionValue(buffer, shown, row);

    if (row.highlighted) {
        if (leftPress) {
            // Left at or below min wraps to max: with min 0, max 1 and step 0.25, a value of 0
            // becomes 1. The flag is consumed, so one press moves one step.
            value = value <= min ? max : value - step;
            leftPress = false;
            return true;
        }
        // A value outside the range is pulled to the opposite end once the row is highlighted and
        // no side press acts.
        if (value < min)
            value = max;
        if (rightPress) {
            value = value >= max ? min : value + step;
            rightPress = false;
            return true;
        }
        if (value > max)
            value = min;
        if (optionPress && onSelect) {
            // onSelect edits a copy, and the value takes the edit only when it returns true.
            float typed = value;
            if (onSelect(typed))
                value = typed;
        }
    }
    return optionPress && row.highlighted;
}

bool Menu::StringArray(const std::string& text, const std::vector<std::string>& items, int& index,
                       const std::vector<std::string>& rowDetails) {
    // max is the last index; with no items it is -1, so every index is invalid.
    const int max = static_cast<int>(items.size()) - 1;
    const bool valid = index >= 0 && index <= max;
    const std::string value = valid ? items[static_cast<std::size_t>(index)] : "error (" + std::to_string(index) + ")";
    const ValueLayout shown = RowVisible(optionCount + 1) ? layoutOptionValue(value, max) : ValueLayout{};
    const Row row = addRow(text, scrollerColor, rowDetails, shown.room);
    if (row.visible)
        drawOptionValue(value, shown, row);
    // An invalid index shows "error (index)" and is neither stepped nor reported.
    if (!valid)
        return false;
    return stepIndex(index, max);
}

bool Menu::stepIndex(int& index, int max) {
    // Tests the row just added, so this must run right after addRow and before any other row.
    const bool highlighted = currentOption == optionCount;
    if (highlighted) {
        if (leftPress) {
            // Wraps both ways: with three items, max is 2, so left from 0 gives 2 and right from 2
            // gives 0.
            index = index > 0 ? index - 1 : max;
            leftPress = false;
            return true;
        }
        if (index < 0)
            index = max;
        if (rightPress) {
            index = index < max ? index + 1 : 0;
            rightPress = false;
            return true;
        }
        if (index > max)
            index = 0;
    }
    return optionPress && highlighted;
}

bool Menu::OptionPlus(const std::string& text, const std::vector<std::string>& extras, bool* highlighted,
                      std::function<void()> onRight, std::function<void()> onLeft, const std::string& title,
                      const std::vector<std::string>& rowDetails) {
    const Row row = addRow(text, scrollerColor, rowDetails);
    // Optional out-pointer: null is allowed and is skipped.
    const bool isHighlighted = currentOption == optionCount;
    if (highlighted)
        *highlighted = isHighlighted;
    if (isHighlighted) {
        // Left takes precedence over right in the same frame. A side without a handler leaves its
        // flag set.
        if (onLeft && leftPress) {
            onLeft();
            leftPress = false;
        } else if (onRight && rightPress) {
            onRight();
            rightPress = false;
        }
    }
    // The extras panel is drawn only for the highlighted row while it is on screen.
    if (isHighlighted && !extras.empty() && row.visible)
        drawOptionPlusExtras(extras, title);
    return optionPress && isHighlighted;
}

void Menu::OptionPlusPanel(const std::vector<std::string>& extras, const std::string& title) {
    // Draws the panel whatever the state of any row.
    drawOptionPlusExtras(extras, title);
}

void Menu::OptionPlusPanel(const std::vector<std::string>& extras, const std::string& title, const PanelChart& chart) {
    drawOptionPlusExtras(extras, title, &chart);
}

}  // namespace Varnel
