// Presented controls: the factory of presentations, when a presentation is made and how it sits
// in its control, the model's messages and the control's presentation messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/controls/FmxPresented.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

using TLog = std::vector<std::string>;

// Logs every message it receives as "<id>"; answers 7000 with the int it was sent, doubled.
class TProbePresentation : public TStyledPresentation {
 public:
  TProbePresentation(TPresentedControl* control, TDataModel* model, TLog* log)
      : TStyledPresentation(control, model), fLog(log) {}
  // The id is logged before anything else happens, so the log keeps the order of arrival even if
  // the base class sends further messages while it handles this one. The value comes by reference,
  // which is how an answer gets back to the sender.
  void ReceiveMessage(TMessageID id, std::any& value) override {
    fLog->push_back(std::to_string(id));
    // The pointer form of any_cast yields null for another type, so a 7000 that carries no int
    // passes through unchanged.
    if (id == 7000)
      if (int* v = std::any_cast<int>(&value)) *v *= 2;
    // It takes F1 and leaves every other key.
    if (id == PM_KEY_DOWN)
      if (auto* const* key = std::any_cast<TPresentationKey*>(&value); key && (*key)->Key == vk::F1) {
        (*key)->Key = 0;
        (*key)->KeyChar = 0;
      }
    // The base class gets every message too, after the changes above: a taken F1 reaches it with
    // Key already 0.
    TStyledPresentation::ReceiveMessage(id, value);
  }

 private:
  // Not owned. It points at the fixture's log, which outlives the presentation because TearDown
  // frees the root before the fixture's members go.
  TLog* fLog;
};

class TProbeControl : public TPresentedControl {
 public:
  explicit TProbeControl(TComponent* owner) : TPresentedControl(owner, std::make_unique<TDataModel>(this)) {}
  using TPresentedControl::DefinePresentationName;
  // The keys left for the control's own handling.
  std::vector<Word> KeysLeft;

 protected:
  // The base class runs first because OnKeyDown and the presentation get their turn there, and
  // either may set the key to 0. What is still non-zero afterwards is what nobody took.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override {
    TPresentedControl::KeyDown(key, keyChar, shift);
    if (key != 0 || keyChar != 0) KeysLeft.push_back(key);
  }
};

// Lets a unique_ptr end an object through Free instead of delete.
struct TFree {
  void operator()(TObject* o) const { o->Free(); }
};

// The root owns the controls, while the makers of presentations and styles sit in static
// registries that outlast a test. Names registered through Register and Style are therefore noted
// and removed again in TearDown.
class PresentedTest : public ::testing::Test {
 protected:
  // The control gets the root as owner but no parent, so each test starts without a presentation
  // and decides itself when one is made.
  void SetUp() override {
    root.reset(Create<TRoot>(nullptr));
    root->SetClientSize({200, 100});
    Register(u"ProbeControl-Styled");
    control = Create<TProbeControl>(root.get());
    control->SetBounds(10, 10, 80, 30);
  }
  // The root goes first, while the makers and the log its objects may use still exist. The names
  // must follow, since the makers captured this fixture and would otherwise be left pointing at a
  // dead one. A name the test has already unregistered does no harm here.
  void TearDown() override {
    root.reset();
    for (const String& name : registered) TPresentationProxyFactory::Unregister(name);
    for (const String& name : styles) TDefaultStyles::Unregister(name);
  }
  void Register(const String& name) {
    TPresentationProxyFactory::Register(name, [this](TPresentedControl& c, TDataModel& m) -> TStyledPresentation* {
      ++made;
      return Create<TProbePresentation>(&c, &m, &log);
    });
    registered.push_back(name);
  }
  // A default style whose root carries `marker` in its TagString.
  void Style(const String& name, const String& marker) {
    // The marker is captured by value because the maker runs long after this call has returned.
    TDefaultStyles::Register(name, [marker](TComponent* owner) -> TFmxObject* {
      auto* r = Create<TLayout>(owner);
      r->SetTagString(marker);
      return r;
    });
    styles.push_back(name);
  }
  // Into the root, where a realign makes the presentation.
  void Place() {
    // The parent has to come first: a realign outside a root makes no presentation.
    control->SetParent(root.get());
    control->Realign();
  }
  // Applies the style at once instead of waiting for a paint, then reads the marker of the style's
  // root. A missing presentation and a missing style give different texts, so a failed comparison
  // tells which it was.
  String StyleMarker() {
    TStyledPresentation* p = control->Presentation();
    if (!p) return u"(no presentation)";
    p->ApplyStyleLookup();
    return p->ResourceLink() ? p->ResourceLink()->TagString() : String(u"(unstyled)");
  }

  std::unique_ptr<TRoot, TFree> root;
  TProbeControl* control = nullptr;
  TLog log;
  // Counts calls of the makers set up by Register, whatever their name; a maker that a test
  // registers directly is not counted.
  int made = 0;
  std::vector<String> registered, styles;
};

