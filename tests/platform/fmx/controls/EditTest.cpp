// The edit: the change contract as one table of input sequences and the events they raise, the
// model's messages, caret and selection keys, the clipboard, undo and redo, the mouse, scrolling,
// and the caret with its flasher.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/controls/FmxCaret.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxStyledEdit.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

using TLog = std::vector<std::string>;

// Commits reformat a number of hundredths the way the framework's numeric fields do: "125"
// becomes "+1.25".
class TReformatModel : public TCustomEditModel {
 public:
  using TCustomEditModel::TCustomEditModel;
  // For "125" the last two characters become the decimals: "+" with "1", "." and "25" gives
  // "+1.25". Texts under three characters and texts that begin with '+' pass unchanged, so
  // validating a result again does not reformat it twice. The size test stands before result[0] so
  // that an empty text is not indexed.
  String DoValidate(const String& text) override {
    String result = TCustomEditModel::DoValidate(text);
    if (result.size() < 3 || result[0] == u'+') return result;
    return u"+" + result.substr(0, result.size() - 2) + u"." + result.substr(result.size() - 2);
  }
};

class TReformatEdit : public TCustomEdit {
 public:
  // The model is made with a pointer to an edit whose construction has not finished, then handed
  // to the base class, which takes ownership through the unique_ptr.
  explicit TReformatEdit(TComponent* owner) : TCustomEdit(owner, std::make_unique<TReformatModel>(this)) {}
};

// Deleter for unique_ptr: releases the object through Free() in place of delete.
struct TFree {
  void operator()(TObject* o) const { o->Free(); }
};

// A root with the edit under test and a second edit to move the focus to; the first edit's
// events go to `log` as "Tracking:<text>", "Change:<text>" and "Exit".
struct TEditTree {
  // Declared before ui, which is built from it, so that the driver is destroyed first and the root
  // after it.
  std::unique_ptr<TRoot, TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  TCustomEdit* edit = nullptr;
  TEdit* other = nullptr;
  TLog log;

  // With `reformat` the edit under test gets TReformatModel; otherwise it is a plain TEdit. The
  // events are wired up after the edit has its bounds and parent, and before the tree settles.
  explicit TEditTree(bool reformat = false) {
    root->SetClientSize({320, 120});
    // TReformatEdit and TEdit are siblings, so the conditional operator needs one side cast to the
    // common base.
    edit = reformat ? static_cast<TCustomEdit*>(Create<TReformatEdit>(root.get())) : Create<TEdit>(root.get());
    edit->SetBounds(10, 10, 200, 22);
    edit->SetParent(root.get());
    other = Create<TEdit>(root.get());
    other->SetBounds(10, 50, 200, 22);
    other->SetParent(root.get());
    // The handlers capture `this`, so a tree has to stay where it was constructed. They read
    // Text() when the event runs, so the log shows what was stored at that moment.
    edit->OnChangeTracking = [this](TObject*) { log.push_back("Tracking:" + ToUtf8(edit->Text())); };
    edit->OnChange = [this](TObject*) { log.push_back("Change:" + ToUtf8(edit->Text())); };
    edit->OnExit = [this](TObject*) { log.push_back("Exit"); };
    ui.Settle();
  }
  void Focus() {
    edit->SetFocus();
    ui.Settle();
  }
};

// --- The change contract ---------------------------------------------------------------------

