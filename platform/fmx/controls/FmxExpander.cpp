/*
 * Builds the default style tree and runs the expander on two flags, expanded and checked. Each
 * flag's setter ignores an unchanged value, stores the new one, then adjusts the content, starts
 * the matching trigger and calls the notification method. Height changes pass through Resize,
 * which uses fSettingOwnHeight to tell a height written from outside from one the expander gives
 * itself. Style parts are held weakly between ApplyStyle and FreeStyle, so the code that uses them
 * tests for null. Added children are sorted by TakesIntoContent, and DoRealign places the content
 * that receives them.
 */
#include "platform/fmx/controls/FmxExpander.h"

#include <algorithm>
#include <cmath>

namespace fmx {

namespace {

constexpr TAlphaColor kBackgroundFill = 0xFFFFFFFFu, kBorder = 0xFFD0D0D0u;
constexpr TAlphaColor kHeaderFill = 0xFFE8E8E8u, kArrow = 0xFF404040u;

void RegisterExpanderStyle() {
  static bool once = false;
  if (once) return;
  once = true;
  // A style already registered under this name is kept, so an application can supply its own
  // before the first expander is created.
  if (!TDefaultStyles::Contains(u"expanderstyle")) TDefaultStyles::Register(u"expanderstyle", MakeExpanderStyle);
}

}  // namespace

TFmxObject* MakeExpanderStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);
  auto* background = AddStylePart<TRectangle>(owner, root, u"background", TAlignLayout::Client);
  background->Fill().SetColor(kBackgroundFill);
  background->Stroke().SetColor(kBorder);

  auto* header = AddStylePart<TRectangle>(owner, root, u"header", TAlignLayout::Top);
  header->SetHeight(TExpander::DefaultHeaderHeight);
  header->Fill().SetColor(kHeaderFill);
  header->Stroke().SetColor(kBorder);

  // A chevron pointing down; turned half round it points up while expanded.
  auto* arrow = AddStylePart<TPath>(owner, header, u"button", TAlignLayout::Left);
  arrow->SetWidth(10);
  arrow->Margins().SetRect({8, 8, 4, 8});
  arrow->Data().SetPathString(u"M0,0 L5,5 L10,0");
  arrow->SetWrapMode(TPathWrapMode::Fit);
  arrow->Fill().SetKind(TBrushKind::None);
  arrow->Stroke().SetColor(kArrow);
  arrow->Stroke().SetThickness(1.5f);
  AddStateAnimation(owner, arrow, u"RotationAngle", 0, 180, u"IsExpanded", 0.2f);

  auto* check = AddStylePart<TRectangle>(owner, header, u"checkbox", TAlignLayout::Right);
  // In the default 25-unit header the margins of 5 above and below leave a box 15 high, close to
  // its width of 14.
  check->SetWidth(14);
  check->Margins().SetRect({4, 5, 6, 5});
  check->Fill().SetColor(kBackgroundFill);
  check->Stroke().SetColor(0xFF808080u);
  check->SetVisible(false);
  auto* mark = AddStylePart<TPath>(owner, check, u"check", TAlignLayout::Client);
  mark->Margins().SetRect({2, 2, 2, 2});
  mark->Data().SetPathString(u"M0,5 L3.5,8.5 L10,1");
  mark->SetWrapMode(TPathWrapMode::Fit);
  mark->Fill().SetKind(TBrushKind::None);
  mark->Stroke().SetColor(kArrow);
  mark->Stroke().SetThickness(1.5f);
  // Matches the animation's starting value of 0, so the mark is invisible until "IsChecked" drives
  // it to 1.
  mark->SetOpacity(0);
  AddStateAnimation(owner, mark, u"Opacity", 0, 1, u"IsChecked", 0.1f);

  auto* text = AddStylePart<TText>(owner, header, u"text", TAlignLayout::Client);
  text->Margins().SetLeft(4);
  text->TextSettings().SetHorzAlign(TTextAlign::Leading);
  text->TextSettings().SetVertAlign(TTextAlign::Center);
  text->TextSettings().SetWordWrap(false);
  text->TextSettings().SetTrimming(TTextTrimming::Character);
  return root;
}

// --- TExpanderContent ------------------------------------------------------------------------

TExpanderContent::TExpanderContent(TComponent* owner) : TContent(owner) {}

