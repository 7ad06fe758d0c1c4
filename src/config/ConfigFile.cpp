#include "config/ConfigFile.h"

#include "platform/Platform.h"
#include "util/AsciiCase.h"
#include "util/Joaat.h"
#include "util/Logger.h"
#include "util/Paths.h"
#include "util/ReplaceFile.h"
#include "util/TextEncoding.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace {

constexpr const char* kVehicle = "Vehicle";
constexpr const char* kBaseRoot = "KestrovaBase";
constexpr const char* kModelHash = "ModelHash";

// The shortest text that reads back to the same float, fixed or scientific, whichever is shorter
// (1e+05, 2e-04, 240823472): std::to_chars without a format, which std::format("{}") also writes.
std::string ShortestFloat(float value) {
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, result.ptr);
}
// Nine significant digits, as printf's "%.9g" writes them (3.3f gives 3.29999995).
std::string NineDigits(float value) { return fmt::format("{:.9g}", static_cast<double>(value)); }


// The text of `element` as a float, as the XML library's as_float reads it: the C library's strtod,
// rounded to float. A plain decimal number (what every save writes) is read by std::from_chars,
// which rounds to the same double without strtod's cost and without its dependence on the process
// locale; anything else ('+', hexadecimal, "inf", "nan", a value out of range) goes to the library.
float ReadFloat(pugi::xml_node element) {
    const char* text = element.text().get();
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const char* digits = text + (*text == '-' ? 1 : 0);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const bool hexadecimal = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if ((isDigit(digits[0]) && !hexadecimal) || (digits[0] == '.' && isDigit(digits[1]))) {
        double value = 0.0;
        if (std::from_chars(text, text + std::strlen(text), value).ec == std::errc())
            return static_cast<float>(value);
    }
    return element.text().as_float();
}

// The value of `element` as a typed value is taken: not a number is no value (nullopt: the record
// is not used, as a typed NaN is refused); an infinity becomes the editor's limit on its side. Either
// is logged naming the file and the element; the file stays as written. A finite number is kept as
// written: files made by hand or by earlier versions may hold values beyond the editor's steps.
std::optional<float> FiniteValue(pugi::xml_node element, const std::string& path, float min, float max) {
    const float value = ReadFloat(element);
    if (std::isnan(value)) {
        logger.Write(WARNING, "[Config] {}: [{}] holds [{}], not a number: the configuration is not used", path,
                     element.name(), element.text().as_string());
        return std::nullopt;
    }
    if (std::isinf(value)) {
        const float limit = value < 0 ? min : max;
        logger.Write(WARNING, "[Config] {}: [{}] holds [{}], not a finite number: {} is used", path, element.name(),
                     element.text().as_string(), ShortestFloat(limit));
        return limit;
    }
    return value;
}

// A CVT parameter from its element `child`: the default when the element is absent or holds not a
// number (the latter logged); an infinity becomes the editor's limit on its side, as in FiniteValue.
float CvtValue(pugi::xml_node child, const SCvtField& field, const std::string& path) {
    if (!child)
        return field.defaultValue;
    const float value = ReadFloat(child);
    if (std::isnan(value)) {
        logger.Write(WARNING, "[Config] {}: [{}] holds [{}], not a number: {} is used", path, field.element,
                     child.text().as_string(), ShortestFloat(field.defaultValue));
        return field.defaultValue;
    }
    return *FiniteValue(child, path, field.min, field.max);
}

// The children of a "Vehicle" element that a record is built from, found in one walk: the first
// element of each name, as a lookup by name finds it. A ratio element is "Gear" and the gear's
// number as written from an integer ("Gear07" is none).
struct SVehicleChildren {
    pugi::xml_node modelName;
    pugi::xml_node modelHash;
    pugi::xml_node plateText;
    pugi::xml_node description;
    pugi::xml_node topGear;
    pugi::xml_node driveMaxVel;
    pugi::xml_node cvtEnable;
    std::array<pugi::xml_node, std::size(kCvtFields)> cvt;
    // Gear numbers run in 8 bits. Held as the library's raw handles: 256 of those clear at once,
    // where 256 node objects would each be built by a call into the library.
    std::array<pugi::xml_node_struct*, 256> gears{};
};

