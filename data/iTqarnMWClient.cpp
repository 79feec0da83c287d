/*
 * Carries fetches and other requests from the query datasets to the middleware server, or to a
 * local server in the same process when it serves the database. Parameters travel as one packed
 * text, which the functions here write, read back with type checks, and mask for tracing. A
 * request takes its settings from the first dataset, leases a connection from the pool, sends
 * under the process-wide credentials and may be repeated once on a new connection. A fetch sends
 * several queries together, checks the shape of the whole reply and only then loads each result
 * set into its dataset.
 */
#include "data/iTqarnMWClient.h"

#include <algorithm>
#include <exception>

#include "data/iTqarnMWQuery.h"
#include "platform/db/DBFields.h"
#include "platform/middleware/MWBinaryStreamFormat.h"
#include "platform/middleware/MWParamText.h"

// Errors found on this side carry the request error code, which sets them apart from lost
// connections and timeouts.
void RaiseMWRequestError(const String& message) { throw EMWServerException(MWRequestErrorCode, message); }

// --- Unit settings ------------------------------------------------------------------------------

const TFormatSettings& iMWFormatSettings() {
  // Built on first use, after start-up has settled the process settings it copies.
  static const TFormatSettings settings = MWPrivateFormatSettings();
  return settings;
}

// Completes the LISTPUB database name and opens the audit key of a post.
String iMWLocation = u"*";
// At 2 a post sends the statements and parameters of its resolved datasets as bytes, one per
// character; any other value sends them as text.
std::uint8_t iMWParamMode = 0;

TqarnMWCredentials& iMWCredentials() {
  // Made on first use, so it can be called from other static initialisers; iTqarnMWClient_Finalize
  // empties it.
  static TqarnMWCredentials credentials;
  return credentials;
}

// While set, it answers requests for the databases it serves and no connection is leased for them.
std::unique_ptr<IiMWLocalServer> iMWLocalServer;
std::shared_ptr<IiMWTraceHook> iMWTraceHook;

namespace {

// Items of a packed text; one-character texts ("*") hold none.
std::vector<String> PackedItems(const String& text) {
  if (text.size() <= 1) return {};
  return MWSplitQuoted(text, u'"', u';');
}

// A type ordinal of an item: decimal digits only, so a garbled item is an error, not type 0.
int PackedTypeOrdinal(const String& text, const String& item) {
  // Four digits at most keep the value at 9999 or below, so the sum cannot overflow an int.
  if (text.empty() || text.size() > 4) RaiseMWRequestError(u"Invalid parameter item " + item);
  int value = 0;
  for (Char c : text) {
    if (c < u'0' || c > u'9') RaiseMWRequestError(u"Invalid parameter item " + item);
    value = value * 10 + int(c - u'0');
  }
  return value;
}

void CheckIntegerRange(std::int64_t value, std::int64_t low, std::int64_t high, const String& name) {
  // Both limits are allowed values: 32767 passes as a small integer, while 32768 is refused
  // instead of wrapping to a negative number.
  if (value < low || value > high) RaiseMWRequestError(IntToStr(value) + u" is out of range for parameter " + name);
}

}  // namespace

