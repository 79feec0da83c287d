// The calculator window: one frameless window with its own header (logo, title, contact texts,
// window buttons) over a vertically scrolling page of nine collapsible sections, each a small
// calculator over the computations of uOptometry. The design is built in code
// (uxfrmLumetrixMain.Design.cpp), the window's own handlers live here, and the sections' handlers
// in uxfrmLumetrixMain.Calculations.cpp. Main thread only.
#pragma once

#include <array>
#include <vector>

#include "app/uOptometry.h"
#include "fmx/base/uTifmxCheckBox.h"
#include "fmx/base/uTifmxEdit.h"
#include "fmx/base/uTifmxExpander.h"
#include "fmx/base/uTifmxFixedScaleLayout.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxLinearLayout.h"
#include "fmx/base/uTifmxMultiControl.h"
#include "fmx/base/uTifmxPresentedScrollBox.h"
#include "fmx/base/uTifmxWindowButtons.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/fmx/controls/FmxImage.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxStyles.h"

class TxfrmLumetrixMain : public TxfrmBase {
 public:
  // The header's colours and the window's design size.
  static constexpr fmx::TAlphaColor HeaderColor = 0xFF245677u;
  static constexpr fmx::TAlphaColor SectionHeaderColor = 0xFF275576u;
  static constexpr fmx::TAlphaColor FocusedSectionHeaderColor = 0xFF3E81B0u;
  static constexpr float DesignWidth = 365;
  static constexpr float DesignHeight = 656;
  // What a note gives up to its collapsed Details box.
  static constexpr float CollapsedNoteMargin = 21;
  // The text sizes the design sets itself, beside the framework's text appearances.
  static constexpr float ScreenTitleTextSize = 26;   // the header's title
  static constexpr float ContactTextSize = 10;       // the header's phone, e-mail and web lines
  static constexpr float VersionTextSize = 12;       // the version line
  static constexpr float FooterTextSize = 11;        // the footer's notice
  static constexpr float SectionTitleTextSize = 16;  // a section header's title
  // The fonts the window's first frame draws with: the framework's text appearances and the
  // sizes above (a font may come twice). The program has them prepared while it starts.
  static std::vector<fmx::TFont> FirstFrameFonts();

  // The minimum size, then the base form's construction.
  explicit TxfrmLumetrixMain(TComponent* aOwner);

  // The window draws its own frame; the header serves as its caption.
  bool UsesCustomFrame() override { return true; }

  // --- The design's components ---
  TifmxFixedScaleLayout* layoutScaled = nullptr;
  fmx::TRectangle* shpHeader = nullptr;
  TifmxLinearLayout* layoutHeaderRight = nullptr;
  fmx::TLabel* lblPhone = nullptr;
  fmx::TLabel* lblEmail = nullptr;
  fmx::TLabel* lblWebsite = nullptr;
  TifmxLinearLayout* layoutHeaderLeft = nullptr;
  fmx::TLabel* lblScreenTitle = nullptr;
  fmx::TLayout* layoutClient = nullptr;
  TifmxPresentedScrollBox* sbMain = nullptr;
  TifmxLinearLayout* lytScrollContent = nullptr;
  TifmxLabel* ifmxLabel7 = nullptr;
  fmx::TLabel* lblAbout = nullptr;
  fmx::TImage* imgLogoLumetrix = nullptr;
  TifmxWindowButtons* ifmxWindowButtons1 = nullptr;
  fmx::TStyleBook* StyleBook1 = nullptr;

  // Sections, in page order.
  TifmxExpander* exp_KToRadius = nullptr;
  TifmxExpander* exp_PlusandMinusCyl = nullptr;
  TifmxExpander* exp_LensClock = nullptr;
  TifmxExpander* exp_vertexCalculator = nullptr;
  TifmxExpander* exp_SpectacleVertexCalculator = nullptr;
  TifmxExpander* exp_EdgeThickness = nullptr;
  TifmxExpander* exp_BicentricGrid = nullptr;
  TifmxExpander* exp_SpectacleMagnification = nullptr;
  TifmxExpander* exp_OverRx = nullptr;

  // Notes and their Details boxes.
  TifmxLabel* lblLensClockNote = nullptr;
  TifmxLabel* lblVCNote = nullptr;
  TifmxLabel* lblSVCNote = nullptr;
  TifmxLabel* lblETNote = nullptr;
  TifmxLabel* lblBCNote = nullptr;
  TifmxLabel* lblSMNote = nullptr;
  TifmxLabel* lblOverRx = nullptr;
  TifmxCheckBox* cbLensClock = nullptr;
  TifmxCheckBox* cbVC = nullptr;
  TifmxCheckBox* cbSVC = nullptr;
  TifmxCheckBox* cbET = nullptr;
  TifmxCheckBox* cbBC = nullptr;
  TifmxCheckBox* cbSMNote = nullptr;
  TifmxCheckBox* cbOverRx = nullptr;

