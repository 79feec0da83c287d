/*
 * Runs SQL on a Firebird server or in-process engine and hands rows out as Variants. A statement
 * moves from SetSQL, which parses the named parameters, to Prepare, which reads the engine's
 * metadata, to Execute, which packs the bound values into an input message; Next then unpacks one
 * output message per row. Databases, transactions and statements know each other through raw
 * pointers, and their destructors unhook them, so they may be destroyed in any order. Engine
 * failures become EFBError in FBRun; destructors use FBRunQuietly. Once gFBShutDown is set,
 * clean-up leaves the engine's handles alone.
 */
#include "platform/firebird/FBClient.h"

#include <firebird/Interface.h>
#include <ibase.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/SysDates.h"

using namespace Firebird;

namespace {

// --- The engine: one master for the process -------------------------------------------------------

bool gFBShutDown = false;

// Character set ids of the engine.
constexpr unsigned kFBCharSetOctets = 1, kFBCharSetUnicodeFss = 3, kFBCharSetUtf8 = 4;

// Sets the flag before stopping the engine, since static objects built before the first FBEngine
// call are destroyed after this handler runs. Their destructors see the flag and leave their
// handles alone instead of calling a stopped engine.
void FBShutdownAtExit() {
  gFBShutDown = true;
  fb_shutdown(0, fb_shutrsn_app_stopped);
}

struct TFBEngine {
  IMaster* Master;
  IProvider* Dispatcher;
  IUtil* Util;
};

TFBEngine& FBEngine() {
  static TFBEngine engine = [] {
    IMaster* master = fb_get_master_interface();
    TFBEngine e{master, master->getDispatcher(), master->getUtilInterface()};
    // Its threads are stopped before the process's other statics go.
    std::atexit(FBShutdownAtExit);
    return e;
  }();
  return engine;
}

String FBText(const char* bytes, size_t length) {
  const std::string_view view(bytes, length);
  // Bytes that are not valid UTF-8 are read as Windows-1252, so a message or column in that
  // encoding still gives its text: a lone byte E9 becomes é.
  return IsValidUtf8(view) ? FromUtf8(view) : FromCp1252(view);
}

[[noreturn]] void RaiseFBStatus(IStatus* status) {
  std::vector<std::intptr_t> codes;
  const intptr_t* v = status->getErrors();
  // The vector is a run of kinds and their arguments, ended by isc_arg_end. The engine codes are
  // all collected, not just the first, because the specific cause often follows a general code and
  // HasGdsCode searches the whole list.
  for (const intptr_t* p = v; *p != isc_arg_end;) {
    const intptr_t kind = *p++;
    if (kind == isc_arg_gds) codes.push_back(*p);
    // Every argument kind is one value, except the counted string (length, pointer).
    p += kind == isc_arg_cstring ? 2 : 1;
  }
  char text[2048];
  const unsigned length = FBEngine().Util->formatStatus(text, sizeof text, status);
  const int sqlCode = isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v));
  throw EFBError(FBText(text, std::min<size_t>(length, sizeof text)), std::move(codes), sqlCode);
}

// A status for one call of the engine; failures become EFBError.
class TFBCall {
 public:
  // ThrowStatusWrapper throws FbException when a call reports an error. The status has to live
  // until RaiseFBStatus has copied text and codes out of it; the destructor disposes of it after
  // that.
  TFBCall() : fStatus(FBEngine().Master->getStatus()) {}
  ~TFBCall() { fStatus.dispose(); }
  TFBCall(const TFBCall&) = delete;
  TFBCall& operator=(const TFBCall&) = delete;

  template <class F>
  auto operator()(F&& f) {
    try {
      return f(&fStatus);
    } catch (const FbException& e) {
      RaiseFBStatus(e.getStatus());
    }
  }

 private:
  ThrowStatusWrapper fStatus;
};

template <class F>
auto FBRun(F&& f) {
  TFBCall call;
  return call(std::forward<F>(f));
}

// The same where a failure cannot be reported (destructors, clean-up after another error).
template <class F>
void FBRunQuietly(F&& f) {
  // Tested before FBRun, because even fetching a status would call the engine. Only engine errors
  // are swallowed below.
  if (gFBShutDown) return;
  try {
    FBRun(std::forward<F>(f));
  } catch (const EFBError&) {
  }
}

// --- Parameter blocks --------------------------------------------------------------------------------

// A database parameter block, built by hand so that the password it holds can be wiped.
class TFBDpb {
 public:
  // The block is a version byte followed by items, each a tag, a one-byte length and the value.
  // That one byte is the reason for the limit of 255 in String.
  TFBDpb() { fBytes.push_back(char(isc_dpb_version1)); }
  ~TFBDpb() { explicit_bzero(fBytes.data(), fBytes.size()); }
  TFBDpb(const TFBDpb&) = delete;
  TFBDpb& operator=(const TFBDpb&) = delete;

  void String(unsigned char tag, const std::string& value) {
    if (value.size() > 255) DatabaseError(u"A connection setting is longer than 255 bytes");
    fBytes.reserve(fBytes.size() + value.size() + 2);  // no reallocation leaves a copy behind
    fBytes.push_back(char(tag));
    fBytes.push_back(char(value.size()));
    fBytes.append(value);
  }
  void Int(unsigned char tag, std::int32_t value) {
    fBytes.push_back(char(tag));
    fBytes.push_back(4);
    for (int i = 0; i < 4; ++i) fBytes.push_back(char((std::uint32_t(value) >> (8 * i)) & 0xFF));
  }
  unsigned Length() const { return unsigned(fBytes.size()); }
  const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(fBytes.data()); }
  void Reserve(size_t size) { fBytes.reserve(size); }

 private:
  std::string fBytes;
};

