// The calculator window read as a user sees it, through the layout check, in every state a user
// brings it to: each section open alone and all open together, its "Details" box ticked and
// unticked, its fields filled with values as wide as a practitioner types, each group showing
// its validation line, every input showing its own message, and "Advanced Options" opened; at the
// design width and at 1,280 px.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/uLumetrixProduct.h"
#include "fmx/base/uTifmxEdit.Style.h"
#include "tests/app/window/LumetrixWindowTestSupport.h"
#include "tests/fmx/base/LayoutCheck.h"

namespace lumetrixtest {
namespace {

using fmxbase::test::CheckLayout;

// Values as wide as the fields take in practice, per input field.
const std::map<String, String> kTypicalValues = {
    {u"edtKReading", u"44.25"},
    {u"edtSphPlus", u"-12.75"},         {u"edtCylPlus", u"+2.25"},          {u"edtAxisPlus", u"180"},
    {u"edtMeasuredCurve", u"-10.25"},   {u"edtRefractiveIndex", u"1.498"},
    {u"edtSVCSphSP", u"-12.75"},        {u"edtSVCCylSP", u"-2.25"},         {u"edtSVCAxisSP", u"180"},
    {u"edtSVCVertexDistanceStart", u"13.5"}, {u"edtSVCVertexDistanceEnd", u"0"},
    {u"edtET_Dist", u"32.5"},           {u"edtET_SE", u"-12.75"},
    {u"edtET_CT1", u"2.2"},             {u"edtET_ri1", u"1.498"},
    {u"edtET_CT2", u"1.9"},             {u"edtET_ri2", u"1.586"},
    {u"edtET_CT3", u"1.5"},             {u"edtET_ri3", u"1.74"},
    {u"edtSphOD", u"-12.75"},           {u"edtCylOD", u"-2.25"},            {u"edtAxisOD", u"180"},
    {u"edtSphOS", u"+3.50"},            {u"edtCylOS", u"-1.25"},            {u"edtAxisOS", u"90"},
    {u"edtBG_Convergence", u"2.5"},     {u"edtBG_Distance", u"10"},
    {u"edtOD_Sph", u"-12.75"},          {u"edtOD_VD", u"13.5"},             {u"edtOD_CT", u"2.2"},
    {u"edtOD_N", u"1.498"},             {u"edtOD_BC", u"6.25"},
    {u"edtOS_Sph", u"+3.50"},           {u"edtOS_VD", u"13"},               {u"edtOS_CT", u"4.5"},
    {u"edtOS_N", u"1.500"},             {u"edtOS_BC", u"8"},
    {u"edtSphORL1", u"-12.75"},         {u"edtCylORL1", u"-2.25"},          {u"edtAxisORL1", u"180"},
    {u"edtSphORL2", u"+0.50"},          {u"edtCylORL2", u"-0.75"},          {u"edtAxisORL2", u"90"},
};

// A value each group's format flags, so that its validation line shows.
const std::map<String, String> kFlaggedValues = {
    {u"edtSphPlus", u"1308"}, {u"edtSVCSphSP", u"1308"}, {u"edtSphOD", u"1308"}, {u"edtSphOS", u"1308"},
    {u"edtOD_Sph", u"1308"},  {u"edtSphORL1", u"1308"},  {u"edtSphORL2", u"1308"},
};

class LumetrixLayoutTest : public TLumetrixWindowTest {
 protected:
  std::vector<TifmxExpander*> Sections() {
    std::vector<TifmxExpander*> sections;
    for (fmx::TControl* c : form->lytScrollContent->Controls())
      if (auto* s = dynamic_cast<TifmxExpander*>(c); s && s->Visible()) sections.push_back(s);
    return sections;
  }
  std::vector<TifmxCheckBox*> DetailsBoxes(TifmxExpander& aSection) {
    std::vector<TifmxCheckBox*> boxes;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* box = dynamic_cast<TifmxCheckBox*>(form->Components(i)); box && SectionOf(box) == &aSection)
        boxes.push_back(box);
    return boxes;
  }
  // Types each value into its field where the field shows and takes input.
  void FillIn(const std::map<String, String>& aValues, const TifmxExpander* aOnly = nullptr) {
    for (const auto& [name, value] : aValues) {
      auto* field = dynamic_cast<TifmxEdit*>(form->FindComponent(name));
      if (!field || !field->ParentedVisible() || field->ReadOnly()) continue;
      if (aOnly && SectionOf(field) != aOnly) continue;
      Fill(name, value);
    }
  }
  // Types a text that holds no number into every input that shows, so each shows its message
  // (its own line, or its group's).
  void FillEveryInput(const String& aText, const TifmxExpander* aOnly = nullptr) {
    std::map<String, String> values;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* field = dynamic_cast<TifmxEdit*>(form->Components(i)))
        if (!aOnly || SectionOf(field) == aOnly) values[field->Name()] = aText;
    FillIn(values, aOnly);
  }
  // Runs aLook on every screen of the page, from the top to the end, and scrolls back up.
  template <class F>
  void EveryScreen(F&& aLook) {
    fmx::TCustomPresentedScrollBox& box = *form->sbMain;
    const float page = std::max(1.0f, box.ViewportSize().cy - 40);
    const float end = std::max(0.0f, box.ContentBounds().Height() - box.ViewportSize().cy);
    for (float y = 0;; y = std::min(end, y + page)) {
      box.ScrollTo({0, y}, false);
      ui->Settle();
      aLook();
      if (y >= end) break;
    }
    box.ScrollTo({0, 0}, false);
    ui->Settle();
  }
  // The whole page, screen by screen: what the check finds, each line naming the state.
  void Check(const std::string& aState) {
    EveryScreen([&] {
      for (const std::string& fault : CheckLayout(*form)) fFaults.push_back(aState + ": " + fault);
    });
  }
  // Every text drawn over the whole page, with the control that drew it.
  std::vector<std::pair<const fmx::TControl*, fmx::TTextDrawn>> PageTexts() {
    std::vector<std::pair<const fmx::TControl*, fmx::TTextDrawn>> texts;
    EveryScreen([&] {
      for (auto& drawn : fmxbase::test::DrawnTexts(*form)) texts.push_back(std::move(drawn));
    });
    return texts;
  }
  static bool DrawnBy(const fmx::TControl* aDrawer, const fmx::TControl& aControl) {
    for (const fmx::TControl* c = aDrawer; c; c = c->ParentControl())
      if (c == &aControl) return true;
    return false;
  }
  void OpenEverySection() {
    for (TifmxExpander* section : Sections()) section->SetIsExpanded(true);
    ui->Settle();
    OpenAdvancedOptions();
  }
  // Opens the distances of "Advanced Options" as a user does, the label scrolled into view.
  void OpenAdvancedOptions() {
    if (!form->lblSVCAdvancedOptions->ParentedVisible()) return;
    form->lblSVCAdvancedOptions->SetFocus();
    ui->Settle();
    ui->Click(*form->lblSVCAdvancedOptions);
    ui->Settle();
    ASSERT_TRUE(form->lltSVCDistanceSettings->Visible());
  }
  void SetWidth(float aWidth) {
    form->SetWidth(int(aWidth));
    ui->Settle();
  }
  void ExpectNoFaults() { EXPECT_TRUE(fFaults.empty()) << fmxbase::test::LayoutFaultsText(fFaults); }

