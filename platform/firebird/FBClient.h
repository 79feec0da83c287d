// Access to Firebird databases through the engine's own client library: attachments (embedded
// engine in the process, or a server over the network), transactions and statements with named
// parameters, and the rows they read as the dataset layer's field definitions and variants.
//
// Ownership: transactions and statements register with their database (and statements with
// their transaction), so any of them may go first: closing or destroying the database rolls back
// its active transactions and frees its prepared statements, ending a transaction closes the
// cursors open in it. Objects are not shared between threads.
//
// Texts travel as UTF-8 (the connection character set); the engine converts them to and from
// the columns' character sets. Date-times keep the platform's millisecond; the engine's finer
// tenths of a millisecond are dropped when read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/firebird/FBSQL.h"
#include "platform/rtl/SysSecret.h"

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

class TFBTransaction;
class TFBStatement;

// An error the engine reported, with its codes. Errors of this layer's own (a parameter name the
// statement does not have, a closed database) are plain EDatabaseError.
class EFBError : public EDatabaseError {
 public:
  EFBError(String message, std::vector<std::intptr_t> gdsCodes, int sqlCode)
      : EDatabaseError(std::move(message)), fGdsCodes(std::move(gdsCodes)), fSqlCode(sqlCode) {}
  String ClassName() const override { return u"EFBError"; }

  // The first engine code of the status (isc_...), 0 when there is none.
  std::intptr_t GdsCode() const { return fGdsCodes.empty() ? 0 : fGdsCodes.front(); }
  // Every engine code of the status, in order.
  const std::vector<std::intptr_t>& GdsCodes() const { return fGdsCodes; }
  bool HasGdsCode(std::intptr_t code) const;
  int SqlCode() const { return fSqlCode; }

 private:
  std::vector<std::intptr_t> fGdsCodes;
  int fSqlCode;
};

// A primary key or unique constraint refused a row.
bool IsUniqueViolation(const EFBError& error);
// The connection to the server failed or was never made (network errors, a server that went
// away, refused the connection or shut the attachment down, a connection cut by Abort): the attachment can do nothing
// more, and whether the server ran the call that failed is not known.
bool IsConnectionLost(const EFBError& error);
// The server could not open the database file (missing, or no access to it). The message names
// the server's own path of the file.
bool IsDatabaseUnavailable(const EFBError& error);

struct TFBAttachOptions {
  // A file path for the embedded engine (absolute is best), or the server's address for a remote
  // attachment ("inet://127.0.0.1:3051//srv/db/app.fdb").
  String Database;
  String User = u"SYSDBA";
  // Remote attachments only; the embedded engine authenticates no one. Never logged.
  TSecret Password;
  // The connection character set; the layer's text codec is UTF-8, so only "UTF8" is taken.
  String Charset = u"UTF8";
  // Used when the database is created.
  int PageSize = 8192;
  // Used when the database is created; off for scratch databases (each commit then skips the
  // synchronous write).
  bool ForcedWrites = true;
  // The engine in this process, never the network (a failed open does not fall back to a
  // server); else a remote server with wire encryption required and Srp logins.
  bool Embedded = true;
  // Remote attachments: the seconds a server may take to accept the connection and answer the
  // login before the open fails (at least 1). Firebird's own default is 180.
  int ConnectTimeout = 10;
};

// An attachment. Not copyable or movable: transactions and statements point at it.
class TFBDatabase {
 public:
  TFBDatabase() = default;
  TFBDatabase(const TFBDatabase&) = delete;
  TFBDatabase& operator=(const TFBDatabase&) = delete;
  // Closes; errors of the engine are swallowed here.
  ~TFBDatabase();

  // A new database file (dialect 3, UTF8 default character set) / an existing one. Raise
  // EFBError; raise EDatabaseError when already connected or the options are not usable. The
  // password is not kept.
  void Create(const TFBAttachOptions& options);
  void Open(const TFBAttachOptions& options);
  // Rolls back the active transactions, frees the prepared statements, detaches. Nothing when
  // not connected.
  void Close();
  // Closes and deletes the database file.
  void Drop();
  bool Connected() const { return fAttachment != nullptr; }
  // Cuts a remote attachment's connection from another thread, while this one waits in a call
  // on it: that call fails at once with a lost connection (IsConnectionLost). Not to be called
  // while the attachment is being opened or closed; nothing when not connected.
  void Abort();
  // The database of the last Create or Open.
  const String& DatabaseName() const { return fName; }

  Firebird::IAttachment* Handle() const { return fAttachment; }

