// The framework's labels: the text as the value, sizing to the text (short, long, wrapped, with
// and without prefix markers), text appearances that hold whatever the style says and follow the
// theme, the update rectangle on whole units, the data label's value formats and field set-up,
// and pixels of two appearances.
#include "fmx/base/uTifmxLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/utils/iUtils.DBFormat.h"
#include "platform/db/DBMemDataSet.h"
#include "platform/fmx/core/FmxStyles.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/rtl/SysRtti.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using fmx::TAlphaColor;
using fmx::TRectF;
using fmx::TSizeF;
using A = TifmxTextAppearance;

constexpr float kInfinite = std::numeric_limits<float>::infinity();
const String kLongText = u"The refraction was measured twice and both readings agree within a quarter dioptre";

bool Whole(float aValue) { return aValue == std::floor(aValue); }

class TifmxLabelTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({400, 300});
  }
  template <class L = TifmxLabel>
  L* Add(const String& text, float x = 10, float y = 10) {
    auto* label = Create<L>(root.get());
    label->SetBounds(x, y, 120, 17);
    label->SetParent(root.get());
    label->SetText(text);
    return label;
  }
  // A style book whose "labelstyle" text part has a size, weight and colour of its own.
  void UseLoudLabelStyle() {
    auto* book = Create<fmx::TStyleBook>(root.get());
    book->Add(u"labelstyle", [](TComponent* owner) -> fmx::TFmxObject* {
      fmx::TFmxObject* style = fmx::MakeLabelStyle(owner);
      auto* text = static_cast<fmx::TText*>(style->FindStyleResource(u"text"));
      text->TextSettings().Font().SetSize(30);
      text->TextSettings().Font().SetStyle({});
      text->TextSettings().SetFontColor(0xFFFF00FFu);
      return style;
    });
    root->SetStyleBook(book);
  }
};

TEST_F(TifmxLabelTest, DefaultsValueAndPublishedProperties) {
  TifmxLabel* label = Add(u"Sphere");
  EXPECT_TRUE(label->StyledSettings().Empty());
  EXPECT_FALSE(label->IsStyledSettingsStored());
  EXPECT_EQ(label->Appearance(), A::Custom);
  EXPECT_EQ(label->DefaultStyleLookupName(), u"labelstyle");
  EXPECT_FALSE(label->HitTest());

  IPtr<IqarnValue> value;
  IPtr<IifmxSizable> sizable;
  ASSERT_TRUE(label->GetInterface(value));
  ASSERT_TRUE(label->GetInterface(sizable));
  EXPECT_EQ(value->GetiValue(), u"Sphere");
  value->SetiValue(u"Cylinder");
  EXPECT_EQ(label->Text(), u"Cylinder");
  label->SetCaption(u"Axis");
  EXPECT_EQ(label->GetCaption(), u"Axis");
  EXPECT_EQ(label->GetiValue(), u"Axis");
  ui->Settle();
  ASSERT_NE(label->TextObject(), nullptr);
  EXPECT_EQ(label->TextObject()->Text(), u"Axis");

  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(label)) names.push_back(p->Name);
  // The platform label's Text comes first, inherited, so name lookups (accessible texts) find it.
  EXPECT_EQ(names, (std::vector<String>{u"Text", u"Appearance", u"iValue"}));
  EXPECT_EQ(GetStrProp(label, u"Text"), u"Axis");
  EXPECT_TRUE(SetStrProp(label, u"iValue", u"Prism"));
  EXPECT_EQ(label->Text(), u"Prism");
  EXPECT_TRUE(SetEnumProp(label, u"Appearance", u"HeaderTitle"));
  EXPECT_EQ(label->Appearance(), A::HeaderTitle);

  label->SetStyledSettings({fmx::TStyledSetting::Size});
  EXPECT_TRUE(label->IsStyledSettingsStored());
}