  std::vector<std::string> fFaults;
};

TEST_F(LumetrixLayoutTest, EverySectionAloneShowsNoTextCutOrOverlappingAtBothWidths) {
  for (const float width : {365.0f, 1280.0f}) {
    SetWidth(width);
    const std::string at = std::to_string(int(width)) + " px";
    for (TifmxExpander* section : Sections()) {
      const std::string name = at + ", " + ToUtf8(section->Name());
      section->SetIsExpanded(true);
      ui->Settle();
      Check(name + " open");
      for (TifmxCheckBox* box : DetailsBoxes(*section)) {
        box->SetIsChecked(true);
        ui->Settle();
        Check(name + " with its details");
        box->SetIsChecked(false);
        ui->Settle();
        Check(name + " with its details ticked off again");
      }
      FillIn(kTypicalValues, section);
      Check(name + " filled in");
      FillIn(kFlaggedValues, section);
      Check(name + " showing its validation lines");
      FillEveryInput(u"12.3.4", section);
      Check(name + " with every input showing its message");
      section->SetIsExpanded(false);
      ui->Settle();
    }
  }
  ExpectNoFaults();
}

TEST_F(LumetrixLayoutTest, AllSectionsOpenTogetherWithAdvancedOptionsAndDetails) {
  for (const float width : {365.0f, 1280.0f}) {
    SetWidth(width);
    const std::string at = std::to_string(int(width)) + " px, all open";
    for (TifmxExpander* section : Sections()) section->SetIsExpanded(true);
    ui->Settle();
    Check(at);
    OpenAdvancedOptions();
    Check(at + " with advanced options");
    FillIn(kTypicalValues);
    for (TifmxExpander* section : Sections())
      for (TifmxCheckBox* box : DetailsBoxes(*section)) box->SetIsChecked(true);
    ui->Settle();
    Check(at + ", filled in, every note shown");
    FillEveryInput(u"12.3.4");
    Check(at + ", every input showing its message");
  }
  ExpectNoFaults();
}

