// The framework's check box: its style resource, the value protocol and its one-letter texts,
// OnChange, the editable flag and Enabled kept in step, Escape back to the value on entering, the
// box's colours by checked state and interaction state with the theme autorun, the highlight
// bounds before the style is built, and the look in pixels.
#include "fmx/base/uTifmxCheckBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fmx/base/uTifmxIcon.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/rtl/SysRtti.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using fmx::TAlignLayout;
using fmx::TAlphaColor;
using fmx::TBrushKind;
using fmx::TPointF;
using fmx::TRectF;
using fmxbase::test::TFree;
using A = TifmxAppearance;

// Opaque white fills the root, so the pixels around the boxes' text have one known background to
// measure the ink against. The style's own box fill is compared with it too.
constexpr TAlphaColor kWhite = 0xFFFFFFFFu;

// Boxes made by Add belong to root and report to one counter. GoogleTest builds a new fixture for
// each test, so neither the boxes nor the count carry over from one test to the next.
class TifmxCheckBoxTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  // The base's SetUp has to run first, because root is used straight after it.
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({400, 300});
    root->SetFill(kWhite);
  }

  // An editable box (so enabled) counting its changes, styled and laid out.
  TifmxCheckBox* Add(float x = 10, float y = 10, const String& text = u"Details") {
    auto* box = Create<TifmxCheckBox>(root.get());
    box->Position().SetPoint({x, y});
    box->SetText(text);
    box->SetParent(root.get());
    // Enabled follows the base's editable flag and a new box starts with both off. Without this
    // line the clicks and keys sent to the box would change nothing.
    box->iBase()->SetEditable(true);
    // The handler captures the fixture and is attached after the set-up, so only what a test does
    // to the box afterwards is counted. Every box from Add raises the same counter.
    box->OnChange = [this](TObject*) { ++changes; };
    ui->Settle();
    return box;
  }

  // Looks the rectangle up in the style the box has at the moment of the call. It relies on that
  // style being built already, which Add's Settle sees to.
  static fmx::TRectangle& Background(TifmxCheckBox& b) {
    auto* background = b.FindStyleResource<fmx::TRectangle>(u"background");
    EXPECT_NE(background, nullptr);
    return *background;
  }

  // A running total over all the boxes of one test. A test that goes through several boxes must
  // set it back to 0 itself if it expects the same counts for each.
  int changes = 0;
};

// --- The style resource --------------------------------------------------------------------------

TEST_F(TifmxCheckBoxTest, TheStyleResourceHasTheBoxTheCheckmarkAndTheText) {
  // The name is asked for in capitals here and in mixed case on loading, and both spellings must
  // reach the same resource.
  ASSERT_TRUE(fmx::TStyleResources::Contains(u"TIFMXCHECKBOXSTYLE"));
  // The loaded tree has no box to own it, so this pointer frees it. The element pointers taken
  // below are borrowed from the tree and hold only as long as it does.
  std::unique_ptr<fmx::TFmxObject, TFree> style(LoadStyleResource(u"TifmxCheckBoxStyle"));
  auto* layout = dynamic_cast<fmx::TLayout*>(style.get());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->StyleName(), u"TifmxCheckBoxStyle");

  auto* background = layout->FindStyleResource<fmx::TRectangle>(u"background");
  ASSERT_NE(background, nullptr);
  // The strip at the left is reached as the parent of the background. It keeps 18 units for the
  // box whatever the control's width, and the text takes what remains.
  auto* boxArea = dynamic_cast<fmx::TLayout*>(background->Parent());
  ASSERT_NE(boxArea, nullptr);
  EXPECT_EQ(boxArea->Parent(), layout);
  EXPECT_EQ(boxArea->Align(), TAlignLayout::Left);
  EXPECT_EQ(boxArea->Width(), 18);
  EXPECT_EQ(background->Align(), TAlignLayout::Center);
  EXPECT_EQ(background->Size(), fmx::TSizeF(18, 18));
  EXPECT_EQ(background->XRadius(), 2);
  EXPECT_EQ(background->YRadius(), 2);
  // These are the colours stored in the resource itself. A live box has them replaced by the
  // theme's, which the colour tests check separately.
  EXPECT_EQ(background->Fill().Color(), kWhite);
  EXPECT_EQ(background->Stroke().Color(), 0xFF7A7A7Au);
  EXPECT_EQ(background->Stroke().Thickness(), 2);

  auto* checkmark = layout->FindStyleResource<TifmxIcon>(u"checkmark");
  ASSERT_NE(checkmark, nullptr);
  EXPECT_EQ(checkmark->Parent(), background);
  EXPECT_EQ(checkmark->Align(), TAlignLayout::Center);
  EXPECT_EQ(checkmark->IconName(), TifmxIconName::Checkmark);
  EXPECT_EQ(checkmark->PrimaryColor(), TifmxIconColor::PrimaryHeader);
  // A 12-unit mark centred in the 18-unit box leaves (18 - 12) / 2 = 3 units on each side, clear
  // of the two-unit border.
  EXPECT_EQ(checkmark->Size(), fmx::TSizeF(12, 12));

  auto* text = layout->FindStyleResource<fmx::TText>(u"text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Parent(), layout);
  EXPECT_EQ(text->Align(), TAlignLayout::Client);
  // In a box of the default 120 by 18 the strip takes 18 and the left margin 6, so the text starts
  // at x = 24 and is 96 wide. The bottom margin of 1 leaves it 17 high.
  EXPECT_EQ(text->Margins().Rect(), TRectF(6, 0, 0, 1));
  EXPECT_EQ(text->TextSettings().Font().Size(), 13);
  EXPECT_EQ(text->TextSettings().FontColor(), 0xFF000000u);
}

