// The presented scroll box after the platform's FMX.ScrollBox: child controls live in a content
// object that moves inside a clipping viewport; the data (content size, viewport position and the
// options) is in a model that tells the presentation of every change; the styled presentation
// lays out the viewport and the scroll bars of the "scrollboxstyle".
//
// The content size follows the content's children: at once when a child is added, removed,
// shown, hidden or realigned (an aligned child that moves or resizes realigns the content), and
// before the next frame for an unaligned child that moves or resizes (a control tells its
// parent nothing of that); EndUpdate on the scroll box recalculates it at once.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/fmx/controls/FmxContent.h"
#include "platform/fmx/controls/FmxPresented.h"
#include "platform/fmx/controls/FmxScrollBar.h"
#include "platform/rtl/SysRtti.h"

namespace fmx {

class TCustomPresentedScrollBox;
class TViewportAnimation;

enum class TScrollDirections : std::uint8_t { Both, Horizontal, Vertical };

// Model -> presentation messages of the scroll box; the value is the new one.
// Clear of the numbers the framework gives its own model messages (5915 to 5940).
inline constexpr TMessageID MM_SCROLLBOX_BASE = MM_BASE + 80;
inline constexpr TMessageID MM_CONTENT_SIZE_CHANGED = MM_SCROLLBOX_BASE + 0;       // TSizeF
inline constexpr TMessageID MM_VIEWPORT_POSITION_CHANGED = MM_SCROLLBOX_BASE + 1;  // TPointF
inline constexpr TMessageID MM_AUTOHIDE_CHANGED = MM_SCROLLBOX_BASE + 2;           // bool
inline constexpr TMessageID MM_BOUNCES_CHANGED = MM_SCROLLBOX_BASE + 3;            // bool
inline constexpr TMessageID MM_SHOW_SCROLLBARS_CHANGED = MM_SCROLLBOX_BASE + 4;    // bool
inline constexpr TMessageID MM_ENABLED_SCROLL_CHANGED = MM_SCROLLBOX_BASE + 5;     // bool
inline constexpr TMessageID MM_DISABLE_MOUSE_WHEEL_CHANGED = MM_SCROLLBOX_BASE + 6;  // bool
inline constexpr TMessageID MM_SCROLL_DIRECTIONS_CHANGED = MM_SCROLLBOX_BASE + 7;  // TScrollDirections

// Registers the presentations ("PresentedScrollBox-Styled", "PresentedVertScrollBox-Styled",
// "PresentedHorzScrollBox-Styled", "CustomPresentedScrollBox-Styled") and the default
// "scrollboxstyle", each unless that name is registered already. Runs once; the first scroll
// box constructed calls it.
void RegisterPresentedScrollBox();
// The "scrollboxstyle" tree: a transparent "background" (aligned as Contents) and the
// "vscrollbar" and "hscrollbar" the presentation places. The viewport goes inside the root's
// padding, so a look derived from it keeps its frame there.
TFmxObject* BuildScrollBoxStyle(TComponent* owner);

// The content: its children are the scroll box's; its size is the content size (at least the
// viewport's); the scroll box moves it to -ViewportPosition inside the viewport.
class TScrollContent : public TContent {
 public:
  explicit TScrollContent(TCustomPresentedScrollBox* scrollBox);
  TCustomPresentedScrollBox* ScrollBox() const { return fScrollBox; }
  TSizeF GetDefaultSize() const override { return {0, 0}; }

 protected:
  // Aligns the children, then lets the scroll box recalculate the content size.
  void DoRealign() override;

 private:
  TCustomPresentedScrollBox* fScrollBox;  // the owner
};

// The scroll box's data. Every setter is silent on an equal value and otherwise sends its
// message to the presentation.
class TScrollBoxModel : public TDataModel {
 public:
  explicit TScrollBoxModel(TComponent* owner) : TDataModel(owner) {}

