// The shared edit look on the framework's edit: where the label sits and how it moves on the
// layer's clock, the notch, the outline by state, borderless fields, the issues' colours and info
// line, the look options and their invalid values, and the three looks in pixels.
#include "fmx/base/uTifmxEditStyleCommon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxEdit.Style.h"
#include "fmx/base/uTifmxEdit.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using A = TifmxAppearance;
using fmx::TAlphaColor;

class TifmxEditStyleCommonTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({260, 180});
    root->SetFill(0xFFFFFFFFu);
    edit = Add(20, u"Sphere");
    other = Add(100, u"Axis");
    edit->SetiFMTType(fmtSPHERE);
    ui->Settle();
  }

  TifmxEdit* Add(float y, const String& prompt) {
    auto* e = Create<TifmxEdit>(root.get());
    e->SetBounds(20, y, 200, 40);
    e->SetTextPrompt(prompt);
    e->SetParent(root.get());
    e->SetReadOnly(false);
    return e;
  }

  TifmxEditStyleCommon& Look() { return LookOf(*edit); }
  static TifmxEditStyleCommon& LookOf(TifmxEdit& e) {
    auto* presentation = dynamic_cast<TifmxStyledEdit*>(e.Presentation());
    EXPECT_NE(presentation, nullptr);
    return presentation->Common();
  }
  fmx::TPresentedTextControl& Label() { return *Look().Label(); }
  TifmxEditShape& Outline() { return *dynamic_cast<TifmxEditShape*>(Look().Outline()); }

  void Focus(fmx::TControl* c) {
    c->SetFocus();
    ui->Settle();
  }

  TifmxEdit* edit = nullptr;
  TifmxEdit* other = nullptr;
};

TEST_F(TifmxEditStyleCommonTest, TheDefaultLookIsBuiltInCode) {
  TifmxEditStyleCommon& look = Look();
  ASSERT_NE(look.Label(), nullptr);
  ASSERT_NE(look.Info(), nullptr);
  ASSERT_NE(look.InfoLabel(), nullptr);
  ASSERT_NE(dynamic_cast<TifmxEditShape*>(look.Background()), nullptr);
  EXPECT_EQ(look.Outline(), look.Background()) << "one combined shape";
  EXPECT_EQ(Label().Text(), u"Sphere");
  EXPECT_EQ(look.ContentHeight(), 32);
  EXPECT_EQ(edit->ContentRect(), (fmx::TRectF{8, 13, 196, 35}));
  EXPECT_FALSE(look.Info()->Visible());
  EXPECT_EQ(edit->Height(), 40);
}

// Empty and unfocused the label is the placeholder inside the field; focus moves it into the
// notch over half the small animation time; text keeps it there; a read-only field keeps it
// inside while empty.
TEST_F(TifmxEditStyleCommonTest, TheLabelFloatsIntoTheNotch) {
  EXPECT_EQ(Label().Position().Y(), 13);
  EXPECT_EQ(Label().Scale().X(), 1);
  EXPECT_EQ(Label().TextSettings().FontColor(), A::FieldPlaceholderTextColor().Normal);
  EXPECT_EQ(Outline().LabelWidth(), 0);
  EXPECT_EQ(Outline().Stroke().Thickness(), 1);

  edit->SetFocus();
  ui->Advance(48);
  EXPECT_GT(Label().Scale().X(), 0.85f) << "still moving";
  EXPECT_LT(Label().Scale().X(), 1.0f);
  ui->Advance(64);
  EXPECT_FLOAT_EQ(Label().Scale().X(), 0.85f) << "done after 0.1 s";
  EXPECT_FLOAT_EQ(Label().Scale().Y(), 0.85f);
  EXPECT_EQ(Label().Position().Y(), -3);
  EXPECT_EQ(Label().TextSettings().FontColor(), A::FieldSmallTextColor().Focused);
  const float notch = Outline().LabelWidth();
  EXPECT_GT(notch, 20);
  EXPECT_LT(notch, 60);
  EXPECT_EQ(Outline().Stroke().Thickness(), 2);
  EXPECT_EQ(Outline().Stroke().Color(), A::FieldStrokeColor().Focused);

  ui->Type(u"125");
  Focus(other);
  EXPECT_EQ(Label().Position().Y(), -3) << "a filled field keeps the label on top";
  EXPECT_EQ(Outline().LabelWidth(), notch);
  EXPECT_EQ(Outline().Stroke().Thickness(), 1);
  EXPECT_EQ(Label().TextSettings().FontColor(), A::FieldSmallTextColor().Normal);

  edit->SetiValue(u"");
  edit->SetReadOnly(true);
  Focus(edit);
  EXPECT_EQ(Label().Position().Y(), 13) << "read-only and empty: inline";
  EXPECT_EQ(Outline().Stroke().Color(), A::FieldStrokeReadOnlyColor());
  EXPECT_EQ(Outline().Stroke().Thickness(), 1);
}