// Two boxes side by side show the choice of style: with no lookup name the box loads its own
// resource, and with one the named style is used instead.
TEST_F(TifmxCheckBoxTest, ABoxWithAStyleLookupTakesTheOrdinaryLookup) {
  TifmxCheckBox* own = Add(10, 10);
  EXPECT_EQ(own->ResourceLink()->StyleName(), u"TifmxCheckBoxStyle");
  TifmxCheckBox* platform = Add(10, 40);
  platform->SetStyleLookup(u"checkboxstyle");
  ui->Settle();
  ASSERT_NE(platform->ResourceLink(), nullptr);
  EXPECT_NE(platform->ResourceLink()->StyleName(), u"TifmxCheckBoxStyle");
  EXPECT_NE(platform->FindStyleResource(u"check"), nullptr) << "the platform's check mark";
  // Without a "checkmark" the colours are left as the style has them; nothing fails.
  platform->SetIsChecked(true);
  ui->Settle();
  EXPECT_TRUE(platform->IsChecked());
}

// --- Defaults, interfaces and published properties ----------------------------------------------

TEST_F(TifmxCheckBoxTest, ANewBoxIsDisabledTFAndAnswersEveryInterface) {
  // The box has no owner, so the smart pointer frees it. It is declared before the interface
  // pointers below and so destroyed after them: they let go while the box still exists.
  std::unique_ptr<TifmxCheckBox, TFree> box(Create<TifmxCheckBox>(nullptr));
  EXPECT_EQ(box->Size(), fmx::TSizeF(120, 18));
  EXPECT_EQ(box->iDataType(), cbtTF);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_FALSE(box->Enabled()) << "disabled until its base is made editable";
  ASSERT_NE(box->iBase(), nullptr);
  EXPECT_FALSE(box->iBase()->GetEditable());
  EXPECT_FALSE(box->IsStyledSettingsStored());

  IPtr<IifmxHasAccessibleControlType> accessible;
  ASSERT_TRUE(box->GetInterface(accessible));
  EXPECT_EQ(accessible->GetAccessibleControlType(), TifmxAccessibleControlType::CheckBox);
  IPtr<IqarnWinControl> winControl;
  ASSERT_TRUE(box->GetInterface(winControl));
  // Each interface must hand out the box's own base object. A second base would let the editable
  // flag and the old value drift apart.
  EXPECT_EQ(winControl->GetiBase(), box->iBase());
  IPtr<IqarnGetiBase> getBase;
  ASSERT_TRUE(box->GetInterface(getBase));
  EXPECT_EQ(getBase->GetiBase(), box->iBase());
  EXPECT_TRUE(Supports<IifmxHighlightBounds>(box.get()));

  IPtr<IqarnValue> value;
  ASSERT_TRUE(box->GetInterface(value));
  value->SetiValue(u"T");
  EXPECT_TRUE(box->IsChecked());
  auto* bindable = dynamic_cast<IiBindable<String>*>(box.get());
  ASSERT_NE(bindable, nullptr) << "a generic interface has no GUID: reached by its type";
  EXPECT_EQ(bindable->GetiTypedValue(), u"T");
  int bound = 0;
  bindable->SetOnChange([&](TObject*) { ++bound; });
  // The box was checked by the "T" above, so "F" is a real change and raises the bound handler
  // exactly once.
  bindable->SetiTypedValue(u"F");
  EXPECT_EQ(bound, 1);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_TRUE(static_cast<bool>(bindable->GetOnChange()));

  // The initial value and the base's members are the base's own.
  IPtr<IqarnInitialValue> initial;
  ASSERT_TRUE(box->GetInterface(initial));
  initial->SetiInitialValue(u"T");
  // One stored value is reached by three routes: the initial-value interface writes it, and the
  // base's old value and the box's iInitialValue both read it back.
  EXPECT_EQ(box->iBase()->GetOldValue(), u"T");
  EXPECT_EQ(box->iInitialValue(), u"T");
  IPtr<IqarnBase> base;
  ASSERT_TRUE(box->GetInterface(base));
  EXPECT_EQ(base->GetOldValue(), u"T");
  // These are written through the interface and read back through iBase(), which would show up an
  // interface that kept copies of its own.
  base->SetBigTabOrder(7);
  base->SetTabOnEnter(false);
  base->SetShowFocusType(sfNever);
  EXPECT_EQ(box->iBase()->GetBigTabOrder(), 7);
  EXPECT_FALSE(box->iBase()->GetTabOnEnter());
  EXPECT_EQ(box->iBase()->GetShowFocusType(), sfNever);
  // Setting the flag through the interface must also enable the box, just as setting it on the
  // base directly does.
  base->SetEditable(true);
  EXPECT_TRUE(box->Enabled());

  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(box.get())) names.push_back(p->Name);
  // This must stop the test on a short list, because names.end() - 3 below would otherwise point
  // before the start. The box's own properties are expected last, after the inherited ones, in
  // this order.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<String>(names.end() - 3, names.end()),
            (std::vector<String>{u"iBase", u"iValue", u"iDataType"}));
  EXPECT_TRUE(SetEnumProp(box.get(), u"iDataType", u"cbt01"));
  EXPECT_EQ(box->iDataType(), cbt01);
  // The data type was switched to cbt01 just before, so the checked state reads back as "1". Under
  // cbtTF the same text would read back as "T".
  EXPECT_TRUE(SetStrProp(box.get(), u"iValue", u"1"));
  EXPECT_EQ(GetStrProp(box.get(), u"iValue"), u"1");
}

