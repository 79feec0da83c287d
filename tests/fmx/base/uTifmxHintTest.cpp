// The shared hint and its bubble: the 400 ms delay on the layer's clock, showing, hiding and moving
// between controls (cross-fade and slide), texts and where they come from, placement, the help
// hint path the base form takes, the settings, and the picture of a bubble.
#include <gtest/gtest.h>

#include <cmath>

#include "fmx/base/uTifmxAppearance.Win.h"
#include "fmx/base/uTifmxLabel.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/fmx/forms/FmxPopups.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/fmx/base/HintTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TControl;
using fmx::TPointF;
using fmx::TRectF;
using fmx::TSizeF;

// Fixture with a shown form, its shared hint and the bubble that hint owns. Tests either move the
// pointer, which runs the real delay, or call the hint directly, which fills and places the bubble
// at once. `hint` and `bubble` are borrowed from the form and dangle once a test replaces the
// shared hint.
class HintTest : public TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    form = MakeForm<THintTestForm>();
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
    hint = form->GetSharedHint();
    // A fatal failure in SetUp keeps the test body from running, so neither the next line nor a
    // test works on a null hint.
    ASSERT_NE(hint, nullptr);
    bubble = hint->HintControl();
  }
  void TearDown() override {
    // As the driver works on the form, it goes before the base class cleans up.
    ui.reset();
    TFrameworkFormTest::TearDown();
  }

  fmx::TRectangle* AddControl(const TRectF& r, const String& hintText) {
    auto* c = new fmx::TRectangle(form);
    c->SetParent(form->Content());
    c->SetBoundsRect(r);
    // The text has the form "title|details", and may be empty when a test wants the provider's
    // help to be used instead.
    c->SetHint(hintText);
    c->SetShowHint(true);
    return c;
  }
  // The labels of the content shown now.
  String Title() const { return bubble->ContentCurrent()->Title()->Text(); }
  // A hidden details label reads as "(none)", which tells a missing line apart from a visible
  // label with an empty text.
  String Details() const {
    TifmxLabel* d = bubble->ContentCurrent()->Details();
    return d->Visible() ? d->Text() : u"(none)";
  }
  // The pointer moves onto the control's centre, without the driver's settling (which runs the
  // content's animations on, and the clock with them).
  void MoveOnto(TControl& c) {
    // The platform's pointer position and the form's own mouse event are both set, in that order,
    // so that code which asks for the pointer while handling the move finds it at the same point.
    const TPointF p = c.LocalToAbsolute(TPointF{c.Width() / 2, c.Height() / 2});
    Headless().SetMousePos(form->ClientToScreen(p));
    form->HandleMouseMove({}, p);
  }
  // Milliseconds since the delay timer was armed.
  int SinceArmed() {
    // The due time less the delay is the moment of arming. A timer due at 1400 was armed at 1000,
    // so at 1300 the result is 300. It means something only while the timer is armed.
    return int(Headless().NowMs() - (hint->DelayTimer()->DueMs() - TifmxHint::DelayMs));
  }
  // Hovers and waits until the bubble is fully shown.
  void ShowOver(TControl& c) {
    // The assertion at the end leaves this helper, not the calling test, which goes on after the
    // failure.
    ui->Hover(c);
    ui->Advance(int(TifmxHint::DelayMs));
    ui->Settle();
    ASSERT_FLOAT_EQ(bubble->Opacity(), 1);
  }
  static float CentreX(const TRectF& r) { return (r.Left + r.Right) / 2; }
  // The bubble's content rectangle in the form.
  TRectF ContentRect() const {
    // The bubble's bounds include a 16-unit margin around the visible background. Content that
    // starts at y = 74 belongs to a bubble that starts at 58.
    const TRectF b = bubble->BoundsRect();
    return {b.Left + 16, b.Top + 16, b.Right - 16, b.Bottom - 16};
  }

  THintTestForm* form = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
  TifmxHint* hint = nullptr;
  TifmxHintControl* bubble = nullptr;
};

// --- Timing on the layer's clock -----------------------------------------------------------------

