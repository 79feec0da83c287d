/*
 * Checks message dialogs at two levels: as data given to a responder or recorded by the headless
 * platform, and as a real modal form run by the message loop. A dialog call does not return while
 * its box is open, so the form tests queue a step first; the loop runs it once the box is up, and
 * the step copies what it needs and ends the box. By the time the call returns the box has been
 * freed, so the assertions read those copies: the fixture's fields for bounds, caption and
 * buttons, and bitmaps and rectangles for the looks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"

namespace fmx::test {
namespace {

using DialogsTest = TFormFixture;

TEST_F(DialogsTest, TheResponderAnswersWithEverythingTheBoxWouldShow) {
  std::vector<TMessageBoxInfo> asked;
  // The lambda refers to the local vector, so it must not stay installed after this test; the last
  // statement takes it out again.
  SetMessageBoxResponder([&](const TMessageBoxInfo& box) {
    asked.push_back(box);
    return mrNo;
  });
  EXPECT_EQ(MessageDlg(u"Delete the entry?", TMsgDlgType::mtConfirmation, mbYesNoCancel, 7), mrNo);
  Application->SetTitle(u"Lumetrix");
  ShowMessage(u"Saved");
  // An empty button set is turned into a lone OK, yet mrNo comes back: the responder's answer is
  // passed on without being matched against the buttons.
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
  // Setting a responder returns the one it replaces, so a non-null result shows that the lambda
  // was still in place until now.
  EXPECT_FALSE(SetMessageBoxResponder({}) == nullptr);
}

TEST_F(DialogsTest, WithoutAResponderTheHeadlessPlatformRecordsAndAnswersTheFirstButton) {
  struct TCase {
    TMsgDlgButtons Buttons;
    TModalResult Expected;
  };
  // "First" means first in the box's own order, not in the order written: Close and Cancel answer
  // mrCancel, and YesToAll, NoToAll, All answer mrAll.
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

class DialogFormTest : public TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    // With automatic answers off, MessageDlg has to open a real form and wait for it.
    Headless().SetAnswersMessageBoxes(false);
    fOwner = MakeForm();
    // The centre of these bounds is (700, 500), away from the centre of a 1920 x 1080 screen at
    // (960, 540), so centring on the form and on the screen give different results.
    fOwner->SetBounds(TRect{300, 200, 1100, 800});
    fOwner->Show();
  }

  // Runs `act` on the box once the loop shows it; returns what the box ended with.
  TModalResult WithBox(const String& text, TMsgDlgButtons buttons, std::function<void(TCommonCustomForm&)> act,
                       TMsgDlgType type = TMsgDlgType::mtConfirmation) {
    // This must be queued before MessageDlg, which does not return until the box ends. The step
    // has to end the box, directly or through the form under it, or the loop goes on waiting.
    TThread::ForceQueue([this, act] {
      TCommonCustomForm* box = Screen->ActiveForm();
      ASSERT_NE(box, nullptr);
      ASSERT_NE(box, fOwner);
      fBoxBounds = box->Bounds();
      fModal = box->FormState().Contains(TFmxFormState::Modal);
      fCaption = box->Caption();
      if (auto* label = dynamic_cast<TText*>(box->FindComponent(u"lblMessage"))) fText = label->Text();
      // Some tests open several boxes with one fixture, so the names of the previous box's buttons
      // must go.
      fButtons.clear();
      // The buttons are named btn0, btn1 and so on; the first name not found ends the loop, so an
      // index in fButtons matches the number in the name.
      for (int i = 0; auto* b = dynamic_cast<TButton*>(box->FindComponent(u"btn" + IntToStr(i))); ++i)
        fButtons.push_back(b->Text());
      act(*box);
    });
    return MessageDlg(text, type, buttons);
  }

  TCommonCustomForm* fOwner = nullptr;
  TRect fBoxBounds;
  bool fModal = false;
  String fCaption, fText;
  std::vector<String> fButtons;
};

TEST_F(DialogFormTest, TheBoxIsAModalFormCentredOnTheActiveFormAndEndsWithTheButtonClicked) {
  const TModalResult result = WithBox(u"Delete the entry?", mbYesNoCancel, [](TCommonCustomForm& box) {
    ClickAt(box, *dynamic_cast<TControl*>(box.FindComponent(u"btn1")));
  });
  EXPECT_EQ(result, mrNo);
  EXPECT_TRUE(fModal);
  EXPECT_EQ(fCaption, u"Confirm");
  EXPECT_EQ(fText, u"Delete the entry?");
  EXPECT_EQ(fButtons, (std::vector<String>{u"Yes", u"No", u"Cancel"}));
  const TRect o = fOwner->Bounds();
  // The tolerance of 1 allows for a box of odd size, whose centre falls on a half.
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
  // Escape gives mrCancel even for Abort, Retry and Ignore, where no button stands for it.
  const TCase cases[] = {
      {"Return: the default (first) button", mbYesNoCancel, vk::Return, mrYes},
      {"Escape: the Cancel button", mbYesNoCancel, vk::Escape, mrCancel},
      {"Escape without a Cancel button", mbAbortRetryIgnore, vk::Escape, mrCancel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TModalResult result = WithBox(u"?", c.Buttons, [&c](TCommonCustomForm& box) {
      // Both halves of the key press go to the same box, so the key down may set the result but
      // must not free the box.
      box.HandleKeyDown(c.Key, 0, {});
      box.HandleKeyUp(c.Key, 0, {});
    });
    EXPECT_EQ(result, c.Expected);
  }
}

TEST_F(DialogFormTest, ClosingTheBoxWindowGivesCancel) {
  // Yes and No offer no Cancel, so mrCancel here comes from closing the window and not from a
  // button.
  EXPECT_EQ(WithBox(u"?", mbYesNo, [](TCommonCustomForm& box) { Window(box).UserClose(); }), mrCancel);
}

TEST_F(DialogFormTest, TheBoxIsSizedToItsText) {
  auto end = [](TCommonCustomForm& box) { box.SetModalResult(mrOk); };
  WithBox(u"Short", mbOKCancel, end);
  const TRect small = fBoxBounds;
  WithBox(u"A much longer message that does not fit on one line of the box, so it wraps onto the "
          u"next lines and the box grows downwards rather than across the screen.",
          mbOKCancel, end);
  const TRect large = fBoxBounds;
  EXPECT_GT(large.Height(), small.Height());
  EXPECT_GT(large.Width(), small.Width());
  // The text column is 360 wide, beside a 32-unit icon.
  EXPECT_LE(large.Width(), 440) << "long text wraps instead of widening the box";
}

TEST_F(DialogFormTest, WithoutAnActiveFormTheBoxCentresOnTheScreen) {
  fOwner->Hide();
  WithBox(u"?", mbOKCancel, [](TCommonCustomForm& box) { box.SetModalResult(mrOk); });
  const TRect screen = Screen->PrimaryDisplay().Bounds;
  // The check takes the display to start at 0; for a width of 1920 the centre is 960, while
  // centring on the hidden form would give 700.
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
  // The edit keeps its text from round to round, so the expected text grows too: 7 after the first
  // case, 7777 after the fourth.
  String typed;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool boxHadTheKeyboard = false;
    WithBox(u"Save the changes?", mbOKCancel, [&](TCommonCustomForm& box) {
      // Sampled before the box is ended; the form below must have given up text input as well, not
      // just its place as the active form.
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
    // The first case leaves the application terminated; without the reset the second would start
    // with the flag set and fail its check.
    Application->ResetTerminated();
    fOwner = MakeForm();
    fOwner->Show();
    if (c.MainForm)
      Application->SetMainForm(fOwner);
    else
      fOwner->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    // fOwner dangles once the second form is freed, so a weak reference tells whether the form
    // still exists.
    TWeak<TCommonCustomForm> owner(fOwner);
    const TModalResult result = WithBox(u"?", mbOKCancel, [this](TCommonCustomForm&) { Window(*fOwner).UserClose(); });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Application->Terminated(), c.MainForm);
    EXPECT_EQ(owner.Get() != nullptr, c.MainForm);
    for (int i = 0; i < Screen->FormCount(); ++i)
      EXPECT_TRUE(Screen->Forms(i)->FindComponent(u"lblMessage") == nullptr) << "no box is left";
  }
}

// --- How the box looks -----------------------------------------------------------------------------

// The box painted whole, as its window shows it.
TBitmap Shot(TCommonCustomForm& box) {
  box.InvalidateAll();
  return TUiDriver(box).Render();
}

bool IsBoxFill(TAlphaColor c) { return (c & 0xFFFFFFu) == 0xF0F0F0u; }
bool IsDark(TAlphaColor c) { return GetR(c) < 0x80 && GetG(c) < 0x80 && GetB(c) < 0x80; }
// 0x1F6FC5 passes with blue C5 and red 1F; the box's fill, F0F0F0, fails on red.
bool IsMarkBlue(TAlphaColor c) { return GetB(c) > 0xA0 && GetR(c) < 0x40; }

TEST_F(DialogFormTest, TheBoxHasAnEdgeAndRingsTheButtonReturnPresses) {
  TBitmap first, afterTab;
  std::vector<TRectF> buttons;
  WithBox(u"Delete the entry?", mbYesNoCancel, [&](TCommonCustomForm& box) {
    for (int i = 0; i < 3; ++i)
      buttons.push_back(dynamic_cast<TControl*>(box.FindComponent(u"btn" + IntToStr(i)))->AbsoluteRect());
    first = Shot(box);
    // One Tab moves the focus from the first button to the second, and the second picture should
    // show the ring there.
    TUiDriver(box).Tab();
    afterTab = Shot(box);
    box.SetModalResult(mrOk);
  });
  ASSERT_EQ(buttons.size(), 3u);
  const int w = first.Width(), h = first.Height();
  ASSERT_GT(w, 100);
  // The edge runs round the whole box; inside it is the box's fill.
  for (TPoint p : {TPoint{0, h / 2}, TPoint{w - 1, h / 2}, TPoint{w / 2, 0}, TPoint{w / 2, h - 1}})
    EXPECT_TRUE(IsDark(first.Pixel(p.X, p.Y))) << p.X << "," << p.Y;
  EXPECT_TRUE(IsBoxFill(first.Pixel(3, h / 2)));
  // The ring: just above the marked button, and nowhere else.
  auto above = [](const TBitmap& b, const TRectF& r) { return b.Pixel(int(r.CenterPoint().X), int(r.Top) - 2); };
  // The sample lies 2 pixels above the button's top, on the ring; the row 1 pixel above is checked
  // below to be fill. Control rectangles are used as pixel positions, which holds at scale 1.
  EXPECT_TRUE(IsMarkBlue(above(first, buttons[0]))) << "the default button";
  EXPECT_TRUE(IsBoxFill(above(first, buttons[1])));
  EXPECT_TRUE(IsBoxFill(above(afterTab, buttons[0])));
  EXPECT_TRUE(IsMarkBlue(above(afterTab, buttons[1]))) << "the focus moved there, and Return with it";
  EXPECT_TRUE(IsBoxFill(first.Pixel(int(buttons[0].CenterPoint().X), int(buttons[0].Top) - 1)))
      << "a gap between the ring and the button";
}

TEST_F(DialogFormTest, EachKindOfBoxHasAnIconOfItsOwnAndAPlainMessageNone) {
  struct TCase {
    TMsgDlgType Type;
    TAlphaColor Base;  // the disc's or triangle's colour, under the mark
  };
  // Information and confirmation share one colour, so the colour check cannot tell them apart; the
  // pairwise comparison further down does.
  const TCase cases[] = {{TMsgDlgType::mtInformation, 0xFF1F6FC5u},
                         {TMsgDlgType::mtConfirmation, 0xFF1F6FC5u},
                         {TMsgDlgType::mtWarning, 0xFFF0B400u},
                         {TMsgDlgType::mtError, 0xFFD13438u}};
  std::vector<TBitmap> icons;
  for (const TCase& c : cases) {
    TBitmap icon;
    TRectF iconRect, textRect;
    WithBox(
        u"?", TMsgDlgButtons{mbOK},
        [&](TCommonCustomForm& box) {
          auto* control = dynamic_cast<TControl*>(box.FindComponent(u"imgIcon"));
          ASSERT_NE(control, nullptr);
          iconRect = control->AbsoluteRect();
          textRect = dynamic_cast<TControl*>(box.FindComponent(u"lblMessage"))->AbsoluteRect();
          icon = TUiDriver(box).Render(*control);
          box.SetModalResult(mrOk);
        },
        c.Type);
    ASSERT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Pixel(16, 28), c.Base) << int(c.Type);
    EXPECT_GE(textRect.Left, iconRect.Right) << "the text stands beside the icon";
    icons.push_back(icon);
  }
  // Counts over the size of the first bitmap and reads the second at the same places, so both must
  // be equally large.
  auto differing = [](const TBitmap& a, const TBitmap& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
  };
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j) EXPECT_GT(differing(icons[i], icons[j]), 40) << i << " vs " << j;

  // Starts true so that the final check fails if the queued step never ran.
  bool plainHasIcon = true;
  TThread::ForceQueue([&] {
    TCommonCustomForm* box = Screen->ActiveForm();
    plainHasIcon = box->FindComponent(u"imgIcon") != nullptr;
    box->SetModalResult(mrOk);
  });
  ShowMessage(u"Saved");
  EXPECT_FALSE(plainHasIcon);
}

}  // namespace
}  // namespace fmx::test