// --- The factory -------------------------------------------------------------------------------

TEST_F(PresentedTest, TheFactoryMakesByNameIgnoringCase) {
  EXPECT_TRUE(TPresentationProxyFactory::Contains(u"probecontrol-STYLED"));
  // Made directly by the factory and not loaded into the control, so the test has to free it
  // itself.
  TStyledPresentation* p = TPresentationProxyFactory::Create(u"PROBECONTROL-styled", *control, *control->Model());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PresentedControl(), control);
  EXPECT_EQ(p->Model(), control->Model());
  p->Free();

  EXPECT_FALSE(TPresentationProxyFactory::Contains(u"Unknown-Styled"));
  EXPECT_EQ(TPresentationProxyFactory::Create(u"Unknown-Styled", *control, *control->Model()), nullptr);

  TPresentationProxyFactory::Unregister(u"ProbeControl-styled");
  EXPECT_FALSE(TPresentationProxyFactory::Contains(u"ProbeControl-Styled"));
  EXPECT_EQ(TPresentationProxyFactory::Create(u"ProbeControl-Styled", *control, *control->Model()), nullptr);
  TPresentationProxyFactory::Unregister(u"ProbeControl-Styled");  // a second time is harmless
}

TEST_F(PresentedTest, RegisteringANameAgainReplacesItsMaker) {
  int other = 0;
  // The name differs from the one in SetUp only in case and so hits the same entry. TearDown
  // removes this maker under the name noted there.
  TPresentationProxyFactory::Register(u"PROBECONTROL-Styled", [&](TPresentedControl& c, TDataModel& m) -> TStyledPresentation* {
    ++other;
    return Create<TStyledPresentation>(&c, &m);
  });
  ASSERT_TRUE(control->LoadPresentation());
  EXPECT_EQ(other, 1);
  EXPECT_EQ(made, 0);
}

TEST_F(PresentedTest, ThePresentationNameComesFromTheClassAndTheControlType) {
  // The class name loses its leading T and gains the control type: TProbeControl gives
  // ProbeControl-Styled.
  EXPECT_EQ(control->DefinePresentationName(), u"ProbeControl-Styled");
  control->SetControlType(TControlType::Platform);
  EXPECT_EQ(control->DefinePresentationName(), u"ProbeControl-Platform");
}

// --- Loading -------------------------------------------------------------------------------------

TEST_F(PresentedTest, ThePresentationIsMadeOnFirstNeedInsideARoot) {
  EXPECT_EQ(control->Presentation(), nullptr) << "not made by the constructor";
  control->Realign();
  EXPECT_EQ(control->Presentation(), nullptr) << "not made outside a root";
  control->SetParent(root.get());
  control->Realign();
  EXPECT_NE(control->Presentation(), nullptr) << "made by the realign inside the root";
  EXPECT_EQ(made, 1);

  // Each need is met once.
  root->InvalidateAll();
  root->PaintPending();
  control->LoadPresentation();
  EXPECT_EQ(made, 1);
}

TEST_F(PresentedTest, PaintingMakesThePresentation) {
  control->BeginUpdate();  // no realign now
  control->SetParent(root.get());
  EXPECT_EQ(control->Presentation(), nullptr);
  // The update is still open, so the realign is held back and the paint is what makes the
  // presentation.
  root->InvalidateAll();
  root->PaintPending();
  EXPECT_NE(control->Presentation(), nullptr);
  control->EndUpdate();
}

TEST_F(PresentedTest, OnLoadTheModelGetsItsReceiverAndThePresentationPmInit) {
  // An explicit load needs no root; the control has no parent here.
  ASSERT_TRUE(control->LoadPresentation());
  TStyledPresentation* p = control->Presentation();
  EXPECT_EQ(control->Model()->Receiver(), p);
  EXPECT_EQ(log, (TLog{std::to_string(PM_INIT)}));

  control->UnloadPresentation();
  EXPECT_EQ(control->Presentation(), nullptr);
  EXPECT_EQ(control->Model()->Receiver(), nullptr);
}

TEST_F(PresentedTest, AnUnknownNameLeavesTheControlWithoutPresentation) {
  TPresentationProxyFactory::Unregister(u"ProbeControl-Styled");
  EXPECT_FALSE(control->LoadPresentation());
  control->SetParent(root.get());
  root->InvalidateAll();
  root->PaintPending();
  EXPECT_EQ(control->Presentation(), nullptr);
  // Had the message reached a probe, the 1 would have come back as 2.
  std::any value = 1;
  control->SendPresentationMessage(7000, value);  // nothing to send to: no effect
  EXPECT_EQ(std::any_cast<int>(value), 1);
}

