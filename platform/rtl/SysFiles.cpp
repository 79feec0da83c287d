#include "platform/rtl/SysFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/rtl/SysExceptions.h"

namespace {

// --- System calls ------------------------------------------------------------------------------

String SysErrorText(int err) {
  char buf[256];
  return FromUtf8(strerror_r(err, buf, sizeof buf));  // the GNU form returns the text
}

[[noreturn]] void RaiseOpenError(const String& path, const String& reason) {
  throw EFOpenError(u"Cannot open file \"" + ShownFileName(path) + u"\". " + reason);
}
[[noreturn]] void RaiseOpenError(const String& path, int err) { RaiseOpenError(path, SysErrorText(err)); }

[[noreturn]] void RaiseCreateError(const String& path, const String& reason) {
  throw EFCreateError(u"Cannot create file \"" + ShownFileName(path) + u"\". " + reason);
}
[[noreturn]] void RaiseCreateError(const String& path, int err) { RaiseCreateError(path, SysErrorText(err)); }

[[noreturn]] void RaiseReadError(const String& path, const String& reason) {
  throw EReadError(u"Cannot read file \"" + ShownFileName(path) + u"\". " + reason);
}
[[noreturn]] void RaiseReadError(const String& path, int err) { RaiseReadError(path, SysErrorText(err)); }

// The system form of a name that an operation raising `raise` needs.
template <class Raise>
std::string SystemNameOrRaise(const String& name, Raise raise) {
  std::optional<std::string> systemName = SystemFileName(name);
  if (!systemName) raise(name, String(NulInFileNameReason));
  return std::move(*systemName);
}

// Runs call with the system form of the name; false, with errno EINVAL, for a name it refuses.
template <class Call>
bool WithSystemName(const String& name, Call call) {
  const std::optional<std::string> systemName = SystemFileName(name);
  if (!systemName) {
    errno = EINVAL;
    return false;
  }
  return call(*systemName);
}

class TFileHandle {
 public:
  explicit TFileHandle(int fd = -1) : fFd(fd) {}
  ~TFileHandle() { Close(); }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Get() const { return fFd; }
  // The error of close(2), 0 on success; closing reports delayed write errors on some systems.
  int Close() {
    if (fFd < 0) return 0;
    const int rc = ::close(fFd);
    fFd = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fFd;
};

bool StatPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

// 0 when every byte was written, otherwise the error.
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= size_t(n);
  }
  return 0;
}

