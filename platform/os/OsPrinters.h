// The installed printers and the default one, from the print system (CUPS), whose library is
// loaded at run time: a machine without it simply has no printers. The query never holds its
// caller longer than its time limit, since the print server may be another machine that does not
// answer.
#pragma once

#include <vector>

#include "platform/rtl/SysString.h"

enum class TPrintSystemStatus {
  Answered,     // the list is what the print system reported (possibly empty)
  Unavailable,  // no print system library on this machine
  Failed,       // the library lacks its entry points, or gave no answer in time
};

struct TPrinterQuery {
  TPrintSystemStatus Status = TPrintSystemStatus::Unavailable;
  // Destination names as the print system writes them: "name", or "name/instance".
  std::vector<String> Names;
  // The destination marked as the default; -1 when none is.
  int DefaultIndex = -1;
  // Why the list is unavailable or failed.
  String Error;
};

inline constexpr const char16_t* CupsLibraryName = u"libcups.so.2";
inline constexpr unsigned PrinterQueryTimeoutMs = 2000;

// Loads the library (which then stays loaded: it keeps process-wide state that a late answer
// still uses) and asks it for its destinations.
TPrinterQuery OsQueryPrinters(const String& libraryName = CupsLibraryName, unsigned timeoutMs = PrinterQueryTimeoutMs);

// The part of the CUPS interface the query uses, declared here because its headers are not part
// of the build. The layout is that of libcups 2.
namespace OsCups {
struct TOption {
  char* Name;
  char* Value;
};
struct TDest {
  char* Name;
  char* Instance;  // null for the destination itself
  int IsDefault;
  int NumOptions;
  TOption* Options;
};
using TGetDests = int (*)(TDest** dests);
using TFreeDests = void (*)(int numDests, TDest* dests);

// Calls getDests on a worker thread and waits at most timeoutMs for it. The worker turns the
// destinations into the list and frees them itself, so an answer that comes too late is dropped
// without a leak.
TPrinterQuery QueryDests(TGetDests getDests, TFreeDests freeDests, unsigned timeoutMs);
}  // namespace OsCups
