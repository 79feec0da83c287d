// Hint data and the form-services provider: the wrappers with and without a provider, its
// release at the unit's end, the choice of texts by language with the "en-CA" fallback, the
// title and description fallbacks, and links.
#include "fmx/base/uTifmxFormServices.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxShapes.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using namespace fmx;

// A host's provider that records what it was asked and answers as told.
class TRecordingServices : public TInterfacedObject, public IifmxFormServices {
 public:
  // The flag belongs to the test and must outlive the provider. It is set here and cleared in the
  // destructor, so the test can see when the last reference is released without touching the freed
  // object.
  explicit TRecordingServices(bool* aAlive) : FAlive(aAlive) { *FAlive = true; }
  ~TRecordingServices() override { *FAlive = false; }

  // The call is recorded before the answer is given, so refused events are listed as well. With
  // Handle false the wrapper returns false, yet Calls grows by one.
  bool FormMouseDown(TCommonCustomForm* aForm, TMouseButton aButton, TShiftState aShift, float X, float Y) override {
    Calls.push_back({u"down", aForm, aButton, aShift, X, Y});
    return Handle;
  }
  bool FormMouseUp(TCommonCustomForm* aForm, TMouseButton aButton, TShiftState aShift, float X, float Y) override {
    Calls.push_back({u"up", aForm, aButton, aShift, X, Y});
    return Handle;
  }
  TiHintDataFunc GetHintData(TControl* aControl) override {
    // Any control other than the helped one gets an empty function, which tests as false. The
    // function returned for the helped one reads Data when it is called, not when it is made, and
    // it captures this, so it must not be called once the provider is gone.
    if (aControl != Helped) return {};
    return [this] { return Data; };
  }

  struct TCall {
    String What;
    TCommonCustomForm* Form;
    TMouseButton Button;
    TShiftState Shift;
    float X, Y;
  };
  std::vector<TCall> Calls;
  bool Handle = false;
  // Both pointers are borrowed from the test, which keeps the control and the data alive while the
  // provider may hand them out.
  TControl* Helped = nullptr;
  TiHintData* Data = nullptr;

 private:
  bool* FAlive;
};

class TifmxFormServicesTest : public fmxbase::test::TFrameworkFormTest {};

TEST_F(TifmxFormServicesTest, WithoutAProviderNothingIsHandledAndNoControlHasHelp) {
  // With no owner nothing else would free this control, so the test does it at the end.
  auto* control = Create<TRectangle>(nullptr);
  EXPECT_FALSE(FormServices);
  EXPECT_FALSE(FormServicesMouseDown(nullptr, TMouseButton::mbLeft, {}, 1, 2));
  EXPECT_FALSE(FormServicesMouseUp(nullptr, TMouseButton::mbLeft, {}, 1, 2));
  EXPECT_FALSE(FormServicesHintData(control));
  EXPECT_EQ(CurrentLanguage(), u"en-CA");
  control->Free();
}

TEST_F(TifmxFormServicesTest, AProviderAnswersUntilTheUnitEnds) {
  bool alive = false;
  auto* services = Create<TRecordingServices>(&alive);
  // The global takes a counted reference and is then the provider's holder. The raw pointer stays
  // usable only until that reference is released.
  FormServices = services;
  TForm* form = MakeForm();
  auto* helped = Create<TRectangle>(nullptr);
  auto* other = Create<TRectangle>(nullptr);
  TiHintData data;
  services->Helped = helped;
  services->Data = &data;

  EXPECT_FALSE(FormServicesMouseDown(form, TMouseButton::mbRight, {ssShift}, 3, 4));
  services->Handle = true;
  EXPECT_TRUE(FormServicesMouseUp(form, TMouseButton::mbLeft, {}, 5, 6));
  ASSERT_EQ(services->Calls.size(), 2u);
  EXPECT_EQ(services->Calls[0].What, u"down");
  EXPECT_EQ(services->Calls[0].Form, form);
  EXPECT_EQ(services->Calls[0].Button, TMouseButton::mbRight);
  EXPECT_EQ(services->Calls[0].Shift, (TShiftState{ssShift}));
  EXPECT_EQ(services->Calls[0].X, 3);
  EXPECT_EQ(services->Calls[0].Y, 4);
  EXPECT_EQ(services->Calls[1].What, u"up");

  const TiHintDataFunc hint = FormServicesHintData(helped);
  ASSERT_TRUE(hint);
  // The wrapper passes on the provider's own data: the address is the same, so nothing is copied
  // and the caller must not free it.
  EXPECT_EQ(hint(), &data);
  EXPECT_FALSE(FormServicesHintData(other));

  // The unit's end lets the provider go.
  uTifmxFormServices_Finalize();
  // The flag turning false proves that the global held the last reference. The services pointer is
  // dangling from here on, and only the test's own objects are used after it.
  EXPECT_FALSE(FormServices);
  EXPECT_FALSE(alive);
  other->Free();
  helped->Free();
}

