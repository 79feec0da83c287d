// The presented scroll box: its content, model, the control and its animated scrolling. The
// styled presentation and the default style are in FmxScrollBox.Style.cpp.
#include "platform/fmx/controls/FmxScrollBox.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

// True while the component is being read in; UpdateContent then puts its work off.
bool Loading(const TComponent* c) { return c->ComponentState().Contains(csLoading); }

// Passes enough to settle the content size when bars appearing or children realigning change
// the viewport or the content again.
constexpr int MaxContentPasses = 4;

}  // namespace

// The animated scroll: one animation for both axes, so they arrive together.
class TViewportAnimation : public TAnimation {
 public:
  explicit TViewportAnimation(TCustomPresentedScrollBox* box) : TAnimation(box), fBox(box) {
    SetStored(false);
    SetDuration(TCustomPresentedScrollBox::ScrollAnimationDuration);
    // Fast at first, slowing towards the target: with the quadratic curve, half the time covers
    // three quarters of the way, so a scroll from 0 to 200 is then at 150.
    SetAnimationType(TAnimationType::Out);
    SetInterpolation(TInterpolationType::Quadratic);
  }
  void Run(TPointF from, TPointF to) {
    fFrom = from;
    fTo = to;
    Start();
  }

 protected:
  // Each step goes through ApplyViewportPosition, not SetViewportPosition, which would stop this
  // very animation. The step is clamped and snapped there, so a range that shrinks during the run
  // still holds.
  void ProcessAnimation() override {
    const float t = NormalizedTime();
    fBox->ApplyViewportPosition({InterpolateSingle(fFrom.X, fTo.X, t), InterpolateSingle(fFrom.Y, fTo.Y, t)}, false);
  }

 private:
  TCustomPresentedScrollBox* fBox;  // the owner and parent
  TPointF fFrom, fTo;
};

// --- TScrollContent ----------------------------------------------------------------------------

TScrollContent::TScrollContent(TCustomPresentedScrollBox* scrollBox) : TContent(scrollBox), fScrollBox(scrollBox) {}

void TScrollContent::DoRealign() {
  // The scroll box may resize the content from inside this pass, when the realign it cannot
  // start itself: the children are aligned again here for the new size.
  for (int pass = 0; pass < MaxContentPasses; ++pass) {
    // The size the children are about to be aligned for. If it still stands after the scroll box
    // has recalculated, the alignment is valid and the loop ends; otherwise another pass follows,
    // up to MaxContentPasses.
    const TSizeF size = Size();
    TContent::DoRealign();
    // Aligning can also happen while the scroll box is being torn down; it must not be asked to
    // recalculate then.
    if (Dying(fScrollBox)) return;
    fScrollBox->ContentChanged();
    if (Size() == size) return;
  }
}

// --- TScrollBoxModel -------------------------------------------------------------------------

void TScrollBoxModel::SetContentSize(TSizeF size) {
  // An equal size sends nothing. This lets the passes of UpdateContent come to rest, since each of
  // them sets the size again.
  if (size == fContentSize) return;
  // Stored before the message goes out: the styled presentation answers by reading ContentSize
  // back from the model to decide which bars show. The other setters here keep the same order.
  fContentSize = size;
  SendMessage(MM_CONTENT_SIZE_CHANGED, size);
}

void TScrollBoxModel::SetViewportPosition(TPointF position) {
  if (position == fViewportPosition) return;
  fViewportPosition = position;
  // The styled presentation moves its bars to the new position on this message. It ignores the
  // changes of the bars meanwhile, so they don't come back as a scroll.
  SendMessage(MM_VIEWPORT_POSITION_CHANGED, position);
}

void TScrollBoxModel::SetAutoHide(bool value) {
  if (value == fAutoHide) return;
  fAutoHide = value;
  SendMessage(MM_AUTOHIDE_CHANGED, value);
}

