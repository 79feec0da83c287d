// The client side of the query service: the components through which query datasets fetch the
// result sets of several SELECT statements in one request (and post their changes in one other),
// the service and function names, the packed parameter text and the errors of the request layer.
// A request goes to the in-process local server when it serves the request's database, else
// through a pooled connection of the middleware. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/db/DBDataSet.h"
#include "platform/db/DBDeltaHandler.h"
#include "platform/db/DBParams.h"
#include "platform/db/DBStreamFormat.h"
#include "platform/middleware/MWConnectionPool.h"
#include "platform/rtl/SysSecret.h"
#include "platform/middleware/MWRequest.h"
#include "platform/middleware/MWSimpleClient.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysObjects.h"

class TqarnBaseQuery;
class TiModifiedTable;

// Raised by the post path: a failure of the middleware with its code and message.
class ikbmMWException : public EMWException {
 public:
  using EMWException::EMWException;
  String ClassName() const override { return u"ikbmMWException"; }
};

// The request layer's own errors: the middleware's server error with code 100000.
[[noreturn]] void RaiseMWRequestError(const String& message);
// A post that breaks a primary or unique key: the server tells it by this code, so the client
// need not read the engine's English message.
inline constexpr int MWDuplicateKeyErrorCode = 100001;
// The name of a result item a post statement's packed text may carry: the number of rows the
// statement must touch. Readers skip result items, so peers that do not know it are not affected.
inline constexpr const char16_t* MWExpectedRowsParam = u"$ROWS";

// --- Unit-wide settings and state, written by start-up -------------------------------------------

// The format settings every packed parameter text is built and read with: the process settings
// with '.' as decimal separator, no thousands separator and a bare four-decimal currency.
const TFormatSettings& iMWFormatSettings();
// Part of the LISTPUB database name and of the audit key; "*" from start-up.
extern String iMWLocation;
// How post statements travel: 0 and 1 as texts, 2 as byte arrays (one byte per character). 0 from
// start-up; nothing sets it.
extern std::uint8_t iMWParamMode;

// The user name and password sent with every remote request. They are kept only here, copied into
// the client for the duration of one request and wiped from it afterwards; nothing traces or logs
// them.
struct TqarnMWCredentials {
  String UserName;
  TSecret Password;
  void Clear() {
    UserName.clear();
    Password.Wipe();
  }
};
TqarnMWCredentials& iMWCredentials();

// The in-process server: it answers requests for the databases it serves with the same arguments
// and replies as a remote server.
class IiMWLocalServer : public IMWRequestTarget {
 public:
  // The database name as the request names it (upper-cased, "LISTPUB*" + location for LISTPUB).
  virtual bool ServesDatabase(const String& database) = 0;
};
// Nil unless a local server is set up; owned here, freed at finalization.
extern std::unique_ptr<IiMWLocalServer> iMWLocalServer;

// Told of every fetch ("FETCH") and post ("POST") statement while set. Statements and parameter
// values can hold patient data, so it is off unless a developer sets it, and the parameter text it
// gets has its values masked (MaskPackedParamValues).
class IiMWTraceHook {
 public:
  virtual ~IiMWTraceHook() = default;
  virtual void Trace(const String& kind, const String& sql, const String& packedParams) = 0;
};
extern std::shared_ptr<IiMWTraceHook> iMWTraceHook;
// Tells the trace hook, when one is set, with the values of the packed text masked.
void iMWTrace(const String& kind, const String& sql, const String& packedParams);
// The packed parameter text with each value replaced by "***"; names and types stay. A text that
// does not read as packed parameters gives "***".
String MaskPackedParamValues(const String& packedParams);

// --- Names --------------------------------------------------------------------------------------

inline constexpr const char16_t* QARN_FETCH = u"QARN-FETCH";
inline constexpr const char16_t* QARN_POST = u"QARN-POST";
inline constexpr const char16_t* QARN_POSTNOLOG = u"QARN-POSTNOLOG";

// The upper-cased kind, "|" and the upper-cased database ("LISTPUB" becomes "LISTPUB*" and the
// upper-cased location); the kind alone for an empty database.
String BuildMWFunctionName(const String& Database, const String& Kind);
// The database name a request for Database is served under: upper-cased, LISTPUB as above.
String MWRequestDatabaseName(const String& Database);

// ';'-separated names as the data layer reads its field lists: empty items stay, except an empty
// last one ("A;;B;" gives A, '', B).
std::vector<String> iSplitNames(const String& ANames);

// --- The packed parameter text ------------------------------------------------------------------

// The parameters as the middleware's parameter-string builder writes them, with iMWFormatSettings.
String PackParams(const TParams& Params);
// Reads a packed text into the list: items of output and result parameters are skipped; each other
// item names a parameter of the list (the list's error for an unknown name), whose types are taken
// from the item where still unknown, and whose value is read by its data type (NULL without a
// value). Raises the request error "Unknown field type for parameter X" and "Unsupported parameter
// datatype for parameter X".
void UnpackParams(const String& Text, TParams& Params);

