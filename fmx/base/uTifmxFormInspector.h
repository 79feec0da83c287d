// The Form Inspector: a developer window that shows a live window as a tree of its objects, the
// selected object's members with their values, a sizing editor for a selected control, the rows
// of a selected dataset, and a dashed highlight over the hovered or selected control on the
// inspected window. What it shows follows tracked values through four named autoruns, so a
// change of the target window, the selection, the hover, the filter or the switches redraws only
// what depends on it. Main thread only.
//
// The inspected window, the selection, the hovered object and the tree's items are held by weak
// references: a control or window freed while inspected leaves the tree at the next refresh and
// is never touched again, and the highlight leaves the inspected window before that window goes.
#pragma once

#include <set>
#include <vector>

#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxCheckBox.h"
#include "fmx/base/uTifmxComboEdit.h"
#include "fmx/base/uTifmxEdit.h"
#include "fmx/base/uTifmxGrid.h"
#include "fmx/base/uTifmxLinearLayout.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/controls/FmxSplitter.h"
#include "platform/fmx/controls/FmxTreeView.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/forms/FmxMenus.h"

// Covers the whole inspected window: lines through the target rectangle's edges run across it
// (two vertical, two horizontal), so the control stands out wherever it sits, and the rectangle
// itself is filled.
class TifmxTargetRectangle : public fmx::TShape {
 public:
  explicit TifmxTargetRectangle(TComponent* aOwner);

  // In this shape's coordinates.
  fmx::TRectF TargetRect() const { return FTargetRect; }
  void SetTargetRect(const fmx::TRectF& aValue);

 protected:
  void Paint() override;

 private:
  fmx::TRectF FTargetRect;
};

class TifmxFormInspector : public fmx::TForm {
 public:
  // A dataset shows at most this many rows from its first: a large table would otherwise be read
  // whole into the inspector.
  static constexpr int DataSetPageRows = 500;
  // How often the tree is compared with the inspected window's objects.
  static constexpr unsigned RefreshIntervalMs = 500;

  static TifmxFormInspector* Shared();
  static TifmxFormInspector* SharedIfAny();

  explicit TifmxFormInspector(TComponent* aOwner);
  ~TifmxFormInspector() override;
  void BeforeDestruction() override;

  // --- What is inspected (tracked reads) ---
  fmx::TCommonCustomForm* TargetForm() const;
  // A new target forgets which items were expanded and clears the selection and the hover.
  void SetTargetForm(fmx::TCommonCustomForm* aValue);
  TObject* TargetObject() const;
  void SetTargetObject(TObject* aValue);
  TObject* TargetHoverObject() const;
  void SetTargetHoverObject(TObject* aValue);
  // The selection, its tree item selected, the inspector brought to the front.
  void SelectObject(TObject* aObject);

  // The highlight on the inspected window, nullptr while none shows.
  TifmxTargetRectangle* HighlightRect() const { return FHighlightRect.Get(); }
  // The error of the last "Apply" or value edit; empty after one that worked.
  const String& LastError() const { return FLastError; }

  // --- Commands (public for the tests that drive them) ---
  void btnReloadClick(TObject* Sender);
  void btnSelectClick(TObject* Sender);
  void btnApplySizingClick(TObject* Sender);
  void btnViewLogsClick(TObject* Sender);
  // The component under the menu's popup point written as form text onto the clipboard.
  void CopyAsFmx(TComponent* aComponent);
  // The tree compared with the inspected window's objects and rebuilt when they differ.
  void RefreshTree();
  // The text of a member of the target as the properties tree shows it.
  static String MemberItemText(TObject& aTarget, const TPropInfo& aMember);

