// HoldFileLock.exe FILE READY RELEASE: opens FILE (made when missing) for reading and writing with
// no sharing at all, so that no other process can open it while it is held; then writes the file
// READY and holds the lock until the file RELEASE appears (or two minutes have passed). Exit status
// 0 when the lock was held, 1 when FILE could not be opened.
#include <windows.h>

#include <cstdio>

namespace {

bool Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs("usage: HoldFileLock.exe FILE READY RELEASE\n", stderr);
        return 2;
    }
    HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "HoldFileLock: cannot open the file (error %lu)\n", GetLastError());
        return 1;
    }
    HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready != INVALID_HANDLE_VALUE)
        CloseHandle(ready);
    for (int waited = 0; waited < 120000 && !Exists(argv[3]); waited += 50)
        Sleep(50);
    CloseHandle(held);
    return 0;
}