TEST_F(TifmxLabelTest, SizesToShortLongAndWrappedTexts) {
  TifmxLabel* label = Add(u"Sphere");
  label->SetAppearance(A::Body);
  label->SizeToFit();
  const TSizeF shortSize = label->Size();
  EXPECT_TRUE(Whole(shortSize.cx) && Whole(shortSize.cy)) << shortSize.cx << " x " << shortSize.cy;
  EXPECT_GT(shortSize.cx, 20);
  EXPECT_LT(shortSize.cx, 100);
  EXPECT_GT(shortSize.cy, 10);

  label->SetText(kLongText);
  label->SizeToFit();
  EXPECT_GT(label->Width(), 300) << "unbounded: one line";
  EXPECT_EQ(label->Height(), shortSize.cy);
  EXPECT_TRUE(Whole(label->Width()));

  // Wrapped at 100: never wider, never fractional, and the width is all that changes.
  label->SetHeight(17);
  label->SizeWidthToFit(100);
  EXPECT_LE(label->Width(), 100);
  EXPECT_GT(label->Width(), 50);
  EXPECT_TRUE(Whole(label->Width())) << label->Width();
  EXPECT_EQ(label->Height(), 17);
  const TSizeF wrapped = label->SizeThatFits({100, kInfinite});
  EXPECT_GT(wrapped.cy, 3 * shortSize.cy) << "several lines";
  EXPECT_TRUE(Whole(wrapped.cy));
  EXPECT_EQ(wrapped.cx, label->Width());

  // A word longer than the width is broken rather than let through.
  label->SetText(u"Pneumonoultramicroscopicsilicovolcanoconiosis");
  label->SizeWidthToFit(60);
  EXPECT_LE(label->Width(), 60);

  // A bigger appearance needs more room for the same text.
  label->SetText(u"Sphere");
  label->SetAppearance(A::HeaderTitle);
  label->SizeToFit();
  EXPECT_GT(label->Width(), shortSize.cx);
  EXPECT_GT(label->Height(), shortSize.cy);
}

TEST_F(TifmxLabelTest, PrefixMarkersAreMeasuredOnlyWithoutHidePrefix) {
  TifmxLabel* marked = Add(u"&Save && Close");
  // What HidePrefix shows of it, measured as it stands.
  TifmxLabel* shown = Add(u"Save & Close");
  shown->SetPrefixStyle(fmx::TPrefixStyle::NoPrefix);
  TifmxLabel* raw = Add(u"&Save && Close");
  raw->SetPrefixStyle(fmx::TPrefixStyle::NoPrefix);
  // Doubled markers show the text with its ampersands.
  TifmxLabel* doubled = Add(u"&&Save &&&& Close");
  const TSizeF unbounded{kInfinite, kInfinite};
  EXPECT_EQ(marked->SizeThatFits(unbounded), shown->SizeThatFits(unbounded));
  EXPECT_GT(raw->SizeThatFits(unbounded).cx, shown->SizeThatFits(unbounded).cx);
  EXPECT_EQ(raw->SizeThatFits(unbounded), doubled->SizeThatFits(unbounded));
}

TEST_F(TifmxLabelTest, AppearancesHoldWhateverTheStyleSays) {
  UseLoudLabelStyle();
  TifmxLabel* title = Add(u"Refraction");
  title->SetAppearance(A::HeaderTitle);
  TifmxLabel* custom = Add(u"Notes", 10, 40);
  custom->Font().SetSize(9);
  custom->Font().SetStyle({fmx::TFontStyle::fsItalic});
  custom->SetFontColor(0xFF0000AAu);
  ui->Settle();

  ASSERT_NE(title->TextObject(), nullptr);
  const fmx::TTextSettings& shown = title->TextObject()->TextSettings();
  EXPECT_EQ(shown.FontColor(), TifmxAppearance::BodyFontColor());
  EXPECT_EQ(shown.Font().Size(), 20);
  EXPECT_EQ(shown.Font().Style(), fmx::TFontStyles{fmx::TFontStyle::fsBold});
  ASSERT_NE(custom->TextObject(), nullptr);
  const fmx::TTextSettings& designed = custom->TextObject()->TextSettings();
  EXPECT_EQ(designed.FontColor(), 0xFF0000AAu);
  EXPECT_EQ(designed.Font().Size(), 9);
  EXPECT_EQ(designed.Font().Style(), fmx::TFontStyles{fmx::TFontStyle::fsItalic});

  // Outside the enumeration: an error, and nothing changes.
  EXPECT_EQ(ErrorText<Exception>([&] { title->SetAppearance(static_cast<A>(99)); }), u"Unhandled TifmxTextAppearance");
  EXPECT_EQ(title->Appearance(), A::HeaderTitle);
  RunQueued();
  EXPECT_EQ(shown.Font().Size(), 20);
}

