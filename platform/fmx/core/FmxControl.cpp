// TControl: geometry, state, coordinates, layout requests, focus, property access and the input
// operations. Alignment itself is in FmxAlign.cpp, painting in FmxControl.Paint.cpp.
#include "platform/fmx/core/FmxControl.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/core/FmxActions.h"
#include "platform/fmx/core/FmxEffect.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

bool Loading(const TComponent* c) { return c->ComponentState().Contains(csLoading); }

// The control whose SetBounds is changing its position: the position's change event is part
// of that one change and must not repaint or realign on its own.
const TControl* gSettingBounds = nullptr;

// TMatrix::CreateRotation is given radians while RotationAngle is kept in degrees, so LocalMatrix
// multiplies by this: 90 degrees becomes about 1.5708.
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// A matrix that collapses the plane (a control scaled to nothing) has no inverse; such a
// control contains no point.
bool Invertible(const TMatrix& m) { return std::fabs(m.Determinant()) > 1e-12f; }

}  // namespace

// Each sub-object reports its own changes through OnChange, so code that writes Position().SetX(5)
// directly still triggers repainting and layout. The size is a plain record without such a handler
// and has to change through SetBounds. Margins matter only to the parent's layout of an aligned
// control, whereas padding shrinks the area of this control's own children.
TControl::TControl(TComponent* owner) : TFmxObject(owner) {
  fPosition.OnChange = [this](TObject*) { PositionChanged(); };
  fScale.OnChange = [this](TObject*) { MatrixChanged(); };
  fRotationCenter.OnChange = [this](TObject*) { MatrixChanged(); };
  fMargins.OnChange = [this](TObject*) {
    if (fAlign != TAlignLayout::None) ParentRealign();
  };
  fPadding.OnChange = [this](TObject*) { Realign(); };
  PublishedClass();
}

// The static local runs the registration once, at the first call, and the constructor makes that
// call. Position, Margins and Padding are written into the existing object instead of being
// replaced, because those objects hold the OnChange handlers set in the constructor.
const TPublishedClass& TControl::PublishedClass() {
  using C = TControl;
  static const TPublishedClass& published = RegisterPublished<C>(u"TControl", [](TPublishedBuilder<C>& p) {
    p.Public(u"Align", &C::Align, &C::SetAlign)
        .Public(u"BoundsRect", &C::BoundsRect, &C::SetBoundsRect)
        .Public(u"Enabled", &C::Enabled, &C::SetEnabled)
        .Public(u"Height", &C::Height, &C::SetHeight)
        .Public(u"Hint", &C::Hint, &C::SetHint)
        .Public(u"HitTest", &C::HitTest, &C::SetHitTest)
        .Public(u"Margins", &C::Margins, [](C& c, const TRectF& r) { c.Margins().SetRect(r); })
        .Public(u"Opacity", &C::Opacity, &C::SetOpacity)
        .Public(u"Padding", &C::Padding, [](C& c, const TRectF& r) { c.Padding().SetRect(r); })
        .Public(
            u"Position", [](C& c) -> const TPosition& { return c.Position(); },
            [](C& c, TPointF point) { c.Position().SetPoint(point); })
        .Public(u"RotationAngle", &C::RotationAngle, &C::SetRotationAngle)
        .Public(u"Size", &C::Size, &C::SetSize)
        .Public(u"TabOrder", &C::TabOrder, &C::SetTabOrder)
        .Public(u"Visible", &C::Visible, &C::SetVisible)
        .Public(u"Width", &C::Width, &C::SetWidth)
        .Public(u"AbsoluteOpacity", &C::AbsoluteOpacity)
        .Public(u"AbsoluteRect", &C::AbsoluteRect)
        .Public(u"IsFocused", &C::IsFocused)
        .Public(u"LocalRect", &C::LocalRect)
        .Public(u"ParentControl", &C::ParentControl)
        .RTTI_FIELD(C, fPosition)
        .RTTI_FIELD(C, fSize)
        .RTTI_FIELD(C, fMargins)
        .RTTI_FIELD(C, fPadding)
        .RTTI_FIELD(C, fAlign)
        .RTTI_FIELD(C, fVisible)
        .RTTI_FIELD(C, fEnabled)
        .RTTI_FIELD(C, fOpacity)
        .RTTI_FIELD(C, fDisabledOpacity)
        .RTTI_FIELD(C, fHitTest)
        .RTTI_FIELD(C, fTabOrder)
        .RTTI_FIELD(C, fHint)
        .RTTI_FIELD(C, fUpdating)
        .RTTI_FIELD(C, fNeedAlign);
  });
  return published;
}

