// The base form's life: creation and destruction lines, the saved bounds restored and fitted
// into the work area (two displays at scales 1 and 1.5), the minimum size in design units, modal
// showing above a window owner (and the VCL screen's focused form across shows above VCL forms),
// closing, the editable state, the focus indicator and the INI values of the controls.
#include "fmx/base/uxfrmBase.h"

#include <gtest/gtest.h>

#include "fmx/base/uTifmxPlatformHooks.Win.h"
#include "fmx/base/uxfrmBase.Win.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysIniFiles.h"
#include "platform/rtl/SysThreads.h"
#include "platform/vcl/VclControls.h"
#include "tests/fmx/base/BaseFormTestSupport.h"
#include "tests/support/ErrorText.h"
#include "tests/support/ThreadWindows.h"

namespace fmxbase::test {
namespace {

using fmx::TDisplay;
using fmx::TRect;
using fmx::TRectF;

class BaseFormTest : public TBaseFormTest {
 protected:
  // The primary display (work area less a 40-pixel panel) and one to its right at scale 1.5.
  void TwoDisplays() {
    Headless().SetDisplays({{0, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0f},
                            {1, false, {1920, 0, 3840, 1080}, {1920, 0, 3840, 1000}, 1.5f}});
  }
  static fmx::THeadlessWindow& Window(fmx::TCommonCustomForm* aForm) {
    return *static_cast<fmx::THeadlessWindow*>(aForm->Handle());
  }
};

TEST_F(BaseFormTest, CreationAndDestructionAreLoggedWithTheNameTheFormHasThen) {
  TTestForm* form = MakeForm<TTestForm>();
  EXPECT_EQ(form->Name(), u"frmTest");
  form->Free();
  // The name comes with the design, after the creation line.
  EXPECT_EQ(LoggedTexts(), (std::vector<String>{u"Creating : TTestForm", u"Destroying frmTest: TTestForm"}));
}

TEST_F(BaseFormTest, SavedBoundsAreRestoredInsideTheWorkAreaOfTheirDisplay) {
  TwoDisplays();
  const struct {
    const char* Why;
    std::string Saved;
    TRect Expected;
    bool Found;
  } cases[] = {
      {"nothing saved: the design's size centred on the primary work area", "", {760, 370, 1160, 670}, false},
      {"saving switched off", "frmTest.X=10\r\nfrmTest.Y=10\r\nfrmTest.W=500\r\nfrmTest.H=400\r\n",
       {760, 370, 1160, 670}, false},
      {"as saved", "frmTest.SaveBounds=T\r\nfrmTest.X=100\r\nfrmTest.Y=50\r\nfrmTest.W=500\r\nfrmTest.H=400\r\n",
       {100, 50, 600, 450}, true},
      {"wider than the work area: its width at its left edge",
       "frmTest.SaveBounds=T\r\nfrmTest.X=300\r\nfrmTest.Y=50\r\nfrmTest.W=2500\r\nfrmTest.H=400\r\n",
       {0, 50, 1920, 450}, true},
      {"past the panel of the second display: pushed up into its work area",
       "frmTest.SaveBounds=T\r\nfrmTest.X=3000\r\nfrmTest.Y=800\r\nfrmTest.W=600\r\nfrmTest.H=300\r\n",
       {3000, 700, 3600, 1000}, true},
      {"on a display that is gone", "frmTest.SaveBounds=T\r\nfrmTest.X=5000\r\nfrmTest.Y=50\r\nfrmTest.W=500\r\nfrmTest.H=400\r\n",
       {760, 370, 1160, 670}, false},
      {"nonsense", "frmTest.SaveBounds=T\r\nfrmTest.X=wide\r\nfrmTest.Y=50\r\nfrmTest.W=0\r\nfrmTest.H=400\r\n",
       {760, 370, 1160, 670}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    SaveBounds(c.Saved);
    TTestForm* form = MakeForm<TTestForm>();
    EXPECT_EQ(form->Bounds(), c.Expected);
    EXPECT_EQ(form->Restored, std::vector<bool>{c.Found});
    EXPECT_EQ(form->Position(),
              c.Found ? fmx::TFormPosition::Designed : fmx::TFormPosition::OwnerFormCenter);
    form->Free();
  }
}

TEST_F(BaseFormTest, AMissingOrUnreadableSettingsFileOpensTheWindowCentred) {
  // The per-user settings folder cannot be made: a file stands where it belongs.
  const String folder = ExtractFilePath(fInstall->ProgramFile());
  ForceDirectories(ExtractFilePath(folder.substr(0, folder.size() - 1)));
  WriteFileAtomic(folder.substr(0, folder.size() - 1), "not a folder");
  uTiScreenScales_Finalize();
  TTestForm* form = MakeForm<TTestForm>();
  EXPECT_EQ(form->Bounds(), (TRect{760, 370, 1160, 670}));
  EXPECT_EQ(form->Restored, std::vector<bool>{false});
}

TEST_F(BaseFormTest, AShrinkingWorkAreaPullsTheWindowIn) {
  SaveBounds("frmTest.SaveBounds=T\r\nfrmTest.X=1400\r\nfrmTest.Y=600\r\nfrmTest.W=500\r\nfrmTest.H=400\r\n");
  TTestForm* form = MakeForm<TTestForm>();
  ASSERT_EQ(form->Bounds(), (TRect{1400, 600, 1900, 1000}));
  // A panel grows on the right: the window hook hears of the new work area.
  Headless().SetDisplays({{0, true, {0, 0, 1920, 1080}, {0, 0, 1600, 900}, 1.0f}});
  form->HandleWorkAreaChanged();
  EXPECT_EQ(form->Bounds(), (TRect{1100, 500, 1600, 900}));
}

TEST_F(BaseFormTest, TheMinimumSizeIsInDesignUnitsAtTheWindowsScale) {
  TTestForm* form = MakeForm<TTestForm>();
  EXPECT_EQ(Window(form).MinimumSize(), (fmx::TSize{200, 150}));
  Window(form).UserSetScale(1.5f);
  EXPECT_EQ(form->GetMinimumSize(), (fmx::TSize{300, 225}));
  EXPECT_EQ(Window(form).MinimumSize(), (fmx::TSize{300, 225}));
  form->SetMinimumSize({100, 100});
  EXPECT_EQ(Window(form).MinimumSize(), (fmx::TSize{150, 150}));
}

TEST_F(BaseFormTest, TheHookFollowsTheWindowAndTheBoundsSurviveANewWindow) {
  TTestForm* form = MakeForm<TTestForm>();
  const HWND first = form->Wnd();
  ASSERT_NE(HookContextOf(first), nullptr);
  const TRect bounds = form->Bounds();
  form->SetBorderStyle(fmx::TFmxFormBorderStyle::None);  // a new window
  ASSERT_NE(form->Wnd(), first);
  EXPECT_NE(HookContextOf(form->Wnd()), nullptr);
  EXPECT_EQ(form->Bounds(), bounds);
}

TEST_F(BaseFormTest, AModalFormStaysAboveItsWindowOwnerWhichTakesNoInputMeanwhile) {
  TTestForm* owner = MakeForm<TTestForm>();
  TTestForm* other = MakeForm<TTestForm>();
  owner->Show();
  other->Show();
  TTestForm* modal = TxfrmBase::CreateModal<TTestForm>(nullptr, owner);
  EXPECT_EQ(modal->WindowOwner(), owner);
  EXPECT_EQ(modal->ParentForm(), owner);
  EXPECT_EQ(GetWindow(modal->Wnd(), GW_OWNER), owner->Wnd());

  bool checked = false;
  int queries = 0;
  modal->OnCloseQuery = [&](TObject*, bool& aCanClose) {
    ++queries;
    aCanClose = false;
  };
  TThread::ForceQueue([&] {
    checked = true;
    EXPECT_TRUE(owner->DisabledByModal());
    EXPECT_TRUE(other->DisabledByModal());
    EXPECT_EQ(fmx::Screen->ActiveForm(), modal);
    owner->BringToFront();  // raises the modal form instead
    EXPECT_EQ(fmx::Screen->ActiveForm(), modal);
    // Raising the owner's window keeps the modal window above it.
    fmx::BringWinWindowToTop(owner->Wnd());
    EXPECT_EQ(ThreadWindows(), (std::vector<HWND>{modal->Wnd(), owner->Wnd(), other->Wnd()}));
    modal->Close();  // refused by the close query
    TThread::ForceQueue([&] { modal->HardCloseModal(); });
  });
  EXPECT_EQ(modal->ShowModalFromVclOrFmx(), fmx::mrCancel);
  EXPECT_TRUE(checked);
  EXPECT_EQ(queries, 1) << "the hard close is not asked";
  EXPECT_FALSE(modal->Visible());
  EXPECT_FALSE(owner->DisabledByModal());
  modal->Free();
}

// A VCL form as window owner: the modal window stays above the VCL form's window, is centred on
// it for the show, and the VCL form has the keyboard again afterwards.
TEST_F(BaseFormTest, AModalFormStaysAboveAVclWindowOwnerAndHandsTheKeyboardBack) {
  std::unique_ptr<vcl::TCustomForm, TFree> vclForm(Create<vcl::TCustomForm>(nullptr));
  vclForm->SetBounds(100, 100, 600, 400);
  vclForm->Show();
  ASSERT_TRUE(vclForm->Active());
  TTestForm* modal = TxfrmBase::CreateModal<TTestForm>(nullptr, vclForm.get());
  EXPECT_EQ(modal->WindowOwner(), vclForm.get());
  ASSERT_NE(modal->ParentForm(), nullptr);
  EXPECT_EQ(modal->ParentForm(), TifmxVclFormAdapter::AdapterForForm(vclForm.get()));
  EXPECT_EQ(GetWindow(modal->Wnd(), GW_OWNER), vclForm->Handle());

  modal->SetBounds(0, 0, 200, 100);
  modal->SetPosition(fmx::TFormPosition::OwnerFormCenter);
  bool checked = false;
  TThread::ForceQueue([&] {
    checked = true;
    EXPECT_EQ(fmx::Screen->ActiveForm(), modal);
    EXPECT_FALSE(vclForm->Active());
    EXPECT_EQ(vcl::Screen().FocusedForm(), nullptr);
    EXPECT_EQ(modal->Bounds(), (TRect{300, 250, 500, 350})) << "centred on the VCL form";
    EXPECT_EQ(modal->Position(), fmx::TFormPosition::Designed);
    EXPECT_EQ(ThreadWindows().front(), modal->Wnd());
    modal->SetModalResult(fmx::mrOk);
  });
  EXPECT_EQ(modal->ShowModalFromVclOrFmx(), fmx::mrOk);
  EXPECT_TRUE(checked);
  EXPECT_EQ(modal->Position(), fmx::TFormPosition::OwnerFormCenter) << "put back";
  EXPECT_TRUE(vclForm->Active());
  EXPECT_EQ(vcl::Screen().FocusedForm(), vclForm.get());

  // Owned by the VCL form, with no window owner of its own: the owner is the VCL form.
  TTestForm* owned = TxfrmBase::CreateModal<TTestForm>(nullptr, nullptr);
  vclForm->InsertComponent(owned);
  TThread::ForceQueue([&] { owned->SetModalResult(fmx::mrCancel); });
  EXPECT_EQ(owned->ShowModalFromVclOrFmx(), fmx::mrCancel);
  EXPECT_TRUE(vclForm->Active());
  modal->Free();
}

// The VCL forms below are never shown, so no window of theirs takes the keyboard back: what the
// VCL screen's focused form is afterwards is what the modal show restored.
class VclFocusedFormTest : public BaseFormTest {
 protected:
  void SetUp() override {
    BaseFormTest::SetUp();
    fVclForm.reset(Create<vcl::TCustomForm>(nullptr));
    fVclForm->SetBounds(100, 100, 600, 400);
    Screen().SaveFocusedList().clear();
    Screen().SetFocusedForm(fVclForm.get());
  }
  void TearDown() override {
    Screen().SaveFocusedList().clear();
    fVclForm.reset();
    BaseFormTest::TearDown();
  }
  static vcl::TScreen& Screen() { return vcl::Screen(); }
  static std::vector<vcl::TCustomForm*> Saved() { return Screen().SaveFocusedList(); }

  std::unique_ptr<vcl::TCustomForm, TFree> fVclForm;
};

TEST_F(VclFocusedFormTest, TheFocusedVclFormIsPutAsideForTheShowAndBackAfterItHoweverItEnds) {
  const struct {
    const char* Why;
    bool Raises;
  } cases[] = {{"closed with a result", false}, {"the show raises", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    TTestForm* modal = MakeForm<TTestForm>();
    modal->SetBounds(0, 0, 200, 100);
    modal->SetPosition(fmx::TFormPosition::OwnerFormCenter);
    bool checked = false;
    auto during = [&] {
      checked = true;
      EXPECT_EQ(Screen().FocusedForm(), nullptr);
      EXPECT_EQ(Saved(), std::vector<vcl::TCustomForm*>{fVclForm.get()});
      EXPECT_EQ(modal->Bounds(), (TRect{300, 250, 500, 350})) << "no owner given: centred on the focused VCL form";
    };
    if (c.Raises) {
      modal->OnShow = [&](TObject*) {
        during();
        throw Exception(u"no show");
      };
      EXPECT_EQ(ErrorText<Exception>([&] { ShowFormModalAboveVcl(modal, nullptr); }), u"no show");
    } else {
      TThread::ForceQueue([&] {
        during();
        modal->SetModalResult(fmx::mrOk);
      });
      EXPECT_EQ(ShowFormModalAboveVcl(modal, nullptr), fmx::mrOk);
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(Screen().FocusedForm(), fVclForm.get());
    EXPECT_TRUE(Saved().empty());
    EXPECT_EQ(modal->Position(), fmx::TFormPosition::OwnerFormCenter);
    modal->Free();
  }
}

// A VCL form that took the keyboard while the outer show ran is the inner show's; each show
// takes back its own entry, also when that form is freed during the inner show.
TEST_F(VclFocusedFormTest, NestedShowsEachRestoreTheirOwnFocusedForm) {
  for (const bool freed : {false, true}) {
    SCOPED_TRACE(freed ? "the inner show's focused form freed meanwhile" : "nested");
    auto* inner = Create<vcl::TCustomForm>(nullptr);
    const TWeak<vcl::TCustomForm> innerAlive(inner);
    TTestForm* outerModal = MakeForm<TTestForm>();
    TTestForm* innerModal = MakeForm<TTestForm>();
    bool checked = false;
    TThread::ForceQueue([&] {
      Screen().SetFocusedForm(inner);
      TThread::ForceQueue([&] {
        checked = true;
        EXPECT_EQ(Screen().FocusedForm(), nullptr);
        EXPECT_EQ(Saved(), (std::vector<vcl::TCustomForm*>{inner, fVclForm.get()}));
        if (freed) {
          inner->Free();
          EXPECT_EQ(Saved(), (std::vector<vcl::TCustomForm*>{nullptr, fVclForm.get()}));
        }
        innerModal->SetModalResult(fmx::mrOk);
      });
      EXPECT_EQ(ShowFormModalAboveVcl(innerModal, nullptr), fmx::mrOk);
      EXPECT_EQ(Screen().FocusedForm(), innerAlive.Get());
      EXPECT_EQ(Saved(), std::vector<vcl::TCustomForm*>{fVclForm.get()});
      outerModal->SetModalResult(fmx::mrCancel);
    });
    EXPECT_EQ(ShowFormModalAboveVcl(outerModal, nullptr), fmx::mrCancel);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Screen().FocusedForm(), fVclForm.get());
    EXPECT_TRUE(Saved().empty());
    if (vcl::TCustomForm* f = innerAlive.Get()) f->Free();
    innerModal->Free();
    outerModal->Free();
  }
}

TEST_F(BaseFormTest, TheWindowOwnerDefaultsToTheOwnerAndMustBeAForm) {
  TTestForm* owner = MakeForm<TTestForm>();
  TTestForm* modal = TxfrmBase::CreateModal<TTestForm>(owner, nullptr);
  EXPECT_EQ(modal->WindowOwner(), owner);
  EXPECT_EQ(modal->ParentForm(), owner);

  std::unique_ptr<TComponent, TFree> notAForm(Create<TComponent>(nullptr));
  EXPECT_EQ(ErrorText<EiDebugException>([&] { TxfrmBase::CreateModal<TTestForm>(nullptr, notAForm.get()); }),
            u": TTestForm was created with CreateModal, but its window owner's class TComponent is not a form class");
}

TEST_F(BaseFormTest, CloseAsksTheCloseQueryAndHides) {
  TTestForm* form = MakeForm<TTestForm>();
  form->Show();
  bool allow = false;
  form->OnCloseQuery = [&](TObject*, bool& aCanClose) { aCanClose = allow; };
  form->Close();
  EXPECT_TRUE(form->Visible());
  allow = true;
  form->Close();
  EXPECT_FALSE(form->Visible());
}

TEST_F(BaseFormTest, TheFormEndsItsCreationReadOnlyAndFocusesItsFirstControlOnEveryChange) {
  TTestForm* form = MakeForm<TTestForm>();
  EXPECT_FALSE(form->Editable());
  EXPECT_FALSE(form->Modified());
  EXPECT_EQ(form->EditableChanges, 1) << "editable during the constructor, read-only at its end";
  form->Show();
  form->SetFirstControl(form->Fields[2]);
  form->SetModified(true);
  form->SetEditable(true);
  EXPECT_FALSE(form->Modified()) << "becoming editable starts afresh";
  EXPECT_EQ(form->Focused(), form->Fields[2]);
  form->Fields[3]->SetFocus();
  form->SetEditable(true);  // no change, nothing happens
  EXPECT_EQ(form->EditableChanges, 2);
  EXPECT_EQ(form->Focused(), form->Fields[3]);
  form->SetEditable(false);
  EXPECT_EQ(form->EditableChanges, 3);
  EXPECT_EQ(form->Focused(), form->Fields[2]);
}

// --- Focus indicator -----------------------------------------------------------------------------

class FocusIndicatorTest : public BaseFormTest {
 protected:
  void SetUp() override {
    BaseFormTest::SetUp();
    ShowFocusIndicator = true;
  }
  void TearDown() override {
    ShowFocusIndicator = false;
    BaseFormTest::TearDown();
  }
  // The field's rectangle grown by twice the indicator's thickness on every side.
  static TRectF Around(fmx::TControl* aControl) {
    TRectF r = aControl->AbsoluteRect();
    r.Inflate(4, 4);
    return r;
  }
};

TEST_F(FocusIndicatorTest, TheIndicatorFollowsTheFocusedControl) {
  TTestForm* form = MakeForm<TTestForm>();
  form->Show();
  fmx::TUiDriver ui(*form);
  fmx::TRectangle* indicator = form->FocusIndicator();
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(indicator->Parent(), form->OverlayLayout());
  EXPECT_FALSE(indicator->Visible());

  form->Fields[0]->SetFocus();
  ui.Settle();
  EXPECT_TRUE(indicator->Visible());
  EXPECT_EQ(indicator->BoundsRect(), Around(form->Fields[0])) << "the first place is taken at once";

  form->Fields[1]->SetFocus();
  ui.Advance(fmx::TUiDriver::FrameMs);
  const TRectF between = indicator->BoundsRect();
  EXPECT_GT(between.Left, Around(form->Fields[0]).Left);
  EXPECT_LT(between.Left, Around(form->Fields[1]).Left) << "it moves there";
  ui.Settle();
  EXPECT_EQ(indicator->BoundsRect(), Around(form->Fields[1]));

  // A field that shows its focus only while editable, in a field that is not.
  form->Fields[2]->FieldEditable = false;
  form->Fields[2]->SetFocus();
  ui.Settle();
  EXPECT_FALSE(indicator->Visible());
  form->Fields[3]->ShowFocus = sfAlways;
  form->Fields[3]->FieldEditable = false;
  form->Fields[3]->SetFocus();
  ui.Settle();
  EXPECT_TRUE(indicator->Visible());
  EXPECT_EQ(indicator->BoundsRect(), Around(form->Fields[3]));
  form->Fields[4]->ShowFocus = sfNever;
  form->Fields[4]->SetFocus();
  ui.Settle();
  EXPECT_FALSE(indicator->Visible());

  ShowFocusIndicator = false;
  form->Fields[0]->SetFocus();
  ui.Settle();
  EXPECT_FALSE(indicator->Visible());
}

TEST_F(FocusIndicatorTest, AMoveQueuedForAFormFreedMeanwhileDoesNothing) {
  TTestForm* form = MakeForm<TTestForm>();
  form->Show();
  form->Fields[0]->SetFocus();  // queues the move
  form->Free();
  RunQueued();  // under the address sanitizer a freed form would be caught here
  SUCCEED();
}

// --- INI values of the controls ------------------------------------------------------------------

// A field that keeps its value under [Fields] <name> of an INI file.
class TIniField : public fmx::TRectangle, public IqarnIni {
 public:
  using TRectangle::TRectangle;
  String File, Value;
  std::vector<TCustomIniFile*> Seen;

  void LoadFromIni(TCustomIniFile* aIni) override {
    Seen.push_back(aIni);
    Value = aIni->ReadString(u"Fields", Name(), u"?");
  }
  void SaveToIni(TCustomIniFile* aIni) override {
    Seen.push_back(aIni);
    aIni->WriteString(u"Fields", Name(), Value);
  }
  String GetIniFileName() override { return File; }
  void SetIniFileName(const String& aValue) override { File = aValue; }
  String GetIniSection() override { return u"Fields"; }
  void SetIniSection(const String&) override {}
  String GetIniKey() override { return Name(); }
  void SetIniKey(const String&) override {}
  String GetIniDefault() override { return u"?"; }
  void SetIniDefault(const String&) override {}
  TqarnExtraInfo* GetExtraInfo() override { return nullptr; }
  void SetExtraInfo(TqarnExtraInfo*) override {}
};

// Three fields in two files, one of them inside a layout, and one without a file.
class TIniForm : public TxfrmBase {
 public:
  explicit TIniForm(TComponent* aOwner) : TxfrmBase(aOwner) { FSaveAndLoadControlsToIni = true; }
  TIniField *A = nullptr, *B = nullptr, *Inner = nullptr, *None = nullptr;

 protected:
  void DesignForm() override {
    SetName(u"frmIni");
    A = Field(this, u"A", u"One.ini");
    B = Field(this, u"B", u"Two.ini");
    None = Field(this, u"None", u"");
    auto* layout = Create<fmx::TLayout>(this);
    layout->SetParent(this);
    Inner = Field(layout, u"Inner", u"One.ini");
  }

 private:
  TIniField* Field(fmx::TFmxObject* aParent, const String& aName, const String& aFile) {
    auto* field = Create<TIniField>(this);
    field->SetName(aName);
    field->SetParent(aParent);
    field->File = aFile;
    return field;
  }
};

TEST_F(BaseFormTest, ControlsLoadTheirIniValuesAtCreationAndSaveThemAtDestruction) {
  const String bin = ExeFolder;
  WriteFileAtomic(bin + u"One.ini", "[Fields]\r\nA=a1\r\nInner=i1\r\n");
  TIniForm* form = MakeForm<TIniForm>();
  EXPECT_EQ(form->A->Value, u"a1");
  EXPECT_EQ(form->Inner->Value, u"i1");
  EXPECT_EQ(form->B->Value, u"?");
  EXPECT_TRUE(form->None->Seen.empty()) << "a control that names no file is skipped";
  // One INI object per file among the children of one parent; the layout's children have theirs.
  EXPECT_NE(form->A->Seen.at(0), form->B->Seen.at(0));
  EXPECT_NE(form->A->Seen.at(0), form->Inner->Seen.at(0));

  form->A->Value = u"a2";
  form->B->Value = u"b2";
  form->Free();
  EXPECT_EQ(TIniFile(bin + u"One.ini").ReadString(u"Fields", u"A", u""), u"a2");
  EXPECT_EQ(TIniFile(bin + u"One.ini").ReadString(u"Fields", u"Inner", u""), u"i1");
  EXPECT_EQ(TIniFile(bin + u"Two.ini").ReadString(u"Fields", u"B", u""), u"b2");
}

}  // namespace
}  // namespace fmxbase::test
