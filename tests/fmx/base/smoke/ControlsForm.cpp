// A real base-form window with the framework's combo edit, grid and virtual scroll list for the
// controls test under Xvfb: 640 x 440 at (100, 80), the combo "cboFruit" (rows Apple, Banana,
// Cherry) at the top left, the edit "edtNext" below it, the grid "gridData" (three columns, 200
// rows whose cells read "<col>:<row>") at the right and below them the list "lstEvents" (50 rows,
// each a button "Event <n>", Ctrl+Delete deleting the focused one), the memo "memNotes" under the
// combo (last in the tab order), on the SDL platform with the
// foundation's and the framework's units running, as the program runs them. It talks to the test
// through its standard output: "arrow <x> <y>" (the screen centre of the combo's arrow), "cell <x>
// <y>" (of the grid's cell 1, 2), "edge <x> <y>" (of the right edge of the grid's first header
// item), "row <x> <y>" (of the list's row 1), "memo <x> <y>" (of the memo's centre), then
// "first-frame" once its first frame is on the
// screen; "open=<0|1> text=<text> value=<value> focus=<name>" after every change of those; "list
// <x> <y> <w> <h>" (the open list's screen rectangle) each time the list opens; "grid col=<c>
// row=<r> top=<first row in view> width0=<first column's width>" and "rows focused=<row> count=<row
// count> first=<first rendered row> top=<viewport top>" and "memo focus=<name> lines=<count>
// caret=<line>:<column> top=<viewport top>" after every change of those. F12 logs the line
// "zz-needle" and opens the Log Inspector, which then says "search <x> <y>" (its search box's
// centre) once and "logs shown=<shown lines> regex=<0|1> error=<0|1> focus=<name>" after every
// change of those. F11 opens the Form Inspector on this window, which then says "tree <x> <y>"
// (the screen centre of its tree's first row) once and "inspect selected=<name or class>
// highlight=<0|1>" after every change of those. On SIGUSR1 it says "layout <window>: <fault>" for
// each fault the layout check finds in the windows it shows (this one, the open list, the
// inspectors), then "layout-checked" (see LayoutReport.h). "exit" when the loop ended, by a close
// or after its lifetime.
//
// Usage: fmxbase_controls_form [lifetime in seconds, default 30]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/utils/FoundationUnits.h"
#include "base/utils/uTiLoggerDefault.h"
#include "fmx/base/FrameworkUnits.h"
#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxComboEdit.Style.h"
#include "fmx/base/uTifmxComboEdit.h"
#include "fmx/base/uTifmxFormInspector.h"
#include "fmx/base/uTifmxGrid.h"
#include "fmx/base/uTifmxListPicker.h"
#include "fmx/base/uTifmxLogInspector.h"
#include "fmx/base/uTifmxMemo.h"
#include "fmx/base/uTifmxPopupListPicker.h"
#include "fmx/base/uTifmxVirtualScrollList.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/sdl/SdlPlatform.h"
#include "platform/fmx/sdl/SdlWindow.h"
#include "platform/rtl/SysInit.h"
#include "tests/platform/fmx/smoke/LayoutReport.h"

namespace {

unsigned gLifetimeMs = 30000;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Point(fmx::TPointF p) { return std::to_string(int(p.X)) + " " + std::to_string(int(p.Y)); }

class TControlsForm : public TxfrmBase {
 public:
  using TxfrmBase::TxfrmBase;

  void PaintAndPresent() override {
    TxfrmBase::PaintAndPresent();
    auto* window = dynamic_cast<fmx::TSdlWindow*>(Handle());
    if (fReported || !window || window->Presents() == 0) return;
    fReported = true;
    auto& presentation = dynamic_cast<TifmxStyledComboEdit&>(*fCombo->Presentation());
    fmx::TControl* arrow = presentation.ArrowButton();
    Say("arrow " + Point(ClientToScreen(arrow->LocalToAbsolute(arrow->LocalRect().CenterPoint()))));
    const fmx::TRectF cell = fGrid->CellRect(1, 2);
    Say("cell " + Point(ClientToScreen(fGrid->ContentLayout()->LocalToAbsolute(cell.CenterPoint()))));
    const fmx::TControl* item = fGrid->Presentation()
                                    ? dynamic_cast<fmx::TStyledGrid&>(*fGrid->Presentation()).Header()->Items().front()
                                    : nullptr;
    if (item) Say("edge " + Point(ClientToScreen(item->LocalToAbsolute({item->Width() - 1, item->Height() / 2}))));
    if (fmx::TControl* row = fList->RenderedRow(1))
      Say("row " + Point(ClientToScreen(row->LocalToAbsolute(row->LocalRect().CenterPoint()))));
    Say("memo " + Point(ClientToScreen(fMemo->LocalToAbsolute(fMemo->LocalRect().CenterPoint()))));
    Say("first-frame");
  }

