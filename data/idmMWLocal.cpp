/*
 * Runs the fetch and post requests of the query layer against Firebird databases.
 * TiMWFirebirdTarget keeps one attachment for the current user, attaches again when the user
 * changes or the connection is gone, and lets a watchdog thread cut a request that takes too long.
 * The request then passes through TdmMWLocal to LocalMWRequest, which picks the kind of work and
 * the registered database from the function name. Fetch returns one data stream per query, while
 * Post runs its statements in a single transaction. Database errors leave as middleware exceptions
 * that tell a failed statement from a lost connection or a time-out.
 */
#include "data/idmMWLocal.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/utils/uTiLoggerDefault.h"
#include "platform/middleware/MWParamText.h"

namespace {

const String CRLF = u"\r\n";

// Null for an error of another class as well as for a database error that left the connection
// alive.
const EFBError* AsLostConnection(const Exception& error) {
  const auto* fb = dynamic_cast<const EFBError*>(&error);
  return fb && IsConnectionLost(*fb) ? fb : nullptr;
}

[[noreturn]] void RaiseConnectionLost(const Exception& error) {
  throw EMWConnectionLost(MWRequestErrorCode, u"The connection to the database server was lost." + CRLF + error.Message());
}

// A failure of one statement: its message and the SQL that failed, as the client shows them.
// A connection that failed under the statement is the transport's failure, not the statement's.
[[noreturn]] void RaiseWithSQL(const Exception& error, const String& sql) {
  if (AsLostConnection(error)) RaiseConnectionLost(error);
  throw EMWServerException(MWRequestErrorCode, error.Message() + CRLF + sql);
}

// After a failure: on a connection that is gone the server rolls back by itself, and a failing
// roll-back must not hide the failure that led to it.
void RollBackAfterFailure(TFBTransaction& transaction) {
  // Without an active transaction there is nothing to undo, and the caller goes on to report its
  // own failure.
  if (!transaction.InTransaction()) return;
  try {
    transaction.RollBack();
  } catch (const EFBError& e) {
    if (!IsConnectionLost(e)) throw;
  }
}

// This and MayPost list what is allowed, so DDL and any statement type not named are refused by
// both requests.
bool MayFetch(TFBStatementType type) { return type == fbstSelect; }

bool MayPost(TFBStatementType type) {
  return type == fbstInsert || type == fbstUpdate || type == fbstDelete || type == fbstExecProcedure;
}

String StatementKind(TFBStatementType type) {
  switch (type) {
    case fbstSelect:
      return u"a SELECT";
    case fbstDDL:
      return u"a DDL statement";
    default:
      return u"this kind of statement";
  }
}

// The value of one packed item set on its statement parameter by the item's data type.
void BindItem(TFBParam& param, const TiPackedParamItem& item) {
  // No value means NULL whatever the data type says, so the type of such an item is not checked.
  if (!item.HasValue) return param.Clear();
  // Read first: the reader refuses unknown and unsupported types with its own texts.
  const Variant value = ReadPackedParamValue(item.Value, item.DataType, item.Name, true);
  switch (TFieldType(item.DataType)) {
    case ftString:
    case ftFixedChar:
    case ftWideMemo:
      return param.AsString(item.Value);
    case ftSmallint:
      return param.AsSmallint(std::int16_t(value.ToInt64()));
    case ftInteger:
    // A Word reaches 65535, past the 32767 of a signed 16-bit column value, so it is bound as a
    // 32-bit integer.
    case ftWord:
    case ftAutoInc:
      return param.AsInteger(std::int32_t(value.ToInt64()));
    case ftBoolean:
      // The platform's -1 for True: flags live in SMALLINT columns.
      return param.AsSmallint(value.ToBoolean() ? -1 : 0);
    case ftFloat:
      return param.AsDouble(value.ToDouble());
    case ftBCD: {
      // Exact: the text's own digits, not a double.
      String digits = item.Value;
      // The comma is taken as a decimal separator: "12,5" becomes "12.5". The text must therefore
      // carry no thousands separators.
      for (Char& c : digits)
        if (c == u',') c = u'.';
      return param.AsBCD(Trim(digits));
    }
    case ftCurrency:
      return param.AsCurrency(value.ToCurrency());
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return param.AsDateTime(value.ToDateTime());
    case ftBlob:
    case ftGraphic: {
      // Binary blobs travel one character per byte.
      TBytes bytes;
      if (!TryTextToBytes(item.Value, bytes))
        throw EMWServerException(MWRequestErrorCode,
                                 u"The blob parameter " + item.Name + u" holds a character that is no byte.");
      return param.AsBlob(bytes);
    }
    // Memo types go in as blob text, unlike the binary types above, which are turned into bytes
    // first.
    case ftMemo:
    case ftFmtMemo:
      return param.AsBlobText(item.Value);
    case ftWideString:
      return param.AsUnicodeString(item.Value);
    case ftLargeint:
      return param.AsInt64(value.ToInt64());
    default:
      throw EMWServerException(MWRequestErrorCode, u"Unsupported parameter type in UIL adapter");
  }
}

}  // namespace

