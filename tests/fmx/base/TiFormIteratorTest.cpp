// The form iterator: visible forms visited from the topmost window down in the layer's stacking
// order, hidden ones never, stopping at 2, the factory's nil passing a form over, adapters
// released when the visit raises, and another kind of form plugged in through TiFormKinds taking
// part in the same order.
#include <gtest/gtest.h>

#include "fmx/base/uTiFormAdapter.FMX.h"
#include "fmx/base/uTiFormAdapterFactory.h"
#include "tests/platform/fmx/FormTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using namespace fmx;

// A form of another kind: a component with a top-level window of its own in the Win32 model and
// a screen list of its own.
class TOtherForm : public TComponent {
 public:
  explicit TOtherForm(TComponent* owner) : TComponent(owner), fWnd(CreateWinWindow({{0, 0, 100, 100}, 1, nullptr})) {
    Forms().push_back(this);
  }
  ~TOtherForm() override {
    Forms().erase(std::find(Forms().begin(), Forms().end(), this));
    DestroyWinWindow(fWnd);
  }
  HWND Wnd() const { return fWnd; }
  bool Visible() const { return fVisible; }
  void Show() {
    fVisible = true;
    SetWinWindowVisible(fWnd, true);
  }
  void Hide() {
    fVisible = false;
    SetWinWindowVisible(fWnd, false);
  }
  static std::vector<TOtherForm*>& Forms() {
    static std::vector<TOtherForm*> forms;
    return forms;
  }

 private:
  HWND fWnd;
  bool fVisible = false;
};

class TOtherFormAdapter : public TiFormAdapterBase<TOtherForm> {
 public:
  using TiFormAdapterBase::TiFormAdapterBase;
  void Show() override {
    if (FForm) FForm->Show();
  }
  void ShowAgain() override { Show(); }
  void ShowWithoutReload() override { Show(); }
  void Hide() override {
    if (FForm) FForm->Hide();
  }
  bool IsModal() override { return false; }
  bool IsNormal() override { return FForm != nullptr; }

 protected:
  TRect FormBounds() override { return {}; }
  void SetFormBounds(const TRect&) override {}
};

TiFormKind OtherFormKind() {
  TiFormKind kind;
  kind.Name = u"Other";
  kind.IsKindOf = [](TComponent* f) { return dynamic_cast<TOtherForm*>(f) != nullptr; };
  kind.CreateAdapter = [](TComponent* f) {
    return MakeInterfaced<IiFormAdapter, TOtherFormAdapter>(dynamic_cast<TOtherForm*>(f));
  };
  kind.ForEachVisibleForm = [](const std::function<void(TComponent*, HWND)>& aProc) {
    const std::vector<TOtherForm*> forms = TOtherForm::Forms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
      if ((*it)->Visible()) aProc(*it, (*it)->Wnd());
  };
  return kind;
}

class TiFormIteratorTest : public fmx::test::TLetterFormsFixture {
 protected:
  void TearDown() override {
    TLetterFormsFixture::TearDown();
    TiFormKinds::Unregister(u"Other");
  }

  // The descriptions of the adapters visited, until aProc's answer for `stopAt` is 2.
  static std::string Visits(const std::string& stopAt = "", TiFormAdapterFactoryFunc factory = &CreateAdapter) {
    std::string visits;
    TiFormIterator::ForEachVisibleForm(factory, [&](const IPtr<IiFormAdapter>& a) {
      const std::string name = ToUtf8(a->FormDescription());
      visits += (visits.empty() ? "" : " ") + name;
      return name == stopAt ? 2 : 0;
    });
    return visits;
  }
};

