// The styled presentation of the edit ("Edit-Styled"): it draws the text of the model in the
// style's "content" part with the style's "font" and "foreground" (unless the edit's own text
// settings take over), the selection in the "selection" colour while the edit has the focus, the
// prompt of an empty edit in the "prompt" colour, and places the caret. Long text scrolls
// sideways to keep the caret in view. The "buttons" part holds buttons embedded on the right.
#pragma once

#include "platform/fmx/controls/FmxEdit.Model.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/draw/FmxTextSettings.h"

namespace fmx {

class TStyledEdit : public TStyledPresentation {
 public:
  // The colours the look uses when its style lacks the part.
  static constexpr TAlphaColor DefaultSelectionColor = 0x7F2A96FFu;
  static constexpr TAlphaColor DefaultPromptColor = 0xFF8C8C8Cu;

  TStyledEdit(TPresentedControl* control, TCustomEditModel* model);
  ~TStyledEdit() override;

  TCustomEditModel* EditModel() const { return fEditModel; }

  // The text area in local units: the "content" part (LocalRect while unstyled).
  TRectF ContentRect();
  // The caret index nearest a local point.
  virtual int PositionAtPoint(TPointF local);
  // The caret's rectangle in local units, where it stands now.
  TRectF CaretRect();
  // The text's rectangle as it is drawn now (local units), scrolled.
  TRectF TextRect();
  // How far long text is scrolled to the left.
  float ScrollOffset();
  // What is drawn: the text, or one bullet per character in a password edit.
  String DisplayText() const;
  // The settings the text is drawn with: the style's font and colour where the edit's
  // StyledSettings leave them to the style, the edit's own text settings otherwise.
  const TTextSettings& ResultingTextSettings();

  // Parts of the applied style, nullptr while unstyled.
  TControl* Background() const { return fBackground.Get(); }
  TControl* Content() const { return fContent.Get(); }
  TControl* ButtonsContainer() const { return fButtons.Get(); }

  void ReceiveMessage(TMessageID id, std::any& value) override;

 protected:
  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;
  // Over the style's background: the selection, then the text (or the prompt).
  void AfterPaint() override;
  // Sizes the buttons container to the visible buttons it holds.
  virtual void RealignButtonsContainer();
  // Places the text in the content area again (scrolling) and the caret with it.
  virtual void RealignContent();
  // Moves the caret to the model's caret position, scrolling it into view.
  virtual void UpdateCaret();
  // Whether an empty edit shows its prompt in the content area; a look that shows the prompt
  // its own way says no.
  virtual bool DrawsPrompt() const { return true; }

 private:
  // The layout brought up to date with the text, the settings and the content area.
  TTextLayout& PreparedLayout();
  void PlaceLayout(const TRectF& content);
  void ScrollToCaret();
  // The caret (and the scroll that keeps it in view) is due again: placed now while the edit has
  // the focus, else when it is next painted or asked for. A window being built realigns each
  // edit many times and needs none of those places.
  void CaretDue();
  void UpdateCaretIfDue();
  // The caret takes the text's colour as soon as the look or the text settings change: it is the
  // caret's own property and costs no layout.
  void UpdateCaretColor();
  int DisplayIndex(int modelIndex) const;
  int ModelIndex(int displayIndex) const;

  TCustomEditModel* fEditModel;
  TWeak<TControl> fBackground, fContent, fButtons;
  TWeak<TBrushObject> fForeground, fSelection, fPrompt;
  TWeak<TFontObject> fFont;
  TTextSettings fResulting;
  TTextLayout fLayout, fPromptLayout;
  // What fLayout's text was made from: a text revision of the model, in a password edit or not.
  unsigned fLaidRevision = 0;
  bool fLaidPassword = false, fLaidAny = false;
  float fScroll = 0;
  bool fCaretDue = false;
};

// Registers the maker of TStyledEdit under "Edit-Styled".
void RegisterStyledEditPresentation();
// The edit's default look: a white "background" rectangle with a grey 1-unit border that turns
// the accent blue while the edit has the focus, holding the "content" (margins 4 and 2) and the
// right-aligned "buttons"; the style objects "foreground", "selection", "prompt" and "font".
TFmxObject* CreateDefaultEditStyle(TComponent* owner);
// Registers CreateDefaultEditStyle under "editstyle" in the default styles.
void RegisterDefaultEditStyle();

}  // namespace fmx
