/*
 * Builds a window that shows the live objects of another form as a tree, lists the members of the
 * selected one, edits a control's bounds, spacing and alignment, and shows the first rows of a
 * dataset. The target form, the selected and hovered objects, the filter and two switches are
 * tracked values: event handlers write them, and the autoruns registered at the end of DesignForm
 * redraw whatever reads them. A timer compares the form's present objects with those last shown
 * and rebuilds the tree when they differ. Initialization installs the hooks that open the
 * inspector, and finalization removes them before it destroys the window.
 */
#include "fmx/base/uTifmxFormInspector.h"

#include <algorithm>
#include <memory>

#include "base/utils/iTypes.h"
#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTiEnumerableDataLink.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxLogInspector.h"
#include "fmx/base/uTifmxSnackbar.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/db/DBDataSet.h"
#include "platform/db/DBDataSource.h"
#include "platform/fmx/core/FmxFormText.h"
#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysParse.h"
#include "platform/rtl/SysRtti.h"

namespace {

// Both colours are translucent (alpha 0xBB and 0x7A), so the highlighted control can still be seen
// through them.
constexpr fmx::TAlphaColor kHighlightStroke = 0xBB206200u;
constexpr fmx::TAlphaColor kHighlightFill = 0x7A42CA00u;
// The window's client size: the tree (320 and its splitter) and the sizing fields (526).
constexpr float kWidth = 854, kHeight = 677;
// The object tree stops this deep: a window's tree is shallow, a cycle through owners is not.
constexpr int kMaxTreeDepth = 64;

// The reference is weak because the application owns the window: once that is destroyed, Get
// returns null and Shared builds a new one instead of handing out a dead pointer.
TWeak<TifmxFormInspector>& SharedInspector() {
  static TWeak<TifmxFormInspector> inspector;
  return inspector;
}

// Name + ": " + class when named; "style " + style name + ": " + class for a style part; else
// the class.
String ObjectItemText(TObject& aObject) {
  auto* component = dynamic_cast<TComponent*>(&aObject);
  if (component && !component->Name().empty()) return component->Name() + u": " + aObject.ClassName();
  if (auto* fmxObject = dynamic_cast<fmx::TFmxObject*>(&aObject); fmxObject && !fmxObject->StyleName().empty())
    return u"style " + fmxObject->StyleName() + u": " + aObject.ClassName();
  return aObject.ClassName();
}

// What the tree lists under an object: an FMX object's children, then the components it owns
// that are neither FMX objects nor a dataset's fields.
std::vector<TObject*> ChildObjects(TObject& aObject) {
  std::vector<TObject*> children;
  if (auto* fmxObject = dynamic_cast<fmx::TFmxObject*>(&aObject))
    for (fmx::TFmxObject* child : fmxObject->Children()) children.push_back(child);
  if (auto* component = dynamic_cast<TComponent*>(&aObject))
    for (int i = 0; i < component->ComponentCount(); ++i) {
      TComponent* owned = component->Components(i);
      // An owned FMX object that is also a child was already added by the loop above; skipping FMX
      // objects here keeps it from being listed twice.
      if (!dynamic_cast<fmx::TFmxObject*>(owned) && !dynamic_cast<TField*>(owned)) children.push_back(owned);
    }
  return children;
}

// ShowSizing indexes this list with a control's Align value and btnApplySizingClick casts a found
// index back to the enumeration, so a name's position has to equal its ordinal.
const std::vector<String>& AlignNames() { return TEnumTraits<fmx::TAlignLayout>::Info().Names; }

// StrToFloat raises an exception for text that is no number; btnApplySizingClick relies on that to
// stop before it changes the control.
float NumberOf(TifmxEdit* aEdit) { return float(StrToFloat(aEdit->Text())); }

String NumberText(float aValue) { return FloatToStr(double(aValue)); }

}  // namespace

// --- TifmxTargetRectangle ---------------------------------------------------------------------------

TifmxTargetRectangle::TifmxTargetRectangle(TComponent* aOwner) : fmx::TShape(aOwner) {}

void TifmxTargetRectangle::SetTargetRect(const fmx::TRectF& aValue) {
  if (FTargetRect == aValue) return;
  FTargetRect = aValue;
  Repaint();
}

void TifmxTargetRectangle::Paint() {
  fmx::TCanvas* canvas = Canvas();
  if (!canvas) return;
  // Applying the brushes changes the canvas, so its state is saved here and restored at the end to
  // keep them out of whatever is painted next.
  const std::unique_ptr<fmx::TCanvasSaveState> state = canvas->SaveState();
  ApplyBrushes(*canvas);
  const fmx::TRectF all = LocalRect();
  const float opacity = AbsoluteOpacity();
  if (HasStroke()) {
    // The lines run across the whole shape, so a small target is easy to find. In an 800 x 600
    // shape a target from (100, 50) to (300, 90) gives vertical lines at x 100 and 300 and
    // horizontal ones at y 50 and 90, and the fill covers the 200 x 40 where they cross.
    for (float x : {FTargetRect.Left, FTargetRect.Right}) canvas->DrawLine({x, all.Top}, {x, all.Bottom}, opacity);
    for (float y : {FTargetRect.Top, FTargetRect.Bottom}) canvas->DrawLine({all.Left, y}, {all.Right, y}, opacity);
  }
  if (HasFill()) canvas->FillRect(FTargetRect, 0, 0, fmx::AllCorners, opacity);
  canvas->RestoreState(*state);
}

// --- TifmxFormInspector: life -----------------------------------------------------------------------

TifmxFormInspector* TifmxFormInspector::Shared() {
  if (TifmxFormInspector* inspector = SharedInspector().Get()) return inspector;
  auto* inspector = Create<TifmxFormInspector>(&fmx::Application.Get());
  SharedInspector() = inspector;
  return inspector;
}

TifmxFormInspector* TifmxFormInspector::SharedIfAny() { return SharedInspector().Get(); }

