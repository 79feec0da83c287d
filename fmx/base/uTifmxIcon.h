// The framework's vector icon: one of the built-in icons, or a path given as SVG path data, drawn
// in a colour of the theme. The icon is a control holding a path shape; the fit mode decides
// whether the path is scaled to the control or drawn at its native size, centred on whole
// pixels. The colour follows the theme through the "Icon color" autorun. Main thread only.
#pragma once

#include <cstdint>

#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxAppearance.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/rtl/SysRtti.h"

enum class TifmxIconName : std::uint8_t {
  Custom, StepUp, StepDown, Checkmark, DropdownArrow, EditActionArrow, Help, Search, Settings, Clear, Clock,
  Close, Download, Key, TimeClockBreak, Timesheet, Patient, GoToPatient, Print, AndPrint, Screen, MultiBook,
  CirclePlus, CircleX, OpenExternal, Info, InfoOutline, Warning, Error, UrgentNormal, UrgentMedium, Urgent,
  Invalid, WindowClose, WindowMinimize, WindowMaximize, WindowRestore, Exchange, Refresh, Tasks, Video,
  PlayVideo
};
inline constexpr int TifmxIconNameCount = int(TifmxIconName::PlayVideo) + 1;

// Contain scales the path to the icon; None draws it at its native size; ScaleDown draws it at
// its native size unless the icon is smaller, and then scales it.
enum class TifmxIconFit : std::uint8_t { Contain, None, ScaleDown };

struct TifmxIconData {
  String PathDataString;  // SVG path data; empty for Custom
  fmx::TSizeF NativeSize;  // the square the path was drawn in; 0 x 0 when it has none
};

const TEnumInfo& TifmxIconNameInfo();
const TEnumInfo& TifmxIconFitInfo();

class TifmxIcon : public fmx::TControl, public IifmxHasAccessibleText, public IifmxHasAccessibleControlType {
 public:
  explicit TifmxIcon(TComponent* aOwner);
  ~TifmxIcon() override;
  // PrimaryColor, IconName, Fit, PathString.
  static const TPublishedClass& PublishedClass();

  // The built-in path of a name and the square it was drawn in.
  static TifmxIconData GetPathData(TifmxIconName aIconName);

  // The colour used while PrimaryColor is Custom. Reads are tracked; a write dirties only on a
  // change, which runs the colour autorun again.
  fmx::TAlphaColor CustomPrimaryColor() const { return FCustomPrimaryColor; }
  void SetCustomPrimaryColor(fmx::TAlphaColor aValue) { FCustomPrimaryColor.TrySetValue(aValue); }
  TifmxIconColor PrimaryColor() const { return FPrimaryColor; }
  void SetPrimaryColor(TifmxIconColor aValue) { FPrimaryColor.TrySetValue(aValue); }

  TifmxIconName IconName() const { return FIconName; }
  // A built-in name brings its path and native size; Custom keeps the path shown.
  void SetIconName(TifmxIconName aValue);
  TifmxIconFit Fit() const { return FFit; }
  void SetFit(TifmxIconFit aValue);
  // The path's data; malformed data raises EPathDataError and leaves the path as it was.
  String PathString() const { return FPath->Data().PathString(); }
  void SetPathString(const String& aValue);
  // A design keeps PathString only for a Custom icon; a built-in one comes from its name.
  bool IsPathStringStored() const { return FIconName == TifmxIconName::Custom; }

  fmx::TSizeF NativeSize() const { return FNativeSize; }
  // The drawn path, a part of the icon.
  fmx::TPath& Path() const { return *FPath; }

  // The name of IconName ("WindowClose"); an image.
  String GetAccessibleText() override;
  TifmxAccessibleControlType GetAccessibleControlType() override { return TifmxAccessibleControlType::Image; }

 protected:
  // Brings the path's placement up to date with the icon's size before laying it out.
  void DoRealign() override;
  // An icon with the same name (or path), fit and colours.
  fmx::TFmxObject* CreateClone(TComponent* aOwner) const override { return Create<TifmxIcon>(aOwner); }
  void AssignClone(fmx::TFmxObject& aClone) const override;

 private:
  // Wrap mode, alignment, size and margins of the path for the fit mode and the icon's size.
  void UpdateFit();
  // UpdateFit, then the icon lays the path out again.
  void RefitPath();
  void ApplyColor();

  IPtr<IiAutorunToken> FColorAutorun;
  TiTrackedEq<fmx::TAlphaColor> FCustomPrimaryColor;
  TiTrackedEq<TifmxIconColor> FPrimaryColor;
  TifmxIconName FIconName = TifmxIconName::Custom;
  TifmxIconFit FFit = TifmxIconFit::Contain;
  fmx::TPath* FPath = nullptr;
  fmx::TSizeF FNativeSize;
};

// Registers the icon's published properties.
void uTifmxIcon_Initialize();
