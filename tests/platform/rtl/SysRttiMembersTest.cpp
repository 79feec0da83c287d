// Members for inspection beside the published properties: visibility groups, fields, type names,
// record values, value texts and writing members from text.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysRtti.h"
#include "tests/support/ErrorText.h"

namespace {

// The records hold singles while a TRecordValue hands out doubles, so these types also test that
// widening does not show in the texts.
struct TSpot {
  float X = 0, Y = 0;
};
struct TExtent {
  float cx = 0, cy = 0;
};
struct TBox {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Same layout as TBox, but a separate type so that its traits can give it another kind, and with
// it another text form.
struct TDistances {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// The fixed underlying type makes a cast such as TGadgetMode(7) well defined, which the value text
// test uses for an ordinal without a name.
enum class TGadgetMode : std::uint8_t { Idle, Busy, Broken };

}  // namespace

// A specialisation must stand in a namespace enclosing its primary template, so the unnamed
// namespace is closed first. It must also come before TGadget, whose registration uses these
// traits.
template <>
struct TRecordTraits<TSpot> {
  static constexpr TRecordKind Kind = rkPoint;
  static String TypeName() { return u"TSpot"; }
  // The member names written here are the keys that To looks up, so the two must stay in step.
  static TRecordValue From(const TSpot& p) { return {Kind, TypeName(), {{u"X", p.X}, {u"Y", p.Y}}}; }
  using TValueType = TSpot;
  // Member hands back a wider number; the explicit casts are needed because braces do not allow
  // silent narrowing to float.
  static TSpot To(const TRecordValue& r) { return {float(r.Member(u"X")), float(r.Member(u"Y"))}; }
};
template <>
struct TRecordTraits<TExtent> {
  static constexpr TRecordKind Kind = rkSize;
  static String TypeName() { return u"TExtent"; }
  static TRecordValue From(const TExtent& s) { return {Kind, TypeName(), {{u"cx", s.cx}, {u"cy", s.cy}}}; }
  using TValueType = TExtent;
  static TExtent To(const TRecordValue& r) { return {float(r.Member(u"cx")), float(r.Member(u"cy"))}; }
};
template <>
struct TRecordTraits<TBox> {
  static constexpr TRecordKind Kind = rkRect;
  static String TypeName() { return u"TBox"; }
  // The order of the pairs is visible to callers: the record test expects Left at index 0.
  static TRecordValue From(const TBox& b) {
    return {Kind, TypeName(), {{u"Left", b.Left}, {u"Top", b.Top}, {u"Right", b.Right}, {u"Bottom", b.Bottom}}};
  }
  using TValueType = TBox;
  static TBox To(const TRecordValue& r) {
    return {float(r.Member(u"Left")), float(r.Member(u"Top")), float(r.Member(u"Right")), float(r.Member(u"Bottom"))};
  }
};
template <>
struct TRecordTraits<TDistances> {
  // With this kind the text depends on the property's name as well: Margins and Padding list the
  // four sides, while Inset, fed by the same getter, reads as a rectangle.
  static constexpr TRecordKind Kind = rkBounds;
  static String TypeName() { return u"TDistances"; }
  static TRecordValue From(const TDistances& b) {
    return {Kind, TypeName(), {{u"Left", b.Left}, {u"Top", b.Top}, {u"Right", b.Right}, {u"Bottom", b.Bottom}}};
  }
  using TValueType = TDistances;
  static TDistances To(const TRecordValue& r) {
    return {float(r.Member(u"Left")), float(r.Member(u"Top")), float(r.Member(u"Right")), float(r.Member(u"Bottom"))};
  }
};
template <>
struct TEnumTraits<TGadgetMode> {
  static const TEnumInfo& Info() {
    // The names stand in the order of the enumerators, so an ordinal finds its text: Broken is 2
    // and is the third name. Insert a new mode at the same place in both lists.
    static const TEnumInfo info{u"TGadgetMode", {u"Idle", u"Busy", u"Broken"}};
    return info;
  }
};

namespace {

// Carries at least one member for each value type and visibility under test. The visibility
// reported is the one given at registration, not the C++ access: Secret and Hidden are public
// functions here.
class TGadget : public TComponent {
 public:
  // Registers the class on construction, so any living gadget can be inspected without a separate
  // setup step.
  explicit TGadget(TComponent* owner) : TComponent(owner) { PublishedClass(); }
  static const TPublishedClass& PublishedClass() {
    using C = TGadget;
    // The local static makes the registration run once, on first use; later calls return the same
    // reference, so tests may compare its address.
    static const TPublishedClass& published = RegisterPublished<C>(u"TGadget", [](TPublishedBuilder<C>& p) {
      // The order of this chain is the order in which the tests expect members to be listed.
      // OfType renames the type of the entry just before it, here Color. An entry without a setter
      // is read-only, and RTTI_FIELD entries turn up as private even for fBuddy, which is public
      // in C++.
      p.AddString(u"Caption", &C::Caption, &C::SetCaption)
          .AddInteger(u"Count", &C::Count, &C::SetCount)
          .Published(u"Mode", &C::Mode, &C::SetMode)
          .Public(u"Color", &C::Color, &C::SetColor)
          .OfType(u"TAlphaColor")
          .Public(u"Where", &C::Where, &C::SetWhere)
          .Public(u"Extent", &C::Extent, &C::SetExtent)
          .Public(u"Bounds", &C::Bounds)
          .Public(u"Margins", &C::Margins)
          .Public(u"Padding", &C::Margins)
          .Public(u"Inset", &C::Margins)
          .Public(u"Level", &C::Level, &C::SetLevel)
          .Public(u"Ratio", &C::Ratio, &C::SetRatio)
          .Public(u"Enabled", &C::Enabled, &C::SetEnabled)
          .Public(u"Small", &C::Small, &C::SetSmall)
          .Public(u"Buddy", &C::Buddy)
          .Public(u"Fragile", &C::Fragile)
          .Protected(u"Secret", &C::Secret)
          .Private(u"Hidden", &C::Hidden)
          .RTTI_FIELD(C, fCount)
          .RTTI_FIELD(C, fCaption)
          .RTTI_FIELD(C, fBuddy)
          .Field(u"FMode", &C::fMode, mvProtected);
    });
    return published;
  }

