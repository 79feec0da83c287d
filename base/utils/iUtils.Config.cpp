// Configuration files by letter code, and the per-user workstation folder.
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.h"
#include "base/utils/uTiLoggerDefault.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysIniFiles.h"
#include "platform/rtl/SysInit.h"
#include "platform/rtl/SysStringList.h"

namespace {

// One spelling for the folder that holds both the shared files and the users' folders, so the
// program never makes a second folder that differs only in case.
constexpr const char16_t* kWorkstationFolder = u"../Custom/Workstation/";
constexpr const char16_t* kOfficeFolder = u"../Custom/Office/";
constexpr const char16_t* kUserFolderPrefix = u"Terminal ";
constexpr const char16_t* kSeedMask = u"*.QARN";
constexpr const char16_t* kNotSeeded = u"Pre-test.QARN";
constexpr const char16_t* kDefaultLocalName = u"Local.QARN";
constexpr const char16_t* kDefaultMWName = u"MW.QARN";

bool EntryExists(const String& path) { return FileExists(path) || DirectoryExists(path); }

// The relative path with each component that exists under folder only in another case spelled
// as it is on disk. From the first component that does not exist on, the given spelling stays.
String MatchExistingCase(const String& folder, const String& relative) {
  String current = IncludeTrailingPathDelimiter(folder);
  String result;
  bool resolving = true;
  for (size_t start = 0; start < relative.size();) {
    size_t end = relative.find(PathDelim, start);
    const bool last = end == String::npos;
    if (last) end = relative.size();
    String part = relative.substr(start, end - start);
    if (resolving && !part.empty() && part != u"." && part != u".." && !EntryExists(current + part)) {
      const String found = FindEntryIgnoringCase(current, part);
      if (found.empty())
        resolving = false;
      else
        part = found;
    }
    current += part + PathDelim;
    result += last ? part : part + PathDelim;
    start = end + 1;
  }
  return result;
}

String InFolder(const String& folder, const String& relative) { return folder + MatchExistingCase(folder, relative); }
String InExeFolder(const String& relative) { return InFolder(ExeFolder, relative); }

bool ContainsDelim(const String& path) { return path.find(PathDelim) != String::npos; }

// A name from the system (a user's login) as one folder name: without path separators, NULs and
// "..", so no name can lead out of the folder it is put in.
String AsFolderName(const String& name) {
  String folder;
  for (const Char c : name)
    if (c != u'/' && c != u'\\' && c != u'\0') folder += c;
  for (std::size_t at = folder.find(u".."); at != String::npos; at = folder.find(u".."))
    folder.erase(at, 2);
  return folder;
}

[[noreturn]] void RaiseFolderError(const String& folder, int err) {
  String text = u"Cannot create folder \"" + folder + u"\".";
  if (err != 0) text += u" " + FromUtf8(std::strerror(err));
  throw EFCreateError(text);
}

void EnsureFolder(const String& folder) {
  errno = 0;
  if (!ForceDirectories(folder)) RaiseFolderError(folder, errno);
}

// Fills a new user folder from the shared one. Should any copy fail, the folder is removed again
// (it would otherwise count as filled and never receive the missing files) and the error is
// passed on.
void SeedUserFolder(const String& shared, const String& user) {
  EnsureFolder(user);
  std::vector<String> copied;
  try {
    for (const String& name : FindFiles(shared, kSeedMask)) {
      if (SameText(name, kNotSeeded)) continue;
      CopyConfigFile(shared + name, user + name);
      copied.push_back(name);
    }
  } catch (...) {
    for (const String& name : copied) DeleteFile(user + name);
    RemoveDir(ExcludeTrailingPathDelimiter(user));
    throw;
  }
}

// The executable's name in ExeFolder, which the globals may place elsewhere than the running
// file (tests do).
String ProgramFileName() { return ExtractFileName(ParamStr(0)); }

// A file of the workstation folder when it exists, else the office's copy when that exists.
String WorkstationOrOffice(const String& workstationFile, const String& name) {
  if (FileExists(workstationFile)) return workstationFile;
  const String office = InExeFolder(kOfficeFolder + name);
  return FileExists(office) ? office : String();
}

// L and M: the named file, kept in the global; false when the name is no longer the default, in
// which case the command line does not override it.
bool NamedFile(String& fileName, const char16_t* defaultName, String& result) {
  if (fileName.empty()) fileName = defaultName;
  result = IsPathAbsolute(fileName) ? fileName : InExeFolder(fileName);
  return UpperCase(fileName) == UpperCase(defaultName);
}

// The path after the first "-<code>" argument; an argument that ends the command line, or an
// empty one, names no file and leaves the result alone.
void ApplyOverride(Char code, String& result) {
  const String option = String(u"-") + code;
  for (int i = 1; i <= ParamCount(); ++i) {
    if (UpperCase(ParamStr(i)) != option) continue;
    const String path = i < ParamCount() ? ParamStr(i + 1) : String();
    if (!path.empty()) result = ContainsDelim(path) ? path : InExeFolder(path);
    return;
  }
}

}  // namespace