void TScrollBoxModel::SetBounces(bool value) {
  if (value == fBounces) return;
  fBounces = value;
  SendMessage(MM_BOUNCES_CHANGED, value);
}

void TScrollBoxModel::SetShowScrollBars(bool value) {
  if (value == fShowScrollBars) return;
  fShowScrollBars = value;
  SendMessage(MM_SHOW_SCROLLBARS_CHANGED, value);
}

// Governs the user's scrolling only: the wheel is refused and a dragged bar is put back.
// SetViewportPosition and ScrollTo don't look at it.
void TScrollBoxModel::SetEnabledScroll(bool value) {
  if (value == fEnabledScroll) return;
  fEnabledScroll = value;
  SendMessage(MM_ENABLED_SCROLL_CHANGED, value);
}

void TScrollBoxModel::SetDisableMouseWheel(bool value) {
  if (value == fDisableMouseWheel) return;
  fDisableMouseWheel = value;
  SendMessage(MM_DISABLE_MOUSE_WHEEL_CHANGED, value);
}

// The styled presentation realigns on this message, as a bar for a direction that no longer
// scrolls has to go.
void TScrollBoxModel::SetScrollDirections(TScrollDirections value) {
  if (value == fScrollDirections) return;
  fScrollDirections = value;
  SendMessage(MM_SCROLL_DIRECTIONS_CHANGED, value);
}

// --- TCustomPresentedScrollBox: construction and the tree ----------------------------------------

TCustomPresentedScrollBox::TCustomPresentedScrollBox(TComponent* owner)
    : TCustomPresentedScrollBox(owner, std::make_unique<TScrollBoxModel>(this)) {}

TCustomPresentedScrollBox::TCustomPresentedScrollBox(TComponent* owner, std::unique_ptr<TScrollBoxModel> model)
    : TPresentedControl(owner, std::move(model)) {
  // Must come before a presentation or style is looked up, since both are found by the names
  // registered here.
  RegisterPresentedScrollBox();
  TScrollContent* content = Create<TScrollContent>(this);
  fContent = content;  // before it is added: the add must not send it into itself
  // GoesToContent turns the content itself down, so it becomes a direct child of the box. It stays
  // there until the presentation takes it into its viewport.
  content->SetParent(this);
}

void TCustomPresentedScrollBox::AfterConstruction() {
  TPresentedControl::AfterConstruction();
  // Only now: a realign during construction would define the presentation's name from a class
  // that is not yet the final one.
  fConstructed = true;
  // DoRealign returned early until now, so this is the first layout that counts.
  Realign();
}

String TCustomPresentedScrollBox::DefaultStyleLookupName() const { return u"scrollboxstyle"; }

// Null while there is no presentation, or when it is not the styled one.
TControl* TCustomPresentedScrollBox::ContentLayout() const {
  auto* presentation = dynamic_cast<TStyledCustomScrollBox*>(Presentation());
  return presentation ? presentation->Viewport() : nullptr;
}

// Decides whether an added object belongs to what scrolls. The content itself, locked controls,
// presentations and objects that are no controls stay with the box. Turning the content down also
// lets a presentation on its way out hand it back through AddObject.
bool TCustomPresentedScrollBox::GoesToContent(TFmxObject* object) const {
  TScrollContent* content = Content();
  auto* control = dynamic_cast<TControl*>(object);
  return content && control && control != content && !control->Locked() &&
         !dynamic_cast<TStyledPresentation*>(control) && !Dying(this);
}

void TCustomPresentedScrollBox::DoAddObject(TFmxObject* object) {
  if (GoesToContent(object))
    Content()->AddObject(object);
  else
    TPresentedControl::DoAddObject(object);
}

// The index is passed on as it is, so for a control that goes to the content it counts among the
// content's children, not the box's.
void TCustomPresentedScrollBox::DoInsertObject(int index, TFmxObject* object) {
  if (GoesToContent(object))
    Content()->InsertObject(index, object);
  else
    TPresentedControl::DoInsertObject(index, object);
}

