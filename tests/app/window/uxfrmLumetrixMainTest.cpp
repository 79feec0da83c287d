// The calculator window as a whole: its design, its start, and the window-level handlers
// (Details notes, Advanced Options, the logo, the website link, section headers under the focus,
// keeping the focused control in view, the header that drags the window).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/uLumetrixProduct.h"
#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "platform/os/OsShell.h"
#include "tests/app/window/LumetrixWindowTestSupport.h"
#include "tests/fmx/base/LayoutCheck.h"
#include "tests/support/TempFolder.h"

namespace lumetrixtest {
namespace {

using fmx::TControl;

// Runs the calculator window headless and checks its design, its start and its handlers from the
// outside. The base fixture installs the program, builds and shows a fresh form and settles it
// before the test body starts, so no test sees another's sections or focus. Input mostly goes in
// through ui (clicks, keys, Tab); results come back from the form's controls, from pixels of a
// rendered frame or from the scroll box. Layout and focus changes are settled with ui->Settle()
// before positions are read. Several tests work through a table of cases on one window, so they
// undo what one case did or rely on the order of the cases.
class LumetrixWindowTest : public TLumetrixWindowTest {
 protected:
  // The sections a user sees, in page order (the first vertex calculator stays hidden).
  std::vector<TifmxExpander*> ShownSections() const {
    // The order counts: the Tab test expects the n-th stop to be the n-th entry here.
    // exp_vertexCalculator is left out because a hidden section takes no focus; a section shown,
    // hidden or moved on the page has to change here as well.
    return {form->exp_KToRadius,      form->exp_PlusandMinusCyl,       form->exp_LensClock,
            form->exp_SpectacleVertexCalculator, form->exp_EdgeThickness, form->exp_BicentricGrid,
            form->exp_SpectacleMagnification, form->exp_OverRx};
  }
};

// --- Design --------------------------------------------------------------------------------------

TEST_F(LumetrixWindowTest, TheWindowIsTheCalculatorsFramelessWindow) {
  EXPECT_EQ(ToUtf8(form->Caption()), "Lumetrix");
  EXPECT_EQ(form->ClientWidth(), 365);
  EXPECT_EQ(form->ClientHeight(), 656);
  // The least width equals the design width, so the window cannot be made narrower than its
  // layout, while the height may shrink from 656 to 365.
  EXPECT_EQ(form->MinimumSize(), (fmx::TSize{365, 365}));
  EXPECT_EQ(form->BorderIcons(), (fmx::TBorderIcons{fmx::biSystemMenu, fmx::biMinimize}));
  // Two separate facts: the form asks for a custom frame, and the platform window really has no
  // system frame. Either could change without the other.
  EXPECT_TRUE(form->UsesCustomFrame());
  EXPECT_FALSE(fmx::WinWindowHasSystemFrame(form->Wnd())) << "the header is the window's only title bar";
  EXPECT_EQ(form->StyleBook(), form->StyleBook1);
  EXPECT_EQ(form->shpHeader->Fill().Color(), 0xFF245677u);
  EXPECT_EQ(form->shpHeader->Height(), 64);
  // The start-up block's settings.
  EXPECT_EQ(ToUtf8(CylinderDisplayFormat), "\"+\"0.00;\"-\"0.00;Sph");
  EXPECT_EQ(FocusedBorderColor, 0x765527u);
}

// The fonts prepared while the program starts are all the first frame draws with: a size the
// list misses would be matched on the main thread before the window shows.
TEST_F(LumetrixWindowTest, TheFirstFrameDrawsOnlyWithTheFontsPreparedWhileTheProgramStarts) {
  // The list the program prepares is compared with what a frame of the shown window really draws,
  // so a label given a new size or made bold has to be added to FirstFrameFonts() too.
  const std::vector<fmx::TFont> prepared = TxfrmLumetrixMain::FirstFrameFonts();
  const auto bold = [](const fmx::TFont& f) { return f.Style().Contains(fmx::fsBold); };
  int texts = 0;
  for (const auto& [drawer, drawn] : fmxbase::test::DrawnTexts(*form)) {
    ++texts;
    const fmx::TFont& font = drawn.Layout->Font();
    // A font counts as prepared when its size and its boldness both match an entry; the family and
    // the other styles are not compared. A 13 px bold text is thus not covered by a 13 px regular
    // entry.
    EXPECT_TRUE(std::any_of(prepared.begin(), prepared.end(),
                            [&](const fmx::TFont& p) { return p.Size() == font.Size() && bold(p) == bold(font); }))
        << "\"" << ToUtf8(drawn.Text) << "\" in " << font.Size() << " px" << (bold(font) ? " bold" : "");
  }
  // Guards against an empty pass: if no texts were collected, the loop above would check nothing
  // and still succeed.
  EXPECT_GT(texts, 10);
}

// Compares the page with a table in which the hidden section keeps its place and its tab order 3,
// so the numbers run from 0 to 8 without a gap and the footer follows with 9.
TEST_F(LumetrixWindowTest, SectionsComeInPageOrderCollapsedAndNumberedForTabbing) {
  const struct {
    const char16_t* Name;
    const char* Title;
    int HeaderHeight;
    bool Visible;
  } sections[] = {
      {u"exp_KToRadius", "K Reading/Radius", 32, true},
      {u"exp_PlusandMinusCyl", "Positive/Negative Cyl", 32, true},
      {u"exp_LensClock", "Determine The True Power of a\nSurface Using a Standard Lens Clock", 50, true},
      {u"exp_vertexCalculator", "Vertex Calculator", 32, false},
      {u"exp_SpectacleVertexCalculator", "Vertex Calculator", 32, true},
      {u"exp_EdgeThickness", "Edge Thickness Calculation", 32, true},
      {u"exp_BicentricGrid", "Bicentric Grind", 32, true},
      {u"exp_SpectacleMagnification", "Spectacle Magnification", 32, true},
      {u"exp_OverRx", "Over Rx", 32, true},
  };
  // Controls() gives the children in page order, so comparing each entry with the component found
  // by name proves the order and not just the presence of the sections.
  const std::vector<TControl*> page = form->lytScrollContent->Controls();
  ASSERT_EQ(page.size(), 10u);  // and the footer
  for (size_t i = 0; i < 9; ++i) {
    const auto& s = sections[i];
    SCOPED_TRACE(ToUtf8(s.Name));
    auto& section = Find<TifmxExpander>(s.Name);
    EXPECT_EQ(page[i], &section);
    EXPECT_EQ(ToUtf8(section.Text()), s.Title);
    EXPECT_EQ(section.HeaderHeight(), s.HeaderHeight);
    EXPECT_EQ(section.Visible(), s.Visible);
    EXPECT_FALSE(section.IsExpanded());
    // Collapsed, a section is exactly as high as its header: 50 for the lens clock with its
    // two-line title, 32 for the others.
    EXPECT_EQ(section.Height(), s.HeaderHeight);
    EXPECT_TRUE(section.CanFocus());
    EXPECT_EQ(section.TabOrder(), int(i));
    // The style name follows the focus. The first section holds it when the window starts and so
    // carries ExpanderStyle2, the focused look, while the others carry ExpanderStyle1.
    EXPECT_EQ(ToUtf8(section.StyleLookup()), i == 0 ? "ExpanderStyle2" : "ExpanderStyle1");
  }
  EXPECT_EQ(page[9], form->ifmxLabel7);
  EXPECT_EQ(form->ifmxLabel7->TabOrder(), 9);
  EXPECT_EQ(form->ifmxLabel7->Text(), TLumetrixProduct::FooterNotice);
}

// Value format, key filter, prompt and role of every field.
TEST_F(LumetrixWindowTest, EveryFieldHasItsFormatFilterPromptAndRole) {
  // Short names for the filters keep a table row on one line. Input is false for the fields that
  // only show a result; the loop below turns that into both read-only and not editable.
  const TFilterType N = filterNumeric, S = filterSphere, A = filterAxis, X = filterNone;
  const struct {
    const char16_t* Name;
    TFmtType Format;
    TFilterType Filter;
    const char* Prompt;
    bool Input;
  } fields[] = {
      {u"edtKReading", fmtF2, N, "K Reading (D)", true},
      {u"edtRadiusofCurvature", fmtF2, N, "Radius of Curvature (mm)", true},
      {u"edtSphPlus", fmtSPHERE, S, "Sphere", true},
      {u"edtCylPlus", fmtF2, N, "Cyl", true},
      {u"edtAxisPlus", fmtAXIS, A, "Axis", true},
      {u"edtSphMinus", fmtSPHERE, S, "Sphere", true},
      {u"edtCylMinus", fmtF2, N, "Cyl", true},
      {u"edtAxisMinus", fmtAXIS, A, "Axis", true},
      {u"edtMeasuredCurve", fmtF2, N, "Measured Curve", true},
      // Three decimals, for indices such as 1.498.
      {u"edtRefractiveIndex", fmtF3, N, "Actual Refractive Index", true},
      {u"edtLensSurface", fmtTEXT, X, "True Power of Lens Surface", false},
      {u"edtSphSP", fmtSPHERE, X, "Sphere", true},
      {u"edtCylSP", fmtCYLNEG, X, "Cyl", true},
      {u"edtAxisSP", fmtAXIS, X, "Axis", true},
      {u"edtVertexDistance", fmtFLOAT, X, "Vertex Distance (mm)", true},
      {u"edtSphCP", fmtSPHERE, X, "Sphere", false},
      {u"edtCylCP", fmtCYL, X, "Cyl", false},
      {u"edtAxisCP", fmtAXIS, X, "Axis", false},
      {u"edtSVCSphSP", fmtSPHERE, X, "Sphere", true},
      {u"edtSVCCylSP", fmtCYLNEG, X, "Cyl", true},
      {u"edtSVCAxisSP", fmtAXIS, X, "Axis", true},
      {u"edtSVCSphCP", fmtSPHERE, X, "Sphere", false},
      {u"edtSVCCylCP", fmtCYLNEG, X, "Cyl", false},
      {u"edtSVCAxisCP", fmtAXIS, X, "Axis", false},
      {u"edtSVCVertexDistanceStart", fmtFLOAT, X, "Starting Distance (mm)", true},
      {u"edtSVCVertexDistanceEnd", fmtFLOAT, X, "Ending Distance (mm)", true},
      {u"edtET_Dist", fmtFLOAT, X, " MRP to Edge of Lens (mm)", true},
      {u"edtET_CT1", fmtFLOAT, X, "Center Thickness (mm)", true},
      {u"edtET_ri1", fmtFLOAT, X, "Refractive Index", true},
      {u"edtET_SE", fmtSPHERE, X, "Spherical Equivalent", true},
      {u"edtET_ET1", fmtFLOAT, X, "Edge Thickness", false},
      {u"edtET_CT2", fmtFLOAT, X, "CT", true},
      {u"edtET_ri2", fmtFLOAT, X, "RI", true},
      {u"edtET_ET2", fmtFLOAT, X, "ET", false},
      {u"edtET_CT3", fmtFLOAT, X, "CT", true},
      {u"edtET_ri3", fmtFLOAT, X, "RI", true},
      {u"edtET_ET3", fmtFLOAT, X, "ET", false},
      {u"edtSphOD", fmtSPHERE, X, "Sphere", true},
      {u"edtCylOD", fmtCYL, X, "Cyl", true},
      {u"edtAxisOD", fmtAXIS, X, "Axis", true},
      {u"edtSphOS", fmtSPHERE, X, "Sphere", true},
      {u"edtCylOS", fmtCYL, X, "Cyl", true},
      {u"edtAxisOS", fmtAXIS, X, "Axis", true},
      {u"edtBG_Convergence", fmtFLOAT, X, "Convergence Per Eye (mm)", true},
      {u"edtBG_Distance", fmtFLOAT, X, "Distance Below OC (mm)", true},
      {u"edtBG_R_TVP", fmtTEXT, X, " OD", false},
      {u"edtBG_L_TVP", fmtTEXT, X, "OS", false},
      {u"edtBG_Final", fmtTEXT, X, "Difference", false},
      {u"edtOD_Sph", fmtSPHERE, X, "Sphere", true},
      {u"edtOD_VD", fmtF1, X, "VD (mm)", true},
      {u"edtOD_CT", fmtF1, X, "CT (mm)", true},
      {u"edtOD_N", fmtF3, X, "n", true},
      {u"edtOD_BC", fmtF2, X, "BC", true},
      {u"edtOS_Sph", fmtSPHERE, X, "", true},
      {u"edtOS_VD", fmtF1, X, "", true},
      {u"edtOS_CT", fmtF1, X, "", true},
      {u"edtOS_N", fmtF3, X, "", true},
      {u"edtOS_BC", fmtF2, X, "", true},
      {u"edtOD_Spec", fmtTEXT, X, "Spectacle Magnification", false},
      {u"edtOS_Spec", fmtTEXT, X, "", false},
      {u"edtDiff", fmtTEXT, X, "Difference", false},
      {u"edtSphORL1", fmtSPHERE, X, "Sphere", true},
      {u"edtCylORL1", fmtCYLNEG, X, "Cyl", true},
      {u"edtAxisORL1", fmtAXIS, X, "Axis", true},
      {u"edtSphORL2", fmtSPHERE, X, "Sphere", true},
      {u"edtCylORL2", fmtCYLNEG, X, "Cyl", true},
      {u"edtAxisORL2", fmtAXIS, X, "Axis", true},
      {u"edtSphORResult", fmtSPHERE, X, "Sphere", false},
      {u"edtCylORResult", fmtCYLNEG, X, "Cyl", false},
      {u"edtAxisORResult", fmtAXIS, X, "Axis", false},
  };
  // Counts the edit fields among the form's components first, so a field added to the window
  // without a row in the table fails here instead of going unchecked.
  int edits = 0;
  for (int i = 0; i < form->ComponentCount(); ++i) edits += dynamic_cast<TifmxEdit*>(form->Components(i)) != nullptr;
  EXPECT_EQ(edits, int(std::size(fields)));
  for (const auto& f : fields) {
    SCOPED_TRACE(ToUtf8(f.Name));
    TifmxEdit& e = Find(f.Name);
    EXPECT_EQ(e.GetiFMTType(), f.Format);
    EXPECT_EQ(e.iFilter()->GetFilterType(), f.Filter);
    EXPECT_EQ(ToUtf8(e.TextPrompt()), f.Prompt);
    // Two flags have to agree: ReadOnly is the opposite of Input, while the editable flag of the
    // field's base equals it. Changing one without the other in the design breaks this pair.
    EXPECT_EQ(e.ReadOnly(), !f.Input);
    EXPECT_EQ(e.iBase()->GetEditable(), f.Input);
  }
  // The start values of the distances.
  EXPECT_EQ(Text(u"edtVertexDistance"), "12");
  EXPECT_EQ(Text(u"edtSVCVertexDistanceStart"), "12");
  EXPECT_EQ(Text(u"edtSVCVertexDistanceEnd"), "0");
}

// The design sets the options before a field has its look; the look, built later, follows them.
TEST_F(LumetrixWindowTest, GroupFieldsAreBorderlessWithoutAnInfoLineOfTheirOwn) {
  // Loads the presentation first, because a field may not have its look yet, and then asks whether
  // the look's "background" element is visible. It also answers false when there is no look or no
  // such element.
  auto outlineShown = [](TifmxEdit& e) {
    e.LoadPresentation();
    fmx::TStyledPresentation* look = e.Presentation();
    auto* background = look ? dynamic_cast<fmx::TControl*>(look->FindStyleResource(u"background")) : nullptr;
    return background && background->Visible();
  };
  // A sample of fields from several groups, among them inputs and results, each expected to sit
  // directly in a TifmxMultiControl.
  for (const char16_t* name : {u"edtSphPlus", u"edtAxisMinus", u"edtCylSP", u"edtSVCAxisCP", u"edtSphOD",
                               u"edtOS_BC", u"edtCylORL2", u"edtAxisORResult"}) {
    SCOPED_TRACE(ToUtf8(name));
    TifmxEdit& e = Find(name);
    EXPECT_TRUE(e.iStyleOptions().Borderless());
    EXPECT_EQ(e.iStyleOptions().ShowInfo(), TiEditInfoMode::Never);
    EXPECT_NE(dynamic_cast<TifmxMultiControl*>(e.Parent()), nullptr);
    EXPECT_FALSE(outlineShown(e)) << "the group draws the one outline";
  }
  // Standalone fields keep theirs.
  EXPECT_FALSE(Find(u"edtKReading").iStyleOptions().Borderless());
  // The counterpart to the group fields: a standalone field must report a visible outline. It also
  // shows that the lookup by the name "background" finds something, without which the false
  // answers above would mean little.
  EXPECT_TRUE(outlineShown(Find(u"edtKReading")));
  EXPECT_EQ(Find(u"edtOD_Spec").iStyleOptions().LabelMode(), TiLabelMode::AlwaysOnTop);
  EXPECT_EQ(Find(u"edtDiff").iStyleOptions().LabelMode(), TiLabelMode::AlwaysOnTop);
  EXPECT_EQ(ToUtf8(Find(u"edtET_Dist").Hint()), "Distance from MRP to Furthest Edge of Lens");
}

// --- Start ---------------------------------------------------------------------------------------

TEST_F(LumetrixWindowTest, TheWindowStartsOnTheFirstSectionsHeaderInTheFocusedLook) {
  // The design's first field lies in the collapsed section, where it cannot take the focus.
  EXPECT_EQ(ui->Focused(), form->exp_KToRadius);
  // The colour is read from a rendered frame, so this checks what is drawn and not only which
  // control holds the focus. The point lies 4 px below the header's top, where the plain fill has
  // to show for an exact match.
  const fmx::TBitmap frame = ui->Render();
  const fmx::TPointF header = form->exp_KToRadius->LocalToAbsolute({100, 4});
  EXPECT_EQ(frame.Pixel(int(header.X), int(header.Y)), TxfrmLumetrixMain::FocusedSectionHeaderColor);
  EXPECT_TRUE(MessageBoxes().empty());
}

// Starts from the focus the window opens with, then alternates between checking and pressing Tab:
// in round i section i must hold the focus and be the one header in the focused colour.
TEST_F(LumetrixWindowTest, TabVisitsTheSectionHeadersInPageOrderInTheFocusedLook) {
  const std::vector<TifmxExpander*> order = ShownSections();
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(ToUtf8(order[i]->Name()));
    ASSERT_EQ(ui->Focused(), order[i]);
    const fmx::TBitmap frame = ui->Render();
    for (size_t j = 0; j < order.size(); ++j) {
      const fmx::TPointF p = order[j]->LocalToAbsolute({200, 4});
      const fmx::TRectF view = form->sbMain->AbsoluteRect();
      // A header scrolled out of the page's view is skipped, since the frame shows something else,
      // or nothing, at its position.
      if (!view.Contains(p)) continue;
      EXPECT_EQ(frame.Pixel(int(p.X), int(p.Y)), i == j ? TxfrmLumetrixMain::FocusedSectionHeaderColor
                                                        : TxfrmLumetrixMain::SectionHeaderColor)
          << ToUtf8(order[j]->Name());
    }
    ui->Tab();
  }
  // Round the page (the window buttons and the Details boxes of collapsed sections do not
  // count: the buttons take no focus, the boxes are hidden) to the first header again.
  for (int i = 0; i < 10 && ui->Focused() != order[0]; ++i) ui->Tab();
  // Up to ten further presses are allowed for stops between the last header and the first, so this
  // asks only that the order closes, not how many stops lie between.
  EXPECT_EQ(ui->Focused(), order[0]);
  // The last header has lost the focus by now, so its style must have gone back to the plain one.
  EXPECT_EQ(ToUtf8(order.back()->StyleLookup()), "ExpanderStyle1");
}

TEST_F(LumetrixWindowTest, EnterOrSpaceOnAFocusedHeaderOpensTheSection) {
  ui->Press(fmx::vk::Return);
  EXPECT_TRUE(form->exp_KToRadius->IsExpanded());
  // Open to its whole height: its last field shows inside it (at the design width the two fields
  // stand one under the other, each prompt whole).
  ui->Settle();
  // 32 is the header and 68 the least its content may take with the two fields stacked, so at
  // least 100 in all. A lower bound is used, and the next check makes sure the last field is not
  // cut off at the section's bottom.
  EXPECT_GE(form->exp_KToRadius->Height(), 32 + 68);
  EXPECT_LE(form->edtRadiusofCurvature->AbsoluteRect().Bottom, form->exp_KToRadius->AbsoluteRect().Bottom);
  // Either key toggles: Enter opened the section above and Space closes it here. Space is sent
  // with its character as well, Enter without one.
  ui->Press(fmx::vk::Space, {}, u' ');
  EXPECT_FALSE(form->exp_KToRadius->IsExpanded());
}

// --- Details notes and Advanced Options --------------------------------------------------------------

TEST_F(LumetrixWindowTest, ADetailsBoxShowsAndHidesItsNote) {
  const struct {
    const char16_t* Box;
    const char16_t* Note;
    const char16_t* Section;
    float NoteHeight;
    float ContentHeight;  // with the note shown
  } notes[] = {
      {u"cbLensClock", u"lblLensClockNote", u"exp_LensClock", 120, 238},
      {u"cbSVC", u"lblSVCNote", u"exp_SpectacleVertexCalculator", 80, 213},
      {u"cbET", u"lblETNote", u"exp_EdgeThickness", 48, 280},
      {u"cbBC", u"lblBCNote", u"exp_BicentricGrid", 65, 421},
      {u"cbSMNote", u"lblSMNote", u"exp_SpectacleMagnification", 150, 344},
      {u"cbOverRx", u"lblOverRx", u"exp_OverRx", 65, 236},
  };
  // Both widths run on the same window, so the steps below leave each box unticked and each
  // section collapsed, as the second pass expects to find them.
  for (const float width : {1280.0f, float(TxfrmLumetrixMain::DesignWidth)}) {
    form->SetWidth(int(width));
    ui->Settle();
    for (const auto& n : notes) {
      SCOPED_TRACE(ToUtf8(n.Box) + " at " + std::to_string(int(width)) + " px");
      auto& box = Find<TifmxCheckBox>(n.Box);
      auto& note = Find<TifmxLabel>(n.Note);
      auto& section = Find<TifmxExpander>(n.Section);
      const float header = float(section.HeaderHeight());
      section.SetIsExpanded(true);
      ui->Settle();
      // At start: note folded away, the box reading "Details".
      EXPECT_FALSE(box.IsChecked());
      EXPECT_EQ(ToUtf8(box.Text()), "Details");
      // A folded note keeps no height of its own but a bottom margin of 21, which holds room for
      // the line of the check box. Showing the note swaps that margin for the note's height.
      EXPECT_EQ(note.Height(), 0);
      EXPECT_EQ(note.Margins().Bottom(), 21);
      // The design's height where every row keeps its fields side by side; more at the design
      // width, where a row whose prompts do not fit side by side stands its fields one under another.
      const float designed = header + n.ContentHeight - n.NoteHeight + 21;
      // Measured before the click and used as the base for the changes below. For the lens clock
      // the designed value is 50 + 238 - 120 + 21 = 189: header and content, less the note, plus
      // the margin left in its place.
      const float folded = section.Height();
      // Only the wide window gives an exact height. At the design width rows may stack their
      // fields, depending on how wide the prompts turn out, so there the designed height is just
      // the least.
      if (width > TxfrmLumetrixMain::DesignWidth) {
        EXPECT_EQ(folded, designed);
      } else {
        EXPECT_GE(folded, designed);
      }
      // The user ticks it: the box is editable.
      EXPECT_TRUE(box.Enabled());
      // Clicks near the left edge instead of the centre, so the point does not depend on the
      // caption, which is "Details" before the first click and empty before the second.
      ui->Click(box, fmx::TPointF{8, 12});
      EXPECT_TRUE(box.IsChecked());
      EXPECT_EQ(ToUtf8(box.Text()), "");
      // The design's height, or more where this system's fonts wrap the note onto more lines.
      EXPECT_GE(note.Height(), n.NoteHeight);
      // The note takes the larger of its designed height and what its text needs, rounded up:
      // designed 120 and needing 131.2 gives 132. The qualified call asks TLabel's own
      // measurement, whatever the derived label may do with SizeThatFits.
      EXPECT_EQ(note.Height(), std::max(n.NoteHeight, std::ceil(note.fmx::TLabel::SizeThatFits(note.Width()).cy)));
      EXPECT_EQ(note.Margins().Bottom(), 0);
      // The section grows by the note's height less the margin of 21 that goes away: a note 120
      // high adds 99. Unticking has to bring back exactly the folded height, so repeated clicks do
      // not let the section creep.
      EXPECT_EQ(section.Height(), folded + note.Height() - 21);
      ui->Click(box, fmx::TPointF{8, 12});
      EXPECT_FALSE(box.IsChecked());
      EXPECT_EQ(ToUtf8(box.Text()), "Details");
      EXPECT_EQ(section.Height(), folded);
      section.SetIsExpanded(false);
      ui->Settle();
    }
  }
  // The hidden section's box works the same way.
  EXPECT_EQ(ToUtf8(Find<TifmxCheckBox>(u"cbVC").Text()), "Details");
  // This section is hidden, so its box is not clicked; its height when open is read instead: 32 +
  // 248 - 80 + 21 = 221, by the same sum as for the others.
  EXPECT_EQ(form->exp_vertexCalculator->ExpandedHeight(), 32 + 248 - 80 + 21);
}

TEST_F(LumetrixWindowTest, AdvancedOptionsAddTheDistanceFieldsOnce) {
  TifmxExpander* section = form->exp_SpectacleVertexCalculator;
  section->SetIsExpanded(true);
  ui->Settle();
  const float before = section->Height();
  EXPECT_FALSE(form->lltSVCDistanceSettings->Visible());
  // The label must take part in hit testing, or the click below would pass through to what lies
  // behind it.
  EXPECT_TRUE(form->lblSVCAdvancedOptions->HitTest());
  ui->Click(*form->lblSVCAdvancedOptions);
  EXPECT_FALSE(form->lblSVCAdvancedOptions->Visible());
  EXPECT_TRUE(form->lltSVCDistanceSettings->Visible());
  // The label's 21 go and the distance row's 81 come, so the section grows by 60.
  EXPECT_EQ(section->Height(), before - 21 + 81);
  // The fields can now be reached, and there is no way back.
  Enter(u"edtSVCVertexDistanceEnd");
  // Checked again after the focus has moved into the new fields, since entering them must neither
  // bring the label back nor add the row's height a second time.
  EXPECT_FALSE(form->lblSVCAdvancedOptions->Visible());
  EXPECT_EQ(section->Height(), before - 21 + 81);
}

TEST_F(LumetrixWindowTest, AdvancedOptionsRunFromTheKeyboard) {
  const struct {
    const char* Why;
    fmx::Word Key;
    Char KeyChar;
  } presses[] = {
      {"Enter", fmx::vk::Return, 0},
      {"Space", fmx::vk::Space, u' '},
      {"Space's character alone", 0, u' '},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.Why);
    // Opening the options cannot be undone, so each kind of key press gets a window of its own,
    // with its own driver, and the window is freed at the end of the round.
    auto* window = MakeForm<TxfrmLumetrixMain>();
    window->Show();
    fmx::TUiDriver keys(*window);
    window->exp_SpectacleVertexCalculator->SetIsExpanded(true);
    keys.Settle();
    // Its place in the tab order: after the corneal plane, before the next section.
    window->edtSVCAxisSP->SetFocus();
    keys.Settle();
    // One Tab leads from the last input of the spectacle plane to the label, so the read-only
    // results in between are no tab stops.
    keys.Tab();
    ASSERT_EQ(keys.Focused(), window->lblSVCAdvancedOptions);
    // Keys with Shift, Ctrl or Alt pass it by.
    keys.Press(p.Key, {fmx::ssCtrl}, p.KeyChar);
    // The press with Ctrl has to come before the plain one: once the label has reacted it is
    // hidden, and a key wrongly accepted could no longer be told from one ignored.
    EXPECT_TRUE(window->lblSVCAdvancedOptions->Visible());
    keys.Press(p.Key, {}, p.KeyChar);
    EXPECT_FALSE(window->lblSVCAdvancedOptions->Visible());
    EXPECT_TRUE(window->lltSVCDistanceSettings->Visible());
    // The keyboard goes on to the first distance, where the label stood.
    EXPECT_EQ(keys.Focused(), window->edtSVCVertexDistanceStart);
    keys.Tab();
    EXPECT_EQ(keys.Focused(), window->edtSVCVertexDistanceEnd);
    window->Free();
  }
}

