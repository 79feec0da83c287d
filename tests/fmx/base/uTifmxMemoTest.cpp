// The framework's memo on a base form: Enter as Tab only when the unchanged text is all selected or
// the text ends with an empty line, leaving drops the empty lines at the end, Escape, the
// "Required" check and a read-only memo's silence, the commit on leaving, the floating label and
// the prompt message, the editable state from both sides, the selection state through text
// indexes, the interfaces, and the look in pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmx/base/uTifmxEdit.h"
#include "fmx/base/uTifmxMemo.Style.h"
#include "fmx/base/uTifmxMemo.h"
#include "fmx/base/uxfrmBase.h"
#include "tests/fmx/base/BaseFormTestSupport.h"

namespace fmxbase::test {
namespace {

namespace vk = fmx::vk;

// "frmMemo": a memo (200 x 120) and an edit after it in the tab order.
class TMemoForm : public TxfrmBase {
 public:
  using TxfrmBase::TxfrmBase;
  TifmxMemo* Memo = nullptr;
  TifmxEdit* Next = nullptr;

 protected:
  void DesignForm() override {
    SetName(u"frmMemo");
    SetClientSize(320, 240);
    Memo = Create<TifmxMemo>(this);
    Memo->SetName(u"memNotes");
    Memo->SetBounds(16, 16, 200, 120);
    Memo->SetTextPrompt(u"Notes");
    Memo->SetParent(this);
    Memo->SetReadOnly(false);
    Next = Create<TifmxEdit>(this);
    Next->SetName(u"edtNext");
    Next->SetBounds(16, 170, 200, 40);
    Next->SetParent(this);
    Next->SetReadOnly(false);
  }
};

class TifmxMemoTest : public TBaseFormTest {
 protected:
  void SetUp() override {
    TBaseFormTest::SetUp();
    form = MakeForm<TMemoForm>();
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
    memo = form->Memo;
    memo->OnChange = [this](TObject*) { changes.push_back(ToUtf8(memo->Text())); };
    ui->Settle();
  }
  void TearDown() override {
    ui.reset();
    TBaseFormTest::TearDown();
  }

  // The memo holds `text` and has just taken the focus.
  void Enter(const String& text) {
    form->Next->SetFocus();
    memo->SetiValue(text);
    memo->SetFocus();
    ui->Settle();
    changes.clear();
  }
  std::string Issues() const {
    std::string s;
    for (const TiValidationIssue& issue : memo->Model()->Validation().IssuesUntracked())
      s += (s.empty() ? "" : "|") + ToUtf8(issue.Message);
    return s;
  }
  TifmxStyledMemo& Look() { return *dynamic_cast<TifmxStyledMemo*>(memo->StyledPresentation()); }

