/*
 * Builds both settings profiles on top of the struct's default member values and initialises the
 * process-wide settings from the system one.
 */
#include "platform/rtl/SysFormatSettings.h"

TFormatSettings TFormatSettings::SystemProfile() {
  TFormatSettings fs;
  fs.ShortMonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                        u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  fs.LongMonthNames = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                       u"July",    u"August",   u"September", u"October", u"November", u"December"};
  fs.ShortDayNames = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  fs.LongDayNames = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
  return fs;
}

TFormatSettings TFormatSettings::Invariant() {
  // Starts from a fresh profile, not the FormatSettings global, so swapped process settings cannot
  // leak in.
  TFormatSettings fs = SystemProfile();
  fs.CurrencyString = u"\u00A4";
  fs.ShortDateFormat = u"MM/dd/yyyy";
  fs.LongDateFormat = u"dddd, dd MMMMM yyyy HH:mm:ss";
  return fs;
}

// Initialised dynamically, so initialisers of globals in other source files cannot rely on it
// being filled.
TFormatSettings FormatSettings = TFormatSettings::SystemProfile();
