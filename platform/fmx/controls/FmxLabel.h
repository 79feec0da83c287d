// TLabel after the platform's FMX.StdCtrls: a text that lets the mouse through, wraps by default
// and can size itself to its text. The default look is "labelstyle": one "text" part filling
// the label.
#pragma once

#include "platform/fmx/controls/FmxTextControl.h"

namespace fmx {

class TLabel : public TPresentedTextControl {
 public:
  explicit TLabel(TComponent* owner);

  // The label follows the size its text needs with the resulting settings whenever the text,
  // the settings, the style or (with word wrap) the width change: with word wrap only the
  // height (the text wraps at the width), otherwise both. An alignment that gives the width
  // (Top, Bottom...) or the height (Left, Right...) leaves that side alone; one that gives both
  // (Client, Contents...) leaves the size alone.
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool autoSize);

  // The size the shown text needs with the resulting settings, the "text" part's margins
  // included; with word wrap it wraps at `maxWidth` (the margins taken off first).
  TSizeF SizeThatFits(float maxWidth = TTextLayout::MaxLayoutSize);

 protected:
  // Sizes the label to its text when AutoSize is on.
  virtual void AdjustSize();
  void DoTextChanged() override;
  void DoChanged() override;
  void Resize() override;
  void Loaded() override;
  String ParentClassStyleLookupName() const override { return u"labelstyle"; }
  TSizeF GetDefaultSize() const override { return {120, 17}; }

 private:
  bool fAutoSize = false;
  bool fInAdjustSize = false;
};

// The default "labelstyle" tree.
TFmxObject* MakeLabelStyle(TComponent* owner);

}  // namespace fmx
