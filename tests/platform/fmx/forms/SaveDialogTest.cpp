// The save dialog: what a responder is shown, how a chosen name becomes the file name (the
// default extension, the folder, the overwrite question), the headless answer, and the dialog's
// own form driven by the keyboard alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/rtl/SysFiles.h"

namespace fmx::test {
namespace {

// Every test works in a temporary folder of its own, holding two subfolders and the file
// existing.log, with a dialog that starts there and suggests "session".
class SaveDialogTest : public TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    // The process id keeps parallel runs apart and the counter keeps the tests of one run apart,
    // so no test meets files that another left behind.
    static int serial = 0;
    fDir = TempFolder() + u"lumetrix-save-" + IntToStr(getpid()) + u"-" + IntToStr(++serial);
    ASSERT_TRUE(ForceDirectories(fDir + u"/sub"));
    // The dot matters: "folder.d" counts as having an extension, so no ".log" is added and the
    // typed name really meets this folder.
    ASSERT_TRUE(ForceDirectories(fDir + u"/folder.d"));
    WriteTextFile(fDir + u"/existing.log", u"kept");
    fDialog = MakeDialog();
  }

  // A dialog as the log viewer makes it; its options are the defaults.
  TSaveDialog* MakeDialog() {
    auto* dialog = Create<TSaveDialog>(&Application());
    dialog->SetDefaultExt(u"log");
    // Descriptions and patterns alternate between the bars. The pattern is in upper case so that a
    // test can see it reach the responder unchanged.
    dialog->SetFilter(u"Log files (*.log)|*.LOG|All files (*.*)|*.*");
    dialog->SetInitialDir(fDir);
    dialog->SetFileName(u"session");
    return dialog;
  }

  void TearDown() override {
    // The responder set by ExecuteAnswering captures this fixture, so it has to go before the
    // fixture does.
    SetSaveDialogResponder({});
    // The folder itself comes last, because a folder can be removed only once it is empty.
    for (const String& folder : {fDir + u"/sub", fDir + u"/folder.d", fDir}) {
      for (const String& name : FindFiles(folder, u"*")) DeleteFile(IncludeTrailingPathDelimiter(folder) + name);
      RemoveDir(folder);
    }
    TFormFixture::TearDown();
  }

  // Execute with the responder giving `answer`; the dialogs it was shown are kept.
  bool ExecuteAnswering(std::optional<String> answer) {
    // The answer is captured by value because the responder stays installed after this method
    // returns, until the next call or TearDown replaces it. An answer of nullopt stands for a
    // cancelled dialog.
    SetSaveDialogResponder([this, answer](const TSaveDialogInfo& info) {
      fAsked.push_back(info);
      return answer;
    });
    return fDialog->Execute();
  }

  String fDir;
  TSaveDialog* fDialog = nullptr;
  std::vector<TSaveDialogInfo> fAsked;
};

