// The help button and its card: the target it documents, its help and hint text from the
// provider, the card that opens for the target (placed inside the work area wherever the window
// is), its texts by language, its blocks and links, and the ways it closes.
#include <gtest/gtest.h>

#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxHelpButton.h"
#include "fmx/base/uTifmxHelpFrame.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxPopupCommon.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/fmx/forms/FmxPopups.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/fmx/base/HintTestSupport.h"
#include "tests/support/OpenerRecorder.h"

namespace fmxbase::test {
namespace {

using fmx::TControl;
using fmx::TRectF;

// The texts stand in this order: title, name, short text, long text, featured text, links. The
// card takes its heading from the title ("Sphere") and its description from the long text, while
// the button's own hint joins the name and the title.
const std::map<String, THelpTexts> SphereHelp = {
    {u"en-CA", {u"Sphere", u"Sphere power", u"Short", u"The spherical power of the lens.", u"", {}}}};

// Fixture with one 16-unit help button that documents `target`, and a second box, `other`, that
// serves as a neutral place to hover or press. No help is registered here, so each test that needs
// some gives it to `services` itself. The form, the boxes and the button are raw pointers into the
// form's object tree and are not deleted by the fixture.
class HelpButtonTest : public TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    // The fake provider goes in before the form and the button exist, so that whatever they ask
    // about help is answered by it.
    services = InstallFakeHintServices();
    form = MakeForm<THintTestForm>();
    form->Show();
    form->Activate();
    ui = std::make_unique<fmx::TUiDriver>(*form);
    // The box is 160 wide with its centre at x = 230. The second-display test counts on that
    // centre, so a change here must be carried over there.
    target = AddBox({150, 40, 310, 70});
    other = AddBox({40, 200, 200, 230});
    button = Create<TifmxHelpButton>(form);
    button->SetParent(form->Content());
    // Above the target, clear of the card that opens below it.
    button->Position().SetPoint({320, 10});
    button->SetTarget(target);
    button->SetShowHint(true);
  }
  void TearDown() override {
    // The driver was built on the form, so it is dropped before the base class takes its own state
    // down.
    ui.reset();
    TFrameworkFormTest::TearDown();
  }

  fmx::TRectangle* AddBox(const TRectF& r) {
    // The form is the owner and its content the parent, so the box is freed with the form unless a
    // test frees it earlier.
    auto* c = new fmx::TRectangle(form);
    c->SetParent(form->Content());
    c->SetBoundsRect(r);
    return c;
  }
  // Hovers the button (its target's hint shows) and clicks it.
  void OpenCard() {
    // Starting from the other box makes the step onto the button a real change of control, also
    // when an earlier round left the pointer on the button. The 500 ms then outlast the hint's 400
    // ms delay, so the bubble is up when the click comes and the card has a rectangle to grow
    // from.
    ui->Hover(*other);
    ui->Hover(*button);
    ui->Advance(500);
    ui->Click(*button);
    ui->Settle();
  }
  // The popup is null until a card has been opened, hence the check before asking whether it is
  // open.
  bool CardOpen() const { return button->Popup() && button->Popup()->IsOpen(); }
  // The card's rectangle on the screen: the popup's placement less its 16-unit border.
  TRectF CardOnScreen() const {
    // A card 300 wide therefore sits in a placement 332 wide. The popup must exist, so call this
    // after a check of CardOpen.
    const TRectF p = button->Popup()->PlacementRectangle();
    return {p.Left + 16, p.Top + 16, p.Right - 16, p.Bottom - 16};
  }

  TFakeHintServices* services = nullptr;
  THintTestForm* form = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
  fmx::TRectangle* target = nullptr;
  fmx::TRectangle* other = nullptr;
  TifmxHelpButton* button = nullptr;
};

// --- The button ----------------------------------------------------------------------------------

