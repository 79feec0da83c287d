// Styled controls: where a style comes from, when it is built, what a restyle keeps, and the
// registries and style objects around them.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/core/FmxStyles.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

// Records the style hooks in the order they run.
class TProbe : public TStyledControl {
 public:
  explicit TProbe(TComponent* owner) : TStyledControl(owner) {}
  std::vector<String> log;
  // Points into the style tree without owning it. It is valid from ApplyStyle until FreeStyle and
  // null otherwise.
  TFmxObject* background = nullptr;

 protected:
  void ApplyStyle() override {
    // Looked up again for each new tree, since a restyle replaces all the parts.
    background = FindStyleResource(u"background");
    log.push_back(u"ApplyStyle");
  }
  void FreeStyle() override {
    // Cleared before the base class frees the tree, so the pointer never refers to a part that is
    // gone.
    background = nullptr;
    log.push_back(u"FreeStyle");
    TStyledControl::FreeStyle();
  }
};

int Count(const std::vector<String>& log, const String& entry) {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const String& e : log) n += e == entry;
  return n;
}

// A style tree: a layout marked with `marker` holding a "background" rectangle.
TStyleFactory StyleMarked(const String& marker, bool hitTest = false) {
  // Both values are captured by copy, because the factory is stored in a registry and runs long
  // after this function has returned.
  return [marker, hitTest](TComponent* owner) -> TFmxObject* {
    auto* root = Create<TLayout>(owner);
    // The tag string travels with the tree, so a test can tell which factory built the style a
    // control now has.
    root->SetTagString(marker);
    root->SetHitTest(hitTest);
    // The parts get the owner passed to the factory, not the layout. The parent link is what ties
    // them to the tree.
    auto* background = Create<TRectangle>(owner);
    background->SetStyleName(u"background");
    background->SetParent(root);
    return root;
  };
}

// "(none)" stands for a control without a style tree, so that case can be compared like the
// others.
String Marker(TStyledControl& c) { return c.ResourceLink() ? c.ResourceLink()->TagString() : String(u"(none)"); }

class StyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root has no owner and owns the controls of a test itself, so freeing it in TearDown
    // clears them all.
    root = Create<TRoot>(nullptr);
    root->SetClientSize({200, 200});
    probe = Create<TProbe>(root);
    probe->SetBounds(10, 10, 50, 30);
    probe->SetParent(root);
  }
  void TearDown() override {
    // The controls go first, then the registrations. Those live in static registries and would
    // otherwise reach into the next test.
    root->Free();
    for (const String& name : defaults) TDefaultStyles::Unregister(name);
    for (const String& name : resources) TStyleResources::Unregister(name);
  }
  // Remembers the name so that TearDown can unregister it, even when the test stops early at a
  // failed assertion.
  void Default(const String& name, TStyleFactory factory) {
    TDefaultStyles::Register(name, std::move(factory));
    defaults.push_back(name);
  }
  // The book is installed while still empty. Styles added to it afterwards are found at the next
  // lookup.
  TStyleBook* Book() {
    auto* book = Create<TStyleBook>(root);
    root->SetStyleBook(book);
    return book;
  }

  TRoot* root = nullptr;
  TProbe* probe = nullptr;
  // Names registered by the current test, one list for each of the two registries.
  std::vector<String> defaults, resources;
};

TEST_F(StyleTest, AControlsStyleDescriptionIsItsStyleBooks) {
  EXPECT_EQ(GetStyleDescriptionForControl(probe), nullptr);  // the default styles have none
  TStyleBook* book = Book();
  // A book without a description counts as none, so the result is still null.
  EXPECT_EQ(GetStyleDescriptionForControl(probe), nullptr);
  book->SetStyleDescription({u"Metro", u"[MSWINDOWS][METROPOLISUI]"});
  const TStyleDescription* description = GetStyleDescriptionForControl(probe);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->PlatformTarget, u"[MSWINDOWS][METROPOLISUI]");
  // Being owned by the root is not enough: the book is reached through the chain of parents.
  EXPECT_EQ(GetStyleDescriptionForControl(Create<TStyledControl>(root)), nullptr);  // outside the root
  EXPECT_EQ(GetStyleDescriptionForControl(nullptr), nullptr);
}

