// The properties the layer's controls publish, read and written by name as the framework's
// accessibility and editing code reach them.
#include <gtest/gtest.h>

#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/rtl/SysRtti.h"

namespace {

using namespace fmx;

// Reaches the controls by property name instead of by typed method. The first test walks a table
// of object, name and kind, and checks that the lookup finds a writable entry of that kind; the
// second writes through the by-name setters and reads back through the typed accessors and the
// by-name getters. The controls are created without an owner, so a smart pointer holds each one
// and ends it with Free instead of delete.
struct TFree {
  void operator()(TObject* o) const { o->Free(); }
};
template <class C>
std::unique_ptr<C, TFree> Make() {
  return std::unique_ptr<C, TFree>(Create<C>(nullptr));
}

TEST(PublishedControlProperties, EachControlPublishesWhatItHasByName) {
  auto label = Make<TLabel>();
  auto button = Make<TButton>();
  auto check = Make<TCheckBox>();
  auto edit = Make<TEdit>();
  auto box = Make<TPresentedScrollBox>();
  const struct {
    TObject* object;
    const char16_t* name;
    TPropKind kind;
  } present[] = {
      {label.get(), u"Text", pkString},
      {button.get(), u"Text", pkString},
      {check.get(), u"Text", pkString},
      {check.get(), u"IsChecked", pkBoolean},
      {edit.get(), u"Text", pkString},
      {edit.get(), u"TextPrompt", pkString},
      {edit.get(), u"ReadOnly", pkBoolean},
      {edit.get(), u"Password", pkBoolean},
      {edit.get(), u"MaxLength", pkInteger},
      {box.get(), u"AutoCalculateContentSize", pkBoolean},
      {box.get(), u"AutoHide", pkBoolean},
      {box.get(), u"Bounces", pkBoolean},
      {box.get(), u"ControlType", pkEnumeration},
      {box.get(), u"DisableMouseWheel", pkBoolean},
      {box.get(), u"ScrollDirections", pkEnumeration},
      {box.get(), u"ShowScrollBars", pkBoolean},
  };
  for (const auto& p : present) {
    const TPropInfo* info = GetPropInfo(p.object, p.name);
    // The entry is dereferenced below, so a missing name has to end the test here; an EXPECT would
    // go on with a null pointer.
    ASSERT_NE(info, nullptr) << ToUtf8(p.object->ClassName()) << "." << ToUtf8(p.name);
    EXPECT_EQ(info->Kind, p.kind) << ToUtf8(p.name);
    EXPECT_TRUE(info->Writable()) << ToUtf8(p.name);
  }
  // These names are published by other controls in the table, so the lookup must go by the
  // object's own class.
  EXPECT_FALSE(IsPublishedProp(label.get(), u"IsChecked"));
  EXPECT_FALSE(IsPublishedProp(check.get(), u"ReadOnly"));
  EXPECT_FALSE(IsPublishedProp(button.get(), u"TextPrompt"));
}

TEST(PublishedControlProperties, ValuesGoThroughTheControlsOwnAccessors) {
  auto check = Make<TCheckBox>();
  int changes = 0;
  check->OnChange = [&](TObject*) { ++changes; };
  // A boolean is written as an ordinal, 1 for true. The count of one event shows that the write
  // ran the setter and did not just store the field.
  EXPECT_TRUE(SetOrdProp(check.get(), u"IsChecked", 1));
  EXPECT_TRUE(check->IsChecked());
  EXPECT_EQ(changes, 1) << "the setter's change event";
  EXPECT_EQ(GetOrdProp(check.get(), u"IsChecked"), 1);

  auto edit = Make<TEdit>();
  EXPECT_TRUE(SetStrProp(edit.get(), u"Text", u"abc"));
  EXPECT_TRUE(SetStrProp(edit.get(), u"TextPrompt", u"Name"));
  EXPECT_TRUE(SetOrdProp(edit.get(), u"ReadOnly", 1));
  EXPECT_TRUE(SetOrdProp(edit.get(), u"Password", 1));
  EXPECT_EQ(edit->Text(), u"abc");
  EXPECT_EQ(edit->TextPrompt(), u"Name");
  EXPECT_TRUE(edit->ReadOnly());
  EXPECT_TRUE(edit->Password());
  EXPECT_EQ(GetStrProp(edit.get(), u"Text"), u"abc");

  auto box = Make<TPresentedScrollBox>();
  EXPECT_TRUE(SetEnumProp(box.get(), u"ScrollDirections", u"Vertical"));
  EXPECT_EQ(box->ScrollDirections(), TScrollDirections::Vertical);
  // A boolean can also be read as an enumeration, giving its name as text; the box is untouched
  // here, so this is the default.
  EXPECT_EQ(GetEnumProp(box.get(), u"ShowScrollBars"), u"True");
}

}  // namespace
