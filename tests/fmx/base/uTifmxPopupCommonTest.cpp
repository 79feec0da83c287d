/*
 * Exercises popup forms and the popup picker on a headless platform, by feeding clicks, keys and
 * window messages to forms and reading back state, a log and painted pixels. One fixture builds an
 * owner with a target and a focused field, and the picker fixture extends it with a picker shown
 * against that target. A popup that fits inside its owner is drawn there as an overlay and gets
 * its input through the owner; one that does not fit gets a hooked window of its own. A popup
 * form's automatic close goes through the queue, so tests look once before RunQueued and once
 * after it. The picker closes itself at once, and only the freeing of its form waits for the
 * queue.
 */
#include "fmx/base/uTifmxPopupCommon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utils/uTiActivityManager.h"
#include "fmx/base/uTifmxPlatformHooks.Win.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysDates.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace fmxbase::test {
namespace {

using namespace fmx;

using TLog = std::vector<std::string>;

// The pixel checks mostly compare the low byte, which is blue in this ARGB order: 224 for the
// grey, 255 for the white, 192 for the blue.
constexpr TAlphaColor kGrey = 0xFFE0E0E0u, kWhite = 0xFFFFFFFFu, kBlue = 0xFF2060C0u;

// Keeps the keys that reach the owner's focused control.
class TFocusProbe : public TRectangle {
 public:
  // Made focusable so that SetUp can give it the focus; its OnKeyDown then shows which keys got as
  // far as the owner's focused control.
  explicit TFocusProbe(TComponent* owner) : TRectangle(owner) { SetCanFocus(true); }
};

// A 400 × 300 owner at (100, 100) with a target near its top and a focused field below it.
class PopupCommonTest : public TFrameworkFormTest {
 protected:
  // The form takes edges, the controls take left, top, width and height. The target therefore
  // covers (20, 20) to (140, 50) and the field (0, 200) to (400, 240) in the owner, and a client
  // point lies 100 lower on both axes than its screen point.
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    owner = MakeForm();
    owner->SetBounds(TRect{100, 100, 500, 400});
    owner->SetFill(kGrey);
    target = Create<TRectangle>(owner);
    target->SetParent(owner);
    target->SetBounds(20, 20, 120, 30);
    field = Create<TFocusProbe>(owner);
    field->SetParent(owner);
    field->SetBounds(0, 200, 400, 40);
    field->OnKeyDown = [this](TObject*, Word& key, Char&, TShiftState) { log.push_back("key " + std::to_string(key)); };
    owner->Show();
    field->SetFocus();
  }

  // A popup form for the target with a 100 × 60 rectangle as its content.
  TifmxPopupForm* MakePopupForm(bool autoFree = true) {
    // With autoFree the form frees itself from the queue after closing, so a test that lets it
    // close must not free it again. Tests that pass false keep the pointer valid past the close
    // and call Free themselves.
    auto* form = Create<TifmxPopupForm>(owner, nullptr, target, autoFree);
    auto* content = Create<TRectangle>(form);
    content->SetName(u"content");
    content->SetSize({100, 60});
    form->SetSize(content->Size());
    form->SetContentControl(content);
    form->OnClosePopup = [this](TObject*) { log.push_back("closed"); };
    return form;
  }

  // Calls the form's own handlers with client coordinates, so no window message is involved.
  void Click(TCommonCustomForm& form, TPointF client) {
    form.HandleMouseDown(TMouseButton::mbLeft, {}, client);
    form.HandleMouseUp(TMouseButton::mbLeft, {}, client);
  }
  // Outside the popups: on the owner's field.
  void ClickOutside() { Click(*owner, {300, 220}); }

