/*
 * Turns key presses, program writes and focus changes into reads and writes of the edit's text,
 * with TifmxEditModel holding the validators and the shared editing state. Numbers pass through
 * text in the current format, so stepping and AsNumber go by the same SetiValue path as any
 * written value. DoEnter saves the value that Escape later restores, and DoExit commits, then
 * reports the first error once its steps have run. uTifmxEdit_Initialize registers the styled
 * presentation under the name that DefinePresentationName gives for a styled control.
 */
#include "fmx/base/uTifmxEdit.h"

#include <exception>

#include "base/utils/bUtils.h"
#include "base/utils/iUtils.h"
#include "fmx/base/uTifmxEdit.Style.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/rtl/SysDates.h"

namespace {

const String StyledPresentationName = u"ifmxEdit-Styled";

// Names are pushed in ordinal order from 0, so the index of a name is the value of its TFmtType.
TEnumInfo FmtTypeInfo() {
  TEnumInfo info{u"TFmtType", {}};
  for (int i = 0; i < FmtTypeCount; ++i) info.Names.push_back(FmtTypeIdent(TFmtType(i)));
  return info;
}

// In these formats the keypad's plus and minus are left to be typed as characters, although
// GetStepSize gives them a step.
bool IsKeypadSignedFormat(TFmtType aFmt) { return aFmt == fmtSPHERE || aFmt == fmtCYL || aFmt == fmtPRISM; }

}  // namespace

TifmxCustomEdit::TifmxCustomEdit(TComponent* aOwner) : TifmxCustomEdit(aOwner, std::make_unique<TifmxEditModel>(this)) {}

TifmxCustomEdit::TifmxCustomEdit(TComponent* aOwner, std::unique_ptr<TifmxEditModel> aModel)
    : fmx::TCustomEdit(aOwner, std::move(aModel)), FModel(GetModel<TifmxEditModel>()) {
  // Called for its side effect: the first edit constructed registers the published properties.
  PublishedClass();
  // Selecting all on entering is iHighlightText's, not the layer's.
  SetAutoSelect(false);
  FPositiveColor = TextSettings().FontColor();
  // With both colours equal the sign makes no visible difference until iNegColor is set.
  FNegativeColor = FPositiveColor;
  FModel->EditCommon().InitializeEditable();
}

TifmxCustomEdit::~TifmxCustomEdit() = default;

const TPublishedClass& TifmxCustomEdit::PublishedClass() {
  using C = TifmxCustomEdit;
  // A function-local static, so the registration runs once and later calls return the same
  // reference.
  static const TPublishedClass& published =
      RegisterPublished<C, fmx::TCustomEdit>(u"TifmxCustomEdit", [](TPublishedBuilder<C>& p) {
        p.AddString(u"iValue", &C::GetiValue, &C::SetiValue)
            .AddEnum(u"iFMTType", FmtTypeInfo(), &C::GetiFMTType, &C::SetiFMTType)
            .AddClass(u"iBase", &C::iBase, &C::SetiBase)
            .AddClass(u"iFilter", &C::iFilter, &C::SetiFilter)
            .AddBoolean(u"iHighlightText", &C::iHighlightText, &C::SetiHighlightText)
            .AddBoolean(u"iValidateOnExit", &C::iValidateOnExit, &C::SetiValidateOnExit)
            .AddBoolean(u"Required", &C::Required, &C::SetRequired)
            .AddClass(u"iStyleOptions", [](C& c) { return &c.iStyleOptions(); }, &C::SetiStyleOptions)
            .AddBoolean(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly)
            .AddInteger(u"iNegColor", &C::iNegColor, &C::SetiNegColor);
      });
  return published;
}

// --- Value protocol ----------------------------------------------------------------------------

String TifmxCustomEdit::GetiValue() { return Text(); }

void TifmxCustomEdit::SetiValue(const String& aValue) { SetText(FModel->EditCommon().DefaultSetiValue(aValue)); }

TFmtType TifmxCustomEdit::GetiFMTType() { return FModel->FMTValidator().GetFMTType(); }

void TifmxCustomEdit::SetiFMTType(TFmtType aValue) { FModel->FMTValidator().SetFMTType(aValue); }

double TifmxCustomEdit::AsNumber() { return StrToNumber(GetiValue(), GetiFMTType()); }

