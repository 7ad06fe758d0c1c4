/*
 * Turns an entity's script handle into the address of its structure in game memory. The game build
 * picks a row of a version table, and that row says where the game's own function lies relative to
 * a pattern match: either at the match itself or at the target of a call inside it.
 * SetupGetAddressOfEntity stores that function and SetupGetAddressOfEntityFallback stores the host
 * library's exported one. GetAddressOfEntity then prefers the first, falls back to the second, and
 * otherwise returns null.
 */
#include "memory/EntityAddress.h"

#include "memory/MemoryRead.h"
#include "memory/PatternScanner.h"
#include "platform/Platform.h"
#include "util/Logger.h"

namespace {

constexpr const char* kHostLibrary = "ScriptHookV.dll";
constexpr const char* kFallbackName = "?getScriptHandleBaseAddress@@YAPEAEH@Z";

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

// Rows are tried in order and the first whose closed range holds `version` wins; for example, 1005
// selects the row that treats the match itself as the function.
const EntityPatternRow& RowFor(int version) {
    static const EntityPatternRow kRows[] = {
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
    for (const auto& row : kRows) {
        if (version >= row.minVersion && version <= row.maxVersion)
            return row;
    }
    return kRows[3];
}

}  // namespace

namespace EntityAddress {

const Memory::CompiledPattern& PatternFor(int version) { return RowFor(version).pattern; }

}  // namespace EntityAddress

void CEntityAddress::SetupGetAddressOfEntity(int version, const std::uint8_t* match, const std::uint8_t* imageEnd) {
    const EntityPatternRow& row = RowFor(version);
    const std::uint8_t* function = nullptr;
    if (match && row.derivation == Derivation::MatchIsFunction) {
        function = match;
    } else if (match) {
        // The displacement counts from the end of the call, four bytes past it. With
        // displacementAt 6 and displacement 0x100, the function is match + 10 + 0x100. If fewer
        // than four bytes remain before imageEnd, the function stays null.
        if (const auto displacement = Memory::ReadInt32(match + row.displacementAt, imageEnd))
            function = match + row.displacementAt + 4 + *displacement;
    }
    // A null match leaves this pointer null, so lookups go to the fallback.
    entityAddressFn_ = reinterpret_cast<EntityAddressFn>(const_cast<std::uint8_t*>(function));
    if (!entityAddressFn_)
        logger.Write(ERROR, "[Memory] Couldn't find GetAddressOfEntity");
}

void CEntityAddress::SetupGetAddressOfEntityFallback() {
    // Cleared first, so a failed lookup never leaves an earlier pointer in place.
    fallbackFn_ = nullptr;
    if (!Platform::IsModuleLoaded(kHostLibrary)) {
        logger.Write(WARNING, "[Memory] ScriptHookV.dll not found");
        return;
    }
    fallbackFn_ = reinterpret_cast<EntityAddressFn>(Platform::FindProcedure(kHostLibrary, kFallbackName));
    if (!fallbackFn_)
        logger.Write(ERROR, "[Memory] Couldn't get function [{}]", kFallbackName);
}

std::uint8_t* CEntityAddress::GetAddressOfEntity(int handle) const {
    if (entityAddressFn_)
        return entityAddressFn_(handle);
    if (fallbackFn_) {
        // One flag serves both reports: whichever path logs first silences the other for this
        // object's lifetime.
        if (!warned_) {
            logger.Write(WARNING, "[Memory] GetAddressOfEntity: Fallback to getScriptHandleBaseAddress");
            warned_ = true;
        }
        return fallbackFn_(handle);
    }
    if (!warned_) {
        logger.Write(FATAL, "[Memory] GetAddressOfEntity: No method available, returning 0");
        warned_ = true;
    }
    return nullptr;
}