// A trigger started by the expander carries the expander as its instance, which is neither the
// content nor its child, so both overrides below drop it.
bool TExpanderContent::OwnTrigger(const TFmxObject* instance) const { return instance == this || IsChild(instance); }

void TExpanderContent::StartTriggerAnimation(TFmxObject* instance, const String& trigger) {
  if (OwnTrigger(instance)) TContent::StartTriggerAnimation(instance, trigger);
}

void TExpanderContent::ApplyTriggerStates(TFmxObject* instance) {
  if (OwnTrigger(instance)) TContent::ApplyTriggerStates(instance);
}

// --- TExpander -------------------------------------------------------------------------------

TExpander::TExpander(TComponent* owner) : TTextControl(owner) {
  RegisterExpanderStyle();
  // Gives a descendant that collapses in its own constructor a height of 120 to expand to, before
  // any real size is set.
  fExpandedHeight = TExpander::GetDefaultSize().cy;
  auto* content = Create<TExpanderContent>(this);
  fContent = content;
  content->SetParent(this);
}

void TExpander::AfterConstruction() {
  TTextControl::AfterConstruction();
  // The default size arrives only now; a descendant that collapsed in its constructor keeps
  // the height it has to expand to.
  if (fIsExpanded) fExpandedHeight = Height();
  Realign();
}

// --- Expanded state and height ---

void TExpander::SetOwnHeight(float height) {
  const bool saved = fSettingOwnHeight;
  fSettingOwnHeight = true;
  try {
    SetHeight(height);
  } catch (...) {
    fSettingOwnHeight = saved;
    throw;
  }
  fSettingOwnHeight = saved;
}

// DoExpandedChanging still sees the old state; the trigger and DoExpandedChanged see the new state
// and height. With a height of 120 and a header of 25, collapsing sets 25 while fExpandedHeight
// stays 120, and expanding sets 120 again.
void TExpander::SetIsExpanded(bool expanded) {
  if (fIsExpanded == expanded) return;
  DoExpandedChanging();
  fIsExpanded = expanded;
  if (expanded) {
    SetOwnHeight(fExpandedHeight);
    if (TExpanderContent* content = fContent.Get()) content->SetVisible(true);
  } else {
    // Hidden first: the focus leaves the content before the expander shrinks.
    if (TExpanderContent* content = fContent.Get()) content->SetVisible(false);
    SetOwnHeight(float(HeaderHeight()));
  }
  Realign();
  StartTrigger(u"IsExpanded");
  Repaint();
  DoExpandedChanged();
}

void TExpander::DoExpandedChanged() {
  if (OnExpandedChanged) OnExpandedChanged(this);
}

// For example, writing 200 while collapsed to a 25-unit header stores 200 and puts the height back
// to 25. That second change runs under the flag, so 25 is not mistaken for a new expanded height.
void TExpander::Resize() {
  if (!fSettingOwnHeight) {
    if (fIsExpanded) {
      fExpandedHeight = Height();
    } else if (Height() != float(HeaderHeight())) {
      // A height written while collapsed is the one to expand to; the expander stays a header.
      fExpandedHeight = Height();
      SetOwnHeight(float(HeaderHeight()));
    }
  }
  TTextControl::Resize();
}

int TExpander::HeaderHeight() const {
  // Zero counts as a set value. A fractional style height is rounded, so 24.6 gives 25.
  return fHeaderHeight >= 0 ? fHeaderHeight : int(std::lround(fStyleHeaderHeight));
}

void TExpander::SetHeaderHeight(int height) {
  height = std::max(-1, height);
  if (fHeaderHeight == height) return;
  fHeaderHeight = height;
  UpdateHeaderPart();
  if (!fIsExpanded) SetOwnHeight(float(HeaderHeight()));
  Realign();
  Repaint();
}

// Runs again from ApplyStyle, because values set while no style is applied find no parts to
// update.
void TExpander::UpdateHeaderPart() {
  if (TControl* header = fHeader.Get()) header->SetHeight(float(HeaderHeight()));
  if (TControl* check = fCheck.Get()) check->SetVisible(fShowCheck);
}

// --- Check box ---

void TExpander::SetShowCheck(bool show) {
  if (fShowCheck == show) return;
  fShowCheck = show;
  UpdateHeaderPart();
  Repaint();
}

