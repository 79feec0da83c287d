// Attributed strings and their label: building once, the ranges' own fonts, reading ranges, the
// label keeping or dropping its string as its text changes, an ampersand shown as it is, update
// rectangles on whole pixels, and styled ranges in pixels (overlapping, past a character outside
// the Basic Multilingual Plane, none at all).
#include <gtest/gtest.h>

#include "fmx/base/uTifmxAttributedLabel.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TAlphaColor;
using fmx::TRectF;

fmx::TFont Font(float aSize = 16) {
  fmx::TFont font;
  font.SetSize(aSize);
  return font;
}

TEST(TifmxAttributedStringTest, IsBuiltOnceWithCopiesOfTheFonts) {
  fmx::TFont font = Font(20);
  TifmxAttributedStringBuilder builder = TifmxAttributedStringBuilder::Create(u"abcdef");
  builder.AddAttribute(0, 2, font, 0xFFFF0000u).AddAttribute(TifmxAttributedRange({1, 3}, {Font(9), 0xFF0000FFu}));
  font.SetSize(30);  // the string keeps the font as it was given
  const IPtr<IifmxAttributedString> s = builder.Build();
  ASSERT_EQ(s->GetAttributeCount(), 2);
  EXPECT_EQ(s->GetText(), u"abcdef");
  EXPECT_EQ(s->GetAttribute(0).Range, (fmx::TTextRange{0, 2}));
  EXPECT_EQ(s->GetAttribute(0).Attribute.Font.Size(), 20);
  EXPECT_EQ(s->GetAttribute(1).Attribute.Color, 0xFF0000FFu);
  EXPECT_EQ(s->GetAttribute(1).Range, (fmx::TTextRange{1, 3})) << "ranges may overlap";
  for (int bad : {-1, 2}) EXPECT_THROW(s->GetAttribute(bad), EArgumentOutOfRangeException) << bad;
  EXPECT_THROW(builder.AddAttribute(0, 1, font, 0), EifmxAttributedStringBuilderException);
  EXPECT_THROW(builder.Build(), EifmxAttributedStringBuilderException);
  try {
    builder.Build();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Already built a string");
  }
  EXPECT_EQ(TifmxAttributedStringBuilder::Create({}).Build()->GetAttributeCount(), 0);
}

class TifmxAttributedLabelTest : public TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({300, 60});
    label = Create<TifmxAttributedLabel>(root.get());
    label->SetBounds(10, 10, 280, 40);
    label->Font().SetSize(16);
    label->SetStyledSettings({});
    label->SetFontColor(0xFF000000u);
    label->SetParent(root.get());
    ui->Settle();
  }

  // How many pixels of the label show the colour (each channel within 60).
  int Ink(const fmx::TBitmap& aFrame, TAlphaColor aColor, float aLeft, float aRight) {
    return fmxbase::test::Ink(aFrame, {aLeft, 10, aRight, 50}, aColor, 60);
  }
  // The x at which the i-th character of the label's text starts.
  float CharX(int aIndex) {
    fmx::TText* text = label->TextObject();
    const std::vector<TRectF> at = text->Layout().RegionForRange({aIndex, 0});
    return text->LocalToAbsolute(at.front().TopLeft()).X;
  }

  TifmxAttributedLabel* label = nullptr;
};

TEST_F(TifmxAttributedLabelTest, KeepsItsStringWhileItsTextIsTheStrings) {
  EXPECT_EQ(label->PrefixStyle(), fmx::TPrefixStyle::NoPrefix);
  const IPtr<IifmxAttributedString> s = TifmxAttributedStringBuilder::Create(u"Tom & Jerry").Build();
  label->SetAttributedText(s);
  EXPECT_EQ(label->Text(), u"Tom & Jerry");
  EXPECT_EQ(label->TextObject()->Text(), u"Tom & Jerry") << "the ampersand shows";
  label->SetText(u"Tom & Jerry");
  EXPECT_EQ(label->AttributedText(), s);
  label->SetText(u"Other");
  EXPECT_EQ(label->AttributedText(), nullptr);
  label->SetAttributedText(s);
  label->SetAttributedText(nullptr);
  EXPECT_EQ(label->Text(), u"") << "nothing clears the label";
  EXPECT_EQ(label->AttributedText(), nullptr);
}

TEST_F(TifmxAttributedLabelTest, UpdatesCoverWholePixels) {
  label->SetBounds(0.5f, 0.5f, 9.7f, 9.7f);
  EXPECT_EQ(label->UpdateRect(), (TRectF{0, 0, 11, 11}));
}

TEST_F(TifmxAttributedLabelTest, StyledRangesInPixels) {
  constexpr TAlphaColor Red = 0xFFE00000u, Blue = 0xFF0000E0u, Green = 0xFF00A000u;
  // Overlapping: the later range wins where both apply. U+1D400, outside the Basic Multilingual
  // Plane, takes two units (4 and 5), so the green range after it starts at 6.
  const String text = u"abcd\U0001D400efgh";
  label->SetAttributedText(TifmxAttributedStringBuilder::Create(text)
                               .AddAttribute(0, 4, Font(), Red)
                               .AddAttribute(2, 2, Font(), Blue)
                               .AddAttribute(6, 2, Font(), Green)
                               .Build());
  const fmx::TBitmap frame = ui->Render();
  const float a = CharX(0), c = CharX(2), e = CharX(4), f = CharX(6), h = CharX(8);
  EXPECT_GT(Ink(frame, Red, a, c), 10) << "a and b";
  EXPECT_EQ(Ink(frame, Red, c, e), 0) << "c and d are the later range's";
  EXPECT_GT(Ink(frame, Blue, c, e), 10);
  EXPECT_GT(Ink(frame, Green, f, h), 10) << "e and f, after the pair";
  EXPECT_EQ(Ink(frame, Green, a, f), 0);
  EXPECT_GT(Ink(frame, 0xFF000000u, h, h + 40), 10) << "g and h in the label's own colour";

  // After painting the layout carries plain text again, and a string without ranges paints
  // plain.
  label->SetAttributedText(TifmxAttributedStringBuilder::Create(text).Build());
  const fmx::TBitmap plain = ui->Render();
  EXPECT_EQ(Ink(plain, Red, a, h) + Ink(plain, Blue, a, h) + Ink(plain, Green, a, h), 0);
  EXPECT_GT(Ink(plain, 0xFF000000u, a, h), 30);
}

}  // namespace
}  // namespace fmxbase::test