TifmxFormInspector::TifmxFormInspector(TComponent* aOwner) : fmx::TForm(aOwner) {}

TifmxFormInspector::~TifmxFormInspector() {
  // The comparison keeps the destruction of some other instance from clearing the reference to the
  // shared one.
  if (SharedInspector().Get() == this) SharedInspector().Reset();
}

void TifmxFormInspector::BeforeDestruction() {
  // The autorun bodies capture this and use the inspector's controls, so they are cancelled before
  // anything they touch is torn down.
  for (const IPtr<IiAutorunToken>& token : FAutorunTokens) token->Cancel();
  FAutorunTokens.clear();
  // The highlight lives on the inspected window: it goes before the inspector does.
  FreeHighlight();
  fmx::TForm::BeforeDestruction();
}

void TifmxFormInspector::DesignForm() {
  using fmx::TAlignLayout;
  SetName(u"frmFormInspector");
  SetCaption(u"Form Inspector");
  SetClientSize(kWidth, kHeight);
  SetPosition(fmx::TFormPosition::ScreenCenter);
  SetFill(TifmxAppearance::FieldBackgroundColor());
  OnClose = [this](TObject*, fmx::TCloseAction& aAction) {
    // A close that was turned into caNone leaves the window open, so its selection and the form's
    // selecting mode must stay as they are.
    if (aAction == fmx::caNone) return;
    tvObjects->SetSelected(nullptr);
    IPtr<IifmxInspectableForm> inspectable;
    if (fmx::TCommonCustomForm* target = TargetForm(); target && target->GetInterface(inspectable))
      inspectable->SetInspectorSelecting(false);
  };

  tmrRefresh = Create<fmx::TTimer>(this);
  tmrRefresh->SetInterval(RefreshIntervalMs);
  // Only while shown: a hidden inspector has no tree to keep current.
  tmrRefresh->OnTimer = [this](TObject*) {
    if (Visible()) RefreshTree();
  };

  lytButtons = Create<TifmxLinearLayout>(this);
  lytButtons->SetName(u"lytButtons");
  lytButtons->SetDirection(TiDirection::Horizontal);
  lytButtons->SetGap(8);
  lytButtons->Padding().SetRect({8, 8, 8, 8});
  lytButtons->SetAlign(TAlignLayout::Bottom);
  lytButtons->SetHeight(48);
  lytButtons->SetParent(this);
  auto button = [this](const char16_t* aName, const char16_t* aText, fmx::TFmxObject* aParent) {
    auto* b = Create<TifmxButton>(this);
    b->SetName(aName);
    b->SetButtonStyle(TifmxButton::TStyle::Toolbar);
    b->SetSize({80, 32});
    b->SetText(aText);
    b->SetParent(aParent);
    return b;
  };
  auto checkBox = [this](const char16_t* aName, const char16_t* aText, bool aChecked) {
    auto* c = Create<TifmxCheckBox>(this);
    c->SetName(aName);
    c->SetText(aText);
    c->SetHint(u"May cause side effects");
    c->SetShowHint(true);
    c->SetSize({150, 32});
    c->iBase()->SetEditable(true);
    // The value is set before the caller attaches OnChange, so the initial state does not reach
    // the tracked switch by itself.
    c->SetiValue(aChecked ? u"T" : u"F");
    c->SetParent(lytButtons);
    return c;
  };
  btnSelect = button(u"btnSelect", u"Select...", lytButtons);
  btnSelect->SetHint(u"Select a control from the form with the mouse");
  btnSelect->OnClick = [this](TObject* aSender) { btnSelectClick(aSender); };
  btnReload = button(u"btnReload", u"Reload", lytButtons);
  btnReload->OnClick = [this](TObject* aSender) { btnReloadClick(aSender); };
  cbReadPropValues = checkBox(u"cbReadPropValues", u"Read Properties", false);
  cbReadPropValues->OnChange = [this](TObject*) { FReadPropValues.TrySetValue(cbReadPropValues->IsChecked()); };
  cbHighlightControl = checkBox(u"cbHighlightControl", u"Highlight Selected Control", true);
  cbHighlightControl->SetWidth(190);
  cbHighlightControl->OnChange = [this](TObject*) {
    FHighlightControlEnabled.TrySetValue(cbHighlightControl->IsChecked());
  };
  btnViewLogs = button(u"btnViewLogs", u"View Logs", this);
  btnViewLogs->SetWidth(96);
  btnViewLogs->SetAlign(TAlignLayout::None);
  btnViewLogs->SetAnchors({fmx::TAnchorKind::akRight, fmx::TAnchorKind::akBottom});
  // Placed by hand over the button strip, since its parent is the form and not the strip: x is 854
  // - 8 - 96 = 750 and y is 677 - 40 = 637, which is the strip's top at 629 plus its padding of 8.
  // The anchors then hold it in the corner when the window is resized.
  btnViewLogs->Position().SetPoint({kWidth - 8 - 96, kHeight - 40});
  btnViewLogs->OnClick = [this](TObject* aSender) { btnViewLogsClick(aSender); };

  tvObjects = Create<fmx::TTreeView>(this);
  tvObjects->SetName(u"tvObjects");
  tvObjects->SetAlign(TAlignLayout::Left);
  tvObjects->SetWidth(320);
  // This is how a click in the tree becomes the target object: the handler just stores it, and the
  // autoruns that read the target do the rest. With no item selected the target becomes null.
  tvObjects->OnChange = [this](TObject*) {
    fmx::TTreeViewItem* item = tvObjects->Selected();
    SetTargetObject(item ? item->TagObject() : nullptr);
  };
  tvObjects->OnMouseMove = [this](TObject*, fmx::TShiftState, float aX, float aY) { TreeMouseMove(aX, aY); };
  tvObjects->OnMouseLeave = [this](TObject*) {
    // The pointer may have moved onto a part of the tree itself (its scroll bar): the hover stays.
    const fmx::TPointF at = tvObjects->AbsoluteToLocal(LastMousePos());
    if (!tvObjects->LocalRect().Contains(at)) SetTargetHoverObject(nullptr);
  };
  tvObjects->OnDblClick = [this](TObject*) {
    fmx::TTreeViewItem* item = tvObjects->Selected();
    if (auto* control = item ? dynamic_cast<fmx::TControl*>(item->TagObject()) : nullptr;
        control && control->CanFocusNow())
      control->SetFocus();
  };
  tvObjects->SetParent(this);
  mnuObject = Create<fmx::TPopupMenu>(this);
  mnuObject->SetName(u"mnuObject");
  miCopyAsFmx = mnuObject->AddItem(u"Copy as .fmx");
  miRealign = mnuObject->AddItem(u"Realign");
  // Finds the item under the point where the menu was opened, going from screen to form to tree
  // coordinates, so the menu acts on the item that was right-clicked and not on the selected one.
  // It is looked up afresh on each call, so no item pointer is kept across a rebuild of the tree.
  auto componentAtMenu = [this]() -> TComponent* {
    const fmx::TPointF local = tvObjects->AbsoluteToLocal(ScreenToClient(mnuObject->PopupPoint()));
    fmx::TTreeViewItem* item = tvObjects->ItemByPoint(local.X, local.Y);
    return item ? dynamic_cast<TComponent*>(item->TagObject()) : nullptr;
  };
  mnuObject->OnPopup = [this, componentAtMenu](TObject*) {
    miCopyAsFmx->SetEnabled(componentAtMenu() && fmx::TPlatformServices::Current().SupportsPlatformService(
                                                     GetGUID<fmx::IFMXClipboardService>()));
    miRealign->SetEnabled(dynamic_cast<fmx::TControl*>(componentAtMenu()) != nullptr);
  };
  miCopyAsFmx->OnClick = [this, componentAtMenu](TObject*) {
    if (TComponent* component = componentAtMenu()) CopyAsFmx(component);
  };
  miRealign->OnClick = [componentAtMenu](TObject*) {
    if (auto* control = dynamic_cast<fmx::TControl*>(componentAtMenu())) control->Realign();
  };
  tvObjects->OnMouseUp = [this](TObject*, fmx::TMouseButton aButton, fmx::TShiftState, float aX, float aY) {
    // The reverse of the conversion in componentAtMenu: tree to form to screen. The two have to
    // stay inverse, or the menu would act on a different item than the one clicked.
    if (aButton == fmx::TMouseButton::mbRight) mnuObject->Popup(ClientToScreen(tvObjects->LocalToAbsolute({aX, aY})));
  };

  splObjects = Create<fmx::TSplitter>(this);
  splObjects->SetName(u"splObjects");
  splObjects->SetAlign(TAlignLayout::Left);
  splObjects->SetWidth(8);
  splObjects->SetMinSize(20);
  splObjects->SetParent(this);

  lytDetails = Create<fmx::TLayout>(this);
  lytDetails->SetName(u"lytDetails");
  lytDetails->SetAlign(TAlignLayout::Client);
  lytDetails->SetParent(this);

  lytSizing = Create<fmx::TRectangle>(this);
  lytSizing->SetName(u"lytSizing");
  lytSizing->SetAlign(TAlignLayout::Top);
  lytSizing->SetHeight(250);
  lytSizing->Fill().SetColor(fmx::TAlphaColors::White);
  lytSizing->Stroke().SetKind(fmx::TBrushKind::None);
  lytSizing->SetParent(lytDetails);
  // Each field reports its edits to SizingEdited, which reveals the Apply button; nothing is
  // written to the control while the user types.
  auto number = [this](const char16_t* aName, const char16_t* aPrompt, float aX, float aY) {
    auto* e = Create<TifmxEdit>(this);
    e->SetName(aName);
    e->SetTextPrompt(aPrompt);
    e->SetBounds(aX, aY, 56, 40);
    e->iFilter()->SetFilterType(filterNumeric);
    e->SetiFMTType(fmtINTEGER);
    e->iBase()->SetEditable(true);
    e->OnChangeTracking = [this](TObject*) { SizingEdited(); };
    e->SetParent(lytSizing);
    return e;
  };
  // The fields are laid out as nested boxes with the margins outside the padding: from left to
  // right ML at 8, PL at 72, PR at 248 and MR at 312, and from top to bottom MT at 8, PT at 52, PB
  // at 150 and MB at 200.
  edtMT = number(u"edtMT", u"MT", 160, 8);
  edtML = number(u"edtML", u"ML", 8, 100);
  edtMB = number(u"edtMB", u"MB", 160, 200);
  edtMR = number(u"edtMR", u"MR", 312, 100);
  edtPT = number(u"edtPT", u"PT", 160, 52);
  edtPL = number(u"edtPL", u"PL", 72, 100);
  edtPB = number(u"edtPB", u"PB", 160, 150);
  edtPR = number(u"edtPR", u"PR", 248, 100);
  edtX = number(u"edtX", u"X", 384, 8);
  edtY = number(u"edtY", u"Y", 448, 8);
  edtW = number(u"edtW", u"W", 384, 60);
  edtH = number(u"edtH", u"H", 462, 60);
  lblX = Create<fmx::TLabel>(this);
  lblX->SetName(u"lblX");
  lblX->SetText(u"x");
  lblX->SetBounds(444, 72, 14, 20);
  lblX->SetParent(lytSizing);
  cboAlign = Create<TifmxComboEdit>(this);
  cboAlign->SetName(u"cboAlign");
  cboAlign->SetTextPrompt(u"Align");
  cboAlign->SetBounds(384, 112, 134, 40);
  cboAlign->iComboBoxSetUp()->SetRestrictToList(true);
  cboAlign->iList()->SetSorted(false);
  cboAlign->iList()->LoadList(AlignNames());
  cboAlign->iBase()->SetEditable(true);
  cboAlign->OnChangeTracking = [this](TObject*) { SizingEdited(); };
  cboAlign->SetParent(lytSizing);
  btnApplySizing = button(u"btnApplySizing", u"Apply", lytSizing);
  btnApplySizing->Position().SetPoint({438, 200});
  btnApplySizing->SetVisible(false);
  btnApplySizing->OnClick = [this](TObject* aSender) { btnApplySizingClick(aSender); };

  lytDataSet = Create<fmx::TLayout>(this);
  lytDataSet->SetName(u"lytDataSet");
  lytDataSet->SetAlign(TAlignLayout::Top);
  lytDataSet->SetHeight(250);
  // Siblings aligned to the top stack in the order of their y positions, so 0, 300 and 600 keep
  // the sizing panel first, the dataset second and the splitter below both.
  lytDataSet->Position().SetPoint({0, 300});
  lytDataSet->SetParent(lytDetails);
  gridDataSet = Create<TifmxGrid>(this);
  gridDataSet->SetName(u"gridDataSet");
  gridDataSet->SetAlign(TAlignLayout::Client);
  gridDataSet->SetHideFooter(true);
  gridDataSet->SetOptions({fmx::TGridOption::AlternatingRowBackground, fmx::TGridOption::Editing,
                           fmx::TGridOption::ColumnResize, fmx::TGridOption::Header});
  // The grid holds no data itself and asks for cells as it draws. The range check covers requests
  // made while its row or column count does not match the cached page; the value is then left as
  // it came in.
  gridDataSet->OnGetValue = [this](TObject*, int aCol, int aRow, TValue& aValue) {
    if (aRow >= 0 && aRow < int(FDataSetData.size()) && aCol >= 0 && aCol < int(FDataSetData[size_t(aRow)].size()))
      aValue = TValue::From(FDataSetData[size_t(aRow)][size_t(aCol)]);
  };
  gridDataSet->SetParent(lytDataSet);

  splSizing = Create<fmx::TSplitter>(this);
  splSizing->SetName(u"splSizing");
  splSizing->SetAlign(TAlignLayout::Top);
  splSizing->SetHeight(8);
  splSizing->Position().SetPoint({0, 600});
  splSizing->SetParent(lytDetails);

  lytProps = Create<fmx::TLayout>(this);
  lytProps->SetName(u"lytProps");
  lytProps->SetAlign(TAlignLayout::Client);
  lytProps->SetParent(lytDetails);
  edtFilter = Create<TifmxEdit>(this);
  edtFilter->SetName(u"edtFilter");
  edtFilter->SetTextPrompt(u"Filter Properties and Fields");
  edtFilter->SetAlign(TAlignLayout::Bottom);
  edtFilter->iBase()->SetEditable(true);
  edtFilter->OnChangeTracking = [this](TObject*) { FPropFilter.TrySetValue(edtFilter->Text()); };
  edtFilter->SetParent(lytProps);
  tvProps = Create<fmx::TTreeView>(this);
  tvProps->SetName(u"tvProps");
  tvProps->SetAlign(TAlignLayout::Client);
  tvProps->SetParent(lytProps);

  // The box was ticked before its OnChange was attached, so the tracked switch is brought into
  // line by hand before the autoruns are registered.
  FHighlightControlEnabled.TrySetValue(cbHighlightControl->IsChecked());
  // Registered last because the bodies use the controls created above. The tokens are kept so that
  // BeforeDestruction can cancel them.
  FAutorunTokens.push_back(Autorun(u"Object view", [this] { ObjectView(); }));
  FAutorunTokens.push_back(Autorun(u"Props view", [this] { PropsView(); }));
  FAutorunTokens.push_back(Autorun(u"Highlight control", [this] { HighlightControl(); }));
  FAutorunTokens.push_back(Autorun(u"Select button", [this] { SelectButton(); }));
}