Variant ReadPackedParamValue(const String& text, int DataType, const String& name, bool AsLocalServer) {
  // Keeps odd ordinals inside the range of the cast: 300 becomes 255 and is refused by the default
  // case, a negative one becomes 0 and is refused as unknown.
  const TFieldType dataType = TFieldType(std::clamp(DataType, 0, 255));
  // Only the local server's reading accepts wide memos; otherwise they fall through to the
  // unsupported types.
  if (AsLocalServer && dataType == ftWideMemo) return Variant::FromWideString(text);
  switch (dataType) {
    case ftUnknown:
      RaiseMWRequestError(u"Unknown field type for parameter " + name);
    case ftSmallint: {
      const std::int64_t v = MWTextToInt64(text);
      CheckIntegerRange(v, -32768, 32767, name);
      return Variant::FromSmallint(std::int16_t(v));
    }
    case ftInteger:
    case ftAutoInc: {
      const std::int64_t v = MWTextToInt64(text);
      CheckIntegerRange(v, INT32_MIN, INT32_MAX, name);
      return Variant::FromInteger(std::int32_t(v));
    }
    case ftWord: {
      const std::int64_t v = MWTextToInt64(text);
      CheckIntegerRange(v, 0, 65535, name);
      return Variant::FromWord(std::uint16_t(v));
    }
    case ftBoolean:
      return Variant(MWTextToBoolean(text));
    case ftFloat:
      return Variant(MWTextToFloat(text));
    // Decimal types share the currency conversion and do not pass through a double here.
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return Variant(MWTextToCurrency(text));
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return Variant::FromDate(MWTextToDateTime(text));
    case ftWideString:
      return Variant::FromWideString(text);
    case ftLargeint:
      return Variant(MWTextToInt64(text));
    case ftString:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftFixedChar:
    case ftGuid:
      // Binary types stay in their text form here; no decoding takes place.
      return Variant(text);
    default:
      RaiseMWRequestError(u"Unsupported parameter datatype for parameter " + name);
  }
}

namespace {

// Accepts the forms "QTY", "QTY=5", "QTY,1" and "QTY,1,3=5". Whatever is absent keeps its default,
// and HasValue tells an empty value, as in "QTY=", from none at all.
TiPackedParamItem ParsePackedItem(const String& item) {
  TiPackedParamItem result;
  String head = item;
  // The first '=' divides the item, so a value may hold more of them. Commas are looked for only
  // in front of it, so those in a value do no harm.
  const int eq = Pos(u'=', item);
  if (eq > 0) {
    head = Copy(item, 1, eq - 1);
    result.HasValue = true;
    result.Value = Copy(item, eq + 1);
  }
  const int comma = Pos(u',', head);
  if (comma == 0) {
    result.Name = head;
    return result;
  }
  result.Name = Copy(head, 1, comma - 1);
  const String types = Copy(head, comma + 1);
  const int second = Pos(u',', types);
  if (second == 0) {
    result.ParamType = PackedTypeOrdinal(types, item);
    return result;
  }
  result.ParamType = PackedTypeOrdinal(Copy(types, 1, second - 1), item);
  result.DataType = PackedTypeOrdinal(Copy(types, second + 1), item);
  return result;
}

}  // namespace

// Keeps names and types but hides the values: "QTY,1,3=5" becomes "QTY,1,3=***". An item without a
// value is kept as it is.
String MaskPackedParamValues(const String& packedParams) {
  if (packedParams.size() <= 1) return packedParams;
  try {
    String result;
    for (const String& item : PackedItems(packedParams)) {
      if (item.empty()) continue;
      const int eq = Pos(u'=', item);
      if (!result.empty()) result += u';';
      result += MWQuoteItem(eq > 0 ? Copy(item, 1, eq) + u"***" : item);
    }
    return result;
  } catch (const Exception&) {
    // A text that cannot be split is hidden as a whole, because its values cannot be told from its
    // names.
    return u"***";
  }
}

void iMWTrace(const String& kind, const String& sql, const String& packedParams) {
  // The local copy keeps the hook alive during the call, even if the global one is reset
  // meanwhile.
  if (const auto hook = iMWTraceHook) hook->Trace(kind, sql, MaskPackedParamValues(packedParams));
}

// --- Names --------------------------------------------------------------------------------------

String MWRequestDatabaseName(const String& Database) {
  const String name = UpperCase(Database);
  // With the location East, listpub becomes "LISTPUB*EAST"; other names are only put in capitals.
  return name == u"LISTPUB" ? u"LISTPUB*" + UpperCase(iMWLocation) : name;
}

String BuildMWFunctionName(const String& Database, const String& Kind) {
  const String database = MWRequestDatabaseName(Database);
  // Kind fetch and database orders give "FETCH|ORDERS"; without a database the kind stands alone.
  return database.empty() ? UpperCase(Kind) : UpperCase(Kind) + u"|" + database;
}

