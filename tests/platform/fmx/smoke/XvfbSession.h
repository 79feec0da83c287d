// A private X server for the programs that need real windows (the smoke test, the start-up
// benchmark): Xvfb started with -displayfd, so it picks a free display itself and says which
// once it accepts clients (no race for a display number, unlike xvfb-run -a), with a private
// authorisation cookie; and child processes run against it with their output read line by line
// under a deadline.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace xvfb {

using TClock = std::chrono::steady_clock;
using TDeadline = TClock::time_point;

inline TDeadline In(int ms) { return TClock::now() + std::chrono::milliseconds(ms); }

// The program's path through PATH; empty when it is not installed.
inline std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// The last wait for a child's output that ran out: what it waited for, how long, why it came
// back empty and the last line read before. Fail prints it beside a failure, so a run that fails
// on a slow machine says whether the program was still busy, had ended or said something else.
struct TUnansweredWait {
  std::string What, Why, LastLine;
  long long WaitedMs = 0;
  TClock::time_point At;
};
inline std::optional<TUnansweredWait> gUnansweredWait;

// A child process; killed and reaped when the object goes.
class TChild {
 public:
  TChild() = default;
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  ~TChild() {
    if (fPid > 0) {
      ::kill(fPid, SIGKILL);
      ::waitpid(fPid, nullptr, 0);
    }
    if (fOut >= 0) ::close(fOut);
  }

