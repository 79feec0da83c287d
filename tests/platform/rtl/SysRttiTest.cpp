/*
 * Publishes properties on small TObject descendants and checks that they can be listed, found by
 * name, read, written and wrapped in a TValue, and that bad requests raise the right errors. The
 * shapes register themselves from their constructors, so making an object is what makes its class
 * known to the lookups. The registrations sit behind static references and are shared by the
 * tests, while each test builds its own objects. Writes go from a property function through the
 * registered accessor into a plain field, which the tests then read directly.
 */
#include "platform/rtl/SysRtti.h"

#include <gtest/gtest.h>

#include <vector>
#include "tests/support/ErrorText.h"

namespace {

// The order matters: the names given to AddEnum are matched to these values by position, so
// skTriangle is ordinal 2 and 3 is the first value out of range.
enum TShapeKind : std::uint8_t { skCircle, skSquare, skTriangle };

class TShape : public TObject {
 public:
  // Without this call a lookup on a new shape would find no published class. In a derived object
  // this constructor runs first, so the parent is registered before the child.
  TShape() { PublishedClass(); }
  static const TPublishedClass& PublishedClass() {
    // The static local makes the registration run at the first call only; later calls return the
    // same reference, which the tests compare by address.
    static const TPublishedClass& published = RegisterPublished<TShape>(u"TShape", [](TPublishedBuilder<TShape>& p) {
      // The order of these calls is the order GetPropList must report. Accessors may be member
      // functions, as here, or lambdas taking the object. Id gets no setter, which is what makes
      // it read-only.
      p.AddString(u"Caption", &TShape::GetCaption, &TShape::SetCaption)
          .AddInteger(u"Sides", [](TShape& s) { return s.Sides; }, [](TShape& s, int v) { s.Sides = v; })
          .AddEnum(u"Kind", TEnumInfo{u"TShapeKind", {u"skCircle", u"skSquare", u"skTriangle"}},
                   [](TShape& s) { return s.Kind; }, [](TShape& s, TShapeKind v) { s.Kind = v; })
          .AddBoolean(u"Visible", [](TShape& s) { return s.Visible; }, [](TShape& s, bool v) { s.Visible = v; })
          .AddFloat(u"Scale", [](TShape& s) { return s.Scale; }, [](TShape& s, double v) { s.Scale = v; })
          .AddClass(u"Child", [](TShape& s) { return s.Child; }, [](TShape& s, TShape* v) { s.Child = v; })
          .AddMethod(u"OnClick", [](TShape& s) { return s.OnClick; }, [](TShape& s, TNotifyEvent v) { s.OnClick = v; })
          .AddInteger(u"Id", [](TShape&) { return 7; });
    });
    return published;
  }

  const String& GetCaption() const { return Caption; }
  void SetCaption(const String& value) { Caption = value; }

  String Caption;
  int Sides = 0;
  TShapeKind Kind = skCircle;
  bool Visible = false;
  double Scale = 1;
  // Not owned: a test points it at a local shape, so nothing here may delete it.
  TShape* Child = nullptr;
  TNotifyEvent OnClick;
};

// Adds a property and redeclares one of its parent's.
class TSquare : public TShape {
 public:
  TSquare() { PublishedClass(); }
  static const TPublishedClass& PublishedClass() {
    // Naming TShape as the second template argument is what links the two descriptions, so that
    // Parent() and inherited lookups work.
    static const TPublishedClass& published =
        RegisterPublished<TSquare, TShape>(u"TSquare", [](TPublishedBuilder<TSquare>& p) {
          // SIDES differs from Sides only in case, so it replaces that entry instead of adding
          // one, and the getter ignores the inherited field. Corner is new and goes after the
          // inherited properties.
          p.AddString(u"Corner", [](TSquare& s) { return s.Corner; }, [](TSquare& s, const String& v) { s.Corner = v; })
              .AddInteger(u"SIDES", [](TSquare&) { return 4; });
        });
    return published;
  }
  String Corner;
};

// Publishes nothing itself: it has what its ancestors publish.
class TBigSquare : public TSquare {};

std::vector<String> Names(const TObject* object) {
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(object)) names.push_back(p->Name);
  return names;
}

}  // namespace