// --- Content size ------------------------------------------------------------------------------

void TCustomPresentedScrollBox::SetAutoCalculateContentSize(bool value) {
  if (value == fAutoCalculateContentSize) return;
  fAutoCalculateContentSize = value;
  // Switching off keeps the bounds last calculated as the fixed ones; switching on replaces bounds
  // set by hand.
  UpdateContent();
}

void TCustomPresentedScrollBox::SetContentBounds(const TRectF& bounds) {
  // Turned-around edges give an empty extent, not a negative one: {10, 0, 4, 20} becomes {10, 0,
  // 10, 20}, of width 0. With automatic calculation on, the next UpdateContent overwrites what is
  // set here.
  const TRectF normal{bounds.Left, bounds.Top, std::max(bounds.Left, bounds.Right),
                      std::max(bounds.Top, bounds.Bottom)};
  if (normal == fContentBounds) return;
  fContentBounds = normal;
  UpdateContent();
}

TRectF TCustomPresentedScrollBox::DoCalcContentBounds() {
  // Starting at 0 means children left of or above the origin add nothing: the scrolled range
  // begins at 0,0.
  float right = 0, bottom = 0;
  if (TScrollContent* content = Content())
    for (TControl* c : content->Controls()) {
      if (!c->Visible()) continue;
      // The child's rectangle in content coordinates, its transform included, widened by its
      // margins: a plain child at X 20, 100 wide, with a right margin of 5 reaches to 125.
      const TRectF r = c->Margins().MarginRect(c->LocalMatrix().Transform(c->LocalRect()));
      right = std::max(right, r.Right);
      bottom = std::max(bottom, r.Bottom);
    }
  return {0, 0, right, bottom};
}

void TCustomPresentedScrollBox::RealignContent() { UpdateContent(); }

void TCustomPresentedScrollBox::EndUpdate() {
  if (!IsUpdating()) return;
  {
    // Realigns set off while the update ends would each recalculate; UpdateContent returns early
    // under this flag. The block ends before the call below, which would otherwise be turned away
    // too.
    const TValueScope<bool> ending(fEndingUpdate, true);
    TPresentedControl::EndUpdate();
  }
  // With nested updates only the outermost end gets here, so a run of changes costs one
  // recalculation.
  if (!IsUpdating()) UpdateContent();
}

TSizeF TCustomPresentedScrollBox::ViewportSize() const {
  // The presentation's viewport once the content lives in it; the whole box before.
  if (auto* presentation = dynamic_cast<TStyledCustomScrollBox*>(Presentation()))
    if (TControl* viewport = presentation->Viewport(); viewport && Content() && Content()->Parent() == viewport)
      return presentation->ViewportSize();
  return Size();
}

