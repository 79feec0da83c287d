// Cloning a control with the children a design put in it, and frames built by their design.
#include <gtest/gtest.h>

#include "platform/fmx/controls/FmxFrames.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/controls/FmxTextControl.h"

namespace fmx::test {
namespace {

struct TFree {
  void operator()(TObject* o) const { o->Free(); }
};

// A layout that makes a part of its own (owned by itself), as styled controls do.
class TPartLayout : public TLayout {
 public:
  explicit TPartLayout(TComponent* owner) : TLayout(owner) {
    Part = new TLayout(this);
    Part->SetParent(this);
  }
  TLayout* Part;

 protected:
  TFmxObject* CreateClone(TComponent* owner) const override { return Create<TPartLayout>(owner); }
};

// A text control that makes clones of itself.
class TCloneText : public TTextControl {
 public:
  using TTextControl::TTextControl;

 protected:
  TFmxObject* CreateClone(TComponent* owner) const override { return Create<TCloneText>(owner); }
};

// Derives from a cloning class without making clones of its own.
class TNoCloneLayout : public TLayout {
 public:
  using TLayout::TLayout;
};

TEST(CloneTest, ACloneHasTheStateAndTheDesignedChildren) {
  std::unique_ptr<TComponent, TFree> owner(Create<TComponent>(nullptr));
  auto* parent = new TLayout(owner.get());
  auto* tpl = new TPartLayout(owner.get());
  tpl->SetParent(parent);
  tpl->SetAlign(TAlignLayout::Top);
  tpl->SetBounds(5, 6, 70, 32);
  tpl->Margins().SetRect({-16, 0, -16, 0});
  tpl->Padding().SetRect({16, 0, 0, 0});
  tpl->SetVisible(false);
  tpl->SetCanFocus(true);
  tpl->SetHitTest(false);
  tpl->SetOpacity(0.5f);
  tpl->SetHint(u"Hint");
  tpl->SetTagString(u"https://example.org");
  auto* text = new TCloneText(owner.get());
  text->SetParent(tpl);
  text->SetAlign(TAlignLayout::Right);
  text->SetText(u"Link");
  text->SetWordWrap(false);
  auto* unstored = new TLayout(owner.get());
  unstored->SetParent(tpl);
  unstored->SetStored(false);

  TFmxObject* made = tpl->Clone(owner.get());
  auto* clone = dynamic_cast<TPartLayout*>(made);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Owner(), owner.get());
  EXPECT_EQ(clone->Parent(), nullptr);
  EXPECT_EQ(clone->Align(), TAlignLayout::Top);
  EXPECT_EQ(clone->BoundsRect(), tpl->BoundsRect());
  EXPECT_EQ(clone->Margins().Rect(), (TRectF{-16, 0, -16, 0}));
  EXPECT_EQ(clone->Padding().Rect(), (TRectF{16, 0, 0, 0}));
  EXPECT_FALSE(clone->Visible());
  EXPECT_TRUE(clone->CanFocus());
  EXPECT_FALSE(clone->HitTest());
  EXPECT_FLOAT_EQ(clone->Opacity(), 0.5f);
  EXPECT_EQ(clone->Hint(), u"Hint");
  EXPECT_EQ(clone->TagString(), u"https://example.org");
  // Its own part, made again by its constructor, and a clone of the designed text; the unstored
  // child stays behind.
  ASSERT_EQ(clone->ChildrenCount(), 2);
  EXPECT_EQ(clone->Child(0), clone->Part);
  auto* clonedText = dynamic_cast<TCloneText*>(clone->Child(1));
  ASSERT_NE(clonedText, nullptr);
  EXPECT_NE(clonedText, text);
  EXPECT_EQ(clonedText->Text(), u"Link");
  EXPECT_FALSE(clonedText->WordWrap());
  EXPECT_EQ(clonedText->Align(), TAlignLayout::Right);
  EXPECT_EQ(clonedText->Owner(), owner.get());
  // The template is untouched.
  EXPECT_EQ(tpl->ChildrenCount(), 3);
}

TEST(CloneTest, AClassWithoutClonesOfItsOwnIsRefused) {
  std::unique_ptr<TComponent, TFree> owner(Create<TComponent>(nullptr));
  auto* plain = new TNoCloneLayout(owner.get());
  EXPECT_THROW(plain->Clone(owner.get()), EInvalidOperation);
  // Also when it is deep inside: nothing made is left behind.
  auto* outer = new TLayout(owner.get());
  auto* inner = new TLayout(owner.get());
  inner->SetParent(outer);
  auto* rect = new TRectangle(owner.get());
  rect->SetParent(inner);
  const int before = owner->ComponentCount();
  try {
    outer->Clone(owner.get());
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(String(e.Message()), u"TRectangle cannot be cloned");
  }
  EXPECT_EQ(owner->ComponentCount(), before);
}

// A frame whose design makes two owned children; it records the loading state it saw.
class TTwoPartFrame : public TFrame {
 public:
  using TFrame::TFrame;
  TLayout* First = nullptr;
  TLayout* Second = nullptr;
  bool LoadingWhileDesigned = false;
  int LoadedCalls = 0;

 protected:
  void DesignFrame() override {
    LoadingWhileDesigned = ComponentState().Contains(csLoading);
    First = new TLayout(this);
    First->SetParent(this);
    Second = new TLayout(this);
    Second->SetParent(this);
    SetSize({300, 384});
  }
  void Loaded() override {
    TFrame::Loaded();
    ++LoadedCalls;
  }
};

TEST(FrameTest, AFrameIsBuiltByItsDesignAndOwnsWhatItMakes) {
  std::unique_ptr<TComponent, TFree> owner(Create<TComponent>(nullptr));
  auto* a = Create<TTwoPartFrame>(owner.get());
  auto* b = Create<TTwoPartFrame>(owner.get());
  for (TTwoPartFrame* f : {a, b}) {
    EXPECT_TRUE(f->LoadingWhileDesigned);
    EXPECT_FALSE(f->ComponentState().Contains(csLoading));
    EXPECT_EQ(f->LoadedCalls, 1);
    EXPECT_EQ(f->First->Owner(), f);
    EXPECT_EQ(f->Controls(), (std::vector<TControl*>{f->First, f->Second}));
    EXPECT_EQ(f->Size(), (TSizeF{300, 384}));
  }
  EXPECT_NE(a->First, b->First);
}

}  // namespace
}  // namespace fmx::test
