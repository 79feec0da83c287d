// The behaviour the edit-like models share: the arrow-key rule on selections, entering, the
// value setter's length limit, the arrow-button rule, the editing state's callback and the
// replacement of the owned companion objects.
#include "fmx/base/uTifmxEditCommon.h"

#include <gtest/gtest.h>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxControl.h"

namespace {

using fmx::TShiftState;
namespace vk = fmx::vk;

// Without Shift, Left puts the caret at the lower end of the selection and Right at the upper end.
// Ctrl makes no difference. In the cases that are not handled, caret and selection stay as they
// were.
TEST(TifmxEditCommonTest, LeftAndRightCollapseASelection) {
  struct Case {
    const char* name;
    fmx::Word key;
    TShiftState shift;
    // Start and signed length: {7, -4} runs backwards from 7 to 3 and covers the same characters
    // as {3, 4}.
    TifmxRange range;
    bool handled;
    int caret;
  };
  const Case cases[] = {
      {"Left over [3, 7)", vk::Left, {}, {3, 4}, true, 3},
      {"Right over [3, 7)", vk::Right, {}, {3, 4}, true, 7},
      {"Left over a backwards selection", vk::Left, {}, {7, -4}, true, 3},
      {"Right over a backwards selection", vk::Right, {}, {7, -4}, true, 7},
      {"Ctrl+Left collapses too", vk::Left, {fmx::ssCtrl}, {3, 4}, true, 3},
      {"Shift+Left is the platform's", vk::Left, {fmx::ssShift}, {3, 4}, false, 5},
      {"Ctrl+Shift+Right is the platform's", vk::Right, {fmx::ssCtrl, fmx::ssShift}, {3, 4}, false, 5},
      {"no selection", vk::Left, {}, {5, 0}, false, 5},
      {"another key", vk::Up, {}, {3, 4}, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The caret starts at 5, inside the selection and at neither end, so a collapse to 3 or 7
    // cannot be mistaken for an untouched state.
    TifmxSelectionState state{5, c.range};
    fmx::Word key = c.key;
    Char keyChar = 0;
    EXPECT_EQ(TifmxEditCommon::DefaultKeyDown(key, keyChar, c.shift, state), c.handled);
    EXPECT_EQ(state.CaretPosition, c.caret);
    // A collapse clears the length, while an unhandled key must keep it with its sign.
    EXPECT_EQ(state.SelRange.Length, c.handled ? 0 : c.range.Length);
  }
  EXPECT_EQ(TifmxEditCommon::NormalizeSelRange({7, -4}), (TifmxRange{3, 4}));
  EXPECT_EQ(TifmxEditCommon::NormalizeSelRange({3, 4}), (TifmxRange{3, 4}));
}

TEST(TifmxEditCommonTest, EnteringSavesTheValueAndAsksForHighlighting) {
  TifmxEditCommon common(nullptr);
  EXPECT_TRUE(common.iHighlightText());
  // The return value is the highlight flag, and the text passed in is stored as the value at
  // entry.
  EXPECT_TRUE(common.DefaultDoEnter(u"+1.25"));
  common.SetiHighlightText(false);
  EXPECT_FALSE(common.DefaultDoEnter(u"-0.50"));
  EXPECT_EQ(common.iInitialValue(), u"-0.50") << "stored also without highlighting";
  // The saved value can be read from the base object too, so both places must agree after
  // entering.
  EXPECT_EQ(common.iBase()->GetOldValue(), u"-0.50");

  // No limit applies until SetMaxLength is called; after that the setter cuts the text to its
  // first three characters instead of refusing it.
  EXPECT_EQ(common.DefaultSetiValue(u"abcdef"), u"abcdef");
  common.SetMaxLength(3);
  EXPECT_EQ(common.DefaultSetiValue(u"abcdef"), u"abc");
}

TEST(TifmxEditCommonTest, TheArrowButtonShowsForAnEditableEnabledControl) {
  // A null control does not hide the button, so here the first argument alone decides.
  EXPECT_TRUE(TifmxEditCommon::ShouldShowArrowButton(false, nullptr));
  EXPECT_FALSE(TifmxEditCommon::ShouldShowArrowButton(true, nullptr));
  auto* parent = Create<fmx::TLayout>(nullptr);
  auto* control = Create<fmx::TLayout>(parent);
  // The constructor argument sets the owner, which governs lifetime; SetParent puts the control in
  // the visual tree, from which it inherits the disabled state.
  control->SetParent(parent);
  EXPECT_TRUE(TifmxEditCommon::ShouldShowArrowButton(false, control));
  // Only the parent is disabled, so the rule has to respect the inherited state and not just the
  // control's own setting.
  parent->SetEnabled(false);
  EXPECT_FALSE(TifmxEditCommon::ShouldShowArrowButton(false, control));
  parent->Free();
}

// The editing state tells the owner of every Editable change and never writes a ReadOnly of
// its own; a replaced companion object is freed (the sanitizer sees a leak or a double free).
TEST(TifmxEditCommonTest, TheEditingStateReportsToTheOwnerAndCompanionsAreOwned) {
  int calls = 0;
  TifmxEditCommon common([&] { ++calls; });
  EXPECT_FALSE(common.iBase()->GetShouldSetReadOnly());
  common.InitializeEditable();
  common.SetEditable(true);
  // Repeats the current value, so the callback must not run a third time.
  common.SetEditable(true);
  EXPECT_EQ(calls, 2) << "once for the initialisation, once for the change";

  // SetiFilter hands over ownership, so the test never frees the filter. The raw pointer is kept
  // to show that SetFilterType reaches this very object, and it is valid only while the filter
  // stays installed.
  auto* filter = new TqarnFilter(nullptr);
  common.SetiFilter(filter);
  common.SetFilterType(filterAxis);
  EXPECT_EQ(filter->GetFilterType(), filterAxis);
  EXPECT_FALSE(common.IsValidChar(u'+'));
  // The editable flag lives in the base object, so the true set earlier goes away with the old
  // base and the new one starts as not editable.
  common.SetiBase(new TqarnBase(nullptr, nullptr));
  EXPECT_FALSE(common.GetEditable());

  // The object is on the stack, so an interface pointer must not delete it when released. The
  // filter type read after Reset shows that it is still alive.
  IPtr<IqarnFilter> asFilter;
  ASSERT_TRUE(Supports<IqarnFilter>(static_cast<IqarnBase*>(&common), asFilter));
  asFilter.Reset();
  EXPECT_EQ(common.GetFilterType(), filterAxis) << "not counted: releasing frees nothing";
}

}  // namespace
