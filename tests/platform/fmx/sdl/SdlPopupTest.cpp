// Popups on a real X server: a popup that must leave its owner opens a borderless window of its
// own where it was placed, shows its content there without taking the owner's keyboard, and a
// click on the owner outside it closes it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxPopups.h"
#include "tests/platform/fmx/sdl/SdlTestSupport.h"
#include "tests/platform/fmx/smoke/XvfbSession.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XwdImage.h"

namespace fmx {
namespace {


TEST(SdlPopupXvfbTest, APopupThatMustLeaveItsOwnerOpensItsOwnWindowAndAClickOutsideClosesIt) {
  const std::string xwd = xvfb::FindProgram("xwd"), xdotool = xvfb::FindProgram("xdotool");
  if (xvfb::FindProgram("Xvfb").empty() || xwd.empty() || xdotool.empty())
    GTEST_SKIP() << "Xvfb, xwd or xdotool not installed";
  sdltest::TSdlOnXvfb scope;
  std::string whyNot;
  if (!scope.Start(whyNot)) GTEST_SKIP() << whyNot;
  TSdlPlatform& platform = scope.Platform();
  const xvfb::TXvfb& server = scope.Server();

  // A grey owner of 300 × 200 at (100, 100); the popup of 120 × 80 goes below a target near its
  // bottom, so it reaches 60 below the owner.
  TForm* owner = Create<TForm>(nullptr);
  scope.FreeFirst(owner);
  owner->SetBorderStyle(TFmxFormBorderStyle::None);
  owner->SetPosition(TFormPosition::Designed);
  owner->SetBounds(TRect{100, 100, 400, 300});
  owner->SetFill(0xFF808080u);
  auto* target = Create<TRectangle>(owner);
  target->SetParent(owner);
  target->SetBounds(180, 150, 80, 30);
  auto* popup = Create<TPopup>(owner);
  popup->SetParent(target);
  popup->SetSize({120, 80});
  auto* content = Create<TRectangle>(popup);
  content->SetParent(popup);
  content->SetAlign(TAlignLayout::Client);
  content->Fill().SetColor(0xFFFF0000u);
  content->Stroke().SetKind(TBrushKind::None);

  TTempFolder dir("lumetrix-popup");
  auto screenAt = [&](int x, int y) -> std::uint32_t {
    const std::string dump = (dir.Native() / "root.xwd").string();
    TXwdImage image;
    if (!server.DumpScreen(xwd, dump) || !image.LoadFile(dump)) {
      ADD_FAILURE() << "xwd could not dump the screen";
      return 0;
    }
    return image.At(x, y);
  };
  auto pump = [&](int ms, const std::function<bool()>& done) {
    for (const xvfb::TDeadline end = xvfb::In(ms); xvfb::TClock::now() < end && !done();) {
      platform.WaitAndDispatchEvents(20);
      Application->ProcessMessages();  // the queue, timers and paints
    }
  };

  owner->Show();
  popup->Popup();
  TCustomPopupForm* form = popup->PopupForm();
  ASSERT_TRUE(form);
  ASSERT_FALSE(form->IsOverlay());
  auto* window = dynamic_cast<TSdlWindow*>(form->Handle());
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Bounds(), (TRect{280, 280, 400, 360})) << "placed on the screen as it would be in the owner";
  pump(300, [] { return false; });
  // Without a window manager SDL gives a window it shows the keyboard; a popup's gives it back.
  ASSERT_TRUE(popup->IsOpen()) << "the owner kept the keyboard";
  EXPECT_TRUE(owner->Active());
  EXPECT_FALSE(form->Active());
  EXPECT_EQ(screenAt(340, 340), 0xFF0000u) << "the popup's content below the owner";
  EXPECT_EQ(screenAt(150, 150), 0x808080u) << "the owner";

  xvfb::TChild click;
  ASSERT_TRUE(click.Start({xdotool, "mousemove", "150", "150", "click", "1"}, server.ClientEnv(), false));
  EXPECT_EQ(click.Wait(xvfb::In(10000)), 0);
  pump(3000, [&] { return !popup->IsOpen(); });
  EXPECT_FALSE(popup->IsOpen()) << "the click on the owner closed it";
  EXPECT_EQ(popup->Parent(), target);
  pump(300, [] { return false; });
  EXPECT_NE(screenAt(340, 340), 0xFF0000u) << "its window went";
  EXPECT_TRUE(owner->Active());
}

}  // namespace
}  // namespace fmx