// A validation line adds its own height: the section grows by it and the fields keep theirs.
TEST_F(LumetrixLayoutTest, AGroupsValidationLineGrowsItsSectionAndLeavesItsFieldsAlone) {
  const struct {
    const char16_t* Group;
    const char16_t* Field;
    const char16_t* Flagged;
  } groups[] = {
      {u"mcRxPlus", u"edtSphPlus", u"1308"},         {u"ifmxMultiControl2", u"edtSVCSphSP", u"1308"},
      {u"mcBCRxOD", u"edtSphOD", u"1308"},           {u"ifmxMultiControl1", u"edtOD_Sph", u"1308"},
      {u"mcOverRx1", u"edtSphORL1", u"1308"},        {u"mcOverRx2", u"edtSphORL2", u"1308"},
  };
  for (const auto& g : groups) {
    SCOPED_TRACE(ToUtf8(g.Group));
    auto& group = Find<TifmxMultiControl>(g.Group);
    TifmxExpander* section = SectionOf(&group);
    ASSERT_TRUE(section);
    section->SetIsExpanded(true);
    ui->Settle();
    std::vector<float> fields;
    for (fmx::TControl* c : group.Controls())
      if (dynamic_cast<TifmxEdit*>(c)) fields.push_back(c->Height());
    // A result computed from the flagged value may be flagged too (the transposed sphere), so
    // every group of the section may grow; each stands in a row of its own.
    std::vector<TifmxMultiControl*> sectionGroups;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* other = dynamic_cast<TifmxMultiControl*>(form->Components(i)); other && SectionOf(other) == section)
        sectionGroups.push_back(other);
    std::vector<float> groupHeights;
    for (TifmxMultiControl* other : sectionGroups) groupHeights.push_back(other->Height());
    const float sectionHeight = section->Height(), groupHeight = group.Height();
    Fill(g.Field, g.Flagged);
    const float grown = group.Height() - groupHeight;
    EXPECT_GT(grown, 8) << "no validation line shows";
    float allGrown = 0;
    for (size_t i = 0; i < sectionGroups.size(); ++i) allGrown += sectionGroups[i]->Height() - groupHeights[i];
    EXPECT_EQ(section->Height(), sectionHeight + allGrown);
    std::vector<float> after;
    for (fmx::TControl* c : group.Controls())
      if (dynamic_cast<TifmxEdit*>(c)) after.push_back(c->Height());
    EXPECT_EQ(after, fields);
    Enter(g.Field);  // selects the text, which Delete takes away
    ui->Press(fmx::vk::Delete);
    ui->Tab();
    EXPECT_EQ(group.Height(), groupHeight);
    EXPECT_EQ(section->Height(), sectionHeight);
    section->SetIsExpanded(false);
    ui->Settle();
  }
}