TControl::~TControl() {
  // For a control deleted without Free: the parent is told while this is still a TControl.
  Destroying();
  // The children go here and not in a base destructor: once this body ends, fTabList and the other
  // members are destroyed and virtual calls no longer reach TControl.
  DeleteChildren();
  SetParent(nullptr);
}

void TControl::AfterConstruction() {
  TFmxObject::AfterConstruction();
  // A size a constructor set stays; the default is for controls nobody sized.
  if (fSize == TSizeF{}) {
    // GetDefaultSize is virtual, and a call from TControl's constructor would never reach a
    // derived override. The result goes straight into fSize, so no OnResize or layout follows, and
    // a negative extent becomes 0: {-5, 20} gives {0, 20}.
    const TSizeF d = GetDefaultSize();
    fSize = {std::max(0.f, d.cx), std::max(0.f, d.cy)};
  }
}

// --- Geometry --------------------------------------------------------------------------------

void TControl::SetSize(TSizeF size) { SetBounds(fPosition.X(), fPosition.Y(), size.cx, size.cy); }

TRectF TControl::BoundsRect() const { return {fPosition.Point(), fSize.cx, fSize.cy}; }

// The order matters: the old place is reported while the old position and size still hold, both
// values are then stored, the matrix is dropped, and only after that do the hooks, the layout and
// the second repaint run. Negative extents become 0, so asking for width -10 on a control already
// 0 wide and otherwise unchanged returns early.
void TControl::SetBounds(float x, float y, float w, float h) {
  const TSizeF size{std::max(0.f, w), std::max(0.f, h)};
  const bool moved = TPointF{x, y} != fPosition.Point();
  const bool sized = size != fSize;
  if (!moved && !sized) return;
  Repaint();  // the place it leaves
  const TSizeF oldSize = fSize;
  {
    // SetPoint raises OnChange, and PositionChanged returns at once when it finds this control
    // here. Without that, the parent would be laid out with the new position and the old size. The
    // scope closes before Move and SizeChanged, so a position their handlers set is treated as a
    // change of its own.
    const TValueScope<const TControl*> scope(gSettingBounds, this);
    fPosition.SetPoint({x, y});
  }
  fSize = size;
  // The size enters the matrix only through the rotation centre.
  if (moved || fRotationAngle != 0) RecalcAbsolute();
  if (moved) Move();
  if (sized) SizeChanged(oldSize);
  // A move alone also asks for this, so an aligned control is put back where its alignment wants
  // it. When the parent control's own pass made the change, the request ends at its fInAlign
  // check.
  if (fAlign != TAlignLayout::None) ParentRealign();
  Repaint();
  // Raised last, when the children are laid out and the new area is reported. OnResize comes
  // earlier, from SizeChanged, before the children are arranged.
  if (sized && OnResized) OnResized(this);
}

void TControl::SizeChanged(TSizeF /*oldSize*/) {
  Resize();
  // A size that comes while this control's own pass runs (the pass grew it, and its parent
  // answered with another width) is laid out by the pass once more when it ends.
  if (fInAlign) fResizedInAlign = true;
  // With fInAlign set this call returns immediately, and the flag above makes the running loop go
  // round again. Otherwise it lays out now, or only marks the need while updates are deferred.
  Realign();
}

void TControl::PositionChanged() {
  if (gSettingBounds == this) return;
  // A valid cached matrix still describes the old place.
  if (fAbsoluteMatrixValid) Repaint();
  RecalcAbsolute();
  Move();
  if (fAlign != TAlignLayout::None) ParentRealign();
  Repaint();
}

// Serves scale, rotation centre and angle. The stored position and size stay as they were, so no
// layout is requested, only the old and the new area.
void TControl::MatrixChanged() {
  if (fAbsoluteMatrixValid) Repaint();
  RecalcAbsolute();
  Repaint();
}

void TControl::SetRotationAngle(float degrees) {
  // The angle is stored as given and not reduced to one turn: 370 and 10 look the same but count
  // as different values, which lets an animation run through several turns.
  if (degrees == fRotationAngle) return;
  fRotationAngle = degrees;
  MatrixChanged();
}

void TControl::SetAlign(TAlignLayout align) {
  if (align == fAlign) return;
  fAlign = align;
  // Unconditional, unlike the other callers that test fAlign: a control switched to None gives up
  // its strip, and its siblings must take that space.
  ParentRealign();
}

void TControl::SetAnchors(TAnchors anchors) { fAnchors = anchors; }

// --- State -----------------------------------------------------------------------------------

