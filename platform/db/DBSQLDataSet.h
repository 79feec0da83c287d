// TCustomSQLDataSet: the base of datasets that run an SQL statement when opened. It holds the
// statement, its named parameters and the name of the database to run it in; a descendant runs
// it (in InternalInitFieldDefs and LoadRows) and keeps the result rows in memory, as the data
// layer's client queries do.
#pragma once

#include "platform/db/DBMemDataSet.h"
#include "platform/db/DBParams.h"
#include "platform/rtl/SysStringList.h"

class TCustomSQLDataSet : public TMemDataSet {
 public:
  explicit TCustomSQLDataSet(TComponent* owner = nullptr);

  // The statement. A change closes the dataset and makes Params the parameters the new text
  // names, keeping the values of those that stay.
  TStrings& SQL() { return fSQL; }
  const TStrings& SQL() const { return fSQL; }
  TParams& Params() { return fParams; }
  const TParams& Params() const { return fParams; }
  // Raises EDatabaseError "Parameter 'X' not found".
  TParam& ParamByName(const String& name) { return fParams.ParamByName(name); }

  // Used from the next Open on.
  const String& DatabaseName() const { return fDatabaseName; }
  void SetDatabaseName(const String& name) { fDatabaseName = name; }

 private:
  void SQLChanged();

  TStringList fSQL;
  TParams fParams;
  String fDatabaseName;
};
