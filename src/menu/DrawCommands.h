#pragma once
// The menu's drawing as data: a frame's texts, rectangles, sprites and textures, kept in five
// layers that are drawn back to front. The layout fills a DrawList while the menu's body runs;
// ReplayDrawList hands it to the host at the end of the frame and is the only code that draws.
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Varnel {

// Four components 0-255; values read from the settings file are not clamped.
struct Color {
    int R;
    int G;
    int B;
    int A;
    bool operator==(const Color&) const = default;
};

// A text as the layout places it. Font 0 draws large and high: the replay scales it down and moves
// it down a little. A right-aligned text (justify 2) ends at wrapEnd - x, wrapStart being the
// menu's left edge.
struct TextCommand {
    std::string text;
    int font = 0;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    Color color{};
    int justify = 0;  // 0 centred, 1 left, 2 right
    float wrapStart = 0.0f;
    float wrapEnd = 0.0f;
};

// A filled rectangle around its centre.
struct RectCommand {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Color color{};
};

// A sprite of a texture dictionary around its centre; the dictionary is requested while it is not
// loaded, and the sprite shows from the frame after it is.
struct SpriteCommand {
    std::string dict;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;
    Color color{};
};

// A texture the plug-in registered with the host, drawn by the host's own pass above the menu.
struct TextureCommand {
    int id = 0;
    int index = 0;
    int level = 0;
    int time = 0;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float posX = 0.0f;
    float posY = 0.0f;
    float rotation = 0.0f;
    float screenHeightScaleFactor = 0.0f;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

using DrawCommand = std::variant<TextCommand, RectCommand, SpriteCommand>;

// The layers, back to front.
enum class DrawLayer : std::size_t { Background, Bar, Highlight, Icon, Text };
inline constexpr std::size_t kDrawLayerCount = 5;

struct DrawList {
    std::array<std::vector<DrawCommand>, kDrawLayerCount> layers;
    std::vector<TextureCommand> textures;  // drawn before the layers, in the order they came

    void Add(DrawLayer layer, DrawCommand command) {
        layers[static_cast<std::size_t>(layer)].push_back(std::move(command));
    }
    [[nodiscard]] const std::vector<DrawCommand>& Layer(DrawLayer layer) const {
        return layers[static_cast<std::size_t>(layer)];
    }
    // Empties the list and keeps its room for the next frame.
    void Clear() {
        for (auto& layer : layers)
            layer.clear();
        textures.clear();
    }
};

// Draws the list: its textures, then its layers back to front, each in the order it was filled.
void ReplayDrawList(const DrawList& list);

}  // namespace Varnel
