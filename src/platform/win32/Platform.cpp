// The platform services of the shipped DLL, on the Windows API. This is the one file of the core
// that includes <windows.h>; the core's own headers come first so that none of them sees its
// macros (ERROR, min, max, ...).
#include "platform/Platform.h"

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

}  // namespace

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
    char buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module), buffer, MAX_PATH);
    return std::string(buffer, length);
}

std::optional<std::array<std::uint16_t, 4>> ExecutableFileVersion(const std::string& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data()))
        return std::nullopt;
    void* block = nullptr;
    UINT blockSize = 0;
    if (!VerQueryValueA(data.data(), "\\", &block, &blockSize) || block == nullptr ||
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
