// The sections' handlers: each reads its inputs' texts, runs its computation of uOptometry and
// writes the result fields. Live sections run on every change of an input's text, exit sections
// when an input is left (its text already validated and formatted by then). Every input's
// validation says so when its text holds no number of its format or lies outside its range, and
// a computation refuses every input whose field shows a message (uOptometry's reading of an
// input). A decimal comma typed or pasted is taken as the decimal point.
#include "app/uxfrmLumetrixMain.h"

#include <algorithm>

#include "base/utils/uIiValidator.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysExceptions.h"

namespace {

// The step of an input's validation before its value format: a text that holds no number of the
// format, though the format would pass it on (kept as typed without a word, or made into a
// number it does not hold), or a number outside the input's range is an error, so the chain
// stops there and the text stays as typed.
class TInputValidator : public TInterfacedObject, public IiValidator<String> {
 public:
  TInputValidator(TifmxEdit* aField, TInputRange aRange) : FField(aField), FRange(aRange) {}
  String Validate(const String& Value, TiValidationIssueList& aIssues) override {
    if (const std::optional<String> message = InputMessage(Value, FField->GetiFMTType(), FRange))
      aIssues.Add(TiValidationIssue::CreateError(*message));
    return Value;
  }

 private:
  TifmxEdit* FField;  // owns the chain, and so this step
  TInputRange FRange;
};

// A decimal comma, as half of the world writes it, is the decimal mark: left as typed, the
// formats would read "-2,00" as -200.00 or drop the comma.
constexpr Char kDecimalComma = u',';

void TakeDecimalComma(TifmxEdit& aField) {
  TqarnFilter& filter = *aField.iFilter();
  if (!filter.IsValidChar(kDecimalComma)) filter.SetAllowList(filter.GetAllowList() + kDecimalComma);
  aField.OnValidating = [](TObject*, String& aText) {
    std::replace(aText.begin(), aText.end(), kDecimalComma, FormatSettings.DecimalSeparator);
  };
}

// Runs aCompute into aOut, which it fills with the section's cleared results first; aWrite puts
// what aOut holds into the fields whether aCompute returned or raised, and the error goes on.
template <class T, class C, class W>
void ComputeAndWrite(T& aOut, C&& aCompute, W&& aWrite) {
  try {
    aCompute(aOut);
  } catch (...) {
    aWrite(aOut);
    throw;
  }
  aWrite(aOut);
}

// Runs a live section's computation; should the runtime's math errors reach it, the section's
// results are emptied (aClear), never left as they were, and no message interrupts typing.
template <class F, class C>
void WhileTyping(F&& aCompute, C&& aClear) {
  try {
    aCompute();
  } catch (const EMathError&) {
    aClear();
  }
}

}  // namespace

TInputRange TxfrmLumetrixMain::RangeOf(const TifmxEdit* aField) const {
  const std::pair<TifmxEdit* const TxfrmLumetrixMain::*, TInputRange> ranges[] = {
      {&TxfrmLumetrixMain::edtKReading, kKeratometerRange},
      {&TxfrmLumetrixMain::edtRadiusofCurvature, kKeratometerRange},
      {&TxfrmLumetrixMain::edtRefractiveIndex, kRefractiveIndexRange},
      {&TxfrmLumetrixMain::edtSVCVertexDistanceStart, kVertexDistanceRange},
      {&TxfrmLumetrixMain::edtSVCVertexDistanceEnd, kVertexDistanceRange},
      {&TxfrmLumetrixMain::edtET_Dist, kEdgeDistanceRange},
      {&TxfrmLumetrixMain::edtET_CT1, kCenterThicknessRange},
      {&TxfrmLumetrixMain::edtET_CT2, kCenterThicknessRange},
      {&TxfrmLumetrixMain::edtET_CT3, kCenterThicknessRange},
      {&TxfrmLumetrixMain::edtET_ri1, kRefractiveIndexRange},
      {&TxfrmLumetrixMain::edtET_ri2, kRefractiveIndexRange},
      {&TxfrmLumetrixMain::edtET_ri3, kRefractiveIndexRange},
      {&TxfrmLumetrixMain::edtBG_Convergence, kConvergenceRange},
      {&TxfrmLumetrixMain::edtOD_VD, kVertexDistanceRange},
      {&TxfrmLumetrixMain::edtOS_VD, kVertexDistanceRange},
      {&TxfrmLumetrixMain::edtOD_CT, kCenterThicknessRange},
      {&TxfrmLumetrixMain::edtOS_CT, kCenterThicknessRange},
      {&TxfrmLumetrixMain::edtOD_N, kRefractiveIndexRange},
      {&TxfrmLumetrixMain::edtOS_N, kRefractiveIndexRange},
  };
  for (const auto& [field, range] : ranges)
    if (this->*field == aField) return range;
  return TInputRange::AnyNumber;
}