  // Starts argv[0] (a path) with `env` ("NAME=value") replacing or adding to this process's
  // environment. With `captureOutput` its standard output comes to ReadLine; `passFd` stays
  // open in the child under its number; a non-empty `errorLog` takes its standard error.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool captureOutput,
             int passFd = -1, const std::string& errorLog = {}) {
    int out[2] = {-1, -1};
    if (captureOutput && ::pipe2(out, O_CLOEXEC) != 0) return false;
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      bool replaced = false;
      for (const std::string& mine : env) replaced |= mine.compare(0, name.size() + 1, name + "=") == 0;
      if (!replaced) envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    fPid = ::fork();
    if (fPid < 0) return false;
    if (fPid == 0) {
      if (captureOutput) ::dup2(out[1], STDOUT_FILENO);
      if (passFd >= 0) ::fcntl(passFd, F_SETFD, 0);
      if (!errorLog.empty()) {
        const int log = ::open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) ::dup2(log, STDERR_FILENO);
      }
      ::execve(args[0], args.data(), envp.data());
      ::_exit(127);
    }
    if (captureOutput) {
      ::close(out[1]);
      fOut = out[0];
    }
    return true;
  }

  pid_t Pid() const { return fPid; }

  // The next line of its output (without the line break); nullopt at the end of the output or
  // at the deadline.
  std::optional<std::string> ReadLine(TDeadline deadline) {
    for (;;) {
      if (const size_t nl = fBuffer.find('\n'); nl != std::string::npos) {
        fLastLine = fBuffer.substr(0, nl);
        fBuffer.erase(0, nl + 1);
        return fLastLine;
      }
      if (fOut < 0) return std::nullopt;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{fOut, POLLIN, 0};
      if (::poll(&p, 1, int(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(fOut, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(fOut);
        fOut = -1;
        if (!fBuffer.empty()) {
          fLastLine = fBuffer;
          fBuffer.clear();
          return fLastLine;
        }
        return std::nullopt;
      }
      fBuffer.append(chunk, size_t(n));
    }
  }
  // Reads until a line equal to `line`; false at the end of the output or the deadline.
  bool WaitForLine(const std::string& line, TDeadline deadline) {
    const TClock::time_point started = TClock::now();
    while (std::optional<std::string> l = ReadLine(deadline))
      if (*l == line) return Answered();
    Unanswered("the line \"" + line + "\"", started);
    return false;
  }

  // Reads until each of `lines` came, in any order; false at the end of the output or the deadline.
  bool WaitForLines(std::vector<std::string> lines, TDeadline deadline) {
    const TClock::time_point started = TClock::now();
    std::string all;
    for (const std::string& l : lines) all += (all.empty() ? "\"" : ", \"") + l + "\"";
    while (!lines.empty()) {
      const std::optional<std::string> line = ReadLine(deadline);
      if (!line) {
        Unanswered("the lines " + all + " (still missing: \"" + lines.front() + "\")", started);
        return false;
      }
      std::erase(lines, *line);
    }
    return Answered();
  }

  // Records the outcome of a wait for `what` that began at `started` (see gUnansweredWait).
  bool Answered() {
    gUnansweredWait.reset();
    return true;
  }
  void Unanswered(const std::string& what, TClock::time_point started) {
    TUnansweredWait wait;
    wait.What = what;
    wait.WaitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - started).count();
    wait.LastLine = fLastLine;
    if (fOut >= 0) {
      wait.Why = "the deadline passed";
    } else {
      // Looked at without reaping it, so Wait still gets its status; a program whose output has
      // just closed is given a moment to finish ending.
      siginfo_t info{};
      bool ended = false;
      for (int tries = 0; fPid > 0 && !ended && tries < 100; ++tries) {
        ended = ::waitid(P_PID, id_t(fPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == fPid;
        if (!ended) ::usleep(10 * 1000);
      }
      wait.Why = !ended ? "its output ended while it ran on"
                 : info.si_code == CLD_EXITED ? "it ended with exit status " + std::to_string(info.si_status)
                                              : "it was killed by signal " + std::to_string(info.si_status);
    }
    wait.At = TClock::now();
    gUnansweredWait = wait;
  }

  void Signal(int sig) {
    if (fPid > 0) ::kill(fPid, sig);
  }
  // The exit code (128 + the signal for a killed child); -1 when it did not end by the deadline
  // (then it is killed). With `peakKb`, the child's peak resident memory in KiB.
  int Wait(TDeadline deadline, long* peakKb = nullptr) {
    if (fPid <= 0) return -1;
    int status = 0;
    rusage usage{};
    while (::wait4(fPid, &status, WNOHANG, &usage) == 0) {
      if (TClock::now() >= deadline) {
        ::kill(fPid, SIGKILL);
        ::waitpid(fPid, nullptr, 0);
        fPid = -1;
        return -1;
      }
      ::usleep(5000);
    }
    fPid = -1;
    if (peakKb) *peakKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t fPid = -1;
  int fOut = -1;
  std::string fBuffer, fLastLine;
};

// Xvfb on a display of its choosing; stopped, with its files removed, when the object goes.
class TXvfb {
 public:
  TXvfb() = default;
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;
  ~TXvfb() {
    fServer.Signal(SIGTERM);
    fServer.Wait(In(5000));
    if (!fDir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(fDir, ec);
    }
  }

  // False with the reason when the server cannot start or does not report a display in time.
  bool Start(int width, int height, int depth, std::string& whyNot) {
    const std::string server = FindProgram("Xvfb");
    if (server.empty()) {
      whyNot = "Xvfb not installed";
      return false;
    }
    char dir[] = "/tmp/lumetrix-xvfb-XXXXXX";
    if (!::mkdtemp(dir)) {
      whyNot = "no temporary folder";
      return false;
    }
    fDir = dir;
    fAuth = fDir + "/Xauthority";
    if (!WriteCookie(fAuth)) {
      whyNot = "cannot write " + fAuth;
      return false;
    }
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
      whyNot = "no pipe";
      return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // The keys the tests press never repeat: on a loaded machine a key's release can come later
    // than the server's repeat delay, and the repeats then reach whatever window has the keyboard.
    const bool started = fServer.Start({server, "-displayfd", std::to_string(ready[1]), "-auth", fAuth, "-screen", "0",
                                        screen, "-nolisten", "tcp", "-noreset", "-ardelay", "60000"},
                                       {}, false, ready[1], fDir + "/Xvfb.log");
    ::close(ready[1]);
    if (!started) {
      ::close(ready[0]);
      whyNot = "cannot start " + server;
      return false;
    }
    // The server writes its display number once it accepts clients.
    std::string number;
    const TDeadline deadline = In(15000);
    while (number.find('\n') == std::string::npos && TClock::now() < deadline) {
      pollfd p{ready[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c[16];
      const ssize_t n = ::read(ready[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, size_t(n));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
      std::ifstream log(fDir + "/Xvfb.log");
      const std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      whyNot = "Xvfb reported no display: " + said;
      return false;
    }
    fDisplay = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  const std::string& Display() const { return fDisplay; }
  // The server's own temporary folder (removed with it): a place for its clients' logs.
  const std::string& Folder() const { return fDir; }
  // The environment of a client of this server.
  std::vector<std::string> ClientEnv() const { return {"DISPLAY=" + fDisplay, "XAUTHORITY=" + fAuth}; }
  // Writes what the screen shows (xwd -root, the program at `xwd`) to `path`.
  bool DumpScreen(const std::string& xwd, const std::string& path) const {
    TChild grab;
    return grab.Start({xwd, "-root", "-silent", "-display", fDisplay, "-out", path}, ClientEnv(), false) &&
           grab.Wait(In(15000)) == 0;
  }

 private:
  // One MIT-MAGIC-COOKIE-1 entry for any address and display number (FamilyWild), read by the
  // server at start and by its clients.
  static bool WriteCookie(const std::string& path) {
    std::random_device random;
    std::string cookie;
    for (int i = 0; i < 16; ++i) cookie.push_back(char(random() & 0xFF));
    auto field = [](std::string& out, const std::string& bytes) {
      out.push_back(char(bytes.size() >> 8));
      out.push_back(char(bytes.size() & 0xFF));
      out += bytes;
    };
    std::string entry("\xFF\xFF", 2);  // FamilyWild
    field(entry, "");                   // address
    field(entry, "");                   // display number
    field(entry, "MIT-MAGIC-COOKIE-1");
    field(entry, cookie);
    std::ofstream f(path, std::ios::binary);
    f.write(entry.data(), std::streamsize(entry.size()));
    f.close();
    ::chmod(path.c_str(), 0600);
    return bool(f);
  }

  TChild fServer;
  std::string fDir, fAuth, fDisplay;
};

// A point on the screen, in pixels.
struct TPoint {
  int X = 0, Y = 0;
};

// xdotool (the program at `xdotool`) with `args` on `server`; false when it fails. Its output is
// read to its end, into `output` when one is given.
inline bool Xdotool(const std::string& xdotool, const TXvfb& server, std::vector<std::string> args,
                    std::string* output = nullptr) {
  args.insert(args.begin(), xdotool);
  TChild tool;
  if (!tool.Start(args, server.ClientEnv(), true)) return false;
  if (output) output->clear();
  while (std::optional<std::string> line = tool.ReadLine(In(20000)))
    if (output) *output += *line + "\n";
  return tool.Wait(In(20000)) == 0;
}

// A left click at `p`, after a move away first: "mousemove --sync" to where the pointer already is
// waits for a move that never comes.
inline bool ClickAt(const std::string& xdotool, const TXvfb& server, TPoint p) {
  return Xdotool(xdotool, server,
                 {"mousemove", "--sync", "0", "0", "mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y),
                  "click", "1"});
}

// The next line of `app` that starts with `prefix` (without it); nullopt at the deadline.
inline std::optional<std::string> WaitForPrefix(TChild& app, const std::string& prefix, TDeadline deadline) {
  const TClock::time_point started = TClock::now();
  while (std::optional<std::string> line = app.ReadLine(deadline))
    if (line->compare(0, prefix.size(), prefix) == 0) {
      app.Answered();
      return line->substr(prefix.size());
    }
  app.Unanswered("a line starting \"" + prefix + "\"", started);
  return std::nullopt;
}

// A 1280 x 1024 screen of `depth` bits; false after saying why it could not start.
inline bool StartScreen(TXvfb& server, int depth = 24) {
  std::string whyNot;
  if (server.Start(1280, 1024, depth, whyNot)) return true;
  std::printf("FAILED: %s\n", whyNot.c_str());
  return false;
}

// The X window of the process `pid` (by its _NET_WM_PID), as xdotool names it; empty when none
// shows by the deadline.
inline std::string WindowOfProcess(const std::string& xdotool, const TXvfb& server, pid_t pid, TDeadline deadline) {
  std::string found;
  while (TClock::now() < deadline) {
    if (Xdotool(xdotool, server, {"search", "--onlyvisible", "--pid", std::to_string(pid)}, &found) && !found.empty())
      return found.substr(0, found.find('\n'));
    ::usleep(50 * 1000);
  }
  return {};
}

// The window that the window manager says is active (_NET_ACTIVE_WINDOW); empty when none.
inline std::string ActiveWindow(const std::string& xdotool, const TXvfb& server) {
  std::string active;
  if (!Xdotool(xdotool, server, {"getactivewindow"}, &active)) return {};
  return active.substr(0, active.find('\n'));
}

// Waits until the window manager makes `window` the active one; false at the deadline.
inline bool WaitUntilActive(const std::string& xdotool, const TXvfb& server, const std::string& window,
                            TDeadline deadline) {
  while (TClock::now() < deadline) {
    if (ActiveWindow(xdotool, server) == window) return true;
    ::usleep(50 * 1000);
  }
  return false;
}

// openbox, the window manager from Debian's packages, on `server` with its default settings; it
// runs until `manager` goes, and manages windows once this returns true. False with the reason
// when it or xprop is not installed, or it cannot start or does not take the screen over.
inline bool StartWindowManager(TChild& manager, const TXvfb& server, const std::string& logFile, std::string& whyNot) {
  const std::string openbox = FindProgram("openbox");
  if (openbox.empty()) {
    whyNot = "openbox not installed";
    return false;
  }
  const std::string xprop = FindProgram("xprop");
  if (xprop.empty()) {
    whyNot = "x11-utils (xprop) not installed";
    return false;
  }
  if (!manager.Start({openbox, "--sm-disable"}, server.ClientEnv(), false, -1, logFile)) {
    whyNot = "cannot start " + openbox;
    return false;
  }
  // openbox says it runs on the root window once it manages windows; a window mapped before
  // that is taken in but never made active, and asking for the active window fails meanwhile.
  const TDeadline managing = In(15000);
  std::string root;
  while (TClock::now() < managing) {
    root.clear();
    if (Xdotool(xprop, server, {"-root", "_NET_SUPPORTING_WM_CHECK"}, &root) &&
        root.find("window id") != std::string::npos)
      return true;
    usleep(100000);
  }
  whyNot = "openbox did not take the screen over within 15 s";
  return false;
}

// The environment of an SDL program on `server`: its display and cookie, SDL's X11 driver, leak
// reports without the suppressions' list and, when `fontsConf` names one, the tests' fonts.
inline std::vector<std::string> SdlClientEnv(const TXvfb& server, const std::string& fontsConf) {
  std::vector<std::string> env = server.ClientEnv();
  env.push_back("SDL_VIDEODRIVER=x11");
  env.push_back("LSAN_OPTIONS=print_suppressions=0");
  if (!fontsConf.empty()) env.push_back("FONTCONFIG_FILE=" + fontsConf);
  return env;
}

// Sends SIGTERM; the program's exit code (-1 when it did not end in time), and `said` whether
// it said "exit" first; `peakKb`, when given, takes its peak resident memory.
inline int EndBySigterm(TChild& app, bool& said, long* peakKb = nullptr) {
  app.Signal(SIGTERM);
  said = app.WaitForLine("exit", In(15000));
  return app.Wait(In(15000), peakKb);
}

// --- The runners' verdict -------------------------------------------------------------------------
// A runner prints "FAILED: <what>" for each failure and ends with 1 when there was any, 0 when
// there was none, and kSkipped (what CTest counts as skipped) when a tool it needs is missing.
inline constexpr int kSkipped = 77;
inline int gFailures = 0;

inline void Fail(const std::string& what) {
  std::printf("FAILED: %s\n", what.c_str());
  if (gUnansweredWait) {
    const TUnansweredWait& w = *gUnansweredWait;
    const long long ago = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - w.At).count();
    std::printf("  the last wait that ran out (%lld ms before): %lld ms for %s, until %s; the last line read: \"%s\"\n",
                ago, w.WaitedMs, w.What.c_str(), w.Why.c_str(), w.LastLine.c_str());
    gUnansweredWait.reset();
  }
  ++gFailures;
}

// Says "skipped: <tool> not installed" for the first of `tools` missing; false then.
inline bool ToolsInstalled(std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    if (FindProgram(tool).empty()) {
      std::printf("skipped: %s not installed\n", tool);
      return false;
    }
  }
  return true;
}

}  // namespace xvfb

// --- The layout check ---------------------------------------------------------------------------
// Asks the program (SIGUSR1) to check the layout of the windows it shows and fails, under
// `state`, naming each fault it says; the other lines before its answer are read past
// (tests/platform/fmx/smoke/LayoutReport.h).
namespace xvfb {

inline void ExpectNoLayoutFaults(TChild& app, const std::string& state) {
  app.Signal(SIGUSR1);
  const TClock::time_point started = TClock::now();
  while (std::optional<std::string> line = app.ReadLine(In(15000))) {
    if (*line == "layout-checked") {
      app.Answered();
      return;
    }
    if (line->compare(0, 7, "layout ") == 0) Fail(state + ": " + *line);
  }
  app.Unanswered("the line \"layout-checked\"", started);
  Fail(state + ": the layout was not checked");
}

}  // namespace xvfb