// Names are not trimmed, and an empty one in the middle is kept: "A;;B;" gives "A", an empty name
// and "B". The last semicolon adds nothing.
std::vector<String> iSplitNames(const String& ANames) {
  std::vector<String> result;
  String current;
  for (Char c : ANames) {
    if (c == u';') {
      result.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) result.push_back(current);
  return result;
}

// --- Packed parameter text ----------------------------------------------------------------------

String PackParams(const TParams& Params) { return MWParamsToString(Params, iMWFormatSettings()); }

std::vector<TiPackedParamItem> ReadPackedParamItems(const String& Text) {
  std::vector<TiPackedParamItem> items;
  for (const String& text : PackedItems(Text)) {
    if (text.empty()) continue;
    items.push_back(ParsePackedItem(text));
    // Parameter types above ptResult are refused here, before UnpackParams casts the number to the
    // enumeration.
    if (items.back().ParamType > ptResult) RaiseMWRequestError(u"Invalid parameter item " + text);
  }
  return items;
}

void UnpackParams(const String& Text, TParams& Params) {
  for (const TiPackedParamItem& item : ReadPackedParamItems(Text)) {
    // Output and result parameters are filled by the server, so they are skipped before the name
    // is even looked up.
    if (item.ParamType == ptOutput || item.ParamType == ptResult) continue;
    TParam& param = Params.ParamByName(item.Name);
    // A type already set on the parameter wins over the one in the text, and the value is then
    // read by that type.
    if (param.DataType() == ftUnknown) {
      // Types beyond the enumeration are read as such and refused by the value table.
      param.SetDataType(TFieldType(std::min(item.DataType, 255)));
    }
    if (param.ParamType() == ptUnknown) param.SetParamType(TParamType(item.ParamType));
    // An item without '=' stands for null, whereas "QTY=" has an empty value that goes through the
    // conversion.
    if (!item.HasValue) {
      param.Clear();
      continue;
    }
    param.SetValue(ReadPackedParamValue(item.Value, param.DataType(), param.Name()));
  }
}

// --- TqarnBaseMWClient --------------------------------------------------------------------------

TqarnBaseMWClient::TqarnBaseMWClient(TComponent* AOwner)
    : TComponent(AOwner),
      FQueryService(u"KBMMW_QUERY"),
      FQueryServiceVersion(u"kbmMW_1.0"),
      FInternalClient(new TMWSimpleClient(this)) {}

TqarnBaseMWClient::~TqarnBaseMWClient() = default;  // the internal client goes with its owner

void TqarnBaseMWClient::SetClient(TMWSimpleClient* Value) { SetFreeNotifiedLink(this, FClient, Value); }

void TqarnBaseMWClient::SetTransportStreamFormat(TStreamFormat* Value) {
  // Setting the same format again does nothing, so it is not prepared a second time.
  if (Value == FTransportStreamFormat) return;
  if (Value) Value->PrepareForData();
  SetFreeNotifiedLink(this, FTransportStreamFormat, Value);
}

void TqarnBaseMWClient::SetConnectionPool(TMWClientConnectionPool* Value) {
  SetFreeNotifiedLink(this, FConnectionPool, Value);
}

// The pool, client and format belong to others. When one of them is freed its link is set to null
// here, so no later request uses a dead pointer.
void TqarnBaseMWClient::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FConnectionPool) FConnectionPool = nullptr;
  if (AComponent == FClient) FClient = nullptr;
  if (AComponent == FTransportStreamFormat) FTransportStreamFormat = nullptr;
}

// Without a client set, the internal one is used. As a template, the set client is copied into the
// internal one for each request, so later changes to it are followed while it is not used for
// sending itself.
TMWSimpleClient* TqarnBaseMWClient::ActiveClient() {
  if (!FClient) return FInternalClient;
  if (!FClientAsTemplate) return FClient;
  FInternalClient->AssignFrom(*FClient);
  return FInternalClient;
}