// --- What is inspected ------------------------------------------------------------------------------

fmx::TCommonCustomForm* TifmxFormInspector::TargetForm() const { return FTargetForm.Value().Get(); }

void TifmxFormInspector::SetTargetForm(fmx::TCommonCustomForm* aValue) {
  if (FTargetForm.Value().Get() == aValue) return;
  // The saved expansion and both object references belong to the old form, so they are dropped
  // before the form changes; at no step is the new form paired with an object of the old one.
  // Setting the same form again returns above and keeps the selection.
  FSavedExpandedControls.clear();
  FTargetObject.Update([](TWeak<TObject>& aWeak) { aWeak.Reset(); });
  FTargetHoverObject.Update([](TWeak<TObject>& aWeak) { aWeak.Reset(); });
  FTargetForm.Update([aValue](TWeak<fmx::TCommonCustomForm>& aWeak) { aWeak = aValue; });
}

TObject* TifmxFormInspector::TargetObject() const { return FTargetObject.Value().Get(); }

void TifmxFormInspector::SetTargetObject(TObject* aValue) {
  FTargetObject.Update([aValue](TWeak<TObject>& aWeak) { aWeak = aValue; });
}

TObject* TifmxFormInspector::TargetHoverObject() const { return FTargetHoverObject.Value().Get(); }

