// TFBQuery: a dataset filled by one statement on a Firebird database. Open prepares the SQL (when
// not prepared already), binds Params by name, runs it in a read-only read-committed transaction
// of its own, makes the fields from its columns (the mapping of TFBStatement) and loads every
// row as unmodified; the transaction ends before Open returns. The rows are then the dataset's
// (AllData and the rest of TMemDataSet); nothing is written back.
//
// Params are bound by their DataType, or by the kind of their value when the type is unknown:
// the integers, Float, Currency and BCD (exact), the dates, String and WideString, the memo
// types as text blobs, the blob and byte types as binary blobs, Boolean; a null parameter, and a
// name of the SQL no parameter has, bind NULL. Parameters the SQL does not use are not sent.
//
// The caller decides what may run: Prepare, then StatementType, before Open.
#pragma once

#include <memory>

#include "platform/db/DBSQLDataSet.h"
#include "platform/firebird/FBClient.h"

class TFBQuery : public TCustomSQLDataSet {
 public:
  explicit TFBQuery(TComponent* owner = nullptr);
  ~TFBQuery() override;

  // Not owned; it must outlive the query. A change closes and unprepares.
  TFBDatabase* Database() const { return fDatabase; }
  void SetDatabase(TFBDatabase* database);

  // Raise EDatabaseError without a database (or a connected one), EFBError for SQL the engine
  // refuses. A changed SQL text is prepared again by the next Prepare or Open.
  void Prepare();
  void Unprepare();
  bool Prepared() const;
  // fbstUnknown until prepared.
  TFBStatementType StatementType() const;

 protected:
  void InternalInitFieldDefs() override;
  void LoadRows() override;

 private:
  void EndRun(bool commit);

  TFBDatabase* fDatabase = nullptr;
  std::unique_ptr<TFBTransaction> fTransaction;
  std::unique_ptr<TFBStatement> fStatement;
  String fPreparedSQL;
};