TEST_F(PresentedTest, ThePresentationCoversTheControlAndLeavesItTheMouse) {
  Place();
  auto* child = Create<TRectangle>(root.get());
  child->SetBounds(60, 0, 20, 30);
  control->AddObject(child);
  // Loading again with the child already in place is what gives the index check its meaning: the
  // new presentation must go in before an existing child.
  control->UnloadPresentation();
  ASSERT_TRUE(control->LoadPresentation());
  TStyledPresentation* p = control->Presentation();
  EXPECT_EQ(p->Parent(), control);
  EXPECT_EQ(p->Index(), 0) << "behind what the control holds";
  EXPECT_EQ(p->Align(), TAlignLayout::Contents);
  EXPECT_EQ(p->BoundsRect(), control->LocalRect());
  EXPECT_FALSE(p->Stored());
  EXPECT_TRUE(p->Locked());
  EXPECT_FALSE(p->HitTest());
  // The point lies in the control at local (10, 10), left of the child that starts at x = 60. The
  // presentation covers that spot too, yet the control is found.
  EXPECT_EQ(root->ObjectAtPoint(root->ClientToScreen({20, 20})), control);

  control->SetSize({120, 40});
  EXPECT_EQ(p->BoundsRect(), control->LocalRect());
}

TEST_F(PresentedTest, ChangingTheControlTypeMakesANewPresentationOfThatName) {
  Register(u"ProbeControl-Platform");
  Place();
  // The weak reference empties itself when its object is freed, so the old presentation can be
  // checked without touching freed memory.
  TWeak<TStyledPresentation> styled(control->Presentation());
  ASSERT_TRUE(styled);
  control->SetControlType(TControlType::Platform);
  EXPECT_FALSE(styled) << "the old presentation is freed";
  // The change of type only drops the old presentation; the new one waits until it is needed.
  EXPECT_EQ(control->Model()->Receiver(), nullptr);
  ASSERT_TRUE(control->LoadPresentation());
  // One for each name, as both makers share the counter.
  EXPECT_EQ(made, 2);
  EXPECT_EQ(control->Model()->Receiver(), control->Presentation());
}

TEST_F(PresentedTest, APresentationFreedFromOutsideIsNoLongerTheReceiver) {
  ASSERT_TRUE(control->LoadPresentation());
  // Goes around UnloadPresentation, so the control and the model have to notice the loss
  // themselves.
  control->Presentation()->Free();
  EXPECT_EQ(control->Presentation(), nullptr);
  EXPECT_EQ(control->Model()->Receiver(), nullptr);
  log.clear();
  control->Model()->SendMessage(MM_BASE + 1);  // goes nowhere
  EXPECT_TRUE(log.empty());
}

TEST_F(PresentedTest, FreeingTheControlSendsNothingToItsPresentation) {
  Place();
  ASSERT_NE(control->Presentation(), nullptr);
  log.clear();
  // From here on the control pointer is dangling; the log can still be read because the fixture
  // holds it.
  control->Free();
  EXPECT_TRUE(log.empty());
}

// --- Messages ------------------------------------------------------------------------------------

TEST_F(PresentedTest, TheModelSendsOnlyWhileItMayNotify) {
  TDataModel& model = *control->Model();
  model.SendMessage(MM_BASE + 1);
  EXPECT_TRUE(log.empty()) << "no receiver yet";
  EXPECT_FALSE(model.CanNotify());

  ASSERT_TRUE(control->LoadPresentation());
  log.clear();
  model.SendMessage(MM_BASE + 1);
  model.SendMessage(MM_BASE + 2, String(u"value"));
  EXPECT_EQ(log, (TLog{std::to_string(MM_BASE + 1), std::to_string(MM_BASE + 2)}));

  log.clear();
  // Two disables need two enables. After the first enable one is still open and message 4 is
  // dropped; after the second, message 5 gets through. Messages 3 and 4 do not turn up later, so
  // they are dropped and not queued.
  model.DisableNotify();
  model.DisableNotify();
  model.SendMessage(MM_BASE + 3);
  model.EnableNotify();
  model.SendMessage(MM_BASE + 4);
  EXPECT_TRUE(log.empty()) << "disabling nests";
  model.EnableNotify();
  model.SendMessage(MM_BASE + 5);
  EXPECT_EQ(log, (TLog{std::to_string(MM_BASE + 5)}));

  log.clear();
  control->BeginLoading();
  EXPECT_FALSE(model.CanNotify()) << "not while the owner loads";
  model.SendMessage(MM_BASE + 6);
  // The end of loading does not deliver message 6 afterwards.
  control->EndLoading();
  EXPECT_TRUE(log.empty());
}

TEST_F(PresentedTest, AMessageWithAResultCarriesTheAnswerBack) {
  ASSERT_TRUE(control->LoadPresentation());
  int value = 21;
  control->Model()->SendMessageWithResult(7000, value);
  EXPECT_EQ(value, 42);
}

