// Alignment: the platform's order of the kinds, margins and padding, anchors on a resize, the
// function on its own, the changes that lay a parent out again, and a pass that runs again for a
// size that came while it ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fmx/core/FmxRoot.h"

namespace fmx {
namespace {

using A = TAlignLayout;

struct TChildSpec {
  A Align;
  TRectF Bounds;  // before the pass
  TRectF Margins{};
  bool Visible = true;
};

struct TAlignCase {
  const char* What;
  TSizeF Parent;
  TRectF Padding;
  std::vector<TChildSpec> Children;
  std::vector<TRectF> Expected;  // BoundsRect of each child after the pass
};

TRectF R(float l, float t, float r, float b) { return {l, t, r, b}; }

// Rectangles compare as text, so a failure shows the numbers.
std::string S(const TRectF& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", r.Left, r.Top, r.Right, r.Bottom);
  return buf;
}

class AlignTest : public ::testing::Test {
 protected:
  void TearDown() override { owner->Free(); }
  TControl* Make(TFmxObject* parent, const TRectF& bounds) {
    auto* c = Create<TControl>(owner);
    c->SetBoundsRect(bounds);
    c->SetParent(parent);
    return c;
  }
  TComponent* owner = Create<TComponent>(nullptr);
};

TEST_F(AlignTest, ChildrenTakeTheirPlacesInThePlatformsOrder) {
  const std::vector<TAlignCase> cases = {
      {"the four edges and the client together",
       {200, 100},
       {},
       {{A::Top, R(0, 0, 5, 10)},
        {A::Bottom, R(0, 0, 5, 20)},
        {A::Left, R(0, 0, 30, 5)},
        {A::Right, R(0, 0, 40, 5)},
        {A::Client, R(0, 0, 5, 5)}},
       {R(0, 0, 200, 10), R(0, 80, 200, 100), R(0, 10, 30, 80), R(160, 10, 200, 80), R(30, 10, 160, 80)}},
      {"padding and margins",
       {200, 100},
       R(10, 10, 10, 10),
       {{A::Top, R(0, 0, 5, 10), R(5, 5, 5, 5)}, {A::Client, R(0, 0, 5, 5), R(2, 2, 2, 2)}},
       {R(15, 15, 185, 25), R(12, 32, 188, 88)}},
      {"the Most kinds go before the plain ones, whatever the child order",
       {100, 50},
       {},
       {{A::Top, R(0, 0, 5, 10)}, {A::MostTop, R(0, 0, 5, 5)}, {A::Left, R(0, 0, 10, 5)}, {A::MostLeft, R(0, 0, 20, 5)}},
       {R(20, 5, 100, 15), R(0, 0, 100, 5), R(20, 15, 30, 50), R(0, 5, 20, 50)}},
      {"two of a kind stack in child order",
       {100, 50},
       {},
       {{A::Top, R(0, 0, 5, 10)}, {A::Top, R(0, 0, 5, 20)}, {A::Right, R(0, 0, 10, 5)}, {A::Right, R(0, 0, 15, 5)}},
       {R(0, 0, 100, 10), R(0, 10, 100, 30), R(90, 30, 100, 50), R(75, 30, 90, 50)}},
      {"contents ignores padding and the others",
       {100, 80},
       R(10, 10, 10, 10),
       {{A::Top, R(0, 0, 5, 10)}, {A::Contents, R(0, 0, 5, 5), R(1, 1, 1, 1)}},
       {R(10, 10, 90, 20), R(1, 1, 99, 79)}},
      {"center keeps its size in the rest",
       {100, 80},
       {},
       {{A::Top, R(0, 0, 5, 20)}, {A::Center, R(3, 3, 23, 13)}},
       {R(0, 0, 100, 20), R(40, 45, 60, 55)}},
      {"horizontal and vertical stretch one way and keep the other",
       {100, 80},
       {},
       {{A::Left, R(0, 0, 10, 5)}, {A::Top, R(0, 0, 5, 10)}, {A::Horizontal, R(5, 30, 25, 40)},
        {A::Vertical, R(30, 5, 40, 25)}},
       {R(0, 10, 10, 80), R(0, 0, 100, 10), R(10, 30, 100, 40), R(30, 10, 40, 80)}},
      {"horzcenter centres across and stretches down; vertcenter the opposite",
       {100, 80},
       {},
       {{A::HorzCenter, R(0, 0, 20, 10)}, {A::VertCenter, R(0, 0, 20, 10)}},
       {R(40, 0, 60, 80), R(0, 35, 100, 45)}},
      {"the fit kinds keep the proportions",
       {100, 50},
       {},
       {{A::Fit, R(0, 0, 10, 10)}, {A::FitLeft, R(0, 0, 10, 10)}, {A::FitRight, R(0, 0, 10, 10)},
        {A::Fit, R(0, 0, 40, 10)}},
       {R(25, 0, 75, 50), R(0, 0, 50, 50), R(50, 0, 100, 50), R(0, 12.5f, 100, 37.5f)}},
      {"invisible children take no space and are not moved",
       {100, 50},
       {},
       {{A::Top, R(7, 7, 17, 17), {}, false}, {A::Top, R(0, 0, 5, 20)}, {A::Client, R(1, 1, 2, 2), {}, false},
        {A::Client, R(0, 0, 5, 5)}},
       {R(7, 7, 17, 17), R(0, 0, 100, 20), R(1, 1, 2, 2), R(0, 20, 100, 50)}},
      {"what no longer fits gets no size",
       {40, 30},
       {},
       {{A::Left, R(0, 0, 30, 5)}, {A::Client, R(0, 0, 5, 5), R(10, 0, 10, 0)}},
       {R(0, 0, 30, 30), R(40, 0, 40, 30)}},
  };
  for (const TAlignCase& c : cases) {
    SCOPED_TRACE(c.What);
    TControl* parent = Make(nullptr, {0, 0, c.Parent.cx, c.Parent.cy});
    parent->Padding().SetRect(c.Padding);
    std::vector<TControl*> children;
    for (const TChildSpec& s : c.Children) {
      TControl* child = Make(parent, s.Bounds);
      child->SetVisible(s.Visible);
      child->Margins().SetRect(s.Margins);
      child->SetAlign(s.Align);
      children.push_back(child);
    }
    ASSERT_EQ(children.size(), c.Expected.size());
    for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(S(children[i]->BoundsRect()), S(c.Expected[i])) << "child " << i;
  }
}

TEST_F(AlignTest, UnalignedChildrenFollowTheirAnchorsWhenTheParentResizes) {
  struct Case {
    TAnchors Anchors;
    TRectF Expected;  // after 100 x 100 -> 150 x 120
  };
  const Case cases[] = {
      {{akLeft, akTop}, R(10, 20, 40, 60)},
      {{akRight, akTop}, R(60, 20, 90, 60)},
      {{akLeft, akRight, akTop}, R(10, 20, 90, 60)},
      {{akTop}, R(35, 20, 65, 60)},
      {{akLeft, akBottom}, R(10, 40, 40, 80)},
      {{akLeft, akTop, akBottom}, R(10, 20, 40, 80)},
      {{akLeft}, R(10, 30, 40, 70)},
      {{akLeft, akTop, akRight, akBottom}, R(10, 20, 90, 80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Anchors.Value()));
    TControl* parent = Make(nullptr, {0, 0, 100, 100});
    TControl* child = Make(parent, {10, 20, 40, 60});
    child->SetAnchors(c.Anchors);
    parent->SetSize({150, 120});
    EXPECT_EQ(S(child->BoundsRect()), S(c.Expected));
    parent->SetSize({100, 100});  // and back
    EXPECT_EQ(S(child->BoundsRect()), S(R(10, 20, 40, 60)));
  }
}

TEST_F(AlignTest, AlignObjectsWorksOnAnyRectangle) {
  TControl* client = Make(nullptr, {0, 0, 5, 5});
  TControl* contents = Make(nullptr, {0, 0, 5, 5});
  TControl* scaled = Make(nullptr, {20, 20, 30, 40});
  TControl* anchored = Make(nullptr, {20, 20, 30, 30});
  TControl* hidden = Make(nullptr, {1, 2, 3, 4});
  client->SetAlign(A::Client);
  contents->SetAlign(A::Contents);
  scaled->SetAlign(A::Scale);
  anchored->SetAnchors({akRight, akBottom});
  hidden->SetAlign(A::Client);
  hidden->SetVisible(false);
  const std::vector<TControl*> controls{client, contents, scaled, anchored, hidden};

  TSizeF last;
  AlignObjects(controls, {10, 10, 60, 50}, {0, 0, 70, 60}, last);
  EXPECT_EQ(last, TSizeF(50, 40));
  EXPECT_EQ(S(client->BoundsRect()), S(R(10, 10, 60, 50)));
  EXPECT_EQ(S(contents->BoundsRect()), S(R(0, 0, 70, 60)));
  // The first pass has nothing to follow: the design placed them for this area.
  EXPECT_EQ(S(scaled->BoundsRect()), S(R(20, 20, 30, 40)));
  EXPECT_EQ(S(anchored->BoundsRect()), S(R(20, 20, 30, 30)));

  AlignObjects(controls, {10, 10, 110, 90}, {0, 0, 120, 100}, last);
  EXPECT_EQ(last, TSizeF(100, 80));
  EXPECT_EQ(S(client->BoundsRect()), S(R(10, 10, 110, 90)));
  EXPECT_EQ(S(scaled->BoundsRect()), S(R(30, 30, 50, 70))) << "twice as large, from the area's corner";
  EXPECT_EQ(S(anchored->BoundsRect()), S(R(70, 60, 80, 70)));
  EXPECT_EQ(S(hidden->BoundsRect()), S(R(1, 2, 3, 4)));
}

// Every change that affects the layout lays the parent out again; a root lays out its own
// children in its client area.
TEST_F(AlignTest, ChangesThatAffectTheLayoutRealignTheParent) {
  TRoot* root = Create<TRoot>(owner);
  root->SetClientSize({200, 100});
  TControl* top = Make(root, {0, 0, 5, 10});
  TControl* client = Make(root, {0, 0, 5, 5});
  top->SetAlign(A::Top);
  client->SetAlign(A::Client);
  EXPECT_EQ(S(client->BoundsRect()), S(R(0, 10, 200, 100)));

  top->Margins().SetBottom(5);
  EXPECT_EQ(S(client->BoundsRect()), S(R(0, 15, 200, 100)));
  root->Padding().SetLeft(20);
  EXPECT_EQ(S(client->BoundsRect()), S(R(20, 15, 200, 100)));
  top->SetHeight(30);  // an aligned child's size
  EXPECT_EQ(S(client->BoundsRect()), S(R(20, 35, 200, 100)));
  top->SetVisible(false);
  EXPECT_EQ(S(client->BoundsRect()), S(R(20, 0, 200, 100)));
  top->SetVisible(true);
  top->SetAlign(A::Left);
  top->SetWidth(5);
  EXPECT_EQ(S(top->BoundsRect()), S(R(20, 0, 25, 95)));
  EXPECT_EQ(S(client->BoundsRect()), S(R(25, 0, 200, 100)));
  client->SetBounds(0, 0, 1, 1);  // an aligned control moved by hand is put back
  EXPECT_EQ(S(client->BoundsRect()), S(R(25, 0, 200, 100)));
  root->SetClientSize({300, 100});
  EXPECT_EQ(S(client->BoundsRect()), S(R(25, 0, 300, 100)));

  // The child order decides who takes the space first.
  client->SendToBack();
  top->SetAlign(A::Top);
  top->SetHeight(30);
  client->SetAlign(A::Top);
  client->SetHeight(5);
  EXPECT_EQ(S(client->BoundsRect()), S(R(20, 0, 300, 5)));
  EXPECT_EQ(S(top->BoundsRect()), S(R(20, 5, 300, 35)));
  top->SendToBack();
  EXPECT_EQ(S(top->BoundsRect()), S(R(20, 0, 300, 30)));
  EXPECT_EQ(S(client->BoundsRect()), S(R(20, 35, 300, 40)));
}

// A section whose height follows its rows, as an expander's does: its own pass grows it.
class TFitsItsChildren : public TControl {
 public:
  using TControl::TControl;

