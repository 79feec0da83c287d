// The splitter: a drag resizes the sibling it sits against within MinSize on both sides, on every
// edge; which sibling that is; its cursor; and its grip.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/controls/FmxSplitter.h"
#include "platform/fmx/draw/FmxColors.h"
#include "platform/fmx/driver/FmxTestDriver.h"

namespace fmx::test {
namespace {

class SplitterTest : public TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    fRoot = Create<TRoot>(nullptr);
    fRoot->SetClientSize({400, 200});
    fUi = std::make_unique<TUiDriver>(*fRoot);
  }
  void TearDown() override {
    fUi.reset();
    fRoot->Free();
    TFormFixture::TearDown();
  }

  template <class C>
  C* Add(TAlignLayout align, float size = 0) {
    auto* c = Create<C>(fRoot);
    c->SetAlign(align);
    if (size > 0)
      (align == TAlignLayout::Top || align == TAlignLayout::Bottom ? c->SetHeight(size) : c->SetWidth(size));
    c->SetParent(fRoot);
    return c;
  }

  // Presses on the splitter's middle, moves by `by` in two steps (the splitter moves under the
  // mouse meanwhile) and lets go there.
  void Drag(TSplitter& splitter, TPointF by) {
    const TPointF from = splitter.LocalToAbsolute(splitter.LocalRect().CenterPoint());
    fRoot->HandleMouseMove({}, from);
    fRoot->HandleMouseDown(TMouseButton::mbLeft, {}, from);
    fRoot->HandleMouseMove({ssLeft}, from + by * 0.5f);
    fRoot->HandleMouseMove({ssLeft}, from + by);
    fRoot->HandleMouseUp(TMouseButton::mbLeft, {}, from + by);
    fUi->Settle();
  }

  TRoot* fRoot = nullptr;
  std::unique_ptr<TUiDriver> fUi;
};

TEST_F(SplitterTest, DraggingResizesThePanelItSitsAgainstWithinMinSizeOnEveryEdge) {
  using A = TAlignLayout;
  struct TCase {
    A Edge;
    float Panel;     // the panel's size across the splitter
    TPointF By;      // the drag
    float Expected;  // the panel's size after it
  };
  // The root is 400 x 200, the splitter 5 thick; what is left for the client layout stays at
  // least MinSize (20) too.
  const TCase cases[] = {
      {A::Right, 200, {-50, 0}, 250},  {A::Right, 200, {500, 0}, 20},  {A::Right, 200, {-1000, 0}, 375},
      {A::Left, 200, {50, 0}, 250},    {A::Left, 200, {-500, 0}, 20},  {A::Left, 200, {1000, 0}, 375},
      {A::Top, 100, {0, 50}, 150},     {A::Top, 100, {0, -500}, 20},   {A::Top, 100, {0, 1000}, 175},
      {A::Bottom, 100, {0, -50}, 150}, {A::Bottom, 100, {0, 500}, 20}, {A::Bottom, 100, {0, -1000}, 175},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << int(c.Edge) << " by " << c.By.X << "," << c.By.Y);
    fRoot->DeleteChildren();
    auto* client = Add<TLayout>(A::Client);
    auto* panel = Add<TRectangle>(c.Edge, c.Panel);
    auto* splitter = Add<TSplitter>(c.Edge, 5);
    fUi->Settle();
    const bool across = c.Edge == A::Left || c.Edge == A::Right;
    ASSERT_EQ(splitter->ResizedControl(), panel);
    fUi->Hover(*splitter);
    EXPECT_EQ(fUi->Platform().LastCursor(), across ? TCursor::crHSplit : TCursor::crVSplit);
    Drag(*splitter, c.By);
    EXPECT_EQ(across ? panel->Width() : panel->Height(), c.Expected);
    EXPECT_EQ(across ? client->Width() : client->Height(), (across ? 400 : 200) - 5 - c.Expected);
    // The splitter still sits against the panel.
    const TRectF s = splitter->BoundsRect(), p = panel->BoundsRect();
    switch (c.Edge) {
      case A::Right:
        EXPECT_EQ(s.Right, p.Left);
        break;
      case A::Left:
        EXPECT_EQ(s.Left, p.Right);
        break;
      case A::Top:
        EXPECT_EQ(s.Top, p.Bottom);
        break;
      default:
        EXPECT_EQ(s.Bottom, p.Top);
        break;
    }
    EXPECT_EQ(fRoot->Focused(), nullptr) << "the splitter takes no focus";
  }
}

TEST_F(SplitterTest, TheResizedSiblingIsTheOneOnItsEdgeJustBeforeIt) {
  using A = TAlignLayout;
  struct TCase {
    const char* Name;
    std::vector<A> Order;  // the siblings' alignments in child order
    int SplitterAt;        // the splitter's index in Order; the others are panels 60 wide
    int Resized;           // the index in Order of the sibling that grows
  };
  const TCase cases[] = {
      {"two panels on its edge before it: the nearer", {A::Right, A::Right, A::Right}, 2, 1},
      {"a panel after it lies beyond it", {A::Right, A::Right, A::Right}, 1, 0},
      {"a Most panel is placed first, even after it in child order", {A::Right, A::MostRight}, 0, 1},
      {"a panel on another edge is passed over", {A::Right, A::Left, A::Right}, 2, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fRoot->DeleteChildren();
    Add<TLayout>(A::Client);
    std::vector<TControl*> siblings;
    for (size_t i = 0; i < c.Order.size(); ++i) {
      if (int(i) == c.SplitterAt)
        siblings.push_back(Add<TSplitter>(c.Order[i]));
      else
        siblings.push_back(Add<TRectangle>(c.Order[i], 60));
    }
    fUi->Settle();
    auto* splitter = dynamic_cast<TSplitter*>(siblings[size_t(c.SplitterAt)]);
    std::vector<float> before;
    for (TControl* s : siblings) before.push_back(s->Width());
    Drag(*splitter, {-30, 0});
    for (size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i] == splitter) continue;
      EXPECT_EQ(siblings[i]->Width(), before[i] + (int(i) == c.Resized ? 30 : 0)) << "sibling " << i;
    }
  }
}

TEST_F(SplitterTest, TheBarAndItsGripAreDrawnOnlyWithShowGrip) {
  auto* splitter = Add<TSplitter>(TAlignLayout::Right);
  fUi->Settle();
  auto distinctPixels = [&] {
    const TBitmap shot = fUi->Render(*splitter);
    const TAlphaColor flat = shot.Pixel(0, 0);
    int n = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) n += shot.Pixel(x, y) != flat;
    return n;
  };
  const TBitmap shot = fUi->Render(*splitter);
  EXPECT_EQ(GetA(shot.Pixel(0, 0)), 0xFF) << "the bar is painted";
  EXPECT_EQ(distinctPixels(), 5 * 2 * 2) << "five dots of 2 x 2";
  splitter->SetShowGrip(false);
  const TBitmap gap = fUi->Render(*splitter);
  for (int y = 0; y < gap.Height(); ++y)
    for (int x = 0; x < gap.Width(); ++x) ASSERT_EQ(GetA(gap.Pixel(x, y)), 0) << "nothing painted: " << x << ", " << y;
}

}  // namespace
}  // namespace fmx::test
