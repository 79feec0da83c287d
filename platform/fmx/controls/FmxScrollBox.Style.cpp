// The scroll box's styled presentation (viewport, scroll bars) and its default style.
#include <algorithm>

#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

// Layout arithmetic leaves crumbs: content this close to the viewport fits.
constexpr float FitTolerance = 0.01f;

}  // namespace

TFmxObject* BuildScrollBoxStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);
  auto* background = Create<TRectangle>(owner);
  background->SetStyleName(u"background");
  background->SetHitTest(false);
  background->Fill().SetColor(0x00000000u);
  background->Stroke().SetKind(TBrushKind::None);
  background->SetAlign(TAlignLayout::Contents);
  background->SetParent(root);
  // The bars take the mouse: they are the parts the user drags.
  auto* vbar = Create<TScrollBar>(owner);
  vbar->SetStyleName(u"vscrollbar");
  vbar->SetOrientation(TOrientation::Vertical);
  vbar->SetWidth(TScrollBar::DefaultThickness);
  vbar->SetVisible(false);
  vbar->SetParent(root);
  auto* hbar = Create<TScrollBar>(owner);
  hbar->SetStyleName(u"hscrollbar");
  hbar->SetHeight(TScrollBar::DefaultThickness);
  hbar->SetVisible(false);
  hbar->SetParent(root);
  return root;
}

namespace {

TStyledPresentation* MakeStyledScrollBox(TPresentedControl& control, TDataModel& model) {
  return Create<TStyledCustomScrollBox>(&control, &model);
}

}  // namespace

void RegisterPresentedScrollBox() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  for (const char16_t* name : {u"CustomPresentedScrollBox-Styled", u"PresentedScrollBox-Styled",
                               u"PresentedVertScrollBox-Styled", u"PresentedHorzScrollBox-Styled"})
    if (!TPresentationProxyFactory::Contains(name)) TPresentationProxyFactory::Register(name, MakeStyledScrollBox);
  if (!TDefaultStyles::Contains(u"scrollboxstyle")) TDefaultStyles::Register(u"scrollboxstyle", BuildScrollBoxStyle);
  RegisterScrollBarStyles();
}

// --- TStyledCustomScrollBox --------------------------------------------------------------------

TStyledCustomScrollBox::TStyledCustomScrollBox(TPresentedControl* control, TDataModel* model)
    : TStyledPresentation(control, model) {}

void TStyledCustomScrollBox::BeforeDestruction() {
  fReleasing = true;
  TCustomPresentedScrollBox* box = ScrollBox();
  TScrollContent* content = box ? box->Content() : nullptr;
  // The content holds the scroll box's children: they outlive a presentation that is replaced.
  if (content && !Dying(box) && !Dying(content) && content->Parent() != box) box->AddObject(content);
  TStyledPresentation::BeforeDestruction();
}

TCustomPresentedScrollBox* TStyledCustomScrollBox::ScrollBox() const {
  return dynamic_cast<TCustomPresentedScrollBox*>(PresentedControl());
}

TSizeF TStyledCustomScrollBox::ViewportSize() const {
  const TControl* viewport = fViewport.Get();
  return viewport ? viewport->Size() : Size();
}

TControl* TStyledCustomScrollBox::EnsureViewport() {
  if (TControl* viewport = fViewport.Get()) return viewport;
  auto* viewport = Create<TControl>(this);
  // Named as the platform's style part is: a part of the look, not a control of its own.
  viewport->SetStyleName(u"content");
  viewport->SetHitTest(false);
  viewport->SetClipChildren(true);
  viewport->SetStored(false);
  viewport->SetLocked(true);
  fViewport = viewport;  // before it is added: the add realigns this control
  viewport->SetParent(this);
  return viewport;
}

TControl* TStyledCustomScrollBox::ViewportHost() {
  auto* root = dynamic_cast<TControl*>(ResourceLink());
  return root ? root : this;
}

bool TStyledCustomScrollBox::HostIsRoot(const TControl* host) const {
  return host == this || host == ResourceLink();
}