TEST(PublishedProperties, ListedInDeclarationOrderAncestorsFirst) {
  TShape shape;
  EXPECT_EQ(Names(&shape),
            (std::vector<String>{u"Caption", u"Sides", u"Kind", u"Visible", u"Scale", u"Child", u"OnClick", u"Id"}));
  // TBigSquare registers nothing, but its base constructors register TShape and TSquare, so the
  // lookup ends at TSquare, the nearest published ancestor.
  TBigSquare square;
  // The redeclared Sides keeps its ancestor's place.
  EXPECT_EQ(Names(&square), (std::vector<String>{u"Caption", u"SIDES", u"Kind", u"Visible", u"Scale", u"Child",
                                                 u"OnClick", u"Id", u"Corner"}));
  EXPECT_EQ(FindPublishedClass(&square), &TSquare::PublishedClass());
  EXPECT_EQ(TSquare::PublishedClass().Parent(), &TShape::PublishedClass());
}

TEST(PublishedProperties, FoundByNameIgnoringCaseThroughTheAncestors) {
  TBigSquare square;
  EXPECT_EQ(GetPropInfo(&square, u"corner")->Name, u"Corner");
  EXPECT_EQ(GetPropInfo(&square, u"CAPTION")->Name, u"Caption");
  // The Sides field of this object is still 0, so 4 can only come from the getter in TSquare.
  EXPECT_EQ(GetOrdProp(&square, u"sides"), 4);  // the redeclaration wins
  TShape shape;
  EXPECT_EQ(GetPropInfo(&shape, u"Corner"), nullptr);
  // A null object and an object of an unpublished class both give an empty answer here instead of
  // an exception.
  EXPECT_EQ(GetPropInfo(nullptr, u"Caption"), nullptr);
  TObject plain;
  EXPECT_EQ(FindPublishedClass(&plain), nullptr);
  EXPECT_TRUE(GetPropList(&plain).empty());
  EXPECT_FALSE(IsPublishedProp(&plain, u"Caption"));
  EXPECT_TRUE(IsPublishedProp(&square, u"onclick"));
}

TEST(PublishedProperties, ValuesGoThroughTheAccessors) {
  TShape shape, child;
  EXPECT_TRUE(SetStrProp(&shape, u"Caption", u"Ring"));
  EXPECT_TRUE(SetOrdProp(&shape, u"Sides", -3));
  // Element names ignore case too: SKTRIANGLE is found at position 2 and stored as skTriangle. A
  // Boolean also accepts names, and reads back as True whatever case was written.
  EXPECT_TRUE(SetEnumProp(&shape, u"kind", u"SKTRIANGLE"));
  EXPECT_TRUE(SetEnumProp(&shape, u"Visible", u"true"));
  EXPECT_TRUE(SetFloatProp(&shape, u"Scale", 2.5));
  EXPECT_TRUE(SetObjectProp(&shape, u"Child", &child));
  int clicks = 0;
  // The handler type is spelled out because a lambda has a type of its own. The lambda refers to
  // clicks, so it must not be called after this test ends.
  EXPECT_TRUE(SetMethodProp<TNotifyEvent>(&shape, u"OnClick", [&](TObject*) { ++clicks; }));

  EXPECT_EQ(shape.Caption, u"Ring");
  EXPECT_EQ(shape.Sides, -3);
  EXPECT_EQ(shape.Kind, skTriangle);
  EXPECT_TRUE(shape.Visible);
  EXPECT_EQ(shape.Scale, 2.5);
  EXPECT_EQ(shape.Child, &child);
  shape.OnClick(&shape);
  EXPECT_EQ(clicks, 1);

  EXPECT_EQ(GetStrProp(&shape, u"Caption"), u"Ring");
  EXPECT_EQ(GetEnumProp(&shape, u"Kind"), u"skTriangle");
  EXPECT_EQ(GetOrdProp(&shape, u"Kind"), 2);
  EXPECT_EQ(GetEnumProp(&shape, u"Visible"), u"True");
  EXPECT_EQ(GetFloatProp(&shape, u"Scale"), 2.5);
  EXPECT_EQ(GetObjectProp(&shape, u"Child"), &child);
  // Calls the handler that was read back, not the field. The null sender is harmless because the
  // lambda ignores it, and clicks goes from 1 to 2.
  GetMethodProp<TNotifyEvent>(&shape, u"OnClick")(nullptr);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(SetObjectProp(&shape, u"Child", nullptr));
  EXPECT_EQ(shape.Child, nullptr);
}