// --- Argument texts and binding -------------------------------------------------------------------

String iMWArgumentText(const Variant& AArg) {
  if (VarIsClear(AArg)) return String();
  // Tested before IsArray, because a byte array counts as an array too and would be refused below.
  if (AArg.IsByteArray()) return Trim(BytesToText(AArg.Bytes()));
  if (AArg.IsArray())
    throw EMWServerException(MWRequestErrorCode,
                             u"ByteVariant: passed variant does not contain a 1-dimensional array!");
  return VarToStr(AArg);
}

// The statement has to be prepared first, since its parameters are cleared and looked up here.
// Returns the number of rows the statement must change, or -1 when the text asks for no such
// check.
std::int64_t iMWBindPackedParams(TFBStatement& AStatement, const String& AText) {
  // A name the text does not give is NULL, not what the statement's last run had.
  for (int i = 0; i < AStatement.ParamCount(); ++i) AStatement.Params(i).Clear();
  std::int64_t expectedRows = -1;
  for (const TiPackedParamItem& item : ReadPackedParamItems(AText)) {
    // The expected row count travels among the parameters as a result item. It is an instruction
    // to Post and is not bound to the statement.
    if (item.ParamType == ptResult && item.Name == MWExpectedRowsParam && item.HasValue) {
      expectedRows = MWTextToInt64(item.Value);
      continue;
    }
    if (item.ParamType == ptOutput || item.ParamType == ptResult) continue;
    // Firebird folds unquoted names to upper case, so the lookup does the same.
    BindItem(AStatement.ParamByName(UpperCase(item.Name)), item);
  }
  return expectedRows;
}

// --- TdmMWLocal ------------------------------------------------------------------------------------

TdmMWLocal::TdmMWLocal(TComponent* AOwner) : TComponent(AOwner), FBinaryStreamFormat(new TMWBinaryStreamFormat(this)) {
  FBinaryStreamFormat->SetVersion(u"3.10");
  // Quoted names are case-sensitive in Firebird, which is why the name cases below are left
  // unaltered.
  FFBMetaData.FieldNameQuote = FFBMetaData.TableNameQuote = FFBMetaData.DatabaseNameQuote = u'"';
  FFBMetaData.StringQuote = FFBMetaData.QuoteStringQuote = u'"';
  FFBMetaData.FieldNameCase = FFBMetaData.TableNameCase = FFBMetaData.DatabaseNameCase = mwncUnaltered;
  FFBMetaData.DateLayout = u"yyyy-mm-dd";
  // In these layouts nn stands for minutes, as mm is the month.
  FFBMetaData.TimeLayout = u"hh:nn:ss.zzz";
  FFBMetaData.DateTimeLayout = u"yyyy-mm-dd hh:nn:ss.zzz";
  FFBMetaData.TrueValue = u"True";
  FFBMetaData.FalseValue = u"False";
  FFBMetaData.SequenceTableName = u"KBMMW_SEQUENCES";
  FFBMetaData.TableFieldSeperator = u".";
}

TdmMWLocal::~TdmMWLocal() = default;