// --- Dates ----------------------------------------------------------------------------------------------

ISC_DATE FBEncodeDate(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return FBEngine().Util->encodeDate(unsigned(y), unsigned(m), unsigned(d));
}

ISC_TIME FBEncodeTime(TDateTime value) {
  int h, n, s, ms;
  DecodeTime(value, h, n, s, ms);
  // The engine counts fractions in ten-thousandths of a second, so 250 ms becomes 2500.
  // FBDecodeTime divides by 10 and drops what is finer than a millisecond.
  return FBEngine().Util->encodeTime(unsigned(h), unsigned(n), unsigned(s), unsigned(ms) * 10);
}

TDateTime FBDecodeDate(ISC_DATE date) {
  unsigned y, m, d;
  FBEngine().Util->decodeDate(date, &y, &m, &d);
  return EncodeDate(int(y), int(m), int(d));
}

TDateTime FBDecodeTime(ISC_TIME time) {
  unsigned h, n, s, fractions;
  FBEngine().Util->decodeTime(time, &h, &n, &s, &fractions);
  return EncodeTime(int(h), int(n), int(s), int(fractions / 10));
}

TDateTime FBDecodeTimestamp(const ISC_TIMESTAMP& ts) {
  const TDateTime date = FBDecodeDate(ts.timestamp_date), time = FBDecodeTime(ts.timestamp_time);
  // The platform's rule for days before 1899-12-30: the time counts away from zero.
  return date < 0 ? date - time : date + time;
}

// --- Numbers -------------------------------------------------------------------------------------------

std::int64_t FBPow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// "-1234.5678" from an unscaled value and its decimals.
std::string FBDecimalText(std::int64_t unscaled, int decimals) {
  const bool negative = unscaled < 0;
  // Negating as unsigned also works for the lowest 64-bit value, whose positive counterpart does
  // not fit the signed type.
  std::uint64_t magnitude = negative ? 0 - std::uint64_t(unscaled) : std::uint64_t(unscaled);
  std::string digits = std::to_string(magnitude);
  if (decimals > 0) {
    // Pads so that a digit stands before the point: 5 with 3 decimals becomes "0005" and then
    // "0.005".
    if (digits.size() <= size_t(decimals)) digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - size_t(decimals), 1, '.');
  }
  return negative ? "-" + digits : digits;
}

}  // namespace

// --- EFBError -------------------------------------------------------------------------------------------

bool EFBError::HasGdsCode(std::intptr_t code) const {
  return std::find(fGdsCodes.begin(), fGdsCodes.end(), code) != fGdsCodes.end();
}

bool IsUniqueViolation(const EFBError& error) {
  // The engine has one code for a PRIMARY or UNIQUE KEY constraint and another for a plain unique
  // index, so both count.
  return error.HasGdsCode(isc_unique_key_violation) || error.HasGdsCode(isc_no_dup);
}

bool IsConnectionLost(const EFBError& error) {
  for (const std::intptr_t code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_net_connect_err,
                                   isc_connect_reject, isc_lost_db_connection, isc_conn_lost, isc_att_shutdown, isc_shutdown})
    if (error.HasGdsCode(code)) return true;
  return false;
}

bool IsDatabaseUnavailable(const EFBError& error) {
  return error.HasGdsCode(isc_io_error) || error.HasGdsCode(isc_io_open_err);
}

// --- TFBDatabase ----------------------------------------------------------------------------------------

TFBDatabase::~TFBDatabase() {
  // Handles go first, while the attachment they depend on is still open. Then transactions and
  // statements that outlive this object lose their pointer to it; their destructors test that
  // pointer before they touch the lists here.
  ReleaseChildren();
  for (TFBTransaction* transaction : fTransactions) transaction->Forget();
  for (TFBStatement* statement : fStatements) statement->fDatabase = nullptr;
  if (fAttachment) {
    IAttachment* attachment = fAttachment;
    fAttachment = nullptr;
    FBRunQuietly([&](ThrowStatusWrapper* st) { attachment->detach(st); });
    if (!gFBShutDown) attachment->release();
  }
}

void TFBDatabase::Attach(const TFBAttachOptions& options, bool create) {
  if (fAttachment) DatabaseError(u"The database is already connected");
  if (options.Database.empty()) DatabaseError(u"No database given");
  // Nothing but UTF8 passes because parameters and SQL names are converted to and from UTF-8, and
  // the connection's character set is fixed to it below.
  if (UpperCase(options.Charset) != u"UTF8")
    DatabaseError(u"Character set '" + options.Charset + u"' is not supported; use UTF8");

  TFBDpb dpb;
  // Sized so the block does not grow once the password is in it: growing copies the bytes to a new
  // buffer and frees the old one unwiped. A UTF-16 unit needs at most three bytes in UTF-8, and
  // the 512 cover the other items, of which the user name is capped at 255.
  dpb.Reserve(512 + 3 * options.Password.Size());
  dpb.String(isc_dpb_user_name, ToUtf8(options.User));
  // Naming the providers pins the kind of connection. Embedded loads the in-process engine and
  // sends no password; the other branch goes over the network, with encryption required and SRP
  // authentication.
  if (options.Embedded) {
    dpb.String(isc_dpb_config, "Providers=Engine12");
  } else {
    dpb.String(isc_dpb_config, "Providers=Remote\nWireCrypt=Required\nAuthClient=Srp256,Srp");
    if (!options.Password.IsEmpty())
      options.Password.UseUtf8([&](const std::string& utf8) { dpb.String(isc_dpb_password, utf8); });
    dpb.Int(isc_dpb_connect_timeout, std::max(options.ConnectTimeout, 1));
  }
  dpb.String(isc_dpb_lc_ctype, "UTF8");
  if (create) {
    dpb.Int(isc_dpb_page_size, options.PageSize);
    dpb.String(isc_dpb_set_db_charset, "UTF8");
    dpb.Int(isc_dpb_sql_dialect, 3);
    dpb.Int(isc_dpb_force_write, options.ForcedWrites ? 1 : 0);
  }
  const std::string name = ToUtf8(options.Database);
  IProvider* provider = FBEngine().Dispatcher;
  fAttachment = FBRun([&](ThrowStatusWrapper* st) {
    return create ? provider->createDatabase(st, name.c_str(), dpb.Length(), dpb.Data())
                  : provider->attachDatabase(st, name.c_str(), dpb.Length(), dpb.Data());
  });
  fName = options.Database;
}