void TExpander::SetIsChecked(bool checked) {
  if (fIsChecked == checked) return;
  fIsChecked = checked;
  // The content follows the flag even while the check box is hidden, since ShowCheck is not
  // consulted here.
  if (TExpanderContent* content = fContent.Get()) content->SetEnabled(checked);
  StartTrigger(u"IsChecked");
  Repaint();
  DoCheckChanged();
}

void TExpander::DoCheckChanged() {
  if (OnCheckChange) OnCheckChange(this);
}

// --- Triggers ---

std::optional<bool> TExpander::TriggerState(const String& name) const {
  if (SameText(name, u"IsExpanded")) return fIsExpanded;
  if (SameText(name, u"IsChecked")) return fIsChecked;
  return TTextControl::TriggerState(name);
}

// --- Mouse ---

void TExpander::MouseClick(TMouseButton button, TShiftState shift, float x, float y) {
  // The range is half open: with a 25-unit header, y = 24.9 toggles and y = 25 does not.
  if (button == TMouseButton::mbLeft && y >= 0 && y < float(HeaderHeight())) {
    // The setters run event handlers that may destroy the expander; the weak reference reveals
    // that before the inherited call touches it.
    const TWeak<TExpander> self(this);
    TControl* check = fCheck.Get();
    // The box sits inside the header part, so its rectangle is brought into the expander's own
    // coordinates before it is compared with x and y.
    if (fShowCheck && check && check->Visible() && AbsoluteToLocal(check->AbsoluteRect()).Contains(TPointF{x, y}))
      SetIsChecked(!fIsChecked);
    else
      SetIsExpanded(!fIsExpanded);
    if (!self.Get()) return;
  }
  TTextControl::MouseClick(button, shift, x, y);
}

// --- Style ---

TFmxObject* TExpander::GetStyleObject() {
  TFmxObject* style = TTextControl::GetStyleObject();
  // Remembered so that TakesIntoContent can recognise the style root, itself possibly a control,
  // when it is added as a child.
  fIncomingStyle = style;
  return style;
}

void TExpander::ApplyStyle() {
  fIncomingStyle = nullptr;
  TTextControl::ApplyStyle();
  fHeader = FindStyleResource<TControl>(u"header");
  fCheck = FindStyleResource<TControl>(u"checkbox");
  // Must be read before UpdateHeaderPart, which overwrites the part's height with any set
  // HeaderHeight; afterwards the style's own value would be lost and returning to -1 could not
  // restore it.
  fStyleHeaderHeight = fHeader ? fHeader.Get()->Height() : float(DefaultHeaderHeight);
  UpdateHeaderPart();
  if (!fIsExpanded) SetOwnHeight(float(HeaderHeight()));
}

void TExpander::FreeStyle() {
  fIncomingStyle = nullptr;
  fHeader.Reset();
  fCheck.Reset();
  fStyleHeaderHeight = DefaultHeaderHeight;
  TTextControl::FreeStyle();
}

// --- Children ---

bool TExpander::TakesIntoContent(const TFmxObject* object) {
  if (object == fIncomingStyle) {
    fIncomingStyle = nullptr;
    return false;
  }
  TExpanderContent* content = fContent.Get();
  return content && object != content && dynamic_cast<const TControl*>(object);
}

void TExpander::DoAddObject(TFmxObject* object) {
  if (TakesIntoContent(object))
    fContent.Get()->AddObject(object);
  else
    TTextControl::DoAddObject(object);
}

// For an object that goes into the content, the index counts among the content's children, not the
// expander's.
void TExpander::DoInsertObject(int index, TFmxObject* object) {
  if (TakesIntoContent(object))
    fContent.Get()->InsertObject(index, object);
  else
    TTextControl::DoInsertObject(index, object);
}

void TExpander::DoRealign() {
  TTextControl::DoRealign();
  TExpanderContent* content = fContent.Get();
  if (!content) return;
  const float top = float(HeaderHeight());
  // While collapsed the content keeps its expanded size, so its children need no new layout.
  const float bottom = fIsExpanded ? Height() : fExpandedHeight;
  // A height of 120 with a 25-unit header gives the content 95 units, collapsed or not. An
  // expander lower than its header gives 0 rather than a negative height.
  content->SetBounds(0, top, Width(), std::max(0.f, bottom - top));
}

}  // namespace fmx