 private:
  friend class TFBTransaction;
  friend class TFBStatement;
  void Attach(const TFBAttachOptions& options, bool create);
  void ReleaseChildren();

  Firebird::IAttachment* fAttachment = nullptr;
  String fName;
  std::vector<TFBTransaction*> fTransactions;
  std::vector<TFBStatement*> fStatements;
};

enum TFBIsolation : std::uint8_t {
  fbiReadCommitted,  // record versions: readers see the last committed version, never wait for it
  fbiConcurrency,    // a snapshot of the start
};

struct TFBTransactionOptions {
  bool ReadOnly = false;
  TFBIsolation Isolation = fbiReadCommitted;
  // Wait for a conflicting writer for at most LockTimeout seconds (0: without a limit); else fail
  // at once.
  bool Wait = true;
  int LockTimeout = 10;
};

class TFBTransaction {
 public:
  explicit TFBTransaction(TFBDatabase& database);
  TFBTransaction(const TFBTransaction&) = delete;
  TFBTransaction& operator=(const TFBTransaction&) = delete;
  // Rolls back an active transaction (errors swallowed).
  ~TFBTransaction();

  // Raises EDatabaseError when already active or the database is not connected.
  void StartTransaction(const TFBTransactionOptions& options = {});
  // Raise EDatabaseError when not active; cursors open in the transaction are closed first.
  void Commit();
  void RollBack();
  bool InTransaction() const { return fTransaction != nullptr; }

  TFBDatabase* Database() const { return fDatabase; }
  Firebird::ITransaction* Handle() const { return fTransaction; }

 private:
  friend class TFBDatabase;
  friend class TFBStatement;
  void End(bool commit);
  void Forget();  // the database went away

  TFBDatabase* fDatabase;
  Firebird::ITransaction* fTransaction = nullptr;
  std::vector<TFBStatement*> fStatements;
};

// What a prepared statement does, as the engine tells it.
enum TFBStatementType : std::uint8_t {
  fbstUnknown,  // not prepared
  fbstSelect,   // also SELECT ... FOR UPDATE
  fbstInsert,
  fbstUpdate,
  fbstDelete,
  fbstExecProcedure,  // also EXECUTE BLOCK without SUSPEND
  fbstDDL,
  fbstOther,  // transaction control, SET GENERATOR, savepoints
};

// The value one parameter name gives to each of its places. A name never given a value binds
// NULL. Each setter replaces what was there; the value is sent as its own C type and the engine
// converts it to the column's.
class TFBParam {
 public:
  const String& Name() const { return fName; }
  bool IsNull() const { return fKind == TKind::Null; }

  void Clear();
  void AsString(const String& value);
  void AsUnicodeString(const String& value);
  void AsSmallint(std::int16_t value);
  void AsInteger(std::int32_t value);
  void AsInt64(std::int64_t value);
  void AsDouble(double value);
  void AsCurrency(Currency value);
  // Exact decimals: "-123.4567" (digits with an optional point and sign; at most 18 digits),
  // or an unscaled integer with its count of decimals (12345, 2 is 123.45). Raise EConvertError
  // for a text that is not such a number, EDatabaseError for a count of decimals outside 0..18.
  void AsBCD(const String& decimalText);
  void AsBCD(std::int64_t unscaled, int decimals);
  void AsDateTime(TDateTime value);
  // A text blob / a binary blob, written when the statement runs.
  void AsBlobText(const String& value);
  void AsBlob(const TBytes& value);
  // A native BOOLEAN column gets TRUE or FALSE; any other gets the platform's -1 or 0 (a SMALLINT
  // column is the usual home of such flags).
  void AsBoolean(bool value);

 private:
  friend class TFBStatement;
  enum class TKind : std::uint8_t {
    Null,
    Text,
    Smallint,
    Integer,
    Int64,
    Double,
    Scaled,
    DateTime,
    BlobText,
    Blob,
    Boolean
  };
  explicit TFBParam(String name) : fName(std::move(name)) {}
  void Set(TKind kind) {
    fKind = kind;
    fBytes.clear();
  }

  String fName;
  TKind fKind = TKind::Null;
  std::int64_t fInt = 0;
  int fScale = 0;  // decimals of Scaled
  double fDouble = 0;
  std::string fBytes;  // UTF-8 text or blob bytes
};

