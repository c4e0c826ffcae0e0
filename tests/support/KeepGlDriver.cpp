/*
 * Collects the loaded modules whose paths contain a GL driver fragment, then opens each again with
 * RTLD_NOLOAD and RTLD_NODELETE so it stays mapped.
 */
#include "support/KeepGlDriver.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Called by dl_iterate_phdr for each loaded object; the main program has an empty name and is
// skipped, and returning 0 lets the walk continue.
int Collect(struct dl_phdr_info* info, size_t, void* data) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  static const char* const kDriverParts[] = {"/dri/", "_mesa", "libglapi", "libgallium",
                                             "libEGL", "libGLX", "libGL.so"};
  for (const char* part : kDriverParts) {
    if (std::strstr(name, part)) {
      static_cast<std::vector<std::string>*>(data)->push_back(name);
      break;
    }
  }
  return 0;
}

}  // namespace

void KeepGlDriverLoaded() {
  std::vector<std::string> modules;
  dl_iterate_phdr(Collect, &modules);
  // RTLD_NOLOAD: only modules already there; RTLD_NODELETE: never unmapped.
  for (const std::string& m : modules) dlopen(m.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