  // The cast result is dereferenced unchecked: the form must have a headless window, so an overlay
  // popup must not be passed here.
  static THeadlessWindow& Window(const TCommonCustomForm& form) { return *dynamic_cast<THeadlessWindow*>(form.Handle()); }
  // The owner's picture on its window, its overlays included.
  const TBitmap& Frame() {
    // Paints first, so that the picture includes whatever changed since the last painting.
    owner->PaintAndPresent();
    return Window(*owner).LastFrame();
  }

  TForm* owner = nullptr;
  TRectangle* target = nullptr;
  TFocusProbe* field = nullptr;
  TLog log;
};

// --- The popup form --------------------------------------------------------------------------

TEST_F(PopupCommonTest, APopupFormKnowsItsOpenerAndClosesOnDeactivationByDefault) {
  // This form is never shown, so nothing closes it and AutoFree does not come into play; the test
  // has to free it.
  auto* form = MakePopupForm();
  EXPECT_EQ(form->Opener(), owner);
  EXPECT_TRUE(form->CloseOnDeactivate());
  EXPECT_TRUE(form->AutoFree());
  EXPECT_TRUE(Supports<IxfrmBaseWin>(form));
  EXPECT_TRUE(Supports<IifmxAccessibleForm>(form));
  form->Free();
}

TEST_F(PopupCommonTest, APressOutsideClosesThePopupShortlyAfterNeverDuringIt) {
  auto* form = MakePopupForm();
  // The form frees itself here, so its end can only be seen through a weak reference; the plain
  // pointer dangles after RunQueued.
  TWeak<TifmxPopupForm> alive(form);
  form->OnDeactivate = [this](TObject*) { log.push_back("other handler"); };
  form->Popup();
  ASSERT_TRUE(form->IsOverlay());
  ClickOutside();
  EXPECT_TRUE(form->IsOpen()) << "not inside the deactivation";
  EXPECT_TRUE(log.empty()) << "the form's own handler replaced the other one at the showing";
  RunQueued();
  EXPECT_FALSE(alive.Get()) << "closed from the queue, then freed";
  EXPECT_EQ(log, TLog{"closed"});
  EXPECT_EQ(Screen->PopupFormCount(), 0);
}

TEST_F(PopupCommonTest, TheOwnerLosingTheKeyboardClosesThePopupLikewise) {
  auto* form = MakePopupForm();
  form->Popup();
  // Showing another form takes the activation from the owner without any click, and the popup must
  // react to that as it does to a press outside.
  MakeForm()->Show();
  EXPECT_TRUE(form->IsOpen());
  RunQueued();
  EXPECT_EQ(log, TLog{"closed"});
}

// The third click comes after the inner call has ended but still inside the outer one. If the end
// of the inner call simply switched closing on again, that click would queue a close and the popup
// would be gone after RunQueued.
TEST_F(PopupCommonTest, InsideWithoutAutoCloseThePopupStaysOpen) {
  auto* form = MakePopupForm(false);
  form->Popup();
  form->WithoutAutoClose([&] {
    ClickOutside();
    form->WithoutAutoClose([&] { ClickOutside(); });  // nested
    ClickOutside();
  });
  RunQueued();
  EXPECT_TRUE(form->IsOpen());
  // A procedure that raises still ends the suppression.
  EXPECT_THROW(form->WithoutAutoClose([] { throw Exception(u"failed"); }), Exception);
  ClickOutside();
  RunQueued();
  EXPECT_FALSE(form->IsOpen());
  form->Free();
}

// The counterpart of the replaced handler: with closing switched off before the showing, the form
// leaves OnDeactivate as assigned, and the press outside reaches it once.
TEST_F(PopupCommonTest, WithoutCloseOnDeactivateThePopupStaysOpenAndKeepsItsHandler) {
  auto* form = MakePopupForm(false);
  form->SetCloseOnDeactivate(false);
  form->OnDeactivate = [this](TObject*) { log.push_back("deactivated"); };
  form->Popup();
  ClickOutside();
  RunQueued();
  EXPECT_TRUE(form->IsOpen());
  EXPECT_EQ(log, TLog{"deactivated"});
  form->Free();
}