// Makes the client drop the connection, so a call blocked in the engine fails instead of waiting
// on. fAttachment stays set, so Close or the destructor still has to follow.
void TFBDatabase::Abort() {
  if (!fAttachment) return;
  FBRunQuietly([&](ThrowStatusWrapper* st) { fAttachment->cancelOperation(st, fb_cancel_abort); });
}

void TFBDatabase::Create(const TFBAttachOptions& options) { Attach(options, true); }

void TFBDatabase::Open(const TFBAttachOptions& options) { Attach(options, false); }

// Statements are released before transactions because their cursors live inside them. A
// transaction's handle is cleared before the rollback, so the object does not keep it even when
// the rollback fails. The objects stay registered and can be used again after the next Open.
void TFBDatabase::ReleaseChildren() {
  for (TFBStatement* statement : std::vector<TFBStatement*>(fStatements)) statement->ReleaseHandles();
  for (TFBTransaction* transaction : std::vector<TFBTransaction*>(fTransactions)) {
    if (transaction->InTransaction()) {
      ITransaction* handle = transaction->fTransaction;
      transaction->fTransaction = nullptr;
      FBRunQuietly([&](ThrowStatusWrapper* st) { handle->rollback(st); });
    }
  }
}

void TFBDatabase::Close() {
  if (!fAttachment) return;
  ReleaseChildren();
  // A failed detach raises and leaves fAttachment set, so Close can be called again; the
  // children's handles are gone by then.
  FBRun([&](ThrowStatusWrapper* st) { fAttachment->detach(st); });
  fAttachment = nullptr;
}

void TFBDatabase::Drop() {
  if (!fAttachment) DatabaseError(u"The database is not connected");
  ReleaseChildren();
  FBRun([&](ThrowStatusWrapper* st) { fAttachment->dropDatabase(st); });
  fAttachment = nullptr;
}

// --- TFBTransaction -------------------------------------------------------------------------------------

TFBTransaction::TFBTransaction(TFBDatabase& database) : fDatabase(&database) { database.fTransactions.push_back(this); }

// An open transaction is rolled back, not committed: work is kept only by an explicit Commit.
// Statements lose their pointer first, so one that outlives the transaction raises from CheckReady
// instead of following a dangling pointer.
TFBTransaction::~TFBTransaction() {
  for (TFBStatement* statement : std::vector<TFBStatement*>(fStatements)) statement->ForgetTransaction();
  if (fTransaction) {
    ITransaction* handle = fTransaction;
    fTransaction = nullptr;
    FBRunQuietly([&](ThrowStatusWrapper* st) { handle->rollback(st); });
  }
  if (fDatabase) std::erase(fDatabase->fTransactions, this);
}

void TFBTransaction::Forget() { fDatabase = nullptr; }

void TFBTransaction::StartTransaction(const TFBTransactionOptions& options) {
  if (fTransaction) DatabaseError(u"The transaction is already active");
  if (!fDatabase || !fDatabase->Connected()) DatabaseError(u"The database is not connected");
  std::vector<unsigned char> tpb{isc_tpb_version3, (unsigned char)(options.ReadOnly ? isc_tpb_read : isc_tpb_write)};
  // Read committed with rec_version sees the latest committed rows without being blocked by
  // another transaction's pending change; concurrency gives a snapshot that stays the same until
  // the end.
  if (options.Isolation == fbiReadCommitted) {
    tpb.push_back(isc_tpb_read_committed);
    tpb.push_back(isc_tpb_rec_version);
  } else {
    tpb.push_back(isc_tpb_concurrency);
  }
  tpb.push_back(options.Wait ? isc_tpb_wait : isc_tpb_nowait);
  // A lock timeout goes with waiting only. It is written as a length of 4 and the value, least
  // significant byte first, so 10 becomes 04 0A 00 00 00. Zero or less leaves the item out.
  if (options.Wait && options.LockTimeout > 0) {
    tpb.push_back(isc_tpb_lock_timeout);
    tpb.push_back(4);
    for (int i = 0; i < 4; ++i) tpb.push_back((unsigned(options.LockTimeout) >> (8 * i)) & 0xFF);
  }
  IAttachment* attachment = fDatabase->fAttachment;
  fTransaction =
      FBRun([&](ThrowStatusWrapper* st) { return attachment->startTransaction(st, unsigned(tpb.size()), tpb.data()); });
}