  const String& Caption() const { return fCaption; }
  void SetCaption(const String& v) { fCaption = v; }
  int Count() const { return fCount; }
  void SetCount(int v) { fCount = v; }
  TGadgetMode Mode() const { return fMode; }
  void SetMode(TGadgetMode v) { fMode = v; }
  std::uint32_t Color() const { return fColor; }
  void SetColor(std::uint32_t v) { fColor = v; }
  TSpot Where() const { return fWhere; }
  void SetWhere(TSpot v) { fWhere = v; }
  TExtent Extent() const { return fExtent; }
  void SetExtent(TExtent v) { fExtent = v; }
  // Computed from position and size: at 3,4 with extent 10x20 the right edge is 13 and the bottom
  // edge 24. There is nothing to store back to, hence no setter.
  TBox Bounds() const { return {fWhere.X, fWhere.Y, fWhere.X + fExtent.cx, fWhere.Y + fExtent.cy}; }
  TDistances Margins() const { return fMargins; }
  std::int64_t Level() const { return fLevel; }
  void SetLevel(std::int64_t v) { fLevel = v; }
  double Ratio() const { return fRatio; }
  void SetRatio(double v) { fRatio = v; }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool v) { fEnabled = v; }
  std::uint8_t Small() const { return fSmall; }
  void SetSmall(std::uint8_t v) { fSmall = v; }
  TGadget* Buddy() const { return fBuddy; }
  // Throws on purpose, to show that a failing getter becomes part of the value text and does not
  // escape to the caller.
  int Fragile() const { throw EInvalidOperation(u"not now"); }
  int Secret() const { return 11; }
  int Hidden() const { return 12; }

  // Public because the registered properties for it have no setter; tests write the field
  // directly, in the order Left, Top, Right, Bottom.
  TDistances fMargins;
  // A plain reference to another gadget that this class does not free.
  TGadget* fBuddy = nullptr;

