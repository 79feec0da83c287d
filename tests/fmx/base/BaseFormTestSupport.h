// Base forms for tests: a field control that answers the framework's control interfaces with
// settable answers, a window derived from the base form with a row of such fields, and a fixture
// that installs the program in a folder of its own (saved bounds go to its configuration file)
// and captures the log lines of the Form and UserInput tags.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/utils/uTiLoggerDefault.h"
#include "fmx/base/uTiScreenScales.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "tests/base/utils/LoggerTestSupport.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace fmxbase::test {

// A focusable field with an editing state, a value, and a record of the mouse entering and
// leaving it.
class TTestField : public fmx::TRectangle,
                   public IqarnBase,
                   public IqarnValue,
                   public IqarnWillTabOnEnter,
                   public IiMouseEnterBounds {
 public:
  explicit TTestField(TComponent* aOwner) : TRectangle(aOwner) { SetCanFocus(true); }

  bool BigTabStop = false;
  bool TabOnEnter = true;
  bool FieldEditable = true;
  TiShowFocusType ShowFocus = sfEditable;
  String Value, OldValue;
  std::vector<fmx::TShiftState> WillTab;
  std::vector<std::string>* MouseLog = nullptr;

  int GetBigTabOrder() override { return 0; }
  void SetBigTabOrder(int) override {}
  bool GetBigTabStop() override { return BigTabStop; }
  void SetBigTabStop(bool aValue) override { BigTabStop = aValue; }
  bool GetEditable() override { return FieldEditable; }
  void SetEditable(bool aValue) override { FieldEditable = aValue; }
  TiShowFocusType GetShowFocusType() override { return ShowFocus; }
  void SetShowFocusType(TiShowFocusType aValue) override { ShowFocus = aValue; }
  bool GetTabOnEnter() override { return TabOnEnter; }
  void SetTabOnEnter(bool aValue) override { TabOnEnter = aValue; }
  String GetOldValue() override { return OldValue; }
  void SetOldValue(const String& aValue) override { OldValue = aValue; }
  void InitializeEditable() override {}
  String GetiValue() override { return Value; }
  void SetiValue(const String& aValue) override { Value = aValue; }
  void WillTabOnEnter(const TShiftState& aShift) override { WillTab.push_back(aShift); }
  void MouseEnteredBounds() override { Note("enter "); }
  void MouseLeftBounds() override { Note("leave "); }

 private:
  void Note(const char* aWhat) {
    if (MouseLog) MouseLog->push_back(aWhat + ToUtf8(Name()));
  }
};

// "frmTest": 400 x 300 units with the fields F1..F5 (40 x 20 each, 50 units apart along the
// top, in tab order) and a minimum size of 200 x 150 units.
class TTestForm : public TxfrmBase {
 public:
  using TxfrmBase::TxfrmBase;

  TTestField* Fields[5] = {};
  std::vector<bool> Restored;  // what BoundsRestored was told
  int EditableChanges = 0;

  void BoundsRestored(bool aFound) override { Restored.push_back(aFound); }
  void EditableChanged() override { ++EditableChanges; }

 protected:
  void DesignForm() override {
    SetName(u"frmTest");
    SetClientSize(400, 300);
    SetMinimumSize({200, 150});
    for (int i = 0; i < 5; ++i) {
      auto* field = Create<TTestField>(this);
      field->SetName(u"F" + IntToStr(i + 1));
      field->SetParent(this);
      field->SetBounds(10 + 50 * float(i), 10, 40, 20);
      Fields[i] = field;
    }
  }
};

// The framework running with the program installed in the test's folder and a capture of the
// Form and UserInput lines at Info (Debug with DebugInput).
class TBaseFormTest : public TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    // After the units' start-up, which sets the globals for the running program.
    fInstall = std::make_unique<TTestInstall>();
    fCapture = IPtr<loggertest::TCapturingOutput>(Create<loggertest::TCapturingOutput>());
    fCaptureHandle = DefaultLogger().AddOutput(IPtr<IiLoggerOutput>(fCapture.get()));
    DefaultLogger().SetEnabled(fCaptureHandle, TiLogLevel::Info, LogMaskForm | LogMaskUserInput, true);
  }
  void TearDown() override {
    DefaultLogger().RemoveOutput(fCaptureHandle);
    TFrameworkFormTest::TearDown();
    fInstall.reset();
  }

  void DebugInput() { DefaultLogger().SetEnabled(fCaptureHandle, TiLogLevel::Debug, LogMaskUserInput, true); }

  // The texts of the lines logged so far (after "] "), once the worker wrote them all: a marker
  // line is logged last and waited for.
  std::vector<String> LoggedTexts() {
    DefaultLogger().Info(LogMaskForm, u"-- end --");
    EXPECT_TRUE(fCapture->WaitForLastLineEnding(u"-- end --"));
    std::vector<String> texts = fCapture->Texts();
    texts.pop_back();
    return texts;
  }

  // Saved bounds for the window in the program's configuration file, as a previous run wrote.
  void SaveBounds(const std::string& aEntries) {
    uTiScreenScales_Finalize();
    const String file = fInstall->ProgramFile();
    ForceDirectories(ExtractFilePath(file));
    WriteFileAtomic(file, "[GUISCALE]\r\n" + aEntries);
  }

  std::unique_ptr<TTestInstall> fInstall;
  IPtr<loggertest::TCapturingOutput> fCapture;
  TiLoggerOutputHandle fCaptureHandle = NoLoggerOutput;
};

}  // namespace fmxbase::test
