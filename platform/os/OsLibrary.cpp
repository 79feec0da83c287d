#include "platform/os/OsLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "platform/rtl/SysFiles.h"

namespace {

// The loader's last message, or the fallback when it has none.
String LoaderError(const String& fallback) {
  const char* message = dlerror();
  return message != nullptr ? FromUtf8(message) : fallback;
}

}  // namespace

TLibHandle OsLoadLibrary(const String& name, String& error) {
  error.clear();
  if (name.empty()) {
    error = u"empty library name";
    return nullptr;
  }
  const std::optional<std::string> file = SystemFileName(name);
  if (!file) {
    error = u"cannot load library: " + ShownFileName(name) + u": " + NulInFileNameReason;
    return nullptr;
  }
  dlerror();
  TLibHandle handle = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) error = LoaderError(u"cannot load library: " + name);
  return handle;
}

void* OsGetProcAddress(TLibHandle handle, const String& name, String& error) {
  error.clear();
  // A null handle would be RTLD_DEFAULT to dlsym and search the whole process instead.
  if (handle == nullptr) {
    error = u"invalid library handle";
    return nullptr;
  }
  dlerror();  // a null result is only an error when dlerror says so
  void* address = dlsym(handle, ToUtf8(name).c_str());
  if (address == nullptr) error = LoaderError(u"symbol has no address: " + name);
  return address;
}

void OsFreeLibrary(TLibHandle handle) {
  if (handle != nullptr) dlclose(handle);
}
