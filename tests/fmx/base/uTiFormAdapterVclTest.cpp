// The VCL half of the form adapters: what the adapter of a VCL form reads and does, how it answers
// once the form is freed, and VCL and FMX forms open together: the form iterator visits both in
// the real stacking order, the keys go to the form whose window has the keyboard, and a press in
// an FMX window closes a VCL popup window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmx/base/uTiFormAdapter.FMX.h"
#include "fmx/base/uTiFormAdapter.Vcl.h"
#include "fmx/base/uTiFormAdapterFactory.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/vcl/VclFormWindow.h"
#include "tests/platform/fmx/FormTestSupport.h"

namespace {

// A VCL form that can say it runs modally.
class TVclAdapterForm : public vcl::TForm {
 public:
  explicit TVclAdapterForm(TComponent* owner) : vcl::TForm(owner) {}
  void SetModal(bool modal) { SetFormState(modal ? vcl::TFormState{vcl::fsModal} : vcl::TFormState{}); }
};

class TVclAdapterNamelessForm : public vcl::TCustomForm {
 public:
  using vcl::TCustomForm::TCustomForm;
};

// A VCL control that logs the keys and the keyboard it gets.
class TVclAdapterKeyProbe : public vcl::TWinControl {
 public:
  TVclAdapterKeyProbe(vcl::TWinControl* parent, std::vector<std::string>* log) : vcl::TWinControl(parent), fLog(log) {
    SetParent(parent);
    SetBounds(10, 10, 50, 20);
    SetTabStop(true);
  }
  void Dispatch(vcl::TMessage& m) override {
    if (m.Msg == WM_CHAR) fLog->push_back("vcl char " + std::string(1, char(m.WParam)));
    if (m.Msg == WM_SETFOCUS) fLog->push_back("vcl setfocus");
    if (m.Msg == WM_KILLFOCUS) fLog->push_back("vcl killfocus");
    vcl::TWinControl::Dispatch(m);
  }

 private:
  std::vector<std::string>* fLog;
};

// A drop-down of a VCL form: a popup window whose Parent is a control of the form.
class TVclAdapterPopup : public vcl::TWinControl {
 public:
  using vcl::TWinControl::TWinControl;

 protected:
  void CreateParams(vcl::TCreateParams& params) override {
    vcl::TWinControl::CreateParams(params);
    params.Style = (params.Style & ~WS_CHILD) | WS_POPUP;
  }
};

class TiFormAdapterVclTest : public fmx::test::TFormFixture {
 protected:
  void TearDown() override {
    for (const TWeak<vcl::TCustomForm>& f : fVclForms)
      if (vcl::TCustomForm* form = f.Get()) form->Free();
    fmx::test::TFormFixture::TearDown();
  }

  template <class F = TVclAdapterForm>
  F* MakeVclForm(const char16_t* name) {
    F* form = Create<F>(nullptr);
    form->SetName(name);
    form->SetBounds(10, 20, 300, 200);
    fVclForms.emplace_back(form);
    return form;
  }
  fmx::TForm* MakeFmxForm(const char16_t* name) {
    fmx::TForm* form = MakeForm();
    form->SetName(name);
    return form;
  }

  // The descriptions of the forms visited, until the one named `stopAt` answers 2.
  static std::string Visits(const std::string& stopAt = "") {
    std::string visits;
    TiFormIterator::ForEachVisibleForm(&CreateAdapter, [&](const IPtr<IiFormAdapter>& a) {
      const std::string name = ToUtf8(a->FormDescription());
      visits += (visits.empty() ? "" : " ") + name;
      return name == stopAt ? TiFormIterator::StopIteration : 0;
    });
    return visits;
  }

