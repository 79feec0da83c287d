// The packed parameter text reader on arbitrary texts: no crash, no read out of bounds; a text it
// reads is written again and reads back to what writes the same text.
#include <cstddef>
#include <cstdint>

#include "data/iTqarnMWClient.h"
#include "platform/middleware/MWParamText.h"

namespace {

// The items' names, so the reader finds its parameters and gets past the lookup.
void DeclareNames(const String& text, TParams& params) {
  if (text.size() <= 1) return;
  for (const String& item : MWSplitQuoted(text, u'"', u';')) {
    size_t end = 0;
    while (end < item.size() && item[end] != u',' && item[end] != u'=') ++end;
    const String name = item.substr(0, end);
    if (!name.empty() && !params.FindParam(name)) params.CreateParam(ftUnknown, name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  String text;
  for (std::size_t i = 0; i + 1 < size; i += 2) text += Char(data[i] | (data[i + 1] << 8));
  (void)MaskPackedParamValues(text);
  TParams params;
  try {
    DeclareNames(text, params);
    UnpackParams(text, params);
  } catch (const Exception&) {
    return 0;
  }
  const String packed = PackParams(params);
  TParams again;
  for (int i = 0; i < params.Count(); ++i) again.CreateParam(ftUnknown, params[i].Name());
  UnpackParams(packed, again);
  // Written text is a fixed point: what was read writes the same text again.
  if (PackParams(again) != packed) __builtin_trap();
  return 0;
}