void TCustomPresentedScrollBox::UpdateContent() {
  TScrollContent* content = Content();
  if (!content || !fConstructed || Dying(this)) return;
  // A call that arrives while the loop below runs doesn't nest; it asks that loop for one more
  // pass.
  if (fInUpdateContent) {
    fUpdateAgain = true;
    return;
  }
  if (IsUpdating() || Loading(this)) {
    Realign();  // only marks the need; the end of the update or of loading comes back here
    return;
  }
  if (fEndingUpdate) return;  // EndUpdate recalculates once it is through

  const TValueScope<bool> guard(fInUpdateContent, true);
  TScrollBoxModel* model = Model();
  // Compared with the final size only, so sizes passed through on the way are not reported as
  // changes.
  const TSizeF oldSize = model->ContentSize();
  for (int pass = 0; pass < MaxContentPasses; ++pass) {
    fUpdateAgain = false;
    if (fAutoCalculateContentSize) {
      TRectF bounds = DoCalcContentBounds();
      // The handler runs before the bounds are stored, so a change it makes to them counts.
      if (OnCalcContentBounds) OnCalcContentBounds(this, bounds);
      fContentBounds = bounds;
    }
    const TSizeF viewport = ViewportSize();
    // A direction that doesn't scroll takes the viewport's extent, so nothing overflows there.
    // Only width and height of the bounds count, not where they start: 50 to 350 gives 300.
    const TSizeF size{ScrollsHorizontally() ? std::max(0.f, fContentBounds.Width()) : viewport.cx,
                      ScrollsVertically() ? std::max(0.f, fContentBounds.Height()) : viewport.cy};
    model->SetContentSize(size);  // the presentation shows or hides its bars for it
    // Read again because a bar may have come or gone. Example, vertical only with automatic
    // hiding: a viewport of 200 by 100 and content 300 high bring up a bar 10 wide, so 190 shows.
    // That differs from 200, and the second pass sets the content to 190 by 300 and finds the
    // viewport unchanged.
    const TSizeF shown = ViewportSize();
    // At least the viewport, so children aligned to the content fill what shows.
    content->SetSize({std::max(size.cx, shown.cx), std::max(size.cy, shown.cy)});
    if (!fUpdateAgain && shown == viewport) break;
  }
  // Applying the current position again pulls it into the new range: at 400 in a viewport of 100,
  // content that shrinks to 300 puts it at 200.
  ApplyViewportPosition(ViewportPosition(), model->ContentSize() != oldSize);
}

void TCustomPresentedScrollBox::DoRealign() {
  if (!fConstructed) return;
  TPresentedControl::DoRealign();
  UpdateContent();
}

void TCustomPresentedScrollBox::PrepareForPaint() {
  TPresentedControl::PrepareForPaint();
  // Picks up children that moved without causing a realign, so the range and position are right
  // before painting.
  UpdateContent();
}

// --- Scrolling ---------------------------------------------------------------------------------

TPointF TCustomPresentedScrollBox::ClampPosition(TPointF position) const {
  const TSizeF content = ContentSize(), viewport = ViewportSize();
  // The inner max keeps the upper limit from going below 0 when the content is smaller than the
  // viewport, as std::clamp needs ordered limits. Content 300 in a viewport of 100 allows 0 to
  // 200.
  return {ScrollsHorizontally() ? std::clamp(position.X, 0.f, std::max(0.f, content.cx - viewport.cx)) : 0.f,
          ScrollsVertically() ? std::clamp(position.Y, 0.f, std::max(0.f, content.cy - viewport.cy)) : 0.f};
}

TPointF TCustomPresentedScrollBox::SnapToPixels(TPointF position) const {
  const float scale = Root() ? Root()->SceneScale() : 1;
  const TSizeF content = ContentSize(), viewport = ViewportSize();
  auto snap = [scale](float v, float limit) {
    // To the nearest whole device pixel: at scale 1.5, 10.4 is 15.6 pixels, rounded to 16, which
    // is 10.67. Rounding up may pass the limit: at scale 1 with limit 10.5, 10.5 rounds to 11, so
    // 10 is taken.
    const float snapped = std::round(v * scale) / scale;
    // The last part of a pixel beyond the range stays out of reach rather than the range grow.
    return snapped <= limit ? snapped : std::max(0.f, std::floor(limit * scale) / scale);
  };
  return {snap(position.X, std::max(0.f, content.cx - viewport.cx)),
          snap(position.Y, std::max(0.f, content.cy - viewport.cy))};
}

void TCustomPresentedScrollBox::ApplyViewportPosition(TPointF position, bool contentSizeChanged) {
  const TPointF clamped = SnapToPixels(ClampPosition(position));
  TScrollBoxModel* model = Model();
  const TPointF old = model->ViewportPosition();
  model->SetViewportPosition(clamped);
  // The content moves against the position: at Y 40 it lies at -40 in the viewport. The model is
  // set first, so the two agree by the time the change is reported.
  if (TScrollContent* content = Content()) content->Position().SetPoint({-clamped.X, -clamped.Y});
  if (old != clamped || contentSizeChanged) DoViewportPositionChange(old, clamped, contentSizeChanged);
}

