// The middleware's request seam: a client sends (service, version, function, arguments) to a
// request target and gets one value back. A target is either a transport to a remote server or an
// in-process server; both take the same arguments and give the same replies, so the code above
// them has one path. Failures are EMWException with the middleware's error code.
#pragma once

#include <vector>

#include "platform/db/DBVariant.h"
#include "platform/rtl/SysSecret.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"

// A request failure: the middleware's error code and its message.
class EMWException : public Exception {
 public:
  EMWException(int code, String message) : Exception(std::move(message)), fCode(code) {}
  String ClassName() const override { return u"EMWException"; }
  int Code() const { return fCode; }

 private:
  int fCode;
};

// A failure the serving side reports: a request it cannot answer, an argument it cannot read.
class EMWServerException : public EMWException {
 public:
  using EMWException::EMWException;
  String ClassName() const override { return u"EMWServerException"; }
};

// A transport whose connection failed: it can serve no further request, and whether the server
// ran the one that failed is not known. The connection is best dropped from its pool.
class EMWConnectionLost : public EMWException {
 public:
  using EMWException::EMWException;
  String ClassName() const override { return u"EMWConnectionLost"; }
};

// A server that did not answer in time: the connection was cut, and a second try would wait as
// long again.
class EMWTimeout : public EMWConnectionLost {
 public:
  using EMWConnectionLost::EMWConnectionLost;
  String ClassName() const override { return u"EMWTimeout"; }
};

// The code of every failure of the request layer itself.
inline constexpr int MWRequestErrorCode = 100000;

// Who asks: what a client sends along with every request. The password stays in its holder and
// is never part of a text that could be traced or logged.
struct TMWRequestContext {
  String UserName;
  const TSecret* Password = nullptr;  // nil: none
  String Token;
  String Location;
  Variant Data;
  String StateID;
};

class IMWRequestTarget {
 public:
  virtual ~IMWRequestTarget() = default;
  // The reply of one request; raises EMWException (or a descendant) when it fails.
  virtual Variant Request(const TMWRequestContext& context, const String& service, const String& version,
                          const String& function, const std::vector<Variant>& args) = 0;
};