// ADatabase is referenced, not owned, and must outlive the registration. Posts get a transaction
// of their own with one reusable statement. Registering a name again, in any case, replaces its
// earlier target.
void TdmMWLocal::RegisterDatabase(const String& AName, TFBDatabase& ADatabase) {
  TTarget target;
  target.FetchQuery = std::make_unique<TFBQuery>(nullptr);
  target.FetchQuery->SetDatabase(&ADatabase);
  target.PostTransaction = std::make_unique<TFBTransaction>(ADatabase);
  target.PostStatement = std::make_unique<TFBStatement>(ADatabase, *target.PostTransaction);
  FTargets[UpperCase(AName)] = std::move(target);
}

void TdmMWLocal::UnregisterDatabase(const String& AName) { FTargets.erase(UpperCase(AName)); }

bool TdmMWLocal::ServesDatabase(const String& ADatabase) { return FTargets.count(UpperCase(ADatabase)) > 0; }

TdmMWLocal::TTarget& TdmMWLocal::TargetFor(const String& ADatabase) {
  // Looked up with find, as operator[] would add an empty target for an unknown name.
  const auto it = FTargets.find(UpperCase(ADatabase));
  if (it == FTargets.end())
    throw EMWServerException(MWRequestErrorCode, u"The database \"" + ADatabase + u"\" is not served here.");
  return it->second;
}

Variant TdmMWLocal::Request(const TMWRequestContext& /*AContext*/, const String& AService, const String& AVersion,
                            const String& AFunction, const std::vector<Variant>& AArgs) {
  Variant result;
  LocalMWRequest(*this, AService, AVersion, result, AArgs, AFunction);
  return result;
}

// Each argument is a triple of definitions flag, SQL and packed parameters, and the results keep
// the order of the arguments. The first failure ends the whole request, and the results gathered
// before it are dropped.
Variant TdmMWLocal::Fetch(TFBQuery& ADataSet, const std::vector<Variant>& AArgs) {
  // An earlier request may have failed between Open and Close, so the shared query is closed
  // before it is used again.
  ADataSet.Close();
  ADataSet.SetAllDataFormat(FBinaryStreamFormat);
  std::vector<Variant> results;
  results.reserve(AArgs.size());
  for (const Variant& arg : AArgs) {
    if (!arg.IsArray() || arg.IsByteArray() || arg.ArrayCount() != 3)
      throw EMWServerException(MWRequestErrorCode, u"A fetch argument is not a query item.");
    const std::vector<Variant>& item = arg.Items();
    FBinaryStreamFormat->PrepareForData();
    // False in the first slot asks for a stream without the definitions part.
    if (!item[0].ToBoolean()) {
      TStreamFlags flags = FBinaryStreamFormat->Flags();
      flags.Exclude(sfDef);
      FBinaryStreamFormat->SetFlags(flags);
    }
    const String sql = iMWArgumentText(item[1]);
    try {
      // The parameters come from the statement's text, so the SQL is set before they are filled.
      ADataSet.SQL().SetText(sql);
      UnpackParams(iMWArgumentText(item[2]), ADataSet.Params());
      // Preparing reveals the statement type without running it, so anything but a SELECT is
      // turned away before Open.
      ADataSet.Prepare();
      if (!MayFetch(ADataSet.StatementType()))
        throw EMWServerException(MWRequestErrorCode, u"A fetch runs SELECT statements only, not " +
                                                         StatementKind(ADataSet.StatementType()) + u".");
      ADataSet.Open();
    } catch (const Exception& e) {
      ADataSet.Close();
      RaiseWithSQL(e, sql);
    }
    results.push_back(ADataSet.AllData());
    ADataSet.Close();
  }
  return Variant::FromArray(std::move(results));
}

