/*
 * Tests the window procedure of the EDIT class through a small host control that creates it, feeds
 * it messages and counts the changes it reports. Input goes in at the form or by Perform, passes
 * through the host to the procedure, and an EN_CHANGE comes back to the host's Dispatch. The first
 * fixture paints into bitmaps and replaces the process-wide clipboard service and beep hook,
 * restoring both afterwards. The second shows the form on a headless platform, where paints are
 * queued and have to be drained before a frame is read. In both, the edit covers x 10 to 129 and y
 * 10 to 29 of the form, which explains the pixel ranges used.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/rtl/SysThreads.h"
#include "platform/vcl/VclFormWindow.h"
#include "platform/vcl/VclStdCtrls.h"

namespace vcl {
namespace {

// A control whose window is of the EDIT class, subclassed as the VCL does: the class's
// procedure made before the window, everything left to the default passed to it. It counts the
// changes the window tells it and can recreate its window from that notification.
class TStdCtrlsEditHost : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // The window is destroyed here, while fProc and this class's DestroyWnd still exist. From the
  // base destructor the virtual call would no longer reach DestroyWnd below.
  ~TStdCtrlsEditHost() override { DestroyHandle(); }

  // These settings are read in CreateParams, so a change takes effect when the window is next
  // created, not on an existing one.
  DWORD EditStyle = ES_AUTOHSCROLL;
  DWORD EditExStyle = 0;
  String Caption;
  int Changes = 0;
  // The LParam of the latest EN_CHANGE, which the tests compare with the edit's handle.
  LPARAM ChangeWindow = 0;
  bool RecreateOnChange = false;

  // Creates the window first if there is none, because fProc exists only along with it. The
  // reference must not be kept across a RecreateWnd, which replaces the object; the cast throws if
  // the procedure is of another class.
  TEditWindowProc& Proc() {
    HandleNeeded();
    return dynamic_cast<TEditWindowProc&>(*fProc);
  }
  String Text() {
    // One character more than the length leaves room for the terminating null. WM_GETTEXT answers
    // the count without it, so an empty text uses a buffer of one and gives an empty string.
    std::vector<Char> buffer(size_t(Perform(WM_GETTEXTLENGTH)) + 1);
    const LRESULT n = Perform(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return String(buffer.data(), size_t(n));
  }
  void SetText(const String& text) { Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); }
  int SelStart() { return Proc().Model().SelStart(); }
  int SelLength() { return Proc().Model().SelLength(); }
  int Caret() { return Proc().Model().CaretPosition(); }

  // The messages the control does not handle itself end here. Before CreateWnd has made the
  // procedure and after DestroyWnd has dropped it, they take the base class's path.
  void DefaultHandler(TMessage& message) override {
    if (fProc)
      fProc->WndProc(message);
    else
      TWinControl::DefaultHandler(message);
  }
  // The count and the handle are stored before RecreateWnd, which destroys the procedure that is
  // sending this notification. Returning right after it keeps this method from passing the message
  // on to the new window.
  void Dispatch(TMessage& message) override {
    if (message.Msg == CN_COMMAND && HIWORD(message.WParam) == EN_CHANGE) {
      ++Changes;
      ChangeWindow = message.LParam;
      if (RecreateOnChange) RecreateWnd();
      return;
    }
    TWinControl::Dispatch(message);
  }

 protected:
  // The base fills in the parameters first; CreateSubClass then names the class, and the style
  // bits are added to what is already there, so WS_CHILD and the like survive.
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"EDIT");
    params.Style |= EditStyle;
    params.ExStyle |= EditExStyle;
    params.Caption = Caption;
  }
  // The procedure has to exist before the base creates the window, so that messages sent during
  // creation find it in DefaultHandler. It gets parameters filled by the same CreateParams, and so
  // the same style and caption.
  void CreateWnd() override {
    TCreateParams params;
    CreateParams(params);
    fProc = CreateClassWindowProc(*this, params);
    TWinControl::CreateWnd();
  }
  // The reverse of CreateWnd: the procedure outlives the window, so messages sent while the window
  // is destroyed can still be answered.
  void DestroyWnd() override {
    TWinControl::DestroyWnd();
    fProc.reset();
  }

 private:
  std::unique_ptr<TWindowClassProc> fProc;
};

// The clipboard the tests read and fill, in place of the layer's.
class TStdCtrlsClipboard : public TInterfacedObject, public fmx::IFMXClipboardService {
 public:
  // Kept apart from Text, so that a case can say the clipboard has no text without relying on an
  // empty string.
  bool Has = false;
  String Text;
  bool HasText() override { return Has; }
  String GetText() override { return Text; }
  void SetText(const String& text) override {
    Text = text;
    Has = true;
  }
};

// A form 200 x 40 with an edit at (10, 10) sized 120 x 20 on a white background and another
// control to take the focus; a clipboard and a beep counter of their own.
class StdCtrlsEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous service is kept before it is replaced, because TearDown has to put it back for
    // the tests that follow.
    fOldClipboard = fmx::TPlatformServices::Current().GetPlatformService<fmx::IFMXClipboardService>();
    clipboard = new TStdCtrlsClipboard;
    // The interface pointer owns the clipboard; the plain pointer beside it gives the tests access
    // to Has and Text and is valid as long as the fixture holds this one.
    fClipboard = IPtr<fmx::IFMXClipboardService>(clipboard);
    fmx::TPlatformServices::Current().AddPlatformService(GetGUID<fmx::IFMXClipboardService>(),
                                                         IPtr<IInterface>(fClipboard));
    // The hook is process-wide and captures this fixture, so it must be replaced before the
    // fixture is destroyed.
    fOldBeep = SetMessageBeepHook([this](UINT) { ++beeps; });
    form = Create<TCustomForm>(nullptr);
    form->SetBounds(0, 0, 200, 40);
    edit = NewEdit(ES_AUTOHSCROLL);
    other = Create<TStdCtrlsEditHost>(form);
    other->SetParent(form);
    other->SetBounds(150, 10, 40, 20);
  }
  void TearDown() override {
    // The controls are gone by now, so nothing of this test can beep or use the clipboard while
    // the previous ones are put back.
    form->Free();
    SetMessageBeepHook(fOldBeep);
    fmx::TPlatformServices::Current().AddPlatformService(GetGUID<fmx::IFMXClipboardService>(),
                                                         IPtr<IInterface>(fOldClipboard));
  }

  // A new edit in place of the current one.
  TStdCtrlsEditHost* NewEdit(DWORD style, const String& caption = String()) {
    // On the first call from SetUp there is no edit yet. Later calls leave pointers to the
    // previous edit invalid, so tests go through the member.
    if (edit) edit->Free();
    edit = Create<TStdCtrlsEditHost>(form);
    // Style and caption have to be set before HandleNeeded, since the creation of the window reads
    // them.
    edit->EditStyle = style;
    edit->Caption = caption;
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 20);
    edit->SetColor(clWhite);
    edit->SetTabStop(true);
    edit->HandleNeeded();
    return edit;
  }
  void Focus() { form->SetActiveControl(edit); }
  // Negative values are passed on as they are: a start of -1 deselects, and an end of -1 means the
  // end of the text.
  void Select(int start, int end) { edit->Perform(EM_SETSEL, WPARAM(start), end); }
  // The pixels of the colour inside the edit.
  int EditPixels(TColor color) {
    // Paints the whole form and counts exact matches of the resolved colour. Antialiased glyph
    // edges are blends and do not count, so callers compare with 0 rather than with an exact
    // number of pixels.
    TBitmapCanvas bitmap(200, 40);
    form->PaintToBitmap(bitmap);
    int count = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 130; ++x)
        if (bitmap.Pixel(x, y) == ColorToRGB(color)) ++count;
    return count;
  }

  TCustomForm* form = nullptr;
  TStdCtrlsEditHost* edit = nullptr;
  TStdCtrlsEditHost* other = nullptr;
  TStdCtrlsClipboard* clipboard = nullptr;
  int beeps = 0;

 private:
  IPtr<fmx::IFMXClipboardService> fOldClipboard, fClipboard;
  std::function<void(UINT)> fOldBeep;
};

TEST_F(StdCtrlsEditTest, TheClassIsMadeForTheWindowAndKeepsItsText) {
  // Three class names are tried: none and BUTTON give no procedure, and "edit" shows that the name
  // is compared without regard to case.
  EXPECT_EQ(CreateClassWindowProc(*edit, TCreateParams{}), nullptr) << "a control's own class has no procedure";
  TCreateParams button;
  CreateSubClass(button, u"BUTTON");
  EXPECT_EQ(CreateClassWindowProc(*edit, button), nullptr);
  TCreateParams lower;
  CreateSubClass(lower, u"edit");
  EXPECT_NE(CreateClassWindowProc(*edit, lower), nullptr);

  NewEdit(ES_AUTOHSCROLL, u"first");
  EXPECT_EQ(edit->WindowParams().WinClassName, u"EDIT");
  EXPECT_EQ(edit->Text(), u"first");
  EXPECT_EQ(edit->Changes, 0) << "the creation text is no change";
  EXPECT_EQ(edit->Perform(WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL);

  Focus();
  form->Type(u"ab");
  // The creation text leaves the caret at 0, so the typed letters go in front of it.
  ASSERT_EQ(edit->Text(), u"abfirst");
  edit->SetText(u"second");
  EXPECT_EQ(edit->Text(), u"second");
  EXPECT_EQ(edit->Caret(), 0);
  EXPECT_EQ(edit->Perform(EM_GETMODIFY), 0) << "a program's text is no modification";
  EXPECT_EQ(edit->Perform(EM_CANUNDO), 0) << "and leaves nothing to undo";
  // One change for each of the two typed letters and one for WM_SETTEXT.
  EXPECT_EQ(edit->Changes, 3);
  EXPECT_EQ(edit->ChangeWindow, reinterpret_cast<LPARAM>(edit->Handle()));

  // WM_GETTEXT copies what fits with its null and answers the count.
  Char buffer[4] = {u'x', u'x', u'x', u'x'};
  // A size of 4 counts the null, so three characters fit. A size of 0 copies nothing and answers
  // 0.
  EXPECT_EQ(edit->Perform(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_EQ(String(buffer), u"sec");
  EXPECT_EQ(edit->Perform(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(edit->Perform(WM_GETTEXTLENGTH), 6);
}

struct StdCtrlsStep {
  String Typed;  // typed when not empty, else the key
  Word Key = 0;
  TShiftState Shift;
};

// The caret is listed apart from the selection because it tells which end moves: after Shift+Home
// the selection is 0 to 3 with the caret at 0, after Ctrl+A it is the same range with the caret at
// 3.
struct StdCtrlsKeyCase {
  std::string Name;
  std::vector<StdCtrlsStep> Steps;
  String Text;
  int SelStart, SelLength, Caret;
};

TEST_F(StdCtrlsEditTest, TypingAndTheCaretKeys) {
  const TShiftState shift{ssShift}, ctrl{ssCtrl};
  const auto T = [](const String& text) { return StdCtrlsStep{text, 0, {}}; };
  const auto K = [](Word key, TShiftState s = {}) { return StdCtrlsStep{String(), key, s}; };
  // Positions count UTF-16 units. In the surrogate case the text is four units long: Left goes
  // from 4 to 3, the next Left crosses the pair to 1, and Delete removes both halves. By words,
  // Ctrl+Left goes from 13 to 8 and then 4, and Ctrl+Right back to 8.
  const std::vector<StdCtrlsKeyCase> cases = {
      {"typing goes in at the caret", {T(u"helo"), K(VK_LEFT), T(u"l")}, u"hello", 4, 0, 4},
      {"Home and End", {T(u"abc"), K(VK_HOME), T(u"X"), K(VK_END), T(u"Y")}, u"XabcY", 5, 0, 5},
      {"Shift extends, typing replaces the selection",
       {T(u"abcd"), K(VK_LEFT, shift), K(VK_LEFT, shift), T(u"Z")},
       u"abZ",
       3,
       0,
       3},
      {"Shift+Home selects back to the start", {T(u"abc"), K(VK_HOME, shift)}, u"abc", 0, 3, 0},
      {"Left ends a selection at its start",
       {T(u"abcd"), K(VK_LEFT, shift), K(VK_LEFT, shift), K(VK_LEFT)},
       u"abcd",
       2,
       0,
       2},
      {"Ctrl moves by words",
       {T(u"one two three"), K(VK_LEFT, ctrl), K(VK_LEFT, ctrl), K(VK_RIGHT, ctrl)},
       u"one two three",
       8,
       0,
       8},
      {"Up and Down go as Left and Right", {T(u"ab"), K(VK_UP), K(VK_UP), K(VK_DOWN)}, u"ab", 1, 0, 1},
      {"Backspace and Delete", {T(u"abcd"), K(VK_LEFT), K(VK_LEFT), K(VK_BACK), K(VK_DELETE)}, u"ad", 1, 0, 1},
      {"Ctrl+Backspace takes a word", {T(u"one two"), K(VK_BACK, ctrl)}, u"one ", 4, 0, 4},
      {"Delete takes the selection",
       {T(u"abcd"), K(VK_HOME), K(VK_RIGHT, shift), K(VK_RIGHT, shift), K(VK_DELETE)},
       u"cd",
       0,
       0,
       0},
      {"Ctrl+A selects all", {T(u"abc"), K(VK_LEFT), K('A', ctrl)}, u"abc", 0, 3, 3},
      {"a surrogate pair is one character", {T(u"a\U0001F600b"), K(VK_LEFT), K(VK_LEFT), K(VK_DELETE)}, u"ab", 1, 0, 1},
      {"control characters type nothing", {T(u"a\tb\rc\x7f")}, u"abc", 3, 0, 3},
  };
  for (const StdCtrlsKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new edit for each case, so text, caret and undo history do not carry over from the one
    // before.
    NewEdit(ES_AUTOHSCROLL);
    Focus();
    for (const StdCtrlsStep& step : c.Steps) {
      if (!step.Typed.empty())
        form->Type(step.Typed);
      else
        form->KeyDownAt(step.Key, step.Shift);
    }
    EXPECT_EQ(edit->Text(), c.Text);
    EXPECT_EQ(edit->SelStart(), c.SelStart);
    EXPECT_EQ(edit->SelLength(), c.SelLength);
    EXPECT_EQ(edit->Caret(), c.Caret);
  }
  EXPECT_EQ(beeps, 0);
}

TEST_F(StdCtrlsEditTest, UndoRedoAndTheModifiedFlag) {
  Focus();
  EXPECT_EQ(edit->Perform(EM_GETMODIFY), 0);
  form->Type(u"abc");
  EXPECT_EQ(edit->Perform(EM_GETMODIFY), 1);
  EXPECT_EQ(edit->Perform(EM_CANUNDO), 1);
  form->KeyDownAt('Z', {ssCtrl});
  EXPECT_EQ(edit->Text(), u"") << "one typing run is one step";
  form->KeyDownAt('Y', {ssCtrl});
  EXPECT_EQ(edit->Text(), u"abc");
  // Home comes between the two pieces of typing, so the X is an undo step of its own: EM_UNDO
  // takes the X, and WM_UNDO then takes "abc".
  form->KeyDownAt(VK_HOME);
  form->Type(u"X");
  EXPECT_EQ(edit->Perform(EM_UNDO), TRUE);
  EXPECT_EQ(edit->Text(), u"abc");
  EXPECT_EQ(edit->Perform(WM_UNDO), TRUE);
  EXPECT_EQ(edit->Text(), u"");

  form->Type(u"abc");
  edit->Perform(EM_SETMODIFY, 0);
  EXPECT_EQ(edit->Perform(EM_GETMODIFY), 0);
  edit->Perform(EM_EMPTYUNDOBUFFER);
  EXPECT_EQ(edit->Perform(EM_CANUNDO), 0);
  // With the undo buffer emptied, Ctrl+Z finds nothing to do. It must neither change the text nor
  // set the modified flag that was just cleared.
  form->KeyDownAt('Z', {ssCtrl});
  EXPECT_EQ(edit->Text(), u"abc");
  EXPECT_EQ(edit->Perform(EM_GETMODIFY), 0) << "nothing changed";

  // A replacement the program makes undoable can be undone; one it does not, cannot.
  Select(0, 1);
  edit->Perform(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"Q"));
  EXPECT_EQ(edit->Text(), u"Qbc");
  edit->Perform(EM_UNDO);
  EXPECT_EQ(edit->Text(), u"abc");
  Select(0, 1);
  // FALSE as the first parameter makes the replacement without an undo step.
  edit->Perform(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"R"));
  EXPECT_EQ(edit->Perform(EM_CANUNDO), 0);
}

TEST_F(StdCtrlsEditTest, SelectionMessages) {
  edit->SetText(u"hello");
  Select(1, 3);
  // Starting values that are not the expected answer, so that the checks fail if the message does
  // not write through the pointers.
  DWORD start = 99, end = 99;
  // The answer comes in two forms: through both pointers, and packed with the start in the low
  // word and the end in the high word.
  EXPECT_EQ(edit->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)),
            LRESULT(MAKELONG(1, 3)));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 3u);
  EXPECT_EQ(edit->Caret(), 3);
  Select(4, 2);  // backwards: the caret at the second position
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 2);
  EXPECT_EQ(edit->Caret(), 2);
  Select(-1, 0);  // deselects, the caret stays
  EXPECT_EQ(edit->SelLength(), 0);
  EXPECT_EQ(edit->Caret(), 2);
  Select(0, -1);  // all
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 5);
  // The end of 99 is cut to the text's length of 5, which leaves 5 - 3 = 2 characters selected.
  Select(3, 99);  // held inside the text
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->SelLength(), 2);
  // The one change is the SetText at the start of the test.
  EXPECT_EQ(edit->Changes, 1) << "selecting changes no text";
}

// A PasswordChar of 0 leaves the edit showing its text. The action gets the form and the edit as
// arguments because the edit is made anew for each case, after the table is built.
struct StdCtrlsClipCase {
  std::string Name;
  DWORD Style;
  Char PasswordChar;
  String ClipboardBefore;  // empty: nothing on the clipboard
  std::function<void(TCustomForm&, TStdCtrlsEditHost&)> Action;
  String Text, ClipboardAfter;
};

TEST_F(StdCtrlsEditTest, ClipboardOperations) {
  // Both helpers return functions that run later, from the table, so they capture the key, shift
  // state and message by value.
  const auto keys = [](Word key, TShiftState shift) {
    return [key, shift](TCustomForm& f, TStdCtrlsEditHost&) { f.KeyDownAt(key, shift); };
  };
  const auto message = [](UINT msg) { return [msg](TCustomForm&, TStdCtrlsEditHost& e) { e.Perform(msg); }; };
  const TShiftState ctrl{ssCtrl}, shift{ssShift};
  const DWORD plain = ES_AUTOHSCROLL, readOnly = ES_AUTOHSCROLL | ES_READONLY;
  const std::vector<StdCtrlsClipCase> cases = {
      {"Ctrl+C copies", plain, 0, u"XY", keys('C', ctrl), u"hello world", u"world"},
      {"Ctrl+Insert copies", plain, 0, u"XY", keys(VK_INSERT, ctrl), u"hello world", u"world"},
      {"Ctrl+X cuts", plain, 0, u"XY", keys('X', ctrl), u"hello ", u"world"},
      {"Shift+Delete cuts", plain, 0, u"XY", keys(VK_DELETE, shift), u"hello ", u"world"},
      {"Ctrl+V pastes over the selection", plain, 0, u"there", keys('V', ctrl), u"hello there", u"there"},
      {"Shift+Insert pastes", plain, 0, u"there", keys(VK_INSERT, shift), u"hello there", u"there"},
      {"a paste loses its line breaks", plain, 0, u"a\r\nb", message(WM_PASTE), u"hello ab", u"a\r\nb"},
      {"nothing on the clipboard pastes nothing", plain, 0, u"", message(WM_PASTE), u"hello world", u""},
      {"WM_CLEAR deletes without copying", plain, 0, u"XY", message(WM_CLEAR), u"hello ", u"XY"},
      {"a password is not copied", plain, u'*', u"XY", message(WM_COPY), u"hello world", u"XY"},
      {"nor cut", plain, u'*', u"XY", message(WM_CUT), u"hello world", u"XY"},
      {"read-only: no cut", readOnly, 0, u"XY", message(WM_CUT), u"hello world", u"XY"},
      {"read-only: copying is fine", readOnly, 0, u"XY", message(WM_COPY), u"hello world", u"world"},
      {"read-only: no paste", readOnly, 0, u"XY", message(WM_PASTE), u"hello world", u"XY"},
      {"read-only: no clear", readOnly, 0, u"XY", message(WM_CLEAR), u"hello world", u"XY"},
  };
  for (const StdCtrlsClipCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewEdit(c.Style, u"hello world");
    if (c.PasswordChar) edit->Perform(EM_SETPASSWORDCHAR, c.PasswordChar);
    // Text and flag are set together: an empty string in the table stands for a clipboard that
    // reports no text.
    clipboard->Has = !c.ClipboardBefore.empty();
    clipboard->Text = c.ClipboardBefore;
    Focus();
    // Positions 6 to 11 are "world" in "hello world". A cut therefore leaves "hello " with its
    // space, and a paste lands after that space.
    Select(6, 11);
    c.Action(*form, *edit);
    EXPECT_EQ(edit->Text(), c.Text);
    EXPECT_EQ(clipboard->Text, c.ClipboardAfter);
  }
}

TEST_F(StdCtrlsEditTest, TheLimitCutsUserChangesOnly) {
  edit->Perform(EM_LIMITTEXT, 4);
  Focus();
  // Four characters fit; the fifth is refused and accounts for the single beep checked below.
  form->Type(u"abcde");
  EXPECT_EQ(edit->Text(), u"abcd");
  EXPECT_EQ(beeps, 1) << "the refused character beeps";
  // A paste takes what fits.
  clipboard->SetText(u"XYZ");
  // The text is full at four, but the paste replaces the selected "b". That frees one place, so of
  // "XYZ" only the X goes in.
  Select(1, 2);
  edit->Perform(WM_PASTE);
  EXPECT_EQ(edit->Text(), u"aXcd");
  // The program's text is not cut.
  edit->SetText(u"longer than four");
  EXPECT_EQ(edit->Text(), u"longer than four");
  // The text is 16 characters by now, well past the old limit of 4, so the "!" could not be typed
  // unless 0 lifts the limit.
  edit->Perform(EM_LIMITTEXT, 0);
  form->KeyDownAt(VK_END);
  form->Type(u"!");
  EXPECT_EQ(edit->Text(), u"longer than four!") << "0 is no limit";
}

TEST_F(StdCtrlsEditTest, ReadOnlyKeepsTheUserOutButNotTheProgram) {
  edit->SetText(u"fixed");
  edit->Perform(EM_SETREADONLY, TRUE);
  EXPECT_TRUE(edit->Proc().Style() & ES_READONLY);
  Focus();
  // Typing, Backspace and Delete are all refused, yet the three together give one beep: not each
  // refusal is audible.
  form->Type(u"x");
  form->KeyDownAt(VK_BACK);
  form->KeyDownAt(VK_DELETE);
  EXPECT_EQ(edit->Text(), u"fixed");
  EXPECT_EQ(beeps, 1);
  form->KeyDownAt(VK_END);
  EXPECT_EQ(edit->Caret(), 5) << "the caret still moves";
  // EM_REPLACESEL counts as the program's change, so it works on a read-only edit. With nothing
  // selected it inserts at the caret, which End put at 5, and the later "?" follows it.
  edit->Perform(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"!"));
  EXPECT_EQ(edit->Text(), u"fixed!");
  edit->Perform(EM_SETREADONLY, FALSE);
  EXPECT_FALSE(edit->Proc().Style() & ES_READONLY);
  form->Type(u"?");
  EXPECT_EQ(edit->Text(), u"fixed!?");
}

TEST_F(StdCtrlsEditTest, NumbersOnlyAreTypedAndPasted) {
  NewEdit(ES_AUTOHSCROLL | ES_NUMBER);
  Focus();
  // Typed characters are judged one by one: the "a" is refused with a beep while the digits on
  // either side go in. A paste below is judged as a whole.
  form->Type(u"1a2");
  EXPECT_EQ(edit->Text(), u"12");
  EXPECT_EQ(beeps, 1);
  clipboard->SetText(u"34");
  edit->Perform(WM_PASTE);
  EXPECT_EQ(edit->Text(), u"1234");
  clipboard->SetText(u"5x6");
  edit->Perform(WM_PASTE);
  EXPECT_EQ(edit->Text(), u"1234") << "a paste with a non-digit is refused whole";
  EXPECT_EQ(beeps, 2);
  // The program's text is its own business.
  edit->SetText(u"n/a");
  EXPECT_EQ(edit->Text(), u"n/a");

  // The same paste into an edit without ES_NUMBER goes in, which ties the refusal above to that
  // style.
  NewEdit(ES_AUTOHSCROLL);
  Focus();
  clipboard->SetText(u"5x6");
  edit->Perform(WM_PASTE);
  EXPECT_EQ(edit->Text(), u"5x6");
}

TEST_F(StdCtrlsEditTest, CharacterCaseAppliesToEveryText) {
  // The style is applied to text from three sources: the creation caption, typed characters and,
  // in the second edit, WM_SETTEXT.
  NewEdit(ES_AUTOHSCROLL | ES_UPPERCASE, u"first");
  EXPECT_EQ(edit->Text(), u"FIRST");
  Focus();
  form->KeyDownAt(VK_END);
  form->Type(u"ab");
  EXPECT_EQ(edit->Text(), u"FIRSTAB");
  NewEdit(ES_AUTOHSCROLL | ES_LOWERCASE);
  edit->SetText(u"MiXed");
  EXPECT_EQ(edit->Text(), u"mixed");
}

TEST_F(StdCtrlsEditTest, EveryChangeIsToldOnceAfterItsMessage) {
  Focus();
  form->Type(u"ab");
  EXPECT_EQ(edit->Changes, 2);
  form->KeyDownAt(VK_LEFT);
  Select(0, 2);
  EXPECT_EQ(edit->Changes, 2) << "moving the caret changes nothing";
  // Both characters are selected at this point, so the cut is one change however many characters
  // it removes. It leaves the edit empty, and the Delete after it has nothing to report.
  form->KeyDownAt('X', {ssCtrl});
  EXPECT_EQ(edit->Changes, 3);
  form->KeyDownAt(VK_DELETE);
  EXPECT_EQ(edit->Changes, 3) << "nothing to delete";

  // The control may recreate its window when told: the old window's procedure is gone by then.
  edit->RecreateOnChange = true;
  // The handle is compared to prove that the window really was replaced during the notification.
  // The count goes up by one only, so recreating the window is not itself reported as a change.
  HWND before = edit->Handle();
  form->Type(u"z");
  EXPECT_NE(edit->Handle(), before);
  EXPECT_EQ(edit->Changes, 4);
}

TEST_F(StdCtrlsEditTest, MousePlacesTheCaretAndSelects) {
  NewEdit(ES_AUTOHSCROLL, u"one two three");
  ASSERT_EQ(form->ActiveControl(), nullptr);
  // Past the end of the text: the caret goes to the end, and the click focused the edit.
  form->MouseDownAt(125, 20);
  form->MouseUpAt(125, 20);
  EXPECT_EQ(form->ActiveControl(), edit);
  EXPECT_EQ(edit->Caret(), 13);
  // One pixel inside the edit's left side, which is before the first character, so the caret goes
  // to 0.
  form->MouseDownAt(11, 20);
  EXPECT_EQ(edit->Caret(), 0);
  // A drag with the button held selects up to the pointer.
  form->MouseMoveAt(125, 20, {ssLeft});
  form->MouseUpAt(125, 20);
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 13);
  // Without the button a move selects nothing.
  form->MouseDownAt(11, 20);
  form->MouseUpAt(11, 20);
  // The button is up and the shift state is empty, so the procedure must have ended the drag at
  // the release.
  form->MouseMoveAt(125, 20);
  EXPECT_EQ(edit->SelLength(), 0);
  // Shift+click extends from the caret.
  form->MouseDownAt(125, 20, mbLeft, {ssShift});
  form->MouseUpAt(125, 20);
  EXPECT_EQ(edit->SelLength(), 13);

  // A double click selects the word under the pointer: the caret of the first click, then the
  // word of the second.
  TControlCanvas measure;
  measure.Font = edit->Font();
  // The width of "one t" past the left margin lands inside "two", whose characters are 4 to 6. The
  // edit's left side at 10 is added because the mouse calls take form coordinates.
  const int middleOfTwo = 10 + edit->Proc().LeftMargin() + measure.TextWidth(u"one t");
  form->MouseDownAt(middleOfTwo, 20);
  form->MouseUpAt(middleOfTwo, 20);
  form->MouseDownAt(middleOfTwo, 20, mbLeft, {ssDouble});
  form->MouseUpAt(middleOfTwo, 20);
  EXPECT_EQ(edit->SelStart(), 4);
  EXPECT_EQ(edit->SelLength(), 3);
}

TEST_F(StdCtrlsEditTest, ADoubleClickIsAMessageOnlyForControlsThatTakeThem) {
  std::vector<TShiftState> downs;
  edit->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) { downs.push_back(shift); };
  form->MouseDownAt(20, 20, mbLeft, {ssDouble});
  // Without csDoubleClicks the same second press must still arrive, but as an ordinary one, so
  // there are two entries and only the first has ssDouble.
  edit->SetControlStyle(edit->ControlStyle() - TControlStyle{csDoubleClicks});
  form->MouseDownAt(20, 20, mbLeft, {ssDouble});
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_TRUE(downs[0].Contains(ssDouble));
  EXPECT_FALSE(downs[1].Contains(ssDouble)) << "a plain press";
  // The mark belongs to the one press and must not stay behind in the keyboard's shift state.
  EXPECT_FALSE(KeyboardShiftState().Contains(ssDouble));
}

TEST_F(StdCtrlsEditTest, CueBannerOnlyWhileEmptyAndNotFocused) {
  // The message takes a null-terminated string, and a vector adds no null of its own, so it is
  // written out.
  const std::vector<Char> cue = {u'H', u'i', u'n', u't', 0};
  EXPECT_EQ(edit->Perform(EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(cue.data())), TRUE);
  Char read[8] = {};
  EXPECT_EQ(edit->Perform(EM_GETCUEBANNER, reinterpret_cast<WPARAM>(read), 8), TRUE);
  EXPECT_EQ(String(read), u"Hint");
  EXPECT_GT(EditPixels(clGrayText), 0) << "empty and not focused";
  Focus();
  EXPECT_EQ(EditPixels(clGrayText), 0) << "focused";
  edit->Perform(EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue.data()));
  EXPECT_GT(EditPixels(clGrayText), 0) << "focused, asked to show it then too";
  // The focus leaves after the typing, so the banner would be due again if the edit were empty.
  // Its absence is therefore owed to the text and not to the focus.
  form->Type(u"HI");
  form->SetActiveControl(other);
  EXPECT_EQ(EditPixels(clGrayText), 0) << "with a text";
  EXPECT_GT(EditPixels(clWindowText), 0);
}

TEST_F(StdCtrlsEditTest, TheTextKeepsTheStandardInsetFromItsBorder) {
  // With both margins 0 (as the framework's edit sets them), the caret of an empty edit and the
  // cue banner's first ink start where the standard edit's format rectangle does.
  struct TCase {
    const char* Name;
    DWORD Style, ExStyle;
    int Inset;
  };
  const TCase cases[] = {{"no border", 0, 0, 0}, {"a sunken client edge", 0, WS_EX_CLIENTEDGE, 1},
                         {"a plain border", WS_BORDER, 0, 2}};
  const std::vector<Char> cue = {u'H', u'i', u'n', u't', 0};
  // Goes through the columns from the left, so the first match is the leftmost pixel of that
  // colour. The answer is relative to the edit, or -1 when the colour does not appear.
  auto firstColumn = [this](TColor color) {
    TBitmapCanvas bitmap(200, 40);
    form->PaintToBitmap(bitmap);
    for (int x = 10; x < 130; ++x)
      for (int y = 10; y < 30; ++y)
        if (bitmap.Pixel(x, y) == ColorToRGB(color)) return x - 10;
    return -1;
  };
  // A glyph may begin a little right of its origin, so the banner's ink is compared with its place
  // in the case without a border. That case has to come first in the table.
  int cueAtNoInset = -1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewEdit(ES_AUTOHSCROLL | c.Style);
    edit->EditExStyle = c.ExStyle;
    // NewEdit has already created the window, so the extended style needs a new one. The margins
    // and the banner are set after this, since they belong to the procedure, which is replaced
    // along with the window.
    edit->RecreateWnd();
    edit->HandleNeeded();
    edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    edit->Perform(EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(cue.data()));
    const int cueAt = firstColumn(clGrayText);
    ASSERT_GE(cueAt, 0);
    if (c.Inset == 0) cueAtNoInset = cueAt;
    EXPECT_EQ(cueAt - cueAtNoInset, c.Inset);
    Focus();
    // The focus has hidden the banner and the text is empty, so the caret is what appears in the
    // text colour.
    EXPECT_EQ(firstColumn(clWindowText), c.Inset) << "the caret";
    form->SetActiveControl(other);
  }
}

TEST_F(StdCtrlsEditTest, SelectionAndCaretArePaintedWhileFocused) {
  edit->SetText(u"MMMM");
  Select(0, 4);
  EXPECT_EQ(EditPixels(clHighlight), 0) << "the selection is hidden without the focus";
  Focus();
  Select(0, 4);
  EXPECT_GT(EditPixels(clHighlight), 0);
  EXPECT_GT(EditPixels(clHighlightText), 0);
  NewEdit(ES_AUTOHSCROLL | ES_NOHIDESEL, u"MMMM");
  Select(0, 4);
  EXPECT_GT(EditPixels(clHighlight), 0) << "ES_NOHIDESEL shows it always";

  // The caret: one line of the text colour, only while focused.
  NewEdit(ES_AUTOHSCROLL);
  // Red appears nowhere else in the edit, and the edit is empty, so red pixels can come from the
  // caret alone.
  edit->SetFont(TFont{u"Arial", -12, clRed, false});
  EXPECT_EQ(EditPixels(clRed), 0);
  Focus();
  EXPECT_GT(EditPixels(clRed), 0);
}

TEST_F(StdCtrlsEditTest, PasswordCharactersStandForTheText) {
  NewEdit(ES_AUTOHSCROLL | ES_PASSWORD, u"secret");
  EXPECT_EQ(edit->Proc().PasswordChar(), Char(0x25CF)) << "the themed character";
  edit->Perform(EM_SETPASSWORDCHAR, u'l');
  EXPECT_EQ(edit->Perform(EM_GETPASSWORDCHAR), u'l');
  TControlCanvas measure;
  measure.Font = edit->Font();
  // Six characters for the six of "secret". The letter l is narrow, so a caret placed by the width
  // of the real text would end up elsewhere.
  const int expected = measure.TextWidth(u"llllll");
  // The caret at the end sits after six password characters.
  Focus();
  form->KeyDownAt(VK_END);
  TBitmapCanvas bitmap(200, 40);
  form->PaintToBitmap(bitmap);
  const int caretX = 10 + edit->Proc().LeftMargin() + expected;
  EXPECT_EQ(bitmap.Pixel(caretX, 15), ColorToRGB(clWindowText));
  // A password character of 0 also takes ES_PASSWORD out of the style. The stored text was not
  // altered by the masking and reads as before.
  edit->Perform(EM_SETPASSWORDCHAR, 0);
  EXPECT_FALSE(edit->Proc().Style() & ES_PASSWORD);
  EXPECT_EQ(edit->Text(), u"secret");
}

struct StdCtrlsAlignCase {
  std::string Name;
  DWORD Style;
  bool RightHalf;  // where the text lies
};

TEST_F(StdCtrlsEditTest, AlignmentPlacesTextThatFits) {
  const std::vector<StdCtrlsAlignCase> cases = {
      {"ES_LEFT", ES_LEFT, false},
      {"ES_RIGHT", ES_RIGHT, true},
  };
  for (const StdCtrlsAlignCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewEdit(ES_AUTOHSCROLL | c.Style, u"ab");
    TBitmapCanvas bitmap(200, 40);
    form->PaintToBitmap(bitmap);
    int left = 0, right = 0;
    // Column 70 is the middle of the edit, 10 + 120 / 2. The edit has no focus, so no caret is
    // painted and the pixels that are not white belong to the text.
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 130; ++x)
        if (bitmap.Pixel(x, y) != clWhite) (x < 70 ? left : right) += 1;
    EXPECT_EQ(left > 0, !c.RightHalf);
    EXPECT_EQ(right > 0, c.RightHalf);
  }
  // Centred: the caret at the end lies right of the middle by half the text.
  NewEdit(ES_AUTOHSCROLL | ES_CENTER, u"ab");
  TControlCanvas measure;
  measure.Font = edit->Font();
  const int width = measure.TextWidth(u"ab");
  // The text and the one-pixel caret are centred together, hence the -1 in the position below.
  // With a room of 114 and a width of 13, the text starts at (114 - 13 - 1) / 2 = 50 and the caret
  // stands at 63.
  const int room = 120 - edit->Proc().LeftMargin() - edit->Proc().RightMargin();
  Focus();
  form->KeyDownAt(VK_END);
  TBitmapCanvas bitmap(200, 40);
  form->PaintToBitmap(bitmap);
  EXPECT_EQ(bitmap.Pixel(10 + edit->Proc().LeftMargin() + (room - width - 1) / 2 + width, 15),
            ColorToRGB(clWindowText));
}

TEST_F(StdCtrlsEditTest, LongTextScrollsToKeepTheCaretInView) {
  Focus();
  form->Type(u"a rather long text that cannot fit into the edit at all");
  // Kept for later: scrolling the caret back to the end of the same text must give the same
  // offset.
  const int scrolled = edit->Proc().ScrollOffset();
  EXPECT_GT(scrolled, 0);
  // The caret at the end is in view: on the last pixels of the client.
  TBitmapCanvas bitmap(200, 40);
  form->PaintToBitmap(bitmap);
  const int lastColumn = 10 + 120 - edit->Proc().RightMargin() - 1;
  EXPECT_EQ(bitmap.Pixel(lastColumn, 15), ColorToRGB(clWindowText));
  form->KeyDownAt(VK_HOME);
  EXPECT_EQ(edit->Proc().ScrollOffset(), 0);
  // EM_SETSEL alone leaves the view; EM_SCROLLCARET brings the caret in.
  Select(0, -1);
  // Selecting all puts the caret at the end, out of view, yet the view stays at the start where
  // Home left it.
  EXPECT_EQ(edit->Proc().ScrollOffset(), 0);
  EXPECT_EQ(edit->Perform(EM_SCROLLCARET), TRUE);
  EXPECT_EQ(edit->Proc().ScrollOffset(), scrolled);
  // A program's text starts at the left.
  edit->SetText(u"short");
  EXPECT_EQ(edit->Proc().ScrollOffset(), 0);
}

TEST_F(StdCtrlsEditTest, MarginsComeFromTheFontUntilSet) {
  TControlCanvas measure;
  measure.Font = edit->Font();
  // The margin is half the width of an "x" on either side, measured in the edit's own font. It
  // must be above 0, or the cases below could not tell it from margins set to 0.
  const int fontMargin = measure.TextWidth(u"x") / 2;
  ASSERT_GT(fontMargin, 0);
  EXPECT_EQ(edit->Perform(EM_GETMARGINS), LRESULT(MAKELONG(fontMargin, fontMargin)));
  // The flags say which side to take: the left margin becomes 3, and the 9 in the high word is
  // ignored because EC_RIGHTMARGIN is missing.
  edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(3, 9));
  EXPECT_EQ(edit->Perform(EM_GETMARGINS), LRESULT(MAKELONG(3, fontMargin)));
  edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
  EXPECT_EQ(edit->Perform(EM_GETMARGINS), 0);
  edit->Perform(EM_SETMARGINS, EC_USEFONTINFO, 0);
  EXPECT_EQ(edit->Perform(EM_GETMARGINS), LRESULT(MAKELONG(fontMargin, fontMargin)));
  edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  // A new font discards margins that were set explicitly, here both 0, and takes them from the
  // font again.
  edit->SetFont(TFont{u"Arial", -12, clWindowText, false});  // WM_SETFONT
  EXPECT_EQ(edit->Perform(EM_GETMARGINS), LRESULT(MAKELONG(fontMargin, fontMargin)));
}

// --- In a real window ------------------------------------------------------------------------------
// A real window is painted only for what was invalidated, and typed text comes only to a window
// that asks the platform for it: an edit on a shown form (the headless platform) must do both.
class StdCtrlsEditWindowTest : public ::testing::Test {
 protected:
  // The platform has to be in place before the form is shown and gets its window. The final Drain
  // finishes the first paint, so tests start with no update pending.
  void SetUp() override {
    auto platform = std::make_unique<fmx::THeadlessPlatform>();
    fmx::SetPlatform(std::move(platform));
    form = Create<TCustomForm>(nullptr);
    form->SetBounds(100, 50, 200, 40);
    edit = Create<TStdCtrlsEditHost>(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 20);
    edit->SetColor(clWhite);
    edit->SetTabStop(true);
    other = Create<TStdCtrlsEditHost>(form);
    other->SetParent(form);
    other->SetBounds(150, 10, 40, 20);
    other->SetTabStop(true);
    form->Show();
    form->SetActiveControl(edit);
    Drain();
  }
  void TearDown() override {
    // The form goes first, then the work it may have queued is run, and the platform is taken away
    // last, when nothing uses it any more.
    form->Free();
    Drain();
    fmx::SetPlatform(nullptr);
  }
  // Runs the queued calls on this thread, without waiting, until a pass finds none. Queued paints
  // are carried out here too, so a test reads the update rectangles before this and the frame
  // after it.
  static void Drain() {
    while (CheckSynchronize(0)) {
    }
  }
  fmx::THeadlessWindow& Window() const { return dynamic_cast<fmx::THeadlessWindow&>(form->FormWindow()->Window()); }
  // Whether a paint is due over the whole edit.
  bool EditDue() const {
    // One update rectangle has to contain the whole edit; several smaller ones that cover it
    // together do not count.
    const TRect e = Rect(10, 10, 130, 30);
    for (const TRect& r : form->FormWindow()->UpdateRects())
      if (r.Left <= e.Left && r.Top <= e.Top && r.Right >= e.Right && r.Bottom >= e.Bottom) return true;
    return false;
  }
  // The columns of the edit with dark pixels of the text colour, as the window last showed it (the
  // caret is one).
  int ShownTextColumns() const {
    // The loops stop at the frame's size as well, so a frame smaller than the form does not lead
    // to reads outside it.
    const fmx::TBitmap& frame = Window().LastFrame();
    int columns = 0;
    for (int x = 10; x < 130 && x < frame.Width(); ++x) {
      bool ink = false;
      for (int y = 10; y < 30 && y < frame.Height(); ++y) {
        const fmx::TAlphaColor p = frame.Pixel(x, y);
        // Dark means that all three colour channels are below 0x60, which lets in the darker
        // antialiased pixels as well as the pure text colour.
        ink = ink || ((p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60);
      }
      columns += ink;
    }
    return columns;
  }

  TCustomForm* form = nullptr;
  TStdCtrlsEditHost* edit = nullptr;
  TStdCtrlsEditHost* other = nullptr;
};

TEST_F(StdCtrlsEditWindowTest, TypedTextIsShownInTheWindow) {
  // Both checks fix the starting point: no paint is pending and at most the caret's column is
  // dark, so what follows is due to the typing.
  ASSERT_EQ(form->FormWindow()->UpdateRects().size(), 0u);
  ASSERT_LE(ShownTextColumns(), 1) << "the caret alone";
  form->Type(u"HI");
  EXPECT_TRUE(EditDue());
  Drain();
  EXPECT_EQ(edit->Text(), u"HI");
  EXPECT_GT(ShownTextColumns(), 4) << "the window shows what was typed";
}

TEST_F(StdCtrlsEditWindowTest, EveryChangeOfWhatShowsAsksForAPaint) {
  form->Type(u"abc");
  Drain();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool due;
  };
  // The cases build on one another. "d" is typed and removed, the caret goes left, everything is
  // selected, and the program's text puts the caret at 0. That is why Home at the end of the list
  // changes nothing and asks for no paint.
  const Case cases[] = {
      {"a character", [&] { form->Type(u"d"); }, true},
      {"Backspace", [&] { form->KeyDownAt(VK_BACK); }, true},
      {"the caret moved", [&] { form->KeyDownAt(VK_LEFT); }, true},
      {"the selection", [&] { edit->Perform(EM_SETSEL, 0, -1); }, true},
      {"a program's text", [&] { edit->SetText(u"xyz"); }, true},
      {"the cue banner", [&] { edit->Perform(EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(u"Hint")); }, true},
      {"the focus leaving (caret, selection)", [&] { form->SetActiveControl(other); }, true},
      {"the focus coming back", [&] { form->SetActiveControl(edit); }, true},
      {"reading the text", [&] { (void)edit->Text(); }, false},
      {"a key that changes nothing", [&] { form->KeyDownAt(VK_HOME); }, false},
  };
  // Puts the caret after "abc" with nothing selected, and drains that paint so it is not credited
  // to the first case.
  edit->Perform(EM_SETSEL, 3, 3);
  Drain();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    // Has to be read before the Drain, which carries out the paint and so clears the pending
    // rectangles.
    EXPECT_EQ(EditDue(), c.due);
    Drain();
  }
}

TEST_F(StdCtrlsEditWindowTest, TheFormWindowAsksForTextWhileItHasTheKeyboard) {
  EXPECT_TRUE(Window().TextInput()) << "shown, the form has the keyboard";
  TCustomForm* second = Create<TCustomForm>(nullptr);
  second->SetBounds(400, 50, 100, 40);
  // Showing the second form moves the keyboard to it, and BringToFront below moves it back; text
  // input has to follow both ways.
  second->Show();
  EXPECT_FALSE(Window().TextInput()) << "the keyboard went to another window";
  EXPECT_TRUE(dynamic_cast<fmx::THeadlessWindow&>(second->FormWindow()->Window()).TextInput());
  form->BringToFront();
  EXPECT_TRUE(Window().TextInput());
  // This form belongs to no fixture member, so it is freed here, while the platform is still in
  // place.
  second->Free();
}

TEST(StdCtrlsSystemTest, MetricsAndBeeps) {
  struct Metric {
    int Index, Value;
  };
  const Metric metrics[] = {
      {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17},  {SM_CXBORDER, 1}, {SM_CYBORDER, 1}, {SM_CXEDGE, 2}, {SM_CYEDGE, 2},
      {SM_CYCAPTION, 23}, {SM_CXSIZEFRAME, 4}, {SM_CXSCREEN, 0}, {-1, 0},          {9999, 0}};
  // Indexes the table does not know, negative or large, answer 0.
  for (const Metric& m : metrics) EXPECT_EQ(GetSystemMetrics(m.Index), m.Value) << "index " << m.Index;

  std::vector<UINT> heard;
  // Installing a hook returns the one before it, which must be kept to be restored.
  auto old = SetMessageBeepHook([&](UINT type) { heard.push_back(type); });
  EXPECT_EQ(MessageBeep(MB_OK), TRUE);
  // Passing null removes the hook and hands back the test's own. The next beep succeeds without
  // being heard, so the list still holds one entry.
  auto mine = SetMessageBeepHook(nullptr);
  EXPECT_EQ(MessageBeep(MB_OK), TRUE) << "no hook: silent";
  EXPECT_EQ(heard, std::vector<UINT>{MB_OK});
  EXPECT_TRUE(bool(mine));
  // Restores the hook found at the start; the test's own refers to the local list and must not
  // stay installed once this function ends.
  SetMessageBeepHook(old);
}

}  // namespace
}  // namespace vcl
