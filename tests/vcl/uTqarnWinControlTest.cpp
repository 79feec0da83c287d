#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "platform/db/DBMemDataSet.h"
#include "platform/rtl/SysActions.h"
#include "vcl/uTqarnWinControl.h"

namespace {

const vcl::TColor kWinOuter = vcl::ColorToRGB(vcl::clBtnFace);
const vcl::TColor kWinShadow = vcl::ColorToRGB(vcl::clBtnShadow);
constexpr vcl::TColor kWinHookMark = vcl::clFuchsia;

// A control that keeps its value as its text, as the edits above this class do, and lets the
// tests see what reaches the window and the default handling.
class TProbeWinControl : public TqarnWinControl {
 public:
  using TqarnWinControl::TqarnWinControl;
  ~TProbeWinControl() override {
    // A descendant's destructor that clears its text reports a change; nobody is told any more.
    if (ChangeOnDestroy) DoChange();
  }

  String GetiValue() override { return Text(); }
  void SetiValue(const String& aValue) override { SetText(aValue); }

  void Change() { DoChange(); }
  void SetProbeReadOnly(bool aValue) { SetReadOnly(aValue); }
  bool ProbeReadOnly() const { return TqarnWinControl::ReadOnly(); }

  void WndProc(vcl::TMessage& message) override {
    if (message.Msg == WM_NCPAINT) ++NcPaints;
    if (message.Msg == EM_SETREADONLY) ReadOnlySent.push_back(int(message.WParam));
    TqarnWinControl::WndProc(message);
  }
  void DefaultHandler(vcl::TMessage& message) override {
    if (message.Msg == WM_CHAR) CharsToDefault += Char(message.WParam);
    TqarnWinControl::DefaultHandler(message);
  }

  int NcPaints = 0;
  std::vector<int> ReadOnlySent;
  String CharsToDefault;
  int DataUpdates = 0;
  bool ChangeOnDestroy = false;
  bool HookSawCustomPaint = false;
  int HookLockCount = 0;

 protected:
  void UpdateData() override { ++DataUpdates; }
  void PaintHook(vcl::TCanvas& aCanvas) override {
    HookSawCustomPaint = ControlState().Contains(vcl::csCustomPaint);
    HookLockCount = Canvas().LockCount();
    aCanvas.Brush.Color = kWinHookMark;
    aCanvas.FillRect(vcl::Rect(0, 0, 1, 1));
  }
};

// Saves the appearance globals and puts them back; a form 60 x 40 with two probes, the first at
// (10, 10) sized 40 x 20.
class WinControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fIndicator = ShowFocusIndicator;
    fField = FocusedFieldColor;
    fBorder = FocusedBorderColor;
    ShowFocusIndicator = false;
    FocusedFieldColor = 0;
    FocusedBorderColor = 0;
    form = Create<vcl::TCustomForm>(nullptr);
    form->SetBounds(0, 0, 60, 40);
    probe = AddProbe(10, 10, 40, 20);
    other = AddProbe(10, 32, 40, 8);
  }
  void TearDown() override {
    form->Free();
    ShowFocusIndicator = fIndicator;
    FocusedFieldColor = fField;
    FocusedBorderColor = fBorder;
  }

  TProbeWinControl* AddProbe(int left, int top, int width, int height) {
    auto* c = Create<TProbeWinControl>(form);
    c->SetParent(form);
    c->SetBounds(left, top, width, height);
    c->SetTabStop(true);
    return c;
  }

  vcl::TCustomForm* form = nullptr;
  TProbeWinControl* probe = nullptr;
  TProbeWinControl* other = nullptr;

 private:
  bool fIndicator = false;
  vcl::TColor fField = 0, fBorder = 0;
};