  TSizeF ContentSize() const { return fContentSize; }
  void SetContentSize(TSizeF size);
  TPointF ViewportPosition() const { return fViewportPosition; }
  void SetViewportPosition(TPointF position);
  // Scroll bars show only while the content exceeds the viewport in their direction.
  bool AutoHide() const { return fAutoHide; }
  void SetAutoHide(bool value);
  // Kept for the framework; a desktop without touch scrolling never overscrolls.
  bool Bounces() const { return fBounces; }
  void SetBounces(bool value);
  bool ShowScrollBars() const { return fShowScrollBars; }
  void SetShowScrollBars(bool value);
  // Whether the user may scroll (wheel, scroll bars); programmatic scrolling always works.
  bool EnabledScroll() const { return fEnabledScroll; }
  void SetEnabledScroll(bool value);
  bool DisableMouseWheel() const { return fDisableMouseWheel; }
  void SetDisableMouseWheel(bool value);
  TScrollDirections ScrollDirections() const { return fScrollDirections; }
  void SetScrollDirections(TScrollDirections value);

 private:
  TSizeF fContentSize;
  TPointF fViewportPosition;
  bool fAutoHide = true;
  bool fBounces = false;
  bool fShowScrollBars = true;
  bool fEnabledScroll = true;
  bool fDisableMouseWheel = false;
  TScrollDirections fScrollDirections = TScrollDirections::Both;
};

class TCustomPresentedScrollBox : public TPresentedControl {
 public:
  using TPositionChangeEvent = std::function<void(TObject* sender, const TPointF& oldViewportPosition,
                                                  const TPointF& newViewportPosition, bool contentSizeChanged)>;
  using TCalcContentBoundsEvent = std::function<void(TObject* sender, TRectF& contentBounds)>;

  // A wheel notch (delta 120) scrolls 3 lines of 16 units.
  static constexpr float WheelLineSize = 16;
  static constexpr int WheelLinesPerNotch = 3;
  static constexpr int WheelDeltaPerNotch = 120;
  // Animated scrolling: out-quadratic over this many seconds.
  static constexpr float ScrollAnimationDuration = 0.2f;

  explicit TCustomPresentedScrollBox(TComponent* owner);
  void AfterConstruction() override;

  TScrollBoxModel* Model() const { return GetModel<TScrollBoxModel>(); }
  // Where the child controls go: a control added to the scroll box lands here, unless it is
  // locked (the presentation, style parts).
  TScrollContent* Content() const { return fContent.Get(); }
  // The clipping viewport the content moves in (the presentation's), nullptr without one.
  TControl* ContentLayout() const;
  // "scrollboxstyle" for every scroll box class.
  String DefaultStyleLookupName() const override;

  // --- Content size ---
  // While true the content bounds are the area from the content's origin to the farthest edge
  // of its visible children (their margins included, their scale and rotation applied), at
  // least empty; while false they are what SetContentBounds gave.
  bool AutoCalculateContentSize() const { return fAutoCalculateContentSize; }
  void SetAutoCalculateContentSize(bool value);
  TRectF ContentBounds() const { return fContentBounds; }
  // Takes effect while AutoCalculateContentSize is false.
  void SetContentBounds(const TRectF& bounds);
  // The scrolled extent: the content bounds' size in a direction the box scrolls, the
  // viewport's in the other.
  TSizeF ContentSize() const { return Model()->ContentSize(); }
  // Recalculates the content size now (deferred while updating or loading).
  void RealignContent();
  // Ending the outermost update recalculates the content size, also when nothing inside the
  // bracket asked for it.
  void EndUpdate() override;