TEST_F(HintTest, TheBubbleFadesIn400msAfterHoverAndOutOnLeaving) {
  auto* c = AddControl({40, 40, 140, 70}, u"Sphere|Spherical power");
  MoveOnto(*c);
  EXPECT_TRUE(hint->Enabled());
  EXPECT_EQ(bubble->ParentControl(), form->Overlay());
  ASSERT_TRUE(hint->DelayTimer()->Armed());
  // Moving the pointer does not advance the clock, so the full 400 ms are still to come. That
  // makes the 399 and 1 below exact.
  EXPECT_EQ(SinceArmed(), 0);
  // One millisecond short of the delay there is neither opacity nor a running animation. The next
  // step of 1 ms starts the fade.
  ui->Advance(399);
  EXPECT_EQ(bubble->Opacity(), 0);
  EXPECT_FALSE(bubble->HintOpacityAnim()->Running());
  ui->Advance(1);
  ASSERT_TRUE(bubble->HintOpacityAnim()->Running());
  EXPECT_EQ(bubble->HintOpacityAnim()->StopValue(), 1);
  EXPECT_FLOAT_EQ(bubble->HintOpacityAnim()->Duration(), 0.2f);
  ui->Settle();
  EXPECT_FLOAT_EQ(bubble->Opacity(), 1);
  EXPECT_EQ(Title(), u"Sphere");
  EXPECT_EQ(Details(), u"Spherical power");
  // Centred below the control, 4 units down.
  EXPECT_EQ(ContentRect().Top, 74);
  EXPECT_NEAR(CentreX(ContentRect()), 90, 0.5);  // an odd width rounds

  // Leaving starts the fade-out at once, without a delay, and it is shorter than the fade-in: 0.16
  // s against 0.2 s.
  ui->Leave();
  EXPECT_FALSE(hint->Enabled());
  EXPECT_EQ(bubble->HintOpacityAnim()->StopValue(), 0);
  EXPECT_FLOAT_EQ(bubble->HintOpacityAnim()->Duration(), 0.16f);
  ui->Settle();
  EXPECT_EQ(bubble->Opacity(), 0);
  // More than a whole delay passes here, so a timer still armed would bring the bubble back and be
  // caught.
  ui->Advance(1000);
  EXPECT_EQ(bubble->Opacity(), 0);
}

TEST_F(HintTest, LeavingWhileWaitingCancelsTheBubble) {
  auto* c = AddControl({40, 40, 140, 70}, u"Sphere");
  MoveOnto(*c);
  // 100 ms remain of the delay when the pointer leaves. The timer itself must be off, and the
  // second that follows shows that nothing else starts the bubble.
  ui->Advance(300);
  ui->Leave();
  EXPECT_FALSE(hint->DelayTimer()->Enabled());
  ui->Advance(1000);
  EXPECT_EQ(bubble->Opacity(), 0);
  EXPECT_FALSE(bubble->HintOpacityAnim()->Running());

  // A press hides a shown bubble as well.
  ShowOver(*c);
  ui->Click(*c);
  ui->Settle();
  EXPECT_EQ(bubble->Opacity(), 0);
}