TEST_F(WinControlTest, NewControlSettingsAndInterfaces) {
  EXPECT_TRUE(probe->Shadow());
  EXPECT_EQ(probe->iBorderStyle(), bsShadow);
  EXPECT_TRUE(probe->ControlStyle().Contains(vcl::csReplicatable));
  EXPECT_FALSE(probe->ControlStyle().Contains(vcl::csSetCaption));
  EXPECT_EQ(probe->ScaleX(), 1);
  EXPECT_EQ(probe->ScaleY(), 1);
  EXPECT_FALSE(probe->iFocused());
  EXPECT_FALSE(probe->iMouseOver());
  EXPECT_FALSE(probe->iEditAsLabel());
  EXPECT_EQ(probe->iColorBorderEditable(), 0u);
  EXPECT_EQ(probe->iColorBorderNotEditable(), vcl::clNavy);
  EXPECT_EQ(probe->iColorBorderFocused(), vcl::clRed);
  EXPECT_EQ(probe->iColorBackgroundEditable(), vcl::clWindow);
  EXPECT_EQ(probe->iColorBackGroundNotEditable(), vcl::clBtnFace);

  // The editing state is reached through the interfaces without knowing the class.
  IPtr<IqarnGetiBase> getBase;
  ASSERT_TRUE(Supports<IqarnGetiBase>(probe, getBase));
  EXPECT_EQ(getBase->GetiBase(), probe->iBase());
  IPtr<IqarnBase> base;
  ASSERT_TRUE(Supports<IqarnBase>(probe, base));
  base->SetEditable(true);
  EXPECT_TRUE(probe->iBase()->GetEditable());
  IPtr<IqarnValue> value;
  ASSERT_TRUE(Supports<IqarnValue>(probe, value));
  value->SetiValue(u"42");
  EXPECT_EQ(probe->GetiValue(), u"42");

  // The published border style streams by name.
  EXPECT_EQ(GetEnumProp(probe, u"iBorderStyle"), u"bsShadow");
  SetEnumProp(probe, u"iBorderStyle", u"bsInvisible");
  EXPECT_EQ(probe->iBorderStyle(), bsInvisible);
  EXPECT_EQ(GetObjectProp(probe, u"iBase"), probe->iBase());
  // Anchors stream as the set's ordinal value: left and top for a new control.
  EXPECT_EQ(GetOrdProp(probe, u"Anchors"), (vcl::TAnchors{vcl::akLeft, vcl::akTop}.Value()));
  SetOrdProp(probe, u"Anchors", vcl::TAnchors{vcl::akRight}.Value());
  EXPECT_EQ(probe->Anchors(), vcl::TAnchors{vcl::akRight});

  // The base class itself keeps no value.
  auto* plain = Create<TqarnWinControl>(form);
  plain->SetiValue(u"x");
  EXPECT_EQ(plain->GetiValue(), u"");
}

struct EscapeCase {
  std::string Name;
  vcl::TShiftState Shift;
  String Value;
  vcl::Word KeySeen;
};

TEST_F(WinControlTest, EscapeRestoresTheValueCapturedAtEnter) {
  const std::vector<EscapeCase> cases = {
      {"plain Escape restores and goes on as End", {}, u"abc", VK_END},
      {"Shift+Escape leaves the value", {vcl::ssShift}, u"xyz", VK_ESCAPE},
      {"Ctrl+Escape leaves the value", {vcl::ssCtrl}, u"xyz", VK_ESCAPE},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    probe->iBase()->SetEditable(true);
    probe->SetiValue(u"abc");
    form->SetActiveControl(probe);
    EXPECT_EQ(probe->GetiInitialValue(), u"abc");
    EXPECT_TRUE(probe->iFocused());
    probe->SetiValue(u"xyz");
    vcl::Word seen = 0;
    probe->OnKeyDown = [&](TObject*, vcl::Word& key, vcl::TShiftState) { seen = key; };
    form->KeyDownAt(VK_ESCAPE, c.Shift);
    EXPECT_EQ(probe->GetiValue(), c.Value);
    EXPECT_EQ(seen, c.KeySeen);
    form->SetActiveControl(other);
  }
}

struct ExitCase {
  std::string Name;
  bool Editable;
  bool FocusedAfter;
  int Updates;
  int AfterExits;
};