void TCustomPresentedScrollBox::DoViewportPositionChange(const TPointF& oldViewportPosition,
                                                         const TPointF& newViewportPosition, bool contentSizeChanged) {
  if (OnViewportPositionChange)
    OnViewportPositionChange(this, oldViewportPosition, newViewportPosition, contentSizeChanged);
}

void TCustomPresentedScrollBox::SetViewportPosition(TPointF position) {
  // Otherwise the animation's next step would write over the position set here.
  StopScrollAnimation();
  UpdateContent();  // the limits of an unaligned child's latest move
  ApplyViewportPosition(position, false);
}

void TCustomPresentedScrollBox::ScrollBy(float dx, float dy, bool animated) {
  // The deltas move the content, not the position, hence the minus: from Y 100, a dy of 30 leads
  // to 70, nearer the top.
  ScrollTo(ViewportPosition() - TPointF{dx, dy}, animated);
}

void TCustomPresentedScrollBox::ScrollTo(TPointF target, bool animated) {
  UpdateContent();
  StopScrollAnimation();
  // Clamped before the comparison, so a scroll past an end already reached starts no animation.
  target = ClampPosition(target);
  const TPointF from = ViewportPosition();
  if (!animated || target == from) {
    ApplyViewportPosition(target, false);
    return;
  }
  TViewportAnimation* animation = fAnimation.Get();
  if (!animation) {
    animation = Create<TViewportAnimation>(this);
    fAnimation = animation;
    animation->SetParent(this);
  }
  // The earlier run was stopped where it was, so a new target continues from the position reached
  // without a jump.
  animation->Run(from, target);
}

void TCustomPresentedScrollBox::ScrollToTop(bool animated) { ScrollTo({ViewportPosition().X, 0}, animated); }

void TCustomPresentedScrollBox::ScrollToCenter(bool animated) {
  // Needed before ScrollTo does it too, as the sizes are read here first. Half of a negative
  // difference is clamped to 0 there.
  UpdateContent();
  const TSizeF content = ContentSize(), viewport = ViewportSize();
  ScrollTo({(content.cx - viewport.cx) / 2, (content.cy - viewport.cy) / 2}, animated);
}

bool TCustomPresentedScrollBox::ScrollAnimating() const {
  const TViewportAnimation* animation = fAnimation.Get();
  return animation && animation->Running();
}

void TCustomPresentedScrollBox::StopScrollAnimation() {
  if (TViewportAnimation* animation = fAnimation.Get(); animation && animation->Running()) animation->StopAtCurrent();
}

bool TCustomPresentedScrollBox::ScrollByWheel(TShiftState shift, int wheelDelta) {
  // False tells the caller that the wheel was not used.
  if (wheelDelta == 0 || DisableMouseWheel() || !EnabledScroll()) return false;
  bool horizontal = false;
  switch (ScrollDirections()) {
    case TScrollDirections::Horizontal:
      horizontal = true;
      break;
    case TScrollDirections::Vertical:
      // A sideways wheel has nothing to move here; a parent may scroll that way.
      if (shift.Contains(ssHorizontal)) return false;
      break;
    case TScrollDirections::Both:
      // Shift turns an ordinary wheel sideways; a sideways wheel needs no key.
      horizontal = shift.Contains(ssShift) || shift.Contains(ssHorizontal);
      break;
  }
  UpdateContent();
  // Calculated in float, so a delta of less than a notch moves by its fraction of the step. A
  // positive delta lowers the position, towards the start.
  const float step = float(wheelDelta) / WheelDeltaPerNotch * WheelLineSize * WheelLinesPerNotch;
  TPointF target = ViewportPosition();
  (horizontal ? target.X : target.Y) -= step;
  target = ClampPosition(target);
  // Already at the end: the turn is left unhandled, so that a parent can scroll with it.
  if (target == ViewportPosition()) return false;
  SetViewportPosition(target);
  return true;
}

