/*
 * Shows a one-line edit model as styled text: it lays the text out, scrolls it to keep the caret
 * in view, and draws selection, prompt and bullets for a password. Model messages and realignment
 * only mark the caret as due; the scroll and caret are worked out at once while the control is
 * focused, otherwise at the next position query or paint. Those paths meet in PreparedLayout,
 * which resolves the settings, refreshes the shared layout and places it by alignment or scroll.
 * Model indices count UTF-16 units while display indices count what is shown, so positions are
 * converted on the way in and out. A default style tree supplies the named parts ApplyStyle looks
 * up.
 */
#include "platform/fmx/controls/FmxStyledEdit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/fmx/controls/FmxCaret.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/draw/FmxGraphics.h"

namespace fmx {

namespace {

constexpr Char kBullet = 0x2022;
constexpr TAlphaColor kBorderColor = 0xFF7A7A7Au;
constexpr TAlphaColor kAccentColor = 0xFF2A96FFu;

// True when a UTF-16 surrogate pair starts at i. The length test comes first, so a high surrogate
// at the very end reads nothing past the text and counts as a single unit.
bool IsPairAt(const String& text, size_t i) {
  return i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
}

}  // namespace

TStyledEdit::TStyledEdit(TPresentedControl* control, TCustomEditModel* model)
    : TStyledPresentation(control, model), fEditModel(model) {}

TStyledEdit::~TStyledEdit() = default;

// --- Parts -----------------------------------------------------------------------------------

void TStyledEdit::ApplyStyle() {
  // The base class goes first, then the parts are looked up by name. A style may lack any of them,
  // so each use of a handle tests it and falls back. The caret colour comes last because it is
  // resolved from the font and foreground found here.
  TStyledPresentation::ApplyStyle();
  fBackground = FindStyleResource<TControl>(u"background");
  fContent = FindStyleResource<TControl>(u"content");
  fButtons = FindStyleResource<TControl>(u"buttons");
  fForeground = FindStyleResource<TBrushObject>(u"foreground");
  fSelection = FindStyleResource<TBrushObject>(u"selection");
  fPrompt = FindStyleResource<TBrushObject>(u"prompt");
  fFont = FindStyleResource<TFontObject>(u"font");
  UpdateCaretColor();
}

void TStyledEdit::FreeStyle() {
  fBackground.Reset();
  fContent.Reset();
  fButtons.Reset();
  fForeground.Reset();
  fSelection.Reset();
  fPrompt.Reset();
  fFont.Reset();
  TStyledPresentation::FreeStyle();
}

// The content part may be nested in other parts, so its rectangle goes through absolute
// coordinates into this control's own. Without such a part the whole control is the text area.
TRectF TStyledEdit::ContentRect() {
  // The look is decided inside a root, as for the style of any control.
  if (Root()) ApplyStyleLookup();
  TControl* content = fContent.Get();
  if (!content) return LocalRect();
  return AbsoluteToLocal(content->LocalToAbsolute(content->LocalRect()));
}

// Resolves afresh into fResulting on each call and returns that same member. PlaceLayout,
// UpdateCaret and AfterPaint read fResulting directly, which relies on PreparedLayout having run
// before them.
const TTextSettings& TStyledEdit::ResultingTextSettings() {
  ResolveStyledTextSettings(fResulting, fEditModel->TextSettings(), fEditModel->StyledSettings(), fFont.Get(),
                            fForeground.Get());
  return fResulting;
}

// --- Text and positions ----------------------------------------------------------------------

String TStyledEdit::DisplayText() const {
  const String& text = fEditModel->Text();
  if (!fEditModel->Password()) return text;
  // One bullet per shown character, not per UTF-16 unit: "a", a surrogate pair and "b" make 4
  // units but 3 bullets.
  return String(size_t(DisplayIndex(int(text.size()))), kBullet);
}

// Counts the characters that start before modelIndex. For "a", a pair and "b" under a password,
// index 3 gives 2; index 2, inside the pair, also gives 2, the place after it.
int TStyledEdit::DisplayIndex(int modelIndex) const {
  if (!fEditModel->Password()) return modelIndex;
  const String& text = fEditModel->Text();
  int shown = 0;
  for (size_t i = 0; i < text.size() && int(i) < modelIndex; i += IsPairAt(text, i) ? 2 : 1) ++shown;
  return shown;
}

// The way back from DisplayIndex: it steps over whole pairs, so the result never splits one. In
// the same text, display index 2 gives model index 3. An index past the end stops at the text's
// length.
int TStyledEdit::ModelIndex(int displayIndex) const {
  if (!fEditModel->Password()) return displayIndex;
  const String& text = fEditModel->Text();
  size_t i = 0;
  for (int shown = 0; i < text.size() && shown < displayIndex; ++shown) i += IsPairAt(text, i) ? 2 : 1;
  return int(i);
}

// Brings the one kept layout up to date and places it. The placing follows EndUpdate because it
// needs the width of the text as now laid out.
TTextLayout& TStyledEdit::PreparedLayout() {
  const TRectF content = ContentRect();
  const TTextSettings& settings = ResultingTextSettings();
  fLayout.BeginUpdate();
  // Asked for many times a keystroke: the text (long, perhaps) is handed over only when it changed.
  if (!fLaidAny || fLaidRevision != fEditModel->TextRevision() || fLaidPassword != fEditModel->Password()) {
    // The password flag is compared as well as the revision, since it alone switches the display
    // text between characters and bullets.
    fLayout.SetText(DisplayText());
    fLaidRevision = fEditModel->TextRevision();
    fLaidPassword = fEditModel->Password();
    fLaidAny = true;
  }
  fLayout.SetFont(settings.Font());
  fLayout.SetColor(settings.FontColor());
  fLayout.SetWordWrap(false);
  fLayout.SetTrimming(TTextTrimming::None);
  fLayout.SetShowsValue(true);
  // Placed sideways here (alignment, scrolling); pango lays out one unbounded line.
  fLayout.SetHorizontalAlign(TTextAlign::Leading);
  fLayout.SetVerticalAlign(settings.VertAlign());
  fLayout.SetMaxSize({TTextLayout::MaxLayoutSize, std::max(0.0f, content.Height())});
  fLayout.EndUpdate();
  PlaceLayout(content);
  return fLayout;
}

// Text that fits is aligned and its scroll dropped; longer text ignores the alignment and starts
// fScroll to the left of the area. With an area 100 wide and a caret 1 wide, room is 99, so
// centred text 60 wide starts 19.5 in.
void TStyledEdit::PlaceLayout(const TRectF& content) {
  const float width = fLayout.TextWidth();
  // The caret after the last character must fit too.
  const float room = std::max(0.0f, content.Width() - TCaret::DefaultWidth);
  float x = content.Left;
  if (width <= room) {
    fScroll = 0;
    const TTextAlign align = fResulting.HorzAlign();
    if (align == TTextAlign::Center)
      x += (room - width) / 2;
    else if (align == TTextAlign::Trailing)
      x += room - width;
  } else {
    // Pulls the scroll back when the text got shorter or the area wider, so no gap opens at the
    // right: text 150 wide in a room of 99 scrolls by 51 at most.
    fScroll = std::clamp(fScroll, 0.0f, width - room);
    x -= fScroll;
  }
  fLayout.SetTopLeft({x, content.Top});
}

void TStyledEdit::ScrollToCaret() {
  TTextLayout& layout = PreparedLayout();
  const TRectF content = ContentRect();
  // Text that fits and is not scrolled needs no caret lookup.
  if (fScroll == 0 && layout.TextWidth() <= content.Width() - TCaret::DefaultWidth) return;
  const std::vector<TRectF> caret = layout.RegionForRange({DisplayIndex(fEditModel->CaretPosition()), 0});
  if (caret.empty()) return;
  // The caret's distance from the text's start, which the scroll must keep inside the area.
  const float offset = caret[0].Left - layout.TopLeft().X;
  // Moves the scroll only as far as needed. With an area 100 wide and a caret 1 wide, an offset of
  // 130 allows 31 to 130: a scroll of 0 becomes 31, one of 50 stays. PlaceLayout then applies the
  // limits of the text itself.
  fScroll = std::clamp(fScroll, offset + TCaret::DefaultWidth - content.Width(), offset);
  PlaceLayout(content);
}

// A pending scroll is applied first, so the point is tested against the text where it will be
// drawn.
int TStyledEdit::PositionAtPoint(TPointF local) {
  UpdateCaretIfDue();
  return ModelIndex(PreparedLayout().PositionAtPoint(local));
}

TRectF TStyledEdit::TextRect() {
  UpdateCaretIfDue();
  return PreparedLayout().TextRect();
}

float TStyledEdit::ScrollOffset() {
  UpdateCaretIfDue();
  return fScroll;
}

TRectF TStyledEdit::CaretRect() {
  UpdateCaretIfDue();
  TTextLayout& layout = PreparedLayout();
  const std::vector<TRectF> region = layout.RegionForRange({DisplayIndex(fEditModel->CaretPosition()), 0});
  const TRectF content = ContentRect();
  // When the layout reports no region for the caret, it stands at the left edge over the full
  // height of the area.
  const TRectF line = region.empty() ? TRectF(content.Left, content.Top, content.Left, content.Bottom) : region[0];
  // On whole units, so that a one-unit caret covers one pixel column.
  const float x = std::round(line.Left);
  return {x, line.Top, x + TCaret::DefaultWidth, line.Bottom};
}

void TStyledEdit::UpdateCaretColor() { fEditModel->Caret().SetDefaultColor(ResultingTextSettings().FontColor()); }

// Many messages may arrive for one edit, so an unfocused control only notes the need and leaves
// the work to the next query or paint.
void TStyledEdit::CaretDue() {
  fCaretDue = true;
  TControl* control = PresentedControl();
  if (control && control->IsFocused()) UpdateCaretIfDue();
}

void TStyledEdit::UpdateCaretIfDue() {
  if (fCaretDue) UpdateCaret();
}

void TStyledEdit::UpdateCaret() {
  // Cleared before anything else: CaretRect below calls UpdateCaretIfDue, which would come back
  // here without end if the flag were still set.
  fCaretDue = false;
  ScrollToCaret();
  const TRectF r = CaretRect();
  TCaret& caret = fEditModel->Caret();
  TControl* control = PresentedControl();
  // The caret is positioned in the presented control's coordinates, not in those of this
  // presentation.
  const TPointF pos = control ? control->AbsoluteToLocal(LocalToAbsolute(r.TopLeft())) : r.TopLeft();
  caret.SetDefaultColor(fResulting.FontColor());
  caret.SetPos(pos);
  caret.SetSize({r.Width(), r.Height()});
  caret.UpdateFlasher();
}

// --- Layout ----------------------------------------------------------------------------------

void TStyledEdit::DoRealign() {
  TStyledPresentation::DoRealign();
  // Outside a root the look is not decided yet.
  if (!Root()) return;
  // The buttons come before the content, since their width decides how much room a content part
  // beside them keeps.
  RealignButtonsContainer();
  RealignContent();
}

// Makes the container as wide as its visible buttons with their margins, plus its own padding. Two
// buttons 20 wide with margins of 1 on each side and a padding of 2 on each side give 48. With no
// visible button the width is 0, padding included, and the text gets the room.
void TStyledEdit::RealignButtonsContainer() {
  TControl* buttons = fButtons.Get();
  if (!buttons) return;
  float width = 0;
  for (TControl* button : buttons->Controls())
    if (button->Visible()) width += button->Margins().Left() + button->Width() + button->Margins().Right();
  if (width > 0) width += buttons->Padding().Left() + buttons->Padding().Right();
  buttons->SetWidth(width);
}

void TStyledEdit::RealignContent() { CaretDue(); }

// --- Messages ----------------------------------------------------------------------------------

void TStyledEdit::ReceiveMessage(TMessageID id, std::any& value) {
  // The first group can change the text, the caret or the look, so the caret is worked out again;
  // the second only needs painting. Messages handled here are not passed on to the base class.
  switch (id) {
    case PM_INIT:
    case PM_DO_ENTER:
    case MM_EDIT_TEXT_CHANGING:
    case MM_EDIT_SELSTART_CHANGED:
    case MM_EDIT_SELLENGTH_CHANGED:
    case MM_EDIT_CARETPOSITION_CHANGED:
    case MM_EDIT_READONLY_CHANGED:
    case MM_EDIT_ISPASSWORD_CHANGED:
    case MM_EDIT_TEXT_SETTINGS_CHANGED:
      UpdateCaretColor();
      CaretDue();
      Repaint();
      break;
    case PM_DO_EXIT:
    case MM_EDIT_PROMPT_TEXT_CHANGED:
      Repaint();
      break;
    default:
      TStyledPresentation::ReceiveMessage(id, value);
  }
}

// --- Painting --------------------------------------------------------------------------------

void TStyledEdit::AfterPaint() {
  TStyledPresentation::AfterPaint();
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  UpdateCaretIfDue();
  const TRectF content = ContentRect();
  const std::unique_ptr<TCanvasSaveState> state = canvas->SaveState();
  canvas->IntersectClipRect(content);
  // Needed even for an empty text, because it also refreshes fResulting, which the prompt takes
  // its font and alignment from.
  TTextLayout& layout = PreparedLayout();
  const float opacity = AbsoluteOpacity();
  if (fEditModel->Text().empty()) {
    if (DrawsPrompt() && !fEditModel->TextPrompt().empty()) {
      fPromptLayout.BeginUpdate();
      fPromptLayout.SetText(fEditModel->TextPrompt());
      fPromptLayout.SetFont(fResulting.Font());
      fPromptLayout.SetHorizontalAlign(fResulting.HorzAlign());
      fPromptLayout.SetVerticalAlign(fResulting.VertAlign());
      // The prompt does not scroll: it is laid out inside the content box and cut short where it
      // does not fit.
      fPromptLayout.SetTrimming(TTextTrimming::Character);
      fPromptLayout.SetTopLeft(content.TopLeft());
      fPromptLayout.SetMaxSize({std::max(0.0f, content.Width()), std::max(0.0f, content.Height())});
      fPromptLayout.EndUpdate();
      fPromptLayout.SetColor(fPrompt.Get() ? fPrompt.Get()->Brush().Color() : DefaultPromptColor);
      fPromptLayout.SetOpacity(opacity);
      fPromptLayout.RenderLayout(*canvas);
    }
  } else {
    TControl* control = PresentedControl();
    if (fEditModel->HasSelection() && control && control->IsFocused()) {
      const int start = DisplayIndex(fEditModel->SelStart());
      // Both ends are converted before subtracting, as a model length is no display length: under
      // a password, a selected surrogate pair has length 2 but covers one bullet.
      const int end = DisplayIndex(fEditModel->SelStart() + fEditModel->SelLength());
      canvas->Fill().SetKind(TBrushKind::Solid);
      canvas->Fill().SetColor(fSelection.Get() ? fSelection.Get()->Brush().Color() : DefaultSelectionColor);
      // Filled before the text is rendered, so the characters lie on top of the selection.
      for (const TRectF& r : layout.RegionForRange({start, end - start}))
        canvas->FillRect(r, 0, 0, AllCorners, opacity);
    }
    layout.SetOpacity(opacity);
    layout.RenderLayout(*canvas);
  }
  canvas->RestoreState(*state);
}

// --- Registration and the default look --------------------------------------------------------

void RegisterStyledEditPresentation() {
  TPresentationProxyFactory::Register(
      u"Edit-Styled", [](TPresentedControl& control, TDataModel& model) -> TStyledPresentation* {
        // A model of another kind gets no presentation: the factory returns nullptr.
        auto* editModel = dynamic_cast<TCustomEditModel*>(&model);
        return editModel ? Create<TStyledEdit>(&control, editModel) : nullptr;
      });
}

// Builds the tree ApplyStyle searches, so the style names here must match the ones it asks for.
// Buttons and content sit inside the background and share its area; the brushes and the font hang
// directly under the root.
TFmxObject* CreateDefaultEditStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);

  auto* background = Create<TRectangle>(owner);
  background->SetStyleName(u"background");
  background->SetAlign(TAlignLayout::Client);
  background->SetHitTest(false);
  background->Fill().SetColor(TAlphaColors::White);
  background->Stroke().SetColor(kBorderColor);
  background->Stroke().SetThickness(1);
  background->SetParent(root);

  auto* focus = Create<TColorAnimation>(owner);
  focus->SetPropertyName(u"Stroke.Color");
  focus->SetStartValue(kBorderColor);
  focus->SetStopValue(kAccentColor);
  focus->SetDuration(0.15f);
  // Gaining the focus fades the border to the accent colour, and losing it plays the same change
  // backwards.
  focus->SetTrigger(u"IsFocused=true");
  focus->SetTriggerInverse(u"IsFocused=false");
  focus->SetParent(background);

  auto* buttons = Create<TLayout>(owner);
  buttons->SetStyleName(u"buttons");
  buttons->SetAlign(TAlignLayout::Right);
  // Takes no room until RealignButtonsContainer measures the visible buttons.
  buttons->SetWidth(0);
  buttons->SetParent(background);

  auto* content = Create<TLayout>(owner);
  content->SetStyleName(u"content");
  content->SetAlign(TAlignLayout::Client);
  content->Margins().SetRect({4, 2, 4, 2});
  content->SetParent(background);

  auto brush = [&](const char16_t* name, TAlphaColor color) {
    auto* object = Create<TBrushObject>(owner);
    object->SetStyleName(name);
    object->Brush().SetColor(color);
    object->SetParent(root);
  };
  brush(u"foreground", TAlphaColors::Black);
  brush(u"selection", TStyledEdit::DefaultSelectionColor);
  brush(u"prompt", TStyledEdit::DefaultPromptColor);
  auto* font = Create<TFontObject>(owner);
  font->SetStyleName(u"font");
  font->Font().SetSize(12);
  font->SetParent(root);
  return root;
}

void RegisterDefaultEditStyle() { TDefaultStyles::Register(u"editstyle", CreateDefaultEditStyle); }

}  // namespace fmx