// --- Choosing the texts ---------------------------------------------------------------------------

TiHintText* AddText(TiHintData& aData, const String& aLanguage, const String& aTitle, const String& aName,
                    const String& aDescription, const String& aLongDescription) {
  // Adds one language's text to the data and returns a pointer to it. The map owns the text, so
  // the pointer is good only while that entry stays. A second call for the same language would
  // replace and free the first text.
  auto text = std::make_unique<TiHintText>();
  text->Title = aTitle;
  text->Name = aName;
  text->Description = aDescription;
  text->LongDescription = aLongDescription;
  // This text is made from the language itself, as in "fr-CA featured", so a result shows which
  // entry it came from even where the other texts are alike.
  text->Featured = aLanguage + u" featured";
  // The pointer is taken before the move, after which text is null.
  TiHintText* result = text.get();
  aData.Texts[aLanguage] = std::move(text);
  return result;
}

TEST_F(TifmxFormServicesTest, TextsComeInTheRequestedLanguageElseInEnCA) {
  TiHintData both, canadian, other, unmapped;
  AddText(both, u"en-CA", u"CA title", u"CA name", u"CA short", u"CA long");
  AddText(both, u"fr-CA", u"FR title", u"FR name", u"FR short", u"FR long");
  AddText(canadian, u"en-CA", u"CA title", u"CA name", u"CA short", u"CA long");
  AddText(other, u"de-DE", u"DE title", u"DE name", u"DE short", u"DE long");
  AddText(unmapped, u"en-CA", u"CA title", u"CA name", u"CA short", u"CA long");
  // The key is there but holds no text, which is different from a missing key. A lookup that only
  // asked whether the key exists would use the null pointer instead of falling back.
  unmapped.Texts[u"fr-CA"] = nullptr;
  const struct {
    const char* what;
    const TiHintData* data;
    String language;
    String name, description, featured;
  } cases[] = {
      {"the requested language", &both, u"fr-CA", u"FR title", u"FR short", u"fr-CA featured"},
      {"the requested language is en-CA", &both, u"en-CA", u"CA title", u"CA short", u"en-CA featured"},
      {"a language without texts: en-CA's", &both, u"de-DE", u"CA title", u"CA short", u"en-CA featured"},
      {"only en-CA answers every language", &canadian, u"fr-CA", u"CA title", u"CA short", u"en-CA featured"},
      {"neither the language nor en-CA: nothing", &other, u"fr-CA", u"", u"", u""},
      {"a language mapped to no text: en-CA's", &unmapped, u"fr-CA", u"CA title", u"CA short", u"en-CA featured"},
      {"a hint-data function that returned no data: nothing", nullptr, u"en-CA", u"", u"", u""},
  };
  for (const auto& c : cases) {
    const TiHintTextSimple simple = GetHintTextSimple(c.data, c.language, true, false);
    EXPECT_EQ(simple.Name, c.name) << c.what;
    EXPECT_EQ(simple.Description, c.description) << c.what;
    EXPECT_EQ(simple.Featured, c.featured) << c.what;
    // Each text in these cases has a title, so an empty name can mean only that no text was found.
    // Then there is no list of links either; otherwise the pointer is set even if the list is
    // empty.
    EXPECT_EQ(simple.Links == nullptr, c.name.empty()) << c.what;
  }
}