  std::vector<TWeak<vcl::TCustomForm>> fVclForms;
};

TEST_F(TiFormAdapterVclTest, TheAdapterOfAVclFormReadsAndCommandsIt) {
  TVclAdapterForm* form = MakeVclForm(u"frmVcl");
  IPtr<IiFormAdapter> adapter = CreateAdapter(form);
  ASSERT_TRUE(adapter);
  EXPECT_NE(dynamic_cast<TiFormAdapterVclBase<vcl::TCustomForm>*>(adapter.get()), nullptr);

  EXPECT_EQ(adapter->FormObject(), form);
  EXPECT_EQ(adapter->FormDescription(), u"frmVcl");
  EXPECT_EQ(adapter->GetBoundsRect(), (fmx::TRect{10, 20, 310, 220}));
  adapter->SetBoundsRect({5, 6, 105, 86});
  EXPECT_EQ(form->BoundsRect(), vcl::Rect(5, 6, 105, 86));
  EXPECT_TRUE(adapter->UserCanView());
  EXPECT_FALSE(adapter->IsModal());
  form->SetModal(true);
  EXPECT_TRUE(adapter->IsModal());
  form->SetModal(false);

  for (auto show : {&IiFormAdapter::Show, &IiFormAdapter::ShowAgain, &IiFormAdapter::ShowWithoutReload}) {
    ((*adapter).*show)();
    EXPECT_TRUE(form->Showing());
    adapter->Hide();
    EXPECT_FALSE(form->Showing());
  }
  EXPECT_EQ(CreateAdapter(MakeVclForm<TVclAdapterNamelessForm>(u""))->FormDescription(), u"TVclAdapterNamelessForm");
}

TEST_F(TiFormAdapterVclTest, OnlyATFormOfTheNormalStyleIsANormalWindow) {
  TVclAdapterForm* normal = MakeVclForm(u"normal");
  TVclAdapterForm* onTop = MakeVclForm(u"onTop");
  onTop->SetFormStyle(vcl::fsStayOnTop);
  auto* custom = MakeVclForm<TVclAdapterNamelessForm>(u"custom");
  EXPECT_TRUE(CreateAdapter(normal)->IsNormal());
  EXPECT_FALSE(CreateAdapter(onTop)->IsNormal());
  EXPECT_FALSE(CreateAdapter(custom)->IsNormal());
}

TEST_F(TiFormAdapterVclTest, AnAdapterOutlivingItsVclFormAnswersNil) {
  TVclAdapterForm* form = MakeVclForm(u"frmGone");
  form->SetModal(true);
  IPtr<IiFormAdapter> adapter = CreateAdapter(form);
  form->Free();
  EXPECT_EQ(adapter->FormObject(), nullptr);
  EXPECT_EQ(adapter->FormDescription(), u"nil");
  EXPECT_EQ(adapter->GetBoundsRect(), fmx::TRect{});
  EXPECT_FALSE(adapter->IsModal());
  EXPECT_FALSE(adapter->IsNormal());
  adapter->SetBoundsRect({1, 2, 3, 4});
  adapter->Show();
  adapter->Hide();
  EXPECT_EQ(vcl::Screen().FormCount(), 0);
}

TEST_F(TiFormAdapterVclTest, TheIteratorVisitsBothKindsInTheirStackingOrder) {
  fmx::TForm* fmxForm = MakeFmxForm(u"F");
  TVclAdapterForm* vclForm = MakeVclForm(u"V");
  MakeVclForm(u"Unshown");
  fmxForm->Show();
  vclForm->Show();
  EXPECT_EQ(Visits(), "V F");   // the VCL form's window is above
  EXPECT_EQ(Visits("V"), "V");  // stopping on it leaves the FMX form unvisited
  fmxForm->BringToFront();
  EXPECT_EQ(Visits(), "F V");
  vclForm->BringToFront();
  EXPECT_EQ(Visits(), "V F");
  vclForm->Hide();
  EXPECT_EQ(Visits(), "F");
  vclForm->Show();
  fmxForm->Hide();
  EXPECT_EQ(Visits(), "V");
}

TEST_F(TiFormAdapterVclTest, TheKeysGoToTheFormWhoseWindowHasTheKeyboard) {
  std::vector<std::string> log;
  TVclAdapterForm* vclForm = MakeVclForm(u"V");
  Create<TVclAdapterKeyProbe>(vclForm, &log);
  fmx::TForm* fmxForm = MakeFmxForm(u"F");
  fmxForm->OnKeyDown = [&](TObject*, fmx::Word&, Char& keyChar, fmx::TShiftState) {
    log.push_back("fmx char " + std::string(1, char(keyChar)));
  };
  // What the window system does with a key: the window with the keyboard gets it.
  auto press = [&](fmx::Word key, Char keyChar) { Headless().ActiveWindow()->Client().HandleKeyDown(key, keyChar, {}); };

  vclForm->Show();
  press('A', u'a');
  fmxForm->Show();
  press('B', u'b');
  vclForm->BringToFront();
  press('C', u'c');
  fmxForm->Activate();
  press('D', u'd');
  EXPECT_EQ(log, (std::vector<std::string>{"vcl setfocus", "vcl char a", "vcl killfocus", "fmx char b", "vcl setfocus",
                                           "vcl char c", "vcl killfocus", "fmx char d"}));
  EXPECT_EQ(vcl::Screen().ActiveForm(), nullptr);
  EXPECT_TRUE(fmxForm->Active());
}

TEST_F(TiFormAdapterVclTest, APressInAnFmxWindowClosesAVclPopup) {
  TVclAdapterForm* vclForm = MakeVclForm(u"V");
  auto* popup = Create<TVclAdapterPopup>(vclForm);
  popup->SetParent(vclForm);
  std::vector<std::string> log;
  vcl::TPopupCloser closer(popup, [&] {
    log.push_back("close");
    popup->SetWindowPos(0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  });
  fmx::TForm* fmxForm = MakeFmxForm(u"F");
  auto* area = Create<fmx::TRectangle>(fmxForm);
  area->SetAlign(fmx::TAlignLayout::Client);
  area->OnMouseDown = [&](TObject*, fmx::TMouseButton, fmx::TShiftState, float, float) { log.push_back("fmx down"); };
  fmxForm->AddObject(area);
  vclForm->Show();
  fmxForm->Show();
  popup->SetWindowPos(50, 60, 40, 30, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ASSERT_TRUE(popup->Showing());
  Window(*fmxForm).Client().HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {10, 10});
  EXPECT_FALSE(popup->Showing());
  EXPECT_EQ(log, (std::vector<std::string>{"close", "fmx down"}));
}

}  // namespace
