#include "platform/os/OsIdentity.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

String OsUserName() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? size_t(hint) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  for (;;) {
    int rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || found == nullptr || found->pw_name == nullptr) return String();
    return FromUtf8(found->pw_name);
  }
}

String OsComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return String();
  return FromUtf8(name);  // the spare last byte keeps a truncated name terminated
}

// The audit session id is what the login (pam_loginuid) assigned: it identifies the user's
// login session even when the process or its parents called setsid(), which daemons and
// terminal emulators do. It reads 4294967295 when no login set it (containers, early services);
// then the POSIX session id is the best remaining notion of "session".
std::uint32_t OsSessionID() {
  constexpr unsigned long long kUnset = 4294967295ull;
  std::ifstream file("/proc/self/sessionid");
  unsigned long long audit = 0;
  if (file >> audit && audit != kUnset && audit <= UINT32_MAX) return std::uint32_t(audit);
  pid_t sid = getsid(0);
  return sid > 0 ? std::uint32_t(sid) : 0;
}

namespace {

// Shared between the caller and the resolver thread; whichever finishes last frees it.
struct TLookup {
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  String Address;
};

String FirstIPv4(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return String();
  String result;
  for (addrinfo* p = list; p != nullptr && result.empty(); p = p->ai_next) {
    if (p->ai_family != AF_INET || p->ai_addr == nullptr) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) result = AsciiToString(text);
  }
  freeaddrinfo(list);
  return result;
}

}  // namespace

String OsLocalIPv4(const String& hostName, unsigned timeoutMs) {
  if (hostName.empty()) return String();
  auto lookup = std::make_shared<TLookup>();
  try {
    std::thread([lookup, host = ToUtf8(hostName)] {
      String address = FirstIPv4(host);
      std::lock_guard<std::mutex> guard(lookup->Lock);
      lookup->Address = std::move(address);
      lookup->Finished = true;
      lookup->Done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return String();  // no thread to bound the wait with; an address is not worth a stall
  }
  std::unique_lock<std::mutex> guard(lookup->Lock);
  if (!lookup->Done.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return lookup->Finished; }))
    return String();
  return lookup->Address;
}

String OsSequentialUuidNode() {
  uuid_t id;
  uuid_generate_time(id);
  static constexpr char kHex[] = "0123456789ABCDEF";
  String node;
  for (int i = 10; i < 16; ++i) {
    node += Char(kHex[id[i] >> 4]);
    node += Char(kHex[id[i] & 0x0F]);
  }
  return node;
}

bool OsDebuggerAttached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("TracerPid:", 0) == 0) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
  }
  return false;
}

void OsDebugOutput(const String& text) {
  // One write, so lines from different threads do not interleave.
  std::string bytes = ToUtf8(text) + "\n";
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= size_t(n);
  }
}
