/*
 * Drives a text edit control on a real form and checks its creation defaults, window styles,
 * typing, mouse, clipboard and link to a dataset field. A probe subclass opens the protected
 * settings and logs the messages that arrive while a window exists, so that the control's own
 * values can be compared with what its window reports. The base fixture saves the global
 * appearance settings and the clipboard service, builds a form with two edits and restores
 * everything afterwards; the second edit mostly serves as a place to move the focus to. The data
 * fixture adds a two-row dataset, whose data source has to outlive the form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "platform/db/DBMemDataSet.h"
#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/vcl/VclThemes.h"
#include "vcl/uTdralEdit.h"

namespace {

// The edit with the standard edit's protected settings in reach, and the messages its window
// procedure got.
class TDralProbeEdit : public TdralCustomEdit {
 public:
  using TdralCustomEdit::AutoSelect;
  using TdralCustomEdit::AutoSize;
  using TdralCustomEdit::BorderStyle;
  using TdralCustomEdit::CharCase;
  using TdralCustomEdit::HideSelection;
  using TdralCustomEdit::NumbersOnly;
  using TdralCustomEdit::OnChange;
  using TdralCustomEdit::PasswordChar;
  using TdralCustomEdit::SetAutoSize;
  using TdralCustomEdit::SetCharCase;
  using TdralCustomEdit::SetHideSelection;
  using TdralCustomEdit::SetNumbersOnly;
  using TdralCustomEdit::SetPasswordChar;
  using TdralCustomEdit::TdralCustomEdit;

  // Records the message before passing it on, so messages sent while it is being handled come
  // later in the list. A message performed before the window exists is left out, and Sent does not
  // count it.
  void DefaultHandler(vcl::TMessage& message) override {
    if (HandleAllocated()) WindowMessages.push_back(message.Msg);
    TdralCustomEdit::DefaultHandler(message);
  }
  // Nothing empties the list by itself, so a test that wants to measure one step clears
  // WindowMessages just before it.
  int Sent(UINT msg) const { return int(std::count(WindowMessages.begin(), WindowMessages.end(), msg)); }
  // Asks the window and not the control's property, so a hint that was stored but not yet sent
  // reads as empty. The buffer starts zeroed, which turns an unanswered request into an empty
  // string as well. The 64 counts characters, terminator included.
  String CueBanner() {
    Char buffer[64] = {};
    Perform(EM_GETCUEBANNER, reinterpret_cast<WPARAM>(buffer), 64);
    return buffer;
  }
  // EM_GETSEL reports both ends of the selection and the end is returned. That is sure to be the
  // caret only while nothing is selected.
  int Caret() {
    DWORD start = 0, end = 0;
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return int(end);
  }

  std::vector<UINT> WindowMessages;
};

// Keeps the clipboard text in memory, so the tests neither depend on the system clipboard nor
// overwrite it.
class TDralEditClipboard : public TInterfacedObject, public fmx::IFMXClipboardService {
 public:
  // Public so that a test can preset what a paste will deliver and read what a copy has stored.
  String Text;
  bool HasText() override { return !Text.empty(); }
  String GetText() override { return Text; }
  void SetText(const String& text) override { Text = text; }
};

// Measures on a canvas of its own, so the expected height does not come from the edit under test.
// The sample has a capital and a descender.
int DralFontHeight(const vcl::TFont& font) {
  vcl::TControlCanvas canvas;
  canvas.Font = font;
  return canvas.TextHeight(u"Wg");
}

// A form 200 x 60 with an edit at (10, 10) and another edit below it; the appearance globals,
// the clipboard service and the style registry are put back afterwards.
class DralEditTest : public ::testing::Test {
 protected:
  // The globals and the current clipboard service are saved before anything is replaced, and the
  // replacement is registered before the form and its edits exist.
  void SetUp() override {
    fIndicator = ShowFocusIndicator;
    fField = FocusedFieldColor;
    fBorder = FocusedBorderColor;
    fOldClipboard = fmx::TPlatformServices::Current().GetPlatformService<fmx::IFMXClipboardService>();
    clipboard = new TDralEditClipboard;
    // This reference keeps the object alive; clipboard is a plain pointer to the same object, for
    // access to Text.
    fClipboard = IPtr<fmx::IFMXClipboardService>(clipboard);
    fmx::TPlatformServices::Current().AddPlatformService(GetGUID<fmx::IFMXClipboardService>(),
                                                         IPtr<IInterface>(fClipboard));
    // Created without an owner, so TearDown has to free it. The edits are owned by the form and go
    // with it.
    form = Create<vcl::TCustomForm>(nullptr);
    form->SetBounds(0, 0, 200, 60);
    edit = AddEdit(10, 10);
    other = AddEdit(10, 35);
  }
  // The form goes first, so its edits are destroyed while the test's clipboard service and colours
  // are still in force; then the saved values return.
  void TearDown() override {
    form->Free();
    fmx::TPlatformServices::Current().AddPlatformService(GetGUID<fmx::IFMXClipboardService>(),
                                                         IPtr<IInterface>(fOldClipboard));
    ShowFocusIndicator = fIndicator;
    FocusedFieldColor = fField;
    FocusedBorderColor = fBorder;
  }

  TDralProbeEdit* AddEdit(int left, int top) {
    auto* e = Create<TDralProbeEdit>(form);
    e->SetParent(form);
    e->SetLeft(left);
    e->SetTop(top);
    // The editable state belongs to the base object, not to the window's read-only style. It is
    // switched on here so that the tests can type; the one about entering switches it off again.
    e->iBase()->SetEditable(true);
    return e;
  }
  // The pixels of the colour in the edit's client area.
  int ClientPixels(vcl::TColor color) {
    // As large as the form that SetUp makes. The edit's client origin is used as a bitmap position
    // without conversion, so the form has to stay at (0, 0).
    vcl::TBitmapCanvas bitmap(200, 60);
    form->PaintToBitmap(bitmap);
    const vcl::TPoint origin = edit->ClientOrigin();
    const vcl::TRect client = edit->ClientRect();
    int count = 0;
    for (int y = origin.Y; y < origin.Y + client.Height(); ++y)
      for (int x = origin.X; x < origin.X + client.Width(); ++x)
        if (bitmap.Pixel(x, y) == vcl::ColorToRGB(color)) ++count;
    return count;
  }

  vcl::TCustomForm* form = nullptr;
  TDralProbeEdit* edit = nullptr;
  TDralProbeEdit* other = nullptr;
  // Not owned: valid as long as fClipboard holds its reference.
  TDralEditClipboard* clipboard = nullptr;

 private:
  bool fIndicator = false;
  vcl::TColor fField = 0, fBorder = 0;
  IPtr<fmx::IFMXClipboardService> fOldClipboard, fClipboard;
};

TEST_F(DralEditTest, ANewEdit) {
  // Created with an owner but no parent, and without AddEdit, so that nothing has been set on it
  // before the checks.
  auto* fresh = Create<TDralProbeEdit>(form);
  EXPECT_EQ(fresh->Width(), 121);
  // With a border line of 1 pixel this is 8 plus the font's height, the plain 8 that the next test
  // adds.
  EXPECT_EQ(fresh->Height(), 8 * GetSystemMetrics(SM_CYBORDER) + DralFontHeight(fresh->Font()))
      << "adjusted to the font at once, from 25";
  EXPECT_EQ(fresh->ControlStyle(), (vcl::TControlStyle{vcl::csClickEvents, vcl::csSetCaption, vcl::csDoubleClicks,
                                                       vcl::csFixedHeight, vcl::csPannable}));
  EXPECT_TRUE(fresh->TabStop());
  EXPECT_FALSE(fresh->ParentColor());
  EXPECT_EQ(fresh->BorderStyle(), vcl::bsSingle);
  // The framework's own border style, paired with the Windows one above: bsShadow goes with
  // bsSingle.
  EXPECT_EQ(fresh->iBorderStyle(), bsShadow);
  EXPECT_EQ(fresh->Alignment(), taLeftJustify);
  EXPECT_EQ(fresh->GetControlsAlignment(), taLeftJustify);
  EXPECT_TRUE(fresh->AutoSize());
  EXPECT_TRUE(fresh->AutoSelect());
  EXPECT_TRUE(fresh->HideSelection());
  EXPECT_FALSE(fresh->NumbersOnly());
  EXPECT_TRUE(fresh->iAllowSingleQuote());
  EXPECT_EQ(fresh->TextHint(), u"");
  EXPECT_FALSE(fresh->ReadOnly());
  EXPECT_FALSE(fresh->Modified());
  EXPECT_FALSE(fresh->CanUndo());
  EXPECT_FALSE(fresh->HandleAllocated());
  // The properties are looked up by name in the class's published list, so renaming one or
  // dropping it from the list fails here.
  for (const char16_t* name : {u"iOnEnterRegardlessOfEdit", u"TabStop", u"iAllowSingleQuote", u"iBorderStyle"})
    EXPECT_NE(TdralCustomEdit::PublishedClass().Find(name), nullptr) << ToUtf8(name);
  EXPECT_EQ(GetEnumProp(fresh, u"iAllowSingleQuote"), u"True");
}

TEST_F(DralEditTest, TheHeightFollowsTheFontWhileFixed) {
  vcl::TFont big = edit->Font();
  // A negative height is the height of the characters without the internal leading, so the line
  // that TextHeight measures can be taller than 24.
  big.Height = -24;
  edit->SetFont(big);
  EXPECT_EQ(edit->Height(), 8 + DralFontHeight(big));
  // Without AutoSize the height is the edit's own.
  edit->SetAutoSize(false);
  EXPECT_FALSE(edit->ControlStyle().Contains(vcl::csFixedHeight));
  // A height that neither font would give, so that a hidden readjustment by the next SetFont would
  // show.
  edit->SetHeight(40);
  vcl::TFont small = big;
  small.Height = -10;
  edit->SetFont(small);
  EXPECT_EQ(edit->Height(), 40);
  // Back on: csFixedHeight and the height return.
  edit->SetAutoSize(true);
  EXPECT_TRUE(edit->ControlStyle().Contains(vcl::csFixedHeight));
  EXPECT_EQ(edit->Height(), 8 + DralFontHeight(small));
  // The framework's border styles without a shadow have no Windows border, so no fixed height.
  edit->SetiBorderStyle(bsSimple);
  // Setting the framework's style changes the Windows style with it, and csFixedHeight follows
  // although AutoSize is still on.
  EXPECT_EQ(edit->BorderStyle(), vcl::bsNone);
  EXPECT_FALSE(edit->ControlStyle().Contains(vcl::csFixedHeight));
  edit->SetiBorderStyle(bsShadow);
  EXPECT_EQ(edit->BorderStyle(), vcl::bsSingle);
  EXPECT_TRUE(edit->ControlStyle().Contains(vcl::csFixedHeight));
}

// One setting and the window styles it must lead to. Set runs after the edit already has a window,
// because the test also checks whether that window is replaced.
struct DralParamsCase {
  std::string Name;
  std::function<void(TDralProbeEdit&)> Set;
  // All bits of StyleOn must be set and all bits of StyleOff clear; bits in neither mask are not
  // checked.
  DWORD StyleOn, StyleOff;
  bool ClientEdge;  // the Windows border as WS_EX_CLIENTEDGE
  // False where the setting keeps the existing window, as for read-only, which can be switched by
  // a message.
  bool Recreates;
};

TEST_F(DralEditTest, TheWindowIsAnEditWithTheSettingsAsStyles) {
  // Present in every case, whatever the setting.
  const DWORD always = ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  // The styles that a default edit must not have. WS_BORDER is among them because the border is
  // expected as the extended style WS_EX_CLIENTEDGE.
  const DWORD others = ES_CENTER | ES_RIGHT | ES_PASSWORD | ES_NUMBER | ES_READONLY | ES_NOHIDESEL | ES_UPPERCASE |
                       ES_LOWERCASE | WS_BORDER;
  const std::vector<DralParamsCase> cases = {
      {"defaults", [](TDralProbeEdit&) {}, always | WS_TABSTOP, others, true, false},
      {"right-justified", [](TDralProbeEdit& e) { e.SetAlignment(taRightJustify); }, always | ES_RIGHT, ES_CENTER, true,
       true},
      {"centred", [](TDralProbeEdit& e) { e.SetAlignment(taCenter); }, always | ES_CENTER, ES_RIGHT, true, true},
      {"password", [](TDralProbeEdit& e) { e.SetPasswordChar(u'#'); }, always | ES_PASSWORD, 0, true, true},
      {"numbers only", [](TDralProbeEdit& e) { e.SetNumbersOnly(true); }, always | ES_NUMBER, 0, true, true},
      {"read-only: told to the window", [](TDralProbeEdit& e) { e.SetReadOnly(true); }, always | ES_READONLY, 0, true,
       false},
      {"upper case", [](TDralProbeEdit& e) { e.SetCharCase(vcl::TEditCharCase::ecUpperCase); }, always | ES_UPPERCASE,
       ES_LOWERCASE, true, true},
      {"lower case", [](TDralProbeEdit& e) { e.SetCharCase(vcl::TEditCharCase::ecLowerCase); }, always | ES_LOWERCASE,
       ES_UPPERCASE, true, true},
      {"selection kept in view", [](TDralProbeEdit& e) { e.SetHideSelection(false); }, always | ES_NOHIDESEL, 0, true,
       true},
      {"no Windows border", [](TDralProbeEdit& e) { e.SetiBorderStyle(bsInvisible); }, always, WS_BORDER, false, true},
  };
  for (const DralParamsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* e = AddEdit(0, 0);
    // Asking for the handle creates the window, so the setting below meets a live one. Without
    // this there would be no first window to compare with.
    HWND first = e->Handle();
    c.Set(*e);
    EXPECT_EQ(e->Handle() != first, c.Recreates) << "a new window for a new style";
    // The others are told to the window; a later window's style has them too.
    if (!c.Recreates) e->RecreateWnd();
    // These are the parameters of the latest creation. After read-only was sent as a message they
    // would still be the old ones, hence the RecreateWnd above.
    const vcl::TCreateParams& params = e->WindowParams();
    EXPECT_EQ(params.WinClassName, u"EDIT");
    // Compared with the whole mask, as a test for non-zero would pass with just one of the bits
    // set.
    EXPECT_EQ(params.Style & c.StyleOn, c.StyleOn);
    EXPECT_EQ(params.Style & c.StyleOff, 0u);
    EXPECT_EQ((params.ExStyle & WS_EX_CLIENTEDGE) != 0, c.ClientEdge);
    e->Free();
  }
}

// A recreated window starts empty, so text, selection, modified flag and length limit have to be
// carried over by the control.
TEST_F(DralEditTest, TheWindowStateOutlivesARecreatedWindow) {
  edit->SetMaxLength(6);
  edit->SetText(u"abc");
  form->SetActiveControl(edit);
  // Entering selects the whole text, so End is needed to append. Three characters plus "def" reach
  // the limit of 6, and "gh" is refused.
  form->KeyDownAt(VK_END);
  form->Type(u"defgh");
  EXPECT_EQ(edit->Text(), u"abcdef") << "the limit reached the window";
  // Selects "bc", away from both ends, so that a selection reset to the start or the end would be
  // noticed.
  edit->SetSelStart(1);
  edit->SetSelLength(2);
  ASSERT_TRUE(edit->Modified());
  edit->RecreateWnd();
  EXPECT_EQ(edit->Text(), u"abcdef");
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 2);
  // Drops the restored selection. Otherwise the typed "x" would replace "bc" and fit within the
  // limit.
  form->KeyDownAt(VK_END);
  form->Type(u"x");
  EXPECT_EQ(edit->Text(), u"abcdef") << "and the new window has it too";

  // The cleared flag must survive as well; putting the text into the new window must not count as
  // a modification.
  edit->SetModified(false);
  edit->RecreateWnd();
  EXPECT_FALSE(edit->Modified());
  // Without a window the flag is kept until the next one.
  edit->DestroyHandle();
  edit->SetModified(true);
  EXPECT_TRUE(edit->Modified());
  edit->HandleNeeded();
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(edit->Text(), u"abcdef");
}

TEST_F(DralEditTest, PasswordCharacterAndMarginsReachTheWindow) {
  // Set before there is a window, so it has to arrive with the creation; the next character is set
  // while one exists.
  edit->SetPasswordChar(u'#');
  edit->HandleNeeded();
  EXPECT_EQ(edit->Perform(EM_GETPASSWORDCHAR), u'#');
  // With the themes the window's own character stands for '*'.
  edit->SetPasswordChar(u'*');
  EXPECT_EQ(edit->Perform(EM_GETPASSWORDCHAR), 0x25CF);
  // The edit keeps its text to the frame: no margins after the font.
  EXPECT_EQ(edit->Perform(EM_GETMARGINS), 0);
  // The same font again, to run the font change on a live window.
  edit->SetFont(edit->Font());
  EXPECT_EQ(edit->Perform(EM_GETMARGINS), 0);
}

TEST_F(DralEditTest, TextHintWhileLoadingWaitsForTheWindow) {
  edit->HandleNeeded();
  edit->BeginLoading();
  // Forgets the messages so far, so that the count below belongs to SetTextHint alone.
  edit->WindowMessages.clear();
  edit->SetTextHint(u"Name");
  EXPECT_EQ(edit->Sent(EM_SETCUEBANNER), 0) << "loading: the window is not touched";
  EXPECT_EQ(edit->CueBanner(), u"");
  edit->EndLoading();
  EXPECT_EQ(edit->CueBanner(), u"");
  // The end of loading sent nothing, so the stored hint reaches a window at the next creation.
  edit->RecreateWnd();
  EXPECT_EQ(edit->CueBanner(), u"Name") << "every new window gets the hint";

  // Not loading: at once, and shown only while the edit is empty and not focused.
  other->HandleNeeded();
  other->SetTextHint(u"Town");
  EXPECT_EQ(other->CueBanner(), u"Town");
  // ClientPixels looks at edit, not other: what is counted is the grey "Name" that edit got when
  // its window was recreated.
  EXPECT_GT(ClientPixels(vcl::clGrayText), 0);
  form->SetActiveControl(edit);
  EXPECT_EQ(ClientPixels(vcl::clGrayText), 0) << "focused";
  // Moves the focus away first, so that the text set next is the only thing left that can hide the
  // hint.
  form->SetActiveControl(other);
  edit->SetText(u"HI");
  EXPECT_EQ(ClientPixels(vcl::clGrayText), 0) << "with a text";
}

TEST_F(DralEditTest, ASingleQuoteCanBeKeptOut) {
  String pressed;
  // Collects the keys that get as far as the handler, which tells a key stopped early from one
  // that was merely not inserted.
  edit->OnKeyPress = [&](TObject*, Char& key) { pressed += key; };
  form->SetActiveControl(edit);
  form->Type(u"a'b");
  EXPECT_EQ(edit->Text(), u"a'b");
  edit->SetiAllowSingleQuote(false);
  // Both records start afresh, because the first round, with quotes allowed, has filled them.
  edit->Clear();
  pressed.clear();
  form->Type(u"a'b");
  EXPECT_EQ(edit->Text(), u"ab");
  EXPECT_EQ(pressed, u"ab") << "the quote is gone before anyone sees it";
  // The caret stands behind "ab" at 2 and moves to 1. The quote typed next is therefore tried in
  // the middle of a text too.
  form->KeyDownAt(VK_LEFT);
  EXPECT_EQ(edit->Caret(), 1) << "the arrows still move the caret";
  form->Type(u"'");
  EXPECT_EQ(edit->Text(), u"ab");
}

TEST_F(DralEditTest, EveryTextChangeRunsChange) {
  int changes = 0, baseChanges = 0;
  edit->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, edit);
    ++changes;
  };
  // The framework's own event beside the standard OnChange; both counters have to end at the same
  // number.
  edit->iOnChange = [&](TObject*) { ++baseChanges; };
  edit->SetText(u"before the window");
  EXPECT_EQ(changes, 1);
  edit->SetText(u"before the window");
  EXPECT_EQ(changes, 1) << "the same text is no change";
  edit->HandleNeeded();
  EXPECT_EQ(changes, 1) << "the window's first text is no change";
  EXPECT_EQ(edit->Text(), u"before the window");
  edit->SetText(u"x");
  EXPECT_EQ(changes, 2);
  form->SetActiveControl(edit);
  form->Type(u"yz");
  // One call for each typed character, so "yz" adds two.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(baseChanges, 4);
  // The text is put into the new window without a call, as it was at the first creation.
  edit->RecreateWnd();
  EXPECT_EQ(changes, 4);
}

// Entering by focus selects the text and remembers it as the initial value; entering by click
// leaves the caret to the mouse. The enter event runs both times.
TEST_F(DralEditTest, EnteringSelectsUnlessClickedAndAlwaysTells) {
  edit->SetText(u"value");
  int enters = 0;
  edit->iOnEnterRegardlessOfEdit = [&](TObject*) { ++enters; };
  edit->iBase()->SetEditable(false);
  form->SetActiveControl(edit);
  EXPECT_EQ(enters, 1) << "also when not editable";
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 5);
  EXPECT_EQ(edit->GetiInitialValue(), u"value");
  // The edit has to lose the focus first, or the click would not count as entering.
  form->SetActiveControl(other);
  // A click enters with the caret where it was clicked.
  const vcl::TPoint origin = edit->ClientOrigin();
  // One pixel into the client area lies at the left edge of the first character, so the caret
  // belongs at 0.
  form->MouseDownAt(origin.X + 1, origin.Y + 2);
  form->MouseUpAt(origin.X + 1, origin.Y + 2);
  EXPECT_EQ(form->ActiveControl(), edit);
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(edit->SelLength(), 0);
  EXPECT_EQ(edit->SelStart(), 0);
}

TEST_F(DralEditTest, SelectionAndClipboardMethods) {
  edit->SetText(u"hello world");
  // SelStart counts from 0, so 6 is the "w" and the five characters reach to the end.
  edit->SetSelStart(6);
  edit->SetSelLength(5);
  EXPECT_EQ(edit->SelText(), u"world");
  edit->CopyToClipboard();
  EXPECT_EQ(clipboard->Text, u"world");
  edit->CutToClipboard();
  EXPECT_EQ(edit->Text(), u"hello ");
  EXPECT_TRUE(edit->CanUndo());
  edit->Undo();
  EXPECT_EQ(edit->Text(), u"hello world");
  edit->ClearUndo();
  EXPECT_FALSE(edit->CanUndo());
  // Paste replaces the selection; without selecting everything "bye" would be added to the old
  // text.
  edit->SelectAll();
  clipboard->Text = u"bye";
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), u"bye");
  edit->SelectAll();
  edit->SetSelText(u"new");
  EXPECT_EQ(edit->Text(), u"new");
  EXPECT_FALSE(edit->CanUndo()) << "the program's replacement cannot be undone";
  // Takes out the "e" of "new". The caret stays at 1 between the two letters left, which is where
  // SetSelTextBuf then inserts.
  edit->SetSelStart(1);
  edit->SetSelLength(1);
  edit->ClearSelection();
  EXPECT_EQ(edit->Text(), u"nw");
  edit->SetSelTextBuf(u"e");
  EXPECT_EQ(edit->Text(), u"new");
  edit->Clear();
  EXPECT_EQ(edit->Text(), u"");
}

// The size includes the terminator: with 3 the four selected characters shrink to "bc" and a zero,
// and with 1 just the zero is written. A size of 0 or less leaves the buffer alone.
TEST_F(DralEditTest, GetSelTextBufCopiesWhatFits) {
  edit->SetText(u"abcdef");
  edit->SetSelStart(1);
  edit->SetSelLength(4);
  struct Case {
    int BufSize;
    int Count;
    String Copied;
  };
  for (const Case& c : {Case{10, 4, u"bcde"}, Case{5, 4, u"bcde"}, Case{3, 2, u"bc"}, Case{1, 0, u""},
                        Case{0, 0, u"zzzz"}, Case{-1, 0, u"zzzz"}}) {
    SCOPED_TRACE(c.BufSize);
    // Filled with a marker, so an untouched buffer ("zzzz") differs from one that received an
    // empty string.
    Char buffer[12] = {u'z', u'z', u'z', u'z', 0};
    EXPECT_EQ(edit->GetSelTextBuf(buffer, c.BufSize), c.Count);
    EXPECT_EQ(String(buffer), c.Copied);
  }
  EXPECT_EQ(edit->GetSelTextBuf(nullptr, 10), 0);
}

TEST_F(DralEditTest, ReadOnlyIsTheEditsOwn) {
  edit->SetText(u"fixed");
  edit->SetReadOnly(true);
  EXPECT_TRUE(edit->ReadOnly());
  form->SetActiveControl(edit);
  // Without End the text would still be selected from entering, and a later key would replace it
  // instead of adding to it.
  form->KeyDownAt(VK_END);
  form->Type(u"x");
  EXPECT_EQ(edit->Text(), u"fixed");
  edit->SetReadOnly(false);
  form->Type(u"x");
  EXPECT_EQ(edit->Text(), u"fixedx");
}

TEST_F(DralEditTest, TheContextMenuTakesTheFocus) {
  std::vector<vcl::TPoint> popups;
  bool handle = true;
  // The handler reads handle by reference, so the test can change its answer between the two
  // messages.
  edit->OnContextPopup = [&](TObject*, vcl::TPoint pos, bool& handled) {
    popups.push_back(pos);
    handled = handle;
  };
  const vcl::TPoint origin = edit->ClientOrigin();
  // The message carries screen coordinates and the handler gets them relative to the edit: 4 and 3
  // from its origin. The result 1 says the menu was handled.
  EXPECT_EQ(edit->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(origin.X + 4, origin.Y + 3)), 1);
  EXPECT_EQ(form->ActiveControl(), edit);
  handle = false;
  // The position (-1, -1) is how Windows marks a menu asked for by keyboard, so it must be passed
  // on without conversion.
  EXPECT_EQ(edit->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1)), 0) << "left to the window";
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0], (vcl::TPoint{4, 3}));
  EXPECT_EQ(popups[1], (vcl::TPoint{-1, -1})) << "from the keyboard";
}

TEST_F(DralEditTest, StartUpRegistersTheStyleHook) {
  vcl::TCustomStyleEngine& engine = vcl::TStyleManager::Engine();
  // The registry is shared by the whole process. If the hook were already there, the first
  // start-up call below would throw.
  ASSERT_FALSE((engine.IsStyleHookRegistered<TdralCustomEdit, vcl::TEditStyleHook>()));
  uTdralEdit_Initialize();
  EXPECT_TRUE((engine.IsStyleHookRegistered<TdralCustomEdit, vcl::TEditStyleHook>()));
  EXPECT_THROW(uTdralEdit_Initialize(), vcl::EStyleEngineException);
  // One end matches the one successful start, and the registry is left as it was found.
  uTdralEdit_Finalize();
  EXPECT_FALSE((engine.IsStyleHookRegistered<TdralCustomEdit, vcl::TEditStyleHook>()));
}

// --- The data link ----------------------------------------------------------------------------------

// People with a name (20 characters) on a data source; the edit shows the name.
class DralEditDataTest : public DralEditTest {
 protected:
  // The base set-up comes first because it creates the edit. First makes "Anna" the current row,
  // which the tests take as their starting value.
  void SetUp() override {
    DralEditTest::SetUp();
    people.FieldDefs().Add(u"Name", ftString, 20);
    people.Open();
    people.AddRow({u"Anna"});
    people.AddRow({u"Bert"});
    people.First();
    source = Create<TDataSource>(nullptr);
    source->SetDataSet(&people);
    edit->SetDataSource(source);
    edit->SetDataField(u"Name");
  }
  // The form and its edits go while the data source is still alive, and the source goes before the
  // dataset, a member that is destroyed after TearDown.
  void TearDown() override {
    DralEditTest::TearDown();
    source->Free();
  }
  TField& Name() { return people.FieldByName(u"Name"); }

  TMemDataSet people;
  TDataSource* source = nullptr;
};

TEST_F(DralEditDataTest, TheLinkShowsAndWritesTheFieldThroughTheWindow) {
  EXPECT_EQ(edit->Text(), u"Anna");
  edit->HandleNeeded();
  EXPECT_EQ(edit->Text(), u"Anna");
  people.Next();
  EXPECT_EQ(edit->Text(), u"Bert");
  EXPECT_EQ(edit->Perform(WM_GETTEXTLENGTH), 4) << "the window holds it";
  people.First();

  form->SetActiveControl(edit);  // all selected
  // The selection from entering is replaced by the first letter, so nothing of "Anna" is left.
  form->Type(u"Fritz");
  EXPECT_EQ(people.State(), dsEdit) << "the first key put the record into edit mode";
  EXPECT_EQ(edit->Text(), u"Fritz");
  // Typing changes just the edit's text; leaving the edit is what writes it to the field.
  form->SetActiveControl(other);
  EXPECT_EQ(Name().AsString(), u"Fritz");
  // Ends edit mode, so the next key has to start it again.
  people.Post();

  // Going into edit mode shows the field again: what was typed before Delete stays.
  form->SetActiveControl(edit);
  // "Fritz" becomes "Fritzx", the caret steps back in front of the "x" and Delete removes it,
  // which gives "Fritz" again.
  form->KeyDownAt(VK_END);
  form->Type(u"x");
  form->KeyDownAt(VK_LEFT);
  form->KeyDownAt(VK_DELETE);
  EXPECT_EQ(edit->Text(), u"Fritz");
  form->SetActiveControl(other);
  EXPECT_EQ(Name().AsString(), u"Fritz");
  EXPECT_EQ(edit->MaxLength(), 20) << "the field's size";
}

TEST_F(DralEditDataTest, EscapeAndAFailedExit) {
  form->SetActiveControl(edit);
  // Appends to the name, giving "Annaette" until Escape puts the initial value back.
  form->KeyDownAt(VK_END);
  form->Type(u"ette");
  form->KeyDownAt(VK_ESCAPE);
  EXPECT_EQ(edit->Text(), u"Anna") << "back to the value at enter";

  // The field refuses the value: the edit keeps the focus with all selected.
  Name().OnSetText = [](TField*, const String&) { throw Exception(u"No such name"); };
  // Makes the text differ from the field, so that leaving has something to write and runs into the
  // handler.
  form->Type(u"!");
  EXPECT_THROW(form->SetActiveControl(other), Exception);
  // The exception leaves SetActiveControl, but the focus must not have moved on, so that the user
  // can correct the value.
  EXPECT_EQ(form->ActiveControl(), edit);
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), int(edit->Text().size()));
  // The handler and the pending edit are removed before TearDown, so that no later write can throw
  // while the form is being freed.
  Name().OnSetText = nullptr;
  people.Cancel();
}

}  // namespace