// --- The value -----------------------------------------------------------------------------------

TEST_F(TifmxCheckBoxTest, TheValueChecksOnALeadingOneOrTAndReadsBackByTheDataType) {
  // Only the first character decides, and a small t counts as well: "10" and "true" check the box,
  // while "01" and " T" do not. The text read back depends on the data type alone, so "1" under
  // cbtTF comes back as "T".
  const struct {
    TifmxCheckBoxDataType type;
    const char16_t* text;
    bool checked;
    const char16_t* readBack;
  } cases[] = {
      {cbtTF, u"1", true, u"T"},   {cbt01, u"t", true, u"1"},    {cbtTF, u"", false, u"F"},
      {cbt01, u"", false, u"0"},   {cbtTF, u"T", true, u"T"},    {cbtTF, u"true", true, u"T"},
      {cbt01, u"10", true, u"1"},  {cbt01, u"T", true, u"1"},    {cbtTF, u"F", false, u"F"},
      {cbtTF, u"0", false, u"F"},  {cbtTF, u"f", false, u"F"},   {cbtTF, u"Y", false, u"F"},
      {cbtTF, u" T", false, u"F"}, {cbt01, u"01", false, u"0"},
  };
  TifmxCheckBox* box = Add();
  for (const auto& c : cases) {
    const std::string what = ToUtf8(c.text) + (c.type == cbt01 ? " as 01" : " as TF");
    box->SetiDataType(c.type);
    // From the opposite state, so every case is a change.
    box->SetIsChecked(!c.checked);
    box->SetiValue(c.text);
    EXPECT_EQ(box->IsChecked(), c.checked) << what;
    EXPECT_EQ(box->GetiValue(), c.readBack) << what;
  }
}

