// The window buttons: their parts, which of them show by the form's border icons, the width that
// follows the row, what each click does to the form (minimised, maximised and restored with the
// icon and text switching, closed), the translated texts, and clicks outside a form.
#include "fmx/base/uTifmxWindowButtons.h"

#include <gtest/gtest.h>

#include "base/utils/bUtils.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using fmx::TBorderIcons;
using fmx::TWindowState;

class TifmxWindowButtonsTest : public fmxbase::test::TFrameworkFormTest {
 protected:
  // The translation hook is a global, so it is cleared before the base class tears down; a test
  // that leaves it set would put its brackets into the texts of later tests.
  void TearDown() override {
    TranslationHook = nullptr;
    TFrameworkFormTest::TearDown();
  }

  // A form with the buttons at its top right, as a window without the system's frame has them.
  TifmxWindowButtons* MakeButtons(TBorderIcons icons) {
    // Every call makes another form and overwrites `form` and `ui`, so a test that calls this in a
    // loop always works on the newest window.
    form = MakeForm();
    form->SetBorderStyle(fmx::TFmxFormBorderStyle::None);
    form->SetBorderIcons(icons);
    form->SetClientSize(400, 300);
    auto* buttons = Create<TifmxWindowButtons>(form);
    // 138 is three buttons of 46, and 400 - 138 = 262 puts the right edge of the row on the right
    // edge of the client area.
    buttons->SetBounds(400 - 138, 0, 138, 32);
    buttons->SetAnchors({fmx::akTop, fmx::akRight});
    // Joining the form is when the row takes over its border icons, so the icons have to be set on
    // the form before this.
    buttons->SetParent(form);
    ui = std::make_unique<fmx::TUiDriver>(*form);
    ui->Settle();
    return buttons;
  }

  fmx::TForm* form = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
};

// None of the three stands for closing: the close button shows even with an empty set.
const TBorderIcons kAllIcons{fmx::biSystemMenu, fmx::biMinimize, fmx::biMaximize};

TEST_F(TifmxWindowButtonsTest, ThreeSidebarButtonsInARow) {
  TifmxWindowButtons* buttons = MakeButtons(kAllIcons);
  // The row itself takes no hits, so a press can only land on one of its buttons.
  EXPECT_FALSE(buttons->HitTest());
  const struct {
    TifmxButton* button;
    const char16_t* text;
    TifmxIconName icon;
    bool destructive;
  } parts[] = {{buttons->MinimizeButton(), u"Minimize", TifmxIconName::WindowMinimize, false},
               {buttons->MaximizeButton(), u"Maximize", TifmxIconName::WindowMaximize, false},
               {buttons->CloseButton(), u"Close", TifmxIconName::WindowClose, true}};
  // Runs along the row as the offset of the next button: the left edges are 262, 308 and 354, and
  // 354 + 46 = 400 ends at the form's edge.
  float x = 0;
  for (const auto& p : parts) {
    ASSERT_NE(p.button, nullptr);
    EXPECT_EQ(p.button->Text(), p.text);
    EXPECT_EQ(p.button->IconName(), p.icon);
    EXPECT_EQ(p.button->Destructive(), p.destructive);
    EXPECT_EQ(p.button->ButtonStyle(), TifmxButton::TStyle::Sidebar);
    EXPECT_FALSE(p.button->ShowText());
    EXPECT_FALSE(p.button->CanFocus());
    EXPECT_FALSE(p.button->Stored());
    EXPECT_EQ(p.button->IconPrimaryColor(), TifmxIconColor::PrimaryHeader);
    EXPECT_TRUE(p.button->Visible());
    EXPECT_EQ(p.button->Size(), fmx::TSizeF(46, 32));
    EXPECT_EQ(p.button->AbsoluteRect().Left, 400 - 138 + x) << ToUtf8(p.text);
    x += 46;
  }
  EXPECT_EQ(buttons->BorderIcons(), kAllIcons) << "taken over from the form";
  EXPECT_EQ(buttons->Width(), 138);
}

TEST_F(TifmxWindowButtonsTest, TheButtonsShownFollowTheBorderIconsAndTheWidthFollowsThem) {
  const struct {
    TBorderIcons icons;
    bool minimize, maximize;
    // 46 for each button still shown: two make 92, and the close button alone makes 46.
    float width;
  } cases[] = {
      {kAllIcons, true, true, 138},
      {{fmx::biSystemMenu, fmx::biMinimize}, true, false, 92},
      {{fmx::biSystemMenu, fmx::biMaximize}, false, true, 92},
      {{}, false, false, 46},
  };
  for (const auto& c : cases) {
    TifmxWindowButtons* buttons = MakeButtons(c.icons);
    EXPECT_EQ(buttons->MinimizeButton()->Visible(), c.minimize);
    EXPECT_EQ(buttons->MaximizeButton()->Visible(), c.maximize);
    EXPECT_TRUE(buttons->CloseButton()->Visible());
    EXPECT_EQ(buttons->Width(), c.width);
  }
  // A change of the form's icons reaches the buttons when the window reports its state.
  TifmxWindowButtons* buttons = MakeButtons(kAllIcons);
  // Setting the icons on the form alone leaves the row as it was; the row reads them again in
  // WindowStateChanged.
  form->SetBorderIcons({fmx::biSystemMenu, fmx::biMinimize});
  EXPECT_TRUE(buttons->MaximizeButton()->Visible()) << "not before";
  buttons->WindowStateChanged();
  EXPECT_FALSE(buttons->MaximizeButton()->Visible());
  EXPECT_EQ(buttons->Width(), 92);
  // With the maximise button gone the close button moves up into the second place, at offset 46
  // instead of 92, so no gap stays in the row.
  EXPECT_EQ(buttons->CloseButton()->AbsoluteRect().Left, buttons->AbsoluteRect().Left + 46);
}