void TifmxFormInspector::SetTargetHoverObject(TObject* aValue) {
  FTargetHoverObject.Update([aValue](TWeak<TObject>& aWeak) { aWeak = aValue; });
}

void TifmxFormInspector::SelectObject(TObject* aObject) {
  // The target is set even when the tree has no item for the object, for example a control added
  // since the last rebuild; its members are then shown while the tree selection stays where it
  // was.
  SetTargetObject(aObject);
  if (aObject)
    if (fmx::TTreeViewItem* item = tvObjects->FindByTagObject(aObject)) {
      tvObjects->SetSelected(item);
      tvObjects->ScrollToItem(item);
    }
  BringToFront();
}

// --- Object view --------------------------------------------------------------------------------------

void TifmxFormInspector::ObjectView() {
  // Reading the target form here is what makes the autorun rebuild the tree when another form is
  // inspected. Reload and RefreshTree also call this method directly.
  fmx::TCommonCustomForm* target = TargetForm();
  tvObjects->BeginUpdate();
  try {
    tvObjects->Clear();
    if (target) AddObjectItems(tvObjects, target, 0);
    // The form is the single top-level item and is opened on each rebuild, whatever was remembered
    // for it.
    for (int i = 0; i < tvObjects->Count(); ++i) tvObjects->Items(i)->SetIsExpanded(true);
  } catch (...) {
    tvObjects->EndUpdate();
    throw;
  }
  tvObjects->EndUpdate();
  // The snapshot is what RefreshTree later compares against. It is taken with tracking off so that
  // walking the objects adds no dependencies to the autorun.
  TiAutotracking::WithTrackingDisabled([&] { FShownObjects = TargetObjects(); });
}