// Bytes read, or -1 with errno set.
ssize_t ReadSome(int fd, void* buf, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buf, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Opens a file for reading; a folder is refused here rather than failing at the first read.
int OpenForReading(const String& path, struct stat& st) {
  const std::string name = SystemNameOrRaise(path, [](const String& p, const String& r) { RaiseOpenError(p, r); });
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseOpenError(path, errno);
  int err = 0;
  if (::fstat(fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  if (err != 0) {
    ::close(fd);
    RaiseOpenError(path, err);
  }
  return fd;
}

// --- Simulated failures ------------------------------------------------------------------------

std::mutex gFaultLock;
std::shared_ptr<const TFileFaultInjector> gFaultInjector;  // guarded by gFaultLock
std::atomic<bool> gFaultInjectorSet{false};                 // spares the lock when there is none

// The injector's errno value for the operation, 0 to let it run. The injector is called outside
// the lock, so it may use the file routines itself.
int InjectedFault(TFileOp op, const String& path) {
  if (!gFaultInjectorSet.load(std::memory_order_acquire)) return 0;
  std::shared_ptr<const TFileFaultInjector> injector;
  {
    std::lock_guard<std::mutex> lock(gFaultLock);
    injector = gFaultInjector;
  }
  return injector ? (*injector)(op, path) : 0;
}

// True (with errno set) when the injector refuses to create the folder.
bool FolderRefused(const String& dir) {
  const int err = InjectedFault(TFileOp::CreateFolder, dir);
  if (err != 0) errno = err;
  return err != 0;
}

// --- Atomic replacement ------------------------------------------------------------------------

// Where the new contents of a file go. A simulated full disk keeps half of each write and then
// fails as write(2) does when the disk fills up mid-way.
class TAtomicOutput {
 public:
  TAtomicOutput(int fd, bool diskFull) : fFd(fd), fDiskFull(diskFull) {}
  // 0 when every byte was written, otherwise the error.
  int Write(const char* data, size_t size) {
    if (!fDiskFull) return WriteAll(fFd, data, size);
    const int err = WriteAll(fFd, data, size / 2);
    return err != 0 ? err : ENOSPC;
  }

 private:
  int fFd;
  bool fDiskFull;
};

// A link to an existing file is written through, so the link survives.
std::string ResolveTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string resolved = real;
  std::free(real);
  return resolved;
}

std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::uint64_t mix = std::uint64_t(now) * 0x9E3779B97F4A7C15ull ^
                            (std::uint64_t(::getpid()) << 32) ^ counter.fetch_add(1);
  static const char kHex[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 0; i < 16; ++i) s[size_t(i)] = kHex[(mix >> (4 * i)) & 0xF];
  return s;
}

// Writes a new file next to the target through fill, flushes it and renames it over the target.
// On failure the new file is removed and the error propagates; fill raises its own errors.
// newFileMode applies (less the umask) when there is no file to replace. op names the operation
// to the fault injector.
void ReplaceAtomically(const String& displayPath, mode_t newFileMode, TFileOp op,
                       const std::function<void(TAtomicOutput& out)>& fill) {
  const int fault = InjectedFault(op, displayPath);
  const bool diskFull = fault == ENOSPC;
  if (fault != 0 && !diskFull) RaiseCreateError(displayPath, fault);
  const std::string target = ResolveTarget(
      SystemNameOrRaise(displayPath, [](const String& p, const String& r) { RaiseCreateError(p, r); }));
  const size_t slash = target.rfind('/');
  const std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  // Short enough that the temporary name stays within the 255-byte name limit.
  const std::string base = target.substr(prefix.size()).substr(0, 200);

  struct stat old;
  const bool replacing = StatPath(target, old) && S_ISREG(old.st_mode);
  const mode_t mode = replacing ? (old.st_mode & 07777) : newFileMode;

  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = prefix + "." + base + "." + UniqueSuffix() + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) RaiseCreateError(displayPath, errno);
  }
  TFileHandle file(fd);
  try {
    // The umask must not narrow the permissions of the file being replaced.
    if (replacing && ::fchmod(file.Get(), mode) != 0) RaiseCreateError(displayPath, errno);
    TAtomicOutput out(file.Get(), diskFull);
    fill(out);
    // A full disk that no write ran into (there was nothing to write) shows at the flush.
    if (diskFull) RaiseCreateError(displayPath, ENOSPC);
    if (::fsync(file.Get()) != 0) RaiseCreateError(displayPath, errno);
    if (const int err = file.Close()) RaiseCreateError(displayPath, err);
    if (::rename(temp.c_str(), target.c_str()) != 0) RaiseCreateError(displayPath, errno);
  } catch (...) {
    file.Close();
    ::unlink(temp.c_str());
    throw;
  }
  // Makes the rename itself durable. Folders that cannot be opened or flushed (EINVAL: the file
  // system does not support it) keep the new contents all the same.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    const int rc = ::fsync(dirFd);
    const int err = errno;
    ::close(dirFd);
    if (rc != 0 && err != EINVAL) RaiseCreateError(displayPath, err);
  }
}

// --- Listing -----------------------------------------------------------------------------------

enum class TEntryKind { File, Folder, Any };

Char FoldCase(Char c) { return AnsiUpCase(UpCase(c)); }

bool SameNameIgnoringCase(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// The folder's entry names of the kind, unsorted; links count as what they point to.
std::vector<String> ListEntries(const String& folder, TEntryKind kind) {
  std::vector<String> names;
  const std::optional<std::string> path = folder.empty() ? std::string(".") : SystemFileName(folder);
  if (!path) return names;
  DIR* dir = ::opendir(path->c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (kind != TEntryKind::Any) {
      bool isFile = entry->d_type == DT_REG;
      bool isFolder = entry->d_type == DT_DIR;
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(::dirfd(dir), name, &st, 0) != 0) continue;  // a dangling link
        isFile = S_ISREG(st.st_mode);
        isFolder = S_ISDIR(st.st_mode);
      }
      if (!(kind == TEntryKind::File ? isFile : isFolder)) continue;
    }
    names.push_back(FromUtf8(name));
  }
  ::closedir(dir);
  return names;
}

std::vector<String> FindMatching(const String& folder, const String& mask, TEntryKind kind) {
  std::vector<String> names = ListEntries(folder, kind);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const String& n) { return !MatchesMaskIgnoringCase(n, mask); }),
              names.end());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// --- Names at the system call -----------------------------------------------------------------

std::optional<std::string> SystemFileName(const String& name) {
  if (name.find(u'\0') != String::npos) return std::nullopt;
  return ToUtf8(name);
}

String ShownFileName(const String& name) {
  if (name.find(u'\0') == String::npos) return name;
  String shown;
  for (const Char c : name) {
    if (c == u'\0')
      shown += u"\\0";
    else
      shown += c;
  }
  return shown;
}