TEST_F(TifmxCheckBoxTest, OnChangeIsRaisedOncePerRealChange) {
  TifmxCheckBox* box = Add();
  // The counts are running totals. The first "T" makes 1, and "T", "1" and "t" leave it there
  // because the box is already checked. "F" makes 2, the empty text and "0" keep it, and the last
  // "1" makes 3.
  const struct {
    const char16_t* text;
    int changes;
  } steps[] = {{u"T", 1}, {u"T", 1}, {u"1", 1}, {u"t", 1}, {u"F", 2}, {u"", 2}, {u"0", 2}, {u"1", 3}};
  for (const auto& s : steps) {
    box->SetiValue(s.text);
    EXPECT_EQ(changes, s.changes) << ToUtf8(s.text);
  }
  // Typed keys go to the focused control, so focus comes first. The steps left the box checked:
  // Space unchecks it for the fourth change, and the click checks it again for the fifth.
  box->SetFocus();
  ui->Type(u" ");
  EXPECT_EQ(changes, 4) << "Space";
  EXPECT_EQ(box->GetiValue(), u"F");
  ui->Click(*box);
  EXPECT_EQ(changes, 5) << "a click";
  EXPECT_EQ(box->GetiValue(), u"T");
}

// --- Editable and enabled ------------------------------------------------------------------------

TEST_F(TifmxCheckBoxTest, EditableAndEnabledFollowEachOther) {
  // Made without Add, which would already have made the box editable, so that the initial disabled
  // state can be seen.
  auto* box = Create<TifmxCheckBox>(root.get());
  box->SetParent(root.get());
  EXPECT_FALSE(box->Enabled());
  box->iBase()->SetEditable(true);
  EXPECT_TRUE(box->Enabled());
  // Now from the other side: changing Enabled must carry over to the base's flag, so a caller may
  // use either one.
  box->SetEnabled(false);
  EXPECT_FALSE(box->iBase()->GetEditable());
  box->SetEnabled(true);
  EXPECT_TRUE(box->iBase()->GetEditable());
  box->iBase()->SetEditable(false);
  EXPECT_FALSE(box->Enabled());

  // A box that is not editable takes no click.
  ui->Settle();
  // The line before the comment disabled the box again and it has been unchecked throughout, so a
  // click that got through would show as checked.
  ui->Click(*box);
  EXPECT_FALSE(box->IsChecked());
}

// --- Entering and Escape -------------------------------------------------------------------------

TEST_F(TifmxCheckBoxTest, EscapeRestoresTheValueTheBoxHadOnEntering) {
  for (TifmxCheckBoxDataType type : {cbtTF, cbt01}) {
    const char* what = type == cbtTF ? "TF" : "01";
    TifmxCheckBox* box = Add();
    box->SetiDataType(type);
    // A value that entering could not produce is planted first. If taking focus failed to store
    // the current value, the comparison below would still find "stale".
    box->iBase()->SetOldValue(u"stale");
    box->SetFocus();
    ASSERT_TRUE(box->IsFocused()) << what;
    EXPECT_EQ(box->iInitialValue(), box->GetiValue()) << what << ": kept on entering";
    ui->Type(u" ");
    EXPECT_TRUE(box->IsChecked()) << what;
    // Escape writes the stored value back through the ordinary value path, so it counts as a
    // change too: Space makes 1 and Escape makes 2.
    ui->Press(fmx::vk::Escape);
    EXPECT_FALSE(box->IsChecked()) << what << ": back to the value on entering";
    EXPECT_EQ(changes, 2) << what;

    // Leaving and entering again keeps the value it has then.
    ui->Type(u" ");
    // Focus has to leave before it can enter again, and the stored value is renewed only on
    // entering. The box is checked by now, so "T" or "1" replaces the earlier unchecked value.
    root->SetFocused(nullptr);
    box->SetFocus();
    EXPECT_EQ(box->iInitialValue(), type == cbtTF ? u"T" : u"1") << what;
    box->SetiValue(u"F");
    ui->Press(fmx::vk::Escape);
    EXPECT_TRUE(box->IsChecked()) << what << ": a change by the program goes back too";
    box->Free();
    // The first pass ends at 5 changes: Space, Escape, Space, the program's "F" and Escape.
    // Without the reset the second pass would find 7 where 2 is expected.
    changes = 0;
  }
}

// --- Colours -------------------------------------------------------------------------------------