// --- Header ---------------------------------------------------------------------------------------

TEST_F(LumetrixWindowTest, TheLogoShowsTheVersionInPlaceOfTheContactsAndBack) {
  // Reads all four labels at once, so each comparison also catches a state in which the version
  // and some of the contacts show together.
  const auto shown = [&] {
    return std::vector<bool>{form->lblAbout->Visible(), form->lblPhone->Visible(), form->lblEmail->Visible(),
                             form->lblWebsite->Visible()};
  };
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true}));
  ui->Click(*form->imgLogoLumetrix);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(ToUtf8(form->lblAbout->Text()), "Version LX.2.0");
  ui->Click(*form->imgLogoLumetrix);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true}));
}

TEST_F(LumetrixWindowTest, TheLogoIsDrawnForBothScales) {
  const fmx::TBitmap* small = form->imgLogoLumetrix->MultiResBitmap().Bitmap(1);
  const fmx::TBitmap* large = form->imgLogoLumetrix->MultiResBitmap().Bitmap(2);
  // Stops the test when either picture is missing, as both pointers are used right after.
  ASSERT_TRUE(small && large);
  EXPECT_EQ(small->Width(), 48);
  EXPECT_EQ(large->Width(), 96);
  // The same picture at both sizes: the white disc's edge, the eye's blue and the dark pupil.
  for (const auto* b : {small, large}) {
    // Scales the sample points with the picture: s is 1 for 48 px and 2 for 96 px, so the point
    // (24, 4) is read at (48, 8) in the large one.
    const int s = b->Width() / 48;
    EXPECT_EQ(b->Pixel(24 * s, 4 * s), 0xFFFFFFFFu);
    EXPECT_EQ(b->Pixel(10 * s, 24 * s), 0xFF245677u);
    EXPECT_EQ(b->Pixel(23 * s, 25 * s), 0xFF10263Au);
    // The corner outside the disc is fully transparent, so the header's colour shows round the
    // logo.
    EXPECT_EQ(b->Pixel(0, 0), 0u);
  }
}