TEST(PublishedProperties, Errors) {
  TShape shape;
  // Writers report a missing property; readers cannot.
  EXPECT_FALSE(SetOrdProp(&shape, u"Nope", 1));
  EXPECT_FALSE(SetStrProp(nullptr, u"Caption", u"x"));
  EXPECT_EQ(ErrorText<EPropertyError>([&] { GetStrProp(&shape, u"Nope"); }), u"Property Nope does not exist");
  EXPECT_EQ(ErrorText<EPropertyConvertError>([&] { SetOrdProp(&shape, u"Caption", 1); }),
            u"Invalid property type: String");
  EXPECT_EQ(ErrorText<EPropertyConvertError>([&] { GetStrProp(&shape, u"Visible"); }),
            u"Invalid property type: Boolean");
  // The message uses the declared spelling Id, not the id that was asked for.
  EXPECT_EQ(ErrorText<EPropertyError>([&] { SetOrdProp(&shape, u"id", 8); }), u"Property Id is read-only");
  EXPECT_EQ(ErrorText<EPropertyConvertError>([&] { SetEnumProp(&shape, u"Kind", u"skHexagon"); }),
            u"Invalid property element: skHexagon");
  // OnClick is a method property, but its handler takes a sender, so asking for another function
  // type fails on the value and not on the kind of property.
  EXPECT_EQ(ErrorText<EPropertyConvertError>([&] { GetMethodProp<std::function<void()>>(&shape, u"OnClick"); }),
            u"Invalid property value");

  // Values outside the property's type are refused, not cut down.
  for (std::int64_t bad : {std::int64_t(3), std::int64_t(-1)})
    EXPECT_THROW(SetOrdProp(&shape, u"Kind", bad), ERangeError) << bad;
  EXPECT_THROW(SetOrdProp(&shape, u"Visible", 2), ERangeError);
  // 2^40 has only zeros in its low 32 bits, so a cut-down value would be 0, the same as the
  // initial Sides. Only the exception tells the two apart.
  EXPECT_THROW(SetOrdProp(&shape, u"Sides", std::int64_t(1) << 40), ERangeError);
  EXPECT_EQ(shape.Kind, skCircle);
  EXPECT_EQ(shape.Sides, 0);

  TObject notAShape;
  EXPECT_THROW(SetObjectProp(&shape, u"Child", &notAShape), EInvalidCast);
  EXPECT_EQ(shape.Child, nullptr);
  // An accessor used on an object of another class.
  const TPropInfo* caption = GetPropInfo(&shape, u"Caption");
  EXPECT_THROW(caption->Get(&notAShape), EInvalidCast);
}

namespace {
// These two exist for one test. No other test may register TLate, because its first check needs
// the class to be still unknown.
class TLate : public TObject {};
class TTwice : public TObject {};
}  // namespace

