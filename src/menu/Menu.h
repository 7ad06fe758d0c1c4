#pragma once
// Varnel::Menu: an immediate-mode in-game menu. Every frame the owner calls CheckKeys(), then the
// body of the menu named GetCurrentMenuName() (Title, Subtitle, one option call per row), then
// EndMenu(). Option calls queue their drawing as commands in five layers (menu/DrawCommands.h),
// replayed back to front at the end of the frame; each returns whether the player acted on its row
// in this frame.
#include "menu/DrawCommands.h"
#include "menu/Keys.h"
#include "menu/MenuControls.h"
#include "menu/MenuSettings.h"
#include "menu/ScaleformMovie.h"
#include "menu/ScriptProbe.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Varnel {

// A picture for the side panel, under its text lines: filled boxes placed in fractions of the plot
// (0, 0 its top left corner, 1, 1 its bottom right), drawn with the host's rectangles, and short
// texts on a line above and a line under the plot. Everything stays inside the panel and above the
// bottom of the safe zone, and no text is drawn over another.
struct PanelChart {
    struct Box {
        float left;
        float top;
        float right;
        float bottom;
        Color color;
    };
    // The two lines of texts, above and under the plot.
    enum class Row { Above, Below };
    // How a text finds its place across its line.
    enum class Place {
        // Centred on x when that is free, else at the free place nearest to it; left out when its
        // line has no room left. Placed in the order given, after the ticks.
        Near,
        // An axis label, centred on x or not at all. A row's ticks are thinned evenly (every second,
        // every third, ...) until none comes near another; the last tick always stays. The plot is
        // made narrower, when needed, so that a tick's text fits in the panel centred on its tick.
        Tick,
    };
    struct Label {
        std::string text;
        float x;  // across the plot
        Row row;
        Color color;
        Place place = Place::Near;
    };
    float plotHeight = 0.0f;     // share of the screen's height; 0 draws nothing
    std::vector<Box> boxes;      // in order: each over the ones before it
    std::vector<Label> labels;   // over every box
};

class Menu {
public:
    Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    ~Menu() = default;

    // --- set-up, once, in this order ---------------------------------------------------------
    void SetOpenCallback(std::function<void()> callback) { onOpen = std::move(callback); }
    void SetExitCallback(std::function<void()> callback) { onExit = std::move(callback); }
    // Full path of settings_menu.ini.
    void SetSettingsFile(std::string path) { settings.path = std::move(path); }
    // Leaves the menu closed.
    void Initialize();
    // Finds the selector global: waits for the host's selector script up to 10 s, yielding to the
    // host between looks. When it is not loaded by then, the menu looks again (without waiting)
    // each time it opens, until it is. Nothing to do once the global is known.
    void FindSelectorGlobal();
    // Reads settings_menu.ini into the bindings and members; menuX is the left edge afterwards.
    void ReadSettings();

    // --- per frame -----------------------------------------------------------------------------
    // Input step: cheat text, open/close, navigation. Runs open or closed.
    void CheckKeys();
    // Draws the queued frame and applies the per-frame effects on the game; nothing when closed.
    void EndMenu();
    [[nodiscard]] const std::string& GetCurrentMenuName() const { return currentMenuName; }
    // Forgets what this frame's body has queued so far (draws, details): a body that entered
    // another submenu laid out its later rows with that submenu's row, so its drawing is dropped
    // and the entered submenu's body draws the frame instead.
    void DiscardFrame();

    // --- body operations -------------------------------------------------------------------------
    // Starts the frame's layout: resets the row count and position. Call before any option.
    void Title(const std::string& title, const std::string& textureDict, const std::string& textureName,
               float textSize);
    // Fits the text size to the menu width and uses the title texture.
    void Title(const std::string& title);
    void Subtitle(const std::string& text);
    // True when select was pressed on this row.
    bool Option(const std::string& text, Color highlight, const std::vector<std::string>& details = {});
    bool Option(const std::string& text, const std::vector<std::string>& details = {});
    // True when select was pressed; `menuName` is shown from now on.
    bool MenuOption(const std::string& text, const std::string& menuName,
                    const std::vector<std::string>& details = {});
    // True when select was pressed; `value` was inverted.
    bool BoolOption(const std::string& text, bool& value, const std::vector<std::string>& details = {});
    // True when left or right stepped `value`, or select was pressed (then `onSelect` may replace it).
    // Steps are not clamped: a value outside [min, max] jumps to the opposite bound when next shown.
    bool FloatOption(const std::string& text, float& value, float min, float max, float step,
                     std::function<bool(float&)> onSelect, const std::vector<std::string>& details = {});
    // True when left or right stepped `index`, or select was pressed; an index outside the items
    // shows "error (index)" and returns false.
    bool StringArray(const std::string& text, const std::vector<std::string>& items, int& index,
                     const std::vector<std::string>& details = {});
    // True when select was pressed. Left and right call the callbacks (at most one per frame); the
    // side panel shows `extras` while the row is highlighted.
    bool OptionPlus(const std::string& text, const std::vector<std::string>& extras, bool* highlighted,
                    std::function<void()> onRight, std::function<void()> onLeft, const std::string& title,
                    const std::vector<std::string>& details = {});
    // Draws the side panel now, for a row the caller knows is highlighted.
    void OptionPlusPanel(const std::vector<std::string>& extras, const std::string& title);
    // The same with `chart` drawn under the panel's lines.
    void OptionPlusPanel(const std::vector<std::string>& extras, const std::string& title, const PanelChart& chart);
    // Whether row n of this frame (1-based; the next is optionCount + 1) is drawn: the window of
    // maxDisplay rows that holds the highlighted one. A caller skips texts no one will see.
    [[nodiscard]] bool RowVisible(int n) const;
    // What the last EndMenu that drew handed to the host, as commands; empty before the first.
    [[nodiscard]] const DrawList& LastDrawnFrame() const { return drawnFrame_; }

