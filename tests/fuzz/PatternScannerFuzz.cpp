// The pattern scanner against a straightforward reference scan: random images and patterns in
// both forms, every search entry point, either vector path; any difference is a failure. The image
// ends exactly at the end of its allocation, so a read beyond the range is an AddressSanitizer
// report.
#include "FuzzSupport.h"

#include "memory/PatternScanner.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }
    [[nodiscard]] std::size_t Left() const { return size_; }
    [[nodiscard]] const std::uint8_t* Here() const { return data_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

struct Pattern {
    std::vector<std::uint8_t> bytes;
    std::vector<bool> fixed;
};

// Reads a pattern of 1 to 48 positions: each a byte and whether it is fixed.
Pattern ReadPattern(Reader& in) {
    Pattern p;
    const std::size_t length = 1 + in.Byte() % 48;
    const std::uint8_t wildcardOdds = in.Byte();
    for (std::size_t i = 0; i < length; ++i) {
        p.bytes.push_back(in.Byte());
        p.fixed.push_back(in.Byte() >= wildcardOdds);
    }
    return p;
}

// Text form with varied spellings: "?" or "??", one to three hex digits in either case (only the
// low 8 bits count), one or more spaces between tokens and around them.
std::string TextForm(const Pattern& p, Reader& in) {
    std::string text(in.Byte() % 3, ' ');
    for (std::size_t i = 0; i < p.bytes.size(); ++i) {
        const std::uint8_t style = in.Byte();
        if (!p.fixed[i]) {
            text += style & 1 ? "??" : "?";
        } else {
            std::string hex = style & 1 ? fmt::format("{:x}", p.bytes[i]) : fmt::format("{:X}", p.bytes[i]);
            if (style & 2)
                hex = fmt::format("{:X}", (style >> 4) & 0xF) + fmt::format("{:02x}", p.bytes[i]);
            text += hex;
        }
        text += std::string(1 + (style >> 6) % 2, ' ');
    }
    return text;
}

const std::uint8_t* Reference(const Pattern& p, const std::uint8_t* first, const std::uint8_t* lastStart,
                              const std::uint8_t* end) {
    for (const std::uint8_t* a = first; a < lastStart; ++a) {
        if (static_cast<std::size_t>(end - a) < p.bytes.size())
            return nullptr;
        bool match = true;
        for (std::size_t i = 0; i < p.bytes.size() && match; ++i)
            match = !p.fixed[i] || a[i] == p.bytes[i];
        if (match)
            return a;
    }
    return nullptr;
}

void Same(const std::uint8_t* got, const std::uint8_t* want, const std::uint8_t* base, const char* what) {
    if (got != want)
        fuzz::Fail(fmt::format("{}: scanner {}, reference {}", what, got ? got - base : -1, want ? want - base : -1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    // Every vector path the processor has: the SSE2 baseline, SSSE3's byte shuffle and AVX2.
    Memory::SetVectorLevel(static_cast<Memory::VectorLevel>(in.Byte() % 3));
    const std::size_t patternCount = 1 + in.Byte() % 10;
    std::vector<Pattern> patterns;
    std::vector<Memory::CompiledPattern> compiled;
    for (std::size_t k = 0; k < patternCount; ++k) {
        patterns.push_back(ReadPattern(in));
        const Pattern& p = patterns.back();
        if (in.Byte() & 1) {
            compiled.push_back(Memory::CompiledPattern::FromText(TextForm(p, in)));
        } else {
            // The byte form's wildcard bytes are never read: they hold junk here.
            std::string mask;
            std::string bytes;
            for (std::size_t i = 0; i < p.bytes.size(); ++i) {
                mask += p.fixed[i] ? 'x' : '?';
                bytes += static_cast<char>(p.fixed[i] ? p.bytes[i] : 0xA5);
            }
            compiled.push_back(Memory::CompiledPattern::FromBytes(bytes.data(), mask.c_str()));
        }
        if (compiled.back().Length() != p.bytes.size())
            fuzz::Fail("compiled pattern length");
    }

    // The image: the rest of the input, at a varied alignment, with the first pattern planted at
    // a chosen place so matches are common.
    const std::size_t align = in.Byte() % 64;
    const std::uint8_t plant = in.Byte();
    const std::uint16_t plantAt = static_cast<std::uint16_t>(in.Byte() | (in.Byte() << 8));
    const std::size_t imageSize = in.Left();
    auto storage = std::make_unique<std::uint8_t[]>(align + imageSize);
    std::uint8_t* image = storage.get() + align;
    std::copy(in.Here(), in.Here() + imageSize, image);
    if ((plant & 1) && patterns[0].bytes.size() <= imageSize) {
        const std::size_t at = plantAt % (imageSize - patterns[0].bytes.size() + 1);
        for (std::size_t i = 0; i < patterns[0].bytes.size(); ++i)
            if (patterns[0].fixed[i])
                image[at + i] = patterns[0].bytes[i];
    }
    const std::uint8_t* end = image + imageSize;

    for (std::size_t k = 0; k < patternCount; ++k) {
        Same(compiled[k].Find(image, end), Reference(patterns[k], image, end, end), image, "Find(begin, end)");
        const std::uint8_t* first = image + (imageSize ? plantAt % (imageSize + 1) : 0);
        const std::uint8_t* lastStart = first + (end > first ? (plant >> 1) % (end - first + 1) : 0);
        Same(compiled[k].Find(first, lastStart, end), Reference(patterns[k], first, lastStart, end), image,
             "Find(first, lastStart, end)");
    }
    std::vector<const Memory::CompiledPattern*> pointers;
    for (const auto& c : compiled)
        pointers.push_back(&c);
    const std::vector<const std::uint8_t*> all = Memory::FindAll(image, imageSize, pointers);
    if (all.size() != patternCount)
        fuzz::Fail("FindAll gives one result per pattern");
    for (std::size_t k = 0; k < patternCount; ++k)
        Same(all[k], Reference(patterns[k], image, end, end), image, "FindAll");
    return 0;
}
