// The one-pass search of many patterns with the range cut into parts searched side by side: the
// start-up discovery of a large image then takes about one part's time.
#include "memory/PatternScanner.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace Memory {

namespace {

// A part smaller than this is not worth a thread of its own.
constexpr std::size_t kSmallestPart = 16u << 20;
constexpr unsigned kMostParts = 4;

unsigned AutomaticParts(std::size_t size) {
    const std::size_t bySize = std::max<std::size_t>(size / kSmallestPart, 1);
    const unsigned byProcessor = std::max(std::thread::hardware_concurrency(), 1u);
    return static_cast<unsigned>(std::min<std::size_t>({bySize, byProcessor, kMostParts}));
}

}  // namespace

std::vector<const std::uint8_t*> FindAllInParts(const std::uint8_t* start, std::size_t size,
                                                std::span<const CompiledPattern* const> patterns, unsigned parts) {
    if (parts == 0)
        parts = AutomaticParts(size);
    if (parts <= 1 || !start || size < parts)
        return FindAll(start, size, patterns);

    std::size_t longest = 0;
    for (const CompiledPattern* pattern : patterns) {
        if (pattern)
            longest = std::max(longest, pattern->Length());
    }
    const std::size_t partSize = (size + parts - 1) / parts;
    // Part k holds the starts from k x partSize on; its range runs on by the longest pattern less
    // one, so every match starting in the part lies whole in it.
    const auto searchPart = [&](unsigned k) {
        const std::size_t from = std::min(size, static_cast<std::size_t>(k) * partSize);
        const std::size_t to = std::min(size, from + partSize + (longest > 0 ? longest - 1 : 0));
        return FindAll(start + from, to - from, patterns);
    };

    std::vector<std::vector<const std::uint8_t*>> results(parts);
    std::vector<char> done(parts, 0);
    std::vector<std::thread> workers;
    workers.reserve(parts - 1);
    for (unsigned k = 1; k < parts; ++k) {
        try {
            // Nothing may leave a thread's function: an exception there would end the process.
            workers.emplace_back([&, k] {
                try {
                    results[k] = searchPart(k);
                    done[k] = 1;
                } catch (...) {
                }
            });
        } catch (const std::exception&) {
            break;  // no more threads: the remaining parts are searched below
        }
    }
    // The threads are joined before anything may leave this function (a thread still running when
    // its object goes would end the process too).
    try {
        results[0] = searchPart(0);
        done[0] = 1;
    } catch (...) {
    }
    for (std::thread& worker : workers)
        worker.join();
    for (unsigned k = 0; k < parts; ++k) {
        if (!done[k])
            results[k] = searchPart(k);
    }

    // A pattern's lowest match is the one of the first part that has one: a match a part found past
    // its cut is the lowest there, as a lower one of a later part would lie in its range too.
    std::vector<const std::uint8_t*> found(patterns.size(), nullptr);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        for (const auto& part : results) {
            if (part[i]) {
                found[i] = part[i];
                break;
            }
        }
    }
    return found;
}

}  // namespace Memory