TEST_F(WinControlTest, LeavingWritesTheDataOfAnEditableControlOnly) {
  const std::vector<ExitCase> cases = {
      {"editable: data written, after-exit runs, focus flag off", true, false, 1, 1},
      {"not editable: nothing runs and the focus flag stays", false, true, 0, 0},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* p = AddProbe(0, 0, 10, 10);
    p->iBase()->SetEditable(c.Editable);
    int afterExits = 0;
    p->iDoAfterExit = [&](TObject* sender) {
      EXPECT_EQ(sender, p);
      EXPECT_EQ(p->DataUpdates, 1) << "the data is written before iDoAfterExit";
      ++afterExits;
    };
    form->SetActiveControl(p);
    ASSERT_TRUE(p->iFocused());
    form->SetActiveControl(other);
    EXPECT_EQ(p->iFocused(), c.FocusedAfter);
    EXPECT_EQ(p->DataUpdates, c.Updates);
    EXPECT_EQ(afterExits, c.AfterExits);
  }
}

TEST_F(WinControlTest, KeysTheControlWantsAndTheCharactersItSwallows) {
  EXPECT_EQ(probe->Perform(WM_GETDLGCODE) & 0x83, 0x83);
  probe->iBase()->SetEditable(true);
  form->SetActiveControl(probe);
  // Tab is wanted, so it stays here instead of moving the focus.
  form->KeyDownAt(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), probe);
  form->KeyDownAt(VK_RETURN);
  form->Type(u"a\tb\rc");
  EXPECT_EQ(probe->CharsToDefault, u"abc");
}

struct StyleCase {
  std::string Name;
  TiBorderStyle Start;
  enum { kShadowOff, kShadowOn, kStyleShadow, kStyleInvisible } Action;
  TiBorderStyle Style;
  bool Shadow;
};

TEST_F(WinControlTest, ShadowAndBorderStyleFollowEachOther) {
  const std::vector<StyleCase> cases = {
      {"Shadow off on bsShadow gives bsSimple", bsShadow, StyleCase::kShadowOff, bsSimple, false},
      {"Shadow off leaves bsInvisible", bsInvisible, StyleCase::kShadowOff, bsInvisible, false},
      {"Shadow on from bsSimple", bsSimple, StyleCase::kShadowOn, bsShadow, true},
      {"Shadow on from bsInvisible", bsInvisible, StyleCase::kShadowOn, bsShadow, true},
      {"style bsShadow turns Shadow on", bsSimple, StyleCase::kStyleShadow, bsShadow, true},
      {"style bsInvisible turns Shadow off", bsShadow, StyleCase::kStyleInvisible, bsInvisible, false},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    probe->SetiBorderStyle(c.Start);
    switch (c.Action) {
      case StyleCase::kShadowOff:
        probe->SetShadow(false);
        break;
      case StyleCase::kShadowOn:
        probe->SetShadow(true);
        break;
      case StyleCase::kStyleShadow:
        probe->SetiBorderStyle(bsShadow);
        break;
      case StyleCase::kStyleInvisible:
        probe->SetiBorderStyle(bsInvisible);
        break;
    }
    EXPECT_EQ(probe->iBorderStyle(), c.Style);
    EXPECT_EQ(probe->Shadow(), c.Shadow);
  }
  // A new style recomputes the frame of a parented control at once.
  probe->SetiBorderStyle(bsShadow);
  EXPECT_EQ(probe->ClientInsets(), vcl::Rect(2, 2, 5, 5));
  probe->SetiBorderStyle(bsInvisible);
  EXPECT_EQ(probe->ClientInsets(), vcl::Rect(2, 2, 2, 2));
}

struct InsetCase {
  std::string Name;
  TiBorderStyle Style;
  bool Editable;
  int M, D;
  vcl::TRect Insets;
};