// The form is freed between the queuing of the close and its running, so the queued step must
// notice that its form no longer exists.
TEST_F(PopupCommonTest, APopupFormFreedWhileItsCloseIsQueuedIsLeftAlone) {
  auto* form = MakePopupForm(false);
  form->Popup();
  ClickOutside();
  form->Free();
  RunQueued();  // the queued close finds nothing (AddressSanitizer would see a freed form)
  EXPECT_EQ(Screen->PopupFormCount(), 0);
}

TEST_F(PopupCommonTest, ThePopupWindowIsHookedWhileItExists) {
  // The target now ends at y 290 in an owner 300 high, so a popup 60 high below it would end at
  // 350 and needs its own window. At (20, 20), used further down, the target ends at 50 and the
  // popup at 110, which fits as an overlay.
  target->SetBounds(300, 260, 90, 30);  // the popup must leave the owner
  auto* form = MakePopupForm(false);
  form->Popup();
  ASSERT_FALSE(form->IsOverlay());
  const HWND wnd = form->Wnd();
  TifmxPlatformHookContext* context = HookContextOf(wnd);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->UserContext()->ImplementingObject(), form);
  // The hook asks the form: no custom frame, no minimum.
  const TRect b = form->Bounds();
  // The point lies one pixel in from the top-left corner, where a sizing frame would answer with a
  // border code instead of HTCLIENT.
  EXPECT_EQ(SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(b.Left + 1, b.Top + 1)), HTCLIENT);
  // Starts zeroed, so a value other than 0 afterwards could only have been written while the
  // message was handled.
  MINMAXINFO info{};
  SendMessageW(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 0);
  EXPECT_EQ(Window(*form).MinimumSize(), (TSize{0, 0}));
  // Shown where it fits, it loses its window (and the hook with it: a context left behind would
  // leak), and gets a new hooked one when it must leave again.
  form->ClosePopup();
  target->SetBounds(20, 20, 120, 30);
  form->Popup();
  EXPECT_FALSE(form->HandleAllocated());
  form->ClosePopup();
  target->SetBounds(300, 260, 90, 30);
  form->Popup();
  ASSERT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(HookContextOf(form->Wnd()));
  form->Free();
}

TEST_F(PopupCommonTest, ThePopupFormAnswersTheHookAndAccessibility) {
  auto* form = MakePopupForm(false);
  form->Popup();
  auto* content = dynamic_cast<TControl*>(form->FindComponent(u"content"));
  // Called through the interface that the window hook uses, not through the form's own type.
  IxfrmBaseWin* frame = form;
  // The content is 100 × 60, so (50, 30) is its centre.
  EXPECT_EQ(frame->ObjectAtPoint(content->LocalToScreen({50, 30})), content);
  EXPECT_EQ(frame->GetMinimumSize(), (TSize{0, 0}));
  EXPECT_FALSE(frame->UsesCustomFrame());
  frame->DpiChanged(144);
  frame->WorkAreaChanged();
  EXPECT_EQ(form->Scale(), 1.f) << "the notifications change nothing";

  // The form's lookup does not create an element: it finds nothing until AccessibleControlOf has
  // made one, and from then on returns that same object.
  EXPECT_FALSE(form->GetAccessibleControl(content));
  const IPtr<IifmxAccessibleControl> element = AccessibleControlOf(content);
  ASSERT_TRUE(element);
  EXPECT_EQ(form->GetAccessibleControl(content).get(), element.get()) << "kept by the form's own object";
  form->Free();
}