void TControl::SetVisible(bool visible) {
  if (visible == fVisible) return;
  if (!visible) Repaint();  // while it is still shown
  fVisible = visible;
  VisibleChanged();
  if (visible) Repaint();
  // Layout skips invisible controls, so showing or hiding one changes the space left for its
  // siblings, whatever its own alignment.
  ParentRealign();
  StartTrigger(u"IsVisible");
  // The root is told after fVisible has its new value, so a check such as CanFocusNow already
  // gives the new answer.
  if (IRoot* root = RootInterface(); root && !Dying(this)) root->ControlStateChanged(this);
}

bool TControl::ParentedVisible() const {
  // The walk follows ParentControl, which is null as soon as a parent is not a TControl. A control
  // below such an object therefore counts as the top of its chain, and the same holds for
  // AbsoluteEnabled and AbsoluteOpacity.
  for (const TControl* c = this; c; c = c->ParentControl())
    if (!c->fVisible) return false;
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == fEnabled) return;
  fEnabled = enabled;
  EnabledChanged();
  // Every descendant's absolute state may have changed; each hears of it. Held weakly, as a
  // handler may free part of the tree.
  std::vector<TWeak<TControl>> descendants;
  // An explicit stack gathers the whole subtree before the first handler runs, so changes a
  // handler makes to the tree can't disturb the walk. A parent is listed before its own children,
  // and controls disabled in their own right are told too.
  std::vector<TControl*> stack{this};
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    const std::vector<TControl*> kids = c->Controls();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      descendants.emplace_back(*it);
      stack.push_back(*it);
    }
  }
  for (const auto& weak : descendants)
    if (TControl* c = weak.Get()) c->EnabledChanged();
  Repaint();
  StartTrigger(u"IsEnabled");
  if (IRoot* root = RootInterface(); root && !Dying(this)) root->ControlStateChanged(this);
}

bool TControl::AbsoluteEnabled() const {
  for (const TControl* c = this; c; c = c->ParentControl())
    if (!c->fEnabled) return false;
  return true;
}

void TControl::SetOpacity(float opacity) {
  // Clamping comes before the comparison, so setting 1.5 on a fully opaque control changes nothing
  // and repaints nothing.
  opacity = std::clamp(opacity, 0.f, 1.f);
  if (opacity == fOpacity) return;
  fOpacity = opacity;
  Repaint();
}

float TControl::AbsoluteOpacity() const {
  const TControl* parent = ParentControl();
  // Own opacity 0.5, parent 0.8 and a disabled control at 0.6 give 0.5 * 0.8 * 0.6 = 0.24. The
  // test is on fEnabled, not AbsoluteEnabled, because a disabled parent has already put its factor
  // into its own result. Two nested disabled controls are therefore dimmed twice, to 0.36.
  return fOpacity * (parent ? parent->AbsoluteOpacity() : 1.f) * (fEnabled ? 1.f : fDisabledOpacity);
}

void TControl::SetDisabledOpacity(float opacity) {
  opacity = std::clamp(opacity, 0.f, 1.f);
  if (opacity == fDisabledOpacity) return;
  fDisabledOpacity = opacity;
  if (!fEnabled) Repaint();
}

void TControl::SetClipChildren(bool clip) {
  if (clip == fClipChildren) return;
  Repaint();  // with the children reaching out, when clipping is about to cut them
  fClipChildren = clip;
  // Covers the opposite switch: once clipping is off, UpdateRect includes the parts of children
  // that lie outside, which the first request left out.
  Repaint();
}

void TControl::SetCanFocus(bool canFocus) {
  if (canFocus == fCanFocus) return;
  fCanFocus = canFocus;
  // Only losing the ability concerns the root, since the control may hold the focus at that
  // moment. Gaining it moves nothing.
  if (IRoot* root = RootInterface(); !canFocus && root && !Dying(this)) root->ControlStateChanged(this);
}

bool TControl::IsFocused() const { return RootInterface() && RootInterface()->Focused() == this; }

std::optional<bool> TControl::TriggerState(const String& name) const {
  // These are the control's own flags: IsEnabled stays true under a disabled parent, as does
  // IsVisible under a hidden one. Flags are stored before StartTrigger is called, so a trigger
  // reads the new state.
  if (SameText(name, u"IsMouseOver")) return fIsMouseOver;
  if (SameText(name, u"IsFocused")) return IsFocused();
  if (SameText(name, u"IsVisible")) return fVisible;
  if (SameText(name, u"IsEnabled")) return fEnabled;
  if (SameText(name, u"IsPressed")) return fPressed;
  return TFmxObject::TriggerState(name);
}