TEST_F(SaveDialogTest, TheResponderSeesTheDialogAndItsChoiceBecomesTheFullFileName) {
  struct TCase {
    const char* Name;
    String Answer;
    String Expected;  // under the folder
  };
  // Each answer is resolved against the dialog's folder, and the extension is added only where the
  // name has none: "sub/inner" gives /sub/inner.log, while "sub/../abs" first collapses to "abs"
  // and then gives /abs.log.
  const TCase cases[] = {
      {"a bare name: in the folder, with the default extension", u"today", u"/today.log"},
      {"a name with an extension keeps it", u"today.txt", u"/today.txt"},
      {"a relative name with a folder", u"sub/inner", u"/sub/inner.log"},
      {"an absolute name, tidied", fDir + u"/sub/../abs", u"/abs.log"},
      {"spaces around the name are dropped", u"  spaced  ", u"/spaced.log"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // An accepted choice overwrites the file name, so the suggestion is put back for each pass;
    // the check of info.FileName after the loop relies on it too.
    fDialog->SetFileName(u"session");
    fAsked.clear();
    EXPECT_TRUE(ExecuteAnswering(c.Answer));
    EXPECT_EQ(fDialog->FileName(), fDir + c.Expected);
    // This also guards the fAsked.back() below, which needs at least one entry.
    ASSERT_EQ(fAsked.size(), 1u);
  }
  // The list is cleared in each pass, so this is what the responder saw in the last one.
  const TSaveDialogInfo& info = fAsked.back();
  EXPECT_EQ(info.Title, u"Save As");
  EXPECT_EQ(info.Folder, fDir);
  EXPECT_EQ(info.FileName, u"session");
  EXPECT_EQ(info.Filters, (std::vector<TDialogFilter>{{u"Log files (*.log)", u"*.LOG"}, {u"All files (*.*)", u"*.*"}}));
  // Filters are numbered from 1, so this is the log filter.
  EXPECT_EQ(info.FilterIndex, 1);
  EXPECT_EQ(info.DefaultExt, u"log");
  EXPECT_TRUE(Headless().MessageBoxes().empty()) << "nothing needed asking";
  EXPECT_TRUE(Headless().SaveDialogs().empty()) << "the responder answered instead";
}

TEST_F(SaveDialogTest, ASuggestedNameWithAFolderOpensThereAndAnEmptyTitleShowsTheDefault) {
  fDialog->SetFileName(fDir + u"/sub/old.log");
  // This folder differs from the one in the suggested name, which shows that the name's own folder
  // wins over the initial one.
  fDialog->SetInitialDir(u"/");
  fDialog->SetTitle(u"");
  fDialog->SetDefaultExt(u".txt");
  EXPECT_TRUE(ExecuteAnswering(u"new"));
  ASSERT_EQ(fAsked.size(), 1u);
  EXPECT_EQ(fAsked[0].Folder, fDir + u"/sub");
  EXPECT_EQ(fAsked[0].FileName, u"old.log");
  EXPECT_EQ(fAsked[0].Title, u"Save As");
  EXPECT_EQ(fAsked[0].DefaultExt, u"txt") << "the dot is not part of the extension";
  // The bare answer "new" lands in the folder the dialog opened in, /sub, and not in the initial
  // folder "/".
  EXPECT_EQ(fDialog->FileName(), fDir + u"/sub/new.txt");
}

TEST_F(SaveDialogTest, ARefusedOrCancelledChoiceLeavesTheFileNameAndTellsWhy) {
  struct TCase {
    const char* Name;
    std::optional<String> Answer;
    String Message;  // the start of the box's text; empty: no box
  };
  // Two spaces are trimmed to nothing and so count as an empty name. For "missing/name" the
  // message gives the full path of the folder part, not the text as typed.
  const TCase cases[] = {
      {"cancelled", std::nullopt, u""},
      {"a folder that does not exist", u"missing/name", u"The folder " + fDir + u"/missing does not exist."},
      {"an empty name", u"  ", u"Enter a file name."},
      {"the name of a folder", u"folder.d", fDir + u"/folder.d is a folder."},
      {"a name ending in a separator", u"sub/", u"\"sub/\" is not a valid file name."},
  };
  // The file name needs no reset between passes, since a refused or cancelled choice must leave
  // "session" in place; a case that changed it would fail here and in the passes after it.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The headless platform collects boxes across calls, so the count of one below holds only from
    // an empty list.
    Headless().ClearMessageBoxes();
    EXPECT_FALSE(ExecuteAnswering(c.Answer));
    EXPECT_EQ(fDialog->FileName(), u"session");
    const auto& boxes = Headless().MessageBoxes();
    if (c.Message.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(StartsStr(c.Message, boxes[0].Text)) << ToUtf8(boxes[0].Text);
    }
  }
}

