// The memo control: keys, the mouse, the clipboard and the focus.
#include "platform/fmx/controls/FmxMemo.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/controls/FmxStyledMemo.h"
#include "platform/fmx/controls/FmxTextEditing.h"
#include "platform/fmx/core/FmxPlatform.h"

namespace fmx {

namespace {

// GetModel is a dynamic_cast and its result is dereferenced unchecked. That holds because the
// constructors hand the base a TCustomMemoModel or a descendant of it.
TCustomMemoModel& MemoModelOf(TPresentedControl& control) { return *control.GetModel<TCustomMemoModel>(); }

// Runs for every memo constructed. A name that is already present is left alone, so a presentation
// or style registered earlier under it is not replaced.
void RegisterMemoDefaults() {
  if (!TPresentationProxyFactory::Contains(u"Memo-Styled")) RegisterStyledMemoPresentation();
  if (!TDefaultStyles::Contains(u"memostyle")) RegisterDefaultMemoStyle();
}

// What a paste may enter into a memo: its line breaks and tabs, no other control characters.
String PastableText(const String& text) {
  String result;
  result.reserve(text.size());
  for (Char c : text)
    if (textedit::IsTypeable(c) || c == u'\r' || c == u'\n' || c == u'\t') result += c;
  return result;
}

}  // namespace

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomMemo(owner, nullptr) {}

// The base takes the model first, then the event references bind to the model's own events, so a
// handler set on the memo is stored in the model. They call MemoModelOf because they are declared
// before fMemoModel and so are initialized before it. A null model is replaced by a plain
// TCustomMemoModel.
TCustomMemo::TCustomMemo(TComponent* owner, std::unique_ptr<TCustomMemoModel> model)
    : TCustomPresentedScrollBox(owner, model ? std::move(model) : std::make_unique<TCustomMemoModel>(this)),
      OnChange(MemoModelOf(*this).OnChange),
      OnChangeTracking(MemoModelOf(*this).OnChangeTracking),
      OnValidating(MemoModelOf(*this).OnValidating),
      OnValidate(MemoModelOf(*this).OnValidate),
      fMemoModel(&MemoModelOf(*this)) {
  // Called for its side effect: the first call registers the published properties.
  PublishedClass();
  SetCanFocus(true);
  SetCursor(TCursor::crIBeam);
  // The text's extent is the presentation's to say.
  SetAutoCalculateContentSize(false);
  RegisterMemoDefaults();
}

const TPublishedClass& TCustomMemo::PublishedClass() {
  // A function-local static, so registration happens once, on the first call, and later calls
  // return the same reference.
  static const TPublishedClass& published =
      RegisterPublished<TCustomMemo>(u"TCustomMemo", [](TPublishedBuilder<TCustomMemo>& p) {
        using C = TCustomMemo;
        p.AddBoolean(u"AutoSelect", &C::AutoSelect, &C::SetAutoSelect)
            .AddBoolean(u"HideSelectionOnExit", &C::HideSelectionOnExit, &C::SetHideSelectionOnExit)
            .AddClass(
                u"Lines", [](C& c) { return &c.Lines(); },
                [](C& c, TStrings* lines) {
                  // The lines go into the memo's existing list through Assign, so the list object
                  // itself is not swapped. Assigning null leaves the text as it was.
                  if (lines) c.Lines().Assign(lines);
                })
            .AddInteger(u"MaxLength", &C::MaxLength, &C::SetMaxLength)
            .AddBoolean(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly)
            .AddString(u"Text", &C::Text, &C::SetText)
            .AddBoolean(u"WordWrap", &C::WordWrap, &C::SetWordWrap);
      });
  return published;
}

// The inherited version builds the name from the class name. A fixed name lets TMemo and other
// descendants share one presentation.
String TCustomMemo::DefinePresentationName() const {
  return ControlType() == TControlType::Styled ? u"Memo-Styled" : u"Memo-Platform";
}

// Makes the presentation on demand. The result is null when no maker knows the name, while one is
// being loaded or unloaded, when the control is dying, or when the presentation is of another
// class, so callers must test it.
TStyledMemo* TCustomMemo::StyledPresentation() {
  LoadPresentation();
  return dynamic_cast<TStyledMemo*>(Presentation());
}

// --- Selection and the clipboard --------------------------------------------------------------------

void TCustomMemo::SelectAll() {
  // Relies on the model having at least one line. With the lines "ab" and "cde", last is 1 and the
  // selection runs from {0,0} to {1,3}.
  const int last = fMemoModel->LineCount() - 1;
  fMemoModel->SetSelection({0, 0}, {last, int(fMemoModel->Line(last).size())});
}

void TCustomMemo::ResetSelection() {
  // Collapses the selection to its beginning, whichever end the caret was on. Without a selection
  // the caret stays put.
  if (HasSelection()) fMemoModel->SetCaretPosition(fMemoModel->SelBegin());
}

void TCustomMemo::DeleteSelection() {
  if (HasSelection()) fMemoModel->DeleteText(fMemoModel->SelBegin(), fMemoModel->SelEnd());
}

void TCustomMemo::CopyToClipboard() {
  if (HasSelection()) Platform().SetClipboardText(SelText());
}

void TCustomMemo::CutToClipboard() {
  // Both conditions are tested before the clipboard is touched, so a refused cut keeps what the
  // clipboard held.
  if (ReadOnly() || !HasSelection()) return;
  // The copy comes before the deletion, since SelText reads the text that the next step removes.
  Platform().SetClipboardText(SelText());
  fMemoModel->DeleteText(fMemoModel->SelBegin(), fMemoModel->SelEnd());
}

void TCustomMemo::PasteFromClipboard() {
  if (ReadOnly() || !Platform().HasClipboardText()) return;
  const String text = PastableText(Platform().ClipboardText());
  // When filtering leaves nothing, the model is not called and the memo stays as it was.
  if (!text.empty()) fMemoModel->TypeText(text, TTextChangeKind::Other);
}

void TCustomMemo::GoToTextEnd() {
  const int last = fMemoModel->LineCount() - 1;
  fMemoModel->SetCaretPosition({last, int(fMemoModel->Line(last).size())});
  if (TStyledMemo* presentation = StyledPresentation()) presentation->ScrollToCaret();
}

void TCustomMemo::GoToTextBegin() {
  fMemoModel->SetCaretPosition({0, 0});
  if (TStyledMemo* presentation = StyledPresentation()) presentation->ScrollToCaret();
}

// --- Moves -------------------------------------------------------------------------------------------

void TCustomMemo::MoveCaret(TCaretPosition position, bool extend) {
  // Extending keeps the anchor and moves the other end. With the anchor at {0,2}, a move to {0,5}
  // selects 2 to 5, and a further move to {0,1} selects 1 to 2.
  if (extend)
    fMemoModel->SetSelection(fMemoModel->SelectionAnchor(), position);
  else
    fMemoModel->SetCaretPosition(position);
}

TCaretPosition TCustomMemo::PositionAtPoint(TPointF local) {
  if (TStyledMemo* presentation = StyledPresentation())
    return presentation->PositionAtTextPoint(presentation->ControlToText(local));
  return CaretPosition();
}

TCaretPosition TCustomMemo::VerticalMove(int count, bool page) {
  const TCaretPosition caret = CaretPosition();
  if (TStyledMemo* presentation = StyledPresentation()) {
    // A negative fDesiredX means no column is held yet. The first vertical move stores the caret's
    // x and later ones reuse it: from x 80, passing a line that ends at 30 still aims for 80 on
    // the line after.
    if (fDesiredX < 0) fDesiredX = presentation->CaretRectAt(caret).Left;
    return presentation->VerticalMove(caret, count, page, fDesiredX);
  }
  const int line = std::clamp(caret.Line + count, 0, fMemoModel->LineCount() - 1);
  return fMemoModel->Normalized({line, caret.Pos});
}

// --- Keys --------------------------------------------------------------------------------------------

void TCustomMemo::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  // The inherited call runs OnKeyDown and offers the key to the presentation. Either may take it
  // by clearing both values, and then the memo must not edit.
  TCustomPresentedScrollBox::KeyDown(key, keyChar, shift);
  if (key == 0 && keyChar == 0) return;
  // Worked out before EditKey because key is cleared below, while the column reset still needs to
  // know which key it was.
  const bool vertical = key == vk::Up || key == vk::Down || key == vk::Prior || key == vk::Next;
  if (EditKey(key, keyChar, shift)) {
    key = 0;
    keyChar = 0;
    if (!vertical) fDesiredX = -1;
    if (TStyledMemo* presentation = StyledPresentation()) presentation->ScrollToCaret();
    // Also a key that changed nothing shows the caret at once.
    Caret().UpdateFlasher();
  }
}

