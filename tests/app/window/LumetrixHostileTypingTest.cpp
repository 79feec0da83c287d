// Whatever is typed into any input field and left: nothing crashes, nothing escapes the window,
// no message box interrupts the user, and every result field holds either nothing or an honest
// value (no "NaN", "INF" or runaway digits).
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

bool Honest(const String& aText) {
  const std::string t = ToUtf8(aText);
  for (const char* bad : {"NAN", "NaN", "nan", "INF", "Inf", "inf", "e+", "E+"})
    if (t.find(bad) != std::string::npos) return false;
  return t.size() <= 24;
}

TEST_F(LumetrixHostileTypingTest, AnyTextInAnyFieldLeavesTheWindowWorking) {
  form->lblSVCAdvancedOptions->SetVisible(false);
  form->lltSVCDistanceSettings->SetVisible(true);
  form->exp_vertexCalculator->SetVisible(true);
  const String digits300(300, u'9');
  const String texts[] = {u"", u"-", u".", u"-.", u"1e308", u"nan", digits300, u"abcXYZ", u"+-+-..",
                          String(u"\x01\x7F\x1B") + u"7"};
  const std::vector<TifmxEdit*> inputs = Fields(true);
  ASSERT_GT(inputs.size(), 50u);
  for (const String& text : texts) {
    SCOPED_TRACE("typed: " + ToUtf8(text.size() > 20 ? text.substr(0, 20) + u"..." : text));
    for (TifmxEdit* field : inputs) {
      SCOPED_TRACE(ToUtf8(field->Name()));
      Enter(field->Name());
      ui->Press(fmx::vk::Delete);
      ui->Type(text);
      ui->Tab();
      ASSERT_TRUE(MessageBoxes().empty()) << ToUtf8(MessageBoxes().front().Text);
      for (TifmxEdit* result : Fields(false))
        EXPECT_TRUE(Honest(result->Text())) << ToUtf8(result->Name()) << " = " << ToUtf8(result->Text());
    }
  }
  // The window still computes afterwards.
  for (TifmxEdit* field : inputs) field->SetText(u"");
  Fill(u"edtKReading", u"44");
  EXPECT_EQ(Text(u"edtRadiusofCurvature"), "7.67");
}

}  // namespace
}  // namespace lumetrixtest