// The gear number of a ratio element's name, or -1.
int GearNumber(const char* name) {
    if (std::strncmp(name, "Gear", 4) != 0)
        return -1;
    const char* digits = name + 4;
    const std::size_t length = std::strlen(digits);
    if (length == 0 || length > 3 || (length > 1 && digits[0] == '0'))
        return -1;
    int number = 0;
    const auto [end, ec] = std::from_chars(digits, digits + length, number);
    if (ec != std::errc() || end != digits + length || number > 255)
        return -1;
    return number;
}

void FindVehicleChildren(pugi::xml_node node, SVehicleChildren& found) {
    const auto keepFirst = [](pugi::xml_node& slot, pugi::xml_node child) {
        if (!slot)
            slot = child;
    };
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        // The first letter picks the few names to compare: a record has a dozen or more children.
        switch (name[0]) {
        case 'G':
            if (const int gear = GearNumber(name); gear >= 0) {
                pugi::xml_node_struct*& slot = found.gears[static_cast<std::size_t>(gear)];
                if (slot == nullptr)
                    slot = child.internal_object();
            }
            break;
        case 'C':
            if (std::strncmp(name, "CVT.", 4) != 0)
                break;
            if (std::strcmp(name, "CVT.Enable") == 0) {
                keepFirst(found.cvtEnable, child);
                break;
            }
            for (std::size_t i = 0; i < std::size(kCvtFields); ++i) {
                if (std::strcmp(name, kCvtFields[i].element) == 0)
                    keepFirst(found.cvt[i], child);
            }
            break;
        case 'M':
            if (std::strcmp(name, "ModelName") == 0)
                keepFirst(found.modelName, child);
            else if (std::strcmp(name, kModelHash) == 0)
                keepFirst(found.modelHash, child);
            break;
        case 'P':
            if (std::strcmp(name, "PlateText") == 0)
                keepFirst(found.plateText, child);
            break;
        case 'D':
            if (std::strcmp(name, "Description") == 0)
                keepFirst(found.description, child);
            else if (std::strcmp(name, "DriveMaxVel") == 0)
                keepFirst(found.driveMaxVel, child);
            break;
        case 'T':
            if (std::strcmp(name, "TopGear") == 0)
                keepFirst(found.topGear, child);
            break;
        default:
            break;
        }
    }
}

bool IsBlank(const char* text) {
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    }
    return true;
}

// Joins the text pieces of each child element that a comment or processing instruction split (the
// parser drops those, the pieces stay apart as neighbours): every value then reads as the whole
// text, and a repaired file, whose pieces are written side by side, reads back the same. Only
// neighbouring pieces are joined: text on either side of a CDATA section or an element stays where
// it is, so the repair writes the value in the order it was written. In a value that also holds
// elements, blank pieces are layout, which the repair's indented writing changes: they count for
// nothing.
void JoinSplitText(pugi::xml_node parent) {
    for (pugi::xml_node element : parent.children()) {
        const bool mixed = static_cast<bool>(element.find_child([](pugi::xml_node child) {
            return child.type() == pugi::node_element;
        }));
        pugi::xml_node first;
        std::string joined;
        // A run of one piece that counts is left as it is (the usual case: nothing to join).
        bool changed = false;
        const auto endRun = [&] {
            if (first && changed)
                first.set_value(joined.c_str());
            first = pugi::xml_node();
            joined.clear();
            changed = false;
        };
        for (pugi::xml_node piece = element.first_child(); piece;) {
            const pugi::xml_node next = piece.next_sibling();
            if (piece.type() != pugi::node_pcdata) {
                endRun();
            } else {
                if (mixed && IsBlank(piece.value()))
                    changed = true;
                else
                    joined += piece.value();
                if (!first) {
                    first = piece;
                } else {
                    element.remove_child(piece);
                    changed = true;
                }
            }
            piece = next;
        }
        endRun();
    }
}

