#include "platform/db/DBSQLDataSet.h"

TCustomSQLDataSet::TCustomSQLDataSet(TComponent* owner) : TMemDataSet(owner) {
  fSQL.SetOnChange([this](TObject*) { SQLChanged(); });
}

void TCustomSQLDataSet::SQLChanged() {
  // The rows came from the old statement.
  Close();
  fParams.ParseSQL(fSQL.Text());
}
