/*
 * Checks where a popup is placed, how it is painted and what closes it, both as an overlay drawn
 * inside its owner and as a borderless window of its own when it does not fit there. The fixture
 * builds one owner form with a target and a field, and MakePopup adds a popup with red content.
 * Clicks enter through the owner's mouse handlers, and the click and close handlers write to one
 * shared log, so a test can compare the order of events as well as their number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormTestSupport.h"
#include "platform/fmx/FmxPopups.h"
#include "platform/fmx/FmxShapes.h"

namespace fmx::test {
namespace {

// Both are fully opaque, so a painted pixel can be compared exactly, with no blending from what
// lies under it.
constexpr TAlphaColor kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

class TFieldProbe : public TRectangle {
 public:
  // Can take the focus, so a test can see whether opening or clicking a popup takes it away.
  explicit TFieldProbe(TComponent* owner) : TRectangle(owner) { SetCanFocus(true); }
};

// A 400 × 300 form with a target control near the top and a blue field under the popup's place.
class PopupTest : public TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    BuildOwner();
  }

  // Kept apart from SetUp so that a test can destroy the application, change the displays and
  // build the same forms again.
  void BuildOwner() {
    fOwner = MakeForm();
    fOwner->SetBounds(TRect{100, 100, 500, 400});
    fTarget = new TRectangle(fOwner);
    fTarget->SetName(u"target");
    fTarget->SetParent(fOwner);
    fTarget->SetBounds(10, 10, 100, 30);
    fField = new TFieldProbe(fOwner);
    fField->SetName(u"field");
    fField->SetParent(fOwner);
    // Covers y 40 to 240 over the full width, so it lies under a popup placed below the target and
    // also beside it.
    fField->SetBounds(0, 40, 400, 200);
    fField->Fill().SetColor(kBlue);
    fField->OnClick = [this](TObject*) { fLog.push_back("field-click"); };
    fOwner->Show();
    // Focused after the form is shown, as the starting state that the overlay test later expects
    // to find unchanged.
    fField->SetFocus();
  }

  // A popup of 120 × 80 whose content is a red, clickable rectangle.
  TCustomPopupForm* MakePopup(TPlacement placement = TPlacement::Bottom) {
    auto* popup = Create<TCustomPopupForm>(fOwner, fTarget);
    popup->SetPlacement(placement);
    popup->SetPopupSize({120, 80});
    auto* content = new TRectangle(popup);
    content->SetName(u"content");
    content->SetParent(popup);
    content->SetAlign(TAlignLayout::Client);
    content->Fill().SetColor(kRed);
    // With no outline the rectangle is red right up to its edges.
    content->Stroke().SetKind(TBrushKind::None);
    content->OnClick = [this](TObject*) { fLog.push_back("popup-click"); };
    popup->OnClosePopup = [this](TObject*) { fLog.push_back("closed"); };
    return popup;
  }

  // Takes a point in the owner's client units. An overlay has no window to receive the mouse, so
  // clicks meant for it go through the owner too.
  void Click(TPointF client) {
    fOwner->HandleMouseDown(TMouseButton::mbLeft, {}, client);
    fOwner->HandleMouseUp(TMouseButton::mbLeft, {}, client);
  }

  TCommonCustomForm* fOwner = nullptr;
  TRectangle* fTarget = nullptr;
  TFieldProbe* fField = nullptr;
  std::vector<std::string> fLog;
};

TEST_F(PopupTest, APopupThatFitsIsDrawnInItsOwnerAndTakesTheMouseThere) {
  auto* popup = MakePopup();
  popup->Popup();
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_TRUE(popup->IsOverlay());
  EXPECT_FALSE(popup->HandleAllocated()) << "no window of its own";
  // The target ends at y 10 + 30 = 40 and starts at x 10; adding the popup's 120 × 80 gives 130
  // and 120.
  EXPECT_EQ(popup->OwnerRect(), (TRectF{10, 40, 130, 120}));
  EXPECT_EQ(Screen->PopupFormCount(), 1);
  EXPECT_EQ(Screen->PopupForms(0), popup);

  fOwner->PaintAndPresent();
  const TBitmap& frame = Window(*fOwner).LastFrame();
  EXPECT_EQ(frame.Pixel(70, 80), kRed) << "the popup over the field";
  EXPECT_EQ(frame.Pixel(200, 80), kBlue) << "the field beside it";

  Click({70, 80});
  EXPECT_EQ(fLog, (std::vector<std::string>{"popup-click"}));
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(fOwner->Focused(), fField) << "the popup never takes the owner's focus";
  EXPECT_TRUE(fOwner->Active());
  // The popup's own points map through its owner to the screen.
  EXPECT_EQ(popup->ClientToScreen({0, 0}), (TPointF{110, 140}));
  // Takes a screen point: with the owner at (100, 100), (170, 180) is the owner's (70, 80), which
  // is inside the popup.
  EXPECT_EQ(popup->ObjectAtPoint({170, 180})->Name(), u"content");
}

TEST_F(PopupTest, ChangesInAnOverlayArePaintedInTheOwner) {
  auto* popup = MakePopup();
  popup->Popup();
  fOwner->PaintAndPresent();
  auto* content = dynamic_cast<TRectangle*>(popup->FindComponent(u"content"));
  content->Fill().SetColor(0xFF00FF00u);
  // The overlay has nothing of its own to present, so a change in its content has to mark the
  // owner as needing a new frame.
  EXPECT_TRUE(fOwner->NeedsPresent());
  fOwner->PaintAndPresent();
  EXPECT_EQ(Window(*fOwner).LastFrame().Pixel(70, 80), 0xFF00FF00u);
  popup->ClosePopup();
  fOwner->PaintAndPresent();
  EXPECT_EQ(Window(*fOwner).LastFrame().Pixel(70, 80), kBlue) << "closing uncovers the owner";
}

TEST_F(PopupTest, APopupThatMustLeaveItsOwnerGetsABorderlessPopupWindow) {
  // Below this target the popup would span 300 to 420 across and 280 to 360 down, past the owner's
  // 400 × 300 on both sides.
  fTarget->SetBounds(300, 250, 90, 30);
  auto* popup = MakePopup();
  popup->Popup();
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_FALSE(popup->IsOverlay());
  ASSERT_TRUE(popup->HandleAllocated());
  // Closing only hides this window, so the reference is still good after ClosePopup; it must not
  // be used once the popup opens again as an overlay, which drops the window.
  THeadlessWindow& w = Window(*popup);
  EXPECT_TRUE(w.Params().Popup);
  EXPECT_FALSE(w.Params().SystemFrame);
  EXPECT_TRUE(w.Visible());
  // At the same place on the screen: below the target, which ends at 280 in the owner.
  EXPECT_EQ(popup->Bounds(), (TRect{400, 380, 520, 460}));
  EXPECT_EQ(w.Activations(), 0) << "a popup window does not take the keyboard";
  EXPECT_TRUE(fOwner->Active());
  EXPECT_EQ(Screen->PopupFormCount(), 1);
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
  // Frees the forms that SetUp made at the old scale. The new display has to be set before
  // BuildOwner, so that the owner and its popup are created at 1.5.
  Application.Destroy();
  Headless().SetDisplays({{0, true, {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 1.5f}});
  BuildOwner();
  fTarget->SetBounds(200, 150, 50, 30);  // 400 × 300 px at 1.5 is 266 × 200 units: it cannot fit
  auto* popup = MakePopup();
  popup->Popup();
  ASSERT_FALSE(popup->IsOverlay());
  // Bounds are in pixels, 120 × 1.5 = 180, while the client size below stays in units.
  EXPECT_EQ(popup->Bounds().Width(), 180);
  EXPECT_EQ(popup->ClientSize(), (TSizeF{120, 80}));
  EXPECT_EQ(Window(*popup).Scale(), 1.5f);
}

TEST_F(PopupTest, APressOutsideClosesThePopupAndStillReachesTheOwner) {
  auto* popup = MakePopup();
  popup->Popup();
  // This point is outside the popup but within the field. One press does both: it closes the popup
  // first and then clicks the field, in the order the log shows.
  Click({300, 200});
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(Screen->PopupFormCount(), 0);
  EXPECT_EQ(fLog, (std::vector<std::string>{"closed", "field-click"}));
}

TEST_F(PopupTest, TheOwnerLosingTheKeyboardClosesItsPopups) {
  auto* popup = MakePopup();
  popup->Popup();
  // Showing a second form makes it the active one, which takes the keyboard from the owner without
  // any click.
  auto* other = MakeForm();
  other->Show();
  EXPECT_FALSE(fOwner->Active());
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(fLog, (std::vector<std::string>{"closed"}));
}

TEST_F(PopupTest, APopupThatStaysOpenIgnoresPressesOutside) {
  auto* popup = MakePopup();
  popup->SetStaysOpen(true);
  popup->Popup();
  Click({300, 200});
  EXPECT_TRUE(popup->IsOpen());
  popup->ClosePopup();
  popup->ClosePopup();  // silent when closed
  // The second ClosePopup adds nothing, and the press outside reached the field while the popup
  // stayed open.
  EXPECT_EQ(fLog, (std::vector<std::string>{"field-click", "closed"}));
}

TEST_F(PopupTest, PlacementAgainstTheTarget) {
  struct TCase {
    TPlacement Placement;
    TRectF Expected;
  };
  // Placed so that the popup fits inside the owner on every side tried here; otherwise it would
  // get a window and the overlay check would fail.
  fTarget->SetBounds(150, 120, 100, 30);
  // The target spans 150 to 250 by 120 to 150. Centred, the popup starts at x 200 - 60 = 140 and y
  // 135 - 40 = 95; on top it starts at 120 - 80 = 40.
  const TCase cases[] = {
      {TPlacement::Bottom, {150, 150, 270, 230}}, {TPlacement::Top, {150, 40, 270, 120}},
      {TPlacement::Left, {30, 120, 150, 200}},    {TPlacement::Right, {250, 120, 370, 200}},
      {TPlacement::Center, {140, 95, 260, 175}},  {TPlacement::BottomCenter, {140, 150, 260, 230}},
  };
  for (const TCase& c : cases) {
    auto* popup = MakePopup(c.Placement);
    // Clears any offset, so the expected rectangles follow from the target and the popup's size
    // alone.
    popup->SetOffset({0, 0});
    popup->Popup();
    EXPECT_EQ(popup->OwnerRect(), c.Expected) << int(c.Placement);
    EXPECT_TRUE(popup->IsOverlay());
    // Freed while still open, so the count after the loop shows that freeing also takes a popup
    // off the screen's list.
    popup->Free();
  }
  EXPECT_EQ(Screen->PopupFormCount(), 0) << "a freed popup is no longer counted";
}

TEST_F(PopupTest, TPopupMovesItsContentIntoThePopupAndBack) {
  auto* holder = new TPopup(fOwner);
  holder->SetParent(fOwner);
  holder->SetPlacementTarget(fTarget);
  holder->SetSize({120, 60});
  auto* item = new TRectangle(holder);
  item->SetParent(holder);
  int opened = 0, closed = 0;
  holder->OnPopup = [&](TObject*) { ++opened; };
  holder->OnClosePopup = [&](TObject*) { ++closed; };
  EXPECT_FALSE(holder->Visible()) << "the holder itself is never shown in its parent";

  holder->Popup();
  ASSERT_TRUE(holder->IsOpen());
  // While open, the content is a child of the popup's form; closing gives it back to the holder,
  // as checked below.
  EXPECT_EQ(item->Parent(), holder->PopupForm());
  EXPECT_EQ(holder->PopupForm()->OwnerRect(), (TRectF{10, 40, 130, 100}));
  // The field ends at y 240, so this press lands on neither the popup nor the field.
  Click({300, 250});  // outside
  EXPECT_FALSE(holder->IsOpen());
  EXPECT_EQ(item->Parent(), holder);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  holder->SetIsOpen(true);
  // The handlers refer to the local counters, so the holder has to go before they do.
  holder->Free();  // open while freed: the content goes with the holder
  EXPECT_EQ(Screen->PopupFormCount(), 0);
}

}  // namespace
}  // namespace fmx::test
