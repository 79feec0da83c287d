/*
 * Sends requests through a client to a recording transport and checks what arrives there. The
 * client adds its stored user name, token, location, data and state to each request as a context,
 * and hands the password over apart from these texts in a holder. The transport is set from
 * outside and is needed before the first request. Copying one client to another takes over these
 * fields but leaves each with its own transport.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/middleware/MWSimpleClient.h"

namespace {

// Keeps what a request carried: the context's texts as they were and the password holder's text.
class TMWClientRecorder : public IMWRequestTarget {
 public:
  Variant Request(const TMWRequestContext& context, const String& service, const String& version,
                  const String& function, const std::vector<Variant>& args) override {
    // Recorded before the failure below can be raised, so even a refused request leaves its
    // contents behind.
    Texts = {context.UserName, context.Token, context.Location, VarToStr(context.Data),
             context.StateID,  service,       version,          function};
    // An absent holder is kept as no value, which a test can tell from a holder with an empty
    // password.
    Password = context.Password ? std::optional<String>(context.Password->Reveal()) : std::nullopt;
    Args = args;
    // Set by a test to see how the client passes on an error from the transport.
    if (Failure) throw EMWServerException(4711, u"refused");
    return Variant(u"reply");
  }

  std::vector<String> Texts;
  std::optional<String> Password;
  std::vector<Variant> Args;
  bool Failure = false;
};

// Must not occur in the other texts the tests send, or the search for it in the recorded texts
// would find it by coincidence.
const String kMWClientPassword = u"Sesame-42";

void MWClientFill(TMWSimpleClient& client) {
  client.SetUserName(u"alice");
  client.SetPassword(kMWClientPassword);
  client.SetToken(u"tok");
  client.SetLocation(u"*");
  // A number, so the recorder shows it as the text 7 while the client's own property still gives
  // the Variant.
  client.SetData(Variant(7));
  client.SetStateID(u"state-1");
}

}  // namespace

TEST(MWSimpleClient, RequestWithoutTransportIsARequestError) {
  TMWSimpleClient client;
  try {
    // Without a transport the call raises an error before anything is sent, instead of returning
    // an empty reply.
    client.Request(u"KBMMW_QUERY", u"kbmMW_1.0", u"QARN-FETCH", {});
    ADD_FAILURE() << "no error";
  } catch (const EMWException& e) {
    EXPECT_EQ(e.Code(), MWRequestErrorCode);
    EXPECT_EQ(e.Message(), u"No transport.");
  }
}

TEST(MWSimpleClient, RequestCarriesTheCredentialsAndThePasswordOnlyInItsHolder) {
  TMWSimpleClient client;
  TMWClientRecorder transport;
  client.SetTransport(&transport);
  MWClientFill(client);

  const Variant reply = client.Request(u"KBMMW_QUERY", u"kbmMW_1.0", u"QARN-FETCH|DB", {Variant(1), Variant(u"x")});
  EXPECT_EQ(reply, Variant(u"reply"));
  EXPECT_EQ(transport.Texts, (std::vector<String>{u"alice", u"tok", u"*", u"7", u"state-1", u"KBMMW_QUERY",
                                                  u"kbmMW_1.0", u"QARN-FETCH|DB"}));
  EXPECT_EQ(transport.Args, (std::vector<Variant>{Variant(1), Variant(u"x")}));
  ASSERT_TRUE(transport.Password.has_value());
  EXPECT_EQ(*transport.Password, kMWClientPassword);
  // Searches every recorded text, so a password copied into the context or the call's own texts
  // would be noticed.
  for (const String& text : transport.Texts) EXPECT_EQ(text.find(kMWClientPassword), String::npos) << ToUtf8(text);

  // Clears user name and password but keeps the token, so later requests still carry it.
  client.ClearCredentials();
  EXPECT_EQ(client.UserName(), u"");
  EXPECT_TRUE(client.Password().IsEmpty());
  EXPECT_EQ(client.Token(), u"tok");
  client.Request(u"S", u"V", u"F", {});
  EXPECT_FALSE(transport.Password.has_value());  // no password: no holder

  transport.Failure = true;
  // The transport's exception reaches the caller with its type intact, not wrapped in a general
  // request error.
  EXPECT_THROW(client.Request(u"S", u"V", u"F", {}), EMWServerException);
}

TEST(MWSimpleClient, AssignFromCopiesCredentialsButNotTheTransport) {
  TMWSimpleClient source;
  TMWSimpleClient target;
  TMWClientRecorder sourceTransport, targetTransport;
  source.SetTransport(&sourceTransport);
  target.SetTransport(&targetTransport);
  MWClientFill(source);

  target.AssignFrom(source);
  // The source is changed after the copy, so the checks below hold only if the target has a
  // password and user name of its own.
  source.SetPassword(u"changed later");
  source.ClearCredentials();
  EXPECT_EQ(target.Transport(), &targetTransport);
  EXPECT_EQ(target.UserName(), u"alice");
  EXPECT_EQ(target.Password().Reveal(), kMWClientPassword);
  EXPECT_EQ(target.Token(), u"tok");
  EXPECT_EQ(target.Location(), u"*");
  EXPECT_EQ(target.Data(), Variant(7));
  EXPECT_EQ(target.StateID(), u"state-1");

  // Copying over fields that were set: an empty source empties them.
  TMWSimpleClient blank;
  // Empty fields are copied too; skipping them would leave alice's password in the target.
  target.AssignFrom(blank);
  EXPECT_EQ(target.UserName(), u"");
  EXPECT_TRUE(target.Password().IsEmpty());
  EXPECT_TRUE(target.Data().IsEmpty());
}