TEST_F(PresentedTest, SendPresentationMessageLoadsThePresentationFirst) {
  std::any value = 5;
  control->SendPresentationMessage(7000, value);
  ASSERT_NE(control->Presentation(), nullptr);
  // PM_INIT comes first, so the presentation is set up before it sees the message that caused its
  // loading.
  EXPECT_EQ(log, (TLog{std::to_string(PM_INIT), "7000"}));
  EXPECT_EQ(std::any_cast<int>(value), 10);
}

TEST_F(PresentedTest, AKeyOnKeyDownLeavesGoesToThePresentationWhichMayTakeIt) {
  Place();
  control->SetCanFocus(true);
  // The root hands keys to the focused control, so without the focus none of them would arrive.
  root->SetFocused(control);
  control->OnKeyDown = [](TObject*, Word& key, Char&, TShiftState) {
    if (key == vk::Escape) key = 0;
  };
  log.clear();
  // Escape is zeroed by OnKeyDown and is not sent on. F1 is sent to the presentation, which zeroes
  // it. F12 is sent too and comes back untouched, which makes two messages and one key left.
  for (Word key : {vk::Escape, vk::F1, vk::F12}) root->HandleKeyDown(key, 0, {});
  EXPECT_EQ(log, (TLog{std::to_string(PM_KEY_DOWN), std::to_string(PM_KEY_DOWN)})) << "not the key OnKeyDown took";
  EXPECT_EQ(control->KeysLeft, (std::vector<Word>{vk::F12})) << "not the key the presentation took";
}

// --- The presentation's style ------------------------------------------------------------------

TEST_F(PresentedTest, ThePresentationStylesItselfWithTheControlsLookup) {
  Style(u"probecontrolstyle", u"default");
  Style(u"special", u"special");
  Place();
  EXPECT_EQ(control->Presentation()->DefaultStyleLookupName(), u"probecontrolstyle");
  EXPECT_EQ(StyleMarker(), u"default");
  EXPECT_EQ(control->ResourceLink(), nullptr) << "the control itself has no style";

  // Lookups ignore case: the style is registered as "special", while the control's spelling is
  // kept in the name the presentation reports.
  control->SetStyleLookup(u"Special");
  EXPECT_EQ(control->Presentation()->DefaultStyleLookupName(), u"Special");
  root->PaintPending();
  EXPECT_EQ(StyleMarker(), u"special") << "a new lookup restyles the presentation";

  control->SetStyleLookup(u"missing");
  root->PaintPending();
  EXPECT_EQ(StyleMarker(), u"default") << "an unknown lookup falls back to the control's default";
}

TEST_F(PresentedTest, ThePresentationAnswersWithTheControlsStates) {
  Place();
  control->SetCanFocus(true);
  TStyledPresentation* p = control->Presentation();
  // Comparing with a filled optional also tells a false state from no answer at all.
  EXPECT_EQ(p->TriggerState(u"IsFocused"), std::optional<bool>(false));
  control->SetFocus();
  EXPECT_EQ(p->TriggerState(u"IsFocused"), std::optional<bool>(true));
  EXPECT_FALSE(p->IsFocused()) << "the control has the focus, not its presentation";
}

// Also a change of an ancestor's state reaches the presentation, with the control's absolute
// state.
TEST_F(PresentedTest, EnabledChangesReachThePresentationWithTheAbsoluteState) {
  auto* panel = Create<TLayout>(root.get());
  panel->SetParent(root.get());
  control->SetParent(panel);
  std::vector<bool> states;
  TPresentationProxyFactory::Register(u"ProbeControl-Styled", [&](TPresentedControl& c, TDataModel& m) {
    struct TEnabledProbe : TStyledPresentation {
      TEnabledProbe(TPresentedControl* c, TDataModel* m, std::vector<bool>* s) : TStyledPresentation(c, m), states(s) {}
      void ReceiveMessage(TMessageID id, std::any& value) override {
        // The values are recorded for this one message, so other messages leave no trace in the
        // list.
        if (id == PM_ABSOLUTE_ENABLED_CHANGED) states->push_back(std::any_cast<bool>(value));
      }
      std::vector<bool>* states;
    };
    return static_cast<TStyledPresentation*>(Create<TEnabledProbe>(&c, &m, &states));
  });
  ASSERT_TRUE(control->LoadPresentation());
  states.clear();

  panel->SetEnabled(false);
  control->SetEnabled(false);
  panel->SetEnabled(true);
  control->SetEnabled(true);
  // Each of the four changes sends one message, even when the absolute state stays the same. Panel
  // off gives false, control off is still false, panel on leaves the control's own false, and
  // control on finally gives true.
  EXPECT_EQ(states, (std::vector<bool>{false, false, false, true}));
}

}  // namespace
