// The platform services of the shipped DLL, on the Windows API. This is the one file of the core
// that includes <windows.h>; the core's own headers come first so that none of them sees its
// macros (ERROR, min, max, ...).
#include "platform/Platform.h"

#include "platform/Utf8.h"

#include <chrono>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// clang-format off: the known-folder GUIDs are defined here, not taken from a library.
#include <initguid.h>
#include <knownfolders.h>
// clang-format on
#include <io.h>
#include <psapi.h>
#include <shlobj.h>

namespace Platform {

namespace {

// The system's text for an error code, without the trailing line break and full stop (the
// callers put the message inside their own sentence).
std::string SystemErrorText(DWORD code) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr)
        text.assign(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (text.empty())
        text = std::system_category().message(static_cast<int>(code));
    return text;
}

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// The facts of a file from its attributes, size and last-write time; not known for anything but a
// plain file.
FileFacts PlainFileFacts(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, FILETIME lastWrite) {
    constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if ((attributes & kNotAPlainFile) != 0)
        return {};
    return {(static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow,
            static_cast<std::int64_t>((static_cast<std::uint64_t>(lastWrite.dwHighDateTime) << 32) |
                                      lastWrite.dwLowDateTime),
            true};
}

bool IsBusy(DWORD code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }

// "\\?\C:\x" and "\\?\UNC\server\x", as the final path of a handle reads, in their usual forms.
std::wstring WithoutLongPrefix(std::wstring path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

}  // namespace

std::filesystem::path ToPath(std::string_view utf8) { return std::filesystem::path(Wide(utf8)); }

std::string PathText(const std::filesystem::path& path) { return Narrow(path.native()); }

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

std::size_t NameUnits(std::string_view utf8) { return Utf16Units(utf8); }

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& reason, EListFacts) {
    std::wstring pattern = Wide(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    const HANDLE listing =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // A folder with no entry at all (a drive's root can be one) lists nothing.
        if (code == ERROR_FILE_NOT_FOUND)
            return true;
        reason = SystemErrorText(code);
        return false;
    }
    DWORD code = ERROR_SUCCESS;
    while (code == ERROR_SUCCESS) {
        const std::wstring_view name = found.cFileName;
        std::string text = Narrow(name);
        if (name != L"." && name != L".." && Wide(text) == name) {
            const FileFacts facts = PlainFileFacts(found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow,
                                                   found.ftLastWriteTime);
            entries.push_back({std::move(text), facts.known, facts});
        }
        if (!FindNextFileW(listing, &found))
            code = GetLastError() == ERROR_SUCCESS ? ERROR_NO_MORE_FILES : GetLastError();
    }
    FindClose(listing);
    if (code != ERROR_NO_MORE_FILES) {
        reason = SystemErrorText(code);
        return false;
    }
    return true;
}

bool QueryFileFacts(const std::string& path, FileFacts& facts) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data))
        return false;
    facts = PlainFileFacts(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
    return true;
}

FileFacts OpenFileFacts(std::FILE* file) {
    BY_HANDLE_FILE_INFORMATION info;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return {};
    return PlainFileFacts(info.dwFileAttributes, info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime);
}

std::int64_t FileClockNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

namespace {

// Opens `path` with `rights`, sharing everything, and closes it again: `granted` when it opens,
// else Missing, Busy (held by another program) or Refused, with the system's text in `reason`.
template <typename Access>
Access Probe(const std::string& path, DWORD rights, Access granted, std::string& reason) {
    const HANDLE file = CreateFileW(Wide(path).c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return granted;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return Access::Missing;
    reason = SystemErrorText(code);
    return IsBusy(code) ? Access::Busy : Access::Refused;
}

}  // namespace

WriteAccess ProbeWrite(const std::string& path, std::string& reason) {
    return Probe(path, GENERIC_WRITE, WriteAccess::Writable, reason);
}

ReadAccess ProbeRead(const std::string& path, std::string& reason) {
    return Probe(path, GENERIC_READ, ReadAccess::Readable, reason);
}

namespace {

// The final path of an open file or folder, as the system names it, and closes the handle; empty
// with `code` set when the file system cannot tell.
std::wstring FinalPathOf(HANDLE file, DWORD& code) {
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), 0);
    if (length >= name.size()) {
        name.resize(length);
        length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), 0);
    }
    code = GetLastError();
    CloseHandle(file);
    if (length == 0 || length >= name.size())
        return {};
    name.resize(length);
    return WithoutLongPrefix(std::move(name));
}

}  // namespace

