// The scale-settings window: its design and keyboard order, the settings it shows when it opens,
// and what each control writes to the program's configuration file.
#include "app/uxfrmScaleSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fmx/base/uTiScreenScales.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace lumetrixtest {
namespace {

using fmx::TControl;
using fmx::TDisplay;

// Checks the scale-settings window against the text of the configuration file it edits. A test
// first writes the GUISCALE section with Settings(), then calls Open() to show the window over an
// owner form on the second display, works its controls and compares Stored() with the exact lines
// expected. Settings() comes first because the window loads its values when it opens. The owner
// supplies the default screen and window names, so DISPLAY2 and frmOwner are the keys seen in most
// cases. Open() can be called repeatedly in one test, as it closes the window before.
const TDisplay kPrimary{0, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1};
// Lies directly to the right of the primary display, from x = 1920 to 3840, so the owner form
// placed at x = 2200 falls on this one.
const TDisplay kSecond{1, false, {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, 1};

// The program installed in the test's folder with two displays, and the window it edits,
// "frmOwner", on the second one ("DISPLAY2").
class ScaleSettingsTest : public fmxbase::test::TFrameworkFormTest {
 protected:
  // The displays are set before the owner is created and placed, so its position is already judged
  // against both of them. The owner's name matters too: it is the prefix of the window's entries,
  // such as frmOwner.SaveBounds.
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    fInstall = std::make_unique<fmxbase::test::TTestInstall>();
    Headless().SetDisplays({kPrimary, kSecond});
    owner = MakeForm();
    owner->SetName(u"frmOwner");
    owner->SetBounds(2200, 100, 800, 600);
    owner->Show();
  }
  // Undone in reverse: the driver goes before the forms it works on, and the installed folder goes
  // last, after the forms that may use its file.
  void TearDown() override {
    ui.reset();
    TFrameworkFormTest::TearDown();
    fInstall.reset();
  }

  // The program's configuration file as a previous run left it: section GUISCALE with aEntries.
  void Settings(const std::string& aEntries) {
    // The scale unit is shut down before its file is replaced. Tests with a table of cases call
    // this several times, and each following Open() has to show the new entries, not those of the
    // case before.
    uTiScreenScales_Finalize();
    const String file = fInstall->ProgramFile();
    ForceDirectories(ExtractFilePath(file));
    WriteFileAtomic(file, "[GUISCALE]\r\n" + aEntries);
  }
  // The section's lines as the window left them.
  std::string Stored() const {
    // The header is cut off only when the file begins with exactly that line. With anything else
    // in front the whole text is returned, so a comparison fails and shows what was really
    // written.
    const TBytes bytes = ReadFileBytes(fInstall->ProgramFile());
    const std::string text(bytes.begin(), bytes.end());
    const std::string header = "[GUISCALE]\r\n";
    return text.rfind(header, 0) == 0 ? text.substr(header.size()) : text;
  }

  // The window over the owner form, shown and settled, in place of the one open before.
  TxfrmScaleSettings& Open(const String& aScreenName = {}, const String& aWindowName = {}) {
    // Closing first keeps one window at a time, so a loop over cases does not leave the earlier
    // ones open over the owner.
    Close();
    form = Create<TxfrmScaleSettings>(owner, aScreenName, aWindowName);
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
    ui->Settle();
    return *form;
  }
  void Close() {
    // The driver holds on to the form, so it goes first. With no window open the call does
    // nothing, which lets Open() use it the first time too.
    ui.reset();
    if (form) form->Free();
    form = nullptr;
  }
  std::string Text(fmx::TTextControl* aControl) const { return ToUtf8(aControl->Text()); }

  fmx::TForm* owner = nullptr;
  TxfrmScaleSettings* form = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;

 private:
  std::unique_ptr<fmxbase::test::TTestInstall> fInstall;
};

// --- Design --------------------------------------------------------------------------------------

TEST_F(ScaleSettingsTest, TheWindowIsASmallToolWindowOverItsOwner) {
  Settings("");
  Open();
  EXPECT_EQ(ToUtf8(form->Name()), "xfrmScaleSettings");
  EXPECT_EQ(ToUtf8(form->Caption()), "Scale Settings");
  EXPECT_EQ(form->BorderStyle(), fmx::TFmxFormBorderStyle::ToolWindow);
  EXPECT_EQ(form->FormStyle(), fmx::TFormStyle::StayOnTop);
  EXPECT_EQ(form->Position(), fmx::TFormPosition::OwnerFormCenter);
  EXPECT_EQ(form->ClientSize(), (fmx::TSizeF{295, 257}));
  EXPECT_EQ(form->Fill(), 0xFFFAFAFAu);
  const fmx::TRect b = form->Bounds(), o = owner->Bounds();
  // Left plus right is twice the centre, so comparing the sums avoids halving; the tolerance of 1
  // allows the centres to differ by half a pixel.
  EXPECT_NEAR(b.Left + b.Right, o.Left + o.Right, 1) << "opens centred on its owner";
  EXPECT_NEAR(b.Top + b.Bottom, o.Top + o.Bottom, 1);
}

// Every row in its place, size and tab order, stacked in lytSettings (16 from the window's
// edges, 263 wide, as high as its rows).
TEST_F(ScaleSettingsTest, TheRowsStackInTheirDesignedOrderAndSizes) {
  Settings("");
  Open();
  EXPECT_EQ(form->lytSettings->ParentControl(), nullptr);
  EXPECT_EQ(form->lytSettings->Align(), fmx::TAlignLayout::Top);
  EXPECT_EQ(form->lytSettings->Margins().Rect(), (fmx::TRectF{16, 16, 16, 16}));
  // The width is 279 - 16 = 263, and the height 241 - 16 = 225 is where the last row ends: 168 +
  // 57.
  EXPECT_EQ(form->lytSettings->BoundsRect(), (fmx::TRectF{16, 16, 279, 241}));
  EXPECT_EQ(form->lytSettings->TabOrder(), 3);
  struct Row {
    TControl* Control;
    float Top, Height;
    int TabOrder;
  };
  // The tops follow from heights and margins: 48 + 40 = 88, then 88 + 24 + 8 below the scale row =
  // 120, then 120 + 32 + 16 above the reset row = 168. The tab order differs from the stacking:
  // the per-screen row stands third but has number 4, after the save-position row.
  const Row rows[] = {
      {form->lblDefaultScale, 0, 24, 0}, {form->lytDefaultScale, 24, 24, 1},
      {form->lytPerScreen, 48, 40, 4},   {form->lytScale, 88, 24, 2},
      {form->lytSaveWindowPosition, 120, 32, 3}, {form->lytReset, 168, 57, 5},
  };
  const std::vector<TControl*> children = form->lytSettings->Controls();
  ASSERT_EQ(children.size(), std::size(rows));
  for (size_t i = 0; i < children.size(); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(ToUtf8(r.Control->Name()));
    EXPECT_EQ(children[i], r.Control);
    EXPECT_EQ(r.Control->Position().Y(), r.Top);
    EXPECT_EQ(r.Control->Height(), r.Height);
    EXPECT_EQ(r.Control->TabOrder(), r.TabOrder);
  }
  EXPECT_EQ(form->lytScale->Margins().Bottom(), 8);
  EXPECT_EQ(form->lytReset->Margins().Top(), 16);

  // Inside the rows.
  EXPECT_EQ(form->tkbDefaultScale->BoundsRect(), (fmx::TRectF{0, 1, 209, 24}));
  // The value label starts at 221, the bar's right edge at 209 plus the bar's right margin of 12.
  EXPECT_EQ(form->lblDefaultScaleValue->BoundsRect(), (fmx::TRectF{221, 0, 263, 24}));
  EXPECT_EQ(form->tkbScale->BoundsRect(), (fmx::TRectF{0, 0, 209, 24}));
  EXPECT_EQ(form->lblScaleValue->BoundsRect(), (fmx::TRectF{221, 0, 263, 24}));
  EXPECT_EQ(form->cbPerScreen->BoundsRect(), (fmx::TRectF{0, 8, 263, 40}));
  EXPECT_EQ(form->cbSavePosition->BoundsRect(), (fmx::TRectF{0, 0, 263, 32}));
  for (TControl* c : {static_cast<TControl*>(form->tkbDefaultScale), static_cast<TControl*>(form->tkbScale),
                      static_cast<TControl*>(form->btnResetAll)})
    EXPECT_EQ(c->TabOrder(), 0) << ToUtf8(c->Name());
  for (TControl* c : {form->lblDefaultScaleValue, form->lblScaleValue, form->lblSettingCount})
    EXPECT_EQ(c->TabOrder(), 1) << ToUtf8(c->Name());
  EXPECT_EQ(form->lytReset->Direction(), TiDirection::Vertical);
  EXPECT_EQ(form->lytReset->Gap(), 4);
  EXPECT_EQ(form->btnResetAll->BoundsRect(), (fmx::TRectF{0, 0, 129, 32}));
  EXPECT_EQ(form->btnResetAll->ButtonStyle(), TifmxButton::TStyle::Push);
  // The count starts at 36: the button's height of 32 plus the layout's gap of 4.
  EXPECT_EQ(form->lblSettingCount->BoundsRect(), (fmx::TRectF{0, 36, 173, 53}));
  EXPECT_EQ(form->lblSettingCount->Anchors(), (fmx::TAnchors{fmx::akLeft, fmx::akTop, fmx::akRight}));
}

TEST_F(ScaleSettingsTest, TextsAndTheirLooks) {
  Settings("");
  Open();
  struct Case {
    fmx::TTextControl* Control;
    const char* Text;
    float Size;
  };
  // What a label of the window has without a size of its own.
  auto* plain = Create<fmx::TLabel>(form);
  plain->SetParent(form);
  ui->Settle();
  const float defaultSize = plain->ResultingTextSettings().Font().Size();
  // If a plain label were 13 as well, the sizes below could not tell a label with its own size
  // from one without, so the test stops here.
  ASSERT_NE(defaultSize, 13);
  const Case cases[] = {
      {form->lblDefaultScale, "Default scale", 13},
      {form->lblDefaultScaleValue, "100%", 13},
      {form->cbPerScreen, "Custom scale for Screen", 13},
      {form->lblScaleValue, "100%", 13},
      {form->cbSavePosition, "Save window position and size", 13},
      {form->btnResetAll, "Reset All Screens", 0},  // the button's own look
      {form->lblSettingCount, "0 screens with custom settings", defaultSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Control->Name()));
    EXPECT_EQ(Text(c.Control), c.Text);
    // A size of 0 in the table means the size is not checked.
    if (c.Size != 0) {
      EXPECT_EQ(c.Control->ResultingTextSettings().Font().Size(), c.Size);
    }
  }
  // The check boxes take the framework's body colour once their look is applied.
  for (fmx::TTextControl* label : {form->lblDefaultScale, form->lblDefaultScaleValue, form->lblScaleValue,
                                   form->lblSettingCount})
    EXPECT_EQ(label->ResultingTextSettings().FontColor(), 0xFF444444u) << ToUtf8(label->Name());
}