  // --- Scrolling ---
  // Kept within 0..ContentSize − ViewportSize in each direction the box scrolls (0 in the
  // other) and on whole device pixels (units × the root's SceneScale). A programmatic change
  // stops a running animated scroll.
  TPointF ViewportPosition() const { return Model()->ViewportPosition(); }
  void SetViewportPosition(TPointF position);
  // The visible part of the content: the viewport less the scroll bars shown.
  TSizeF ViewportSize() const;
  // Moves the content by (dx, dy), as the platform's ScrollBy does: the viewport position
  // decreases by them.
  void ScrollBy(float dx, float dy, bool animated = false);
  // Moves the viewport to `target` (clamped). Animated, it runs on the layer's animation clock
  // and ends exactly at the clamped target; a new ScrollTo replaces a running one from where
  // it is. (`animated` defaults to false throughout this layer.)
  void ScrollTo(TPointF target, bool animated = false);
  void ScrollToTop(bool animated = false);
  void ScrollToCenter(bool animated = false);
  bool ScrollAnimating() const;
  // Stops an animated scroll where it is.
  void StopScrollAnimation();
  // One wheel turn: a vertical scroll by WheelLineSize × WheelLinesPerNotch per notch (up for a
  // positive delta); horizontal with Shift or a horizontal wheel where the box scrolls that way,
  // and always in a box that scrolls only horizontally. Nothing with DisableMouseWheel or
  // without EnabledScroll. Whether it scrolled (false at the end of the range).
  bool ScrollByWheel(TShiftState shift, int wheelDelta);

  // --- Options (the model's) ---
  bool AutoHide() const { return Model()->AutoHide(); }
  void SetAutoHide(bool value);
  bool Bounces() const { return Model()->Bounces(); }
  void SetBounces(bool value) { Model()->SetBounces(value); }
  bool ShowScrollBars() const { return Model()->ShowScrollBars(); }
  void SetShowScrollBars(bool value);
  bool EnabledScroll() const { return Model()->EnabledScroll(); }
  void SetEnabledScroll(bool value) { Model()->SetEnabledScroll(value); }
  bool DisableMouseWheel() const { return Model()->DisableMouseWheel(); }
  void SetDisableMouseWheel(bool value) { Model()->SetDisableMouseWheel(value); }
  TScrollDirections ScrollDirections() const { return Model()->ScrollDirections(); }
  void SetScrollDirections(TScrollDirections value);

  // "ViewportPosition.X", "ViewportPosition.Y", else TControl's.
  TPropertyAccess<float> FloatProperty(const String& path) override;

  // After every change of the viewport position, and after a change of the content size that
  // left the position where it was (then old and new are equal).
  TPositionChangeEvent OnViewportPositionChange;
  // May change the bounds just calculated.
  TCalcContentBoundsEvent OnCalcContentBounds;

 protected:
  // For descendants with a model class of their own.
  TCustomPresentedScrollBox(TComponent* owner, std::unique_ptr<TScrollBoxModel> model);

  // The automatic content bounds (see AutoCalculateContentSize).
  virtual TRectF DoCalcContentBounds();
  virtual void DoViewportPositionChange(const TPointF& oldViewportPosition, const TPointF& newViewportPosition,
                                        bool contentSizeChanged);

  void DoAddObject(TFmxObject* object) override;
  void DoInsertObject(int index, TFmxObject* object) override;
  void DoRealign() override;
  // Catches up with unaligned children that moved or resized since the last frame.
  void PrepareForPaint() override;
  // OnMouseWheel first; then the wheel scrolls unless a handler took it.
  void MouseWheel(TShiftState shift, int wheelDelta, bool& handled) override;

 private:
  friend class TScrollContent;
  friend class TStyledCustomScrollBox;
  friend class TViewportAnimation;

  bool ScrollsHorizontally() const { return ScrollDirections() != TScrollDirections::Vertical; }
  bool ScrollsVertically() const { return ScrollDirections() != TScrollDirections::Horizontal; }
  // Whether a control added to the box goes into the content.
  bool GoesToContent(TFmxObject* object) const;
  TPointF ClampPosition(TPointF position) const;
  // A clamped position moved onto whole device pixels of the root's scene scale (inside the
  // range): a fractional offset, as a dragged thumb leaves, would blur every text and edge in
  // the content.
  TPointF SnapToPixels(TPointF position) const;
  // The content size, the content's size and the viewport position brought up to date.
  void UpdateContent();
  // Sets the position without stopping an animated scroll (the animation's own steps).
  void ApplyViewportPosition(TPointF position, bool contentSizeChanged);
  // The content or the viewport changed.
  void ContentChanged() { UpdateContent(); }