// Closes the open cursors but keeps the statements prepared, so they can run again in the next
// transaction. If the engine refuses, the exception leaves fTransaction set, and the caller can
// still roll back after a failed commit.
void TFBTransaction::End(bool commit) {
  if (!fTransaction) DatabaseError(u"The transaction is not active");
  for (TFBStatement* statement : fStatements) statement->Close();
  FBRun([&](ThrowStatusWrapper* st) {
    if (commit)
      fTransaction->commit(st);
    else
      fTransaction->rollback(st);
  });
  // Both release the handle when they succeed.
  fTransaction = nullptr;
}

void TFBTransaction::Commit() { End(true); }

void TFBTransaction::RollBack() { End(false); }

// --- TFBParam -------------------------------------------------------------------------------------------

void TFBParam::Clear() { Set(TKind::Null); }

void TFBParam::AsString(const String& value) {
  Set(TKind::Text);
  fBytes = ToUtf8(value);
}

void TFBParam::AsUnicodeString(const String& value) { AsString(value); }

void TFBParam::AsSmallint(std::int16_t value) {
  Set(TKind::Smallint);
  fInt = value;
}

void TFBParam::AsInteger(std::int32_t value) {
  Set(TKind::Integer);
  fInt = value;
}

void TFBParam::AsInt64(std::int64_t value) {
  Set(TKind::Int64);
  fInt = value;
}

void TFBParam::AsDouble(double value) {
  Set(TKind::Double);
  fDouble = value;
}

// A Currency is already a scaled integer: 12.34 has the raw value 123400, passed on with 4
// decimals and no rounding.
void TFBParam::AsCurrency(Currency value) { AsBCD(value.Raw(), 4); }

void TFBParam::AsBCD(std::int64_t unscaled, int decimals) {
  if (decimals < 0 || decimals > 18) DatabaseError(u"A decimal value has 0 to 18 decimals, not " + IntToStr(decimals));
  Set(TKind::Scaled);
  fInt = unscaled;
  fScale = decimals;
}

// Takes an optional sign, digits and one '.', with no blanks or exponent. The digits build one
// integer while those after the point are counted: "0.005" gives 5 with 3 decimals. Leading zeros
// do not count towards the 18 digits, but after the point they do count as decimals. Text that
// does not fit raises EConvertError and leaves the parameter as it was.
void TFBParam::AsBCD(const String& decimalText) {
  size_t i = 0;
  const bool negative = !decimalText.empty() && decimalText[0] == u'-';
  if (!decimalText.empty() && (decimalText[0] == u'-' || decimalText[0] == u'+')) i = 1;
  std::uint64_t magnitude = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < decimalText.size(); ++i) {
    const Char c = decimalText[i];
    if (c == u'.' && !point) {
      point = true;
    } else if (c >= u'0' && c <= u'9') {
      if (digits > 0 || c != u'0') ++digits;
      magnitude = magnitude * 10 + unsigned(c - u'0');
      if (point) ++decimals;
      // Stops at the nineteenth digit, while the number still fits the unsigned 64-bit magnitude.
      if (digits > 18) break;
    } else {
      digits = -1;
      break;
    }
  }
  const bool anyDigit = decimalText.find_first_of(u"0123456789") != String::npos;
  if (digits < 0 || digits > 18 || decimals > 18 || !anyDigit)
    throw EConvertError(u"'" + decimalText + u"' is not a valid BCD value");
  AsBCD(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude), decimals);
}

void TFBParam::AsDateTime(TDateTime value) {
  // Decoded now, so a date outside the years 1..9999 fails where it is given.
  int y, m, d;
  DecodeDate(value, y, m, d);
  Set(TKind::DateTime);
  fDouble = value;
}

void TFBParam::AsBlobText(const String& value) {
  Set(TKind::BlobText);
  fBytes = ToUtf8(value);
}

void TFBParam::AsBlob(const TBytes& value) {
  Set(TKind::Blob);
  fBytes.assign(value.begin(), value.end());
}

void TFBParam::AsBoolean(bool value) {
  Set(TKind::Boolean);
  fInt = value ? 1 : 0;
}

// --- TFBStatement ---------------------------------------------------------------------------------------

// The input message of one execution.
struct TFBStatement::TInput {
  IMessageMetadata* Meta = nullptr;
  std::vector<std::int64_t> Buffer;
  ~TInput() {
    if (Meta && !gFBShutDown) Meta->release();
  }
  unsigned char* Data() { return reinterpret_cast<unsigned char*>(Buffer.data()); }
};

// The check comes before the registrations, so a refused statement leaves no pointer to itself in
// either list.
TFBStatement::TFBStatement(TFBDatabase& database, TFBTransaction& transaction)
    : fDatabase(&database), fTransaction(&transaction) {
  if (transaction.Database() != &database) DatabaseError(u"The transaction belongs to another database");
  database.fStatements.push_back(this);
  transaction.fStatements.push_back(this);
}

TFBStatement::~TFBStatement() {
  ReleaseHandles();
  if (fTransaction) std::erase(fTransaction->fStatements, this);
  if (fDatabase) std::erase(fDatabase->fStatements, this);
}

void TFBStatement::ForgetTransaction() {
  Close();
  fTransaction = nullptr;
}

// Undoes Prepare and may be called when nothing is prepared. SQL text and parameters stay, so the
// next Execute can prepare again. Pointers are cleared as the handles go, so a second call finds
// nothing to release.
void TFBStatement::ReleaseHandles() {
  Close();
  if (fInputMeta && !gFBShutDown) fInputMeta->release();
  if (fOutputMeta && !gFBShutDown) fOutputMeta->release();
  fInputMeta = fOutputMeta = nullptr;
  if (fStatement) {
    IStatement* statement = fStatement;
    fStatement = nullptr;
    FBRunQuietly([&](ThrowStatusWrapper* st) { statement->free(st); });
  }
  fType = fbstUnknown;
  fColumns.clear();
}