TEST_F(TiFormIteratorTest, VisitsTheVisibleFormsFromTheTopmostWindowDown) {
  const struct {
    const char* Steps;
    const char* StopAt;
    const char* Visits;
  } cases[] = {
      {"+A +B +C", "", "C B A"},
      {"+A +B +C ^A", "", "A C B"},
      {"+A +B +C ^A ^B", "", "B A C"},
      {"+A +B +C cC", "", "B A"},          // a closed (hidden) form is not visited
      {"+A +B +C cC ^A", "", "A B"},
      {"+A +B +C -B", "", "C A"},
      {"+A +B -A +A", "", "A B"},
      {"sS +S +A +B", "", "S B A"},
      {"+A +B +C", "C", "C"},             // 2 stops the walk
      {"+A +B +C", "B", "C B"},
      {"+A +B +C", "X", "C B A"},         // any other answer goes on
      {"+D", "", "D"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Steps);
    Form('A'), Form('B'), Form('C'), Form('S'), Form('D');  // made in this order, shown as the steps say
    Run(c.Steps);
    EXPECT_EQ(Visits(c.StopAt), c.Visits);
    for (auto& [letter, form] : fForms) form->Free();
    fForms.clear();
  }
}

TEST_F(TiFormIteratorTest, AHiddenFormIsNeverVisitedEvenWithAnAdapter) {
  Run("+A +B -A");
  int asked = 0;
  const std::string visits = Visits("", [&](TComponent* form) {
    ++asked;
    return CreateAdapter(form);
  });
  EXPECT_EQ(visits, "B");
  EXPECT_EQ(asked, 1);  // only visible forms are wrapped
}

TEST_F(TiFormIteratorTest, AFormTheFactoryTurnsDownIsPassedOver) {
  Run("+A +B +C");
  const std::string visits = Visits("", [](TComponent* form) {
    return form->Name() == u"B" ? IPtr<IiFormAdapter>() : CreateAdapter(form);
  });
  EXPECT_EQ(visits, "C A");
}

TEST_F(TiFormIteratorTest, TheAdaptersAreReleasedWhenTheVisitRaises) {
  Run("+A +B");
  std::vector<TWeakInterface<IiFormAdapter>> made;
  auto factory = [&](TComponent* form) {
    IPtr<IiFormAdapter> adapter = CreateAdapter(form);
    made.emplace_back(adapter);
    return adapter;
  };
  EXPECT_EQ(ErrorText<Exception>([&] {
              TiFormIterator::ForEachVisibleForm(factory, [](const IPtr<IiFormAdapter>&) -> int {
                throw Exception(u"visit failed");
              });
            }),
            u"visit failed");
  ASSERT_EQ(made.size(), 2u);
  for (const auto& weak : made) EXPECT_FALSE(weak.Alive());
}

TEST_F(TiFormIteratorTest, AnAdapterOutlivesAFormFreedDuringTheVisit) {
  Run("+A +B");
  std::vector<std::string> seen;
  TiFormIterator::ForEachVisibleForm(&CreateAdapter, [&](const IPtr<IiFormAdapter>& a) {
    seen.push_back(ToUtf8(a->FormDescription()));
    if (seen.size() == 1) {
      // Frees the form below while its adapter waits in the dictionary.
      fForms['A']->Free();
      fForms.erase('A');
    }
    return 0;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"B"}));
}

TEST_F(TiFormIteratorTest, ASecondKindOfFormTakesPartInTheSameStackingOrder) {
  TiFormKinds::Register(OtherFormKind());
  ASSERT_EQ(TiFormKinds::All().size(), 3u);  // the VCL forms, this kind, the FMX forms
  EXPECT_EQ(TiFormKinds::All()[1].Name, u"Other");
  EXPECT_EQ(TiFormKinds::All().back().Name, FmxFormKindName);  // the layer's forms stay last

  Run("+A");
  auto* other = Create<TOtherForm>(nullptr);
  other->SetName(u"Other1");
  other->Show();  // above the FMX form
  EXPECT_EQ(Visits(), "Other1 A");
  // Stopping on it leaves the FMX form unvisited.
  EXPECT_EQ(Visits("Other1"), "Other1");
  Form('A')->BringToFront();
  EXPECT_EQ(Visits(), "A Other1");
  other->Hide();
  EXPECT_EQ(Visits(), "A");

  // The factory knows the kind while it is registered.
  EXPECT_EQ(CreateAdapter(other)->FormObject(), other);
  TiFormKinds::Unregister(u"other");
  EXPECT_EQ(ErrorText<Exception>([&] { CreateAdapter(other); }), u"CreateAdapter: Unknown form class: TOtherForm");
  other->Free();
}

}  // namespace
