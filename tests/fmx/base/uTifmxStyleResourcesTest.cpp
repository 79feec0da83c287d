// Style resources: loaded by name without regard to case as fresh trees, and the default style of
// a framework control with no StyleLookup; with a StyleLookup the layer's lookup decides.
#include "fmx/base/uTifmxStyleResources.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxRoot.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using fmxbase::test::TFree;

// A style whose root carries `styleName` and holds one part, "background".
fmx::TStyleFactory StyleNamed(const String& styleName) {
  return [styleName](TComponent* owner) -> fmx::TFmxObject* {
    auto* root = Create<fmx::TLayout>(owner);
    root->SetStyleName(styleName);
    auto* part = Create<fmx::TRectangle>(root);
    part->SetStyleName(u"background");
    part->SetParent(root);
    return root;
  };
}

class TResourceStyledTestControl : public TifmxResourceStyled<fmx::TStyledControl> {
 public:
  using TifmxResourceStyled::TifmxResourceStyled;

 protected:
  String DefaultStyleResourceName() const override { return u"TifmxTestStyle"; }
};

class StyleResourcesTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    fmx::TStyleResources::Register(u"TIFMXTESTSTYLE", StyleNamed(u"ifmxTestStyle"));
    fmx::TDefaultStyles::Register(u"othertextstyle", StyleNamed(u"othertextstyle"));
  }
  void TearDown() override {
    fmx::TDefaultStyles::Unregister(u"othertextstyle");
    fmx::TStyleResources::Unregister(u"TIFMXTESTSTYLE");
    TFrameworkUiTest::TearDown();
  }
};

TEST_F(StyleResourcesTest, LoadsAFreshTreeByNameWithoutRegardToCase) {
  std::unique_ptr<fmx::TFmxObject, TFree> first(LoadStyleResource(u"TifmxTestStyle"));
  std::unique_ptr<fmx::TFmxObject, TFree> second(LoadStyleResource(u"tifmxteststyle"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->StyleName(), u"ifmxTestStyle");
  EXPECT_NE(first->FindStyleResource(u"background"), nullptr);
  EXPECT_EQ(LoadStyleResource(u"TifmxNoSuchStyle"), nullptr);

  // With an owner, the owner frees it.
  TWeak<fmx::TFmxObject> owned = LoadStyleResource(u"TIFMXTESTSTYLE", root.get());
  ASSERT_TRUE(owned.Get());
  EXPECT_EQ(owned.Get()->Owner(), root.get());
}

TEST_F(StyleResourcesTest, AControlWithoutStyleLookupTakesItsResource) {
  auto* control = Create<TResourceStyledTestControl>(root.get());
  control->SetParent(root.get());
  control->ApplyStyleLookup();
  ASSERT_NE(control->ResourceLink(), nullptr);
  EXPECT_EQ(control->ResourceLink()->StyleName(), u"ifmxTestStyle");
  EXPECT_NE(control->FindStyleResource(u"background"), nullptr);

  // A lookup goes to the layer's styles instead.
  control->SetStyleLookup(u"othertextstyle");
  control->ApplyStyleLookup();
  ASSERT_NE(control->ResourceLink(), nullptr);
  EXPECT_EQ(control->ResourceLink()->StyleName(), u"othertextstyle");

  // And back to the resource when the lookup is cleared.
  control->SetStyleLookup(u"");
  control->ApplyStyleLookup();
  ASSERT_NE(control->ResourceLink(), nullptr);
  EXPECT_EQ(control->ResourceLink()->StyleName(), u"ifmxTestStyle");
}

}  // namespace
