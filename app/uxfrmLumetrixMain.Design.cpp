// The calculator window's design: the component tree, in the order the window's form keeps it,
// built inside the layer's loading bracket.
#include <cmath>

#include "app/uLumetrixFieldRow.h"
#include "app/uLumetrixProduct.h"
#include "app/uxfrmLumetrixMain.h"
#include "fmx/base/uTifmxEditStyleCommon.h"
#include "fmx/base/uTifmxIcon.h"
#include "platform/fmx/controls/FmxTextControl.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/draw/FmxTextLayout.h"

using namespace fmx;

namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFFu;
constexpr TAlphaColor kNoteColor = 0xFF444444u;
constexpr TAlphaColor kSectionBorder = 0xFFCCCCCCu;
constexpr TAlphaColor kRuleColor = 0xFF7A7A7Au;
constexpr float kHeaderHeight = 64;
constexpr float kSectionHeaderHeight = 32;
// A section's content is the page width less the page's margins; rows keep 8 units from its
// sides, and a field row is a 40-unit field 8 units below what comes before it.
constexpr float kRowInset = 8;
constexpr float kRowGap = 8;
// Between a focusable label's frame and its text.
constexpr float kFocusFrameInset = 6;
constexpr float kFieldHeight = 40;
constexpr float kContentWidth = TxfrmLumetrixMain::DesignWidth - 2 * 16;
constexpr float kNoteLeft = 40;
constexpr float kNoteWidth = 260;

TLabel* AddWhiteLabel(TComponent* aOwner, TFmxObject* aParent, const char16_t* aName, const String& aText,
                      float aSize) {
  auto* label = AddDesigned<TLabel>(aOwner, aParent, aName);
  label->SetStyledSettings({TStyledSetting::Family, TStyledSetting::Style});
  label->TextSettings().SetFontColor(kWhite);
  label->TextSettings().Font().SetSize(aSize);
  label->TextSettings().SetWordWrap(false);
  label->SetText(aText);
  return label;
}

// What holds a row makes room for the row's new height: a box that holds it (the distances that
// "Advanced Options" shows) and its section grow by as much; the fields below move down. A hidden
// box takes no room: it grows alone, and its section takes its height on when it shows.
void GrowHolders(TControl& aRow, float aGrow) {
  for (TFmxObject* p = aRow.Parent(); p; p = p->Parent()) {
    if (auto* section = dynamic_cast<TifmxExpander*>(p)) {
      // Written while collapsed, it is the height the section opens to.
      section->SetHeight(section->ExpandedHeight() + aGrow);
      return;
    }
    if (auto* box = dynamic_cast<TLayout*>(p); box && box->Align() == TAlignLayout::Top) {
      box->SetHeight(box->Height() + aGrow);
      if (!box->Visible()) return;
    }
  }
}

// A row of the section's content: aligned to the top, inset from the sides, its cells kRowGap
// apart.
TLumetrixFieldRow* AddRow(TComponent* aOwner, TFmxObject* aParent, float aHeight = kFieldHeight,
                          float aTop = kRowGap) {
  auto* row = AddDesigned<TLumetrixFieldRow>(aOwner, aParent, nullptr);
  row->SetAlign(TAlignLayout::Top);
  row->SetHeight(aHeight);
  row->Margins().SetRect({kRowInset, aTop, kRowInset, 0});
  row->SetGap(kRowGap);
  row->OnHeightChanged = [row](float aGrow) { GrowHolders(*row, aGrow); };
  return row;
}

// The fields' look draws a prompt in its text's size, 8 units in from the field's left edge and as
// wide as the field less that; a prompt that does not fit shortens. A whole one keeps 4 units off
// the outline's right edge.
constexpr float kPromptInset = 8 + 4;

// The least width of a field that shows its prompt whole.
float PromptFitWidth(TControl* aCell) {
  auto* edit = dynamic_cast<TifmxEdit*>(aCell);
  if (!edit || edit->TextPrompt().empty()) return 0;
  TTextLayout measure;
  measure.BeginUpdate();
  measure.Font().SetSize(TifmxEditStyleCommon::TextSize);
  measure.SetWordWrap(false);
  measure.SetMaxSize({TTextLayout::MaxLayoutSize, TTextLayout::MaxLayoutSize});
  measure.SetText(edit->TextPrompt());
  measure.EndUpdate();
  return std::ceil(measure.TextRect().Right) + kPromptInset;
}

// Shares the row's width among aCells in equal columns, each at least as wide as its prompt
// takes; nullptr keeps a column blank.
void Columns(TLumetrixFieldRow* aRow, std::initializer_list<TControl*> aCells) {
  for (TControl* cell : aCells) aRow->AddCell(cell, 1, PromptFitWidth(cell));
}

struct TFieldSpec {
  const char16_t* Name;
  const char16_t* Prompt;
  TFmtType Format = fmtTEXT;
  TFilterType Filter = filterNone;
};

}  // namespace

// --- Fields ---------------------------------------------------------------------------------------

