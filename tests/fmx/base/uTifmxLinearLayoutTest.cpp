// The linear layout: stacking and automatic size in both directions (gap, margins, padding,
// invisible, Client and Contents children), children that size themselves, nested layouts that
// follow each other, and the setters.
#include "fmx/base/uTifmxLinearLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/fmx/controls/FmxShapes.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using namespace fmx;
using TDirections = TifmxLinearLayout::TiDirections;

// Builds layouts and blocks under a 600 x 600 root, lets a pass run and compares the bounds it
// leaves with numbers worked out by hand. A pass is started by Realign, by a setter that changes
// something, or by a child that is parented, resized or hidden; the tests differ mainly in which
// of these they use. Expected values build on what is already stacked, so a changed padding, gap
// or size shifts every bound after it. Numbers are whole, which lets the floats be compared
// exactly.
constexpr TiDirection V = TiDirection::Vertical, H = TiDirection::Horizontal;
constexpr float Inf = std::numeric_limits<float>::infinity();

class TifmxLinearLayoutTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({600, 600});
  }
  // The size is set before the parent, so a nested layout already has its own size when its parent
  // first stacks it.
  TifmxLinearLayout* Layout(TFmxObject* aParent, TSizeF aSize) {
    auto* layout = Create<TifmxLinearLayout>(root.get());
    layout->SetSize(aSize);
    layout->SetParent(aParent);
    return layout;
  }
  TRectangle* Block(TFmxObject* aParent, TSizeF aSize) {
    auto* block = Create<TRectangle>(root.get());
    block->SetSize(aSize);
    block->SetParent(aParent);
    return block;
  }
};

// --- Stacking and automatic size -------------------------------------------------------------------------

struct TChildSpec {
  TSizeF Size;
  // Left, top, right, bottom. In a vertical stack {3, 4, 5, 6} on a 20 high child in a 100 wide
  // layout gives {3, 4, 95, 24}, and the next child starts at 24 + 6 = 30.
  TRectF Margins{};
  bool Visible = true;
  TAlignLayout Align = TAlignLayout::None;
};