// --- Tree of controls ------------------------------------------------------------------------

TControl* TControl::ParentControl() const { return dynamic_cast<TControl*>(Parent()); }

// Builds a new list at each call, so a caller may change the tree while walking it. The pointers
// are plain, though, and one freed meanwhile is left dangling.
std::vector<TControl*> TControl::Controls() const {
  std::vector<TControl*> controls;
  for (TFmxObject* child : Children())
    if (auto* c = dynamic_cast<TControl*>(child)) controls.push_back(c);
  return controls;
}

void TControl::DoAddObject(TFmxObject* object) {
  TFmxObject::DoAddObject(object);
  if (auto* c = dynamic_cast<TControl*>(object)) ControlArrived(c);
}

void TControl::DoInsertObject(int index, TFmxObject* object) {
  TFmxObject::DoInsertObject(index, object);
  if (auto* c = dynamic_cast<TControl*>(object)) ControlArrived(c);
}

void TControl::ControlArrived(TControl* c) {
  // The cached matrix may have been computed under another parent or none.
  c->RecalcAbsolute();
  if (fTabList) fTabList->ChildAdded(c);
}

TTabList& TControl::TabList() {
  if (!fTabList) fTabList = std::make_unique<TTabList>(*this);
  return *fTabList;
}

TTabList* TControl::TabStopController() {
  TControl* parent = ParentControl();
  // Going through TabList creates the parent's list when it has none yet; ExistingTabList is the
  // way to look without creating one.
  return parent ? &parent->TabList() : nullptr;
}

void TControl::DoRemoveObject(TFmxObject* object) {
  auto* c = dynamic_cast<TControl*>(object);
  if (c && fTabList) fTabList->ChildRemoved(c);
  // The tab list has dropped the child by now even on this short path. A dying parent skips the
  // rest, as its area and its root state no longer need care for a single child.
  if (!c || Dying(this)) {
    TFmxObject::DoRemoveObject(object);
    return;
  }
  IRoot* const root = RootInterface();
  // Must precede the base call: the rectangle and the root are found through the parent chain,
  // which removal cuts.
  c->Repaint();  // the place it leaves
  TFmxObject::DoRemoveObject(object);
  // Focus, hover and capture must not stay on a control that left the tree.
  if (root && !Dying(c)) root->ControlStateChanged(c);
}

void TControl::ParentChanged() {
  if (Dying(this)) return;
  // Dropped first, so the repaint below reports the place under the new parent. With no parent
  // left there is no root, and both requests after this do nothing.
  RecalcAbsolute();
  Repaint();
  // Moved inside one tree, perhaps into an invisible or disabled branch.
  if (IRoot* root = RootInterface()) root->ControlStateChanged(this);
}

void TControl::ChangeChildren() {
  if (Dying(this)) return;
  Realign();
  Repaint();
}

void TControl::DoRootChanged() { TFmxObject::DoRootChanged(); }

void TControl::Loaded() {
  TFmxObject::Loaded();
  // Follows the base call because Realign and Repaint both hold back while csLoading is set. This
  // pass also settles any request that was only marked in fNeedAlign during loading.
  Realign();
  Repaint();  // nothing was repainted while loading
}

// --- Coordinates -----------------------------------------------------------------------------

TMatrix TControl::LocalMatrix() const {
  // Factors apply from left to right: scale, turn about the centre, then move to the position. At
  // position (30, 20) with scale 2 and no rotation, the local point (10, 5) lands on (50, 30). For
  // a 100 by 40 control at that scale, the middle used as pivot is (100, 40).
  const float sx = fScale.X(), sy = fScale.Y();
  TMatrix m;
  if (sx != 1 || sy != 1) m = TMatrix::CreateScaling(sx, sy);
  if (fRotationAngle != 0) {
    // The centre is relative to the scaled size, so a scaled control turns about its middle.
    const float cx = fRotationCenter.X() * fSize.cx * sx, cy = fRotationCenter.Y() * fSize.cy * sy;
    m = m * TMatrix::CreateTranslation(-cx, -cy) * TMatrix::CreateRotation(fRotationAngle * kDegToRad) *
        TMatrix::CreateTranslation(cx, cy);
  }
  return m * TMatrix::CreateTranslation(fPosition.X(), fPosition.Y());
}