TEST_F(StyleTest, DefaultLookupNameIsTheClassNameWithoutItsT) {
  // TProbe loses its T, is put in lower case and gets "style" appended.
  EXPECT_EQ(probe->DefaultStyleLookupName(), u"probestyle");
  EXPECT_EQ(Create<TStyledControl>(root)->DefaultStyleLookupName(), u"styledcontrolstyle");
}

// Which factory builds the style: the name StyleLookup gives (book, then default styles), then
// the class's default name the same way. Names ignore case.
TEST_F(StyleTest, LookupOrder) {
  struct Case {
    const char* what;
    // The names to register in each place. Their factories put the place and the name into the
    // marker, so the result shows both.
    std::vector<String> book, defaultStyles;
    String lookup;
    String expected;  // the marker: "<where>:<name as registered>"
  };
  const std::vector<Case> cases = {
      {"book before default styles", {u"probestyle"}, {u"probestyle"}, u"", u"book:probestyle"},
      {"default styles without a book entry", {}, {u"probestyle"}, u"", u"default:probestyle"},
      {"lookup name in the book", {u"custom", u"probestyle"}, {u"custom"}, u"custom", u"book:custom"},
      {"lookup name beats the default name", {u"probestyle"}, {u"custom"}, u"custom", u"default:custom"},
      {"unknown lookup falls back to the book's default", {u"probestyle"}, {u"probestyle"}, u"missing",
       u"book:probestyle"},
      {"unknown lookup falls back to the default style", {}, {u"probestyle"}, u"missing", u"default:probestyle"},
      {"nothing anywhere", {u"other"}, {u"another"}, u"", u"(none)"},
      {"book name case ignored", {u"CUSTOM"}, {}, u"Custom", u"book:CUSTOM"},
      {"default name case ignored", {}, {u"ProbeStyle"}, u"", u"default:ProbeStyle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStyleBook* book = Book();
    for (const String& n : c.book) book->Add(n, StyleMarked(u"book:" + n));
    for (const String& n : c.defaultStyles) Default(n, StyleMarked(u"default:" + n));
    probe->SetStyleLookup(c.lookup);
    // Asks for a new lookup explicitly. A case whose lookup name equals the present one would not
    // cause it through SetStyleLookup, which ignores equal values.
    probe->NeedStyleLookup();
    probe->ApplyStyleLookup();
    EXPECT_EQ(Marker(*probe), c.expected);
    // ApplyStyle runs once for a style found and not at all without one, so a control never looks
    // for parts in a missing tree.
    EXPECT_EQ(Count(probe->log, u"ApplyStyle"), c.expected == u"(none)" ? 0 : 1);

    // Undoes the registrations before the next case, which would otherwise find the names of this
    // one.
    root->SetStyleBook(nullptr);
    book->Free();
    for (const String& n : defaults) TDefaultStyles::Unregister(n);
    // TearDown walks the same list, so names already unregistered are dropped here.
    defaults.clear();
    probe->SetStyleLookup(u"");
    // Cleared last, because resetting the lookup name can itself free a style and log it.
    probe->log.clear();
  }
}

// Outside a root there is no style book; reaching one looks the style up again.
TEST_F(StyleTest, ControlOutsideARootUsesTheDefaultStylesUntilItJoinsOne) {
  Book()->Add(u"probestyle", StyleMarked(u"book"));
  Default(u"probestyle", StyleMarked(u"default"));
  TProbe* loose = Create<TProbe>(root);  // owned, not parented
  // Without a parent the book cannot be reached, so the default style wins although the book has
  // an entry of that name.
  loose->ApplyStyleLookup();
  EXPECT_EQ(Marker(*loose), u"default");
  // The parent is the probe, not the root: joining a tree at any depth makes the control look
  // again.
  loose->SetParent(probe);
  EXPECT_TRUE(loose->IsNeedStyleLookup());
  loose->ApplyStyleLookup();
  EXPECT_EQ(Marker(*loose), u"book");
}

// The style is built only when something needs it.
TEST_F(StyleTest, StyleAppliesLazily) {
  Default(u"probestyle", StyleMarked(u"default"));
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*trigger)(TProbe&, TRoot&);
  };
  const Case cases[] = {
      {"painting", [](TProbe&, TRoot& r) { TUiDriver(r).Render(); }},
      {"a style resource asked for", [](TProbe& p, TRoot&) { EXPECT_NE(p.FindStyleResource(u"background"), nullptr); }},
      {"a realign", [](TProbe& p, TRoot&) { p.Realign(); }},
      {"a trigger", [](TProbe& p, TRoot&) { p.StartTriggerAnimation(&p, u"IsMouseOver"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new control for each case, because one that already has its style could not show what
    // builds it.
    auto* p = Create<TProbe>(root);
    p->SetBounds(0, 0, 40, 20);
    p->SetParent(root);
    p->SetStyleLookup(u"probestyle");
    // Creating, sizing, parenting and naming the style only mark it as needed. The log must be
    // empty until the trigger runs.
    EXPECT_TRUE(p->IsNeedStyleLookup());
    EXPECT_EQ(p->ResourceLink(), nullptr);
    EXPECT_TRUE(p->log.empty());
    c.trigger(*p, *root);
    EXPECT_FALSE(p->IsNeedStyleLookup());
    EXPECT_EQ(Marker(*p), u"default");
    // One entry means the trigger built the style once, with no FreeStyle, as there was nothing to
    // free.
    EXPECT_EQ(p->log, std::vector<String>{u"ApplyStyle"});
    p->Free();
  }
}

TEST_F(StyleTest, StyleRootIsTheFirstChildLockedNotStoredAndAlignedAsContents) {
  Default(u"probestyle", StyleMarked(u"plain", /*hitTest=*/true));
  auto* child = Create<TRectangle>(root);
  // Added before the style exists, so the check of index 0 proves that the style tree is inserted
  // in front and not appended.
  child->SetParent(probe);
  probe->ApplyStyleLookup();
  auto* style = probe->ResourceControl();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(probe->Child(0), style);
  EXPECT_EQ(probe->Child(1), child);
  // Not stored, because the tree is built again from its factory. The same holds for its parts,
  // while the control's own child stays stored.
  EXPECT_FALSE(style->Stored());
  EXPECT_TRUE(style->Locked());
  EXPECT_FALSE(probe->background->Stored());
  EXPECT_TRUE(probe->background->Locked());
  EXPECT_EQ(style->Align(), TAlignLayout::Contents);
  // The factory asked for hit testing, and applying the style must not overwrite that.
  EXPECT_TRUE(style->HitTest());  // what the factory chose
  // Contents alignment makes the style fill the control, here 50 by 30.
  EXPECT_EQ(style->Size(), probe->Size());
  EXPECT_TRUE(child->Stored());
}

TEST_F(StyleTest, AStyleRootCarriesTheNameItWasFoundUnderUnlessItHasOne) {
  Default(u"probestyle", StyleMarked(u"default"));
  probe->ApplyStyleLookup();
  // The layout came without a style name, so it takes the one it was found under.
  EXPECT_EQ(probe->ResourceLink()->StyleName(), u"probestyle");

  Default(u"namedstyle", [](TComponent* owner) {
    auto* root = Create<TLayout>(owner);
    root->SetStyleName(u"ownname");
    return root;
  });
  // Found although the case differs, and the root keeps "ownname" instead of being renamed after
  // the lookup.
  probe->SetStyleLookup(u"NAMEDSTYLE");
  probe->ApplyStyleLookup();
  EXPECT_EQ(probe->ResourceLink()->StyleName(), u"ownname");
}

TEST_F(StyleTest, FindStyleResourceSearchesOnlyTheStyleTreeIgnoringCase) {
  Default(u"probestyle", StyleMarked(u"default"));
  auto* own = Create<TRectangle>(root);
  // The control's own child carries the same style name as the style's part, to show which of the
  // two is found.
  own->SetStyleName(u"background");
  own->SetParent(probe);
  TFmxObject* part = probe->FindStyleResource(u"BACKGROUND");
  ASSERT_NE(part, nullptr);
  EXPECT_NE(part, own);
  // The part lies below the style root, so the search went into the style tree and skipped the
  // control's other children.
  EXPECT_TRUE(probe->ResourceLink()->IsChild(part));
  EXPECT_EQ(probe->FindStyleResource<TRectangle>(u"background"), part);
  // The part is there but is no TText, so the typed form gives null.
  EXPECT_EQ(probe->FindStyleResource<TText>(u"background"), nullptr);
  EXPECT_EQ(probe->FindStyleResource(u"nothing"), nullptr);
}

TEST_F(StyleTest, ApplyOrderEndsWithTheEventAndALaidOutTree) {
  Default(u"probestyle", StyleMarked(u"default"));
  // Writes into the same log as the hooks, which places the event relative to ApplyStyle.
  probe->OnApplyStyleLookup = [this](TObject* sender) {
    EXPECT_EQ(sender, probe);
    probe->log.push_back(u"OnApplyStyleLookup");
  };
  probe->ApplyStyleLookup();
  probe->ApplyStyleLookup();  // nothing needed: nothing runs
  // The second call adds nothing, as the need was cleared by the first. The event follows
  // ApplyStyle, so a handler may already use the parts.
  EXPECT_EQ(probe->log, (std::vector<String>{u"ApplyStyle", u"OnApplyStyleLookup"}));
  // The style is already laid out over the control when the call returns, without waiting for a
  // paint.
  EXPECT_EQ(probe->ResourceControl()->BoundsRect(), probe->LocalRect());
}

// Restyling a focused control (as an expander switching looks on enter and exit): the old tree
// goes, the new one comes in at index 0, the control's own children and the focus stay.
TEST_F(StyleTest, RestyleKeepsFocusAndOwnChildren) {
  Default(u"look1", StyleMarked(u"look1"));
  Default(u"look2", StyleMarked(u"look2"));
  probe->SetCanFocus(true);
  probe->SetStyleLookup(u"look1");
  auto* a = Create<TRectangle>(root);
  auto* b = Create<TText>(root);
  // Two children of the control's own, to show that both survive and keep their order.
  a->SetParent(probe);
  b->SetParent(probe);
  probe->ApplyStyleLookup();
  root->SetActive(true);
  probe->SetFocus();
  ASSERT_EQ(root->Focused(), probe);
  // Turns null when the old tree is destroyed, so the test need not touch freed memory.
  TWeak<TFmxObject> oldStyle(probe->ResourceLink());
  probe->log.clear();

  probe->SetStyleLookup(u"look2");
  EXPECT_EQ(probe->log, std::vector<String>{u"FreeStyle"});  // freed at once
  EXPECT_EQ(oldStyle.Get(), nullptr);
  // Between the two looks only the control's own children are left. The new tree is not built yet.
  EXPECT_EQ(probe->ChildrenCount(), 2);
  probe->ApplyStyleLookup();

  EXPECT_EQ(probe->log, (std::vector<String>{u"FreeStyle", u"ApplyStyle"}));
  EXPECT_EQ(Marker(*probe), u"look2");
  ASSERT_EQ(probe->ChildrenCount(), 3);
  // The style tree comes back in front of the existing children, which returns them to index 1 and
  // 2.
  EXPECT_EQ(probe->Child(0), probe->ResourceLink());
  EXPECT_EQ(probe->Child(1), a);
  EXPECT_EQ(probe->Child(2), b);
  // The focus belongs to the control and not to a part, so exchanging the tree must not move it.
  EXPECT_EQ(root->Focused(), probe);
  EXPECT_TRUE(probe->IsFocused());
  // FreeStyle had cleared the pointer, so a value here comes from the new tree.
  EXPECT_NE(probe->background, nullptr);
}

TEST_F(StyleTest, SetStyleLookupIsSilentOnEqualAndExactAboutCase) {
  Default(u"look", StyleMarked(u"look"));
  probe->SetStyleLookup(u"look");
  probe->ApplyStyleLookup();
  probe->log.clear();
  // An equal name returns early: freeing and rebuilding would cost time and lose the parts for
  // nothing.
  probe->SetStyleLookup(u"look");
  EXPECT_TRUE(probe->log.empty());
  EXPECT_FALSE(probe->IsNeedStyleLookup());
  // Values are compared exactly while names are looked up ignoring case, so this rebuilds the same
  // style.
  probe->SetStyleLookup(u"LOOK");  // a different value, found again ignoring case
  probe->ApplyStyleLookup();
  EXPECT_EQ(probe->log, (std::vector<String>{u"FreeStyle", u"ApplyStyle"}));
  EXPECT_EQ(Marker(*probe), u"look");
}

TEST_F(StyleTest, NeedStyleLookupRebuildsWithFreeStyleFirst) {
  Default(u"probestyle", StyleMarked(u"default"));
  probe->ApplyStyleLookup();
  TWeak<TFmxObject> first(probe->ResourceLink());
  // The lookup name is unchanged, so this call is the way to force a rebuild.
  probe->NeedStyleLookup();
  probe->ApplyStyleLookup();
  EXPECT_EQ(probe->log, (std::vector<String>{u"ApplyStyle", u"FreeStyle", u"ApplyStyle"}));
  EXPECT_EQ(first.Get(), nullptr);
  // The new tree replaces the old one. Were it merely added, there would be two children.
  EXPECT_EQ(probe->ChildrenCount(), 1);
}

TEST_F(StyleTest, StyleRootRemovedByOthersIsForgotten) {
  Default(u"probestyle", StyleMarked(u"default"));
  probe->ApplyStyleLookup();
  TFmxObject* style = probe->ResourceLink();
  // The link must be cleared, or the control would later use or free a tree it no longer holds.
  probe->RemoveObject(style);
  EXPECT_EQ(probe->ResourceLink(), nullptr);
  // Removing only detaches the tree, so the test frees it.
  style->Free();
}

// A factory that raises: no style, no ApplyStyle, the exception reaches the caller once.
TEST_F(StyleTest, ThrowingFactory) {
  Default(u"good", StyleMarked(u"good"));
  // The return type has to be spelled out, as a body that just throws would be deduced as void.
  Default(u"bad", [](TComponent*) -> TFmxObject* { throw EInvalidOperation(u"broken style"); });
  probe->SetStyleLookup(u"good");
  probe->ApplyStyleLookup();
  probe->log.clear();

  // The old style is freed here, before the new factory is known to fail. The control therefore
  // ends up bare, not with its former look.
  probe->SetStyleLookup(u"bad");
  EXPECT_THROW(probe->ApplyStyleLookup(), EInvalidOperation);
  EXPECT_EQ(probe->ResourceLink(), nullptr);
  EXPECT_EQ(probe->ChildrenCount(), 0);
  // The only entry is from leaving the good style. ApplyStyle did not run.
  EXPECT_EQ(probe->log, std::vector<String>{u"FreeStyle"});
  // The failed attempt also clears the need. Otherwise painting would raise again at each frame.
  EXPECT_NO_THROW(probe->ApplyStyleLookup());  // not retried at every frame
  // Asking for a part finds nothing but does not raise either.
  EXPECT_EQ(probe->FindStyleResource(u"background"), nullptr);

  // A different name sets the need again, so the control recovers from the failure.
  probe->SetStyleLookup(u"good");
  probe->ApplyStyleLookup();
  EXPECT_EQ(Marker(*probe), u"good");
}

TEST_F(StyleTest, SetStyleBookRestylesTheTree) {
  Default(u"probestyle", StyleMarked(u"default"));
  auto* inner = Create<TProbe>(root);
  // The layout between the root and the inner control is not styled itself. The new book has to
  // reach through it.
  auto* holder = Create<TLayout>(root);
  holder->SetParent(root);
  inner->SetParent(holder);
  probe->ApplyStyleLookup();
  inner->ApplyStyleLookup();
  // Paints everything once, so a later need for painting can only come from the new book.
  TUiDriver(*root).Render();

  auto* book = Create<TStyleBook>(root);
  book->Add(u"ProbeStyle", StyleMarked(u"book"));
  root->SetStyleBook(book);
  EXPECT_EQ(root->StyleBook(), book);
  // Setting the book only marks the controls. The styles themselves are exchanged by the rendering
  // below.
  EXPECT_TRUE(probe->IsNeedStyleLookup());
  EXPECT_TRUE(inner->IsNeedStyleLookup());
  EXPECT_TRUE(root->NeedsPaint());
  TUiDriver driver(*root);
  driver.Render();
  EXPECT_EQ(Marker(*probe), u"book");
  EXPECT_EQ(Marker(*inner), u"book");
  driver.Render();  // the repaint the new styles asked for
  ASSERT_FALSE(root->NeedsPaint());

  root->SetStyleBook(book);  // the same book: nothing to do
  // A full restyle for an equal book would be wasted work, so neither a lookup nor a repaint is
  // asked for.
  EXPECT_FALSE(probe->IsNeedStyleLookup());
  EXPECT_FALSE(root->NeedsPaint());

  // The root does not own the book and must forget it when it is freed, or its pointer would
  // dangle.
  book->Free();
  EXPECT_EQ(root->StyleBook(), nullptr);
}

TEST_F(StyleTest, StyleBookNamesIgnoreCaseAndReplace) {
  auto* book = Create<TStyleBook>(root);
  book->Add(u"Look", StyleMarked(u"first"));
  // Differs from the first name in case alone, so it replaces that entry: the count stays 1 and
  // the second factory is used.
  book->Add(u"LOOK", StyleMarked(u"second"));
  EXPECT_EQ(book->Count(), 1);
  EXPECT_TRUE(book->Contains(u"look"));
  TFmxObject* a = book->Find(u"look", root);
  // The second argument becomes the owner of the new tree. Each caller gets one of its own, so
  // controls never share parts.
  TFmxObject* b = book->Find(u"look", root);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);  // a fresh tree every time
  EXPECT_EQ(a->TagString(), u"second");
  EXPECT_EQ(a->Owner(), root);
  book->Remove(u"lOoK");
  EXPECT_FALSE(book->Contains(u"look"));
  EXPECT_EQ(book->Find(u"look", root), nullptr);
}

TEST_F(StyleTest, StyleResources) {
  EXPECT_EQ(TStyleResources::Load(u"STYLETEST_UNKNOWN", root), nullptr);
  TStyleResources::Register(u"StyleTest_Button", StyleMarked(u"resource"));
  // Noted for TearDown in case an assertion ends the test before it unregisters the name itself.
  resources.push_back(u"StyleTest_Button");
  // With a null owner the tree belongs to the caller, who has to free it. The other one goes with
  // the root.
  TFmxObject* a = TStyleResources::Load(u"STYLETEST_BUTTON", nullptr);
  TFmxObject* b = TStyleResources::Load(u"styletest_button", root);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->TagString(), u"resource");
  EXPECT_EQ(b->Owner(), root);
  EXPECT_EQ(a->ChildrenCount(), 1);
  // The background was created without an owner too and is freed through its parent.
  a->Free();
  TStyleResources::Unregister(u"styletest_BUTTON");
  EXPECT_FALSE(TStyleResources::Contains(u"StyleTest_Button"));
  EXPECT_EQ(TStyleResources::Load(u"StyleTest_Button", root), nullptr);
}