 private:
  String fCaption;
  int fCount = 0;
  TGadgetMode fMode = TGadgetMode::Idle;
  std::uint32_t fColor = 0;
  TSpot fWhere;
  TExtent fExtent;
  std::int64_t fLevel = 0;
  double fRatio = 0;
  bool fEnabled = false;
  std::uint8_t fSmall = 0;
};

// Publishes again what its parent shows as public (Where), adds its own members.
class TFancyGadget : public TGadget {
 public:
  // The base constructor has already run and registered TGadget by the time this registration
  // starts.
  explicit TFancyGadget(TComponent* owner) : TGadget(owner) { PublishedClass(); }
  static const TPublishedClass& PublishedClass() {
    using C = TFancyGadget;
    // TGadget is named as the parent here, which links the two member lists; the classes at the
    // end of the file leave this out.
    static const TPublishedClass& published =
        RegisterPublished<C, TGadget>(u"TFancyGadget", [](TPublishedBuilder<C>& p) {
          // Where is merely public in TGadget. Declaring it again as published moves it to the
          // published group, and look-ups then find this entry.
          p.Published(u"Where", &C::Where, &C::SetWhere)
              .AddBoolean(u"Shiny", &C::Shiny, &C::SetShiny)
              .Public(u"Glow", &C::Glow)
              .RTTI_FIELD(C, fShiny);
        });
    return published;
  }
  bool Shiny() const { return fShiny; }
  void SetShiny(bool v) { fShiny = v; }
  int Glow() const { return 3; }

