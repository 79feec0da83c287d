/*
 * Hands out one entry for each control unit, pairing its name with the routines that start it and
 * shut it down.
 */
#include "vcl/VclUnits.h"

#include "vcl/uTdralEdit.h"
#include "vcl/uTiVclControlAccess.h"
#include "vcl/uTqarnDropDownListBox.h"

std::vector<TUnit> VclUnits() {
  return {
      {u"uTiVclControlAccess", uTiVclControlAccess_Initialize, uTiVclControlAccess_Finalize},
      {u"uTdralEdit", uTdralEdit_Initialize, uTdralEdit_Finalize},
      {u"uTqarnDropDownListBox", uTqarnDropDownListBox_Initialize, uTqarnDropDownListBox_Finalize},
  };
}