TEST_F(HintTest, MovingBetweenControlsCrossFadesAndSlides) {
  auto* a = AddControl({40, 40, 140, 70}, u"Sphere|Spherical power");
  auto* b = AddControl({240, 40, 340, 70}, u"Cylinder|Cylindrical power");
  ShowOver(*a);
  // The content object and the rectangle over the first control are kept to compare with after the
  // move. The rectangle is a copy, so the slide does not change it.
  TifmxHintControlContent* first = bubble->ContentCurrent();
  const TRectF atA = bubble->BoundsRect();

  // No new delay: the bubble stays and its content changes at once.
  MoveOnto(*b);
  EXPECT_FLOAT_EQ(bubble->Opacity(), 1);
  // The bubble works with a current and a previous content. The one that was shown becomes the
  // previous, still at full opacity, and the new one takes its place at zero.
  EXPECT_NE(bubble->ContentCurrent(), first);
  EXPECT_EQ(bubble->ContentPrevious(), first);
  EXPECT_EQ(Title(), u"Cylinder");
  EXPECT_EQ(bubble->ContentCurrent()->Opacity(), 0);
  EXPECT_FLOAT_EQ(first->Opacity(), 1);
  ASSERT_TRUE(bubble->BoundsAnim()->Running());
  EXPECT_FLOAT_EQ(bubble->BoundsAnim()->Duration(), 0.2f);
  EXPECT_EQ(bubble->BoundsAnim()->Interpolation(), fmx::TInterpolationType::Exponential);
  EXPECT_EQ(bubble->BoundsAnim()->AnimationType(), fmx::TAnimationType::Out);

  // Each half of the cross-fade takes 0.1 s; the slide 0.2 s.
  ui->Advance(112);
  EXPECT_FLOAT_EQ(bubble->ContentCurrent()->Opacity(), 1);
  EXPECT_EQ(first->Opacity(), 0);
  EXPECT_TRUE(bubble->BoundsAnim()->Running());
  ui->Settle();
  // The centres of the controls are 90 and 290, hence the 200. The tolerance covers rounding at
  // both places.
  EXPECT_NEAR(CentreX(bubble->BoundsRect()) - CentreX(atA), 200, 1);

  // The same texts at the same place again: nothing moves or fades.
  hint->SetHint(b->Hint());
  EXPECT_FALSE(bubble->BoundsAnim()->Running());
  EXPECT_FALSE(bubble->HintOpacityAnim()->Running());
  EXPECT_EQ(fmx::TAnimator::RunningCount(), 0);
}

TEST_F(HintTest, WithAnimationsOffChangesAreImmediateButTheDelayRemains) {
  Headless().SetClientAreaAnimation(false);
  // The setting is changed first and then invalidated, so that the hint code reads the new value
  // and not one it had before.
  InvalidateClientAreaAnimation();
  auto* a = AddControl({40, 40, 140, 70}, u"Sphere");
  auto* b = AddControl({240, 40, 340, 70}, u"Cylinder");
  MoveOnto(*a);
  ui->Advance(399);
  EXPECT_EQ(bubble->Opacity(), 0);
  ui->Advance(1);
  // No settling comes between the end of the delay and this check: the opacity must jump to 1 in
  // the same step. The same goes for the swap, the move and the hiding below.
  EXPECT_EQ(bubble->Opacity(), 1);
  const TRectF atA = bubble->BoundsRect();
  MoveOnto(*b);
  EXPECT_EQ(bubble->ContentCurrent()->Opacity(), 1);
  EXPECT_NEAR(CentreX(bubble->BoundsRect()) - CentreX(atA), 200, 1);
  ui->Leave();
  EXPECT_EQ(bubble->Opacity(), 0);
}

TEST_F(HintTest, AnOpenPopupKeepsTheBubbleHidden) {
  auto* c = AddControl({40, 40, 140, 70}, u"Sphere");
  auto* popup = new fmx::TCustomPopupForm(form, nullptr, c);
  // The popup has to outlast the hover and the whole second of waiting, or the check would no
  // longer be about an open popup.
  popup->SetStaysOpen(true);
  popup->Popup();
  ASSERT_GT(fmx::Screen->PopupFormCount(), 0);
  ui->Hover(*c);
  ui->Advance(1000);
  EXPECT_EQ(bubble->Opacity(), 0);
  popup->ClosePopup();
  ui->Settle();
  ASSERT_EQ(fmx::Screen->PopupFormCount(), 0);
  // The pointer has not moved, so closing the popup brings no new hover. Switching the hint off
  // and on arms the delay again for the control under the pointer.
  hint->SetEnabled(false);
  hint->SetEnabled(true);
  ui->Advance(400);
  ui->Settle();
  EXPECT_FLOAT_EQ(bubble->Opacity(), 1);
}

// --- Texts ---------------------------------------------------------------------------------------