void TifmxCustomEdit::SetAsNumber(double aValue) {
  const String text = NumberToStr(GetiFMTType(), aValue);
  // Compares texts, not numbers: a value that formats to what is already shown causes no write,
  // but the colour below is still set.
  if (text != GetiValue()) SetiValue(text);
  // Zero counts as positive. With iNegColor set, -0.25 takes the negative colour and 0 returns to
  // the font colour captured in the constructor.
  TextSettings().SetFontColor(aValue < 0 && FNegativeColor != 0 ? FNegativeColor : FPositiveColor);
}

void TifmxCustomEdit::SetReadOnly(bool aReadOnly) {
  fmx::TCustomEdit::SetReadOnly(aReadOnly);
  iBase()->SetEditable(!aReadOnly);
  if (aReadOnly) FModel->Validation().IssuesUntracked().Clear();
}

double TifmxCustomEdit::GetStepSize() {
  const TFmtType fmt = GetiFMTType();
  // A day is 1.0, so 1/96 of it is 24 * 60 / 96 = 15 minutes.
  if (fmt == fmtTIME) return 1.0 / 96;
  // Relies on the order of TFmtType: whatever lies between fmtSPHERE and fmtPRISM takes this step
  // too.
  if (fmt >= fmtSPHERE && fmt <= fmtPRISM) return 0.25;
  if (fmt == fmtAXIS) return 1;
  return 0;
}

int TifmxCustomEdit::QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) {
  // The caster must run on the edit common, since that object implements these interfaces and the
  // control does not.
  if (iid == GetGUID<IqarnFilter>() || iid == GetGUID<IqarnBase>())
    return FModel->EditCommon().QueryInterface(iid, caster, out);
  return fmx::TCustomEdit::QueryInterface(iid, caster, out);
}

fmx::TSizeF TifmxCustomEdit::GetDefaultSize() const { return TifmxEditStyleCommon::DefaultSize(); }

fmx::TFmxObject* TifmxCustomEdit::CreatePresentationStyle() {
  return TifmxEditStyleCommon::CreateStyleObject([](fmx::TControl* aEditLayout) {
    TifmxEditShape::CreateCombined(nullptr)->SetParent(aEditLayout);
    auto* content = Create<fmx::TLayout>(nullptr);
    content->SetStyleName(u"content");
    content->SetAlign(fmx::TAlignLayout::Client);
    content->Margins().SetRect({8, 13, 2, 5});
    content->SetParent(aEditLayout);
    TifmxEditStyleCommon::CreateButtonsLayout(nullptr)->SetParent(aEditLayout);
  });
}

// The styled name has to be the constant used for registration, or the factory would not find the
// presentation.
String TifmxCustomEdit::DefinePresentationName() const {
  return ControlType() == fmx::TControlType::Styled ? StyledPresentationName : String(u"ifmxEdit-Platform");
}

void TifmxCustomEdit::Paint() {
  fmx::TCustomEdit::Paint();
  if (!ComponentState().Contains(csDesigning) || Locked()) return;
  if (fmx::TCanvas* canvas = Canvas()) TifmxEditStyleCommon::PaintDesignBorder(*this, *canvas);
}

// --- Keys ----------------------------------------------------------------------------------------