  // 1: keratometer reading and radius.
  TifmxEdit* edtKReading = nullptr;
  TifmxEdit* edtRadiusofCurvature = nullptr;
  // 2: cylinder transposition.
  TifmxMultiControl* mcRxPlus = nullptr;
  TifmxEdit* edtSphPlus = nullptr;
  TifmxEdit* edtCylPlus = nullptr;
  TifmxEdit* edtAxisPlus = nullptr;
  TifmxMultiControl* mcRxMinus = nullptr;
  TifmxEdit* edtSphMinus = nullptr;
  TifmxEdit* edtCylMinus = nullptr;
  TifmxEdit* edtAxisMinus = nullptr;
  // 3: lens clock.
  TifmxEdit* edtMeasuredCurve = nullptr;
  TifmxEdit* edtRefractiveIndex = nullptr;
  TifmxEdit* edtLensSurface = nullptr;
  // 4: vertex distance, one signed distance (hidden section).
  TifmxMultiControl* mcRxSP = nullptr;
  TifmxEdit* edtSphSP = nullptr;
  TifmxEdit* edtCylSP = nullptr;
  TifmxEdit* edtAxisSP = nullptr;
  TifmxEdit* edtVertexDistance = nullptr;
  TifmxMultiControl* mcRxCP = nullptr;
  TifmxEdit* edtSphCP = nullptr;
  TifmxEdit* edtCylCP = nullptr;
  TifmxEdit* edtAxisCP = nullptr;
  // 5: vertex distance, start and end.
  TifmxMultiControl* ifmxMultiControl2 = nullptr;
  TifmxEdit* edtSVCSphSP = nullptr;
  TifmxEdit* edtSVCCylSP = nullptr;
  TifmxEdit* edtSVCAxisSP = nullptr;
  TifmxMultiControl* ifmxMultiControl3 = nullptr;
  TifmxEdit* edtSVCSphCP = nullptr;
  TifmxEdit* edtSVCCylCP = nullptr;
  TifmxEdit* edtSVCAxisCP = nullptr;
  fmx::TLayout* lltSVCDistanceSettings = nullptr;
  TifmxEdit* edtSVCVertexDistanceStart = nullptr;
  TifmxEdit* edtSVCVertexDistanceEnd = nullptr;
  fmx::TLabel* lblSVCAdvancedOptions = nullptr;
  // 6: edge thickness.
  TifmxEdit* edtET_Dist = nullptr;
  TifmxEdit* edtET_CT1 = nullptr;
  TifmxEdit* edtET_ri1 = nullptr;
  TifmxEdit* edtET_SE = nullptr;
  TifmxEdit* edtET_ET1 = nullptr;
  TifmxEdit* edtET_CT2 = nullptr;
  TifmxEdit* edtET_ri2 = nullptr;
  TifmxEdit* edtET_ET2 = nullptr;
  TifmxEdit* edtET_CT3 = nullptr;
  TifmxEdit* edtET_ri3 = nullptr;
  TifmxEdit* edtET_ET3 = nullptr;
  // 7: bicentric grind.
  TifmxMultiControl* mcBCRxOD = nullptr;
  TifmxEdit* edtSphOD = nullptr;
  TifmxEdit* edtCylOD = nullptr;
  TifmxEdit* edtAxisOD = nullptr;
  TifmxMultiControl* mcBCRxOS = nullptr;
  TifmxEdit* edtSphOS = nullptr;
  TifmxEdit* edtCylOS = nullptr;
  TifmxEdit* edtAxisOS = nullptr;
  TifmxEdit* edtBG_Convergence = nullptr;
  TifmxEdit* edtBG_Distance = nullptr;
  TifmxEdit* edtBG_R_TVP = nullptr;
  TifmxEdit* edtBG_L_TVP = nullptr;
  TifmxEdit* edtBG_Final = nullptr;
  // 8: spectacle magnification.
  TifmxMultiControl* ifmxMultiControl1 = nullptr;
  TifmxEdit* edtOD_Sph = nullptr;
  TifmxEdit* edtOD_VD = nullptr;
  TifmxEdit* edtOD_CT = nullptr;
  TifmxEdit* edtOD_N = nullptr;
  TifmxEdit* edtOD_BC = nullptr;
  TifmxEdit* edtOS_Sph = nullptr;
  TifmxEdit* edtOS_VD = nullptr;
  TifmxEdit* edtOS_CT = nullptr;
  TifmxEdit* edtOS_N = nullptr;
  TifmxEdit* edtOS_BC = nullptr;
  TifmxEdit* edtOD_Spec = nullptr;
  TifmxEdit* edtOS_Spec = nullptr;
  TifmxEdit* edtDiff = nullptr;
  // 9: over-refraction.
  TifmxMultiControl* mcOverRx1 = nullptr;
  TifmxEdit* edtSphORL1 = nullptr;
  TifmxEdit* edtCylORL1 = nullptr;
  TifmxEdit* edtAxisORL1 = nullptr;
  TifmxMultiControl* mcOverRx2 = nullptr;
  TifmxEdit* edtSphORL2 = nullptr;
  TifmxEdit* edtCylORL2 = nullptr;
  TifmxEdit* edtAxisORL2 = nullptr;
  TifmxMultiControl* ifmxMultiControl4 = nullptr;
  TifmxEdit* edtSphORResult = nullptr;
  TifmxEdit* edtCylORResult = nullptr;
  TifmxEdit* edtAxisORResult = nullptr;