TEST_F(ScaleSettingsTest, BothScaleBarsRunFrom50To260InStepsOf5) {
  // The stored 150 is there to show that it has no effect yet: the form is created but not shown,
  // so both bars must still stand at their designed 100.
  Settings("APPLICATION=150\r\n");
  form = Create<TxfrmScaleSettings>(owner);  // as designed, before the settings are loaded
  for (fmx::TTrackBar* bar : {form->tkbDefaultScale, form->tkbScale}) {
    SCOPED_TRACE(ToUtf8(bar->Name()));
    EXPECT_EQ(bar->Orientation(), fmx::TOrientation::Horizontal);
    EXPECT_EQ(bar->Min(), 50);
    EXPECT_EQ(bar->Max(), 260);
    EXPECT_EQ(bar->Frequency(), 5);
    EXPECT_EQ(bar->Value(), 100);
    EXPECT_FALSE(bar->Tracking());
    EXPECT_TRUE(bar->CanParentFocus());
    EXPECT_TRUE(bar->CanFocus());
    EXPECT_EQ(bar->Align(), fmx::TAlignLayout::Client);
  }
  EXPECT_EQ(form->tkbDefaultScale->Margins().Rect(), (fmx::TRectF{0, 1, 12, 0}));
  EXPECT_EQ(form->tkbScale->Margins().Rect(), (fmx::TRectF{0, 0, 12, 0}));
  for (TifmxCheckBox* box : {form->cbPerScreen, form->cbSavePosition}) {
    EXPECT_TRUE(box->iBase()->GetEditable()) << ToUtf8(box->Name());
    EXPECT_EQ(ToUtf8(box->GetiValue()), "F") << ToUtf8(box->Name());
  }
  EXPECT_EQ(Text(form->lblDefaultScaleValue), "100%");
}