TEST_F(TifmxEditStyleCommonTest, LabelModesAndBorderlessFields) {
  struct Case {
    const char* name;
    TiLabelMode mode;
    bool borderless;
    String text;
    float top;
    bool labelVisible;
  };
  const Case cases[] = {
      {"always on top while empty", TiLabelMode::AlwaysOnTop, false, u"", -3, true},
      {"always inline with text", TiLabelMode::AlwaysInline, false, u"+1.25", 13, true},
      {"borderless and empty shows the placeholder", TiLabelMode::Auto, true, u"", 4, true},
      {"borderless with text hides the label", TiLabelMode::Auto, true, u"+1.25", 4, false},
      {"borderless always on top shows it", TiLabelMode::AlwaysOnTop, true, u"+1.25", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->iStyleOptions().SetLabelMode(c.mode);
    edit->iStyleOptions().SetBorderless(c.borderless);
    edit->SetiValue(c.text);
    ui->Settle();
    EXPECT_EQ(Label().Position().Y(), c.top);
    EXPECT_EQ(Label().Visible(), c.labelVisible);
    EXPECT_EQ(Look().Outline()->Visible(), !c.borderless);
    EXPECT_EQ(Look().TopLabelWidth() == 0, c.borderless || c.top != -3);
  }
}

TEST_F(TifmxEditStyleCommonTest, IssuesColourTheLabelAndFillTheInfoLine) {
  // An error with ShowInfo Never: the colour only.
  edit->iStyleOptions().SetShowInfo(TiEditInfoMode::Never);
  edit->SetiValue(u"1.1");
  ui->Settle();
  EXPECT_EQ(Label().TextSettings().FontColor(), A::ErrorForegroundColor());
  EXPECT_FALSE(Look().Info()->Visible());
  EXPECT_EQ(edit->Height(), 40);

  // Auto: the line shows under the field with the message, and the field grows by it.
  edit->iStyleOptions().SetShowInfo(TiEditInfoMode::Auto);
  ui->Settle();
  ASSERT_TRUE(Look().Info()->Visible());
  EXPECT_EQ(Look().InfoLabel()->Text(), u"Invalid Sphere - Not a Multiple of 1/8");
  EXPECT_EQ(Look().InfoLabel()->TextSettings().FontColor(), A::ErrorForegroundColor());
  const float infoHeight = Look().Info()->Height();
  EXPECT_GT(infoHeight, 10);
  EXPECT_EQ(edit->Height(), 40 + infoHeight);
  EXPECT_EQ(Look().Info()->Position().Y(), 40);
  EXPECT_EQ(edit->ContentRect(), (fmx::TRectF{8, 13, 196, 35})) << "the text keeps its place";

  // Two warnings: two lines in the warning colour, a taller line.
  edit->SetOnValidateIssues([](TObject*, const String& aText, TiValidationIssueList& aIssues) {
    aIssues.Add(TiValidationIssue::CreateWarning(u"Unusual power"));
    aIssues.Add(TiValidationIssue::CreateWarning(u"Check the other eye"));
    return aText;
  });
  edit->SetiValue(u"-2000");
  ui->Settle();
  EXPECT_EQ(Look().InfoLabel()->Text(), u"Unusual power\nCheck the other eye");
  EXPECT_EQ(Label().TextSettings().FontColor(), A::WarningForegroundColor());
  EXPECT_GE(Look().Info()->Height(), 24) << "two lines";
  EXPECT_EQ(edit->Height(), 40 + Look().Info()->Height());

  // Clean again: the line goes and the field shrinks back.
  edit->SetOnValidateIssues(nullptr);
  edit->SetiValue(u"125");
  ui->Settle();
  EXPECT_FALSE(Look().Info()->Visible());
  EXPECT_EQ(edit->Height(), 40);
  EXPECT_EQ(Label().TextSettings().FontColor(), A::FieldSmallTextColor().Normal);

  // Always shows the (empty) line at once.
  edit->iStyleOptions().SetShowInfo(TiEditInfoMode::Always);
  EXPECT_TRUE(Look().Info()->Visible());
}

TEST_F(TifmxEditStyleCommonTest, InvalidEnumerationValuesRaise) {
  EXPECT_EQ(ErrorText<Exception>([&] { edit->iStyleOptions().SetShowInfo(TiEditInfoMode(7)); }),
            u"Invalid TiEditInfoMode value");
  EXPECT_EQ(ErrorText<Exception>([&] { Look().ShouldShowInfo(); }), u"Invalid TiEditInfoMode value");
  edit->iStyleOptions().SetShowInfo(TiEditInfoMode::Never);
  TiValidationIssueList issues{TiValidationIssue::Create(u"odd", TiValidationIssueLevel(9))};
  EXPECT_EQ(ErrorText<Exception>([&] { Look().DefaultMMValidationChanged(issues); }),
            u"Invalid TiValidationIssueLevel");
}

// --- Pixels ---------------------------------------------------------------------------------------

// The ink of `color` (within a small tolerance) in a rectangle of the frame.
int Ink(const fmx::TBitmap& frame, const fmx::TRectF& r, TAlphaColor color) {
  auto near = [](TAlphaColor a, TAlphaColor b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 40) return false;
    return true;
  };
  int n = 0;
  for (int y = int(r.Top); y < int(r.Bottom); ++y)
    for (int x = int(r.Left); x < int(r.Right); ++x)
      if (near(frame.Pixel(x, y), color)) ++n;
  return n;
}

