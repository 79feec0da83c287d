// Text rules for names and addresses, postal and diagnosis codes, health-card and insurer
// numbers and phone numbers, and the readers of sphere and cylinder words. Each takes the typed
// text and returns the normalised text (unchanged when it reports a message) or a number, and
// an error message that is empty when the text is valid.
#pragma once

#include "platform/rtl/SysString.h"

// Mode 0 for fmtAUTOCAP, 1 for fmtAutoCapGPC (where the apostrophe does not start a word).
String AutoCapFmt(const String& text, int mode);
String FormatPostalCode(const String& text);
String FormatICD9(const String& text);

String ValidatePHN(const String& text, String& errorMsg);
String ValidateMSP(const String& text, String& errorMsg);
String ValidateMCIB(const String& text, String& errorMsg);
String ValidateMHSC(const String& text, String& errorMsg);
String ValidateAHC(const String& text, String& errorMsg);
String ValidateOHIP(const String& text, String& errorMsg);
String ValidateMSI(const String& text, String& errorMsg);
String ValidateRAMQ(const String& text, String& errorMsg);
String ValidateSSN(const String& text, String& errorMsg);
String ValidateICBC(const String& text, String& errorMsg);

struct TAreaPhone {
  int AreaCode = 0;
  bool HasAreaCode = false;
  int Number = 0;
  bool HasNumber = false;
};

int PhoneNumberValue(const String& text, String& errorMsg);
bool IsValidAreaCode(int number);
// An empty text gives 0 and leaves the message untouched.
int AreaCodeValue(const String& text, String& errorMsg);
void ParseAreaPhone(const String& text, String& errorMsg, TAreaPhone& rec);
String FormatAreaPhone(const TAreaPhone& rec);

double SphereWordValue(const String& text);
double CylinderWordValue(const String& text);
