// The lookup behind the stubs of libraries opened at their first call (cmake/LazyLibrary.cmake).
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

// Opens the library (once: the loader counts later opens) and answers the function. A library or function that
// is missing ends the program with a message, as it would have ended at its start had the library been linked.
extern "C" void* mirlet_lazy_resolve(const char* soname, const char* name) {
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "cannot load %s: %s\n", soname, dlerror());
        std::abort();
    }
    void* fn = dlsym(lib, name);
    if (!fn) {
        std::fprintf(stderr, "%s has no function %s\n", soname, name);
        std::abort();
    }
    return fn;
}