void AppendTextElement(pugi::xml_node parent, const char* name, const std::string& text) {
    parent.append_child(name).text().set(text.c_str());
}

// Whether the folder of `path` lists an entry of exactly its name. A file system may keep a name
// otherwise than it was asked to (Wine cuts a name to the 255 bytes of a Linux name, which drops
// ".xml"); such a file is never read again, so the save has not done its work.
bool ListedUnderItsName(const std::string& path) {
    const std::string_view name = Paths::FileName(path);
    const std::string folder = name.size() < path.size() ? path.substr(0, path.size() - name.size()) : std::string(".");
    std::vector<Platform::FolderEntry> entries;
    std::string reason;
    // A listing that fails part-way still shows what it read; a name not among it counts as missing.
    (void)Platform::ListFolder(folder, entries, reason);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Platform::FolderEntry& entry) { return entry.name == name; });
}

// Writes the file at `path` with `write`; a save that fails part-way never leaves a truncated
// file. `reason` gets the system's words for a failure.
bool WriteWhole(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string& reason) {
    std::error_code ec;
    const std::filesystem::path target = Platform::ToPath(path);
    // The player may have removed the folder while the game runs: the save makes it again.
    if (target.has_parent_path() && std::filesystem::create_directory(target.parent_path(), ec))
        logger.Write(INFO, "[Config] Directory [{}] was missing, created it", Platform::PathText(target.parent_path()));
    if (!ReplaceFile(path, write, reason))
        return false;
    if (!ListedUnderItsName(path)) {
        reason = "the file system keeps it under another name";
        return false;
    }
    return true;
}

// Saves as the XML library's file save does.
bool SaveDocument(const pugi::xml_document& document, const std::string& path, std::string& reason) {
    return WriteWhole(
        path,
        [&](std::FILE* file) {
            pugi::xml_writer_file writer(file);
            document.save(writer);
            return true;
        },
        reason);
}

// How every file is parsed: the library's default, and a value of white space alone (a
// description of spaces) kept as written: dropped, it would read differently from what a save of
// the record wrote.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// A file's bytes, read whole, and the document parsed in place in them: the document points into
// the bytes, so both live and go together.
struct SXmlFile {
    SConfigBytes bytes;
    pugi::xml_document document;
};

// The first read takes a whole configuration file of any usual size; a larger one (the base file)
// doubles the buffer until it fits.
constexpr std::size_t kFirstReadSize = 16 * 1024;

// Reads the file at `path` whole into `file`. Only a regular file (or a link to one) is read
// (see EFileCheck): a folder or a FIFO named like one fails as a file that cannot be opened, as it
// does on Windows, where neither opens. A file that is there but cannot be opened gets `detail`:
// held by another program (which the player can end) or refused, with the system's reason, rather
// than the XML library's "File was not found". With `takeFacts` the open file is asked for its facts.
pugi::xml_parse_status ReadFileBytes(const std::string& path, EFileCheck check, bool takeFacts, SConfigBytes& file,
                                     std::string& detail) {
    std::error_code ec;
    if (check == EFileCheck::AskFirst && !std::filesystem::is_regular_file(Platform::ToPath(path), ec))
        return pugi::status_file_not_found;
    std::FILE* stream = Platform::OpenFile(path, "rb");
    if (stream == nullptr) {
        std::string reason;
        const Platform::ReadAccess access = Platform::ProbeRead(path, reason);
        if (access == Platform::ReadAccess::Busy)
            detail = fmt::format("File is held by another program: {}", reason);
        else if (access == Platform::ReadAccess::Refused)
            detail = fmt::format("File could not be opened: {}", reason);
        return pugi::status_file_not_found;
    }
    if (takeFacts)
        file.facts = Platform::OpenFileFacts(stream);
    // Unbuffered: each read goes straight into the buffer.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    // A size taken from the open file is read in one call, with no second call to find the end. A
    // file written meanwhile is cut at the size it had when opened, as a read amid a write gets part
    // of it either way; its new last-write time has it read again.
    const std::size_t openedSize = file.facts.known ? static_cast<std::size_t>(file.facts.size) : 0;
    pugi::xml_parse_status status = pugi::status_ok;
    try {
        std::size_t capacity = openedSize > 0 ? openedSize : kFirstReadSize;
        file.data = std::make_unique_for_overwrite<char[]>(capacity);
        file.size = 0;
        for (;;) {
            file.size += std::fread(file.data.get() + file.size, 1, capacity - file.size, stream);
            if (file.size < capacity || file.size == openedSize)
                break;
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), file.data.get(), file.size);
            file.data = std::move(larger);
            capacity *= 2;
        }
        if (std::ferror(stream) != 0)
            status = pugi::status_io_error;
    } catch (const std::bad_alloc&) {
        status = pugi::status_out_of_memory;
    }
    std::fclose(stream);
    return status;
}