TEST_F(LumetrixWindowTest, TheWebsiteLabelOpensTheProductsAddress) {
  TTempFolder folder("lumetrix-open");
  const std::string said = ToUtf8(folder.Path()) + "opened.txt";
  const std::string recorder = ToUtf8(folder.Path()) + "recorder.sh";
  {
    std::ofstream script(recorder);
    // The script stands in for the system's opener and records its first argument. It writes to a
    // ".part" file and then renames it, so the loop below finds either no file or the complete
    // address, not half of it.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << said << ".part' && mv '" << said << ".part' '" << said << "'\n";
  }
  std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
  OsSetOpenCommand(FromUtf8(recorder));
  EXPECT_TRUE(form->lblWebsite->HitTest());
  ui->Click(*form->lblWebsite);
  OsSetOpenCommand(u"");
  std::string opened;
  // The opener runs as a process of its own, so its file may come later than the click. The loop
  // looks up to 500 times, 10 ms apart, about five seconds in all, and ends as soon as a line is
  // read; a file not there yet leaves the string empty.
  for (int i = 0; i < 500 && opened.empty(); ++i) {
    std::ifstream f(said);
    std::getline(f, opened);
    if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(opened, ToUtf8(TLumetrixProduct::WebsiteAddress));
}

TEST_F(LumetrixWindowTest, TheBareHeaderDragsTheWindow) {
  // Over the title's row and the space beside it the control found is the header itself, which
  // the custom frame answers as the caption; the logo and the website link keep their clicks.
  for (const fmx::TPointF client : {fmx::TPointF{120, 30}, fmx::TPointF{200, 50}, fmx::TPointF{66, 10}}) {
    const fmx::TPointF screen = form->ClientToScreen(client);
    // ObjectAtPoint expects screen coordinates, hence the conversion from client ones. The result
    // must be the header itself: a label laid over it that took hits would make that spot useless
    // for dragging.
    EXPECT_EQ(form->ObjectAtPoint(screen), form->shpHeader) << client.X << "," << client.Y;
  }
  EXPECT_EQ(form->ObjectAtPoint(form->ClientToScreen({30, 30})), form->imgLogoLumetrix);
  const fmx::TPointF link = form->lblWebsite->LocalToAbsolute(form->lblWebsite->LocalRect().CenterPoint());
  EXPECT_EQ(form->ObjectAtPoint(form->ClientToScreen(link)), form->lblWebsite);
}

// --- Keeping the focused control in view --------------------------------------------------------------

TEST_F(LumetrixWindowTest, FocusingAFieldOutOfViewScrollsThePageToIt) {
  for (TifmxExpander* s : {form->exp_KToRadius, form->exp_PlusandMinusCyl, form->exp_LensClock,
                           form->exp_SpectacleVertexCalculator, form->exp_EdgeThickness, form->exp_BicentricGrid,
                           form->exp_SpectacleMagnification, form->exp_OverRx})
    s->SetIsExpanded(true);
  ui->Settle();
  fmx::TCustomPresentedScrollBox& box = *form->sbMain;
  // A precondition for the rest: with more than three views of content the fields used below start
  // out of view, and there is room to scroll in both directions.
  ASSERT_GT(box.ContentSize().cy, box.ViewportSize().cy * 3);
  const auto bottomInView = [&](TifmxEdit& e) {
    // Absolute coordinates are turned into the scroll box's own, where 0 is the top of the view
    // and ViewportSize().cy its bottom. The checks allow 1 px for rounding.
    return box.AbsoluteToLocal(e.AbsoluteRect().BottomRight()).Y;
  };
  // Below the view: its bottom comes to the viewport's bottom.
  TifmxEdit& low = Find(u"edtET_CT3");
  low.SetFocus();
  ui->Settle();
  EXPECT_NEAR(bottomInView(low), box.ViewportSize().cy, 1);
  // Above the view: its top comes to the viewport's top.
  TifmxEdit& high = Find(u"edtSphPlus");
  high.SetFocus();
  ui->Settle();
  EXPECT_NEAR(box.AbsoluteToLocal(high.AbsoluteRect().TopLeft()).Y, 0, 1);
  // Inside the view: nothing moves.
  const fmx::TPointF at = box.ViewportPosition();
  // Builds on the step before: with edtSphPlus at the top of the view its neighbour is in view
  // already, so the position must stay exactly the same, without a tolerance.
  Find(u"edtCylPlus").SetFocus();
  ui->Settle();
  EXPECT_EQ(box.ViewportPosition(), at);
}

// Walks the whole tab order on several page layouts. At each stop it checks that the control is in
// view and that its picture changes when the focus goes, then restores the focus and moves on.
TEST_F(LumetrixWindowTest, EveryTabStopComesIntoViewAndShowsItsFocus) {
  const std::vector<TifmxExpander*> sections = ShownSections();
  const struct {
    const char* Why;
    std::vector<TifmxExpander*> Open;
    bool Notes;
    bool Distances;
  } pages[] = {
      {"every section open", sections, false, false},
      {"every section open with its note and the distances", sections, true, true},
      {"the bicentric grind alone", {form->exp_BicentricGrid}, false, false},
      {"the bicentric grind alone with its note", {form->exp_BicentricGrid}, true, false},
  };
  fmx::TCustomPresentedScrollBox& box = *form->sbMain;
  for (const auto& page : pages) {
    SCOPED_TRACE(page.Why);
    // Everything is collapsed first, because the pages share one window and the sections opened
    // for the page before would otherwise stay open.
    for (TifmxExpander* s : sections) s->SetIsExpanded(false);
    for (TifmxExpander* s : page.Open) s->SetIsExpanded(true);
    for (TifmxCheckBox* b : {form->cbLensClock, form->cbSVC, form->cbET, form->cbBC, form->cbSMNote, form->cbOverRx})
      b->SetIsChecked(page.Notes);
    ui->Settle();
    // The distances cannot be hidden again once shown, so they are opened only while the label
    // still exists. This is why the page with them comes after the one without, and the pages that
    // follow leave that section closed.
    if (page.Distances && form->lblSVCAdvancedOptions->Visible()) {
      form->lblSVCAdvancedOptions->SetFocus();
      ui->Press(fmx::vk::Return);
      ASSERT_TRUE(form->lltSVCDistanceSettings->Visible());
      ui->Settle();
    }
    form->exp_KToRadius->SetFocus();
    ui->Settle();
    std::vector<TControl*> visited;
    do {
      TControl* focused = ui->Focused();
      ASSERT_NE(focused, nullptr) << "after " << ToUtf8(visited.back()->Name());
      visited.push_back(focused);
      const std::string name = ToUtf8(focused->Name());
      // The page has followed the focus: the control lies inside the viewport.
      const fmx::TRectF view = box.AbsoluteRect();
      const fmx::TRectF at = focused->AbsoluteRect();
      EXPECT_TRUE(at.Top >= view.Top - 1 && at.Bottom <= view.Bottom + 1)
          << name << " at " << at.Top << ".." << at.Bottom << ", the view " << view.Top << ".." << view.Bottom;
      // It looks focused: its picture changes when the focus leaves it.
      const fmx::TBitmap withFocus = ui->Render();
      const fmx::TPointF scrolled = box.ViewportPosition();
      // The focus is dropped instead of moved to a neighbour, so no other control gains the
      // focused look and the difference belongs to this one.
      form->SetFocused(nullptr);
      ui->Settle();
      const fmx::TBitmap without = ui->Render();
      int changed = 0;
      fmx::TRectF look = at;
      // Two pixels more on each side take in an outline drawn just outside the control. The loops
      // then clip the area to the view and the picture, so no pixel outside the bitmap is read.
      look.Inflate(2, 2);
      for (int y = std::max(int(look.Top), int(view.Top)); y < std::min(int(look.Bottom), int(view.Bottom)); ++y)
        for (int x = std::max(0, int(look.Left)); x < std::min(int(look.Right), withFocus.Width()); ++x)
          changed += withFocus.Pixel(x, y) != without.Pixel(x, y);
      EXPECT_GT(changed, 0) << name << " shows no focus";
      // The focus has to be back before Tab, which continues from the focused control. As that
      // control is in view already, focusing it again must not scroll, and the saved position
      // checks that.
      focused->SetFocus();
      ui->Settle();
      ASSERT_EQ(ui->Focused(), focused) << name;
      EXPECT_EQ(box.ViewportPosition(), scrolled) << name;
      ui->Tab();
    } while (ui->Focused() != form->exp_KToRadius && visited.size() < 200);
    EXPECT_EQ(ui->Focused(), form->exp_KToRadius) << "the tab order comes round";
    const auto reached = [&](TControl* c) { return std::find(visited.begin(), visited.end(), c) != visited.end(); };
    if (reached(form->exp_SpectacleVertexCalculator) && form->exp_SpectacleVertexCalculator->IsExpanded()) {
      // The label and the first distance field stand in for each other: before the options open
      // the label is a stop and the field is not, afterwards the reverse. Pages with this section
      // closed are left out, since the options may be open from an earlier page.
      EXPECT_EQ(reached(form->lblSVCAdvancedOptions), !page.Distances);
      EXPECT_EQ(reached(form->edtSVCVertexDistanceStart), page.Distances);
    }
    if (form->exp_BicentricGrid->IsExpanded()) {
      EXPECT_TRUE(reached(form->edtBG_Distance));
    }
  }
}

TEST_F(LumetrixWindowTest, TheContentSizeFollowsSectionsOpeningAfterTheLayoutPass) {
  fmx::TCustomPresentedScrollBox& box = *form->sbMain;
  // The expected growth is the section's full height less the 32 of its header, which the closed
  // page already counts, plus whatever the footer's own height changes by.
  const float closed = box.ContentSize().cy;
  const float footer = form->ifmxLabel7->Height();
  form->exp_BicentricGrid->SetIsExpanded(true);
  ui->Settle();
  // The footer may wrap anew beside the scroll bar that the taller page brings.
  EXPECT_EQ(box.ContentSize().cy,
            closed + form->exp_BicentricGrid->ExpandedHeight() - 32 + form->ifmxLabel7->Height() - footer);
}

TEST_F(LumetrixWindowTest, AQueuedContentUpdateOutlivingTheWindowDoesNothing) {
  // A resize queues the scroll box's update; the window goes before the queue runs.
  form->exp_OverRx->SetIsExpanded(true);
  // Nothing settles the window between the expansion and this call, so the queued update is still
  // waiting when the form goes. RunQueued() then runs it, and it must not touch the freed form;
  // getting to the end is the result.
  form->Free();
  RunQueued();
  SUCCEED();
}

}  // namespace
}  // namespace lumetrixtest
