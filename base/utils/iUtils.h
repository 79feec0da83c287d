// The value-format engine: turns the text of a field into its normal display form by the
// field's value format, reports at most one error message, and converts between a field's text
// and a number.
#pragma once

#include "base/utils/iTypes.h"
#include "platform/rtl/SysString.h"

// Message empty when valid. Raises nothing for typed text: a text a format cannot convert gives
// that format's invalid-value message.
void ValidateAndFormat(const String& text, TFmtType fmtType, String& errorMsg, String& formatted);
// ValidateAndFormat with the message dropped.
String FormatByFmtType(const String& text, TFmtType fmtType);

// Raise EiDebugException for a format they do not serve.
String NumberToStr(TFmtType fmtType, double value);
double StrToNumber(const String& text, TFmtType fmtType);

// A spin-type control that keeps its own value format and a step.
class TFmtIncrementOwner {
 public:
  virtual void SetFmtType(TFmtType fmtType) = 0;
  virtual void SetIncrement(double increment) = 0;

 protected:
  ~TFmtIncrementOwner() = default;
};
void SetFmtIncrement(TFmtIncrementOwner& owner, TFmtType fmtType);

// The value rounded to four decimals (ties to even), as a currency amount holds it; values too
// large for that are returned as they are.
double RoundToFourDecimals(double value);

// --- Configuration files ------------------------------------------------------------------------
// Settings live in INI files with the extension ".qarn", named by a letter code ("*P", "*L", ...)
// or by a file name. Folders are taken relative to ExeFolder ("../Custom/Workstation/", ...).
// Windows treats these names without regard to case, so an existing folder or file whose name
// differs only in case ("WorkStation", "Lumetrix.QARN") is found and used; names that do not
// exist yet are created with the spelling given here. Main thread only.
#include <memory>

#include "platform/rtl/SysIniFiles.h"

// Relative to ExeFolder, with a trailing "/". The shared folder "../Custom/Workstation/" when
// WindowsUserName is empty or when SharedWorkstationFolder and allowShared are both set;
// otherwise the user's own "../Custom/Workstation/Terminal <user>/", the user name without path
// separators, NULs and "..". The user's folder, when it does not exist while the shared one
// does, is created and given a copy of every "*.qarn" of the shared folder except
// "Pre-test.qarn"; a folder that exists is never filled again. A copy
// or folder that fails raises EFCreateError (or the error of the file read) and leaves no
// half-filled folder behind, so the next call tries again.
String WorkstationFolder(bool allowShared);
// ExeFolder + WorkstationFolder(allowShared).
String WorkstationPath(bool allowShared);
// The file of a letter code: A alternative connections, D debug, E exam, I inventory (empty
// when neither the workstation nor the office has one), L local (LocalFileName), M middleware
// (MWFileName), P the program's own file, ProgramIniName (else the executable's name) + ".qarn"
// (the workstation's copy, else the office's when only that exists), T to-do, W workstation
// settings; any other code gives an empty name. The arguments
// "-<code> <path>" (the switch in any case, the first one counts) override it; a bare file name
// is taken from ExeFolder. For L and M the override only applies while the name is the default
// ("Local.QARN", "MW.QARN"). A switch with no path after it is ignored.
String ConfigFileByCode(Char code);
// "*X" (X not a lower-case letter) is ConfigFileByCode('X'); an empty name is the executable's
// name with ".qarn" in ExeFolder; a relative name (with or without folders) is taken from
// ExeFolder, its existing folders and file matched without regard to case; an absolute name is
// used as given. The folder of the file is created when missing (should that fail, reads give
// their defaults and the first write reports the error). Returned as built, ".." included, and
// always absolute: it names the same file from any working folder.
String ResolveConfigName(const String& name);
// A new INI file object on ResolveConfigName(name); a missing file reads as empty.
std::unique_ptr<TIniFile> OpenIniFile(const String& name);
// What the program says of a settings file it cannot read: "The settings file <name> cannot be
// read (<reason>); its settings are not used and the file is left as it is."
String UnreadableSettingsText(const TIniReadFailure& failure);
// Start-up: every settings file found unreadable, before and from now on, is logged once as an
// error (UnreadableSettingsText). Finalization stops it; run while the default logger exists.
void iUtils_InitializeSettingsFiles();
void iUtils_FinalizeSettingsFiles();
// The absolute form: a relative path is taken from ExeFolder, ".." removes the folder before
// it. Empty stays empty.
String NormalizePath(const String& path);
// Adds folder + "/" + name for every regular file of the folder that matches the mask without
// regard to case, in name order. An empty folder means the current one (bare names are added).
void FindFiles(const String& folder, const String& mask, TStrings& list);
// Copies source to target (replaced atomically, so a failed copy leaves an existing target
// whole), creating the target's folder when needed. True on success; raises EFOpenError or
// EReadError for the source, EFCreateError for the target or its folder.
bool CopyConfigFile(const String& source, const String& target);

// --- VCL control scaling ------------------------------------------------------------------------
// What the scaling routines need of a VCL form or windowed control. ScaleBy is the platform's:
// it scales the children's bounds and the fonts; the routines then set the control's own bounds
// themselves, so the centre stays where it was.
class IiScalableControl {
 public:
  virtual bool Designing() const = 0;
  virtual bool IsForm() const = 0;  // a VCL form, not a control on one
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) = 0;
  virtual void ScaleBy(int M, int D) = 0;
  virtual int ScreenWidth() const = 0;  // the screen the control is shown on
  virtual int ScreenHeight() const = 0;

 protected:
  ~IiScalableControl() = default;
};
// Scales the control by M : D about its centre. On a form, D = -1 asks for the scale of the
// current screen against DesignScreenSize (M = D = -1: both), with ExtraHeight added to the form's
// height and to the design height; M and D are given back as used (1 : 1 on the design screen).
// Nothing in design mode, with M or D 0, or when M and D differ in sign. Rounds ties to even.
void ApplyControlScale(IiScalableControl& Control, int& M, int& D, int ExtraHeight);
// Undoes ApplyControlScale(Control, M, D, ...) with the M and D it gave back: the original
// bounds return up to rounding. Nothing in design mode, with M or D 0, or when they differ in sign.
void RevertControlScale(IiScalableControl& Control, int& M, int& D);
