// Buttons: clicks by mouse and keys, the pressed state (held, staying pressed), the modal result,
// the default and cancel keys, and the parts a button takes from its style.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

// Puts buttons under a bare root, feeds them mouse and key input, and checks the clicks, focus,
// pressed state and modal result that come out. The fixture gives each button it adds an OnClick
// handler that appends the button's text to one shared list, so a single comparison covers how
// many clicks came, from whom and in what order. Input goes through the UI driver, except in the
// hold test, which calls the root's mouse handlers itself because it has to look between press and
// release. Tests that read style parts settle the UI or apply the style before they look a part
// up.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { root->SetClientSize({300, 200}); }

  // A button under the root that counts its clicks in `clicks[name]`.
  template <class B = TButton>
  B* AddButton(const String& text, float x, float y) {
    auto* b = Create<B>(root.get());
    b->SetText(text);
    b->SetBounds(x, y, 80, 22);
    b->SetParent(root.get());
    // The handler holds its own copy of the text, so a later SetText does not change what it
    // records. Buttons with equal texts cannot be told apart in the list.
    b->OnClick = [this, text](TObject*) { clicks.push_back(text); };
    return b;
  }
  // A focusable control that is not a button (an edit field, for the dialog keys).
  TControl* AddField() {
    auto* field = Create<TControl>(root.get());
    field->SetBounds(10, 150, 80, 22);
    field->SetCanFocus(true);
    field->SetParent(root.get());
    return field;
  }

  // Must stand before the driver, which is built from a reference to it; members are destroyed in
  // reverse order, so the root also outlives the driver.
  std::unique_ptr<TRoot, inputtest::TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  std::vector<String> clicks;
};

TEST_F(ButtonTest, AClickRaisesOnClickOnceAndFocusesAButtonButNotASpeedButton) {
  TButton* ok = AddButton(u"OK", 10, 10);
  auto* speed = AddButton<TSpeedButton>(u"Speed", 100, 10);
  EXPECT_TRUE(ok->CanFocus());
  EXPECT_FALSE(speed->CanFocus());

  ui.Click(*ok);
  EXPECT_EQ(clicks, (std::vector<String>{u"OK"}));
  EXPECT_EQ(ui.Focused(), ok);

  ui.Click(*speed);
  EXPECT_EQ(clicks, (std::vector<String>{u"OK", u"Speed"}));
  EXPECT_EQ(ui.Focused(), ok) << "a speed button leaves the focus where it was";
}

TEST_F(ButtonTest, ReturnAndSpaceClickTheFocusedButtonOnly) {
  struct Case {
    const char* what;
    Word key;
    Char ch;
  };
  const Case cases[] = {
      {"Return", vk::Return, 0},
      {"Space key", vk::Space, 0},
      {"Space with its character", vk::Space, u' '},
  };
  TButton* a = AddButton(u"A", 10, 10);
  TButton* b = AddButton(u"B", 100, 10);
  b->SetDefault(true);  // the focused button takes Return before any default button
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    a->SetFocus();
    ui.Press(c.key, {}, c.ch);
    // The exact list proves two things: the default button B got nothing, and a press that carries
    // both key and character clicks once, not twice.
    EXPECT_EQ(clicks, (std::vector<String>{u"A"}));
  }
  clicks.clear();
  ui.Press(vk::A, {}, u'a');
  EXPECT_TRUE(clicks.empty()) << "other keys do not click";
}

TEST_F(ButtonTest, StaysPressedTogglesOnEveryClickAndOnClickSeesTheNewState) {
  TButton* toggle = AddButton(u"Toggle", 10, 10);
  toggle->SetStaysPressed(true);
  std::vector<bool> seen;
  // Replaces the recording handler from AddButton. The state is read inside the handler, so it has
  // to switch before OnClick is raised.
  toggle->OnClick = [&](TObject*) { seen.push_back(toggle->IsPressed()); };

  ui.Click(*toggle);
  EXPECT_TRUE(toggle->IsPressed());
  ui.Press(vk::Space);
  EXPECT_FALSE(toggle->IsPressed());
  ui.Click(*toggle);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));

  // The third click left the button pressed, so the release can be seen here.
  toggle->SetStaysPressed(false);
  EXPECT_FALSE(toggle->IsPressed()) << "turning StaysPressed off releases the button";

  TButton* plain = AddButton(u"Plain", 100, 10);
  ui.Click(*plain);
  EXPECT_FALSE(plain->IsPressed()) << "a plain button is pressed only while held";
}

