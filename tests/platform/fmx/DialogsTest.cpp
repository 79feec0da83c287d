/*
 * Drives MessageDlg and ShowMessage in three settings: answered by an installed responder,
 * answered by the headless platform, and shown as a real modal form. For the modal case
 * DialogFormTest turns the automatic answers off, and WithBox queues an action that MessageDlg's
 * own loop runs while the call blocks. That action first copies what the box shows into the
 * fixture's fields and then ends the box, so a test reads the fields after WithBox returns. The
 * last tests check what the box leaves behind: who has the keyboard, and what happens when the
 * form under it closes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "FormTestSupport.h"
#include "platform/fmx/FmxButtons.h"
#include "platform/fmx/FmxEdit.h"
#include "platform/fmx/FmxShapes.h"
#include "platform/fmx/FmxTestDriver.h"

namespace fmx::test {
namespace {

using DialogsTest = TFormFixture;

TEST_F(DialogsTest, TheResponderAnswersWithEverythingTheBoxWouldShow) {
  // The responder writes into this local by reference, so it has to be uninstalled before a later
  // test could raise a box.
  std::vector<TMessageBoxInfo> asked;
  SetMessageBoxResponder([&](const TMessageBoxInfo& box) {
    asked.push_back(box);
    return mrNo;
  });
  EXPECT_EQ(MessageDlg(u"Delete the entry?", TMsgDlgType::mtConfirmation, mbYesNoCancel, 7), mrNo);
  // The title is set before ShowMessage because that box has no type of its own to name it: its
  // caption is the application's title, while the confirmation above gets "Confirm".
  Application->SetTitle(u"Lumetrix");
  ShowMessage(u"Saved");
  // An empty button set still gives a box with OK, as asked[2] shows; the responder's mrNo comes
  // back although the box has no No button.
  EXPECT_EQ(MessageDlg(u"No buttons given", TMsgDlgType::mtError, {}), mrNo);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].Caption, u"Confirm");
  EXPECT_EQ(asked[0].Text, u"Delete the entry?");
  EXPECT_EQ(asked[0].DlgType, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(asked[0].Buttons, (std::vector<TMsgDlgBtn>{mbYes, mbNo, mbCancel}));
  EXPECT_EQ(asked[0].HelpContext, 7);
  EXPECT_EQ(asked[1].Caption, u"Lumetrix");
  EXPECT_EQ(asked[1].Buttons, (std::vector<TMsgDlgBtn>{mbOK}));
  EXPECT_EQ(asked[2].Buttons, (std::vector<TMsgDlgBtn>{mbOK}));
  EXPECT_TRUE(Headless().MessageBoxes().empty()) << "the responder answered instead";
  // Installing an empty responder removes the current one and returns it, so a non-null result
  // shows that the lambda above was still in place.
  EXPECT_FALSE(SetMessageBoxResponder({}) == nullptr);
}

TEST_F(DialogsTest, WithoutAResponderTheHeadlessPlatformRecordsAndAnswersTheFirstButton) {
  struct TCase {
    TMsgDlgButtons Buttons;
    TModalResult Expected;
  };
  // The first button follows the box's own order, not the order written here: {mbYesToAll,
  // mbNoToAll, mbAll} is shown as All, NoToAll, YesToAll and so answers mrAll.
  const TCase cases[] = {
      {mbYesNoCancel, mrYes},
      {mbOKCancel, mrOk},
      {mbAbortRetryIgnore, mrAbort},
      {TMsgDlgButtons{mbClose, mbCancel}, mrCancel},
      {TMsgDlgButtons{mbYesToAll, mbNoToAll, mbAll}, mrAll},
  };
  for (const TCase& c : cases) EXPECT_EQ(MessageDlg(u"?", TMsgDlgType::mtWarning, c.Buttons), c.Expected);
  ASSERT_EQ(Headless().MessageBoxes().size(), std::size(cases));
  EXPECT_EQ(Headless().MessageBoxes()[0].Caption, u"Warning");
  EXPECT_EQ(Headless().MessageBoxes()[4].Buttons, (std::vector<TMsgDlgBtn>{mbAll, mbNoToAll, mbYesToAll}));
}

// --- The box as a modal form -----------------------------------------------------------------------

void ClickAt(TCommonCustomForm& form, TControl& c) {
  // The form's mouse handlers take form coordinates, so the centre of the control's local
  // rectangle is converted first.
  const TPointF p = c.LocalToAbsolute(c.LocalRect().CenterPoint());
  form.HandleMouseDown(TMouseButton::mbLeft, {}, p);
  form.HandleMouseUp(TMouseButton::mbLeft, {}, p);
}

class DialogFormTest : public TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    // Without this the headless platform would answer at once and no box form would exist for
    // WithBox to act on.
    Headless().SetAnswersMessageBoxes(false);
    fOwner = MakeForm();
    fOwner->SetBounds(TRect{300, 200, 1100, 800});
    fOwner->Show();
  }

  // Runs `act` on the box once the loop shows it; returns what the box ended with.
  TModalResult WithBox(const String& text, TMsgDlgButtons buttons, std::function<void(TCommonCustomForm&)> act,
                       TMsgDlgType type = TMsgDlgType::mtConfirmation) {
    // Queued before MessageDlg, which does not return until the box ends; its loop then runs this
    // call with the box as the active form. A failed ASSERT leaves only this lambda, not the test.
    TThread::ForceQueue([this, act] {
      TCommonCustomForm* box = Screen->ActiveForm();
      ASSERT_NE(box, nullptr);
      ASSERT_NE(box, fOwner);
      fBoxBounds = box->Bounds();
      fModal = box->FormState().Contains(TFmxFormState::Modal);
      fCaption = box->Caption();
      if (auto* label = dynamic_cast<TText*>(box->FindComponent(u"lblMessage"))) fText = label->Text();
      // One test may show several boxes, so the captions of the previous one are dropped first.
      fButtons.clear();
      // Buttons are named btn0, btn1 and so on from left to right; the loop stops at the first
      // number that finds no button.
      for (int i = 0; auto* b = dynamic_cast<TButton*>(box->FindComponent(u"btn" + IntToStr(i))); ++i)
        fButtons.push_back(b->Text());
      // Runs last, since the action may end the box and everything above has to be read while it
      // is still showing.
      act(*box);
    });
    return MessageDlg(text, type, buttons);
  }

  // Tests may point this at another form, and WithBox checks that the active form is not this one.
  // The fields below hold the values of the last box only.
  TCommonCustomForm* fOwner = nullptr;
  TRect fBoxBounds;
  bool fModal = false;
  String fCaption, fText;
  std::vector<String> fButtons;
};

TEST_F(DialogFormTest, TheBoxIsAModalFormCentredOnTheActiveFormAndEndsWithTheButtonClicked) {
  const TModalResult result = WithBox(u"Delete the entry?", mbYesNoCancel, [](TCommonCustomForm& box) {
    // Numbering starts at 0, so with Yes, No, Cancel the name btn1 is the No button.
    ClickAt(box, *dynamic_cast<TControl*>(box.FindComponent(u"btn1")));
  });
  EXPECT_EQ(result, mrNo);
  EXPECT_TRUE(fModal);
  EXPECT_EQ(fCaption, u"Confirm");
  EXPECT_EQ(fText, u"Delete the entry?");
  EXPECT_EQ(fButtons, (std::vector<String>{u"Yes", u"No", u"Cancel"}));
  const TRect o = fOwner->Bounds();
  // The owner spans 300 to 1100, so both centres should be near 700; the tolerance of 1 allows for
  // rounding when the sizes differ by an odd number.
  EXPECT_NEAR((fBoxBounds.Left + fBoxBounds.Right) / 2.0, (o.Left + o.Right) / 2.0, 1);
  EXPECT_NEAR((fBoxBounds.Top + fBoxBounds.Bottom) / 2.0, (o.Top + o.Bottom) / 2.0, 1);
  EXPECT_EQ(Screen->FormCount(), 1) << "the box is freed after it closed";
  EXPECT_EQ(Screen->ActiveForm(), fOwner) << "the form under the box has the keyboard again";
}

TEST_F(DialogFormTest, KeysEndTheBox) {
  struct TCase {
    const char* Name;
    TMsgDlgButtons Buttons;
    Word Key;
    TModalResult Expected;
  };
  const TCase cases[] = {
      {"Return: the default (first) button", mbYesNoCancel, vk::Return, mrYes},
      {"Escape: the Cancel button", mbYesNoCancel, vk::Escape, mrCancel},
      {"Escape without a Cancel button", mbAbortRetryIgnore, vk::Escape, mrCancel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TModalResult result = WithBox(u"?", c.Buttons, [&c](TCommonCustomForm& box) {
      // The box receives the key-up as well, so it has to outlive the key-down that ends it.
      box.HandleKeyDown(c.Key, 0, {});
      box.HandleKeyUp(c.Key, 0, {});
    });
    EXPECT_EQ(result, c.Expected);
  }
}

TEST_F(DialogFormTest, ClosingTheBoxWindowGivesCancel) {
  // The box has only Yes and No, yet closing its window gives mrCancel, a result none of its
  // buttons stands for.
  EXPECT_EQ(WithBox(u"?", mbYesNo, [](TCommonCustomForm& box) { Window(box).UserClose(); }), mrCancel);
}

TEST_F(DialogFormTest, TheBoxIsSizedToItsText) {
  // Setting the modal result ends the box without going through a button, which is enough when
  // only its size matters.
  auto end = [](TCommonCustomForm& box) { box.SetModalResult(mrOk); };
  WithBox(u"Short", mbOKCancel, end);
  // Copied because the next WithBox overwrites fBoxBounds.
  const TRect small = fBoxBounds;
  WithBox(u"A much longer message that does not fit on one line of the box, so it wraps onto the "
          u"next lines and the box grows downwards rather than across the screen.",
          mbOKCancel, end);
  const TRect large = fBoxBounds;
  EXPECT_GT(large.Height(), small.Height());
  EXPECT_GT(large.Width(), small.Width());
  EXPECT_LE(large.Width(), 400) << "long text wraps instead of widening the box";
}

TEST_F(DialogFormTest, WithoutAnActiveFormTheBoxCentresOnTheScreen) {
  // Hiding the only form leaves none active, so the box has no form to centre on.
  fOwner->Hide();
  WithBox(u"?", mbOKCancel, [](TCommonCustomForm& box) { box.SetModalResult(mrOk); });
  const TRect screen = Screen->PrimaryDisplay().Bounds;
  EXPECT_NEAR((fBoxBounds.Left + fBoxBounds.Right) / 2.0, screen.Width() / 2.0, 1);
}

// --- The keyboard after the box ------------------------------------------------------------------

TEST_F(DialogFormTest, AfterTheBoxTheFormUnderItHasTheKeyboardAndItsFocusedEdit) {
  auto* edit = new TEdit(fOwner);
  edit->SetParent(fOwner);
  edit->SetBounds(10, 10, 120, 24);
  edit->SetFocus();
  ASSERT_EQ(Screen->ActiveForm(), fOwner);
  struct TCase {
    const char* Name;
    std::function<void(TCommonCustomForm&)> End;
  };
  const TCase cases[] = {
      {"Return", [](TCommonCustomForm& box) { TUiDriver(box).Press(vk::Return); }},
      {"Escape", [](TCommonCustomForm& box) { TUiDriver(box).Press(vk::Escape); }},
      {"a click", [](TCommonCustomForm& box) { ClickAt(box, *dynamic_cast<TControl*>(box.FindComponent(u"btn1"))); }},
      {"the box's window closed", [](TCommonCustomForm& box) { Window(box).UserClose(); }},
  };
  // Grows by one character each round, because the same edit keeps its text: after the second case
  // it must read "77".
  String typed;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool boxHadTheKeyboard = false;
    WithBox(u"Save the changes?", mbOKCancel, [&](TCommonCustomForm& box) {
      // Sampled while the box is up: it must be the active form, and the window under it must have
      // stopped taking text input.
      boxHadTheKeyboard = Screen->ActiveForm() == &box && !Window(*fOwner).TextInput();
      c.End(box);
    });
    EXPECT_TRUE(boxHadTheKeyboard);
    EXPECT_EQ(Screen->ActiveForm(), fOwner);
    EXPECT_EQ(fOwner->Focused(), edit);
    EXPECT_TRUE(Window(*fOwner).TextInput());
    TUiDriver(*fOwner).Type(u"7");
    typed += u"7";
    EXPECT_EQ(edit->Text(), typed) << "typing reaches the edit";
  }
}

TEST_F(DialogFormTest, ClosingTheFormUnderTheBoxEndsTheBoxSafely) {
  struct TCase {
    const char* Name;
    bool MainForm;  // else a form that frees itself on close
  };
  const TCase cases[] = {{"the main form: the application ends", true}, {"a form freed on close", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Closing the main form in the first round terminates the application; the flag is cleared so
    // that the second round can expect it to stay false.
    Application->ResetTerminated();
    fOwner = MakeForm();
    fOwner->Show();
    if (c.MainForm)
      Application->SetMainForm(fOwner);
    else
      fOwner->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    // Tells afterwards whether the form was freed; fOwner itself must not be dereferenced then, as
    // it keeps the old address.
    TWeak<TCommonCustomForm> owner(fOwner);
    // The close goes to the form under the box, not to the box, and still has to end the modal
    // loop with mrCancel.
    const TModalResult result = WithBox(u"?", mbOKCancel, [this](TCommonCustomForm&) { Window(*fOwner).UserClose(); });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Application->Terminated(), c.MainForm);
    EXPECT_EQ(owner.Get() != nullptr, c.MainForm);
    // Forms of SetUp and of the earlier round may still exist, so the test looks for a box's label
    // instead of comparing the form count.
    for (int i = 0; i < Screen->FormCount(); ++i)
      EXPECT_TRUE(Screen->Forms(i)->FindComponent(u"lblMessage") == nullptr) << "no box is left";
  }
}

}  // namespace
}  // namespace fmx::test