TEST_F(HintTest, HintTextsGiveTitleAndDetails) {
  // The text is split at the first "|" only, so "Add|Adds|more" gives the title "Add" and the
  // details "Adds|more". An empty second part hides the details line, while an empty title stays
  // an empty string.
  struct TCase {
    const char16_t* hint;
    const char16_t* title;
    const char16_t* details;  // "(none)": no details line
  };
  const TCase cases[] = {
      {u"Sphere|Spherical power", u"Sphere", u"Spherical power"},
      {u"Sphere", u"Sphere", u"(none)"},
      {u"Sphere|", u"Sphere", u"(none)"},
      {u"|Spherical power", u"", u"Spherical power"},
      {u"Add|Adds|more", u"Add", u"Adds|more"},
  };
  auto* c = AddControl({40, 40, 140, 70}, u"");
  for (const TCase& tc : cases) {
    SCOPED_TRACE(ToUtf8(tc.hint));
    c->SetHint(tc.hint);
    // Called directly, this fills the content without waiting for the delay, so the texts can be
    // read on the next line.
    hint->SetHovered(c);
    EXPECT_EQ(Title(), tc.title);
    EXPECT_EQ(Details(), tc.details);
    hint->SetEnabled(false);  // forgets the control, so it is shown again
  }
  // The pair keeps the whole text twice when there is no "|"; the bubble drops the repetition.
  c->SetHint(u"Sphere");
  const TiHintTextPair pair = GetHintTextPair(c);
  EXPECT_EQ(pair.Name, u"Sphere");
  EXPECT_EQ(pair.Description, u"Sphere");
  // A null control is allowed and gives an empty pair.
  EXPECT_TRUE(GetHintTextPair(nullptr).IsEmpty());
}

// The pair's name comes from the help's title and its description from the short text; the help's
// own name and long text are not used. An own hint text replaces both parts, so nothing is mixed
// from the two sources.
TEST_F(HintTest, WithoutAHintTextTheProvidersHelpGivesThePair) {
  TFakeHintServices* services = InstallFakeHintServices();
  auto* helped = AddControl({40, 40, 140, 70}, u"");
  auto* english = AddControl({40, 100, 140, 130}, u"");
  auto* noData = AddControl({40, 160, 140, 190}, u"");
  auto* none = AddControl({40, 220, 140, 250}, u"");
  auto* own = AddControl({240, 40, 340, 70}, u"Own|text");
  services->Help(helped, {{u"en-CA", {u"Title", u"Name", u"Short", u"Long", u"", {}}}});
  // This help has French texts alone. The pair stays empty, as no other language stands in for the
  // current one.
  services->Help(english, {{u"fr-CA", {u"", u"Nom", u"Court", u"", u"", {}}}});
  services->HelpWithoutData(noData);
  services->Help(own, {{u"en-CA", {u"Help title", u"", u"Help", u"", u"", {}}}});

  struct TCase {
    const char* what;
    TControl* control;
    const char16_t* name;
    const char16_t* description;
  };
  const TCase cases[] = {
      {"the title and the short description", helped, u"Title", u"Short"},
      {"no text in the current language", english, u"", u""},
      {"a function that returns no data", noData, u"", u""},
      {"no help at all", none, u"", u""},
      {"an own hint text wins", own, u"Own", u"text"},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    const TiHintTextPair pair = GetHintTextPair(tc.control);
    EXPECT_EQ(pair.Name, tc.name);
    EXPECT_EQ(pair.Description, tc.description);
    // HasHint must agree with the pair in each case, so a control whose function returns no data
    // counts as having no hint.
    EXPECT_EQ(TifmxHint::HasHint(tc.control), !pair.IsEmpty());
  }
}

// A control whose hint another control stands for, and a control with a help button.
class THintTargetBox : public fmx::TRectangle, public IiHasHintTarget {
 public:
  using fmx::TRectangle::TRectangle;
  TControl* GetHintTarget() override { return Target; }
  // A plain pointer that the box neither owns nor clears. Null means that the box stands for
  // itself.
  TControl* Target = nullptr;
};
// The interface is used as a mark: the box overrides nothing, and being of that type is what the
// hint code goes by.
class THelpButtonBox : public fmx::TRectangle, public IiHasHelpButton {
 public:
  using fmx::TRectangle::TRectangle;
};