 private:
  bool fShiny = false;
};

struct TFreeObject {
  // Objects are released through Free, so the smart pointer needs this deleter in place of its
  // default delete.
  void operator()(TObject* o) const { o->Free(); }
};
// Creates the object without an owner component, which leaves the returned pointer alone
// responsible for releasing it.
template <class C>
std::unique_ptr<C, TFreeObject> MakeGadget() {
  return std::unique_ptr<C, TFreeObject>(Create<C>(nullptr));
}

std::vector<String> MemberNames(const TObject* object, TMemberVisibility visibility) {
  std::vector<String> names;
  // Keeps the order of MembersOf, since the tests compare order as well as content.
  for (const TMemberInfo* m : MembersOf(object, visibility)) names.push_back(m->Name);
  return names;
}

String TextOf(TObject* object, const char16_t* name) {
  const TMemberInfo* info = FindMember(object, name);
  // A missing member gives a marker text, so a mistyped name shows up as a readable mismatch and
  // not as a null dereference.
  return info ? MemberValueText(object, *info) : String(u"(no member)");
}

TEST(SysRttiMembers, GroupsListAncestorsFirstPropertiesBeforeFields) {
  auto fancy = MakeGadget<TFancyGadget>();
  using Names = std::vector<String>;
  // Where sits after Mode, at the place TGadget gave it, and before Shiny, although TFancyGadget
  // is the class that publishes it.
  EXPECT_EQ(MemberNames(fancy.get(), mvPublished), (Names{u"Caption", u"Count", u"Mode", u"Where", u"Shiny"}))
      << "a published redeclaration keeps the ancestor's place";
  EXPECT_EQ(MemberNames(fancy.get(), mvPublic),
            (Names{u"Color", u"Extent", u"Bounds", u"Margins", u"Padding", u"Inset", u"Level", u"Ratio", u"Enabled",
                   u"Small", u"Buddy", u"Fragile", u"Glow"}));
  EXPECT_EQ(MemberNames(fancy.get(), mvProtected), (Names{u"Secret", u"FMode"}));
  // Properties of the whole chain come before its fields, so Hidden leads; the derived FShiny
  // follows the fields of TGadget.
  EXPECT_EQ(MemberNames(fancy.get(), mvPrivate), (Names{u"Hidden", u"FCount", u"FCaption", u"FBuddy", u"FShiny"}));
  EXPECT_TRUE(MembersOf(nullptr, mvPublic).empty());
}

TEST(SysRttiMembers, PublishedLookUpsSeeOnlyPublishedMembers) {
  auto fancy = MakeGadget<TFancyGadget>();
  std::vector<String> published;
  for (const TPropInfo* p : GetPropList(fancy.get())) published.push_back(p->Name);
  EXPECT_EQ(published, MemberNames(fancy.get(), mvPublished));
  EXPECT_EQ(GetPropInfo(fancy.get(), u"Color"), nullptr);
  EXPECT_EQ(GetPropInfo(fancy.get(), u"FCount"), nullptr);
  ASSERT_NE(FindMember(fancy.get(), u"color"), nullptr) << "names ignore case";
  EXPECT_EQ(FindMember(fancy.get(), u"Where")->Visibility, mvPublished) << "the most derived declaration";
  EXPECT_EQ(FindMember(fancy.get(), u"Nothing"), nullptr);
  EXPECT_EQ(FindMember(nullptr, u"Color"), nullptr);
  // Level exists but is public, and the typed accessor accepts published properties alone, so it
  // raises as for an unknown name.
  EXPECT_THROW(GetOrdProp(fancy.get(), u"Level"), EPropertyError);
}

TEST(SysRttiMembers, TypeNamesAndKindsFollowTheGetters) {
  auto gadget = MakeGadget<TGadget>();
  const struct {
    const char16_t* name;
    const char16_t* typeName;
    TPropKind kind;
    TMemberKind memberKind;
    // True where a setter was registered; the fields are false even though FCount and FCaption
    // back writable properties.
    bool writable;
  } cases[] = {
      {u"Caption", u"string", pkString, mkProperty, true},
      {u"Count", u"Integer", pkInteger, mkProperty, true},
      {u"Mode", u"TGadgetMode", pkEnumeration, mkProperty, true},
      {u"Color", u"TAlphaColor", pkInteger, mkProperty, true},
      {u"Where", u"TSpot", pkRecord, mkProperty, true},
      {u"Extent", u"TExtent", pkRecord, mkProperty, true},
      {u"Bounds", u"TBox", pkRecord, mkProperty, false},
      {u"Level", u"Int64", pkInteger, mkProperty, true},
      {u"Ratio", u"Double", pkFloat, mkProperty, true},
      {u"Enabled", u"Boolean", pkBoolean, mkProperty, true},
      {u"Small", u"Byte", pkInteger, mkProperty, true},
      {u"Buddy", u"TGadget", pkClass, mkProperty, false},
      {u"FCount", u"Integer", pkInteger, mkField, false},
      {u"FCaption", u"string", pkString, mkField, false},
      {u"FBuddy", u"TGadget", pkClass, mkField, false},
  };
  for (const auto& c : cases) {
    const TMemberInfo* info = FindMember(gadget.get(), c.name);
    // ASSERT leaves the test here, because the lines below would dereference a null pointer.
    ASSERT_NE(info, nullptr) << ToUtf8(c.name);
    EXPECT_EQ(info->TypeName, c.typeName) << ToUtf8(c.name);
    EXPECT_EQ(info->Kind, c.kind) << ToUtf8(c.name);
    EXPECT_EQ(info->MemberKind, c.memberKind) << ToUtf8(c.name);
    EXPECT_EQ(info->Writable(), c.writable) << ToUtf8(c.name);
  }
}

TEST(SysRttiMembers, RecordValuesExposeTheirMembers) {
  auto gadget = MakeGadget<TGadget>();
  gadget->SetWhere({3, 4});
  gadget->SetExtent({10, 20});
  const TRecordValue bounds =
      std::any_cast<TRecordValue>(std::get<std::any>(FindMember(gadget.get(), u"Bounds")->Get(gadget.get())));
  EXPECT_EQ(bounds.Kind, rkRect);
  EXPECT_EQ(bounds.TypeName, u"TBox");
  ASSERT_EQ(bounds.Members.size(), 4u);
  EXPECT_EQ(bounds.Members[0].first, u"Left");
  // Look-up ignores case, and the value follows from the getter: 3 + 10.
  EXPECT_EQ(bounds.Member(u"right"), 13);
  EXPECT_EQ(bounds.Member(u"Bottom"), 24);
  EXPECT_EQ(ErrorText<EPropertyError>([&] { bounds.Member(u"Width"); }), u"Record member Width does not exist");
}

TEST(SysRttiMembers, ValueTextsFollowTheTypeRules) {
  auto gadget = MakeGadget<TGadget>();
  auto buddy = MakeGadget<TGadget>();
  TGadget* g = gadget.get();
  // The rows share one gadget and build on each other, so their order matters. A row with an empty
  // setUp reads what earlier rows left: Bounds shows 10,-20.5 100x22 from the Where and Extent
  // rows above it.
  const struct {
    const char16_t* member;
    std::function<void()> setUp;
    const char16_t* text;
  } cases[] = {
      {u"Caption", [&] { g->SetCaption(u"plain"); }, u"\"plain\""},
      {u"Caption", [&] { g->SetCaption(u""); }, u"\"\""},
      {u"Caption", [&] { g->SetCaption(u"say \"hi\" \\ bye"); }, u"\"say \\\"hi\\\" \\\\ bye\""},
      {u"Caption", [&] { g->SetCaption(u"a\nb\tc\x1f\x7f"); }, u"\"a\\u000Ab\\u0009c\\u001F\x7f\""},
      {u"Caption", [&] { g->SetCaption(u"\u00e9\u20ac\U0001F600"); }, u"\"\\u00E9\\u20AC\\uD83D\\uDE00\""},
      {u"FCaption", [] {}, u"\"\\u00E9\\u20AC\\uD83D\\uDE00\""},
      {u"Color", [&] { g->SetColor(0xFF00A0B1u); }, u"FF00A0B1"},
      {u"Color", [&] { g->SetColor(0x1Fu); }, u"0000001F"},
      {u"Where",
       [&] {
         g->SetWhere({10, -20.5f});
       },
       u"10,-20.5"},
      {u"Extent",
       [&] {
         g->SetExtent({100, 22});
       },
       u"100x22"},
      {u"Bounds", [] {}, u"10,-20.5 100x22"},
      {u"Margins",
       [&] {
         // Left 4, top 1, right 2, bottom 3. The sides are printed starting from the top, while
         // Inset treats the same numbers as edges: width 2 - 4 = -2 and height 3 - 1 = 2 give 4,1
         // -2x2.
         g->fMargins = {4, 1, 2, 3};
       },
       u"T 1, R 2, B 3, L 4"},
      {u"Padding", [] {}, u"T 1, R 2, B 3, L 4"},
      {u"Inset", [] {}, u"4,1 -2x2"},
      {u"Count", [&] { g->SetCount(-42); }, u"-42"},
      {u"FCount", [] {}, u"-42"},
      {u"Level", [&] { g->SetLevel(9000000000); }, u"9000000000"},
      {u"Ratio", [&] { g->SetRatio(2.5); }, u"2.5"},
      {u"Mode", [&] { g->SetMode(TGadgetMode::Broken); }, u"Broken"},
      {u"Mode", [&] { g->SetMode(TGadgetMode(7)); }, u"7"},
      {u"Enabled", [&] { g->SetEnabled(true); }, u"True"},
      {u"Enabled", [&] { g->SetEnabled(false); }, u"False"},
      {u"Buddy", [] {}, u"nil"},
      {u"Buddy", [&] { g->fBuddy = buddy.get(); }, u"TGadget"},
      {u"FBuddy", [&] { buddy->SetName(u"Pal"); }, u"Pal: TGadget"},
      {u"Fragile", [] {}, u"EInvalidOperation: not now"},
  };
  for (const auto& c : cases) {
    // Has to run before the text is read, and row by row, since later rows overwrite the same
    // properties.
    c.setUp();
    EXPECT_EQ(TextOf(g, c.member), c.text) << ToUtf8(c.member) << " -> " << ToUtf8(c.text);
  }
}

TEST(SysRttiMembers, SinglesShowTheirShortestText) {
  auto gadget = MakeGadget<TGadget>();
  // 0.6f widened to double is about 0.6000000238, so formatting has to look for the shortest
  // digits that identify the single.
  gadget->SetWhere({0.6f, 0.1f});
  gadget->fMargins = {0.3f, 0.6f, 1, 2};
  gadget->SetRatio(0.1);
  EXPECT_EQ(TextOf(gadget.get(), u"Where"), u"0.6,0.1") << "not the doubles the singles widen to";
  EXPECT_EQ(TextOf(gadget.get(), u"Margins"), u"T 0.6, R 1, B 2, L 0.3");
  EXPECT_EQ(TextOf(gadget.get(), u"Ratio"), u"0.1");
}

TEST(SysRttiMembers, ValueTextsUseTheProcessNumberFormat) {
  auto gadget = MakeGadget<TGadget>();
  gadget->SetRatio(2.5);
  gadget->SetWhere({1.5f, 2});
  // The separator is process-wide. Both texts are taken while it is a comma, and it is put back
  // before they are compared.
  const Char saved = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = u',';
  const String ratio = TextOf(gadget.get(), u"Ratio");
  const String where = TextOf(gadget.get(), u"Where");
  FormatSettings.DecimalSeparator = saved;
  EXPECT_EQ(ratio, u"2,5");
  // The comma between the coordinates is fixed, so 1.5 and 2 give "1,5" and "2" joined by another
  // comma.
  EXPECT_EQ(where, u"1,5,2");
}

TEST(SysRttiMembers, ValueTextOfEmptyValuesIsNil) {
  // Filled in by hand without a getter: this overload formats a value that is passed in, so it
  // needs no object.
  TMemberInfo info;
  info.Kind = pkMethod;
  EXPECT_EQ(MemberValueText(info, TPropValue(std::any())), u"nil");
  EXPECT_EQ(MemberValueText(info, TPropValue(static_cast<TObject*>(nullptr))), u"nil");
}

TEST(SysRttiMembers, WritingFromTextConvertsPerTypeAndRejectsBadTexts) {
  auto gadget = MakeGadget<TGadget>();
  TGadget* g = gadget.get();
  // Ranges follow the C++ type behind the property: 256 fails for Small, an unsigned byte, and
  // 99999999999 fails for Count. Color takes eight hex digits with #, $ or no prefix, and five or
  // ten digits are refused. Points allow blanks around their numbers, and sizes accept x or X.
  const struct {
    const char16_t* member;
    const char16_t* text;
    const char16_t* after;  // the value text after writing; nullptr: EConvertError, value unchanged
  } cases[] = {
      {u"Count", u"42", u"42"},
      {u"Count", u"-7", u"-7"},
      {u"Count", u"abc", nullptr},
      {u"Count", u"12.5", nullptr},
      {u"Count", u"", nullptr},
      {u"Count", u"99999999999", nullptr},
      {u"Small", u"255", u"255"},
      {u"Small", u"256", nullptr},
      {u"Level", u"-9000000000", u"-9000000000"},
      {u"Ratio", u"2.25", u"2.25"},
      {u"Ratio", u"1e3", u"1000"},
      {u"Ratio", u"1.2.3", nullptr},
      {u"Ratio", u"two", nullptr},
      {u"Enabled", u"true", u"True"},
      {u"Enabled", u"FALSE", u"False"},
      {u"Enabled", u"maybe", nullptr},
      {u"Enabled", u"1", nullptr},
      {u"Mode", u"busy", u"Busy"},
      {u"Mode", u"Hexagon", nullptr},
      {u"Caption", u"a \"b\" \\", u"\"a \\\"b\\\" \\\\\""},
      {u"Caption", u"", u"\"\""},
      {u"Color", u"#FF00FF80", u"FF00FF80"},
      {u"Color", u"$0000ff00", u"0000FF00"},
      {u"Color", u"11223344", u"11223344"},
      {u"Color", u"#12345", nullptr},
      {u"Color", u"GG000000", nullptr},
      {u"Color", u"#FF00FF8000", nullptr},
      {u"Where", u"3.5,-4", u"3.5,-4"},
      {u"Where", u" 7 , 8 ", u"7,8"},
      {u"Where", u"1;2", nullptr},
      {u"Where", u"1,2,3", nullptr},
      {u"Where", u"x,1", nullptr},
      {u"Extent", u"100x22", u"100x22"},
      {u"Extent", u"5X6.5", u"5x6.5"},
      {u"Extent", u"10x", nullptr},
      {u"Extent", u"10", nullptr},
      {u"Extent", u"1x2x3", nullptr},
  };
  for (const auto& c : cases) {
    const TMemberInfo* info = FindMember(g, c.member);
    ASSERT_NE(info, nullptr) << ToUtf8(c.member);
    // Taken for each row, because the value left by the previous row is what a rejected text must
    // preserve.
    const String before = MemberValueText(g, *info);
    if (c.after) {
      EXPECT_NO_THROW(SetMemberValueText(g, *info, c.text)) << ToUtf8(c.member) << " <- " << ToUtf8(c.text);
      // Compares the formatted value and not the input, so normalising shows: busy reads back as
      // Busy, and 1e3 as 1000.
      EXPECT_EQ(MemberValueText(g, *info), c.after) << ToUtf8(c.member) << " <- " << ToUtf8(c.text);
    } else {
      EXPECT_THROW(SetMemberValueText(g, *info, c.text), EConvertError) << ToUtf8(c.member) << " <- " << ToUtf8(c.text);
      EXPECT_EQ(MemberValueText(g, *info), before) << ToUtf8(c.member) << " <- " << ToUtf8(c.text);
    }
  }
}

TEST(SysRttiMembers, WritingFromTextNamesTheProblem) {
  auto gadget = MakeGadget<TGadget>();
  const TMemberInfo& count = *FindMember(gadget.get(), u"Count");
  EXPECT_EQ(ErrorText<EConvertError>([&] { SetMemberValueText(gadget.get(), count, u"abc"); }),
            u"'abc' is not a valid Integer value for Count");
  const TMemberInfo& bounds = *FindMember(gadget.get(), u"Bounds");
  // The missing setter is reported as a property error even though this text could not be parsed
  // either, so the read-only check decides the outcome.
  EXPECT_EQ(ErrorText<EPropertyError>([&] { SetMemberValueText(gadget.get(), bounds, u"1,2 3x4"); }),
            u"Property Bounds is read-only");
  const TMemberInfo& field = *FindMember(gadget.get(), u"FCount");
  EXPECT_THROW(SetMemberValueText(gadget.get(), field, u"1"), EPropertyError) << "fields are read-only views";
  // Parsing is tried on its own here, without an object or a setter, which brings out the
  // conversion error that the read-only check hid above.
  TMemberInfo rect = bounds;
  EXPECT_THROW(MemberValueFromText(rect, u"1,2 3x4"), EConvertError) << "rectangles have no text form to parse";
}

// A base registered before a descendant that names no parent, at equal depth.
class TPlainBase : public TObject {
 public:
  TPlainBase() { PublishedClass(); }
  static const TPublishedClass& PublishedClass() {
    // No parent type is given, as in TPlainDerived below, so neither registration says that the
    // two classes are related.
    static const TPublishedClass& published = RegisterPublished<TPlainBase>(
        u"TPlainBase", [](TPublishedBuilder<TPlainBase>& p) { p.Public(u"BaseValue", &TPlainBase::BaseValue); });
    return published;
  }
  int BaseValue() const { return 1; }
};
class TPlainDerived : public TPlainBase {
 public:
  // The TPlainBase constructor runs first, so the base is registered before the derived class even
  // without an explicit call.
  TPlainDerived() { PublishedClass(); }
  static const TPublishedClass& PublishedClass() {
    static const TPublishedClass& published =
        RegisterPublished<TPlainDerived>(u"TPlainDerived", [](TPublishedBuilder<TPlainDerived>& p) {
          // Two entries over one getter, one published and one public, so that both kinds of list
          // have something to show for this class.
          p.AddInteger(u"Own", &TPlainDerived::Own).Public(u"DerivedValue", &TPlainDerived::Own);
        });
    return published;
  }
  int Own() const { return 2; }
};

TEST(SysRttiMembers, AClassWithoutANamedParentContinuesWithItsRegisteredBase) {
  // Fixes the registration order with the base first; at equal depth an object of the derived
  // class matches both entries, and the derived one has to be chosen.
  TPlainBase::PublishedClass();
  TPlainDerived derived;
  EXPECT_EQ(FindPublishedClass(&derived), &TPlainDerived::PublishedClass()) << "the derived class wins";
  ASSERT_EQ(GetPropList(&derived).size(), 1u) << "the published chain is unchanged";
  // BaseValue appears although TPlainDerived names no parent, and it comes first, as an ancestor's
  // members do in a linked chain.
  EXPECT_EQ(MemberNames(&derived, mvPublic), (std::vector<String>{u"BaseValue", u"DerivedValue"}));
  EXPECT_EQ(TextOf(&derived, u"BaseValue"), u"1");
  TPlainBase base;
  // The reverse check: a plain base object must not be matched to the derived entry or list its
  // members.
  EXPECT_EQ(FindPublishedClass(&base), &TPlainBase::PublishedClass());
  EXPECT_EQ(MemberNames(&base, mvPublic), (std::vector<String>{u"BaseValue"}));
}

}  // namespace