TEST_F(ButtonTest, TheModalResultReachesTheRoot) {
  TButton* none = AddButton(u"Apply", 10, 10);
  TButton* ok = AddButton(u"OK", 100, 10);
  ok->SetModalResult(mrOk);
  ui.Click(*ok);
  EXPECT_EQ(root->ModalResult(), mrOk);
  ui.Click(*none);
  EXPECT_EQ(root->ModalResult(), mrOk) << "a button without a modal result leaves the root's alone";
  // Cleared so that the mrOk below can only come from the key press.
  root->SetModalResult(mrNone);
  ok->SetFocus();
  ui.Press(vk::Return);
  EXPECT_EQ(root->ModalResult(), mrOk);
}

TEST_F(ButtonTest, ReturnAndEscapeLeftUnhandledClickTheDefaultAndCancelButtons) {
  TButton* ok = AddButton(u"OK", 10, 10);
  TButton* cancel = AddButton(u"Cancel", 100, 10);
  // Carries neither flag, so its text would turn up in the list if the keys picked a button by
  // anything else.
  AddButton(u"Other", 190, 10);
  ok->SetDefault(true);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  TControl* field = AddField();
  // The focus must sit on something other than a button, since a focused button takes Return for
  // itself.
  field->SetFocus();

  ui.Press(vk::Return);
  EXPECT_EQ(clicks, (std::vector<String>{u"OK"}));
  ui.Press(vk::Escape);
  EXPECT_EQ(clicks, (std::vector<String>{u"OK", u"Cancel"}));
  EXPECT_EQ(root->ModalResult(), mrCancel);
  EXPECT_EQ(ui.Focused(), field) << "the dialog keys do not move the focus";

  ok->SetEnabled(false);
  clicks.clear();
  ui.Press(vk::Return);
  EXPECT_TRUE(clicks.empty()) << "a disabled default button does not click";
}

TEST_F(ButtonTest, IsPressedHoldsWhileTheButtonIsHeldAndDrivesThePressedLook) {
  TButton* b = AddButton(u"Hold", 10, 10);
  ui.Settle();
  auto* pressedLook = b->FindStyleResource<TShape>(u"pressed");
  ASSERT_NE(pressedLook, nullptr);
  // The middle of the 80 by 22 button, turned from its own coordinates into the root's, which the
  // mouse handlers below are given: (40, 11) becomes (50, 21).
  const TPointF centre = b->LocalToAbsolute(TPointF{40, 11});

  root->HandleMouseMove({}, centre);
  root->HandleMouseDown(TMouseButton::mbLeft, {}, centre);
  ui.Settle();
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(GetA(pressedLook->Fill().Color()), 255) << "the IsPressed trigger ran to its end";
  // Pressing alone is not a click.
  EXPECT_TRUE(clicks.empty());

  // Released away from the button: no click, and the pressed look goes.
  root->HandleMouseUp(TMouseButton::mbLeft, {}, TPointF{250, 150});
  // The release point (250, 150) is clear of the button, which covers 10 to 90 across and 10 to 32
  // down. Settling lets the look fade out before its alpha is read.
  ui.Settle();
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ(GetA(pressedLook->Fill().Color()), 0);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, TakesTextAndHidesTheGlyphFromItsStyle) {
  auto* book = Create<TStyleBook>(root.get());
  book->Add(u"custombutton", [](TComponent* owner) -> TFmxObject* {
    auto* style = Create<TLayout>(owner);
    AddStylePart<TRectangle>(owner, style, u"background", TAlignLayout::Client);
    AddStylePart<TLayout>(owner, style, u"iconlayout", TAlignLayout::Left);
    AddStylePart<TLayout>(owner, style, u"glyphstyle", TAlignLayout::Left);
    AddStylePart<TText>(owner, style, u"text", TAlignLayout::Client);
    return style;
  });
  root->SetStyleBook(book);
  TButton* b = AddButton(u"&Save && close", 10, 10);
  b->SetStyleLookup(u"custombutton");
  // Applied by hand because this test never settles the UI; the parts have to exist before the
  // checks below.
  b->ApplyStyleLookup();
  ASSERT_NE(b->TextObject(), nullptr);
  // A single ampersand is dropped and a doubled one becomes one: "&Save && close" shows as "Save &
  // close".
  EXPECT_EQ(b->TextObject()->Text(), u"Save & close");
  EXPECT_FALSE(b->FindStyleResource<TControl>(u"glyphstyle")->Visible());
  EXPECT_TRUE(b->FindStyleResource<TControl>(u"iconlayout")->Visible());
  b->SetText(u"Saved");
  EXPECT_EQ(b->TextObject()->Text(), u"Saved") << "the text part follows every change";
}

}  // namespace
}  // namespace fmx
