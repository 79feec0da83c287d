/*
 * Fills the process-wide values from three sources: the path of the executable, the operating
 * system and the build stamp compiled in through macros. iGLOBAL_Initialize hands the running
 * executable's path to SetApplicationGlobals, which derives the folders first and then the
 * identities, build record and switches. iGLOBAL_Finalize saves and frees the debug list and
 * clears the build record. The tracked globals have their own start and stop calls, because they
 * depend on the autotracking unit.
 */
#include "base/utils/iGLOBAL.h"

#include "base/utils/BuildStamp.h"
#include "platform/os/OsIdentity.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysInit.h"

String ExeFolder, LocalFolder, CustomFolder, AppTempFolder, OfficeFolder;
String ComputerName, LocalIPAddress, MachineID;
String ExamBackupFolder, ExamLetterBackupFolder;
bool DoubleLensPrice = false;
TiBuildInfo BuildInfo;
TDateTime BuildDateTime = 0;
String BuildMachine;
bool NegateUnsignedCylinders = true;
int DesignScreenSize = 8000600;
String WindowsUserName;
std::uint32_t SessionID = 0;
bool SharedWorkstationFolder = false;
bool ShowFocusIndicator = false;

String ProgramIniName, MWFileName, LocalFileName;
std::uint8_t HealthCardProvince = 0;
bool PUB1CharEnabled = false;
bool RoundPrescriptionValues = false;
bool PlusCylinderConvention = false;
TColor FocusedFieldColor = 0;
TColor FocusedBorderColor = 0;
String DeveloperName;
TStrings* DebugLines = nullptr;

String DeveloperMachineName = u"KRUZ";
std::array<int, 2> DeveloperMachineBlockers = {0, 0};

namespace {

// Kept as plain byte strings in the executable so a text search finds the revision and branch.
[[gnu::used]] const char kPrefixedCommit[] = "BuildInfo.qarn.Commit=" LUMETRIX_BUILD_COMMIT;
// The attribute keeps the array even when nothing refers to it. The two literals are joined at
// compile time, so the macro must expand to a string literal.
[[gnu::used]] const char kPrefixedBranch[] = "BuildInfo.qarn.Branch=" LUMETRIX_BUILD_BRANCH;

// Name resolution that hangs must not hold up start-up for more than a moment.
constexpr unsigned kHostLookupTimeoutMs = 20;

}  // namespace

// The record is built on the first call and then shared. BuildInfo is a copy of it, so clearing
// that copy at shut-down leaves this one whole.
const TiBuildInfo& CompiledBuildInfo() {
  static const TiBuildInfo info = [] {
    TiBuildInfo b;
    b.Year = LUMETRIX_BUILD_YEAR;
    b.Month = LUMETRIX_BUILD_MONTH;
    b.Day = LUMETRIX_BUILD_DAY;
    b.Hour = LUMETRIX_BUILD_HOUR;
    b.Minute = LUMETRIX_BUILD_MINUTE;
    b.Second = LUMETRIX_BUILD_SECOND;
    b.PrefixedCommit = FromUtf8(kPrefixedCommit);
    b.PrefixedBranch = FromUtf8(kPrefixedBranch);
    b.Machine = FromUtf8(LUMETRIX_BUILD_HOST);
    return b;
  }();
  return info;
}

String GetWindowsUserName() {
  const String name = OsUserName();
  return name.empty() ? String(u"-NONE-") : name;
}

std::uint32_t GetSessionID() { return OsSessionID(); }

String GetComputerNameText() { return Copy(OsComputerName(), 1, 255); }

// Asks for the name afresh instead of reading ComputerName, so it also works before
// SetApplicationGlobals has run.
String GetLocalIPAddress() { return OsLocalIPv4(GetComputerNameText(), kHostLookupTimeoutMs); }

String GetMachineID() { return OsSequentialUuidNode(); }

// An empty DeveloperName never matches, even if DeveloperMachineName is empty too. The comparison
// is exact, case included.
bool IsDeveloperMachine() {
  return DeveloperMachineBlockers[0] == 0 && DeveloperMachineBlockers[1] == 0 &&
         !DeveloperName.empty() && DeveloperName == DeveloperMachineName;
}

void SetApplicationGlobals(const String& exePath) {
  // Must come first, since each folder below is built from it.
  ExeFolder = IncludeTrailingPathDelimiter(ExtractFileDir(exePath));
  LocalFolder = ExeFolder + u"Local";
  CustomFolder = ExeFolder + u"Custom";
  // With ExeFolder "/opt/app/bin/" this gives "/opt/app/AppTemp/". The closing slash matters: file
  // names are appended directly.
  AppTempFolder = ExpandFileName(ExeFolder + u"../AppTemp/");
  OfficeFolder = ExeFolder + u"../Custom/Office";
  ComputerName = GetComputerNameText();
  LocalIPAddress = GetLocalIPAddress();
  MachineID = GetMachineID();
  // The month is read once, so a run keeps the folder of the month it started in.
  ExamBackupFolder = ExpandFileName(ExeFolder + u"../ExamBackup/" + FormatDateTime(u"yyyy-mm", Now()) + u"/");
  ExamLetterBackupFolder = ExpandFileName(ExeFolder + u"../ExamLetterBackup/");
  DoubleLensPrice = false;
  BuildInfo = CompiledBuildInfo();
  // Needs BuildInfo filled: a default record has month 0 and day 0, which form no date.
  BuildDateTime = EncodeDateTime(BuildInfo.Year, BuildInfo.Month, BuildInfo.Day, BuildInfo.Hour,
                                 BuildInfo.Minute, BuildInfo.Second, 0);
  BuildMachine = BuildInfo.Machine;
  NegateUnsignedCylinders = true;
  DesignScreenSize = 8000600;
  WindowsUserName = GetWindowsUserName();
  SessionID = GetSessionID();
  SharedWorkstationFolder = false;
  ShowFocusIndicator = false;
}

void iGLOBAL_Initialize() { SetApplicationGlobals(ExecutablePath()); }

void iGLOBAL_Finalize() {
  if (DebugLines) {
    // A diagnostic aid only: failing to save it must not stop the shut-down.
    try {
      ForceDirectories(AppTempFolder);
      DebugLines->SaveToFile(AppTempFolder + u"Debug.txt");
    } catch (const Exception&) {
    }
    // Stands outside the try block, so the list is freed even when saving failed. Clearing the
    // pointer makes a second call harmless.
    delete DebugLines;
    DebugLines = nullptr;
  }
  BuildInfo = TiBuildInfo();
}

// --- Tracked globals ----------------------------------------------------------------------------

std::optional<TiTracked<TiShortCutsArray>> ShortCuts;
IPtr<IiTag> FocusedFieldColorTag;

void iGLOBAL_InitializeTracked() {
  ShortCuts.emplace();
  FocusedFieldColorTag = CreateTag();
}

void iGLOBAL_FinalizeTracked() {
  // Released in the reverse order of creation.
  FocusedFieldColorTag = nullptr;
  ShortCuts.reset();
}
