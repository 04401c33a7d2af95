#include "platform/os/loaded_library.h"

#include <dlfcn.h>

namespace tolve::os {

LoadedLibrary::LoadedLibrary(const char* soname, const char* what) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_) return;
  const char* why = ::dlerror();
  failure_ = std::string(what) + " (" + soname + ") cannot be loaded: " + (why ? why : "it was not found");
}

void* LoadedLibrary::symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

}  // namespace tolve::os