TEST_F(PopupCommonTest, MouseAndKeysOnThePopupCountAsUserActivity) {
  TDateTime now = EncodeDateTime(2024, 5, 6, 8, 0, 0, 0);
  // The clock reads the local variable by reference, so the override has to be taken back before
  // this test returns.
  SetNowOverride([&now] { return now; });
  NoteUserActivity();
  auto* form = MakePopupForm(false);
  form->Popup();
  // The popup is an overlay, so the events below go to the owner, at a point inside the popup's
  // rectangle.
  const TPointF inside = form->OwnerRect().CenterPoint();
  struct TCase {
    const char* What;
    std::function<void()> Act;
  };
  const TCase cases[] = {
      {"mouse down", [&] { owner->HandleMouseDown(TMouseButton::mbLeft, {}, inside); }},
      {"mouse up (no activity)", [&] { owner->HandleMouseUp(TMouseButton::mbLeft, {}, inside); }},
      {"mouse move", [&] { owner->HandleMouseMove({}, inside + TPointF{1, 1}); }},
      {"key down, offered by the owner", [&] { owner->HandleKeyDown(vk::Down, 0, {}); }},
  };
  for (const TCase& c : cases) {
    const TDateTime before = LastUserActivityTime();
    // A TDateTime counts days, so this is one hour on. Without the step a noted activity could
    // carry the same time as the one before and go unseen.
    now = now + 1.0 / 24;
    c.Act();
    const bool noted = LastUserActivityTime() != before;
    // The expectation is read from the label: a case whose text contains "no activity" must leave
    // the time unchanged, so rewording a label can change what is tested.
    EXPECT_EQ(noted, std::string(c.What).find("no activity") == std::string::npos) << c.What;
  }
  // Outside the popup its owner (a plain form here) notes nothing.
  now = now + 1.0 / 24;
  const TDateTime before = LastUserActivityTime();
  // The point (390, 290) is clear of the popup and also below the field, which ends at y 240.
  owner->HandleMouseMove({}, {390, 290});
  EXPECT_EQ(LastUserActivityTime(), before);
  SetNowOverride(nullptr);
  form->Free();
}

TEST_F(PopupCommonTest, ShowControlAtRectFloatsTheControlWithTheSharedShadow) {
  // The second display starts at x 1920, so a rectangle at x 2000 lies on it, while the owner
  // stays on the first.
  Headless().SetDisplays({{0, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1},
                          {1, false, {1920, 0, 3200, 1024}, {1920, 0, 3200, 1000}, 1}});
  auto* form = Create<TifmxPopupForm>(owner, nullptr, nullptr, false);
  auto* card = Create<TRectangle>(form);
  // The position (7, 9) must not survive: showing moves the card to (12, 12), just inside the
  // padding, and keeps only its size.
  card->SetBounds(7, 9, 200, 100);
  const TRectF at{2000, 300, 2100, 330};
  form->ShowControlAtRect(card, at);

  EXPECT_EQ(form->FormStyle(), TFormStyle::Normal);
  EXPECT_TRUE(form->Transparency());
  EXPECT_EQ(form->Padding().Rect(), (TRectF{12, 12, 12, 12}));
  EXPECT_EQ(form->PreferredDisplayIndex(), 1);
  EXPECT_EQ(form->PlacementRectangle(), at);
  EXPECT_EQ(form->Size(), (TSizeF{200, 100}));
  EXPECT_EQ(form->ContentControl(), card);
  ASSERT_TRUE(form->IsOpen());
  // The content hangs from the rectangle's bottom-left corner (2000, 330) and measures 200 × 100.
  // With 12 of padding on each side the window runs from (1988, 318) to (2212, 442).
  EXPECT_EQ(form->ScreenContentRect(), (TRectF{2000, 330, 2200, 430}));
  EXPECT_EQ(form->Bounds(), (TRect{1988, 318, 2212, 442})) << "the padding round the content";
  EXPECT_EQ(card->BoundsRect(), (TRectF{12, 12, 212, 112}));
  EXPECT_FALSE(form->IsOverlay()) << "on another display than its owner";
  EXPECT_EQ(Window(*form).Activations(), 0) << "a normal form style does not make it take the keyboard";
  EXPECT_TRUE(owner->Active());
  int shadows = 0;
  for (TFmxObject* child : card->Children()) shadows += dynamic_cast<TShadowEffect*>(child) != nullptr;
  EXPECT_EQ(shadows, 1);
  form->Free();
}

