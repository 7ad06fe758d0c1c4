// The host's script program table and the "selector" program, rebuilt at the start of every frame
// from the chosen set-up and the game version (whose table reference differs from build 1000 on).
#include "ScriptPrograms.h"

#include "GameHash.h"
#include "Registry.h"

#include <array>
#include <climits>
#include <stdexcept>
#include <cstring>
#include <string>
#include <vector>

namespace sim {

namespace {

// Bytecode is split into pages of at most this size; e.g. a codeSize of 40000 gives pages of
// 16384, 16384 and 7232 bytes.
constexpr std::size_t kPageSize = 0x4000;
constexpr std::size_t kReferenceAt = 0x100;  // the code that references the table
// The planted reference at offset 0x100 points here. Every byte before this offset is refilled
// each frame.
constexpr std::size_t kTableAt = 0x800;      // the table header

// Byte sequences are kept scrambled, so the plain bytes appear nowhere in the executable but in
// the arena (the Wine stand-in scans its whole image).
constexpr unsigned char kScramble = 0x5A;
constexpr std::array<unsigned char, 13> kReferenceBefore1000 = {
    0x48 ^ kScramble, 0x03 ^ kScramble, 0x15 ^ kScramble, kScramble, kScramble, kScramble, kScramble,
    0x4C ^ kScramble, 0x23 ^ kScramble, 0xC2 ^ kScramble, 0x49 ^ kScramble, 0x8B ^ kScramble, 0x08 ^ kScramble};
constexpr std::array<unsigned char, 17> kReferenceFrom1000 = {
    0x48 ^ kScramble, 0x03 ^ kScramble, 0x05 ^ kScramble, kScramble, kScramble, kScramble, kScramble,
    0x4C ^ kScramble, 0x85 ^ kScramble, 0xC0 ^ kScramble, 0x0F ^ kScramble, 0x84 ^ kScramble, 0x10 ^ kScramble,
    kScramble, kScramble, kScramble, 0xE9 ^ kScramble};
// The selector script's global access: bytes 26-27 and 29 are filled with the index.
constexpr std::array<unsigned char, 31> kSelectorCode = {
    0x38 ^ kScramble, 0x25 ^ kScramble, 0x13 ^ kScramble, 0x2C ^ kScramble, 0x09 ^ kScramble, 0x01 ^ kScramble,
    0x02 ^ kScramble, 0x06 ^ kScramble, 0x2A ^ kScramble, 0x56 ^ kScramble, 0x09 ^ kScramble, 0x00 ^ kScramble,
    0x38 ^ kScramble, 0x25 ^ kScramble, 0x13 ^ kScramble, 0x2C ^ kScramble, 0x09 ^ kScramble, 0x03 ^ kScramble,
    0x04 ^ kScramble, 0x06 ^ kScramble, 0x1F ^ kScramble, 0x56 ^ kScramble, 0x06 ^ kScramble, 0x00 ^ kScramble,
    0x38 ^ kScramble, 0x52 ^ kScramble, kScramble, kScramble, 0x42 ^ kScramble, kScramble, 0x2E ^ kScramble};
// The index is split into globalIndex - 0x21 in the 16-bit field plus this byte; e.g. the default
// 17250 stores 17217 in bytes 26-27.
constexpr unsigned char kIndexAddend = 0x21;  // the byte at + 29; the 16-bit value holds the rest

// One page-aligned block of static storage that holds the planted reference and the table header;
// the frame step reports it as the image when no image has been set.
alignas(4096) unsigned char arena[4096];

// One table row before it is packed into 16 bytes, with the program pointer at offset 0 and the
// name hash at offset 12.
struct Entry {
    const unsigned char* program;
    std::uint32_t hash;
};

struct ProgramState;
void BuildCode(ProgramState& state);

// Made with the code of its (default) selector program, as the host has it from the start.
struct ProgramState {
    // Building in the constructor gives the selector header valid pages before any `selector`
    // command has run.
    ProgramState() { BuildCode(*this); }
    // Copies are deleted because `selector` stores a pointer to this object's own pagePointers,
    // and each of those points into its own pages.
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    SelectorProgram setup;
    // Reassigned each frame; the table header in the arena points at its data, so it must stay
    // unchanged while the plug-in reads that frame's table.
    std::vector<unsigned char> entries;              // 16 bytes per entry
    std::array<unsigned char, 64> selector{};        // the program header
    std::vector<std::vector<unsigned char>> pages;   // code pages
    std::vector<unsigned char*> pagePointers;
    std::array<unsigned char, 64> otherProgram{};    // a loaded program of another script
};

ProgramState& State() { return Host::Get().Model<ProgramState>(); }

template <typename T>
void Put(unsigned char* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

template <std::size_t N>
void Unscramble(unsigned char* at, const std::array<unsigned char, N>& bytes) {
    for (std::size_t i = 0; i < N; ++i)
        at[i] = static_cast<unsigned char>(bytes[i] ^ kScramble);
}

void BuildCode(ProgramState& state) {
    const SelectorProgram& setup = state.setup;
    // A zero or negative codeSize gives no pages, an empty pointer array and no planted sequence.
    const std::size_t size = setup.codeSize > 0 ? static_cast<std::size_t>(setup.codeSize) : 0;
    state.pages.clear();
    state.pagePointers.clear();
    // Every page is a separate allocation, as the host's are; the last one holds the remainder.
    for (std::size_t start = 0; start < size; start += kPageSize) {
        std::vector<unsigned char> page(std::min(kPageSize, size - start));
        for (std::size_t i = 0; i < page.size(); ++i)
            page[i] = static_cast<unsigned char>(0x2D + (start + i) % 7);  // filler opcodes
        state.pages.push_back(std::move(page));
    }
    if (setup.patternAt >= 0) {
        std::array<unsigned char, 31> code{};
        Unscramble(code.data(), kSelectorCode);
        Put<std::uint16_t>(code.data() + 26, static_cast<std::uint16_t>(setup.globalIndex - kIndexAddend));
        code[29] = kIndexAddend;
        // Each byte is placed through its page and offset, so the 31-byte sequence may straddle
        // two pages. Bytes past codeSize are dropped, which truncates a sequence that starts near
        // the end. E.g. the default patternAt of 20000 lands in page 1 at offset 3616.
        for (std::size_t i = 0; i < code.size(); ++i) {
            const std::size_t at = static_cast<std::size_t>(setup.patternAt) + i;
            if (at < size)
                state.pages[at / kPageSize][at % kPageSize] = code[i];
        }
    }
    for (auto& page : state.pages)
        state.pagePointers.push_back(page.data());
    state.selector.fill(0);
    // Header layout: a pointer to the page pointer array at offset 16 and the code size at offset
    // 28; every other byte is zero.
    Put<unsigned char**>(state.selector.data() + 16, state.pagePointers.data());
    Put<std::int32_t>(state.selector.data() + 28, setup.codeSize);
}

void BuildTable(const Host& host) {
    auto& state = State();
    const auto frame = static_cast<std::int64_t>(host.Frame());
    const SelectorProgram& setup = state.setup;

    // The rows are, in order, main, shop_controller with a null program, selector when listed, and
    // blip_controller, so the count is 3 or 4.
    std::vector<Entry> entries = {{state.otherProgram.data(), GameHash("main")},
                                  {nullptr, GameHash("shop_controller")}};
    // A listedFrame of -1 keeps the row out. A listed row has a null program until loadedFrame;
    // e.g. listed=0 loaded=5 gives a null pointer in frames 0 to 4. A loadedFrame earlier than
    // listedFrame still shows the row only from listedFrame.
    if (setup.listedFrame >= 0 && frame >= setup.listedFrame) {
        const bool loaded = setup.loadedFrame >= 0 && frame >= setup.loadedFrame;
        entries.push_back({loaded ? state.selector.data() : nullptr, GameHash("selector")});
    }
    entries.push_back({state.otherProgram.data(), GameHash("blip_controller")});
    state.entries.assign(entries.size() * 16, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Put(state.entries.data() + i * 16, entries[i].program);
        Put(state.entries.data() + i * 16 + 12, entries[i].hash);
    }

    // Refilled before each planting, so the reference bytes for the configured game version
    // replace whatever was there.
    std::memset(arena, 0xCC, kTableAt);
    PlantScriptTableReference(arena + kReferenceAt, host.Config().gameVersion);
    unsigned char* table = arena + kTableAt;
    Put<const unsigned char*>(table, state.entries.data());
    // Table header layout: the entries pointer at offset 0 and the row count at offset 24.
    Put<std::int32_t>(table + 24, static_cast<std::int32_t>(entries.size()));
}

void Install(Host& host) {
    // The step captures the host by reference, so the host must outlive every frame that runs it.
    host.AddFrameStep([&host] {
        // The arena becomes the image only when no other part has set one. The table is rebuilt in
        // every frame, so set-up changes and frame-dependent listing take effect at the start of a
        // frame.
        if (host.imageBase == 0) {
            host.imageBase = ScriptArenaBase();
            host.imageSize = ScriptArenaSize();
        }
        BuildTable(host);
    });
}

const Registration part(Install);

// "never" maps to -1, which BuildTable reads as no frame; any other text goes through ParseInt.
std::int64_t FrameOption(const std::string& value) { return value == "never" ? -1 : ParseInt(value); }

const Registration selectorCommand("selector",
    "selector [listed=N|never] [loaded=N|never] [index=N] [size=N] [at=N|none] — the \"selector\" script of the host",
    [](Host&, const CommandArgs& args, std::ostream&) {
    // Starting from the current set-up keeps every option that is not given. The index is cast to
    // 16 bits, so e.g. 70000 becomes 4464.
    SelectorProgram setup = GetSelectorProgram();
    for (const std::string& arg : args) {
        const auto eq = arg.find('=');
        if (eq == std::string::npos)
            throw ScenarioError("selector [listed=N|never] [loaded=N|never] [index=N] [size=N] [at=N|none]");
        const std::string key = arg.substr(0, eq);
        const std::string value = arg.substr(eq + 1);
        if (key == "listed")
            setup.listedFrame = FrameOption(value);
        else if (key == "loaded")
            setup.loadedFrame = FrameOption(value);
        else if (key == "index")
            setup.globalIndex = static_cast<std::uint16_t>(ParseInt(value));
        else if (key == "size")
            setup.codeSize = ParseInt(value);
        else if (key == "at")
            setup.patternAt = value == "none" ? -1 : ParseInt(value);
        else
            throw ScenarioError("unknown selector option: '" + arg + "'");
    }
    // The code is rebuilt at once; the table follows at the next frame step.
    SetSelectorProgram(setup);
});

const Registration dump([](Host& host, nlohmann::json& state) {
    // null until the plug-in has asked for the selector global.
    const std::uint64_t* global = host.FindGlobal(GetSelectorProgram().globalIndex);
    // The global's 64-bit value is written as a JSON number, or null when FindGlobal returns none.
    state["globals"]["selector"] = global ? nlohmann::json(*global) : nlohmann::json(nullptr);
});

}  // namespace

std::size_t PlantScriptTableReference(unsigned char* at, int gameVersion) {
    std::size_t size = 0;
    if (gameVersion < 1000) {
        Unscramble(at, kReferenceBefore1000);
        size = kReferenceBefore1000.size();
    } else {
        Unscramble(at, kReferenceFrom1000);
        size = kReferenceFrom1000.size();
    }
    // The displacement is measured from at + 7 and stored in bytes 3 to 6; e.g. with at = arena +
    // 0x100 it is 0x800 - 0x107 = 0x6F9.
    const std::intptr_t displacement =
        reinterpret_cast<std::intptr_t>(arena + kTableAt) - reinterpret_cast<std::intptr_t>(at + 7);
    // A location out of 32-bit reach of the table throws instead of storing a truncated value.
    if (displacement < INT32_MIN || displacement > INT32_MAX)
        throw std::logic_error("script table reference out of 32-bit reach");
    Put<std::int32_t>(at + 3, static_cast<std::int32_t>(displacement));
    return size;
}

void SetSelectorProgram(const SelectorProgram& program) {
    State().setup = program;
    BuildCode(State());
}

const SelectorProgram& GetSelectorProgram() { return State().setup; }

std::uintptr_t ScriptArenaBase() { return reinterpret_cast<std::uintptr_t>(arena); }
std::size_t ScriptArenaSize() { return sizeof arena; }

}  // namespace sim
