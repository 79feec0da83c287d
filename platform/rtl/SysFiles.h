// Files, folders and path names. Paths are Strings, converted to UTF-8 at the system call; the
// separator is '/'. The name functions work on the text alone and never touch the disk.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SysString.h"

constexpr Char PathDelim = u'/';

// --- Names at the system call -------------------------------------------------------------------
// The name as system calls take it: its UTF-8 bytes. A NUL would end the name there, so that
// "victim.ini\0.evil" would name victim.ini: a name holding one gives nothing. Every file function
// of the runtime converts through here and fails for such a name as for one the system refuses
// (false, an empty list, or its file error with the reason NulInFileNameReason).
std::optional<std::string> SystemFileName(const String& name);
inline constexpr const char16_t* NulInFileNameReason = u"The file name holds a NUL character";
// The name as file errors show it: each NUL as "\0", so a printed message is not cut short there.
String ShownFileName(const String& name);

// --- Queries and simple operations: false on failure, never an exception ------------------------
// A regular file, or a symbolic link to one; not a folder.
bool FileExists(const String& fileName);
// A folder, or a symbolic link to one.
bool DirectoryExists(const String& dir);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool ForceDirectories(const String& dir);
bool CreateDir(const String& dir);
bool DeleteFile(const String& fileName);
bool RemoveDir(const String& dir);  // an empty folder only
// Replaces an existing target, as rename(2) does.
bool RenameFile(const String& oldName, const String& newName);

// --- Names --------------------------------------------------------------------------------------
String ExtractFilePath(const String& fileName);  // "a/b/c.txt" -> "a/b/"
String ExtractFileDir(const String& fileName);   // "a/b/c.txt" -> "a/b"; "/c" -> "/"
String ExtractFileName(const String& fileName);  // "a/b/c.txt" -> "c.txt"
// From the last '.' of the name, dot included: "c.tar.gz" -> ".gz", "c" -> "", ".profile" ->
// ".profile".
String ExtractFileExt(const String& fileName);
// Replaces the extension (or appends one); an empty extension removes it.
String ChangeFileExt(const String& fileName, const String& extension);
// Adds a '/' unless the path ends with one (so "" gives "/").
String IncludeTrailingPathDelimiter(const String& path);
// Removes one trailing '/' (so "/" gives "").
String ExcludeTrailingPathDelimiter(const String& path);
bool IsPathAbsolute(const String& path);
// The absolute form of the path: a relative one is taken from the current folder; "." and ".."
// are resolved by the text (symbolic links are not followed) and repeated '/' collapse. A
// trailing '/' is kept. An empty path stays empty.
String ExpandFileName(const String& fileName);
String GetCurrentDir();
// $TMPDIR, or /tmp when it is not set; with a trailing '/'.
String TempFolder();

// --- Listing folders ----------------------------------------------------------------------------
// The names (not paths) of the folder's regular files, or links to them, that match the mask
// ('*' any run, '?' one character) without regard to case, ASCII or by AnsiUpperCase. Sorted by
// UTF-16 code unit; an unreadable or missing folder gives an empty list, an empty folder name
// means the current folder.
std::vector<String> FindFiles(const String& folder, const String& mask);
// The same for the subfolders (or links to folders), never "." or "..".
std::vector<String> FindFolders(const String& folder, const String& mask);
// The actual name of the folder's entry that matches name without regard to case; an exact
// match is preferred. Empty when there is none.
String FindEntryIgnoringCase(const String& folder, const String& name);
// Whether the name matches the wildcard mask without regard to case, as FindFiles uses it.
bool MatchesMaskIgnoringCase(const String& name, const String& mask);

// --- Reading and writing whole files ------------------------------------------------------------
// The errors are EFOpenError `Cannot open file "<path>". <system error>` for a file read and
// EFCreateError `Cannot create file "<path>". <system error>` for a file written; a read that
// fails after the file opened raises EReadError `Cannot read file "<path>". <system error>`. The
// path is shown by ShownFileName.

// Copies the bytes of source to target, which is replaced atomically (see WriteFileAtomic).
void CopyFile(const String& source, const String& target);
TBytes ReadFileBytes(const String& fileName);
// At most maxSize bytes: a larger file (by its size, or by what a growing file gives) raises
// EReadError `Cannot read file "<path>". The file is larger than <maxSize> bytes` before more than
// maxSize + 1 bytes are held.
TBytes ReadFileBytes(const String& fileName, std::size_t maxSize);
// The file as text: UTF-8 with an optional byte-order mark; invalid bytes read as Windows-1252.
String ReadTextFile(const String& fileName);
// Replaces the file's contents so that a reader sees either the old or the new file, even after
// a crash: the bytes go to a new file in the same folder, which is flushed and renamed over the
// target. A replaced file keeps its permissions; a new one gets 0644 (less the umask). A symbolic
// link to an existing file is written through, not replaced.
void WriteFileAtomic(const String& fileName, std::string_view bytes);
// The text as UTF-8 without a byte-order mark, written atomically.
void WriteTextFile(const String& fileName, const String& text);
// Appends the text as UTF-8, making the file (0644 less the umask) when it is missing; raises
// EFCreateError naming the file when it cannot be opened or written.
void AppendTextFile(const String& fileName, const String& text);

// --- Simulated failures -------------------------------------------------------------------------
// Tests need a read-only or full location, which permissions alone cannot give a process running
// as root. An injector is asked before each operation below; a non-zero errno value makes the
// operation fail as if the system had refused it, with the same result or error as a real refusal.
//   CreateFolder - ForceDirectories/CreateDir: asked for each folder that would be created, before
//                  any is created; a refusal returns false and creates nothing.
//   Write        - WriteFileAtomic, for the target path. ENOSPC fails once the temporary file has
//                  been created and partly written (it is removed, the target stays whole); any
//                  other value fails before anything is created.
//   Copy         - CopyFile, for the target path, with the same rules as Write.
enum class TFileOp { CreateFolder, Write, Copy };
// Returns 0 to let the operation run, or an errno value (EROFS, ENOSPC, EACCES...) to make it fail.
using TFileFaultInjector = std::function<int(TFileOp op, const String& path)>;
// An empty injector (the default) injects no faults. Meant for tests; safe to call while other
// threads use the file routines.
void SetFileFaultInjector(TFileFaultInjector injector);
