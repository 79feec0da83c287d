// TScreen: the displays of the installed platform and the forms that exist. Forms enter the list
// when they are constructed and leave it when they are destroyed; popups count while open.
#pragma once

#include <vector>

#include "platform/fmx/core/FmxPlatform.h"

namespace fmx {

class TCommonCustomForm;
class TCustomPopupForm;
class TRoot;

class TScreen {
 public:
  // --- Displays (asked from the platform each time: displays come and go) ---
  int DisplayCount() const;
  // EListError outside 0..DisplayCount-1.
  TDisplay Displays(int index) const;
  // The first primary display, else the first one.
  TDisplay PrimaryDisplay() const;
  // The display holding the point; else the nearest one (by distance to its bounds).
  TDisplay DisplayFromPoint(TPoint p) const;
  TDisplay DisplayFromPoint(TPointF p) const;
  // The display sharing the largest area with the rectangle; for one on no display, the display
  // nearest to its centre.
  TDisplay DisplayFromRect(const TRect& r) const;
  // The primary display's work area; the desktop: all displays' bounds or work areas united.
  TRect WorkAreaRect() const { return PrimaryDisplay().WorkArea; }
  TRect DesktopRect() const;
  TRect DesktopWorkAreaRect() const;
  TPointF MousePos() const { return Platform().MousePos(); }

  // --- Forms ---
  int FormCount() const { return int(fForms.size()); }
  // EListError outside 0..FormCount-1.
  TCommonCustomForm* Forms(int index) const;
  // The active form; nullptr when none has the keyboard.
  TCommonCustomForm* ActiveForm() const;
  int PopupFormCount() const { return int(fPopups.size()); }
  TCustomPopupForm* PopupForms(int index) const;

  // --- Bookkeeping of the forms and popups (they call these) ---
  // A form enters with itself as its root, from which the screen reads whether it is active:
  // the screen lies below the forms and knows them only by name.
  void AddForm(TCommonCustomForm* form, const TRoot& root);
  void RemoveForm(TCommonCustomForm* form);
  void AddPopup(TCustomPopupForm* popup);
  void RemovePopup(TCustomPopupForm* popup);

 private:
  struct TFormEntry {
    TCommonCustomForm* Form;
    const TRoot* Root;
  };
  std::vector<TFormEntry> fForms;
  std::vector<TCustomPopupForm*> fPopups;
};

// The global screen; lives for the whole process.
class TScreenSlot {
 public:
  TScreen* operator->() const { return &Get(); }
  TScreen& operator*() const { return Get(); }
  TScreen& operator()() const { return Get(); }
  TScreen& Get() const;
};

extern TScreenSlot Screen;

}  // namespace fmx