TEST_F(SaveDialogTest, AnExistingFileIsReplacedOnlyAfterAYes) {
  struct TCase {
    const char* Name;
    bool Prompt;  // else ofOverwritePrompt is taken out of the default options
    TModalResult Answer;
    bool Accepted;
  };
  // The last case would answer No if it were asked, so its acceptance shows that the question was
  // never put.
  const TCase cases[] = {
      {"asked by default, Yes", true, mrYes, true},
      {"asked by default, No", true, mrNo, false},
      {"not asked without ofOverwritePrompt", false, mrNo, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new dialog for each case, as the removed option and an accepted file name would otherwise
    // carry over into the next one.
    fDialog = MakeDialog();
    if (!c.Prompt) fDialog->SetOptions(fDialog->Options().Exclude(ofOverwritePrompt));
    std::vector<TMessageBoxInfo> asked;
    // The lambda refers to this pass's asked and c, so it has to be set anew in each pass before
    // Execute runs.
    SetMessageBoxResponder([&](const TMessageBoxInfo& box) {
      asked.push_back(box);
      return c.Answer;
    });
    // The extension goes on first: "existing" names the existing existing.log.
    EXPECT_EQ(ExecuteAnswering(u"existing"), c.Accepted);
    EXPECT_EQ(fDialog->FileName(), c.Accepted ? fDir + u"/existing.log" : String(u"session"));
    if (c.Prompt) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].Text, u"existing.log already exists.\nDo you want to replace it?");
      EXPECT_EQ(asked[0].DlgType, TMsgDlgType::mtConfirmation);
      EXPECT_EQ(asked[0].Buttons, (std::vector<TMsgDlgBtn>{mbYes, mbNo}));
    } else {
      EXPECT_TRUE(asked.empty());
    }
  }
  // The text is still the one SetUp wrote, even after the pass that answered Yes.
  EXPECT_EQ(ReadTextFile(fDir + u"/existing.log"), u"kept") << "choosing writes nothing";
}

TEST_F(SaveDialogTest, WithoutAResponderTheHeadlessPlatformRecordsTheDialogAndCancels) {
  fDialog->SetTitle(u"Export log");
  // With no responder set the request goes on to the headless platform, which keeps the dialog's
  // details and answers as if the user had cancelled.
  EXPECT_FALSE(fDialog->Execute());
  EXPECT_EQ(fDialog->FileName(), u"session");
  ASSERT_EQ(Headless().SaveDialogs().size(), 1u);
  EXPECT_EQ(Headless().SaveDialogs()[0].Title, u"Export log");
  EXPECT_EQ(Headless().SaveDialogs()[0].Folder, fDir);
}

// --- The dialog as a modal form --------------------------------------------------------------------

class SaveDialogFormTest : public SaveDialogTest {
 protected:
  void SetUp() override {
    SaveDialogTest::SetUp();
    // With the headless platform no longer answering, Execute has to show its own form, which is
    // what these tests drive.
    Headless().SetAnswersSaveDialogs(false);
    fOwner = MakeForm();
    fOwner->SetBounds(TRect{300, 200, 1100, 800});
    fOwner->Show();
  }

  // Runs `act` on the dialog's form once the loop shows it; returns what Execute gave.
  bool WithForm(std::function<void(TCommonCustomForm& form, TUiDriver& ui)> act) {
    // Execute blocks in its modal loop, so the action is queued beforehand and runs from inside
    // that loop. It has to end with keys that close the form, as Execute returns only then.
    TThread::ForceQueue([this, act] {
      TCommonCustomForm* form = Screen->ActiveForm();
      ASSERT_NE(form, nullptr);
      // The owner was active before Execute, so this makes sure that the keys go to the dialog and
      // not to the form behind it.
      ASSERT_NE(form, fOwner);
      EXPECT_TRUE(form->FormState().Contains(TFmxFormState::Modal));
      // Copied here because the form no longer exists once Execute has returned.
      fCaption = form->Caption();
      TUiDriver ui(*form);
      act(*form, ui);
    });
    return fDialog->Execute();
  }

  static String FocusedName(TCommonCustomForm& form) { return form.Focused() ? form.Focused()->Name() : String(); }
  // The name has to be that of a TEdit on the form, since the result of the cast is dereferenced.
  static TEdit& Field(TCommonCustomForm& form, const String& name) {
    return *dynamic_cast<TEdit*>(form.FindComponent(name));
  }

  TCommonCustomForm* fOwner = nullptr;
  String fCaption;
};

