/*
 * Builds small library wrappers and checks how their function pointer fields get bound to a loaded
 * library. A wrapper's constructor only names the library and marks its fields; Create then loads
 * the library and fills them, so every test builds its objects through Create. The tests use a
 * library of the test tree, a system library and names that do not exist. The last test also needs
 * the test library to be unmapped at its start, so the earlier ones must have freed their
 * wrappers.
 */
#include "base/utils/uTiDynamicLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/ErrorText.h"

namespace {

// The library the test tree builds beside this program.
const String kTestLibrary = FromUtf8(LUMETRIX_TEST_DYNLIB);

// Looks for the path in the process's own memory map, which Linux lists as text, one mapping per
// line. This shows whether the library is really loaded, whatever the wrapper reports.
bool Mapped(const String& aLibrary) {
  const std::string path = ToUtf8(aLibrary);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(path) != std::string::npos) return true;
  return false;
}

// Lets unique_ptr end an object through Free() instead of delete, so a wrapper is released even
// when an ASSERT leaves the test early.
struct TFree {
  void operator()(TObject* aObject) const { aObject->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFree>;

class TTestLibrary : public TiDynamicLibrary {
 public:
  // Two names are given, and the second names no library to be loaded: only the first may be used.
  TTestLibrary() : TiDynamicLibrary({LibraryNameAttribute(kTestLibrary), LibraryNameAttribute(u"ignored.so")}) {
    TI_EXTERN(LumetrixTestAdd, ExternAttribute(dlrRequired));
    TI_EXTERN(Name, ExternAttribute(u"LumetrixTestName", dlrRequired));
    // The field name differs from the entry point, so the name in the attribute must win. The same
    // entry point is already bound to Name.
    TI_EXTERN(SameName, ExternAttribute(u"LumetrixTestName", dlrOptional));
    TI_EXTERN(Missing, ExternAttribute(u"LumetrixTestNotThere", dlrOptional));
  }
  int (*LumetrixTestAdd)(int, int) = nullptr;
  const char* (*Name)() = nullptr;
  const char* (*SameName)() = nullptr;
  void (*Missing)() = nullptr;
};

// A descendant adds fields of its own after its ancestor's.
class TTestLibraryMore : public TTestLibrary {
 public:
  // Marks its field after the ancestor's constructor has marked four, so this covers that the
  // lists add up and do not replace each other.
  TTestLibraryMore() { TI_EXTERN(Again, ExternAttribute(u"LumetrixTestAdd", dlrRequired)); }
  int (*Again)(int, int) = nullptr;
};

TEST(TiDynamicLibraryTest, BindsEveryMarkedFieldByItsNameOrTheNameGiven) {
  TOwned<TTestLibraryMore> lib(Create<TTestLibraryMore>());
  EXPECT_EQ(lib->GetLibraryName(), kTestLibrary) << "the first attribute names the library";
  // Asserted before the call below, which would crash on a null pointer.
  ASSERT_NE(lib->LumetrixTestAdd, nullptr);
  EXPECT_EQ(lib->LumetrixTestAdd(2, 3), 5);
  ASSERT_NE(lib->Name, nullptr);
  EXPECT_STREQ(lib->Name(), "lumetrix test library");
  EXPECT_EQ(lib->SameName, lib->Name) << "two fields of one entry point get the same address";
  EXPECT_EQ(lib->Missing, nullptr) << "a missing optional entry point stays nil";
  EXPECT_EQ(lib->Again, lib->LumetrixTestAdd);
}

TEST(TiDynamicLibraryTest, BindsASystemLibrary) {
  struct TZLib : TiDynamicLibrary {
    TZLib() : TiDynamicLibrary({LibraryNameAttribute(u"libz.so.1")}) {
      TI_EXTERN(zlibVersion, ExternAttribute(dlrRequired));
    }
    const char* (*zlibVersion)() = nullptr;
  };
  TOwned<TZLib> z(Create<TZLib>());
  ASSERT_NE(z->zlibVersion, nullptr);
  // Compares the major version only, so another 1.x release of zlib on the machine still passes.
  EXPECT_EQ(std::strncmp(z->zlibVersion(), "1.", 2), 0) << z->zlibVersion();
}

TEST(TiDynamicLibraryTest, ALibraryThatCannotBeLoadedRaisesWithItsName) {
  // Gives neither an attribute nor an override, so the name is empty and the error has to say so.
  struct TNoName : TiDynamicLibrary {};
  struct TNotThere : TiDynamicLibrary {
    TNotThere() : TiDynamicLibrary({LibraryNameAttribute(u"libno-such-library.so.9")}) {}
  };
  struct TOverridden : TiDynamicLibrary {
    // The override can only be reached once the object is complete, because a virtual call inside
    // the base constructor would not get here. The error text thus also shows that loading comes
    // after construction.
    String GetLibraryName() const override { return u"libno-such-override.so.1"; }
  };
  const String noName = ErrorText<EiDynamicLibraryError>([] { Create<TNoName>(); });
  EXPECT_EQ(noName, u"Failed to load dynamic library '': empty library name");
  const String notThere = ErrorText<EiDynamicLibraryError>([] { Create<TNotThere>(); });
  EXPECT_EQ(notThere.rfind(u"Failed to load dynamic library 'libno-such-library.so.9': ", 0), 0u) << ToUtf8(notThere);
  // The part after the prefix is the system loader's own message, which must be passed on.
  EXPECT_NE(notThere.find(u"libno-such-library.so.9: cannot open shared object file"), String::npos) << ToUtf8(notThere);
  const String overridden = ErrorText<EiDynamicLibraryError>([] { Create<TOverridden>(); });
  EXPECT_EQ(overridden.rfind(u"Failed to load dynamic library 'libno-such-override.so.1': ", 0), 0u) << ToUtf8(overridden);
}

TEST(TiDynamicLibraryTest, AMissingRequiredEntryPointRaisesAndUnloadsTheLibrary) {
  struct TLacking : TiDynamicLibrary {
    TLacking() : TiDynamicLibrary({LibraryNameAttribute(kTestLibrary)}) {
      // An entry point that exists comes first, so the failure happens while the library is loaded
      // and holds a resolvable field.
      TI_EXTERN(LumetrixTestAdd, ExternAttribute(dlrRequired));
      TI_EXTERN(LumetrixTestGone, ExternAttribute(dlrRequired));
    }
    int (*LumetrixTestAdd)(int, int) = nullptr;
    void (*LumetrixTestGone)() = nullptr;
  };
  ASSERT_FALSE(Mapped(kTestLibrary)) << "no other handle may hold the library here";
  const String error = ErrorText<EiDynamicLibraryError>([] { Create<TLacking>(); });
  const String expected = u"Failed to get procedure 'LumetrixTestGone' in dynamic library '" + kTestLibrary + u"': ";
  EXPECT_EQ(error.rfind(expected, 0), 0u) << ToUtf8(error);
  // First and last position differ only if the name occurs at least twice: once in the wrapper's
  // own words and once in the system's.
  EXPECT_NE(error.find(u"LumetrixTestGone"), error.rfind(u"LumetrixTestGone")) << "the system's text follows";
  EXPECT_FALSE(Mapped(kTestLibrary)) << "the partly built object unloaded it";
}

}  // namespace