bool TCustomMemo::EditKey(Word key, Char keyChar, TShiftState shift) {
  // Shortcuts come before the key switch, so a key that maps to a command never reaches the moves
  // or typing below.
  if (RunEditCommand(textedit::EditCommandOf(key, shift))) return true;
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), withShift = shift.Contains(ssShift);
  TCustomMemoModel& m = *fMemoModel;
  const TCaretPosition caret = m.CaretPosition();
  const String& line = m.Line(caret.Line);
  const int lastLine = m.LineCount() - 1;
  const TCaretPosition lineEnd{caret.Line, int(line.size())};
  // The caret stop before / after the caret, across line breaks.
  auto before = [&](bool word) -> TCaretPosition {
    if (caret.Pos == 0)
      return caret.Line > 0 ? TCaretPosition{caret.Line - 1, int(m.Line(caret.Line - 1).size())} : caret;
    return {caret.Line, word ? textedit::PrevWordStart(line, caret.Pos) : textedit::PrevPos(line, caret.Pos)};
  };
  auto after = [&](bool word) -> TCaretPosition {
    // Mirrors before: from the end of a line the next stop is column 0 of the following line, and
    // at the end of the text it is the caret itself.
    if (caret.Pos >= int(line.size())) return caret.Line < lastLine ? TCaretPosition{caret.Line + 1, 0} : caret;
    return {caret.Line, word ? textedit::NextWordStart(line, caret.Pos) : textedit::NextPos(line, caret.Pos)};
  };
  switch (key) {
    case vk::Left:
      if (alt) return false;
      // A plain arrow drops the selection at the side it points to instead of stepping from the
      // caret. With 2 to 5 selected, Left lands on 2 and Right on 5. Shift or Ctrl steps from the
      // caret.
      if (HasSelection() && !withShift && !ctrl)
        MoveCaret(m.SelBegin(), false);
      else
        MoveCaret(before(ctrl), withShift);
      return true;
    case vk::Right:
      if (alt) return false;
      if (HasSelection() && !withShift && !ctrl)
        MoveCaret(m.SelEnd(), false);
      else
        MoveCaret(after(ctrl), withShift);
      return true;
    case vk::Up:
    case vk::Down:
      if (alt) return false;
      if (ctrl) {
        // Scrolls the view a line, leaving the caret where it is.
        TStyledMemo* presentation = StyledPresentation();
        const float step = presentation ? presentation->LineHeight(caret.Line) : WheelLineSize;
        ScrollBy(0, key == vk::Up ? step : -step);
        return true;
      }
      MoveCaret(VerticalMove(key == vk::Up ? -1 : 1, false), withShift);
      return true;
    case vk::Prior:
    case vk::Next:
      if (alt) return false;
      MoveCaret(VerticalMove(key == vk::Prior ? -1 : 1, true), withShift);
      return true;
    case vk::Home:
      // Works on the model's line, so under word wrap Home and End reach the ends of the whole
      // line, not of the visual row.
      MoveCaret(ctrl ? TCaretPosition{0, 0} : TCaretPosition{caret.Line, 0}, withShift);
      return true;
    case vk::End:
      MoveCaret(ctrl ? TCaretPosition{lastLine, int(m.Line(lastLine).size())} : lineEnd, withShift);
      return true;
    case vk::Back:
      if (alt) return false;
      if (HasSelection())
        DeleteSelection();
      else
        m.DeleteText(before(ctrl), caret);
      return true;
    case vk::Delete:
      if (HasSelection())
        DeleteSelection();
      else
        m.DeleteText(caret, after(ctrl));
      return true;
    case vk::Return:
      // Returning false leaves the key uncleared, so a Return the memo does not use can still be
      // handled elsewhere.
      if (ctrl || alt || ReadOnly()) return false;
      m.TypeText(u"\r\n", TTextChangeKind::Other);
      return true;
    default:
      break;
  }
  // Ctrl without Alt types nothing: Ctrl with Alt is AltGr, which types characters.
  if (ctrl && !alt) return false;
  // A key the form turned into another (Enter into Tab) keeps its character: the key decides.
  if (key == vk::Tab) return false;
  // A Return that arrives as a character without a key code enters the same line break as the key
  // does.
  if (key == 0 && (keyChar == u'\r' || keyChar == u'\n')) {
    if (ReadOnly()) return false;
    m.TypeText(u"\r\n", TTextChangeKind::Other);
    return true;
  }
  // Ctrl alone has already returned, so ctrl == alt turns away Alt alone and lets through neither
  // or both, the latter being AltGr.
  if ((textedit::IsTypeable(keyChar) || keyChar == u'\t') && ctrl == alt) {
    if (keyChar == u'\t') return false;  // Tab moves the focus
    // fPendingHigh carries state from one typed character to the next. An empty result enters
    // nothing, yet the key still counts as handled.
    if (const String insert = textedit::TypedText(keyChar, fPendingHigh); !insert.empty()) m.TypeText(insert);
    return true;
  }
  return false;
}

