// The framework's edit: a field's life as tables of input sequences with the text, issues and
// events they leave (typing, leaving, Escape, program writes, keypad steps, the main keyboard's
// signs), the key filters as the edit applies them, the arrow-key rule, Insert in a time field,
// Ctrl+Enter, the editable and read-only state, the sign colour, the interfaces and a failing exit.
#include "fmx/base/uTifmxEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "base/utils/bUtils.h"
#include "platform/rtl/SysRtti.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using fmx::TShiftState;
namespace vk = fmx::vk;
using TLog = std::vector<std::string>;

// Fixture with two edits in one root. edit is under test and its handlers write to log, while next
// is only where the focus goes when a case leaves edit. Tests prepare edit with Field, send keys
// through ui, then compare the text, the issues and the log.
class TifmxEditTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    // The calculator window's cylinder format.
    savedCylinderFormat = CylinderDisplayFormat;
    // A global that outlives the test, so TearDown must put the old value back. The sections
    // between semicolons are for positive, negative and zero values.
    CylinderDisplayFormat = u"\"+\"0.00;\"-\"0.00;Sph";
    root->SetClientSize({320, 200});
    edit = Add(16);
    next = Add(100);
    // The handlers log the text as it stands when the event fires, so the log shows the order of
    // events and also which text each one saw, such as "Tracking:125" before "Tracking:+1.25".
    edit->OnChangeTracking = [this](TObject*) { log.push_back("Tracking:" + ToUtf8(edit->Text())); };
    edit->OnChange = [this](TObject*) { log.push_back("Change:" + ToUtf8(edit->Text())); };
    edit->OnExit = [this](TObject*) { log.push_back("Exit"); };
    ui->Settle();
  }

  void TearDown() override {
    // Without this, tests that run later in the same process would format with this fixture's
    // cylinder format.
    CylinderDisplayFormat = savedCylinderFormat;
    TFrameworkUiTest::TearDown();
  }

  TifmxEdit* Add(float y) {
    auto* e = Create<TifmxEdit>(root.get());
    e->SetBounds(16, y, 200, 40);
    e->SetParent(root.get());
    // A new edit is read-only and would ignore the typing these tests rely on.
    e->SetReadOnly(false);
    return e;
  }

  // The field's format and filter, its value written by the program, then the focus in it.
  void Field(TFmtType fmt, TFilterType filter, const String& value = {}) {
    // The format goes in before the value because a program write is formatted at once: "90" in an
    // axis field becomes "090". The focus comes after the value, so that this text is what Escape
    // restores. Entering selects the text, so the first typed character replaces it.
    edit->SetiFMTType(fmt);
    edit->iFilter()->SetFilterType(filter);
    edit->SetiValue(value);
    edit->SetFocus();
    ui->Settle();
    // Must come last: the write of the initial value raises events of its own, which would
    // otherwise stand at the head of the expected list.
    log.clear();
  }

  // Sends the key together with its sign character, so that a field which does not step still has
  // a character to type. A key other than vk::Add is sent with a minus.
  void Keypad(fmx::Word key) { ui->Press(key, {}, key == vk::Add ? u'+' : u'-', true); }

  // Joins the messages with "|" and gives an empty string when there are none, so one comparison
  // checks the messages, their number and their order.
  std::string Issues() const {
    std::string s;
    for (const TiValidationIssue& issue : edit->Model()->Validation().IssuesUntracked())
      s += (s.empty() ? "" : "|") + ToUtf8(issue.Message);
    return s;
  }

  TifmxEdit* edit = nullptr;
  TifmxEdit* next = nullptr;
  // Holds the events of edit only, since next has no handlers.
  TLog log;
  String savedCylinderFormat;
};

// --- A field's life --------------------------------------------------------------------------------