TEST_F(HintTest, AStandInShowsItsTargetsHintBesideTheTarget) {
  auto* target = AddControl({40, 40, 140, 70}, u"Sphere|Spherical power");
  auto* standIn = new THintTargetBox(form);
  standIn->SetParent(form->Content());
  // Far from the target at {40, 40, 140, 70}, so a bubble placed by the wrong control cannot pass.
  standIn->SetBoundsRect({300, 200, 316, 216});
  standIn->Target = target;
  EXPECT_EQ(ResolveHintTarget(standIn), target);
  EXPECT_TRUE(TifmxHint::ShouldShowHelpHint(standIn));
  hint->SetHovered(standIn);
  hint->SetEnabled(true);
  ui->Advance(400);
  ui->Settle();
  EXPECT_EQ(Title(), u"Sphere");
  EXPECT_EQ(ContentRect().Top, 74);
  const fmx::TPointF origin = form->ClientToScreen({0, 0});
  // The target rectangle is in screen units, so the form's client origin is added to each edge.
  EXPECT_EQ(hint->TargetRect(), (TRectF{40 + origin.X, 40 + origin.Y, 140 + origin.X, 70 + origin.Y}));
  // Without a target the stand-in is its own.
  standIn->Target = nullptr;
  EXPECT_EQ(ResolveHintTarget(standIn), standIn);
}

TEST_F(HintTest, WhoGetsAHelpHint) {
  TFakeHintServices* services = InstallFakeHintServices();
  auto* own = AddControl({0, 0, 10, 10}, u"Own");
  auto* helped = AddControl({0, 20, 10, 30}, u"");
  auto* plain = AddControl({0, 40, 10, 50}, u"");
  // These two get no parent and are not shown. The question depends on the control's type, its
  // hint text and its help, not on its place.
  auto* withButton = new THelpButtonBox(form);
  auto* withButtonAndText = new THelpButtonBox(form);
  withButtonAndText->SetHint(u"Own");
  services->Help(helped, {{u"en-CA", {u"Title", u"", u"", u"", u"", {}}}});
  services->Help(withButton, {{u"en-CA", {u"Title", u"", u"", u"", u"", {}}}});
  EXPECT_TRUE(TifmxHint::ShouldShowHelpHint(own));
  EXPECT_TRUE(TifmxHint::ShouldShowHelpHint(helped));
  EXPECT_FALSE(TifmxHint::ShouldShowHelpHint(plain));
  // Help from the provider is not shown as a hint on a control with a help button. The next line
  // shows the exception: with a hint text of its own it gets the hint after all.
  EXPECT_FALSE(TifmxHint::ShouldShowHelpHint(withButton));
  EXPECT_TRUE(TifmxHint::ShouldShowHelpHint(withButtonAndText));
  EXPECT_FALSE(TifmxHint::ShouldShowHelpHint(nullptr));
}

TEST_F(HintTest, TheLastHoveredControlIsForgottenWhenItGoes) {
  auto* c = AddControl({40, 40, 140, 70}, u"First");
  hint->SetHovered(c);
  EXPECT_EQ(Title(), u"First");
  // A new text alone does not reach the bubble. The hint goes by the control, and hovering the one
  // it showed last is ignored.
  c->SetHint(u"Changed");
  hint->SetHovered(c);  // the same control: nothing
  EXPECT_EQ(Title(), u"First");
  // The allocator may give the next control the address of this one. If the hint kept the bare
  // pointer, it would take "Second" for the control already shown and leave the old text.
  c->Free();
  // Another control, wherever it is allocated, is not the one shown last.
  auto* next = AddControl({40, 40, 140, 70}, u"Second");
  hint->SetHovered(next);
  EXPECT_EQ(Title(), u"Second");
}

TEST_F(HintTest, ACustomContentReplacesTheTexts) {
  auto* c = AddControl({40, 40, 140, 70}, u"Sphere");
  // Created without an owner, since the content that receives it takes over its life, as the end
  // of the test shows.
  auto* custom = new fmx::TRectangle(nullptr);
  custom->SetSize({60, 30});
  hint->ShowCustom(c, custom);
  TifmxHintControlContent* content = bubble->ContentCurrent();
  EXPECT_EQ(content->Custom(), custom);
  EXPECT_FALSE(content->Title()->Visible());
  hint->ShowCustom(c, custom);  // the same content again: no swap
  EXPECT_EQ(bubble->ContentCurrent(), content);
  // Texts again: the custom content is freed with the content that held it.
  TWeak<TControl> alive(custom);
  hint->SetHovered(c);
  bubble->ContentCurrent()->SetText(u"x", u"");
  // `content` is the one that held the custom control, and giving it texts releases that control.
  // Both contents get texts, so neither can still hold it when the weak reference is read.
  content->SetText(u"y", u"");
  EXPECT_FALSE(alive.Get());
}