TEST_F(WinControlTest, NonClientInsets) {
  const std::vector<InsetCase> cases = {
      {"shadow, editable", bsShadow, true, 1, 1, vcl::Rect(2, 2, 5, 5)},
      {"shadow, not editable", bsShadow, false, 1, 1, vcl::Rect(2, 2, 5, 5)},
      {"simple, editable", bsSimple, true, 1, 1, vcl::Rect(2, 2, 2, 2)},
      {"simple, not editable keeps the shadow area", bsSimple, false, 1, 1, vcl::Rect(2, 2, 5, 5)},
      {"invisible, not editable", bsInvisible, false, 1, 1, vcl::Rect(2, 2, 2, 2)},
      {"scale 3:2, 7.5 rounds to 8", bsShadow, true, 3, 2, vcl::Rect(2, 2, 8, 8)},
      {"scale 13:10, 6.5 rounds to even 6", bsShadow, true, 13, 10, vcl::Rect(2, 2, 6, 6)},
      {"scale 2:1 doubles the right and bottom only", bsShadow, true, 2, 1, vcl::Rect(2, 2, 10, 10)},
      {"scale does not touch the invisible frame", bsInvisible, true, 2, 1, vcl::Rect(2, 2, 2, 2)},
  };
  for (const InsetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* p = AddProbe(0, 0, 40, 20);
    p->iBase()->SetEditable(c.Editable);
    p->SetiBorderStyle(c.Style);
    p->ScaleBy(c.M, c.D);
    p->SetWindowPos(0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(p->ClientInsets(), c.Insets);
  }
}

TEST_F(WinControlTest, ScaleAccumulatesAndCancelsOut) {
  probe->ScaleBy(2, 1);
  EXPECT_EQ(probe->ScaleX(), 2);
  EXPECT_EQ(probe->ScaleY(), 1);
  probe->ScaleBy(1, 2);
  EXPECT_EQ(probe->ScaleX(), 1);
  EXPECT_EQ(probe->ScaleY(), 1);
  probe->ScaleBy(3, 2);
  probe->ScaleBy(4, 3);
  EXPECT_EQ(probe->ScaleX(), 2);
  EXPECT_EQ(probe->ScaleY(), 1);
  // Scaling the form scales the controls on it.
  form->ScaleBy(1, 2);
  EXPECT_EQ(probe->ScaleX(), 1);
  EXPECT_EQ(probe->ScaleY(), 1);
}

struct FramePixel {
  int X, Y;
  vcl::TColor Color;
};

struct FrameCase {
  std::string Name;
  TiBorderStyle Style;
  bool Editable, Focused, Hovered, Warning, EditAsLabel, Indicator;
  vcl::TColor FieldColor;  // FocusedFieldColor
  std::vector<FramePixel> Pixels;
  vcl::TColor Client;  // what the client area is erased with
};

TEST_F(WinControlTest, FramePictureFollowsTheState) {
  const vcl::TColor white = vcl::clWhite, black = vcl::clBlack, red = vcl::clRed;
  const std::vector<FrameCase> cases = {
      {"shadow, editable",
       bsShadow,
       true,
       false,
       false,
       false,
       false,
       false,
       0,
       {{0, 0, kWinOuter}, {1, 8, white}, {8, 1, white}, {20, 15, black}, {35, 8, black}, {36, 8, kWinShadow}},
       white},
      {"shadow, hovered: one more edge line",
       bsShadow,
       true,
       false,
       true,
       false,
       false,
       false,
       0,
       {{35, 8, black}, {36, 8, black}, {20, 16, black}},
       white},
      {"shadow, focused: the edge in red, the field in white",
       bsShadow,
       true,
       true,
       false,
       false,
       false,
       false,
       0,
       {{35, 8, red}, {20, 15, red}, {1, 8, white}},
       white},
      {"shadow, focused with a field colour",
       bsShadow,
       true,
       true,
       false,
       false,
       false,
       false,
       vcl::clYellow,
       {{35, 8, red}},
       vcl::clYellow},
      {"shadow, empty warning",
       bsShadow,
       true,
       false,
       false,
       true,
       false,
       false,
       0,
       {{1, 8, 0x995400}, {8, 1, 0x995400}, {35, 8, black}},
       0xF7E4CC},
      {"shadow, focused with the focus indicator: the simple painter's red frames",
       bsShadow,
       true,
       true,
       false,
       false,
       false,
       true,
       0,
       {{0, 8, red}, {1, 8, black}, {36, 8, red}, {20, 18, kWinOuter}},
       white},
      {"not editable: navy frame, the parent's colour",
       bsShadow,
       false,
       false,
       false,
       false,
       false,
       false,
       0,
       {{0, 8, vcl::clNavy}, {36, 8, vcl::clNavy}, {20, 0, vcl::clNavy}, {38, 8, kWinOuter}},
       kWinOuter},
      {"not editable, as a label: no frame",
       bsShadow,
       false,
       false,
       false,
       false,
       true,
       false,
       0,
       {{0, 8, kWinOuter}, {36, 8, kWinOuter}},
       kWinOuter},
      {"simple, editable",
       bsSimple,
       true,
       false,
       false,
       false,
       false,
       false,
       0,
       {{0, 8, 0xACA893}, {1, 8, white}, {20, 19, 0x383838}, {39, 8, 0x383838}},
       white},
      {"simple, focused: red underline", bsSimple, true, true, false, false, false, false, 0, {{20, 18, red}}, white},
      {"invisible, editable",
       bsInvisible,
       true,
       false,
       false,
       false,
       false,
       false,
       0,
       {{0, 8, 0xE0E0E0}, {1, 8, white}},
       white},
      {"invisible, focused: red frame one pixel up and left",
       bsInvisible,
       true,
       true,
       false,
       false,
       false,
       false,
       0,
       {{38, 8, red}, {20, 18, red}},
       white},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* p = AddProbe(10, 10, 40, 20);
    other->SetVisible(false);
    probe->SetVisible(false);
    p->iBase()->SetEditable(c.Editable);
    p->SetiBorderStyle(c.Style);
    p->SetiFocused(c.Focused);
    p->SetiMouseOver(c.Hovered);
    p->SetiEmptyWarnBorder(c.Warning);
    p->SetiEditAsLabel(c.EditAsLabel);
    ShowFocusIndicator = c.Indicator;
    FocusedFieldColor = c.FieldColor;
    FocusedBorderColor = 0;
    vcl::TBitmapCanvas bitmap(60, 40);
    form->PaintToBitmap(bitmap);
    for (const FramePixel& px : c.Pixels)
      EXPECT_EQ(bitmap.Pixel(10 + px.X, 10 + px.Y), px.Color) << "pixel (" << px.X << ", " << px.Y << ")";
    EXPECT_EQ(bitmap.Pixel(30, 20), c.Client);
    // Painting reads the appearance globals and never writes them.
    EXPECT_EQ(FocusedBorderColor, 0u);
    EXPECT_EQ(FocusedFieldColor, c.FieldColor);
    p->Free();
  }
}

TEST_F(WinControlTest, ClientPaintingRunsTheHookOnTheLockedCanvas) {
  other->SetVisible(false);
  vcl::TBitmapCanvas bitmap(60, 40);
  form->PaintToBitmap(bitmap);
  // The hook marks the client's (0, 0), which lies inside the 2-pixel left and top frame.
  EXPECT_EQ(bitmap.Pixel(12, 12), kWinHookMark);
  EXPECT_NE(bitmap.Pixel(13, 12), kWinHookMark);
  EXPECT_TRUE(probe->HookSawCustomPaint);
  EXPECT_EQ(probe->HookLockCount, 1);
  EXPECT_FALSE(probe->ControlState().Contains(vcl::csCustomPaint));
}

TEST_F(WinControlTest, FocusAndHoverRepaintTheFrame) {
  probe->NcPaints = 0;
  probe->SetiMouseOver(true);
  EXPECT_EQ(probe->NcPaints, 1);
  probe->SetiMouseOver(true);
  EXPECT_EQ(probe->NcPaints, 1) << "no change, no painting";
  probe->SetiFocused(true);
  EXPECT_EQ(probe->NcPaints, 2);
  probe->SetiMouseOver(false);
  EXPECT_EQ(probe->NcPaints, 2) << "the hover change of a focused control is not painted";
  EXPECT_FALSE(probe->iMouseOver());

  // The mouse entering and leaving sets the hover flag.
  probe->SetiFocused(false);
  form->MouseMoveAt(20, 15);
  EXPECT_TRUE(probe->iMouseOver());
  form->MouseMoveAt(55, 5);
  EXPECT_FALSE(probe->iMouseOver());
}

TEST_F(WinControlTest, EditableChangeSetsTheColourAndTheFrame) {
  probe->SetiBorderStyle(bsSimple);
  probe->HandleNeeded();
  EXPECT_EQ(probe->ClientInsets(), vcl::Rect(2, 2, 5, 5));
  probe->SetiEmptyWarnBorder(true);
  probe->iBase()->SetEditable(true);
  EXPECT_FALSE(probe->iEmptyWarnBorder());
  EXPECT_EQ(probe->Color(), vcl::clWindow);
  EXPECT_FALSE(probe->ParentColor());
  EXPECT_EQ(probe->ClientInsets(), vcl::Rect(2, 2, 2, 2)) << "the frame was recomputed";
  probe->iBase()->SetEditable(false);
  EXPECT_TRUE(probe->ParentColor());
  EXPECT_EQ(probe->Color(), vcl::clBtnFace);
  EXPECT_EQ(probe->ClientInsets(), vcl::Rect(2, 2, 5, 5));
}

TEST_F(WinControlTest, ChangeNotificationClearsTheWarningAndSkipsDestruction) {
  int changes = 0;
  probe->iOnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, probe);
    ++changes;
  };
  probe->SetiEmptyWarnBorder(true);
  probe->Change();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(probe->iEmptyWarnBorder());
  probe->ChangeOnDestroy = true;
  probe->Free();
  probe = nullptr;
  EXPECT_EQ(changes, 1);
}

