// TControl: a visual object of the display tree with geometry (position, size, scale, rotation),
// alignment with margins, padding and anchors, visibility, enabled state, opacity multiplied down
// the tree, hit testing, focus attributes, coordinate conversions, painting and the input
// operations the root dispatches to.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/fmx/core/FmxActions.h"
#include "platform/fmx/core/FmxObject.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysRtti.h"

namespace fmx {

class TCanvas;
class TControl;

using TKeyEvent = std::function<void(TObject* sender, Word& key, Char& keyChar, TShiftState shift)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, float x, float y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, float x, float y)>;
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheelDelta, bool& handled)>;
using TOnPaintEvent = std::function<void(TObject* sender, TCanvas& canvas, const TRectF& rect)>;

// Lays `controls` out in the platform's order: MostTop, MostBottom, MostLeft, MostRight, then
// Top, Bottom, Left, Right (each in child order, taking its margins from what is left), then
// Client, Horizontal, Vertical and the centring and fitting kinds in what remains; Contents fills
// `fullArea` (the parent's whole rectangle, padding ignored) less its margins. Unaligned controls
// follow their anchors for the change from `lastSize` to the size of `area`; `lastSize` is then
// updated. `area` is the parent's rectangle less its padding. Invisible controls are skipped.
void AlignObjects(const std::vector<TControl*>& controls, const TRectF& area, const TRectF& fullArea,
                  TSizeF& lastSize);

// The order Tab walks a container's children in, after the platform's tab list (ITabList). A
// container's list starts out following its children's TabOrder numbers; the first Add or Remove
// makes it explicit: from then on Tab walks the children in the list's order, a child missing
// from the list is passed over with its whole branch, and a child that arrives later is appended,
// as the platform appends a new child to its parent's list. A control leaving its parent leaves
// the list. A container that recycles its children (a virtual list) empties and refills its list
// to keep Tab in the order the user sees.
class TTabList {
 public:
  explicit TTabList(TControl& aOwner) : fOwner(aOwner) {}

  // Appends a child of the owner (nothing for another control or one already listed).
  void Add(TControl* aControl);
  void Remove(TControl* aControl);
  int Count() const { return int(Controls().size()); }
  // EListError outside 0..Count-1.
  TControl* GetItem(int aIndex) const;
  int IndexOf(const TControl* aControl) const;
  bool Explicit() const { return fExplicit; }

  // The owner's children in tab order (listed ones only, once the list is explicit).
  std::vector<TControl*> Controls() const;
  // The next tab stop after aCurrent (nullptr: from the start going forward, from the end going
  // backward) among the owner's descendants, without wrapping; nullptr when there is none.
  TControl* FindNextTabStop(const TControl* aCurrent, bool aForward) const;

  // The owner's arriving and leaving children (TControl calls these).
  void ChildAdded(TControl* aControl);
  void ChildRemoved(TControl* aControl);

 private:
  void MakeExplicit();
  void Forget(const TControl* aControl);

  TControl& fOwner;
  std::vector<TWeak<TControl>> fItems;
  bool fExplicit = false;
};

// Pre-order over the visible, enabled branches of `controls` (the children of one parent, or a
// root's top controls) in tab order, appended to `out`.
void CollectTabOrder(const std::vector<TControl*>& controls, std::vector<TControl*>& out);
// A control Tab can move the focus to now.
bool IsTabStop(const TControl* aControl);

// The link of a control: the control shows the action's caption, hint and states.
class TControlActionLink : public TActionLink {
 public:
  explicit TControlActionLink(TControl* client) : fClient(client) {}

  TControl* Client() const { return fClient; }
  // Asked before the control's hint shows; `hintStr` holds the control's hint and may be changed.
  // Without a custom action true; otherwise what the action's DoHint says, and with the
  // application's HintShortCuts the main shortcut follows a non-empty hint as "Save (Ctrl+S)".
  virtual bool DoShowHint(String& hintStr);

 protected:
  // The control takes the action's properties (TControl::ActionChange).
  void Change() override;

 private:
  TControl* fClient;
};

