// The names of logged objects, and the object and root object behind a control interface.
#include "fmx/base/uTiControlLoggingUtils.h"

#include <gtest/gtest.h>

#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/rtl/SysStringList.h"
#include "tests/platform/fmx/FormTestSupport.h"

namespace {

using namespace fmx;

// The class name is part of what is logged, which is why this empty subclass is enough: unnamed,
// with the style name edtStyle, it logs as edtStyle:TifmxEdit.
class TifmxEdit : public TEdit {
 public:
  using TEdit::TEdit;
};

class TiControlLoggingUtilsTest : public fmx::test::TFormFixture {};

// A component name is used alone and wins over a style name. A style name is joined to the class
// name, an object with neither gives its class name, and null gives nil.
TEST_F(TiControlLoggingUtilsTest, ObjectLogNamePrefersTheNameThenTheStyleName) {
  auto* styledEdit = Create<TifmxEdit>(nullptr);
  styledEdit->SetStyleName(u"edtStyle");
  auto* namedEdit = Create<TifmxEdit>(nullptr);
  namedEdit->SetName(u"edtSphere");
  namedEdit->SetStyleName(u"edtStyle");
  auto* plainControl = Create<TControl>(nullptr);
  auto* plainComponent = Create<TComponent>(nullptr);
  auto* namedComponent = Create<TComponent>(nullptr);
  namedComponent->SetName(u"cmpData");
  // A plain object on the stack, so it has no name to read and is left out of the freeing loop at
  // the end.
  TStringList notAComponent;

  const struct {
    TObject* Object;
    const char16_t* Name;
  } cases[] = {
      {nullptr, u"nil"},
      {styledEdit, u"edtStyle:TifmxEdit"},
      {namedEdit, u"edtSphere"},
      {plainControl, u"TControl"},
      {plainComponent, u"TComponent"},  // not an FMX object: no style name to read
      {namedComponent, u"cmpData"},
      {&notAComponent, u"TStringList"},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectLogName(c.Object), c.Name);
  for (TComponent* c : std::initializer_list<TComponent*>{styledEdit, namedEdit, plainControl, plainComponent, namedComponent})
    c->Free();
}

TEST_F(TiControlLoggingUtilsTest, TheObjectAndTheRootBehindAControl) {
  TForm* form = MakeForm();
  auto* onForm = Create<TRectangle>(form);
  onForm->SetParent(form);
  auto* loose = Create<TRectangle>(nullptr);

  EXPECT_EQ(ControlObject(nullptr), nullptr);
  EXPECT_EQ(ControlRootObject(nullptr), nullptr);
  EXPECT_EQ(ControlObject(onForm), onForm);
  EXPECT_EQ(ControlRootObject(onForm), form);
  EXPECT_EQ(ControlObject(loose), loose);
  // The root is reached through the parents, so a control without one has no root, although it is
  // still its own object.
  EXPECT_EQ(ControlRootObject(loose), nullptr);

  // The interface is what the layer's controls answer when asked for it.
  IPtr<IControl> asked;
  // The query starts from a plain TObject pointer, so the interface has to be found at run time
  // rather than by a conversion the compiler knows.
  ASSERT_TRUE(Supports<IControl>(static_cast<TObject*>(onForm), asked));
  EXPECT_EQ(ControlRootObject(asked.get()), form);
  loose->Free();
}

}  // namespace
