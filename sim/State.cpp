#include "State.h"

#include "Registry.h"
#include "Utf8Path.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace sim {

namespace {

std::string HashText(std::uint64_t hash) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, hash);
    return text;
}

// Length of the well-formed UTF-8 character at `at` (no overlong form, no surrogate, nothing above
// U+10FFFF), or 0 when the byte there does not start one.
std::size_t Utf8CharLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const auto in = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
    const unsigned lead = byte(at);
    if (lead < 0x80)
        return 1;
    // The allowed range of the second byte depends on the lead byte; later bytes are 80..BF.
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (in(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (in(lead, 0xE0, 0xEF)) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (in(lead, 0xF0, 0xF4)) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (!in(byte(at + 1), low, high))
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!in(byte(at + i), 0x80, 0xBF))
            return 0;
    return length;
}

// The text with every byte that is not part of a UTF-8 character written as \xNN (JSON holds only
// Unicode text; the game's texts are bytes).
std::string EscapeNonUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text, i);
        if (length == 0) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += escaped;
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

// The same value with every string and object key made writable as JSON.
nlohmann::json Writable(const nlohmann::json& value) {
    if (value.is_string())
        return EscapeNonUtf8(value.get_ref<const std::string&>());
    if (value.is_array()) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& element : value)
            array.push_back(Writable(element));
        return array;
    }
    if (value.is_object()) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, element] : value.items())
            object[EscapeNonUtf8(key)] = Writable(element);
        return object;
    }
    return value;
}

}  // namespace

nlohmann::json State(Host& host) {
    using nlohmann::json;
    json unknown = json::array();
    for (const auto hash : host.UnknownNatives())
        unknown.push_back(HashText(hash));
    json wrongCounts = json::array();
    for (const auto& wrong : host.WrongArgumentCounts())
        wrongCounts.push_back({{"native", HashText(wrong.hash)}, {"arguments", wrong.count}});
    json state = {
        {"frame", host.Frame()},
        {"timeMs", host.ElapsedMs()},
        {"gameVersion", host.Config().gameVersion},
        {"vehicles", json::object()},
        {"player", {{"vehicle", nullptr}, {"seat", nullptr}}},
        {"notifications", json::array()},
        {"lastFrame", {{"texts", json::array()}, {"rects", json::array()}, {"sprites", json::array()}}},
        {"globals", {{"selector", nullptr}}},
        {"unknownNatives", std::move(unknown)},
        {"wrongArgumentCounts", std::move(wrongCounts)},
    };
    for (const auto& section : DumpSections())
        section(host, state);
    return state;
}

std::string StateText(Host& host) { return Writable(State(host)).dump(2) + "\n"; }

void WriteState(Host& host, const std::filesystem::path& file) {
    const std::string text = StateText(host);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write '" + Utf8FromPath(file) + "'");
}

}  // namespace sim
