// The layout check's rules for shortened captions and message lines, each on a small window that
// shows the fault once, and beside it the same window without the fault or with the design naming
// it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fmx/base/uTifmxEdit.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/fmx/base/LayoutCheck.h"

namespace fmxbase::test {
namespace {

class LayoutCheckTest : public TFrameworkFormTest {
 protected:
  fmx::TForm* NewForm() {
    ui.reset();
    fmx::TForm* form = MakeForm<fmx::TForm>();
    form->SetClientSize(300, 200);
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
    return form;
  }
  void TearDown() override {
    ui.reset();
    TFrameworkFormTest::TearDown();
  }

  static fmx::TLabel* Caption(fmx::TForm& aForm, float aWidth) {
    auto* label = fmx::AddDesigned<fmx::TLabel>(&aForm, &aForm, u"lblCaption");
    label->SetBounds(8, 8, aWidth, 20);
    label->SetStyledSettings({});
    label->TextSettings().SetWordWrap(false);
    label->TextSettings().SetTrimming(fmx::TTextTrimming::Character);
    label->SetText(u"Center Thickness (mm)");
    return label;
  }
  // A row of the window, aligned to the top, holding one field that fills it.
  static TifmxEdit* Row(fmx::TForm& aForm, fmx::TFmxObject* aParent, const char16_t* aName, float aHeight = 40) {
    auto* row = fmx::AddDesigned<fmx::TLayout>(&aForm, aParent, nullptr);
    row->SetAlign(fmx::TAlignLayout::Top);
    row->SetHeight(aHeight);
    auto* edit = fmx::AddDesigned<TifmxEdit>(&aForm, row, aName);
    edit->SetAlign(fmx::TAlignLayout::Client);
    edit->SetReadOnly(false);
    return edit;
  }
  // The field's value is refused on leaving it: its message line shows under it.
  void Refuse(TifmxEdit& aEdit) {
    aEdit.SetOnValidateIssues([](TObject*, const String& aText, TiValidationIssueList& aIssues) {
      aIssues.Add(TiValidationIssue::CreateError(u"Invalid Value"));
      return aText;
    });
    ui->Settle();
    aEdit.SetFocus();
    ui->Type(u"12.3.4");
    ui->Tab();
    ui->Settle();
  }

  std::unique_ptr<fmx::TUiDriver> ui;
};

TEST_F(LayoutCheckTest, NamesShortenedCaptionsAndCoveredOrHiddenMessageLines) {
  const struct {
    const char* What;
    std::function<void(fmx::TForm&)> Build;
    TLayoutDesign Design;
    std::string Fault;  // a part of the one fault; empty for none
  } cases[] = {
      {"a caption shortened with an ellipsis", [](fmx::TForm& f) { Caption(f, 60); }, {},
       "lblCaption \"Center Thickness (mm)\": the text is shortened with an ellipsis"},
      {"the same caption where the design lets it shorten", [](fmx::TForm& f) { Caption(f, 60); },
       {{}, {u"lblCaption"}}, ""},
      {"the caption with room for it", [](fmx::TForm& f) { Caption(f, 280); }, {}, ""},
      {"a message line under the next row",
       [this](fmx::TForm& f) {
         TifmxEdit* first = Row(f, &f, u"edtFirst");
         Row(f, &f, u"edtNext");
         Refuse(*first);
       },
       {}, "edtFirst \"Invalid Value\": the text lies outside edtFirst, under or over edtNext"},
      {"a message line hidden by the end of the box that holds the field",
       [this](fmx::TForm& f) {
         auto* box = fmx::AddDesigned<fmx::TLayout>(&f, &f, nullptr);
         box->SetAlign(fmx::TAlignLayout::Top);
         box->SetHeight(40);
         box->SetClipChildren(true);
         TifmxEdit* first = Row(f, box, u"edtFirst");
         Row(f, &f, u"edtNext");
         Refuse(*first);
       },
       {}, "edtFirst \"Invalid Value\": the text lies outside edtFirst where a clip hides it"},
      {"a message line with free room under the last row",
       [this](fmx::TForm& f) {
         Row(f, &f, u"edtFirst");
         Refuse(*Row(f, &f, u"edtNext"));
       },
       {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fmx::TForm* form = NewForm();
    c.Build(*form);
    ui->Settle();
    const std::vector<std::string> faults = CheckLayout(*form, c.Design);
    if (c.Fault.empty()) {
      EXPECT_TRUE(faults.empty()) << LayoutFaultsText(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << LayoutFaultsText(faults);
      EXPECT_NE(faults[0].find(c.Fault), std::string::npos) << faults[0];
    }
  }
}

}  // namespace
}  // namespace fmxbase::test
