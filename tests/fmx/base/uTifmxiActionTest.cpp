// The framework's action link: the hint names the action's shortcuts in the menu service's words,
// one secondary shortcut joined by the translated "or", several listed; nothing without a main
// shortcut, a menu service or the application's HintShortCuts; the action's own hint handling
// and a plain basic action say no.
#include "fmx/base/uTifmxiAction.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/utils/bUtils.h"
#include "platform/fmx/core/FmxActions.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using fmx::TShortCut;

// The modifier and the key code share one value; the menu service words this one as "Ctrl+S".
constexpr TShortCut kCtrlS = fmx::scCtrl | TShortCut('S');

class TifmxControlActionLinkTest : public fmxbase::test::TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    // Set for each test because the switch belongs to the application and one test turns it off;
    // without it no shortcut is added to a hint.
    fmx::Application->SetHintShortCuts(true);
    control = Create<fmx::TControl>(nullptr);
    action = Create<fmx::TAction>(nullptr);
    action->SetHint(u"Save");
    link = std::make_unique<TifmxControlActionLink>(control);
    link->SetAction(action);
  }
  void TearDown() override {
    TranslationHook = nullptr;
    // The link refers to both the action and the control, so it goes before they are freed.
    link.reset();
    action->Free();
    control->Free();
    TFrameworkFormTest::TearDown();
  }

  // The hint DoShowHint leaves, with its answer.
  std::pair<bool, String> Shown(const String& hint = u"Save") {
    // DoShowHint rewrites the string it is given, so it works on a copy and the caller gets the
    // answer and the text as a pair.
    String text = hint;
    const bool show = link->DoShowHint(text);
    return {show, text};
  }

  fmx::TControl* control = nullptr;
  fmx::TAction* action = nullptr;
  std::unique_ptr<TifmxControlActionLink> link;
};

// A single secondary shortcut is compared with the main one without regard to case and dropped
// when they match. With two or more there is no such comparison: Ctrl+S with the secondaries
// Ctrl+S and F2 gives "Ctrl+S, Ctrl+S, F2". Secondary texts appear as written, even when they name
// no key.
TEST_F(TifmxControlActionLinkTest, TheHintNamesTheShortcuts) {
  const struct {
    const char* what;
    TShortCut shortCut;
    std::vector<String> secondary;
    const char16_t* expected;
  } cases[] = {
      {"no shortcut", fmx::scNone, {}, u"Save"},
      {"no shortcut, a secondary one", fmx::scNone, {u"F2"}, u"Save"},
      {"only the main one", kCtrlS, {}, u"Save (Ctrl+S)"},
      {"one other", kCtrlS, {u"F2"}, u"Save (Ctrl+S or F2)"},
      {"one other, kept as written", kCtrlS, {u"shift+f5"}, u"Save (Ctrl+S or shift+f5)"},
      {"the main one again", kCtrlS, {u"Ctrl+S"}, u"Save (Ctrl+S)"},
      {"the main one again, in other case", kCtrlS, {u"ctrl+s"}, u"Save (Ctrl+S)"},
      {"several", kCtrlS, {u"F2", u"F12"}, u"Save (Ctrl+S, F2, F12)"},
      {"several, the main one among them", kCtrlS, {u"Ctrl+S", u"F2"}, u"Save (Ctrl+S, Ctrl+S, F2)"},
      {"one that names no key", kCtrlS, {u"Nothing"}, u"Save (Ctrl+S or Nothing)"},
  };
  for (const auto& c : cases) {
    action->SetShortCut(c.shortCut);
    // All rows share one action, so the secondary shortcuts of the row before have to go first.
    action->SecondaryShortCuts().Clear();
    for (const String& s : c.secondary) action->SecondaryShortCuts().Add(s);
    const auto [show, text] = Shown();
    EXPECT_TRUE(show) << c.what;
    EXPECT_EQ(text, c.expected) << c.what;
  }
}

TEST_F(TifmxControlActionLinkTest, OrIsTranslated) {
  // The whole pattern "%s or %s" is looked up, not the word alone, so a translation may place the
  // two shortcuts as its language needs. Other texts are returned unchanged.
  TranslationHook = [](const String& text) { return text == u"%s or %s" ? String(u"%s oder %s") : text; };
  action->SetShortCut(kCtrlS);
  action->SecondaryShortCuts().Add(u"F2");
  EXPECT_EQ(Shown().second, u"Save (Ctrl+S oder F2)");
}

TEST_F(TifmxControlActionLinkTest, NothingIsAddedWithoutHintShortCutsOrAMenuService) {
  action->SetShortCut(kCtrlS);
  fmx::Application->SetHintShortCuts(false);
  EXPECT_EQ(Shown(), std::make_pair(true, String(u"Save")));
  fmx::Application->SetHintShortCuts(true);

  fmx::TPlatformServices& services = fmx::TPlatformServices::Current();
  // This reference keeps the service alive while it is not registered, so the same object can be
  // put back.
  const IPtr<fmx::IFMXMenuService> menu = services.GetPlatformService<fmx::IFMXMenuService>();
  ASSERT_TRUE(menu);
  services.RemovePlatformService(GetGUID<fmx::IFMXMenuService>());
  // The result is stored first and checked after the service is registered again, so the checks
  // that follow find it in place.
  const auto withoutService = Shown();
  services.AddPlatformService(GetGUID<fmx::IFMXMenuService>(), menu);
  EXPECT_EQ(withoutService, std::make_pair(true, String(u"Save")));
  // An empty hint is treated as any other.
  EXPECT_EQ(Shown(u""), std::make_pair(true, String(u" (Ctrl+S)")));
}

TEST_F(TifmxControlActionLinkTest, TheActionsOwnHintHandlingAndAPlainActionSayNo) {
  action->SetShortCut(kCtrlS);
  action->OnHint = [](String& hint, bool& canShow) {
    hint = u"Store";
    // The hint was just set to "Store", so this is false: the link answers no and, despite the
    // main shortcut, adds nothing to the text.
    canShow = hint.empty();
  };
  EXPECT_EQ(Shown(), std::make_pair(false, String(u"Store")));
  // This handler leaves the flag alone, which counts as yes, and the shortcut is added to the
  // handler's text instead of the original hint.
  action->OnHint = [](String& hint, bool&) { hint = u"Store"; };
  EXPECT_EQ(Shown(), std::make_pair(true, String(u"Store (Ctrl+S)")));

  auto* basic = Create<fmx::TBasicAction>(nullptr);
  link->SetAction(basic);
  EXPECT_EQ(Shown(), std::make_pair(false, String(u"Save")));
  // Besides testing a link with no action, this lets go of the basic action before it is freed
  // below.
  link->SetAction(nullptr);
  EXPECT_EQ(Shown(), std::make_pair(false, String(u"Save")));
  basic->Free();
}

}  // namespace
