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

}  // namespace

nlohmann::json State(Host& host) {
    using nlohmann::json;
    json unknown = json::array();
    for (const auto hash : host.UnknownNatives())
        unknown.push_back(HashText(hash));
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
    };
    for (const auto& section : DumpSections())
        section(host, state);
    return state;
}

void WriteState(Host& host, const std::filesystem::path& file) {
    const std::string text = State(host).dump(2) + "\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write '" + Utf8FromPath(file) + "'");
}

}  // namespace sim
