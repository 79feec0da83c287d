#include "platform/fmx/core/FmxObject.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

#include "platform/rtl/SysScope.h"

namespace fmx {

// Roots and controls are built on the tree, so it reaches them through IRoot and IControl.

namespace {

// The object being moved from one parent to another and the root it is going to. While it is
// between the two parents its root already reads the destination's, so a move inside one tree
// never looks like leaving it (no DoRootChanged, focus kept).
struct TMove {
  const TFmxObject* Object = nullptr;
  IRoot* Destination = nullptr;
};
TMove gMove;

// A root has no ChangeChildren of its own: the set and order of its children are what it lays
// out, so it realigns after every change of them.
void RealignIfRoot(TFmxObject* parent) {
  if (auto* root = dynamic_cast<IRoot*>(parent); root && !parent->ComponentState().Contains(csDestroying))
    root->Realign();
}

}  // namespace

// --- TPosition, TBounds ----------------------------------------------------------------------

void TPosition::SetPoint(TPointF p) {
  if (p == fPoint) return;
  fPoint = p;
  if (OnChange) OnChange(nullptr);
}

void TBounds::SetRect(const TRectF& r) {
  if (r == fRect) return;
  fRect = r;
  if (OnChange) OnChange(nullptr);
}

TRectF TBounds::PaddingRect(const TRectF& r) const {
  return {r.Left + fRect.Left, r.Top + fRect.Top, r.Right - fRect.Right, r.Bottom - fRect.Bottom};
}

TRectF TBounds::MarginRect(const TRectF& r) const {
  return {r.Left - fRect.Left, r.Top - fRect.Top, r.Right + fRect.Right, r.Bottom + fRect.Bottom};
}

// --- TFmxObject: lifetime --------------------------------------------------------------------

TFmxObject::TFmxObject(TComponent* owner) : TComponent(owner) {}

TFmxObject::~TFmxObject() {
  // Only does something for an object deleted without Free; the parent then hears of a
  // TFmxObject, the derived parts being gone already.
  Destroying();
  DeleteChildren();
  if (fParent) fParent->RemoveObject(this);
}

void TFmxObject::BeforeDestruction() {
  TComponent::BeforeDestruction();
  DeleteChildren();
  if (fParent) fParent->RemoveObject(this);
}

// --- TFmxObject: tree ------------------------------------------------------------------------

void TFmxObject::SetParent(TFmxObject* parent) {
  if (parent == fParent) {
    // With no parent this only reads the root again (a root's constructor relies on it).
    if (!parent) UpdateRoot();
    return;
  }
  if (parent)
    parent->AddObject(this);
  else
    fParent->RemoveObject(this);
}

TFmxObject* TFmxObject::Child(int index) const {
  if (index < 0 || index >= ChildrenCount())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return fChildren[size_t(index)];
}

int TFmxObject::Index() const {
  if (!fParent) return -1;
  const auto& list = fParent->fChildren;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TFmxObject::SetIndex(int index) {
  if (!fParent) return;
  auto& list = fParent->fChildren;
  const int from = Index();
  const int to = std::clamp(index, 0, int(list.size()) - 1);
  if (from < 0 || from == to) return;
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, this);
  fParent->ChangeChildren();
  RealignIfRoot(fParent);
  // A control parent repaints itself for a new order; under a root the moved control does.
  if (auto* c = dynamic_cast<IControl*>(this); c && dynamic_cast<IRoot*>(fParent)) c->Repaint();
}

void TFmxObject::AddObject(TFmxObject* object) {
  if (!object || object->fParent == this) return;
  InsertObject(ChildrenCount(), object);
}

void TFmxObject::InsertObject(int index, TFmxObject* object) {
  if (!object) return;
  if (object == this || object->IsChild(this))
    throw EInvalidOperation(u"Cannot add an object to itself or to one of its descendants");
  if (object->fParent == this) {
    object->SetIndex(index);
    return;
  }
  if (object->fParent) {
    const TValueScope<TMove> move(gMove, {object, fRootInterface});
    object->fParent->RemoveObject(object);
  }
  index = std::clamp(index, 0, ChildrenCount());
  if (index == ChildrenCount())
    DoAddObject(object);
  else
    DoInsertObject(index, object);
  object->ParentChanged();
  ChangeChildren();
  RealignIfRoot(this);
}

void TFmxObject::RemoveObject(TFmxObject* object) {
  if (!object || object->fParent != this) return;
  DoRemoveObject(object);
  // In a move the object's parent changes once, when it arrives.
  if (gMove.Object != object) object->ParentChanged();
  ChangeChildren();
  RealignIfRoot(this);
}

void TFmxObject::RemoveObject(int index) { RemoveObject(Child(index)); }

void TFmxObject::DeleteChildren() {
  while (!fChildren.empty()) {
    TFmxObject* child = fChildren.back();
    if (!child->FreedWithParent()) {
      RemoveObject(child);
      continue;
    }
    // Marked first, so the removal's hooks see a dying child and spend nothing on it, and the
    // loop ends even when an override of BeforeDestruction forgets to leave the parent.
    child->Destroying();
    RemoveObject(child);
    child->Free();
  }
}

bool TFmxObject::IsChild(const TFmxObject* object) const {
  for (const TFmxObject* p = object ? object->fParent : nullptr; p; p = p->fParent)
    if (p == this) return true;
  return false;
}

void TFmxObject::BringToFront() {
  if (fParent) SetIndex(fParent->ChildrenCount() - 1);
}

void TFmxObject::SendToBack() { SetIndex(0); }

void TFmxObject::DoAddObject(TFmxObject* object) { Link(ChildrenCount(), object); }

void TFmxObject::DoInsertObject(int index, TFmxObject* object) { Link(index, object); }

void TFmxObject::DoRemoveObject(TFmxObject* object) {
  const auto it = std::find(fChildren.begin(), fChildren.end(), object);
  if (it != fChildren.end()) fChildren.erase(it);
  object->fParent = nullptr;
  object->UpdateRoot();
}

void TFmxObject::Link(int index, TFmxObject* object) {
  index = std::clamp(index, 0, ChildrenCount());
  fChildren.insert(fChildren.begin() + index, object);
  object->fParent = this;
  object->UpdateRoot();
}

void TFmxObject::UpdateRoot() {
  IRoot* root = gMove.Destination;
  if (gMove.Object != this) {
    TFmxObject* top = this;
    while (top->fParent) top = top->fParent;
    root = dynamic_cast<IRoot*>(top);
  }
  if (root == fRootInterface) return;
  TRoot* const rootObject = root ? root->GetRoot() : nullptr;

  // Every object of the subtree takes the new root first; only then are they told, so each
  // hook sees the whole subtree settled. Hooks may change the tree: dead objects are skipped.
  std::vector<TWeak<TFmxObject>> changed;
  std::vector<TFmxObject*> stack{this};
  while (!stack.empty()) {
    TFmxObject* o = stack.back();
    stack.pop_back();
    if (o->fRootInterface == root) continue;
    o->fRoot = rootObject;
    o->fRootInterface = root;
    changed.emplace_back(o);
    for (auto it = o->fChildren.rbegin(); it != o->fChildren.rend(); ++it) stack.push_back(*it);
  }
  for (const auto& weak : changed)
    if (TFmxObject* o = weak.Get(); o && o->fRootInterface == root) o->DoRootChanged();
}

// --- Styles and triggers ---------------------------------------------------------------------

TFmxObject* TFmxObject::FindStyleResource(const String& styleName) {
  if (styleName.empty()) return nullptr;
  for (TFmxObject* child : fChildren) {
    if (SameText(child->fStyleName, styleName)) return child;
    if (TFmxObject* found = child->FindStyleResource(styleName)) return found;
  }
  return nullptr;
}

void TFmxObject::StartTriggerAnimation(TFmxObject* instance, const String& trigger) {
  // By index: an animation that starts may change the tree it is in.
  for (size_t i = 0; i < fChildren.size(); ++i) {
    TFmxObject* child = fChildren[i];
    if (!child->IsPartOfParent()) continue;
    child->StartTrigger(instance, trigger);
    if (i < fChildren.size() && fChildren[i] == child) child->StartTriggerAnimation(instance, trigger);
  }
}

void TFmxObject::ApplyTriggerStates(TFmxObject* instance) {
  for (size_t i = 0; i < fChildren.size(); ++i) {
    TFmxObject* child = fChildren[i];
    if (!child->IsPartOfParent()) continue;
    child->ApplyTriggerState(instance);
    if (i < fChildren.size() && fChildren[i] == child) child->ApplyTriggerStates(instance);
  }
}

std::optional<bool> TFmxObject::TriggerState(const String& /*name*/) const { return std::nullopt; }

TPropertyAccess<float> TFmxObject::FloatProperty(const String& /*path*/) { return {}; }
TPropertyAccess<TAlphaColor> TFmxObject::ColorProperty(const String& /*path*/) { return {}; }
TPropertyAccess<TRectF> TFmxObject::RectProperty(const String& /*path*/) { return {}; }

// --- Cloning -----------------------------------------------------------------------------------

TFmxObject* TFmxObject::CreateClone(TComponent* /*owner*/) const { return nullptr; }

void TFmxObject::AssignClone(TFmxObject& clone) const {
  clone.fStyleName = fStyleName;
  clone.fTagString = fTagString;
  clone.fTagObject = fTagObject;
  clone.fTagFloat = fTagFloat;
  clone.fStored = fStored;
  clone.fLocked = fLocked;
}

TFmxObject* TFmxObject::Clone(TComponent* owner) const {
  struct TFree {
    void operator()(TFmxObject* o) const { o->Free(); }
  };
  std::unique_ptr<TFmxObject, TFree> clone(CreateClone(owner));
  // A class that inherits its parent class's CreateClone would be copied as that class.
  const TFmxObject* made = clone.get();
  if (!made || typeid(*made) != typeid(*this)) throw EInvalidOperation(ClassName() + u" cannot be cloned");
  AssignClone(*clone);
  for (TFmxObject* child : fChildren)
    if (child->Stored() && child->Owner() != this) clone->AddObject(child->Clone(owner));
  return clone.release();
}

}  // namespace fmx
