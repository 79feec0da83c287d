// The middleware's client query: an in-memory dataset holding the result of an SQL statement that
// a client fetched through the middleware, with what a later post of its changes needs to know --
// the table it edits, its key fields, its master fields -- and the connection it goes through: a
// pool of its own or the pool of the session it names.
//
// The base class sends no request itself; a descendant decides how the rows arrive (the query
// service fetches several queries in one request and loads each through AllData).
#pragma once

#include <vector>

#include "platform/db/DBSQLDataSet.h"
#include "platform/db/DBStreamFormat.h"
#include "platform/middleware/MWConnectionPool.h"
#include "platform/middleware/MWSimpleClient.h"

// Whether opening takes the field definitions from the fetched result or keeps the dataset's own.
enum TMWAutoFieldDefsOnOpen : std::uint8_t { mwafoNever, mwafoAlways };

// Progress reports a client query may ask for while it fetches or resolves.
enum TMWProgressFlag : std::uint8_t { mwpfFetch, mwpfResolve };

// A named client session: the connection pool that queries naming the session use. Sessions find
// each other by name while they exist.
class TMWClientSession : public TComponent {
 public:
  explicit TMWClientSession(TComponent* owner = nullptr);
  ~TMWClientSession() override;
  const String& SessionName() const { return fSessionName; }
  void SetSessionName(const String& name) { fSessionName = name; }
  // Not owned; cleared when it goes away.
  TMWClientConnectionPool* ConnectionPool() const { return fConnectionPool; }
  void SetConnectionPool(TMWClientConnectionPool* pool);
  // The session of that name (ignoring case); nullptr when none exists.
  static TMWClientSession* Find(const String& sessionName);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  String fSessionName;
  TMWClientConnectionPool* fConnectionPool = nullptr;
};

class TMWCustomClientQuery : public TCustomSQLDataSet {
 public:
  explicit TMWCustomClientQuery(TComponent* owner = nullptr);

  // Whether the client posts each change or the closing dataset's changes by itself; the query
  // service resolves them explicitly, so both are stored only.
  bool AutoResolveOnChange() const { return fAutoResolveOnChange; }
  void SetAutoResolveOnChange(bool value) { fAutoResolveOnChange = value; }
  bool AutoResolveOnClose() const { return fAutoResolveOnClose; }
  void SetAutoResolveOnClose(bool value) { fAutoResolveOnClose = value; }
  // Whether detail datasets are fetched again when this one moves (stored; no detail fetching here).
  bool RequeryDetails() const { return fRequeryDetails; }
  void SetRequeryDetails(bool value) { fRequeryDetails = value; }
  const std::vector<TMWProgressFlag>& ProgressFlags() const { return fProgressFlags; }
  void SetProgressFlags(std::vector<TMWProgressFlag> flags) { fProgressFlags = std::move(flags); }
  TMWAutoFieldDefsOnOpen AutoFieldDefsOnOpen() const { return fAutoFieldDefsOnOpen; }
  void SetAutoFieldDefsOnOpen(TMWAutoFieldDefsOnOpen value) { fAutoFieldDefsOnOpen = value; }

  // What a post of the changes writes: the table, its key fields (';'-separated), the fields linking
  // this dataset to its master.
  const String& TableName() const { return fTableName; }
  void SetTableName(const String& name) { fTableName = name; }
  const String& KeyFieldNames() const { return fKeyFieldNames; }
  void SetKeyFieldNames(const String& names) { fKeyFieldNames = names; }
  const String& MasterFields() const { return fMasterFields; }
  void SetMasterFields(const String& names) { fMasterFields = names; }

  // The session whose pool is used when the query has none of its own.
  const String& SessionName() const { return fSessionName; }
  void SetSessionName(const String& name) { fSessionName = name; }
  TMWClientSession* Session() const { return TMWClientSession::Find(fSessionName); }
  // Not owned; cleared when they go away.
  TMWClientConnectionPool* ConnectionPool() const { return fConnectionPool; }
  void SetConnectionPool(TMWClientConnectionPool* pool);
  TMWSimpleClient* Client() const { return fClient; }
  void SetClient(TMWSimpleClient* client);
  TStreamFormat* TransportStreamFormat() const { return fTransportStreamFormat; }
  void SetTransportStreamFormat(TStreamFormat* format);

  // The function name a request for this query's statement is sent under.
  virtual String BuildFunctionName(const String& function) { return function; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The base sends no request of its own, so opening it gives an empty dataset with its fields.
  void LoadRows() override {}

 private:
  bool fAutoResolveOnChange = true, fAutoResolveOnClose = false, fRequeryDetails = true;
  std::vector<TMWProgressFlag> fProgressFlags;
  TMWAutoFieldDefsOnOpen fAutoFieldDefsOnOpen = mwafoNever;
  String fTableName, fKeyFieldNames, fMasterFields, fSessionName;
  TMWClientConnectionPool* fConnectionPool = nullptr;
  TMWSimpleClient* fClient = nullptr;
  TStreamFormat* fTransportStreamFormat = nullptr;
};