// One item of a packed parameter text: name, parameter type, data type and the value text when it
// has one.
struct TiPackedParamItem {
  String Name;
  int ParamType = 0;
  int DataType = 0;
  bool HasValue = false;
  String Value;
};
// The items in order, empty ones left out; a garbled item is the request error.
std::vector<TiPackedParamItem> ReadPackedParamItems(const String& Text);
// A value text as the reader stores it for the data type (the table of UnpackParams); the local
// server's reader differs only in reading 39 (wide memo) as a wide string.
Variant ReadPackedParamValue(const String& Text, int DataType, const String& Name, bool AsLocalServer = false);

// --- Clients ------------------------------------------------------------------------------------

class TqarnBaseMWClient : public TComponent {
 public:
  explicit TqarnBaseMWClient(TComponent* AOwner);
  ~TqarnBaseMWClient() override;

  const String& QueryService() const { return FQueryService; }
  void SetQueryService(const String& Value) { FQueryService = Value; }
  const String& QueryServiceVersion() const { return FQueryServiceVersion; }
  void SetQueryServiceVersion(const String& Value) { FQueryServiceVersion = Value; }

  // Not owned; cleared when it goes away.
  TMWSimpleClient* Client() const { return FClient; }
  void SetClient(TMWSimpleClient* Value);
  bool ClientAsTemplate() const { return FClientAsTemplate; }
  void SetClientAsTemplate(bool Value) { FClientAsTemplate = Value; }
  // Not owned. A new format is first prepared for data.
  TStreamFormat* TransportStreamFormat() const { return FTransportStreamFormat; }
  void SetTransportStreamFormat(TStreamFormat* Value);
  // Not owned; cleared when it goes away.
  TMWClientConnectionPool* ConnectionPool() const { return FConnectionPool; }
  void SetConnectionPool(TMWClientConnectionPool* Value);
  // Milliseconds a request waits for a pooled connection.
  int ConnectionWaitTimeout() const { return FConnectionWaitTimeout; }
  void SetConnectionWaitTimeout(int Value) { FConnectionWaitTimeout = Value; }

  TMWSimpleClient* InternalClient() const { return FInternalClient; }
  // Client when set and not a template; the internal client without one; with ClientAsTemplate the
  // internal client after taking Client's user name, password, token, location, data and state id.
  TMWSimpleClient* ActiveClient();

  virtual String BuildFunctionName(const String& AFunc) { return AFunc; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // One request through a pooled connection: the connection's transport stands in for the active
  // client's own during the call, with the unit's credentials; the connection is unlocked, the
  // client's transport put back and its credentials wiped afterwards, also on failure. A
  // connection that fails (EMWConnectionLost) is dropped from the pool; with
  // ARetryOnLostConnection a request that failed so on a connection that had served before is
  // sent once more on a fresh one, unless the server did not answer in time (EMWTimeout). Only a
  // request that changes nothing may be sent twice.
  Variant RemoteRequest(const String& AFunction, const std::vector<Variant>& AArgs, bool ARetryOnLostConnection);

 private:
  String FQueryService, FQueryServiceVersion;
  TMWSimpleClient* FClient = nullptr;
  TMWSimpleClient* FInternalClient = nullptr;  // owned (as a component)
  bool FClientAsTemplate = false;
  TStreamFormat* FTransportStreamFormat = nullptr;
  TMWClientConnectionPool* FConnectionPool = nullptr;
  int FConnectionWaitTimeout = 0;
};

class TqarnCustomMWClient : public TqarnBaseMWClient {
 public:
  using TqarnBaseMWClient::TqarnBaseMWClient;
  String BuildFunctionName(const String& AFunc) override { return BuildMWFunctionName(FDataBase, AFunc); }
  // The local server serves FDataBase.
  bool ServedLocally() const;

 protected:
  // FDataBase, ConnectionPool and Client from the dataset; raises "No Session Or Connection Pool
  // Defined" when it has no pool of its own or of its session.
  void TakeSettingsFrom(TqarnBaseQuery& ADataSet);
  // To the local server when it serves the database, else through the pool (RemoteRequest).
  Variant SendRequest(const String& AFunction, const std::vector<Variant>& AArgs, bool ARetryOnLostConnection);