// Parameters whose name occurs in the new text are moved over with their values, and references to
// them stay valid; the others are destroyed with the old list. Testing old skips entries that have
// already been moved out.
void TFBStatement::SetSQL(const String& sql) {
  Unprepare();
  fSQL = sql;
  fParsed = FBParseSQL(sql);
  std::vector<std::unique_ptr<TFBParam>> params;
  for (const String& name : fParsed.Names) {
    std::unique_ptr<TFBParam> param;
    for (auto& old : fParams)
      if (old && old->fName == name) param = std::move(old);
    params.push_back(param ? std::move(param) : std::unique_ptr<TFBParam>(new TFBParam(name)));
  }
  fParams = std::move(params);
}

TFBParam* TFBStatement::FindParam(const String& name) {
  const String upper = AnsiUpperCase(name);
  for (auto& param : fParams)
    if (param->fName == upper) return param.get();
  return nullptr;
}

TFBParam& TFBStatement::ParamByName(const String& name) {
  TFBParam* param = FindParam(name);
  if (!param) DatabaseError(DBMessages::ParameterNotFound(name));
  return *param;
}

void TFBStatement::CheckReady() const {
  if (!fDatabase || !fDatabase->Connected()) DatabaseError(u"The database is not connected");
  if (!fTransaction || !fTransaction->InTransaction()) DatabaseError(u"The transaction is not active");
}

void TFBStatement::Unprepare() { ReleaseHandles(); }

void TFBStatement::Prepare() {
  if (fStatement) return;
  CheckReady();
  if (fParsed.Text.empty()) DatabaseError(u"No SQL statement");
  IAttachment* attachment = fDatabase->fAttachment;
  ITransaction* transaction = fTransaction->fTransaction;
  fStatement = FBRun([&](ThrowStatusWrapper* st) {
    return attachment->prepare(st, transaction, 0, fParsed.Text.c_str(), SQL_DIALECT_V6,
                               IStatement::PREPARE_PREFETCH_METADATA);
  });
  try {
    FBRun([&](ThrowStatusWrapper* st) {
      switch (fStatement->getType(st)) {
        case isc_info_sql_stmt_select:
        case isc_info_sql_stmt_select_for_upd:
          fType = fbstSelect;
          break;
        case isc_info_sql_stmt_insert:
          fType = fbstInsert;
          break;
        case isc_info_sql_stmt_update:
          fType = fbstUpdate;
          break;
        case isc_info_sql_stmt_delete:
          fType = fbstDelete;
          break;
        case isc_info_sql_stmt_exec_procedure:
          fType = fbstExecProcedure;
          break;
        case isc_info_sql_stmt_ddl:
          fType = fbstDDL;
          break;
        default:
          fType = fbstOther;
      }
      fInputMeta = fStatement->getInputMetadata(st);
      fOutputMeta = fStatement->getOutputMetadata(st);
      const unsigned inputs = fInputMeta->getCount(st);
      // BuildInput finds the value for the engine's parameter i through Positions[i], so the two
      // counts have to agree.
      if (inputs != fParsed.Positions.size())
        DatabaseError(u"The statement has " + IntToStr(inputs) + u" parameters, " + IntToStr(fParsed.Positions.size()) +
                      u" of them named");
      const unsigned count = fOutputMeta->getCount(st);
      fOutput.assign((fOutputMeta->getMessageLength(st) + 7) / 8, 0);
      for (unsigned i = 0; i < count; ++i) {
        TColumn c;
        // The lowest bit of an engine type only says that NULL is possible; without it the value
        // matches the SQL_ constants.
        c.Type = fOutputMeta->getType(st, i) & ~1u;
        c.SubType = fOutputMeta->getSubType(st, i);
        c.Scale = fOutputMeta->getScale(st, i);
        c.Length = fOutputMeta->getLength(st, i);
        c.CharSet = fOutputMeta->getCharSet(st, i) & 0xFF;
        c.Offset = fOutputMeta->getOffset(st, i);
        c.NullOffset = fOutputMeta->getNullOffset(st, i);
        const char* alias = fOutputMeta->getAlias(st, i);
        c.Def.Name = FromUtf8(alias && *alias ? alias : fOutputMeta->getField(st, i));
        c.Def.Required = !fOutputMeta->isNullable(st, i);
        const bool octets = c.CharSet == kFBCharSetOctets;
        // Bytes per character of the connection set (UTF8), for the sizes in characters.
        const unsigned perChar = c.CharSet == kFBCharSetUtf8 ? 4 : c.CharSet == kFBCharSetUnicodeFss ? 3 : 1;
        switch (c.Type) {
          case SQL_SHORT:
          case SQL_LONG:
          case SQL_INT64:
            // Up to four decimals fit Currency, so such a column becomes ftBCD; more become
            // ftFloat. A LONG with scale -2 is ftBCD, an INT64 with scale -6 is ftFloat.
            // ColumnValue splits at the same limit and has to keep step with this.
            c.Def.DataType = c.Scale == 0    ? (c.Type == SQL_SHORT  ? ftSmallint
                                                : c.Type == SQL_LONG ? ftInteger
                                                                     : ftLargeint)
                             : c.Scale >= -4 ? ftBCD
                                             : ftFloat;
            break;
          case SQL_FLOAT:
          case SQL_DOUBLE:
          case SQL_D_FLOAT:
            c.Def.DataType = ftFloat;
            break;
          case SQL_TYPE_DATE:
            c.Def.DataType = ftDate;
            break;
          case SQL_TYPE_TIME:
            c.Def.DataType = ftTime;
            break;
          case SQL_TIMESTAMP:
            c.Def.DataType = ftDateTime;
            break;
          case SQL_TEXT:
            c.Def.DataType = octets ? ftBytes : ftString;
            // The engine gives lengths in bytes: a 20-character UTF8 column reports 80, and 80 / 4
            // is 20. Binary columns keep the byte count.
            c.Def.Size = int(octets ? c.Length : c.Length / perChar);
            break;
          case SQL_VARYING:
            c.Def.DataType = octets ? ftVarBytes : ftString;
            c.Def.Size = int(octets ? c.Length : c.Length / perChar);
            break;
          case SQL_BLOB:
            c.Def.DataType = c.SubType == isc_blob_text ? ftMemo : ftBlob;
            break;
          case SQL_BOOLEAN:
            c.Def.DataType = ftBoolean;
            break;
          case SQL_NULL:
            c.Def.DataType = ftString;
            break;
          default:
            DatabaseError(DBMessages::UnknownFieldType(c.Def.Name));
        }
        fColumns.push_back(std::move(c));
      }
    });
  } catch (...) {
    // Without this a half-read statement would pass for a prepared one at the next call, as
    // fStatement is already set.
    ReleaseHandles();
    throw;
  }
}

