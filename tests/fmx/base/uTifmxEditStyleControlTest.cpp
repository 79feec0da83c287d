// The edit style control: read-only from birth and in step with its base's editable state, the
// look's outline following it, the prompt reaching the label at once (and only when it changes),
// the look's options, and descendants describing their own content through the queries.
#include "fmx/base/uTifmxEditStyleControl.h"

#include <gtest/gtest.h>

#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxMultiControl.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using A = TifmxAppearance;
using fmxbase::test::Ink;

// A control that says what its content is: empty or not, focused or not, hovered or not.
class TDescribedControl : public TifmxEditStyleControl {
 public:
  using TifmxEditStyleControl::TifmxEditStyleControl;
  bool GetEmpty() override { return Empty; }
  bool GetFocused() override { return Focused; }
  bool GetHovered() override { return Hovered; }
  bool Empty = false, Focused = false, Hovered = false;
};

class TifmxEditStyleControlTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({240, 80});
    root->SetFill(0xFFFFFFFFu);
    // The control has no style of its own: it wears a full edit look (label, outline, content).
    auto* book = Create<fmx::TStyleBook>(root.get());
    for (const char16_t* name : {u"ifmxeditstylecontrolstyle", u"describedcontrolstyle"})
      book->Add(name, MakeTifmxMultiControlStyle);
    root->SetStyleBook(book);
  }

  template <class C = TifmxEditStyleControl>
  C* Add(const String& aPrompt) {
    auto* c = Create<C>(root.get());
    c->SetBounds(20, 20, 200, 40);
    c->SetTextPrompt(aPrompt);
    c->SetParent(root.get());
    ui->Settle();
    return c;
  }

  static TifmxBaseEditShape& Outline(TifmxEditStyleControl& c) { return *c.StyleCommon().Outline(); }
  static fmx::TPresentedTextControl& Label(TifmxEditStyleControl& c) { return *c.StyleCommon().Label(); }
};

TEST_F(TifmxEditStyleControlTest, ReadOnlyFollowsTheBaseAndRecoloursTheOutline) {
  TifmxEditStyleControl* c = Add(u"Axis");
  ASSERT_NE(c->StyleCommon().Outline(), nullptr) << "the look took its parts";
  EXPECT_TRUE(c->ReadOnly());
  EXPECT_FALSE(c->iBase()->GetEditable());
  EXPECT_EQ(Outline(*c).Stroke().Color(), A::FieldStrokeReadOnlyColor());
  EXPECT_EQ(Label(*c).TextSettings().Font().Size(), 13) << "the label copies the text settings";
  IPtr<IqarnBase> base;
  ASSERT_TRUE(Supports(c, base));
  EXPECT_FALSE(base->GetEditable());
  const fmx::TRectF topEdge{40, 20 + 7, 200, 20 + 10};
  ASSERT_NE(A::FieldStrokeReadOnlyColor(), A::FieldStrokeColor().Normal);
  EXPECT_GT(Ink(ui->Render(), topEdge, A::FieldStrokeReadOnlyColor(), 8), 40);

  c->iBase()->SetEditable(true);
  EXPECT_FALSE(c->ReadOnly());
  EXPECT_TRUE(base->GetEditable());
  EXPECT_EQ(Outline(*c).Stroke().Color(), A::FieldStrokeColor().Normal) << "at once, not at the next paint";
  ui->Settle();
  EXPECT_GT(Ink(ui->Render(), topEdge, A::FieldStrokeColor().Normal, 8), 40);

  c->SetReadOnly(true);
  EXPECT_FALSE(c->iBase()->GetEditable()) << "the base follows ReadOnly";
  EXPECT_EQ(Outline(*c).Stroke().Color(), A::FieldStrokeReadOnlyColor());
  base->SetEditable(true);
  EXPECT_FALSE(c->ReadOnly()) << "through the interface as well";
}

TEST_F(TifmxEditStyleControlTest, ThePromptShowsInTheLabelOnlyWhenItChanges) {
  TifmxEditStyleControl* c = Add(u"Axis");
  EXPECT_EQ(Label(*c).Text(), u"Axis");
  // A stale caption shows whether the same prompt ran the look's handler.
  Label(*c).SetText(u"stale");
  c->SetTextPrompt(u"Axis");
  EXPECT_EQ(Label(*c).Text(), u"stale") << "the same prompt does nothing";
  c->SetTextPrompt(u"Cylinder");
  EXPECT_EQ(Label(*c).Text(), u"Cylinder") << "a new prompt shows without waiting for a frame";
  EXPECT_EQ(c->GetPrompt(), u"Cylinder");
}

TEST_F(TifmxEditStyleControlTest, TheOptionsAreTheLooksOwn) {
  TifmxEditStyleControl* c = Add(u"Axis");
  IPtr<IiHasStyleOptions> has;
  ASSERT_TRUE(Supports(c, has));
  EXPECT_EQ(has->GetStyleOptions(), &c->StyleCommon().Options());
  c->iStyleOptions().SetBorderless(true);
  EXPECT_FALSE(Outline(*c).Visible()) << "a change reaches the look at once";
  c->iStyleOptions().SetBorderless(false);
  EXPECT_TRUE(Outline(*c).Visible());
}

// The queries decide where the label sits and how the outline looks; a descendant that says it is
// empty gets the placeholder, one that says it is focused the thick focused outline.
TEST_F(TifmxEditStyleControlTest, ADescendantsQueriesChangeTheLook) {
  TifmxEditStyleControl* plain = Add(u"Axis");
  plain->SetReadOnly(false);
  ui->Settle();
  const float onTop = Label(*plain).Position().Y();
  EXPECT_EQ(Label(*plain).Scale().X(), 0.85f) << "never empty: the label sits on top";
  EXPECT_EQ(Outline(*plain).Stroke().Thickness(), 1) << "not focused";
  EXPECT_EQ(Outline(*plain).Stroke().Color(), A::FieldStrokeColor().Normal) << "not hovered";

  struct Case {
    const char* name;
    bool empty, focused, hovered;
    bool labelOnTop;
    fmx::TAlphaColor stroke;
    float thickness;
  };
  const Case cases[] = {
      {"empty and idle: the placeholder", true, false, false, false, A::FieldStrokeColor().Normal, 1},
      {"empty and hovered", true, false, true, false, A::FieldStrokeColor().Hovered, 1},
      {"empty and focused: on top", true, true, false, true, A::FieldStrokeColor().Focused, 2},
      {"filled and idle: on top", false, false, false, true, A::FieldStrokeColor().Normal, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* c = Add<TDescribedControl>(u"Axis");
    ASSERT_NE(c->StyleCommon().Label(), nullptr);
    c->SetReadOnly(false);
    c->Empty = k.empty;
    c->Focused = k.focused;
    c->Hovered = k.hovered;
    c->StyleCommon().UpdateLabel(false);
    ui->Settle();
    EXPECT_EQ(Label(*c).Position().Y() == onTop, k.labelOnTop);
    EXPECT_EQ(Label(*c).Scale().X(), k.labelOnTop ? 0.85f : 1.0f);
    EXPECT_EQ(Outline(*c).Stroke().Color(), k.stroke);
    EXPECT_EQ(Outline(*c).Stroke().Thickness(), k.thickness);
    c->Free();
  }
}

}  // namespace
