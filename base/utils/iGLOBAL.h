// Process-wide values that the rest of the system reads instead of asking the platform again:
// the program's folders, the identity of user, session and machine, the build stamp and the
// shared switches. Set once at start-up, before any other thread exists; read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/utils/uTiAutotracking.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysString.h"
#include "platform/rtl/SysStringList.h"

// A Windows colour, $00BBGGRR.
using TColor = std::uint32_t;

struct TiBuildInfo {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  String PrefixedCommit;  // "BuildInfo.qarn.Commit=" and the 40 hex digits of the revision
  String PrefixedBranch;  // "BuildInfo.qarn.Branch=" and the branch name
  String Machine;         // the build computer's name
};

// --- Set at start, in this order ------------------------------------------------------------
extern String ExeFolder;     // the executable's folder, with a trailing "/"
extern String LocalFolder;   // ExeFolder + "Local"
extern String CustomFolder;  // ExeFolder + "Custom"
extern String AppTempFolder;  // ExeFolder + "../AppTemp/", expanded
extern String OfficeFolder;   // ExeFolder + "../Custom/Office"
extern String ComputerName;
extern String LocalIPAddress;
extern String MachineID;
extern String ExamBackupFolder;        // ExeFolder + "../ExamBackup/yyyy-mm/", expanded
extern String ExamLetterBackupFolder;  // ExeFolder + "../ExamLetterBackup/", expanded
extern bool DoubleLensPrice;
extern TiBuildInfo BuildInfo;
extern TDateTime BuildDateTime;
extern String BuildMachine;
extern bool NegateUnsignedCylinders;
extern int DesignScreenSize;  // the 800 x 600 design screen as width x 10000 + height
extern String WindowsUserName;
extern std::uint32_t SessionID;
extern bool SharedWorkstationFolder;
extern bool ShowFocusIndicator;

// --- Start empty, False or 0; nothing in this program assigns them --------------------------
extern String ProgramIniName;
extern String MWFileName;
extern String LocalFileName;
extern std::uint8_t HealthCardProvince;
extern bool PUB1CharEnabled;
extern bool RoundPrescriptionValues;
extern bool PlusCylinderConvention;
extern TColor FocusedFieldColor;
extern TColor FocusedBorderColor;
extern String DeveloperName;
// When it holds a list at shut-down, the list is saved as "Debug.txt" in AppTempFolder.
extern TStrings* DebugLines;

// The developer name that makes this a developer machine. A setting, so that no identity is
// built into the code; its default is the historical name.
extern String DeveloperMachineName;
// Both must be 0 for IsDeveloperMachine to hold; nothing in this program sets them.
extern std::array<int, 2> DeveloperMachineBlockers;

// --- Identity ---------------------------------------------------------------------------------
String GetWindowsUserName();  // the effective user's login name; "-NONE-" when unknown
std::uint32_t GetSessionID();  // the login session of the process; 0 when unknown
String GetComputerNameText();  // the host name (at most 255 characters); empty when unknown
String GetLocalIPAddress();    // the first IPv4 address of the computer name; empty when none
String GetMachineID();         // 12 upper-case hexadecimal digits: the node of a sequential UUID
bool IsDeveloperMachine();

// The build record compiled into the program.
const TiBuildInfo& CompiledBuildInfo();

// Sets every start-up global for a program at ExePath (the unit's initialisation passes the
// running executable; tests pass a folder of their own).
void SetApplicationGlobals(const String& exePath);

void iGLOBAL_Initialize();
void iGLOBAL_Finalize();

// --- Tracked globals ----------------------------------------------------------------------------
// Made after the autotracking unit has started (iGLOBAL_InitializeTracked) and released before it
// stops (iGLOBAL_FinalizeTracked); empty outside that time.

// Twelve shortcut texts.
using TiShortCutsArray = std::array<String, 12>;
// Twelve empty strings with a tag of its own; nothing else reads or writes it.
extern std::optional<TiTracked<TiShortCutsArray>> ShortCuts;
// Consumed by the appearance's focused-field colour, dirtied when that colour changes.
extern IPtr<IiTag> FocusedFieldColorTag;

void iGLOBAL_InitializeTracked();
void iGLOBAL_FinalizeTracked();
