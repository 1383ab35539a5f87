// The software GL driver and the X libraries keep allocations for the life of the process; they
// are not ours to free. Leaks in our own code are still reported.
#include <dlfcn.h>
#include <link.h>

#include <string>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\n"
         "leak:libgallium\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libdbus-1.so\n";
}

namespace platform::testing {

// The GL driver is loaded and unloaded with the window; unloaded, its leaks could no longer be
// told apart from ours. Keeping it loaded lets the suppressions above recognise them.
void KeepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("_dri.so") != std::string::npos ||
            name.find("libGLX_mesa") != std::string::npos ||
            name.find("libgallium") != std::string::npos) {
          dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

}  // namespace platform::testing