  String FDataBase;
};

class TqarnMWMultiFetch : public TqarnCustomMWClient {
 public:
  using TqarnCustomMWClient::TqarnCustomMWClient;
  // Fetches the result sets of the queries in one request; always true, failures raise. Queries
  // whose parameters are all NULL are opened empty instead, unless they ask to be fetched anyway.
  bool MultiFetch(const std::vector<TqarnBaseQuery*>& ADatasets);
};

// Turns the pending changes of one query dataset into INSERT, UPDATE and DELETE statements, or in
// the audit mode records them as modified tables and fields instead. Every value that is not NULL
// goes as a parameter (":" + its name in the statement, an item in the statement's packed text),
// so no value is ever part of the SQL. Table, field and key names must be plain identifiers
// ([A-Za-z_][A-Za-z0-9_$]*); they go in unquoted. An UPDATE or DELETE needs every key's original
// value and carries the result item MWExpectedRowsParam = 1, so the server can fail a statement
// that touches no row or several.
class TqarnMWDeltaHandler : public TDeltaHandler {
 public:
  explicit TqarnMWDeltaHandler(TComponent* AOwner = nullptr);
  ~TqarnMWDeltaHandler() override;

  // Resolves the attached dataset, which must be a TqarnBaseQuery: its key fields (";"-separated;
  // "*" or none means the table name + "ID"), its ignored fields (iNoSQLFields) and its table name
  // ("<dataset> TableName Not Set" when empty). SQLData and the modifications are emptied first.
  void Resolve() override;
  // The audit mode: on, the changes are recorded (ModifiedFields), not turned into statements.
  void StoreModifications(bool AValue = true) { FStoreModifications = AValue; }
  bool StoresModifications() const { return FStoreModifications; }
  // The recorded modifications, one per table and record, in order; deletions are not recorded.
  std::vector<std::unique_ptr<TiModifiedTable>>& ModifiedFields() { return FModifications; }
  // Statement, packed parameter text ("*" for none), statement, packed text, ...
  const std::vector<String>& SQLData() const { return FSQLData; }
  // Empties the modifications and SQLData.
  void Clear();

 protected:
  void InsertRecord() override;
  void ModifyRecord() override;
  void DeleteRecord() override;

 private:
  struct TStatement;
  void CheckIdentifier(const String& AName, const char16_t* AWhat) const;
  bool Ignored(const String& AFieldName) const;
  // A data field of the row that is not ignored.
  bool Writable(int AIndex) const;
  bool Changed(int AIndex) const;
  void AddKeyCondition(TStatement& AStatement, const char16_t* AVerb) const;
  void AddStatement(const TStatement& AStatement);
  void RecordModification(bool ANewRecord, const std::vector<int>& AFields);

  std::vector<String> FPK_List;
  std::vector<String> FIgnore_List;
  String FTable;
  String FDataSetName;
  std::vector<std::unique_ptr<TiModifiedTable>> FModifications;
  // The dataset's client transport while resolving, else nil.
  IMWRequestTarget* FTransport = nullptr;
  bool FStoreModifications = false;
  std::vector<String> FSQLData;
};

// Posts the changes of several datasets in one request, which the server runs in one transaction:
// the generated statements of every SELECT dataset (TqarnMWDeltaHandler) and the statements of the
// action datasets as they are, followed by one audit key. On success the SELECT datasets accept
// their changes; on failure every change stays pending.
class TqarnMWMultiPost : public TqarnCustomMWClient {
 public:
  explicit TqarnMWMultiPost(TComponent* AOwner);
  ~TqarnMWMultiPost() override;

  // True on success (also when there is nothing to send: then no request goes); failures raise.
  // A key the post would duplicate is an ikbmMWException with MWDuplicateKeyErrorCode (or the
  // code an older server sent), its message followed by CR LF and the script of the action
  // datasets. Any reply but the empty text is the request error with the reply as message.
  bool MultiPost(const std::vector<TqarnBaseQuery*>& ADatasets, bool LogChanges);
  // The changes of the SELECT datasets as modified tables, without posting; the caller owns them.
  std::vector<std::unique_ptr<TiModifiedTable>> GetDeltaHandlerForAudit(const std::vector<TqarnBaseQuery*>& ADatasets);

  TqarnMWDeltaHandler* DeltaHandler() const { return FDeltaHandler; }

 private:
  TqarnMWDeltaHandler* FDeltaHandler;  // owned (as a component)
};

// Cuts a script into its statements at each ';' that stands outside '...' texts, "..." names,
// -- and /* */ comments and an EXECUTE BLOCK (kept whole up to the END that closes its body; CASE
// opens a level as BEGIN does). Each statement is trimmed; empty ones and ones of comments only
// are left out.
std::vector<String> iSplitSQLScript(const String& AScript);

// Fetches the datasets, all of which must be query datasets, through a temporary multi-fetch
// client set up like the shared fetch client, with a binary stream format of its own.
void iMW_Fetch(const std::vector<TDataSet*>& ADatasets);

// Finalization: frees the local server, lets go of the trace hook and wipes the credentials.
void iTqarnMWClient_Finalize();