// --- Queries and simple operations -------------------------------------------------------------

bool FileExists(const String& fileName) {
  return WithSystemName(fileName, [](const std::string& name) {
    struct stat st;
    return StatPath(name, st) && S_ISREG(st.st_mode);
  });
}

bool DirectoryExists(const String& dir) {
  return WithSystemName(dir, [](const std::string& name) {
    struct stat st;
    return StatPath(name, st) && S_ISDIR(st.st_mode);
  });
}

bool ForceDirectories(const String& dir) {
  if (dir.empty()) return false;
  const bool made = WithSystemName(dir, [](const std::string& path) {
    // Every prefix that ends before a '/' (and the whole path) is created unless it is a folder.
    std::vector<std::string> prefixes;
    for (size_t end = 1; end <= path.size(); ++end)
      if (end == path.size() || path[end] == '/') prefixes.push_back(path.substr(0, end));
    // A refused folder fails the call before any folder is created.
    if (gFaultInjectorSet.load(std::memory_order_acquire)) {
      for (const std::string& prefix : prefixes) {
        struct stat st;
        if (!StatPath(prefix, st) && FolderRefused(FromUtf8(prefix))) return false;
      }
    }
    for (const std::string& prefix : prefixes) {
      if (::mkdir(prefix.c_str(), 0777) == 0) continue;
      struct stat st;
      if (!StatPath(prefix, st) || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
  });
  return made && DirectoryExists(dir);
}

bool CreateDir(const String& dir) {
  return WithSystemName(dir, [&](const std::string& name) {
    return !FolderRefused(dir) && ::mkdir(name.c_str(), 0777) == 0;
  });
}

bool DeleteFile(const String& fileName) {
  return WithSystemName(fileName, [](const std::string& name) { return ::unlink(name.c_str()) == 0; });
}

bool RemoveDir(const String& dir) {
  return WithSystemName(dir, [](const std::string& name) { return ::rmdir(name.c_str()) == 0; });
}

bool RenameFile(const String& oldName, const String& newName) {
  return WithSystemName(oldName, [&](const std::string& from) {
    return WithSystemName(newName, [&](const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; });
  });
}

// --- Names -------------------------------------------------------------------------------------

String ExtractFilePath(const String& fileName) {
  const size_t i = fileName.rfind(PathDelim);
  return i == String::npos ? String() : fileName.substr(0, i + 1);
}

String ExtractFileDir(const String& fileName) {
  const size_t i = fileName.rfind(PathDelim);
  if (i == String::npos) return String();
  // The folder keeps its '/' when it is the root (or the '/' is doubled).
  const bool keepDelim = i == 0 || fileName[i - 1] == PathDelim;
  return fileName.substr(0, keepDelim ? i + 1 : i);
}

String ExtractFileName(const String& fileName) {
  const size_t i = fileName.rfind(PathDelim);
  return i == String::npos ? fileName : fileName.substr(i + 1);
}

String ExtractFileExt(const String& fileName) {
  const size_t i = fileName.find_last_of(u"./");
  return (i != String::npos && fileName[i] == u'.') ? fileName.substr(i) : String();
}

String ChangeFileExt(const String& fileName, const String& extension) {
  const size_t i = fileName.find_last_of(u"./");
  if (i == String::npos || fileName[i] != u'.') return fileName + extension;
  return fileName.substr(0, i) + extension;
}

String IncludeTrailingPathDelimiter(const String& path) {
  return (!path.empty() && path.back() == PathDelim) ? path : path + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& path) {
  return (!path.empty() && path.back() == PathDelim) ? path.substr(0, path.size() - 1) : path;
}

bool IsPathAbsolute(const String& path) { return !path.empty() && path[0] == PathDelim; }

String ExpandFileName(const String& fileName) {
  if (fileName.empty()) return String();
  const String full =
      IsPathAbsolute(fileName) ? fileName : IncludeTrailingPathDelimiter(GetCurrentDir()) + fileName;
  std::vector<String> parts;
  for (size_t start = 0; start <= full.size();) {
    size_t end = full.find(PathDelim, start);
    if (end == String::npos) end = full.size();
    const String part = full.substr(start, end - start);
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();  // the root's parent is the root
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  String result;
  for (const String& part : parts) result += PathDelim + part;
  if (result.empty())
    result = String(1, PathDelim);
  else if (fileName.back() == PathDelim)
    result += PathDelim;
  return result;
}

String GetCurrentDir() {
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return String();
  String dir = FromUtf8(cwd);
  std::free(cwd);
  return dir;
}

String TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return IncludeTrailingPathDelimiter(FromUtf8(tmp && *tmp ? tmp : "/tmp"));
}

// --- Listing folders ---------------------------------------------------------------------------

bool MatchesMaskIgnoringCase(const String& name, const String& mask) {
  // Greedy match that, on a mismatch, lets the last '*' swallow one more character.
  size_t n = 0, m = 0;
  size_t starMask = String::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == u'?' || FoldCase(mask[m]) == FoldCase(name[n]))) {
      ++m;
      ++n;
    } else if (starMask != String::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

std::vector<String> FindFiles(const String& folder, const String& mask) {
  return FindMatching(folder, mask, TEntryKind::File);
}

std::vector<String> FindFolders(const String& folder, const String& mask) {
  return FindMatching(folder, mask, TEntryKind::Folder);
}

String FindEntryIgnoringCase(const String& folder, const String& name) {
  if (name.empty() || name.find(PathDelim) != String::npos) return String();
  std::vector<String> entries = ListEntries(folder, TEntryKind::Any);
  if (std::find(entries.begin(), entries.end(), name) != entries.end()) return name;
  String best;  // the first in name order, so the answer does not depend on the folder's order
  for (const String& entry : entries)
    if (SameNameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
  return best;
}

// --- Reading and writing whole files -----------------------------------------------------------

void CopyFile(const String& source, const String& target) {
  struct stat st;
  TFileHandle in(OpenForReading(source, st));
  ReplaceAtomically(target, st.st_mode & 0777, TFileOp::Copy, [&](TAtomicOutput& out) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
      const ssize_t n = ReadSome(in.Get(), buffer.data(), buffer.size());
      if (n < 0) RaiseReadError(source, errno);
      if (n == 0) return;
      if (const int err = out.Write(buffer.data(), size_t(n))) RaiseCreateError(target, err);
    }
  });
}

TBytes ReadFileBytes(const String& fileName) { return ReadFileBytes(fileName, SIZE_MAX - 1); }

TBytes ReadFileBytes(const String& fileName, std::size_t maxSize) {
  const auto tooLarge = [&] {
    RaiseReadError(fileName, u"The file is larger than " + UIntToStr(maxSize) + u" bytes");
  };
  struct stat st;
  TFileHandle in(OpenForReading(fileName, st));
  if (std::uintmax_t(st.st_size) > maxSize) tooLarge();
  TBytes bytes;
  // The size is a hint only: files under /proc report 0 and files may grow while read. One byte
  // beyond the size shows the end without a second buffer.
  bytes.resize(std::min(std::max<size_t>(size_t(st.st_size) + 1, 4096), maxSize + 1));
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > maxSize) tooLarge();
      bytes.resize(std::min(bytes.size() * 2, maxSize + 1));
    }
    const ssize_t n = ReadSome(in.Get(), bytes.data() + used, bytes.size() - used);
    if (n < 0) RaiseReadError(fileName, errno);
    if (n == 0) break;
    used += size_t(n);
  }
  if (used > maxSize) tooLarge();
  bytes.resize(used);
  return bytes;
}

