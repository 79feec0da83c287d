// The process-wide number and date settings. The system uses one fixed profile of its own, not
// the Linux locale: the key filters admit only "." as decimal point, so a comma locale would make
// typed values unreadable.
#pragma once

#include <array>

#include "platform/rtl/SysString.h"

struct TFormatSettings {
  Char DecimalSeparator = u'.';
  Char ThousandSeparator = u',';
  Char DateSeparator = u'/';
  Char TimeSeparator = u':';
  Char ListSeparator = u',';
  String CurrencyString = u"$";
  int CurrencyFormat = 0;   // 0: "$1"
  int NegCurrFormat = 1;    // 1: "-$1"
  int CurrencyDecimals = 2;
  String ShortDateFormat = u"dd/mm/yyyy";
  String LongDateFormat = u"mmmm d, yyyy";
  String ShortTimeFormat = u"hh:nn";
  String LongTimeFormat = u"hh:nn:ss";
  String TimeAMString = u"AM";
  String TimePMString = u"PM";
  int TwoDigitYearCenturyWindow = 50;
  std::array<String, 12> ShortMonthNames;
  std::array<String, 12> LongMonthNames;
  std::array<String, 7> ShortDayNames;  // Sunday first
  std::array<String, 7> LongDayNames;

  // The system's own profile (decimal ".", thousands ",", English names).
  static TFormatSettings SystemProfile();
  // A culture-neutral copy for texts that must not depend on the process settings.
  static TFormatSettings Invariant();
};

// The process-wide settings. Written at start-up on the main thread; tests may swap them.
extern TFormatSettings FormatSettings;