namespace {

// A field of the window: inputs are editable, results stay read-only. Every field selects its
// text on entering. Tab passes over results: a read-only field shows no focus, so the keyboard
// would seem lost on one (a click still selects its text for copying).
TifmxEdit* AddEdit(TxfrmLumetrixMain* aForm, TFmxObject* aParent, const TFieldSpec& aSpec, bool aInput) {
  auto* edit = AddDesigned<TifmxEdit>(aForm, aParent, aSpec.Name);
  edit->SetHeight(kFieldHeight);
  edit->SetTextPrompt(aSpec.Prompt);
  edit->SetiFMTType(aSpec.Format);
  edit->iFilter()->SetFilterType(aSpec.Filter);
  if (aInput) edit->SetReadOnly(false);
  edit->SetTabStop(aInput);
  edit->OnEnter = [aForm](TObject* aSender) { aForm->SelectOnClick(aSender); };
  return edit;
}

// A group of fields framed as one, in its row: aColumns equal columns in one row unless the
// caller changes the grid. An editable group makes its fields editable; a result group leaves
// them read-only.
TifmxMultiControl* AddGroup(TComponent* aOwner, TLumetrixFieldRow* aRow, const char16_t* aName, const String& aPrompt,
                            bool aEditable, int aColumns = 3, int aRows = 1) {
  auto* group = AddDesigned<TifmxMultiControl>(aOwner, aRow, aName);
  group->SetHeight(aRow->Height());
  group->SetTextPrompt(aPrompt);
  group->SetReadOnly(!aEditable);
  auto* columns = group->ColumnCollection();
  columns->BeginUpdate();
  while (columns->Count() < aColumns) columns->Add();
  while (columns->Count() > aColumns) columns->Delete(columns->Count() - 1);
  columns->EndUpdate();
  auto* rows = group->RowCollection();
  rows->BeginUpdate();
  while (rows->Count() < aRows) rows->Add();
  while (rows->Count() > aRows) rows->Delete(rows->Count() - 1);
  rows->EndUpdate();
  aRow->AddCell(group);
  return group;
}

// A field in a group's cell: borderless, without an info line of its own, filling its cell.
TifmxEdit* AddGroupEdit(TxfrmLumetrixMain* aForm, TifmxMultiControl* aGroup, const TFieldSpec& aSpec, bool aInput,
                        int aColumn, int aRow = 0) {
  TifmxEdit* edit = AddEdit(aForm, aGroup, aSpec, aInput);
  edit->iStyleOptions().SetBorderless(true);
  edit->iStyleOptions().SetShowInfo(TiEditInfoMode::Never);
  edit->SetAlign(TAlignLayout::Client);
  aGroup->ControlCollection()->AddControl(edit, aColumn, aRow);
  return edit;
}

// The sphere, cylinder and axis of a group, in its three columns.
void AddRxFields(TxfrmLumetrixMain* aForm, TifmxMultiControl* aGroup, const std::array<TFieldSpec, 3>& aSpecs,
                 bool aInput, const std::array<TifmxEdit**, 3>& aFields) {
  for (int i = 0; i < 3; ++i) *aFields[size_t(i)] = AddGroupEdit(aForm, aGroup, aSpecs[size_t(i)], aInput, i);
}

std::array<TFieldSpec, 3> RxSpecs(const char16_t* aSph, const char16_t* aCyl, const char16_t* aAxis,
                                  TFmtType aCylFormat, bool aFiltered = false) {
  return {TFieldSpec{aSph, u"Sphere", fmtSPHERE, aFiltered ? filterSphere : filterNone},
          TFieldSpec{aCyl, u"Cyl", aCylFormat, aFiltered ? filterNumeric : filterNone},
          TFieldSpec{aAxis, u"Axis", fmtAXIS, aFiltered ? filterAxis : filterNone}};
}

// A section: collapsed by the window's start, with its header in the section style.
TifmxExpander* AddSection(TComponent* aOwner, TFmxObject* aParent, const char16_t* aName, const String& aTitle,
                          float aContentHeight, int aHeaderHeight = int(kSectionHeaderHeight)) {
  auto* expander = AddDesigned<TifmxExpander>(aOwner, aParent, aName);
  expander->SetAlign(TAlignLayout::Top);
  expander->SetStyleLookup(u"ExpanderStyle1");
  expander->SetShowCheck(false);
  expander->SetCanFocus(false);
  expander->SetHeaderHeight(aHeaderHeight);
  expander->SetText(aTitle);
  expander->SetHeight(float(aHeaderHeight) + aContentHeight);
  expander->Margins().SetBottom(8);
  return expander;
}

// A section's note, shown as designed, and its Details box, checked, at the note's top left.
TifmxLabel* AddNote(TComponent* aOwner, TFmxObject* aSection, const char16_t* aName, const String& aText,
                    float aHeight, const char16_t* aBoxName, TifmxCheckBox*& aBox) {
  auto* note = AddDesigned<TifmxLabel>(aOwner, aSection, aName);
  note->SetAlign(TAlignLayout::Top);
  note->SetHeight(aHeight);
  note->Margins().SetRect({kNoteLeft, kRowGap, kContentWidth - kNoteLeft - kNoteWidth, 0});
  note->TextSettings().SetFontColor(kNoteColor);
  note->TextSettings().SetWordWrap(true);
  note->TextSettings().SetVertAlign(TTextAlign::Leading);
  note->SetText(aText);
  // The box goes with its note: it stays at the note's top left however high the note is.
  auto* box = AddDesigned<TifmxCheckBox>(aOwner, note, aBoxName);
  box->SetBounds(kRowInset - kNoteLeft, 0, 121, 25);
  box->TextSettings().SetFontColor(kNoteColor);
  box->SetStyledSettings({TStyledSetting::Family, TStyledSetting::Size, TStyledSetting::Style});
  box->iBase()->SetEditable(true);
  box->SetIsChecked(true);
  aBox = box;
  return note;
}

TLabel* AddCaptionLabel(TComponent* aOwner, TFmxObject* aParent, const String& aText, TAlignLayout aAlign) {
  auto* label = AddDesigned<TLabel>(aOwner, aParent, nullptr);
  label->SetAlign(aAlign);
  label->TextSettings().SetFontColor(kNoteColor);
  label->SetStyledSettings({TStyledSetting::Family, TStyledSetting::Size, TStyledSetting::Style});
  label->SetText(aText);
  return label;
}

// The section header's look: a white body framed in grey under a header band of aHeaderColor with
// the white title and the expand icon, which turns from pointing right to pointing down as the
// section opens.
TFmxObject* MakeSectionStyle(TComponent* aOwner, TAlphaColor aHeaderColor) {
  auto* root = Create<TLayout>(aOwner);
  auto* background = AddStylePart<TRectangle>(aOwner, root, u"background", TAlignLayout::Client);
  background->Fill().SetColor(kWhite);
  background->Stroke().SetColor(kSectionBorder);

  auto* header = AddStylePart<TRectangle>(aOwner, root, u"header", TAlignLayout::Top);
  header->SetHeight(kSectionHeaderHeight);
  header->Fill().SetColor(aHeaderColor);
  header->Stroke().SetKind(TBrushKind::None);

  auto* icon = AddStylePart<TifmxIcon>(aOwner, header, u"button", TAlignLayout::Left);
  icon->SetIconName(TifmxIconName::StepUp);
  icon->SetPrimaryColor(TifmxIconColor::Custom);
  icon->SetCustomPrimaryColor(kWhite);
  icon->SetWidth(16);
  icon->Margins().SetRect({8, 8, 8, 8});
  icon->SetRotationAngle(90);
  AddStateAnimation(aOwner, icon, u"RotationAngle", 90, 180, u"IsExpanded", 0.2f);

  auto* check = AddStylePart<TRectangle>(aOwner, header, u"checkbox", TAlignLayout::Right);
  check->SetWidth(14);
  check->Margins().SetRect({4, 9, 8, 9});
  check->SetVisible(false);

  auto* text = AddStylePart<TText>(aOwner, header, u"text", TAlignLayout::Contents);
  text->Margins().SetLeft(32);
  text->SetColor(kWhite);
  text->Font().SetSize(TxfrmLumetrixMain::SectionTitleTextSize);
  text->TextSettings().SetHorzAlign(TTextAlign::Leading);
  text->TextSettings().SetVertAlign(TTextAlign::Center);
  text->TextSettings().SetWordWrap(false);
  // The scroll bar's strip narrows the page: a title that no longer fits ends with "…".
  text->TextSettings().SetTrimming(TTextTrimming::Character);
  return root;
}

}  // namespace