// Tab runs through the bars, then the save-position box before the per-screen box, then the
// button. The screen's own bar is skipped while the screen follows the default.
TEST_F(ScaleSettingsTest, TabRunsInTheDesignedOrder) {
  struct Case {
    const char* Entries;
    std::vector<std::string> Order;
  };
  const Case cases[] = {
      {"DISPLAY2=120\r\n",
       {"tkbDefaultScale", "tkbScale", "cbSavePosition", "cbPerScreen", "btnResetAll", "tkbDefaultScale"}},
      {"", {"tkbDefaultScale", "cbSavePosition", "cbPerScreen", "btnResetAll", "tkbDefaultScale"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Entries);
    Settings(c.Entries);
    Open();
    std::vector<std::string> order;
    for (size_t i = 0; i < c.Order.size(); ++i) {
      // Tab is pressed before each reading, so the first name is where the first press leads, and
      // the last entry of each list repeats the first to show that the order closes.
      ui->Tab();
      // A dash stands for no focus, so losing it shows up as a difference in the list instead of a
      // read through a null pointer.
      order.push_back(ui->Focused() ? ToUtf8(ui->Focused()->Name()) : "-");
    }
    EXPECT_EQ(order, c.Order);
  }
}

// --- Loading -------------------------------------------------------------------------------------

TEST_F(ScaleSettingsTest, OpeningShowsTheStoredSettings) {
  struct Case {
    const char* Entries;
    int Default;
    bool OwnScale;
    int Screen;
    bool Save;
    const char* Count;
  };
  // The count goes by screens and windows, not by lines: DISPLAY1 and the two frmOwner lines make
  // 2, and APPLICATION is not counted. A screen without a line of its own shows the default, so
  // DISPLAY1=175 leaves the owner's screen, DISPLAY2, at 100.
  const Case cases[] = {
      {"", 100, false, 100, false, "0 screens with custom settings"},
      {"APPLICATION=150\r\n", 150, false, 150, false, "0 screens with custom settings"},
      {"APPLICATION=150\r\nDISPLAY2=175\r\n", 150, true, 175, false, "1 screen with custom settings"},
      {"DISPLAY1=175\r\nfrmOwner.SaveBounds=T\r\nfrmOwner.X=5\r\n", 100, false, 100, true,
       "2 screens with custom settings"},
      // Stored values beyond the bars' range show at its ends.
      {"APPLICATION=20\r\nDISPLAY2=400\r\n", 50, true, 260, false, "1 screen with custom settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Entries);
    Settings(c.Entries);
    Open();
    EXPECT_EQ(form->tkbDefaultScale->Value(), c.Default);
    EXPECT_EQ(Text(form->lblDefaultScaleValue), std::to_string(c.Default) + "%");
    EXPECT_EQ(form->cbPerScreen->IsChecked(), c.OwnScale);
    EXPECT_EQ(form->tkbScale->Value(), c.Screen);
    EXPECT_EQ(form->tkbScale->Enabled(), c.OwnScale);
    EXPECT_EQ(Text(form->lblScaleValue), std::to_string(c.Screen) + "%");
    EXPECT_EQ(form->cbSavePosition->IsChecked(), c.Save);
    EXPECT_EQ(Text(form->lblSettingCount), c.Count);
    // Holds for the values out of range too: 20 is shown as 50 and 400 as 260, but the file keeps
    // 20 and 400 until the user changes something.
    EXPECT_EQ(Stored(), c.Entries) << "opening writes nothing";
  }
}

TEST_F(ScaleSettingsTest, TheScreenAndWindowComeFromTheOwnerUnlessNamed) {
  Settings("");
  Open();
  EXPECT_EQ(ToUtf8(form->ScreenName()), "DISPLAY2");
  EXPECT_EQ(ToUtf8(form->WindowName()), "frmOwner");
  Open(u"BENQ", u"xfrmOther");
  // The names given to Open() become the keys of the entries in place of the owner's. Ticking the
  // first box stores the scale then in force, 100 by default.
  ui->Click(*form->cbPerScreen);
  ui->Click(*form->cbSavePosition);
  EXPECT_EQ(Stored(), "BENQ=100\r\nxfrmOther.SaveBounds=T\r\n");
  Close();

  // Without an owner: the primary display, and no window whose position could be saved.
  form = MakeForm<TxfrmScaleSettings>();
  form->Show();
  ui = std::make_unique<fmx::TUiDriver>(*form);
  ui->Settle();
  EXPECT_EQ(ToUtf8(form->ScreenName()), "DISPLAY1");
  EXPECT_EQ(ToUtf8(form->WindowName()), "");
  // With no window name there is no key to save under, so the box is disabled; the click after it
  // must leave the file as the window before left it.
  EXPECT_FALSE(form->cbSavePosition->Enabled());
  ui->Click(*form->cbSavePosition);
  EXPECT_EQ(Stored(), "BENQ=100\r\nxfrmOther.SaveBounds=T\r\n");
}

// --- Handlers ------------------------------------------------------------------------------------

// The default bar: its label follows the thumb while it moves; the scale is stored when the
// thumb is let go, and the screen that follows the default shows it.
TEST_F(ScaleSettingsTest, TheDefaultBarStoresTheApplicationScaleWhenLetGo) {
  Settings("");
  Open();
  fmx::TTrackBar& bar = *form->tkbDefaultScale;
  const fmx::TPointF grab = bar.LocalToAbsolute(bar.ThumbRect().CenterPoint());
  // The thumb's centre can travel the track's width less its own, and that spreads over 260 - 50 =
  // 210 units. With 189 px of travel a unit would be 0.9 px, so the drag of 50 units would be 45
  // px and lead from 100 to 150.
  const float perUnit = (bar.TrackRect().Width() - bar.ThumbRect().Width()) / (bar.Max() - bar.Min());
  form->HandleMouseDown(fmx::TMouseButton::mbLeft, {}, grab);
  form->HandleMouseMove({fmx::ssLeft}, grab + fmx::TPointF{50 * perUnit, 0});
  EXPECT_EQ(Text(form->lblDefaultScaleValue), "150%");
  EXPECT_EQ(Stored(), "") << "nothing stored while the thumb moves";
  // The screen's label stays at the old value during the drag, because it follows the stored
  // default and not the moving thumb.
  EXPECT_EQ(Text(form->lblScaleValue), "100%");
  form->HandleMouseUp(fmx::TMouseButton::mbLeft, {}, grab + fmx::TPointF{50 * perUnit, 0});
  ui->Settle();
  EXPECT_EQ(Stored(), "APPLICATION=150\r\n");
  EXPECT_EQ(form->tkbScale->Value(), 150);
  EXPECT_EQ(Text(form->lblScaleValue), "150%");
  EXPECT_EQ(Text(form->lblSettingCount), "0 screens with custom settings") << "the default is no screen's";

  // A key press is a complete change: one step of 5 down from 150, stored at once without any
  // letting go.
  ui->Press(fmx::vk::Left);  // the bar kept the focus
  EXPECT_EQ(Stored(), "APPLICATION=145\r\n");
  EXPECT_EQ(Text(form->lblDefaultScaleValue), "145%");
}

// Checking the box gives the screen the scale it had as its own and frees its bar; its bar then
// stores the screen's scale; unchecking removes it, and the bar shows the default again.
TEST_F(ScaleSettingsTest, TheScreenGetsAScaleOfItsOwnWhileTheBoxIsChecked) {
  Settings("APPLICATION=150\r\n");
  Open();
  ui->Click(*form->tkbScale);
  EXPECT_EQ(Stored(), "APPLICATION=150\r\n") << "the bar of a screen that follows the default is disabled";

  // The screen's new entry starts from the default it followed so far, 150, so ticking the box
  // does not change the scale in force.
  ui->Click(*form->cbPerScreen);
  EXPECT_EQ(Stored(), "APPLICATION=150\r\nDISPLAY2=150\r\n");
  EXPECT_TRUE(form->tkbScale->Enabled());
  EXPECT_EQ(Text(form->lblSettingCount), "1 screen with custom settings");

  form->tkbScale->SetFocus();
  // Two steps of 5 lead from 150 to 160, and only the screen's line changes. Home then goes to the
  // bar's lower end, 50.
  ui->Press(fmx::vk::Right);
  ui->Press(fmx::vk::Right);
  EXPECT_EQ(Stored(), "APPLICATION=150\r\nDISPLAY2=160\r\n");
  EXPECT_EQ(Text(form->lblScaleValue), "160%");
  ui->Press(fmx::vk::Home);
  EXPECT_EQ(Stored(), "APPLICATION=150\r\nDISPLAY2=50\r\n");

  form->cbPerScreen->SetFocus();
  ui->Press(fmx::vk::Space);
  // Unticking removes the line instead of writing the default into it, so the screen will follow
  // later changes of the default again.
  EXPECT_EQ(Stored(), "APPLICATION=150\r\n");
  EXPECT_FALSE(form->tkbScale->Enabled());
  EXPECT_EQ(form->tkbScale->Value(), 150);
  EXPECT_EQ(Text(form->lblScaleValue), "150%");
  EXPECT_EQ(Text(form->lblSettingCount), "0 screens with custom settings");
}

TEST_F(ScaleSettingsTest, TheSaveBoxSwitchesSavingTheWindowsBounds) {
  // A stored position alone counts the window as having settings, but does not tick the box, which
  // depends on the SaveBounds entry.
  Settings("frmOwner.X=10\r\n");
  Open();
  EXPECT_EQ(Text(form->lblSettingCount), "1 screen with custom settings");
  ui->Click(*form->cbSavePosition);
  EXPECT_EQ(Stored(), "frmOwner.X=10\r\nfrmOwner.SaveBounds=T\r\n");
  EXPECT_EQ(Text(form->lblSettingCount), "1 screen with custom settings") << "one window, counted once";
  ui->Click(*form->cbSavePosition);
  // Only the switch is removed; the position stored before stays in the file, and so the window
  // still has an entry.
  EXPECT_EQ(Stored(), "frmOwner.X=10\r\n");
  EXPECT_FALSE(form->cbSavePosition->IsChecked());
}

TEST_F(ScaleSettingsTest, ResetAllKeepsOnlyTheDefaultScale) {
  // The three are DISPLAY2, DISPLAY1 and frmOwner, whose two lines count once. DISPLAY1 and the
  // window's size are not shown by this window, so they prove that the reset reaches beyond the
  // current screen.
  Settings("APPLICATION=150\r\nDISPLAY2=175\r\nDISPLAY1=90\r\nfrmOwner.SaveBounds=T\r\nfrmOwner.W=800\r\n");
  Open();
  EXPECT_EQ(Text(form->lblSettingCount), "3 screens with custom settings");
  ui->Click(*form->btnResetAll);
  EXPECT_EQ(Stored(), "APPLICATION=150\r\n");
  // The open window must follow the reset at once: the screen's bar falls back from 175 to the
  // default 150 and is disabled, and both boxes are cleared, without opening the window again.
  EXPECT_EQ(form->tkbDefaultScale->Value(), 150);
  EXPECT_FALSE(form->cbPerScreen->IsChecked());
  EXPECT_EQ(form->tkbScale->Value(), 150);
  EXPECT_FALSE(form->tkbScale->Enabled());
  EXPECT_FALSE(form->cbSavePosition->IsChecked());
  EXPECT_EQ(Text(form->lblSettingCount), "0 screens with custom settings");
}

}  // namespace
}  // namespace lumetrixtest