TEST(PublishedProperties, RegistrationIsOnceAndMayComeAfterALookUp) {
  // The lookup comes before the registration on purpose: a miss must not be remembered once the
  // class is published.
  TLate late;
  EXPECT_EQ(FindPublishedClass(&late), nullptr);
  const TPublishedClass& registered = RegisterPublished<TLate>(u"TLate", [](TPublishedBuilder<TLate>& p) {
    p.AddInteger(u"Answer", [](TLate&) { return 42; });
  });
  EXPECT_EQ(FindPublishedClass(&late), &registered);
  EXPECT_EQ(GetOrdProp(&late, u"Answer"), 42);

  bool filledAgain = false;
  // A second registration returns the first description and never runs the fill function, so
  // different properties given here would be ignored.
  const TPublishedClass& again = RegisterPublished<TLate>(u"TLate", [&](TPublishedBuilder<TLate>&) { filledAgain = true; });
  EXPECT_EQ(&again, &registered);
  EXPECT_FALSE(filledAgain);

  EXPECT_EQ(ErrorText<EPropertyError>([] {
              RegisterPublished<TTwice>(u"TTwice", [](TPublishedBuilder<TTwice>& p) {
                // Within one class, names that differ only in case are duplicates, unlike SIDES in
                // TSquare, which redeclares an ancestor's property. The message quotes the second
                // spelling.
                p.AddInteger(u"Size", [](TTwice&) { return 1; }).AddInteger(u"size", [](TTwice&) { return 2; });
              });
            }),
            u"Duplicate property: size");
}

TEST(EnumInfo, NamesAndValues) {
  // Two names make 0 and 1 the valid ordinals. Outside them the name is empty, and an unknown name
  // gives -1, so neither function raises.
  const TEnumInfo info{u"TShapeKind", {u"skCircle", u"skSquare"}};
  EXPECT_EQ(GetEnumName(info, 1), u"skSquare");
  EXPECT_EQ(GetEnumName(info, 2), u"");
  EXPECT_EQ(GetEnumName(info, -1), u"");
  EXPECT_EQ(GetEnumValue(info, u"SKSQUARE"), 1);
  EXPECT_EQ(GetEnumValue(info, u"skOval"), -1);
}

TEST(Values, EmptyOrOneValueOfAPropertyKind) {
  const TValue empty;
  String text;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Value(), nullptr);
  // TryAsType reports a mismatch by returning false, where AsType raises.
  EXPECT_FALSE(empty.TryAsType(text));
  EXPECT_EQ(ErrorText<EInvalidCast>([&] { empty.AsType<String>(); }), u"Invalid class typecast");

  TShape shape;
  shape.Caption = u"round";
  shape.Visible = true;
  shape.Sides = 3;
  const TValue caption = TValue::Of(&shape, *GetPropInfo(&shape, u"Caption"));
  const TValue visible = TValue::Of(&shape, *GetPropInfo(&shape, u"Visible"));
  const TValue sides = TValue::Of(&shape, *GetPropInfo(&shape, u"Sides"));
  EXPECT_EQ(caption.Kind(), pkString);
  EXPECT_EQ(caption.AsType<String>(), u"round");
  EXPECT_FALSE(caption.IsType<bool>());
  EXPECT_TRUE(visible.AsType<bool>());
  EXPECT_EQ(visible.AsType<std::int64_t>(), 1) << "a Boolean is an ordinal";
  EXPECT_EQ(sides.AsType<std::int64_t>(), 3);
  EXPECT_FALSE(sides.IsType<bool>()) << "an integer is no Boolean";
  EXPECT_FALSE(sides.IsType<String>());
  EXPECT_EQ(TValue::From(2.5).AsType<double>(), 2.5);
  EXPECT_EQ(TValue::From(static_cast<TObject*>(&shape)).AsType<TObject*>(), &shape);
  // A character pointer converts implicitly to bool in C++, so this pins down that a literal
  // becomes a string value.
  EXPECT_EQ(TValue::From(u"x").Kind(), pkString);
  EXPECT_EQ(TValue::From(false).Kind(), pkBoolean);
}