TEST_F(TifmxEditTest, InputSequencesLeaveTheseTextsIssuesAndEvents) {
  // input runs after Field has set the focus and cleared the log. events is compared as a whole,
  // so an extra or missing event fails the case just as a wrong one does.
  struct Case {
    const char* name;
    TFmtType fmt;
    TFilterType filter;
    String initial;
    std::function<void()> input;
    String text;
    std::string issues;
    TLog events;
  };
  // A sphere typed without a point is read as hundredths: 125 becomes +1.25 and -275 becomes
  // -2.75. The value must be a multiple of 0.125, so 1.25 (10 steps) passes and 1.1 (8.8 steps)
  // does not. When leaving reformats the text, a further Tracking comes first, then one Change,
  // then Exit.
  const std::vector<Case> cases = {
      {"a sphere typed and left is reformatted before OnExit", fmtSPHERE, filterSphere, u"",
       [this] { ui->Type(u"125"), ui->Tab(); }, u"+1.25", "",
       {"Tracking:1", "Tracking:12", "Tracking:125", "Tracking:+1.25", "Change:+1.25", "Exit"}},
      {"an invalid sphere stays as typed with its message", fmtSPHERE, filterSphere, u"",
       [this] { ui->Type(u"1.1"), ui->Tab(); }, u"1.1", "Invalid Sphere - Not a Multiple of 1/8",
       {"Tracking:1", "Tracking:1.", "Tracking:1.1", "Change:1.1", "Exit"}},
      {"the issue goes as soon as the text passes while typing", fmtSPHERE, filterSphere, u"",
       [this] {
         // End drops the selection made on entry, so Back removes just the last character and
         // leaves "1." for the "25" that follows. The field is not left a second time, so the log
         // ends with Tracking, without another Change or Exit.
         ui->Type(u"1.1"), ui->Tab(), edit->SetFocus(), ui->Press(vk::End), ui->Press(vk::Back);
         ui->Type(u"25");
       },
       u"1.25", "",
       {"Tracking:1", "Tracking:1.", "Tracking:1.1", "Change:1.1", "Exit", "Tracking:1.", "Tracking:1.2",
        "Tracking:1.25"}},
      {"a clean text gains no issue while typing", fmtAXIS, filterAxis, u"",
       [this] { ui->Type(u"200"); }, u"200", "", {"Tracking:2", "Tracking:20", "Tracking:200"}},
      {"Escape restores the value on entry", fmtSPHERE, filterSphere, u"+1.25",
       [this] { ui->Type(u"3"), ui->Press(vk::Escape), ui->Tab(); }, u"+1.25", "",
       {"Tracking:3", "Tracking:+1.25", "Change:+1.25", "Exit"}},
      {"leaving an unchanged field validates nothing", fmtSPHERE, filterSphere, u"+1.25",
       [this] { ui->Tab(); }, u"+1.25", "", {"Exit"}},
      {"a program write of a valid value is formatted at once", fmtSPHERE, filterSphere, u"",
       [this] { edit->SetiValue(u"-275"); }, u"-2.75", "",
       {"Tracking:-275", "Tracking:-2.75", "Change:-2.75"}},
      {"a program write of an invalid value stays with its message", fmtAXIS, filterAxis, u"",
       [this] { edit->SetiValue(u"200"); }, u"200", "Invalid Axis",
       {"Tracking:200", "Change:200"}},
      {"a program write into a read-only field is kept as written", fmtSPHERE, filterSphere, u"",
       [this] { edit->SetReadOnly(true), edit->SetiValue(u"125"); }, u"125", "",
       {"Tracking:125", "Change:125"}},
      {"with ValidateOnExit off a changed field is left unformatted and clean", fmtSPHERE, filterSphere, u"",
       [this] { edit->SetiValidateOnExit(false), ui->Type(u"1.13"), ui->Tab(); }, u"1.13", "",
       {"Tracking:1", "Tracking:1.", "Tracking:1.1", "Tracking:1.13", "Change:1.13", "Exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field(c.fmt, c.filter, c.initial);
    c.input();
    // Pending work is finished before the checks, so they see the state the field comes to rest
    // in.
    ui->Settle();
    EXPECT_EQ(ToUtf8(edit->Text()), ToUtf8(c.text));
    EXPECT_EQ(Issues(), c.issues);
    EXPECT_EQ(log, c.events);
    // The next case starts clean.
    edit->SetReadOnly(false);
    // One case turns this off, and the edit is shared by the whole table.
    edit->SetiValidateOnExit(true);
    // The order matters. Leaving a field that still holds a bad text, such as the typed 200 in the
    // axis case, can validate it and add an issue, so the focus goes first, then the value, and
    // the issues are cleared last. Field clears the log for the next case.
    next->SetFocus();
    edit->SetiValue(u"");
    edit->Model()->Validation().IssuesUntracked().Clear();
  }
}

// Only the keypad's own Add and Subtract step, and only in the formats with a step that are not
// typed with a sign; the step selects the whole new value. The main keyboard's signs always type,
// whatever the keypad did before.
TEST_F(TifmxEditTest, KeypadStepsAndMainKeyboardSigns) {
  // allSelected is what tells a step from typing: a step leaves the whole new value selected,
  // while a typed sign replaces the text and leaves the caret behind it.
  struct Case {
    const char* name;
    TFmtType fmt;
    TFilterType filter;
    String initial;
    std::function<void()> input;
    String text;
    bool allSelected;
    std::string issues;
  };
  // The axis steps by 1 and the negative cylinder by 0.25, so -1.25 goes to -1.00 or -1.50. The
  // axis range is not symmetric: down from 1 wraps to 180, but up from 180 gives 181 with its
  // issue at once. In the mixed cases the step selects the new value, so the sign typed next
  // replaces all of it. The last case changes the format to text but keeps the axis filter, which
  // then drops the plus.
  const std::vector<Case> cases = {
      {"axis up", fmtAXIS, filterAxis, u"90", [this] { Keypad(vk::Add); }, u"091", true, ""},
      {"axis down", fmtAXIS, filterAxis, u"90", [this] { Keypad(vk::Subtract); }, u"089", true, ""},
      {"axis down from 1 wraps to 180", fmtAXIS, filterAxis, u"1", [this] { Keypad(vk::Subtract); },
       u"180", true, ""},
      {"axis up from 180 leaves the range", fmtAXIS, filterAxis, u"180", [this] { Keypad(vk::Add); },
       u"181", true, "Invalid Axis"},
      {"negative cylinder up", fmtCYLNEG, filterCYL, u"-1.25", [this] { Keypad(vk::Add); }, u"-1.00",
       true, ""},
      {"negative cylinder down", fmtCYLNEG, filterCYL, u"-1.25", [this] { Keypad(vk::Subtract); },
       u"-1.50", true, ""},
      {"the keypad sign types in a sphere", fmtSPHERE, filterSphere, u"+1.25",
       [this] { Keypad(vk::Add); }, u"+", false, ""},
      {"the keypad sign types in a cylinder", fmtCYL, filterCYL, u"-1.25",
       [this] { Keypad(vk::Subtract); }, u"-", false, ""},
      {"nothing steps without a step", fmtF2, filterNumeric, u"1.00", [this] { Keypad(vk::Add); },
       u"+", false, ""},
      {"main keyboard plus types after keypad presses", fmtCYLNEG, filterCYL, u"-1.25",
       [this] { Keypad(vk::Add), ui->Type(u"+"); }, u"+", false, ""},
      {"main keyboard minus types in an axis field", fmtAXIS, filterAxis, u"90",
       [this] { Keypad(vk::Subtract), ui->Type(u"-"); }, u"-", false, ""},
      {"the filter still applies to the keypad sign", fmtAXIS, filterAxis, u"",
       [this] { edit->SetiFMTType(fmtTEXT), Keypad(vk::Add); }, u"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field(c.fmt, c.filter, c.initial);
    c.input();
    ui->Settle();
    EXPECT_EQ(ToUtf8(edit->Text()), ToUtf8(c.text));
    // The test for empty is needed because an empty text has a selection length of 0 equal to its
    // size, and would count as fully selected in the last case.
    EXPECT_EQ(edit->SelLength() == int(edit->Text().size()) && !edit->Text().empty(), c.allSelected);
    EXPECT_EQ(Issues(), c.issues);
    // Leaving may validate a lone sign and add an issue, so the issues are cleared only after the
    // focus has moved. It also makes the SetFocus in the next Field a real entry.
    next->SetFocus();
    edit->Model()->Validation().IssuesUntracked().Clear();
  }
}

// What a key filter rejects never reaches the text, and raises no change.
TEST_F(TifmxEditTest, TheKeyFilterDropsRejectedCharacters) {
  // typed is sent character by character and text is what should remain. It is compared while the
  // field still has the focus, so formatting on exit plays no part.
  struct Case {
    TFilterType filter;
    String typed;
    String text;
  };
  // The filters judge single characters, not the whole text, which is why the numeric filter lets
  // "1.5-+" through although it is no number. Even filterNone has a limit: U+00E9 is 233 and fits
  // in a byte, U+20AC is 8364 and is dropped.
  const Case cases[] = {
      {filterNone, u"a\u00e9\u20acb", u"a\u00e9b"},  // nothing beyond one byte
      {filterAlpha, u"a1b-C", u"abC"},
      {filterNumeric, u"1a.5-+e", u"1.5-+"},
      {filterAlphaNum, u"a1.-,x", u"a1.-x"},
      {filterInteger, u"-1.5", u"-15"},
      {filterNatural, u"-12.", u"12"},
      {filterSphere, u"Plano9xz", u"Plano9"},
      {filterCYL, u"+1.25Dsx", u"+1.25Ds"},
      {filterPhora, u"3x4-+", u"3x4-"},
      {filterAxis, u"9+0.", u"90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(FilterTypeIdent(c.filter)));
    Field(fmtTEXT, c.filter);
    ui->Type(c.typed);
    EXPECT_EQ(ToUtf8(edit->Text()), ToUtf8(c.text));
    // Typing raises only Tracking, so the log grows by one for each character let in: "1a.5-+e"
    // sends seven and logs five.
    EXPECT_EQ(log.size(), c.text.size()) << "one change per accepted character";
    next->SetFocus();
  }
  // The allow list adds characters; inverted, it takes them away.
  Field(fmtTEXT, filterNatural);
  // The slash now passes along with the digits, while the letter is still dropped.
  edit->iFilter()->SetAllowList(u"/");
  ui->Type(u"1/2a");
  EXPECT_EQ(ToUtf8(edit->Text()), "1/2");
  next->SetFocus();
  Field(fmtTEXT, filterNatural);
  edit->iFilter()->SetAllowList(u"5");
  // With the list inverted, 5 is refused although the natural filter would accept it, so 4567
  // leaves 467.
  edit->iFilter()->SetInvertList(true);
  ui->Type(u"4567");
  EXPECT_EQ(ToUtf8(edit->Text()), "467");
}

// --- Keys beyond typing ------------------------------------------------------------------------------

TEST_F(TifmxEditTest, LeftAndRightCollapseASelectionToItsEnds) {
  struct Case {
    const char* name;
    fmx::Word key;
    TShiftState shift;
    int caret, selStart, selLength;
  };
  // The selection runs from 3 to 7 with the caret at 7. Left goes to its start and Right to its
  // end, without a further step. Ctrl+Left also stops at 3, where a jump by word would reach 0, as
  // the text is one word. Shift+Left moves only the caret, from 7 to 6, and leaves three
  // characters selected.
  const Case cases[] = {
      {"Left", vk::Left, {}, 3, 3, 0},
      {"Right", vk::Right, {}, 7, 7, 0},
      {"Ctrl+Left", vk::Left, {fmx::ssCtrl}, 3, 3, 0},
      {"Shift+Left extends as the platform does", vk::Left, {fmx::ssShift}, 6, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field(fmtTEXT, filterNone, u"abcdefgh");
    // The arguments are the start and the end, not a start and a length, so four characters are
    // selected.
    edit->Model()->SetSelection(3, 7);
    ui->Press(c.key, c.shift);
    EXPECT_EQ(edit->CaretPosition(), c.caret);
    EXPECT_EQ(edit->SelStart(), c.selStart);
    EXPECT_EQ(edit->SelLength(), c.selLength);
  }
}

TEST_F(TifmxEditTest, InsertFillsAnEmptyTimeFieldWithTheTime) {
  Field(fmtTIME, filterNone);
  ui->Press(vk::Insert);
  // The text depends on when the test runs, so only its shape is compared: a two-digit hour, the
  // minutes and AM or PM.
  EXPECT_TRUE(std::regex_match(ToUtf8(edit->Text()), std::regex("[01][0-9]:[0-5][0-9] (AM|PM)"))) << ToUtf8(edit->Text());
  // Not in a field that holds text, nor in another format.
  Field(fmtTIME, filterNone, u"10:00 AM");
  // Read back after Field, so the comparison does not depend on how the format writes the initial
  // time.
  const String before = edit->Text();
  // Drops the selection, so the case covers Insert with the caret behind existing text.
  ui->Press(vk::End);
  ui->Press(vk::Insert);
  EXPECT_EQ(edit->Text(), before);
  Field(fmtTEXT, filterNone);
  ui->Press(vk::Insert);
  EXPECT_EQ(edit->Text(), u"");
}

TEST_F(TifmxEditTest, CtrlEnterKeepsAnAutoCapitalisingFieldAsTypedUntilEnteredAgain) {
  Field(fmtAUTOCAP, filterNone);
  ui->Type(u"mac donald");
  ui->Press(vk::Return, {fmx::ssCtrl});
  ui->Tab();
  const String asTyped = edit->Text();
  // Ctrl+Enter makes the following exit skip the capitals, so the text stays exactly as typed.
  EXPECT_EQ(ToUtf8(asTyped), "mac donald");

  // Starts over with an empty value and a new entry: the exception made by Ctrl+Enter must not
  // outlast the visit in which it was pressed.
  Field(fmtAUTOCAP, filterNone);
  ui->Type(u"mac donald");
  ui->Tab();
  EXPECT_NE(edit->Text(), asTyped) << "entering again capitalises as usual";
}

// --- State ------------------------------------------------------------------------------------------

TEST_F(TifmxEditTest, EditableAndReadOnlyAreOneState) {
  // Made with Create and not with Add, because Add turns read-only off and would hide the state at
  // birth.
  auto* fresh = Create<TifmxEdit>(root.get());
  EXPECT_TRUE(fresh->ReadOnly()) << "a new edit is read-only";
  EXPECT_FALSE(fresh->iBase()->GetEditable());
  fresh->iBase()->SetEditable(true);
  EXPECT_FALSE(fresh->ReadOnly());

  fresh->SetiFMTType(fmtAXIS);
  // The field has to be editable here. A write into a read-only field is kept as written and would
  // give no issue for the later step to clear.
  fresh->SetiValue(u"200");
  EXPECT_EQ(fresh->ValidationIssues().Count(), 1);
  fresh->SetReadOnly(true);
  EXPECT_FALSE(fresh->iBase()->GetEditable());
  EXPECT_EQ(fresh->ValidationIssues().Count(), 0) << "turning read-only on clears the issues";

  // A read-only field takes no typing and no steps, and Escape does nothing special.
  Field(fmtAXIS, filterAxis, u"90");
  // Set after Field has written the value, so "90" is already formatted as "090" and that is the
  // text the keys must leave alone.
  edit->SetReadOnly(true);
  ui->Type(u"1");
  Keypad(vk::Add);
  ui->Press(vk::Escape);
  EXPECT_EQ(ToUtf8(edit->Text()), "090");
}

TEST_F(TifmxEditTest, AsNumberAndTheSignColour) {
  Field(fmtCYLNEG, filterCYL);
  // Taken while the field is empty, as the colour to expect when no sign colour applies.
  const fmx::TAlphaColor positive = edit->TextSettings().FontColor();
  struct Case {
    fmx::TAlphaColor negColor;
    double value;
    std::string text;
    fmx::TAlphaColor color;
  };
  // A negative colour of 0 means none: -1.5 then keeps the usual font colour.
  const Case cases[] = {
      {0xFFFF0000u, -1.5, "-1.50", 0xFFFF0000u},
      {0xFFFF0000u, -0.25, "-0.25", 0xFFFF0000u},
      {0, -1.5, "-1.50", positive},
  };
  for (const Case& c : cases) {
    // The colour is set before the number, so the write that follows already has to use it.
    edit->SetiNegColor(c.negColor);
    edit->SetAsNumber(c.value);
    EXPECT_EQ(ToUtf8(edit->Text()), c.text);
    EXPECT_DOUBLE_EQ(edit->AsNumber(), c.value);
    EXPECT_EQ(edit->TextSettings().FontColor(), c.color);
  }
  // An equal text is not written again.
  log.clear();
  // The last case left "-1.50" in the field, and -1.5 formats to the same text, so neither
  // Tracking nor Change may fire.
  edit->SetAsNumber(-1.5);
  EXPECT_TRUE(log.empty());
}

TEST_F(TifmxEditTest, TheEditAnswersTheFrameworksInterfaces) {
  // The queries start from a plain TObject pointer, as for a caller that does not know the edit's
  // class. Values written through an interface are then read through the edit, which shows that
  // both reach the same state.
  IPtr<IqarnFilter> filter;
  ASSERT_TRUE(Supports<IqarnFilter>(static_cast<TObject*>(edit), filter));
  filter->SetFilterType(filterAxis);
  EXPECT_EQ(edit->iFilter()->GetFilterType(), filterAxis) << "the model's edit common answers";
  IPtr<IqarnBase> base;
  ASSERT_TRUE(Supports<IqarnBase>(static_cast<TObject*>(edit), base));
  // The base's old value and the edit's initial value are one and the same.
  base->SetOldValue(u"old");
  EXPECT_EQ(edit->GetiInitialValue(), u"old");
  IPtr<IqarnGetiBase> getBase;
  ASSERT_TRUE(Supports<IqarnGetiBase>(static_cast<TObject*>(edit), getBase));
  EXPECT_EQ(getBase->GetiBase(), edit->iBase());
  IPtr<IiHasValidationIssues> issues;
  ASSERT_TRUE(Supports<IiHasValidationIssues>(static_cast<TObject*>(edit), issues));
  edit->SetTextPrompt(u"Axis");
  EXPECT_EQ(issues->GetValidationCaption(), u"Axis");
  IPtr<IiHasStyleOptions> options;
  ASSERT_TRUE(Supports<IiHasStyleOptions>(static_cast<TObject*>(edit), options));
  EXPECT_EQ(options->GetStyleOptions(), &edit->iStyleOptions());
  EXPECT_TRUE(Supports<IqarnValue>(static_cast<TObject*>(edit)));
  EXPECT_TRUE(Supports<IqarnInitialValue>(static_cast<TObject*>(edit)));
  EXPECT_TRUE(Supports<fmx::IReadOnly>(static_cast<TObject*>(edit)));

  // The character itself is not kept: '#' turns password mode on but reads back as '*', and 0
  // turns the mode off.
  edit->SetPasswordChar(u'#');
  EXPECT_TRUE(edit->Password());
  EXPECT_EQ(edit->GetPasswordChar(), u'*');
  edit->SetPasswordChar(0);
  EXPECT_FALSE(edit->Password());
  EXPECT_EQ(edit->GetDefaultSize(), (fmx::TSizeF{120, 40}));
}

// What a form design writes by name reaches the edit through its own setters.
TEST_F(TifmxEditTest, PublishedPropertiesReachTheEdit) {
  auto* fresh = Create<TifmxEdit>(root.get());
  // The order of the writes matters. The field must be editable and have its format before iValue
  // is written, or "90" would stay as written instead of becoming "090".
  ASSERT_TRUE(SetOrdProp(fresh, u"ReadOnly", 0));
  EXPECT_TRUE(fresh->iBase()->GetEditable()) << "ReadOnly and Editable are one state";
  ASSERT_TRUE(SetEnumProp(fresh, u"iFMTType", u"fmtAXIS"));
  EXPECT_EQ(fresh->GetiFMTType(), fmtAXIS);
  ASSERT_TRUE(SetStrProp(fresh, u"iValue", u"90"));
  EXPECT_EQ(fresh->Text(), u"090");
  EXPECT_EQ(GetObjectProp(fresh, u"iFilter"), fresh->iFilter());
  EXPECT_EQ(GetObjectProp(fresh, u"iStyleOptions"), &fresh->iStyleOptions());
  ASSERT_TRUE(SetOrdProp(fresh, u"Required", 1));
  EXPECT_TRUE(fresh->Required());
}

// --- A failing exit ----------------------------------------------------------------------------------

// Whatever step of leaving raises, the field still runs OnExit and loses its focused state, the
// focus moves on, and the error comes out of the move once it is complete. Entering again and
// leaving with the same invalid value complains again.
TEST_F(TifmxEditTest, AFailingExitStillLeavesTheFieldAndReportsTheError) {
  // arm installs the handler that raises. It is called after Field, so the preparation of the
  // field cannot set it off.
  struct Case {
    const char* name;
    std::function<void()> arm;
    String message;
  };
  const std::vector<Case> cases = {
      {"a validation handler that raises in the commit",
       [this] {
         edit->SetOnValidateIssues([](TObject*, const String&, TiValidationIssueList&) -> String {
           throw EiValidationException(u"Not here");
         });
       },
       u"Not here"},
      {"an OnExit handler that raises",
       [this] {
         edit->OnExit = [this](TObject*) {
           // Logs before it throws, so the check for "Exit" below also works for this case.
           log.push_back("Exit");
           throw EiValidationException(u"Not now");
         };
       },
       u"Not now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field(fmtTEXT, filterNone);
    c.arm();
    ui->Type(u"x");
    // The second round shows that a failed exit leaves the field able to be entered, changed and
    // left again, with the same error.
    for (int round = 0; round < 2; ++round) {
      log.clear();
      // The error has to come out of Tab itself, and the checks after it show that the move was
      // complete by then.
      EXPECT_EQ(ErrorText<EiValidationException>([&] { ui->Tab(); }), c.message);
      EXPECT_EQ(ui->Focused(), next);
      EXPECT_FALSE(edit->IsFocused());
      EXPECT_FALSE(edit->Caret().Shown()) << "the presentation heard that the focus left";
      EXPECT_NE(std::find(log.begin(), log.end(), "Exit"), log.end());
      // The same value again, changed, so the next exit commits it again.
      edit->SetFocus();
      // The text ends up as the same "x", but the field counts as changed. Without the edit the
      // next exit would have nothing to commit, and the validation handler would not run again.
      ui->Press(vk::End);
      ui->Press(vk::Back);
      ui->Type(u"x");
    }
    // Both handlers are put back before the focus moves: edit still has the focus and a changed
    // text, so leaving it with a raising handler in place would throw out of the test.
    edit->SetOnValidateIssues(nullptr);
    edit->OnExit = [this](TObject*) { log.push_back("Exit"); };
    next->SetFocus();
  }
}

}  // namespace
