// The threads the Linux simulation's process starts, counted where every thread of a C++ program
// on Linux begins: pthread_create. This definition takes the place of the C library's for the
// whole process (the executable's symbols come first), counts, and hands the call on (to the
// sanitizer's, which hands it to the C library's).
#include "SimHost.h"
#include "ThreadCount.h"

#include <atomic>
#include <cerrno>

#include <dlfcn.h>
#include <pthread.h>

namespace sim {

namespace {

std::atomic<std::uint64_t> threadsStarted{0};
thread_local bool makingScriptFiber = false;

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// Where the call goes on: a sanitizer's own entry when a sanitizer runtime is in the process (linked
// into the executable, as clang does it, its pthread_create is a weak one this definition replaces,
// and the sanitizer must still see every thread), else the next definition after this one.
CreateFunction NextCreate() {
    static const auto next = [] {
        void* interceptor = dlsym(RTLD_DEFAULT, "__interceptor_pthread_create");
        return reinterpret_cast<CreateFunction>(interceptor != nullptr ? interceptor
                                                                        : dlsym(RTLD_NEXT, "pthread_create"));
    }();
    return next;
}

}  // namespace

ScriptFiberThread::ScriptFiberThread() { makingScriptFiber = true; }
ScriptFiberThread::~ScriptFiberThread() { makingScriptFiber = false; }

std::uint64_t ThreadsStarted() { return threadsStarted.load(); }

}  // namespace sim

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept {
    if (!sim::makingScriptFiber)
        ++sim::threadsStarted;
    const sim::CreateFunction next = sim::NextCreate();
    return next == nullptr ? EAGAIN : next(thread, attributes, start, argument);
}