// --- The window -----------------------------------------------------------------------------------

void TxfrmLumetrixMain::DesignForm() {
  SetName(u"xfrmLumetrixMain");
  SetCaption(u"Lumetrix");
  SetClientSize(DesignWidth, DesignHeight);
  SetBorderIcons({biSystemMenu, biMinimize});
  OnCreate = [this](TObject* aSender) { FormCreate(aSender); };
  OnFocusChanged = [this](TObject* aSender) { FormFocusChanged(aSender); };

  DesignStyleBook();
  layoutScaled = AddDesigned<TifmxFixedScaleLayout>(this, this, u"layoutScaled");
  layoutScaled->SetAlign(TAlignLayout::Client);
  layoutScaled->SetChildrenScale(1.0f);
  DesignHeader();

  layoutClient = AddDesigned<TLayout>(this, layoutScaled, u"layoutClient");
  layoutClient->SetAlign(TAlignLayout::Client);
  sbMain = AddDesigned<TifmxPresentedScrollBox>(this, layoutClient, u"sbMain");
  sbMain->SetAlign(TAlignLayout::Client);
  sbMain->SetScrollDirections(TScrollDirections::Vertical);
  lytScrollContent = AddDesigned<TifmxLinearLayout>(this, sbMain, u"lytScrollContent");
  lytScrollContent->SetAlign(TAlignLayout::Top);
  lytScrollContent->SetAutoSize({TiDirection::Vertical});
  lytScrollContent->Margins().SetRect({16, 16, 16, 16});
  lytScrollContent->Padding().SetBottom(16);
  lytScrollContent->OnResize = [this](TObject* aSender) { lytScrollContentResize(aSender); };

  DesignKToRadius();
  DesignPlusAndMinusCyl();
  DesignLensClock();
  DesignVertexCalculator();
  DesignSpectacleVertexCalculator();
  DesignEdgeThickness();
  DesignBicentricGrind();
  DesignSpectacleMagnification();
  DesignOverRx();

  ifmxLabel7 = AddDesigned<TifmxLabel>(this, lytScrollContent, u"ifmxLabel7");
  ifmxLabel7->SetAlign(TAlignLayout::Bottom);
  ifmxLabel7->Margins().SetRect({4, 8, 4, 4});
  ifmxLabel7->SetHeight(34);
  // As high as its lines; as wide as they need (lytScrollContentResize), so that no word is left
  // alone on a line.
  ifmxLabel7->SetAutoSize(true);
  ifmxLabel7->TextSettings().SetHorzAlign(TTextAlign::Center);
  ifmxLabel7->TextSettings().SetFontColor(kNoteColor);
  ifmxLabel7->TextSettings().Font().SetSize(FooterTextSize);
  ifmxLabel7->TextSettings().SetWordWrap(true);
  ifmxLabel7->SetText(TLumetrixProduct::FooterNotice);

  // Above the scaled layout: the version line, the logo and the window buttons.
  lblAbout = AddWhiteLabel(this, this, u"lblAbout", TLumetrixProduct::Version, VersionTextSize);
  lblAbout->SetBounds(DesignWidth - 8 - 140, 38, 140, 17);
  lblAbout->TextSettings().SetHorzAlign(TTextAlign::Trailing);
  lblAbout->SetAnchors({akTop, akRight});
  lblAbout->SetOpacity(0.75f);
  lblAbout->SetVisible(false);

  imgLogoLumetrix = AddDesigned<TImage>(this, this, u"imgLogoLumetrix");
  imgLogoLumetrix->SetBounds(8, 8, 48, 48);
  imgLogoLumetrix->MultiResBitmap().Bitmaps(1) = LumetrixLogo(48);
  fmx::TBitmap& large = imgLogoLumetrix->MultiResBitmap().Bitmaps(2);
  large = LumetrixLogo(96);
  large.SetBitmapScale(2);
  imgLogoLumetrix->OnClick = [this](TObject* aSender) { Image1Click(aSender); };

  ifmxWindowButtons1 = AddDesigned<TifmxWindowButtons>(this, this, u"ifmxWindowButtons1");
  ifmxWindowButtons1->SetBounds(DesignWidth - 92, 0, 92, 32);
  ifmxWindowButtons1->SetAnchors({akTop, akRight});

  SetActiveControl(edtKReading);
}

