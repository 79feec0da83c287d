// While a form runs modally the other forms take no keys, mouse or activation, and take them again
// once it is done.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/controls/FmxShapes.h"

namespace fmx::test {
namespace {

// A form with one clickable rectangle that counts what reaches it.
class TCountingForm : public TForm {
 public:
  using TForm::TForm;
  // Null until DesignForm has run, so the helpers below need a designed form.
  TRectangle* Target = nullptr;
  // Presses are counted apart from clicks, so a press that gets through without completing a click
  // still shows up.
  int Clicks = 0, Presses = 0, Keys = 0, Wheels = 0;

  // In form coordinates: the rectangle starts at (10, 10) and measures 80 by 30, so its centre is
  // (50, 25).
  TPointF TargetPoint() const { return Target->LocalToAbsolute(Target->LocalRect().CenterPoint()); }
  // Calls the form's own input handlers, not the window, so what is tested is the form's decision
  // to accept or ignore input.
  void Click() {
    HandleMouseDown(TMouseButton::mbLeft, {}, TargetPoint());
    HandleMouseUp(TMouseButton::mbLeft, {}, TargetPoint());
  }
  void Key(Word vk = vk::Return) {
    HandleKeyDown(vk, 0, {});
    HandleKeyUp(vk, 0, {});
  }

 protected:
  void DesignForm() override {
    SetClientSize(200, 100);
    Target = new TRectangle(this);
    Target->SetParent(this);
    Target->SetBounds(10, 10, 80, 30);
    Target->OnClick = [this](TObject*) { ++Clicks; };
    Target->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, float, float) { ++Presses; };
    Target->OnMouseWheel = [this](TObject*, TShiftState, int, bool& handled) {
      ++Wheels;
      handled = true;
    };
    // Keys are counted on the form itself, so no control needs the focus for them to register.
    OnKeyDown = [this](TObject*, Word&, Char&, TShiftState) { ++Keys; };
  }
};

class ModalTest : public TFormFixture {
 protected:
  // Runs `body` inside the modal loop of `modal`, then ends the loop with mrOk.
  TModalResult RunModal(TCommonCustomForm& modal, std::function<void()> body) {
    // Queued before ShowModal because that call doesn't return until the loop ends; the loop then
    // picks the work up. Capturing modal by reference is sound since this function is still inside
    // ShowModal at that point. A failed ASSERT leaves only body, so the result is still set and
    // the loop still ends.
    TThread::ForceQueue([&modal, body] {
      body();
      modal.SetModalResult(mrOk);
    });
    return modal.ShowModal();
  }