TEST_F(TifmxLabelTest, TheAppearanceFollowsTheThemeWhileStyled) {
  TifmxLabel* body = Add(u"Body");
  body->SetAppearance(A::Body);
  TifmxLabel* later = Add(u"Later", 10, 40);
  ui->Settle();
  TiAppearanceColors scheme = CurrentAppearanceColors();
  // A pass in which the Custom label's autorun runs and reads nothing of the theme.
  scheme[5] = 0xFF000005u;
  ReplaceAppearanceColors(scheme);
  RunQueued();

  later->SetAppearance(A::BodyLight);
  scheme[10] = 0xFF203040u;
  scheme[11] = 0xFF506070u;
  ReplaceAppearanceColors(scheme);
  RunQueued();
  EXPECT_EQ(body->FontColor(), 0xFF203040u);
  EXPECT_EQ(later->FontColor(), 0xFF506070u) << "an appearance set after styling follows the theme too";

  // A new style keeps the appearance and follows on.
  body->SetStyleLookup(u"labelstyle");
  ui->Settle();
  scheme[10] = 0xFF112233u;
  ReplaceAppearanceColors(scheme);
  RunQueued();
  EXPECT_EQ(body->FontColor(), 0xFF112233u);
  ASSERT_NE(body->TextObject(), nullptr);
  EXPECT_EQ(body->TextObject()->TextSettings().FontColor(), 0xFF112233u);

  // A label that is gone takes its autorun with it.
  body->Free();
  later->Free();
  scheme[10] = 0xFF010101u;
  ReplaceAppearanceColors(scheme);
  RunQueued();
}

TEST_F(TifmxLabelTest, TheUpdateRectangleCoversWholeUnits) {
  const struct {
    TRectF bounds;
    TRectF expected;
  } cases[] = {
      {{10.3f, 20.6f, 60.5f, 37.7f}, {10, 20, 61, 38}},
      {{-3.5f, -0.25f, 20.2f, 16.75f}, {-4, -1, 21, 17}},
      {{5, 6, 70, 23}, {5, 6, 70, 23}},
  };
  for (const auto& c : cases) {
    // A text that fits every box: text reaching outside would widen the rectangle.
    TifmxLabel* label = Add(u"A");
    label->SetBoundsRect(c.bounds);
    ui->Settle();
    EXPECT_EQ(label->UpdateRect(), c.expected) << c.bounds.Left << ", " << c.bounds.Top;
    label->Free();
  }
}

// --- The data label --------------------------------------------------------------------------

TEST_F(TifmxLabelTest, TheDataLabelShowsItsValueFormatted) {
  TifmxDBLabel* label = Add<TifmxDBLabel>(u"");
  const struct {
    TFmtType fmt;
    const char16_t* value;
    const char16_t* shown;
  } cases[] = {
      {fmtTEXT, u"as typed", u"as typed"},
      {fmtCURRENCY, u"$1,234.5", u"1234.50"},
      {fmtF3, u"1", u"1.000"},
      {fmtBC, u"7.80", u"7.8"},
      {fmtBC, u"7.8.5", u"7.8.5"},  // refused: shown as it is, the message dropped
  };
  for (const auto& c : cases) {
    label->SetFMTType(c.fmt);
    label->SetiValue(c.value);
    EXPECT_EQ(label->Text(), c.shown) << ToUtf8(c.value);
  }
  EXPECT_EQ(label->iDB()->GetFMTType(), fmtBC);

  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(label)) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<String>{u"Text", u"Appearance", u"iValue", u"iDB", u"iDBLink"}));
  EXPECT_EQ(GetObjectProp(label, u"iDB"), label->iDB());
  EXPECT_EQ(GetObjectProp(label, u"iDBLink"), label->iDBLink());
  for (bool has : {Supports<IqarnDB>(label), Supports<IqarnDBLink>(label), Supports<IqarnUpdateData>(label)})
    EXPECT_TRUE(has);
}