Variant TqarnBaseMWClient::RemoteRequest(const String& AFunction, const std::vector<Variant>& AArgs,
                                         bool ARetryOnLostConnection) {
  if (!FConnectionPool) RaiseMWRequestError(u"Connection pool not specified.");
  TMWSimpleClient* client = ActiveClient();
  // Runs at most twice: the first pass has retry false, the second true, and a connection lost in
  // the second always throws.
  for (bool retry = false;; retry = true) {
    // The retry takes a new connection: others made before the failure may be as dead.
    TMWConnectionLease lease = FConnectionPool->Lease(FConnectionWaitTimeout, retry);
    if (!lease) RaiseMWRequestError(u"No connection could be obtained.");
    // Put back in all cases: the client's own transport, no credentials (the lease unlocks).
    struct TRestore {
      TMWSimpleClient* Client;
      IMWRequestTarget* OwnTransport;
      ~TRestore() {
        Client->SetTransport(OwnTransport);
        Client->ClearCredentials();
      }
    };
    try {
      // Lives inside the try block, so the client has its own transport back before a handler
      // below drops the connection. The request must not run without it, or the client would keep
      // pointing at a connection it no longer holds.
      TRestore restore{client, client->Transport()};
      client->SetTransport(lease.Transport());
      client->SetUserName(iMWCredentials().UserName);
      client->SetPassword(iMWCredentials().Password);
      return client->Request(FQueryService, FQueryServiceVersion, AFunction, AArgs);
    } catch (const EMWTimeout&) {
      // The late reply could still arrive on this connection and be taken for the next one's, so
      // it is dropped. The request is not repeated, as the server may still be working on it.
      lease.Drop();
      throw;
    } catch (const EMWConnectionLost&) {
      // A failed connection never serves again. Only a connection that had served before may
      // have died unseen since, so only then is a fresh one worth a try.
      const bool wasPooled = !lease.Made();
      lease.Drop();
      if (!ARetryOnLostConnection || retry || !wasPooled) throw;
    }
  }
}

// --- TqarnCustomMWClient ------------------------------------------------------------------------

bool TqarnCustomMWClient::ServedLocally() const {
  if (!iMWLocalServer || FDataBase.empty()) return false;
  // LISTPUB has to carry the location here as in MWRequestDatabaseName, so that the local server
  // is asked about the same database the request names.
  const String name = SameText(FDataBase, u"LISTPUB") ? u"LISTPUB*" + UpperCase(iMWLocation) : FDataBase;
  return iMWLocalServer->ServesDatabase(name);
}

void TqarnCustomMWClient::TakeSettingsFrom(TqarnBaseQuery& ADataSet) {
  FDataBase = ADataSet.Database();
  TMWClientConnectionPool* pool = ADataSet.ConnectionPool();
  // The dataset's own pool goes before that of its session. One of them must exist even if the
  // local server will answer.
  if (!pool) {
    if (TMWClientSession* session = ADataSet.Session()) pool = session->ConnectionPool();
  }
  if (!pool) RaiseMWRequestError(u"No Session Or Connection Pool Defined");
  SetConnectionPool(pool);
  // A null client is allowed; ActiveClient then uses the internal one.
  SetClient(ADataSet.Client());
}

Variant TqarnCustomMWClient::SendRequest(const String& AFunction, const std::vector<Variant>& AArgs,
                                         bool ARetryOnLostConnection) {
  // The local server is called directly, so the pool, the credentials and the retry flag play no
  // part.
  if (ServedLocally())
    return iMWLocalServer->Request(TMWRequestContext{}, QueryService(), QueryServiceVersion(), AFunction, AArgs);
  return RemoteRequest(AFunction, AArgs, ARetryOnLostConnection);
}

// --- TqarnMWMultiFetch --------------------------------------------------------------------------

namespace {

bool IsNumericFieldType(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
      return true;
    default:
      return false;
  }
}