TEST_F(WinControlTest, ReadOnlyReachesTheWindowOnlyWhenThereIsOne) {
  auto* p = Create<TProbeWinControl>(form);
  p->SetProbeReadOnly(true);
  EXPECT_TRUE(p->ProbeReadOnly());
  EXPECT_TRUE(p->ReadOnlySent.empty());
  p->SetParent(form);
  p->HandleNeeded();
  p->SetProbeReadOnly(true);
  EXPECT_TRUE(p->ReadOnlySent.empty()) << "no change, no message";
  p->SetProbeReadOnly(false);
  EXPECT_EQ(p->ReadOnlySent, std::vector<int>{0});
}

TEST_F(WinControlTest, InitialValueBytesAreUtf8BothWays) {
  const TBytes zoe = {'Z', 'o', 0xC3, 0xAB};
  probe->SetiInitialValueAsBytes(zoe);
  EXPECT_EQ(probe->GetiInitialValue(), u"Zo\u00EB");
  EXPECT_EQ(probe->iInitialValueAsBytes(), zoe);
  probe->SetiInitialValue(u"\u20AC1");
  EXPECT_EQ(probe->iInitialValueAsBytes(), (TBytes{0xE2, 0x82, 0xAC, '1'}));
}

// --- The data-aware control ----------------------------------------------------------------------

