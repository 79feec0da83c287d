// The layer's controls as an inspector lists them: TControl's public geometry and state and its
// fields, reachable from every control class, with their value texts.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/rtl/SysRtti.h"

namespace {

// Reads and writes controls by member name, as text, through the runtime type information.
// Controls are created without owner or parent, so this deleter releases them through Free when
// the test's pointer goes. The tests look a member up first and then pass the found description to
// the text functions, covering the base control, a rejected text, and members that derived
// controls inherit.
struct TFreeControl {
  void operator()(TObject* o) const { o->Free(); }
};
template <class C>
std::unique_ptr<C, TFreeControl> MakeControl() {
  return std::unique_ptr<C, TFreeControl>(Create<C>(nullptr));
}

// An unknown name gives a marker text, so a missing member shows up as a failed comparison and not
// as a null dereference.
String InspectedText(TObject* object, const char16_t* name) {
  const TMemberInfo* info = FindMember(object, name);
  return info ? MemberValueText(object, *info) : String(u"(no member)");
}

// Looks in one visibility only, so a member listed under another one counts as absent. The name
// must match exactly.
bool HasMember(const TObject* object, TMemberVisibility visibility, const char16_t* name) {
  for (const TMemberInfo* m : MembersOf(object, visibility))
    if (m->Name == name) return true;
  return false;
}

TEST(InspectorMembers, ControlGeometryAndStateReadAsText) {
  auto control = MakeControl<fmx::TControl>();
  control->SetBounds(10, 20, 100, 22);
  // The arguments are left, top, right, bottom, while the text starts at the top: 4, 1, 2, 3 reads
  // "T 1, R 2, B 3, L 4". The field FMargins reads as a plain rectangle, corner and size, so its
  // width is 2 - 4 = -2 and its height 3 - 1 = 2.
  control->Margins().SetRect({4, 1, 2, 3});
  control->Padding().SetRect({5, 6, 7, 8});
  control->SetAlign(fmx::TAlignLayout::MostTop);
  control->SetOpacity(0.5f);
  const struct {
    const char16_t* name;
    const char16_t* text;
  } cases[] = {
      {u"Margins", u"T 1, R 2, B 3, L 4"},
      {u"Padding", u"T 6, R 7, B 8, L 5"},
      {u"Position", u"10,20"},
      {u"Size", u"100x22"},
      {u"BoundsRect", u"10,20 100x22"},
      {u"Align", u"MostTop"},
      {u"Visible", u"True"},
      {u"Opacity", u"0.5"},
      {u"ParentControl", u"nil"},
      {u"FSize", u"100x22"},
      {u"FMargins", u"4,1 -2x2"},
      {u"FAlign", u"MostTop"},
  };
  for (const auto& c : cases) EXPECT_EQ(InspectedText(control.get(), c.name), c.text) << ToUtf8(c.name);
  EXPECT_EQ(FindMember(control.get(), u"Position")->TypeName, u"TPosition");
  EXPECT_EQ(FindMember(control.get(), u"Margins")->TypeName, u"TBounds");
  EXPECT_EQ(FindMember(control.get(), u"Align")->TypeName, u"TAlignLayout");
  EXPECT_TRUE(GetPropList(control.get()).empty()) << "TControl publishes nothing";
}

TEST(InspectorMembers, ControlMembersWriteFromText) {
  auto control = MakeControl<fmx::TControl>();
  SetMemberValueText(control.get(), *FindMember(control.get(), u"Position"), u"5,6");
  SetMemberValueText(control.get(), *FindMember(control.get(), u"Size"), u"30x40");
  // Enumeration names are accepted in any case: "client" sets Client.
  SetMemberValueText(control.get(), *FindMember(control.get(), u"Align"), u"client");
  EXPECT_EQ(control->Position().Point(), (fmx::TPointF{5, 6}));
  EXPECT_EQ(control->Size(), (fmx::TSizeF{30, 40}));
  EXPECT_EQ(control->Align(), fmx::TAlignLayout::Client);
  // A comma is the separator, so "5;6" cannot be converted. The exception must leave the position
  // as it was, which the next check confirms.
  EXPECT_THROW(SetMemberValueText(control.get(), *FindMember(control.get(), u"Position"), u"5;6"), EConvertError);
  EXPECT_EQ(control->Position().Point(), (fmx::TPointF{5, 6}));
}

TEST(InspectorMembers, DerivedControlsSeeTheControlMembersAndTheirOwn) {
  auto edit = MakeControl<fmx::TEdit>();
  auto label = MakeControl<fmx::TLabel>();
  edit->SetText(u"caf\u00e9");
  edit->SetBounds(1, 2, 3, 4);
  EXPECT_TRUE(HasMember(edit.get(), mvPublic, u"Position"));
  EXPECT_TRUE(HasMember(edit.get(), mvPublic, u"Model"));
  EXPECT_TRUE(HasMember(edit.get(), mvPrivate, u"FEditModel"));
  // FSize belongs to TControl and is listed for the edit as well, so even private fields of the
  // base class are reachable.
  EXPECT_TRUE(HasMember(edit.get(), mvPrivate, u"FSize"));
  EXPECT_TRUE(HasMember(label.get(), mvPublic, u"Size"));
  EXPECT_EQ(MembersOf(edit.get(), mvPublished).size(), GetPropList(edit.get()).size());
  EXPECT_NE(GetPropInfo(label.get(), u"Text"), nullptr) << "a control class still resolves to its own entry";
  EXPECT_EQ(InspectedText(edit.get(), u"Text"), u"\"caf\\u00E9\"");
  EXPECT_EQ(InspectedText(edit.get(), u"Position"), u"1,2");
  EXPECT_EQ(InspectedText(edit.get(), u"Model"), u"TCustomEditModel");
  EXPECT_EQ(FindMember(edit.get(), u"FEditModel")->TypeName, u"TCustomEditModel");
}

}  // namespace
