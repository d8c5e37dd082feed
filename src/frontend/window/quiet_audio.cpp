#include "frontend/window/quiet_audio.h"

#include <dlfcn.h>

namespace ixoral::window {

namespace {

// ALSA's snd_lib_error_handler_t.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

extern "C" void sayNothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silenceAudioLibrary() {
    // Once, and loaded for good: the handler must outlive every use of the library.
    static const bool silenced = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        auto* set =
            alsa != nullptr
                ? reinterpret_cast<SetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))
                : nullptr;
        return set != nullptr && set(sayNothing) == 0;
    }();
    static_cast<void>(silenced);
}

}  // namespace ixoral::window
