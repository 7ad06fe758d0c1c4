#include "memory/EntityAddress.h"

#include "memory/MemoryRead.h"
#include "memory/PatternScanner.h"
#include "platform/Platform.h"
#include "util/Logger.h"

namespace {

constexpr const char* kHostLibrary = "ScriptHookV.dll";
constexpr const char* kFallbackName = "?getScriptHandleBaseAddress@@YAPEAEH@Z";

EntityAddressFn entityAddressFn = nullptr;
EntityAddressFn fallbackFn = nullptr;
bool warned = false;

// How the function's address follows from the match.
enum class Derivation {
    MatchIsFunction,
    CallTarget,  // target of a call whose 32-bit displacement lies at `displacementAt`
};

struct EntityPatternRow {
    int minVersion;
    int maxVersion;
    Memory::CompiledPattern pattern;
    Derivation derivation;
    int displacementAt;  // for CallTarget: the call instruction ends 4 bytes later
};

const EntityPatternRow& RowFor(int version) {
    static const EntityPatternRow rows[] = {
        {1010, INT32_MAX, Memory::CompiledPattern::FromText("41 8b 4c 1c ? e8"), Derivation::CallTarget, 6},
        {1001, 1009, Memory::CompiledPattern::FromText("83 F9 FF 74 64 41 89 C8"), Derivation::MatchIsFunction, 0},
        {101, 1000,
         Memory::CompiledPattern::FromBytes("\x85\xED\x74\x0F\x8B\xCD\xE8\x00\x00\x00\x00\x48\x8B\xF8\x48\x85\xC0\x74\x2E",
                                            "xxxxxxx????xxxxxxxx"),
         Derivation::CallTarget, 7},
        {INT32_MIN, 100,
         Memory::CompiledPattern::FromBytes("\x83\xF9\xFF\x74\x31\x4C\x8B\x0D\x00\x00\x00\x00\x44\x8B\xC1\x49\x8B\x41\x08",
                                            "xxxxxxxx????xxxxxxx"),
         Derivation::MatchIsFunction, 0},
    };
    for (const auto& row : rows) {
        if (version >= row.minVersion && version <= row.maxVersion)
            return row;
    }
    return rows[3];
}

}  // namespace

namespace EntityAddress {

const Memory::CompiledPattern& PatternFor(int version) { return RowFor(version).pattern; }

void Reset() {
    entityAddressFn = nullptr;
    fallbackFn = nullptr;
    warned = false;
}

}  // namespace EntityAddress

void SetupGetAddressOfEntity(int version, const std::uint8_t* match, const std::uint8_t* imageEnd) {
    const EntityPatternRow& row = RowFor(version);
    const std::uint8_t* function = nullptr;
    if (match && row.derivation == Derivation::MatchIsFunction) {
        function = match;
    } else if (match) {
        if (const auto displacement = Memory::ReadInt32(match + row.displacementAt, imageEnd))
            function = match + row.displacementAt + 4 + *displacement;
    }
    entityAddressFn = reinterpret_cast<EntityAddressFn>(const_cast<std::uint8_t*>(function));
    if (!entityAddressFn)
        logger.Write(ERROR, "[Memory] Couldn't find GetAddressOfEntity");
}

void SetupGetAddressOfEntityFallback() {
    fallbackFn = nullptr;
    if (!Platform::IsModuleLoaded(kHostLibrary)) {
        logger.Write(WARNING, "[Memory] ScriptHookV.dll not found");
        return;
    }
    fallbackFn = reinterpret_cast<EntityAddressFn>(Platform::FindProcedure(kHostLibrary, kFallbackName));
    if (!fallbackFn)
        logger.Write(ERROR, "[Memory] Couldn't get function [{}]", kFallbackName);
}

std::uint8_t* GetAddressOfEntity(int handle) {
    if (entityAddressFn)
        return entityAddressFn(handle);
    if (fallbackFn) {
        if (!warned) {
            logger.Write(WARNING, "[Memory] GetAddressOfEntity: Fallback to getScriptHandleBaseAddress");
            warned = true;
        }
        return fallbackFn(handle);
    }
    if (!warned) {
        logger.Write(FATAL, "[Memory] GetAddressOfEntity: No method available, returning 0");
        warned = true;
    }
    return nullptr;
}