void TifmxFormInspector::AddObjectItems(fmx::TFmxObject* aParentItem, TObject* aObject, int aDepth) {
  auto* item = Create<fmx::TTreeViewItem>(this);
  item->SetText(ObjectItemText(*aObject));
  item->SetTagObject(aObject);
  aParentItem->AddObject(item);
  // The form is at depth 0 and children are added while the depth is below 64, so the deepest
  // items sit at depth 64. Without the limit, a cycle of owners would recurse until the stack ran
  // out.
  if (aDepth < kMaxTreeDepth)
    for (TObject* child : ChildObjects(*aObject)) AddObjectItems(item, child, aDepth + 1);
  // Items are made anew on each rebuild, so the open state is looked up by the object they stand
  // for.
  if (FSavedExpandedControls.count(aObject)) item->SetIsExpanded(true);
}

// Walks the objects in the same order and to the same depth as AddObjectItems, so the list stands
// for what the tree shows. If one of the two is changed alone, RefreshTree would miss changes or
// rebuild for ones that cannot be seen.
void TifmxFormInspector::CollectObjects(TObject* aObject, std::vector<const TObject*>& aOut, int aDepth) const {
  aOut.push_back(aObject);
  if (aDepth < kMaxTreeDepth)
    for (TObject* child : ChildObjects(*aObject)) CollectObjects(child, aOut, aDepth + 1);
}

std::vector<const TObject*> TifmxFormInspector::TargetObjects() const {
  std::vector<const TObject*> objects;
  if (fmx::TCommonCustomForm* target = FTargetForm.Value().Get()) CollectObjects(target, objects, 0);
  return objects;
}

void TifmxFormInspector::RememberExpanded() {
  std::function<void(fmx::TTreeViewItem*)> walk = [&](fmx::TTreeViewItem* aItem) {
    // Collapsed items are removed from the set as well as open ones added, so closing an item is
    // remembered too. Objects without an item in the current tree keep their earlier state.
    if (TObject* object = aItem->TagObject()) {
      if (aItem->IsExpanded())
        FSavedExpandedControls.insert(object);
      else
        FSavedExpandedControls.erase(object);
    }
    for (int i = 0; i < aItem->Count(); ++i) walk(aItem->Items(i));
  };
  for (int i = 0; i < tvObjects->Count(); ++i) walk(tvObjects->Items(i));
}

void TifmxFormInspector::btnReloadClick(TObject* /*Sender*/) {
  // The open state is read from the items, so it has to be saved before ObjectView clears them.
  RememberExpanded();
  ObjectView();
}

void TifmxFormInspector::RefreshTree() {
  // Controls added or freed since the tree was built: rebuilt as Reload does, so a freed one is
  // never reached through a stale item.
  if (TargetObjects() == FShownObjects) return;
  RememberExpanded();
  // Read before the rebuild, which discards the selected item. The new item is then found by its
  // object; if that object has been freed, the weak reference already gives null and nothing is
  // selected again.
  TObject* selected = TargetObject();
  ObjectView();
  if (selected)
    if (fmx::TTreeViewItem* item = tvObjects->FindByTagObject(selected)) tvObjects->SetSelected(item);
}

void TifmxFormInspector::TreeMouseMove(float aX, float aY) {
  fmx::TTreeViewItem* item = tvObjects->ItemByPoint(aX, aY);
  // Over empty space the last hovered object stays, which avoids flicker between items; the hover
  // ends when the pointer leaves the tree.
  if (item && item->TagObject()) SetTargetHoverObject(item->TagObject());
}

// --- Props view -----------------------------------------------------------------------------------------

String TifmxFormInspector::MemberItemText(TObject& aTarget, const TPropInfo& aMember) {
  // Builds text such as "prop Width: Single = 120"; a member that is not a property has no "prop "
  // in front, and the type or value part is left out when it is empty.
  String text = (aMember.MemberKind == mkProperty ? u"prop " : u"") + aMember.Name;
  if (!aMember.TypeName.empty()) text += u": " + aMember.TypeName;
  String value;
  // Reading a member can run a getter that reads tracked values. With tracking on, the member list
  // would come to depend on them and be rebuilt whenever the inspected object changed.
  TiAutotracking::WithTrackingDisabled([&] { value = MemberValueText(&aTarget, aMember); });
  if (!value.empty()) text += u" = " + value;
  return text;
}