// A statement run in a transaction of the same database. SQL names its parameters ":NAME" (see
// FBSQL.h for what is searched); names compare upper-cased.
//
// Reading: Open runs it, then Next reads the rows one by one into Row(); a SELECT is read
// through a cursor, EXECUTE PROCEDURE gives its one row of outputs, anything else none. Columns
// map to field types so: SMALLINT ftSmallint, INTEGER ftInteger, BIGINT ftLargeint, FLOAT and
// DOUBLE PRECISION ftFloat, NUMERIC/DECIMAL with up to 4 decimals ftBCD (a Currency value, exact;
// a value beyond Currency's range raises EDatabaseError rather than lose digits), NUMERIC/DECIMAL
// with more decimals ftFloat (the nearest double: the platform has no wider exact kind), DATE
// ftDate, TIME ftTime, TIMESTAMP ftDateTime, CHAR and VARCHAR ftString (Size in characters; CHAR
// padding beyond the length is dropped), CHARACTER SET OCTETS ftBytes/ftVarBytes (byte arrays),
// text BLOB ftMemo (a String), other BLOB ftBlob (a byte array), BOOLEAN ftBoolean. NUMERIC with
// no decimals is stored as an integer and reads as one. Blobs are read whole.
class TFBStatement {
 public:
  TFBStatement(TFBDatabase& database, TFBTransaction& transaction);
  TFBStatement(const TFBStatement&) = delete;
  TFBStatement& operator=(const TFBStatement&) = delete;
  ~TFBStatement();

  // A new text unprepares and makes the parameters the names it uses; a name kept keeps its value.
  void SetSQL(const String& sql);
  const String& SQL() const { return fSQL; }
  // The text the engine gets, with '?' for the names.
  const std::string& EngineSQL() const { return fParsed.Text; }

  // Raise EDatabaseError when the transaction is not active, EFBError for text the engine
  // refuses. Nothing when already prepared.
  void Prepare();
  void Unprepare();
  bool Prepared() const { return fStatement != nullptr; }
  // fbstUnknown until prepared.
  TFBStatementType StatementType() const { return fType; }

  int ParamCount() const { return int(fParams.size()); }
  TFBParam& Params(int index) { return *fParams[size_t(index)]; }
  // nullptr / EDatabaseError "Parameter 'X' not found" for a name the SQL does not use.
  TFBParam* FindParam(const String& name);
  TFBParam& ParamByName(const String& name);

  // Prepares when needed and runs the statement, reading no rows (a SELECT's are skipped).
  void ExecSQL();
  // Rows inserted, updated or deleted by the last ExecSQL.
  std::int64_t RowsAffected() const { return fRowsAffected; }

  // Prepares when needed, runs the statement and makes its output ready for Next.
  void Open();
  // The next row into Row(); false (and the cursor closed) after the last one.
  bool Next();
  // Closes an open cursor; nothing otherwise.
  void Close();
  bool IsOpen() const { return fCursor != nullptr || fPendingRow; }
  const std::vector<Variant>& Row() const { return fRow; }

  // The output columns of the prepared statement (Prepare first).
  int ColumnCount() const { return int(fColumns.size()); }
  const TFieldDef& Column(int index) const { return fColumns[size_t(index)].Def; }
  // The columns as field definitions; a name that repeats gets "_1", "_2"... added.
  void GetFieldDefs(TFieldDefs& defs) const;

 private:
  friend class TFBDatabase;
  friend class TFBTransaction;
  struct TColumn {
    TFieldDef Def;
    unsigned Type = 0;
    int SubType = 0;
    int Scale = 0;
    unsigned Length = 0;
    unsigned CharSet = 0;
    unsigned Offset = 0;
    unsigned NullOffset = 0;
  };
  struct TInput;
  void CheckReady() const;
  void Execute(bool read);
  void BuildInput(TInput& input);
  void ReadRow();
  Variant ColumnValue(const TColumn& column) const;
  void ForgetTransaction();
  void ReleaseHandles();

  TFBDatabase* fDatabase;
  TFBTransaction* fTransaction;
  String fSQL;
  TFBParsedSQL fParsed;
  std::vector<std::unique_ptr<TFBParam>> fParams;
  Firebird::IStatement* fStatement = nullptr;
  Firebird::IMessageMetadata* fInputMeta = nullptr;
  Firebird::IMessageMetadata* fOutputMeta = nullptr;
  Firebird::IResultSet* fCursor = nullptr;
  TFBStatementType fType = fbstUnknown;
  std::vector<TColumn> fColumns;
  std::vector<std::int64_t> fOutput;  // the output message (8-byte aligned)
  bool fPendingRow = false;           // EXECUTE PROCEDURE's row, read but not yet given
  std::vector<Variant> fRow;
  std::int64_t fRowsAffected = 0;
};
