/*
 * Exercises a registry that pairs control classes with style hook classes. Each test walks a local
 * engine through registering, looking up and taking back pairs, so statement order matters: an
 * expectation rests on the registrations left by the lines above it. The empty control and hook
 * classes serve only as distinct keys.
 */
#include <gtest/gtest.h>

#include "platform/vcl/VclThemes.h"

namespace vcl {
namespace {

class TThemesEdit : public TWinControl {
 public:
  using TWinControl::TWinControl;
};
// Derives from TThemesEdit so that a lookup falling back to the base class would show up as a
// false match.
class TThemesOtherEdit : public TThemesEdit {
 public:
  using TThemesEdit::TThemesEdit;
};
class TThemesOwnHook : public TStyleHook {
 public:
  using TStyleHook::TStyleHook;
};

// Passes only for an EStyleEngineException with exactly this message; an exception of another type
// is not caught here and leaves the helper.
void ThemesExpectRaises(const std::function<void()>& action, const String& message) {
  try {
    action();
    ADD_FAILURE() << "no exception";
  } catch (const EStyleEngineException& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(VclThemesTest, HooksAreRecordedPerControlClass) {
  TCustomStyleEngine engine;
  EXPECT_EQ(engine.HookFor(TClassRef::Of<TThemesEdit>()), nullptr);
  engine.RegisterStyleHook<TThemesEdit, TEditStyleHook>();
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_TRUE((engine.IsStyleHookRegistered<TThemesEdit, TEditStyleHook>()));
  EXPECT_FALSE((engine.IsStyleHookRegistered<TThemesOtherEdit, TEditStyleHook>())) << "keyed by the class itself";
  EXPECT_FALSE((engine.IsStyleHookRegistered<TThemesEdit, TThemesOwnHook>()));
  // ASSERT ends the test on null, before the next line dereferences the result.
  ASSERT_NE(engine.HookFor(TClassRef::Of<TThemesEdit>()), nullptr);
  EXPECT_EQ(engine.HookFor(TClassRef::Of<TThemesEdit>())->Class.Name, u"TEditStyleHook");

  // A second hook class for the control class is the one in use; taking it back brings the first.
  engine.RegisterStyleHook<TThemesEdit, TThemesOwnHook>();
  EXPECT_EQ(engine.HookFor(TClassRef::Of<TThemesEdit>())->Class.Name, u"TThemesOwnHook");
  engine.UnRegisterStyleHook<TThemesEdit, TThemesOwnHook>();
  EXPECT_EQ(engine.HookFor(TClassRef::Of<TThemesEdit>())->Class.Name, u"TEditStyleHook");

  // The registry makes the hook for a control, though under the system style nobody asks it to.
  TThemesEdit control(nullptr);
  // The hook is declared after the control it points to, so it is destroyed first.
  std::unique_ptr<TStyleHook> hook = engine.HookFor(TClassRef::Of<TThemesEdit>())->Create(&control);
  EXPECT_NE(dynamic_cast<TEditStyleHook*>(hook.get()), nullptr);
  EXPECT_EQ(hook->Control(), &control);
  EXPECT_FALSE(TStyleManager::IsCustomStyleActive());

  engine.UnRegisterStyleHook<TThemesEdit, TEditStyleHook>();
  EXPECT_FALSE((engine.IsStyleHookRegistered<TThemesEdit, TEditStyleHook>()));
  EXPECT_EQ(engine.HookFor(TClassRef::Of<TThemesEdit>()), nullptr);
}

TEST(VclThemesTest, APairIsRegisteredOnceAndTakenBackOnce) {
  TCustomStyleEngine engine;
  engine.RegisterStyleHook<TThemesEdit, TEditStyleHook>();
  ThemesExpectRaises([&] { engine.RegisterStyleHook<TThemesEdit, TEditStyleHook>(); },
                     u"Style hook already registered");
  // The same hook for another class is another pair.
  engine.RegisterStyleHook<TThemesOtherEdit, TEditStyleHook>();
  engine.UnRegisterStyleHook<TThemesEdit, TEditStyleHook>();
  ThemesExpectRaises([&] { engine.UnRegisterStyleHook<TThemesEdit, TEditStyleHook>(); }, u"Style hook not registered");
  // TThemesOtherEdit does have a hook here, TEditStyleHook, so the error shows that both halves of
  // the pair must match.
  ThemesExpectRaises([&] { engine.UnRegisterStyleHook<TThemesOtherEdit, TThemesOwnHook>(); },
                     u"Style hook not registered");
  // Neither the removal for TThemesEdit nor the failed ones disturbed this pair.
  EXPECT_TRUE((engine.IsStyleHookRegistered<TThemesOtherEdit, TEditStyleHook>()));
  // The process's engine is one.
  EXPECT_EQ(&TStyleManager::Engine(), &TStyleManager::Engine());
}

}  // namespace
}  // namespace vcl