// A field's own message line shows whole under its field, and what follows moves down by it:
// nothing covers the line, the section grows by as much, and gives it back once the value reads.
TEST_F(LumetrixLayoutTest, AFieldsOwnMessageLineShowsWholeAndPushesWhatFollowsDown) {
  const String digits(200, u'7');
  const struct {
    const char16_t* Field;
    String Text;
    const char16_t* Below;  // the first field under it; nullptr where the section ends
    const char16_t* Typical;
  } cases[] = {
      {u"edtET_Dist", u"12.3.4", u"edtET_CT1", u"32.5"},
      {u"edtET_Dist", digits, u"edtET_CT1", u"32.5"},
      {u"edtET_SE", u"12.3.4", u"edtET_ET1", u"-12.75"},
      {u"edtET_ri1", u"12.3.4", u"edtET_CT2", u"1.498"},
      {u"edtET_CT2", digits, u"edtET_CT3", u"1.9"},
      {u"edtET_ri3", u"12.3.4", nullptr, u"1.74"},
      {u"edtRadiusofCurvature", digits, nullptr, u"7.8"},
      {u"edtMeasuredCurve", u"12.3.4", u"edtLensSurface", u"-10.25"},
      {u"edtSVCVertexDistanceEnd", u"12.3.4", nullptr, u"0"},
      {u"edtBG_Convergence", u"12.3.4", u"edtBG_R_TVP", u"2.5"},
      {u"edtBG_Distance", digits, u"edtBG_R_TVP", u"10"},
  };
  for (const float width : {365.0f, 1280.0f}) {
    SetWidth(width);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(int(width)) + " px, " + ToUtf8(c.Field) + " " + ToUtf8(c.Text.substr(0, 12)));
      TifmxEdit& field = Find(c.Field);
      TifmxExpander* section = SectionOf(&field);
      ASSERT_TRUE(section);
      section->SetIsExpanded(true);
      ui->Settle();
      if (section == form->exp_SpectacleVertexCalculator) OpenAdvancedOptions();
      const String typical = c.Typical;
      Fill(c.Field, typical);
      const float before = section->Height();
      Fill(c.Field, c.Text);
      ui->Settle();
      auto* look = dynamic_cast<TifmxStyledEdit*>(field.Presentation());
      ASSERT_TRUE(look && look->Common().Info());
      ASSERT_TRUE(look->Common().Info()->Visible()) << "no message shows";
      const fmx::TLabel& message = *look->Common().InfoLabel();
      EXPECT_FALSE(message.Text().empty());
      const fmx::TRectF line = message.AbsoluteRect(), own = field.AbsoluteRect();
      EXPECT_GE(own.Bottom + 0.5f, line.Bottom) << "the field ends above its own message line";
      EXPECT_LE(own.Top, line.Top);
      if (c.Below) {
        EXPECT_GE(Find(c.Below).AbsoluteRect().Top + 0.5f, line.Bottom) << "the next row covers the line";
      }
      EXPECT_GE(section->Height() + 0.5f, before + line.Height()) << "the section did not make room";
      EXPECT_GE(section->AbsoluteRect().Bottom + 0.5f, own.Bottom) << "the section cuts the field";
      Fill(c.Field, typical);
      EXPECT_EQ(section->Height(), before) << "the room stays after the message went";
      section->SetIsExpanded(false);
      ui->Settle();
    }
  }
}

