// The selector probe against the simulated host's script program table: the byte-pattern search,
// the page-by-page scan of the selector program, the waits for the program with their 10 s
// deadline in virtual time, the table reference of each game version, the cache.
#include "MenuHarness.h"

#include "menu/ScriptProbe.h"
#include "platform/Platform.h"

namespace {

using menutest::Frames;

TEST(ScriptProbeTest, FindPatternMatchesBytesAndWildcards) {
    const unsigned char bytes[] = {0x10, 0x48, 0x03, 0x15, 0xAA, 0x4C};
    struct Case {
        const char* pattern;
        int offset;  // -1: no match
    };
    const std::vector<Case> cases = {
        {"48 03", 1},
        {"48 ? 15", 1},
        {"48 ?? 15 ?", 1},
        {"4c", 5},             // hexadecimal in either case; the last byte
        {"4C 00", -1},         // would run past the end
        {"10 48 03 15 AA 4C", 0},
        {"10 48 03 15 AA 4C ?", -1},  // longer than the range
        {"AA 4D", -1},
        {"ZZ 48", -1},         // not hexadecimal: matches nothing
        {"0x48", -1},          // nor is a C prefix part of a token
        {"148 03", 1},         // the low 8 bits of a wider token, as the memory scanner reads it
    };
    for (const Case& c : cases) {
        const unsigned char* match = Varnel::FindPattern(c.pattern, bytes, sizeof bytes);
        EXPECT_EQ(match ? match - bytes : -1, c.offset) << c.pattern;
    }
    EXPECT_EQ(Varnel::FindPattern("48", bytes, 1), nullptr) << "only [start, start + size) is searched";
}

TEST(ScriptProbeTest, NameHashIsTheHostsOneAtATimeHashOfTheLowerCasedName) {
    EXPECT_EQ(Varnel::ScriptNameHash("selector"), Varnel::ScriptNameHash("SeLeCtOr"));
    EXPECT_EQ(Varnel::ScriptNameHash(""), 0u);
    EXPECT_EQ(Varnel::ScriptNameHash("a"), 0xCA2E9442u);
}

// Runs FindScriptProgram and the page scan on the script fiber for one set-up.
struct ProbeRun {
    const unsigned char* program = nullptr;
    std::uint16_t global = 0;
    std::uint64_t waitedMs = 0;
    std::uint64_t frames = 0;
    bool done = false;

    ProbeRun(const sim::SelectorProgram& setup, int gameVersion = 102) {
        menutest::StartScript(
            [this] {
                const std::uint64_t start = Platform::SteadyClockMs();
                const std::uint64_t frame = sim::Host::Get().Frame();
                program = Varnel::FindScriptProgram("selector");
                global = Varnel::ScanSelectorGlobal(program);
                waitedMs = Platform::SteadyClockMs() - start;
                frames = sim::Host::Get().Frame() - frame;
                done = true;
            },
            nullptr, gameVersion);
        sim::SetSelectorProgram(setup);
        for (int i = 0; i < 2000 && !done; ++i)
            Frames(1);
    }
};

sim::SelectorProgram Program(std::int32_t size, std::int64_t at) {
    sim::SelectorProgram setup;
    setup.codeSize = size;
    setup.patternAt = at;
    setup.globalIndex = 17250;
    return setup;
}

TEST(ScriptProbeTest, SelectorCodeIsScannedPageByPage) {
    struct Case {
        const char* what;
        std::int32_t size;
        std::int64_t at;
        std::uint16_t global;
    };
    const std::vector<Case> cases = {
        {"middle page", 40000, 20000, 17250},
        {"remainder page", 40000, 32768 + 100, 17250},
        {"ending with the code", 40000, 40000 - 31, 17250},
        {"first of two full pages", 32768, 100, 17250},
        // A code size of an exact multiple of 16384 ends with a full page, which holds code too.
        {"last of two full pages", 32768, 16384 + 100, 17250},
        {"ending with two full pages", 32768, 32768 - 31, 17250},
        {"single full page", 16384, 0, 17250},
        {"across a page end", 40000, 16384 - 10, 0},
        {"absent", 40000, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeRun run(Program(c.size, c.at));
        ASSERT_TRUE(run.done);
        ASSERT_NE(run.program, nullptr);
        EXPECT_EQ(run.global, c.global);
    }
}

TEST(ScriptProbeTest, EachGameVersionFindsItsTableReference) {
    for (const int version : {102, 999, 1000, 3095}) {
        SCOPED_TRACE(version);
        ProbeRun run(sim::SelectorProgram{}, version);
        ASSERT_TRUE(run.done);
        EXPECT_NE(run.program, nullptr);
        EXPECT_EQ(run.global, 17250);
        EXPECT_EQ(run.frames, 0u) << "a loaded program is found at once";
    }
}

TEST(ScriptProbeTest, WaitsForTheProgramUntilTheTenSecondDeadline) {
    const auto now = static_cast<std::int64_t>(sim::Host::Get().Frame());
    sim::SelectorProgram later;
    later.listedFrame = later.loadedFrame = now + 60;  // listed and loaded about a second from now
    ProbeRun listedLater(later);
    ASSERT_TRUE(listedLater.done);
    EXPECT_NE(listedLater.program, nullptr);
    EXPECT_GE(listedLater.waitedMs, 900u);
    EXPECT_LT(listedLater.waitedMs, 1200u);

    sim::SelectorProgram never;
    never.listedFrame = -1;
    ProbeRun notListed(never);
    ASSERT_TRUE(notListed.done);
    EXPECT_EQ(notListed.program, nullptr);
    EXPECT_GE(notListed.waitedMs, 10000u);
    EXPECT_LT(notListed.waitedMs, 10200u);
    EXPECT_GT(notListed.frames, 500u) << "the outer wait yields to the host";

    sim::SelectorProgram unloaded;
    unloaded.loadedFrame = -1;
    ProbeRun listedNotLoaded(unloaded);
    ASSERT_TRUE(listedNotLoaded.done);
    EXPECT_EQ(listedNotLoaded.program, nullptr);
    EXPECT_GE(listedNotLoaded.waitedMs, 10000u);
    EXPECT_LT(listedNotLoaded.waitedMs, 10200u);
    EXPECT_EQ(listedNotLoaded.frames, 0u) << "the inner wait sleeps without yielding";
}

TEST(ScriptProbeTest, AFoundGlobalIsKeptAndAZeroIndexIsNeverWritten) {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    menutest::StartScript(
        [&] {
            Varnel::Menu menu;
            menu.Initialize();
            first = menu.selectorGlobal;
            sim::SelectorProgram moved;
            moved.globalIndex = 999;
            sim::SetSelectorProgram(moved);
            menu.Initialize();  // a menu probes once: the index it found stays
            second = menu.selectorGlobal;
        },
        nullptr);
    Frames(1);
    EXPECT_EQ(first, 17250);
    EXPECT_EQ(second, 17250);

    // A menu without a selector global opens and closes without touching any global.
    menutest::MenuUnderTest test([](Varnel::Menu& menu) {
        menu.Title("No global");
        menu.Option("Row");
        menu.selectorGlobal = 0;
    });
    test.Open();
    menutest::Tap("VK_OEM_4");
    EXPECT_EQ(test.menu.menuLevel, 0);
    EXPECT_EQ(sim::Host::Get().FindGlobal(0), nullptr);
}

}  // namespace