TEST_F(PopupCommonTest, TheSharedShadow) {
  auto* control = Create<TRectangle>(owner);
  TShadowEffect* shadow = CreatePopupShadow(control);
  // The control is owner as well as parent, so the shadow is freed along with it.
  EXPECT_EQ(shadow->Owner(), control);
  EXPECT_EQ(shadow->Parent(), control);
  EXPECT_FALSE(shadow->Stored());
  EXPECT_EQ(shadow->Direction(), 90);
  EXPECT_EQ(shadow->Distance(), 3);
  EXPECT_FLOAT_EQ(shadow->Opacity(), 0.22f);
  EXPECT_FLOAT_EQ(shadow->Softness(), 0.25f);
  EXPECT_EQ(shadow->ShadowColor(), 0xFF000000u);
}

// An overlay card with a line of text and the shared shadow over a light owner: the padding is
// transparent where the shadow does not reach, the shadow lies below the card (direction 90) and
// fades out within the padding. LUMETRIX_TEST_OUTPUT, when set, gets the picture.
TEST_F(PopupCommonTest, AnOverlayPopupShowsItsShadowInItsTransparentPadding) {
  auto* form = Create<TifmxPopupForm>(owner, nullptr, nullptr, false);
  auto* card = Create<TRectangle>(form);
  card->SetSize({160, 60});
  card->Fill().SetColor(kWhite);
  card->Stroke().SetKind(TBrushKind::None);
  card->SetXRadius(6);
  card->SetYRadius(6);
  auto* text = Create<TLabel>(form);
  text->SetParent(card);
  text->SetBounds(12, 18, 136, 24);
  text->SetText(u"Sphere -2.25");
  form->SetPlacement(TPlacement::Absolute);
  form->ShowControlAtRect(card, {200, 180, 200, 180});  // the card's top-left at owner (100, 80)
  ASSERT_TRUE(form->IsOverlay());
  // The card covers (100, 80) to (260, 140) in the owner, and 12 of padding on each side gives
  // this rectangle.
  EXPECT_EQ(form->OwnerRect(), (TRectF{88, 68, 272, 152}));

  const TBitmap& frame = Frame();
  // An empty value counts as not set, so no file is written then.
  if (const char* folder = std::getenv("LUMETRIX_TEST_OUTPUT"); folder && *folder)
    frame.SaveToFile(FromUtf8((std::filesystem::path(folder) / "popup-shadow.png").string()));
  // Measures darkness as 255 minus the blue byte: white gives 0, the owner's grey 31 and black
  // 255.
  auto dark = [&](int x, int y) { return 255 - int(frame.Pixel(x, y) & 0xFF); };
  EXPECT_EQ(frame.Pixel(89, 69), kGrey) << "the padding's corner shows the owner";
  EXPECT_EQ(frame.Pixel(180, 70), kGrey) << "above the card the shadow does not reach";
  EXPECT_EQ(frame.Pixel(180, 132), kWhite) << "the card, below its text";
  // The card ends at 140 and 100; the shadow reaches about 6 below it, 3 beside it.
  const int below = dark(180, 141), further = dark(180, 144), beside = dark(98, 110);
  // The bare grey above the card measures 31, so the shadow must measure more than 51 to count.
  EXPECT_GT(below, dark(180, 70) + 20) << "the shadow below the card";
  EXPECT_GT(below, further) << "fading downwards";
  EXPECT_LT(beside, below) << "less at the side than below";
  EXPECT_EQ(frame.Pixel(180, 150), kGrey) << "faded out within the padding";
  // The loops scan just the label's area: at (12, 18) in a card at (100, 80), sized 136 × 24, it
  // covers x 112 to 247 and y 98 to 121.
  int textPixels = 0;
  for (int y = 98; y < 122; ++y)
    for (int x = 112; x < 248; ++x) textPixels += dark(x, y) > 128;
  EXPECT_GT(textPixels, 40) << "the text on the card";
  form->Free();
}