    // --- members, in this order; the owner and the settings reader set them --------------------------
    std::string imgPrefix = "!IMG:";
    std::string sprPrefix = "!SPR:";
    float highlightY = 0.0f;
    float menuX = 0.0f;  // horizontal centre once the owner has moved it from the left edge
    float menuY = 0.0f;  // top edge
    std::string cheatString;
    Color titleTextColor = {255, 255, 255, 255};
    Color titleBackgroundColor = {255, 255, 255, 255};
    int titleFont = 1;
    Color optionsTextColor = {255, 255, 255, 255};
    Color optionsBackgroundColor = {0, 0, 0, 255};
    Color optionsTextSelectColor = {0, 0, 0, 255};
    Color scrollerColor = {255, 255, 255, 255};
    int optionsFont = 0;
    bool smoothScrolling = false;
    float smoothFactor = 0.00001f;  // fraction of the distance left after one second of gliding
    // Host script global held at 1 while open; 0 = none. Searched for only while 0.
    std::uint16_t selectorGlobal = 0;
    SelectorSearch selectorSearch;
    ScaleformMovie buttonHints{"instructional_buttons"};
    MenuControls controls;
    KeyReleases keyReleases;  // the one-shot key release test the configuration search reads through
    MenuSettings settings;
    std::function<void()> onOpen;
    std::function<void()> onExit;
    std::vector<std::string> details;  // detail lines of the highlighted row, this frame
    float margin = 0.005f;
    float rightInset = 0.015f;
    float menuWidth = 0.225f;  // recomputed from the aspect ratio on opening
    float baseMenuWidth = 0.225f;
    float optionHeight = 0.035f;
    float optionTextSize = 0.45f;
    float rowCentreOffset = 0.0175f;
    float titleHeight = 0.1f;
    float titleTextSize = 1.15f;
    float titleTextOffset = 0.015f;
    float titleCentreOffset = 0.05f;
    float subtitleHeight = 0.035f;
    float subtitleCentreOffset = 0.0175f;
    float subtitleTextSize = 0.45f;
    float detailLineHeight = 0.025f;
    int maxDisplay = 10;
    float runningY = 0.0f;  // next row's top, relative to menuY
    int optionCount = 0;    // rows so far in this frame
    int currentOption = 0;  // highlighted row, 1-based
    bool optionPress = false;  // one-frame pulse
    bool leftPress = false;    // held until a stepping row consumes it
    bool rightPress = false;
    std::string menuStack[255];
    std::string currentMenuName;
    std::unordered_map<std::string, int> lastOption;
    int menuLevel = 0;  // 0 = closed
    float headerEndY = 0.0f;
    std::uint64_t delayStart;  // tick count of the last navigation action
    std::vector<int> delays = {240, 120, 75, 40, 20, 10};  // key repeat, slowest first
    int baseDelay = 240;
    int currentDelay = 240;
    bool controllerAllowed = true;
    std::vector<std::string> textureNames = {"", "gradient_nav", "interaction_bgd", "gradient_bgd", "gradient_nav"};
    std::vector<std::string> textureDicts = {"", "commonmenu", "commonmenu", "commonmenu", "commonmenu"};
    int titleTextureIndex = 2;
    int backgroundTextureIndex = 3;
    int highlightTextureIndex = 4;

private:
    // The aspect ratio the layout sizes are made for (16:9).
    static constexpr float kWideAspect = 1.7777778f;
    // Text widths kept at most; the cache starts over when it is full.
    static constexpr std::size_t kMaxRememberedWidths = 4096;

    // A text width the host gave, by text, font and scale.
    struct WidthKey {
        std::string text;
        int font = 0;
        float scale = 0.0f;
        bool operator==(const WidthKey&) const = default;
    };
    struct WidthKeyHash {
        std::size_t operator()(const WidthKey& key) const noexcept;
    };
    // The host measures the same texts every frame (rows, wrapped details, titles); their widths only
    // change with the screen, so they are kept from the opening of the menu to its next opening.
    mutable std::unordered_map<WidthKey, float, WidthKeyHash> widths_;
    DrawList frame_;       // this frame's drawing, filled by the body and EndMenu
    DrawList drawnFrame_;  // the frame drawn last; its room is reused for the next
    std::string hashedCheat_;  // the cheat text whose host hash is cheatHash_
    int cheatHash_ = 0;