TEST_F(TifmxFormServicesTest, EmptyTitlesAndDescriptionsFallBackToTheOtherText) {
  const struct {
    const char* what;
    String title, name, description, longDescription;
    bool preferTitle, preferLong;
    String shownName, shownDescription;
  } cases[] = {
      {"the bubble: title and short description", u"T", u"N", u"S", u"L", true, false, u"T", u"S"},
      {"the help card: title and long description", u"T", u"N", u"S", u"L", true, true, u"T", u"L"},
      {"no title: the name", u"", u"N", u"S", u"L", true, false, u"N", u"S"},
      {"no long description on the card: the short one", u"T", u"N", u"S", u"", true, true, u"T", u"S"},
      {"no short description in the bubble: the long one", u"T", u"N", u"", u"L", true, false, u"T", u"L"},
      {"the name when the title is not preferred", u"T", u"N", u"S", u"L", false, false, u"N", u"S"},
      {"no name: the title even when not preferred", u"T", u"", u"S", u"L", false, false, u"T", u"S"},
      {"nothing at all", u"", u"", u"", u"", true, true, u"", u""},
  };
  for (const auto& c : cases) {
    TiHintData data;
    AddText(data, u"en-CA", c.title, c.name, c.description, c.longDescription);
    // Name and description are chosen independently of each other. With title "" and name "N" the
    // name is shown although the title is preferred, while "S" still comes from the short
    // description.
    const TiHintTextSimple simple = GetHintTextSimple(&data, CurrentLanguage(), c.preferTitle, c.preferLong);
    EXPECT_EQ(simple.Name, c.shownName) << c.what;
    EXPECT_EQ(simple.Description, c.shownDescription) << c.what;
  }
}

TEST_F(TifmxFormServicesTest, ChooseTextTakesTheAlternativeOnlyWhenItHasOne) {
  const struct {
    String primary, alternative;
    bool prefer;
    String chosen;
  } cases[] = {
      {u"P", u"A", true, u"A"},  {u"P", u"A", false, u"P"}, {u"", u"A", false, u"A"},
      {u"P", u"", true, u"P"},   {u"", u"", true, u""},
  };
  // The alternative wins if it is not empty and is either preferred or the only text there is:
  // ("P", "A", false) keeps "P", while ("", "A", false) gives "A". With both empty the result is
  // empty.
  for (const auto& c : cases)
    EXPECT_EQ(ChooseText(c.primary, c.alternative, c.prefer), c.chosen)
        << "primary \"" << ToUtf8(c.primary) << "\", alternative \"" << ToUtf8(c.alternative) << "\"";
}

TEST_F(TifmxFormServicesTest, LinksAreSharedAndCloned) {
  TiHintData data;
  TiHintText* text = AddText(data, u"en-CA", u"T", u"N", u"S", u"L");
  auto link = std::make_unique<TiHintLink>();
  link->Title = u"Guide";
  link->URL = u"https://example.org/guide";
  text->Links.push_back(std::move(link));

  // French is asked for but only en-CA exists, so the fallback has to carry the links too. The
  // result borrows the list and is good only while data lives.
  const TiHintTextSimple simple = GetHintTextSimple(&data, u"fr-CA", true, true);
  EXPECT_EQ(simple.Links, &text->Links);  // the text's own list, not a copy

  // The clone belongs to the caller, which is why the test frees it at the end.
  TiHintLink* clone = text->Links[0]->Clone();
  EXPECT_NE(clone, text->Links[0].get());
  EXPECT_EQ(clone->Title, u"Guide");
  EXPECT_EQ(clone->URL, u"https://example.org/guide");
  EXPECT_FALSE(clone->IsEmpty());
  clone->Title.clear();
  // A link without a title is not empty while it has a URL; only clearing both makes it so. The
  // last check shows that clearing the clone left the original's title alone.
  EXPECT_FALSE(clone->IsEmpty());
  clone->URL.clear();
  EXPECT_TRUE(clone->IsEmpty());
  EXPECT_EQ(text->Links[0]->Title, u"Guide");
  clone->Free();
}

}  // namespace
