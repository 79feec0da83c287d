// A stand-in for a database client query: on Open it "runs" its statement against in-memory
// tables and records what it was asked. It understands
//   SELECT <columns or *> FROM <table> [WHERE <column> = :<param> [AND <column> = :<param> ...]]
// with names compared ignoring case and values compared as texts ignoring case (the usual
// collation of the servers the data layer talks to).
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/db/DBSQLDataSet.h"

class TSQLDataSetDouble : public TCustomSQLDataSet {
 public:
  struct TTable {
    std::vector<TFieldDef> Columns;
    std::vector<std::vector<Variant>> Rows;
  };
  // One Open: the database name, the statement (lines joined by blanks, trimmed) and the
  // parameters with their values at that moment.
  struct TExecution {
    String Database;
    String SQL;
    std::vector<std::pair<String, Variant>> Params;
  };

  using TCustomSQLDataSet::TCustomSQLDataSet;

  // Tables of the database named (ignoring case); a table under "" serves every database that
  // has none of that name.
  void SetTable(const String& database, const String& table, TTable contents) {
    fTables[{UpperCase(database), UpperCase(table)}] = std::move(contents);
  }
  TTable& Table(const String& database, const String& table) {
    return fTables[{UpperCase(database), UpperCase(table)}];
  }

  std::vector<TExecution> Executions;
  // When set, opening fails with EDatabaseError and this text, as a lost connection would.
  String FailWith;

 protected:
  void InternalInitFieldDefs() override {
    String sql;
    for (int i = 0; i < SQL().Count(); ++i) sql += (i ? u" " : u"") + Trim(SQL()[i]);
    TExecution run{DatabaseName(), sql, {}};
    for (int i = 0; i < Params().Count(); ++i) run.Params.emplace_back(Params()[i].Name(), Params()[i].Value());
    Executions.push_back(run);
    if (!FailWith.empty()) DatabaseError(FailWith);

    const String upper = UpperCase(sql);
    const int from = Pos(u" FROM ", upper), where = Pos(u" WHERE ", upper);
    if (!StartsStr(u"SELECT ", upper) || from == 0) DatabaseError(u"Statement not understood: " + sql);
    const String tableName = Trim(where ? Copy(sql, from + 6, where - from - 6) : Copy(sql, from + 6));
    const TTable& table = FindTable(tableName);

    std::vector<int> columns;
    for (const String& name : Split(Trim(Copy(sql, 8, from - 8)), u",")) {
      if (name == u"*") {
        for (size_t c = 0; c < table.Columns.size(); ++c) columns.push_back(int(c));
      } else {
        columns.push_back(ColumnIndex(table, name));
      }
    }
    std::vector<std::pair<int, Variant>> conditions;
    if (where) {
      for (const String& cond : Split(Copy(sql, where + 7), u" AND ")) {
        const int eq = Pos(u'=', cond);
        const String value = Trim(Copy(cond, eq + 1));
        if (eq == 0 || !StartsStr(u":", value)) DatabaseError(u"Condition not understood: " + cond);
        conditions.emplace_back(ColumnIndex(table, Trim(Copy(cond, 1, eq - 1))), ParamByName(Copy(value, 2)).Value());
      }
    }

    FieldDefs().Clear();
    for (int c : columns) {
      const TFieldDef& def = table.Columns[size_t(c)];
      FieldDefs().Add(def.Name, def.DataType, def.Size, def.Required);
    }
    fResult.clear();
    for (const auto& row : table.Rows) {
      bool match = true;
      for (const auto& [column, value] : conditions)
        match = match && SameText(VarToStr(row[size_t(column)]), VarToStr(value));
      if (!match) continue;
      std::vector<Variant> values;
      for (int c : columns) values.push_back(row[size_t(c)]);
      fResult.push_back(std::move(values));
    }
  }

  void LoadRows() override {
    for (const auto& row : fResult) AddRow(row);
  }

 private:
  const TTable& FindTable(const String& name) const {
    auto it = fTables.find({UpperCase(DatabaseName()), UpperCase(name)});
    if (it == fTables.end()) it = fTables.find({String(), UpperCase(name)});
    if (it == fTables.end()) DatabaseError(u"Invalid object name '" + name + u"'");
    return it->second;
  }

  static int ColumnIndex(const TTable& table, const String& name) {
    for (size_t c = 0; c < table.Columns.size(); ++c)
      if (SameText(table.Columns[c].Name, name)) return int(c);
    DatabaseError(u"Invalid column name '" + name + u"'");
  }

  // Pieces between separators (the separator matched ignoring case), each trimmed.
  static std::vector<String> Split(const String& text, const String& separator) {
    std::vector<String> parts;
    const String upper = UpperCase(text), sep = UpperCase(separator);
    size_t start = 0;
    for (;;) {
      const size_t at = upper.find(sep, start);
      parts.push_back(Trim(text.substr(start, at == String::npos ? String::npos : at - start)));
      if (at == String::npos) return parts;
      start = at + sep.size();
    }
  }

  std::map<std::pair<String, String>, TTable> fTables;
  std::vector<std::vector<Variant>> fResult;
};
