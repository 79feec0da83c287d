// A stand-in query server for the client tests: it answers fetch requests from tables held in
// memory, keyed by SQL text, and records every request it is sent, with who sent it and which
// connection carried it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "data/iTqarnMWClient.h"
#include "data/iTqarnMWQuery.h"
#include "platform/db/DBStreamFormat.h"
#include "platform/middleware/MWConnectionPool.h"

struct TRecordedRequest {
  String UserName, Password, Service, Version, Function;
  std::vector<Variant> Args;
};

struct TMWTestServerState {
  std::map<String, TDataPacket> Tables;  // by trimmed SQL text
  std::vector<TRecordedRequest> Requests;
  // When set, the reply instead of the answer built from Tables.
  std::function<Variant(const std::vector<Variant>& args)> Reply;
  // When set, the request fails with it.
  String FailWith;

  Variant Answer(const TMWRequestContext& context, const String& service, const String& version, const String& function,
                 const std::vector<Variant>& args) {
    Requests.push_back(
        {context.UserName, context.Password ? context.Password->Reveal() : String(), service, version, function, args});
    if (!FailWith.empty()) throw EMWException(42, FailWith);
    if (Reply) return Reply(args);
    TBinaryStreamFormat format;
    std::vector<Variant> results;
    for (const Variant& item : args) {
      const bool loadDefs = item.Items().at(0).ToBoolean();
      TDataPacket packet = Tables.at(Trim(VarToStr(item.Items().at(1))));
      packet.HasDefinitions = loadDefs;
      if (!loadDefs) packet.FieldDefs.clear();
      results.push_back(Variant::FromBytes(format.Write(packet)));
    }
    return Variant::FromArray(std::move(results));
  }
};

class TMWTestTransport : public IMWRequestTarget {
 public:
  explicit TMWTestTransport(std::shared_ptr<TMWTestServerState> state) : fState(std::move(state)) {}
  Variant Request(const TMWRequestContext& context, const String& service, const String& version,
                  const String& function, const std::vector<Variant>& args) override {
    return fState->Answer(context, service, version, function, args);
  }

 private:
  std::shared_ptr<TMWTestServerState> fState;
};

class TMWTestLocalServer : public IiMWLocalServer {
 public:
  TMWTestLocalServer(std::shared_ptr<TMWTestServerState> state, String database)
      : fState(std::move(state)), fDatabase(std::move(database)) {}
  bool ServesDatabase(const String& database) override {
    Asked.push_back(database);
    return SameText(database, fDatabase);
  }
  Variant Request(const TMWRequestContext& context, const String& service, const String& version,
                  const String& function, const std::vector<Variant>& args) override {
    return fState->Answer(context, service, version, function, args);
  }
  std::vector<String> Asked;

 private:
  std::shared_ptr<TMWTestServerState> fState;
  String fDatabase;
};

// A trace hook that keeps what it hears as "kind|sql|params" lines.
class TRecordingTrace : public IiMWTraceHook {
 public:
  void Trace(const String& kind, const String& sql, const String& packed) override {
    Lines.push_back(kind + u"|" + sql + u"|" + packed);
  }
  std::vector<String> Lines;
};

// Start-up of the data units around each test, a pool with one connection to the test server,
// and the unit settings put back afterwards.
class TMWClientFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    iTqarnMWQuery_Initialize();
    Server = std::make_shared<TMWTestServerState>();
    Pool = std::make_unique<TMWClientConnectionPool>(nullptr);
    Pool->AddConnection(std::make_unique<TMWTestTransport>(Server));
  }
  void TearDown() override {
    iTqarnMWQuery_Finalize();
    iTqarnMWClient_Finalize();
    iMWLocation = u"*";
  }

  // A query over the test server's pool, with the given statement.
  std::unique_ptr<TqarnBaseQuery> MakeQuery(const String& name, const String& sql) {
    auto query = std::make_unique<TqarnBaseQuery>(nullptr);
    query->SetName(name);
    query->SetConnectionPool(Pool.get());
    query->SetSQLText(sql);
    return query;
  }

  static TDataPacket Packet(std::vector<TFieldDef> defs, std::vector<std::vector<Variant>> rows) {
    TDataPacket packet;
    packet.HasDefinitions = true;
    packet.FieldCount = int(defs.size());
    packet.FieldDefs = std::move(defs);
    packet.Rows = std::move(rows);
    return packet;
  }

  std::shared_ptr<TMWTestServerState> Server;
  std::unique_ptr<TMWClientConnectionPool> Pool;
};