TEST_F(SaveDialogFormTest, TheKeyboardAloneReachesEveryFieldAndButton) {
  struct TCase {
    const char* Name;
    std::function<void(TUiDriver&)> Keys;
    bool Accepted;
    String Expected;  // the file name after Execute
  };
  // Together the cases fix the tab order: folder, file name, Save, Cancel, with the file name
  // focused at the start.
  const TCase cases[] = {
      {"a name typed over the suggestion, Enter",
       [](TUiDriver& ui) {
         ui.Type(u"today");
         ui.Press(vk::Return);
       },
       true, u"/today.log"},
      {"Escape", [](TUiDriver& ui) { ui.Press(vk::Escape); }, false, u""},
      {"Tab to Save, Enter keeps the suggestion",
       [](TUiDriver& ui) {
         ui.Tab();
         ui.Press(vk::Return);
       },
       true, u"/session.log"},
      {"Tab twice to Cancel, Enter",
       [](TUiDriver& ui) {
         ui.Tab();
         ui.Tab();
         ui.Press(vk::Return);
       },
       false, u""},
      {"back to the folder, a new folder, Tab to the name, Enter",
       [this](TUiDriver& ui) {
         // Tab(true) steps backwards, from the file name to the folder. Entering a field selects
         // its text, so what is typed next replaces the old folder, and later "x" replaces
         // "session".
         ui.Tab(true);
         ui.Type(fDir + u"/sub");
         ui.Tab();
         ui.Type(u"x");
         ui.Press(vk::Return);
       },
       true, u"/sub/x.log"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fDialog->SetFileName(u"session");
    String focusedFirst, folderShown;
    const bool accepted = WithForm([&](TCommonCustomForm& form, TUiDriver& ui) {
      // Both values are read before the keys are sent, because the keys move the focus and may
      // change the folder.
      focusedFirst = FocusedName(form);
      folderShown = Field(form, u"edtFolder").Text();
      c.Keys(ui);
    });
    EXPECT_EQ(accepted, c.Accepted);
    EXPECT_EQ(fDialog->FileName(), c.Accepted ? fDir + c.Expected : String(u"session"));
    EXPECT_EQ(focusedFirst, u"edtFileName");
    EXPECT_EQ(folderShown, fDir);
    EXPECT_EQ(Screen->FormCount(), 1) << "the dialog's form is freed after it closed";
    EXPECT_EQ(Screen->ActiveForm(), fOwner);
  }
  EXPECT_EQ(fCaption, u"Save As");
}

TEST_F(SaveDialogFormTest, ARefusedNameKeepsTheFormOpenAtTheFieldToCorrect) {
  std::vector<TMessageBoxInfo> asked;
  SetMessageBoxResponder([&](const TMessageBoxInfo& box) {
    asked.push_back(box);
    return mrNo;  // the overwrite question: keep the file
  });
  struct TStep {
    const char* Name;
    std::function<void(TUiDriver&)> Keys;
    String Message;  // the start of the box's text
    String Field;    // focused afterwards
  };
  // The steps run one after another on the same open form, so each starts from the texts and the
  // focus the one before left. The last step still has "existing" as its name, yet the box is
  // about the folder: the folder is checked before the overwrite question.
  const TStep steps[] = {
      {"an empty name",
       [](TUiDriver& ui) {
         ui.Press(vk::Delete);  // the suggestion is selected
         ui.Press(vk::Return);
       },
       u"Enter a file name.", u"edtFileName"},
      {"an existing file, not replaced",
       [](TUiDriver& ui) {
         ui.Type(u"existing");
         ui.Press(vk::Return);
       },
       u"existing.log already exists.", u"edtFileName"},
      {"a folder that does not exist",
       [this](TUiDriver& ui) {
         ui.Tab(true);
         ui.Type(fDir + u"/nowhere");
         ui.Press(vk::Return);
       },
       u"The folder " + fDir + u"/nowhere does not exist.", u"edtFolder"},
  };
  const bool accepted = WithForm([&](TCommonCustomForm& form, TUiDriver& ui) {
    for (const TStep& s : steps) {
      SCOPED_TRACE(s.Name);
      asked.clear();
      // The box is shown and answered while the key press is being handled, so asked is already
      // filled when this returns.
      s.Keys(ui);
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_TRUE(StartsStr(s.Message, asked[0].Text)) << ToUtf8(asked[0].Text);
      EXPECT_EQ(form.ModalResult(), mrNone) << "the form stays open";
      EXPECT_EQ(FocusedName(form), s.Field);
      // After the empty name both sides are 0; the other steps show that the whole text is
      // selected.
      EXPECT_EQ(Field(form, s.Field).SelLength(), int(Field(form, s.Field).Text().size())) << "typing replaces it";
    }
    // Nothing was accepted, so the form is still open and needs this key to let Execute return
    // false.
    ui.Press(vk::Escape);
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(fDialog->FileName(), u"session");
}

}  // namespace
}  // namespace fmx::test
