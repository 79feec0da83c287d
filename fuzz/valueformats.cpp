// The value-format engine and the date parsers on arbitrary text and any value format: nothing
// may crash, trip a sanitizer or raise.
#include <cstdint>
#include <string_view>

#include "base/utils/FoundationUnits.h"
#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.h"
#include "base/utils/uTifmxEditValidators.h"

namespace {

// Tells which formats are also put through StrToNumber. The listed ones are kept out of it; a
// format missing from the list falls to the default and is converted.
bool ConvertsBothWays(TFmtType type) {
  switch (type) {
    case fmtTEXT: case fmtAUTOCAP: case fmtAutoCapGPC: case fmtSDate: case fmtSLength: case fmtSHORTTime:
    case fmtTIMESTAMP: case fmtPOSTALCODE: case fmtPercent: case fmtTDATETIME: case fmtGOV: case fmtEMAIL:
    case fmtEMAILBLANK: case fmtICBC: case fmtICD9: case fmtUPPERCASE: case fmtPHONE: case fmtAREACODE:
    case fmtAREAPHONE: case fmtF2Pos: case fmtBC: case fmtCLAdd: case fmtKer: case fmtPUB1Char: case fmtPROV:
    case fmtPHORIA: case fmtERROR: case fmtDuration: case fmtDiopterNeg: case fmtIPV4: case fmtPort:
      return false;
    default:
      return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once, on the first input, and the result serves the whole process, so later inputs meet
  // units that are already initialized.
  static TUnitList* units = [] {
    auto* list = new TUnitList;
    list->Add(FoundationUnits());
    list->InitializeAll();
    // Set after InitializeAll, so this value stands whatever the units assigned while they
    // started.
    CylinderDisplayFormat = u"\"+\"0.00;\"-\"0.00;Sph";
    return list;
  }();
  (void)units;
  if (size < 2) return 0;
  // The remainder keeps the ordinal within 0..FmtTypeCount-1, so each byte value picks a declared
  // format.
  const TFmtType type = TFmtType(data[0] % FmtTypeCount);
  // The same byte also gives the flag passed to ValidateFmtValue: 0x85 is 133, so the province is
  // 3 and the flag is true.
  HealthCardProvince = data[1] % 10;
  const String text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));

  String formatted, message;
  ValidateFmtValue(text, u"+2.00 High\r\nLow", type, formatted, message, (data[1] & 0x80) != 0);
  if (ConvertsBothWays(type)) (void)StrToNumber(text, type);

  String error;
  (void)TextToDate(text, error);
  (void)TextToTime(text, error);
  (void)TextToMonthYear(text, error);
  (void)ISOTextToDate(text, error);
  (void)QuickTextToDate(text);
  TDateTime value = 0;
  (void)TextToDateCallback(text, value);
  return 0;
}