void TifmxCustomEdit::KeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) {
  // Comes before the read-only test, so the arrows collapse a selection in a read-only edit as
  // well.
  if (UseDefaultKeyDown() && ApplyDefaultKeyDown(*FModel, Key, KeyChar, Shift)) return;
  if (ReadOnly()) {
    fmx::TCustomEdit::KeyDown(Key, KeyChar, Shift);
    return;
  }
  // Only the keypad's own Add and Subtract step: the main keyboard's "+" and "-" always type.
  const double step = GetStepSize();
  // Both the character and the key code must match. For example, fmtAXIS at 90 with keypad Add
  // gives 90 + 1 * 1 = 91, while fmtSPHERE falls through and types the sign.
  if (step != 0 && (KeyChar == u'+' || KeyChar == u'-') && fmx::TRoot::KeyFromKeypad() &&
      (Key == fmx::vk::Add || Key == fmx::vk::Subtract) && !IsKeypadSignedFormat(GetiFMTType())) {
    const double direction = Key == fmx::vk::Add ? 1 : -1;
    SetAsNumber(AsNumber() + step * direction);
    // Cleared before the inherited call, so the plus or minus is not also typed over the text
    // selected below.
    Key = 0;
    KeyChar = 0;
    SelectAll();
    fmx::TCustomEdit::KeyDown(Key, KeyChar, Shift);
    return;
  }
  // Needs an empty field and no modifier; only fmtTIME fills in the current time and consumes the
  // key.
  if (Key == fmx::vk::Insert && Shift.Empty() && Text().empty()) {
    if (GetiFMTType() == fmtTIME) {
      SetiValue(FormatDateTime(u"hh:nn AM/PM", Now()));
      Key = 0;
    }
    fmx::TCustomEdit::KeyDown(Key, KeyChar, Shift);
    return;
  }
  if (Key == fmx::vk::Escape) {
    // Restores the value saved by DoEnter. The key is not cleared, so the inherited handling still
    // sees Escape.
    SetiValue(iBase()->GetOldValue());
  } else if (Key == fmx::vk::Return && Shift == fmx::TShiftState{fmx::ssCtrl}) {
    // Stays on until the next DoEnter switches it off again.
    FModel->FMTValidator().SetIgnoreAutoCap(true);
    Key = 0;
  } else if (KeyChar != 0 && !iFilter()->IsValidChar(KeyChar)) {
    Key = 0;
    KeyChar = 0;
  }
  fmx::TCustomEdit::KeyDown(Key, KeyChar, Shift);
}

// --- Focus ---------------------------------------------------------------------------------------

void TifmxCustomEdit::DoEnter() {
  FLastInvalidValue.clear();
  FModel->FMTValidator().SetIgnoreAutoCap(false);
  fmx::TCustomEdit::DoEnter();
  // Runs after the inherited call, so a value written by an OnEnter handler is the one saved for
  // Escape.
  if (FModel->EditCommon().DefaultDoEnter(GetiValue())) SelectAll();
}

void TifmxCustomEdit::DoExit() {
  // Each step runs also after an earlier one raised, so a field never keeps its focused look
  // or misses its OnExit once the focus has gone; the first error is reported afterwards.
  std::exception_ptr error;
  auto attempt = [&error](auto&& aStep) {
    try {
      aStep();
    } catch (...) {
      // Keeps the first error only; a later one is dropped.
      if (!error) error = std::current_exception();
    }
  };
  attempt([this] { CommitOnExit(); });
  // Calls the grandparent's DoExit directly, because the commit and the presentation's exit are
  // separate attempts here.
  attempt([this] { fmx::TPresentedControl::DoExit(); });
  attempt([this] { PresentationExit(); });
  if (!error) {
    FLastInvalidValue.clear();
    FModel->EditCommon().DefaultDoExit();
    return;
  }
  try {
    // Rethrown only to learn its type. The handlers below let nothing out, and the stored pointer
    // still holds the error for ReportExitError.
    std::rethrow_exception(error);
  } catch (const EiValidationException&) {
    // Leaving twice with the same invalid value complains once.
    const String value = GetiValue();
    if (value == FLastInvalidValue) {
      FModel->EditCommon().DefaultDoExit();
      return;
    }
    FLastInvalidValue = value;
  } catch (...) {
  }
  ReportExitError(error);
}

// With a root the error waits until the focus move is over. Without one it is thrown from here and
// leaves DoExit.
void TifmxCustomEdit::ReportExitError(std::exception_ptr aError) {
  if (fmx::TRoot* root = Root()) {
    root->RaiseAfterFocusMove(std::move(aError));
    return;
  }
  std::rethrow_exception(aError);
}

// --- Unit ------------------------------------------------------------------------------------------

void uTifmxEdit_Initialize() {
  fmx::TPresentationProxyFactory::Register(
      StyledPresentationName, [](fmx::TPresentedControl& aControl, fmx::TDataModel& aModel) -> fmx::TStyledPresentation* {
        auto* model = dynamic_cast<TifmxEditModel*>(&aModel);
        // A model of another class gets no presentation, because TifmxStyledEdit needs the members
        // of TifmxEditModel.
        return model ? Create<TifmxStyledEdit>(&aControl, model) : nullptr;
      });
}

void uTifmxEdit_Finalize() { fmx::TPresentationProxyFactory::Unregister(StyledPresentationName); }
