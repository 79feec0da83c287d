// The middleware's simple client: who asks (user name, password, token, location, data, state
// id) and the transport it asks through. Request sends one call with those credentials and gives
// the one value that comes back.
//
// The transport is not owned; a caller may swap it for a pooled connection's transport for one
// call and put it back. The password lives in a TSecret and goes to the transport only as that
// holder: no text this client builds contains it.
#pragma once

#include <vector>

#include "platform/db/DBVariant.h"
#include "platform/rtl/SysSecret.h"
#include "platform/middleware/MWRequest.h"
#include "platform/rtl/SysObjects.h"

class TMWSimpleClient : public TComponent {
 public:
  explicit TMWSimpleClient(TComponent* owner = nullptr) : TComponent(owner) {}

  const String& UserName() const { return fUserName; }
  void SetUserName(const String& value) { fUserName = value; }
  const TSecret& Password() const { return fPassword; }
  void SetPassword(const String& value) { fPassword.Assign(value); }
  // From another holder, without the text passing through a plain string.
  void SetPassword(const TSecret& value) { fPassword = value; }
  const String& Token() const { return fToken; }
  void SetToken(const String& value) { fToken = value; }
  const String& Location() const { return fLocation; }
  void SetLocation(const String& value) { fLocation = value; }
  const Variant& Data() const { return fData; }
  void SetData(const Variant& value) { fData = value; }
  const String& StateID() const { return fStateID; }
  void SetStateID(const String& value) { fStateID = value; }

  IMWRequestTarget* Transport() const { return fTransport; }
  void SetTransport(IMWRequestTarget* transport) { fTransport = transport; }

  // Copies user name, password, token, location, data and state id; the transport stays.
  void AssignFrom(const TMWSimpleClient& source);
  // Wipes the password and empties the user name.
  void ClearCredentials();

  // The transport's reply; raises EMWException(MWRequestErrorCode, "No transport.") without one,
  // and passes on what the transport raises.
  Variant Request(const String& service, const String& version, const String& function,
                  const std::vector<Variant>& args);

 private:
  String fUserName;
  TSecret fPassword;
  String fToken;
  String fLocation;
  Variant fData;
  String fStateID;
  IMWRequestTarget* fTransport = nullptr;
};