    // Where the row just counted sits and whether it is drawn.
    struct Row {
        int n = 0;
        bool highlighted = false;
        bool visible = false;
        float top = 0.0f;
        float centre = 0.0f;
    };

    // --- engine ------------------------------------------------------------------------------------
    void handleNavigation();
    void OpenMenu();
    void CloseMenu();
    void closeEffects();
    void enterMenu(const std::string& name);
    void backMenu();
    void playNavigationSound() const;
    void blockGameControls() const;
    void writeSelectorGlobal(std::uint64_t value) const;
    // Counts and lays out a row; its text is shortened to end before `rightRoom`, the width at the
    // menu's right edge that the row's value, check box or submenu marker takes.
    Row addRow(const std::string& text, Color highlight, const std::vector<std::string>& rowDetails,
               float rightRoom = 0.0f);
    bool stepIndex(int& index, int max);

    // --- drawing -------------------------------------------------------------------------------------
    [[nodiscard]] float measureText(const std::string& text, float scale, int font) const;
    // Lines of `text` broken at spaces within maxWidth; at most maxLines of them. When wordLimit is
    // above 0 (text to be shown), words wider than wordLimit are cut to their visible prefix and a
    // word wider than maxWidth is broken into pieces that fit.
    [[nodiscard]] std::vector<std::string> wrapText(float maxWidth, std::string_view text, float scale, int font,
                                                    std::size_t maxLines = SIZE_MAX, float wordLimit = 0.0f) const;
    // Bytes of the longest start of `word`, whole characters, no wider than maxWidth; at least one
    // character.
    [[nodiscard]] std::size_t fittingPrefix(std::string_view word, float maxWidth, float scale, int font) const;
    // The lines of a left-aligned block whose first line's top is `top`, one every `lineHeight`:
    // those whose line ends above `bottom`, no word longer than the screen can show.
    [[nodiscard]] std::vector<std::string> wrapShown(float maxWidth, std::string_view text, float scale, int font,
                                                     float top, float lineHeight, float bottom) const;
    // The lowest y, as the menu places its draws, that still lies in the player's safe zone: the host
    // moves the menu's draws in by the zone's margin, (1 - size) / 2, so this is the zone's size
    // (1 at its largest). Asked of the host each time.
    [[nodiscard]] float shownBottom() const;
    // A text grows no narrower as it grows longer: the first of its starts of 256, 512, 1024, ...
    // bytes (cut between characters) that is wider than maxWidth, beyond which nothing of a
    // left-aligned text within maxWidth can be shown; the whole text when none is.
    [[nodiscard]] std::string_view visiblePrefix(std::string_view text, float maxWidth, float scale,
                                                 int font) const;
    void fitTitle(std::string& title, float& scale, float startScale) const;
    // Size of row-font text as drawText draws it.
    [[nodiscard]] float rowTextScale() const;
    [[nodiscard]] float leftEdge() const { return menuX - 0.5f * menuWidth; }
    [[nodiscard]] float rightEdge() const { return menuX + 0.5f * menuWidth; }
    // Dictionary and name of an entry of the texture table; empty for an index outside it.
    [[nodiscard]] std::pair<std::string, std::string> texture(int textureIndex) const;
    // Horizontal over vertical pixel count of the screen.
    [[nodiscard]] static float screenRatio();
    void queueText(DrawLayer layer, std::string text, int font, float x, float y, float scale, Color color,
                   int justify);
    void queueSprite(DrawLayer layer, int textureIndex, float x, float y, float width, float height, float rotation,
                     Color color);
    void queueSprite(DrawLayer layer, std::string dict, std::string name, float x, float y, float width,
                     float height, float rotation, Color color);
    void queueRect(DrawLayer layer, float x, float y, float width, float height, Color color);
    // A row's value as drawOptionValue lays it out: the text's width, each arrow's width (0 without
    // arrows), and the room from the menu's right edge to the left arrow or the text's start.
    struct ValueLayout {
        float width = 0.0f;
        float arrowWidth = 0.0f;
        float room = 0.0f;
    };
    [[nodiscard]] ValueLayout layoutOptionValue(const std::string& text, int arrows);
    void drawOptionValue(const std::string& text, const ValueLayout& value, const Row& row);
    void drawMenuDetails();
    void drawMenuDetails(const std::vector<std::string>& lines, float y0);
    void drawOptionPlusExtras(const std::vector<std::string>& extras, const std::string& title,
                              const PanelChart* chart = nullptr);
    void drawOptionPlusTitle(const std::string& title);
    void drawOptionPlusText(const std::string& line, float& h, float bottom);
    void drawOptionPlusSprite(const std::string& line, float& h);
    void drawOptionPlusImage(const std::string& line, float& h);
    void drawOptionPlusFormatError(const std::string& line, float& h);
    // The chart under the panel's lines, ending at or above `bottom` (shownBottom()).
    void drawPanelChart(const PanelChart& chart, float& h, float bottom);
    void drawLayers();
    void drawButtonHints();
};

}  // namespace Varnel
