// `--trace-natives FILE`: every native call of the plug-in, written as it is made, its arguments by
// the kinds the game reads them (NativeSignatures.h).
#include "NativeTrace.h"

#include "NativeSignatures.h"
#include "SimHost.h"

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {
namespace {

// A text argument quoted, with '"', '\\' and control bytes escaped; "null" for no text.
std::string QuotedText(std::uint64_t slot) {
    const auto* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(slot));
    if (text == nullptr)
        return "null";
    std::string quoted = "\"";
    for (; *text != '\0'; ++text) {
        const auto byte = static_cast<unsigned char>(*text);
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += *text;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        } else {
            quoted += *text;
        }
    }
    return quoted + "\"";
}

// One argument slot as the game reads a slot of that kind ('?' for a native the host does not know:
// the raw slot in hexadecimal).
std::string Argument(char kind, std::uint64_t slot) {
    char text[40];
    switch (kind) {
    case 'i':
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::uint32_t>(slot)));
        return text;
    case 'f':
        std::snprintf(text, sizeof text, "%.9g",
                      static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(slot))));
        return text;
    case 't':
        return QuotedText(slot);
    case 'p':
        return "ptr";
    default:
        std::snprintf(text, sizeof text, "0x%" PRIx64, slot);
        return text;
    }
}

}  // namespace

std::shared_ptr<std::ostream> TraceNatives(Host& host, const std::filesystem::path& file) {
    auto out = std::make_shared<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out)
        throw std::runtime_error("--trace-natives: cannot write '" + file.string() + "'");
    host.AddCallStep([out, &host, lastFrame = host.Frame()](std::uint64_t hash,
                                                             const std::vector<std::uint64_t>& args) mutable {
        // A frame's calls are on disk before the next frame's begin, however the run ends.
        if (host.Frame() != lastFrame) {
            out->flush();
            lastFrame = host.Frame();
        }
        const NativeSignature* signature = FindNativeSignature(hash);
        char head[48];
        std::snprintf(head, sizeof head, "frame %" PRIu64 " 0x%016" PRIx64 "(", host.Frame(), hash);
        std::string line = head;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const char kind = signature && i < signature->ArgumentCount() ? signature->arguments[i] : '?';
            line += (i > 0 ? ", " : "") + Argument(kind, args[i]);
        }
        *out << line << ")\n";
    });
    return out;
}

}  // namespace sim