// All pairs succeed together or none does: a failure in the third statement also undoes the first
// two. Five arguments make 5 / 2 = 2 pairs, (0, 1) and (2, 3), and element 4 is passed over.
Variant TdmMWLocal::Post(TTarget& ATarget, const std::vector<Variant>& AArgs) {
  TFBTransaction& transaction = *ATarget.PostTransaction;
  TFBStatement& statement = *ATarget.PostStatement;
  // Pairs of statement and parameters; an odd last element (the audit key) is not a statement.
  const size_t pairs = AArgs.size() / 2;
  // Outside the try block: if the start itself fails, there is nothing to roll back and no SQL to
  // name.
  transaction.StartTransaction();
  // Declared out here so the handlers can quote the statement that was under way; if the commit
  // fails, that is the last one.
  String sql;
  try {
    for (size_t k = 0; k < pairs; ++k) {
      sql = iMWArgumentText(AArgs[2 * k]);
      // Generated statements repeat their text row after row: prepared once.
      if (statement.SQL() != sql || !statement.Prepared()) statement.SetSQL(sql);
      statement.Prepare();
      if (!MayPost(statement.StatementType()))
        throw EMWServerException(MWRequestErrorCode, u"A post runs data changes and procedure calls only, not " +
                                                         StatementKind(statement.StatementType()) + u".");
      const std::int64_t expected = iMWBindPackedParams(statement, iMWArgumentText(AArgs[2 * k + 1]));
      statement.ExecSQL();
      // Catches a row that someone else changed or deleted: with 1 row expected and 0 affected,
      // the exception leads to the roll-back below. A negative count skips the check.
      if (expected >= 0 && statement.RowsAffected() != expected)
        throw EMWServerException(MWRequestErrorCode, u"The statement changed " + IntToStr(statement.RowsAffected()) +
                                                         u" rows instead of " + IntToStr(expected) +
                                                         u": the row was changed or deleted meanwhile.");
    }
    transaction.Commit();
  } catch (const EFBError& e) {
    RollBackAfterFailure(transaction);
    // A duplicate key gets its own error code, so the caller can tell it from other failures
    // without reading the message.
    if (IsUniqueViolation(e)) throw EMWServerException(MWDuplicateKeyErrorCode, e.Message() + CRLF + sql);
    RaiseWithSQL(e, sql);
  } catch (const Exception& e) {
    RollBackAfterFailure(transaction);
    RaiseWithSQL(e, sql);
  }
  return Variant(String());
}

// Splits the function name at its first bar: in "ABC|DB" the bar is at 4, so the kind is
// characters 1 to 3 and the database starts at 5. Without a bar the database name is empty, and
// TargetFor decides whether that is served.
void LocalMWRequest(TdmMWLocal& Server, const String& /*ServiceName*/, const String& /*ServiceVersion*/,
                    Variant& Result, const std::vector<Variant>& Args, const String& FunctionName) {
  const int bar = Pos(u'|', FunctionName);
  const String kind = UpperCase(bar > 0 ? Copy(FunctionName, 1, bar - 1) : FunctionName);
  const String database = bar > 0 ? Copy(FunctionName, bar + 1) : String();
  if (kind == QARN_FETCH) {
    Result = Server.Fetch(*Server.TargetFor(database).FetchQuery, Args);
  } else if (kind == QARN_POST || kind == QARN_POSTNOLOG) {
    // This server keeps no change log, so both kinds post alike.
    Result = Server.Post(Server.TargetFor(database), Args);
  } else {
    throw EMWServerException(MWRequestErrorCode, u"Unknown request function \"" + FunctionName + u"\".");
  }
}

// --- TiMWFirebirdTarget ----------------------------------------------------------------------------

TiMWFirebirdTarget::TiMWFirebirdTarget(const String& ADatabaseName, const String& ARemote)
    : FDatabaseName(ADatabaseName), FRemote(ARemote) {}

TiMWFirebirdTarget::~TiMWFirebirdTarget() {
  FServer.reset();  // its queries and statements go before the attachment
}

// At least one second, so 0 does not mean waiting without limit. A new value counts from the next
// Attach, while the request time-out counts from the next request.
void TiMWFirebirdTarget::SetConnectTimeout(int ASeconds) { FConnectTimeout = std::max(ASeconds, 1); }

void TiMWFirebirdTarget::SetRequestTimeout(int ASeconds) { FRequestTimeout = std::max(ASeconds, 1); }