// Written to LUMETRIX_TEST_OUTPUT as edit-looks.png when it is set: an empty field with its
// label inside, a focused one with the label in the notch, and one with a validation message.
TEST_F(TifmxEditStyleCommonTest, TheThreeLooksInPixels) {
  root->SetClientSize({260, 240});
  other->SetTextPrompt(u"Axis");
  auto* invalid = Add(170, u"Cylinder");
  invalid->SetiFMTType(fmtCYL);
  invalid->SetiValue(u"1.1");
  Focus(other);
  const fmx::TBitmap frame = ui->Render();
  if (const char* folder = std::getenv("LUMETRIX_TEST_OUTPUT"))
    frame.SaveToFile(FromUtf8((std::filesystem::path(folder) / "edit-looks.png").string()));

  // Empty, unfocused: the placeholder ink lies inside the field, none above the top edge (the
  // outline's top edge is whole).
  const TAlphaColor placeholder = A::FieldPlaceholderTextColor().Normal;
  EXPECT_GT(Ink(frame, {28, 20 + 13, 120, 20 + 35}, placeholder), 20);
  EXPECT_EQ(Ink(frame, {28, 20, 120, 20 + 8}, placeholder), 0);
  const TAlphaColor stroke = A::FieldStrokeColor().Normal;
  EXPECT_GT(Ink(frame, {30, 20 + 8, 80, 20 + 10}, stroke), 40) << "an unbroken top edge";

  // Focused: the label ink straddles the top edge, where the outline leaves a gap.
  const TAlphaColor small = A::FieldSmallTextColor().Focused;
  EXPECT_GT(Ink(frame, {28, 100, 60, 100 + 14}, small), 10);
  EXPECT_EQ(Ink(frame, {28, 100 + 13, 200, 100 + 35}, small), 0) << "nothing left inside";
  // The outline alone: a gap in its top edge as wide as the shrunk label, then the edge.
  const TAlphaColor focusedStroke = A::FieldStrokeColor().Focused;
  const fmx::TBitmap outline = ui->Render(*LookOf(*other).Outline());
  const float notch = dynamic_cast<TifmxEditShape*>(LookOf(*other).Outline())->LabelWidth();
  EXPECT_EQ(Ink(outline, {6, 7, 6 + notch + 6, 11}, focusedStroke), 0) << "the notch";
  EXPECT_GT(Ink(outline, {notch + 16, 7, 190, 11}, focusedStroke), 100) << "the edge beyond it";

  // The message under the invalid field, in the error colour.
  const TAlphaColor error = A::ErrorForegroundColor();
  EXPECT_GT(Ink(frame, {28, 170 + 40, 240, 170 + 58}, error), 30);
  EXPECT_GT(Ink(frame, {28, 170 - 4, 80, 170 + 14}, error), 10) << "the label in the error colour";
}

}  // namespace