  TWeak<TScrollContent> fContent;
  TWeak<TViewportAnimation> fAnimation;
  TRectF fContentBounds;
  bool fAutoCalculateContentSize = true;
  bool fConstructed = false;
  bool fInUpdateContent = false;
  bool fUpdateAgain = false;   // something changed while the content was being updated
  bool fEndingUpdate = false;  // EndUpdate's own realign must not recalculate a second time
};

class TPresentedScrollBox : public TCustomPresentedScrollBox {
 public:
  explicit TPresentedScrollBox(TComponent* owner);
  // Publishes AutoCalculateContentSize, AutoHide, Bounces, ControlType, DisableMouseWheel,
  // ScrollDirections and ShowScrollBars.
  static const TPublishedClass& PublishedClass();
};

// Scrolls vertically only; the content is as wide as the viewport.
class TPresentedVertScrollBox : public TCustomPresentedScrollBox {
 public:
  explicit TPresentedVertScrollBox(TComponent* owner);
};

// Scrolls horizontally only; the content is as high as the viewport.
class TPresentedHorzScrollBox : public TCustomPresentedScrollBox {
 public:
  explicit TPresentedHorzScrollBox(TComponent* owner);
};

// The styled presentation: a clipping viewport holding the content, placed in the style tree
// just below the scroll bars ("vscrollbar", "hscrollbar"); the bars sit at the right and bottom
// edges, shown per ShowScrollBars, AutoHide and the directions, and follow the model.
class TStyledCustomScrollBox : public TStyledPresentation {
 public:
  TStyledCustomScrollBox(TPresentedControl* control, TDataModel* model);
  // Gives the content back to a scroll box that lives on.
  void BeforeDestruction() override;

  TCustomPresentedScrollBox* ScrollBox() const;
  TScrollBoxModel* ScrollModel() const { return GetModel<TScrollBoxModel>(); }
  // The clipping control the content moves in.
  TControl* Viewport() const { return fViewport.Get(); }
  TScrollBar* VScrollBar() const { return fVScrollBar.Get(); }
  TScrollBar* HScrollBar() const { return fHScrollBar.Get(); }
  TSizeF ViewportSize() const;

  // The scroll box's messages, PM_INIT and PM_MOUSE_WHEEL (TPresentationWheel*: Handled is set
  // when the wheel scrolled).
  void ReceiveMessage(TMessageID id, std::any& value) override;

 protected:
  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;
  // Places the viewport and the content, lays out the bars and the viewport and brings the
  // bars in step with the model. Whether the viewport's size changed.
  virtual bool RealignViewport();
  virtual void UpdateScrollBars();
  // The control the viewport goes into: the style's root (this control while unstyled), where
  // the viewport takes the root's padding rectangle and the bars sit at its right and bottom
  // edges. A look may name a part of its own instead: the viewport then fills that part, and
  // the bars, outside it, keep the places their alignment in the style gives them.
  virtual TControl* ViewportHost();

 private:
  TControl* EnsureViewport();
  // The viewport's host is the style's root (or this control).
  bool HostIsRoot(const TControl* host) const;
  // Where the viewport belongs now: the host (below the bars) or this control.
  void PlaceViewport(TControl* host);
  void BarChanged(TScrollBar* bar);
  // Tells the scroll box that the viewport changed.
  void NotifyScrollBox();

  TWeak<TControl> fViewport;
  TWeak<TScrollBar> fVScrollBar, fHScrollBar;
  bool fInRealign = false;
  bool fSyncingBars = false;
  bool fReleasing = false;  // being destroyed: the content goes back to the scroll box
};

}  // namespace fmx