void TxfrmLumetrixMain::DesignStyleBook() {
  StyleBook1 = Create<TStyleBook>(this);
  StyleBook1->SetName(u"StyleBook1");
  StyleBook1->Add(u"Expanderstyle1", [](TComponent* aOwner) { return MakeSectionStyle(aOwner, SectionHeaderColor); });
  StyleBook1->Add(u"Expanderstyle2",
                  [](TComponent* aOwner) { return MakeSectionStyle(aOwner, FocusedSectionHeaderColor); });
  SetStyleBook(StyleBook1);
}

void TxfrmLumetrixMain::DesignHeader() {
  shpHeader = AddDesigned<TRectangle>(this, layoutScaled, FrameHeaderName);
  shpHeader->SetAlign(TAlignLayout::Top);
  shpHeader->SetHeight(kHeaderHeight);
  shpHeader->Fill().SetColor(HeaderColor);
  shpHeader->Stroke().SetKind(TBrushKind::None);

  layoutHeaderRight = AddDesigned<TifmxLinearLayout>(this, shpHeader, u"layoutHeaderRight");
  layoutHeaderRight->SetAlign(TAlignLayout::Right);
  layoutHeaderRight->SetWidth(181);
  layoutHeaderRight->Padding().SetTop(2);
  layoutHeaderRight->SetHitTest(false);
  lblPhone = AddWhiteLabel(this, layoutHeaderRight, u"lblPhone", TLumetrixProduct::Phone, ContactTextSize);
  lblEmail = AddWhiteLabel(this, layoutHeaderRight, u"lblEmail", TLumetrixProduct::Email, ContactTextSize);
  lblWebsite = AddWhiteLabel(this, layoutHeaderRight, u"lblWebsite", TLumetrixProduct::WebsiteText, ContactTextSize);
  // Three small lines right-aligned under the window buttons, which take the column's top; 10
  // apart, so that the last line's descenders end inside the header.
  for (TLabel* label : {lblPhone, lblEmail, lblWebsite}) {
    label->TextSettings().SetHorzAlign(TTextAlign::Trailing);
    label->SetHeight(10);
    label->Margins().SetRight(8);
    label->SetOpacity(0.75f);
  }
  // The first line starts under the window buttons (32 high, with the column's padding of 2).
  lblPhone->Margins().SetTop(30);
  lblWebsite->SetHitTest(true);
  lblWebsite->SetCursor(TCursor::crHandPoint);
  lblWebsite->OnClick = [this](TObject* aSender) { lblWebsiteClick(aSender); };
  auto* hover = Create<TFloatAnimation>(this);
  hover->SetPropertyName(u"Opacity");
  hover->SetStartValue(0.75f);
  hover->SetStopValue(1.0f);
  hover->SetDuration(0.2f);
  hover->SetTrigger(u"IsMouseOver=true");
  hover->SetTriggerInverse(u"IsMouseOver=false");
  lblWebsite->AddObject(hover);

  layoutHeaderLeft = AddDesigned<TifmxLinearLayout>(this, shpHeader, u"layoutHeaderLeft");
  layoutHeaderLeft->SetDirection(TiDirection::Horizontal);
  layoutHeaderLeft->SetAlign(TAlignLayout::Client);
  layoutHeaderLeft->Margins().SetLeft(64);
  // The bare header drags the window: only what lies on it takes clicks.
  layoutHeaderLeft->SetHitTest(false);
  lblScreenTitle = AddWhiteLabel(this, layoutHeaderLeft, u"lblScreenTitle", u"Lumetrix", ScreenTitleTextSize);
  // What the header leaves at the design width beside the logo and the contact column.
  lblScreenTitle->SetWidth(120);
  lblScreenTitle->TextSettings().SetVertAlign(TTextAlign::Trailing);
  lblScreenTitle->Margins().SetBottom(8);
}

// --- Sections -------------------------------------------------------------------------------------

void TxfrmLumetrixMain::DesignKToRadius() {
  exp_KToRadius = AddSection(this, lytScrollContent, u"exp_KToRadius", u"K Reading/Radius", 68);
  TLumetrixFieldRow* row = AddRow(this, exp_KToRadius, kFieldHeight, 14);
  edtKReading = AddEdit(this, row, {u"edtKReading", u"K Reading (D)", fmtF2, filterNumeric}, true);
  edtRadiusofCurvature =
      AddEdit(this, row, {u"edtRadiusofCurvature", u"Radius of Curvature (mm)", fmtF2, filterNumeric}, true);
  Columns(row, {edtKReading, edtRadiusofCurvature});
  edtKReading->OnChangeTracking = [this](TObject* s) { edtKReadingChangeTracking(s); };
  edtRadiusofCurvature->OnChangeTracking = [this](TObject* s) { edtRadiusofCurvatureChangeTracking(s); };
}

