// Process start-up: the command line and the ordered unit initialisation list. Units start in
// the order given and stop in reverse; nothing runs from static constructors, because the order
// is observable (log tag numbers, the date settings).
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/SysString.h"

// Records the command line. ParamStr(0) is the running executable's full path.
void SetCommandLine(int argc, const char* const* argv);
int ParamCount();
String ParamStr(int index);
// The full path of the running executable (from /proc/self/exe).
String ExecutablePath();

struct TUnit {
  String Name;
  std::function<void()> Initialize;
  std::function<void()> Finalize;
};

// Runs the units' initialisations in order and their finalisations in reverse. When an
// initialisation raises, the units already started are finalised before the error propagates.
class TUnitList {
 public:
  void Add(TUnit unit) { fUnits.push_back(std::move(unit)); }
  void Add(const std::vector<TUnit>& units) { fUnits.insert(fUnits.end(), units.begin(), units.end()); }
  void InitializeAll();
  void FinalizeAll();
  bool Initialized() const { return fStarted > 0; }
  ~TUnitList();

 private:
  std::vector<TUnit> fUnits;
  size_t fStarted = 0;
};