  // --- The window's handlers ---
  void FormCreate(TObject* Sender);
  void FormFocusChanged(TObject* Sender);
  void TestOnEnter(TObject* Sender);
  void ExpanderExit(TObject* Sender);
  // Selects all text of Sender, which must be a TifmxEdit (EInvalidCast otherwise).
  void SelectOnClick(TObject* Sender);
  void cbLensClockChange(TObject* Sender);
  void cbVCChange(TObject* Sender);
  void cbSVCChange(TObject* Sender);
  void cbETChange(TObject* Sender);
  void cbBCChange(TObject* Sender);
  void cbSMNoteChange(TObject* Sender);
  void cbOverRxChange(TObject* Sender);
  // Shows the distance fields; from the keyboard the focus goes on to the first of them.
  void lblSVCAdvancedOptionsClick(TObject* Sender);
  // Enter or Space (no Shift, Ctrl or Alt) on the focused label runs it as a click does.
  void lblSVCAdvancedOptionsKeyDown(TObject* Sender, fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift);
  // The focused label is framed as a focused field is.
  void lblSVCAdvancedOptionsPaint(TObject* Sender, fmx::TCanvas& Canvas, const fmx::TRectF& ARect);
  void Image1Click(TObject* Sender);
  void lblWebsiteClick(TObject* Sender);
  void lytScrollContentResize(TObject* Sender);

  // --- The sections' handlers (uxfrmLumetrixMain.Calculations.cpp) ---
  void edtKReadingChangeTracking(TObject* Sender);
  void edtRadiusofCurvatureChangeTracking(TObject* Sender);
  void edtCylPlusChangeTracking(TObject* Sender);
  void edtCylMinusChangeTracking(TObject* Sender);
  void OnCylExit(TObject* Sender);
  void OnLCControlChangeTracking(TObject* Sender);
  void OnFVControlExit(TObject* Sender);
  void OnSVCControlExit(TObject* Sender);
  void OnETControlExit(TObject* Sender);
  void OnBCControlExit(TObject* Sender);
  void OnSMControlExit(TObject* Sender);
  void edtOverRxChangeTracking(TObject* Sender);

  // The guard of the keratometer and cylinder sections (for tests).
  bool Updating() const { return FUpdating; }

 protected:
  void DesignForm() override;

 private:
  // The three fields of a sphero-cylinder group, in the order sphere, cylinder, axis.
  using TRxFields = std::array<TifmxEdit*, 3>;

  // --- Design (uxfrmLumetrixMain.Design.cpp) ---
  void DesignHeader();
  void DesignStyleBook();
  void DesignKToRadius();
  void DesignPlusAndMinusCyl();
  void DesignLensClock();
  void DesignVertexCalculator();
  void DesignSpectacleVertexCalculator();
  void DesignEdgeThickness();
  void DesignBicentricGrind();
  void DesignSpectacleMagnification();
  void DesignOverRx();

  // Puts into every input's validation, before its value format, the check that its text holds a
  // number of that format within the input's range (uOptometry's InputMessage), and has every
  // input take a decimal comma as the decimal point.
  void PrepareInputs();
  // The range of an input's quantity; AnyNumber for the others.
  TInputRange RangeOf(const TifmxEdit* aField) const;
  // Shows or hides a section's note and resizes the section by what the note takes.
  void ToggleDetailsNote(TifmxCheckBox* aBox, TifmxLabel* aNote, TifmxExpander* aExpander, float aNoteHeight);
  void RefitDetailsNote(TifmxCheckBox* aBox, TifmxLabel* aNote, TifmxExpander* aExpander, float aNoteHeight);
  static float FittedNoteHeight(TifmxLabel* aNote, float aNoteHeight);
  void BalanceFooter();
  // Runs aAction unless a guarded computation runs already; FUpdating is set meanwhile and
  // cleared afterwards, also when aAction raises.
  template <class F>
  void Guarded(F&& aAction);
  // Writes the transposition of aSource into aTarget and the two groups' prompts.
  void UpdateTransposedRx(const TRxFields& aSource, TifmxMultiControl* aSourceGroup, const TRxFields& aTarget,
                          TifmxMultiControl* aTargetGroup);
  static TRxTexts TextsOf(const TRxFields& aFields);
  static void WriteTexts(const TRxFields& aFields, const TRxTexts& aTexts);

  bool FUpdating = false;
  // The room the footer was last balanced for: every layout pass resizes the page, and each
  // balancing lays the footer out some ten times, so only a new width balances it again.
  float FFooterRoom = -1;
};

// The program's one window.
extern TxfrmLumetrixMain* xfrmLumetrixMain;