// A query whose parameters are all null is opened empty without asking the server. One value is
// enough to fetch, and so are having no parameters, design time or the query's own flag.
bool WantsFetch(const TqarnBaseQuery& query) {
  if (query.IsDesigning() || query.iFetchIfAllParamsAsNull() || query.Params().Count() == 0) return true;
  for (int i = 0; i < query.Params().Count(); ++i)
    if (!query.Params()[i].IsNull()) return true;
  return false;
}

// The [load definitions, SQL, packed parameters] item of one query.
Variant FetchItem(TqarnBaseQuery& query) {
  const bool loadDefs = query.iLoadFieldDefs() || query.IsDesigning();
  // With no definitions on either side the rows would have no fields to go into.
  if (!loadDefs && query.FieldDefs().Count() == 0)
    RaiseMWRequestError(u"Error Query:" + query.Name() + u" iLoadFieldDefs=False + FieldDefs.Count=0");
  TParams& params = query.Params();
  for (int i = 0; i < params.Count(); ++i) {
    TParam& param = params[i];
    const TField* field = query.FindField(param.Name());
    // An empty text cannot be read as a number, so for a field of numeric type it is sent as null.
    // This must come before the packing below.
    if (field && IsNumericFieldType(field->DataType()) && param.AsString().empty()) param.Clear();
  }
  const String sql = query.SQL().Text();
  const String packed = PackParams(params);
  iMWTrace(u"FETCH", Trim(sql), packed);
  // MultiFetch reads the first element back to learn whether definitions were asked for, so the
  // order matters on this side too.
  return Variant::FromArray({Variant(loadDefs), Variant(sql), Variant(packed)});
}

// Loads one result set; the reply was checked to hold one byte array per query.
void LoadResultSet(TqarnBaseQuery& query, TStreamFormat& format, bool loadDefs, const Variant& resultSet) {
  format.PrepareForData();
  if (!loadDefs) {
    TStreamFlags flags = format.Flags();
    // The dataset uses its own field definitions, so the format is told not to handle any from the
    // stream.
    flags.Exclude(sfDef);
    format.SetFlags(flags);
  }
  query.SetAllDataFormat(&format);
  // Remembers just the fields that were required, so that only those are set back.
  std::vector<TField*> relaxed;
  try {
    // Opened empty first, so that its fields exist when the loop below relaxes them.
    if (!query.Active() && !loadDefs) query.OpenNoFetch();
    if (!loadDefs) {
      for (int i = 0; i < query.FieldCount(); ++i) {
        TField& field = query.Fields()[i];
        if (!field.Required()) continue;
        // Stored rows may hold nulls in required fields; they must load all the same, so the rule
        // is lifted for the load.
        field.SetRequired(false);
        relaxed.push_back(&field);
      }
    }
    try {
      query.SetAllData(resultSet);
    } catch (const EStreamFormatError& e) {
      RaiseMWRequestError(u"Invalid result set for query " + query.Name() + u": " + e.Message());
    }
  } catch (...) {
    // Undone on failure too, or the dataset would go on accepting empty required fields.
    for (TField* field : relaxed) field->SetRequired(true);
    query.iResetThreadedQuery();
    throw;
  }
  for (TField* field : relaxed) field->SetRequired(true);
}

}  // namespace