void TifmxFormInspector::PropsView() {
  // The target, the switch and the filter are read at the top, before any condition, so the
  // autorun depends on all three even when there is no target.
  TObject* target = TargetObject();
  const bool readProps = FReadPropValues.Value();
  const String filter = FPropFilter.Value();
  // Which member items were open, by member name, survives the rebuild.
  std::function<void(fmx::TTreeViewItem*)> remember = [&](fmx::TTreeViewItem* aItem) {
    // Only items that stand for a member carry a tag string. Group headings, record members and
    // tab list entries have none and are passed over.
    if (!aItem->TagString().empty()) {
      if (aItem->IsExpanded())
        FSavedExpandedProps.insert(aItem->TagString());
      else
        FSavedExpandedProps.erase(aItem->TagString());
    }
    for (int i = 0; i < aItem->Count(); ++i) remember(aItem->Items(i));
  };
  for (int i = 0; i < tvProps->Count(); ++i) remember(tvProps->Items(i));
  tvProps->BeginUpdate();
  try {
    tvProps->Clear();
    if (target) {
      const struct {
        const char16_t* Name;
        TMemberVisibility Visibility;
      } groups[] = {
          {u"published", mvPublished}, {u"public", mvPublic}, {u"protected", mvProtected}, {u"private", mvPrivate}};
      for (const auto& group : groups) {
        auto* groupItem = Create<fmx::TTreeViewItem>(this);
        groupItem->SetText(group.Name);
        tvProps->AddObject(groupItem);
        for (const TPropInfo* member : MembersOf(target, group.Visibility)) {
          // Fields are listed in any case, but properties are left out until the user asks for
          // them, since reading one calls its getter, which may have side effects.
          if (member->MemberKind == mkProperty && !readProps) continue;
          // A substring match that ignores case: "wid" finds Width. It comes before
          // MemberItemText, so a member that is filtered out is never read.
          if (!filter.empty() && AnsiLowerCase(member->Name).find(AnsiLowerCase(filter)) == String::npos) continue;
          auto* item = Create<fmx::TTreeViewItem>(this);
          item->SetText(MemberItemText(*target, *member));
          item->SetTagString(member->Name);
          groupItem->AddObject(item);
          AddRecordMembers(item, *target, *member);
          // The key is the member's name and not the object, so a member opened on one control is
          // also open on the next one that has it.
          if (FSavedExpandedProps.count(member->Name)) item->SetIsExpanded(true);
        }
        if (group.Visibility == mvPublic) AddTabListItem(groupItem, *target, readProps, filter);
        groupItem->SetIsExpanded(true);
      }
    }
  } catch (...) {
    tvProps->EndUpdate();
    throw;
  }
  tvProps->EndUpdate();
  // These panels read the target's bounds and records; untracked, so that moving the control or
  // editing data does not rebuild the member list.
  TiAutotracking::WithTrackingDisabled([&] {
    auto* control = dynamic_cast<fmx::TControl*>(target);
    ShowSizing(control);
    ShowDataSet(target);
    // The splitter has something to resize only while one of the two panels above it is shown.
    splSizing->SetVisible(lytSizing->Visible() || lytDataSet->Visible());
  });
}

void TifmxFormInspector::AddRecordMembers(fmx::TTreeViewItem* aItem, TObject& aTarget, const TPropInfo& aMember) {
  // A member that is not a record, or that has no getter, has nothing to list below it.
  if (aMember.Kind != pkRecord || !aMember.Get) return;
  TiAutotracking::WithTrackingDisabled([&] {
    try {
      const TPropValue value = aMember.Get(&aTarget);
      const auto* any = std::get_if<std::any>(&value);
      // Given a pointer, any_cast returns null for a different type instead of throwing, so a
      // record that does not arrive as a TRecordValue simply gets no child items. One with X 8 and
      // Y 100 gets "X = 8" and "Y = 100".
      const auto* record = any ? std::any_cast<TRecordValue>(any) : nullptr;
      if (!record) return;
      // A record's public members, each with its number.
      for (const auto& [name, number] : record->Members) {
        auto* child = Create<fmx::TTreeViewItem>(this);
        child->SetText(name + u" = " + FloatToStr(number));
        aItem->AddObject(child);
      }
    } catch (const Exception&) {
      // The member's own text already says why it cannot be read.
    }
  });
}

void TifmxFormInspector::AddTabListItem(fmx::TTreeViewItem* aGroup, TObject& aTarget, bool aReadProps,
                                        const String& aFilter) {
  auto* control = dynamic_cast<fmx::TControl*>(&aTarget);
  // The item is built by hand instead of coming from MembersOf, so the Read Properties switch and
  // the filter have to be applied again here, as in PropsView.
  if (!control || !aReadProps) return;
  if (!aFilter.empty() && AnsiLowerCase(String(u"TabList")).find(AnsiLowerCase(aFilter)) == String::npos) return;
  auto* item = Create<fmx::TTreeViewItem>(this);
  item->SetText(u"prop TabList: ITabList");
  // The tag makes PropsView remember whether this item was open, just as for a real member.
  item->SetTagString(u"TabList");
  aGroup->AddObject(item);
  // The entries in tab order, one item each.
  TiAutotracking::WithTrackingDisabled([&] {
    const fmx::TTabList& tabList = control->TabList();
    for (int i = 0; i < tabList.Count(); ++i) {
      fmx::TControl* entry = tabList.GetItem(i);
      auto* child = Create<fmx::TTreeViewItem>(this);
      child->SetText(entry ? ObjectItemText(*entry) : String(u"nil"));
      item->AddObject(child);
    }
  });
  if (FSavedExpandedProps.count(u"TabList")) item->SetIsExpanded(true);
}

// --- Sizing --------------------------------------------------------------------------------------------------

void TifmxFormInspector::ShowSizing(fmx::TControl* aControl) {
  lytSizing->SetVisible(aControl != nullptr);
  if (!aControl) return;
  // Filling the fields can raise their OnChangeTracking. While the flag is set SizingEdited
  // ignores that; otherwise the Apply button would appear as soon as a control was selected.
  FShowingSizing = true;
  const fmx::TRectF margins = aControl->Margins().Rect();
  const fmx::TRectF padding = aControl->Padding().Rect();
  const std::pair<TifmxEdit*, float> values[] = {{edtX, aControl->Position().X()},
                                                 {edtY, aControl->Position().Y()},
                                                 {edtW, aControl->Width()},
                                                 {edtH, aControl->Height()},
                                                 {edtMT, margins.Top},
                                                 {edtML, margins.Left},
                                                 {edtMB, margins.Bottom},
                                                 {edtMR, margins.Right},
                                                 {edtPT, padding.Top},
                                                 {edtPL, padding.Left},
                                                 {edtPB, padding.Bottom},
                                                 {edtPR, padding.Right}};
  for (const auto& [edit, value] : values) edit->SetiValue(NumberText(value));
  // The Align ordinal serves as the index into the list of names.
  cboAlign->SetiValue(AlignNames()[size_t(aControl->Align())]);
  btnApplySizing->SetVisible(false);
  FShowingSizing = false;
}