void TFBStatement::GetFieldDefs(TFieldDefs& defs) const {
  defs.Clear();
  for (const TColumn& c : fColumns) {
    String name = c.Def.Name;
    // Builds each candidate from the original name until one is free: three columns named ID
    // become ID, ID_1 and ID_2.
    for (int n = 1; defs.IndexOf(name) >= 0; ++n) name = c.Def.Name + u"_" + IntToStr(n);
    defs.Add(name, c.Def.DataType, c.Def.Size, c.Def.Required);
  }
}

// Works in two passes. The first describes each parameter by the kind of its bound value and
// leaves conversion to the engine; the second writes the values at the offsets of the finished
// layout. Blobs are stored on the way, inside the current transaction, so it has to be active.
void TFBStatement::BuildInput(TInput& input) {
  IAttachment* attachment = fDatabase->fAttachment;
  ITransaction* transaction = fTransaction->fTransaction;
  FBRun([&](ThrowStatusWrapper* st) {
    const unsigned count = unsigned(fParsed.Positions.size());
    IMetadataBuilder* builder = fInputMeta->getBuilder(st);
    struct TBuilderRelease {
      IMetadataBuilder* b;
      ~TBuilderRelease() { b->release(); }
    } releaseBuilder{builder};
    for (unsigned i = 0; i < count; ++i) {
      // Positions[i] is the index of the parameter that supplies the engine's value i, so one
      // parameter can serve several places.
      const TFBParam& p = *fParams[size_t(fParsed.Positions[i])];
      const unsigned declared = fInputMeta->getType(st, i) & ~1u;
      auto type = [&](unsigned sqlType, unsigned length, int scale = 0, int subType = 0, unsigned charSet = 0) {
        // Setting the lowest bit makes the value nullable, so the engine looks at the null
        // indicator written in the second pass.
        builder->setType(st, i, sqlType | 1);
        builder->setSubType(st, i, subType);
        builder->setLength(st, i, length);
        builder->setScale(st, i, scale);
        builder->setCharSet(st, i, charSet);
      };
      switch (p.fKind) {
        case TFBParam::TKind::Null:
          // Any type takes NULL; the statement's own keeps the engine from converting.
          builder->setType(st, i, declared | 1);
          break;
        case TFBParam::TKind::Text:
          // The limit is the longest VARCHAR the engine takes and counts UTF-8 bytes, not
          // characters.
          if (p.fBytes.size() > 32765)
            DatabaseError(u"Parameter '" + p.fName + u"' is too long for a string; bind it as a blob");
          type(SQL_VARYING, unsigned(std::max<size_t>(p.fBytes.size(), 1)), 0, 0, kFBCharSetUtf8);
          break;
        case TFBParam::TKind::Smallint:
          type(SQL_SHORT, sizeof(ISC_SHORT));
          break;
        case TFBParam::TKind::Integer:
          type(SQL_LONG, sizeof(ISC_LONG));
          break;
        case TFBParam::TKind::Int64:
          type(SQL_INT64, sizeof(ISC_INT64));
          break;
        case TFBParam::TKind::Scaled:
          // The engine's scale is a power of ten, so decimals are negative: 1234 with scale -2 is
          // 12.34.
          type(SQL_INT64, sizeof(ISC_INT64), -p.fScale);
          break;
        case TFBParam::TKind::Double:
          type(SQL_DOUBLE, sizeof(double));
          break;
        case TFBParam::TKind::DateTime:
          type(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
          break;
        case TFBParam::TKind::BlobText:
          type(SQL_BLOB, sizeof(ISC_QUAD), 0, isc_blob_text, kFBCharSetUtf8);
          break;
        case TFBParam::TKind::Blob:
          type(SQL_BLOB, sizeof(ISC_QUAD), 0, isc_blob_untyped);
          break;
        case TFBParam::TKind::Boolean:
          // A target that is not BOOLEAN gets a SMALLINT of -1 or 0, the numbers a Boolean Variant
          // also converts to. The second pass tests the built type, so it follows the choice made
          // here.
          if (declared == SQL_BOOLEAN)
            type(SQL_BOOLEAN, 1);
          else
            type(SQL_SHORT, sizeof(ISC_SHORT));
          break;
      }
    }
    input.Meta = builder->getMetadata(st);
    input.Buffer.assign((input.Meta->getMessageLength(st) + 7) / 8, 0);
    unsigned char* data = input.Data();
    for (unsigned i = 0; i < count; ++i) {
      const TFBParam& p = *fParams[size_t(fParsed.Positions[i])];
      unsigned char* v = data + input.Meta->getOffset(st, i);
      *reinterpret_cast<ISC_SHORT*>(data + input.Meta->getNullOffset(st, i)) = p.IsNull() ? -1 : 0;
      switch (p.fKind) {
        case TFBParam::TKind::Null:
          break;
        case TFBParam::TKind::Text: {
          const ISC_USHORT length = ISC_USHORT(p.fBytes.size());
          std::memcpy(v, &length, sizeof length);
          std::memcpy(v + sizeof length, p.fBytes.data(), p.fBytes.size());
          break;
        }
        case TFBParam::TKind::Smallint: {
          const ISC_SHORT x = ISC_SHORT(p.fInt);
          std::memcpy(v, &x, sizeof x);
          break;
        }
        case TFBParam::TKind::Integer: {
          const ISC_LONG x = ISC_LONG(p.fInt);
          std::memcpy(v, &x, sizeof x);
          break;
        }
        case TFBParam::TKind::Int64:
        case TFBParam::TKind::Scaled:
          std::memcpy(v, &p.fInt, sizeof p.fInt);
          break;
        case TFBParam::TKind::Double:
          std::memcpy(v, &p.fDouble, sizeof p.fDouble);
          break;
        case TFBParam::TKind::DateTime: {
          ISC_TIMESTAMP ts{FBEncodeDate(p.fDouble), FBEncodeTime(p.fDouble)};
          std::memcpy(v, &ts, sizeof ts);
          break;
        }
        case TFBParam::TKind::BlobText:
        case TFBParam::TKind::Blob: {
          // The engine fills in id when it creates the blob, and the message carries that id, not
          // the contents.
          ISC_QUAD id{};
          IBlob* blob = attachment->createBlob(st, transaction, &id, 0, nullptr);
          try {
            // Written in parts because a segment's length is limited to 16 bits: 70000 bytes go
            // out as 32768, 32768 and 4464. An empty value writes no segment and still binds an
            // empty blob, not NULL.
            for (size_t at = 0; at < p.fBytes.size(); at += 32768) {
              const size_t part = std::min<size_t>(32768, p.fBytes.size() - at);
              blob->putSegment(st, unsigned(part), p.fBytes.data() + at);
            }
            blob->close(st);
          } catch (...) {
            // A successful close gives up the handle, so release is needed only on this path.
            blob->release();
            throw;
          }
          std::memcpy(v, &id, sizeof id);
          break;
        }
        case TFBParam::TKind::Boolean:
          if ((input.Meta->getType(st, i) & ~1u) == SQL_BOOLEAN) {
            *v = p.fInt ? FB_TRUE : FB_FALSE;
          } else {
            const ISC_SHORT x = p.fInt ? -1 : 0;
            std::memcpy(v, &x, sizeof x);
          }
          break;
      }
    }
  });
}

// An earlier cursor is closed first, since fOutput and fCursor are about to be reused. CheckReady
// runs after Prepare because Prepare returns early for a prepared statement, whose transaction may
// have ended since.
void TFBStatement::Execute(bool read) {
  Close();
  Prepare();
  CheckReady();
  TInput input;
  BuildInput(input);
  ITransaction* transaction = fTransaction->fTransaction;
  void* output = fOutput.data();
  FBRun([&](ThrowStatusWrapper* st) {
    if (fType == fbstSelect) {
      if (read) {
        fCursor = fStatement->openCursor(st, transaction, input.Meta, input.Data(), fOutputMeta, 0);
      } else {
        IResultSet* cursor = fStatement->openCursor(st, transaction, input.Meta, input.Data(), fOutputMeta, 0);
        cursor->close(st);
      }
    } else {
      fStatement->execute(st, transaction, input.Meta, input.Data(), fColumns.empty() ? nullptr : fOutputMeta,
                          fColumns.empty() ? nullptr : output);
      // A statement with columns that is not a select, such as a procedure call, has already put
      // its one row into fOutput. The flag lets Next hand it out without a cursor.
      fPendingRow = read && !fColumns.empty();
    }
    fRowsAffected = read ? 0 : std::int64_t(fStatement->getAffectedRecords(st));
  });
}

void TFBStatement::ExecSQL() { Execute(false); }

void TFBStatement::Open() { Execute(true); }

// Gives the pending row once, otherwise fetches from the cursor. At the end the cursor is closed,
// so further calls return false. An engine error raises and leaves the cursor open until Close.
bool TFBStatement::Next() {
  if (fPendingRow) {
    fPendingRow = false;
    ReadRow();
    return true;
  }
  if (!fCursor) return false;
  const int result = FBRun([&](ThrowStatusWrapper* st) { return fCursor->fetchNext(st, fOutput.data()); });
  if (result != IStatus::RESULT_OK) {
    Close();
    return false;
  }
  ReadRow();
  return true;
}

// Ends reading but keeps the statement prepared. fCursor is cleared before the engine is called,
// so a failure cannot leave it pointing to a dead cursor.
void TFBStatement::Close() {
  fPendingRow = false;
  if (!fCursor) return;
  IResultSet* cursor = fCursor;
  fCursor = nullptr;
  bool closed = false;
  FBRunQuietly([&](ThrowStatusWrapper* st) {
    cursor->close(st);
    closed = true;
  });
  // A failed close (the transaction already ended) leaves the handle to release.
  if (!closed && !gFBShutDown) cursor->release();
}

// Copies the message into Variants because the next fetch overwrites fOutput. Blob columns are
// read in full here, so the transaction must still be active.
void TFBStatement::ReadRow() {
  fRow.clear();
  fRow.reserve(fColumns.size());
  for (const TColumn& c : fColumns) fRow.push_back(ColumnValue(c));
}

Variant TFBStatement::ColumnValue(const TColumn& c) const {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(fOutput.data());
  ISC_SHORT null;
  std::memcpy(&null, data + c.NullOffset, sizeof null);
  if (null) return Variant::Null();
  const unsigned char* v = data + c.Offset;
  auto integer = [&]() -> std::int64_t {
    switch (c.Type) {
      case SQL_SHORT: {
        ISC_SHORT x;
        std::memcpy(&x, v, sizeof x);
        return x;
      }
      case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, v, sizeof x);
        return x;
      }
      default: {
        ISC_INT64 x;
        std::memcpy(&x, v, sizeof x);
        return x;
      }
    }
  };
  switch (c.Type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      const std::int64_t raw = integer();
      if (c.Scale == 0) {
        if (c.Type == SQL_SHORT) return Variant::FromSmallint(std::int16_t(raw));
        if (c.Type == SQL_LONG) return Variant::FromInteger(std::int32_t(raw));
        return Variant(raw);
      }
      if (c.Scale >= -4) {
        // Brings the value to Currency's four decimals: 1234 with scale -2 is multiplied by 100
        // and gives the raw value 123400, or 12.34.
        const std::int64_t factor = FBPow10(4 + c.Scale);
        std::int64_t scaled;
        // A wide column can hold more than Currency: 999999999999999999 with scale -2, times 100,
        // passes 64 bits and raises instead of wrapping round.
        if (__builtin_mul_overflow(raw, factor, &scaled))
          DatabaseError(u"The value " + FromUtf8(FBDecimalText(raw, -c.Scale)) + u" of field '" + c.Def.Name +
                        u"' is out of the range of Currency");
        return Variant(Currency::FromRaw(scaled));
      }
      // Read from its decimal text: the double nearest to the exact value.
      return Variant(std::strtod(FBDecimalText(raw, -c.Scale).c_str(), nullptr));
    }
    case SQL_FLOAT: {
      float x;
      std::memcpy(&x, v, sizeof x);
      return Variant(double(x));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double x;
      std::memcpy(&x, v, sizeof x);
      return Variant(x);
    }
    case SQL_TYPE_DATE: {
      ISC_DATE x;
      std::memcpy(&x, v, sizeof x);
      return Variant::FromDate(FBDecodeDate(x));
    }
    case SQL_TYPE_TIME: {
      ISC_TIME x;
      std::memcpy(&x, v, sizeof x);
      return Variant::FromDate(FBDecodeTime(x));
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP x;
      std::memcpy(&x, v, sizeof x);
      return Variant::FromDate(FBDecodeTimestamp(x));
    }
    case SQL_TEXT:
    case SQL_VARYING: {
      const char* bytes = reinterpret_cast<const char*>(v);
      size_t length = c.Length;
      if (c.Type == SQL_VARYING) {
        ISC_USHORT n;
        std::memcpy(&n, v, sizeof n);
        bytes += sizeof n;
        length = n;
      }
      if (c.CharSet == kFBCharSetOctets) return Variant::FromBytes(TBytes(bytes, bytes + length));
      String text = FBText(bytes, length);
      if (c.Type == SQL_TEXT) {
        // The engine pads to the byte length; the column holds Size characters.
        size_t chars = 0;
        // Counts characters, not UTF-16 units, by leaving out the second half of each surrogate
        // pair. A five-character UTF8 column holding abc arrives as 20 bytes, abc and 17 blanks;
        // 15 blanks are removed, and abc with two blanks is left.
        for (Char ch : text) chars += (ch & 0xFC00) != 0xDC00;
        while (chars > size_t(c.Def.Size) && !text.empty() && text.back() == u' ') {
          text.pop_back();
          --chars;
        }
      }
      return Variant(std::move(text));
    }
    case SQL_BLOB: {
      ISC_QUAD id;
      std::memcpy(&id, v, sizeof id);
      std::string bytes;
      IAttachment* attachment = fDatabase->fAttachment;
      ITransaction* transaction = fTransaction->fTransaction;
      FBRun([&](ThrowStatusWrapper* st) {
        IBlob* blob = attachment->openBlob(st, transaction, &id, 0, nullptr);
        try {
          char buffer[32768];
          for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(st, sizeof buffer, buffer, &got);
            // RESULT_SEGMENT means the buffer was filled before the segment ended, and the next
            // call brings the rest. A result other than these two ends the loop.
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT) break;
            bytes.append(buffer, got);
          }
          blob->close(st);
        } catch (...) {
          blob->release();
          throw;
        }
      });
      if (c.SubType == isc_blob_text) return Variant(FBText(bytes.data(), bytes.size()));
      return Variant::FromBytes(TBytes(bytes.begin(), bytes.end()));
    }
    case SQL_BOOLEAN:
      return Variant(*v != FB_FALSE);
    default:
      return Variant::Null();
  }
}