// A style whose background shows the hover state through a triggered animation.
TStyleFactory HoverStyle(const String& marker) {
  return [marker](TComponent* owner) -> TFmxObject* {
    auto* layout = Create<TLayout>(owner);
    layout->SetTagString(marker);
    auto* background = Create<TRectangle>(owner);
    background->SetStyleName(u"background");
    background->SetHitTest(false);  // as style parts are: the mouse belongs to the control
    background->SetParent(layout);
    auto* hover = Create<TFloatAnimation>(owner);
    hover->SetPropertyName(u"Opacity");
    // The hover state ends at opacity 1 and the inverse at 0.25, so one look at the background
    // tells which trigger was applied last.
    hover->SetStartValue(0.25f);
    hover->SetStopValue(1);
    hover->SetDuration(0.5f);
    hover->SetTrigger(u"IsMouseOver=true");
    // The inverse trigger runs the same animation back towards its start value when the mouse is
    // elsewhere.
    hover->SetTriggerInverse(u"IsMouseOver=false");
    // The animation acts on its parent, so it changes the opacity of the background and not of the
    // whole layout.
    hover->SetParent(background);
    return layout;
  };
}

// A hidden control has no look to lay out or animate: it is built when the control shows and is
// painted, or when a part is asked for, and takes the trigger states then.
TEST_F(StyleTest, AHiddenControlBuildsItsLookOnlyWhenShownOrAsked) {
  Default(u"probestyle", HoverStyle(u"hover"));
  auto* box = Create<TLayout>(root);
  box->SetBounds(0, 0, 100, 100);
  box->SetParent(root);
  // The control itself stays visible. Being hidden through a parent must count as well.
  box->SetVisible(false);
  auto* p = Create<TProbe>(root);
  p->SetBounds(0, 0, 40, 20);
  p->SetParent(box);
  // A realign and a trigger build the style of a visible control, as StyleAppliesLazily shows.
  // Here both must pass without effect.
  p->Realign();
  p->StartTriggerAnimation(p, u"IsMouseOver");
  EXPECT_EQ(p->ResourceLink(), nullptr);
  EXPECT_TRUE(p->log.empty());

  box->SetVisible(true);
  // Painting is what builds the style now that the box is shown.
  TUiDriver(*root).Render();
  ASSERT_EQ(Marker(*p), u"hover");
  auto* background = dynamic_cast<TControl*>(p->background);
  ASSERT_NE(background, nullptr);
  // The trigger came while there was no tree. The background still starts at the value for "not
  // hovered" and not at full opacity.
  EXPECT_FLOAT_EQ(background->Opacity(), 0.25f) << "the trigger state it missed";

  auto* asked = Create<TProbe>(root);
  // Given its parent while the box is visible and then hidden unbuilt, so the query below is what
  // makes the style.
  asked->SetParent(box);
  box->SetVisible(false);
  // A caller that asks for a part needs an answer, so this builds the tree even though it cannot
  // be seen.
  EXPECT_NE(asked->FindStyleResource(u"background"), nullptr);
}