void TStyledCustomScrollBox::PlaceViewport(TControl* host) {
  TControl* viewport = EnsureViewport();
  // Inside the style, below the bars, so the bars paint over the content and take the mouse first.
  int barIndex = host->ChildrenCount();
  for (TScrollBar* bar : {VScrollBar(), HScrollBar()})
    if (bar && bar->Parent() == host) barIndex = std::min(barIndex, bar->Index());
  if (viewport->Parent() != host)
    host->InsertObject(barIndex, viewport);
  else if (viewport->Index() > barIndex)
    viewport->SetIndex(barIndex);
}

bool TStyledCustomScrollBox::RealignViewport() {
  if (fInRealign || fReleasing || Dying(this)) return false;
  TCustomPresentedScrollBox* box = ScrollBox();
  TScrollBoxModel* model = ScrollModel();
  if (!box || !model) return false;
  const TValueScope<bool> guard(fInRealign, true);
  TControl* host = ViewportHost();
  PlaceViewport(host);
  TControl* viewport = Viewport();
  const bool hostIsRoot = HostIsRoot(host);
  // Inside the host's padding: room a look keeps for its frame.
  TRectF area = host->Padding().PaddingRect(host->LocalRect());
  TScrollBar* vbar = VScrollBar();
  TScrollBar* hbar = HScrollBar();
  // Bars outside the host take their room from it while they show: without them it is larger.
  if (!hostIsRoot) {
    if (vbar && vbar->Visible()) area.Right += vbar->Width();
    if (hbar && hbar->Visible()) area.Bottom += hbar->Height();
  }

  const TSizeF content = model->ContentSize();
  const TScrollDirections directions = model->ScrollDirections();
  const bool canV = vbar && directions != TScrollDirections::Horizontal;
  const bool canH = hbar && directions != TScrollDirections::Vertical;
  const float barWidth = vbar ? vbar->Width() : 0, barHeight = hbar ? hbar->Height() : 0;
  bool showV = false, showH = false;
  if (model->ShowScrollBars()) {
    if (!model->AutoHide()) {
      showV = canV;
      showH = canH;
    } else {
      // Twice: a bar that appears narrows the viewport, which may call for the other one.
      for (int pass = 0; pass < 2; ++pass) {
        showV = canV && content.cy > area.Height() - (showH ? barHeight : 0) + FitTolerance;
        showH = canH && content.cx > area.Width() - (showV ? barWidth : 0) + FitTolerance;
      }
    }
  }
  const TRectF view{area.Left, area.Top, std::max(area.Left, area.Right - (showV ? barWidth : 0)),
                    std::max(area.Top, area.Bottom - (showH ? barHeight : 0))};
  const TSizeF before = viewport->Size();
  if (vbar) {
    vbar->SetVisible(showV);
    if (showV && vbar->Parent() == host) vbar->SetBounds(view.Right, area.Top, barWidth, view.Height());
  }
  if (hbar) {
    hbar->SetVisible(showH);
    if (showH && hbar->Parent() == host) hbar->SetBounds(area.Left, view.Bottom, view.Width(), barHeight);
  }
  // A host of the look's own has its size from the look, once the bars took their room.
  viewport->SetBoundsRect(hostIsRoot ? view : host->Padding().PaddingRect(host->LocalRect()));

  // The content comes in last, when the viewport already has its size.
  bool adopted = false;
  if (TScrollContent* content = box->Content(); content && content->Parent() != viewport && !Dying(content)) {
    viewport->AddObject(content);
    adopted = true;
  }
  UpdateScrollBars();
  return adopted || viewport->Size() != before;
}