// --- The popup picker ------------------------------------------------------------------------

class PopupPickerTest : public PopupCommonTest {
 protected:
  void SetUp() override {
    PopupCommonTest::SetUp();
    // Created without an owner, so the smart pointer has to free it.
    picker.reset(Create<TifmxPopupPicker>(nullptr));
    auto* item = Create<TRectangle>(picker.get());
    item->SetParent(picker.get());
    item->SetAlign(TAlignLayout::Client);
    picker->OnClosePopup = [this](TObject*) { log.push_back("closed"); };
  }
  void TearDown() override {
    // Freed before the base fixture's teardown, as the picker may still have the target as its
    // parent.
    picker.reset();
    PopupCommonTest::TearDown();
  }

  // The way the list picker shows it: against the target, in it.
  void ShowOnTarget() {
    picker->SetPlacementTarget(target);
    // Closing takes the parent away again, so it must be set anew before each showing that needs
    // one.
    picker->SetParent(target);
    picker->ShowPicker();
  }

  std::unique_ptr<TifmxPopupPicker, TFree> picker;
};

TEST_F(PopupPickerTest, APickerStartsClosedWithItsDefaults) {
  EXPECT_FALSE(picker->IsOpen());
  EXPECT_EQ(picker->Parent(), nullptr);
  EXPECT_EQ(picker->PlacementTarget(), nullptr);
  EXPECT_EQ(picker->Placement(), TPlacement::Bottom);
  EXPECT_FALSE(picker->Stored());
  EXPECT_TRUE(picker->Locked());
  EXPECT_EQ(picker->Size(), (TSizeF{186, 166}));
  EXPECT_TRUE(picker->DragWithParent());
}

TEST_F(PopupPickerTest, APickerOpensInAPopupFormThatLeavesClosingToIt) {
  auto* book = Create<TStyleBook>(owner);
  owner->SetStyleBook(book);
  ShowOnTarget();
  ASSERT_TRUE(picker->IsOpen());
  auto* form = dynamic_cast<TifmxPopupForm*>(picker->PopupForm());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Opener(), picker.get());
  EXPECT_FALSE(form->CloseOnDeactivate());
  EXPECT_TRUE(form->AutoFree());
  EXPECT_EQ(form->StyleBook(), book) << "its form's style book";
  // The target's bottom-left corner is (20, 50), and the picker's default size of 186 × 166 leads
  // to (206, 216).
  EXPECT_EQ(form->OwnerRect(), (TRectF{20, 50, 206, 216}));
  EXPECT_EQ(picker->ResourceLink(), nullptr) << "no style of its own";

  ClickOutside();
  EXPECT_FALSE(picker->IsOpen()) << "the picker closes itself, at once";
  EXPECT_EQ(picker->Parent(), nullptr) << "closed, it has no parent";
  EXPECT_EQ(log, TLog{"closed"});
  RunQueued();
  EXPECT_EQ(Screen->PopupFormCount(), 0);
}

TEST_F(PopupPickerTest, TabEnterAndEscapeCloseThePickerAndGoOn) {
  for (Word key : {vk::Tab, vk::Return, vk::Escape}) {
    log.clear();
    ShowOnTarget();
    ASSERT_TRUE(picker->IsOpen());
    owner->HandleKeyDown(vk::Down, 0, {});
    EXPECT_TRUE(picker->IsOpen()) << "another key";
    owner->HandleKeyDown(key, 0, {});
    EXPECT_FALSE(picker->IsOpen()) << key;
    // The focused field hears the key first, then the picker closes.
    EXPECT_EQ(log, (TLog{"key " + std::to_string(vk::Down), "key " + std::to_string(key), "closed"})) << key;
    // Only the field logs keys, so it needs the focus again before the next round.
    field->SetFocus();
  }
}

