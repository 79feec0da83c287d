// Labels: defaults, sizing to the text, wrapping, where the font and colour come from
// (StyledSettings), the prefix character, and the label style for derived classes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

// Checks how a label builds what it shows from its own settings and from its style. The label
// keeps its raw text and font settings, while a text part supplied by the style shows the result,
// so tests change the label and then read the part through TextObject. That part is read after
// Settle has let the style be applied. Sizing tests compare measured sizes with one another and
// not with fixed numbers, as these depend on the font.
constexpr TAlphaColor kStyleColor = 0xFFAA0000u, kOwnColor = 0xFF0000AAu;
constexpr float kStyleSize = 20, kOwnSize = 10;

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override { root->SetClientSize({400, 300}); }

  // The class is a parameter so that derived labels get the same set-up. The 120x17 bounds are the
  // starting size that the sizing tests compare with.
  template <class L = TLabel>
  L* AddLabel(const String& text) {
    auto* label = Create<L>(root.get());
    label->SetBounds(10, 10, 120, 17);
    label->SetParent(root.get());
    label->SetText(text);
    return label;
  }
  // A style book whose "styledlabel" text part has its own font size and colour.
  void UseStyledLabelStyle(TLabel& label) {
    auto* book = Create<TStyleBook>(root.get());
    // The function builds the usual label style and changes its text part alone. The static_cast
    // is unchecked and relies on the resource named "text" being a TText.
    book->Add(u"styledlabel", [](TComponent* owner) -> TFmxObject* {
      TFmxObject* style = MakeLabelStyle(owner);
      auto* text = static_cast<TText*>(style->FindStyleResource(u"text"));
      text->TextSettings().Font().SetSize(kStyleSize);
      text->TextSettings().SetFontColor(kStyleColor);
      text->TextSettings().SetHorzAlign(TTextAlign::Trailing);
      return style;
    });
    // The book is installed before the label is told to look its style up there.
    root->SetStyleBook(book);
    label.SetStyleLookup(u"styledlabel");
  }

  std::unique_ptr<TRoot, inputtest::TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
};

// Adds nothing but a new class name, which is what the search for a style starts from.
class TDerivedLabel : public TLabel {
 public:
  explicit TDerivedLabel(TComponent* owner) : TLabel(owner) {}
};

TEST_F(LabelTest, DefaultsAndTheStyleOfDerivedClasses) {
  TLabel* label = AddLabel(u"Name");
  EXPECT_FALSE(label->HitTest());
  EXPECT_FALSE(label->AutoSize());
  EXPECT_TRUE(label->WordWrap());
  EXPECT_EQ(label->StyledSettings(), AllStyledSettings);
  EXPECT_EQ(label->PrefixStyle(), TPrefixStyle::HidePrefix);
  ui.Settle();
  ASSERT_NE(label->TextObject(), nullptr);
  EXPECT_EQ(label->TextObject()->Text(), u"Name");

  // "derivedlabelstyle" exists nowhere: the label style is the fallback.
  TDerivedLabel* derived = AddLabel<TDerivedLabel>(u"Derived");
  ui.Settle();
  ASSERT_NE(derived->TextObject(), nullptr);
  EXPECT_EQ(derived->TextObject()->Text(), u"Derived");
}

TEST_F(LabelTest, AutoSizeFollowsTheText) {
  TLabel* label = AddLabel(u"Short");
  label->SetWordWrap(false);
  // With no setting taken from the style, the label's own font size counts. Otherwise the change
  // to 24 below would not affect its height.
  label->SetStyledSettings({});
  label->SetAutoSize(true);
  const TSizeF shortSize = label->Size();
  EXPECT_GT(shortSize.cx, 0);
  EXPECT_LT(shortSize.cx, 120) << "sized down from the initial width";
  label->SetText(u"A considerably longer caption");
  EXPECT_GT(label->Width(), shortSize.cx);
  EXPECT_FLOAT_EQ(label->Height(), shortSize.cy) << "still one line";
  label->Font().SetSize(24);
  EXPECT_GT(label->Height(), shortSize.cy) << "a bigger font needs more room";

  // From here the alignment sets the width, so automatic sizing may change just the height.
  label->SetAlign(TAlignLayout::Top);
  const float width = label->Width();
  label->SetText(u"Short");
  EXPECT_FLOAT_EQ(label->Width(), width) << "a top-aligned label keeps the width its alignment gives";
}