TMatrix TControl::AbsoluteMatrix() const {
  // Computed on demand and kept until RecalcAbsolute. The parent's ChildrenMatrix goes between the
  // two because it acts on children but not on the parent itself. A class whose ChildrenMatrix
  // changes must call RecalcAbsolute, or descendants keep stale matrices. This const method writes
  // the cache, so concurrent calls are not independent reads.
  if (!fAbsoluteMatrixValid) {
    TMatrix m = LocalMatrix();
    if (const TControl* parent = ParentControl()) m = m * parent->ChildrenMatrix() * parent->AbsoluteMatrix();
    fAbsoluteMatrix = m;
    fAbsoluteMatrixValid = true;
  }
  return fAbsoluteMatrix;
}

void TControl::RecalcAbsolute() {
  // A valid child implies a valid parent (computing the child computed the parent), so an
  // invalid control has nothing valid below it.
  if (!fAbsoluteMatrixValid) return;
  fAbsoluteMatrixValid = false;
  // Controls below a non-control child are not reached and need not be: their ParentControl is
  // null, so their matrix doesn't include this one.
  for (TFmxObject* child : Children())
    if (auto* c = dynamic_cast<TControl*>(child)) c->RecalcAbsolute();
}

TPointF TControl::LocalToAbsolute(TPointF p) const { return AbsoluteMatrix().Transform(p); }

TPointF TControl::AbsoluteToLocal(TPointF p) const {
  const TMatrix m = AbsoluteMatrix();
  // The fallback (0, 0) looks just like the real top-left corner, so a caller that must tell them
  // apart has to test the matrix, as PointInObject does.
  return Invertible(m) ? m.Inverse().Transform(p) : TPointF{};
}

TRectF TControl::LocalToAbsolute(const TRectF& r) const { return AbsoluteMatrix().Transform(r); }

TRectF TControl::AbsoluteToLocal(const TRectF& r) const {
  const TMatrix m = AbsoluteMatrix();
  // The result is a bounding rectangle again, so a round trip can grow: a 100 by 100 square turned
  // by 45 degrees covers about 141 by 141 in absolute units, and converting that back gives 200 by
  // 200.
  return Invertible(m) ? m.Inverse().Transform(r) : TRectF{};
}

TPointF TControl::LocalToScreen(TPointF p) const {
  const TPointF a = LocalToAbsolute(p);
  return RootInterface() ? RootInterface()->ClientToScreen(a) : a;
}

TPointF TControl::ScreenToLocal(TPointF p) const {
  return AbsoluteToLocal(RootInterface() ? RootInterface()->ScreenToClient(p) : p);
}

bool TControl::PointInObject(float x, float y) const {
  const TMatrix m = AbsoluteMatrix();
  // Tested here instead of relying on AbsoluteToLocal, whose fallback of (0, 0) could fall inside
  // LocalRect and report a hit.
  if (!Invertible(m)) return false;
  const TPointF local = m.Inverse().Transform(TPointF{x, y});
  return PointInObjectLocal(local.X, local.Y);
}

bool TControl::PointInObjectLocal(float x, float y) const { return LocalRect().Contains(TPointF{x, y}); }

// --- Layout ----------------------------------------------------------------------------------

void TControl::Realign() {
  if (Dying(this)) return;
  // Comes before the fInAlign test, so a request made while updates are deferred is remembered
  // even in the middle of a pass.
  if (Loading(this) || fUpdating > 0 || fDisableAlign) {
    fNeedAlign = true;
    return;
  }
  // A pass moves children, whose changes ask for this pass again: it is already running.
  if (fInAlign) return;
  // Cleared before the work starts, so a request that gets deferred during the pass sets it again
  // and isn't lost.
  fNeedAlign = false;
  fInAlign = true;
  try {
    // A size settles within a few passes; more would be controls that resize each other.
    constexpr int kMaxPasses = 4;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      fResizedInAlign = false;
      DoRealign();
      // One pass is the normal case. Another follows only when SizeChanged reported a new size for
      // this control during DoRealign; after the fourth, the layout stays as it is.
      if (!fResizedInAlign) break;
    }
  } catch (...) {
    // Left set, the flag would make every later Realign return without doing anything.
    fInAlign = false;
    throw;
  }
  fInAlign = false;
}

// In a 200 by 100 control with padding 10 on each side, aligned children share the 180 by 80 in
// the middle, while Contents children get the full rectangle. fLastAlignSize carries the area's
// size to the next pass, where anchors measure the change against it.
void TControl::DoRealign() { AlignObjects(Controls(), fPadding.PaddingRect(LocalRect()), LocalRect(), fLastAlignSize); }

void TControl::ParentRealign() {
  if (Dying(this)) return;
  if (TControl* parent = ParentControl())
    parent->Realign();
  else if (auto* root = dynamic_cast<IRoot*>(Parent()))
    root->Realign();
}

