// Whatever is typed into any input field and left: nothing crashes, nothing escapes the window,
// no message box interrupts typing, and every result field holds either nothing or an honest
// value (never the runtime's "NAN" or "INF", nor runaway digits). Leaving a field that holds a
// number past any lens (1e308, 300 digits, or "nan", which the runtime reads as no number) may
// tell the user of the runtime's math error, and nothing else.
#include <gtest/gtest.h>

#include "tests/app/window/LumetrixWindowTestSupport.h"

namespace lumetrixtest {
namespace {

class LumetrixHostileTypingTest : public TLumetrixWindowTest {
 protected:
  std::vector<TifmxEdit*> Fields(bool aInputs) {
    std::vector<TifmxEdit*> out;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TifmxEdit*>(form->Components(i)); e && e->ReadOnly() != aInputs) out.push_back(e);
    return out;
  }
};

// What the runtime's formatting gives for a non-number or an infinity, and more than a field's
// worth of digits, are dishonest; a field copied from an input shows what was typed.
bool Honest(const String& aText) {
  const std::string t = ToUtf8(aText);
  for (const char* bad : {"NAN", "INF"})
    if (t.find(bad) != std::string::npos) return false;
  return t.size() <= 24;
}

TEST_F(LumetrixHostileTypingTest, AnyTextInAnyFieldLeavesTheWindowWorking) {
  form->lblSVCAdvancedOptions->SetVisible(false);
  form->lltSVCDistanceSettings->SetVisible(true);
  form->exp_vertexCalculator->SetVisible(true);
  const String digits300(300, u'9');
  const struct {
    String Text;
    bool Huge;
  } texts[] = {{u"", false},        {u"-", false},        {u".", false},      {u"-.", false},
               {u"1e308", true},      {u"nan", true},       {digits300, true},  {u"abcXYZ", false},
               {u"+-+-..", false},    {String(u"\x01\x7F\x1B") + u"7", false}};
  const std::vector<TifmxEdit*> inputs = Fields(true);
  ASSERT_GT(inputs.size(), 50u);
  for (const auto& [text, huge] : texts) {
    SCOPED_TRACE("typed: " + ToUtf8(text.size() > 20 ? text.substr(0, 20) + u"..." : text));
    // Each round on empty fields, so what a message says comes from this round's text.
    for (TifmxEdit* field : inputs) field->SetText(u"");
    ui->Settle();
    for (TifmxEdit* field : inputs) {
      SCOPED_TRACE(ToUtf8(field->Name()));
      Enter(field->Name());
      ui->Press(fmx::vk::Delete);
      ui->Type(text);
      ASSERT_TRUE(MessageBoxes().empty()) << "while typing: " << ToUtf8(MessageBoxes().front().Text);
      ui->Tab();
      for (const fmx::TMessageBoxInfo& box : MessageBoxes())
        EXPECT_TRUE(huge && (box.Text == u"Floating point overflow" || box.Text == u"Invalid floating point operation"))
            << "on leaving: " << ToUtf8(box.Text);
      Headless().ClearMessageBoxes();
      for (TifmxEdit* result : Fields(false)) {
        // The corneal axes copy the spectacle axes as typed.
        if (result == form->edtAxisCP || result == form->edtSVCAxisCP) continue;
        EXPECT_TRUE(Honest(result->Text())) << ToUtf8(result->Name()) << " = " << ToUtf8(result->Text());
      }
    }
  }
  // The window still computes afterwards.
  for (TifmxEdit* field : inputs) field->SetText(u"");
  Fill(u"edtKReading", u"44");
  EXPECT_EQ(Text(u"edtRadiusofCurvature"), "7.67");
}

}  // namespace
}  // namespace lumetrixtest
