// The data layer on an embedded Firebird database: 10,000 rows fetched through one fetch request
// of a query dataset (served by the in-process server, the result set streamed and loaded), and
// 1,000 changed rows posted as one request (statements generated from the changes, bound, run in
// one transaction, accepted), each beside the same work done with the access layer's plain
// statements in the same run. Goal: at least 0.5 of the plain statements' throughput.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/BenchReporter.h"
#include "data/iTqarnMWQuery.h"
#include "data/idmMWLocal.h"

namespace {

constexpr int kRows = 10000;
// Must not exceed kRows: both post benchmarks change the patients 1 to kPosted, and a smaller
// table would hold fewer rows than their rate counts.
constexpr int kPosted = 1000;

// The table is filled and committed before the server learns of the database. Datasets made by
// Query keep a pointer to Pool, so they must be gone before this object is.
struct TBenchDatabase {
  std::filesystem::path Folder;
  TFBDatabase Database;
  TMWClientConnectionPool Pool{nullptr};

  TBenchDatabase() {
    // The process id in the name keeps runs side by side in separate folders.
    Folder = std::filesystem::temp_directory_path() / ("lumetrix-bench-db-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder / "lock");
    // The engine's lock files in a folder of the run's own, before its first use.
    ::setenv("FIREBIRD_LOCK", (Folder / "lock").c_str(), 0);
    TFBAttachOptions options;
    options.Database = FromUtf8((Folder / "bench.fdb").string());
    options.ForcedWrites = false;
    Database.Create(options);
    // Run commits on its own, so the table exists before the transaction of the inserts starts.
    Run(u"CREATE TABLE PATIENT (PATIENTID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), AMOUNT NUMERIC(18,4), "
        u"VISITED TIMESTAMP)");
    TFBTransaction t(Database);
    t.StartTransaction();
    TFBStatement insert(Database, t);
    insert.SetSQL(u"insert into PATIENT values (:ID, :NAME, :AMOUNT, :VISITED)");
    for (int i = 1; i <= kRows; ++i) {
      insert.ParamByName(u"ID").AsInteger(i);
      insert.ParamByName(u"NAME").AsString(u"Patient number " + IntToStr(i));
      insert.ParamByName(u"AMOUNT").AsCurrency(Currency::FromRaw(std::int64_t(i) * 12345));
      // Days with a fraction: .5 is noon and 1/1440 a minute, so row 60 gets 13:00. The divisor
      // must stay a double, since integer division would give 0 for the first 1,439 rows.
      insert.ParamByName(u"VISITED").AsDateTime(46000.5 + i / 1440.0);
      insert.ExecSQL();
    }
    t.Commit();
    iTqarnMWQuery_Initialize();
    auto server = std::make_unique<TdmMWLocal>(nullptr);
    // Query selects the database by this same name, so the two must change together.
    server->RegisterDatabase(u"Bench", Database);
    iMWLocalServer = std::move(server);
  }
  ~TBenchDatabase() {
    // The units end while the database is still open, and it closes before its folder is deleted.
    // The error_code overload keeps a failed deletion from throwing out of the destructor.
    iTqarnMWQuery_Finalize();
    iTqarnMWClient_Finalize();
    Database.Close();
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }
  void Run(const String& sql) {
    TFBTransaction t(Database);
    t.StartTransaction();
    TFBStatement s(Database, t);
    s.SetSQL(sql);
    s.ExecSQL();
    t.Commit();
  }
  std::unique_ptr<TqarnBaseQuery> Query(const String& sql) {
    auto q = std::make_unique<TqarnBaseQuery>(nullptr);
    q->SetDatabase(u"Bench");
    q->SetConnectionPool(&Pool);
    q->SetiLoadFieldDefs(true);
    q->SetiTableName(u"PATIENT");
    q->SetiKeyFields(u"PATIENTID");
    q->SetSQLText(sql);
    return q;
  }
};

// Made on first use and ended by main, before the engine shuts down at exit.
std::unique_ptr<TBenchDatabase> gBench;
TBenchDatabase& Bench() {
  if (!gBench) gBench = std::make_unique<TBenchDatabase>();
  return *gBench;
}

void BM_FetchRequest(benchmark::State& state) {
  auto q = Bench().Query(u"select * from PATIENT");
  for (auto _ : state) {
    // Without the close, Open would find the dataset already open from the round before and there
    // would be no new fetch to time.
    q->Close();
    q->Open();
    // An error makes the reporter drop the run, so Counter gives 0 and main prints no ratio for
    // it.
    if (q->RecordCount() != kRows) state.SkipWithError("wrong row count");
  }
  // The library multiplies the count by the iterations and divides by the run's CPU time, its
  // default without UseRealTime: 10,000 rows at 20 ms each time give 500,000 rows/s.
  state.counters["rows_per_s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FetchRequest)->Unit(benchmark::kMillisecond);

void BM_FetchPlain(benchmark::State& state) {
  TFBDatabase& db = Bench().Database;
  for (auto _ : state) {
    TFBTransaction t(db);
    t.StartTransaction({true});
    TFBStatement s(db, t);
    s.SetSQL(u"select * from PATIENT");
    s.Open();
    int rows = 0;
    // Keeping the rows gives the plain side the cost of holding the whole result, as the dataset
    // does. Freeing them at the end of the round is timed too.
    std::vector<std::vector<Variant>> kept;
    kept.reserve(kRows);
    while (s.Next()) {
      kept.push_back(s.Row());
      ++rows;
    }
    t.Commit();
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  state.counters["rows_per_s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FetchPlain)->Unit(benchmark::kMillisecond);

void BM_PostRequest(benchmark::State& state) {
  auto q = Bench().Query(u"select * from PATIENT where PATIENTID <= " + IntToStr(kPosted));
  int round = 0;
  for (auto _ : state) {
    // Reloading and editing stay untimed, so the figure covers the post request alone. The round
    // number gives the rows a text that differs from the previous round's, so there are changes to
    // send.
    state.PauseTiming();
    q->Close();
    q->Open();
    ++round;
    for (q->First(); !q->Eof(); q->Next()) {
      q->Edit();
      q->FieldByName(u"NAME").SetAsString(u"Changed " + IntToStr(round));
      q->Post();
    }
    state.ResumeTiming();
    // The request borrows the dataset through a raw pointer; q keeps ownership and is used again
    // in the next round.
    iMWPostClient->MultiPost({q.get()}, false);
  }
  state.counters["rows_per_s"] = benchmark::Counter(double(kPosted), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PostRequest)->Unit(benchmark::kMillisecond);

void BM_PostPlain(benchmark::State& state) {
  TFBDatabase& db = Bench().Database;
  int round = 0;
  for (auto _ : state) {
    ++round;
    TFBTransaction t(db);
    t.StartTransaction();
    TFBStatement s(db, t);
    // Set once a round; the loop then only binds new values and executes. Setting up the statement
    // and the commit both count in the time.
    s.SetSQL(u"update PATIENT set NAME = :NAME where PATIENTID = :ID");
    for (int i = 1; i <= kPosted; ++i) {
      s.ParamByName(u"NAME").AsString(u"Plain " + IntToStr(round));
      s.ParamByName(u"ID").AsInteger(i);
      s.ExecSQL();
    }
    t.Commit();
  }
  state.counters["rows_per_s"] = benchmark::Counter(double(kPosted), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PostPlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names are put together here, as "BM_" + "Fetch" + "Request". A renamed benchmark is no
  // longer found, its counter reads 0 and its line is left out without a message.
  for (const char* what : {"Fetch", "Post"}) {
    const double viaRequest = reporter.Counter(std::string("BM_") + what + "Request", "rows_per_s");
    const double plain = reporter.Counter(std::string("BM_") + what + "Plain", "rows_per_s");
    // Also keeps out a pair of which a command-line filter ran only one half, and a division by
    // zero.
    if (viaRequest > 0 && plain > 0) {
      RecordGoal(std::string(what) + " through one request >= 0.5 of the plain statements", viaRequest / plain >= 0.5);
      std::printf("%s through one request: %.0f rows/s, %.2f of the plain statements' %.0f rows/s (goal >= 0.5)\n",
                  what[0] == 'F' ? "fetch of 10,000 rows" : "post of 1,000 changed rows", viaRequest,
                  viaRequest / plain, plain);
    }
  }
  gBench.reset();
  benchmark::Shutdown();
  return 0;
}
