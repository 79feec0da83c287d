// The application server's part played inside the client's process, over Firebird databases:
// fetch and post requests for a database registered here are answered with exactly the replies a
// remote server gives. Nothing in the calculator creates one; only the unit's start-up runs.
//
// The same dispatcher serves as the remote target: a pooled connection holding an attachment to a
// database on a Firebird server (TiMWFirebirdTarget), so Firebird's own login, wire encryption and
// SQL privileges stand between a client and the data.
//
// What it runs is checked: a fetch runs SELECT statements only, a post runs data changes and
// procedure calls inside one transaction (DDL and anything else are refused), a statement that
// carries an expected row count must touch exactly that many rows, and a request for another
// function or an unregistered database is an error, never an empty reply.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "data/iTqarnMWClient.h"
#include "platform/firebird/FBClient.h"
#include "platform/firebird/FBQuery.h"
#include "platform/middleware/MWBinaryStreamFormat.h"
#include "platform/middleware/MWSQLMetaData.h"

class TdmMWLocal : public TComponent, public IiMWLocalServer {
 public:
  explicit TdmMWLocal(TComponent* AOwner = nullptr);
  ~TdmMWLocal() override;

  TMWBinaryStreamFormat& BinaryStreamFormat() { return *FBinaryStreamFormat; }
  TMWGenericSQLMetaData& FBMetaData() { return FFBMetaData; }

  // Serves the database under the name (compared upper-cased). The attachment is not owned and
  // must outlive the registration; a name registered again takes the new attachment.
  void RegisterDatabase(const String& AName, TFBDatabase& ADatabase);
  void UnregisterDatabase(const String& AName);

  bool ServesDatabase(const String& ADatabase) override;
  Variant Request(const TMWRequestContext& AContext, const String& AService, const String& AVersion,
                  const String& AFunction, const std::vector<Variant>& AArgs) override;

 private:
  friend void LocalMWRequest(TdmMWLocal& Server, const String& ServiceName, const String& ServiceVersion,
                             Variant& Result, const std::vector<Variant>& Args, const String& FunctionName);
  struct TTarget {
    std::unique_ptr<TFBQuery> FetchQuery;
    std::unique_ptr<TFBTransaction> PostTransaction;
    std::unique_ptr<TFBStatement> PostStatement;
  };
  TTarget& TargetFor(const String& ADatabase);
  Variant Fetch(TFBQuery& ADataSet, const std::vector<Variant>& AArgs);
  Variant Post(TTarget& ATarget, const std::vector<Variant>& AArgs);

  TMWBinaryStreamFormat* FBinaryStreamFormat;  // owned as a component
  TMWGenericSQLMetaData FFBMetaData;
  std::map<String, TTarget> FTargets;  // by upper-cased database name
};

// The dispatcher: the function's kind before its first "|", the database after it.
void LocalMWRequest(TdmMWLocal& Server, const String& ServiceName, const String& ServiceVersion, Variant& Result,
                    const std::vector<Variant>& Args, const String& FunctionName);

// The text of a request argument: '' for NULL, a simple value's text, a byte array one character
// per byte, trimmed. Raises "ByteVariant: passed variant does not contain a 1-dimensional array!"
// for an array of values.
String iMWArgumentText(const Variant& AArg);

// Binds a packed parameter text to the statement: each item's value by the item's own data type,
// on the statement parameter of its name. Returns the row count the text asks the statement to
// touch, -1 when it asks for none.
std::int64_t iMWBindPackedParams(TFBStatement& AStatement, const String& AText);

// A remote target: one pooled connection's attachment to a database on a Firebird server, made on
// the first request with the request's user name and password, and made again when another user
// asks. Requests for other databases than the one it is for are refused.
//
// Failures of the connection raise EMWConnectionLost (the pool then drops the target): the server
// cannot be reached or the connection broke; or EMWTimeout: the server did not answer the
// connection within ConnectTimeout or a request within RequestTimeout (the connection is then cut). A database the server
// cannot open is "The database "<name>" is not available."; the server's path of it is logged.
class TiMWFirebirdTarget : public IMWRequestTarget {
 public:
  // A server on the same network answers in milliseconds; 10 s allow for a slow link or a busy
  // server, and no longer than that should a window wait for a server that is not there.
  static constexpr int DefaultConnectTimeout = 10;
  // Requests run on the main thread, so the window waits with them; the largest fetch and post
  // take a few seconds, and 30 s is about as long as a user waits before taking it for a hang.
  static constexpr int DefaultRequestTimeout = 30;

  // ADatabaseName: the name requests use; ARemote: the server's address of the database
  // ("inet://host:port//path/file.fdb").
  TiMWFirebirdTarget(const String& ADatabaseName, const String& ARemote);
  ~TiMWFirebirdTarget() override;
  Variant Request(const TMWRequestContext& AContext, const String& AService, const String& AVersion,
                  const String& AFunction, const std::vector<Variant>& AArgs) override;

  // Seconds, at least 1; a change applies from the next connection or request.
  int ConnectTimeout() const { return FConnectTimeout; }
  void SetConnectTimeout(int ASeconds);
  int RequestTimeout() const { return FRequestTimeout; }
  void SetRequestTimeout(int ASeconds);

 private:
  void Attach(const TMWRequestContext& AContext);

  String FDatabaseName, FRemote, FUserName;
  int FConnectTimeout = DefaultConnectTimeout;
  int FRequestTimeout = DefaultRequestTimeout;
  TFBDatabase FAttachment;
  std::unique_ptr<TdmMWLocal> FServer;
};

void idmMWLocal_Initialize();
