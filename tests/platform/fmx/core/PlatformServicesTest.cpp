/*
 * Checks the shortcut texts of the menu service and the registry that hands services out by
 * interface. Shortcuts go through the service in both directions, from key and modifiers to text
 * and back to the same number. The registry and the platform are shared by the whole process, so a
 * test that swaps one puts the former back before it ends.
 */
#include <gtest/gtest.h>

#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/core/FmxPlatformServices.h"

namespace fmx {
namespace {

// Looks the service up at each call, so a replacement or removal shows at once. The result is null
// when none is registered.
IPtr<IFMXMenuService> Menu() { return TPlatformServices::Current().GetPlatformService<IFMXMenuService>(); }

TEST(MenuServiceTest, NamesShortcutsAsMenusShowThem) {
  struct Case {
    Word Key;
    TShiftState Shift;
    const char16_t* Text;
  };
  // The modifiers have a fixed order in the text, whatever order the set names them in: Shift
  // comes before Ctrl.
  const Case cases[] = {
      {'A', {ssCtrl}, u"Ctrl+A"},
      {'S', {ssCtrl, ssShift}, u"Shift+Ctrl+S"},
      {vk::F1 + 4, {}, u"F5"},
      {vk::Return, {ssAlt}, u"Alt+Enter"},
      {vk::Next, {}, u"PgDn"},
      {vk::Tilde, {ssCtrl}, u"Ctrl+`"},
      {vk::Add, {}, u"Num +"},
      {vk::Numpad0 + 7, {}, u"Num 7"},
      {vk::Delete, {ssCommand}, u"Cmd+Del"},
      {vk::Shift, {ssShift}, u""},  // a modifier alone has no shortcut name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    EXPECT_EQ(Menu()->ShortCutToText(ShortCut(c.Key, c.Shift)), c.Text);
    // An empty text names no key, so there is nothing to read back.
    if (*c.Text) {
      EXPECT_EQ(Menu()->TextToShortCut(c.Text), ShortCut(c.Key, c.Shift));
    }
  }
  // Reading is more lenient than writing: case and the order of the modifiers do not matter.
  EXPECT_EQ(Menu()->TextToShortCut(u"ctrl+shift+pgup"), ShortCut(vk::Prior, {ssCtrl, ssShift}));
  // A modifier without a key, or an unknown one, gives 0 for the whole text, not a partial
  // shortcut.
  EXPECT_EQ(Menu()->TextToShortCut(u"Ctrl+"), 0);
  EXPECT_EQ(Menu()->TextToShortCut(u"Hyper+A"), 0);
}

TEST(MenuServiceTest, ShortcutBitsKeepTheirPlatformValues) {
  // Menus store shortcuts as numbers: the modifier bits must not move.
  EXPECT_EQ(ShortCut('A', {ssShift, ssCtrl, ssAlt, ssCommand}), 0x41 | 0x2000 | 0x4000 | 0x8000 | 0x1000);
}

TEST(PlatformServicesTest, AServiceCanBeReplacedAndRemoved) {
  struct TOwnMenu : TInterfacedObject, IFMXMenuService {
    String ShortCutToText(TShortCut) override { return u"own"; }
    TShortCut TextToShortCut(const String&) override { return 1; }
  };
  TPlatformServices& services = TPlatformServices::Current();
  // This reference keeps the original alive while it is out of the registry.
  IPtr<IFMXMenuService> original = Menu();
  ASSERT_TRUE(original);
  // Adding under a GUID already in use replaces the entry. The cast picks the interface that
  // callers will ask for.
  services.AddPlatformService(GetGUID<IFMXMenuService>(), IPtr<IInterface>(static_cast<IFMXMenuService*>(new TOwnMenu)));
  EXPECT_EQ(Menu()->ShortCutToText(0), u"own");
  services.RemovePlatformService(GetGUID<IFMXMenuService>());
  EXPECT_FALSE(services.SupportsPlatformService(GetGUID<IFMXMenuService>()));
  EXPECT_FALSE(Menu());
  // Puts the original back for the tests that follow.
  services.AddPlatformService(GetGUID<IFMXMenuService>(), IPtr<IInterface>(original.get()));
  EXPECT_EQ(Menu()->ShortCutToText(ShortCut('Q', {ssCtrl})), u"Ctrl+Q");
}

TEST(PlatformServicesTest, TheClipboardServiceUsesThePlatformsClipboard) {
  // The headless platform starts with an empty clipboard, and the user's own is left alone. The
  // previous one is kept for restoring.
  auto previous = SetPlatform(std::make_unique<THeadlessPlatform>());
  IPtr<IFMXClipboardService> clipboard = TPlatformServices::Current().GetPlatformService<IFMXClipboardService>();
  ASSERT_TRUE(clipboard);
  EXPECT_FALSE(clipboard->HasText());
  clipboard->SetText(u"7.67");
  EXPECT_TRUE(Platform().HasClipboardText());
  EXPECT_EQ(clipboard->GetText(), u"7.67");
  SetPlatform(std::move(previous));
}

}  // namespace
}  // namespace fmx