// The error of a read or parse that failed, with the XML library's description and offset, or
// `detail` in place of the description when the read said more than the library can.
SConfigReadError ReadError(const pugi::xml_parse_result& result, const std::string& detail = {}) {
    return SConfigReadError{result.status, detail.empty() ? result.description() : detail, result.offset};
}

// Parses `file.bytes` in place into `file.document`; the error when it fails.
std::optional<SConfigReadError> ParseXmlBytes(SXmlFile& file) {
    const pugi::xml_parse_result result =
        file.document.load_buffer_inplace(file.bytes.data.get(), file.bytes.size, kParseOptions);
    if (result)
        return std::nullopt;
    return ReadError(result);
}

// The encoding the XML library read a file in, as the plug-in names it.
std::optional<ETextEncoding> TextEncodingOf(pugi::xml_encoding encoding) {
    switch (encoding) {
    case pugi::encoding_utf8: return ETextEncoding::Utf8;
    case pugi::encoding_utf16_le: return ETextEncoding::Utf16Le;
    case pugi::encoding_utf16_be: return ETextEncoding::Utf16Be;
    case pugi::encoding_utf32_le: return ETextEncoding::Utf32Le;
    case pugi::encoding_utf32_be: return ETextEncoding::Utf32Be;
    case pugi::encoding_latin1: return ETextEncoding::Latin1;
    default: return std::nullopt;
    }
}

// The position just after the '>' that ends the start tag whose name begins at `name` in `text`;
// npos for a tag without children ("<Vehicle/>") or one that does not end.
std::size_t StartTagEnd(std::string_view text, std::size_t name) {
    char quote = 0;
    for (std::size_t at = name; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return text[at - 1] == '/' ? std::string_view::npos : at + 1;
        }
    }
    return std::string_view::npos;
}

// Where a "ModelHash" element holding `hash` goes into `text`, and its text: right after the start
// tag of the first "Vehicle" element, on a line of its own when the next child starts a line (with
// that child's indentation). Nothing else of the text changes, so every value reads as before,
// whatever the file holds. Nullopt with `reason` when the text has no such tag, and with no reason
// when the element is there already (the file was changed since it was read).
struct SInsertion {
    std::size_t at = 0;
    std::string text;
};
std::optional<SInsertion> ModelHashInsertion(std::string_view text, std::uint32_t hash, std::string& reason) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8)) {
        reason = "it no longer reads as XML";
        return std::nullopt;
    }
    const pugi::xml_node vehicle = document.child(kVehicle);
    if (vehicle.child(kModelHash))
        return std::nullopt;
    const std::ptrdiff_t name = vehicle ? vehicle.offset_debug() : -1;
    const std::size_t end = name < 0 ? std::string_view::npos : StartTagEnd(text, static_cast<std::size_t>(name));
    if (end == std::string_view::npos) {
        reason = "its \"Vehicle\" element was not found";
        return std::nullopt;
    }
    const std::string_view after = text.substr(end);
    const std::size_t lineEnd = after.starts_with("\r\n") ? 2 : after.starts_with('\n') ? 1 : 0;
    std::size_t layout = lineEnd;
    while (lineEnd > 0 && layout < after.size() && (after[layout] == ' ' || after[layout] == '\t'))
        ++layout;
    return SInsertion{end, fmt::format("{0}<{1}>{2}</{1}>", after.substr(0, layout), kModelHash, hash)};
}