  TMemoForm* form = nullptr;
  TifmxMemo* memo = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
  std::vector<std::string> changes;
};

// --- Enter, Escape and leaving ------------------------------------------------------------------------

TEST_F(TifmxMemoTest, EnterMovesOnOnlyWhenTheUserIsDone) {
  struct Case {
    const char* what;
    String text;
    std::function<void()> input;
    String textAfter;  // before leaving
    bool movedOn;
  };
  const std::vector<Case> cases = {
      {"entering selects all; Enter at once moves on", u"abc", [] {}, u"abc", true},
      {"an empty memo moves on at once", u"", [] {}, u"", true},
      {"after typing Enter breaks the line", u"abc", [this] { ui->Press(vk::End), ui->Type(u"d"); }, u"abcd\r\n",
       false},
      {"the caret moved off the selection: Enter breaks the line", u"abc", [this] { ui->Press(vk::Home); }, u"\r\nabc",
       false},
      {"a text that ends with an empty line moves on", u"abc",
       [this] { ui->Press(vk::End), ui->Press(vk::Return), ui->Press(vk::Return); }, u"abc\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(c.text);
    c.input();
    const String before = memo->Text();
    ui->Press(vk::Return);
    const bool movedOn = ui->Focused() != memo;
    EXPECT_EQ(movedOn, c.movedOn);
    if (movedOn) {
      EXPECT_EQ(ToUtf8(before), ToUtf8(c.textAfter)) << "moving on types nothing";
    } else {
      EXPECT_EQ(ToUtf8(memo->Text()), ToUtf8(c.textAfter));
    }
  }
}

TEST_F(TifmxMemoTest, LeavingDropsTheEmptyLinesAtTheEndAndCommitsOnce) {
  Enter(u"one");
  ui->Press(vk::End);
  ui->Press(vk::Return);
  ui->Type(u"two");
  ui->Press(vk::Return);
  ui->Press(vk::Return);
  ASSERT_EQ(memo->Text(), u"one\r\ntwo\r\n\r\n");
  ui->Press(vk::Return);  // on the empty last line: moves on
  EXPECT_EQ(ui->Focused(), form->Next);
  EXPECT_EQ(memo->Text(), u"one\r\ntwo");
  EXPECT_EQ(changes, (std::vector<std::string>{"one\r\ntwo\r\n\r\n", "one\r\ntwo"}));
  EXPECT_FALSE(memo->ModifiedSinceEntered());
  changes.clear();
  memo->SetFocus();
  ui->Tab();
  EXPECT_TRUE(changes.empty()) << "leaving unchanged commits nothing";
}

TEST_F(TifmxMemoTest, EscapeRestoresTheTextHeldAtEntry) {
  Enter(u"first\r\nsecond");
  ui->Press(vk::End, {fmx::ssCtrl});
  ui->Type(u" more");
  ui->Press(vk::Escape);
  EXPECT_EQ(memo->Text(), u"first\r\nsecond");
}

TEST_F(TifmxMemoTest, TheKeyFilterDropsRejectedCharacters) {
  memo->iFilter()->SetFilterType(filterNumeric);
  Enter(u"");
  ui->Type(u"1a2");
  EXPECT_EQ(memo->Text(), u"12");
}

// --- Validation ---------------------------------------------------------------------------------------

TEST_F(TifmxMemoTest, ARequiredMemoOfBlankLinesShowsRequiredAfterLeaving) {
  memo->SetRequired(true);
  Enter(u"");
  ui->Type(u" ");
  ui->Press(vk::Return);
  ui->Type(u" ");
  ui->Tab();
  EXPECT_EQ(Issues(), "Required");
  EXPECT_EQ(Look().Common().InfoLabel()->Text(), u"Required");
  EXPECT_TRUE(Look().Common().Info()->Visible());
  // Typing a word clears the issue as it is typed.
  memo->SetFocus();
  ui->Press(vk::End);
  ui->Type(u"x");
  EXPECT_EQ(Issues(), "");
  // A read-only memo clears its issues instead of validating.
  memo->SetiValue(u"");
  EXPECT_EQ(Issues(), "Required");
  memo->SetReadOnly(true);
  memo->Revalidate();
  EXPECT_EQ(Issues(), "");
}

TEST_F(TifmxMemoTest, TheValidationInterfaceAnswersForTheMemo) {
  IPtr<IiHasValidationIssues> validation;
  ASSERT_TRUE(memo->GetInterface(validation));
  EXPECT_EQ(validation->GetValidationCaption(), u"Notes");
  memo->SetRequired(true);
  validation->Revalidate();
  EXPECT_EQ(validation->GetValidationIssues().Count(), 1);
  IPtr<IqarnBase> base;
  IPtr<IqarnFilter> filter;
  EXPECT_TRUE(memo->GetInterface(base));
  EXPECT_TRUE(memo->GetInterface(filter));
  IPtr<IifmxHasAccessibleControlType> type;
  ASSERT_TRUE(memo->GetInterface(type));
  EXPECT_EQ(type->GetAccessibleControlType(), TifmxAccessibleControlType::Edit);
  // Generic, so without a GUID: reached by its type.
  auto* bindable = dynamic_cast<IiBindable<String>*>(memo);
  ASSERT_NE(bindable, nullptr);
  bindable->SetiTypedValue(u"typed");
  EXPECT_EQ(memo->Text(), u"typed");
}

// --- State ----------------------------------------------------------------------------------------------

TEST_F(TifmxMemoTest, ReadOnlyAndEditableAreOneStateFromTwoSides) {
  auto* fresh = Create<TifmxMemo>(form);
  fresh->SetParent(form);
  EXPECT_TRUE(fresh->ReadOnly()) << "a new memo is read-only";
  EXPECT_FALSE(fresh->iBase()->GetEditable());
  fresh->SetReadOnly(false);
  EXPECT_TRUE(fresh->iBase()->GetEditable());
  fresh->iBase()->SetEditable(false);
  EXPECT_TRUE(fresh->ReadOnly());
  EXPECT_TRUE(fresh->VerticallyResizable());
  EXPECT_TRUE(fresh->TextSettings().WordWrap());
  EXPECT_EQ(fresh->TextSettings().VertAlign(), fmx::TTextAlign::Leading);
}

TEST_F(TifmxMemoTest, TheSelectionStateReadsAndWritesTextIndexes) {
  Enter(u"ab\r\ncd");
  struct Case {
    TifmxSelectionState written;
    TifmxSelectionState read;
  };
  const std::vector<Case> cases = {
      {{5, {0, 0}}, {5, {5, 0}}},   // the caret alone, on the second line
      {{1, {1, 4}}, {1, {1, 4}}},   // the caret at the start: selected from the end
      {{5, {1, 4}}, {5, {1, 4}}},   // the caret at the end
      {{1, {5, -4}}, {1, {1, 4}}},  // a backwards range reads forwards
  };
  for (const Case& c : cases) {
    memo->Model()->SetSelState(c.written);
    EXPECT_EQ(memo->Model()->SelState(), c.read) << c.written.CaretPosition << " " << c.written.SelRange.Start;
  }
  memo->Model()->SetSelState({1, {1, 4}});
  EXPECT_EQ(memo->SelText(), u"b\r\nc");
  // The shared arrow-key rule: Left collapses the selection to its start.
  ui->Press(vk::Left);
  EXPECT_EQ(memo->Model()->CaretPosition(), (fmx::TCaretPosition{0, 1}));
  EXPECT_FALSE(memo->HasSelection());
}

// --- The look ---------------------------------------------------------------------------------------------

TEST_F(TifmxMemoTest, TheLabelFloatsUpWhenFocusedOrFilledAndFollowsThePrompt) {
  form->Next->SetFocus();
  memo->SetiValue(u"");
  ui->Settle();
  fmx::TPresentedTextControl* label = Look().Common().Label();
  ASSERT_NE(label, nullptr);
  const float inlineY = label->Position().Y();
  memo->SetFocus();
  ui->Settle();
  const float onTopY = label->Position().Y();
  EXPECT_LT(onTopY, inlineY) << "focused, the label moves up into the outline";
  form->Next->SetFocus();
  memo->SetiValue(u"text");
  ui->Settle();
  EXPECT_EQ(label->Position().Y(), onTopY) << "a filled memo keeps the label on top";
  // The prompt reaches the label by message, and only on a change.
  label->SetText(u"stale");
  memo->SetTextPrompt(u"Notes");
  EXPECT_EQ(label->Text(), u"stale") << "an equal prompt sends nothing";
  memo->SetTextPrompt(u"Remarks");
  EXPECT_EQ(label->Text(), u"Remarks");
}

TEST_F(TifmxMemoTest, AWrappedMemoWithASelectionInPixels) {
  Enter(u"the quick brown fox jumps over the lazy dog and runs away");
  const fmx::TBitmap frame = WholeFrame(*form);
  const fmx::TRectF box = memo->AbsoluteRect();
  // All selected on entering: the selection's blue over two or more visual lines.
  const fmx::TAlphaColor selected = 0xFFAAD4FFu;  // the selection colour over white
  int rowsWithSelection = 0;
  for (float y = box.Top; y < box.Bottom; y += 1)
    if (Ink(frame, {box.Left, y, box.Right, y + 1}, selected, 30) > 10) ++rowsWithSelection;
  EXPECT_GT(rowsWithSelection, 20) << "the selection covers the wrapped lines";
  // The text wraps: nothing dark beyond the content's right edge.
  const fmx::TRectF right{box.Right - 4, box.Top + 14, box.Right, box.Bottom - 4};
  EXPECT_EQ(Ink(frame, right, 0xFF000000u, 80), 0);
  // The label sits in the outline's notch at the top left, in the focused accent colour.
  int labelInk = 0;
  for (int y = int(box.Top) - 4; y < int(box.Top) + 10; ++y)
    for (int x = int(box.Left) + 8; x < int(box.Left) + 60; ++x)
      if (fmx::GetR(frame.Pixel(x, y)) < 180) ++labelInk;
  EXPECT_GT(labelInk, 20);
  form->Next->SetFocus();
  ui->Settle();
  const fmx::TBitmap unfocused = WholeFrame(*form);
  EXPECT_EQ(Ink(unfocused, box, selected, 20), 0) << "the selection hides when the memo is left";
}

}  // namespace
}  // namespace fmxbase::test
