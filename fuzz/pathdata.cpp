// SVG path data from arbitrary bytes: parsing may only fail with EPathDataError, and a parsed
// path written back as text must read back as the same points.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fmx/draw/FmxPathData.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool Close(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  fmx::TPathData path;
  try {
    path.SetPathString(text);
  } catch (const fmx::EPathDataError&) {
    Check(path.IsEmpty());  // a failed parse leaves the path untouched
    return 0;
  }
  for (const fmx::TPathPoint& p : path.Points()) Check(std::isfinite(p.Point.X) && std::isfinite(p.Point.Y));
  const String written = path.Data();
  fmx::TPathData again;
  again.SetPathString(written);  // must not throw: the text is our own
  Check(again.Count() == path.Count());
  for (int i = 0; i < path.Count(); ++i) {
    Check(again[i].Kind == path[i].Kind);
    Check(Close(again[i].Point.X, path[i].Point.X) && Close(again[i].Point.Y, path[i].Point.Y));
  }
  const fmx::TRectF bounds = path.GetBounds();
  Check(!(bounds.Left > bounds.Right) && !(bounds.Top > bounds.Bottom));
  return 0;
}