String ReadTextFile(const String& fileName) {
  const TBytes bytes = ReadFileBytes(fileName);
  return TextFromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteFileAtomic(const String& fileName, std::string_view bytes) {
  ReplaceAtomically(fileName, 0644, TFileOp::Write, [&](TAtomicOutput& out) {
    if (const int err = out.Write(bytes.data(), bytes.size())) RaiseCreateError(fileName, err);
  });
}

void WriteTextFile(const String& fileName, const String& text) { WriteFileAtomic(fileName, ToUtf8(text)); }

void AppendTextFile(const String& fileName, const String& text) {
  if (const int fault = InjectedFault(TFileOp::Write, fileName)) RaiseCreateError(fileName, fault);
  const std::string name =
      SystemNameOrRaise(fileName, [](const String& p, const String& r) { RaiseCreateError(p, r); });
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) RaiseCreateError(fileName, errno);
  TFileHandle file(fd);
  const std::string bytes = ToUtf8(text);
  if (const int err = WriteAll(file.Get(), bytes.data(), bytes.size())) RaiseCreateError(fileName, err);
  if (const int err = file.Close()) RaiseCreateError(fileName, err);
}

// --- Simulated failures ------------------------------------------------------------------------

void SetFileFaultInjector(TFileFaultInjector injector) {
  std::shared_ptr<const TFileFaultInjector> next;
  if (injector) next = std::make_shared<const TFileFaultInjector>(std::move(injector));
  std::lock_guard<std::mutex> lock(gFaultLock);
  gFaultInjectorSet.store(next != nullptr, std::memory_order_release);
  gFaultInjector = std::move(next);
}
