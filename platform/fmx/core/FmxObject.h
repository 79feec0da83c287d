// The display tree: TFmxObject adds a parent and ordered children to TComponent's ownership.
// The owner frees what it owns and a parent frees its children; whichever goes first removes the
// object from the other's list. Also the small value objects controls share: TPosition, TBounds,
// and the by-name property access that animations and style triggers use.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysObjects.h"

namespace fmx {

class TRoot;

// Whether the component is being freed: handlers it raises on its way out must not act on it.
inline bool Dying(const TComponent* c) { return c->ComponentState().Contains(csDestroying); }

// A point property with a change event (Position, Scale, RotationCenter).
class TPosition {
 public:
  TPosition() = default;
  explicit TPosition(TPointF defaultValue) : fPoint(defaultValue), fDefault(defaultValue) {}
  TPosition(const TPosition&) = delete;
  TPosition& operator=(const TPosition&) = delete;

  float X() const { return fPoint.X; }
  float Y() const { return fPoint.Y; }
  TPointF Point() const { return fPoint; }
  void SetX(float x) { SetPoint({x, fPoint.Y}); }
  void SetY(float y) { SetPoint({fPoint.X, y}); }
  void SetPoint(TPointF p);  // silent on an equal value
  TPointF DefaultValue() const { return fDefault; }
  bool Empty() const { return fPoint == TPointF{}; }

  TNotifyEvent OnChange;

 private:
  TPointF fPoint;
  TPointF fDefault;
};

// Four distances (Margins, Padding, TextMargins) with a change event.
class TBounds {
 public:
  TBounds() = default;
  explicit TBounds(TRectF defaultValue) : fRect(defaultValue), fDefault(defaultValue) {}
  TBounds(const TBounds&) = delete;
  TBounds& operator=(const TBounds&) = delete;

  float Left() const { return fRect.Left; }
  float Top() const { return fRect.Top; }
  float Right() const { return fRect.Right; }
  float Bottom() const { return fRect.Bottom; }
  void SetLeft(float v) { SetRect({v, fRect.Top, fRect.Right, fRect.Bottom}); }
  void SetTop(float v) { SetRect({fRect.Left, v, fRect.Right, fRect.Bottom}); }
  void SetRight(float v) { SetRect({fRect.Left, fRect.Top, v, fRect.Bottom}); }
  void SetBottom(float v) { SetRect({fRect.Left, fRect.Top, fRect.Right, v}); }
  // The four values as a rectangle (Left, Top, Right, Bottom are distances, not coordinates).
  TRectF Rect() const { return fRect; }
  void SetRect(const TRectF& r);  // silent on an equal value
  void Assign(const TBounds& source) { SetRect(source.fRect); }
  bool Empty() const { return fRect == TRectF{}; }
  // `r` shrunk by the four distances (the area inside a padding or margin).
  TRectF PaddingRect(const TRectF& r) const;
  // `r` grown by the four distances.
  TRectF MarginRect(const TRectF& r) const;

  TNotifyEvent OnChange;

 private:
  TRectF fRect;
  TRectF fDefault;
};

// A property reached by name ("Position.Y", "Fill.Color"): a getter and a setter, both empty
// when the object has no such property.
template <class T>
struct TPropertyAccess {
  std::function<T()> Get;
  std::function<void(const T&)> Set;
  explicit operator bool() const { return Get && Set; }
};

class TFmxObject : public TComponent, public ITriggerAnimation {
 public:
  explicit TFmxObject(TComponent* owner);
  ~TFmxObject() override;
  // Frees the children, then leaves the parent, while the whole object still exists.
  void BeforeDestruction() override;

  // --- Tree ---
  TFmxObject* Parent() const { return fParent; }
  // Same as Parent->AddObject(this), or leaving the parent for nullptr.
  void SetParent(TFmxObject* parent);
  const std::vector<TFmxObject*>& Children() const { return fChildren; }
  int ChildrenCount() const { return int(fChildren.size()); }
  // Raises EListError outside 0..ChildrenCount-1.
  TFmxObject* Child(int index) const;
  // Position among the parent's children, -1 without a parent; SetIndex moves it there.
  int Index() const;
  void SetIndex(int index);
  // Appends `object`, taking it from its current parent first. Adding an ancestor of this
  // object (or itself) raises EInvalidOperation.
  void AddObject(TFmxObject* object);
  void InsertObject(int index, TFmxObject* object);
  void RemoveObject(TFmxObject* object);
  void RemoveObject(int index);
  // Frees every child.
  void DeleteChildren();
  bool IsChild(const TFmxObject* object) const;  // a descendant of this object
  void BringToFront();  // last among the siblings (painted last, hit first)
  void SendToBack();

  // The top of the tree when it is a root (a form), else nullptr; kept current on every move.
  TRoot* Root() const { return fRoot; }