// Checked and unchecked in each interaction state: the box's fill and stroke from the theme's
// check-box sets, a checked box's border not drawn where its stroke colour is 0, the check mark
// shown exactly while checked, the text in the body colour.
TEST_F(TifmxCheckBoxTest, TheBoxTakesTheThemeColoursOfItsCheckedAndInteractionState) {
  const TifmxButtonColors checkedSet = A::CheckBoxCheckedColors();
  // The border checks below rest on these two facts about the theme. If either changed, the test
  // should stop here and not report misleading colours.
  ASSERT_EQ(checkedSet.Stroke.Normal, 0u) << "the theme's checked box has no border but while focused";
  ASSERT_NE(checkedSet.Stroke.Focused, 0u);
  for (bool checked : {false, true}) {
    const TifmxButtonColors set = checked ? checkedSet : A::CheckBoxUncheckedColors();
    TifmxCheckBox* box = Add();
    box->SetIsChecked(checked);
    ui->Settle();
    // The reference is kept through all the states, which works because the box's style lookup
    // does not change while it is in use.
    fmx::TRectangle& background = Background(*box);
    auto* checkmark = box->FindStyleResource<fmx::TControl>(u"checkmark");
    ASSERT_NE(checkmark, nullptr);
    auto expectState = [&](const char* state, TAlphaColor fill, TAlphaColor stroke) {
      const std::string what = std::string(checked ? "checked " : "unchecked ") + state;
      EXPECT_EQ(background.Fill().Color(), fill) << what;
      // An unchecked box always has its border. A checked one has it only for a non-zero stroke
      // colour: none in the normal state, a solid one while focused. The colour is compared only
      // where the border is drawn.
      const bool border = !checked || stroke != 0;
      EXPECT_EQ(background.Stroke().Kind(), border ? TBrushKind::Solid : TBrushKind::None) << what;
      if (border) {
        EXPECT_EQ(background.Stroke().Color(), stroke) << what;
      }
      EXPECT_EQ(checkmark->Visible(), checked) << what;
      // No text setting is left to the style, so the body colour set on the box is the one that
      // must arrive at the text object below.
      EXPECT_TRUE(box->StyledSettings().Empty()) << what;
      EXPECT_EQ(box->TextSettings().FontColor(), A::BodyFontColor()) << what;
      EXPECT_EQ(box->TextObject()->TextSettings().FontColor(), A::BodyFontColor()) << what;
    };
    expectState("normal", set.Fill.Normal, set.Stroke.Normal);
    ui->Hover(*box);
    expectState("hovered", set.Fill.Hovered, set.Stroke.Hovered);
    // Press and release are sent separately so the pressed colours can be read in between. The
    // pointer is still over the box and the press gives it focus, so pressed must win over both.
    MouseDownOn(*box);
    ui->Settle();
    ASSERT_TRUE(box->Pressed());
    expectState("pressed", set.Fill.Pressed, set.Stroke.Pressed);
    // The release clicks the box: put the state back.
    MouseUpOn(*box);
    box->SetIsChecked(checked);
    // With the button up and the pointer gone, the focus from the press is the one interaction
    // state left to show.
    ui->Leave();
    ASSERT_TRUE(box->IsFocused()) << "the press focused it";
    expectState("focused", set.Fill.Focused, set.Stroke.Focused);
    root->SetFocused(nullptr);
    ui->Settle();
    expectState("left", set.Fill.Normal, set.Stroke.Normal);
    box->Free();
  }
}

TEST_F(TifmxCheckBoxTest, TheColourAutorunFollowsTheSchemeUntilTheBoxGoes) {
  TifmxCheckBox* checked = Add(10, 10);
  checked->SetIsChecked(true);
  TifmxCheckBox* unchecked = Add(10, 40);
  // A freed box's autorun is cancelled: the change below must not reach it.
  Add(10, 70)->Free();
  ui->Settle();
  // Taken before the scheme changes, to prove that the fill really moved and does not merely equal
  // the theme's present value.
  const TAlphaColor before = Background(*checked).Fill().Color();
  TiAppearanceColors scheme;
  // Starting from the default scheme means that only the two entries set below differ from it.
  DefaultAppearanceColors(scheme);
  scheme[1] = 0xFF2060A0u;  // the accent
  scheme[13] = 0xFFF0E0D0u;  // the field background
  ReplaceAppearanceColors(scheme);
  // The comparisons wait until the queued work has run, since the boxes are repainted from there.
  // The theme's sets are then read anew, so both sides reflect the new scheme.
  RunQueued();
  EXPECT_NE(Background(*checked).Fill().Color(), before);
  EXPECT_EQ(Background(*checked).Fill().Color(), A::CheckBoxCheckedColors().Fill.Normal);
  EXPECT_EQ(Background(*unchecked).Fill().Color(), 0xFFF0E0D0u);
  EXPECT_EQ(Background(*unchecked).Fill().Color(), A::CheckBoxUncheckedColors().Fill.Normal);

  // Once the style goes, the autorun goes with it.
  unchecked->SetStyleLookup(u"checkboxstyle");
  ui->Settle();
  // A second value for the same entry, different from the first, so a leftover autorun would be
  // recognised by this exact colour.
  scheme[13] = 0xFF102030u;
  ReplaceAppearanceColors(scheme);
  RunQueued();
  // The platform's style has a rectangle of the same name. It must not take the theme's colour, as
  // it would if the old autorun still ran and looked the background up by name.
  EXPECT_NE(unchecked->FindStyleResource<fmx::TRectangle>(u"background")->Fill().Color(), 0xFF102030u);
}