TEST_F(TifmxLinearLayoutTest, ChildrenAreStackedAndTheLayoutTakesTheirSize) {
  // Across the stack a child is stretched between the paddings unless the layout sizes itself that
  // way. First row: 10 + 20 + 5 + 30 + 10 = 75 high, and each child is 100 - 2 * 10 = 80 wide,
  // from 10 to 90.
  const struct {
    const char* what;
    TiDirection direction;
    float padding, gap;
    // The directions in which the layout sizes itself; an empty set keeps the given size. Across
    // the stack the widest child with its margins counts: 60 + 7 + 2 * 10 = 87 in the row with the
    // right margin.
    TDirections autoSize;
    TSizeF size;
    std::vector<TChildSpec> children;
    TSizeF resultSize;
    // One entry for each child, in the order of `children`. An invisible child is listed too, with
    // the bounds it had before, since a pass leaves it where it is. A Client child reaches the
    // layout's far edge: in the 200 high row it ends at 200 with a padding of 10.
    std::vector<TRectF> resultBounds;  // left, top, right, bottom
  } cases[] = {
      {"padding, gap and vertical auto size", V, 10, 5, {V}, {100, 10}, {{{50, 20}}, {{50, 30}}},
       {100, 75}, {{10, 10, 90, 30}, {10, 35, 90, 65}}},
      {"an invisible child takes no room and adds no gap", V, 10, 5, {V}, {100, 10},
       {{{50, 20}}, {{50, 40}, {}, false}, {{50, 30}}}, {100, 75},
       {{10, 10, 90, 30}, {0, 0, 50, 40}, {10, 35, 90, 65}}},
      {"the same across", H, 10, 5, {H}, {10, 100}, {{{20, 50}}, {{30, 50}}},
       {75, 100}, {{10, 10, 30, 90}, {35, 10, 65, 90}}},
      {"margins around each child", V, 0, 0, {}, {100, 200},
       {{{50, 20}, {3, 4, 5, 6}}, {{50, 10}}}, {100, 200}, {{3, 4, 95, 24}, {0, 30, 100, 40}}},
      {"margins across swap with the direction", H, 0, 0, {}, {200, 100},
       {{{20, 50}, {3, 4, 5, 6}}, {{10, 50}}}, {200, 100}, {{3, 4, 23, 94}, {28, 0, 38, 100}}},
      {"a gap without auto size", V, 0, 5, {}, {100, 200}, {{{50, 10}}, {{50, 10}}, {{50, 10}}},
       {100, 200}, {{0, 0, 100, 10}, {0, 15, 100, 25}, {0, 30, 100, 40}}},
      {"a Client child fills what is left below", V, 10, 5, {}, {100, 200},
       {{{50, 20}}, {{50, 50}, {}, true, TAlignLayout::Client}}, {100, 200},
       {{10, 10, 90, 30}, {10, 35, 90, 200}}},
      {"Client children overlap", V, 0, 0, {}, {100, 200},
       {{{50, 50}, {}, true, TAlignLayout::Client}, {{50, 20}}, {{50, 50}, {2, 0, 0, 0}, true, TAlignLayout::Client}},
       {100, 200}, {{0, 20, 100, 200}, {0, 0, 100, 20}, {2, 20, 100, 200}}},
      {"with vertical auto size a Client child is stacked", V, 10, 5, {V}, {100, 10},
       {{{50, 20}}, {{50, 30}, {}, true, TAlignLayout::Client}}, {100, 75},
       {{10, 10, 90, 30}, {10, 35, 90, 65}}},
      {"a Client child across fills what is left to the right", H, 0, 0, {}, {200, 100},
       {{{20, 50}}, {{30, 50}, {}, true, TAlignLayout::Client}}, {200, 100}, {{0, 0, 20, 100}, {20, 0, 200, 100}}},
      {"a Contents child fills the whole layout", V, 10, 5, {V}, {100, 10},
       {{{50, 20}}, {{5, 5}, {}, true, TAlignLayout::Contents}}, {100, 40}, {{10, 10, 90, 30}, {0, 0, 100, 40}}},
      {"auto size across keeps the children's widths", V, 10, 0, {H}, {500, 200},
       {{{40, 20}}, {{60, 30}, {0, 0, 7, 0}}}, {87, 200}, {{10, 10, 50, 30}, {10, 30, 70, 60}}},
      {"auto size both ways", V, 5, 0, {V, H}, {500, 500}, {{{40, 10}}, {{60, 20}}},
       {70, 40}, {{5, 5, 45, 15}, {5, 15, 65, 35}}},
      {"auto size across with only a Client child keeps the width", V, 0, 0, {H}, {120, 200},
       {{{50, 50}, {}, true, TAlignLayout::Client}}, {120, 200}, {{0, 0, 120, 200}}},
      {"auto size along without children to stack: the padding", V, 10, 5, {V}, {100, 100},
       {{{50, 50}, {}, false}}, {100, 20}, {{0, 0, 50, 50}}},
  };
  for (const auto& c : cases) {
    TifmxLinearLayout* layout = Layout(root.get(), c.size);
    layout->SetDirection(c.direction);
    layout->Padding().SetRect({c.padding, c.padding, c.padding, c.padding});
    layout->SetGap(c.gap);
    layout->SetAutoSize(c.autoSize);
    std::vector<TRectangle*> blocks;
    for (const TChildSpec& spec : c.children) {
      TRectangle* block = Create<TRectangle>(root.get());
      block->SetSize(spec.Size);
      block->Margins().SetRect(spec.Margins);
      block->SetVisible(spec.Visible);
      block->SetAlign(spec.Align);
      // Parenting comes last, so the layout never sees a block with only part of its margins,
      // visibility or alignment.
      block->SetParent(layout);
      blocks.push_back(block);
    }
    // Asks for a pass outright, so a row does not depend on whether its last child started one; an
    // invisible last child need not.
    layout->Realign();
    EXPECT_EQ(layout->Size(), c.resultSize) << c.what;
    for (size_t i = 0; i < blocks.size(); ++i)
      EXPECT_EQ(blocks[i]->BoundsRect(), c.resultBounds[i]) << c.what << " #" << i;
    layout->Free();
  }
}