class TControl : public TFmxObject, public IControl {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  // Publishes nothing; registers geometry, state and fields as public and private members for
  // inspection (MembersOf, MemberValueText).
  static const TPublishedClass& PublishedClass();
  void AfterConstruction() override;  // applies GetDefaultSize

  // --- Geometry (in the parent's units) ---
  TPosition& Position() { return fPosition; }
  const TPosition& Position() const { return fPosition; }
  float Width() const { return fSize.cx; }
  float Height() const { return fSize.cy; }
  TSizeF Size() const { return fSize; }
  void SetWidth(float w) { SetSize({w, fSize.cy}); }
  void SetHeight(float h) { SetSize({fSize.cx, h}); }
  void SetSize(TSizeF size);
  virtual void SetBounds(float x, float y, float w, float h);
  TRectF LocalRect() const { return {0, 0, fSize.cx, fSize.cy}; }
  TRectF BoundsRect() const;  // position and size in the parent's units
  void SetBoundsRect(const TRectF& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // Scaling is about the top-left corner; rotation (degrees) about RotationCenter, which is
  // relative to the size (0.5, 0.5 is the centre).
  TPosition& Scale() { return fScale; }
  float RotationAngle() const { return fRotationAngle; }
  void SetRotationAngle(float degrees);
  TPosition& RotationCenter() { return fRotationCenter; }
  TBounds& Margins() { return fMargins; }
  TBounds& Padding() { return fPadding; }
  TAlignLayout Align() const { return fAlign; }
  void SetAlign(TAlignLayout align);
  TAnchors Anchors() const { return fAnchors; }
  void SetAnchors(TAnchors anchors);
  virtual TSizeF GetDefaultSize() const { return {50, 50}; }

  // --- State ---
  bool Visible() const { return fVisible; }
  void SetVisible(bool visible);
  bool ParentedVisible() const;  // this and every ancestor control visible
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool enabled);
  bool AbsoluteEnabled() const;  // this and every ancestor control enabled
  float Opacity() const { return fOpacity; }
  void SetOpacity(float opacity);
  // The opacity drawing uses: own opacity times the parent's absolute opacity, times
  // DisabledOpacity while this control is disabled.
  virtual float AbsoluteOpacity() const;
  float DisabledOpacity() const { return fDisabledOpacity; }
  void SetDisabledOpacity(float opacity);
  bool HitTest() const { return fHitTest; }
  void SetHitTest(bool hitTest) { fHitTest = hitTest; }
  bool ClipChildren() const { return fClipChildren; }
  void SetClipChildren(bool clip);
  bool CanFocus() const { return fCanFocus; }
  void SetCanFocus(bool canFocus);
  // Whether a press on this control, when it cannot take the focus itself, gives the focus to
  // its nearest ancestor that can (false).
  bool CanParentFocus() const { return fCanParentFocus; }
  void SetCanParentFocus(bool canParentFocus) { fCanParentFocus = canParentFocus; }
  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool tabStop) { fTabStop = tabStop; }
  int TabOrder() const { return fTabOrder; }
  void SetTabOrder(int order) { fTabOrder = order; }
  // The order Tab walks this control's children in (made on first use).
  TTabList& TabList();
  const TTabList* ExistingTabList() const { return fTabList.get(); }
  // The list this control stands in: its parent control's; nullptr at the top of a tree.
  TTabList* TabStopController();
  TCursor Cursor() const { return fCursor; }
  void SetCursor(TCursor cursor) { fCursor = cursor; }
  const String& Hint() const { return fHint; }
  void SetHint(const String& hint) { fHint = hint; }
  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool show) { fShowHint = show; }
  // The hint the control gives the platform's hint: its action's when it follows a custom action,
  // else Hint; a control may answer another. HasHint: that text is not empty.
  virtual String GetHintString() const;
  virtual bool HasHint() const { return !GetHintString().empty(); }
  // --- Action ---
  // The action the control follows (its caption, hint, enabled and visible states) and that a
  // click runs when there is no OnClick; nullptr for none, also once the action is freed. The
  // control is linked through the link CreateActionLink makes; nullptr drops the link.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* action);
  TControlActionLink* ActionLink() const { return fActionLink.get(); }

  // Whether the control takes child controls at design time; only a flag here.
  bool AcceptsControls() const { return fAcceptsControls; }
  void SetAcceptsControls(bool accepts) { fAcceptsControls = accepts; }

  // True while the mouse is over this control (the root keeps one hovered control), while it has
  // the focus, while the left button is held on it.
  bool IsMouseOver() const { return fIsMouseOver; }
  bool IsFocused() const;
  bool Pressed() const { return fPressed; }
  // "IsMouseOver", "IsFocused", "IsVisible", "IsEnabled", "IsPressed".
  std::optional<bool> TriggerState(const String& name) const override;

  // --- Tree of controls ---
  TFmxObject* GetObject() override { return this; }  // IControl
  TControl* ParentControl() const;
  std::vector<TControl*> Controls() const;  // the children that are controls, in order

  // --- Coordinates ---
  // Local: this control's own units. Absolute: the root's client units. Screen: the display's.
  TMatrix LocalMatrix() const;     // local -> parent
  TMatrix AbsoluteMatrix() const;  // local -> absolute
  TPointF LocalToAbsolute(TPointF p) const;
  TPointF AbsoluteToLocal(TPointF p) const;
  TRectF LocalToAbsolute(const TRectF& r) const;  // bounding rectangle
  TRectF AbsoluteToLocal(const TRectF& r) const;
  TPointF LocalToScreen(TPointF p) const;
  TPointF ScreenToLocal(TPointF p) const;
  TRectF AbsoluteRect() const { return LocalToAbsolute(LocalRect()); }
  // The matrix applied to the children on top of their own (a scaling layout overrides it).
  virtual TMatrix ChildrenMatrix() const { return TMatrix::Identity(); }
  // Drops cached absolute matrices of this control and its descendants.
  void RecalcAbsolute();
  // Whether the absolute point lies in the control; by default inside LocalRect.
  virtual bool PointInObject(float x, float y) const;
  virtual bool PointInObjectLocal(float x, float y) const;

  // --- Layout ---
  // Lays the children out again now, unless updates are deferred (loading, BeginUpdate,
  // DisableAlign), in which case it happens when they end.
  void Realign();
  virtual void BeginUpdate();
  virtual void EndUpdate();
  bool IsUpdating() const { return fUpdating > 0; }
  // While true, Realign only marks the need.
  bool DisableAlign() const { return fDisableAlign; }
  void SetDisableAlign(bool disable);

  // --- Painting ---
  // Asks the root to repaint this control's update rectangle (at the next frame).
  void Repaint() override;  // IControl
  void InvalidateRect(const TRectF& localRect);
  // The absolute rectangle that painting this control may touch (own rectangle, grown by
  // effects; a caller may widen it).
  TRectF UpdateRect() const;
  // Paints this control and its visible descendants on `canvas` (absolute units), limited to
  // `clip` (absolute): the root's frame and offscreen renderings both come here.
  void PaintTo(TCanvas& canvas, const TRectF& clip);
  // The control whose own drawing (Painting, Paint, AfterPaint) runs now, on the main thread;
  // nullptr between them. What a drawing belongs to, for checks of a laid-out window.
  static TControl* NowPainting();
  // Builds the looks of the visible controls below `parent`, parents first, as a paint would
  // (also where no paint reaches).
  static void PrepareVisibleTree(TFmxObject& parent);
  // The canvas being painted on: the temporary one while it is set, else the root's.
  TCanvas* Canvas() const;
  TCanvas* TempCanvas() const { return fTempCanvas; }
  void SetTempCanvas(TCanvas* canvas) { fTempCanvas = canvas; }

  // --- Focus ---
  // Moves the focus here when the control can take it now (CanFocus, visible and enabled with
  // all its ancestors, in a root).
  void SetFocus();
  // Takes the focus away from this control when it has it.
  void ResetFocus();
  bool CanFocusNow() const;
  // Whether the window should take text input (input methods, on-screen keyboards) while this
  // control has the focus: an editable text field answers true.
  virtual bool NeedsTextInput() const { return false; }

  // --- Property access for animations: Position.X/Y, Width, Height, Opacity, RotationAngle,
  //     Scale.X/Y, Margins.*, Padding.*; Bounds as a rectangle ---
  TPropertyAccess<float> FloatProperty(const String& path) override;
  TPropertyAccess<TRectF> RectProperty(const String& path) override;

  // --- Events ---
  TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit, OnResize, OnResized, OnMouseEnter, OnMouseLeave;
  TKeyEvent OnKeyDown, OnKeyUp;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TOnPaintEvent OnPainting, OnPaint;

 protected:
  friend class TRoot;
  friend void AlignObjects(const std::vector<TControl*>&, const TRectF&, const TRectF&, TSizeF&);

  // --- Overridable operations (the root calls these) ---
  virtual void KeyDown(Word& key, Char& keyChar, TShiftState shift);  // raises OnKeyDown
  virtual void KeyUp(Word& key, Char& keyChar, TShiftState shift);    // raises OnKeyUp
  // Offered along the tree for a key the focused control left unhandled (clear `key` to
  // consume it).
  virtual void DialogKey(Word& key, TShiftState shift);
  // Coordinates are local. MouseDown focuses a focusable control (or, with CanParentFocus, the
  // nearest focusable ancestor of one that is not) and raises OnMouseDown.
  virtual void MouseDown(TMouseButton button, TShiftState shift, float x, float y);
  virtual void MouseMove(TShiftState shift, float x, float y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, float x, float y);
  virtual void MouseWheel(TShiftState shift, int wheelDelta, bool& handled);
  virtual void MouseClick(TMouseButton button, TShiftState shift, float x, float y);
  // Raises OnClick; without one, runs the action when the control has one.
  virtual void Click();
  virtual void DblClick();  // raises OnDblClick
  virtual void DoEnter();   // the focus arrived; raises OnEnter and the "IsFocused" trigger
  virtual void DoExit();    // the focus left; raises OnExit and the "IsFocused" trigger
  virtual void DoMouseEnter();  // raises OnMouseEnter and the "IsMouseOver" trigger
  virtual void DoMouseLeave();
  virtual void EnabledChanged();
  virtual void VisibleChanged();

  // --- Action hooks ---
  // The link SetAction uses, new for each first action (the platform's GetActionLinkClass).
  virtual TControlActionLink* CreateActionLink();
  // The action (`sender`) was assigned or changed: the control takes its enabled state, hint and
  // visibility. With `checkDefaults` (an action assigned while it loads) only properties the
  // control still has at their defaults are taken.
  virtual void ActionChange(TBasicAction* sender, bool checkDefaults);
  friend class TControlActionLink;

  // --- Layout hooks ---
  // Lays the children out; the default runs AlignObjects over the child controls.
  virtual void DoRealign();
  virtual void Resize();  // raises OnResize
  virtual void Move() {}  // the position changed
  // Grows the update rectangle (absolute) for what painting may touch beyond LocalRect.
  virtual void DoGetUpdateRect(TRectF& rect) const;

  // --- Painting hooks, in the order they run ---
  // Called before painting each frame; styled controls build their look here.
  virtual void PrepareForPaint() {}
  virtual void Painting();     // raises OnPainting
  virtual void Paint() {}      // draws the control itself on Canvas(), local units
  virtual void DoPaint();      // Paint, then OnPaint
  virtual void PaintChildren();
  virtual void AfterPaint() {}

  // Trigger helper: offers `trigger` to this control's descendants with this control as instance.
  using TFmxObject::StartTrigger;
  void StartTrigger(const String& trigger) { StartTriggerAnimation(this, trigger); }

  // A TControl; geometry, alignment, margins, padding, states, focus attributes, cursor and hint.
  TFmxObject* CreateClone(TComponent* owner) const override;
  void AssignClone(TFmxObject& clone) const override;

  bool IsPartOfParent() const override { return Locked(); }
  void DoAddObject(TFmxObject* object) override;
  void DoInsertObject(int index, TFmxObject* object) override;
  void DoRemoveObject(TFmxObject* object) override;
  void ParentChanged() override;
  void ChangeChildren() override;
  void DoRootChanged() override;
  void Loaded() override;

 private:
  void ControlArrived(TControl* c);
  void SizeChanged(TSizeF oldSize);
  void PositionChanged();
  void MatrixChanged();
  void ParentRealign();
  void PaintSubtree(TCanvas& canvas, const TRectF& clip, float parentOpacity);

  TPosition fPosition;
  TSizeF fSize;
  TPosition fScale{TPointF{1, 1}};
  TPosition fRotationCenter{TPointF{0.5f, 0.5f}};
  float fRotationAngle = 0;
  TBounds fMargins, fPadding;
  TAlignLayout fAlign = TAlignLayout::None;
  TAnchors fAnchors = AnchorAlign;
  TSizeF fLastAlignSize;  // the children's area at the previous align pass (anchors)
  bool fVisible = true;
  bool fEnabled = true;
  float fOpacity = 1;
  float fDisabledOpacity = 0.6f;
  bool fHitTest = true;
  bool fClipChildren = false;
  bool fCanFocus = false;
  bool fCanParentFocus = false;
  bool fTabStop = true;
  int fTabOrder = -1;
  TCursor fCursor = TCursor::crDefault;
  String fHint;
  bool fShowHint = false;
  bool fAcceptsControls = true;
  bool fIsMouseOver = false;
  bool fPressed = false;
  int fUpdating = 0;
  bool fDisableAlign = false;
  bool fNeedAlign = false;
  bool fInAlign = false;
  bool fResizedInAlign = false;  // given a new size while its own pass ran
  mutable bool fAbsoluteMatrixValid = false;
  mutable TMatrix fAbsoluteMatrix;
  TCanvas* fTempCanvas = nullptr;
  std::unique_ptr<TControlActionLink> fActionLink;
  std::unique_ptr<TTabList> fTabList;
};

}  // namespace fmx