TEST_F(TifmxLabelTest, TheDataLabelFollowsItsFieldAndSetsItUp) {
  TMemDataSet data;
  data.FieldDefs().Add(u"Price", ftString, 20);
  data.FieldDefs().Add(u"Sphere", ftFloat);
  data.Open();
  data.AddRow({u"$12.5", 1.25});
  TDataSource source;
  source.SetDataSet(&data);

  TifmxDBLabel* price = Add<TifmxDBLabel>(u"");
  price->SetFMTType(fmtCURRENCY);
  price->SetDataSource(&source);
  price->SetDataField(u"Price");
  EXPECT_EQ(price->GetDataSource(), &source);
  EXPECT_EQ(price->GetDataField(), u"Price");
  EXPECT_EQ(price->Text(), u"12.50") << "the field's text in the label's value format";

  TifmxDBLabel* sphere = Add<TifmxDBLabel>(u"", 10, 40);
  sphere->SetFMTType(fmtSPHERE);
  sphere->SetRequired(true);
  sphere->SetDataSource(&source);
  sphere->SetDataField(u"Sphere");
  sphere->SetUpDBField();
  EXPECT_EQ(data.FieldByName(u"Sphere").Tag(), FmtTypeTag(fmtSPHERE));
  EXPECT_EQ(data.FieldByName(u"Sphere").DisplayLabel(), u"Sphere") << "no display label of its own";

  // The update-data path writes the shown value back.
  price->SetText(u"99.00");
  price->iUpdateData();
  EXPECT_EQ(data.FieldByName(u"Price").AsString(), u"99.00");

  // Unlinked, the set-up has no field and does nothing.
  TifmxDBLabel* unlinked = Add<TifmxDBLabel>(u"", 10, 70);
  unlinked->SetUpDBField();
  price->Free();
  sphere->Free();
}

// --- Pixels --------------------------------------------------------------------------------------

struct TInk {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  int Darkest = 255;
  bool Grey = true;
  int Height() const { return Bottom - Top + 1; }
};

// The pixels of `area` that differ from white: their extent, the darkest channel and whether all
// of them are greys (the text colour blended over white).
TInk InkIn(const fmx::TBitmap& frame, const TRectF& area) {
  TInk ink;
  for (int y = int(area.Top); y < int(area.Bottom); ++y)
    for (int x = int(area.Left); x < int(area.Right); ++x) {
      const TAlphaColor p = frame.Pixel(x, y);
      if (p == 0xFFFFFFFFu) continue;
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      ink.Left = std::min(ink.Left, x);
      ink.Right = std::max(ink.Right, x);
      ink.Top = std::min(ink.Top, y);
      ink.Bottom = std::max(ink.Bottom, y);
      ink.Darkest = std::min(ink.Darkest, r);
      if (std::abs(r - g) > 2 || std::abs(g - b) > 2) ink.Grey = false;
    }
  return ink;
}

// The same word in Body and in HeaderTitle: the title is taller by about 20/13 and its bold
// strokes reach the body colour itself; both are the body colour blended over white.
TEST_F(TifmxLabelTest, TwoAppearancesInPixels) {
  TifmxLabel* body = Add(u"Lumetrix", 10, 10);
  body->SetAppearance(A::Body);
  body->SetSize({200, 40});
  TifmxLabel* title = Add(u"Lumetrix", 10, 60);
  title->SetAppearance(A::HeaderTitle);
  title->SetSize({200, 40});
  ui->Settle();
  const fmx::TBitmap frame = ui->Render();
  const TInk small = InkIn(frame, {10, 10, 210, 50});
  const TInk large = InkIn(frame, {10, 60, 210, 100});
  ASSERT_GT(small.Right, 0);
  ASSERT_GT(large.Right, 0);
  const TAlphaColor bodyColor = TifmxAppearance::BodyFontColor();
  EXPECT_EQ(large.Darkest, int((bodyColor >> 16) & 0xFF)) << "bold strokes cover whole pixels";
  EXPECT_GE(small.Darkest, int((bodyColor >> 16) & 0xFF));
  EXPECT_TRUE(small.Grey);
  EXPECT_TRUE(large.Grey);
  const float ratio = float(large.Height()) / float(small.Height());
  EXPECT_NEAR(ratio, 20.f / 13.f, 0.2f) << small.Height() << " and " << large.Height();
  EXPECT_GT(large.Right - large.Left, (small.Right - small.Left) * 3 / 2) << "wider and bold";
  // Both start at the leading edge and are centred vertically.
  EXPECT_LE(small.Left, 12);
  EXPECT_LE(large.Left, 12);
  EXPECT_NEAR((small.Top + small.Bottom) / 2.f, 30, 3);
  EXPECT_NEAR((large.Top + large.Bottom) / 2.f, 80, 3);
}

}  // namespace