class TProbeDBWinControl : public TqarnDBWinControl {
 public:
  using TqarnDBWinControl::TqarnDBWinControl;
  String GetiValue() override { return Text(); }
  void SetiValue(const String& aValue) override {
    SetText(aValue);
    TqarnDBWinControl::SetiValue(aValue);
  }
  void TypeText(const String& aValue) { SetText(aValue); }
};

// People with a name (20 characters) on a data source; a data control on the form.
class DBWinControlTest : public WinControlTest {
 protected:
  void SetUp() override {
    WinControlTest::SetUp();
    people.FieldDefs().Add(u"Name", ftString, 20);
    people.Open();
    people.AddRow({u"Anna"});
    people.AddRow({u"Bert"});
    people.First();
    source = Create<TDataSource>(nullptr);
    source->SetDataSet(&people);
    db = Create<TProbeDBWinControl>(form);
    db->SetParent(form);
    db->SetBounds(0, 0, 30, 10);
    db->iBase()->SetEditable(true);
  }
  void TearDown() override {
    WinControlTest::TearDown();
    if (source) source->Free();
  }
  void Link() {
    db->SetDataSource(source);
    db->SetDataField(u"Name");
  }
  TField& Name() { return people.FieldByName(u"Name"); }

  TMemDataSet people;
  TDataSource* source = nullptr;
  TProbeDBWinControl* db = nullptr;
};