void TControl::BeginUpdate() { ++fUpdating; }

void TControl::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored, so the count can't go negative. Calls nest:
  // only the outermost EndUpdate lays out, once, however many requests came in between.
  if (fUpdating == 0) return;
  if (--fUpdating == 0 && fNeedAlign) Realign();
}

void TControl::SetDisableAlign(bool disable) {
  if (disable == fDisableAlign) return;
  fDisableAlign = disable;
  // If a BeginUpdate is still open, Realign just marks the need again and EndUpdate picks it up.
  if (!disable && fNeedAlign) Realign();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::DoGetUpdateRect(TRectF& /*rect*/) const {}

// --- Painting requests -----------------------------------------------------------------------

void TControl::Repaint() {
  IRoot* root = RootInterface();
  // When the pending updates already cover the whole client area, the walk through the subtree in
  // UpdateRect is spared. Hidden controls add nothing, which is why SetVisible repaints before
  // hiding and after showing.
  if (!root || Dying(root->GetObject()) || Loading(this) || root->UpdatesCoverClient() || !ParentedVisible()) return;
  root->AddUpdateRect(UpdateRect());
}

void TControl::InvalidateRect(const TRectF& localRect) {
  IRoot* root = RootInterface();
  if (!root || Dying(root->GetObject()) || Loading(this) || !ParentedVisible()) return;
  // Reports just the given part, without the effects and outlying children that Repaint includes.
  root->AddUpdateRect(LocalToAbsolute(localRect));
}

TRectF TControl::UpdateRect() const {
  const TRectF own = AbsoluteRect();
  TRectF r = own;
  DoGetUpdateRect(r);
  // Children that are not clipped may reach outside; what moves or hides this control takes
  // them along.
  for (TFmxObject* child : Children())
    if (auto* effect = dynamic_cast<TEffect*>(child)) {
      // The effect gets the control's own rectangle, not the one grown so far, so the result
      // doesn't depend on the order of the children.
      if (effect->Enabled()) r = UnionRect(r, effect->GetRect(own));
    } else if (auto* c = dynamic_cast<TControl*>(child); c && c->fVisible && !fClipChildren) {
      r = UnionRect(r, c->UpdateRect());
    }
  return r;
}

TCanvas* TControl::Canvas() const {
  if (fTempCanvas) return fTempCanvas;
  return RootInterface() ? RootInterface()->Canvas() : nullptr;
}

// --- Focus -----------------------------------------------------------------------------------

void TControl::SetFocus() {
  if (CanFocusNow()) RootInterface()->SetFocused(this);
}

void TControl::ResetFocus() {
  if (IsFocused()) RootInterface()->SetFocused(nullptr);
}

// The Root() test is what lets SetFocus use RootInterface() without checking it again.
bool TControl::CanFocusNow() const { return fCanFocus && Root() && ParentedVisible() && AbsoluteEnabled(); }

// --- Property access -------------------------------------------------------------------------

namespace {

// The functions take the control as an argument and capture nothing, so one constant table serves
// all controls and FloatProperty binds an entry to an instance.
struct TFloatSlot {
  const char16_t* Name;
  float (*Get)(TControl&);
  void (*Set)(TControl&, float);
};

const TFloatSlot kFloatSlots[] = {
    {u"Position.X", [](TControl& c) { return c.Position().X(); }, [](TControl& c, float v) { c.Position().SetX(v); }},
    {u"Position.Y", [](TControl& c) { return c.Position().Y(); }, [](TControl& c, float v) { c.Position().SetY(v); }},
    {u"Width", [](TControl& c) { return c.Width(); }, [](TControl& c, float v) { c.SetWidth(v); }},
    {u"Height", [](TControl& c) { return c.Height(); }, [](TControl& c, float v) { c.SetHeight(v); }},
    {u"Opacity", [](TControl& c) { return c.Opacity(); }, [](TControl& c, float v) { c.SetOpacity(v); }},
    {u"RotationAngle", [](TControl& c) { return c.RotationAngle(); },
     [](TControl& c, float v) { c.SetRotationAngle(v); }},
    {u"Scale.X", [](TControl& c) { return c.Scale().X(); }, [](TControl& c, float v) { c.Scale().SetX(v); }},
    {u"Scale.Y", [](TControl& c) { return c.Scale().Y(); }, [](TControl& c, float v) { c.Scale().SetY(v); }},
    {u"Margins.Left", [](TControl& c) { return c.Margins().Left(); }, [](TControl& c, float v) { c.Margins().SetLeft(v); }},
    {u"Margins.Top", [](TControl& c) { return c.Margins().Top(); }, [](TControl& c, float v) { c.Margins().SetTop(v); }},
    {u"Margins.Right", [](TControl& c) { return c.Margins().Right(); },
     [](TControl& c, float v) { c.Margins().SetRight(v); }},
    {u"Margins.Bottom", [](TControl& c) { return c.Margins().Bottom(); },
     [](TControl& c, float v) { c.Margins().SetBottom(v); }},
    {u"Padding.Left", [](TControl& c) { return c.Padding().Left(); }, [](TControl& c, float v) { c.Padding().SetLeft(v); }},
    {u"Padding.Top", [](TControl& c) { return c.Padding().Top(); }, [](TControl& c, float v) { c.Padding().SetTop(v); }},
    {u"Padding.Right", [](TControl& c) { return c.Padding().Right(); },
     [](TControl& c, float v) { c.Padding().SetRight(v); }},
    {u"Padding.Bottom", [](TControl& c) { return c.Padding().Bottom(); },
     [](TControl& c, float v) { c.Padding().SetBottom(v); }},
};

}  // namespace

TPropertyAccess<float> TControl::FloatProperty(const String& path) {
  for (const TFloatSlot& slot : kFloatSlots)
    if (SameText(path, slot.Name)) {
      TPropertyAccess<float> access;
      // Both functions hold a plain pointer to this control, so they must not be used after it is
      // freed. Writing goes through the ordinary setters, so each animation step repaints and lays
      // out like any other change.
      access.Get = [this, get = slot.Get] { return get(*this); };
      access.Set = [this, set = slot.Set](const float& v) { set(*this, v); };
      return access;
    }
  return TFmxObject::FloatProperty(path);
}

TPropertyAccess<TRectF> TControl::RectProperty(const String& path) {
  if (SameText(path, u"Bounds")) {
    TPropertyAccess<TRectF> access;
    access.Get = [this] { return BoundsRect(); };
    // Position and size change in one SetBounds call, which means one layout request instead of
    // one per coordinate.
    access.Set = [this](const TRectF& r) { SetBoundsRect(r); };
    return access;
  }
  return TFmxObject::RectProperty(path);
}

// --- Input operations ------------------------------------------------------------------------

void TControl::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, keyChar, shift);
}