namespace {

String SecondsText(int seconds) { return IntToStr(seconds) + (seconds == 1 ? u" second" : u" seconds"); }

// Cuts the attachment's connection when the request under way takes longer than its time-out:
// the call waiting for the server then fails at once.
class TRequestWatchdog {
 public:
  TRequestWatchdog(TFBDatabase& attachment, int seconds)
      : fThread([this, &attachment, seconds] {
          std::unique_lock<std::mutex> lock(fMutex);
          // True means the request finished in time. False means the time ran out with fFinished
          // still unset. The predicate also covers a finish signalled before the wait began and
          // spurious wake-ups.
          if (fDone.wait_for(lock, std::chrono::seconds(seconds), [this] { return fFinished; })) return;
          // Set before Abort and under the lock, so a request that fails because of the cut finds
          // Expired() true.
          fExpired = true;
          attachment.Abort();
        }) {}
  ~TRequestWatchdog() {
    {
      // The lock is released before the join: the waiting thread needs it to wake up, and joining
      // while holding it would deadlock. After the join the thread can no longer touch the
      // attachment.
      std::lock_guard<std::mutex> lock(fMutex);
      fFinished = true;
    }
    fDone.notify_one();
    fThread.join();
  }
  bool Expired() {
    std::lock_guard<std::mutex> lock(fMutex);
    return fExpired;
  }

 private:
  std::mutex fMutex;
  std::condition_variable fDone;
  bool fFinished = false, fExpired = false;
  std::thread fThread;  // last: it starts once the fields above are made
};

}  // namespace

void TiMWFirebirdTarget::Attach(const TMWRequestContext& AContext) {
  // The server's queries and statements use the attachment, so they go before it is closed. If the
  // attach then fails, FServer stays null and the next request tries again.
  FServer.reset();
  FAttachment.Close();
  TFBAttachOptions options;
  options.Database = FRemote;
  options.Embedded = false;
  options.User = AContext.UserName;
  options.ConnectTimeout = FConnectTimeout;
  if (AContext.Password) options.Password = *AContext.Password;
  const auto started = std::chrono::steady_clock::now();
  try {
    FAttachment.Open(options);
  } catch (const EFBError& e) {
    if (IsDatabaseUnavailable(e)) {
      // The server's message names its own path of the file: that is for the log, not the client.
      DefaultLogger().Error(LogMaskQuery, u"The database %s is not available at %s: %s",
                            {FDatabaseName, FRemote, e.Message()});
      throw EMWServerException(MWRequestErrorCode, u"The database \"" + FDatabaseName + u"\" is not available.");
    }
    // Elapsed time tells the two failures apart: with a limit of 10 seconds, a loss after 2 is
    // reported as unreachable and one after 10 as a time-out.
    if (IsConnectionLost(e) && std::chrono::steady_clock::now() - started >= std::chrono::seconds(FConnectTimeout))
      throw EMWTimeout(MWRequestErrorCode, u"The database server did not answer within " +
                                               SecondsText(FConnectTimeout) + u"." + CRLF + e.Message());
    if (IsConnectionLost(e))
      throw EMWConnectionLost(MWRequestErrorCode, u"The database server cannot be reached." + CRLF + e.Message());
    throw;
  }
  FUserName = AContext.UserName;
  FServer = std::make_unique<TdmMWLocal>(nullptr);
  FServer->RegisterDatabase(FDatabaseName, FAttachment);
}

Variant TiMWFirebirdTarget::Request(const TMWRequestContext& AContext, const String& AService, const String& AVersion,
                                    const String& AFunction, const std::vector<Variant>& AArgs) {
  if (!FServer || !FAttachment.Connected() || !SameText(FUserName, AContext.UserName)) Attach(AContext);
  // Started after Attach, so connecting has its own limit and takes nothing from the request's
  // time.
  TRequestWatchdog watchdog(FAttachment, FRequestTimeout);
  try {
    // Two nested blocks, because a handler does not catch what a sibling handler throws: the inner
    // one turns a raw database error into EMWConnectionLost, and the outer one sees it together
    // with those raised by Fetch and Post.
    try {
      return FServer->Request(AContext, AService, AVersion, AFunction, AArgs);
    } catch (const EFBError& e) {
      // Failures outside a statement (starting a transaction, a cursor's end) come as they are.
      if (!IsConnectionLost(e)) throw;
      RaiseConnectionLost(e);
    }
  } catch (const EMWConnectionLost&) {
    // A connection lost without the watchdog's doing stays a lost connection; one the watchdog cut
    // is reported as a time-out.
    if (!watchdog.Expired()) throw;
    throw EMWTimeout(MWRequestErrorCode, u"The database server did not answer within " +
                                             SecondsText(FRequestTimeout) + u"; the connection was closed.");
  }
}

void idmMWLocal_Initialize() { iMWParamMode = 0; }