TEST_F(HintTest, AWideContentWrapsAtItsLimit) {
  auto* c = AddControl({40, 40, 140, 70}, u"");
  // Two words of 60 letters are too wide for one line of at most 272 units, which forces the
  // wrapped layout.
  c->SetHint(u"Sphere|" + String(60, u'w') + u" " + String(60, u'w'));
  hint->SetHovered(c);
  TifmxHintControlContent* content = bubble->ContentCurrent();
  // Sizing to the children is switched off for a wrapped content, because its width is then set by
  // the limit. The height of more than two title lines shows that the text did wrap and was not
  // cut.
  EXPECT_FALSE(content->AutoSizeChildren());
  EXPECT_LE(content->Width(), TifmxHintControlContent::MaxWidth);
  EXPECT_LE(content->Details()->Width(), 272);
  EXPECT_GT(content->Details()->Height(), 2 * content->Title()->Height());

  c->SetHint(u"Short|Text");
  // Switching off makes the hint forget the control; otherwise the same control would be ignored
  // and the old wide text kept.
  hint->SetEnabled(false);
  hint->SetHovered(c);
  // The wrapped layout must not stick: a short text goes back to sizing itself by its labels.
  EXPECT_TRUE(bubble->ContentCurrent()->AutoSizeChildren());
}

// --- Placement -----------------------------------------------------------------------------------

TEST(HintPlacementTest, CalculateHintRect) {
  // The form is 400 by 300. In the second case, below would end at 280 + 4 + 40 = 324, so the hint
  // goes above, from 206 to 246. A target at 10 to 50 would centre the hint at -20, so it starts
  // at the target's left edge instead. With no room on either side, a height of 250 ends at 296
  // and covers the target. Rounding takes 100.5 to 100 and 101.5 to 102.
  struct TCase {
    const char* what;
    TRectF target;
    TSizeF hint;
    TRectF expected;
  };
  const TSizeF form{400, 300};
  const TCase cases[] = {
      {"centred below", {150, 100, 250, 130}, {100, 40}, {150, 134, 250, 174}},
      {"above near the bottom", {150, 250, 250, 280}, {100, 40}, {150, 206, 250, 246}},
      {"flush with a target near the left", {10, 100, 50, 130}, {100, 40}, {10, 134, 110, 174}},
      {"4 in from the left otherwise", {26, 100, 60, 130}, {100, 40}, {4, 134, 104, 174}},
      {"flush with a target near the right", {360, 100, 390, 130}, {100, 40}, {290, 134, 390, 174}},
      {"4 in from the right otherwise", {340, 100, 370, 130}, {100, 40}, {296, 134, 396, 174}},
      {"at most the form less 8 wide", {150, 100, 250, 130}, {500, 40}, {4, 134, 396, 174}},
      {"half-way rounds to even (down)", {100, 100.5f, 201, 130.5f}, {100, 40}, {100, 134, 200, 174}},
      {"half-way rounds to even (up)", {101, 100, 202, 129.5f}, {100, 40}, {102, 134, 202, 174}},
      {"taller than the room above: inside the form", {150, 20, 250, 60}, {100, 250}, {150, 46, 250, 296}},
      {"tall, but room above", {150, 240, 250, 270}, {100, 200}, {150, 36, 250, 236}},
      {"taller than the form", {150, 20, 250, 60}, {100, 500}, {150, 4, 250, 296}},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    EXPECT_EQ(TifmxHintControl::CalculateHintRect(tc.target, tc.hint, form), tc.expected);
    // The same inside an area away from the origin, moved with it.
    const TRectF area{1000, 500, 1400, 800};
    const TRectF moved{tc.target.Left + 1000, tc.target.Top + 500, tc.target.Right + 1000, tc.target.Bottom + 500};
    const TRectF inArea = TifmxHintControl::CalculateHintRect(moved, tc.hint, area);
    EXPECT_EQ(inArea, (TRectF{tc.expected.Left + 1000, tc.expected.Top + 500, tc.expected.Right + 1000,
                              tc.expected.Bottom + 500}));
  }
}