void TifmxFormInspector::SizingEdited() {
  // Two kinds of change are not the user's: the values ShowSizing writes, and changes that arrive
  // while an autorun is being evaluated.
  if (FShowingSizing || TiAutotracking::InTrackingFrame()) return;
  btnApplySizing->SetVisible(true);
}

void TifmxFormInspector::btnApplySizingClick(TObject* /*Sender*/) {
  // The target is held weakly and may have been freed, or may not be a control; in both cases the
  // click does nothing.
  auto* control = dynamic_cast<fmx::TControl*>(TargetObject());
  if (!control) return;
  // Every text is read first: one that is no number changes nothing and says why.
  float x, y, w, h;
  fmx::TRectF margins, padding;
  fmx::TAlignLayout align = fmx::TAlignLayout::None;
  try {
    x = NumberOf(edtX), y = NumberOf(edtY), w = NumberOf(edtW), h = NumberOf(edtH);
    // TRectF takes left, top, right, bottom, which differs from the order in which ShowSizing
    // lists the fields.
    margins = {NumberOf(edtML), NumberOf(edtMT), NumberOf(edtMR), NumberOf(edtMB)};
    padding = {NumberOf(edtPL), NumberOf(edtPT), NumberOf(edtPR), NumberOf(edtPB)};
    const std::vector<String>& names = AlignNames();
    const auto it = std::find_if(names.begin(), names.end(),
                                 [this](const String& aName) { return SameText(aName, cboAlign->GetiValue()); });
    // Thrown so that an unknown name takes the same way out as a bad number: the handler below
    // shows the message and returns with the control untouched.
    if (it == names.end()) throw EConvertError(u"\"" + cboAlign->GetiValue() + u"\" is not an align value");
    // The distance from the start of the list is the ordinal: a name found at index 2 becomes
    // TAlignLayout(2).
    align = fmx::TAlignLayout(it - names.begin());
  } catch (const Exception& e) {
    FLastError = e.Message();
    ShowError(FLastError);
    return;
  }
  FLastError.clear();
  // The four changes are grouped so the control is not laid out after each one. EndUpdate has to
  // run on the failing path too, or the control would stay locked in its update state.
  control->BeginUpdate();
  try {
    control->SetAlign(align);
    control->Padding().SetRect(padding);
    control->Margins().SetRect(margins);
    // The bounds come last because setting the alignment or margins may move or resize the
    // control. For an aligned control its parent's layout may still decide the final place.
    control->SetBounds(x, y, w, h);
  } catch (...) {
    control->EndUpdate();
    throw;
  }
  control->EndUpdate();
  btnApplySizing->SetVisible(false);
}

// --- Dataset ----------------------------------------------------------------------------------------------------

void TifmxFormInspector::ShowDataSet(TObject* aObject) {
  auto* dataSet = dynamic_cast<TDataSet*>(aObject);
  lytDataSet->SetVisible(dataSet != nullptr);
  // Cleared for any target, so that a non-dataset leaves an empty grid and not the rows of the
  // dataset shown before.
  FDataSetColumns.clear();
  FDataSetData.clear();
  if (dataSet) {
    // The column names are collected even when the dataset is closed; the grid then shows the
    // headers of whatever fields exist, with no rows.
    for (int i = 0; i < dataSet->FieldCount(); ++i) FDataSetColumns.push_back(dataSet->Fields()[i].FieldName());
    if (dataSet->Active()) {
      // A temporary source attached just for this read. It is declared before the link and the
      // enumerator, so both of those are destroyed before the source they depend on.
      std::unique_ptr<TDataSource, void (*)(TDataSource*)> source(Create<TDataSource>(nullptr),
                                                                  [](TDataSource* aSource) { aSource->Free(); });
      source->SetDataSet(dataSet);
      TiEnumerableDataLink link(source.get());
      std::unique_ptr<TEnumerator<int>> records(link.GetEnumerator());
      // One page from the first record: the inspector never reads a whole large table.
      for (int record : *records) {
        (void)record;
        // Tested before the row is added, so the cache holds at most DataSetPageRows rows.
        if (int(FDataSetData.size()) >= DataSetPageRows) break;
        std::vector<String> row;
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
          const TField& field = dataSet->Fields()[i];
          // The marker lets a null field be told apart from an empty string.
          row.push_back(field.IsNull() ? String(u"(NULL)") : field.AsString());
        }
        FDataSetData.push_back(std::move(row));
      }
    }
  }
  // Columns are reused between datasets: going from 5 fields to 3 frees the columns at index 4 and
  // 3, and going back adds two. Taking the last one keeps the remaining indices valid, and the
  // loop ends because a freed column leaves the count.
  while (gridDataSet->ColumnCount() > int(FDataSetColumns.size()))
    gridDataSet->Columns(gridDataSet->ColumnCount() - 1)->Free();
  while (gridDataSet->ColumnCount() < int(FDataSetColumns.size())) gridDataSet->AddColumn();
  for (int i = 0; i < int(FDataSetColumns.size()); ++i) gridDataSet->Columns(i)->SetHeader(FDataSetColumns[size_t(i)]);
  gridDataSet->SetRowCount(int(FDataSetData.size()));
  // Two datasets can have the same number of rows, so the row count alone may not tell the grid
  // that its cached cells are out of date.
  gridDataSet->ClearCache();
}

// --- Highlight and the select button -------------------------------------------------------------------------------

void TifmxFormInspector::FreeHighlight() {
  // The rectangle is a child of the inspected form and may already have gone with it; the weak
  // reference then gives null, so it is not freed twice.
  if (TifmxTargetRectangle* rect = FHighlightRect.Get()) rect->Free();
  FHighlightRect.Reset();
}