// Adds the missing "ModelHash" element to the file at `path`: the file is read again and the
// element put into its own text (ModelHashInsertion), encoded as the file is, after its byte order
// mark; every other byte stays, comments and the declaration included, so the file grows by the
// element alone. False with `reason` when that cannot be done or written.
bool InsertModelHash(const std::string& path, std::uint32_t hash, std::string& reason) {
    SConfigBytes file;
    std::string detail;
    if (ReadFileBytes(path, EFileCheck::AskFirst, false, file, detail) != pugi::status_ok) {
        reason = detail.empty() ? "it could not be read again" : detail;
        return false;
    }
    const std::string_view bytes = file.View();
    // The library tells the encoding it read the file in; the text is taken in that encoding here
    // too, so the element goes where the loader read the tag.
    pugi::xml_document probe;
    const std::optional<ETextEncoding> encoding =
        TextEncodingOf(probe.load_buffer(bytes.data(), bytes.size(), kParseOptions).encoding);
    const std::string_view mark = encoding ? ByteOrderMark(*encoding) : std::string_view();
    const std::size_t markSize = bytes.starts_with(mark) ? mark.size() : 0;
    const std::optional<std::string> text = encoding ? DecodeText(bytes.substr(markSize), *encoding) : std::nullopt;
    if (!text) {
        reason = fmt::format("its text is not well-formed {}", encoding ? EncodingName(*encoding) : "text");
        return false;
    }
    const std::optional<SInsertion> insertion = ModelHashInsertion(*text, hash, reason);
    if (!insertion)
        return reason.empty();
    const std::optional<std::string> before = EncodeText(std::string_view(*text).substr(0, insertion->at), *encoding);
    const std::optional<std::string> element = EncodeText(insertion->text, *encoding);
    if (!before || !element) {
        reason = fmt::format("the element cannot be written in {}", EncodingName(*encoding));
        return false;
    }
    const std::size_t split = markSize + before->size();
    return WriteWhole(
        path,
        [&](std::FILE* out) {
            return std::fwrite(bytes.data(), 1, split, out) == split &&
                   std::fwrite(element->data(), 1, element->size(), out) == element->size() &&
                   std::fwrite(bytes.data() + split, 1, bytes.size() - split, out) == bytes.size() - split;
        },
        reason);
}

}  // namespace

