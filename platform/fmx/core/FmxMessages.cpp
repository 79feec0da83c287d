#include "platform/fmx/core/FmxMessages.h"

#include <algorithm>

namespace fmx {

TMessageManager& TMessageManager::DefaultManager() {
  static TMessageManager manager;
  return manager;
}

int TMessageManager::Subscribe(std::type_index type, TListener listener) {
  int id = fNextId++;
  fEntries.push_back({id, type, std::make_shared<TListener>(std::move(listener))});
  return id;
}

void TMessageManager::Unsubscribe(int id) {
  auto it = std::find_if(fEntries.begin(), fEntries.end(), [id](const TEntry& e) { return e.Id == id; });
  if (it != fEntries.end()) fEntries.erase(it);
}

int TMessageManager::SubscriptionCount() const { return int(fEntries.size()); }

void TMessageManager::Send(std::type_index type, TObject* sender, const void* message) {
  // A snapshot of ids: listeners may subscribe or unsubscribe while this runs. Ones subscribed
  // during the send wait for the next message; removed ones are skipped.
  std::vector<int> ids;
  for (const TEntry& e : fEntries)
    if (e.Type == type) ids.push_back(e.Id);
  for (int id : ids) {
    auto it = std::find_if(fEntries.begin(), fEntries.end(), [id](const TEntry& e) { return e.Id == id; });
    if (it == fEntries.end()) continue;
    std::shared_ptr<TListener> listener = it->Listener;  // alive even if it unsubscribes itself
    (*listener)(sender, message);
  }
}

}  // namespace fmx
