// The calculator window read as a user sees it, through the layout check, in every state a user
// brings it to: each section open alone and all open together, its "Details" box ticked and
// unticked, its fields filled with values as wide as a practitioner types, each group showing
// its validation line, and "Advanced Options" opened; at the design width and at 1,280 px.
#include <functional>
#include <map>
#include <string>
#include <vector>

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
  // The whole page, screen by screen: what the check finds, each line naming the state.
  void Check(const std::string& aState) {
    fmx::TCustomPresentedScrollBox& box = *form->sbMain;
    const float page = std::max(1.0f, box.ViewportSize().cy - 40);
    const float end = std::max(0.0f, box.ContentBounds().Height() - box.ViewportSize().cy);
    for (float y = 0;; y = std::min(end, y + page)) {
      box.ScrollTo({0, y}, false);
      ui->Settle();
      for (const std::string& fault : CheckLayout(*form)) fFaults.push_back(aState + ": " + fault);
      if (y >= end) break;
    }
    box.ScrollTo({0, 0}, false);
    ui->Settle();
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
    if (form->lblSVCAdvancedOptions->ParentedVisible()) ui->Click(*form->lblSVCAdvancedOptions);
    Check(at + " with advanced options");
    FillIn(kTypicalValues);
    for (TifmxExpander* section : Sections())
      for (TifmxCheckBox* box : DetailsBoxes(*section)) box->SetIsChecked(true);
    ui->Settle();
    Check(at + ", filled in, every note shown");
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

}  // namespace
}  // namespace lumetrixtest