void TxfrmLumetrixMain::DesignPlusAndMinusCyl() {
  exp_PlusandMinusCyl = AddSection(this, lytScrollContent, u"exp_PlusandMinusCyl", u"Positive/Negative Cyl", 112);
  mcRxPlus = AddGroup(this, AddRow(this, exp_PlusandMinusCyl), u"mcRxPlus", u"Positive Cylinder Form", true);
  AddRxFields(this, mcRxPlus, RxSpecs(u"edtSphPlus", u"edtCylPlus", u"edtAxisPlus", fmtF2, true), true,
              {&edtSphPlus, &edtCylPlus, &edtAxisPlus});
  mcRxMinus = AddGroup(this, AddRow(this, exp_PlusandMinusCyl), u"mcRxMinus", u"Negative Cylinder Form", true);
  AddRxFields(this, mcRxMinus, RxSpecs(u"edtSphMinus", u"edtCylMinus", u"edtAxisMinus", fmtF2, true), true,
              {&edtSphMinus, &edtCylMinus, &edtAxisMinus});
  for (TifmxEdit* e : {edtSphPlus, edtCylPlus, edtAxisPlus})
    e->OnChangeTracking = [this](TObject* s) { edtCylPlusChangeTracking(s); };
  for (TifmxEdit* e : {edtSphMinus, edtCylMinus, edtAxisMinus})
    e->OnChangeTracking = [this](TObject* s) { edtCylMinusChangeTracking(s); };
  for (TifmxEdit* e : {edtCylPlus, edtCylMinus}) e->OnExit = [this](TObject* s) { OnCylExit(s); };
}

void TxfrmLumetrixMain::DesignLensClock() {
  exp_LensClock = AddSection(this, lytScrollContent, u"exp_LensClock",
                             u"Determine The True Power of a\nSurface Using a Standard Lens Clock", 238, 50);
  lblLensClockNote = AddNote(
      this, exp_LensClock, u"lblLensClockNote",
      u"Nearly all lens clocks are based upon the lens having a refractive index of 1.53. While the resultant power "
      u"read from such a clock is still valid as the 'nominal base curve' it can still be helpful to know what the "
      u"'true' surface power is.  This calculation will allow you to convert between the 'nominal' curve and the "
      u"'true' curve.",
      120, u"cbLensClock", cbLensClock);
  TLumetrixFieldRow* row = AddRow(this, exp_LensClock);
  edtMeasuredCurve = AddEdit(this, row, {u"edtMeasuredCurve", u"Measured Curve", fmtF2, filterNumeric}, true);
  // Three decimals: the indices of lens materials are given so (1.498, 1.586).
  edtRefractiveIndex =
      AddEdit(this, row, {u"edtRefractiveIndex", u"Actual Refractive Index", fmtF3, filterNumeric}, true);
  Columns(row, {edtMeasuredCurve, edtRefractiveIndex});
  TLumetrixFieldRow* result = AddRow(this, exp_LensClock);
  edtLensSurface = AddEdit(this, result, {u"edtLensSurface", u"True Power of Lens Surface"}, false);
  Columns(result, {edtLensSurface, nullptr});
  for (TifmxEdit* e : {edtMeasuredCurve, edtRefractiveIndex})
    e->OnChangeTracking = [this](TObject* s) { OnLCControlChangeTracking(s); };
  cbLensClock->OnChange = [this](TObject* s) { cbLensClockChange(s); };
}

void TxfrmLumetrixMain::DesignVertexCalculator() {
  exp_vertexCalculator = AddSection(this, lytScrollContent, u"exp_vertexCalculator", u"Vertex Calculator", 248);
  exp_vertexCalculator->SetVisible(false);
  lblVCNote = AddNote(this, exp_vertexCalculator, u"lblVCNote",
                      u"To convert from the 'Spectacle Plane' to the 'Corneal Plane' enter a POSITIVE vertex distance.\n"
                      u"To convert from the 'Corneal Plane' to the 'Spectacle Plane' enter a NEGATIVE vertex distance.",
                      80, u"cbVC", cbVC);
  mcRxSP = AddGroup(this, AddRow(this, exp_vertexCalculator), u"mcRxSP", u"Spectacle Plane", true);
  AddRxFields(this, mcRxSP, RxSpecs(u"edtSphSP", u"edtCylSP", u"edtAxisSP", fmtCYLNEG), true,
              {&edtSphSP, &edtCylSP, &edtAxisSP});
  TLumetrixFieldRow* row = AddRow(this, exp_vertexCalculator);
  edtVertexDistance = AddEdit(this, row, {u"edtVertexDistance", u"Vertex Distance (mm)", fmtFLOAT}, true);
  edtVertexDistance->SetText(u"12");
  Columns(row, {edtVertexDistance, nullptr});
  mcRxCP = AddGroup(this, AddRow(this, exp_vertexCalculator), u"mcRxCP", u"Corneal Plane", false);
  AddRxFields(this, mcRxCP, RxSpecs(u"edtSphCP", u"edtCylCP", u"edtAxisCP", fmtCYL), false,
              {&edtSphCP, &edtCylCP, &edtAxisCP});
  for (TifmxEdit* e : {edtSphSP, edtCylSP, edtAxisSP, edtVertexDistance})
    e->OnExit = [this](TObject* s) { OnFVControlExit(s); };
  cbVC->OnChange = [this](TObject* s) { cbVCChange(s); };
}