TEST_F(DBWinControlTest, LinkIsMadeOnDemandAndShowsTheField) {
  EXPECT_EQ(db->DataLink(), nullptr);
  EXPECT_EQ(db->Perform(CM_GETDATALINK), 0);
  db->SetDataField(u"");
  db->SetDataSource(nullptr);
  EXPECT_EQ(db->DataLink(), nullptr) << "empty values make no link";
  Link();
  ASSERT_NE(db->DataLink(), nullptr);
  EXPECT_EQ(db->Perform(CM_GETDATALINK), reinterpret_cast<LRESULT>(db->DataLink()));
  EXPECT_EQ(db->GetiValue(), u"Anna");
  EXPECT_EQ(db->MaxLength(), 20) << "a string field gives its size";
  people.Next();
  EXPECT_EQ(db->GetiValue(), u"Bert");
  EXPECT_EQ(people.State(), dsBrowse);
  people.Close();
  EXPECT_EQ(db->GetiValue(), u"");
}

TEST_F(DBWinControlTest, ShowingTheDisplayTextNeverEditsTheRecord) {
  Name().OnGetText = [](TField* sender, String& text, bool displayText) {
    text = sender->AsString();
    if (displayText) text = u"[" + text + u"]";
  };
  Link();
  EXPECT_EQ(db->GetiValue(), u"[Anna]");
  EXPECT_EQ(people.State(), dsBrowse);
  EXPECT_EQ(Name().AsString(), u"Anna");
  // Focused with a link that can modify the field: the edit text.
  form->SetActiveControl(db);
  people.Next();
  EXPECT_EQ(db->GetiValue(), u"Bert");
  EXPECT_EQ(people.State(), dsBrowse);
}

TEST_F(DBWinControlTest, ValueWritesTheFieldTrimmed) {
  Link();
  db->SetiValue(u"Cleo  ");
  EXPECT_EQ(people.State(), dsEdit);
  EXPECT_EQ(Name().AsString(), u"Cleo");
  people.Post();
  // Through the field's own text handler when it has one.
  std::vector<String> written;
  Name().OnSetText = [&](TField*, const String& text) { written.push_back(text); };
  db->SetiValue(u"Dora ");
  EXPECT_EQ(written, std::vector<String>{u"Dora"});
  EXPECT_EQ(people.State(), dsEdit);
  people.Cancel();
  // Without a field the text takes the trimmed value.
  auto* loose = Create<TProbeDBWinControl>(form);
  loose->SetiValue(u"Eve  ");
  EXPECT_EQ(loose->GetiValue(), u"Eve");
}

TEST_F(DBWinControlTest, LeavingWritesTheTypedValueIntoTheField) {
  Link();
  form->SetActiveControl(db);
  db->TypeText(u"Fritz");
  form->SetActiveControl(other);
  EXPECT_EQ(people.State(), dsEdit);
  EXPECT_EQ(Name().AsString(), u"Fritz");
  people.Post();
  // Unchanged: the record stays as it is.
  form->SetActiveControl(db);
  form->SetActiveControl(other);
  EXPECT_EQ(people.State(), dsBrowse);
}

TEST_F(DBWinControlTest, PastePutsTheLinkInEditAndReadOnlyFollowsTheLink) {
  Link();
  db->Perform(WM_PASTE);
  EXPECT_EQ(people.State(), dsEdit);
  people.Cancel();
  db->SetReadOnly(true);
  EXPECT_TRUE(db->DataLink()->ReadOnly());
  EXPECT_TRUE(db->ReadOnly());
  db->Perform(WM_CUT);
  EXPECT_EQ(people.State(), dsBrowse) << "a read-only link does not edit";
  auto* loose = Create<TProbeDBWinControl>(form);
  loose->SetReadOnly(true);
  EXPECT_TRUE(loose->ReadOnly());
  EXPECT_EQ(loose->DataLink(), nullptr);
}

