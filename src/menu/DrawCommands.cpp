// The replay of a frame's draw list: the one place that hands the menu's drawing to the host.
#include "menu/DrawCommands.h"

#include "host/Native.h"
#include "host/ScriptHook.h"
#include "menu/MenuNatives.h"

namespace Varnel {

namespace {

void Draw(const TextCommand& text) {
    if (text.justify == 2)
        Native::Invoke(Natives::kSetTextWrap, text.wrapStart, text.wrapEnd - text.x);
    Native::Invoke(Natives::kSetTextJustification, text.justify);
    Native::Invoke(Natives::kSetTextFont, text.font);
    // Font 0 draws large and high: it is scaled down and moved down a little.
    Native::Invoke(Natives::kSetTextScale, 0.0f, text.font == 0 ? text.scale * 0.75f : text.scale);
    Native::Invoke(Natives::kSetTextColour, text.color.R, text.color.G, text.color.B, text.color.A);
    Native::Invoke(Natives::kBeginTextDisplay, "STRING");
    Native::Invoke(Natives::kAddTextString, text.text.c_str());
    Native::Invoke(Natives::kEndTextDisplay, text.x, text.font == 0 ? text.y + 0.003f : text.y, 0);
}

void Draw(const RectCommand& rect) {
    Native::Invoke(Natives::kDrawRect, rect.x, rect.y, rect.width, rect.height, rect.color.R, rect.color.G,
                   rect.color.B, rect.color.A, 0);
}

void Draw(const SpriteCommand& sprite) {
    if (Native::Bool(Natives::kTextureDictLoaded, sprite.dict.c_str()))
        Native::Invoke(Natives::kDrawSprite, sprite.dict.c_str(), sprite.name.c_str(), sprite.x, sprite.y,
                       sprite.width, sprite.height, sprite.rotation, sprite.color.R, sprite.color.G, sprite.color.B,
                       sprite.color.A, 0, 0);
    else
        Native::Invoke(Natives::kRequestTextureDict, sprite.dict.c_str(), 0);
}

void Draw(const TextureCommand& texture) {
    drawTexture(texture.id, texture.index, texture.level, texture.time, texture.sizeX, texture.sizeY,
                texture.centerX, texture.centerY, texture.posX, texture.posY, texture.rotation,
                texture.screenHeightScaleFactor, texture.r, texture.g, texture.b, texture.a);
}

}  // namespace

void ReplayDrawList(const DrawList& list) {
    // Textures are drawn by the host's own pass, apart from the script's aligned drawing.
    for (const TextureCommand& texture : list.textures)
        Draw(texture);
    Native::Invoke(Natives::kSetDrawAlign, 76, 84);
    Native::Invoke(Natives::kSetDrawAlignParams, 0.0f, 0.0f, 0.0f, 0.0f);
    for (const auto& layer : list.layers) {
        for (const DrawCommand& command : layer)
            std::visit([](const auto& drawn) { Draw(drawn); }, command);
    }
    Native::Invoke(Natives::kResetDrawAlign);
}

}  // namespace Varnel
