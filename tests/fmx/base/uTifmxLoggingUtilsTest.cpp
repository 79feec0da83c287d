// The texts of logged input: mouse buttons, shift states (the set's 16-bit value for the rest),
// shortcut bits and shortcut texts with and without the platform's menu service.
#include "fmx/base/uTifmxLoggingUtils.h"

#include <gtest/gtest.h>

#include "platform/fmx/core/FmxPlatformServices.h"

namespace {

using namespace fmx;

// A button without a name falls back to its ordinal in decimal. 200 also checks that the ordinal
// stays unsigned: read as a signed byte it would come out as -56.
TEST(TifmxLoggingUtilsTest, MouseButtonsByNameElseByOrdinal) {
  EXPECT_EQ(MouseButtonToText(TMouseButton::mbLeft), u"Left");
  EXPECT_EQ(MouseButtonToText(TMouseButton::mbRight), u"Right");
  EXPECT_EQ(MouseButtonToText(TMouseButton::mbMiddle), u"Middle");
  EXPECT_EQ(MouseButtonToText(TMouseButton(3)), u"3");
  EXPECT_EQ(MouseButtonToText(TMouseButton(200)), u"200");
}

TEST(TifmxLoggingUtilsTest, ShiftStatesAsNamesOrAsTheSetsValue) {
  // Button and double-click bits are dropped before either form is chosen, so Shift+Touch+Double
  // gives 1 + 128 = 129. Command has a name only when alone; with Shift it falls to the number,
  // 512 + 1 = 513.
  const struct {
    TShiftState Shift;
    const char16_t* Text;
  } cases[] = {
      {{}, u""},
      {{ssLeft, ssRight, ssMiddle, ssDouble}, u""},  // buttons and double clicks do not count
      {{ssShift}, u"Shift"},
      {{ssShift, ssLeft}, u"Shift"},
      {{ssCtrl}, u"Ctrl"},
      {{ssCtrl, ssDouble}, u"Ctrl"},
      {{ssAlt}, u"Alt"},
      {{ssCommand}, u"Cmd"},
      {{ssCtrl, ssShift}, u"Ctrl+Shift"},
      {{ssAlt, ssShift}, u"Alt+Shift"},
      {{ssCtrl, ssAlt}, u"Ctrl+Alt"},
      {{ssAlt, ssCtrl, ssShift}, u"Ctrl+Alt+Shift"},
      {{ssAlt, ssCtrl, ssShift, ssRight}, u"Ctrl+Alt+Shift"},
      // Any other combination: the set's bits, ssShift = 1, ssAlt = 2, ssCtrl = 4, ssTouch =
      // 128, ssPen = 256, ssCommand = 512, ssHorizontal = 1024.
      {{ssAlt, ssCommand}, u"514"},
      {{ssAlt, ssCommand, ssLeft}, u"514"},
      {{ssTouch}, u"128"},
      {{ssPen}, u"256"},
      {{ssHorizontal}, u"1024"},
      {{ssShift, ssTouch, ssDouble}, u"129"},
      {{ssShift, ssCommand}, u"513"},
      {{ssShift, ssAlt, ssCtrl, ssCommand}, u"519"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftStateToText(c.Shift), c.Text) << c.Shift.Value();
}

// These bits are laid out differently from the set's own value: ssShift is 1 there but 0x2000
// here. The four modifiers fill the top hex digit, leaving the lower twelve bits clear, and other
// states add nothing.
TEST(TifmxLoggingUtilsTest, ShortCutBitsOfTheModifiers) {
  const struct {
    TShiftState Shift;
    Word Bits;
  } cases[] = {
      {{}, 0},
      {{ssShift}, 0x2000},
      {{ssCtrl}, 0x4000},
      {{ssAlt}, 0x8000},
      {{ssCommand}, 0x1000},
      {{ssShift, ssCtrl, ssAlt, ssCommand}, 0xF000},
      {{ssLeft, ssDouble, ssTouch, ssPen, ssHorizontal}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftStateToShortCutBits(c.Shift), c.Bits) << c.Shift.Value();
}

TEST(TifmxLoggingUtilsTest, ShortcutTextsComeFromTheMenuService) {
  EXPECT_EQ(KeyToShortcutText('A', {ssCtrl}), u"Ctrl+A");
  // The sum is promoted to int, hence the cast back to Word. The held mouse button leaves no trace
  // in the text.
  EXPECT_EQ(KeyToShortcutText(Word(vk::F1 + 4), {ssShift, ssLeft}), u"Shift+F5");
  EXPECT_EQ(KeyToShortcutText(vk::Return, {}), u"Enter");

  TPlatformServices& services = TPlatformServices::Current();
  // Keeps hold of the registered instance so that the same one can be put back after its removal.
  const IPtr<IFMXMenuService> menus = services.GetPlatformService<IFMXMenuService>();
  // Stops before anything is removed if there is no service to restore.
  ASSERT_TRUE(menus);
  services.RemovePlatformService(GetGUID<IFMXMenuService>());
  // EXPECT rather than ASSERT: a failure here must still reach the line that restores the service
  // for later tests.
  EXPECT_EQ(KeyToShortcutText('A', {ssCtrl}), u"MissingIFMXMenuService");
  services.AddPlatformService(GetGUID<IFMXMenuService>(), IPtr<IInterface>(menus.get()));
  // The text follows the current registration, so an earlier miss is not remembered.
  EXPECT_EQ(KeyToShortcutText('A', {ssCtrl}), u"Ctrl+A");
}

}  // namespace