 protected:
  void DoRealign() override {
    TControl::DoRealign();
    float bottom = 0;
    for (TControl* c : Controls())
      if (c->Visible()) bottom = std::max(bottom, c->BoundsRect().Bottom);
    SetHeight(bottom);
  }
};

// A box that gives its children less width while one is taller than the box, as a vertical
// scroll bar does.
class TBarredBox : public TControl {
 public:
  using TControl::TControl;
  static constexpr float kBar = 10;

 protected:
  void DoRealign() override {
    bool tall = false;
    for (TControl* c : Controls()) tall = tall || c->Height() > Height();
    Padding().SetRight(tall ? kBar : 0);
    TControl::DoRealign();
  }
};

// The section's pass grows it; the box answers from inside that pass with a bar that narrows the
// section, and the section lays out its rows once more for the width it was given meanwhile.
TEST_F(AlignTest, APassRunsAgainForASizeGivenWhileItRan) {
  auto* box = Create<TBarredBox>(owner);
  box->SetBounds(0, 0, 100, 50);
  auto* section = Create<TFitsItsChildren>(owner);
  section->SetParent(box);
  section->SetAlign(A::Top);
  TControl* row = Make(section, {0, 0, 5, 5});
  row->SetAlign(A::Top);
  const struct {
    const char* What;
    float RowHeight;
    TRectF Section, Row;
  } steps[] = {
      {"shorter than the box: no bar", 30, R(0, 0, 100, 30), R(0, 0, 100, 30)},
      {"taller than the box: the bar comes", 80, R(0, 0, 90, 80), R(0, 0, 90, 80)},
      {"shorter again: the bar goes and the row takes the whole width", 20, R(0, 0, 100, 20), R(0, 0, 100, 20)},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.What);
    row->SetHeight(s.RowHeight);
    EXPECT_EQ(S(section->BoundsRect()), S(s.Section));
    EXPECT_EQ(S(row->BoundsRect()), S(s.Row));
  }
}

}  // namespace
}  // namespace fmx
