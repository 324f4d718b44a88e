// Keeps the GL driver's libraries loaded until the test process ends. Mesa unloads its driver
// when the last context goes; the few allocations it keeps for the process's life would then be
// reported by LeakSanitizer against an unknown module, which no suppression can name. Pinned,
// they are reported against swrast_dri.so / libLLVM, which tests/sdl/lsan.supp names.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>

inline void PinGraphicsDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libLLVM") ||
                         std::strstr(name, "libgallium"))) {
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