  // --- Attributes ---
  const String& StyleName() const { return fStyleName; }
  void SetStyleName(const String& name) { fStyleName = name; }
  const String& TagString() const { return fTagString; }
  void SetTagString(const String& s) { fTagString = s; }
  TObject* TagObject() const { return fTagObject; }
  void SetTagObject(TObject* o) { fTagObject = o; }
  float TagFloat() const { return fTagFloat; }
  void SetTagFloat(float f) { fTagFloat = f; }
  // Whether a form file would store the object; parts of styles are not stored.
  bool Stored() const { return fStored; }
  void SetStored(bool stored) { fStored = stored; }
  // Locked objects are not selectable at design time; parts of styles are locked.
  bool Locked() const { return fLocked; }
  void SetLocked(bool locked) { fLocked = locked; }

  // --- Cloning ---
  // A copy owned by `owner`, without a parent: a new object of this class (CreateClone) with this
  // one's state (AssignClone), holding clones of the children a design put here, in order: the
  // stored children this object does not own itself (the parts a control makes for itself, it
  // owns, and its clone makes them again). EInvalidOperation "<class> cannot be cloned" for a
  // class that does not make clones of itself (nor of a descendant it holds).
  TFmxObject* Clone(TComponent* owner) const;

  // --- Styles and triggers ---
  // The first descendant whose StyleName matches, ignoring case, depth first in child order.
  virtual TFmxObject* FindStyleResource(const String& styleName);
  template <class T>
  T* FindStyleResource(const String& styleName) {
    return dynamic_cast<T*>(FindStyleResource(styleName));
  }
  // Offers `trigger` ("IsMouseOver") to the descendants that belong to this object's look
  // (animations and effects react when their trigger names it; child controls of their own and
  // what they hold are left alone); `instance` is the object whose state the trigger reads.
  void StartTriggerAnimation(TFmxObject* instance, const String& trigger) override;
  // Brings every triggered descendant to the state `instance` is in now, without animating.
  virtual void ApplyTriggerStates(TFmxObject* instance);
  // The Boolean state a trigger condition names ("IsMouseOver", "IsFocused"), or nullopt when
  // this object has no such state.
  virtual std::optional<bool> TriggerState(const String& name) const;

  // --- Properties by name (animations) ---
  // Names are compared ignoring case; the result is empty for an unknown name.
  virtual TPropertyAccess<float> FloatProperty(const String& path);
  virtual TPropertyAccess<TAlphaColor> ColorProperty(const String& path);
  virtual TPropertyAccess<TRectF> RectProperty(const String& path);

 protected:
  // A new object of exactly this class for Clone; the default makes none. A class that makes
  // clones overrides it (and AssignClone for the state it adds).
  virtual TFmxObject* CreateClone(TComponent* owner) const;
  // Copies this object's state onto `clone`, an object of this class: each class copies what it
  // adds and calls its parent class's. TFmxObject copies the style name and the tags.
  virtual void AssignClone(TFmxObject& clone) const;

  // Root() as the interface through which the tree reaches it (the root is built on the tree).
  IRoot* RootInterface() const { return fRootInterface; }

  // Hooks of the tree; the defaults link and unlink.
  virtual void DoAddObject(TFmxObject* object);
  virtual void DoInsertObject(int index, TFmxObject* object);
  virtual void DoRemoveObject(TFmxObject* object);
  // This object's parent changed (after the move).
  virtual void ParentChanged() {}
  // The list of children changed (after an add, insert, remove or reorder).
  virtual void ChangeChildren() {}
  // The root this object belongs to changed (after the move; Root() is the new one).
  virtual void DoRootChanged() {}
  // Whether this object belongs to its parent's look (a style part, an animation, an effect),
  // so that the parent's triggers and trigger states reach its descendants. A control of its
  // own answers false (TControl: only locked ones, the parts of a style, belong).
  virtual bool IsPartOfParent() const { return true; }
  // Whether a parent that is freed frees this object with it (true). An object that one other
  // object alone frees (a popup its picker keeps) answers false: it only leaves the parent.
  virtual bool FreedWithParent() const { return true; }
  // A trigger offered to this object itself (an animation or an effect answers it).
  virtual void StartTrigger(TFmxObject* /*instance*/, const String& /*trigger*/) {}
  virtual void ApplyTriggerState(TFmxObject* /*instance*/) {}

 private:
  void Link(int index, TFmxObject* object);
  void UpdateRoot();

  TFmxObject* fParent = nullptr;
  std::vector<TFmxObject*> fChildren;
  TRoot* fRoot = nullptr;
  IRoot* fRootInterface = nullptr;  // the same root
  String fStyleName, fTagString;
  TObject* fTagObject = nullptr;
  float fTagFloat = 0;
  bool fStored = true;
  bool fLocked = false;
};

// A component of a window's design, as the streamed form would make it: owned by `owner`, named
// `name` (unless null) and put into `parent`.
template <class T>
T* AddDesigned(TComponent* owner, TFmxObject* parent, const char16_t* name) {
  T* c = Create<T>(owner);
  if (name) c->SetName(name);
  parent->AddObject(c);
  return c;
}

}  // namespace fmx