void TCustomPresentedScrollBox::MouseWheel(TShiftState shift, int wheelDelta, bool& handled) {
  TPresentedControl::MouseWheel(shift, wheelDelta, handled);
  // Only when the inherited handling left it, so one turn of the wheel doesn't scroll twice.
  if (!handled) handled = ScrollByWheel(shift, wheelDelta);
}

TPropertyAccess<float> TCustomPresentedScrollBox::FloatProperty(const String& path) {
  // Each axis can be set by its path while the other keeps its value. The setter clamps, snaps and
  // stops an animated scroll, so the value read back may differ from the one written.
  if (SameText(path, u"ViewportPosition.X"))
    return {[this] { return ViewportPosition().X; },
            [this](const float& x) { SetViewportPosition({x, ViewportPosition().Y}); }};
  if (SameText(path, u"ViewportPosition.Y"))
    return {[this] { return ViewportPosition().Y; },
            [this](const float& y) { SetViewportPosition({ViewportPosition().X, y}); }};
  return TPresentedControl::FloatProperty(path);
}

// --- Options -------------------------------------------------------------------------------------

void TCustomPresentedScrollBox::SetAutoHide(bool value) {
  if (value == AutoHide()) return;
  Model()->SetAutoHide(value);
  UpdateContent();
}

void TCustomPresentedScrollBox::SetShowScrollBars(bool value) {
  if (value == ShowScrollBars()) return;
  Model()->SetShowScrollBars(value);
  UpdateContent();
}

void TCustomPresentedScrollBox::SetScrollDirections(TScrollDirections value) {
  if (value == ScrollDirections()) return;
  Model()->SetScrollDirections(value);
  // An axis that no longer scrolls goes back to position 0 here, and its content size becomes the
  // viewport's.
  UpdateContent();
}

// --- The published box and the fixed-direction boxes ----------------------------------------------

TPresentedScrollBox::TPresentedScrollBox(TComponent* owner) : TCustomPresentedScrollBox(owner) { PublishedClass(); }

const TPublishedClass& TPresentedScrollBox::PublishedClass() {
  using C = TPresentedScrollBox;
  // The static local makes the registration run at the first call only; later boxes get the same
  // entry.
  static const TPublishedClass& published = RegisterPublished<C>(u"TPresentedScrollBox", [](TPublishedBuilder<C>& p) {
    p.AddBoolean(u"AutoCalculateContentSize", &C::AutoCalculateContentSize, &C::SetAutoCalculateContentSize)
        .AddBoolean(u"AutoHide", &C::AutoHide, &C::SetAutoHide)
        .AddBoolean(u"Bounces", &C::Bounces, &C::SetBounces)
        .AddEnum(u"ControlType", TEnumInfo{u"TControlType", {u"Styled", u"Platform"}}, &C::ControlType,
                 &C::SetControlType)
        .AddBoolean(u"DisableMouseWheel", &C::DisableMouseWheel, &C::SetDisableMouseWheel)
        .AddEnum(u"ScrollDirections", TEnumInfo{u"TScrollDirections", {u"Both", u"Horizontal", u"Vertical"}},
                 &C::ScrollDirections, &C::SetScrollDirections)
        .AddBoolean(u"ShowScrollBars", &C::ShowScrollBars, &C::SetShowScrollBars);
  });
  return published;
}

TPresentedVertScrollBox::TPresentedVertScrollBox(TComponent* owner) : TCustomPresentedScrollBox(owner) {
  // Set on the model before AfterConstruction, so the first layout already has the one direction.
  Model()->SetScrollDirections(TScrollDirections::Vertical);
}

TPresentedHorzScrollBox::TPresentedHorzScrollBox(TComponent* owner) : TCustomPresentedScrollBox(owner) {
  // Here the content's height follows the viewport and only its width comes from the children.
  Model()->SetScrollDirections(TScrollDirections::Horizontal);
}

}  // namespace fmx