// A command counts as handled even when it does nothing, such as Copy without a selection or Paste
// while read-only, so its key is not then treated as a move or as typing.
bool TCustomMemo::RunEditCommand(textedit::TEditCommand command) {
  using textedit::TEditCommand;
  switch (command) {
    case TEditCommand::SelectAll:
      SelectAll();
      return true;
    case TEditCommand::Copy:
      CopyToClipboard();
      return true;
    case TEditCommand::Cut:
      CutToClipboard();
      return true;
    case TEditCommand::Paste:
      PasteFromClipboard();
      return true;
    case TEditCommand::Undo:
      fMemoModel->Undo();
      return true;
    case TEditCommand::Redo:
      fMemoModel->Redo();
      return true;
    case TEditCommand::None:
      break;
  }
  return false;
}

// --- Mouse and focus -----------------------------------------------------------------------------------

void TCustomMemo::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TCustomPresentedScrollBox::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  fDesiredX = -1;
  const TCaretPosition position = PositionAtPoint({x, y});
  const std::uint64_t now = Platform().NowMs();
  const TSystemMetrics metrics = Platform().Metrics();
  // The third press must not itself be a double one and must come soon after the double press,
  // near its place. With a double press at 1000 ms and a limit of 500, a press at 1400 counts and
  // one at 1600 does not. The max keeps a negative limit from becoming a huge unsigned number.
  const bool triple = fDoublePressMs != 0 && !shift.Contains(ssDouble) &&
                      now - fDoublePressMs <= std::uint64_t(std::max(0, metrics.DoubleClickTimeMs)) &&
                      std::fabs(x - fDoublePressAt.X) <= metrics.DoubleClickDistance &&
                      std::fabs(y - fDoublePressAt.Y) <= metrics.DoubleClickDistance;
  // Cleared on each left press once triple is known, so a further single press after a triple one
  // is an ordinary press.
  fDoublePressMs = 0;
  if (shift.Contains(ssDouble)) {
    // A word at Pos 6 with Length 5 selects columns 6 to 11.
    const TTextRange word = textedit::WordAt(fMemoModel->Line(position.Line), position.Pos);
    fMemoModel->SetSelection({position.Line, word.Pos}, {position.Line, word.Pos + word.Length});
    fDoublePressMs = now;
    fDoublePressAt = {x, y};
    // Drag selection stays off, so moving the mouse before the release does not disturb the
    // selected word.
    fSelecting = false;
    return;
  }
  if (triple) {
    // The whole line with its line break, as a triple press selects in most editors.
    const int last = fMemoModel->LineCount() - 1;
    // The last line has no next line to end on, so its selection stops at its own end.
    const TCaretPosition end = position.Line < last ? TCaretPosition{position.Line + 1, 0}
                                                    : TCaretPosition{last, int(fMemoModel->Line(last).size())};
    fMemoModel->SetSelection({position.Line, 0}, end);
    fSelecting = false;
    return;
  }
  // The caret is placed before dragging begins, because MouseMove extends from the anchor this
  // leaves: the press point, or the earlier anchor with Shift.
  MoveCaret(position, shift.Contains(ssShift));
  fSelecting = true;
}

