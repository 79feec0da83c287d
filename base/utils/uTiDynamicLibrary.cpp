/*
 * Loads a shared library, stores the addresses it finds in function-pointer fields registered by a
 * descendant, and unloads it on destruction, after which those pointers must not be called.
 */
#include "base/utils/uTiDynamicLibrary.h"

#include "platform/rtl/SysFormat.h"

TiDynamicLibrary::TiDynamicLibrary(std::vector<LibraryNameAttribute> aClassAttributes)
    : FClassAttributes(std::move(aClassAttributes)) {}

TiDynamicLibrary::~TiDynamicLibrary() {
  OsFreeLibrary(FHandle);
  FHandle = nullptr;
}

String TiDynamicLibrary::GetLibraryName() const {
  return FClassAttributes.empty() ? String() : FClassAttributes.front().Name();
}

void TiDynamicLibrary::AfterConstruction() {
  TObject::AfterConstruction();
  // Binding has to wait for the descendant's constructor, which fills FExterns; inside this
  // class's constructor the list would be empty and an overridden GetLibraryName would not be
  // reached.
  const String library = GetLibraryName();
  String error;
  // An empty name is refused by the loader itself (it would otherwise hand back the program).
  FHandle = OsLoadLibrary(library, error);
  if (FHandle == nullptr)
    throw EiDynamicLibraryError(Format(u"Failed to load dynamic library '%s': %s", {library, error}));
  for (const TExtern& entry : FExterns) {
    const String name = entry.Attribute.Name().empty() ? entry.FieldName : entry.Attribute.Name();
    void* address = OsGetProcAddress(FHandle, name, error);
    if (address != nullptr) {
      entry.Store(address);
    } else if (entry.Attribute.Required()) {
      throw EiDynamicLibraryError(
          Format(u"Failed to get procedure '%s' in dynamic library '%s': %s", {name, library, error}));
    }
  }
}
