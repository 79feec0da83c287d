#include "platform/os/OsShell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/rtl/SysFiles.h"

extern char** environ;

namespace {

constexpr const char* kDefaultOpener = "xdg-open";

std::mutex& OpenerLock() {
  static std::mutex lock;
  return lock;
}

std::string& Opener() {
  static std::string program = kDefaultOpener;
  return program;
}

// The child gets a clean signal state (a blocked or ignored signal would otherwise survive the
// exec) and no terminal input to compete for.
bool Spawn(const std::string& program, const std::string& argument, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

void Reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void OsSetOpenCommand(const String& program) {
  std::lock_guard<std::mutex> guard(OpenerLock());
  Opener() = program.empty() ? std::string(kDefaultOpener) : ToUtf8(program);
}

bool OsOpenDocument(const String& target) {
  if (target.empty()) return false;
  // Cut short at a NUL, the argument would name another document.
  const std::optional<std::string> systemTarget = SystemFileName(target);
  if (!systemTarget) return false;
  std::string argument = *systemTarget;
  if (argument.front() == '-') argument.insert(0, "./");
  std::string program;
  {
    std::lock_guard<std::mutex> guard(OpenerLock());
    program = Opener();
  }
  pid_t pid = 0;
  if (!Spawn(program, argument, pid)) return false;
  try {
    std::thread(Reap, pid).detach();
  } catch (const std::system_error&) {
    // No reaper thread: collect it now if it is already gone, else it stays until we exit.
    waitpid(pid, nullptr, WNOHANG);
  }
  return true;
}
