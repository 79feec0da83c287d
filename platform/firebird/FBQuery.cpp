/*
 * Runs one SQL statement in a read-only Firebird transaction and hands its rows to the dataset.
 * InternalInitFieldDefs prepares the statement, binds the parameters, opens the cursor and leaves
 * it open; LoadRows then fetches from that cursor, so it has to come second. Both share fStatement
 * and fTransaction, and both finish a failed run through EndRun, which rolls back. The prepared
 * statement outlives the transaction, so a later run with the same SQL starts a new transaction
 * around the same statement object.
 */
#include "platform/firebird/FBQuery.h"

namespace {

// Null is settled before any conversion. The declared DataType then picks the setter, and a type
// the first switch does not list falls through to the second, which goes by the kind of the value
// itself.
void BindFBQueryParam(const TParam& source, TFBParam& target) {
  const Variant& value = source.Value();
  if (source.IsNull()) {
    target.Clear();
    return;
  }
  switch (source.DataType()) {
    case ftSmallint:
      target.AsSmallint(std::int16_t(value.ToInteger()));
      return;
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      target.AsInteger(value.ToInteger());
      return;
    case ftLargeint:
      target.AsInt64(value.ToInt64());
      return;
    case ftFloat:
      target.AsDouble(value.ToDouble());
      return;
    // Currency carries four decimals, so a text such as 1.23456 would lose its last digit there.
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      // A text keeps every digit it has; anything else goes through Currency, which is exact.
      if (value.VarType() == varUString || value.VarType() == varOleStr)
        target.AsBCD(VarToStr(value));
      else
        target.AsCurrency(value.ToCurrency());
      return;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      target.AsDateTime(value.ToDateTime());
      return;
    case ftString:
    case ftFixedChar:
    case ftGuid:
      target.AsString(VarToStr(value));
      return;
    case ftWideString:
    case ftFixedWideChar:
      target.AsUnicodeString(VarToStr(value));
      return;
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftOraClob:
      target.AsBlobText(VarToStr(value));
      return;
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob:
    case ftBytes:
    case ftVarBytes:
      target.AsBlob(source.AsBytes());
      return;
    case ftBoolean:
      target.AsBoolean(value.ToBoolean());
      return;
    default:
      break;
  }
  switch (value.VarType()) {
    case varSmallint:
      // The value is already a 16-bit one here, so the narrowing loses nothing.
      target.AsSmallint(std::int16_t(value.ToInt64()));
      return;
    case varInteger:
      target.AsInteger(std::int32_t(value.ToInt64()));
      return;
    // Widened, because a Word reaches 65535 and would not fit a signed 16-bit parameter.
    case varByte:
    case varWord:
    case varInt64:
      target.AsInt64(value.ToInt64());
      return;
    case varDouble:
      target.AsDouble(value.ToDouble());
      return;
    case varCurrency:
      target.AsCurrency(value.ToCurrency());
      return;
    case varDate:
      target.AsDateTime(value.ToDateTime());
      return;
    case varBoolean:
      target.AsBoolean(value.ToBoolean());
      return;
    case varOleStr:
      target.AsUnicodeString(VarToStr(value));
      return;
    case varUString:
      target.AsString(VarToStr(value));
      return;
    // A byte array has no single VarType to switch on, so it is tested here, before the value is
    // refused.
    default:
      if (value.IsByteArray()) {
        target.AsBlob(value.Bytes());
        return;
      }
      DatabaseError(u"Parameter '" + source.Name() + u"' holds a value of type " + VarTypeName(value.VarType()) +
                    u", which cannot be sent");
  }
}

}  // namespace

TFBQuery::TFBQuery(TComponent* owner) : TCustomSQLDataSet(owner) {}

TFBQuery::~TFBQuery() {
  // The statement goes before its transaction.
  fStatement.reset();
  fTransaction.reset();
}

void TFBQuery::SetDatabase(TFBDatabase* database) {
  if (database == fDatabase) return;
  // The statement and the transaction were built on the old database, so both go before the
  // pointer changes.
  Close();
  Unprepare();
  fDatabase = database;
}

// Comparing the texts makes an edited SQL count as unprepared at once, although the old statement
// object is still there.
bool TFBQuery::Prepared() const { return fStatement && fStatement->Prepared() && fPreparedSQL == SQL().Text(); }

TFBStatementType TFBQuery::StatementType() const { return Prepared() ? fStatement->StatementType() : fbstUnknown; }

void TFBQuery::Unprepare() {
  fStatement.reset();
  fTransaction.reset();
  fPreparedSQL.clear();
}

void TFBQuery::Prepare() {
  // Both conditions matter: after a finished run the statement is still prepared, but its
  // transaction has ended and a new one must be started below.
  if (Prepared() && fTransaction->InTransaction()) return;
  if (!fDatabase || !fDatabase->Connected()) Error(u"No connected database");
  const String sql = SQL().Text();
  if (!fTransaction) fTransaction = std::make_unique<TFBTransaction>(*fDatabase);
  if (!fTransaction->InTransaction()) {
    TFBTransactionOptions options;
    options.ReadOnly = true;
    fTransaction->StartTransaction(options);
  }
  if (!fStatement) fStatement = std::make_unique<TFBStatement>(*fDatabase, *fTransaction);
  if (fPreparedSQL != sql || !fStatement->Prepared()) {
    fStatement->SetSQL(sql);
    fPreparedSQL = sql;
  }
  try {
    fStatement->Prepare();
  } catch (...) {
    // With the text forgotten, Prepared() stays false and the next Prepare sets the SQL anew.
    fPreparedSQL.clear();
    throw;
  }
}

void TFBQuery::EndRun(bool commit) {
  // Makes the call harmless when Prepare failed before a transaction was started.
  if (!fTransaction || !fTransaction->InTransaction()) return;
  if (commit) {
    // An error of the commit goes to the caller, unlike one of the rollback below.
    fTransaction->Commit();
  } else {
    try {
      fTransaction->RollBack();
    } catch (const EDatabaseError&) {
      // The error that brought us here is the one to report.
    }
  }
}

void TFBQuery::InternalInitFieldDefs() {
  try {
    Prepare();
    // The names come from the prepared statement, so this loop cannot run before Prepare.
    for (int i = 0; i < fStatement->ParamCount(); ++i) {
      TFBParam& target = fStatement->Params(i);
      const TParam* source = Params().FindParam(target.Name());
      if (source)
        BindFBQueryParam(*source, target);
      else
        target.Clear();
    }
    fStatement->Open();
    fStatement->GetFieldDefs(FieldDefs());
  } catch (...) {
    EndRun(false);
    throw;
  }
}

void TFBQuery::LoadRows() {
  try {
    while (fStatement->Next()) AddRow(fStatement->Row());
  } catch (...) {
    EndRun(false);
    throw;
  }
  // Outside the try, so a failing commit is not followed by a rollback from the handler above.
  EndRun(true);
}