// Runs each query's before-open step, sends those that want data in one request, opens the others
// empty and ends with the after-open steps. An error is held back until those have run.
bool TqarnMWMultiFetch::MultiFetch(const std::vector<TqarnBaseQuery*>& ADatasets) {
  if (ADatasets.empty()) return true;
  TakeSettingsFrom(*ADatasets.front());
  if (!TransportStreamFormat()) RaiseMWRequestError(u"TransportStreamFormat not specified.");
  if (!ConnectionPool()) RaiseMWRequestError(u"Connection pool not specified.");

  // Counts the queries whose before-open step succeeded, as only they get the after-open step: if
  // the third of five throws, the first two are finished.
  size_t begun = 0;
  std::exception_ptr error;
  try {
    std::vector<TqarnBaseQuery*> fetchList, noFetchList;
    for (TqarnBaseQuery* query : ADatasets) {
      query->iExecuteBeforeOpen();
      ++begun;
      (WantsFetch(*query) ? fetchList : noFetchList).push_back(query);
    }
    if (!fetchList.empty()) {
      std::vector<Variant> args;
      std::vector<bool> loadDefs;
      for (TqarnBaseQuery* query : fetchList) {
        args.push_back(FetchItem(*query));
        loadDefs.push_back(args.back().Items()[0].ToBoolean());
      }
      // A fetch changes nothing, so it may run again on a fresh connection.
      const Variant reply = SendRequest(BuildMWFunctionName(ADatasets.front()->Database(), QARN_FETCH), args, true);
      // The reply comes from another process or machine: its shape is checked before any of it is used.
      if (!reply.IsArray() || reply.IsByteArray() || reply.ArrayCount() != int(fetchList.size()))
        RaiseMWRequestError(u"The fetch reply does not hold one result set for each of the " +
                            IntToStr(std::int64_t(fetchList.size())) + u" queries sent.");
      // All result sets are checked before the first is loaded, so a malformed reply leaves no
      // dataset half replaced by it.
      for (int i = 0; i < reply.ArrayCount(); ++i)
        if (!reply.Items()[size_t(i)].IsByteArray())
          RaiseMWRequestError(u"The fetch reply holds no result set for query " + fetchList[size_t(i)]->Name() + u".");
      for (size_t i = 0; i < fetchList.size(); ++i)
        LoadResultSet(*fetchList[i], *TransportStreamFormat(), loadDefs[i], reply.Items()[i]);
    }
    for (TqarnBaseQuery* query : noFetchList) {
      // Closed first, so rows from an earlier fetch do not remain under parameters that are now
      // null.
      query->Close();
      query->OpenNoFetch();
    }
  } catch (...) {
    error = std::current_exception();
  }
  for (size_t i = 0; i < begun; ++i) {
    try {
      ADatasets[i]->iExecuteAfterOpen();
    } catch (...) {
      // The first error is the one reported; later ones from after-open steps are dropped, but the
      // remaining queries still get theirs.
      if (!error) error = std::current_exception();
    }
  }
  if (error) std::rethrow_exception(error);
  return true;
}

// Fetches with a client and format of its own. All datasets are checked first, so a wrong one, or
// a null, is refused before any query has been touched.
void iMW_Fetch(const std::vector<TDataSet*>& ADatasets) {
  std::vector<TqarnBaseQuery*> queries;
  queries.reserve(ADatasets.size());
  for (TDataSet* dataSet : ADatasets) {
    auto* query = dynamic_cast<TqarnBaseQuery*>(dataSet);
    if (!query) RaiseMWRequestError(u"iMW_Fetch Item not a TqarnBaseQuery");
    queries.push_back(query);
  }
  // The format outlives the client, and both outlive the fetch; the queries let go of the format
  // when it is freed.
  TMWBinaryStreamFormat format(nullptr);
  TqarnMWMultiFetch fetch(nullptr);
  fetch.SetTransportStreamFormat(&format);
  // The settings are copied, so this fetch leaves the shared client and its stream format as they
  // are. Without a shared client the defaults apply.
  if (const TqarnMWMultiFetch* shared = iMWFetchClient) {
    fetch.SetQueryService(shared->QueryService());
    fetch.SetQueryServiceVersion(shared->QueryServiceVersion());
    fetch.SetClient(shared->Client());
    fetch.SetClientAsTemplate(shared->ClientAsTemplate());
    fetch.SetConnectionPool(shared->ConnectionPool());
    fetch.SetConnectionWaitTimeout(shared->ConnectionWaitTimeout());
  }
  fetch.MultiFetch(queries);
}

// Releases the process-wide objects at shutdown; after that, requests go to the pool only, nothing
// is traced and the credentials are cleared.
void iTqarnMWClient_Finalize() {
  iMWLocalServer.reset();
  iMWTraceHook.reset();
  iMWCredentials().Clear();
}
