// Form adapters of the layer's forms: what they read and do while the form lives, how they answer
// once it is freed, and what CreateAdapter refuses.
#include "fmx/base/uTiFormAdapter.FMX.h"

#include <gtest/gtest.h>

#include "fmx/base/uTiFormAdapterFactory.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "tests/platform/fmx/FormTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using namespace fmx;

class TiFormAdapterTest : public fmx::test::TFormFixture {};

// Adds no behaviour; it exists so that the runtime class name differs from TForm and can be told
// apart in the description.
class TNamelessForm : public TForm {
 public:
  using TForm::TForm;
};

TEST_F(TiFormAdapterTest, ReadsAndCommandsTheLiveForm) {
  TForm* form = MakeForm();
  form->SetName(u"frmMain");
  form->SetBounds(10, 20, 300, 200);
  IPtr<IiFormAdapter> adapter = CreateAdapter(form);
  ASSERT_TRUE(adapter);

  EXPECT_EQ(adapter->FormObject(), form);
  EXPECT_EQ(adapter->FormDescription(), u"frmMain");
  // SetBounds takes position and size while TRect holds edges, so 10 + 300 gives the right side
  // 310 and 20 + 200 the bottom 220.
  EXPECT_EQ(adapter->GetBoundsRect(), (TRect{10, 20, 310, 220}));
  adapter->SetBoundsRect({5, 6, 105, 86});
  EXPECT_EQ(form->Bounds(), (TRect{5, 6, 105, 86}));
  EXPECT_TRUE(adapter->UserCanView());
  EXPECT_FALSE(adapter->IsModal());

  // Each of the three shows shows the form; Hide hides it.
  for (auto show : {&IiFormAdapter::Show, &IiFormAdapter::ShowAgain, &IiFormAdapter::ShowWithoutReload}) {
    ((*adapter).*show)();
    EXPECT_TRUE(form->Visible());
    adapter->Hide();
    EXPECT_FALSE(form->Visible());
  }
}

TEST_F(TiFormAdapterTest, ANamelessFormIsDescribedByItsClass) {
  IPtr<IiFormAdapter> adapter = CreateAdapter(MakeForm<TNamelessForm>());
  EXPECT_EQ(adapter->FormDescription(), u"TNamelessForm");
}

TEST_F(TiFormAdapterTest, OnlyANormalStyleIsANormalWindow) {
  const struct {
    TFormStyle Style;
    bool Normal;
  } cases[] = {{TFormStyle::Normal, true}, {TFormStyle::StayOnTop, false}, {TFormStyle::Popup, false}};
  for (const auto& c : cases) {
    TForm* form = MakeForm();
    form->SetFormStyle(c.Style);
    EXPECT_EQ(CreateAdapter(form)->IsNormal(), c.Normal) << int(c.Style);
  }
}

TEST_F(TiFormAdapterTest, IsModalWhileTheFormRunsModally) {
  TForm* form = MakeForm();
  IPtr<IiFormAdapter> adapter = CreateAdapter(form);
  // Stays empty if the queued procedure does not run, so the comparison with true below also fails
  // in that case.
  std::optional<bool> modalInside;
  // Must be queued before ShowModal, which does not return until a modal result is set. The
  // procedure runs inside the modal loop, reads the adapter there and then sets mrOk, which ends
  // the loop; without that the test would hang.
  TThread::ForceQueue([&] {
    modalInside = adapter->IsModal();
    form->SetModalResult(mrOk);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(modalInside, true);
  EXPECT_FALSE(adapter->IsModal());
}

TEST_F(TiFormAdapterTest, AnAdapterOutlivingItsFormAnswersHarmlesslyAndIgnoresCommands) {
  TForm* form = MakeForm();
  form->SetName(u"frmGone");
  form->SetFormStyle(TFormStyle::Normal);
  IPtr<IiFormAdapter> adapter = CreateAdapter(form);
  form->Free();

  EXPECT_EQ(adapter->FormObject(), nullptr);
  EXPECT_EQ(adapter->FormDescription(), u"nil");
  EXPECT_EQ(adapter->GetBoundsRect(), TRect{});
  EXPECT_FALSE(adapter->IsModal());
  EXPECT_FALSE(adapter->IsNormal());
  // The one question with a true answer for a freed form; the other Booleans turn false.
  EXPECT_TRUE(adapter->UserCanView());
  adapter->SetBoundsRect({1, 2, 3, 4});
  adapter->Show();
  adapter->ShowAgain();
  adapter->ShowWithoutReload();
  adapter->Hide();
  // The commands on the dead adapter must not bring a form back: the screen's count stays at none.
  EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(TiFormAdapterTest, AFormOutlivingItsAdapterIsFreedWithoutIt) {
  TForm* form = MakeForm();
  // A weak reference keeps nothing alive, so it can show that the inner scope held the last strong
  // reference.
  TWeakInterface<IiFormAdapter> weak;
  {
    IPtr<IiFormAdapter> adapter = CreateAdapter(form);
    weak = adapter;
  }
  EXPECT_FALSE(weak.Alive());
  // The listener left the form's notification list with the adapter; freeing the form must not
  // reach it.
  form->Free();
}

TEST_F(TiFormAdapterTest, CreateAdapterRefusesNilAndComponentsOfNoKnownKind) {
  // Both are made without an owner, so the test frees them itself after the loop; CreateAdapter
  // takes no charge of what it refuses.
  auto* plain = Create<TComponent>(nullptr);
  auto* rectangle = Create<TRectangle>(nullptr);
  const struct {
    TComponent* Form;
    String Message;
  } cases[] = {
      {nullptr, u"CreateAdapter: nil form"},
      {plain, u"CreateAdapter: Unknown form class: TComponent"},
      {rectangle, u"CreateAdapter: Unknown form class: TRectangle"},
  };
  // The message names the runtime class, though the argument is passed as a TComponent pointer.
  for (const auto& c : cases) EXPECT_EQ(ErrorText<Exception>([&] { CreateAdapter(c.Form); }), c.Message);
  rectangle->Free();
  plain->Free();
}

}  // namespace
