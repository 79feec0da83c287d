/*
 * Loads a named library on first use, keeps its handle in a map under a lock, and calls the
 * factory it exports to make a registrar.
 */
#include <map>
#include <mutex>

#include "platform/os/OsLibrary.h"
#include "platform/uia/UIAutomationCore.h"

HRESULT CoCreateUIAutomationRegistrar(IPtr<IUIAutomationRegistrar>& aRegistrar, const String& aLibraryName) {
  aRegistrar = nullptr;
  // Kept loaded once found, as COM keeps an in-process server: the registrar it made lives in it.
  static std::mutex lock;
  static std::map<String, TLibHandle> loaded;
  TDllGetUIAutomationRegistrar factory = nullptr;
  {
    std::lock_guard guard(lock);
    // Indexing inserts an empty handle for a new name, so a failed load erases the entry again and
    // a later call tries afresh.
    TLibHandle& handle = loaded[aLibraryName];
    String error;
    if (!handle) handle = OsLoadLibrary(aLibraryName, error);
    if (!handle) {
      loaded.erase(aLibraryName);
      return REGDB_E_CLASSNOTREG;
    }
    factory = reinterpret_cast<TDllGetUIAutomationRegistrar>(
        OsGetProcAddress(handle, u"DllGetUIAutomationRegistrar", error));
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  IUIAutomationRegistrar* raw = nullptr;
  const HRESULT result = factory(&raw);
  aRegistrar = IPtr<IUIAutomationRegistrar>::Adopt(raw);
  return result;
}
