// The selector probe against the simulated host's script program table: the byte-pattern search,
// the page-by-page scan of the selector program, the waits for the program with their 10 s
// deadline in virtual time (yielding, so the game runs and loads meanwhile), the table reference of
// each game version, the menu's later looks when start-up gave up, the cache.
#include "MenuHarness.h"

#include "menu/ScriptProbe.h"
#include "platform/Platform.h"
#include "support/LogCapture.h"

#include <algorithm>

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
    double mostBlockedMs = 0;  // the longest the script held the game's thread in one frame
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
        for (int i = 0; i < 2000 && !done; ++i) {
            Frames(1);
            mostBlockedMs = std::max(mostBlockedMs, sim::Host::Get().FrameBlockedMs());
        }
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

// The game lists and loads its scripts only while its thread runs: the waits hand it back every
// 100 ms, so the game draws its frames meanwhile and a program that arrives during the wait is
// found. A sleep on that thread (a frame held over 100 ms) would stop the game and let nothing load.
TEST(ScriptProbeTest, WaitsYieldingToTheGameUntilTheTenSecondDeadline) {
    const struct {
        const char* what;
        std::int64_t listedIn;  // frames from now; -1 never
        std::int64_t loadedIn;
        bool found;
        std::uint64_t fromMs;  // how long the wait takes
        std::uint64_t toMs;
    } cases[] = {
        {"listed and loaded about a second from now", 60, 60, true, 900, 1200},
        {"listed at once, loaded 300 ms later", 0, 18, true, 300, 500},
        {"listed in half a second, loaded 300 ms after that", 30, 48, true, 800, 1000},
        {"never listed", -1, -1, false, 10000, 10200},
        {"listed, never loaded", 0, -1, false, 10000, 10200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto now = static_cast<std::int64_t>(sim::Host::Get().Frame());
        sim::SelectorProgram setup;
        setup.listedFrame = c.listedIn < 0 ? -1 : now + c.listedIn;
        setup.loadedFrame = c.loadedIn < 0 ? -1 : now + c.loadedIn;
        ProbeRun run(setup);
        ASSERT_TRUE(run.done);
        EXPECT_EQ(run.program != nullptr, c.found);
        EXPECT_GE(run.waitedMs, c.fromMs);
        EXPECT_LT(run.waitedMs, c.toMs);
        EXPECT_GE(run.frames, run.waitedMs * 60 / 1000 - 1) << "the game drew its frames all along";
        EXPECT_LE(run.mostBlockedMs, 100.0) << "no frame held by a sleep on the game's thread";
    }
}

// Start-up gives up after 10 s and says so; each later menu opening asks the game's table once,
// without waiting, until the script is there. A script listed 12 s after the first frame is found
// at the first opening after that; one never listed leaves the menu working without a global.
TEST(ScriptProbeTest, AScriptLoadedAfterStartUpGaveUpIsFoundWhenTheMenuOpens) {
    for (const bool listedLate : {true, false}) {
        SCOPED_TRACE(listedLate ? "listed after 12 s" : "never listed");
        test::LogCapture log;
        sim::SelectorProgram setup;
        setup.listedFrame = listedLate ? static_cast<std::int64_t>(sim::Host::Get().Frame()) + 12 * 60 : -1;
        setup.globalIndex = listedLate ? 17250 : 17251;  // each case's global written by none before
        menutest::MenuUnderTest test([](Varnel::Menu& menu) { menu.Title("Late"); }, "", 102, setup);
        const auto global = [&] { return sim::Host::Get().FindGlobal(setup.globalIndex); };
        const auto openAndClose = [&] {
            test.Open();
            EXPECT_EQ(test.menu.menuLevel, 1);
            const std::uint64_t* whileOpen = global();
            const std::uint64_t valueWhileOpen = whileOpen ? *whileOpen : 0;
            test.Open();
            EXPECT_EQ(test.menu.menuLevel, 0);
            return valueWhileOpen;
        };

        menutest::WaitMs(10'000);
        EXPECT_EQ(log.Matching("[Menu] Selector"),
                  std::vector<std::string>{"[ INFO  ] [Menu] Selector global not found at start-up: the selector "
                                           "script was not loaded within 10 s; looking again each time the menu opens"});
        EXPECT_EQ(openAndClose(), 0u);
        EXPECT_EQ(global(), nullptr) << "no global is written while its index is unknown";
        EXPECT_EQ(test.menu.selectorGlobal, 0);

        menutest::WaitMs(2'000);
        EXPECT_EQ(openAndClose(), listedLate ? 1u : 0u);
        EXPECT_EQ(test.menu.selectorGlobal, listedLate ? 17250 : 0);
        if (listedLate) {
            ASSERT_NE(global(), nullptr);
            EXPECT_EQ(*global(), 0u) << "set back when the menu closed";
        }
        EXPECT_EQ(openAndClose(), listedLate ? 1u : 0u);
        EXPECT_EQ(log.Matching("found late"),
                  listedLate ? std::vector<std::string>{"[ INFO  ] [Menu] Selector global found late, when the menu "
                                                        "opened: 17250"}
                             : std::vector<std::string>{})
            << "said once";
    }
}

TEST(ScriptProbeTest, AFoundGlobalIsKeptAndAZeroIndexIsNeverWritten) {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    menutest::StartScript(
        [&] {
            Varnel::Menu menu;
            menu.FindSelectorGlobal();
            first = menu.selectorGlobal;
            sim::SelectorProgram moved;
            moved.globalIndex = 999;
            sim::SetSelectorProgram(moved);
            menu.FindSelectorGlobal();  // a menu searches once: the index it found stays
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