TEST_F(DBWinControlTest, DestroyedSourceIsCleared) {
  Link();
  source->Free();
  source = nullptr;
  EXPECT_EQ(db->DataSource(), nullptr);
  db->SetiValue(u"x");
  EXPECT_EQ(db->GetiValue(), u"x");
}

TEST_F(DBWinControlTest, StaticSelectionOnlyWhileNotEditable) {
  int fired = 0;
  db->iOnStaticSelected = [&](TObject*) { ++fired; };
  db->iBase()->SetEditable(false);
  db->SetiStaticSelected(true);
  EXPECT_FALSE(db->iStaticSelected()) << "iSelectWhileStatic is off";
  db->SetiSelectWhileStatic(true);
  db->iBase()->SetEditable(true);
  db->SetiStaticSelected(true);
  EXPECT_FALSE(db->iStaticSelected()) << "editable";
  db->iBase()->SetEditable(false);
  db->SetiStaticSelected(true);
  EXPECT_TRUE(db->iStaticSelected());
  EXPECT_EQ(db->iColorBackGroundNotEditable(), vcl::clRed);
  EXPECT_EQ(fired, 1);
  db->SetiStaticSelected(true);
  EXPECT_EQ(fired, 1) << "no change, no event";
  // Turning the option off clears the selection even after the control became editable.
  db->iBase()->SetEditable(true);
  db->SetiSelectWhileStatic(false);
  EXPECT_FALSE(db->iStaticSelected());
  EXPECT_EQ(db->iColorBackGroundNotEditable(), vcl::clBtnFace);
  EXPECT_EQ(GetOrdProp(db, u"iSelectWhileStatic"), 0);
}

}  // namespace

namespace {

// Runs on data sources only and writes down its targets.
class TSourceAction : public TBasicAction {
 public:
  using TBasicAction::TBasicAction;
  bool HandlesTarget(TObject* target) override { return dynamic_cast<TDataSource*>(target) || target == Own; }
  void ExecuteTarget(TObject* target) override { Executed.push_back(target); }
  void UpdateTarget(TObject* target) override { Updated.push_back(target); }
  TObject* Own = nullptr;
  std::vector<TObject*> Executed, Updated;
};

TEST_F(DBWinControlTest, ActionsTheControlDoesNotTakeGoToTheLinkedSource) {
  TSourceAction action(nullptr);
  EXPECT_FALSE(db->ExecuteAction(&action)) << "no link yet";
  Link();
  EXPECT_TRUE(db->ExecuteAction(&action));
  EXPECT_TRUE(db->UpdateAction(&action));
  EXPECT_EQ(action.Executed, (std::vector<TObject*>{source}));
  EXPECT_EQ(action.Updated, (std::vector<TObject*>{source}));
  // An action that takes the control itself runs there, and not also on the source.
  action.Own = db;
  EXPECT_TRUE(db->ExecuteAction(&action));
  EXPECT_EQ(action.Executed, (std::vector<TObject*>{source, db}));
}

TEST_F(DBWinControlTest, AFieldAlignedOtherwiseClearsTheTextBeforeTheValueIsShown) {
  // What the control showed when the field's text was asked for, at each data change.
  std::vector<String> before;
  Name().OnGetText = [&](TField* sender, String& text, bool) {
    before.push_back(db->GetiValue());
    text = sender->AsString();
  };
  Link();
  people.Next();
  EXPECT_EQ(before.back(), u"Anna") << "same alignment: the text stays until the value comes";
  Name().SetAlignment(taRightJustify);
  EXPECT_EQ(before.back(), u"") << "the alignment change shows the record again, text cleared first";
  EXPECT_EQ(db->GetiValue(), u"Bert");
  db->SetAlignment(taRightJustify);
  people.Prior();
  EXPECT_EQ(before.back(), u"Bert");
  EXPECT_EQ(db->GetiValue(), u"Anna");
}

}  // namespace