std::string FinalPath(const std::string& path, std::string& reason) {
    // Backup semantics open a folder as well as a file; no access rights are asked for, which a
    // folder or file held by another program still allows.
    const HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = SystemErrorText(GetLastError());
        return {};
    }
    DWORD code = ERROR_SUCCESS;
    const std::wstring name = FinalPathOf(file, code);
    if (name.empty()) {
        reason = SystemErrorText(code);
        return {};
    }
    return Narrow(name);
}

std::string LinkTarget(const std::string& path, std::string& reason) {
    // The final path of the open file: for a link, the file it points to, whatever kind of link it
    // is (and however the system shows it: Wine shows a Unix link as a plain file). For any other
    // file it names the same file, possibly spelled otherwise.
    const std::wstring wide = Wide(path);
    const bool reparsePoint = [&] {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }();
    // Opened without access rights, which a file held open by another program still allows.
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (!reparsePoint)
            return path;
        reason = SystemErrorText(code);
        return {};
    }
    DWORD code = ERROR_SUCCESS;
    const std::wstring target = FinalPathOf(file, code);
    if (target.empty()) {
        // A file system that cannot tell: a plain file is written where it is.
        if (!reparsePoint)
            return path;
        reason = SystemErrorText(code);
        return {};
    }
    return Narrow(target);
}

bool MoveReplacing(const std::string& from, const std::string& to, bool& busy, std::string& reason) {
    busy = false;
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD code = GetLastError();
    // A file another program holds open without sharing deletion refuses to be replaced with
    // "access denied" as well; whether it is held shows in a write probe.
    std::string ignored;
    busy = IsBusy(code) || (code == ERROR_ACCESS_DENIED && ProbeWrite(to, ignored) == WriteAccess::Busy);
    reason = SystemErrorText(code);
    return false;
}

ModuleRange MainModuleRange() {
    MODULEINFO info{};
    const HMODULE main = GetModuleHandleW(nullptr);
    if (main == nullptr || !K32GetModuleInformation(GetCurrentProcess(), main, &info, sizeof(info)))
        return {};
    return {reinterpret_cast<std::uintptr_t>(info.lpBaseOfDll), static_cast<std::size_t>(info.SizeOfImage)};
}

void* FindProcedure(const char* moduleName, const char* procedureName) {
    if (moduleName == nullptr || procedureName == nullptr)
        return nullptr;
    const HMODULE module = GetModuleHandleA(moduleName);
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, procedureName));
}

bool IsModuleLoaded(const char* moduleName) { return moduleName != nullptr && GetModuleHandleA(moduleName) != nullptr; }

std::filesystem::path LocalAppDataFolder() {
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder);
    std::filesystem::path path;
    if (SUCCEEDED(result) && folder != nullptr)
        path = std::filesystem::path(folder);
    // Released in every case: the query may hand out a buffer even when it fails.
    CoTaskMemFree(folder);
    return path;
}

std::string ModuleFileName(ModuleHandle module) {
    // The buffer grows until the whole name fits: a path may be longer than MAX_PATH.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(static_cast<HMODULE>(module), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return Narrow(buffer);
        }
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::array<std::uint16_t, 4>> ExecutableFileVersion(const std::string& path) {
    const std::wstring wide = Wide(path);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(wide.c_str(), 0, size, data.data()))
        return std::nullopt;
    void* block = nullptr;
    UINT blockSize = 0;
    if (!VerQueryValueW(data.data(), L"\\", &block, &blockSize) || block == nullptr ||
        blockSize < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(block);
    if (info->dwSignature != 0xFEEF04BD)
        return std::nullopt;
    return std::array<std::uint16_t, 4>{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                                        HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
}

bool IsKeyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

bool IsGameWindowInForeground() {
    const HWND window = GetForegroundWindow();
    if (window == nullptr)
        return false;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId == GetCurrentProcessId();
}

std::uint64_t TickCountMs() { return GetTickCount64(); }

std::uint64_t SteadyClockMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(std::uint32_t ms) { Sleep(ms); }

bool ClearReadOnly(const std::filesystem::path& path, std::string& error) {
    std::filesystem::path target = path;
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A link: the attribute to clear is its target's.
        std::error_code ec;
        target = std::filesystem::canonical(path, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        attributes = GetFileAttributesW(target.c_str());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = SystemErrorText(GetLastError());
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return true;
    // Only the attributes SetFileAttributesW accepts are passed back; none left means "normal".
    constexpr DWORD kSettable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;
    DWORD kept = attributes & kSettable;
    if (kept == 0)
        kept = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileAttributesW(target.c_str(), kept)) {
        error = SystemErrorText(GetLastError());
        return false;
    }
    return true;
}

}  // namespace Platform