TEST(EditContractTest, InputSequencesRaiseExactlyTheseEvents) {
  // Runs each row on a fresh tree, so no row depends on another. The whole log is compared at the
  // end, which catches an extra event, a missing one and a wrong order alike.
  struct Case {
    const char* what;
    bool reformat;
    std::function<void(TEditTree&)> setup;  // before the focus arrives and the log starts
    std::function<void(TEditTree&)> act;    // with the edit focused
    TLog expected;
  };
  const std::vector<Case> cases = {
      {"typing: one tracking per character, no commit", false, nullptr,
       [](TEditTree& t) { t.ui.Type(u"12"); }, {"Tracking:1", "Tracking:12"}},
      {"a program write tracks and commits at once", false, nullptr,
       [](TEditTree& t) { t.edit->SetText(u"5"); }, {"Tracking:5", "Change:5"}},
      {"an equal program write does nothing", false, [](TEditTree& t) { t.edit->SetText(u"5"); },
       [](TEditTree& t) { t.edit->SetText(u"5"); }, {}},
      {"an equal write after typing does not commit either", false, nullptr,
       [](TEditTree& t) {
         // The typed 7 is stored but not yet committed. The write that follows compares equal with
         // the stored text and returns without a Change, so typing's own Tracking is the one
         // entry.
         t.ui.Type(u"7");
         t.edit->SetText(u"7");
       },
       {"Tracking:7"}},
      {"typing, then Tab: the commit comes before OnExit", false, nullptr,
       [](TEditTree& t) {
         // Tab moves the focus to `other`. The typed text is still waiting for its commit, and the
         // commit runs before the exit event.
         t.ui.Type(u"7");
         t.ui.Tab();
       },
       {"Tracking:7", "Change:7", "Exit"}},
      {"focus and leave without typing", false, nullptr, [](TEditTree& t) { t.ui.Tab(); }, {"Exit"}},
      {"leaving by a click on another control commits too", false, nullptr,
       [](TEditTree& t) {
         // The click takes the focus away just as Tab does, so the same order of events is
         // expected.
         t.ui.Type(u"4");
         t.ui.Click(*t.other);
       },
       {"Tracking:4", "Change:4", "Exit"}},
      {"a program write, then leaving: nothing left to commit", false, nullptr,
       [](TEditTree& t) {
         // The write has already committed, so leaving finds nothing pending and adds just the
         // Exit.
         t.edit->SetText(u"5");
         t.ui.Tab();
       },
       {"Tracking:5", "Change:5", "Exit"}},
      {"Return commits once", false, nullptr,
       [](TEditTree& t) {
         // The first Return commits the 3; the second finds nothing pending and raises no event.
         t.ui.Type(u"3");
         t.ui.Press(vk::Return);
         t.ui.Press(vk::Return);
       },
       {"Tracking:3", "Change:3"}},
      {"a reformatting commit of a program write", true, nullptr,
       [](TEditTree& t) { t.edit->SetText(u"125"); }, {"Tracking:125", "Tracking:+1.25", "Change:+1.25"}},
      {"a reformatting commit on leaving", true, nullptr,
       [](TEditTree& t) {
         // Typing is not reformatted while it goes on, hence the three plain entries. On leaving,
         // "125" becomes "+1.25", which is a new text and so tracks once more before the Change.
         t.ui.Type(u"125");
         t.ui.Tab();
       },
       {"Tracking:1", "Tracking:12", "Tracking:125", "Tracking:+1.25", "Change:+1.25", "Exit"}},
      {"a commit that keeps the text tracks once", true, nullptr,
       [](TEditTree& t) {
         // "+1" is too short to reformat and begins with '+', so validation gives it back
         // unchanged and the commit adds a Change without a second Tracking.
         t.ui.Type(u"+1");
         t.ui.Press(vk::Return);
       },
       {"Tracking:+", "Tracking:+1", "Change:+1"}},
      {"typing into a read-only edit", false, [](TEditTree& t) { t.edit->SetReadOnly(true); },
       [](TEditTree& t) {
         // The three keys stand for the three ways of editing by key: a character, a deletion
         // backwards and a deletion forwards. None may raise an event.
         t.ui.Type(u"12");
         t.ui.Press(vk::Back);
         t.ui.Press(vk::Delete);
       },
       {}},
      {"typing stops at MaxLength", false, [](TEditTree& t) { t.edit->SetMaxLength(2); },
       [](TEditTree& t) { t.ui.Type(u"123"); }, {"Tracking:1", "Tracking:12"}},
      {"a program write is cut to MaxLength", false, [](TEditTree& t) { t.edit->SetMaxLength(3); },
       [](TEditTree& t) { t.edit->SetText(u"12345"); }, {"Tracking:123", "Change:123"}},
      {"the char case applies while typing", false,
       [](TEditTree& t) { t.edit->SetCharCase(TEditCharCase::ecUpperCase); },
       [](TEditTree& t) { t.ui.Type(u"ab"); }, {"Tracking:A", "Tracking:AB"}},
      {"and to program writes", false, [](TEditTree& t) { t.edit->SetCharCase(TEditCharCase::ecLowerCase); },
       [](TEditTree& t) { t.edit->SetText(u"AbC"); }, {"Tracking:abc", "Change:abc"}},
      {"FilterChar refuses other characters", false, [](TEditTree& t) { t.edit->SetFilterChar(u"0123456789"); },
       [](TEditTree& t) { t.ui.Type(u"1a2"); }, {"Tracking:1", "Tracking:12"}},
      {"OnValidating rewrites what is typed", false,
       [](TEditTree& t) {
         // The handler gets the proposed text before it is stored, so "1," becomes "1." and the
         // log does not show the comma.
         t.edit->OnValidating = [](TObject*, String& text) { text = StringReplace(text, u",", u".", rfReplaceAll); };
       },
       [](TEditTree& t) { t.ui.Type(u"1,5"); }, {"Tracking:1", "Tracking:1.", "Tracking:1.5"}},
      {"OnValidating keeping the old text refuses the change", false,
       [](TEditTree& t) {
         // While the handler runs, Text() is still the old text. For the x in "1x2" the proposal
         // is "1x"; giving back "1" leaves nothing changed and no event. The 2 then goes on to
         // make "12".
         t.edit->OnValidating = [&t](TObject*, String& text) {
           if (text.find(u'x') != String::npos) text = t.edit->Text();
         };
       },
       [](TEditTree& t) { t.ui.Type(u"1x2"); }, {"Tracking:1", "Tracking:12"}},
      {"OnValidate runs at the commit", false,
       [](TEditTree& t) { t.edit->OnValidate = [](TObject*, String& text) { text = Trim(text); }; },
       [](TEditTree& t) {
         // OnValidate is left alone during typing, so the space is tracked as it stands. On Tab "
         // 9" is trimmed to "9"; that differs from the stored text and is tracked again before the
         // Change.
         t.ui.Type(u" 9");
         t.ui.Tab();
       },
       {"Tracking: ", "Tracking: 9", "Tracking:9", "Change:9", "Exit"}},
      {"typing replaces the text AutoSelect selected", false, [](TEditTree& t) { t.edit->SetText(u"old"); },
       [](TEditTree& t) { t.ui.Type(u"n"); }, {"Tracking:n"}},
      {"each deletion is one change", false, [](TEditTree& t) { t.edit->SetText(u"123"); },
       [](TEditTree& t) {
         // From "123", End and Back leave "12", Home and Delete leave "2", and the second Delete
         // leaves the empty text. The last Delete finds nothing to remove, which makes three
         // events for five keys that are not all deletions.
         t.ui.Press(vk::End);
         t.ui.Press(vk::Back);
         t.ui.Press(vk::Home);
         t.ui.Press(vk::Delete);
         t.ui.Press(vk::Delete);  // at the end of "2": nothing
         t.ui.Press(vk::End);
         t.ui.Press(vk::Delete);
       },
       {"Tracking:12", "Tracking:2", "Tracking:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEditTree t(c.reformat);
    // Setup comes before the focus, so that a text written here is there for AutoSelect to select
    // when the focus arrives.
    if (c.setup) c.setup(t);
    t.Focus();
    // Drops what the setup and the arriving focus logged; the expected list starts with the
    // action.
    t.log.clear();
    c.act(t);
    EXPECT_EQ(t.log, c.expected);
  }
}

TEST(EditContractTest, AProgramWriteMovesTheSelectionToTheStart) {
  TEditTree t;
  t.Focus();
  t.ui.Type(u"hello");
  EXPECT_EQ(t.edit->CaretPosition(), 5);
  // Has six characters where the old text had five, so a caret kept at 5 would be a valid position
  // and would show up as a failure.
  t.edit->SetText(u"world!");
  EXPECT_EQ(t.edit->SelStart(), 0);
  EXPECT_EQ(t.edit->SelLength(), 0);
  EXPECT_EQ(t.edit->CaretPosition(), 0);
}

TEST(EditContractTest, TypingOverASelectionTheSameTextMovesTheCaretOn) {
  // The text does not change, so no event is raised; but the next key goes after what was
  // typed: a "-" typed over the whole "-" and then a 2 is "-2", never "2".
  TEditTree t;
  t.edit->SetText(u"-");
  t.Focus();
  // AutoSelect selected the single character on entry, so the next key types over a selection.
  ASSERT_EQ(t.edit->SelLength(), 1);
  t.log.clear();
  // Replaces "-" by "-". The text is equal, but the selection must still collapse to behind the
  // typed character, or the 2 would replace the "-".
  t.ui.Type(u"-");
  EXPECT_EQ(t.edit->SelLength(), 0);
  EXPECT_EQ(t.edit->CaretPosition(), 1);
  t.ui.Type(u"2");
  EXPECT_EQ(ToUtf8(t.edit->Text()), "-2");
  EXPECT_EQ(t.log, (TLog{"Tracking:-2"}));
  // The same within a text: "b" typed over the selected "b" of "abc".
  t.edit->SetText(u"abc");
  // Selects the "b", units 1 to 2. SelStart goes first, because the length counts from it.
  t.edit->SetSelStart(1);
  t.edit->SetSelLength(1);
  // The "b" replaces itself and leaves the caret at 2, so the x lands between b and c. With the
  // selection still there, the x would replace the b and give "axc".
  t.ui.Type(u"bx");
  EXPECT_EQ(ToUtf8(t.edit->Text()), "abxc");
}

TEST(EditContractTest, OnTypingFollowsUserChangesOnly) {
  TEditTree t;
  int typing = 0;
  bool typingFlag = false;
  t.edit->OnTyping = [&](TObject*) {
    ++typing;
    // Read inside the handler, because the flag is set only while the events of a user change run.
    typingFlag = t.edit->Model()->Typing();
  };
  t.Focus();
  t.ui.Type(u"ab");
  t.ui.Press(vk::Back);
  // Two characters and one Backspace: a deletion counts as typing too.
  EXPECT_EQ(typing, 3);
  EXPECT_TRUE(typingFlag) << "the model says it is typing while the events run";
  // Neither the program write nor the commit on Tab may raise OnTyping, so the count stays at 3.
  t.edit->SetText(u"xyz");
  t.ui.Tab();
  EXPECT_EQ(typing, 3);
  EXPECT_FALSE(t.edit->Model()->Typing());
}

TEST(EditContractTest, EnteringRunsOnEnterThenSelectsAll) {
  TEditTree t;
  t.edit->SetText(u"abc");
  // Starts at -1, a value no selection length has, so a handler that did not run is told apart
  // from one that saw no selection.
  int selectedAtEnter = -1;
  t.edit->OnEnter = [&](TObject*) { selectedAtEnter = t.edit->SelLength(); };
  t.Focus();
  // The handler saw nothing selected, while the selection is complete after the focus has arrived:
  // OnEnter runs before AutoSelect does its work.
  EXPECT_EQ(selectedAtEnter, 0);
  EXPECT_EQ(t.edit->SelLength(), 3);
  EXPECT_TRUE(t.edit->Caret().Shown());

  t.edit->SetAutoSelect(false);
  t.ui.Tab();
  EXPECT_FALSE(t.edit->Caret().Shown());
  // Set while the edit is without the focus, at neither end of the text, so a caret reset to the
  // start or the end on entry would be noticed.
  t.edit->SetCaretPosition(1);
  t.Focus();
  EXPECT_EQ(t.edit->SelLength(), 0) << "without AutoSelect the caret stays";
  EXPECT_EQ(t.edit->CaretPosition(), 1);
}

TEST(EditContractTest, KeysTheEditDoesNotTakeGoOnToTheForm) {
  TEditTree t;
  t.Focus();
  // Return commits but stays unhandled; Tab moves on; Escape reaches the form.
  Word seen = 0;
  // The handler sits on the second edit, so `seen` stays 0 until that edit has the focus and gets
  // a key.
  t.other->OnKeyDown = [&](TObject*, Word& key, Char&, TShiftState) { seen = key; };
  t.ui.Press(vk::Escape);
  // Escape leaves the focus where it is.
  EXPECT_EQ(t.ui.Focused(), t.edit);
  t.ui.Tab();
  EXPECT_EQ(t.ui.Focused(), t.other);
  // The other edit takes its typing: the root acts on nothing it handled.
  t.ui.Type(u"q");
  EXPECT_EQ(t.other->Text(), u"q");
  // Typing a q sends its key code along with the character: q is 16 letters after a, hence vk::A +
  // 16. The code is still intact in OnKeyDown, before the edit clears what it handles.
  EXPECT_EQ(seen, Word(vk::A + (u'q' - u'a'))) << "OnKeyDown runs first";
}

// An edit whose KeyDown a test calls as a descendant would.
class TKeyEdit : public TEdit {
 public:
  using TEdit::TEdit;
  using TCustomEdit::KeyDown;
};

// Calls KeyDown directly and looks at what it leaves in its two reference parameters. Zero in both
// is the sign that the edit took the key; a value left over lets the caller act on it.
TEST(EditContractTest, HandledKeysAreCleared) {
  struct Case {
    const char* what;
    Word key;
    Char ch;
    TShiftState shift;
    // Handled does not mean changed: a refused character and an undo with an empty history are
    // cleared as well.
    bool cleared;
  };
  const std::vector<Case> cases = {
      {"a character", Word(vk::A), u'a', {}, true},
      {"a character refused by MaxLength", Word(vk::Key0), u'0', {}, true},
      {"Left", vk::Left, 0, {}, true},
      {"Ctrl+A", vk::A, 0, {ssCtrl}, true},
      {"Ctrl+Z with nothing to undo", Word(u'Z'), 0, {ssCtrl}, true},
      {"Ctrl+Y with nothing to redo", Word(u'Y'), 0, {ssCtrl}, true},
      {"Ctrl+Shift+Z with nothing to redo", Word(u'Z'), 0, {ssCtrl, ssShift}, true},
      {"Return", vk::Return, 0, {}, false},
      {"Tab", vk::Tab, 0, {}, false},
      {"Escape", vk::Escape, 0, {}, false},
      {"Up", vk::Up, 0, {}, false},
      {"Alt with a letter", vk::A, u'a', {ssAlt}, false},
      {"F1", vk::F1, 0, {}, false},
  };
  std::unique_ptr<TRoot, TFree> root(Create<TRoot>(nullptr));
  auto* edit = Create<TKeyEdit>(root.get());
  edit->SetParent(root.get());
  // Leaves room for one more character after "ab", so the first row can type and the second can be
  // made full.
  edit->SetMaxLength(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the text back for the next row. Where the row before changed it, this write also clears
    // the undo history, which the rows with nothing to undo or redo count on.
    edit->SetText(u"ab");
    edit->SetFocus();
    // Comes after SetFocus, since AutoSelect would otherwise leave the whole text selected.
    edit->SetCaretPosition(2);
    // Fills the edit to "abc" for this row, so the 0 that follows is refused by MaxLength and yet
    // has to count as handled.
    if (c.key == Word(vk::Key0)) edit->Model()->TypeText(u"c");  // now full
    // Copies, because KeyDown takes the key and the character by reference and may clear them.
    Word key = c.key;
    Char ch = c.ch;
    edit->KeyDown(key, ch, c.shift);
    EXPECT_EQ(key == 0 && ch == 0, c.cleared);
  }
}

// --- The model's messages --------------------------------------------------------------------

// Logs the model's messages by number.
class TLoggingPresentation : public TStyledEdit {
 public:
  // The log is borrowed from the test and must outlive the presentation.
  TLoggingPresentation(TPresentedControl* control, TCustomEditModel* model, TLog* log)
      : TStyledEdit(control, model), fLog(log) {}
  void ReceiveMessage(TMessageID id, std::any& value) override {
    // Ids below MM_BASE are not the model's and stay out of the log. The rest are logged relative
    // to MM_BASE, which is how the expected lists are built too.
    if (id >= MM_BASE) fLog->push_back(std::to_string(id - MM_BASE));
    // Passes the message on whether it was logged or not, so the edit goes on working as a styled
    // edit.
    TStyledEdit::ReceiveMessage(id, value);
  }

 private:
  TLog* fLog;
};

class TLoggingEdit : public TCustomEdit {
 public:
  explicit TLoggingEdit(TComponent* owner) : TCustomEdit(owner) {}

 protected:
  // A name of its own leads the edit to the factory the test registers, and leaves the
  // registration of the ordinary edit alone.
  String DefinePresentationName() const override { return u"LoggingEdit-Styled"; }
};

TEST(EditModelTest, EveryChangeSendsItsMessage) {
  // Declared outside the inner block, as both the factory and the presentation it makes refer to
  // it.
  TLog log;
  // The registration is shared by the whole program and its lambda refers to the local log, so it
  // is taken back at the end of the test, after the inner block has freed the edit.
  TPresentationProxyFactory::Register(u"LoggingEdit-Styled", [&](TPresentedControl& c, TDataModel& m) -> TStyledPresentation* {
    return Create<TLoggingPresentation>(&c, dynamic_cast<TCustomEditModel*>(&m), &log);
  });
  {
    std::unique_ptr<TRoot, TFree> root(Create<TRoot>(nullptr));
    TUiDriver ui(*root);
    auto* edit = Create<TLoggingEdit>(root.get());
    edit->SetBounds(0, 0, 200, 22);
    edit->SetParent(root.get());
    edit->SetFocus();
    ui.Settle();
    const std::string changing = std::to_string(MM_EDIT_TEXT_CHANGING - MM_BASE);
    const std::string caret = std::to_string(MM_EDIT_CARETPOSITION_CHANGED - MM_BASE);
    const std::string selStart = std::to_string(MM_EDIT_SELSTART_CHANGED - MM_BASE);
    struct Case {
      const char* what;
      std::function<void()> act;
      TLog expected;
    };
    // Unlike the other tables, these rows share one edit and build on each other, so their order
    // matters. Read-only stays on after its row, and the program write still goes through. That
    // write leaves the caret at 0, which makes the later move to 1 a real change.
    const std::vector<Case> cases = {
        {"typing", [&] { ui.Type(u"a"); }, {changing, selStart, caret}},
        {"an equal setting", [&] { edit->SetReadOnly(false); }, {}},
        {"read-only", [&] { edit->SetReadOnly(true); }, {std::to_string(MM_EDIT_READONLY_CHANGED - MM_BASE)}},
        {"the prompt", [&] { edit->SetTextPrompt(u"p"); }, {std::to_string(MM_EDIT_PROMPT_TEXT_CHANGED - MM_BASE)}},
        {"the text settings", [&] { edit->TextSettings().Font().SetSize(20); },
         {std::to_string(MM_EDIT_TEXT_SETTINGS_CHANGED - MM_BASE)}},
        {"a program write and its reformatting-free commit", [&] { edit->SetText(u"xy"); }, {changing, selStart, caret}},
        {"a caret move", [&] { edit->SetCaretPosition(1); }, {selStart, caret}},
        {"no messages while notifying is off", [&] {
           // Switching the notices on again is part of the action, so the empty list also shows
           // that nothing held back is sent afterwards.
           edit->Model()->DisableNotify();
           edit->SetText(u"quiet");
           edit->Model()->EnableNotify();
         },
         {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Clears what the row before, or the focus and the first layout, sent.
      log.clear();
      c.act();
      EXPECT_EQ(log, c.expected);
    }
  }
  // Runs after the tree is gone, so no presentation made by this factory is left.
  TPresentationProxyFactory::Unregister(u"LoggingEdit-Styled");
}

// DoChange is the commit's last step: a model that overrides it runs after the reformatted text
// is stored, once per commit, and only for a commit that had something to commit.
TEST(EditModelTest, DoChangeEndsEachCommit) {
  struct TModel : TReformatModel {
    using TReformatModel::TReformatModel;
    void DoChange() override {
      // Takes the text at the moment of the call: "+1.25" in the list, not "125", shows that the
      // reformatted text was already stored.
      changes.push_back(ToUtf8(Text()));
      TReformatModel::DoChange();
    }
    TLog changes;
  };
  struct TEditWithModel : TCustomEdit {
    explicit TEditWithModel(TComponent* owner) : TCustomEdit(owner, std::make_unique<TModel>(this)) {}
  };
  std::unique_ptr<TRoot, TFree> root(Create<TRoot>(nullptr));
  auto* edit = Create<TEditWithModel>(root.get());
  auto& model = *edit->GetModel<TModel>();
  TLog events;
  edit->OnChange = [&](TObject*) { events.push_back("OnChange"); };
  edit->SetText(u"125");
  // A second commit with nothing pending. Both lists must keep their single entry from the write
  // before.
  model.Change();
  EXPECT_EQ(model.changes, (TLog{"+1.25"}));
  EXPECT_EQ(events, (TLog{"OnChange"}));
}

TEST(EditModelTest, TheEditRegistersItsPresentationAndStyleWhenMissing) {
  // Empties both registries first, so that what is found below can come only from creating the
  // edit.
  TPresentationProxyFactory::Unregister(u"Edit-Styled");
  TDefaultStyles::Unregister(u"editstyle");
  std::unique_ptr<TRoot, TFree> root(Create<TRoot>(nullptr));
  auto* edit = Create<TEdit>(root.get());
  EXPECT_TRUE(TPresentationProxyFactory::Contains(u"Edit-Styled"));
  EXPECT_TRUE(TDefaultStyles::Contains(u"editstyle"));
  edit->SetParent(root.get());
  // No driver settles the tree in this test, so the presentation is loaded by hand here and its
  // style is applied by hand below. The parts of the style are looked up after that.
  ASSERT_TRUE(edit->LoadPresentation());
  auto* presentation = dynamic_cast<TStyledEdit*>(edit->Presentation());
  ASSERT_NE(presentation, nullptr);
  presentation->ApplyStyleLookup();
  EXPECT_NE(presentation->Content(), nullptr);
  EXPECT_NE(presentation->Background(), nullptr);
  EXPECT_NE(presentation->ButtonsContainer(), nullptr);
  EXPECT_EQ(edit->DefaultStyleLookupName(), u"editstyle");
  EXPECT_EQ(edit->Cursor(), TCursor::crIBeam);
  EXPECT_TRUE(edit->CanFocus());
  EXPECT_TRUE(edit->NeedsTextInput());
  edit->SetReadOnly(true);
  // Text input is asked for only while the edit can be changed.
  EXPECT_FALSE(edit->NeedsTextInput());
}

TEST(EditModelTest, TheStyleGivesWhatStyledSettingsLeaveToIt) {
  TEditTree t;
  // Sets three values of the edit's own. The styled settings still cover colour and size, so those
  // two stay hidden behind the style; the alignment is not covered and takes effect at once.
  t.edit->TextSettings().SetFontColor(TAlphaColors::Red);
  t.edit->TextSettings().Font().SetSize(20);
  t.edit->TextSettings().SetHorzAlign(TTextAlign::Trailing);
  const TTextSettings& resulting = t.edit->ResultingTextSettings();
  EXPECT_EQ(resulting.FontColor(), TAlphaColors::Black) << "the style's foreground";
  EXPECT_EQ(resulting.Font().Size(), 12) << "the style's font";
  EXPECT_EQ(resulting.HorzAlign(), TTextAlign::Trailing) << "the alignment is the edit's own";

  // Takes colour and size out of the set the style decides. The values written earlier were kept
  // and now show, without being set again.
  t.edit->SetStyledSettings(DefaultStyledSettings - TStyledSettings{TStyledSetting::FontColor, TStyledSetting::Size});
  EXPECT_EQ(t.edit->ResultingTextSettings().FontColor(), TAlphaColors::Red);
  EXPECT_EQ(t.edit->ResultingTextSettings().Font().Size(), 20);
  EXPECT_EQ(t.edit->Caret().DefaultColor(), TAlphaColors::Red) << "the caret takes the text colour";
}

// --- Caret and selection keys ------------------------------------------------------------------

TEST(EditKeysTest, KeysMoveTheCaretAndTheSelection) {
  // Positions and lengths count UTF-16 units, so a caret between the two halves would be at a
  // valid index but inside a character. The rows with the pair check that keys step over it and
  // delete it as a whole.
  const String pair = u"\U0001F600";  // one character, two units
  struct Key {
    Word key;
    TShiftState shift;
  };
  struct Case {
    const char* what;
    String text;
    // The anchor stays put and the caret moves. A caret before the anchor makes a backward
    // selection, as in the row with 7 and 2.
    int anchor, caret;  // the selection before the keys
    std::vector<Key> keys;
    // The start is the smaller end, whichever way the selection runs: with the anchor at 3 and the
    // caret moved from 5 to 2, the start is 2 and the length 1.
    int selStart, selLength, caretAfter;
    // Because empty stands for unchanged, a row cannot expect its keys to empty the edit.
    String textAfter;  // empty: unchanged
  };
  const TShiftState shift{ssShift}, ctrl{ssCtrl}, ctrlShift{ssCtrl, ssShift};
  const String hw = u"hello world";
  // Word steps go by runs. In "1.25 + 3" the first Ctrl+Right passes "1" and the second ".", which
  // ends at 2. In "hello world" the space belongs to the word before it, so one step from 0
  // reaches 6.
  const std::vector<Case> cases = {
      {"Right", hw, 0, 0, {{vk::Right, {}}}, 1, 0, 1, u""},
      {"Right at the end stays", hw, 11, 11, {{vk::Right, {}}}, 11, 0, 11, u""},
      {"Left at the start stays", hw, 0, 0, {{vk::Left, {}}}, 0, 0, 0, u""},
      {"Shift+Right twice", hw, 0, 0, {{vk::Right, shift}, {vk::Right, shift}}, 0, 2, 2, u""},
      {"Shift+Left twice", hw, 5, 5, {{vk::Left, shift}, {vk::Left, shift}}, 3, 2, 3, u""},
      {"Shift+Left across the anchor", hw, 3, 5, {{vk::Left, shift}, {vk::Left, shift}, {vk::Left, shift}}, 2, 1, 2,
       u""},
      {"Left collapses a selection to its start", hw, 2, 7, {{vk::Left, {}}}, 2, 0, 2, u""},
      {"Right collapses a selection to its end", hw, 7, 2, {{vk::Right, {}}}, 7, 0, 7, u""},
      {"Ctrl+Right to the next word", hw, 0, 0, {{vk::Right, ctrl}}, 6, 0, 6, u""},
      {"Ctrl+Right to the end", hw, 6, 6, {{vk::Right, ctrl}}, 11, 0, 11, u""},
      {"Ctrl+Left to the word start", hw, 11, 11, {{vk::Left, ctrl}}, 6, 0, 6, u""},
      {"Ctrl+Left from inside a word", hw, 8, 8, {{vk::Left, ctrl}}, 6, 0, 6, u""},
      {"Ctrl+Left to the start", hw, 6, 6, {{vk::Left, ctrl}}, 0, 0, 0, u""},
      {"Ctrl+Shift+Right selects a word", hw, 0, 0, {{vk::Right, ctrlShift}}, 0, 6, 6, u""},
      {"punctuation is a run of its own", u"1.25 + 3", 0, 0, {{vk::Right, ctrl}, {vk::Right, ctrl}}, 2, 0, 2, u""},
      {"End", hw, 4, 4, {{vk::End, {}}}, 11, 0, 11, u""},
      {"Home", hw, 4, 4, {{vk::Home, {}}}, 0, 0, 0, u""},
      {"Shift+Home", hw, 11, 11, {{vk::Home, shift}}, 0, 11, 0, u""},
      {"Shift+End from a selection", hw, 4, 2, {{vk::End, shift}}, 4, 7, 11, u""},
      {"Ctrl+A", hw, 3, 3, {{vk::A, ctrl}}, 0, 11, 11, u""},
      {"Right over a surrogate pair", u"a" + pair + u"b", 1, 1, {{vk::Right, {}}}, 3, 0, 3, u""},
      {"Left over a surrogate pair", u"a" + pair + u"b", 3, 3, {{vk::Left, {}}}, 1, 0, 1, u""},
      {"Shift+Right selects the whole pair", u"a" + pair + u"b", 1, 1, {{vk::Right, shift}}, 1, 2, 3, u""},
      {"Backspace deletes the whole pair", u"a" + pair + u"b", 3, 3, {{vk::Back, {}}}, 1, 0, 1, u"ab"},
      {"Delete deletes the whole pair", u"a" + pair + u"b", 1, 1, {{vk::Delete, {}}}, 1, 0, 1, u"ab"},
      {"Backspace deletes the selection", hw, 0, 6, {{vk::Back, {}}}, 0, 0, 0, u"world"},
      {"Delete deletes the selection", hw, 5, 11, {{vk::Delete, {}}}, 5, 0, 5, u"hello"},
      {"Ctrl+Backspace deletes the word before", hw, 11, 11, {{vk::Back, ctrl}}, 6, 0, 6, u"hello "},
      {"Ctrl+Delete deletes to the next word", hw, 0, 0, {{vk::Delete, ctrl}}, 0, 0, 0, u"world"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEditTree t;
    t.edit->SetText(c.text);
    t.Focus();
    // Follows the focus, since AutoSelect has just selected the whole text.
    t.edit->Model()->SetSelection(c.anchor, c.caret);
    for (const Key& k : c.keys) t.ui.Press(k.key, k.shift);
    EXPECT_EQ(t.edit->SelStart(), c.selStart);
    EXPECT_EQ(t.edit->SelLength(), c.selLength);
    EXPECT_EQ(t.edit->CaretPosition(), c.caretAfter);
    EXPECT_EQ(t.edit->Text(), c.textAfter.empty() ? c.text : c.textAfter);
  }
}

TEST(EditKeysTest, SelectionPropertiesKeepToTheText) {
  TEditTree t;
  const String pair = u"\U0001F600";
  // The units are a, b, the two halves at 2 and 3, then c and d at 4 and 5. Position 3 is the one
  // inside the pair.
  t.edit->SetText(u"ab" + pair + u"cd");  // 6 units
  // The framework writes the caret, then SelStart, then SelLength.
  t.edit->SetCaretPosition(1);
  t.edit->SetSelStart(1);
  // From 1 with length 3 the selection covers b and both halves and ends at 4, where the caret
  // goes.
  t.edit->SetSelLength(3);
  EXPECT_EQ(t.edit->SelStart(), 1);
  EXPECT_EQ(t.edit->SelLength(), 3) << "the selection may end after the pair";
  EXPECT_EQ(t.edit->SelText(), u"b" + pair);
  EXPECT_EQ(t.edit->CaretPosition(), 4);

  // Start 1 plus 2 is 3, the middle of the pair. The end moves on to 4, so the length reads 3 and
  // not the 2 that was set.
  t.edit->SetSelLength(2);  // would end inside the pair: it takes the pair
  EXPECT_EQ(t.edit->SelLength(), 3);
  t.edit->SetCaretPosition(3);  // inside the pair: to its start
  EXPECT_EQ(t.edit->CaretPosition(), 2);
  // Beyond the text the start is held at its length, 6; a negative caret below is held at 0.
  t.edit->SetSelStart(100);
  EXPECT_EQ(t.edit->SelStart(), 6);
  t.edit->SetCaretPosition(-4);
  EXPECT_EQ(t.edit->CaretPosition(), 0);
  // The caret is at 0 from the line before, so the length is cut to the 6 units that follow it.
  t.edit->SetSelLength(100);
  EXPECT_EQ(t.edit->SelLength(), 6);
  t.edit->SetCaretPosition(6);
  t.edit->SetSelLength(-2);
  EXPECT_EQ(t.edit->SelLength(), 0) << "no selection backwards";
  // Anchor 1 and caret 5. The reset goes to the selection's start, so the caret leaves 5 for 1.
  t.edit->Model()->SetSelection(1, 5);
  t.edit->ResetSelection();
  EXPECT_EQ(t.edit->SelLength(), 0);
  EXPECT_EQ(t.edit->CaretPosition(), 1) << "at the selection's start";
}

TEST(EditKeysTest, ACharacterBeyondTheBasicPlaneTypesAsOneChange) {
  TEditTree t;
  t.Focus();
  t.ui.Type(u"a\U0001F600");
  EXPECT_EQ(t.edit->Text(), u"a\U0001F600");
  // The emoji is four bytes in UTF-8 and arrives in a single entry; no event shows the text with
  // half a pair in it.
  EXPECT_EQ(t.log, (TLog{"Tracking:a", "Tracking:a\xF0\x9F\x98\x80"}));
  // One unit for the a and two for the pair.
  EXPECT_EQ(t.edit->CaretPosition(), 3);
}

TEST(EditKeysTest, AltGrTypesButCtrlOrAltAloneDoNot) {
  TEditTree t;
  t.Focus();
  // On Windows AltGr arrives as Ctrl and Alt together, and keyboard layouts use it to reach
  // characters such as @. The key goes straight to the root, so the test can combine a character
  // with modifiers. The next two lines hold one modifier alone and must type nothing.
  t.root->HandleKeyDown(Word(u'Q'), u'@', {ssCtrl, ssAlt});
  t.root->HandleKeyDown(Word(u'Q'), u'q', {ssCtrl});
  t.root->HandleKeyDown(Word(u'Q'), u'q', {ssAlt});
  EXPECT_EQ(t.edit->Text(), u"@");
}

// --- Clipboard ---------------------------------------------------------------------------------

TEST(EditClipboardTest, CopyCutAndPaste) {
  // Each row sends one key to the same starting state and checks text, clipboard and caret
  // afterwards. Where nothing may be copied, the clipboard must still hold the "XY" it started
  // with.
  struct Case {
    const char* what;
    std::function<void(TEditTree&)> setup;
    Word key;
    TShiftState shift;
    String textAfter, clipboardAfter;
    int caretAfter;
  };
  // Each starts with "hello world", "llo" (2..5) selected, and "XY" on the clipboard.
  const std::vector<Case> cases = {
      {"Ctrl+C copies", nullptr, Word(u'C'), {ssCtrl}, u"hello world", u"llo", 5},
      {"Ctrl+Insert copies", nullptr, vk::Insert, {ssCtrl}, u"hello world", u"llo", 5},
      {"Ctrl+X cuts", nullptr, Word(u'X'), {ssCtrl}, u"he world", u"llo", 2},
      {"Shift+Delete cuts", nullptr, vk::Delete, {ssShift}, u"he world", u"llo", 2},
      {"Ctrl+V pastes over the selection", nullptr, Word(u'V'), {ssCtrl}, u"heXY world", u"XY", 4},
      {"Shift+Insert pastes", nullptr, vk::Insert, {ssShift}, u"heXY world", u"XY", 4},
      {"pasted text loses its line breaks", [](TEditTree& t) { t.ui.Platform().SetClipboardText(u"a\r\nb\nc"); },
       Word(u'V'), {ssCtrl}, u"heabc world", u"a\r\nb\nc", 5},
      {"pasting takes what MaxLength leaves room for", [](TEditTree& t) { t.edit->SetMaxLength(10); }, Word(u'V'),
       {ssCtrl}, u"heXY world", u"XY", 4},
      {"pasting past MaxLength is cut", [](TEditTree& t) { t.edit->SetMaxLength(9); }, Word(u'V'), {ssCtrl},
       u"heX world", u"XY", 3},
      {"pasting goes through FilterChar",
       [](TEditTree& t) {
         // The filter has the letters of "hello world", the space and X, but not Y, so of the
         // pasted "XY" just the X goes in.
         t.edit->SetFilterChar(u"helowrdX ");
       },
       Word(u'V'), {ssCtrl}, u"heX world", u"XY", 3},
      {"a read-only edit copies", [](TEditTree& t) { t.edit->SetReadOnly(true); }, Word(u'C'), {ssCtrl},
       u"hello world", u"llo", 5},
      {"but does not cut", [](TEditTree& t) { t.edit->SetReadOnly(true); }, Word(u'X'), {ssCtrl}, u"hello world",
       u"XY", 5},
      {"nor paste", [](TEditTree& t) { t.edit->SetReadOnly(true); }, Word(u'V'), {ssCtrl}, u"hello world", u"XY", 5},
      {"a password edit does not copy", [](TEditTree& t) { t.edit->SetPassword(true); }, Word(u'C'), {ssCtrl},
       u"hello world", u"XY", 5},
      {"nor cut", [](TEditTree& t) { t.edit->SetPassword(true); }, Word(u'X'), {ssCtrl}, u"hello world", u"XY", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEditTree t;
    t.edit->SetText(u"hello world");
    t.ui.Platform().SetClipboardText(u"XY");
    // Runs after the write, because a MaxLength of 9 or 10 would cut the 11 characters of "hello
    // world" if it were set before. It may also put another text on the clipboard.
    if (c.setup) c.setup(t);
    t.Focus();
    // Replacing these three units leaves 8. A limit of 10 therefore has room for the whole "XY",
    // and a limit of 9 for the X alone.
    t.edit->Model()->SetSelection(2, 5);
    t.ui.Press(c.key, c.shift);
    EXPECT_EQ(t.edit->Text(), c.textAfter);
    EXPECT_EQ(t.ui.Platform().ClipboardText(), c.clipboardAfter);
    EXPECT_EQ(t.edit->CaretPosition(), c.caretAfter);
  }
}

// Feeds the same clipboard text to two edits, by one paste and by single keys, and requires the
// same text in both. The filter, case and length rules thus cannot drift apart between the two
// routes.
TEST(EditClipboardTest, PastingEntersWhatTypingTheTextWould) {
  struct Case {
    const char* what;
    std::function<void(TCustomEdit&)> setup;
    String clipboard, textAfter;
  };
  // Each starts with "12" and the caret at its end; a paste that enters nothing is refused.
  const auto digits = [](TCustomEdit& e) { e.SetFilterChar(u"0123456789"); };
  const std::vector<Case> cases = {
      {"FilterChar drops what it refuses", digits, u"3a4-5", u"12345"},
      {"nothing it takes is refused", digits, u"abc", u"12"},
      {"control characters are dropped", nullptr, u"3\t4\x01" u"5\x7F", u"12345"},
      {"line breaks are dropped", nullptr, u"3\r\n4\n5", u"12345"},
      {"the char case applies before the filter",
       [](TCustomEdit& e) {
         // "abcd" becomes "ABCD" and then loses the D, which leaves "ABC". With the filter first,
         // the lower-case letters would be refused and nothing would go in.
         e.SetCharCase(TEditCharCase::ecUpperCase);
         e.SetFilterChar(u"ABC12");
       },
       u"abcd", u"12ABC"},
      {"MaxLength takes what fits", [](TCustomEdit& e) { e.SetMaxLength(4); }, u"345", u"1234"},
      {"MaxLength counts what the filter left",
       [](TCustomEdit& e) {
         // The filter leaves "345" of "a3b4c5", and the two free places take 3 and 4. Counting
         // before filtering would spend a place on the a and give "123".
         e.SetMaxLength(4);
         e.SetFilterChar(u"0123456789");
       },
       u"a3b4c5", u"1234"},
      {"a full edit refuses", [](TCustomEdit& e) { e.SetMaxLength(2); }, u"3", u"12"},
      {"MaxLength keeps a surrogate pair whole", [](TCustomEdit& e) { e.SetMaxLength(4); }, u"3\U0001F600", u"123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One tree is pasted into, the other typed into; both are prepared alike by the loop below.
    TEditTree pasted, typed;
    for (TEditTree* t : {&pasted, &typed}) {
      t->edit->SetText(u"12");
      if (c.setup) c.setup(*t->edit);
      t->Focus();
      // Drops the selection AutoSelect made; the paste is to add to "12", not replace it.
      t->edit->SetCaretPosition(2);
      t->log.clear();
    }
    pasted.ui.Platform().SetClipboardText(c.clipboard);
    pasted.ui.Press(Word(u'V'), {ssCtrl});
    EXPECT_EQ(pasted.edit->Text(), c.textAfter);
    // The caret ends behind what was pasted. In the surrogate row that is 3: a limit of 4 leaves
    // one place after "123", too few for a pair, so the pair is left out whole.
    EXPECT_EQ(pasted.edit->CaretPosition(), int(c.textAfter.size()));
    const bool changed = c.textAfter != u"12";
    // However many characters go in, a paste is one change and one event, and a paste that enters
    // nothing raises none.
    EXPECT_EQ(pasted.log, changed ? TLog{"Tracking:" + ToUtf8(c.textAfter)} : TLog{});
    // The keys give the same text, one character at a time.
    for (Char ch : c.clipboard) typed.root->HandleKeyDown(0, ch, {});
    // The keys were sent unit by unit, so a character beyond the basic plane reached the typed
    // edit as two halves.
    EXPECT_EQ(typed.edit->Text(), pasted.edit->Text());
  }
}

TEST(EditClipboardTest, CutAndPasteAreUserChanges) {
  TEditTree t;
  t.edit->SetText(u"abc");
  t.Focus();
  t.log.clear();
  t.edit->CutToClipboard();  // all of it, as AutoSelect selected it
  t.edit->PasteFromClipboard();
  t.edit->PasteFromClipboard();
  // The cut empties the edit, the first paste brings the text back and the second adds to it. No
  // Change appears, since user changes wait for a commit.
  EXPECT_EQ(t.log, (TLog{"Tracking:", "Tracking:abc", "Tracking:abcabc"}));
  t.ui.Platform().ClearClipboard();
  t.edit->PasteFromClipboard();
  EXPECT_EQ(t.log.size(), 3u) << "an empty clipboard pastes nothing";
}

// --- Undo and redo ---------------------------------------------------------------------------

const TShiftState kUndoCtrl{ssCtrl};

// Goes by way of the key, as a user would, and not through the model's Undo().
void PressUndo(TEditTree& t) { t.ui.Press(Word(u'Z'), kUndoCtrl); }

TEST(EditUndoTest, UndoAndRedoKeysTakeBackWhatTheKeysDid) {
  // One key and the state it must leave. The checks of a case run one after another on the same
  // edit, so each starts from the result of the one before.
  struct Check {
    Word key;
    TShiftState shift;
    String text;
    int caret, selLength;
  };
  struct Case {
    const char* what;
    String text;                          // a program write before the focus arrives
    std::function<void(TEditTree&)> act;  // with the edit focused, the caret at the end
    std::vector<Check> checks;            // each key, then the text and the selection after it
  };
  const Word z = Word(u'Z'), y = Word(u'Y');
  const TShiftState ctrl{ssCtrl}, ctrlShift{ssCtrl, ssShift};
  // The returned action keeps only the pointer. That holds for string literals, which last as long
  // as the program.
  const auto type = [](const char16_t* text) { return [text](TEditTree& t) { t.ui.Type(text); }; };
  // "ab cd" falls into the steps "ab " and "cd". Two undos empty the edit and a third does
  // nothing; the redos bring the steps back in order, by Ctrl+Y or Ctrl+Shift+Z, and one redo too
  // many does nothing either.
  const std::vector<Case> cases = {
      {"typing: a word with the space after it is one step",
       u"",
       type(u"ab cd"),
       {{z, ctrl, u"ab ", 3, 0},
        {z, ctrl, u"", 0, 0},
        {z, ctrl, u"", 0, 0},
        {y, ctrl, u"ab ", 3, 0},
        {z, ctrlShift, u"ab cd", 5, 0},
        {y, ctrl, u"ab cd", 5, 0}}},
      {"a run of Backspace is one step",
       u"hello",
       [](TEditTree& t) {
         // Three deletions take "hello" to "he", and a single undo brings all three letters back
         // with the caret at 5.
         for (int i = 0; i < 3; ++i) t.ui.Press(vk::Back);
       },
       {{z, ctrl, u"hello", 5, 0}, {y, ctrl, u"he", 2, 0}}},
      {"a run of Delete is one step",
       u"hello",
       [](TEditTree& t) {
         // Deleting forwards leaves the caret at 0 throughout, so undo and redo both put it there.
         t.ui.Press(vk::Home);
         t.ui.Press(vk::Delete);
         t.ui.Press(vk::Delete);
       },
       {{z, ctrl, u"hello", 0, 0}, {y, ctrl, u"llo", 0, 0}}},
      {"typing amid equal characters is one step",
       u"helo",
       [](TEditTree& t) {
         // Typing an l beside the l of "helo" gives "hello", and the texts alone do not tell which
         // l is new. The run must still know that the caret was at 2 and went on to 3, so that the
         // x joins it and one undo takes both back.
         t.edit->SetCaretPosition(2);
         t.ui.Type(u"lx");
       },
       {{z, ctrl, u"helo", 2, 0}, {y, ctrl, u"helxlo", 4, 0}}},
      {"Backspace amid equal characters is one run",
       u"xaab",
       [](TEditTree& t) {
         // The same doubt for deletions: removing either a of "xaab" leaves "xab". The second
         // Backspace, now at 1, removes the x, and both have to count as one run that undo returns
         // to caret 2.
         t.edit->SetCaretPosition(2);
         t.ui.Press(vk::Back);
         t.ui.Press(vk::Back);
       },
       {{z, ctrl, u"xaab", 2, 0}, {y, ctrl, u"ab", 0, 0}}},
      {"a typed replacement brings the selection back",
       u"hello world",
       [](TEditTree& t) {
         // Undo gives back the replaced word and its selection, 6 to 11 with the caret at the end;
         // redo leaves the caret behind "there" with nothing selected.
         t.edit->Model()->SetSelection(6, 11);
         t.ui.Type(u"there");
       },
       {{z, ctrl, u"hello world", 11, 5}, {y, ctrl, u"hello there", 11, 0}}},
      {"a cut brings back a selection made backwards",
       u"hello world",
       [](TEditTree& t) {
         // Anchor 5, caret 0. After undo the caret must be at 0 with five units selected, so the
         // step has to remember the direction as well as the range.
         t.edit->Model()->SetSelection(5, 0);
         t.ui.Press(Word(u'X'), {ssCtrl});
       },
       {{z, ctrl, u"hello world", 0, 5}, {y, ctrl, u" world", 0, 0}}},
      {"each paste is a step, and typing after it another",
       u"ab",
       [](TEditTree& t) {
         // Pastes do not join up, not even two in a row with the caret where the first left it,
         // and the z typed after them starts a step of its own.
         t.ui.Platform().SetClipboardText(u"XY");
         t.ui.Press(Word(u'V'), {ssCtrl});
         t.ui.Press(Word(u'V'), {ssCtrl});
         t.ui.Type(u"z");
       },
       {{z, ctrl, u"abXYXY", 6, 0}, {z, ctrl, u"abXY", 4, 0}, {z, ctrl, u"ab", 2, 0}, {y, ctrl, u"abXY", 4, 0}}},
      {"typing, deleting and typing again are three steps",
       u"",
       [](TEditTree& t) {
         // Changing from typing to deleting and back ends the step each time, although the caret
         // does not jump in between.
         t.ui.Type(u"abc");
         t.ui.Press(vk::Back);
         t.ui.Type(u"d");
       },
       {{z, ctrl, u"ab", 2, 0},
        {z, ctrl, u"abc", 3, 0},
        {z, ctrl, u"", 0, 0},
        {y, ctrl, u"abc", 3, 0},
        {y, ctrl, u"ab", 2, 0},
        {y, ctrl, u"abd", 3, 0}}},
      {"a caret moved away and back ends the run",
       u"",
       [](TEditTree& t) {
         // The caret ends where it began, so comparing positions would not notice the move; the
         // move itself has to end the run.
         t.ui.Type(u"ab");
         t.ui.Press(vk::Left);
         t.ui.Press(vk::Right);
         t.ui.Type(u"c");
       },
       {{z, ctrl, u"ab", 2, 0}, {z, ctrl, u"", 0, 0}}},
      {"leaving the edit ends the run",
       u"",
       [](TEditTree& t) {
         t.edit->SetAutoSelect(false);  // the caret stays where it was when the focus comes back
         t.ui.Type(u"ab");
         // The focus goes to the other edit and comes back. Text and caret are as before, and the
         // c must still start a new step.
         t.ui.Tab();
         t.Focus();
         t.ui.Type(u"c");
       },
       {{z, ctrl, u"ab", 2, 0}, {z, ctrl, u"", 0, 0}}},
      {"a character beyond the basic plane goes as a whole",
       u"a ",
       [](TEditTree& t) {
         // One Backspace takes both units of the pair. Undo puts both back, with the caret at 4:
         // two units for "a " and two for the pair.
         t.ui.Type(u"\U0001F600");
         t.ui.Press(vk::Back);
       },
       {{z, ctrl, u"a \U0001F600", 4, 0}, {z, ctrl, u"a ", 2, 0}, {y, ctrl, u"a \U0001F600", 4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEditTree t;
    t.edit->SetText(c.text);
    t.Focus();
    // Drops AutoSelect's selection; otherwise the first key of a case would replace the whole
    // text.
    t.ui.Press(vk::End);
    c.act(t);
    for (size_t i = 0; i < c.checks.size(); ++i) {
      const Check& check = c.checks[i];
      SCOPED_TRACE("key " + std::to_string(i + 1));
      t.ui.Press(check.key, check.shift);
      EXPECT_EQ(t.edit->Text(), check.text);
      EXPECT_EQ(t.edit->CaretPosition(), check.caret);
      EXPECT_EQ(t.edit->SelLength(), check.selLength);
    }
  }
}

// Once something new is typed, the undone step no longer fits the text. Ctrl+Y must then do
// nothing, and undo takes back the new change.
TEST(EditUndoTest, ANewChangeDropsWhatCouldBeRedone) {
  TEditTree t;
  t.Focus();
  t.ui.Type(u"ab");
  PressUndo(t);
  EXPECT_TRUE(t.edit->Model()->CanRedo());
  t.ui.Type(u"x");
  EXPECT_FALSE(t.edit->Model()->CanRedo());
  t.ui.Press(Word(u'Y'), kUndoCtrl);
  EXPECT_EQ(t.edit->Text(), u"x");
  PressUndo(t);
  EXPECT_EQ(t.edit->Text(), u"");
}

TEST(EditUndoTest, AReadOnlyEditRefusesUndoAndRedo) {
  TEditTree t;
  t.Focus();
  t.ui.Type(u"ab cd");
  // Leaves "ab " with one step to undo and one to redo, so both directions have something to
  // refuse.
  PressUndo(t);
  t.edit->SetReadOnly(true);
  TCustomEditModel& model = *t.edit->Model();
  t.log.clear();
  PressUndo(t);
  t.ui.Press(Word(u'Y'), kUndoCtrl);
  // Calls the model as well as pressing the keys: the refusal belongs to the model and does not
  // depend on the key handling.
  EXPECT_FALSE(model.Undo());
  EXPECT_FALSE(model.Redo());
  EXPECT_EQ(t.edit->Text(), u"ab ");
  EXPECT_EQ(t.log, TLog{});
  // Refusing must not use the steps up; once the edit is writable again, the same undo works.
  EXPECT_EQ(model.UndoHistory().UndoCount(), 1) << "the steps wait";
  EXPECT_EQ(model.UndoHistory().RedoCount(), 1);
  t.edit->SetReadOnly(false);
  EXPECT_TRUE(model.Undo());
  EXPECT_EQ(t.edit->Text(), u"");
}

// Steps fit only the text they were recorded against. When something other than a user change or
// an undo writes a different text, the old steps would be applied to a text they do not match, so
// the history has to go.
TEST(EditUndoTest, TextThatNoUserChangeWroteClearsTheHistory) {
  struct Case {
    const char* what;
    bool reformat;
    std::function<void(TEditTree&)> act;  // after typing "12 5" and one undo, "12 " left
    bool cleared;
  };
  const std::vector<Case> cases = {
      {"a program write", false, [](TEditTree& t) { t.edit->SetText(u"xyz"); }, true},
      {"an equal program write", false, [](TEditTree& t) { t.edit->SetText(u"12 "); }, false},
      {"a commit that keeps the text", false, [](TEditTree& t) { t.ui.Press(vk::Return); }, false},
      {"a commit that reformats the text", true, [](TEditTree& t) { t.ui.Press(vk::Return); }, true},
      {"a text stored without validation", false, [](TEditTree& t) { t.edit->Model()->SetTextWithoutValidation(u"7"); },
       true},
      {"a handler that rewrites a typed text", false,
       [](TEditTree& t) {
         // Replaces the tree's logging handler and writes from inside the event of the typed 4.
         // The write raises the event again, but the second SetText finds "0" already there and
         // does nothing, so the nesting ends.
         t.edit->OnChangeTracking = [&t](TObject*) { t.edit->SetText(u"0"); };
         t.ui.Type(u"4");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEditTree t(c.reformat);
    t.edit->SetAutoSelect(false);
    t.Focus();
    // Two steps, "12 " and "5". The undo that follows leaves one on each side. In the reformatting
    // row Return then turns "12 " into "+1.2 ", a text no key wrote.
    t.ui.Type(u"12 5");
    PressUndo(t);
    ASSERT_EQ(t.edit->Text(), u"12 ");
    c.act(t);
    TCustomEditModel& model = *t.edit->Model();
    // Cleared means that both sides are empty; one step left on either side makes this false.
    EXPECT_EQ(!model.CanUndo() && !model.CanRedo(), c.cleared);
  }
}

TEST(EditUndoTest, AnUndoTheValidationRewritesClearsTheHistory) {
  TEditTree t;
  t.Focus();
  t.ui.Type(u"ab cd");
  // Installed after the typing, so it first meets the text that undo proposes: "ab " has three
  // characters and is replaced by "0".
  t.edit->OnValidating = [](TObject*, String& text) {
    if (text.size() < 4) text = u"0";
  };
  PressUndo(t);
  EXPECT_EQ(t.edit->Text(), u"0");
  // The stored text is now neither the one before the step nor the one after it, so no step on
  // either side can be applied to it.
  EXPECT_FALSE(t.edit->Model()->CanUndo());
  EXPECT_FALSE(t.edit->Model()->CanRedo()) << "the step undone does not fit \"0\" either";
}

// Undo and redo go through the same events as typing: Tracking and OnTyping at once, the Change
// only when the edit commits.
TEST(EditUndoTest, UndoIsAUserChange) {
  TEditTree t;
  t.edit->SetText(u"ab");
  int typing = 0;
  // Filled inside the handler, to catch the state the model shows while its events run.
  bool typingFlag = false, canRedo = false;
  t.edit->OnTyping = [&](TObject*) {
    ++typing;
    typingFlag = t.edit->Model()->Typing();
    canRedo = t.edit->Model()->CanRedo();
  };
  t.Focus();
  t.ui.Press(vk::End);
  t.ui.Type(u"c");
  EXPECT_TRUE(t.edit->Model()->CanUndo());
  t.log.clear();
  // The typed c has been counted already; from here on the count is that of undo and redo.
  typing = 0;
  PressUndo(t);
  EXPECT_EQ(t.log, TLog{"Tracking:ab"});
  EXPECT_EQ(typing, 1);
  EXPECT_TRUE(typingFlag);
  EXPECT_TRUE(canRedo) << "the step is on the redo side when the events run";
  t.ui.Press(Word(u'Y'), kUndoCtrl);
  EXPECT_EQ(typing, 2);
  t.ui.Tab();
  EXPECT_EQ(t.log, (TLog{"Tracking:ab", "Tracking:abc", "Change:abc", "Exit"})) << "the commit follows on leaving";
}

// --- Mouse -------------------------------------------------------------------------------------

class EditMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.edit->SetText(u"hello world");
    presentation = dynamic_cast<TStyledEdit*>(t.edit->Presentation());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointer
    // without checking it again.
    ASSERT_NE(presentation, nullptr);
  }
  // A point on the text's middle line at `x` (local units of the edit).
  TPointF At(float x) { return {x, t.edit->Height() / 2}; }
  // Press, Move and Release go to the root one by one, in absolute coordinates, so a test can stop
  // in the middle of a drag or leave the edit with it.
  void Press(TPointF local, TShiftState shift = {}) {
    t.root->HandleMouseDown(TMouseButton::mbLeft, shift, t.edit->LocalToAbsolute(local));
  }
  // Reports the left button as held, which is what makes the move part of a drag.
  void Move(TPointF local) { t.root->HandleMouseMove({ssLeft}, t.edit->LocalToAbsolute(local)); }
  void Release(TPointF local) { t.root->HandleMouseUp(TMouseButton::mbLeft, {}, t.edit->LocalToAbsolute(local)); }

  TEditTree t;
  TStyledEdit* presentation = nullptr;
};

TEST_F(EditMouseTest, AClickPlacesTheCaretNearTheClick) {
  const TRectF text = presentation->TextRect();
  // Three units from the right edge is far beyond the end of this short text.
  t.ui.Click(*t.edit, At(t.edit->Width() - 3));
  EXPECT_EQ(t.ui.Focused(), t.edit);
  EXPECT_EQ(t.edit->CaretPosition(), 11) << "right of the text: the end";
  EXPECT_EQ(t.edit->SelLength(), 0) << "the click replaces what AutoSelect selected";

  t.ui.Click(*t.edit, At(1));
  EXPECT_EQ(t.edit->CaretPosition(), 0) << "left of the text: the start";

  // Further right, further on.
  t.ui.Click(*t.edit, At(text.Left + text.Width() * 0.3f));
  // The positions at 30 and 70 per cent are compared with each other and with both ends, not with
  // exact numbers, which would depend on the font.
  const int left = t.edit->CaretPosition();
  t.ui.Click(*t.edit, At(text.Left + text.Width() * 0.7f));
  const int right = t.edit->CaretPosition();
  EXPECT_GT(left, 0);
  EXPECT_LT(left, right);
  EXPECT_LT(right, 11);
}

TEST_F(EditMouseTest, ADragSelectsFromThePress) {
  const TRectF text = presentation->TextRect();
  const TPointF middle = At(text.Left + text.Width() / 2);
  Press(middle);
  // Takes the anchor from the edit instead of working out a character index, so the checks hold
  // for other glyph widths too.
  const int pressed = t.edit->CaretPosition();
  Move(At(t.edit->Width() + 40));  // beyond the edit: the captured drag goes on
  Release(At(t.edit->Width() + 40));
  // The press point stays the fixed end, and the selection runs from there to the end of the 11
  // characters.
  EXPECT_EQ(t.edit->SelStart(), pressed);
  EXPECT_EQ(t.edit->SelLength(), 11 - pressed);
  EXPECT_EQ(t.edit->CaretPosition(), 11);

  // A move without the button held selects nothing more.
  t.root->HandleMouseMove({}, t.edit->LocalToAbsolute(At(1)));
  EXPECT_EQ(t.edit->SelLength(), 11 - pressed);

  // Dragging back over the press point turns the selection around it.
  t.ui.Settle();
  t.ui.Platform().Advance(1000);  // no double click
  // Presses the same point again, so the caret lands on `pressed` once more and the drag to the
  // left has to select the part before it.
  Press(middle);
  Move(At(1));
  Release(At(1));
  EXPECT_EQ(t.edit->SelStart(), 0);
  EXPECT_EQ(t.edit->SelLength(), pressed);
  EXPECT_EQ(t.edit->CaretPosition(), 0);
}

TEST_F(EditMouseTest, ShiftPressExtendsTheSelection) {
  t.ui.Click(*t.edit, At(1));
  // Moves the clock on, so the next press does not make a double click with the click before.
  t.ui.Platform().Advance(1000);
  // The click left the caret at 0. With Shift that stays the anchor, and the press at the far
  // right carries the selection to 11.
  Press(At(t.edit->Width() - 3), {ssShift});
  Release(At(t.edit->Width() - 3));
  EXPECT_EQ(t.edit->SelStart(), 0);
  EXPECT_EQ(t.edit->SelLength(), 11);
}

TEST_F(EditMouseTest, ADoubleClickSelectsAWord) {
  const TRectF text = presentation->TextRect();
  // Three units in from either end of the text lies within its last or first word.
  t.ui.DoubleClick(*t.edit, At(text.Right - 3));
  EXPECT_EQ(t.edit->SelText(), u"world");
  t.ui.DoubleClick(*t.edit, At(text.Left + 3));
  EXPECT_EQ(t.edit->SelText(), u"hello");
}

TEST_F(EditMouseTest, LongTextScrollsToKeepTheCaretInView) {
  t.Focus();
  // Makes sure the typing replaces the old text, so the edit holds just the 60 letters.
  t.edit->SelectAll();
  t.ui.Type(String(60, u'm'));
  const TRectF content = t.edit->ContentRect();
  EXPECT_GT(presentation->ScrollOffset(), 0);
  const TRectF caret = presentation->CaretRect();
  EXPECT_GE(caret.Left, content.Left);
  EXPECT_LE(caret.Right, content.Right);
  // Shows that the text really is wider than the field; without that the scrolling checks would
  // prove little.
  EXPECT_GT(presentation->TextRect().Width(), content.Width());

  t.ui.Press(vk::Home);
  EXPECT_EQ(presentation->ScrollOffset(), 0);
  EXPECT_GE(presentation->CaretRect().Left, content.Left);

  t.ui.Press(vk::End);
  EXPECT_GT(presentation->ScrollOffset(), 0);
  EXPECT_LE(presentation->CaretRect().Right, content.Right);
  // The caret follows the presentation's caret rectangle in the edit's units.
  EXPECT_FLOAT_EQ(t.edit->Caret().Pos().X, presentation->CaretRect().Left);

  t.edit->SetText(u"short");
  EXPECT_EQ(presentation->ScrollOffset(), 0) << "text that fits does not scroll";
}

// A text far longer than the field (laid out in pieces): clicks land the caret where they were,
// typing at the end keeps it in view.
TEST_F(EditMouseTest, AVeryLongTextKeepsClicksCaretAndTypingTogether) {
  // Grows by 37 characters at a time until it has at least 3000, which takes 82 copies and gives
  // 3034.
  String text;
  while (text.size() < 3000) text += u"Sphere -2.25 Cylinder +0.50 Axis 175 ";
  t.edit->SetText(text);
  t.Focus();
  t.ui.Press(vk::End);
  const TRectF content = t.edit->ContentRect();
  // The first round clicks with the text scrolled to its end, the second with it scrolled to its
  // start, where the Home at the foot of the loop left it.
  for (int round = 0; round < 2; ++round) {
    for (const float share : {0.1f, 0.37f, 0.5f, 0.83f}) {
      const float x = content.Left + content.Width() * share;
      t.ui.Click(*t.edit, At(x));
      // The caret must stand where the click was, so placing it may not scroll the text away under
      // the mouse.
      const TRectF caret = presentation->CaretRect();
      EXPECT_NEAR(caret.Left, x, 5) << share << ": within half a character of the click";
      // At the end of the 3034 characters the field shows only the last of them, hence a position
      // above 2900; in the second round it just has to be past the start.
      EXPECT_GT(t.edit->CaretPosition(), round == 0 ? 2900 : 0);
    }
    t.ui.Press(vk::Home);
    EXPECT_EQ(presentation->ScrollOffset(), 0);
  }
  t.ui.Press(vk::End);
  t.ui.Type(u"77");
  EXPECT_EQ(t.edit->Text(), text + u"77");
  EXPECT_EQ(t.edit->CaretPosition(), int(text.size()) + 2);
  EXPECT_LE(presentation->CaretRect().Right, content.Right);
  // Together with the check before, this pins the caret to the last 12 units of the content area:
  // the text scrolls as far as needed and not much further.
  EXPECT_GE(presentation->CaretRect().Left, content.Right - 12) << "at the end of the field";
}

// --- Caret and flasher -------------------------------------------------------------------------

TEST(EditCaretTest, TheCaretShowsWhileTheEditIsFocusedAndEditable) {
  TEditTree t;
  t.Focus();
  TControl* flasher = t.edit->Caret().Flasher();
  ASSERT_NE(flasher, nullptr);
  EXPECT_TRUE(Supports<IFlasher>(flasher)) << "the default flasher answers the marker";
  EXPECT_FALSE(Supports<IFlasher>(t.edit));
  EXPECT_EQ(flasher->Parent(), t.edit);
  // The flasher lies over the edit's text, so it must let the mouse through to the edit.
  EXPECT_FALSE(flasher->HitTest());
  EXPECT_FALSE(flasher->Stored());
  EXPECT_TRUE(flasher->Visible());
  EXPECT_TRUE(t.edit->Caret().Displayed());

  // The focus stays while this is switched, so the flasher follows the setting at once and not
  // just when the focus changes.
  t.edit->SetReadOnly(true);
  EXPECT_TRUE(t.edit->Caret().ReadOnly());
  EXPECT_FALSE(flasher->Visible()) << "a read-only edit shows no caret";
  t.edit->SetReadOnly(false);
  EXPECT_TRUE(flasher->Visible());

  t.ui.Tab();
  EXPECT_FALSE(flasher->Visible());
  EXPECT_FALSE(t.edit->Caret().Displayed());
}

TEST(EditCaretTest, TheDefaultFlasherBlinksAndEveryEditShowsItAgain) {
  TEditTree t;
  // Copies the metrics, changes the blink time alone and writes them back before the focus makes
  // the caret appear.
  TSystemMetrics metrics = t.ui.Platform().Metrics();
  metrics.CaretBlinkTimeMs = 500;
  t.ui.Platform().SetMetrics(metrics);
  t.Focus();
  auto* flasher = dynamic_cast<TCaretRectangle*>(t.edit->Caret().Flasher());
  ASSERT_NE(flasher, nullptr);
  EXPECT_TRUE(flasher->BlinkOn());
  t.edit->Caret().UpdateFlasher();  // the focus animation took time: the phase starts now
  // One millisecond short of the 500 of the first phase, so the caret is still on; 2 more make 501
  // and turn it off.
  t.ui.Advance(499);
  EXPECT_TRUE(flasher->BlinkOn());
  t.ui.Advance(2);
  EXPECT_FALSE(flasher->BlinkOn());
  // A key starts the phase anew, so the next change is due 500 ms from here; the 501 below goes
  // just past it.
  t.ui.Type(u"a");
  EXPECT_TRUE(flasher->BlinkOn()) << "typing shows the caret";
  t.ui.Advance(501);
  EXPECT_FALSE(flasher->BlinkOn());
  t.ui.Press(vk::Delete);  // at the end: nothing changes, the caret shows all the same
  EXPECT_TRUE(flasher->BlinkOn());
  t.ui.Advance(501);
  EXPECT_FALSE(flasher->BlinkOn());
  // Makes 1001 ms since the key: on until 500, off until 1000, then on again.
  t.ui.Advance(500);
  EXPECT_TRUE(flasher->BlinkOn()) << "on again after the off phase";

  t.edit->Caret().SetInterval(0);
  t.ui.Type(u"b");
  t.ui.Advance(5000);
  EXPECT_TRUE(flasher->BlinkOn()) << "a caret without interval is steady";
}

TEST(EditCaretTest, ARegisteredFactoryMakesTheFlasher) {
  TCaret* asked = nullptr;
  // The factory is shared by all carets and its lambda refers to a local variable, so it has to be
  // taken back before the test returns.
  TCaret::SetFlasherFactory([&](TCaret& caret) -> TControl* {
    asked = &caret;
    // Made without owner, parent or position; the checks below show that the caret itself supplies
    // the parent and the position and turns hit testing off.
    auto* flasher = Create<TControl>(nullptr);
    flasher->SetTagString(u"mine");
    return flasher;
  });
  {
    TEditTree t;
    t.Focus();
    EXPECT_EQ(asked, &t.edit->Caret());
    TControl* flasher = t.edit->Caret().Flasher();
    ASSERT_NE(flasher, nullptr);
    EXPECT_EQ(flasher->TagString(), u"mine");
    EXPECT_EQ(flasher->Parent(), t.edit);
    EXPECT_EQ(flasher->BoundsRect().TopLeft(), t.edit->Caret().Pos());
    EXPECT_FALSE(flasher->HitTest());
  }
  // Runs after the block has freed the tree, so later tests get the default flasher.
  TCaret::SetFlasherFactory(nullptr);
  EXPECT_FALSE(TCaret::FlasherFactory());
}

TEST(EditCaretTest, TheCaretStandsAtTheCaretPosition) {
  TEditTree t;
  t.edit->SetText(u"abc");
  t.Focus();
  // A reference to the live caret, which moves with each key; that is why the two positions are
  // copied into floats as they are reached.
  const TCaret& caret = t.edit->Caret();
  const TRectF content = t.edit->ContentRect();
  t.ui.Press(vk::Home);
  const float atStart = caret.Pos().X;
  t.ui.Press(vk::End);
  const float atEnd = caret.Pos().X;
  EXPECT_NEAR(atStart, content.Left, 1);
  EXPECT_GT(atEnd, atStart);
  EXPECT_GT(caret.Size().Height(), 8);
  // Allows one unit for rounding; the caret may otherwise be no taller than the content area.
  EXPECT_LE(caret.Size().Height(), content.Height() + 1);
  EXPECT_EQ(caret.Size().Width(), TCaret::DefaultWidth);
}

}  // namespace