 protected:
  void DesignForm() override {
    SetName(u"frmControls");
    SetCaption(u"Lumetrix controls");
    SetPosition(fmx::TFormPosition::Designed);
    SetBounds(100, 80, 640, 440);
    SetFill(0xFFFFFFFF);
    fCombo = Create<TifmxComboEdit>(this);
    fCombo->SetName(u"cboFruit");
    fCombo->SetTextPrompt(u"Fruit");
    fCombo->SetBounds(20, 20, 200, 40);
    fCombo->iBase()->SetEditable(true);
    fCombo->iList()->LoadList(std::vector<String>{u"Cherry", u"Apple", u"Banana"});
    AddObject(fCombo);
    auto* next = Create<TifmxEdit>(this);
    next->SetName(u"edtNext");
    next->SetTextPrompt(u"Next");
    next->SetBounds(20, 200, 200, 40);
    next->iBase()->SetEditable(true);
    AddObject(next);

    fGrid = Create<TifmxGrid>(this);
    fGrid->SetName(u"gridData");
    fGrid->SetBounds(260, 20, 360, 232);
    for (const char16_t* name : {u"Name", u"Size", u"Kind"}) fGrid->AddColumn(name);
    fGrid->OnGetValue = [](TObject*, int aCol, int aRow, TValue& aValue) {
      aValue = TValue::From(IntToStr(aCol) + u":" + IntToStr(aRow));
    };
    fGrid->SetRowCount(200);
    AddObject(fGrid);

    fList = Create<TifmxVirtualScrollList>(this);
    fList->SetName(u"lstEvents");
    fList->SetTextPrompt(u"Events");
    fList->SetBounds(20, 260, 600, 160);
    fList->OnGetRow = [this](TObject*, int aIndex, String& aKind) -> fmx::TControl* {
      aKind = u"event";
      auto* row = dynamic_cast<TifmxButton*>(fList->PopRecycledRow(aKind));
      if (!row) row = Create<TifmxButton>(this);
      row->SetText(u"Event " + IntToStr(aIndex));
      return row;
    };
    fList->OnDeleteKeyPressed = [this](TObject*) { fList->DeleteRow(fList->FocusedRowIndex()); };
    fList->SetRowCount(50);
    AddObject(fList);

    fMemo = Create<TifmxMemo>(this);
    fMemo->SetName(u"memNotes");
    fMemo->SetTextPrompt(u"Notes");
    fMemo->SetBounds(20, 66, 200, 128);
    fMemo->iBase()->SetEditable(true);
    AddObject(fMemo);

    // The combo's and the grid's states, said whenever they change.
    auto* watch = Create<fmx::TTimer>(this);
    watch->SetInterval(20);
    watch->OnTimer = [this](TObject*) { SayState(); };
    auto* lifetime = Create<fmx::TTimer>(this);
    lifetime->SetInterval(gLifetimeMs);
    lifetime->OnTimer = [](TObject*) { fmx::Application->Terminate(); };
    smoke::AnswerLayoutRequests(*this);
  }

 private:
  void SayState() {
    SayComboState();
    const std::string grid = "grid col=" + std::to_string(fGrid->ColumnIndex()) +
                             " row=" + std::to_string(fGrid->Selected()) + " top=" + std::to_string(fGrid->TopRow()) +
                             " width0=" + std::to_string(int(fGrid->Columns(0)->Width()));
    if (grid != fSaidGrid) Say(fSaidGrid = grid);
    const std::string rows = "rows focused=" + std::to_string(fList->FocusedRowIndex()) +
                             " count=" + std::to_string(fList->RowCount()) +
                             " first=" + std::to_string(fList->RenderedRowRange().Low) +
                             " top=" + std::to_string(int(fList->ScrollBox()->ViewportPosition().Y));
    if (rows != fSaidRows) Say(fSaidRows = rows);
    const fmx::TControl* focused = Focused();
    const fmx::TCaretPosition caret = fMemo->CaretPosition();
    const std::string memo = "memo focus=" + (focused ? ToUtf8(focused->Name()) : std::string("none")) +
                             " lines=" + std::to_string(fMemo->Model()->LineCount()) +
                             " caret=" + std::to_string(caret.Line) + ":" + std::to_string(caret.Pos) +
                             " top=" + std::to_string(int(fMemo->ViewportPosition().Y));
    if (memo != fSaidMemo) Say(fSaidMemo = memo);
    SayInspectorState();
    SayFormInspectorState();
  }

