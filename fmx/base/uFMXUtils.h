// Routines without state that the framework's controls and the base form share: walking a
// control tree, converting rectangles between control, form and screen coordinates, finding the
// control under a screen point, measuring text, finding the topmost normal window and the
// display of the active window, starting a trigger animation later and closing a form with
// freeing. Main thread only.
//
// Coordinates: a control's local units are its own; absolute units are its scene's (the form's
// client units); screen units are the display's. A control without a scene (not in a form) has
// no screen: its absolute coordinates are used as they are.
#pragma once

#include <functional>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/forms/FmxForms.h"

// --- Control trees ---

// Calls aProc for every child of aObject and, after each child, for that child's descendants
// (depth first, children in list order, aObject itself excluded). A child that aProc frees is
// not descended into.
void ForEachFmxDescendant(fmx::TFmxObject* aObject, const std::function<void(fmx::TFmxObject*)>& aProc);

// When the object answers IqarnBase, its SetEditable(aEditable) and no descent below it;
// otherwise the same for each of its children (SetChildrenEditable).
void SetControlEditable(fmx::TFmxObject* aObject, bool aEditable);
void SetChildrenEditable(fmx::TFmxObject* aObject, bool aEditable);

// --- Rectangles ---

// From aFrom's local units to absolute (LocalToAbsolute) and from there to aTo's local ones
// (AbsoluteToLocal).
fmx::TRectF MapRect(fmx::TControl* aFrom, fmx::TControl* aTo, const fmx::TRectF& aRect);
// Both corners through LocalToAbsolute; the rectangle between them, not normalised.
fmx::TRectF LocalRectToAbsolute(fmx::TControl* aControl, const fmx::TRectF& aRect);
// As LocalRectToAbsolute, then both corners through the scene's client-to-screen conversion.
fmx::TRectF LocalRectToScreen(fmx::TControl* aControl, const fmx::TRectF& aRect);
// Both corners through the scene's screen-to-client conversion, then AbsoluteToLocal.
fmx::TRectF ScreenRectToLocal(fmx::TControl* aControl, const fmx::TRectF& aRect);
// Both corners through the form's ClientToScreen.
fmx::TRectF ClientRectToScreen(fmx::TCommonCustomForm* aForm, const fmx::TRectF& aRect);
// The control's (0, 0, Width, Height) through LocalRectToAbsolute, LocalRectToScreen, or
// MapRect to aOther.
fmx::TRectF ControlAbsoluteRect(fmx::TControl* aControl);
fmx::TRectF ControlScreenRect(fmx::TControl* aControl);
fmx::TRectF ControlRectIn(fmx::TControl* aControl, fmx::TControl* aOther);

// --- Hit testing ---

// The deepest visible control under the screen point: nil for an invisible control; nil when
// the control clips its children and the point is outside it; else the first of its children,
// from the last to the first, that yields a control; else the control itself when its HitTest
// is on and the point is inside it. So a control with HitTest off can still contain hits, and
// children outside a clipping parent cannot be hit.
fmx::TControl* HitTestControl(fmx::TControl* aControl, fmx::TPointF aScreenPoint);
// As TiFMXFormUtils::ControlAtPoint over the form's children from the first to the last (the
// base form's mouse-down logging, Form Inspector selection and help hints use this order).
fmx::TControl* BaseFormControlAtPoint(fmx::TCommonCustomForm* aForm, fmx::TPointF aScreenPoint);

// --- Text ---

// The largest width and height MeasureText lays text out in.
inline constexpr float MeasureTextLimit = 100000;

// The text rectangle of a layout at aRect's top-left with aRect's size (each capped at
// MeasureTextLimit), word wrap on, leading horizontally, centred vertically, in aFont, left to
// right.
fmx::TRectF MeasureText(const String& aText, const fmx::TFont& aFont, const fmx::TRectF& aRect);

// --- Windows and forms ---

// The first top-level window of the calling thread, topmost first, without WS_EX_TOPMOST (not
// stay-on-top); nil when there is none.
HWND FirstNonTopmostThreadWindow();
// The display holding the centre of FirstNonTopmostThreadWindow's rectangle (the point (0, 0)
// without such a window); the nearest display when none holds it.
fmx::TDisplay DisplayOfActiveWindow();
// True when the root is a form of the layer and that form is active.
bool IsActiveForm(fmx::TRoot* aRoot);

class TiFMXFormUtils {
 public:
  TiFMXFormUtils() = delete;
  // The form's children from the last to the first: the first visible control for which
  // HitTestControl finds a control gives the result; nil when none does.
  static fmx::TControl* ControlAtPoint(fmx::TCommonCustomForm* aForm, fmx::TPointF aScreenPoint);
  // An OnClose handler that frees the form.
  static void FormCloseFree(TObject* Sender, fmx::TCloseAction& Action);
};

class TiFMXApplicationUtils {
 public:
  TiFMXApplicationUtils() = delete;
  // The form of the topmost visible window of any kind whose adapter answers IsNormal and whose
  // form is a component; nil when there is none.
  static TComponent* FindTopForm();
};

class TiFMXControlUtils {
 public:
  TiFMXControlUtils() = delete;
  // Queues (TThread::ForceQueue) a call that, when the animation's object still exists then,
  // asks it to StartTriggerAnimation(itself, aTrigger). Only a weak reference is kept, so an
  // object freed before the queue runs is left alone.
  static void StartTriggerAnimationDeferred(fmx::ITriggerAnimation* aAnimation, const String& aTrigger);
};