TEST_F(LabelTest, WordWrapGrowsTheHeightAtAFixedWidth) {
  TLabel* label = AddLabel(u"One line");
  // Wrapping stays on by default, so the width is an input and the height the result. A longer
  // text or a narrower label makes it taller.
  label->SetWidth(80);
  label->SetAutoSize(true);
  const float oneLine = label->Height();
  label->SetText(u"several words that cannot fit into one line of this width");
  EXPECT_FLOAT_EQ(label->Width(), 80);
  EXPECT_GT(label->Height(), 2 * oneLine);
  const float wrapped = label->Height();
  label->SetWidth(300);
  EXPECT_LT(label->Height(), wrapped) << "a wider label needs fewer lines";
}

TEST_F(LabelTest, StyledSettingsDecideWhereFontAndColourComeFrom) {
  struct Case {
    const char* what;
    TStyledSettings styled;
    float size;
    TAlphaColor color;
    TTextAlign align;
  };
  using S = TStyledSetting;
  // A setting in the set comes from the style, one left out comes from the control. Alignment
  // belongs to Other: the third case includes it and gets Trailing, the fourth does not and gets
  // Center.
  const Case cases[] = {
      {"everything from the style", AllStyledSettings, kStyleSize, kStyleColor, TTextAlign::Trailing},
      {"nothing from the style", {}, kOwnSize, kOwnColor, TTextAlign::Center},
      {"only the colour from the control", {S::Family, S::Size, S::Style, S::Other}, kStyleSize, kOwnColor,
       TTextAlign::Trailing},
      {"only the size from the style", {S::Size}, kStyleSize, kOwnColor, TTextAlign::Center},
  };
  TLabel* label = AddLabel(u"Styled");
  UseStyledLabelStyle(*label);
  // The label's own values are set once, before the loop. The cases change just StyledSettings, so
  // the shown settings have to be merged anew from both sources each time.
  label->Font().SetSize(kOwnSize);
  label->SetFontColor(kOwnColor);
  label->SetTextAlign(TTextAlign::Center);
  ui.Settle();
  ASSERT_NE(label->TextObject(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    label->SetStyledSettings(c.styled);
    const TTextSettings& shown = label->TextObject()->TextSettings();
    EXPECT_FLOAT_EQ(shown.Font().Size(), c.size);
    EXPECT_EQ(shown.FontColor(), c.color);
    EXPECT_EQ(shown.HorzAlign(), c.align);
    EXPECT_TRUE(shown.Equals(label->ResultingTextSettings()));
  }
  // Merging must not write into the style's settings: the size there is still 20 although the
  // label's own is 10.
  EXPECT_FLOAT_EQ(label->DefaultTextSettings().Font().Size(), kStyleSize) << "the style's own settings stay";

  // The last case left the colour to the control. If it came from the style, this change would not
  // show.
  label->SetFontColor(0xFF00AA00u);  // a change of the control's own settings reaches the part at once
  EXPECT_EQ(label->TextObject()->TextSettings().FontColor(), 0xFF00AA00u);
}

TEST_F(LabelTest, HidePrefixRemovesSingleAmpersandsAndHalvesDoubleOnes) {
  struct Case {
    String text, hidden;
  };
  // The text is read from left to right: a pair becomes one ampersand and a single one is dropped.
  // In "a&&&b" the first two make "&" and the third disappears, giving "a&b".
  const Case cases[] = {
      {u"&File", u"File"},          {u"Save && exit", u"Save & exit"}, {u"a&&&b", u"a&b"},
      {u"trailing&", u"trailing"}, {u"&&&&", u"&&"},                  {u"plain", u"plain"},
  };
  TLabel* label = AddLabel(u"");
  ui.Settle();
  ASSERT_NE(label->TextObject(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    // The previous round ended with NoPrefix, so hiding is switched on again before the text is
    // set.
    label->SetPrefixStyle(TPrefixStyle::HidePrefix);
    label->SetText(c.text);
    EXPECT_EQ(label->TextObject()->Text(), c.hidden);
    // Hiding affects the shown text alone, and the label's own text keeps its ampersands. That is
    // why NoPrefix can bring them back without setting the text again.
    EXPECT_EQ(label->Text(), c.text);
    label->SetPrefixStyle(TPrefixStyle::NoPrefix);
    EXPECT_EQ(label->TextObject()->Text(), c.text);
  }
}

TEST_F(LabelTest, SizeThatFitsMeasuresTheShownText) {
  // Eight ampersands are shown as four when prefixes are hidden, so the two widths differ clearly.
  TLabel* label = AddLabel(u"&&&&&&&&");
  label->SetWordWrap(false);
  label->SetStyledSettings({});
  const float hidden = label->SizeThatFits().cx;
  label->SetPrefixStyle(TPrefixStyle::NoPrefix);
  EXPECT_GT(label->SizeThatFits().cx, hidden) << "the hidden prefixes take no room";
}

}  // namespace
}  // namespace fmx