// The new tree shows the current trigger states at once, without running animations.
TEST_F(StyleTest, RestyleAppliesTriggerStatesWithoutAnimating) {
  Default(u"hover1", HoverStyle(u"hover1"));
  Default(u"hover2", HoverStyle(u"hover2"));
  probe->SetStyleLookup(u"hover1");
  TUiDriver driver(*root);
  driver.Render();
  auto* background = dynamic_cast<TControl*>(probe->background);
  ASSERT_NE(background, nullptr);
  EXPECT_FLOAT_EQ(background->Opacity(), 0.25f);  // not hovered: the inverse trigger's value

  // Moves the mouse over the control, which sets its state and offers the trigger to the style.
  driver.Hover(*probe);
  ASSERT_TRUE(probe->IsMouseOver());
  EXPECT_FLOAT_EQ(background->Opacity(), 1);

  // Frees the old tree, so the background pointer from above is stale until it is read again
  // below.
  probe->SetStyleLookup(u"hover2");
  probe->ApplyStyleLookup();
  ASSERT_EQ(Marker(*probe), u"hover2");
  background = dynamic_cast<TControl*>(probe->background);
  ASSERT_NE(background, nullptr);
  // The control is still hovered, so the new background must be at 1 straight away. Starting at
  // 0.25 would make it flicker on a restyle.
  EXPECT_FLOAT_EQ(background->Opacity(), 1);
  // Shows that the value was set directly, not reached by an animation started for the new tree.
  EXPECT_EQ(TAnimator::RunningCount(), 0);
}

