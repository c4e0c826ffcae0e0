// Keeps the OpenGL driver libraries loaded to the end of the process, so
// leak reports at exit can still name the driver's allocations.
#include "platform/DriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace platform {
namespace {

bool IsDriverLibrary(const char* path) {
  static const char* const kNames[] = {"libGL", "libEGL", "libGLX", "libGLdispatch", "libglapi",
                                       "_dri.so", "libgallium", "libLLVM", "libdrm", "libgbm"};
  for (const char* name : kNames)
    if (std::strstr(path, name)) return true;
  return false;
}

int PinOne(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name && info->dlpi_name[0] && IsDriverLibrary(info->dlpi_name)) {
    // RTLD_NOLOAD only takes a reference to what is already there; NODELETE
    // keeps it mapped after SDL's dlclose.
    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

}  // namespace

void PinGraphicsDriver() { dl_iterate_phdr(PinOne, nullptr); }

}  // namespace platform