// Every prompt, floating label and section title shows whole, never shortened with "…", at the
// design width and at every width up to 1,280 px, with every section open (so the scroll bar
// shows): each of the table's whole while the fields are empty, and no text shortened, also once
// they are filled in (their prompts floating over them).
TEST_F(LumetrixLayoutTest, EveryCaptionShowsWholeAtEveryWidth) {
  const struct {
    const char16_t* Control;
    String Caption;
  } captions[] = {
      {u"edtRadiusofCurvature", u"Radius of Curvature (mm)"},
      {u"edtRefractiveIndex", u"Actual Refractive Index"},
      {u"edtLensSurface", u"True Power of Lens Surface"},
      {u"edtSVCVertexDistanceStart", u"Starting Distance (mm)"},
      {u"edtSVCVertexDistanceEnd", u"Ending Distance (mm)"},
      {u"edtET_Dist", u" MRP to Edge of Lens (mm)"},
      {u"edtET_CT1", u"Center Thickness (mm)"},
      {u"edtET_ri1", u"Refractive Index"},
      {u"edtET_ET1", u"Edge Thickness"},
      {u"edtBG_Convergence", u"Convergence Per Eye (mm)"},
      {u"edtBG_Distance", u"Distance Below OC (mm)"},
      {u"edtOD_VD", u"VD (mm)"},
      {u"edtOD_CT", u"CT (mm)"},
      {u"edtOD_Spec", u"Spectacle Magnification"},
      {u"exp_LensClock", u"Determine The True Power of a\nSurface Using a Standard Lens Clock"},
  };
  OpenEverySection();
  for (const bool filled : {false, true}) {
    if (filled) FillIn(kTypicalValues);
    for (const float width : {365.0f, 400.0f, 480.0f, 560.0f, 640.0f, 800.0f, 1024.0f, 1280.0f}) {
      SetWidth(width);
      const std::string state = std::to_string(int(width)) + " px" + (filled ? ", filled in" : "");
      ASSERT_GT(form->sbMain->ViewportSize().cx + 1, 0);
      ASSERT_LT(form->sbMain->ViewportSize().cx, form->sbMain->Width()) << state << ": no scroll bar shows";
      const auto texts = PageTexts();
      // A filled field of a group shows its value in place of its prompt.
      for (const auto& c : captions) {
        if (filled) break;
        const fmx::TControl& control = Find<fmx::TControl>(c.Control);
        bool whole = false;
        for (const auto& [drawer, drawn] : texts)
          if (DrawnBy(drawer, control) && drawn.Text == c.Caption && !drawn.Ellipsized) whole = true;
        EXPECT_TRUE(whole) << state << ": " << ToUtf8(c.Control) << " \"" << ToUtf8(c.Caption) << "\" is shortened";
      }
      for (const auto& [drawer, drawn] : texts)
        EXPECT_FALSE(drawn.Ellipsized) << state << ": \"" << ToUtf8(drawn.Text) << "\" is shortened";
    }
  }
}

// The results read in the order of the eyes: the difference stands beside the right eye's
// magnification, never on a line of its own between the two eyes.
TEST_F(LumetrixLayoutTest, TheMagnificationsDifferenceStandsBesideTheRightEyeAtEveryWidth) {
  form->exp_SpectacleMagnification->SetIsExpanded(true);
  for (const float width : {365.0f, 480.0f, 800.0f, 1280.0f}) {
    SetWidth(width);
    const fmx::TRectF od = form->edtOD_Spec->AbsoluteRect(), diff = form->edtDiff->AbsoluteRect(),
                      os = form->edtOS_Spec->AbsoluteRect();
    EXPECT_FLOAT_EQ(diff.Top, od.Top) << width << " px";
    EXPECT_GE(diff.Left, od.Right) << width << " px";
    EXPECT_GE(os.Top, std::max(od.Bottom, diff.Bottom)) << width << " px";
    EXPECT_FLOAT_EQ(os.Width(), od.Width()) << width << " px: the eyes' fields line up";
  }
}