 protected:
  void KeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) override {
    if (Key == fmx::vk::F1 + 10) {  // F11
      // Within the screen, over this window below the combo (which the test clicks on last), where
      // the mouse can reach both.
      TifmxFormInspector* inspector = TifmxFormInspector::Shared();
      inspector->SetPosition(fmx::TFormPosition::Designed);
      inspector->SetLeft(1280 - 854);
      inspector->SetTop(346);
      inspector->SetTargetForm(this);
      inspector->Show();
      Key = 0;
      return;
    }
    if (Key == fmx::vk::F12) {
      DefaultLogger().Warning(LogMaskForm, u"zz-needle in the haystack");
      // Below this window, so both stay in reach of the mouse on the test's screen.
      TifmxLogInspector* inspector = TifmxLogInspector::Shared();
      inspector->SetPosition(fmx::TFormPosition::Designed);
      inspector->SetLeft(400);
      inspector->SetTop(540);
      inspector->Show();
      Key = 0;
      return;
    }
    TxfrmBase::KeyDown(Key, KeyChar, Shift);
  }

 private:
  void SayFormInspectorState() {
    TifmxFormInspector* inspector = TifmxFormInspector::SharedIfAny();
    if (!inspector || !inspector->Visible()) return;
    if (!fSaidTree && inspector->tvObjects->Count() > 0) {
      fSaidTree = true;
      const fmx::TRectF row = inspector->tvObjects->ItemRect(inspector->tvObjects->Items(0));
      Say("tree " + Point(inspector->ClientToScreen(inspector->tvObjects->LocalToAbsolute(row.CenterPoint()))));
    }
    TObject* selected = inspector->TargetObject();
    auto* component = dynamic_cast<TComponent*>(selected);
    const std::string name = !selected                                 ? "none"
                             : component && !component->Name().empty() ? ToUtf8(component->Name())
                                                                       : ToUtf8(selected->ClassName());
    const std::string state = "inspect selected=" + name + " highlight=" + (inspector->HighlightRect() ? "1" : "0");
    if (state != fSaidInspect) Say(fSaidInspect = state);
  }

  void SayInspectorState() {
    TifmxLogInspector* inspector = TifmxLogInspector::SharedIfAny();
    if (!inspector || !inspector->Visible()) return;
    if (!fSaidSearch) {
      fSaidSearch = true;
      fmx::TControl* search = inspector->edtSearch;
      Say("search " + Point(inspector->ClientToScreen(search->LocalToAbsolute(search->LocalRect().CenterPoint()))));
    }
    const fmx::TControl* focused = inspector->Focused();
    const std::string logs = "logs shown=" + std::to_string(inspector->ShownCount()) +
                             " regex=" + (inspector->cbRegex->IsChecked() ? "1" : "0") +
                             " error=" + (inspector->SearchError().empty() ? "0" : "1") +
                             " focus=" + (focused ? ToUtf8(focused->Name()) : std::string("none"));
    if (logs != fSaidLogs) Say(fSaidLogs = logs);
  }

  void SayComboState() {
    const bool open = fCombo->GetExpandCollapseState() == 1;
    const fmx::TControl* focused = Focused();
    const std::string state = std::string("open=") + (open ? "1" : "0") + " text=" + ToUtf8(fCombo->Text()) +
                              " value=" + ToUtf8(fCombo->GetiValue()) +
                              " focus=" + (focused ? ToUtf8(focused->Name()) : std::string("none"));
    if (state == fSaid) return;
    fSaid = state;
    Say(state);
    if (!open) return;
    auto& presentation = dynamic_cast<TifmxStyledComboEdit&>(*fCombo->Presentation());
    auto* picker = dynamic_cast<TifmxListPicker*>(presentation.ListPicker());
    fmx::TCustomPopupForm* popup = picker ? picker->PopupListPicker()->PopupForm() : nullptr;
    if (!popup) return;
    const fmx::TRectF r = popup->ScreenContentRect();
    Say("list " + Point(r.TopLeft()) + " " + std::to_string(int(r.Width())) + " " + std::to_string(int(r.Height())));
  }

  TifmxComboEdit* fCombo = nullptr;
  TifmxGrid* fGrid = nullptr;
  TifmxVirtualScrollList* fList = nullptr;
  TifmxMemo* fMemo = nullptr;
  std::string fSaid, fSaidGrid, fSaidRows, fSaidMemo, fSaidLogs, fSaidInspect;
  bool fSaidSearch = false, fSaidTree = false;
  bool fReported = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) gLifetimeMs = unsigned(std::atoi(argv[1])) * 1000u;
  String whyNot;
  std::unique_ptr<fmx::TSdlPlatform> platform = fmx::TSdlPlatform::Create(whyNot);
  if (!platform) {
    std::fprintf(stderr, "%s\n", ToUtf8(whyNot).c_str());
    return 3;
  }
  fmx::SetPlatform(std::move(platform));
  TUnitList units;
  units.Add(FoundationUnits());
  units.Add(FrameworkUnits());
  units.InitializeAll();
  fmx::Application->Initialize();
  TControlsForm* form = nullptr;
  fmx::Application->CreateForm(form);
  fmx::Application->Run();
  Say("exit");
  fmx::Application.Destroy();
  units.FinalizeAll();
  fmx::SetPlatform(nullptr);
  return 0;
}