// Size changes must travel both ways: a block's height goes up through the inner layout to the
// outer one, and the outer width comes down to the inner ones. After the first settling nothing
// waits for queued work, so each step has to be complete when the setter returns.
TEST_F(TifmxLinearLayoutTest, NestedLayoutsFollowEachOther) {
  // outer (auto size down) holds two inner layouts (auto size down) holding blocks.
  TifmxLinearLayout* outer = Layout(root.get(), {200, 10});
  outer->SetAutoSize({V});
  outer->SetGap(4);
  TifmxLinearLayout* first = Layout(outer, {10, 10});
  first->SetAutoSize({V});
  TRectangle* grows = Block(first, {10, 20});
  Block(first, {10, 10});
  TifmxLinearLayout* second = Layout(outer, {10, 10});
  second->SetAutoSize({V});
  Block(second, {10, 15});
  ui->Settle();
  // The first layout is 20 + 10 = 30 high; the second starts after the gap at 34 and ends at 34 +
  // 15 = 49, which is also the outer height.
  EXPECT_EQ(first->BoundsRect(), (TRectF{0, 0, 200, 30}));
  EXPECT_EQ(second->BoundsRect(), (TRectF{0, 34, 200, 49}));
  EXPECT_EQ(outer->Height(), 49);

  // A block deep inside grows: the inner layout, then the outer one follow at once.
  grows->SetAlign(TAlignLayout::Top);  // so that its size change realigns its layout
  // 50 + 10 makes the first layout 60 high, so the second moves to 64 and ends at 79.
  grows->SetHeight(50);
  EXPECT_EQ(first->BoundsRect(), (TRectF{0, 0, 200, 60}));
  EXPECT_EQ(second->BoundsRect(), (TRectF{0, 64, 200, 79}));
  EXPECT_EQ(outer->Height(), 79);

  // Hidden, the first layout takes no room.
  first->SetVisible(false);
  // The gap goes with the hidden layout: the second starts at 0, not at 4.
  EXPECT_EQ(second->BoundsRect(), (TRectF{0, 0, 200, 15}));
  EXPECT_EQ(outer->Height(), 15);

  // The outer layout is narrowed: the inner ones are stretched to its new width.
  outer->SetWidth(120);
  EXPECT_EQ(second->Width(), 120);
}

// A control that asks for a size of its own and notes what it was offered.
class TSizableBlock : public TRectangle, public IifmxSizable {
 public:
  using TRectangle::TRectangle;
  TSizeF Wanted{30, 12};
  std::vector<TSizeF> Proposed;
  // Holds the reading of the latest call only, and keeps its value when the parent is not a
  // control.
  bool AlignDisabledWhileAsked = false;
  bool Raise = false;

  // The offer is noted before anything can be raised, so even a failing call leaves its trace in
  // Proposed.
  TSizeF SizeThatFits(const TSizeF& aProposedSize) override {
    Proposed.push_back(aProposedSize);
    if (auto* layout = dynamic_cast<TControl*>(Parent())) AlignDisabledWhileAsked = layout->DisableAlign();
    if (Raise) throw EInvalidOperation(u"no size");
    return Wanted;
  }
};

TEST_F(TifmxLinearLayoutTest, ChildrenThatKnowTheirSizeGetIt) {
  const struct {
    const char* what;
    TiDirection direction;
    TDirections autoSize;
    // What is left after paddings, margins and the first child. Across, both paddings go: 200 - 10
    // - 4 = 186. Along, only the leading one does: 100 - 5 - 20 - 2 - 4 = 69. A direction in which
    // the layout sizes itself is offered as infinite.
    TSizeF proposed;      // what the second child is offered
    // The wanted size counts along the stack, and across it only with auto size across. Vertically
    // the child starts at 5 + 1 = 6 and 5 + 20 + 2 = 27, is 12 high as wanted but 186 wide; with
    // auto size across it keeps its 30 and ends at 36.
    TRectF secondBounds;  // where it ends up
  } cases[] = {
      // 200 x 100, padding 5, the child's margins 1, 2, 3, 4; the first child is 20 along.
      {"bounded both ways", V, {}, {200 - 10 - 4, 100 - 5 - 20 - 2 - 4}, {6, 27, 192, 39}},
      {"unbounded along with auto size along", V, {V}, {200 - 10 - 4, Inf}, {6, 27, 192, 39}},
      {"unbounded across with auto size across", V, {H}, {Inf, 100 - 5 - 20 - 2 - 4}, {6, 27, 36, 39}},
      {"across: the axes swap", H, {}, {200 - 5 - 20 - 1 - 3, 100 - 10 - 6}, {26, 7, 56, 91}},
  };
  for (const auto& c : cases) {
    TifmxLinearLayout* layout = Layout(root.get(), {200, 100});
    layout->SetDirection(c.direction);
    layout->Padding().SetRect({5, 5, 5, 5});
    layout->SetAutoSize(c.autoSize);
    Block(layout, {20, 20});
    auto* sizable = Create<TSizableBlock>(root.get());
    sizable->Margins().SetRect({1, 2, 3, 4});
    sizable->SetParent(layout);
    layout->Realign();
    EXPECT_TRUE(sizable->Proposed.empty()) << c.what << ": AutoSizeChildren is off";

    // The setter alone has to start the pass that asks the child; no Realign follows.
    layout->SetAutoSizeChildren(true);
    ASSERT_FALSE(sizable->Proposed.empty()) << c.what;
    // Only the last offer is compared, since a child may be asked more than once before the layout
    // comes to rest.
    EXPECT_EQ(sizable->Proposed.back(), c.proposed) << c.what;
    EXPECT_EQ(sizable->BoundsRect(), c.secondBounds) << c.what;
    EXPECT_TRUE(sizable->AlignDisabledWhileAsked) << c.what;
    EXPECT_FALSE(layout->DisableAlign()) << c.what;
    layout->Free();
  }
}

