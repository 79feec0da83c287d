/*
 * Gathers the stored credentials into a fresh context for each call and forwards it to the
 * transport, whose reply or exception goes straight back to the caller.
 */
#include "platform/middleware/MWSimpleClient.h"

void TMWSimpleClient::AssignFrom(const TMWSimpleClient& source) {
  if (&source == this) return;
  fUserName = source.fUserName;
  fPassword = source.fPassword;
  fToken = source.fToken;
  fLocation = source.fLocation;
  fData = source.fData;
  fStateID = source.fStateID;
}

void TMWSimpleClient::ClearCredentials() {
  fPassword.Wipe();
  fUserName.clear();
}

Variant TMWSimpleClient::Request(const String& service, const String& version, const String& function,
                                 const std::vector<Variant>& args) {
  if (!fTransport) throw EMWException(MWRequestErrorCode, u"No transport.");
  TMWRequestContext context;
  context.UserName = fUserName;
  // Points at this client's own holder instead of copying the password, so the pointer must not be
  // used after the client is gone.
  context.Password = fPassword.IsEmpty() ? nullptr : &fPassword;
  context.Token = fToken;
  context.Location = fLocation;
  context.Data = fData;
  context.StateID = fStateID;
  return fTransport->Request(context, service, version, function, args);
}