TEST_F(TifmxWindowButtonsTest, MinimiseMaximiseRestoreAndClose) {
  TifmxWindowButtons* buttons = MakeButtons(kAllIcons);
  TifmxButton* maximize = buttons->MaximizeButton();
  // The click changes the form's state and the button's own face together; the test does not have
  // to report the state itself.
  ui->Click(*maximize);
  EXPECT_EQ(form->WindowState(), TWindowState::wsMaximized);
  EXPECT_EQ(maximize->IconName(), TifmxIconName::WindowRestore);
  EXPECT_EQ(maximize->Text(), u"Restore");
  ui->Click(*maximize);
  EXPECT_EQ(form->WindowState(), TWindowState::wsNormal);
  EXPECT_EQ(maximize->IconName(), TifmxIconName::WindowMaximize);
  EXPECT_EQ(maximize->Text(), u"Maximize");

  ui->Click(*buttons->MinimizeButton());
  EXPECT_EQ(form->WindowState(), TWindowState::wsMinimized);
  // From minimised the maximise button restores.
  form->SetWindowState(TWindowState::wsMaximized);
  // The state was set on the form from code, so the test reports it before it reads the button's
  // text.
  buttons->WindowStateChanged();
  EXPECT_EQ(maximize->Text(), u"Restore");
  ui->Click(*maximize);
  EXPECT_EQ(form->WindowState(), TWindowState::wsNormal);

  // Shown first, so that the form being invisible at the end is the effect of closing it.
  form->Show();
  bool closed = false;
  // The handler leaves the close action as it got it, so the form's default decides what closing
  // does, and here that hides the form.
  form->OnClose = [&closed](TObject*, fmx::TCloseAction&) { closed = true; };
  ui->Click(*buttons->CloseButton());
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form->Visible());
}

TEST_F(TifmxWindowButtonsTest, TextsPassThroughTheTranslation) {
  // Set before the buttons are made, so their very first texts already pass through it.
  TranslationHook = [](const String& text) { return u"[" + text + u"]"; };
  TifmxWindowButtons* buttons = MakeButtons(kAllIcons);
  EXPECT_EQ(buttons->MinimizeButton()->Text(), u"[Minimize]");
  EXPECT_EQ(buttons->MaximizeButton()->Text(), u"[Maximize]");
  EXPECT_EQ(buttons->CloseButton()->Text(), u"[Close]");
  form->SetWindowState(TWindowState::wsMaximized);
  buttons->WindowStateChanged();
  // The text that comes with a change of state is translated as well, not just the three given at
  // the start.
  EXPECT_EQ(buttons->MaximizeButton()->Text(), u"[Restore]");
}

// Outside a form the clicks do nothing and the maximise button offers to restore.
TEST_F(TifmxWindowButtonsTest, WithoutAFormClicksDoNothing) {
  std::unique_ptr<fmx::TRoot, fmxbase::test::TFree> root(Create<fmx::TRoot>(nullptr));
  root->SetClientSize({300, 100});
  fmx::TUiDriver rootUi(*root);
  auto* buttons = Create<TifmxWindowButtons>(root.get());
  buttons->SetParent(root.get());
  rootUi.Settle();
  EXPECT_EQ(buttons->MaximizeButton()->IconName(), TifmxIconName::WindowRestore);
  // Without a form the set is empty but is not applied to the buttons: all three stay and the
  // width is 138, where a form with an empty set gives 46.
  EXPECT_EQ(buttons->BorderIcons(), TBorderIcons{});
  EXPECT_EQ(buttons->Width(), 138) << "all three show at first";
  for (TifmxButton* b : {buttons->MinimizeButton(), buttons->MaximizeButton(), buttons->CloseButton()})
    EXPECT_NO_THROW(rootUi.Click(*b));
  // Moved into a form, it takes the form's icons.
  TifmxWindowButtons* inForm = MakeButtons({fmx::biSystemMenu});
  buttons->SetParent(form);
  EXPECT_EQ(buttons->BorderIcons(), TBorderIcons{fmx::biSystemMenu});
  EXPECT_FALSE(buttons->MinimizeButton()->Visible());
  // The form is in its normal state, so joining it also turns the restore icon into maximise,
  // without a separate report.
  EXPECT_EQ(buttons->MaximizeButton()->IconName(), TifmxIconName::WindowMaximize);
  EXPECT_EQ(inForm->Width(), 46);
}

}  // namespace