void TControl::KeyUp(Word& key, Char& keyChar, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, keyChar, shift);
}

void TControl::DialogKey(Word& key, TShiftState shift) {
  // The children in order, each with its subtree, until one takes the key; by index, as a
  // handler may change the tree.
  for (size_t i = 0; i < Children().size() && key != 0; ++i) {
    auto* c = dynamic_cast<TControl*>(Children()[i]);
    // The control's own flags are enough, since a hidden or disabled ancestor already kept the
    // walk from coming this far down.
    if (c && c->Visible() && c->Enabled()) c->DialogKey(key, shift);
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  // Focus moves before OnMouseDown, so the handler finds it settled. The ancestor search needs
  // fCanFocus to be false: a focusable control that is merely disabled at the moment does not hand
  // the focus upward.
  if (CanFocusNow()) {
    if (!IsFocused()) SetFocus();
  } else if (fCanParentFocus && !fCanFocus) {
    for (TControl* p = ParentControl(); p; p = p->ParentControl())
      if (p->CanFocusNow()) {
        if (!p->IsFocused()) p->SetFocus();
        break;
      }
  }
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, float x, float y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseWheel(TShiftState shift, int wheelDelta, bool& handled) {
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, handled);
}

void TControl::MouseClick(TMouseButton button, TShiftState /*shift*/, float /*x*/, float /*y*/) {
  if (button == TMouseButton::mbLeft) Click();
}

void TControl::Click() {
  if (OnClick)
    OnClick(this);
  else if (fActionLink)
    fActionLink->Execute(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::DoEnter() {
  if (OnEnter) OnEnter(this);
  StartTrigger(u"IsFocused");
  Repaint();
}

void TControl::DoExit() {
  if (OnExit) OnExit(this);
  StartTrigger(u"IsFocused");
  Repaint();
}

void TControl::DoMouseEnter() {
  // Set before the handler and the trigger, as TriggerState answers IsMouseOver from this field.
  fIsMouseOver = true;
  if (OnMouseEnter) OnMouseEnter(this);
  StartTrigger(u"IsMouseOver");
}

void TControl::DoMouseLeave() {
  fIsMouseOver = false;
  if (OnMouseLeave) OnMouseLeave(this);
  StartTrigger(u"IsMouseOver");
}

// --- Action ------------------------------------------------------------------------------------

TBasicAction* TControl::Action() const { return fActionLink ? fActionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* action) {
  if (!action) {
    // Only the link goes; the enabled state, hint and visibility taken from the action earlier
    // stay on the control.
    fActionLink.reset();
    return;
  }
  if (!fActionLink) fActionLink.reset(CreateActionLink());
  // Assigning the same action again does not copy its properties a second time, so values changed
  // on the control since then survive.
  if (fActionLink->Action() == action) return;
  fActionLink->SetAction(action);
  ActionChange(action, Loading(action));
}

TControlActionLink* TControl::CreateActionLink() { return new TControlActionLink(this); }

void TControl::ActionChange(TBasicAction* sender, bool checkDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  // With checkDefaults, a value that already differs from its default wins: a control that was
  // disabled, hidden or given a hint keeps that while the action is still loading. Without it, the
  // action overwrites all three.
  if (!checkDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!checkDefaults || Hint().empty()) SetHint(action->Hint());
  if (!checkDefaults || Visible()) SetVisible(action->Visible());
}

void TControl::EnabledChanged() {}
void TControl::VisibleChanged() {}

String TControl::GetHintString() const {
  // Read from the action at each call, so its text wins even when fHint was set to something else
  // afterwards.
  if (auto* action = dynamic_cast<TCustomAction*>(Action())) return action->Hint();
  return fHint;
}

// --- TControlActionLink ------------------------------------------------------------------------

void TControlActionLink::Change() {
  if (TBasicAction* action = Action()) fClient->ActionChange(action, false);
}

bool TControlActionLink::DoShowHint(String& hintStr) {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (!action) return true;
  // DoHint may rewrite the text, and the shortcut is appended to whatever it leaves. Without a
  // menu service, the hint stays without a shortcut.
  if (!action->DoHint(hintStr)) return false;
  if (!HintShortCutsOn() || action->ShortCut() == scNone || hintStr.empty()) return true;
  if (const IPtr<IFMXMenuService> menu = TPlatformServices::Current().GetPlatformService<IFMXMenuService>())
    hintStr = Format(u"%s (%s)", {hintStr, menu->ShortCutToText(action->ShortCut())});
  return true;
}

// --- Cloning -----------------------------------------------------------------------------------

TFmxObject* TControl::CreateClone(TComponent* owner) const { return Create<TControl>(owner); }

void TControl::AssignClone(TFmxObject& clone) const {
  TFmxObject::AssignClone(clone);
  // The cast is unchecked, so an override of CreateClone must return a TControl or a class derived
  // from it. Values pass through the setters, which keep the clone's cached matrix and layout in
  // step. Event handlers, the action and the tab list are not copied here.
  auto& c = static_cast<TControl&>(clone);
  c.SetAlign(fAlign);
  c.SetAnchors(fAnchors);
  c.Margins().Assign(fMargins);
  c.Padding().Assign(fPadding);
  c.SetBounds(fPosition.X(), fPosition.Y(), fSize.cx, fSize.cy);
  c.Scale().SetPoint(fScale.Point());
  c.RotationCenter().SetPoint(fRotationCenter.Point());
  c.SetRotationAngle(fRotationAngle);
  c.SetVisible(fVisible);
  c.SetEnabled(fEnabled);
  c.SetOpacity(fOpacity);
  c.SetDisabledOpacity(fDisabledOpacity);
  c.SetHitTest(fHitTest);
  c.SetClipChildren(fClipChildren);
  c.SetCanFocus(fCanFocus);
  c.SetCanParentFocus(fCanParentFocus);
  c.SetTabStop(fTabStop);
  c.SetTabOrder(fTabOrder);
  c.SetCursor(fCursor);
  c.SetHint(fHint);
  c.SetShowHint(fShowHint);
  c.SetAcceptsControls(fAcceptsControls);
}

}  // namespace fmx

// The names carry no values of their own, so their order must match the order of the enumerators
// in TAlignLayout; a new layout kind needs its name at the same position.
const TEnumInfo& TEnumTraits<fmx::TAlignLayout>::Info() {
  static const TEnumInfo info{
      u"TAlignLayout", {u"None",       u"Top",       u"Left",   u"Right",    u"Bottom",  u"MostTop",    u"MostBottom",
                        u"MostLeft",   u"MostRight", u"Client", u"Contents", u"Center",  u"VertCenter", u"HorzCenter",
                        u"Horizontal", u"Vertical",  u"Scale",  u"Fit",      u"FitLeft", u"FitRight"}};
  return info;
}
