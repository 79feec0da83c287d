/*
 * Keeps the command line as converted strings and runs units through one counter, fStarted, which
 * start-up raises and shutdown lowers, so only units whose initialisation returned get finalised.
 */
#include "platform/rtl/SysInit.h"

#include <unistd.h>

#include <climits>

namespace {
std::vector<String> gArgs;
}

void SetCommandLine(int argc, const char* const* argv) {
  gArgs.clear();
  for (int i = 0; i < argc; ++i) gArgs.push_back(FromUtf8(argv[i] ? argv[i] : ""));
}

int ParamCount() { return gArgs.empty() ? 0 : int(gArgs.size()) - 1; }

String ParamStr(int index) {
  if (index == 0) return ExecutablePath();
  if (index < 0 || index >= int(gArgs.size())) return String();
  return gArgs[size_t(index)];
}

String ExecutablePath() {
  char buf[PATH_MAX];
  // readlink adds no terminator, so the length n bounds the text.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return gArgs.empty() ? String() : gArgs[0];
  return FromUtf8(std::string_view(buf, size_t(n)));
}

void TUnitList::InitializeAll() {
  while (fStarted < fUnits.size()) {
    try {
      if (fUnits[fStarted].Initialize) fUnits[fStarted].Initialize();
    } catch (...) {
      // fStarted does not yet count the failing unit: if the third raises, it is 2 and units 1 and
      // 0 are finalised.
      FinalizeAll();
      throw;
    }
    ++fStarted;
  }
}

void TUnitList::FinalizeAll() {
  while (fStarted > 0) {
    --fStarted;
    if (fUnits[fStarted].Finalize) fUnits[fStarted].Finalize();
  }
}

TUnitList::~TUnitList() { FinalizeAll(); }