TEST_F(TifmxLinearLayoutTest, AlignmentIsEnabledAgainWhenAChildRaises) {
  TifmxLinearLayout* layout = Layout(root.get(), {200, 100});
  layout->SetAutoSizeChildren(true);
  auto* sizable = Create<TSizableBlock>(root.get());
  sizable->Raise = true;
  // Parenting starts the pass, so the child's exception comes out of SetParent. The child is in
  // the layout all the same, as the later pass shows.
  EXPECT_EQ(ErrorText<EInvalidOperation>([&] { sizable->SetParent(layout); }), u"no size");
  // Were alignment left disabled here, later passes would be skipped and the layout would stay
  // frozen.
  EXPECT_FALSE(layout->DisableAlign());
  sizable->Raise = false;
  // With a single child a gap moves nothing; the new value serves only to start a pass.
  layout->SetGap(1);
  EXPECT_EQ(sizable->Size(), (TSizeF{200, 12})) << "the next pass runs";
}

TEST_F(TifmxLinearLayoutTest, SettersRestackOnAChangeOnly) {
  TifmxLinearLayout* layout = Layout(root.get(), {100, 100});
  TRectangle* a = Block(layout, {10, 10});
  TRectangle* b = Block(layout, {10, 10});
  EXPECT_EQ(b->Position().Y(), 10);
  // Puts b where no stacking would leave it. A pass brings it back to its place, so 77 afterwards
  // means that none ran.
  auto moved = [&] { b->Position().SetY(77); };
  // The steps share one layout and build on each other: the gap of 3 set in the second gives the
  // 13 (10 for a, then 3) in the later ones, so they can't be reordered freely.
  const struct {
    const char* what;
    std::function<void()> change;
    float y;  // b's place afterwards
  } steps[] = {
      {"the same gap",
       [&] {
         moved();
         layout->SetGap(0);
       },
       77},
      {"a new gap", [&] { layout->SetGap(3); }, 13},
      {"the same direction",
       [&] {
         moved();
         layout->SetDirection(V);
       },
       77},
      {"auto size turned off",
       [&] {
         // Turned on first, which restacks, and only then is b moved, so that turning it off is
         // the one change under test.
         layout->SetAutoSize({V});
         moved();
         layout->SetAutoSize({});
       },
       77},
      {"auto size turned on", [&] { layout->SetAutoSize({V}); }, 13},
      {"children sizing turned off",
       [&] {
         layout->SetAutoSizeChildren(true);
         moved();
         layout->SetAutoSizeChildren(false);
       },
       77},
      {"children sizing turned on", [&] { layout->SetAutoSizeChildren(true); }, 13},
      {"a new direction", [&] { layout->SetDirection(H); }, 0},
  };
  for (const auto& s : steps) {
    s.change();
    EXPECT_EQ(b->Position().Y(), s.y) << s.what;
  }
  EXPECT_EQ(a->Position().X(), 0);
  EXPECT_EQ(b->Position().X(), 103) << "across now, after a (stretched to 100 while stacked down) and the gap";
}

}  // namespace
