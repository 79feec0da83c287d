/*
 * Gathers stateless helpers that work on live control trees, forms and windows. Coordinates pass
 * through three spaces in a fixed order, local to scene to screen, and the inverse conversions run
 * the same steps backwards. Hit testing takes a screen point and converts it again for each
 * control it visits, so a recursive call needs nothing from its parent. The window helpers build
 * on one another: the calling thread's first window that is not stay-on-top decides which display
 * counts as active.
 */
#include "fmx/base/uFMXUtils.h"

#include <algorithm>

#include "base/utils/iInterfaces.h"
#include "base/utils/iTypes.h"
#include "fmx/base/uTiFormAdapterFactory.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysThreads.h"

using namespace fmx;

namespace {

// Keeps the corners in the order given, so a mapping that flips an axis yields a negative width or
// height.
TRectF Between(TPointF a, TPointF b) { return {a.X, a.Y, b.X, b.Y}; }

TPointF SceneToScreen(const TControl* aControl, TPointF p) {
  return aControl->Root() ? aControl->Root()->ClientToScreen(p) : p;
}

TPointF ScreenToScene(const TControl* aControl, TPointF p) {
  return aControl->Root() ? aControl->Root()->ScreenToClient(p) : p;
}

// The form's visible controls in the given order; the first one HitTestControl finds a control
// in gives the result.
template <class It>
TControl* FirstHit(It first, It last, TPointF aScreenPoint) {
  // A form's children need not be controls, and a visible control may yield no hit itself; both
  // cases move on to the next child instead of ending the search.
  for (; first != last; ++first) {
    auto* control = dynamic_cast<TControl*>(*first);
    if (!control || !control->Visible()) continue;
    if (TControl* hit = HitTestControl(control, aScreenPoint)) return hit;
  }
  return nullptr;
}

// Callback for EnumThreadWindows: TRUE asks for the next window, FALSE ends the enumeration.
// aResult carries the address of the caller's HWND, which is written only on a match.
BOOL FindNonTopmost(HWND aWindow, LPARAM aResult) {
  if (GetWindowLongPtrW(aWindow, GWL_EXSTYLE) & WS_EX_TOPMOST) return TRUE;
  *reinterpret_cast<HWND*>(aResult) = aWindow;
  return FALSE;
}

}  // namespace

// --- Control trees -------------------------------------------------------------------------------

void ForEachFmxDescendant(TFmxObject* aObject, const std::function<void(TFmxObject*)>& aProc) {
  if (!aObject) return;
  // By index and through a weak reference: aProc may add, move or free children.
  for (int i = 0; i < aObject->ChildrenCount(); ++i) {
    // The count is read again on each pass, so children that aProc appends are visited too.
    TFmxObject* child = aObject->Child(i);
    // Must be taken before aProc runs: afterwards child may dangle, and only the weak reference
    // can tell.
    TWeak<TFmxObject> alive(child);
    aProc(child);
    if (alive.Get()) ForEachFmxDescendant(child, aProc);
  }
}

void SetControlEditable(TFmxObject* aObject, bool aEditable) {
  if (!aObject) return;
  // An object that answers the interface takes charge of its own children; recursion through
  // SetChildrenEditable continues only below objects that do not.
  IPtr<IqarnBase> base;
  if (TqarnInterfaces::QueryiBase(aObject, base))
    base->SetEditable(aEditable);
  else
    SetChildrenEditable(aObject, aEditable);
}

void SetChildrenEditable(TFmxObject* aObject, bool aEditable) {
  if (!aObject) return;
  for (int i = 0; i < aObject->ChildrenCount(); ++i) SetControlEditable(aObject->Child(i), aEditable);
}

// --- Rectangles ----------------------------------------------------------------------------------

TRectF MapRect(TControl* aFrom, TControl* aTo, const TRectF& aRect) {
  return aTo->AbsoluteToLocal(aFrom->LocalToAbsolute(aRect));
}

TRectF LocalRectToAbsolute(TControl* aControl, const TRectF& aRect) {
  // Only two opposite corners are mapped, so for a rotated control this is the rectangle they
  // span, not the bounding box of all four.
  return Between(aControl->LocalToAbsolute(aRect.TopLeft()), aControl->LocalToAbsolute(aRect.BottomRight()));
}

TRectF LocalRectToScreen(TControl* aControl, const TRectF& aRect) {
  const TRectF r = LocalRectToAbsolute(aControl, aRect);
  return Between(SceneToScreen(aControl, r.TopLeft()), SceneToScreen(aControl, r.BottomRight()));
}

TRectF ScreenRectToLocal(TControl* aControl, const TRectF& aRect) {
  // The inverse of LocalRectToScreen: the scene conversion has to come first, because
  // AbsoluteToLocal expects scene coordinates.
  return Between(aControl->AbsoluteToLocal(ScreenToScene(aControl, aRect.TopLeft())),
                 aControl->AbsoluteToLocal(ScreenToScene(aControl, aRect.BottomRight())));
}

TRectF ClientRectToScreen(TCommonCustomForm* aForm, const TRectF& aRect) {
  return Between(aForm->ClientToScreen(aRect.TopLeft()), aForm->ClientToScreen(aRect.BottomRight()));
}

TRectF ControlAbsoluteRect(TControl* aControl) { return LocalRectToAbsolute(aControl, aControl->LocalRect()); }
TRectF ControlScreenRect(TControl* aControl) { return LocalRectToScreen(aControl, aControl->LocalRect()); }
TRectF ControlRectIn(TControl* aControl, TControl* aOther) { return MapRect(aControl, aOther, aControl->LocalRect()); }