  TCountingForm* Shown() {
    auto* f = MakeForm<TCountingForm>();
    f->Show();
    return f;
  }
};

TEST_F(ModalTest, OtherFormsTakeNoInputWhileAModalFormRunsAndTakeItAgainAfter) {
  TCountingForm* main = Shown();
  TCountingForm* other = Shown();
  // Makes main the active form although other was shown last, so the check after the run can tell
  // which of them gets the keyboard back.
  main->Activate();
  auto* modal = MakeForm<TCountingForm>();
  const TModalResult result = RunModal(*modal, [&] {
    ASSERT_EQ(TCommonCustomForm::ModalForm(), modal);
    EXPECT_TRUE(main->DisabledByModal());
    EXPECT_TRUE(other->DisabledByModal());
    EXPECT_FALSE(modal->DisabledByModal());
    for (TCountingForm* f : {main, other}) {
      f->Click();
      f->Key();
      f->HandleMouseMove({}, f->TargetPoint());
      f->HandleMouseWheel({}, 120, f->TargetPoint());
      EXPECT_EQ(f->Clicks + f->Presses + f->Keys + f->Wheels, 0);
      EXPECT_FALSE(f->Target->IsMouseOver());
      // Neither the program nor the window system can give them the keyboard.
      f->Activate();
      f->BringToFront();
      EXPECT_EQ(Screen->ActiveForm(), modal);
      // Tries the same through the window, as if the window system had activated it, while the
      // calls above go through the form.
      Window(*f).Activate();
      EXPECT_EQ(Screen->ActiveForm(), modal);
      EXPECT_EQ(Headless().ActiveWindow(), &Window(*modal));
      // Even a direct activation notice must leave the form inactive.
      f->HandleActivate(true);
      EXPECT_FALSE(f->Active());
      EXPECT_EQ(Screen->ActiveForm(), modal);
    }
    // The modal form itself takes everything.
    modal->Click();
    modal->Key();
    EXPECT_EQ(modal->Clicks, 1);
    EXPECT_EQ(modal->Keys, 1);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(TCommonCustomForm::ModalForm(), nullptr);
  EXPECT_EQ(Screen->ActiveForm(), main) << "the form that was active gets the keyboard back";
  // The counters were still zero when the modal run ended, so exactly 1 means that nothing held
  // back during the run is delivered late.
  for (TCountingForm* f : {main, other}) {
    EXPECT_FALSE(f->DisabledByModal());
    f->Click();
    f->Key();
    f->HandleMouseWheel({}, 120, f->TargetPoint());
    EXPECT_EQ(f->Clicks, 1);
    EXPECT_EQ(f->Keys, 1);
    EXPECT_EQ(f->Wheels, 1);
  }
  other->Activate();
  EXPECT_EQ(Screen->ActiveForm(), other);
}

TEST_F(ModalTest, APressOnADisabledFormRaisesTheModalForm) {
  TCountingForm* main = Shown();
  auto* modal = MakeForm<TCountingForm>();
  RunModal(*modal, [&] {
    // Activations are compared with a starting count because showing the modal form may already
    // have activated its window.
    const int before = Window(*modal).Activations();
    main->HandleMouseDown(TMouseButton::mbLeft, {}, main->TargetPoint());
    EXPECT_EQ(Window(*modal).Activations(), before + 1);
    // A key press counts like a mouse press, so the total rises from before + 1 to before + 2.
    main->HandleKeyDown(vk::Space, u' ', {});
    EXPECT_EQ(Window(*modal).Activations(), before + 2);
    // Moves and releases do not.
    main->HandleMouseMove({}, main->TargetPoint());
    main->HandleMouseUp(TMouseButton::mbLeft, {}, main->TargetPoint());
    main->HandleKeyUp(vk::Space, 0, {});
    EXPECT_EQ(Window(*modal).Activations(), before + 2);
  });
}

TEST_F(ModalTest, APressUnderwayWhenTheModalFormStartsEndsWithoutAClick) {
  TCountingForm* main = Shown();
  // Move and press set up the three states that the start of the modal run has to clear: hover,
  // pressed and capture.
  main->HandleMouseMove({}, main->TargetPoint());
  main->HandleMouseDown(TMouseButton::mbLeft, {}, main->TargetPoint());
  ASSERT_TRUE(main->Target->Pressed());
  ASSERT_EQ(main->Captured(), main->Target);
  auto* modal = MakeForm<TCountingForm>();
  RunModal(*modal, [&] {
    EXPECT_FALSE(main->Target->Pressed());
    EXPECT_EQ(main->Captured(), nullptr);
    EXPECT_FALSE(main->Target->IsMouseOver());
    // One release arrives during the run and one after it. Neither may complete the click, because
    // the press they would belong to has been dropped.
    main->HandleMouseUp(TMouseButton::mbLeft, {}, main->TargetPoint());
  });
  main->HandleMouseUp(TMouseButton::mbLeft, {}, main->TargetPoint());
  EXPECT_EQ(main->Clicks, 0) << "the release after the modal form pairs with no press";
  main->Click();
  EXPECT_EQ(main->Clicks, 1);
}

TEST_F(ModalTest, FormsShownWhileTheModalFormRunsTakeInput) {
  TCountingForm* main = Shown();
  TCountingForm* hidden = MakeForm<TCountingForm>();  // made before, first shown during the modal run
  auto* modal = MakeForm<TCountingForm>();
  RunModal(*modal, [&] {
    TCountingForm* later = Shown();
    hidden->Show();
    // Neither form was showing when the run began: one is created during it, the other only shown
    // during it. Both take input, while main, visible from the start, stays disabled.
    for (TCountingForm* f : {later, hidden}) {
      EXPECT_FALSE(f->DisabledByModal());
      f->Click();
      EXPECT_EQ(f->Clicks, 1);
    }
    EXPECT_TRUE(main->DisabledByModal());
  });
}

TEST_F(ModalTest, NestedModalFormsDisableTheOuterOneUntilTheyEnd) {
  TCountingForm* main = Shown();
  auto* outer = MakeForm<TCountingForm>();
  auto* inner = MakeForm<TCountingForm>();
  RunModal(*outer, [&] {
    // The inner loop runs inside the outer form's queued work, so the outer loop can't end before
    // the inner one has returned.
    RunModal(*inner, [&] {
      EXPECT_EQ(TCommonCustomForm::ModalForm(), inner);
      EXPECT_TRUE(outer->DisabledByModal());
      outer->Click();
      main->Click();
      EXPECT_EQ(outer->Clicks + main->Clicks, 0);
      main->Activate();
      EXPECT_EQ(Screen->ActiveForm(), inner) << "activation goes to the innermost modal form";
    });
    EXPECT_EQ(TCommonCustomForm::ModalForm(), outer);
    EXPECT_EQ(Screen->ActiveForm(), outer);
    EXPECT_FALSE(outer->DisabledByModal());
    EXPECT_TRUE(main->DisabledByModal()) << "the outer modal form still runs";
    outer->Click();
    main->Click();
    EXPECT_EQ(outer->Clicks, 1);
    // Covers both clicks on main, the one under the inner form and this one: ending the inner run
    // enables outer only.
    EXPECT_EQ(main->Clicks, 0);
  });
  EXPECT_FALSE(main->DisabledByModal());
  main->Click();
  EXPECT_EQ(main->Clicks, 1);
}

TEST_F(ModalTest, AModalRunThatFailsOrLosesItsFormGivesTheInputBack) {
  TCountingForm* main = Shown();
  auto* failing = MakeForm<TCountingForm>();
  // Throws while the form is being shown, so ShowModal leaves by exception and must still undo the
  // disabling of main.
  failing->OnShow = [](TObject*) { throw EInvalidOperation(u"cannot show"); };
  EXPECT_THROW(failing->ShowModal(), EInvalidOperation);
  EXPECT_FALSE(main->DisabledByModal());
  EXPECT_EQ(TCommonCustomForm::ModalForm(), nullptr);

  auto* freed = MakeForm<TCountingForm>();
  // RunModal can't be used here, since it would set a result on the form after body had freed it.
  // The loop has to notice the loss itself, and ShowModal then reports mrCancel.
  TThread::ForceQueue([freed] { freed->Free(); });
  EXPECT_EQ(freed->ShowModal(), mrCancel);
  EXPECT_FALSE(main->DisabledByModal());
  EXPECT_EQ(TCommonCustomForm::ModalForm(), nullptr);
  main->Click();
  EXPECT_EQ(main->Clicks, 1);
}

}  // namespace
}  // namespace fmx::test