void TxfrmLumetrixMain::DesignSpectacleVertexCalculator() {
  exp_SpectacleVertexCalculator =
      AddSection(this, lytScrollContent, u"exp_SpectacleVertexCalculator", u"Vertex Calculator", 213);
  TifmxExpander* section = exp_SpectacleVertexCalculator;
  lblSVCNote = AddNote(this, section, u"lblSVCNote",
                       u"Use the advanced options below to adjust the default start and end distances to determine "
                       u"your change in prescription. The calculator defaults to starting from 12 mm and converting it "
                       u"to the corneal plane at zero.",
                       80, u"cbSVC", cbSVC);
  ifmxMultiControl2 = AddGroup(this, AddRow(this, section), u"ifmxMultiControl2", u"Spectacle Plane", true);
  AddRxFields(this, ifmxMultiControl2, RxSpecs(u"edtSVCSphSP", u"edtSVCCylSP", u"edtSVCAxisSP", fmtCYLNEG), true,
              {&edtSVCSphSP, &edtSVCCylSP, &edtSVCAxisSP});
  ifmxMultiControl3 = AddGroup(this, AddRow(this, section), u"ifmxMultiControl3", u"Corneal Plane", false);
  AddRxFields(this, ifmxMultiControl3, RxSpecs(u"edtSVCSphCP", u"edtSVCCylCP", u"edtSVCAxisCP", fmtCYLNEG), false,
              {&edtSVCSphCP, &edtSVCCylCP, &edtSVCAxisCP});

  lblSVCAdvancedOptions = AddDesigned<TLabel>(this, section, u"lblSVCAdvancedOptions");
  lblSVCAdvancedOptions->SetAlign(TAlignLayout::Top);
  lblSVCAdvancedOptions->SetHeight(21);
  lblSVCAdvancedOptions->Margins().SetRect({kRowInset, 4, kRowInset, 4});
  lblSVCAdvancedOptions->SetStyledSettings({TStyledSetting::Family, TStyledSetting::Size, TStyledSetting::Style});
  lblSVCAdvancedOptions->TextSettings().SetFontColor(SectionHeaderColor);
  lblSVCAdvancedOptions->SetText(u"Advanced Options");
  lblSVCAdvancedOptions->SetHitTest(true);
  lblSVCAdvancedOptions->SetCursor(TCursor::crHandPoint);
  lblSVCAdvancedOptions->OnClick = [this](TObject* s) { lblSVCAdvancedOptionsClick(s); };
  // A stop of its own in the tab order, so the distances can be reached without a mouse.
  lblSVCAdvancedOptions->SetCanFocus(true);
  lblSVCAdvancedOptions->OnKeyDown = [this](TObject* s, fmx::Word& k, Char& c, fmx::TShiftState sh) {
    lblSVCAdvancedOptionsKeyDown(s, k, c, sh);
  };
  lblSVCAdvancedOptions->OnPaint = [this](TObject* s, TCanvas& c, const TRectF& r) {
    lblSVCAdvancedOptionsPaint(s, c, r);
  };
  // Room inside the label for the focus frame, the text staying where it was.
  lblSVCAdvancedOptions->Margins().SetLeft(lblSVCAdvancedOptions->Margins().Left() - kFocusFrameInset);
  lblSVCAdvancedOptions->OnApplyStyleLookup = [](TObject* s) {
    if (TText* text = static_cast<TLabel*>(s)->TextObject()) text->Margins().SetLeft(kFocusFrameInset);
  };
  lblSVCAdvancedOptions->OnEnter = [](TObject* s) { static_cast<TControl*>(s)->Repaint(); };
  lblSVCAdvancedOptions->OnExit = [](TObject* s) { static_cast<TControl*>(s)->Repaint(); };

  lltSVCDistanceSettings = AddDesigned<TLayout>(this, section, u"lltSVCDistanceSettings");
  lltSVCDistanceSettings->SetAlign(TAlignLayout::Top);
  lltSVCDistanceSettings->SetHeight(81);
  lltSVCDistanceSettings->SetVisible(false);
  TLumetrixFieldRow* row = AddRow(this, lltSVCDistanceSettings, kFieldHeight, 20);
  edtSVCVertexDistanceStart =
      AddEdit(this, row, {u"edtSVCVertexDistanceStart", u"Starting Distance (mm)", fmtFLOAT}, true);
  edtSVCVertexDistanceStart->SetText(u"12");
  edtSVCVertexDistanceEnd = AddEdit(this, row, {u"edtSVCVertexDistanceEnd", u"Ending Distance (mm)", fmtFLOAT}, true);
  edtSVCVertexDistanceEnd->SetText(u"0");
  Columns(row, {edtSVCVertexDistanceStart, edtSVCVertexDistanceEnd});

  for (TifmxEdit* e : {edtSVCSphSP, edtSVCCylSP, edtSVCAxisSP, edtSVCVertexDistanceStart, edtSVCVertexDistanceEnd})
    e->OnExit = [this](TObject* s) { OnSVCControlExit(s); };
  cbSVC->OnChange = [this](TObject* s) { cbSVCChange(s); };
}

void TxfrmLumetrixMain::DesignEdgeThickness() {
  exp_EdgeThickness = AddSection(this, lytScrollContent, u"exp_EdgeThickness", u"Edge Thickness Calculation", 280);
  TifmxExpander* section = exp_EdgeThickness;
  lblETNote = AddNote(this, section, u"lblETNote",
                      u"This calculation will permit you to see how changing various parameters will affect the edge "
                      u"thickness of a lens.",
                      48, u"cbET", cbET);
  TLumetrixFieldRow* first = AddRow(this, section);
  edtET_Dist = AddEdit(this, first, {u"edtET_Dist", u" MRP to Edge of Lens (mm)", fmtFLOAT}, true);
  edtET_Dist->SetHint(u"Distance from MRP to Furthest Edge of Lens");
  edtET_Dist->SetShowHint(true);
  edtET_SE = AddEdit(this, first, {u"edtET_SE", u"Spherical Equivalent", fmtSPHERE}, true);
  Columns(first, {edtET_Dist, edtET_SE});
  TLumetrixFieldRow* lens1 = AddRow(this, section);
  edtET_CT1 = AddEdit(this, lens1, {u"edtET_CT1", u"Center Thickness (mm)", fmtFLOAT}, true);
  edtET_ri1 = AddEdit(this, lens1, {u"edtET_ri1", u"Refractive Index", fmtFLOAT}, true);
  edtET_ET1 = AddEdit(this, lens1, {u"edtET_ET1", u"Edge Thickness", fmtFLOAT}, false);
  Columns(lens1, {edtET_CT1, edtET_ri1, edtET_ET1});
  TLabel* more = AddCaptionLabel(this, section, u"Additional parameters", TAlignLayout::Top);
  more->Margins().SetRect({kRowInset, kRowGap, kRowInset, 0});
  TLumetrixFieldRow* lens2 = AddRow(this, section);
  edtET_CT2 = AddEdit(this, lens2, {u"edtET_CT2", u"CT", fmtFLOAT}, true);
  edtET_ri2 = AddEdit(this, lens2, {u"edtET_ri2", u"RI", fmtFLOAT}, true);
  edtET_ET2 = AddEdit(this, lens2, {u"edtET_ET2", u"ET", fmtFLOAT}, false);
  Columns(lens2, {edtET_CT2, edtET_ri2, edtET_ET2});
  TLumetrixFieldRow* lens3 = AddRow(this, section);
  edtET_CT3 = AddEdit(this, lens3, {u"edtET_CT3", u"CT", fmtFLOAT}, true);
  edtET_ri3 = AddEdit(this, lens3, {u"edtET_ri3", u"RI", fmtFLOAT}, true);
  edtET_ET3 = AddEdit(this, lens3, {u"edtET_ET3", u"ET", fmtFLOAT}, false);
  Columns(lens3, {edtET_CT3, edtET_ri3, edtET_ET3});
  for (TifmxEdit* e : {edtET_Dist, edtET_CT1, edtET_ri1, edtET_SE, edtET_CT2, edtET_ri2, edtET_CT3, edtET_ri3})
    e->OnExit = [this](TObject* s) { OnETControlExit(s); };
  cbET->OnChange = [this](TObject* s) { cbETChange(s); };
}