// --- Hit testing ---------------------------------------------------------------------------------

TControl* HitTestControl(TControl* aControl, TPointF aScreenPoint) {
  if (!aControl || !aControl->Visible()) return nullptr;
  // PointInObject takes scene coordinates, while the recursion below hands on the untouched screen
  // point.
  const TPointF p = ScreenToScene(aControl, aScreenPoint);
  if (aControl->ClipChildren() && !aControl->PointInObject(p.X, p.Y)) return nullptr;
  const std::vector<TControl*> children = aControl->Controls();
  // Later children are painted over earlier ones, so walking backwards finds the one the user sees
  // on top.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (TControl* hit = HitTestControl(*it, aScreenPoint)) return hit;
  // Reached only when no child was hit, so a child wins over the parent that contains it.
  return aControl->HitTest() && aControl->PointInObject(p.X, p.Y) ? aControl : nullptr;
}

TControl* TiFMXFormUtils::ControlAtPoint(TCommonCustomForm* aForm, TPointF aScreenPoint) {
  if (!aForm) return nullptr;
  // One local list supplies both iterators, which must belong to the same container.
  const std::vector<TFmxObject*> children = aForm->Children();
  return FirstHit(children.rbegin(), children.rend(), aScreenPoint);
}

// Where two children overlap under the point, this picks the earlier one in the list and
// ControlAtPoint the later one.
TControl* BaseFormControlAtPoint(TCommonCustomForm* aForm, TPointF aScreenPoint) {
  if (!aForm) return nullptr;
  const std::vector<TFmxObject*> children = aForm->Children();
  return FirstHit(children.begin(), children.end(), aScreenPoint);
}

// --- Text ----------------------------------------------------------------------------------------

TRectF MeasureText(const String& aText, const TFont& aFont, const TRectF& aRect) {
  TTextLayout layout;
  // The update bracket lets the layout take all settings together; TextRect is read only after
  // EndUpdate.
  layout.BeginUpdate();
  layout.SetTopLeft(aRect.TopLeft());
  // A caller may pass a huge size to mean unlimited: a width of 1000000 is laid out as 100000,
  // while a width of 300 stays 300 and wraps there.
  layout.SetMaxSize({std::min(aRect.Width(), MeasureTextLimit), std::min(aRect.Height(), MeasureTextLimit)});
  layout.SetText(aText);
  layout.SetWordWrap(true);
  layout.SetHorizontalAlign(TTextAlign::Leading);
  // Centring shifts the result's top: text 20 high in a rectangle 100 high starts 40 below aRect's
  // top. Callers after the size should use the height, not the bottom edge.
  layout.SetVerticalAlign(TTextAlign::Center);
  layout.SetFont(aFont);
  layout.SetRightToLeft(false);
  layout.EndUpdate();
  return layout.TextRect();
}

// --- Windows and forms ---------------------------------------------------------------------------

HWND FirstNonTopmostThreadWindow() {
  HWND found = nullptr;
  // The return value is not used, since it is FALSE as well when the callback stops at a match;
  // found stays null when nothing matched.
  EnumThreadWindows(GetCurrentThreadId(), &FindNonTopmost, reinterpret_cast<LPARAM>(&found));
  return found;
}

TDisplay DisplayOfActiveWindow() {
  TPoint centre{0, 0};
  RECT r;
  // The centre stays (0, 0) if there is no window or its rectangle cannot be read. Otherwise half
  // the size is added to the left or top edge, which also works left of the primary display: from
  // -1920 to 0 gives 960 - 1920 = -960.
  if (HWND window = FirstNonTopmostThreadWindow(); window && GetWindowRect(window, &r))
    centre = {(r.right - r.left) / 2 + r.left, (r.bottom - r.top) / 2 + r.top};
  return Screen->DisplayFromPoint(centre);
}

bool IsActiveForm(TRoot* aRoot) {
  // The cast gives null for a null root and for a root that is not a form, and both answer false.
  auto* form = dynamic_cast<TCommonCustomForm*>(aRoot);
  return form && form->Active();
}

void TiFMXFormUtils::FormCloseFree(TObject* /*Sender*/, TCloseAction& Action) { Action = caFree; }

TComponent* TiFMXApplicationUtils::FindTopForm() {
  TComponent* top = nullptr;
  TiFormIterator::ForEachVisibleForm(&CreateAdapter, [&top](const IPtr<IiFormAdapter>& aAdapter) {
    // Returning 0 continues with the next form. A normal form whose object is not a component
    // leaves top null, so the search goes on past it.
    if (!aAdapter->IsNormal()) return 0;
    top = dynamic_cast<TComponent*>(aAdapter->FormObject());
    return top ? TiFormIterator::StopIteration : 0;
  });
  return top;
}

// --- Deferred trigger animation ------------------------------------------------------------------

void TiFMXControlUtils::StartTriggerAnimationDeferred(ITriggerAnimation* aAnimation, const String& aTrigger) {
  // Captured by value together with the trigger name, because the queued call runs after this
  // method has returned.
  TiWeakRef<ITriggerAnimation> animation(aAnimation);
  // ForceQueue defers even when called on the main thread, where Queue would run the call at once.
  TThread::ForceQueue([animation, aTrigger] {
    // The dereferenced pointer is held in a local for the whole call, so the check and the use
    // concern the same object.
    IPtr<ITriggerAnimation> target = animation.Deref();
    if (target) target->StartTriggerAnimation(dynamic_cast<TFmxObject*>(target->ImplementingObject()), aTrigger);
  });
}
