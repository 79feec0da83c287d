// Entry points of a shared library bound to an object: a descendant of TiDynamicLibrary names its
// library and marks its function-pointer fields with the entry points they take; Create loads the
// library and fills every marked field. C++ reads no attributes at run time, so a descendant
// passes its class's attributes to the base and marks each field with TI_EXTERN in its
// constructor, beside the field's declaration order (an ancestor's fields come first, as its
// constructor runs first).
//
//   class TZLib : public TiDynamicLibrary {
//    public:
//     TZLib() : TiDynamicLibrary({LibraryNameAttribute(u"libz.so.1")}) {
//       TI_EXTERN(zlibVersion, ExternAttribute(dlrRequired));
//     }
//     const char* (*zlibVersion)() = nullptr;
//   };
//   TZLib* z = Create<TZLib>();  // raises EiDynamicLibraryError when it cannot bind
#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/os/OsLibrary.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysObjects.h"

enum TiDynamicLibraryRequirement { dlrOptional, dlrRequired };

DECLARE_EXCEPTION(EiDynamicLibraryError, Exception);

// Names the library of a class (its file name, a soname looked up in the system's paths).
class LibraryNameAttribute {
 public:
  explicit LibraryNameAttribute(String aName) : FName(std::move(aName)) {}
  const String& Name() const { return FName; }

 private:
  String FName;
};

// Marks a field as an entry point: by the field's own name, or by the name given.
class ExternAttribute {
 public:
  explicit ExternAttribute(TiDynamicLibraryRequirement aRequired) : FRequired(aRequired == dlrRequired) {}
  ExternAttribute(String aName, TiDynamicLibraryRequirement aRequired)
      : FName(std::move(aName)), FRequired(aRequired == dlrRequired) {}
  const String& Name() const { return FName; }
  bool Required() const { return FRequired; }

 private:
  String FName;
  bool FRequired;
};

class TiDynamicLibrary : public TObject {
 public:
  // Unloads the library, also when construction failed after loading it.
  ~TiDynamicLibrary() override;

  // The Name of the first LibraryNameAttribute given for the object's class; empty without one.
  virtual String GetLibraryName() const;

  // Loads the library and fills the marked fields in the order they were marked: a missing
  // required entry point raises, a missing optional one leaves its field nil.
  void AfterConstruction() override;

 protected:
  explicit TiDynamicLibrary(std::vector<LibraryNameAttribute> aClassAttributes = {});

  // Marks `aField` (a function pointer named `aFieldName`) with `aAttribute`. TI_EXTERN passes
  // the field's name.
  template <class F>
  void Extern(F& aField, const char16_t* aFieldName, ExternAttribute aAttribute) {
    static_assert(std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>,
                  "an entry point is bound to a function-pointer field");
    FExterns.push_back({aFieldName, std::move(aAttribute), [&aField](void* aAddress) {
                          aField = reinterpret_cast<F>(aAddress);
                        }});
  }

 private:
  struct TExtern {
    String FieldName;
    ExternAttribute Attribute;
    std::function<void(void*)> Store;
  };

  std::vector<LibraryNameAttribute> FClassAttributes;
  std::vector<TExtern> FExterns;
  TLibHandle FHandle = nullptr;
};

// Marks a field of the class being constructed as an entry point, by the field's own name unless
// the attribute names another.
#define TI_EXTERN(field, attribute) Extern(field, u"" #field, attribute)