// The layer's records as inspection members see them (see SysRtti.h).
template <>
struct TRecordTraits<fmx::TPointF> {
  static constexpr TRecordKind Kind = rkPoint;
  static String TypeName() { return u"TPointF"; }
  static TRecordValue From(const fmx::TPointF& p) { return {Kind, TypeName(), {{u"X", p.X}, {u"Y", p.Y}}}; }
  using TValueType = fmx::TPointF;
  static TValueType To(const TRecordValue& r) { return {float(r.Member(u"X")), float(r.Member(u"Y"))}; }
};
template <>
struct TRecordTraits<fmx::TPosition> : TRecordTraits<fmx::TPointF> {
  static String TypeName() { return u"TPosition"; }
  static TRecordValue From(const fmx::TPosition& p) { return {Kind, TypeName(), {{u"X", p.X()}, {u"Y", p.Y()}}}; }
};
template <>
struct TRecordTraits<fmx::TSizeF> {
  static constexpr TRecordKind Kind = rkSize;
  static String TypeName() { return u"TSizeF"; }
  static TRecordValue From(const fmx::TSizeF& s) { return {Kind, TypeName(), {{u"cx", s.cx}, {u"cy", s.cy}}}; }
  using TValueType = fmx::TSizeF;
  static TValueType To(const TRecordValue& r) { return {float(r.Member(u"cx")), float(r.Member(u"cy"))}; }
};
template <>
struct TRecordTraits<fmx::TRectF> {
  static constexpr TRecordKind Kind = rkRect;
  static String TypeName() { return u"TRectF"; }
  static TRecordValue From(const fmx::TRectF& r) {
    return {Kind, TypeName(), {{u"Left", r.Left}, {u"Top", r.Top}, {u"Right", r.Right}, {u"Bottom", r.Bottom}}};
  }
  using TValueType = fmx::TRectF;
  static TValueType To(const TRecordValue& r) {
    return {float(r.Member(u"Left")), float(r.Member(u"Top")), float(r.Member(u"Right")), float(r.Member(u"Bottom"))};
  }
};
template <>
struct TRecordTraits<fmx::TBounds> : TRecordTraits<fmx::TRectF> {
  static constexpr TRecordKind Kind = rkBounds;
  static String TypeName() { return u"TBounds"; }
  static TRecordValue From(const fmx::TBounds& b) {
    TRecordValue value = TRecordTraits<fmx::TRectF>::From(b.Rect());
    value.Kind = Kind;
    value.TypeName = TypeName();
    return value;
  }
};
template <>
struct TEnumTraits<fmx::TAlignLayout> {
  static const TEnumInfo& Info();
};
