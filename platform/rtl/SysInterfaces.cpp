/*
 * Turns GUIDs into text and back, reports interfaces that lack a GUID through a replaceable
 * process-wide handler, and counts the references that decide when an interfaced object is freed.
 */
#include "platform/rtl/SysInterfaces.h"

#include <atomic>

namespace {

[[noreturn]] void DefaultMissingGUIDHandler(const String& typeName) { throw EIntfCastError(typeName + u" is missing a GUID"); }

// Constant-initialised: no static constructor runs.
std::atomic<TMissingGUIDHandler> gMissingGUIDHandler{&DefaultMissingGUIDHandler};

}  // namespace

void SysGUIDDetail::InvalidGUIDLiteral() { throw EConvertError(u"Invalid GUID literal"); }

String GUIDToString(const TGUID& guid) {
  String s = u"{" + IntToHex(guid.D1, 8) + u"-" + IntToHex(guid.D2, 4) + u"-" + IntToHex(guid.D3, 4) + u"-";
  for (int i = 0; i < 8; ++i) {
    // The dash after two bytes splits D4 into groups of 4 and 12 digits.
    if (i == 2) s += u'-';
    s += IntToHex(guid.D4[i], 2);
  }
  return s + u"}";
}

TGUID StringToGUID(const String& text) {
  TGUID guid;
  if (!TryParseGUID(std::u16string_view(text), guid)) throw EConvertError(u"'" + text + u"' is not a valid GUID value");
  return guid;
}

TMissingGUIDHandler SetMissingGUIDHandler(TMissingGUIDHandler handler) {
  // Null is swapped for the default, so the stored pointer is never null and RaiseMissingGUID can
  // call it unchecked.
  return gMissingGUIDHandler.exchange(handler ? handler : &DefaultMissingGUIDHandler);
}

TMissingGUIDHandler GetMissingGUIDHandler() { return gMissingGUIDHandler.load(); }

void RaiseMissingGUID(const String& typeName) {
  GetMissingGUIDHandler()(typeName);
  DefaultMissingGUIDHandler(typeName);  // the handler returned
}

// --- TInterfacedObject ---------------------------------------------------------------------

int TInterfacedObject::QueryInterface(const TGUID&, TInterfaceCaster caster, void** out) {
  return QueryInterfaceByCast(this, caster, out);
}

int TInterfacedObject::_AddRef() { return fRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

int TInterfacedObject::_Release() {
  // fetch_sub returns the old value, so 1 means the last reference went. Acquire-release ordering
  // lets the freeing thread see what other threads wrote before their releases.
  const int count = fRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) {
    KillAliveToken();
    Free();
  }
  return count;
}

void TInterfacedObject::BeforeDestruction() {
  // The last _Release arrives here with the count at 0 and passes.
  if (RefCount() != 0) throw EInvalidPointer(u"Invalid pointer operation");
}