void TxfrmLumetrixMain::DesignBicentricGrind() {
  exp_BicentricGrid = AddSection(this, lytScrollContent, u"exp_BicentricGrid", u"Bicentric Grind", 421);
  TifmxExpander* section = exp_BicentricGrid;
  lblBCNote = AddNote(this, section, u"lblBCNote",
                      u"When the anisometropia is sufficient enough, one should consider a bicentric grind "
                      u"(slab-off). Here you can calculate the vertical prismatic difference between lenses.",
                      65, u"cbBC", cbBC);
  mcBCRxOD = AddGroup(this, AddRow(this, section), u"mcBCRxOD", u"RX OD", true);
  AddRxFields(this, mcBCRxOD, RxSpecs(u"edtSphOD", u"edtCylOD", u"edtAxisOD", fmtCYL), true,
              {&edtSphOD, &edtCylOD, &edtAxisOD});
  mcBCRxOS = AddGroup(this, AddRow(this, section), u"mcBCRxOS", u"RX OS", true);
  AddRxFields(this, mcBCRxOS, RxSpecs(u"edtSphOS", u"edtCylOS", u"edtAxisOS", fmtCYL), true,
              {&edtSphOS, &edtCylOS, &edtAxisOS});
  TLumetrixFieldRow* eyes = AddRow(this, section);
  edtBG_Convergence = AddEdit(this, eyes, {u"edtBG_Convergence", u"Convergence Per Eye (mm)", fmtFLOAT}, true);
  edtBG_Distance = AddEdit(this, eyes, {u"edtBG_Distance", u"Distance Below OC (mm)", fmtFLOAT}, true);
  Columns(eyes, {edtBG_Convergence, edtBG_Distance});

  auto* rule = AddDesigned<TRectangle>(this, section, nullptr);
  rule->SetAlign(TAlignLayout::Top);
  rule->SetHeight(1);
  rule->Margins().SetRect({kRowInset, 16, kRowInset, 0});
  rule->Fill().SetColor(kRuleColor);
  rule->Stroke().SetKind(TBrushKind::None);
  TLabel* total = AddCaptionLabel(this, section, u"Total Vertical Prism", TAlignLayout::Top);
  total->Margins().SetRect({kRowInset, 6, kRowInset, 0});
  const struct {
    TifmxEdit*& Field;
    TFieldSpec Spec;
  } results[] = {{edtBG_R_TVP, {u"edtBG_R_TVP", u" OD"}},
                 {edtBG_L_TVP, {u"edtBG_L_TVP", u"OS"}},
                 {edtBG_Final, {u"edtBG_Final", u"Difference"}}};
  for (const auto& r : results) {
    TLumetrixFieldRow* row = AddRow(this, section);
    r.Field = AddEdit(this, row, r.Spec, false);
    Columns(row, {r.Field, nullptr});
  }
  for (TifmxEdit* e :
       {edtSphOD, edtCylOD, edtAxisOD, edtSphOS, edtCylOS, edtAxisOS, edtBG_Convergence, edtBG_Distance})
    e->OnExit = [this](TObject* s) { OnBCControlExit(s); };
  cbBC->OnChange = [this](TObject* s) { cbBCChange(s); };
}

