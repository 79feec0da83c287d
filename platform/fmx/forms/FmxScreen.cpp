/*
 * Answers questions about the displays and keeps the lists of existing forms and open popups. Each
 * display query takes a fresh list from the platform; the lookups that must return a display get
 * theirs from CurrentDisplays, which holds at least one entry, and those by point or rectangle
 * fall back to Nearest when no display matches. The form and popup lists hold pointers they do not
 * own, in order of entry. An entry has to be removed before its object goes, because ActiveForm
 * calls through the stored root.
 */
#include "platform/fmx/forms/FmxScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fmx/core/FmxRoot.h"
#include "platform/rtl/SysExceptions.h"

namespace fmx {

// The slot has no data of its own: the TScreen behind it is made by the first Get, so it can be
// used while other globals are still being initialised.
TScreenSlot Screen;

namespace {

// Squared distance from a point to a rectangle (0 inside); right and bottom are exclusive.
double DistanceSquared(const TRect& r, double x, double y) {
  // The last column inside is Right - 1, so x = 1920 beside a display spanning 0 to 1920 is at
  // distance 1, not 0.
  const double dx = x < r.Left ? r.Left - x : (x >= r.Right ? x - (r.Right - 1) : 0);
  const double dy = y < r.Top ? r.Top - y : (y >= r.Bottom ? y - (r.Bottom - 1) : 0);
  return dx * dx + dy * dy;
}

long long OverlapArea(const TRect& a, const TRect& b) {
  // Zero or negative when the rectangles touch or lie apart. Both sides are tested, since two
  // negative ones would multiply to a positive area.
  const long long w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const long long h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Needs a non-empty list. The strict comparison keeps the earlier display when two are equally
// near.
TDisplay Nearest(const std::vector<TDisplay>& displays, double x, double y) {
  const TDisplay* best = &displays.front();
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const TDisplay& d : displays) {
    const double distance = DistanceSquared(d.Bounds, x, y);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &d;
    }
  }
  return *best;
}

// Starts from the first display, not from an empty rectangle, which would pull the origin into the
// result. Displays spanning -1280 to 0 and 0 to 1920 unite to -1280 to 1920. The list must not be
// empty.
TRect United(const std::vector<TDisplay>& displays, bool workAreas) {
  TRect r = workAreas ? displays.front().WorkArea : displays.front().Bounds;
  for (const TDisplay& d : displays) {
    const TRect& b = workAreas ? d.WorkArea : d.Bounds;
    r = {std::min(r.Left, b.Left), std::min(r.Top, b.Top), std::max(r.Right, b.Right), std::max(r.Bottom, b.Bottom)};
  }
  return r;
}

// Picks the screen's entry of `form`.
auto EntryOf(const TCommonCustomForm* form) {
  return [form](const auto& entry) { return entry.Form == form; };
}

// The platform promises a display; a platform that breaks it gets the headless default.
std::vector<TDisplay> CurrentDisplays() {
  std::vector<TDisplay> displays = Platform().Displays();
  if (displays.empty()) displays.push_back({0, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1, FallbackDisplayName(0)});
  return displays;
}

}  // namespace

// --- Displays ----------------------------------------------------------------------------------

int TScreen::DisplayCount() const { return int(Platform().Displays().size()); }

TDisplay TScreen::Displays(int index) const {
  // The platform's own list without the headless default, so the valid indexes match DisplayCount.
  const std::vector<TDisplay> displays = Platform().Displays();
  if (index < 0 || index >= int(displays.size()))
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return displays[size_t(index)];
}

TDisplay TScreen::PrimaryDisplay() const {
  const std::vector<TDisplay> displays = CurrentDisplays();
  for (const TDisplay& d : displays)
    if (d.Primary) return d;
  return displays.front();
}

TDisplay TScreen::DisplayFromPoint(TPoint p) const {
  const std::vector<TDisplay> displays = CurrentDisplays();
  // Where displays overlap, as mirrored ones do, the first in the platform's order wins.
  for (const TDisplay& d : displays)
    if (d.Bounds.Contains(p)) return d;
  return Nearest(displays, p.X, p.Y);
}

TDisplay TScreen::DisplayFromPoint(TPointF p) const {
  // Rounds down rather than towards zero: -0.5 belongs to pixel -1, on a display left of the
  // origin, where a plain cast would give 0.
  return DisplayFromPoint(TPoint{int(std::floor(p.X)), int(std::floor(p.Y))});
}

TDisplay TScreen::DisplayFromRect(const TRect& r) const {
  const std::vector<TDisplay> displays = CurrentDisplays();
  const TDisplay* best = nullptr;
  // Starting at 0 with a strict comparison means that an empty rectangle matches no display and
  // goes to Nearest, and that equal shares go to the earlier display.
  long long bestArea = 0;
  for (const TDisplay& d : displays) {
    const long long area = OverlapArea(d.Bounds, r);
    if (area > bestArea) {
      bestArea = area;
      best = &d;
    }
  }
  if (best) return *best;
  // Converting before the addition avoids integer overflow and keeps the half: 0 and 5 give a
  // centre of 2.5.
  return Nearest(displays, (double(r.Left) + r.Right) / 2, (double(r.Top) + r.Bottom) / 2);
}

TRect TScreen::DesktopRect() const { return United(CurrentDisplays(), false); }
TRect TScreen::DesktopWorkAreaRect() const { return United(CurrentDisplays(), true); }

// --- Forms -------------------------------------------------------------------------------------

TCommonCustomForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return fForms[size_t(index)].Form;
}

TCommonCustomForm* TScreen::ActiveForm() const {
  for (const TFormEntry& f : fForms)
    if (f.Root->Active()) return f.Form;
  return nullptr;
}

TCustomPopupForm* TScreen::PopupForms(int index) const {
  if (index < 0 || index >= PopupFormCount())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return fPopups[size_t(index)];
}

void TScreen::AddForm(TCommonCustomForm* form, const TRoot& root) {
  // Adding a listed form again keeps its first entry and root. Only the root's address is stored.
  if (form && std::none_of(fForms.begin(), fForms.end(), EntryOf(form))) fForms.push_back({form, &root});
}

void TScreen::RemoveForm(TCommonCustomForm* form) {
  // Removing a form that is not listed changes nothing; the forms behind a removed one move down
  // an index.
  fForms.erase(std::remove_if(fForms.begin(), fForms.end(), EntryOf(form)), fForms.end());
}

void TScreen::AddPopup(TCustomPopupForm* popup) {
  if (popup && std::find(fPopups.begin(), fPopups.end(), popup) == fPopups.end()) fPopups.push_back(popup);
}

void TScreen::RemovePopup(TCustomPopupForm* popup) {
  fPopups.erase(std::remove(fPopups.begin(), fPopups.end(), popup), fPopups.end());
}

// --- The global screen ---------------------------------------------------------------------------

TScreen& TScreenSlot::Get() const {
  // Never destroyed: forms leave the list while they go, whenever that is.
  static TScreen* const screen = new TScreen;
  // The static is initialised once, even if several threads make the first call together.
  return *screen;
}

}  // namespace fmx