// --- Highlight bounds ----------------------------------------------------------------------------

TEST_F(TifmxCheckBoxTest, TheHighlightBoundsBuildTheStyleFirstAndRaiseWithoutABackground) {
  // Outside a form, a style given up (a lookup set and taken back) is built again only on need.
  auto* box = Create<TifmxCheckBox>(root.get());
  box->Position().SetPoint({30, 50});
  box->SetStyleLookup(u"checkboxstyle");
  box->SetStyleLookup(u"");
  // The case needs a box with no style at all. With one already built, the call below would not
  // show that asking for the bounds builds it.
  ASSERT_EQ(box->ResourceLink(), nullptr);
  IPtr<IifmxHighlightBounds> highlight;
  ASSERT_TRUE(box->GetInterface(highlight));
  // The box sits at (30, 50) and its square is 18 by 18, so the right edge is 30 + 18 = 48 and the
  // bottom 50 + 18 = 68. The text is not part of the bounds.
  EXPECT_EQ(highlight->HighlightBounds(), TRectF(30, 50, 48, 68)) << "the box at the left, the full height";
  ASSERT_NE(box->ResourceLink(), nullptr);
  EXPECT_EQ(box->ResourceLink()->StyleName(), u"TifmxCheckBoxStyle");
  box->SetParent(root.get());
  box->Position().SetPoint({40, 60});
  EXPECT_EQ(box->AbsoluteHighlightBounds(), TRectF(40, 60, 58, 78)) << "follows the box";

  // A style that is a bare layout, so the lookup succeeds but holds no background to take the
  // bounds from. That must raise an error naming the missing element, not return an empty
  // rectangle.
  fmx::TDefaultStyles::Register(u"bareboxstyle", [](TComponent* aOwner) -> fmx::TFmxObject* {
    return Create<fmx::TLayout>(aOwner);
  });
  box->SetStyleLookup(u"bareboxstyle");
  EXPECT_EQ(ErrorText<Exception>([&] { box->AbsoluteHighlightBounds(); }),
            u"TifmxCheckBox \"background\" style resource not found");
  // The registration is by name and outlives the box, so it is taken back here to keep it from
  // later tests.
  fmx::TDefaultStyles::Unregister(u"bareboxstyle");
}

// --- Pixels --------------------------------------------------------------------------------------