TEST_F(HelpButtonTest, TheButtonDocumentsItsTargetOrItsParent) {
  EXPECT_EQ(button->Size(), (fmx::TSizeF{16, 16}));
  EXPECT_EQ(button->IconName(), TifmxIconName::Help);
  EXPECT_FALSE(button->CanFocus());
  EXPECT_EQ(button->Cursor(), fmx::TCursor::crHandPoint);
  EXPECT_EQ(button->GetHintTarget(), target);

  // Never given a target: its parent control.
  auto* fresh = Create<TifmxHelpButton>(form);
  fresh->SetParent(target);
  EXPECT_EQ(fresh->Target(), target);
  // Given nil: none, not the parent.
  fresh->SetTarget(nullptr);
  EXPECT_EQ(fresh->Target(), nullptr);
  // Given a control that is freed later: none.
  auto* doomed = AddBox({0, 0, 10, 10});
  fresh->SetTarget(doomed);
  EXPECT_EQ(fresh->Target(), doomed);
  // The button has to notice that its target goes. A kept raw pointer would still compare equal to
  // the freed box.
  doomed->Free();
  EXPECT_EQ(fresh->Target(), nullptr);
}

TEST_F(HelpButtonTest, HelpFollowsTheTargetsData) {
  EXPECT_FALSE(button->HasHelp());
  // Help registered for a control the button does not document must leave the button as it was.
  services->Help(other, SphereHelp);
  EXPECT_FALSE(button->HasHelp());
  // The calculation runs again when the target changes.
  button->SetTarget(other);
  EXPECT_TRUE(button->HasHelp());
  // A function that gives no data still counts as help; clicking it opens nothing.
  services->HelpWithoutData(target);
  button->SetTarget(target);
  EXPECT_TRUE(button->HasHelp());
  ui->Click(*button);
  ui->Settle();
  // The card opens even though the function gave no data. With nothing to show, its title and its
  // links block stay hidden.
  ASSERT_TRUE(CardOpen());
  EXPECT_FALSE(button->Frame()->lblTitle->Visible());
  EXPECT_FALSE(button->Frame()->lytLinks->Visible());
}

TEST_F(HelpButtonTest, TheHintTextIsTheEnglishNameAndTitle) {
  // The hint is the name, a "|" and the title. With one of the two missing the separator goes too,
  // so a lone title does not come out as "|Title".
  struct TCase {
    const char* what;
    std::map<String, THelpTexts> texts;
    const char16_t* hint;
  };
  const TCase cases[] = {
      {"name and title", {{u"en-CA", {u"Title", u"Name", u"", u"", u"", {}}}}, u"Name|Title"},
      {"only a name", {{u"en-CA", {u"", u"Name", u"", u"", u"", {}}}}, u"Name"},
      {"only a title", {{u"en-CA", {u"Title", u"", u"", u"", u"", {}}}}, u"Title"},
      {"no English text (no fallback here)", {{u"fr-CA", {u"Titre", u"Nom", u"", u"", u"", {}}}}, u""},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    auto* c = AddBox({0, 0, 10, 10});
    services->Help(c, tc.texts);
    button->SetTarget(c);
    EXPECT_EQ(button->GetHintString(), tc.hint);
    // Having a hint follows from the text: an empty string means no hint, as in the French case.
    EXPECT_EQ(button->HasHint(), !String(tc.hint).empty());
  }
  // Moving to a control without help must clear the text taken from the previous target.
  button->SetTarget(other);
  EXPECT_EQ(button->GetHintString(), u"");
}

// --- Opening and closing -------------------------------------------------------------------------

TEST_F(HelpButtonTest, WithoutHelpAClickDoesNothing) {
  ui->Click(*button);
  ui->Settle();
  // The popup is not even created for a click without help, and no popup form is left on the
  // screen.
  EXPECT_EQ(button->Popup(), nullptr);
  EXPECT_EQ(fmx::Screen->PopupFormCount(), 0);
}

