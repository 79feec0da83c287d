// The shared edit look on the framework's edit: where the label sits and how it moves on the
// layer's clock, the notch, the outline by state, borderless fields, the issues' colours and info
// line, the look options and their invalid values, the help button beside the label, and the
// looks in pixels.
#include "fmx/base/uTifmxEditStyleCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxEdit.Style.h"
#include "fmx/base/uTifmxEdit.h"
#include "fmx/base/uTifmxHint.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/fmx/base/HintTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using A = TifmxAppearance;
using fmx::TAlphaColor;
using fmxbase::test::Ink;

const std::map<String, fmxbase::test::THelpTexts> SphereHelp = {
    {u"en-CA", {u"Sphere", u"Sphere power", u"The spherical power of the lens.", u"", u"", {}}}};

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

  // With aHelpedBy, the provider has help for the edit before its look is applied.
  TifmxEdit* Add(float y, const String& prompt, fmxbase::test::TFakeHintServices* aHelpedBy = nullptr) {
    auto* e = Create<TifmxEdit>(root.get());
    if (aHelpedBy) aHelpedBy->Help(e, SphereHelp);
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

// --- The help button -----------------------------------------------------------------------------

// A third edit, with the same prompt as the first, whose host has help.
class TifmxEditHelpButtonTest : public TifmxEditStyleCommonTest {
 protected:
  void SetUp() override {
    TifmxEditStyleCommonTest::SetUp();
    services = fmxbase::test::InstallFakeHintServices();
    root->SetClientSize({260, 240});
    helped = Add(170, u"Sphere", services);
    ui->Settle();
  }

  TifmxHelpButton& Help(TifmxEdit& e) { return *LookOf(e).Help(); }
  static float Notch(TifmxEdit& e) { return dynamic_cast<TifmxEditShape*>(LookOf(e).Outline())->LabelWidth(); }
  fmx::TPointF HelpAt(TifmxEdit& e) { return Help(e).Position().Point(); }
  // The prompt's width in the label's own font, unscaled.
  float PromptWidth() {
    fmx::TPresentedTextControl& label = *LookOf(*helped).Label();
    fmx::TTextLayout layout;
    layout.BeginUpdate();
    layout.SetFont(label.ResultingTextSettings().Font());
    layout.SetWordWrap(false);
    layout.SetMaxSize({1000, 20});
    layout.SetText(label.Text());
    layout.EndUpdate();
    return layout.TextRect().Right;
  }
  void SetLabelMode(TiLabelMode aMode) {
    for (TifmxEdit* e : {edit, helped}) e->iStyleOptions().SetLabelMode(aMode);
    ui->Settle();
  }
  // As a form designer marks the components it shows.
  struct TDesigner : TComponent {
    static void Mark(TComponent& aComponent, bool aOn) { (aComponent.*(&TDesigner::SetDesigning))(aOn); }
  };
  static void Switch(TiTracked<bool>& aSetting, bool aOn) {
    aSetting.Update([aOn](bool& v) { v = aOn; });
  }

  fmxbase::test::TFakeHintServices* services = nullptr;
  TifmxEdit* helped = nullptr;
};

// Two units right of the label's (scaled) text, a little below its top; on top, the notch grows
// by the button's width and a gap, so the outline does not cross the button. Without help the
// button is hidden at the origin and the notch is the label's alone.
TEST_F(TifmxEditHelpButtonTest, TheButtonSitsBesideTheLabelAndTheNotchClearsIt) {
  ASSERT_NE(LookOf(*edit).Help(), nullptr);
  ASSERT_NE(LookOf(*helped).Help(), nullptr);
  const float width = PromptWidth();
  ASSERT_GT(width, 20);
  const float inlineWidth = std::nearbyint(width);
  const float onTopWidth = std::nearbyint(0.85f * width);
  const struct {
    const char* name;
    TiLabelMode mode;
    float plainNotch, helpedNotch;
    fmx::TPointF helpAt;
  } cases[] = {
      {"inline", TiLabelMode::AlwaysInline, 0, 0, {8 + inlineWidth + 2, 13 + 3}},
      {"on top", TiLabelMode::AlwaysOnTop, onTopWidth, 16 + 2 + onTopWidth - 1, {8 + onTopWidth + 2, -3 + 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLabelMode(c.mode);
    EXPECT_FALSE(Help(*edit).Visible());
    EXPECT_EQ(HelpAt(*edit), (fmx::TPointF{0, 0}));
    EXPECT_EQ(Notch(*edit), c.plainNotch);
    EXPECT_TRUE(Help(*helped).Visible());
    EXPECT_EQ(HelpAt(*helped), c.helpAt);
    EXPECT_EQ(Notch(*helped), c.helpedNotch);
    EXPECT_EQ(LookOf(*helped).TopLabelWidth(), c.helpedNotch);
  }

  // Focus moves the button with the label, over the same time.
  SetLabelMode(TiLabelMode::Auto);
  EXPECT_EQ(HelpAt(*helped), cases[0].helpAt);
  helped->SetFocus();
  ui->Advance(48);
  EXPECT_GT(HelpAt(*helped).Y, cases[1].helpAt.Y) << "still moving";
  EXPECT_LT(HelpAt(*helped).Y, cases[0].helpAt.Y);
  EXPECT_LT(HelpAt(*helped).X, cases[0].helpAt.X);
  ui->Advance(64);
  EXPECT_EQ(HelpAt(*helped), cases[1].helpAt);
  EXPECT_EQ(Notch(*helped), cases[1].helpedNotch);
}

// Shown while help buttons are on (both settings), the host has help, the field is not
// borderless with text and the button is not being designed. The settings are followed as they
// change; a hidden button goes back to the origin and takes its part of the notch with it.
TEST_F(TifmxEditHelpButtonTest, TheButtonShowsOnlyWhileTheHostHasHelpAndButtonsAreOn) {
  TifmxHintSettings& settings = TifmxHintSettings::Shared();
  SetLabelMode(TiLabelMode::AlwaysOnTop);
  const float withHelp = Notch(*helped);
  const struct {
    const char* name;
    bool help, hints, borderless;
    String text;
    bool visible;
  } cases[] = {
      {"help buttons on", true, true, false, u"", true},
      {"help switched off", false, true, false, u"", false},
      {"hints switched off", true, false, false, u"", false},
      {"on again", true, true, false, u"", true},
      {"borderless and empty", true, true, true, u"", true},
      {"borderless with text", true, true, true, u"+1.25", false},
      {"bordered with text", true, true, false, u"+1.25", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Switch(settings.EnableHelp, c.help);
    Switch(settings.EnableHints, c.hints);
    helped->iStyleOptions().SetBorderless(c.borderless);
    helped->SetiValue(c.text);
    ui->Settle();
    RunQueued();
    EXPECT_EQ(Help(*helped).Visible(), c.visible);
    EXPECT_FALSE(Help(*edit).Visible()) << "no help, no button";
    if (c.borderless) continue;
    EXPECT_EQ(Notch(*helped), c.visible ? withHelp : Notch(*edit));
    if (!c.visible) {
      EXPECT_EQ(HelpAt(*helped), (fmx::TPointF{0, 0}));
    }
  }

  TDesigner::Mark(Help(*helped), true);
  LookOf(*helped).UpdateLabel(false);
  EXPECT_FALSE(Help(*helped).Visible()) << "being designed";
  TDesigner::Mark(Help(*helped), false);

  // The default style object starts the button by the same switches.
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    Switch(settings.EnableHelp, on);
    std::unique_ptr<fmx::TLayout, fmxbase::test::TFree> style(TifmxEditStyleCommon::CreateStyleObject(nullptr));
    auto* help = style->FindStyleResource<TifmxHelpButton>(u"help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Visible(), on);
    EXPECT_EQ(help->ParentControl(), style->FindStyleResource<fmx::TControl>(u"editlayout"));
  }
}

// Moving from the field onto its button keeps the hovered colours (the field itself is no longer
// under the mouse); leaving the button for elsewhere takes them away. The icon wears the label's
// colour.
TEST_F(TifmxEditHelpButtonTest, TheFieldStaysHoveredThroughItsButton) {
  TifmxHelpButton& help = Help(*helped);
  auto colours = [&](const char* where, TAlphaColor label, TAlphaColor stroke) {
    SCOPED_TRACE(where);
    EXPECT_EQ(LookOf(*helped).Label()->TextSettings().FontColor(), label);
    EXPECT_EQ(LookOf(*helped).Outline()->Stroke().Color(), stroke);
    EXPECT_EQ(help.IconPrimaryColor(), TifmxIconColor::Custom);
    EXPECT_EQ(help.IconCustomPrimaryColor(), label);
  };
  ui->Hover(*other);
  colours("elsewhere", A::FieldPlaceholderTextColor().Normal, A::FieldStrokeColor().Normal);
  ui->Hover(*helped, fmx::TPointF{150, 20});
  colours("over the field", A::FieldPlaceholderTextColor().Hovered, A::FieldStrokeColor().Hovered);
  ui->Hover(help);
  ASSERT_TRUE(help.IsMouseOver());
  ASSERT_FALSE(helped->IsMouseOver());
  colours("over the button", A::FieldPlaceholderTextColor().Hovered, A::FieldStrokeColor().Hovered);
  ui->Hover(*other);
  colours("elsewhere again", A::FieldPlaceholderTextColor().Normal, A::FieldStrokeColor().Normal);

  // On top, through the button straight from elsewhere.
  helped->SetiValue(u"+1.25");
  ui->Hover(help);
  colours("over the button, on top", A::FieldSmallTextColor().Hovered, A::FieldStrokeColor().Hovered);
  ui->Hover(*other);
  colours("elsewhere, on top", A::FieldSmallTextColor().Normal, A::FieldStrokeColor().Normal);
}

// The edit shows its help through the button, so hovering it brings no help hint; a plain
// control with the same help gets one.
TEST_F(TifmxEditHelpButtonTest, TheEditLeavesItsHelpToTheButton) {
  auto* box = Create<fmx::TRectangle>(root.get());
  box->SetParent(root.get());
  services->Help(box, SphereHelp);
  EXPECT_TRUE(TifmxHint::ShouldShowHelpHint(box));
  EXPECT_FALSE(TifmxHint::ShouldShowHelpHint(helped));
}

// --- Pixels ---------------------------------------------------------------------------------------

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

// Written to LUMETRIX_TEST_OUTPUT as edit-help.png when it is set: a field with help, empty with
// its button beside the inline label, then focused with the button in the notch.
TEST_F(TifmxEditHelpButtonTest, TheHelpButtonInPixels) {
  root->SetClientSize({240, 120});
  for (TifmxEdit* e : {edit, other}) e->SetVisible(false);
  helped->Position().SetPoint({20, 20});
  ui->Settle();
  const fmx::TBitmap inlineFrame = ui->Render();
  const fmx::TPointF inlineAt = HelpAt(*helped);
  Focus(helped);
  const fmx::TBitmap onTopFrame = ui->Render();
  const fmx::TPointF onTopAt = HelpAt(*helped);
  if (const char* folder = std::getenv("LUMETRIX_TEST_OUTPUT")) {
    fmx::TBitmap both(240, 240);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 240; ++x) {
        both.SetPixel(x, y, inlineFrame.Pixel(x, y));
        both.SetPixel(x, y + 120, onTopFrame.Pixel(x, y));
      }
    both.SaveToFile(FromUtf8((std::filesystem::path(folder) / "edit-help.png").string()));
  }

  // Inline: the icon in the placeholder colour, right of the label's ink and clear of it.
  const TAlphaColor placeholder = A::FieldPlaceholderTextColor().Normal;
  const fmx::TRectF inlineIcon{20 + inlineAt.X, 20 + inlineAt.Y, 20 + inlineAt.X + 16, 20 + inlineAt.Y + 16};
  EXPECT_GT(Ink(inlineFrame, inlineIcon, placeholder), 15) << "the question mark";
  EXPECT_GT(Ink(inlineFrame, {28, 33, inlineIcon.Left - 1, 55}, placeholder), 20) << "the label";
  EXPECT_EQ(Ink(inlineFrame, {inlineIcon.Right + 2, 33, 210, 55}, placeholder), 0) << "nothing beyond";

  // Focused: the icon in the focused label colour straddles the top edge, inside the notch.
  const TAlphaColor small = A::FieldSmallTextColor().Focused;
  const fmx::TRectF onTopIcon{20 + onTopAt.X, 20 + onTopAt.Y, 20 + onTopAt.X + 16, 20 + onTopAt.Y + 16};
  EXPECT_GT(Ink(onTopFrame, onTopIcon, small), 15);
  EXPECT_EQ(Ink(onTopFrame, {28, 20 + 16, 210, 20 + 35}, small), 0) << "nothing left inside";
  const fmx::TBitmap outline = ui->Render(*LookOf(*helped).Outline());
  const TAlphaColor stroke = A::FieldStrokeColor().Focused;
  EXPECT_EQ(Ink(outline, {6, 7, onTopAt.X + 16, 11}, stroke), 0) << "no edge under the label or the button";
  EXPECT_GT(Ink(outline, {onTopAt.X + 16 + 4, 7, 190, 11}, stroke), 80) << "the edge just beyond the button";
}

}  // namespace
