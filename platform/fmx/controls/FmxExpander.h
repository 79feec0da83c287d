// TExpander after the platform's FMX.StdCtrls: a header with a title and an arrow above a content
// area that collapses into the header. Controls added to the expander go into its Content, which
// is hidden while collapsed. The expander keeps its expanded height while collapsed: collapsing
// shrinks it to the header, expanding restores the kept height, and a height written while
// collapsed becomes the kept height without expanding.
//
// The default look is "expanderstyle": a "background" under everything, a "header" band at the
// top holding the "button" arrow (a TPath that turns from 0 to 180 degrees while "IsExpanded"
// holds), the "text" title and a "checkbox" (shown with ShowCheck, its "check" mark following
// "IsChecked"). Every part lets the mouse through; a click anywhere in the header toggles the
// expander, except on a shown check box, which toggles IsChecked.
#pragma once

#include "platform/fmx/controls/FmxContent.h"
#include "platform/fmx/controls/FmxTextControl.h"

namespace fmx {

// The platform's TContent for an expander: a plain container that lets the mouse through to
// the expander where it has no child. The controls in it are independent of the expander: the
// expander's triggers ("IsMouseOver" of its header, "IsExpanded") are not passed to them.
class TExpanderContent : public TContent {
 public:
  explicit TExpanderContent(TComponent* owner);

  // Only triggers of the content itself or of a control inside it pass.
  void StartTriggerAnimation(TFmxObject* instance, const String& trigger) override;
  void ApplyTriggerStates(TFmxObject* instance) override;

 private:
  bool OwnTrigger(const TFmxObject* instance) const;
};

class TExpander : public TTextControl {
 public:
  // The header's height when neither HeaderHeight nor the style gives one.
  static constexpr int DefaultHeaderHeight = 25;

  explicit TExpander(TComponent* owner);
  void AfterConstruction() override;

  // True by default. A change resizes the expander, shows or hides the content, starts the
  // "IsExpanded" trigger and runs DoExpandedChanged (OnExpandedChanged).
  bool IsExpanded() const { return fIsExpanded; }
  virtual void SetIsExpanded(bool expanded);
  // The height while expanded, kept while collapsed.
  float ExpandedHeight() const { return fExpandedHeight; }

  // The header's height: the value set, or while it is -1 (the default) the style's "header"
  // part's own height, DefaultHeaderHeight without one. The header part takes a set value.
  int HeaderHeight() const;
  void SetHeaderHeight(int height);  // negative: back to -1

  // The header's check box, hidden by default.
  bool ShowCheck() const { return fShowCheck; }
  void SetShowCheck(bool show);
  // True by default; the content is enabled only while checked. A change starts the
  // "IsChecked" trigger and raises OnCheckChange.
  bool IsChecked() const { return fIsChecked; }
  void SetIsChecked(bool checked);

  // Holds the controls added to the expander, below the header.
  TExpanderContent* Content() const { return fContent.Get(); }

  // "IsExpanded" and "IsChecked", else the control's states.
  std::optional<bool> TriggerState(const String& name) const override;

  TNotifyEvent OnCheckChange;
  TNotifyEvent OnExpandedChanged;

 protected:
  // Before and after a change of IsExpanded; DoExpandedChanged raises OnExpandedChanged.
  virtual void DoExpandedChanging() {}
  virtual void DoExpandedChanged();
  // Raises OnCheckChange.
  virtual void DoCheckChanged();

  // A left click in the header toggles (see the file comment), then OnClick is raised.
  void MouseClick(TMouseButton button, TShiftState shift, float x, float y) override;
  TFmxObject* GetStyleObject() override;
  void ApplyStyle() override;
  void FreeStyle() override;
  // Controls go into the content; the style and the content themselves, and objects that are
  // not controls (animations, effects), stay with the expander.
  void DoAddObject(TFmxObject* object) override;
  void DoInsertObject(int index, TFmxObject* object) override;
  // Places the content below the header.
  void DoRealign() override;
  // Keeps the expanded height (see the file comment).
  void Resize() override;
  String ParentClassStyleLookupName() const override { return u"expanderstyle"; }
  TSizeF GetDefaultSize() const override { return {120, 120}; }

 private:
  bool TakesIntoContent(const TFmxObject* object);
  // Changes the height without taking it as the expanded height.
  void SetOwnHeight(float height);
  void UpdateHeaderPart();

  TWeak<TExpanderContent> fContent;
  bool fIsExpanded = true;
  bool fIsChecked = true;
  bool fShowCheck = false;
  int fHeaderHeight = -1;
  float fStyleHeaderHeight = DefaultHeaderHeight;  // the applied style's own header height
  float fExpandedHeight = 0;
  bool fSettingOwnHeight = false;
  const TFmxObject* fIncomingStyle = nullptr;  // the style tree being inserted, compared only
  TWeak<TControl> fHeader, fCheck;
};

// The default "expanderstyle" tree.
TFmxObject* MakeExpanderStyle(TComponent* owner);

}  // namespace fmx