// Unchecked and checked boxes, each focused and not, written to LUMETRIX_TEST_OUTPUT as
// checkbox-unfocused.png and checkbox-focused.png when it is set: an unchecked box's two-unit
// border, a checked box without one until focused, the check mark in the checked box and the
// text beside each box.
TEST_F(TifmxCheckBoxTest, CheckedAndUncheckedFocusedAndNotInPixels) {
  root->SetClientSize({160, 70});
  TifmxCheckBox* unchecked = Add(10, 10, u"Sphere");
  TifmxCheckBox* checked = Add(10, 40, u"Cylinder");
  checked->SetIsChecked(true);
  root->SetFocused(nullptr);
  ui->Settle();

  auto save = [](const fmx::TBitmap& frame, const char* name) {
    // A variable that is set but empty counts as not set, so no file lands in the current folder
    // by accident.
    if (const char* folder = std::getenv("LUMETRIX_TEST_OUTPUT"); folder && *folder)
      frame.SaveToFile(FromUtf8((std::filesystem::path(folder) / name).string()));
  };
  // Pixels inside a rectangle at least 60 % of the way from the background to the ink's colour.
  auto inkPixels = [](const fmx::TBitmap& frame, const TRectF& r, TAlphaColor ink, TAlphaColor background) {
    // Adds up the differences in red, green and blue and ignores alpha: 0 for equal colours, 765
    // between black and white.
    auto distance = [](TAlphaColor p, TAlphaColor q) {
      int d = 0;
      for (int shift : {16, 8, 0}) d += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
      return d;
    };
    // The distance from background to ink is the full scale, so the two must differ. For black on
    // white it is 765: a pixel 0xFF404040 is 573 from white and 192 from black and counts, while
    // 0xFF808080 is only 381 from white and does not.
    const int full = distance(ink, background);
    int n = 0;
    // The edges are cut to whole pixels, with right and bottom exclusive, so neighbouring
    // rectangles share no pixel.
    for (int y = int(r.Top); y < int(r.Bottom); ++y)
      for (int x = int(r.Left); x < int(r.Right); ++x)
        if (const TAlphaColor p = frame.Pixel(x, y);
            distance(p, background) * 10 >= full * 6 && distance(p, ink) * 10 <= full * 4)
          ++n;
    return n;
  };
  const TifmxButtonColors on = A::CheckBoxCheckedColors(), off = A::CheckBoxUncheckedColors();
  // Points of the box: (0, 9) and (1, 9) on its left border, (9, 2) inside it above the check mark
  // (the border's inner corners are smoothed).
  auto at = [](const fmx::TBitmap& frame, TifmxCheckBox* b, int x, int y) {
    return frame.Pixel(int(b->Position().X()) + x, int(b->Position().Y()) + y);
  };

  const fmx::TBitmap plain = ui->Render();
  save(plain, "checkbox-unfocused.png");
  EXPECT_EQ(at(plain, unchecked, 0, 9), off.Stroke.Normal);
  EXPECT_EQ(at(plain, unchecked, 1, 9), off.Stroke.Normal) << "two units wide";
  EXPECT_EQ(at(plain, unchecked, 9, 2), off.Fill.Normal);
  EXPECT_EQ(at(plain, checked, 0, 9), on.Fill.Normal) << "no border";
  EXPECT_EQ(at(plain, checked, 9, 2), on.Fill.Normal);
  // Smoothed edges make an exact count unreliable, so more than 10 pixels near the header colour
  // is enough to prove that the mark is drawn.
  EXPECT_GT(inkPixels(plain, checked->AbsoluteHighlightBounds(), A::HeaderFontColor(), on.Fill.Normal), 10)
      << "the check mark";
  // Columns and rows 3 to 14 are exactly the 12 by 12 area of the centred mark, inside the border.
  // With the mark hidden, each pixel there must be plain fill.
  for (int y = 3; y < 15; ++y)
    for (int x = 3; x < 15; ++x) ASSERT_EQ(at(plain, unchecked, x, y), off.Fill.Normal) << "no check mark";
  for (TifmxCheckBox* b : {unchecked, checked})
    EXPECT_GT(inkPixels(plain, b->TextObject()->AbsoluteRect(), A::BodyFontColor(), kWhite), 10) << "the text";

  // Focus is set directly and not by a click, which would also check the box and bring in the
  // hover state.
  unchecked->SetFocus();
  ui->Settle();
  const fmx::TBitmap focusedOff = ui->Render();
  save(focusedOff, "checkbox-focused-unchecked.png");
  EXPECT_EQ(at(focusedOff, unchecked, 0, 9), off.Stroke.Focused);
  EXPECT_EQ(at(focusedOff, unchecked, 9, 2), off.Fill.Focused);

  // Focusing this box takes the focus from the other, so a single frame shows both the border
  // appearing here and the unchecked box back in its normal stroke.
  checked->SetFocus();
  ui->Settle();
  const fmx::TBitmap focusedOn = ui->Render();
  save(focusedOn, "checkbox-focused-checked.png");
  EXPECT_EQ(at(focusedOn, checked, 0, 9), on.Stroke.Focused) << "the border while focused";
  EXPECT_EQ(at(focusedOn, checked, 1, 9), on.Stroke.Focused);
  EXPECT_EQ(at(focusedOn, checked, 9, 2), on.Fill.Focused);
  EXPECT_EQ(at(focusedOn, unchecked, 0, 9), off.Stroke.Normal) << "the other box no longer focused";
}

}  // namespace