void TxfrmLumetrixMain::DesignSpectacleMagnification() {
  exp_SpectacleMagnification =
      AddSection(this, lytScrollContent, u"exp_SpectacleMagnification", u"Spectacle Magnification", 344);
  TifmxExpander* section = exp_SpectacleMagnification;
  lblSMNote = AddNote(this, section, u"lblSMNote",
                      u"Enter the required parameters below to see the resultant spectacle magnification. By playing "
                      u"with the various parameters, you may be able to reduce the magnification difference between "
                      u"the eyes. \nCT = Center Thickness\nn = Index of refraction\nBase Curve is the dioptric power "
                      u"of the front surface of the lens",
                      150, u"cbSMNote", cbSMNote);
  ifmxMultiControl1 = AddGroup(this, AddRow(this, section, 76), u"ifmxMultiControl1", u"RX", true, 5, 2);
  // Each column holds its prompt and its widest value whole at the design width ("VD (mm)",
  // "-12.75", "1.498").
  const int ratios[] = {44, 48, 48, 36, 36};
  for (int c = 0; c < 5; ++c) ifmxMultiControl1->ColumnCollection()->Items(c)->SetRatio(ratios[c]);
  for (int r = 0; r < 2; ++r) ifmxMultiControl1->RowCollection()->Items(r)->SetMinSize(30);
  const struct {
    const char16_t* Prompt;
    TFmtType Format;
  } columns[] = {{u"Sphere", fmtSPHERE}, {u"VD (mm)", fmtF1}, {u"CT (mm)", fmtF1}, {u"n", fmtF3}, {u"BC", fmtF2}};
  TifmxEdit** eyes[2][5] = {{&edtOD_Sph, &edtOD_VD, &edtOD_CT, &edtOD_N, &edtOD_BC},
                            {&edtOS_Sph, &edtOS_VD, &edtOS_CT, &edtOS_N, &edtOS_BC}};
  const char16_t* names[2][5] = {{u"edtOD_Sph", u"edtOD_VD", u"edtOD_CT", u"edtOD_N", u"edtOD_BC"},
                                 {u"edtOS_Sph", u"edtOS_VD", u"edtOS_CT", u"edtOS_N", u"edtOS_BC"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) {
      TifmxEdit* e = AddGroupEdit(this, ifmxMultiControl1, {names[r][c], r == 0 ? columns[c].Prompt : u"",
                                                            columns[c].Format},
                                  true, c, r);
      e->OnExit = [this](TObject* s) { OnSMControlExit(s); };
      *eyes[r][c] = e;
    }

  // Each eye's row: its name, then the magnification and (on the first) the difference sharing
  // the rest.
  TLumetrixFieldRow* od = AddRow(this, section);
  TLabel* odCaption = AddCaptionLabel(this, od, u"OD", TAlignLayout::None);
  odCaption->SetSize({22, kFieldHeight});
  edtOD_Spec = AddEdit(this, od, {u"edtOD_Spec", u"Spectacle Magnification"}, false);
  edtOD_Spec->iStyleOptions().SetLabelMode(TiLabelMode::AlwaysOnTop);
  edtDiff = AddEdit(this, od, {u"edtDiff", u"Difference"}, false);
  edtDiff->iStyleOptions().SetLabelMode(TiLabelMode::AlwaysOnTop);
  od->AddCell(odCaption, 0);
  // The magnification's caption is twice as long as the difference's: shared alike, the two would
  // not stand side by side at the design width, and the difference would come between the eyes.
  od->AddCell(edtOD_Spec, 2, PromptFitWidth(edtOD_Spec));
  od->AddCell(edtDiff, 1, PromptFitWidth(edtDiff));
  TLumetrixFieldRow* os = AddRow(this, section);
  TLabel* osCaption = AddCaptionLabel(this, os, u"OS", TAlignLayout::None);
  osCaption->SetSize({22, kFieldHeight});
  edtOS_Spec = AddEdit(this, os, {u"edtOS_Spec", u""}, false);
  os->AddCell(osCaption, 0);
  // As wide as the magnification above it: where that row stands the difference on a line of its
  // own, the blank beside this one goes too.
  os->AddCell(edtOS_Spec, 2, PromptFitWidth(edtOD_Spec));
  os->AddCell(nullptr, 1, PromptFitWidth(edtDiff));
  cbSMNote->OnChange = [this](TObject* s) { cbSMNoteChange(s); };
}

void TxfrmLumetrixMain::DesignOverRx() {
  exp_OverRx = AddSection(this, lytScrollContent, u"exp_OverRx", u"Over Rx", 236);
  TifmxExpander* section = exp_OverRx;
  lblOverRx = AddNote(this, section, u"lblOverRx",
                      u"Calculate the result of combining two sphero-cylindrical lenses. \nUseful when doing an "
                      u"over-refraction of a toric trial contact lens. \n",
                      65, u"cbOverRx", cbOverRx);
  const struct {
    const char16_t* Caption;
    const char16_t* Group;
    const char16_t* Prompt;
    bool Input;
    TifmxMultiControl*& Control;
    std::array<TFieldSpec, 3> Specs;
    std::array<TifmxEdit**, 3> Fields;
  } groups[] = {
      {u"Lens 1", u"mcOverRx1", u"Rx", true, mcOverRx1,
       RxSpecs(u"edtSphORL1", u"edtCylORL1", u"edtAxisORL1", fmtCYLNEG), {&edtSphORL1, &edtCylORL1, &edtAxisORL1}},
      {u"Lens 2", u"mcOverRx2", u"", true, mcOverRx2,
       RxSpecs(u"edtSphORL2", u"edtCylORL2", u"edtAxisORL2", fmtCYLNEG), {&edtSphORL2, &edtCylORL2, &edtAxisORL2}},
      {u"", u"ifmxMultiControl4", u"Result", false, ifmxMultiControl4,
       RxSpecs(u"edtSphORResult", u"edtCylORResult", u"edtAxisORResult", fmtCYLNEG),
       {&edtSphORResult, &edtCylORResult, &edtAxisORResult}},
  };
  for (const auto& g : groups) {
    TLumetrixFieldRow* row = AddRow(this, section);
    // The caption stays beside the fields when a validation line makes the row taller.
    TLabel* caption = AddCaptionLabel(this, row, g.Caption, TAlignLayout::None);
    caption->SetSize({56 - kRowGap, kFieldHeight});
    row->AddCell(caption, 0);
    g.Control = AddGroup(this, row, g.Group, g.Prompt, g.Input);
    AddRxFields(this, g.Control, g.Specs, g.Input, g.Fields);
  }
  for (TifmxEdit* e : {edtSphORL1, edtCylORL1, edtAxisORL1, edtSphORL2, edtCylORL2, edtAxisORL2})
    e->OnChangeTracking = [this](TObject* s) { edtOverRxChangeTracking(s); };
  for (TifmxEdit* e : {edtCylORL1, edtCylORL2}) e->OnExit = [this](TObject* s) { OnCylExit(s); };
  cbOverRx->OnChange = [this](TObject* s) { cbOverRxChange(s); };
}