TEST_F(HelpButtonTest, TheCardOpensForTheTargetAndClosesInEveryWay) {
  services->Help(target, SphereHelp);
  // The closing steps capture by reference and run later. The close button is thus looked up in
  // the frame of the current round, since each round has a new frame.
  struct TCase {
    const char* how;
    std::function<void()> close;
  };
  const TCase cases[] = {
      {"a second click", [&] { ui->Click(*button); }},
      {"Escape", [&] { ui->Press(fmx::vk::Escape); }},
      {"a press outside", [&] { ui->Click(*other); }},
      {"the close button", [&] { ui->Click(*button->Frame()->btnClose); }},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.how);
    OpenCard();
    ASSERT_TRUE(CardOpen());
    TifmxHelpFrame* frame = button->Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Name(), u"");
    EXPECT_EQ(frame->lblTitle->Text(), u"Sphere");
    EXPECT_EQ(frame->lblDescription->Text(), u"The spherical power of the lens.");
    // Beside the target: below it, centred on it.
    const TRectF targetOnScreen = LocalRectToScreen(target, target->LocalRect());
    const TRectF card = CardOnScreen();
    // The target ends at y = 70 in the form, so the card begins at 74, moved by the form's place
    // on the screen. The centre below has a tolerance of 0.5 for rounding to whole units.
    EXPECT_EQ(card.Top, targetOnScreen.Bottom + 4);
    EXPECT_NEAR((card.Left + card.Right) / 2, (targetOnScreen.Left + targetOnScreen.Right) / 2, 0.5);
    EXPECT_EQ(card.Width(), 300);
    EXPECT_FLOAT_EQ(card.Height(), frame->lytHelp->Height());
    // The card grows out of the bubble to its place.
    EXPECT_FLOAT_EQ(frame->BoundsAnim()->StartValue().Width(), form->GetSharedHint()->BoundsRect().Width());
    EXPECT_FLOAT_EQ(frame->BoundsAnim()->StopValue().Width(), 300);
    EXPECT_FLOAT_EQ(frame->lytHelp->Opacity(), 1);

    // Closing frees the frame, so `frame` must not be used after the close. The weak reference can
    // still be asked, and reads null once the control is gone.
    TWeak<TControl> alive(frame);
    tc.close();
    ui->Settle();
    EXPECT_FALSE(CardOpen());
    EXPECT_FALSE(alive.Get());
    EXPECT_EQ(button->Frame(), nullptr);
  }
}

TEST_F(HelpButtonTest, TheCardStaysInsideTheWorkAreaWhereverTheWindowIs) {
  // A work area that does not begin at the screen's origin (a panel above and to the left).
  fmx::TDisplay display = fmx::THeadlessPlatform::DefaultDisplay();
  // With a left edge of 100 and a top of 60, code that clamps to 0 instead of to the area's own
  // edges fails the checks below.
  display.WorkArea = {100, 60, 1920, 1040};
  Headless().SetDisplays({display});
  services->Help(target, SphereHelp);
  // Each window is 400 by 300 and the control is given in form units. For the right edge, a
  // control centred at 1500 + 360 = 1860 would put a 300-wide card at 1710 to 2010, past 1920, so
  // it must shift left. Near the bottom the control ends at 740 + 290 = 1030, which leaves 10
  // units below it, so the card cannot open there.
  struct TCase {
    const char* what;
    fmx::TPoint window;
    TRectF control;
  };
  const TCase cases[] = {
      {"window at the work area's origin, control top left", {100, 60}, {0, 0, 60, 20}},
      {"window at the work area's origin, control near the bottom", {100, 60}, {40, 270, 200, 290}},
      {"window away, control near the right edge of the work area", {1500, 300}, {330, 40, 390, 60}},
      {"window away, control near the bottom edge of the work area", {1500, 740}, {40, 270, 200, 290}},
      {"window away, control near the right and bottom", {1500, 740}, {330, 270, 390, 290}},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    form->SetBounds(tc.window.X, tc.window.Y, 400, 300);
    target->SetBoundsRect(tc.control);
    OpenCard();
    ASSERT_TRUE(CardOpen());
    const TRectF card = CardOnScreen();
    EXPECT_GE(card.Left, 100);
    EXPECT_GE(card.Top, 60);
    EXPECT_LE(card.Right, 1920);
    EXPECT_LE(card.Bottom, 1040);
    ui->Press(fmx::vk::Escape);
    ui->Settle();
    // A card still open would be measured again in the next round, so the test stops here if
    // Escape did not close it.
    ASSERT_FALSE(CardOpen());
  }

  // A window on a second display: the card keeps to that display's work area.
  fmx::TDisplay second = display;
  second.Index = 1;
  second.Primary = false;
  second.Bounds = {1920, 0, 3840, 1080};
  second.WorkArea = {1920, 0, 3840, 1040};
  Headless().SetDisplays({display, second});
  form->SetBounds(2100, 100, 400, 300);
  target->SetBoundsRect({150, 40, 310, 70});
  OpenCard();
  ASSERT_TRUE(CardOpen());
  EXPECT_GE(CardOnScreen().Left, 1920);
  // The target's centre is 2330 on the screen, so the card spans 2180 to 2480 and needs no
  // shifting. Clamping to the first display would have pulled it back to 1920 or less.
  EXPECT_NEAR((CardOnScreen().Left + CardOnScreen().Right) / 2, 2100 + 230, 0.5);
}