TEST_F(HintTest, TheBubbleStaysInsideTheWindowWhereverItIs) {
  struct TCase {
    const char* what;
    TRectF control;
    const char16_t* text;
    TPointF window;
  };
  // Six words of 40 letters wrap into a tall bubble. The cases keep pointers into this string, so
  // it must be declared before them and outlive the loop.
  const String tall = u"Tall|" + String(40, u'w') + u" " + String(40, u'w') + u" " + String(40, u'w') + u" " +
                      String(40, u'w') + u" " + String(40, u'w') + u" " + String(40, u'w');
  const TCase cases[] = {
      {"near the top edge", {150, 0, 250, 20}, u"Top|Near the top", {0, 0}},
      {"near the bottom edge", {150, 280, 250, 300}, u"Bottom|Near the bottom", {0, 0}},
      {"near the left edge", {0, 100, 20, 130}, u"Left|Near the left", {0, 0}},
      {"near the right edge", {380, 100, 400, 130}, u"Right|Near the right", {0, 0}},
      {"near the bottom, window away from the origin", {150, 280, 250, 300}, u"Bottom|Near the bottom", {700, 500}},
      {"near the right, window away from the origin", {380, 100, 400, 130}, u"Right|Near the right", {700, 500}},
      {"a tall hint near the top", {150, 10, 250, 30}, tall.c_str(), {0, 0}},
      {"a tall hint near the top, window away from the origin", {150, 10, 250, 30}, tall.c_str(), {700, 500}},
  };
  const String shortText = u"x";
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    form->SetBounds(int(tc.window.X), int(tc.window.Y), 400, 300);
    auto* c = AddControl(tc.control, tc.text);
    // This hides the bubble and drops the last control. Settling then ends the fade-out, so each
    // case begins from a hidden bubble.
    hint->SetEnabled(false);
    ui->Settle();
    hint->SetHovered(c);
    const TRectF r = ContentRect();
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, 400);
    EXPECT_LE(r.Bottom, 300);
    // Beside the control: below or above it unless it is taller than either side.
    if (r.Height() < 100) {
      EXPECT_TRUE(r.Top >= tc.control.Bottom || r.Bottom <= tc.control.Top);
    }
    // The screen rectangles follow the window.
    const TRectF screen = hint->BoundsRect();
    EXPECT_FLOAT_EQ(screen.Left, r.Left + tc.window.X);
    EXPECT_FLOAT_EQ(screen.Top, r.Top + tc.window.Y);
    EXPECT_FLOAT_EQ(hint->TargetRect().Top, tc.control.Top + tc.window.Y);
    c->Free();
  }
}

// --- Life -------------------------------------------------------------------------------------------

TEST_F(HintTest, TheBubbleGoesWithTheHintOrBeforeIt) {
  TWeak<TControl> alive(bubble);
  // The form frees the old hint, and the bubble with it. From here on the fixture's `hint` and
  // `bubble` must not be used, so the rest of the test works with `second`.
  form->SetSharedHint(nullptr);
  EXPECT_FALSE(alive.Get());
  EXPECT_TRUE(form->Overlay()->Controls().empty());

  // An overlay freed first takes the bubble with it; the hint then leaves it alone.
  auto* second = TifmxHint::CreateForForm(form, form->Overlay());
  form->SetSharedHint(second);
  TWeak<TControl> secondBubble(second->HintControl());
  form->Overlay()->Free();
  EXPECT_FALSE(secondBubble.Get());
  // The hint has to clear its pointer when the overlay frees the bubble. The calls that follow, up
  // to the end of the delay, then find no bubble, and dropping the hint last must not free it a
  // second time.
  EXPECT_EQ(second->HintControl(), nullptr);
  second->SetEnabled(true);
  second->SetHint(u"Anything");
  ui->Advance(500);
  form->SetSharedHint(nullptr);
}

