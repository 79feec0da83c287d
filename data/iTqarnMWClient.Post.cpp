// The post part of the client unit: the delta handler that writes the statements, the script
// splitter and the multi-post client.
#include "data/iTqarnMWClient.h"

#include <algorithm>

#include "data/iTqarnMWQuery.h"
#include "platform/db/DBFields.h"
#include "platform/middleware/MWParamText.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFloatFormat.h"

namespace {

// Letter case is ignored, so a list entry "mainid" matches the field MAINID.
bool PostContainsName(const std::vector<String>& names, const String& name) {
  return std::any_of(names.begin(), names.end(), [&](const String& n) { return SameText(n, name); });
}

// Plain ASCII letters only; an accented letter makes a name fail PostIsIdentifier.
bool PostIsIdentifierStart(Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool PostIsIdentifierPart(Char c) { return PostIsIdentifierStart(c) || IsDigit(c) || c == u'$'; }

bool PostIsIdentifier(const String& name) {
  // The empty name is refused first, which also makes name[0] and begin() + 1 valid below. "RX$1"
  // passes, "2ND" and "A B" do not.
  if (name.empty() || !PostIsIdentifierStart(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(), PostIsIdentifierPart);
}

// Date and time texts with '-', ':' and '.' as written, whatever the process settings say.
String PostDateTimeText(const String& format, TDateTime value) {
  // A copy, so the separators set here do not reach the shared settings.
  TFormatSettings fs = iMWFormatSettings();
  fs.DateSeparator = u'-';
  fs.TimeSeparator = u':';
  return FormatDateTime(format, value, fs);
}

// The inline literal of a value, as the audit key of a modified table shows it: NULL, short
// printable texts between quotes, numbers and dates as text, otherwise ":" + the name.
String PostAuditLiteral(const Variant& value, TFieldType type, const String& name) {
  // Null is tested before the type, so a null of a type the switch does not know still reads NULL.
  if (VarIsClear(value)) return u"NULL";
  const String parameter = u":" + name;
  try {
    switch (type) {
      case ftString:
      case ftMemo: {
        if (value.IsArray()) return parameter;
        const String text = VarToStr(value);
        // A text of exactly 50 characters is still shown; one of 51 becomes ":" + name.
        if (text.size() > 50) return parameter;
        // Quotes are turned away as well as control and non-ASCII characters, so the literal needs
        // no escaping.
        for (Char c : text)
          if (c < u' ' || c > u'~' || c == u'\'') return parameter;
        return u"'" + text + u"'";
      }
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftLargeint:
        return IntToStr(value.ToInt64());
      case ftFloat:
      case ftCurrency:
      case ftBCD:
      case ftFMTBcd:
        return FloatToStr(value.ToDouble(), iMWFormatSettings());
      case ftDate:
        return u"'" + PostDateTimeText(u"yyyy-mm-dd", value.ToDateTime()) + u"'";
      case ftTime:
        return u"'" + PostDateTimeText(u"hh:nn:ss.zzz", value.ToDateTime()) + u"'";
      case ftDateTime:
      case ftTimeStamp:
        return u"'" + PostDateTimeText(u"yyyy-mm-dd hh:nn:ss.zzz", value.ToDateTime()) + u"'";
      default:
        return parameter;
    }
  } catch (const EVariantError&) {
    return parameter;  // a value without that form cannot be written inline
  }
}

// Which datasets a post resolves: those whose statement is a SELECT.
bool PostIsSelect(TqarnBaseQuery& query) { return UpperCase(Copy(Trim(query.SQL().Text()), 1, 6)) == u"SELECT"; }

// An edit still open in the dataset must be posted to it first, or its values would be missing
// from the changes the handler walks.
void PostPendingEdit(TqarnBaseQuery& query) {
  const TDataSetState state = query.State();
  if (state == dsEdit || state == dsInsert || state == dsSetKey) query.Post();
}

// Attaches the handler to the dataset for one Resolve and detaches it however that ends.
class TPostHandlerAttached {
 public:
  TPostHandlerAttached(TqarnBaseQuery& query, TqarnMWDeltaHandler& handler) : fQuery(query) {
    fQuery.SetDeltaHandler(&handler);
  }
  ~TPostHandlerAttached() { fQuery.SetDeltaHandler(nullptr); }
  // Not copyable: the destructor of a copy would detach the handler while the original still needs
  // it.
  TPostHandlerAttached(const TPostHandlerAttached&) = delete;
  TPostHandlerAttached& operator=(const TPostHandlerAttached&) = delete;

 private:
  TqarnBaseQuery& fQuery;
};

// A statement in parameter mode 2: one byte per character.
Variant PostBytesOf(const String& text, const String& dataSetName) {
  TBytes bytes;
  size_t i = 0;
  // On failure i is the index of the first character that does not fit. The message gives its
  // position counted from 1, so index 4 is reported as position 5.
  if (!TryTextToBytes(text, bytes, &i))
    RaiseMWRequestError(u"The post of dataset " + dataSetName + u" cannot go as bytes: character #" +
                        IntToStr(std::int64_t(text[i])) + u" at position " + IntToStr(std::int64_t(i + 1)) +
                        u" does not fit in one byte.");
  return Variant::FromBytes(std::move(bytes));
}

// The top of a dataset's master chain among the posted datasets.
TqarnBaseQuery* PostChainTop(TqarnBaseQuery* query, const std::vector<TqarnBaseQuery*>& datasets) {
  // At most one step per dataset, so a chain that loops ends.
  for (size_t step = 0; step < datasets.size(); ++step) {
    const TDataSet* master = query->iMasterDataSet();
    const auto it = std::find_if(datasets.begin(), datasets.end(), [&](TqarnBaseQuery* d) { return d == master; });
    // The climb ends at a dataset without a master, or whose master is not among those posted.
    // With lines under orders under patients and all three posted, it goes from lines to patients;
    // without patients in the list it stops at orders.
    if (!master || it == datasets.end()) break;
    query = *it;
  }
  return query;
}

// A missing field reads as an empty text, so an audit key can be built for tables without the
// usual fields.
String PostFieldText(const TDataSet& dataSet, const String& name) {
  const TField* field = dataSet.FindField(name);
  return field ? field->AsString() : String();
}

// Location | MainID | table | table ID, #8, the time of the post (with the audit offset).
String PostAuditKey(const std::vector<TqarnBaseQuery*>& datasets) {
  TqarnBaseQuery* main = nullptr;
  // The first chain top that has a MAINID field gives the key; if none has, the top above the
  // first dataset does. The list must not be empty, which MultiPost makes sure of before it calls.
  for (TqarnBaseQuery* query : datasets) {
    TqarnBaseQuery* top = PostChainTop(query, datasets);
    if (top->FindField(u"MAINID")) {
      main = top;
      break;
    }
  }
  if (!main) main = PostChainTop(datasets.front(), datasets);
  const String table = main->iTableName();
  // With location "*", MainID 12 and table ORDERS with ORDERSID 7 the key starts "*|12|ORDERS|7",
  // then comes character 8 and 17 digits of time down to the millisecond. An absent field leaves
  // its part empty but keeps the bars.
  return iMWLocation + u"|" + PostFieldText(*main, u"MainID") + u"|" + table + u"|" +
         PostFieldText(*main, table + u"ID") + Char(8) +
         FormatDateTime(u"yyyymmddhhnnsszzz", Now() + iMWAuditTimeOffset);
}

// Recognises a duplicate key by the server's wording, for errors that do not carry the
// duplicate-key code.
bool PostIsDuplicateKeyMessage(const String& message) {
  return Pos(u"violation of PRIMARY or UNIQUE KEY constraint", message) > 0;
}

}  // namespace

// --- Script splitting ---------------------------------------------------------------------------

std::vector<String> iSplitSQLScript(const String& AScript) {
  // Walks the script once and cuts it at each semicolon outside quotes, comments and EXECUTE BLOCK
  // bodies. The semicolon is dropped, a comment stays with the piece it stands in, and a piece of
  // blanks and comments alone is left out. "A; -- x;\nB" gives "A" and "-- x;\nB".
  std::vector<String> result;
  const size_t n = AScript.size();
  size_t start = 0;
  bool hasCode = false;  // the piece holds more than blanks and comments
  // inBlock holds from EXECUTE BLOCK to the END that closes its body, and semicolons do not cut
  // during that time. depth counts the BEGIN and CASE still open.
  bool inBlock = false, bodyStarted = false;
  int depth = 0;
  String previousWord;
  const auto cut = [&](size_t end) {
    if (hasCode) result.push_back(Trim(AScript.substr(start, end - start)));
    // Starts the next piece behind the semicolon. It moves on even when the piece had no code, so
    // leading empty pieces vanish instead of sticking to the next statement.
    start = end + 1;
    hasCode = false;
    previousWord.clear();
  };
  size_t i = 0;
  while (i < n) {
    const Char c = AScript[i];
    const Char next = i + 1 < n ? AScript[i + 1] : Char(0);
    if (c == u'\'' || c == u'"') {
      // A doubled quote ends one run and starts the next, which reads the same.
      const size_t close = AScript.find(c, i + 1);
      // A quote that is never closed takes the rest of the script, so no later semicolon cuts it.
      i = close == String::npos ? n : close + 1;
      hasCode = true;
      previousWord.clear();
    } else if (c == u'-' && next == u'-') {
      // Comments leave previousWord alone, so EXECUTE and BLOCK are still recognised as a pair
      // with a comment between them. They do not set hasCode either.
      const size_t eol = AScript.find(u'\n', i + 2);
      i = eol == String::npos ? n : eol + 1;
    } else if (c == u'/' && next == u'*') {
      const size_t close = AScript.find(u"*/", i + 2);
      i = close == String::npos ? n : close + 2;
    } else if (PostIsIdentifierPart(c)) {
      size_t end = i;
      while (end < n && PostIsIdentifierPart(AScript[end])) ++end;
      const String word = UpperCase(AScript.substr(i, end - i));
      // A run that starts with a digit or '$' is no keyword: 1END must not close a block.
      if (!PostIsIdentifierStart(c)) {
        previousWord.clear();
      } else if (!inBlock) {
        // Only the two words in direct succession open a block; EXECUTE PROCEDURE is cut at its
        // semicolon like any other statement.
        if (previousWord == u"EXECUTE" && word == u"BLOCK") {
          inBlock = true;
          bodyStarted = false;
          depth = 0;
        }
      } else if (word == u"BEGIN" || word == u"CASE") {
        // CASE counts too, because it also ends with END; otherwise its END would close the block
        // too early and the body would be cut.
        ++depth;
        bodyStarted = true;
      } else if (word == u"END" && depth > 0) {
        // For BEGIN, BEGIN, END, END the depth runs 1, 2, 1, 0, and only at 0 do semicolons cut
        // again. An END with no open BEGIN is ignored.
        if (--depth == 0 && bodyStarted) inBlock = false;
      }
      if (PostIsIdentifierStart(c)) previousWord = word;
      hasCode = true;
      i = end;
    } else if (c == u';' && !inBlock) {
      cut(i);
      ++i;
    } else {
      // Semicolons inside a block arrive here as well and stay in the text. Any mark other than a
      // blank separates EXECUTE from a later BLOCK.
      if (!IsBlank(c)) {
        hasCode = true;
        previousWord.clear();
      }
      ++i;
    }
  }
  // The last statement needs no semicolon of its own.
  cut(n);
  return result;
}

// --- TqarnMWDeltaHandler ------------------------------------------------------------------------

// A statement being written and its packed parameter items.
struct TqarnMWDeltaHandler::TStatement {
  String SQL;
  String Params;
  std::vector<String> Names;

  // ":" + a name no other parameter of the statement has, with the value as its item.
  String Parameter(const String& name, TFieldType type, const Variant& value) {
    // The name is remembered so that AddKeyCondition can choose one that is still free.
    Names.push_back(name);
    // An item is name, parameter type, data type and value: QTY with the value 5 and a type of
    // ordinal 3 becomes "QTY,1,3=5". ReadPackedParamItems takes the same form apart.
    AddItem(name + u",1," + IntToStr(int(type)) + u"=" + MWValueToText(value, iMWFormatSettings()));
    return u":" + name;
  }
  // NULL, or the value as a parameter.
  String Literal(const String& name, TFieldType type, const Variant& value) {
    // A null goes into the statement text itself and adds no parameter item.
    return VarIsClear(value) ? String(u"NULL") : Parameter(name, type, value);
  }
  void AddItem(const String& item) {
    if (!Params.empty()) Params += u';';
    // Each item is quoted by itself before the semicolons join them, so the reader can tell a
    // separator from a semicolon in a value.
    Params += MWQuoteItem(item);
  }
  bool Uses(const String& name) const { return PostContainsName(Names, name); }
};

TqarnMWDeltaHandler::TqarnMWDeltaHandler(TComponent* AOwner) : TDeltaHandler(AOwner) {}

TqarnMWDeltaHandler::~TqarnMWDeltaHandler() = default;

void TqarnMWDeltaHandler::Clear() {
  FModifications.clear();
  FSQLData.clear();
}

void TqarnMWDeltaHandler::CheckIdentifier(const String& AName, const char16_t* AWhat) const {
  // Table and field names are written into the SQL as they are and cannot be sent as parameters,
  // so anything but a plain identifier stops the post.
  if (!PostIsIdentifier(AName))
    RaiseMWRequestError(u"The post of dataset " + FDataSetName + u" is refused: the " + AWhat + u" name '" + AName +
                        u"' is not a plain identifier (letters, digits, '_' and '$', not starting with a digit).");
}

// Takes the table, keys and ignored fields from the query, checks the names and then lets the base
// class walk the changed records, which come back through InsertRecord, ModifyRecord and
// DeleteRecord. The results stay in FSQLData or FModifications for the caller to read.
void TqarnMWDeltaHandler::Resolve() {
  auto* query = dynamic_cast<TqarnBaseQuery*>(DataSet());
  if (!query) {
    if (!DataSet()) TDeltaHandler::Resolve();  // the platform's error for no dataset
    RaiseMWRequestError(u"The post delta handler resolves query datasets only.");
  }
  // Emptied however the walk ends, so nothing of this dataset is left for the next.
  struct TResolveScope {
    TqarnMWDeltaHandler& Handler;
    // The statements and recorded changes are deliberately not emptied here, since the caller
    // reads them after Resolve returns and then calls Clear.
    ~TResolveScope() {
      Handler.FTransport = nullptr;
      Handler.FPK_List.clear();
      Handler.FIgnore_List.clear();
      Handler.FTable.clear();
      Handler.FDataSetName.clear();
    }
  } scope{*this};
  FTransport = query->Client() ? query->Client()->Transport() : nullptr;
  FPK_List = iSplitNames(query->iKeyFields());
  FIgnore_List = iSplitNames(query->iNoSQLFields());
  FTable = query->iTableName();
  FDataSetName = query->Name();
  FSQLData.clear();
  FModifications.clear();
  if (FTable.empty()) throw Exception(query->Name() + u" TableName Not Set");
  // No key names, or a single "*", mean the default key, the table name followed by ID: ORDERS
  // gives ORDERSID.
  if (FPK_List.size() == 1 && FPK_List[0] == u"*") FPK_List.clear();
  if (FPK_List.empty()) FPK_List.push_back(FTable + u"ID");
  // Checked before the walk, so a bad table or key name is refused before any statement is
  // written.
  CheckIdentifier(FTable, u"table");
  for (const String& key : FPK_List) CheckIdentifier(key, u"key");
  TDeltaHandler::Resolve();
}

bool TqarnMWDeltaHandler::Ignored(const String& AFieldName) const { return PostContainsName(FIgnore_List, AFieldName); }

bool TqarnMWDeltaHandler::Writable(int AIndex) const {
  const TField& field = GetFields(AIndex);
  // Only fields stored in the table can be written; calculated and lookup fields have no column
  // there.
  return field.FieldKind() == fkData && !Ignored(field.FieldName());
}

bool TqarnMWDeltaHandler::Changed(int AIndex) const {
  const Variant current = GetValues(AIndex), original = GetOrigValues(AIndex);
  const bool currentNull = VarIsClear(current), originalNull = VarIsClear(original);
  // Two nulls are no change, but going from null to an empty text is one, and so is the way back.
  if (currentNull || originalNull) return currentNull != originalNull;
  // Blob values are compared by their content as text.
  if (GetFields(AIndex).IsBlob()) return VarToText(current) != VarToText(original);
  return !(current == original);
}

void TqarnMWDeltaHandler::AddKeyCondition(TStatement& AStatement, const char16_t* AVerb) const {
  String condition;
  for (const String& key : FPK_List) {
    // The original value finds the stored row even when the user has changed the key itself.
    const Variant original = GetOrigValuesByName(key);
    // A null key would match no row, as nothing equals NULL in SQL, so it is refused with the
    // field's name instead.
    if (VarIsClear(original))
      RaiseMWRequestError(u"Cannot " + String(AVerb) + u" a record of table " + FTable + u" from dataset " +
                          FDataSetName + u": its key field " + key + u" has no original value.");
    // An Update may already use the field's own name for its new value, hence the prefix.
    // Underscores are added while a field or parameter has the name: if the dataset has a field
    // W_ID, the parameter for ID becomes W_ID_.
    String name = u"W_" + key;
    while (DataSet()->FindField(name) || AStatement.Uses(name)) name += u'_';
    if (!condition.empty()) condition += u" AND ";
    condition += key + u"=" + AStatement.Parameter(name, DataSet()->FieldByName(key).DataType(), original);
  }
  if (!condition.empty()) AStatement.SQL += u" WHERE " + condition;
  // Sends 1 as the expected row count along with the values; it is an item only and does not
  // appear in the SQL text.
  AStatement.AddItem(String(MWExpectedRowsParam) + u",4,3=1");
}

void TqarnMWDeltaHandler::AddStatement(const TStatement& AStatement) {
  // FSQLData holds pairs of statement and parameters, with "*" for none. MultiPost passes them on
  // in this order, so both must be added together.
  FSQLData.push_back(AStatement.SQL);
  FSQLData.push_back(AStatement.Params.empty() ? String(u"*") : AStatement.Params);
}

void TqarnMWDeltaHandler::RecordModification(bool ANewRecord, const std::vector<int>& AFields) {
  const String key = FPK_List.front();
  const TFieldType keyType = DataSet()->FieldByName(key).DataType();
  // For an inserted record the original key is null, so its TableID is the text NULL.
  const String tableID = PostAuditLiteral(GetOrigValuesByName(key), keyType, u"W_" + key);
  TiModifiedTable* table = nullptr;
  // An inserted record has no original key, so it never shares an entry with another record.
  if (!ANewRecord) {
    // Changes to a record already listed under the same table and key are added to its entry
    // instead of opening a second one.
    for (const auto& entry : FModifications)
      if (!entry->NewRecord && entry->TableName == FTable && entry->TableID == tableID) table = entry.get();
  }
  if (!table) {
    FModifications.push_back(std::make_unique<TiModifiedTable>());
    table = FModifications.back().get();
    table->TableName = FTable;
    table->TableID = tableID;
    table->NewRecord = ANewRecord;
  }
  for (int index : AFields) {
    const TField& field = GetFields(index);
    table->Fields.push_back({field.DataType(), field.FieldName(), GetOrigValues(index), GetValues(index)});
  }
}

// Writes an Insert with the fields that have a value. Null fields are left out, so the database
// can apply its column defaults, and an empty text in a required field counts as no value as well.
void TqarnMWDeltaHandler::InsertRecord() {
  TDeltaHandler::InsertRecord();
  std::vector<int> written;
  for (int i = 0; i < FieldCount(); ++i) {
    if (!Writable(i)) continue;
    const Variant value = GetValues(i);
    if (VarIsClear(value)) continue;
    if (GetFields(i).Required() && VarToText(value).empty()) continue;
    written.push_back(i);
  }
  // A record with nothing to write gives neither a statement nor an audit entry.
  if (written.empty()) return;
  // In audit mode the fields are recorded and no SQL is written.
  if (FStoreModifications) {
    RecordModification(true, written);
    return;
  }
  TStatement statement;
  String names, values;
  for (int i : written) {
    const TField& field = GetFields(i);
    CheckIdentifier(field.FieldName(), u"field");
    if (!names.empty()) {
      names += u',';
      values += u',';
    }
    names += field.FieldName();
    values += statement.Parameter(field.FieldName(), field.DataType(), GetValues(i));
  }
  // With ORDERSID and QTY filled: "Insert Into ORDERS(ORDERSID,QTY) Values (:ORDERSID,:QTY)".
  statement.SQL = u"Insert Into " + FTable + u"(" + names + u")" + u" Values (" + values + u")";
  AddStatement(statement);
}

// Writes an Update of just the fields whose value differs from the original, so columns this user
// did not touch are not overwritten.
void TqarnMWDeltaHandler::ModifyRecord() {
  TDeltaHandler::ModifyRecord();
  std::vector<int> changed;
  for (int i = 0; i < FieldCount(); ++i)
    if (Writable(i) && Changed(i)) changed.push_back(i);
  if (changed.empty()) return;
  if (FStoreModifications) {
    RecordModification(false, changed);
    return;
  }
  TStatement statement;
  String assignments;
  for (int i : changed) {
    const TField& field = GetFields(i);
    CheckIdentifier(field.FieldName(), u"field");
    if (!assignments.empty()) assignments += u',';
    // Unlike an insert, a cleared field must be named here: it is set to NULL to remove the stored
    // value.
    assignments += field.FieldName() + u"=" + statement.Literal(field.FieldName(), field.DataType(), GetValues(i));
  }
  statement.SQL = u"Update " + FTable + u" Set " + assignments;
  // Must follow the Set list: the key's parameter names are chosen to avoid those already used
  // there. A result is "Update ORDERS Set QTY=:QTY,NOTE=NULL WHERE ORDERSID=:W_ORDERSID".
  AddKeyCondition(statement, u"update");
  AddStatement(statement);
}

void TqarnMWDeltaHandler::DeleteRecord() {
  TDeltaHandler::DeleteRecord();
  // Audit mode records inserted and modified fields only; a deletion leaves no entry.
  if (FStoreModifications) return;
  TStatement statement;
  statement.SQL = u"Delete From " + FTable;
  AddKeyCondition(statement, u"delete");
  AddStatement(statement);
}

// --- TqarnMWMultiPost ---------------------------------------------------------------------------

TqarnMWMultiPost::TqarnMWMultiPost(TComponent* AOwner)
    : TqarnCustomMWClient(AOwner), FDeltaHandler(new TqarnMWDeltaHandler(this)) {}

TqarnMWMultiPost::~TqarnMWMultiPost() = default;  // the delta handler goes with its owner

// Collects the statements of all datasets into one flat list of statement and parameter pairs,
// ends it with the audit key and sends it as a single request. Returns true or throws; the
// datasets' changes are marked as done only after the server has accepted the whole post.
bool TqarnMWMultiPost::MultiPost(const std::vector<TqarnBaseQuery*>& ADatasets, bool LogChanges) {
  if (ADatasets.empty()) return true;
  // The first dataset decides database, pool and client for all of them.
  TakeSettingsFrom(*ADatasets.front());
  FDeltaHandler->StoreModifications(false);

  std::vector<Variant> args;
  std::vector<TqarnBaseQuery*> selects;
  String script;
  for (TqarnBaseQuery* query : ADatasets) {
    if (!PostIsSelect(*query)) {
      const String sql = query->SQL().Text();
      // Kept only for the text of a duplicate-key error; what is sent is in args.
      script += sql + u";\r\n";
      // A text with parameters goes whole, because its packed parameters belong to the complete
      // text and not to one of its pieces.
      if (query->Params().Count() > 0) {
        args.emplace_back(sql);
        args.emplace_back(PackParams(query->Params()));
      } else {
        for (const String& statement : query->SplitScripts() ? iSplitSQLScript(sql) : std::vector<String>{sql}) {
          args.emplace_back(statement);
          args.emplace_back(u"*");
          iMWTrace(u"POST", statement, u"*");
        }
      }
      continue;
    }
    selects.push_back(query);
    PostPendingEdit(*query);
    // Clears the handler at the end of each turn, also when Resolve throws, so one dataset's
    // statements are not sent again with the next.
    struct TClearHandler {
      TqarnMWDeltaHandler& Handler;
      ~TClearHandler() { Handler.Clear(); }
    } clear{*FDeltaHandler};
    {
      TPostHandlerAttached attached(*query, *FDeltaHandler);
      FDeltaHandler->Resolve();
    }
    // This refers to the handler's own list, so the texts are copied into args before the handler
    // is cleared at the end of the turn.
    const std::vector<String>& data = FDeltaHandler->SQLData();
    if (!data.empty()) iMWTrace(u"POST", data[0], data[1]);
    for (const String& text : data)
      args.push_back(iMWParamMode == 2 ? PostBytesOf(text, query->Name()) : Variant(text));
  }
  // With nothing changed there is no request, and a missing pool or stream format is not reported.
  if (args.empty()) return true;
  // Added after the empty check, or the key alone would count as something to post. It must stay
  // the last argument, behind the pairs.
  args.emplace_back(PostAuditKey(ADatasets));

  if (!TransportStreamFormat()) RaiseMWRequestError(u"TransportStreamFormat not specified.");
  if (!ConnectionPool()) RaiseMWRequestError(u"Connection pool not specified.");
  const String function = BuildFunctionName(LogChanges ? QARN_POST : QARN_POSTNOLOG);
  Variant reply;
  try {
    // Never sent twice by itself: whether a post on a connection that failed was run is not known.
    reply = SendRequest(function, args, false);
  } catch (const EMWConnectionLost& e) {
    throw EMWConnectionLost(e.Code(), e.Message() + u"\r\nThe changes are kept; post them again once the server is back.");
  } catch (const EMWException& e) {
    if (e.Code() == MWDuplicateKeyErrorCode || PostIsDuplicateKeyMessage(e.Message()))
      throw ikbmMWException(e.Code(), e.Message() + u"\r\n" + script);
    throw;
  } catch (const Exception& e) {
    // A local server may raise plain exceptions; a duplicate key reads the same from both paths.
    if (PostIsDuplicateKeyMessage(e.Message()))
      throw ikbmMWException(MWDuplicateKeyErrorCode, e.Message() + u"\r\n" + script);
    throw;
  }
  // An empty text is the server's sign of success; any other text is its error message and is
  // raised as such.
  const bool isText = reply.VarType() == varUString || reply.VarType() == varOleStr;
  if (!isText) RaiseMWRequestError(u"The post reply is not a text but " + VarTypeName(reply.VarType()) + u".");
  if (!VarToStr(reply).empty()) RaiseMWRequestError(VarToStr(reply));

  // Reached only after an accepted post, so an error above leaves the changes pending and they can
  // be posted again.
  for (TqarnBaseQuery* query : selects) {
    query->DisableControls();
    struct TEnable {
      TqarnBaseQuery& Query;
      // Controls are enabled again even if CheckPoint throws.
      ~TEnable() { Query.EnableControls(); }
    } enable{*query};
    query->CheckPoint();
  }
  return true;
}

// Runs the same walk as MultiPost but collects the changed fields instead of SQL, sends nothing
// and leaves the datasets' changes pending. Datasets whose statement is not a SELECT have no
// changes to list and are passed over.
std::vector<std::unique_ptr<TiModifiedTable>> TqarnMWMultiPost::GetDeltaHandlerForAudit(
    const std::vector<TqarnBaseQuery*>& ADatasets) {
  std::vector<std::unique_ptr<TiModifiedTable>> result;
  struct TAuditScope {
    TqarnMWDeltaHandler& Handler;
    // Puts the handler back into statement mode however the loop ends, since MultiPost shares it.
    ~TAuditScope() {
      Handler.StoreModifications(false);
      Handler.Clear();
    }
  } scope{*FDeltaHandler};
  for (TqarnBaseQuery* query : ADatasets) {
    if (!PostIsSelect(*query)) continue;
    PostPendingEdit(*query);
    FDeltaHandler->StoreModifications(true);
    {
      TPostHandlerAttached attached(*query, *FDeltaHandler);
      FDeltaHandler->Resolve();
    }
    // Ownership passes to the result. The handler's list then holds null pointers, which Clear
    // removes before the next dataset is resolved.
    for (auto& table : FDeltaHandler->ModifiedFields()) result.push_back(std::move(table));
    FDeltaHandler->Clear();
  }
  return result;
}