void TCustomMemo::MouseMove(TShiftState shift, float x, float y) {
  TCustomPresentedScrollBox::MouseMove(shift, x, y);
  if (!fSelecting) return;
  fMemoModel->SetSelection(fMemoModel->SelectionAnchor(), PositionAtPoint({x, y}));
  // A drag past the edge scrolls the caret's end of the selection into view.
  if (TStyledMemo* presentation = StyledPresentation()) presentation->ScrollToCaret();
}

void TCustomMemo::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  // Ended before the inherited handling, so a mouse move arriving during it no longer extends the
  // selection.
  if (button == TMouseButton::mbLeft) fSelecting = false;
  TCustomPresentedScrollBox::MouseUp(button, shift, x, y);
}

void TCustomMemo::DoEnter() {
  TCustomPresentedScrollBox::DoEnter();
  if (fAutoSelect) SelectAll();
  std::any none;
  // The message needs an any it can refer to, though this one carries no value. Sending it also
  // loads the presentation when there is none yet.
  SendPresentationMessage(PM_DO_ENTER, none);
  Caret().Show();
}

void TCustomMemo::DoExit() {
  // An unfinished drag or a pending half of a character must not carry over to the next time the
  // memo has the focus.
  fSelecting = false;
  fPendingHigh = 0;
  fMemoModel->UndoHistory().BreakRun();
  // Comes before the inherited exit, so the change is committed by the time OnExit handlers run.
  fMemoModel->Change();
  TCustomPresentedScrollBox::DoExit();
  Caret().Hide();
  std::any none;
  SendPresentationMessage(PM_DO_EXIT, none);
}

}  // namespace fmx