String WorkstationFolder(bool allowShared) {
  const String shared = MatchExistingCase(ExeFolder, kWorkstationFolder);
  if (WindowsUserName.empty() || (SharedWorkstationFolder && allowShared)) return shared;
  const String userName = kUserFolderPrefix + AsFolderName(WindowsUserName);
  const String user = shared + MatchExistingCase(ExeFolder + shared, userName) + PathDelim;
  if (!DirectoryExists(ExeFolder + user) && DirectoryExists(ExeFolder + shared))
    SeedUserFolder(ExeFolder + shared, ExeFolder + user);
  return user;
}

String WorkstationPath(bool allowShared) { return ExeFolder + WorkstationFolder(allowShared); }

String ConfigFileByCode(Char code) {
  String result;
  switch (code) {
    case u'A': {
      const String name = u"AltConnectList.qarn";
      result = WorkstationOrOffice(InFolder(WorkstationPath(false), name), name);
      if (result.empty()) result = InFolder(WorkstationPath(true), name);
      break;
    }
    case u'D': result = InExeFolder(u"../Debug.qarn"); break;
    case u'E': result = InExeFolder(u"Exam.qarn"); break;
    case u'I': {
      const String name = u"Inventory.qarn";
      result = WorkstationOrOffice(InFolder(WorkstationPath(true), name), name);
      break;
    }
    case u'L':
      if (!NamedFile(LocalFileName, kDefaultLocalName, result)) return result;
      break;
    case u'M':
      if (!NamedFile(MWFileName, kDefaultMWName, result)) return result;
      break;
    case u'P': {
      const String base = ProgramIniName.empty() ? ChangeFileExt(ProgramFileName(), u"") : ProgramIniName;
      const String own = InFolder(WorkstationPath(true), base + u".qarn");
      const String office = InExeFolder(kOfficeFolder + base + u".qarn");
      result = FileExists(office) && !FileExists(own) ? office : own;
      break;
    }
    case u'T': result = InExeFolder(u"ToDo.qarn"); break;
    case u'W': result = InExeFolder(u"../Custom/Workstation.qarn"); break;
    default: break;
  }
  ApplyOverride(code, result);
  return result;
}

String ResolveConfigName(const String& name) {
  String result;
  if (name.size() == 2 && name[0] == u'*' && !(name[1] >= u'a' && name[1] <= u'z'))
    result = ConfigFileByCode(name[1]);
  else if (name.empty())
    result = ChangeFileExt(ProgramFileName(), u".qarn");
  else
    result = name;
  // Any relative name, folders and all, is taken in the program's folder, matched without regard
  // to case like every other name here, so the folder made below is the folder of the file that
  // is opened, wherever the working folder is.
  if (!IsPathAbsolute(result)) result = InExeFolder(result);
  // A folder that cannot be made is not an error here: a missing file reads as empty, and the
  // first write names the file it could not create.
  const String folder = ExtractFileDir(NormalizePath(result));
  if (!folder.empty() && !DirectoryExists(folder)) ForceDirectories(folder);
  return result;
}

std::unique_ptr<TIniFile> OpenIniFile(const String& name) {
  return std::make_unique<TIniFile>(ResolveConfigName(name));
}

String UnreadableSettingsText(const TIniReadFailure& failure) {
  return u"The settings file " + failure.FileName + u" cannot be read (" + failure.Reason +
         u"); its settings are not used and the file is left as it is.";
}

namespace {

void LogUnreadableSettings(const TIniReadFailure& failure) {
  DefaultLogger().Error(LogMaskException, u"%s", {UnreadableSettingsText(failure)});
}

}  // namespace

void iUtils_InitializeSettingsFiles() {
  // Files read before the logger was there are logged now; the hook takes the later ones.
  for (const TIniReadFailure& failure : IniReadFailures()) LogUnreadableSettings(failure);
  SetIniReadFailureHook(LogUnreadableSettings);
}

void iUtils_FinalizeSettingsFiles() { SetIniReadFailureHook(nullptr); }

String NormalizePath(const String& path) {
  if (path.empty()) return String();
  return ExpandFileName(IsPathAbsolute(path) ? path : ExeFolder + path);
}

void FindFiles(const String& folder, const String& mask, TStrings& list) {
  const String prefix = folder.empty() ? String() : IncludeTrailingPathDelimiter(folder);
  for (const String& name : FindFiles(folder, mask)) list.Add(prefix + name);
}

bool CopyConfigFile(const String& source, const String& target) {
  // A missing source raises its own error before any folder is made for the target.
  if (FileExists(source)) {
    const String folder = ExtractFileDir(target);
    if (!folder.empty() && !DirectoryExists(folder)) EnsureFolder(folder);
  }
  CopyFile(source, target);
  return true;
}