void TxfrmLumetrixMain::PrepareInputs() {
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* field = dynamic_cast<TifmxEdit*>(Components(i));
    if (!field || field->ReadOnly()) continue;
    TakeDecimalComma(*field);
    TiValidationModel<String>& validation = field->Model()->Validation();
    const IPtr<IiValidator<String>> format(&field->Model()->FMTValidator());
    int at = validation.Validators().IndexOf(format);
    if (at < 0) at = 0;
    validation.Validators().Insert(at, MakeInterfaced<IiValidator<String>, TInputValidator>(field, RangeOf(field)));
  }
}

template <class F>
void TxfrmLumetrixMain::Guarded(F&& aAction) {
  if (FUpdating) return;
  FUpdating = true;
  try {
    aAction();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

TRxTexts TxfrmLumetrixMain::TextsOf(const TRxFields& aFields) {
  return {aFields[0]->Text(), aFields[1]->Text(), aFields[2]->Text()};
}

void TxfrmLumetrixMain::WriteTexts(const TRxFields& aFields, const TRxTexts& aTexts) {
  aFields[0]->SetText(aTexts.Sph);
  aFields[1]->SetText(aTexts.Cyl);
  aFields[2]->SetText(aTexts.Axis);
}

// --- Keratometer reading and radius (live, guarded) ------------------------------------------------

void TxfrmLumetrixMain::edtKReadingChangeTracking(TObject*) {
  Guarded([this] {
    WhileTyping([this] { edtRadiusofCurvature->SetText(RadiusFromKReading(edtKReading->Text())); },
                [this] { edtRadiusofCurvature->SetText(String()); });
  });
}

void TxfrmLumetrixMain::edtRadiusofCurvatureChangeTracking(TObject*) {
  Guarded([this] {
    WhileTyping([this] { edtKReading->SetText(KReadingFromRadius(edtRadiusofCurvature->Text())); },
                [this] { edtKReading->SetText(String()); });
  });
}

// --- Cylinder transposition (live, guarded) --------------------------------------------------------

void TxfrmLumetrixMain::UpdateTransposedRx(const TRxFields& aSource, TifmxMultiControl* aSourceGroup,
                                           const TRxFields& aTarget, TifmxMultiControl* aTargetGroup) {
  std::optional<TTransposition> transposed;
  WhileTyping([&] { transposed = TransposedRx(TextsOf(aSource)); }, [&] { transposed.reset(); });
  // Without a transposition the other form is emptied: it would show another prescription.
  if (!transposed) {
    WriteTexts(aTarget, TRxTexts{});
    return;
  }
  WriteTexts(aTarget, transposed->Target);
  aSourceGroup->SetTextPrompt(transposed->SourcePrompt);
  aTargetGroup->SetTextPrompt(transposed->TargetPrompt);
}

void TxfrmLumetrixMain::edtCylPlusChangeTracking(TObject*) {
  Guarded([this] {
    UpdateTransposedRx({edtSphPlus, edtCylPlus, edtAxisPlus}, mcRxPlus, {edtSphMinus, edtCylMinus, edtAxisMinus},
                       mcRxMinus);
  });
}

void TxfrmLumetrixMain::edtCylMinusChangeTracking(TObject*) {
  Guarded([this] {
    UpdateTransposedRx({edtSphMinus, edtCylMinus, edtAxisMinus}, mcRxMinus, {edtSphPlus, edtCylPlus, edtAxisPlus},
                       mcRxPlus);
  });
}

void TxfrmLumetrixMain::OnCylExit(TObject* Sender) {
  auto* field = dynamic_cast<TifmxEdit*>(Sender);
  if (!field) return;
  if (const std::optional<String> text = CylinderExitText(field->Text(), field->GetiFMTType())) field->SetText(*text);
}

// --- Lens clock (live) -----------------------------------------------------------------------------

void TxfrmLumetrixMain::OnLCControlChangeTracking(TObject*) {
  edtLensSurface->SetText(TrueSurfacePower(edtMeasuredCurve->Text(), edtRefractiveIndex->Text()));
}

// --- Vertex distance (on exit) ---------------------------------------------------------------------

void TxfrmLumetrixMain::OnFVControlExit(TObject*) {
  const TSignedVertexInput in{TextsOf({edtSphSP, edtCylSP, edtAxisSP}), edtVertexDistance->Text()};
  TRxTexts out;
  ComputeAndWrite(
      out, [&](TRxTexts& o) { SignedVertexRx(in, o); },
      [this](const TRxTexts& o) { WriteTexts({edtSphCP, edtCylCP, edtAxisCP}, o); });
}

void TxfrmLumetrixMain::OnSVCControlExit(TObject*) {
  const TStartEndVertexInput in{TextsOf({edtSVCSphSP, edtSVCCylSP, edtSVCAxisSP}), edtSVCVertexDistanceStart->Text(),
                                edtSVCVertexDistanceEnd->Text()};
  TRxTexts out;
  ComputeAndWrite(
      out, [&](TRxTexts& o) { StartEndVertexRx(in, o); },
      [this](const TRxTexts& o) { WriteTexts({edtSVCSphCP, edtSVCCylCP, edtSVCAxisCP}, o); });
}

// --- Edge thickness (on exit) ----------------------------------------------------------------------

void TxfrmLumetrixMain::OnETControlExit(TObject*) {
  const TEdgeThicknessInput in{edtET_Dist->Text(),
                               edtET_SE->Text(),
                               {TEdgeLens{edtET_CT1->Text(), edtET_ri1->Text()},
                                TEdgeLens{edtET_CT2->Text(), edtET_ri2->Text()},
                                TEdgeLens{edtET_CT3->Text(), edtET_ri3->Text()}}};
  std::array<String, 3> out;
  ComputeAndWrite(
      out, [&](std::array<String, 3>& o) { EdgeThickness(in, o); },
      [this](const std::array<String, 3>& o) {
        edtET_ET1->SetText(o[0]);
        edtET_ET2->SetText(o[1]);
        edtET_ET3->SetText(o[2]);
      });
}

// --- Bicentric grind (on exit) ---------------------------------------------------------------------

void TxfrmLumetrixMain::OnBCControlExit(TObject*) {
  const TBicentricResults results = BicentricGrind({TextsOf({edtSphOD, edtCylOD, edtAxisOD}),
                                                    TextsOf({edtSphOS, edtCylOS, edtAxisOS}),
                                                    edtBG_Convergence->Text(), edtBG_Distance->Text()});
  edtBG_R_TVP->SetText(results.Right);
  edtBG_L_TVP->SetText(results.Left);
  edtBG_Final->SetText(results.Difference);
}

// --- Spectacle magnification (on exit) -------------------------------------------------------------

void TxfrmLumetrixMain::OnSMControlExit(TObject*) {
  const TMagnificationResults results = SpectacleMagnification(
      {edtOD_Sph->Text(), edtOD_VD->Text(), edtOD_CT->Text(), edtOD_N->Text(), edtOD_BC->Text()},
      {edtOS_Sph->Text(), edtOS_VD->Text(), edtOS_CT->Text(), edtOS_N->Text(), edtOS_BC->Text()});
  edtOD_Spec->SetText(results.Right);
  edtOS_Spec->SetText(results.Left);
  edtDiff->SetText(results.Difference);
}

// --- Over-refraction (live) ------------------------------------------------------------------------

void TxfrmLumetrixMain::edtOverRxChangeTracking(TObject*) {
  WriteTexts({edtSphORResult, edtCylORResult, edtAxisORResult},
             CombinedRx(TextsOf({edtSphORL1, edtCylORL1, edtAxisORL1}), TextsOf({edtSphORL2, edtCylORL2, edtAxisORL2})));
}