// --- The card's content --------------------------------------------------------------------------

TEST_F(HelpButtonTest, TheCardShowsTheBlocksTheDataHas) {
  // The first four fields are input, the rest what must show. In the third case the English text
  // has a featured description but the data is not marked as featured, so the block stays hidden:
  // the text alone is not enough. The last case shows that the frame does not fall back to French.
  struct TCase {
    const char* what;
    std::map<String, THelpTexts> texts;
    bool featured;
    const char16_t* introduced;
    // What shows.
    const char16_t* title;
    bool introducedLine, featuredBlock, links;
  };
  const THelpTexts english{u"Title", u"Name", u"Short", u"Long", u"New in this version",
                           {{u"Guide", u"example.com/guide"}}};
  const THelpTexts french{u"Titre", u"Nom", u"Court", u"Long", u"", {}};
  const TCase cases[] = {
      {"everything", {{u"en-CA", english}}, true, u"3.2", u"Title", true, true, true},
      {"no version, not featured, no links",
       {{u"en-CA", {u"Title", u"", u"", u"", u"", {}}}},
       false,
       u"",
       u"Title",
       false,
       false,
       false},
      {"the current language before another", {{u"fr-CA", french}, {u"en-CA", english}}, false, u"", u"Title",
       false, false, true},
      {"another language only: nothing found", {{u"fr-CA", french}}, false, u"", u"", false, false, false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    TiHintData* data = services->Help(target, tc.texts, tc.featured, tc.introduced);
    // The frame is filled directly, without a popup around it, and freed at the end of each round
    // so that every case starts from a new one.
    auto* frame = Create<TifmxHelpFrame>(form);
    frame->SetHintData([data] { return data; });
    EXPECT_EQ(frame->lblTitle->Text(), tc.title);
    EXPECT_EQ(frame->lblTitle->Visible(), !String(tc.title).empty());
    EXPECT_EQ(frame->lytIntroduced->Visible(), tc.introducedLine);
    if (tc.introducedLine) {
      EXPECT_EQ(frame->lblIntroducedVersion->Text(), tc.introduced);
    }
    EXPECT_EQ(frame->lytFeatured->Visible(), tc.featuredBlock);
    if (tc.featuredBlock) {
      EXPECT_EQ(frame->lblFeaturedDescription->Text(), u"New in this version");
    }
    EXPECT_EQ(frame->lytLinks->Visible(), tc.links);
    // The captions are the frame's own and do not come from the data, so they hold in every case,
    // hidden or not.
    EXPECT_EQ(frame->lblIntroduced->Text(), u"Introduced:");
    EXPECT_EQ(frame->lblFeatured->Text(), u"Featured");
    EXPECT_EQ(frame->lblLinks->Text(), u"Learn more");
    frame->Free();
  }
}

TEST_F(HelpButtonTest, LinksAreMadeAfreshFromTheTemplateAndOpenInTheBrowser) {
  // It has to be in place before the click, as it records what would otherwise go to the browser.
  TOpenerRecorder opener;
  TiHintData* three = services->Help(
      target, {{u"en-CA", {u"Title", u"", u"", u"", u"", {{u"A", u"a.org"}, {u"B", u"b.org"}, {u"C", u"c.org"}}}}});
  TiHintData* two = services->Help(
      other, {{u"en-CA", {u"Title", u"", u"", u"", u"", {{u"Guide", u"example.com/guide"}, {u"Video", u"v.org"}}}}});
  auto* frame = Create<TifmxHelpFrame>(form);
  frame->SetParent(form->Content());
  frame->SetHintData([three] { return three; });
  // Five children are the heading, the hidden template button and three links. The second data
  // gives 2 + 2 = 4; had the old links stayed, there would be seven.
  EXPECT_EQ(frame->lytLinks->ChildrenCount(), 5);
  frame->SetHintData([two] { return two; });
  ASSERT_EQ(frame->lytLinks->ChildrenCount(), 4);
  EXPECT_EQ(frame->lytLinks->Child(0), frame->lblLinks);
  EXPECT_EQ(frame->lytLinks->Child(1), frame->btnLink);
  EXPECT_FALSE(frame->btnLink->Visible());
  auto* guide = dynamic_cast<TifmxButton*>(frame->lytLinks->Child(2));
  ASSERT_NE(guide, nullptr);
  EXPECT_NE(guide, frame->btnLink);
  EXPECT_TRUE(guide->Visible());
  EXPECT_EQ(guide->Text(), u"Guide");
  // The tag keeps the address as the data has it, without a scheme. The click at the end shows
  // that https is put in front when the link is opened.
  EXPECT_EQ(guide->TagString(), u"example.com/guide");
  EXPECT_EQ(guide->TextMargins(), (TRectF{16, 2, 16, 2}));
  EXPECT_EQ(guide->ButtonStyle(), TifmxButton::TStyle::LinkMenu);
  EXPECT_EQ(guide->Height(), 32);
  EXPECT_EQ(guide->Owner(), frame);
  // The template's icon comes along.
  ASSERT_EQ(guide->Controls().size(), frame->btnLink->Controls().size());
  // The icon is expected as the last child, and the equal counts above show that nothing of the
  // template was lost or doubled in the copy.
  EXPECT_NE(dynamic_cast<TifmxIcon*>(guide->Controls().back()), nullptr);
  EXPECT_EQ(dynamic_cast<TifmxButton*>(frame->lytLinks->Child(3))->Text(), u"Video");

  ui->Click(*guide);
  EXPECT_EQ(opener.Opened(), u"https://example.com/guide\n");
}

TEST_F(HelpButtonTest, TheCardsAnimationsRestart) {
  auto* frame = Create<TifmxHelpFrame>(form);
  frame->SetParent(form->Content());
  frame->AnimateBounds({0, 0, 10, 10}, {20, 30, 320, 230});
  EXPECT_TRUE(frame->BoundsAnim()->Running());
  EXPECT_FLOAT_EQ(frame->BoundsAnim()->Duration(), 0.3f);
  EXPECT_EQ(frame->BoundsAnim()->Interpolation(), fmx::TInterpolationType::Circular);
  EXPECT_FLOAT_EQ(frame->OpacityAnim()->Duration(), 0.25f);
  // The card starts fully transparent. The opacity takes 0.25 s and the bounds 0.3 s, so the card
  // is opaque shortly before it reaches its final 300 by 200.
  EXPECT_EQ(frame->lytHelp->Opacity(), 0);
  ui->Settle();
  EXPECT_EQ(frame->BoundsRect(), (TRectF{20, 30, 320, 230}));
  EXPECT_EQ(frame->lytHelp->Opacity(), 1);
}

TEST_F(HelpButtonTest, TheHelpPopup) {
  TifmxPopupPicker* popup = CreateHelpPopup(button);
  EXPECT_EQ(popup->Owner(), button);
  // The popup is made at run time, so it is kept out of what is streamed with the form.
  EXPECT_FALSE(popup->Stored());
  EXPECT_TRUE(popup->Locked());
  EXPECT_TRUE(popup->DragWithParent());
  EXPECT_EQ(popup->Size(), (fmx::TSizeF{200, 200}));
  int shadows = 0;
  // Each cast that succeeds adds one, so the sum is the number of shadow effects among the
  // children. A second shadow would fail the test as well as a missing one.
  for (fmx::TFmxObject* child : popup->Children()) shadows += dynamic_cast<fmx::TShadowEffect*>(child) != nullptr;
  EXPECT_EQ(shadows, 1);
}

}  // namespace
}  // namespace fmxbase::test