// The header's three contact lines lie inside the header band, the last one's descenders too.
TEST_F(LumetrixLayoutTest, TheHeadersContactLinesEndInsideTheHeader) {
  for (const float width : {365.0f, 1280.0f}) {
    SetWidth(width);
    const auto texts = fmxbase::test::DrawnTexts(*form);
    const fmx::TRectF header = form->shpHeader->AbsoluteRect();
    for (fmx::TLabel* line : {form->lblPhone, form->lblEmail, form->lblWebsite}) {
      SCOPED_TRACE(std::to_string(int(width)) + " px, " + ToUtf8(line->Name()));
      int found = 0;
      for (const auto& [drawer, drawn] : texts) {
        if (!DrawnBy(drawer, *line)) continue;
        ++found;
        EXPECT_EQ(drawn.Text, line->Text());
        EXPECT_FALSE(drawn.Ellipsized);
        EXPECT_LE(drawn.Extent.Bottom, header.Bottom) << "the line runs past the header's bottom edge";
        EXPECT_GE(drawn.Extent.Top, header.Top);
        EXPECT_LE(drawn.Extent.Right, header.Right);
      }
      EXPECT_EQ(found, 1);
    }
  }
}

// The footer's notice wraps without leaving a word alone on a line: at the design width with and
// without the scroll bar, and at wider windows; in the design font's stand-in and, where that is
// not installed, in the fallback family, whose wider letters wrap the notice sooner.
TEST_F(LumetrixLayoutTest, TheFooterLeavesNoWordAloneOnItsLastLine) {
  const String designFamily = fmx::TFont::DefaultFamily();
  struct TRestore {
    String Family;
    ~TRestore() { fmx::TFont::SetDefaultFamily(Family); }
  } restore{designFamily};
  for (const String& family : {designFamily, fmx::TFont::FallbackFamily()}) {
    fmx::TFont::SetDefaultFamily(family);
    // A window of the family's own: fonts take the default family when they are made.
    auto* window = MakeForm<TxfrmLumetrixMain>();
    window->Show();
    fmx::TUiDriver driver(*window);
    driver.Settle();
    for (const bool scrolling : {false, true}) {
      if (scrolling) {
        for (fmx::TControl* c : window->lytScrollContent->Controls())
          if (auto* section = dynamic_cast<TifmxExpander*>(c)) section->SetIsExpanded(true);
      }
      for (const float width : {365.0f, 380.0f, 400.0f, 440.0f, 480.0f, 560.0f, 800.0f, 1280.0f}) {
        window->SetWidth(int(width));
        window->sbMain->ScrollTo({0, window->sbMain->ContentBounds().Height()}, false);
        driver.Settle();
        const std::string state = ToUtf8(family) + ", " + std::to_string(int(width)) + " px" +
                                  (scrolling ? " beside the scroll bar" : "");
        int found = 0;
        for (const auto& [drawer, drawn] : fmxbase::test::DrawnTexts(*window)) {
          if (!DrawnBy(drawer, *window->ifmxLabel7)) continue;
          ++found;
          ASSERT_EQ(drawn.Text, TLumetrixProduct::FooterNotice);
          fmx::TTextLayout layout;
          layout.BeginUpdate();
          layout.SetFont(drawn.Layout->Font());
          layout.SetWordWrap(true);
          layout.SetMaxSize({drawn.Box.Width(), fmx::TTextLayout::MaxLayoutSize});
          layout.SetText(drawn.Text);
          layout.EndUpdate();
          // Each paragraph's last word shares its line with the word before it.
          size_t start = 0;
          while (start < drawn.Text.size()) {
            const size_t end = std::min(drawn.Text.find(u'\n', start), drawn.Text.size());
            const String paragraph = drawn.Text.substr(start, end - start);
            const size_t lastSpace = paragraph.find_last_of(u' ');
            ASSERT_NE(lastSpace, String::npos);
            const auto last =
                layout.RegionForRange({int(start + lastSpace + 1), int(paragraph.size() - lastSpace - 1)});
            const auto before = layout.RegionForRange({int(start + lastSpace - 1), 1});
            ASSERT_FALSE(last.empty() || before.empty());
            EXPECT_EQ(last.front().Top, before.front().Top)
                << state << ": \"" << ToUtf8(paragraph.substr(lastSpace + 1)) << "\" is alone on its line";
            start = end + 1;
          }
        }
        EXPECT_EQ(found, 1) << state;
      }
    }
    window->Free();
  }
}

}  // namespace
}  // namespace lumetrixtest
