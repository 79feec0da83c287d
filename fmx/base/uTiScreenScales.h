// Per-user display settings in section GUISCALE of the program's own configuration file ("*P"): a
// scale in percent per screen, with an application-wide default, and per window whether its
// bounds are saved and the saved bounds (screen pixels). One shared instance serves the program.
// Reads of the scales and of the save switches are tracked (a scale tag and a bounds tag), so
// views that show these settings re-run when they change; the bounds themselves are not
// tracked. Every write is on disk when the call returns: the INI object writes through, each
// change replacing the file atomically. Main thread only.
//
// Keys: "<screen name>" and "APPLICATION" hold scales; "<window name>.SaveBounds" = "T" switches
// saving on; "<window name>.X", ".Y", ".W", ".H" hold left, top, width and height. An integer
// read that comes back as 2147483647 (the default it is read with) counts as missing; a value
// that is not an integer reads as missing too.
#pragma once

#include <memory>

#include "base/utils/iTypes.h"
#include "base/utils/uTiAutotracking.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysIniFiles.h"

// Where a window opens: its saved bounds, or its design's.
struct TiRestoredBounds {
  fmx::TRect Bounds;
  bool Found = false;  // the saved bounds were used
};

class TiScreenScales : public TObject {
 public:
  static constexpr const char16_t* Section = u"GUISCALE";
  static constexpr const char16_t* ApplicationName = u"APPLICATION";
  // What GetDefaultedScale gives when neither the screen nor the application has a scale.
  static constexpr int DefaultScale = 100;
  // The default integer keys are read with; a key that reads as it is missing.
  static constexpr int MissingValue = 2147483647;

  // Keeps aIni (and frees it with this object) and makes the two tags.
  explicit TiScreenScales(std::unique_ptr<TCustomIniFile> aIni);
  ~TiScreenScales() override;

  // The shared instance, made on first use over OpenIniFile("*P"), which may create and seed the
  // per-user workstation folder (and raises when that fails); freed when the unit finalizes.
  static TiScreenScales* Shared();

  // --- Scales (tracked through the scale tag) ---
  // The integer under key aName; None when missing.
  TiOption<int> GetStoredScale(const String& aName);
  // The stored scale of aName, else that of "APPLICATION", else 100.
  int GetDefaultedScale(const String& aName);
  // Nothing when aScale equals the stored value (two Nones are equal); otherwise writes the
  // integer (Some) or deletes the key (None) and dirties the scale tag.
  void SetScale(const String& aName, const TiOption<int>& aScale);

  // --- Saved bounds ---
  // True when aName + ".SaveBounds" reads exactly "T" (case-sensitive); tracked (bounds tag).
  bool GetSaveBounds(const String& aName);
  // True writes "T", False deletes the key; dirties the bounds tag.
  void SetSaveBounds(const String& aName, bool aSave);
  // The rectangle at (X, Y) of W by H pixels, each key 0 when missing; None when W or H is not
  // positive, and when the far side would pass the largest coordinate. Not tracked.
  TiOption<fmx::TRect> GetBounds(const String& aName);
  // Some writes X, Y, W and H; None deletes the four. Not tracked.
  void SetBounds(const String& aName, const TiOption<fmx::TRect>& aBounds);

  // The bounds a window named aName opens with. Its saved bounds count when saving is switched
  // on for it, each side is one a window can have (at most fmx::TBitmap::MaxSize pixels) and
  // their centre lies on a display present now; they come back fitted into the work area of that
  // display. Otherwise (nothing saved, nonsense saved, the display gone) aDesignBounds centred on
  // the primary display's work area, shrunk to it when larger. Never places a window off screen.
  TiRestoredBounds RestoreBounds(const String& aName, const fmx::TRect& aDesignBounds);
  // RestoreBounds of the shared instance; when that cannot be made (the configuration folder
  // cannot be created or seeded), the design's bounds as above. Never raises.
  static TiRestoredBounds RestoreSharedBounds(const String& aName, const fmx::TRect& aDesignBounds);

  // --- The section as a whole (tracked through both tags) ---
  // The distinct names (compared without regard to case) other than "APPLICATION", a key's name
  // being its text before the first "."; a window with saved bounds counts once, like a screen.
  int StoredScreenCount();
  // Deletes every key of the section except "APPLICATION" (the screen scales and the windows'
  // bound entries); dirties both tags.
  void ResetScreens();

  TCustomIniFile& Ini() const { return *FIni; }

 private:
  TiOption<int> ReadScale(const String& aName) const;

  std::unique_ptr<TCustomIniFile> FIni;
  IPtr<IiTag> FScaleTag;
  IPtr<IiTag> FBoundsTag;
};

// aRect with its width and height reduced to at most the work area's, then moved right and down
// onto the work area's left and top edges when it lies beyond them, then left and up inside its
// right and bottom edges. A rectangle that fits comes back unchanged; one too large is the work
// area's size at its top-left corner.
fmx::TRect FitRectInWorkArea(const fmx::TRect& aRect, const fmx::TRect& aWorkArea);

// Frees the shared instance (and so its INI object and both tags).
void uTiScreenScales_Finalize();