  fmx::TTreeView* tvObjects = nullptr;
  fmx::TPopupMenu* mnuObject = nullptr;
  fmx::TMenuItem* miCopyAsFmx = nullptr;
  fmx::TMenuItem* miRealign = nullptr;
  fmx::TSplitter* splObjects = nullptr;
  TifmxLinearLayout* lytButtons = nullptr;
  TifmxButton* btnSelect = nullptr;
  TifmxButton* btnReload = nullptr;
  TifmxCheckBox* cbReadPropValues = nullptr;
  TifmxCheckBox* cbHighlightControl = nullptr;
  TifmxButton* btnViewLogs = nullptr;
  fmx::TLayout* lytDetails = nullptr;
  fmx::TRectangle* lytSizing = nullptr;
  TifmxEdit* edtMT = nullptr;
  TifmxEdit* edtML = nullptr;
  TifmxEdit* edtMB = nullptr;
  TifmxEdit* edtMR = nullptr;
  TifmxEdit* edtPT = nullptr;
  TifmxEdit* edtPL = nullptr;
  TifmxEdit* edtPB = nullptr;
  TifmxEdit* edtPR = nullptr;
  TifmxEdit* edtX = nullptr;
  TifmxEdit* edtY = nullptr;
  TifmxEdit* edtW = nullptr;
  TifmxEdit* edtH = nullptr;
  fmx::TLabel* lblX = nullptr;
  TifmxComboEdit* cboAlign = nullptr;
  TifmxButton* btnApplySizing = nullptr;
  fmx::TSplitter* splSizing = nullptr;
  fmx::TLayout* lytDataSet = nullptr;
  TifmxGrid* gridDataSet = nullptr;
  fmx::TLayout* lytProps = nullptr;
  fmx::TTreeView* tvProps = nullptr;
  TifmxEdit* edtFilter = nullptr;
  fmx::TTimer* tmrRefresh = nullptr;

  // The dataset page the grid shows.
  const std::vector<String>& DataSetColumns() const { return FDataSetColumns; }
  const std::vector<std::vector<String>>& DataSetData() const { return FDataSetData; }

 protected:
  void DesignForm() override;

 private:
  void ObjectView();
  void PropsView();
  void HighlightControl();
  void SelectButton();
  void AddObjectItems(fmx::TFmxObject* aParentItem, TObject* aObject, int aDepth);
  // A record member's own members as children of its item.
  void AddRecordMembers(fmx::TTreeViewItem* aItem, TObject& aTarget, const TPropInfo& aMember);
  // A control's tab list as a member whose children are its entries in tab order.
  void AddTabListItem(fmx::TTreeViewItem* aGroup, TObject& aTarget, bool aReadProps, const String& aFilter);
  // The error of an edit that did not convert, told on the inspector.
  void ShowError(const String& aMessage);
  void RememberExpanded();
  // The objects of the inspected window as the tree shows them, in order.
  std::vector<const TObject*> TargetObjects() const;
  void CollectObjects(TObject* aObject, std::vector<const TObject*>& aOut, int aDepth) const;
  void ShowSizing(fmx::TControl* aControl);
  void ShowDataSet(TObject* aObject);
  void SizingEdited();
  void FreeHighlight();
  void TreeMouseMove(float aX, float aY);

  TiTracked<TWeak<fmx::TCommonCustomForm>> FTargetForm;
  TiTracked<TWeak<TObject>> FTargetObject, FTargetHoverObject;
  TiTrackedEq<bool> FReadPropValues, FHighlightControlEnabled;
  TiTrackedEq<String> FPropFilter;
  std::vector<IPtr<IiAutorunToken>> FAutorunTokens;
  std::set<const TObject*> FSavedExpandedControls;
  std::set<String> FSavedExpandedProps;
  std::vector<String> FDataSetColumns;
  std::vector<std::vector<String>> FDataSetData;
  TWeak<TifmxTargetRectangle> FHighlightRect;
  std::vector<const TObject*> FShownObjects;  // what the tree was built from
  String FLastError;
  bool FShowingSizing = false;
};

void uTifmxFormInspector_Initialize();
void uTifmxFormInspector_Finalize();
