// A stand-in for the print system's library (libcups), for the printer read's tests: the two
// entry points the query uses, answering two printers ("Office", and "Lab" as the default) after
// a pause long enough that a reader that does not wait for the answer sees none, and counting
// the reads. The layout of a destination is that of libcups 2.
#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct TDest {
  char* Name;
  char* Instance;
  int IsDefault;
  int NumOptions;
  void* Options;
};

std::atomic<int> gReads{0};
std::atomic<int> gPauseMs{200};
std::atomic<bool> gHasDefault{true};

char gOffice[] = "Office";
char gLab[] = "Lab";

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int cupsGetDests(TDest** dests) {
  std::this_thread::sleep_for(std::chrono::milliseconds(gPauseMs.load()));
  static TDest list[2];
  list[0] = {gOffice, nullptr, 0, 0, nullptr};
  list[1] = {gLab, nullptr, gHasDefault.load() ? 1 : 0, 0, nullptr};
  *dests = list;
  ++gReads;
  return 2;
}

__attribute__((visibility("default"))) void cupsFreeDests(int, TDest*) {}

// How many times the destinations were asked for.
__attribute__((visibility("default"))) int FakeCupsReads() { return gReads.load(); }

// Whether "Lab" is marked as the default; without a default the read has a message to add.
__attribute__((visibility("default"))) void FakeCupsSetDefault(int hasDefault) { gHasDefault = hasDefault != 0; }
}
