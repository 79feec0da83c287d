// An in-memory query that answers IiQueryFieldInfo as the data layer's query does.
#pragma once

#include <vector>

#include "base/utils/iUtils.DBFormat.h"
#include "platform/db/DBMemDataSet.h"

class TQueryDouble : public TMemDataSet, public IiQueryFieldInfo {
 public:
  TQueryDouble() : TMemDataSet(nullptr) {}

  String iTableName() override { return TableName; }
  String iNoSQLFields() override { return NoSQLFields; }
  void iAddRequiredField(const String& aFieldName) override { RequiredFields.push_back(aFieldName); }

  String TableName, NoSQLFields;
  std::vector<String> RequiredFields;
};
