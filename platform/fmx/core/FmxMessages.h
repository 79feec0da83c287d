// The message manager: listeners subscribe by message type and are called, in subscription
// order, with the sender and the message when one of that type is sent. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/rtl/SysObjects.h"

namespace fmx {

class TMessageManager {
 public:
  // The manager everything shares.
  static TMessageManager& DefaultManager();

  // Returns the subscription's id for Unsubscribe (ids are never reused).
  template <class M>
  int SubscribeToMessage(std::function<void(TObject* sender, const M& message)> listener) {
    return Subscribe(typeid(M), [listener = std::move(listener)](TObject* sender, const void* m) {
      listener(sender, *static_cast<const M*>(m));
    });
  }
  // An unknown id is ignored. A listener may unsubscribe itself or others while a message is
  // being sent; the ones removed are not called any more.
  void Unsubscribe(int id);

  template <class M>
  void SendMessage(TObject* sender, const M& message) {
    Send(typeid(M), sender, &message);
  }

  int SubscriptionCount() const;

 private:
  using TListener = std::function<void(TObject*, const void*)>;
  struct TEntry {
    int Id;
    std::type_index Type;
    std::shared_ptr<TListener> Listener;
  };
  int Subscribe(std::type_index type, TListener listener);
  void Send(std::type_index type, TObject* sender, const void* message);

  std::vector<TEntry> fEntries;
  int fNextId = 1;
};

}  // namespace fmx