TEST_F(StyleTest, TriggerReachesTheStyleBuiltForIt) {
  Default(u"probestyle", HoverStyle(u"hover"));
  probe->StartTriggerAnimation(probe, u"IsMouseOver");  // applies the style first
  ASSERT_NE(probe->background, nullptr);
  // The animation is the single child of the background, hence index 0 below.
  ASSERT_EQ(probe->background->ChildrenCount(), 1);
  auto* hover = dynamic_cast<TAnimation*>(probe->background->Child(0));
  ASSERT_NE(hover, nullptr);
  // A trigger, unlike a restyle, starts the animation instead of jumping to its end.
  EXPECT_TRUE(hover->Running());  // the inverse trigger matched the state it was offered
  // Ends the animation before the tree is torn down.
  hover->Stop();
}

// --- Style objects -----------------------------------------------------------------------------

TEST(StyleObjects, ValuesByNameRaiseOnChangedOnlyOnAChange) {
  // The three objects have no owner, so the test frees them at its end.
  auto* brush = Create<TBrushObject>(nullptr);
  auto* font = Create<TFontObject>(nullptr);
  auto* color = Create<TColorObject>(nullptr);
  int changes = 0;
  TObject* sender = nullptr;
  auto count = [&](TObject* s) {
    ++changes;
    sender = s;
  };
  // One handler is copied to all three, so the counter runs across them and the sender tells which
  // object raised the event.
  brush->OnChanged = font->OnChanged = color->OnChanged = count;

  // Property names are found ignoring case, also in dotted paths such as this one.
  auto brushColor = brush->ColorProperty(u"brush.color");
  ASSERT_TRUE(brushColor);
  brushColor.Set(0xFF2A96FFu);
  EXPECT_EQ(brush->Brush().Color(), 0xFF2A96FFu);
  EXPECT_EQ(sender, brush);
  // The same colour again raises nothing, so the count stays at 1.
  brushColor.Set(0xFF2A96FFu);
  EXPECT_EQ(changes, 1);

  auto size = font->FloatProperty(u"Font.Size");
  ASSERT_TRUE(size);
  // The first call changes the size, the second repeats it: the count goes from 1 to 2.
  size.Set(13);
  size.Set(13);
  EXPECT_FLOAT_EQ(font->Font().Size(), 13);
  EXPECT_EQ(changes, 2);

  auto c = color->ColorProperty(u"COLOR");
  ASSERT_TRUE(c);
  c.Set(0xFF102030u);
  // The object's own setter follows the same rule as the property: the value is already there, so
  // the count rises to 3 only once.
  color->SetColor(0xFF102030u);
  EXPECT_EQ(c.Get(), 0xFF102030u);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(sender, color);

  // A colour object has no brush, so the lookup gives an empty property that tests false rather
  // than raising.
  EXPECT_FALSE(color->ColorProperty(u"Brush.Color"));
  brush->Free();
  font->Free();
  color->Free();
}

}  // namespace
