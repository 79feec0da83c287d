/*
 * Compares the operating-system layer with answers taken straight from libc, /proc or a captured
 * stderr, so that each result has a source independent of the code under test. The identity and
 * library tests call the functions directly. The document tests go through a fixture that swaps
 * the opener for a shell script and reads back the arguments it received. The open command and the
 * message box handler stay set between calls, so the tests that change them put them back before
 * they end.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/OsIdentity.h"
#include "platform/os/OsLibrary.h"
#include "platform/os/OsMessageBox.h"
#include "platform/os/OsShell.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

bool IsDottedIPv4(const String& s) {
  std::istringstream in(ToUtf8(s));
  int parts = 0;
  std::string part;
  while (std::getline(in, part, '.')) {
    // The length and digit checks run before std::stoi, which therefore sees 999 at most and
    // cannot throw.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(part) > 255)
      return false;
    ++parts;
  }
  // getline yields no empty part after a final dot, so "1.2.3.4." also counts four; the last
  // character tells them apart. Testing the count first keeps back() away from an empty string.
  return parts == 4 && s.back() != u'.';
}

}  // namespace

// --- Identity ------------------------------------------------------------------------------

TEST(OsIdentity, UserNameIsThePasswdEntryOfTheEffectiveUser) {
  // The effective user ID picks the entry; it differs from the real one in a set-user-ID program.
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(OsUserName(), FromUtf8(entry->pw_name));
}

TEST(OsIdentity, UserNameIgnoresTheEnvironment) {
  // setenv races with other threads' getenv; the re-executed child runs only this statement.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The re-executed child runs the test from its start, so it computes this name itself before it
  // changes the variables.
  const String expected = OsUserName();
  // The exit code carries the verdict back to the parent process. The check for an empty name is
  // needed because two failed lookups would compare equal.
  EXPECT_EXIT(
      {
        setenv("USER", "spoofed-user-name", 1);
        setenv("LOGNAME", "spoofed-user-name", 1);
        std::exit(OsUserName() == expected && !expected.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(OsIdentity, ComputerNameIsTheHostName) {
  // The buffer is zeroed and gethostname is told one byte less than its size, so the last byte
  // stays a terminator even if the name is cut.
  char name[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(OsComputerName(), FromUtf8(name));
}

TEST(OsIdentity, SessionIdIsStableAcrossCallsAndThreads) {
  std::uint32_t first = OsSessionID();
  EXPECT_EQ(OsSessionID(), first);
  std::uint32_t fromThread = 0;
  // Joining at once orders the thread's write before the read below, so a plain variable is
  // enough.
  std::thread([&] { fromThread = OsSessionID(); }).join();
  EXPECT_EQ(fromThread, first);
}

TEST(OsIdentity, LocalIPv4OfLocalhostIsLoopback) {
  // A generous timeout: the point here is the answer, not the bound.
  String address = OsLocalIPv4(u"localhost", 5000);
  EXPECT_TRUE(IsDottedIPv4(address)) << ToUtf8(address);
  EXPECT_EQ(address, u"127.0.0.1");
}

TEST(OsIdentity, LocalIPv4OfANumericAddressIsItself) {
  EXPECT_EQ(OsLocalIPv4(u"10.1.2.3", 5000), u"10.1.2.3");
}

TEST(OsIdentity, LocalIPv4IsEmptyWithoutAnAnswer) {
  EXPECT_EQ(OsLocalIPv4(u""), u"");
  // Resolution may fail fast or hang on a broken resolver; either way the call must come back.
  auto pending = std::async(std::launch::async, [] { return OsLocalIPv4(u"no-such-host.invalid"); });
  // The call was given no timeout, so its default has to fit within these five seconds. Names
  // under .invalid are reserved and never resolve.
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(pending.get(), u"");
}

TEST(OsIdentity, LocalIPv4ZeroTimeoutDoesNotWaitForTheResolver) {
  // With no time allowed the answer may or may not be ready; the worker must outlive the call.
  for (int i = 0; i < 20; ++i) {
    // Both outcomes are accepted. Repeating the call lets workers left over from earlier rounds
    // finish while later rounds run.
    String address = OsLocalIPv4(u"localhost", 0);
    EXPECT_TRUE(address.empty() || address == u"127.0.0.1") << ToUtf8(address);
  }
}

TEST(OsIdentity, SequentialUuidNodeIsTwelveUpperCaseHexDigits) {
  String node = OsSequentialUuidNode();
  // Twelve hex digits are the 48 bits of a UUID's node field.
  ASSERT_EQ(node.size(), 12u);
  for (Char c : node) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << ToUtf8(node);
  // The node names the machine, so successive time-based UUIDs share it.
  EXPECT_EQ(OsSequentialUuidNode(), node);
}

TEST(OsIdentity, DebuggerFlagFollowsTracerPid) {
  std::ifstream status("/proc/self/status");
  std::string line;
  // Stays -1 if no TracerPid line turns up, which the ASSERT_GE below reports instead of taking it
  // for "no tracer".
  long tracer = -1;
  // The offset 10 is the length of "TracerPid:"; strtol skips the white space after it. A value of
  // 0 means that no process is tracing this one.
  while (std::getline(status, line))
    if (line.rfind("TracerPid:", 0) == 0) tracer = std::strtol(line.c_str() + 10, nullptr, 10);
  ASSERT_GE(tracer, 0);
  EXPECT_EQ(OsDebuggerAttached(), tracer != 0);
}

TEST(OsIdentity, DebugOutputWritesTheTextAndALineBreakToStderr) {
  testing::internal::CaptureStderr();
  OsDebugOutput(u"trace \u00e9t\u00e9");
  // Each U+00E9 comes out as its two UTF-8 bytes, C3 A9.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "trace \xc3\xa9t\xc3\xa9\n");
}

// --- Dynamic libraries ---------------------------------------------------------------------

TEST(OsLibrary, LoadsALibraryAndFindsASymbol) {
  // Filled beforehand to show that a successful load clears the text instead of leaving an old
  // message.
  String error = u"stale";
  TLibHandle lib = OsLoadLibrary(u"libm.so.6", error);
  ASSERT_NE(lib, nullptr) << ToUtf8(error);
  EXPECT_EQ(error, u"");
  using TCos = double (*)(double);
  auto cosine = reinterpret_cast<TCos>(OsGetProcAddress(lib, u"cos", error));
  ASSERT_NE(cosine, nullptr) << ToUtf8(error);
  EXPECT_EQ(error, u"");
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);

  // The same error variable is empty at this point, so the name found in it next must come from
  // this failed lookup.
  EXPECT_EQ(OsGetProcAddress(lib, u"no_such_symbol_in_libm", error), nullptr);
  EXPECT_NE(Pos(u"no_such_symbol_in_libm", error), 0) << ToUtf8(error);
  // Freed last, because the cosine pointer may be used only while the library stays loaded.
  OsFreeLibrary(lib);
}

TEST(OsLibrary, RefusesWhatItCannotLoad) {
  struct TCase {
    String Name;
    const char16_t* ErrorMentions;
  };
  const TCase cases[] = {
      {u"", u"empty library name"},  // dlopen("") would hand back the main program
      {u"libno-such-library.so.42", u"libno-such-library.so.42"},
      {u"/nonexistent/dir/libx.so", u"/nonexistent/dir/libx.so"},
      // Cut at the NUL, the name would load libm.
      {u"libm.so.6" + String(1, u'\0') + u".evil", u"libm.so.6\\0.evil: The file name holds a NUL character"},
  };
  for (const TCase& c : cases) {
    // A fresh string per row, so a message from an earlier row cannot satisfy the check.
    String error;
    EXPECT_EQ(OsLoadLibrary(c.Name, error), nullptr) << ToUtf8(c.Name);
    EXPECT_NE(Pos(c.ErrorMentions, error), 0) << ToUtf8(error);
  }
}

TEST(OsLibrary, NullHandleDoesNotSearchTheWholeProcess) {
  String error;
  // dlsym(nullptr, ...) means "every loaded object"; "malloc" would be found there.
  EXPECT_EQ(OsGetProcAddress(nullptr, u"malloc", error), nullptr);
  EXPECT_FALSE(error.empty());
  // Freeing a null handle has to be harmless; the test passes by getting past this call.
  OsFreeLibrary(nullptr);
}

// --- Opening documents ---------------------------------------------------------------------

// Points the opener at a script that records its arguments, NUL-separated, into a file.
class OsShellTest : public testing::Test {
 protected:
  // Builds the recorder in this test's own folder and makes it the open command.
  void SetUp() override {
    fScript = fDir.Native() / "recorder.sh";
    fRecord = fDir.Native() / "argv.bin";
    std::ofstream script(fScript);
    // The shell's printf repeats its format for each argument, which puts a NUL after every one,
    // $0 first. Writing to a .tmp file and renaming it means that Recorded never sees a
    // half-written record.
    script << "#!/bin/sh\n"
              "printf '%s\\0' \"$0\" \"$@\" > \"" << fRecord.string() << ".tmp\"\n"
              "mv \"" << fRecord.string() << ".tmp\" \"" << fRecord.string() << "\"\n";
    // Must be closed before it is run: this flushes the text, and Linux refuses to execute a file
    // that is open for writing.
    script.close();
    // A file made by ofstream has no execute permission.
    ASSERT_EQ(chmod(fScript.c_str(), 0755), 0);
    OsSetOpenCommand(FromUtf8(fScript.string()));
  }
  // Runs after a failed test too, so no later test opens documents through this script.
  void TearDown() override { OsSetOpenCommand(u""); }

  // The arguments after the program name, once the recorder has run (the open is asynchronous).
  std::vector<std::string> Recorded() {
    // After five seconds without a record the loop gives up; the read then yields an empty vector,
    // which fails the caller's comparison.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(fRecord) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(fRecord, std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    // Removed so that the next call waits for its own record instead of reading this one again.
    fs::remove(fRecord);
    if (!args.empty()) args.erase(args.begin());
    return args;
  }

  TTempFolder fDir{"os_tests"};
  fs::path fScript, fRecord;
};

TEST_F(OsShellTest, PassesTheTargetAsOneLiteralArgument) {
  // This file would appear if a shell interpreted one of the targets below instead of passing it
  // on as text.
  std::string pwned = (fDir.Native() / "pwned").string();
  struct TCase {
    std::string Target;
    std::string Expected;
  };
  const TCase cases[] = {
      {"/home/user/My Documents/report 2024.pdf", "/home/user/My Documents/report 2024.pdf"},
      {"https://example.com/?a=1&b=2#top", "https://example.com/?a=1&b=2#top"},
      {"file.txt; touch " + pwned, "file.txt; touch " + pwned},
      {"$(touch " + pwned + ")", "$(touch " + pwned + ")"},
      {"`touch " + pwned + "`", "`touch " + pwned + "`"},
      {"a' \"b\" | touch " + pwned + " && echo", "a' \"b\" | touch " + pwned + " && echo"},
      {"\xc3\xa9t\xc3\xa9 *.txt", "\xc3\xa9t\xc3\xa9 *.txt"},
      // Leading dashes would be options to the opener.
      {"--help", "./--help"},
      {"-x file", "./-x file"},
  };
  for (const TCase& c : cases) {
    // Stops at a failed start, as Recorded would otherwise wait out its five seconds for nothing.
    ASSERT_TRUE(OsOpenDocument(FromUtf8(c.Target))) << c.Target;
    // Comparing the whole vector also catches a target that was split at its spaces or expanded
    // into several arguments.
    EXPECT_EQ(Recorded(), std::vector<std::string>{c.Expected}) << c.Target;
  }
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(OsShellTest, ReportsWhetherTheOpenerStarted) {
  EXPECT_FALSE(OsOpenDocument(u""));
  // An absolute path first, then a bare name to be looked up; neither exists, and both must be
  // reported to the caller.
  OsSetOpenCommand(FromUtf8((fDir.Native() / "no-such-opener").string()));
  EXPECT_FALSE(OsOpenDocument(u"/tmp/file.txt"));
  OsSetOpenCommand(u"no-such-opener-in-path-xyz");
  EXPECT_FALSE(OsOpenDocument(u"/tmp/file.txt"));
}

TEST_F(OsShellTest, ATargetHoldingNulIsNotOpened) {
  // Cut at the NUL, the argument would name another document.
  EXPECT_FALSE(OsOpenDocument(u"/tmp/report.pdf" + String(1, u'\0') + u".evil"));
  EXPECT_FALSE(fs::exists(fRecord));  // nothing was started
}

// --- Message box ---------------------------------------------------------------------------

TEST(OsMessageBox, WritesToStderrUntilAHandlerIsInstalled) {
  OsSetMessageBoxHandler(nullptr);
  testing::internal::CaptureStderr();
  OsShowMessage(u"Lumetrix", u"Start-up failed");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Lumetrix: Start-up failed\n");

  std::vector<std::pair<String, String>> shown;
  // The handler holds a reference to the local vector, so it has to be uninstalled before the test
  // returns.
  OsSetMessageBoxHandler([&](const String& caption, const String& text) { shown.emplace_back(caption, text); });
  testing::internal::CaptureStderr();
  OsShowMessage(u"Caption", u"Text");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(shown, (std::vector<std::pair<String, String>>{{u"Caption", u"Text"}}));

  OsSetMessageBoxHandler(nullptr);
  testing::internal::CaptureStderr();
  OsShowMessage(u"A", u"B");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "A: B\n");
  EXPECT_EQ(shown.size(), 1u);
}

TEST(OsMessageBox, HandlerMayReplaceItselfWhileShowing) {
  int calls = 0;
  // The first message reaches the handler, which uninstalls itself while it is still running; the
  // second falls back to stderr, so the count stays at 1.
  OsSetMessageBoxHandler([&](const String&, const String&) {
    ++calls;
    OsSetMessageBoxHandler(nullptr);  // must not deadlock
  });
  OsShowMessage(u"x", u"y");
  testing::internal::CaptureStderr();
  OsShowMessage(u"x", u"y");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "x: y\n");
  EXPECT_EQ(calls, 1);
}
