#pragma once
// A scratch database for one test: created in a fresh temporary folder by the embedded engine,
// without forced writes, with a read-write transaction and helpers to run statements.

#include <memory>

#include "platform/firebird/FBClient.h"
#include "tests/support/TempFolder.h"

class TFBTestDatabase {
 public:
  TFBTestDatabase() : fFolder("lumetrix-fb") {
    Options.Database = fFolder.Path() + u"test.fdb";
    Options.ForcedWrites = false;
    Database.Create(Options);
  }
  ~TFBTestDatabase() {
    // Statements and transactions of the test go with it; Close copes with any left.
    Database.Close();
  }

  // Runs statements in a transaction of their own, committed.
  void Run(std::initializer_list<const char16_t*> statements) {
    TFBTransaction t(Database);
    t.StartTransaction();
    for (const char16_t* sql : statements) {
      TFBStatement s(Database, t);
      s.SetSQL(sql);
      s.ExecSQL();
    }
    t.Commit();
  }

  TFBAttachOptions Options;
  TFBDatabase Database;

 private:
  TTempFolder fFolder;
};
