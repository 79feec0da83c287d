// The picker service of the layer: it is registered, answers a date-time request with a picker
// that never shows, and its list picker opens a list of the values and reports a click.
#include <gtest/gtest.h>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/controls/FmxListBox.h"
#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/fmx/forms/FmxPickers.h"

namespace fmx::test {
namespace {

IPtr<IFMXPickerService> Service() { return TPlatformServices::Current().GetPlatformService<IFMXPickerService>(); }

TEST(PickerServiceTest, TheLayerServiceIsRegisteredAndAnswersBothKinds) {
  IPtr<IFMXPickerService> service = Service();
  ASSERT_TRUE(service);
  // The temporary picker dies at the end of the statement, so only its class is checked. That
  // class is what makes the static_cast to TPopupListPicker in a later test valid.
  EXPECT_NE(dynamic_cast<TPopupListPicker*>(service->CreateListPicker().get()), nullptr);
  // No date-time picker on this platform: a stand-in that never shows, whose class makes more.
  std::unique_ptr<TCustomDateTimePicker> picker = service->CreateDateTimePicker();
  ASSERT_NE(picker, nullptr);
  picker->Show();
  EXPECT_FALSE(picker->IsShown());
  // PickerClass() yields a maker that is called with the service and returns a raw pointer, so the
  // unique_ptr takes ownership at once.
  std::unique_ptr<TCustomDateTimePicker> another(picker->PickerClass()(picker->PickerService()));
  EXPECT_NE(dynamic_cast<TInertDateTimePicker*>(another.get()), nullptr);
  EXPECT_EQ(another->PickerService(), picker->PickerService());
}

// Counts the calls of the change hook. The hook is protected and virtual, so an override is the
// way for the test to see it run.
class TTargetPicker : public TPopupListPicker {
 public:
  using TPopupListPicker::TPopupListPicker;
  int Changes = 0;

 protected:
  void DoAbsoluteTargetRectChanged() override { ++Changes; }
};

TEST(PickerServiceTest, TheTargetRectangleNotifiesOnlyAChange) {
  TTargetPicker picker(nullptr);
  // The first call changes the rectangle and runs the hook; the second passes equal values and
  // must not run it again, so the count is 1 and not 2.
  picker.SetAbsoluteTargetRect({1, 2, 30, 40});
  picker.SetAbsoluteTargetRect({1, 2, 30, 40});
  EXPECT_EQ(picker.Changes, 1);
  // Neither value was set by the test: a new picker shows up to eight rows and has -1 for no
  // chosen item.
  EXPECT_EQ(picker.CountVisibleItems(), 8);
  EXPECT_EQ(picker.ItemIndex(), -1);
}

class PopupListPickerTest : public TFormFixture {
 protected:
  // Moves to the control of an open popup and clicks it, through the popup's owner as the
  // window system delivers it.
  static void ClickInPopup(TCommonCustomForm& owner, TControl& control) {
    // The popup and its owner have different origins, so the centre of the control goes to the
    // screen through its own root and from there into the owner's client coordinates.
    const TPointF screen = control.Root()->ClientToScreen(control.LocalToAbsolute(control.LocalRect().CenterPoint()));
    const TPointF client = owner.ScreenToClient(screen);
    owner.HandleMouseMove({}, client);
    owner.HandleMouseDown(TMouseButton::mbLeft, {}, client);
    owner.HandleMouseUp(TMouseButton::mbLeft, {}, client);
  }
};

TEST_F(PopupListPickerTest, ShowsTheValuesAndReportsTheClickedOneThenCloses) {
  TForm* form = MakeForm();
  form->SetBounds(TRect{100, 100, 500, 400});
  auto* target = Create<TControl>(form);
  target->SetBounds(10, 10, 120, 24);
  target->SetParent(form);
  form->Show();

  std::unique_ptr<TCustomListPicker> picker = Service()->CreateListPicker();
  TStringList values;
  for (const char16_t* v : {u"Red", u"Green", u"Blue"}) values.Add(v);
  picker->SetValues(values);
  picker->SetItemIndex(2);
  picker->SetParent(target);
  std::vector<std::string> log;
  picker->OnShow = [&](TObject*) { log.push_back("show"); };
  picker->OnHide = [&](TObject*) { log.push_back("hide"); };
  picker->OnValueChanged = [&](TObject*, int index) { log.push_back("value " + std::to_string(index)); };
  picker->Show();
  ASSERT_TRUE(picker->IsShown());
  TListBox* list = static_cast<TPopupListPicker*>(picker.get())->ListBox();
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(list->ItemByIndex(1)->Text(), u"Green");
  EXPECT_FLOAT_EQ(list->Width(), 120);  // as wide as the parent

  // The selected index was 2, so clicking item 1 is a real change of value as well as the end of
  // the popup.
  ClickInPopup(*form, *list->ItemByIndex(1));
  EXPECT_FALSE(picker->IsShown());
  EXPECT_EQ(picker->ItemIndex(), 1);
  // The value is reported before the hide, so a program that cleans up in OnHide has already had
  // the new index.
  EXPECT_EQ((std::vector<std::string>{"show", "value 1", "hide"}), log);
}

TEST_F(PopupListPickerTest, AParentControlThatGoesWhileOpenLeavesThePickerWhole) {
  TForm* form = MakeForm();
  form->SetBounds(TRect{100, 100, 500, 400});
  auto* target = Create<TControl>(form);
  target->SetBounds(10, 10, 120, 24);
  target->SetParent(form);
  form->Show();
  std::unique_ptr<TCustomListPicker> picker = Service()->CreateListPicker();
  TStringList values;
  values.Add(u"One");
  picker->SetValues(values);
  picker->SetParent(target);
  picker->Show();
  // The picker refers to the target as its parent but belongs to the test's unique_ptr. It
  // outlives the target, so it has to drop that reference when the target goes.
  target->Free();
  EXPECT_EQ(picker->Parent(), nullptr);
  form->Free();
  // Running the queue finishes any work the two frees have put off, before the picker is asked for
  // its state.
  DrainQueue();
  EXPECT_FALSE(picker->IsShown());
}

}  // namespace
}  // namespace fmx::test
