// The configuration lists' search: a query typed key by key (any keys pressed and released in any
// order, the game window losing and regaining focus) and the list filtered by it. Checks that the
// query only ever holds characters a key can type, changes by at most one step a frame, and that
// the filter keeps exactly the records whose model name, shown name, description or file name
// holds the query in any letter case.
//
// Input: one byte giving the number of records (0-3), then per record four texts (model name,
// shown name, description, path), each a length byte and that many bytes; the rest are events:
// 0xFF ends a frame (the search reads its keys), 0xFE flips the window's focus, any other byte
// presses (high bit set) or releases the key it picks from the keys below.
#include "FuzzSupport.h"

#include "gearmenu/ConfigMenus.h"
#include "menu/Keys.h"
#include "model/Input.h"
#include "SimHost.h"
#include "util/AsciiCase.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool Empty() const { return size_ == 0; }
    std::uint8_t Byte() {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }
    std::string Text() {
        std::size_t length = Byte();
        if (length > size_)
            length = size_;
        std::string text(reinterpret_cast<const char*>(data_), length);
        data_ += length;
        size_ -= length;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

struct Keys {
    std::vector<int> codes;  // every key the search reads, and a few it does not
    std::string typable;     // every character a key types into the query
    Keys() {
        for (int c = 32; c <= 125; ++c) {
            const int code = Varnel::GetKeyCode(std::string(1, static_cast<char>(c)));
            if (code >= 0) {
                codes.push_back(code);
                typable.push_back(static_cast<char>(c));
            }
        }
        typable += "_- ";
        for (const char* name : {"LSHIFT", "RSHIFT", "VK_OEM_MINUS", "SPACE", "DELETE", "BACKSPACE", "RETURN", "F5"})
            codes.push_back(Varnel::GetKeyCode(name));
    }
};

const Keys& AllKeys() {
    static const Keys keys;
    return keys;
}

// Every key up: with a release table of its own, the next input starts from a quiet keyboard.
void QuietKeyboard() { sim::ResetInput(); }

// The file name part of a path, after its last slash or backslash.
std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LowerC(const std::string& text) {
    std::string lower;
    for (const char c : text)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower;
}

bool Contains(const std::string& text, const std::string& part) {
    if (part.size() > text.size())
        return false;
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (text.compare(at, part.size(), part) == 0)
            return true;
    }
    return false;
}

struct Entry {
    CGearConfig record;
    std::string shownName;
};

void CheckFilter(const std::vector<Entry>& entries, const std::string& query) {
    const std::string lowerQuery = ToLowerAscii(query);
    FUZZ_CHECK(lowerQuery == LowerC(query), "the query is lower-cased as the C library does");
    for (const Entry& e : entries) {
        const bool expected = query.empty() || Contains(LowerC(e.record.ModelName), LowerC(query)) ||
                              Contains(LowerC(e.shownName), LowerC(query)) ||
                              Contains(LowerC(e.record.Description), LowerC(query)) ||
                              Contains(LowerC(FileNameOf(e.record.Path)), LowerC(query));
        FUZZ_CHECK(ConfigMatches(e.record, e.shownName, lowerQuery) == expected,
                   "the list keeps exactly the records that hold the query");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Keys& keys = AllKeys();
    QuietKeyboard();
    Reader in(data, size);

    std::vector<Entry> entries(in.Byte() % 4);
    for (Entry& e : entries) {
        e.record.ModelName = in.Text();
        e.shownName = in.Text();
        e.record.Description = in.Text();
        e.record.Path = in.Text();
    }

    Varnel::KeyReleases releases;
    std::string query;
    std::size_t frames = 0;
    const auto frame = [&] {
        const std::string before = query;
        const bool taken = ReadSearchKeys(query, releases);
        ++frames;
        FUZZ_CHECK(taken || query == before, "a frame without a key taken leaves the query");
        FUZZ_CHECK(query == before || query.empty() ||
                       (query.size() == before.size() + 1 && query.compare(0, before.size(), before) == 0) ||
                       (query.size() + 1 == before.size() && before.compare(0, query.size(), query) == 0),
                   "at most one step a frame: one character added, the last one removed, or cleared");
        FUZZ_CHECK(query.find_first_not_of(keys.typable) == std::string::npos, "only typable characters");
        FUZZ_CHECK(query.size() <= frames, "no more characters than frames");
        CheckFilter(entries, query);
    };

    while (!in.Empty()) {
        const std::uint8_t event = in.Byte();
        if (event == 0xFF)
            frame();
        else if (event == 0xFE)
            sim::Host::Get().focus = !sim::Host::Get().focus;
        else
            sim::SetKey(keys.codes[(event & 0x7F) % keys.codes.size()], (event & 0x80) != 0);
    }
    frame();  // releases of the last keys
    frame();
    return 0;
}
