/*
 * Measures a label's text and, with AutoSize on, sizes the label to it. Changes of the text, the
 * settings or the wrapping width and the end of loading lead to AdjustSize, which asks
 * SizeThatFits for the needed size and sets the sides that are free. Setting the size can come
 * back through Resize, so fInAdjustSize turns away the nested call.
 */
#include "platform/fmx/controls/FmxLabel.h"

#include <algorithm>
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

void RegisterLabelStyle() {
  static bool once = false;
  if (once) return;
  once = true;
  if (!TDefaultStyles::Contains(u"labelstyle")) TDefaultStyles::Register(u"labelstyle", MakeLabelStyle);
}

}  // namespace

TFmxObject* MakeLabelStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);
  auto* text = AddStylePart<TText>(owner, root, u"text", TAlignLayout::Client);
  text->TextSettings().SetHorzAlign(TTextAlign::Leading);
  text->TextSettings().SetVertAlign(TTextAlign::Center);
  text->TextSettings().SetWordWrap(true);
  return root;
}

TLabel::TLabel(TComponent* owner) : TPresentedTextControl(owner) {
  RegisterLabelStyle();
  SetHitTest(false);
  TextSettings().SetWordWrap(true);
}

void TLabel::SetAutoSize(bool autoSize) {
  if (fAutoSize == autoSize) return;
  fAutoSize = autoSize;
  AdjustSize();
}

TSizeF TLabel::SizeThatFits(float maxWidth) {
  // The style decides the font the text is measured with.
  if (Root()) ApplyStyleLookup();
  const TTextSettings& settings = ResultingTextSettings();
  TRectF inset;
  if (TText* text = TextObject()) {
    const TRectF m = text->Margins().Rect(), p = text->Padding().Rect();
    inset = {m.Left + p.Left, m.Top + p.Top, m.Right + p.Right, m.Bottom + p.Bottom};
  }
  // The text part's margins and padding come off the width before measuring and are added to the
  // result: with 3 on each side and a maxWidth of 100 the text wraps at 94.
  const float insetX = inset.Left + inset.Right, insetY = inset.Top + inset.Bottom;
  TTextLayout layout;
  layout.BeginUpdate();
  layout.SetText(DisplayText());
  layout.SetFont(settings.Font());
  layout.SetWordWrap(settings.WordWrap());
  layout.SetHorizontalAlign(TTextAlign::Leading);
  layout.SetVerticalAlign(TTextAlign::Leading);
  const float wrapWidth = settings.WordWrap() ? std::max(0.f, maxWidth - insetX) : TTextLayout::MaxLayoutSize;
  layout.SetMaxSize({std::min(wrapWidth, TTextLayout::MaxLayoutSize), TTextLayout::MaxLayoutSize});
  layout.EndUpdate();
  const TRectF r = layout.TextRect();
  return {r.Width() + insetX, r.Height() + insetY};
}

void TLabel::AdjustSize() {
  if (!fAutoSize || fInAdjustSize) return;
  const TComponentState state = ComponentState();
  // While loading, the adjustment is put off until Loaded calls this method again.
  if (state.Contains(csLoading) || state.Contains(csDestroying)) return;
  const TValueScope<bool> adjusting(fInAdjustSize, true);

  if (Root()) ApplyStyleLookup();
  // Wrapped text needs a given width to break at, so only the height is left to follow the text;
  // without wrap the text is measured at MaxLayoutSize and both sides may follow. The alignment
  // can then hold further sides, and with none left there is nothing to do.
  bool keepWidth = ResultingTextSettings().WordWrap(), keepHeight = false;
  if (!AutoSizeSides(Align(), keepWidth, keepHeight)) return;
  const TSizeF need = SizeThatFits(keepWidth ? Width() : TTextLayout::MaxLayoutSize);
  SetSize({keepWidth ? Width() : need.cx, keepHeight ? Height() : need.cy});
}

void TLabel::DoTextChanged() {
  TPresentedTextControl::DoTextChanged();
  AdjustSize();
}

void TLabel::DoChanged() {
  TPresentedTextControl::DoChanged();
  AdjustSize();
}

void TLabel::Resize() {
  TPresentedTextControl::Resize();
  // The wrapped height depends on the width.
  if (ResultingTextSettings().WordWrap()) AdjustSize();
}

void TLabel::Loaded() {
  TPresentedTextControl::Loaded();
  AdjustSize();
}

}  // namespace fmx