std::optional<CGearConfig> ParseVehicleNode(pugi::xml_node node, const std::string& path, bool fromBase,
                                            std::uint8_t gearSlotCount) {
    const auto missing = [&path](const std::string& name) -> std::optional<CGearConfig> {
        logger.Write(ERROR, "[Config] {}: Missing node [{}]", path, name);
        return std::nullopt;
    };
    if (!node)
        return missing(kVehicle);
    SVehicleChildren children;
    FindVehicleChildren(node, children);
    const pugi::xml_node modelName = children.modelName;
    if (!modelName)
        return missing("ModelName");
    const pugi::xml_node modelHash = children.modelHash;
    const pugi::xml_node plateText = children.plateText;

    std::string plate(kPlateAutoloadModel);
    if (!fromBase) {
        if (!plateText)
            return missing("PlateText");
        plate = plateText.text().as_string();
    }
    const pugi::xml_node description = children.description;
    if (!description)
        return missing("Description");
    const pugi::xml_node topGearNode = children.topGear;
    if (!topGearNode)
        return missing("TopGear");
    const pugi::xml_node driveMaxVel = children.driveMaxVel;
    if (!driveMaxVel)
        return missing("DriveMaxVel");

    const auto topGear = static_cast<std::uint8_t>(topGearNode.text().as_int());
    // The vehicle has gearSlotCount ratio slots, reverse included; 255 is never a gear count.
    if (topGear >= gearSlotCount) {
        logger.Write(ERROR, "[Config] {}: Invalid TopGear [{}], must be below {}", path, topGear, gearSlotCount);
        return std::nullopt;
    }

    CGearConfig record;
    record.Ratios.assign(static_cast<std::size_t>(topGear) + 1, 0.0f);
    for (unsigned gear = 0; gear <= topGear; ++gear) {
        const pugi::xml_node ratio(children.gears[gear]);
        if (!ratio)
            return missing(fmt::format("Gear{}", gear));
        const std::optional<float> value =
            gear == 0 ? FiniteValue(ratio, path, GearLimits::MinReverseRatio, GearLimits::MaxReverseRatio)
                      : FiniteValue(ratio, path, GearLimits::MinForwardRatio, GearLimits::MaxForwardRatio);
        if (!value)
            return std::nullopt;
        record.Ratios[gear] = *value;
    }
    const std::optional<float> finalDrive =
        FiniteValue(driveMaxVel, path, GearLimits::MinDriveMaxVel, GearLimits::MaxDriveMaxVel);
    if (!finalDrive)
        return std::nullopt;

    // The record starts with the CVT's defaults; an element that is there replaces its value.
    if (children.cvtEnable)
        record.CVT.Enable = children.cvtEnable.text().as_bool();
    for (std::size_t i = 0; i < std::size(kCvtFields); ++i)
        record.CVT.*kCvtFields[i].member = CvtValue(children.cvt[i], kCvtFields[i], path);

    record.ModelName = modelName.text().as_string();
    record.ModelHash = fromBase || !modelHash ? Joaat(record.ModelName) : modelHash.text().as_uint();
    record.PlateText = plate;
    record.LoadType = LoadTypeFromPlate(plate);
    record.Description = description.text().as_string();
    record.TopGear = topGear;
    record.DriveMaxVel = *finalDrive;
    record.Unsaved = false;
    record.MarkedForDeletion = false;
    record.ReadOnly = fromBase;
    record.Path = path;
    return record;
}

CConfigReadResult<SConfigBytes> ReadConfigBytes(const std::string& path, EFileCheck check, bool takeFacts) {
    SConfigBytes bytes;
    pugi::xml_parse_result result;
    std::string detail;
    result.status = ReadFileBytes(path, check, takeFacts, bytes, detail);
    result.offset = 0;
    if (result.status != pugi::status_ok)
        return ReadError(result, detail);
    return bytes;
}

CConfigReadResult<CGearConfig> LoadConfigFile(const std::string& path, std::uint8_t gearSlotCount, EFileCheck check) {
    CConfigReadResult<SConfigBytes> bytes = ReadConfigBytes(path, check);
    if (!bytes)
        return bytes.error();
    return ParseConfigFile(std::move(*bytes), path, gearSlotCount);
}

CConfigReadResult<CGearConfig> ParseConfigFile(SConfigBytes bytes, const std::string& path, std::uint8_t gearSlotCount) {
    SXmlFile file;
    file.bytes = std::move(bytes);
    if (std::optional<SConfigReadError> error = ParseXmlBytes(file))
        return std::move(*error);
    pugi::xml_node node = file.document.child(kVehicle);
    JoinSplitText(node);
    std::optional<CGearConfig> record = ParseVehicleNode(node, path, false, gearSlotCount);
    if (!record)
        return SConfigReadError{pugi::status_ok, "the file holds no usable \"Vehicle\" element", 0};
    if (!node.child(kModelHash)) {
        logger.Write(WARNING, "[Config] {} Missing node [{}]", path, kModelHash);
        if (std::string reason; !InsertModelHash(path, record->ModelHash, reason))
            logger.Write(ERROR, "[Config] {} failed to save: {}", path, reason);
    }
    return std::move(*record);
}

