/*
 * Keeps a process-wide list of the living sessions, so a query can reach one by name, and
 * maintains the non-owning links that sessions and queries hold to other components. A session
 * enters the list in its constructor and leaves it in its destructor; a query stores only the name
 * and searches again whenever its session is asked for. Links are set through SetFreeNotifiedLink
 * and cleared in Notification when the linked component is removed.
 */
#include "platform/middleware/MWClientQuery.h"

#include <algorithm>
#include <mutex>

namespace {

// Sessions by creation; looked up by name. Main-thread objects, but the list is guarded so a
// session made on a worker cannot corrupt it.
std::mutex& SessionsLock() {
  // Built on the first call, so a session constructed during static initialisation still finds it.
  static std::mutex lock;
  return lock;
}

// Takes no lock itself: callers hold SessionsLock() for as long as they use the returned
// reference.
std::vector<TMWClientSession*>& Sessions() {
  static std::vector<TMWClientSession*> sessions;
  return sessions;
}

}  // namespace

// --- TMWClientSession ---------------------------------------------------------------------------

TMWClientSession::TMWClientSession(TComponent* owner) : TComponent(owner) {
  std::lock_guard<std::mutex> guard(SessionsLock());
  Sessions().push_back(this);
}

TMWClientSession::~TMWClientSession() {
  std::lock_guard<std::mutex> guard(SessionsLock());
  auto& sessions = Sessions();
  sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
}

TMWClientSession* TMWClientSession::Find(const String& sessionName) {
  std::lock_guard<std::mutex> guard(SessionsLock());
  // The list is in creation order, so of two sessions with the same name the older one answers
  // until it is destroyed.
  for (TMWClientSession* session : Sessions())
    if (SameText(session->fSessionName, sessionName)) return session;
  return nullptr;
}

void TMWClientSession::SetConnectionPool(TMWClientConnectionPool* pool) {
  SetFreeNotifiedLink(this, fConnectionPool, pool);
}

void TMWClientSession::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == fConnectionPool) fConnectionPool = nullptr;
}

// --- TMWCustomClientQuery -----------------------------------------------------------------------

TMWCustomClientQuery::TMWCustomClientQuery(TComponent* owner) : TCustomSQLDataSet(owner) {}

void TMWCustomClientQuery::SetConnectionPool(TMWClientConnectionPool* pool) {
  SetFreeNotifiedLink(this, fConnectionPool, pool);
}

void TMWCustomClientQuery::SetClient(TMWSimpleClient* client) { SetFreeNotifiedLink(this, fClient, client); }

void TMWCustomClientQuery::SetTransportStreamFormat(TStreamFormat* format) {
  SetFreeNotifiedLink(this, fTransportStreamFormat, format);
}

void TMWCustomClientQuery::Notification(TComponent* component, TOperation operation) {
  TCustomSQLDataSet::Notification(component, operation);
  // Past this point the component is being removed, and a link left pointing at it would dangle.
  if (operation != opRemove) return;
  if (component == fConnectionPool) fConnectionPool = nullptr;
  if (component == fClient) fClient = nullptr;
  if (component == fTransportStreamFormat) fTransportStreamFormat = nullptr;
}