TEST_F(PopupPickerTest, ShowPickerOnAnOpenPickerReopensItFromScratch) {
  ShowOnTarget();
  // Watches the first form across the reopening: ShowPicker closes it at once, but it is freed
  // only when the queue runs, and that must leave the second form open.
  TWeak<TCustomPopupForm> first(picker->PopupForm());
  target->SetBounds(40, 60, 120, 30);
  picker->ShowPicker();
  ASSERT_TRUE(picker->IsOpen());
  EXPECT_EQ(log, TLog{"closed"});
  // The target now has its bottom-left corner at (40, 90), and adding 186 × 166 gives (226, 256).
  EXPECT_EQ(picker->PopupForm()->OwnerRect(), (TRectF{40, 90, 226, 256})) << "placed anew";
  RunQueued();
  EXPECT_FALSE(first.Get()) << "the first form went";
  EXPECT_TRUE(picker->IsOpen());
  picker->ClosePicker();
  EXPECT_FALSE(picker->IsOpen());
}

TEST_F(PopupPickerTest, APickerIsAsTransparentAsItsParentAndNeverModal) {
  target->SetOpacity(0.5f);
  target->Fill().SetColor(kBlue);
  // The argument asks for a modal showing, yet the call has to return with the picker still open.
  picker->Popup(true);  // no parent: opens as it is
  EXPECT_TRUE(picker->IsOpen()) << "returns at once, open";
  EXPECT_EQ(picker->Opacity(), 1.f);
  picker->ClosePicker();
  ShowOnTarget();
  EXPECT_EQ(picker->Opacity(), 0.5f);
  // Its white content is drawn half over the owner's grey.
  const TAlphaColor inside = Frame().Pixel(100, 130);
  // Half white over grey gives about 240, between 224 and 255. The pixel lies in the picker but
  // below the target, so the target's blue plays no part.
  EXPECT_GT(inside & 0xFF, kGrey & 0xFF);
  EXPECT_LT(inside & 0xFF, 0xFFu);
}

TEST_F(PopupPickerTest, TheAbsoluteTargetRectangle) {
  struct TCase {
    const char* What;
    bool Parent, ActiveForm;
    TRectF Value, Expected;
  };
  // The first rectangle has no width, so it becomes all zeros. The target sits at (20, 20) in the
  // owner, so (50, 60) becomes (30, 40) in its units; without a parent the active form's origin
  // (100, 100) is added, giving (150, 160).
  const TCase cases[] = {
      {"empty", true, true, {50, 60, 50, 90}, {0, 0, 0, 0}},
      {"in the parent's units", true, true, {50, 60, 150, 100}, {30, 40, 130, 80}},
      {"on the screen through the active form", false, true, {50, 60, 150, 100}, {150, 160, 250, 200}},
      {"as it is without an active form", false, false, {50, 60, 150, 100}, {50, 60, 150, 100}},
  };
  for (const TCase& c : cases) {
    picker->SetParent(c.Parent ? target : nullptr);
    // The loop does not activate the owner again, so the case without an active form has to stay
    // last.
    if (!c.ActiveForm) owner->HandleActivate(false);
    ASSERT_EQ(Screen->ActiveForm() == owner, c.ActiveForm) << c.What;
    picker->SetAbsoluteTargetRect(c.Value);
    EXPECT_EQ(picker->PlacementRectangle(), c.Expected) << c.What;
  }
  // Opened with an empty one, the picker goes below its whole parent.
  owner->HandleActivate(true);
  picker->SetParent(target);
  picker->SetAbsoluteTargetRect({});
  picker->ShowPicker();
  EXPECT_EQ(picker->PopupForm()->OwnerRect(), (TRectF{20, 50, 206, 216}));
}

}  // namespace
}  // namespace fmxbase::test
