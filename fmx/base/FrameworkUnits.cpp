#include "fmx/base/FrameworkUnits.h"

#include "fmx/base/uTifmxAppearance.Win.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxCaretRectangle.h"
#include "fmx/base/uTifmxCheckBox.h"
#include "fmx/base/uTifmxComboEdit.Style.h"
#include "fmx/base/uTifmxComboEdit.h"
#include "fmx/base/uTifmxEdit.h"
#include "fmx/base/uTifmxGrid.h"
#include "fmx/base/uTifmxFormServices.h"
#include "fmx/base/uTifmxHint.h"
#include "fmx/base/uTifmxIcon.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxListPicker.h"
#include "fmx/base/uTifmxFormInspector.h"
#include "fmx/base/uTifmxLogInspector.h"
#include "fmx/base/uTifmxMemo.h"
#include "fmx/base/uTifmxMultiControl.h"
#include "fmx/base/uTifmxPopupListPicker.h"
#include "fmx/base/uTifmxPresentedScrollBox.h"
#include "fmx/base/uTifmxSnackbar.h"
#include "fmx/base/uTifmxUIAutomation.h"
#include "fmx/base/uTifmxVirtualScrollList.h"
#include "fmx/base/uTiScreenScales.h"
#include "fmx/base/uxfrmBase.h"

std::vector<TUnit> FrameworkUnits() {
  return {
      // The look: the colour scheme and the client-area animation setting; the caret.
      {u"uTifmxAppearance.Win", uTifmxAppearanceWin_Initialize, uTifmxAppearanceWin_Finalize},
      {u"uTifmxAppearance", uTifmxAppearance_Initialize, uTifmxAppearance_Finalize},
      {u"uTifmxCaretRectangle", uTifmxCaretRectangle_Initialize, uTifmxCaretRectangle_Finalize},
      // The icon and the labels: their published properties.
      {u"uTifmxIcon", uTifmxIcon_Initialize, nullptr},
      {u"uTifmxLabel", uTifmxLabel_Initialize, nullptr},
      // The scroll box's styled presentation.
      {u"uTifmxPresentedScrollBox", uTifmxPresentedScrollBox_Initialize, uTifmxPresentedScrollBox_Finalize},
      // The form-services provider a host may assign, released at the end.
      {u"uTifmxFormServices", nullptr, uTifmxFormServices_Finalize},
      // The hint settings: the shared instance, made on first use.
      {u"uTifmxHint", nullptr, uTifmxHint_Finalize},
      // The screen scales and saved window bounds: the shared instance, made on first use.
      {u"uTiScreenScales", nullptr, uTiScreenScales_Finalize},
      // The buttons: their style resource and published properties.
      {u"uTifmxButton", uTifmxButton_Initialize, uTifmxButton_Finalize},
      // The check box: its style resource and published properties.
      {u"uTifmxCheckBox", uTifmxCheckBox_Initialize, uTifmxCheckBox_Finalize},
      // The edit: its styled presentation.
      {u"uTifmxEdit", uTifmxEdit_Initialize, uTifmxEdit_Finalize},
      // The multi-control: its style resource and published properties.
      {u"uTifmxMultiControl", uTifmxMultiControl_Initialize, uTifmxMultiControl_Finalize},
      // The drop-down list's item style, and the picker service in the platform's place.
      {u"uTifmxPopupListPicker", uTifmxPopupListPicker_Initialize, uTifmxPopupListPicker_Finalize},
      {u"uTifmxListPicker", uTifmxListPicker_Initialize, uTifmxListPicker_Finalize},
      // The grid: its style resources, styled presentation, column classes and published
      // properties.
      {u"uTifmxGrid", uTifmxGrid_Initialize, uTifmxGrid_Finalize},
      // The virtual scroll list: its classes for the form reader.
      {u"uTifmxVirtualScrollList", uTifmxVirtualScrollList_Initialize, uTifmxVirtualScrollList_Finalize},
      // The combo edit: its styled presentation and published properties.
      {u"uTifmxComboEdit.Style", uTifmxComboEditStyle_Initialize, uTifmxComboEditStyle_Finalize},
      {u"uTifmxComboEdit", uTifmxComboEdit_Initialize, nullptr},
      // The memo: its styled presentation and style resource.
      {u"uTifmxMemo", uTifmxMemo_Initialize, uTifmxMemo_Finalize},
      // The snackbars: the queue that shows them one at a time.
      {u"uTifmxSnackbar", uTifmxSnackbar_Initialize, uTifmxSnackbar_Finalize},
      // UI Automation: its core library, loaded on demand, with every provider let go at the end.
      {u"uTifmxUIAutomation", nullptr, uTifmxUIAutomation_Finalize},
      // The Form Inspector: the developer hotkey and the picked control, and the shared window
      // freed at the end.
      {u"uTifmxFormInspector", uTifmxFormInspector_Initialize, uTifmxFormInspector_Finalize},
      // The Log Inspector: the shared window freed at the end.
      {u"uTifmxLogInspector", nullptr, uTifmxLogInspector_Finalize},
      // The base form: the Form Inspector's hooks, emptied at the end.
      {u"uxfrmBase", nullptr, uxfrmBase_Finalize},
  };
}
