// Who and where the process runs: user, machine, login session, local address, a stable
// per-machine UUID node, and the debugger hooks the logging units use.
#pragma once

#include <cstdint>

#include "platform/rtl/SysString.h"

// The effective user's login name from the password database (not $USER, which any caller can
// set). Empty when the lookup fails; the caller maps that to its own default.
String OsUserName();
// The host name as gethostname reports it; empty on failure.
String OsComputerName();
// The login session the process belongs to: the kernel's audit session id when one is set,
// otherwise the POSIX session id; 0 when neither is available.
std::uint32_t OsSessionID();
// The first IPv4 address of the host name in dotted form; empty when it has none, when the name
// is empty, or when resolution takes longer than timeoutMs (a broken resolver must not stall
// start-up; the lookup then finishes in the background and its result is dropped).
String OsLocalIPv4(const String& hostName, unsigned timeoutMs = 200);
// The node field (bytes 10..15) of a fresh time-based UUID as 12 upper-case hexadecimal digits.
String OsSequentialUuidNode();
// True when a tracer (debugger, strace) is attached to the process.
bool OsDebuggerAttached();
// Writes the text and a line break to stderr, where an attached debugger shows it.
void OsDebugOutput(const String& text);