TEST_F(HintTest, TheBubbleFollowsTheColourScheme) {
  EXPECT_EQ(bubble->Background()->Fill().Color(), TifmxAppearance::HUDBackgroundColor());
  // The margin that ContentRect takes off on each side. A change here has to be made there too.
  EXPECT_EQ(bubble->Background()->Margins().Rect(), (TRectF{16, 16, 16, 16}));
  // The bubble takes no mouse input, so it cannot steal the hover from a control it lies over.
  EXPECT_FALSE(bubble->HitTest());
  // A freed bubble's autorun is cancelled: the change below must not reach it.
  TifmxHint::CreateForForm(form, form->Overlay())->Free();
  TiAppearanceColors scheme;
  // The scheme is filled with the defaults first, so that the one entry set below is the single
  // difference.
  DefaultAppearanceColors(scheme);
  scheme[27] = 0xF0102030u;  // the heads-up display's background
  ReplaceAppearanceColors(scheme);
  // The change reaches the bubble through queued work, so the queue is run before the colour is
  // read. The hint freed above would be touched here if its autorun were still registered.
  RunQueued();
  EXPECT_EQ(bubble->Background()->Fill().Color(), 0xF0102030u);
}

TEST_F(HintTest, SettingsSwitches) {
  TifmxHintSettings& s = TifmxHintSettings::Shared();
  // Both calls must give the same object, or a switch set through one would not be seen through
  // the other.
  EXPECT_EQ(&s, &TifmxHintSettings::Shared());
  struct TCase {
    bool help, hints, buttons;
  };
  const TCase cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const TCase& tc : cases) {
    s.EnableHelp.Update([&](bool& v) { v = tc.help; });
    s.EnableHints.Update([&](bool& v) { v = tc.hints; });
    // Help buttons show when both switches are on; each of the other three combinations hides
    // them.
    EXPECT_EQ(s.ShowHelpButtons(), tc.buttons) << tc.help << tc.hints;
  }
}

// --- Picture -------------------------------------------------------------------------------------

TEST_F(HintTest, ABubbleWithTitleAndDetails) {
  auto* c = AddControl({40, 40, 140, 70}, u"Sphere|Spherical power in dioptres");
  c->Fill().SetColor(0xFFE0E0E0u);
  ShowOver(*c);
  const fmx::TBitmap frame = ui->Render();
  // When the environment variable is set, the picture is also written to the file it names, to be
  // looked at. The checks below do not depend on it.
  if (const char* out = std::getenv("LUMETRIX_HINT_PICTURE")) frame.SaveToFile(FromUtf8(out));
  const TRectF content = ContentRect();
  const TRectF title = bubble->ContentCurrent()->Title()->AbsoluteRect();
  const TRectF details = bubble->ContentCurrent()->Details()->AbsoluteRect();
  // The details line lies under the title, both inside the content.
  EXPECT_GE(details.Top, title.Bottom - 1);
  EXPECT_LE(details.Bottom, content.Bottom);
  // Near a corner of the content, the bubble's dark background (nearly opaque over the white
  // form); outside it the form's white.
  const fmx::TAlphaColor corner = frame.Pixel(int(content.Left) + 4, int(content.Bottom) - 4);
  // The shifts pick blue, green and red in turn, and each must be below 0x40. The alpha byte, at
  // 24, is left out.
  for (int shift : {0, 8, 16}) EXPECT_LT((corner >> shift) & 0xFF, 0x40u) << std::hex << corner;
  // 20 units to the right is beyond the 16-unit margin, so neither background nor shadow may reach
  // this pixel.
  EXPECT_EQ(frame.Pixel(int(content.Right) + 20, int(content.Top) + 2), 0xFFFFFFFFu);
  // The shadow darkens the form just below the bubble.
  const fmx::TAlphaColor below = frame.Pixel(int((content.Left + content.Right) / 2), int(content.Bottom) + 2);
  EXPECT_NE(below, 0xFFFFFFFFu);
  // Text is drawn in the title's and the details' rows, lighter than the background.
  auto lightPixels = [&](const TRectF& r) {
    int n = 0;
    for (int y = int(r.Top); y < int(r.Bottom); ++y)
      for (int x = int(r.Left); x < int(r.Right); ++x)
        if (((frame.Pixel(x, y) >> 8) & 0xFF) > 0x80) ++n;
    return n;
  };
  // The limit of 20 is low on purpose of the check: it asks whether text was drawn in each row,
  // not how the glyphs look.
  EXPECT_GT(lightPixels(title), 20);
  EXPECT_GT(lightPixels(details), 20);
}

}  // namespace
}  // namespace fmxbase::test