CConfigReadResult<std::vector<CGearConfig>> LoadBaseConfigFile(const std::string& path, std::uint8_t gearSlotCount) {
    CConfigReadResult<SConfigBytes> bytes = ReadConfigBytes(path, EFileCheck::AskFirst);
    if (!bytes)
        return bytes.error();
    return ParseBaseConfigFile(std::move(*bytes), path, gearSlotCount);
}

CConfigReadResult<std::vector<CGearConfig>> ParseBaseConfigFile(SConfigBytes bytes, const std::string& path,
                                                                std::uint8_t gearSlotCount) {
    SXmlFile file;
    file.bytes = std::move(bytes);
    if (std::optional<SConfigReadError> error = ParseXmlBytes(file))
        return std::move(*error);
    const pugi::xml_node root = file.document.child(kBaseRoot);
    if (!root) {
        logger.Write(ERROR, "[Config] {}: Missing node [{}]", path, kBaseRoot);
        return SConfigReadError{pugi::status_ok, fmt::format("Missing node [{}]", kBaseRoot), 0};
    }
    std::vector<CGearConfig> records;
    std::unordered_set<std::string> seenModels;
    for (const pugi::xml_node child : root.children(kVehicle)) {
        std::optional<CGearConfig> record = ParseVehicleNode(child, path, true, gearSlotCount);
        if (!record)
            continue;
        if (!seenModels.insert(ToLowerAscii(record->ModelName)).second) {
            logger.Write(ERROR, "[Config] {}: Duplicate base ModelName [{}] - skipping", path, record->ModelName);
            continue;
        }
        records.push_back(std::move(*record));
    }
    return records;
}

bool SaveConfigFile(const CGearConfig& record, const std::string& path) {
    if (record.ReadOnly) {
        logger.Write(ERROR, "[Config] Refusing to save read-only base configuration [{}]", record.Description);
        return false;
    }
    // Gear indices run in 8 bits: a file with top gear 255 could never be read back.
    if (record.TopGear == 255) {
        logger.Write(ERROR, "[Config] {}: Invalid TopGear [{}], not saved", path, record.TopGear);
        return false;
    }
    pugi::xml_document document;
    pugi::xml_node vehicle = document.append_child(kVehicle);
    AppendTextElement(vehicle, "Description", record.Description);
    AppendTextElement(vehicle, "ModelName", record.ModelName);
    AppendTextElement(vehicle, kModelHash, fmt::format("{}", record.ModelHash));
    AppendTextElement(vehicle, "PlateText", record.PlateText);
    AppendTextElement(vehicle, "TopGear", fmt::format("{}", record.TopGear));
    AppendTextElement(vehicle, "DriveMaxVel", ShortestFloat(record.DriveMaxVel));
    for (std::size_t gear = 0; gear <= record.TopGear; ++gear) {
        // A ratio list shorter than the top gear is written out with zeros, as the reader
        // allocates them; nothing past the list is read.
        const float ratio = gear < record.Ratios.size() ? record.Ratios[gear] : 0.0f;
        AppendTextElement(vehicle, fmt::format("Gear{}", gear).c_str(), ShortestFloat(ratio));
    }
    AppendTextElement(vehicle, "CVT.Enable", record.CVT.Enable ? "true" : "false");
    for (const SCvtField& field : kCvtFields)
        AppendTextElement(vehicle, field.element, NineDigits(record.CVT.*field.member));
    if (std::string reason; !SaveDocument(document, path, reason)) {
        logger.Write(ERROR, "[Config] {} failed to save: {}", path, reason);
        return false;
    }
    return true;
}