void TifmxFormInspector::HighlightControl() {
  // All four values are read before the first return, so the autorun depends on each of them even
  // while the highlight is off. A read placed after the return would be missed, and the highlight
  // would not come back when that value changed.
  const bool enabled = FHighlightControlEnabled.Value();
  TObject* hover = TargetHoverObject();
  TObject* selected = TargetObject();
  fmx::TCommonCustomForm* form = TargetForm();
  fmx::TControl* control = nullptr;
  if (enabled) {
    // The hovered control wins over the selected one. If the hovered object is not a control, such
    // as a dataset, the selected one is shown instead.
    control = dynamic_cast<fmx::TControl*>(hover);
    if (!control) control = dynamic_cast<fmx::TControl*>(selected);
  }
  // A control can be on its way out, or have been moved to another window, before the tree is
  // rebuilt. The highlight is then removed, since its coordinates would mean nothing on this form.
  if (!control || !form || control->ComponentState().Contains(csDestroying) || control->Root() != form) {
    FreeHighlight();
    return;
  }
  TifmxTargetRectangle* rect = FHighlightRect.Get();
  if (!rect) {
    // The inspector owns the rectangle although it is shown on another form. It covers the whole
    // form but takes no mouse hits, so the controls beneath keep working, and as it is not stored
    // it stays out of the form's text.
    rect = Create<TifmxTargetRectangle>(this);
    rect->SetStored(false);
    rect->SetLocked(true);
    rect->SetAlign(fmx::TAlignLayout::Contents);
    rect->SetHitTest(false);
    rect->Stroke().SetDash(fmx::TStrokeDash::Dash);
    rect->Stroke().SetColor(kHighlightStroke);
    FHighlightRect = rect;
  }
  fmx::TAlphaColor fill = kHighlightFill;
  // The hovered control is shown lighter than the selected one.
  if (control == hover) SetHslLightness(fill, 0.7f);
  rect->Fill().SetColor(fill);
  fmx::TRectF r = control->LocalRect();
  // At least one unit in each direction, so that an empty control still shows: one of 0 x 20 at
  // (40, 60) gives a rectangle from (40, 60) to (41, 80).
  r.Right = r.Left + std::max(1.0f, r.Width());
  r.Bottom = r.Top + std::max(1.0f, r.Height());
  // The rectangle fills the form, so the control's absolute position there can serve as a position
  // inside the rectangle.
  const fmx::TPointF topLeft = control->LocalToAbsolute(r.TopLeft());
  rect->SetTargetRect({topLeft.X, topLeft.Y, topLeft.X + r.Width(), topLeft.Y + r.Height()});
  // The same rectangle is moved over when another form is inspected. It is brought to the front
  // each time because controls added in the meantime would cover it.
  if (rect->Parent() != form) form->AddObject(rect);
  rect->BringToFront();
  rect->Repaint();
}

// The button needs a form that can let its controls be picked with the mouse, so it is hidden for
// forms without that interface and when there is no target.
void TifmxFormInspector::SelectButton() {
  IPtr<IifmxInspectableForm> inspectable;
  fmx::TCommonCustomForm* form = TargetForm();
  btnSelect->SetVisible(form && form->GetInterface(inspectable));
}

void TifmxFormInspector::btnSelectClick(TObject* /*Sender*/) {
  IPtr<IifmxInspectableForm> inspectable;
  fmx::TCommonCustomForm* form = TargetForm();
  if (!form || !form->GetInterface(inspectable)) return;
  // The button toggles: a second click ends the selecting mode. When the mode starts, the
  // inspected form comes to the front so that the user can reach its controls; SelectObject brings
  // the inspector back.
  const bool selecting = !inspectable->GetInspectorSelecting();
  inspectable->SetInspectorSelecting(selecting);
  if (selecting) inspectable->BringToFront();
}

void TifmxFormInspector::ShowError(const String& aMessage) {
  auto* snackbar = Create<TifmxSnackbar>(this);
  // The snackbar frees itself when it is done, so no reference to it is kept here.
  snackbar->SetAutoFree(true);
  snackbar->SetMessage(aMessage);
  snackbar->SetDuration(TifmxSnackbarDuration::Medium);
  snackbar->ShowOnForm(this);
}

void TifmxFormInspector::btnViewLogsClick(TObject* /*Sender*/) { TifmxLogInspector::Shared()->Show(); }

void TifmxFormInspector::CopyAsFmx(TComponent* aComponent) {
  IPtr<fmx::IFMXClipboardService> clipboard;
  if (!aComponent || !fmx::TPlatformServices::Current().SupportsPlatformService(clipboard)) return;
  clipboard->SetText(fmx::WriteFormText(*aComponent));
}

// --- Unit ----------------------------------------------------------------------------------------------------------

void uTifmxFormInspector_Initialize() {
  // The hooks let the base form reach the inspector without this unit being known to it. Opening
  // goes through Shared, which creates the window on first use, while reporting a selection goes
  // through SharedIfAny and does nothing when there is no inspector.
  TxfrmBaseInspectorHooks& hooks = FormInspectorHooks();
  hooks.InspectForm = [](TxfrmBase* aForm) {
    TifmxFormInspector* inspector = TifmxFormInspector::Shared();
    inspector->SetTargetForm(aForm);
    inspector->Show();
  };
  hooks.SelectObject = [](fmx::TControl* aControl) {
    if (TifmxFormInspector* inspector = TifmxFormInspector::SharedIfAny()) inspector->SelectObject(aControl);
  };
}

void uTifmxFormInspector_Finalize() {
  // The hooks go first, so that no form can create a new inspector while this one is being taken
  // down.
  FormInspectorHooks().InspectForm = nullptr;
  FormInspectorHooks().SelectObject = nullptr;
  if (TifmxFormInspector* inspector = TifmxFormInspector::SharedIfAny()) {
    inspector->Close();
    // Closing may leave the release of the window to a queued call, so the queue is run once. The
    // weak reference then tells whether the window is already gone, and it is freed directly only
    // if it is not.
    CheckSynchronize(0);
    if (TifmxFormInspector* still = TifmxFormInspector::SharedIfAny()) still->Free();
  }
}
