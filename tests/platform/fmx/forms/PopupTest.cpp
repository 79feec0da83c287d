/*
 * Checks how popup forms open, find their place, paint, take input and close, using headless
 * windows whose frames and bounds can be read back. The fixture builds one owner form with a
 * target and a focused field, makes popups against that target, and lets their handlers write to a
 * shared log, so tests can compare the order of events. A popup that fits is drawn inside its
 * owner as an overlay; otherwise it gets a window, and many tests move the target to force one or
 * the other. The owner's client origin is at screen (100, 100), so most expected rectangles differ
 * by 100 between the two systems. Freeing after a close is postponed, so tests of it must run the
 * queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/fmx/forms/FmxPopups.h"

namespace fmx::test {
namespace {

// The colours are fully opaque, so a painted pixel can be compared exactly, with no blending to
// allow for.
constexpr TAlphaColor kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kGrey = 0xFF808080u;

class TPopupFieldProbe : public TRectangle {
 public:
  // A rectangle that accepts the focus, so that SetFocus and the Tab key can land on it.
  explicit TPopupFieldProbe(TComponent* owner) : TRectangle(owner) { SetCanFocus(true); }
};

// Records the keys that reach it by DialogKey, clearing the one it is told to take.
class TKeyProbe : public TRectangle {
 public:
  using TRectangle::TRectangle;
  std::vector<Word> Seen;
  // With 0 the probe takes nothing: it records each key and passes it on unchanged.
  Word Takes = 0;

 protected:
  // The key is recorded before it may be cleared, so Seen also holds the taken ones. The key is
  // passed by reference and 0 means taken: that is how the caller learns to stop handing it on.
  // The base class is called in both cases and sees the 0.
  void DialogKey(Word& key, TShiftState shift) override {
    Seen.push_back(key);
    if (key == Takes) key = 0;
    TRectangle::DialogKey(key, shift);
  }
};

// A 400 × 300 form at (100, 100) with a target control near the top and a blue field under the
// popup's place; the field has the focus.
class PopupTest : public TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    BuildOwner();
  }

  // Separate from SetUp so that a test can destroy the application, change the displays and build
  // the same owner again.
  void BuildOwner() {
    fOwner = MakeForm();
    fOwner->SetBounds(TRect{100, 100, 500, 400});
    fOwner->SetFill(kGrey);
    // The form owns the controls made here, so they go with it and the fixture keeps plain
    // pointers that are valid only as long as the form is.
    fTarget = new TRectangle(fOwner);
    fTarget->SetName(u"target");
    fTarget->SetParent(fOwner);
    fTarget->SetBounds(10, 10, 100, 30);
    fField = new TPopupFieldProbe(fOwner);
    fField->SetName(u"field");
    fField->SetParent(fOwner);
    // The field begins at y = 40, exactly where the target ends, so a popup placed below the
    // target covers part of it. That makes it the background for the pixel checks and the receiver
    // of clicks that miss the popup.
    fField->SetBounds(0, 40, 400, 200);
    fField->Fill().SetColor(kBlue);
    fField->OnClick = [this](TObject*) { fLog.push_back("field-click"); };
    fField->OnKeyDown = [this](TObject*, Word& key, Char&, TShiftState) {
      fLog.push_back("field-key " + std::to_string(key));
    };
    fOwner->Show();
    fField->SetFocus();
  }

  // A popup of 120 × 80 (not freeing itself) whose content is a red, clickable rectangle.
  TCustomPopupForm* MakePopup(TPlacement placement = TPlacement::Bottom, const std::string& name = "popup") {
    // The last argument turns off freeing on close, so a test can go on using the popup after it
    // has closed. Left out, it is on.
    auto* popup = Create<TCustomPopupForm>(fOwner, nullptr, fTarget, false);
    popup->SetPlacement(placement);
    popup->SetSize({120, 80});
    auto* content = new TRectangle(popup);
    content->SetName(u"content");
    content->Fill().SetColor(kRed);
    // Without an outline the content is plain red up to its edges.
    content->Stroke().SetKind(TBrushKind::None);
    // The name is copied into each handler, because the parameter is gone by the time an event
    // comes. It tells the popups apart when several write to the log.
    content->OnClick = [this, name](TObject*) { fLog.push_back(name + "-click"); };
    popup->SetContentControl(content);
    popup->OnClosePopup = [this, name](TObject*) { fLog.push_back(name + "-closed"); };
    popup->OnDeactivate = [this, name](TObject*) { fLog.push_back(name + "-deactivated"); };
    return popup;
  }

  // A press and a release at one point make a click. The queue is not run here, so what the test
  // reads next has happened during the press or the release itself.
  void Click(TCommonCustomForm& form, TPointF client) {
    form.HandleMouseDown(TMouseButton::mbLeft, {}, client);
    form.HandleMouseUp(TMouseButton::mbLeft, {}, client);
  }
  void Click(TPointF client) { Click(*fOwner, client); }

  TCommonCustomForm* fOwner = nullptr;
  TRectangle* fTarget = nullptr;
  TPopupFieldProbe* fField = nullptr;
  std::vector<std::string> fLog;
};

using TLog = std::vector<std::string>;

TEST_F(PopupTest, APopupThatFitsIsDrawnInItsOwnerAndTakesTheMouseThere) {
  auto* popup = MakePopup();
  popup->Popup();
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_TRUE(popup->IsOverlay());
  EXPECT_FALSE(popup->HandleAllocated()) << "no window of its own";
  // The target takes up (10, 10) to (110, 40) in the owner. Bottom placement puts the 120 × 80
  // popup at its lower left corner, (10, 40), so it ends at (130, 120); the screen rectangles
  // below add 100.
  EXPECT_EQ(popup->OwnerRect(), (TRectF{10, 40, 130, 120}));
  EXPECT_EQ(popup->ScreenPlacementRect(), (TRectF{110, 110, 210, 140})) << "the target on the screen";
  EXPECT_EQ(popup->ScreenContentRect(), (TRectF{110, 140, 230, 220}));
  EXPECT_EQ(popup->Bounds(), (TRect{110, 140, 230, 220}));
  EXPECT_EQ(Screen->PopupFormCount(), 1);
  EXPECT_EQ(Screen->PopupForms(0), popup);

  fOwner->PaintAndPresent();
  const TBitmap& frame = Window(*fOwner).LastFrame();
  // Both points are at the field's height, but x = 70 is within the popup's 10 to 130 and x = 200
  // is past it.
  EXPECT_EQ(frame.Pixel(70, 80), kRed) << "the popup over the field";
  EXPECT_EQ(frame.Pixel(200, 80), kBlue) << "the field beside it";

  Click({70, 80});
  EXPECT_EQ(fLog, (TLog{"popup-click"}));
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(fOwner->Focused(), fField) << "the popup never takes the owner's focus";
  EXPECT_TRUE(fOwner->Active());
  // The popup's own points map through its owner to the screen.
  EXPECT_EQ(popup->ClientToScreen({0, 0}), (TPointF{110, 140}));
  // The point is in screen coordinates: (170, 180) is the client point (70, 80) clicked above.
  EXPECT_EQ(popup->ObjectAtPoint({170, 180})->Name(), u"content");
}

TEST_F(PopupTest, ChangesInAnOverlayArePaintedInTheOwner) {
  auto* popup = MakePopup();
  popup->Popup();
  fOwner->PaintAndPresent();
  // The popup has no window of its own to repaint, so a change to its content has to mark the
  // owner as needing a new frame.
  dynamic_cast<TRectangle*>(popup->ContentControl())->Fill().SetColor(kGreen);
  EXPECT_TRUE(fOwner->NeedsPresent());
  fOwner->PaintAndPresent();
  EXPECT_EQ(Window(*fOwner).LastFrame().Pixel(70, 80), kGreen);
  popup->ClosePopup();
  fOwner->PaintAndPresent();
  EXPECT_EQ(Window(*fOwner).LastFrame().Pixel(70, 80), kBlue) << "closing uncovers the owner";
}

TEST_F(PopupTest, APopupThatMustLeaveItsOwnerGetsABorderlessPopupWindow) {
  // The popup would start at (300, 280) and end at (420, 360), past both the right and the bottom
  // edge of the 400 × 300 owner.
  fTarget->SetBounds(300, 250, 90, 30);
  auto* popup = MakePopup();
  popup->Popup();
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_FALSE(popup->IsOverlay());
  ASSERT_TRUE(popup->HandleAllocated());
  THeadlessWindow& w = Window(*popup);
  EXPECT_TRUE(w.Params().Popup);
  EXPECT_FALSE(w.Params().SystemFrame);
  EXPECT_TRUE(w.Visible());
  // At the same place on the screen: below the target, which ends at 280 in the owner.
  EXPECT_EQ(popup->Bounds(), (TRect{400, 380, 520, 460}));
  EXPECT_EQ(w.Activations(), 0) << "a popup window does not take the keyboard";
  EXPECT_TRUE(fOwner->Active());
  EXPECT_EQ(Screen->PopupFormCount(), 1);
  // The popup is either an overlay or a window and never counted as both, while Screen lists it in
  // either form.
  EXPECT_TRUE(fOwner->Overlays().empty());

  popup->ClosePopup();
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(Screen->PopupFormCount(), 0);
  // Shown again where it fits, it goes back into the owner and its window goes.
  fTarget->SetBounds(10, 10, 100, 30);
  popup->Popup();
  EXPECT_TRUE(popup->IsOverlay());
  EXPECT_FALSE(popup->HandleAllocated());
}

TEST_F(PopupTest, APopupWindowAtScaleOneAndAHalfKeepsItsSizeInUnits) {
  // The owner made by SetUp belongs to the old display, so it goes with the application before the
  // displays are replaced, and a new one is built at the new scale.
  Application.Destroy();
  Headless().SetDisplays({{0, true, {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 1.5f}});
  BuildOwner();
  fTarget->SetBounds(200, 150, 50, 30);  // 400 × 300 px at 1.5 is 266 × 200 units: it cannot fit
  auto* popup = MakePopup();
  popup->Popup();
  ASSERT_FALSE(popup->IsOverlay());
  // The bounds are in pixels, 120 × 1.5 = 180, while the client size stays in units.
  EXPECT_EQ(popup->Bounds().Width(), 180);
  EXPECT_EQ(popup->ClientSize(), (TSizeF{120, 80}));
  EXPECT_EQ(Window(*popup).Scale(), 1.5f);
}

TEST_F(PopupTest, APressOutsideDeactivatesThePopupsAndClosesThoseThatDoNotStayOpen) {
  auto* stays = MakePopup(TPlacement::Bottom, "stays");
  auto* goes = MakePopup(TPlacement::Right, "goes");
  // Only this popup closes on an outside press. Both are told of the press, but the other one
  // stays open.
  goes->SetStaysOpen(false);
  stays->Popup();
  goes->Popup();
  // One popup covers (10, 40) to (130, 120) and the other (110, 10) to (230, 90), so (300, 200)
  // misses both and hits the field.
  Click({300, 200});
  EXPECT_TRUE(stays->IsOpen());
  EXPECT_FALSE(goes->IsOpen());
  EXPECT_EQ(Screen->PopupFormCount(), 1);
  // Both popups are deactivated first, and only then is the closing one closed, so closing one
  // cannot keep the other from hearing of the press.
  EXPECT_EQ(fLog, (TLog{"stays-deactivated", "goes-deactivated", "goes-closed", "field-click"}))
      << "the press still reaches the owner, after the popups";

  // A press inside one popup is outside the other.
  fLog.clear();
  goes->Popup();
  // The centre is (170, 50), to the right of the other popup's edge at 130. The press therefore
  // deactivates the other one but not the one it hits.
  const TPointF insideGoes = goes->OwnerRect().CenterPoint();
  Click(insideGoes);
  EXPECT_EQ(fLog, (TLog{"stays-deactivated", "goes-click"}));
}

TEST_F(PopupTest, APressInAnotherFormOfTheProgramDeactivatesThePopups) {
  auto* popup = MakePopup();
  popup->SetStaysOpen(false);
  popup->Popup();
  auto* other = MakeForm();
  other->SetBounds(TRect{600, 100, 800, 300});
  // The other form is not shown here, so it is the press and not a change of the active form that
  // closes the popup.
  Click(*other, {50, 50});
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(fLog, (TLog{"popup-deactivated", "popup-closed"}));
}

TEST_F(PopupTest, APressInAPopupOpenedFromAnotherKeepsTheOtherOpen) {
  auto* outer = MakePopup(TPlacement::Bottom, "outer");
  outer->SetStaysOpen(false);
  outer->Popup();
  // Opened from the outer popup, against its content.
  auto* inner = Create<TCustomPopupForm>(outer, nullptr, outer->ContentControl(), false);
  inner->SetPlacement(TPlacement::Right);
  // The outer popup's content fills its whole width, so anything placed to the right of it starts
  // outside and needs a window.
  inner->SetSize({60, 40});
  inner->SetStaysOpen(false);
  inner->OnClosePopup = [this](TObject*) { fLog.push_back("inner-closed"); };
  inner->Popup();
  ASSERT_EQ(inner->OwnerForm(), outer);
  EXPECT_FALSE(inner->IsOverlay()) << "it leaves the outer popup";

  // A press in the inner popup counts as one inside the outer popup too, as the inner one's owner
  // form is the outer one; otherwise using the inner popup would close both.
  Click(*inner, {10, 10});
  EXPECT_TRUE(outer->IsOpen());
  EXPECT_TRUE(inner->IsOpen());
  // The owner losing the keyboard closes both; the outer one's closing takes the inner with it.
  auto* other = MakeForm();
  other->Show();
  EXPECT_FALSE(outer->IsOpen());
  EXPECT_FALSE(inner->IsOpen());
  // The inner popup closes while the outer one is closing, so it reports before the outer one
  // does. It has no deactivate handler, so the log says nothing of that step.
  EXPECT_EQ(fLog, (TLog{"outer-deactivated", "inner-closed", "outer-closed"}));
}

TEST_F(PopupTest, TheOwnerLosingTheKeyboardDeactivatesItsPopups) {
  auto* popup = MakePopup();
  popup->SetStaysOpen(false);
  popup->Popup();
  auto* other = MakeForm();
  other->Show();
  EXPECT_FALSE(fOwner->Active());
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(fLog, (TLog{"popup-deactivated", "popup-closed"}));
}

TEST_F(PopupTest, APopupClosesWhenItsOwnerFormGoes) {
  auto* owned = MakePopup(TPlacement::Bottom, "owned");
  // The weak reference turns empty when the popup is destroyed, so the test can ask about it
  // without touching a freed object.
  TWeak<TCustomPopupForm> ownedAlive(owned);
  auto* keeper = Create<TComponent>(nullptr);
  // This popup belongs to a component outside the form and is tied to it only through its target.
  // It survives the form, so it must close, report the close and forget its owner form.
  auto* kept = Create<TCustomPopupForm>(keeper, nullptr, fTarget, false);
  kept->OnClosePopup = [this](TObject*) { fLog.push_back("kept-closed"); };
  owned->Popup();
  kept->Popup();
  // Two paths run here: the popup owned by the form is destroyed with it without events, and the
  // one owned by the keeper is closed with its event.
  fOwner->Free();
  EXPECT_FALSE(kept->IsOpen());
  EXPECT_EQ(kept->OwnerForm(), nullptr);
  EXPECT_EQ(Screen->PopupFormCount(), 0);
  EXPECT_EQ(fLog, (TLog{"kept-closed"})) << "the popup that goes with the form raises nothing";
  EXPECT_FALSE(ownedAlive.Get());
  keeper->Free();
}

TEST_F(PopupTest, PlacementAgainstTheTarget) {
  struct TCase {
    TPlacement Placement;
    TRectF PlacementRectangle;  // in the target's units
    TPointF Offset;
    TRectF Expected;  // owner client units
  };
  fTarget->SetBounds(150, 120, 100, 30);
  // Screen (420, 300) is client (320, 200), the top-left corner expected for the Mouse row.
  Headless().SetMousePos({420, 300});
  // The target covers (150, 120) to (250, 150). Its centre is (200, 135), so Center takes off half
  // of 120 × 80 and gives (140, 95). The placement rectangle (20, 0, 40, 10) becomes (170, 120,
  // 190, 130) in the owner, and Bottom puts the popup at (170, 130). Absolute's corner (130, 150)
  // on the screen is (30, 50) in the owner.
  const TCase cases[] = {
      {TPlacement::Bottom, {}, {}, {150, 150, 270, 230}},
      {TPlacement::Top, {}, {}, {150, 40, 270, 120}},
      {TPlacement::Left, {}, {}, {30, 120, 150, 200}},
      {TPlacement::Right, {}, {}, {250, 120, 370, 200}},
      {TPlacement::Center, {}, {}, {140, 95, 260, 175}},
      {TPlacement::BottomCenter, {}, {}, {140, 150, 260, 230}},
      {TPlacement::TopCenter, {}, {}, {140, 40, 260, 120}},
      {TPlacement::Bottom, {}, {5, 7}, {155, 157, 275, 237}},
      {TPlacement::Bottom, {20, 0, 40, 10}, {}, {170, 130, 290, 210}},
      // Absolute: screen pixels, whatever the target; Mouse: at the pointer.
      {TPlacement::Absolute, {130, 150, 131, 151}, {}, {30, 50, 150, 130}},
      {TPlacement::Mouse, {}, {}, {320, 200, 440, 280}},
  };
  for (const TCase& c : cases) {
    auto* popup = MakePopup(c.Placement);
    popup->SetPlacementRectangle(c.PlacementRectangle);
    popup->SetOffset(c.Offset);
    popup->Popup();
    EXPECT_EQ(popup->OwnerRect(), c.Expected) << int(c.Placement);
    // There is room on the wanted side in each row, so the placement really used is the one asked
    // for.
    EXPECT_EQ(popup->RealPlacement(), c.Placement);
    // Freeing the popup while it is open also has to take it off the Screen's list, which the
    // count after the loop checks.
    popup->Free();
  }
  EXPECT_EQ(Screen->PopupFormCount(), 0) << "a freed popup is no longer counted";
}

// Without a target a popup is placed against a screen rectangle; it stays inside the work area
// of its display (1920 × 1040 on the left, 1280 × 1000 on the right).
TEST_F(PopupTest, APopupStaysInsideTheWorkAreaOfItsDisplay) {
  Headless().SetDisplays({{0, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1},
                          {1, false, {1920, 0, 3200, 1024}, {1920, 0, 3200, 1000}, 1}});
  struct TCase {
    const char* What;
    TPlacement Placement;
    TRectF Rectangle;  // screen pixels
    int Display;       // preferred, -1 for none
    TRectF Expected;   // the content, 120 × 80
    TPlacement Real;
  };
  // A popup changes sides if the other side has room: for the bottom edge, 1020 + 80 passes 1040,
  // so it goes above at 1000 - 80 = 920 and reports Top. With no room on either side it keeps its
  // placement and is pushed in, to 1040 - 80 = 960. Across the placement direction it is only
  // moved: 1880 + 120 passes 1920, so it starts at 1800. A preferred display pulls it in by the
  // same rule, to x = 1920, and an unknown index counts as none.
  const TCase cases[] = {
      {"room below", TPlacement::Bottom, {500, 500, 600, 520}, -1, {500, 520, 620, 600}, TPlacement::Bottom},
      {"bottom edge: above", TPlacement::Bottom, {500, 1000, 600, 1020}, -1, {500, 920, 620, 1000}, TPlacement::Top},
      {"top edge: below", TPlacement::Top, {500, 10, 600, 30}, -1, {500, 30, 620, 110}, TPlacement::Bottom},
      {"right edge: moved in", TPlacement::Bottom, {1880, 500, 1910, 520}, -1, {1800, 520, 1920, 600},
       TPlacement::Bottom},
      {"right edge: to the left", TPlacement::Right, {1850, 500, 1900, 520}, -1, {1730, 500, 1850, 580},
       TPlacement::Left},
      {"left edge: to the right", TPlacement::Left, {10, 500, 40, 520}, -1, {40, 500, 160, 580}, TPlacement::Right},
      {"bottom left corner", TPlacement::Center, {0, 1030, 20, 1040}, -1, {0, 960, 120, 1040}, TPlacement::Center},
      {"no room either side", TPlacement::Bottom, {500, 0, 600, 1000}, -1, {500, 960, 620, 1040},
       TPlacement::Bottom},
      {"second display's bottom", TPlacement::Bottom, {2000, 950, 2100, 990}, -1, {2000, 870, 2120, 950},
       TPlacement::Top},
      {"second display's left edge", TPlacement::Left, {1925, 100, 1960, 120}, -1, {1960, 100, 2080, 180},
       TPlacement::Right},
      {"second display's right edge", TPlacement::Bottom, {3150, 100, 3190, 120}, -1, {3080, 120, 3200, 200},
       TPlacement::Bottom},
      {"preferred display", TPlacement::Bottom, {500, 500, 600, 520}, 1, {1920, 520, 2040, 600}, TPlacement::Bottom},
      {"a display no one has", TPlacement::Bottom, {500, 500, 600, 520}, 5, {500, 520, 620, 600},
       TPlacement::Bottom},
  };
  for (const TCase& c : cases) {
    // The application is the owner and there is no target, so no form is involved and the
    // placement rectangle is read as screen pixels. The popup does not free itself, so each pass
    // frees it.
    auto* popup = Create<TCustomPopupForm>(&Application(), nullptr, nullptr, false);
    popup->SetPlacement(c.Placement);
    popup->SetPlacementRectangle(c.Rectangle);
    popup->SetPreferredDisplayIndex(c.Display);
    popup->SetSize({120, 80});
    popup->Popup();
    EXPECT_EQ(popup->ScreenContentRect(), c.Expected) << c.What;
    EXPECT_EQ(popup->RealPlacement(), c.Real) << c.What;
    EXPECT_EQ(RectF(popup->Bounds()), c.Expected) << c.What << ": no padding, the window is the content";
    EXPECT_FALSE(popup->IsOverlay()) << c.What << ": no owner form to be drawn in";
    popup->Free();
  }
}

TEST_F(PopupTest, ThePaddingSurroundsThePlacedContent) {
  auto* popup = MakePopup();
  popup->Padding().SetRect({12, 12, 12, 12});
  // The set size is that of the content; the padding is added outside it, 120 + 24 by 80 + 24.
  EXPECT_EQ(popup->ClientSize(), (TSizeF{144, 104}));
  popup->Popup();
  // The content still lands at (10, 40), and the form begins 12 units before it, at (-2, 28). Its
  // left edge is outside the owner, which must not turn it into a window.
  EXPECT_EQ(popup->OwnerRect(), (TRectF{-2, 28, 142, 132})) << "the content goes below the target, as without";
  EXPECT_TRUE(popup->IsOverlay()) << "the content fits; the padding may stick out";
  EXPECT_EQ(popup->ContentControl()->BoundsRect(), (TRectF{12, 12, 132, 92}));
}

TEST_F(PopupTest, TransparentPartsShowTheOwnerInAnOverlayAndItsBackgroundInAWindow) {
  auto* popup = MakePopup();
  popup->Padding().SetRect({12, 12, 12, 12});
  popup->Popup();
  fOwner->PaintAndPresent();
  // The padding at (0, 40) + 12 units lies over the blue field; the owner's grey is at the top.
  EXPECT_EQ(Window(*fOwner).LastFrame().Pixel(5, 45), kBlue) << "the overlay's padding is transparent";
  EXPECT_EQ(Window(*fOwner).LastFrame().Pixel(20, 60), kRed);

  fTarget->SetBounds(300, 250, 90, 30);
  // Closing and opening again makes the popup choose its place afresh for the moved target, which
  // now forces a window.
  popup->ClosePopup();
  popup->Popup();
  ASSERT_FALSE(popup->IsOverlay());
  popup->PaintAndPresent();
  const TBitmap& frame = Window(*popup).LastFrame();
  EXPECT_EQ(frame.Pixel(3, 3), kGrey) << "a window has no alpha: the padding shows the owner's background";
  EXPECT_EQ(frame.Pixel(20, 20), kRed);
  EXPECT_EQ(popup->BackdropColor(), kGrey);
  popup->SetTransparency(false);
  popup->SetFill(0x80FFFFFFu);
  popup->PaintAndPresent();
  // White at alpha 0x80 adds 128 to each channel, and the grey 128 behind keeps 127 parts of 255,
  // about 64. The sum is 192, or 0xC0.
  EXPECT_EQ(Window(*popup).LastFrame().Pixel(3, 3), 0xFFC0C0C0u) << "a half-transparent fill over the backdrop";
}

TEST_F(PopupTest, KeysGoToTheOwnersFocusThenToItsLastPopupAndOnUnlessTaken) {
  auto* popup = MakePopup();
  auto* probe = new TKeyProbe(popup);
  // The probe sits inside the popup's content but does not have the focus yet, so it hears keys
  // only after the owner's focused control has left them.
  probe->SetParent(popup->ContentControl());
  probe->Takes = vk::Down;
  popup->Popup();
  TUiDriver ui(*fOwner);
  ui.Press(vk::Down);
  ui.Press(vk::Escape);
  EXPECT_EQ(fLog, (TLog{"field-key 40", "field-key 27"})) << "the owner's focused control hears each key first";
  // Down is taken by the probe and Escape by no one there. The popup is still open after Escape,
  // since the probe goes on hearing keys below.
  EXPECT_EQ(probe->Seen, (std::vector<Word>{vk::Down, vk::Escape}));

  // A key the focused control takes goes no further.
  fField->OnKeyDown = [](TObject*, Word& key, Char&, TShiftState) {
    if (key == vk::Up) key = 0;
  };
  ui.Press(vk::Up);
  // The field has set the key to 0, so it is not offered to the popup and the count stays at two.
  EXPECT_EQ(probe->Seen.size(), 2u);

  // Tab is the owner's: the popup moves no focus and leaves the key to it.
  auto* next = new TPopupFieldProbe(fOwner);
  next->SetParent(fOwner);
  next->SetBounds(0, 250, 50, 20);
  // The probe hears Tab but does not take it, so the key goes back to the owner, which moves the
  // focus from the field to the next control.
  ui.Tab();
  EXPECT_EQ(fOwner->Focused(), next);
  EXPECT_EQ(probe->Seen.back(), vk::Tab);

  // A popup whose own control has the focus hears the key first, and what it takes stays there.
  probe->SetCanFocus(true);
  // With a focused control of its own the popup comes first in line, which turns round the order
  // tested above.
  popup->SetFocused(probe);
  next->OnKeyDown = [this](TObject*, Word& key, Char&, TShiftState) { fLog.push_back("next-key " + std::to_string(key)); };
  probe->Takes = vk::Left;
  ui.Press(vk::Left);
  EXPECT_EQ(probe->Seen.back(), vk::Left);
  // The two entries are the ones from the start of the test; the handler of the owner's focused
  // control would have added a third.
  EXPECT_EQ(fLog.size(), 2u) << "the owner never heard it";

  popup->ClosePopup();
  const size_t seen = probe->Seen.size();
  ui.Press(vk::Down);
  EXPECT_EQ(probe->Seen.size(), seen) << "a closed popup sees no keys";
}

TEST_F(PopupTest, APopupThatFreesItselfGoesOnceItsCloseIsOver) {
  // The fourth argument is left out, so the popup frees itself after closing.
  auto* popup = Create<TCustomPopupForm>(fOwner, nullptr, fTarget);
  ASSERT_TRUE(popup->AutoFree());
  TWeak<TCustomPopupForm> alive(popup);
  popup->Popup();
  // Closing only puts the free in the queue. It must not happen inside ClosePopup(), whose caller
  // and handlers still use the popup.
  popup->ClosePopup();
  EXPECT_TRUE(alive.Get()) << "not inside the close";
  popup->Popup();  // shown again before the queue ran: it stays
  // The queued free finds the popup open again and has to leave it. The next close then asks for
  // the free anew, and the second run of the queue carries it out.
  DrainQueue();
  ASSERT_TRUE(alive.Get());
  popup->ClosePopup();
  DrainQueue();
  EXPECT_FALSE(alive.Get());
}

TEST_F(PopupTest, APopupWindowDragsWithItsOwnerWhenItShould) {
  fTarget->SetBounds(300, 250, 90, 30);
  auto* drags = MakePopup();
  auto* stays = MakePopup(TPlacement::Right);
  stays->SetDragWithParent(false);
  drags->Popup();
  stays->Popup();
  ASSERT_FALSE(drags->IsOverlay());
  ASSERT_FALSE(stays->IsOverlay());
  const TRect before = stays->Bounds();
  // The window is moved as a user would drag it, by (50, 20) with its size unchanged. The popup
  // that follows goes from (400, 380) to (450, 400), and the form's bounds and its window's bounds
  // must agree.
  Window(*fOwner).UserSetBounds({150, 120, 550, 420});
  EXPECT_EQ(drags->Bounds(), (TRect{450, 400, 570, 480}));
  EXPECT_EQ(Window(*drags).Bounds(), drags->Bounds());
  EXPECT_EQ(stays->Bounds(), before);
}

TEST_F(PopupTest, TPopupOpensWithItselfAsTheContentAndGoesBackWhenItCloses) {
  auto* holder = new TPopup(fOwner);
  holder->SetParent(fOwner);
  holder->SetPlacementTarget(fTarget);
  // The position (5, 6) counts only for the way back: the popup's place comes from the target, and
  // the size 120 × 60 from these bounds.
  holder->SetBounds(5, 6, 120, 60);
  auto* item = new TRectangle(holder);
  item->SetParent(holder);
  item->SetAlign(TAlignLayout::Client);
  int opened = 0, closed = 0;
  holder->OnPopup = [&](TObject*) { ++opened; };
  holder->OnClosePopup = [&](TObject*) { ++closed; };
  EXPECT_FALSE(holder->Visible()) << "the popup itself is never shown in its parent";

  holder->Popup();
  ASSERT_TRUE(holder->IsOpen());
  TCustomPopupForm* form = holder->PopupForm();
  // While open, the holder is moved out of its parent and becomes the content of a form made for
  // this opening. The parent, position, alignment and hidden state it had before must be put back
  // on closing.
  EXPECT_EQ(holder->Parent(), form);
  EXPECT_EQ(form->ContentControl(), holder);
  EXPECT_TRUE(holder->Visible());
  EXPECT_EQ(form->OwnerForm(), fOwner);
  EXPECT_EQ(form->OwnerRect(), (TRectF{10, 40, 130, 100}));
  EXPECT_TRUE(form->AutoFree());
  EXPECT_FALSE(form->StaysOpen());
  holder->Popup();  // open: nothing happens
  EXPECT_EQ(opened, 1);

  // The weak reference is taken before the close, as the holder forgets the form at once while the
  // form itself lives until the queue runs.
  TWeak<TCustomPopupForm> oldForm(form);
  Click({300, 250});  // outside
  EXPECT_FALSE(holder->IsOpen());
  EXPECT_EQ(holder->Parent(), fOwner);
  EXPECT_FALSE(holder->Visible());
  EXPECT_EQ(holder->BoundsRect(), (TRectF{5, 6, 125, 66}));
  EXPECT_EQ(holder->Align(), TAlignLayout::None);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(holder->PopupForm(), nullptr);
  DrainQueue();
  EXPECT_FALSE(oldForm.Get()) << "the form freed itself";

  holder->SetIsOpen(true);
  ASSERT_NE(holder->PopupForm(), nullptr) << "a new form";
  // This closes the form directly and not through the holder, so the holder must react to the form
  // being hidden and cannot rely on its own ClosePopup().
  holder->PopupForm()->Close();  // hidden another way, it comes back all the same
  EXPECT_EQ(holder->Parent(), fOwner);
  EXPECT_EQ(closed, 2);
  holder->Popup();
  // The holder is the content of the open form at this point, so freeing it has to take the form
  // down as well. The counters are locals of the test, so they can still be read afterwards.
  holder->Free();  // open while freed
  EXPECT_EQ(Screen->PopupFormCount(), 0);
  EXPECT_EQ(closed, 2) << "no events from a popup being freed";
}

TEST_F(PopupTest, TPopupWithoutATargetIsPlacedAgainstItsParentControl) {
  auto* holder = new TPopup(fOwner);
  holder->SetParent(fTarget);
  holder->SetSize({50, 20});
  holder->SetPlacementRectangle({10, 5, 20, 25});  // in the target's units
  holder->Popup();
  // The rectangle is (20, 15, 30, 35) in the owner, since the target starts at (10, 10). Bottom
  // placement puts the 50 × 20 popup at (20, 35).
  EXPECT_EQ(holder->PopupForm()->OwnerRect(), (TRectF{20, 35, 70, 55}));
  holder->ClosePopup();
  EXPECT_EQ(holder->Parent(), fTarget);
  // Absolute: screen pixels.
  holder->SetPlacement(TPlacement::Absolute);
  // The rectangle is empty, and its corner alone gives the place: screen (250, 260) is client
  // (150, 160).
  holder->SetPlacementRectangle({250, 260, 250, 260});
  holder->Popup();
  EXPECT_EQ(holder->PopupForm()->OwnerRect(), (TRectF{150, 160, 200, 180}));
}

TEST_F(PopupTest, TPopupGoesToNoParentThatIsBeingFreed) {
  auto* keeper = Create<TComponent>(nullptr);
  // The keeper owns the holder and the form only shows it, so the holder outlives the form and its
  // parent.
  auto* holder = new TPopup(keeper);
  holder->SetParent(fTarget);
  holder->Popup();
  ASSERT_TRUE(holder->IsOpen());
  // The close triggered by this free would normally put the holder back into its parent. That
  // parent is being destroyed, so the holder must end with none, or it would keep a dangling
  // pointer.
  fOwner->Free();  // the form and the parent go while the popup is open
  EXPECT_FALSE(holder->IsOpen());
  EXPECT_EQ(holder->Parent(), nullptr) << "kept by its owner alone";
  keeper->Free();
}

TEST_F(PopupTest, AModalTPopupReturnsOnceItHasClosed) {
  auto* holder = new TPopup(fOwner);
  holder->SetParent(fTarget);
  int closed = 0;
  holder->OnClosePopup = [&](TObject*) { ++closed; };
  // The event is posted before Popup(true), because that call does not return until the popup has
  // closed. The close therefore has to come from the event loop running inside it.
  Headless().PostEvent([holder] {
    EXPECT_TRUE(holder->IsOpen());
    holder->ClosePopup();
  });
  holder->Popup(true);
  EXPECT_FALSE(holder->IsOpen());
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace fmx::test
