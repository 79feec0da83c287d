/*
 * Stores display scales and window bounds in one INI section and works out where a window opens. A
 * scale is looked up under the screen's key, then the application's, then taken from a constant.
 * Reads of scales and save switches consume a tag and writes dirty it, so tracked readers learn of
 * changes. Restoring takes the saved rectangle only when the save switch, its size and a display
 * under its centre all allow it, and otherwise centres the design's size. The shared instance is
 * made on first use and lives until the finalizer runs.
 */
#include "fmx/base/uTiScreenScales.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "base/utils/iUtils.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysStringList.h"

namespace {

// Set only once construction has succeeded, so after an exception the next Shared call tries
// again.
TiScreenScales* GShared = nullptr;

constexpr const char16_t* kSaveBoundsSuffix = u".SaveBounds";
constexpr const char16_t* kSaveBoundsOn = u"T";
constexpr const char16_t* kLeftSuffix = u".X";
constexpr const char16_t* kTopSuffix = u".Y";
constexpr const char16_t* kWidthSuffix = u".W";
constexpr const char16_t* kHeightSuffix = u".H";

bool FitsInt(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The display that holds the point; none when the point is on no display.
std::optional<fmx::TDisplay> DisplayHolding(fmx::TPoint aPoint) {
  for (int i = 0; i < fmx::Screen->DisplayCount(); ++i) {
    const fmx::TDisplay d = fmx::Screen->Displays(i);
    if (d.Bounds.Contains(aPoint)) return d;
  }
  return std::nullopt;
}

// The design's size centred on the primary display's work area, shrunk to it when larger.
fmx::TRect CentredOnWorkArea(const fmx::TRect& aDesign) {
  const fmx::TRect wa = fmx::Screen->WorkAreaRect();
  const std::int64_t w = std::clamp<std::int64_t>(std::int64_t(aDesign.Right) - aDesign.Left, 0, wa.Width());
  const std::int64_t h = std::clamp<std::int64_t>(std::int64_t(aDesign.Bottom) - aDesign.Top, 0, wa.Height());
  // A width of 800 in a work area from 0 to 1920 gives left 560 and right 1360.
  const int left = int(wa.Left + (wa.Width() - w) / 2);
  const int top = int(wa.Top + (wa.Height() - h) / 2);
  return {left, top, int(left + w), int(top + h)};
}

}  // namespace

fmx::TRect FitRectInWorkArea(const fmx::TRect& aRect, const fmx::TRect& aWorkArea) {
  // In 64 bits: a rectangle far outside may sit near the ends of the coordinate range.
  const std::int64_t w = std::clamp<std::int64_t>(std::int64_t(aRect.Right) - aRect.Left, 0, aWorkArea.Width());
  const std::int64_t h = std::clamp<std::int64_t>(std::int64_t(aRect.Bottom) - aRect.Top, 0, aWorkArea.Height());
  // Left and top edges first, then right and bottom: in a work area from 0 to 1920, a rectangle
  // from 1800 to 2200 keeps its width of 400 and ends up from 1520 to 1920. Since the size was
  // clamped before, the second step cannot push it past the left or top edge.
  std::int64_t left = std::max<std::int64_t>(aWorkArea.Left, aRect.Left);
  std::int64_t top = std::max<std::int64_t>(aWorkArea.Top, aRect.Top);
  left = std::min<std::int64_t>(left + w, aWorkArea.Right) - w;
  top = std::min<std::int64_t>(top + h, aWorkArea.Bottom) - h;
  return {int(left), int(top), int(left + w), int(top + h)};
}

// --- TiScreenScales ----------------------------------------------------------------------------

TiScreenScales::TiScreenScales(std::unique_ptr<TCustomIniFile> aIni)
    : FIni(std::move(aIni)), FScaleTag(CreateTag()), FBoundsTag(CreateTag()) {}

TiScreenScales::~TiScreenScales() = default;

TiScreenScales* TiScreenScales::Shared() {
  if (!GShared) GShared = Create<TiScreenScales>(std::unique_ptr<TCustomIniFile>(OpenIniFile(u"*P")));
  return GShared;
}

// Reads without consuming a tag, which SetScale relies on; tracked callers go through
// GetStoredScale.
TiOption<int> TiScreenScales::ReadScale(const String& aName) const {
  const int value = FIni->ReadInteger(Section, aName, MissingValue);
  return value == MissingValue ? TiOption<int>::None() : TiOption<int>::Some(value);
}

TiOption<int> TiScreenScales::GetStoredScale(const String& aName) {
  // One tag covers every scale, so a change to one screen also wakes readers of the others.
  TiAutotracking::Consume(FScaleTag);
  return ReadScale(aName);
}

int TiScreenScales::GetDefaultedScale(const String& aName) {
  int scale = 0;
  if (GetStoredScale(aName).TryUnwrap(scale)) return scale;
  if (GetStoredScale(ApplicationName).TryUnwrap(scale)) return scale;
  return DefaultScale;
}

void TiScreenScales::SetScale(const String& aName, const TiOption<int>& aScale) {
  // Compared without a tracked read: a write right after its own read would count as a change
  // of something read in the same frame.
  if (aScale == ReadScale(aName)) return;
  int scale = 0;
  if (aScale.TryUnwrap(scale))
    FIni->WriteInteger(Section, aName, scale);
  else
    FIni->DeleteKey(Section, aName);
  FScaleTag->Dirty();
}

bool TiScreenScales::GetSaveBounds(const String& aName) {
  TiAutotracking::Consume(FBoundsTag);
  return FIni->ReadString(Section, aName + kSaveBoundsSuffix, String()) == kSaveBoundsOn;
}

// Unlike SetScale it does not compare first: setting the same value again still dirties the tag.
void TiScreenScales::SetSaveBounds(const String& aName, bool aSave) {
  if (aSave)
    FIni->WriteString(Section, aName + kSaveBoundsSuffix, kSaveBoundsOn);
  else
    FIni->DeleteKey(Section, aName + kSaveBoundsSuffix);
  FBoundsTag->Dirty();
}

TiOption<fmx::TRect> TiScreenScales::GetBounds(const String& aName) {
  const int x = FIni->ReadInteger(Section, aName + kLeftSuffix, 0);
  const int y = FIni->ReadInteger(Section, aName + kTopSuffix, 0);
  const int w = FIni->ReadInteger(Section, aName + kWidthSuffix, 0);
  const int h = FIni->ReadInteger(Section, aName + kHeightSuffix, 0);
  // Missing size keys read as 0 and end here too, so a window with nothing saved gives None.
  if (w <= 0 || h <= 0) return TiOption<fmx::TRect>::None();
  // With x 2147483000 and w 1000 the sum is 2147484000, past the int limit of 2147483647, and the
  // result is None.
  const std::int64_t right = std::int64_t(x) + w, bottom = std::int64_t(y) + h;
  if (!FitsInt(right) || !FitsInt(bottom)) return TiOption<fmx::TRect>::None();
  return TiOption<fmx::TRect>::Some({x, y, int(right), int(bottom)});
}

void TiScreenScales::SetBounds(const String& aName, const TiOption<fmx::TRect>& aBounds) {
  fmx::TRect r;
  if (!aBounds.TryUnwrap(r)) {
    for (const char16_t* suffix : {kLeftSuffix, kTopSuffix, kWidthSuffix, kHeightSuffix})
      FIni->DeleteKey(Section, aName + suffix);
    return;
  }
  // The sizes in 64 bits: a rectangle spanning more than the integer range is written as it is
  // and reads back as no bounds.
  FIni->WriteString(Section, aName + kLeftSuffix, IntToStr(r.Left));
  FIni->WriteString(Section, aName + kTopSuffix, IntToStr(r.Top));
  FIni->WriteString(Section, aName + kWidthSuffix, IntToStr(std::int64_t(r.Right) - r.Left));
  FIni->WriteString(Section, aName + kHeightSuffix, IntToStr(std::int64_t(r.Bottom) - r.Top));
}

TiRestoredBounds TiScreenScales::RestoreBounds(const String& aName, const fmx::TRect& aDesignBounds) {
  fmx::TRect saved;
  // The switch is tested first, so bounds still in the file from an earlier save are ignored while
  // saving is off.
  if (GetSaveBounds(aName) && GetBounds(aName).TryUnwrap(saved) && saved.Width() <= fmx::TBitmap::MaxSize &&
      saved.Height() <= fmx::TBitmap::MaxSize) {
    // A window straddling two displays goes to the one that holds its middle.
    const fmx::TPoint centre{int((std::int64_t(saved.Left) + saved.Right) / 2),
                             int((std::int64_t(saved.Top) + saved.Bottom) / 2)};
    if (const std::optional<fmx::TDisplay> display = DisplayHolding(centre))
      return {FitRectInWorkArea(saved, display->WorkArea), true};
  }
  return {CentredOnWorkArea(aDesignBounds), false};
}

TiRestoredBounds TiScreenScales::RestoreSharedBounds(const String& aName, const fmx::TRect& aDesignBounds) {
  TiScreenScales* shared = nullptr;
  try {
    shared = Shared();
  } catch (const Exception&) {
    // A settings folder that cannot be made must not keep the window from opening.
    return {CentredOnWorkArea(aDesignBounds), false};
  }
  return shared->RestoreBounds(aName, aDesignBounds);
}

int TiScreenScales::StoredScreenCount() {
  TiAutotracking::Consume(FScaleTag);
  TiAutotracking::Consume(FBoundsTag);
  TStringList keys;
  FIni->ReadSection(Section, keys);
  std::set<String> names;
  for (int i = 0; i < keys.Count(); ++i) {
    const String key = keys[i];
    // Keys MAIN.X, Main.W, Left and application give the names MAIN and LEFT, so 2. The min covers
    // a key without a dot, where find returns npos.
    const String name = AnsiUpperCase(key.substr(0, std::min(key.find(u'.'), key.size())));
    if (name != ApplicationName) names.insert(name);
  }
  return int(names.size());
}

void TiScreenScales::ResetScreens() {
  TStringList lines;
  // The lines are a copy taken before the loop, so deleting keys does not shift what is still to
  // be visited.
  FIni->ReadSectionValues(Section, lines);
  // The equals sign is part of the comparison, so a key such as APPLICATION2 is not kept.
  const String kept = String(ApplicationName) + u"=";
  for (int i = 0; i < lines.Count(); ++i) {
    const String line = lines[i];
    // The INI file finds keys without regard to case, so "application" is the same key.
    if (AnsiSameText(line.substr(0, kept.size()), kept)) continue;
    FIni->DeleteKey(Section, line.substr(0, std::min(line.find(u'='), line.size())));
  }
  FScaleTag->Dirty();
  FBoundsTag->Dirty();
}

// FreeAndNil also clears the pointer, so a later Shared call would make a new instance.
void uTiScreenScales_Finalize() { FreeAndNil(GShared); }
