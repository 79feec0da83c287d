/*
 * Looks up two CUPS entry points at run time, then fetches the destinations on a detached thread
 * while the caller waits for a limited time. Thread and caller share one reference-counted record,
 * and the answer passes through it under its lock. A missing library, a missing entry point and a
 * timeout come back as a status with a message, not as an exception.
 */
#include "platform/os/OsPrinters.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/os/OsLibrary.h"

namespace {

// Shared between the caller and the worker; whichever finishes last frees it.
struct TDestsCall {
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  TPrinterQuery Result;
};

TPrinterQuery ListFromDests(int count, const OsCups::TDest* dests) {
  TPrinterQuery list;
  list.Status = TPrintSystemStatus::Answered;
  for (int i = 0; dests != nullptr && i < count; ++i) {
    const OsCups::TDest& dest = dests[i];
    if (dest.Name == nullptr) continue;
    String name = FromUtf8(dest.Name);
    if (dest.Instance != nullptr) name += u"/" + FromUtf8(dest.Instance);
    // Taken before the push, so it is the position this name is about to get, counting only the
    // names kept: with a nameless entry, "a" and a default "b", it is 1, not 2. The first default
    // wins.
    if (dest.IsDefault != 0 && list.DefaultIndex < 0) list.DefaultIndex = int(list.Names.size());
    list.Names.push_back(std::move(name));
  }
  return list;
}

TPrinterQuery FailedQuery(const String& error) {
  TPrinterQuery query;
  query.Status = TPrintSystemStatus::Failed;
  query.Error = error;
  return query;
}

}  // namespace

TPrinterQuery OsCups::QueryDests(TGetDests getDests, TFreeDests freeDests, unsigned timeoutMs) {
  auto call = std::make_shared<TDestsCall>();
  try {
    std::thread([call, getDests, freeDests] {
      TDest* dests = nullptr;
      const int count = getDests(&dests);
      TPrinterQuery list = ListFromDests(count, dests);
      if (dests != nullptr) freeDests(count, dests);
      // Locked only after both library calls have returned: wait_for must retake this lock to
      // report its timeout, so holding it during a slow call would stall the caller.
      std::lock_guard<std::mutex> guard(call->Lock);
      call->Result = std::move(list);
      call->Finished = true;
      call->Done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread to bound the wait, a print server that does not answer would stall the caller.
    return FailedQuery(u"The print system could not be asked: no thread available");
  }
  std::unique_lock<std::mutex> guard(call->Lock);
  // The predicate covers an answer that arrived before the wait began, as well as spurious
  // wake-ups.
  if (!call->Done.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return call->Finished; }))
    return FailedQuery(u"The print system did not answer within " + IntToStr(timeoutMs) + u" ms");
  return call->Result;
}

TPrinterQuery OsQueryPrinters(const String& libraryName, unsigned timeoutMs) {
  String error;
  TLibHandle library = OsLoadLibrary(libraryName, error);
  if (library == nullptr) {
    TPrinterQuery none;
    none.Error = error;
    return none;
  }
  auto getDests = reinterpret_cast<OsCups::TGetDests>(OsGetProcAddress(library, u"cupsGetDests", error));
  // Skipped when the first lookup failed, since a second one that succeeded would clear the
  // message in error.
  auto freeDests = getDests ? reinterpret_cast<OsCups::TFreeDests>(OsGetProcAddress(library, u"cupsFreeDests", error))
                            : nullptr;
  if (getDests == nullptr || freeDests == nullptr) {
    OsFreeLibrary(library);  // nothing of it ran
    return FailedQuery(error);
  }
  return OsCups::QueryDests(getDests, freeDests, timeoutMs);
}