void TStyledCustomScrollBox::UpdateScrollBars() {
  TScrollBoxModel* model = ScrollModel();
  if (!model) return;
  const TValueScope<bool> syncing(fSyncingBars, true);
  const TSizeF content = model->ContentSize(), view = ViewportSize();
  const TPointF position = model->ViewportPosition();
  auto sync = [](TScrollBar* bar, float max, float viewport, float value) {
    if (!bar) return;
    bar->SetMin(0);
    bar->SetMax(max);
    bar->SetViewportSize(viewport);
    bar->SetValue(value);
    bar->SetSmallChange(TCustomPresentedScrollBox::WheelLineSize);
  };
  sync(VScrollBar(), content.cy, view.cy, position.Y);
  sync(HScrollBar(), content.cx, view.cx, position.X);
}

void TStyledCustomScrollBox::BarChanged(TScrollBar* bar) {
  if (fSyncingBars) return;
  TCustomPresentedScrollBox* box = ScrollBox();
  TScrollBoxModel* model = ScrollModel();
  if (!box || !model) return;
  if (!model->EnabledScroll()) {
    UpdateScrollBars();  // the bar goes back to where the content is
    return;
  }
  TPointF position = box->ViewportPosition();
  (bar == VScrollBar() ? position.Y : position.X) = bar->Value();
  box->SetViewportPosition(position);
}

void TStyledCustomScrollBox::NotifyScrollBox() {
  if (TCustomPresentedScrollBox* box = ScrollBox(); box && !fReleasing && !Dying(this)) box->ContentChanged();
}

void TStyledCustomScrollBox::ApplyStyle() {
  TStyledPresentation::ApplyStyle();
  for (const char16_t* name : {u"vscrollbar", u"hscrollbar"}) {
    auto* bar = FindStyleResource<TScrollBar>(name);
    if (!bar) continue;
    (name[0] == u'v' ? fVScrollBar : fHScrollBar) = bar;
    // Placed by RealignViewport beside a viewport in the root; elsewhere where the look puts it.
    if (bar->Parent() == ViewportHost()) bar->SetAlign(TAlignLayout::None);
    bar->SetVisible(false);
    bar->OnChange = [this](TObject* sender) { BarChanged(static_cast<TScrollBar*>(sender)); };
  }
}

void TStyledCustomScrollBox::FreeStyle() {
  fVScrollBar.Reset();
  fHScrollBar.Reset();
  // The viewport and the content in it leave the style tree before it is freed; the realign
  // that the move causes must not put them back.
  if (TControl* viewport = fViewport.Get(); viewport && viewport->Parent() != this && !Dying(this)) {
    const TValueScope<bool> guard(fInRealign, true);
    AddObject(viewport);
  }
  TStyledPresentation::FreeStyle();
}

void TStyledCustomScrollBox::DoRealign() {
  TStyledPresentation::DoRealign();
  if (RealignViewport()) NotifyScrollBox();
}

void TStyledCustomScrollBox::ReceiveMessage(TMessageID id, std::any& value) {
  switch (id) {
    case PM_INIT:
      TStyledPresentation::ReceiveMessage(id, value);
      RealignViewport();
      NotifyScrollBox();
      return;
    case PM_MOUSE_WHEEL:
      if (auto* wheel = std::any_cast<TPresentationWheel*>(&value); wheel && *wheel && !(*wheel)->Handled)
        if (TCustomPresentedScrollBox* box = ScrollBox())
          (*wheel)->Handled = box->ScrollByWheel((*wheel)->Shift, (*wheel)->WheelDelta);
      return;
    case MM_CONTENT_SIZE_CHANGED:
      // The scroll box asked: it reads the new viewport itself.
      RealignViewport();
      return;
    case MM_VIEWPORT_POSITION_CHANGED:
      UpdateScrollBars();
      return;
    case MM_AUTOHIDE_CHANGED:
    case MM_SHOW_SCROLLBARS_CHANGED:
    case MM_SCROLL_DIRECTIONS_CHANGED:
      RealignViewport();
      NotifyScrollBox();
      return;
    case MM_BOUNCES_CHANGED:
    case MM_ENABLED_SCROLL_CHANGED:
    case MM_DISABLE_MOUSE_WHEEL_CHANGED:
      return;  // read when they matter
    default:
      TStyledPresentation::ReceiveMessage(id, value);
  }
}

}  // namespace fmx
