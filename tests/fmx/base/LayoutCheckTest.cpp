// The layout check's rules, each on a small window that shows the fault once, and beside it the
// same window without the fault or with the design naming it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fmx/base/uTifmxEdit.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/fmx/base/LayoutCheck.h"

namespace fmxbase::test {
namespace {

// A control that draws a text of its own from its top left, without a clip, as a control with a
// drawing of its own may: nothing of the layer keeps that text inside the control.
class TSketch : public fmx::TControl {
 public:
  using fmx::TControl::TControl;
  // Tests set the text, trimming and maximum size through this reference once the control is on
  // its form; the next paint uses whatever the layout then holds.
  fmx::TTextLayout& Layout() { return fLayout; }

 protected:
  // Drawing goes through a text layout because the check learns of texts from the layouts' draw
  // observer, which DrawnTexts sets while it paints.
  void Paint() override { fLayout.RenderLayout(*Canvas()); }

 private:
  fmx::TTextLayout fLayout;
};

// The cases lean on this text's width: it must overrun the 100-unit scroll box as well as the 40
// and 60-unit controls, yet fit in 280. At 21 characters it also stays under the 40 that a fault
// message quotes, so expected faults can hold it whole.
constexpr const char16_t* kCaption = u"Center Thickness (mm)";

class LayoutCheckTest : public TFrameworkFormTest {
 protected:
  // Gives a shown 300 x 200 window with a driver on it. The previous driver refers to the previous
  // form, so it goes before the next form is made.
  fmx::TForm* NewForm() {
    ui.reset();
    fmx::TForm* form = MakeForm<fmx::TForm>();
    form->SetClientSize(300, 200);
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
    return form;
  }
  void TearDown() override {
    // The driver was built on a form of the fixture, so it is released before the base class tears
    // down.
    ui.reset();
    TFrameworkFormTest::TearDown();
  }

  // One window of a table: what it shows, how it is built, what its design allows, and a part of
  // the one fault it has (empty for none).
  struct TCase {
    const char* What;
    // Runs on a window that is already shown and has its driver, so a builder may also type into
    // what it has built.
    std::function<void(fmx::TForm&)> Build;
    // In the tables' braces the overlapping pairs come first and the controls that may shorten
    // second: {{}, {u"lblCaption"}} lets the caption shorten.
    TLayoutDesign Design;
    // Matched as a substring, so a case can leave out the coordinates at the end of a message,
    // which depend on text measurement.
    std::string Fault;
  };
  void ExpectFaults(std::span<const TCase> aCases) {
    for (const TCase& c : aCases) {
      SCOPED_TRACE(c.What);
      fmx::TForm* form = NewForm();
      c.Build(*form);
      // Lets pending work from building finish, so the check reads the window at rest.
      ui->Settle();
      const std::vector<std::string> faults = CheckLayout(*form, c.Design);
      if (c.Fault.empty()) {
        EXPECT_TRUE(faults.empty()) << LayoutFaultsText(faults);
      } else {
        // Exactly one fault is wanted: a second would mean that two rules report the same mistake.
        // The size is tested again below because an EXPECT does not stop the run, and faults[0]
        // needs an element.
        EXPECT_EQ(faults.size(), 1u) << LayoutFaultsText(faults);
        if (faults.size() == 1) {
          EXPECT_NE(faults[0].find(c.Fault), std::string::npos) << faults[0];
        }
      }
    }
  }

  // Caption, Value and Sketch stand at heights 8 to 28, 36 to 60 and 68 to 88, so one window can
  // hold all three without an overlap.
  static fmx::TLabel* Caption(fmx::TForm& aForm, float aWidth,
                              fmx::TTextTrimming aTrimming = fmx::TTextTrimming::Character) {
    auto* label = fmx::AddDesigned<fmx::TLabel>(&aForm, &aForm, u"lblCaption");
    label->SetBounds(8, 8, aWidth, 20);
    // With no settings left to the style, the wrapping and trimming set below hold.
    label->SetStyledSettings({});
    // A wrapped caption would break into lines in a narrow label instead of being trimmed or cut
    // on one.
    label->TextSettings().SetWordWrap(false);
    label->TextSettings().SetTrimming(aTrimming);
    label->SetText(kCaption);
    return label;
  }
  static fmx::TEdit* Value(fmx::TForm& aForm, float aWidth, const char16_t* aText) {
    auto* edit = fmx::AddDesigned<fmx::TEdit>(&aForm, &aForm, u"edtValue");
    edit->SetBounds(8, 36, aWidth, 24);
    edit->SetText(aText);
    return edit;
  }
  // The form owns the sketch whatever its parent is, and with its name that makes it a placed
  // control. Callers that put it in a scroll box set its bounds again.
  static TSketch* Sketch(fmx::TForm& aForm, fmx::TFmxObject* aParent, float aWidth, const char16_t* aText = kCaption) {
    auto* sketch = fmx::AddDesigned<TSketch>(&aForm, aParent, u"pbxSketch");
    sketch->SetBounds(8, 68, aWidth, 20);
    sketch->Layout().SetText(aText);
    return sketch;
  }
  // A control that draws a value of its own, trimmed to its width.
  static void ShortenedValue(fmx::TForm& aForm) {
    fmx::TTextLayout& value = Sketch(aForm, &aForm, 60, u"1234567890.125")->Layout();
    // Marks the text as a value, which CheckText judges in a branch that returns before MayShorten
    // is looked at.
    value.SetShowsValue(true);
    value.SetTrimming(fmx::TTextTrimming::Character);
    // The same 60 x 20 as the control, so the trimmed text stays inside it and the ellipsis is the
    // one fault.
    value.SetMaxSize({60, 20});
  }
  static fmx::TRectangle* Block(fmx::TForm& aForm, fmx::TFmxObject* aParent, const char16_t* aName, float aX,
                                float aY, float aWidth, float aHeight) {
    auto* block = fmx::AddDesigned<fmx::TRectangle>(&aForm, aParent, aName);
    block->SetBounds(aX, aY, aWidth, aHeight);
    return block;
  }
  // Two blocks in a line, the second from `aSecondLeft`: they overlap from the left of 108.
  static std::function<void(fmx::TForm&)> TwoBlocks(float aSecondLeft) {
    // Captured by value, since the builder runs after TwoBlocks has returned. From 60 the blocks
    // share 60 to 108, 48 units; from 116 there is a gap of 8.
    return [aSecondLeft](fmx::TForm& f) {
      Block(f, &f, u"rctLeft", 8, 8, 100, 40);
      Block(f, &f, u"rctRight", aSecondLeft, 8, 100, 40);
    };
  }
  // A block reaching 40 past the right of the box that holds it.
  static std::function<void(fmx::TForm&)> BlockPastBox(bool aClips) {
    return [aClips](fmx::TForm& f) {
      auto* box = fmx::AddDesigned<fmx::TLayout>(&f, &f, u"lytBox");
      box->SetBounds(8, 8, 100, 40);
      box->SetClipChildren(aClips);
      // The block spans 68 to 148 in the window and the box ends at 108. When the box does not
      // clip, CheckInsideParent passes over it and compares with the window, whose 300 holds the
      // block.
      Block(f, box, u"rctInside", 60, 0, 80, 40);
    };
  }
  static fmx::TPresentedVertScrollBox* Rows(fmx::TForm& aForm, float aWidth) {
    auto* box = fmx::AddDesigned<fmx::TPresentedVertScrollBox>(&aForm, &aForm, u"sbxRows");
    box->SetBounds(8, 8, aWidth, 100);
    return box;
  }
  // A row of the window, aligned to the top, holding one field that fills it.
  static TifmxEdit* Row(fmx::TForm& aForm, fmx::TFmxObject* aParent, const char16_t* aName, float aHeight = 40) {
    // The row gets no name, so it does not count as placed and faults name the field in it.
    auto* row = fmx::AddDesigned<fmx::TLayout>(&aForm, aParent, nullptr);
    row->SetAlign(fmx::TAlignLayout::Top);
    row->SetHeight(aHeight);
    auto* edit = fmx::AddDesigned<TifmxEdit>(&aForm, row, aName);
    edit->SetAlign(fmx::TAlignLayout::Client);
    // Refuse types into the field, so it must accept input.
    edit->SetReadOnly(false);
    return edit;
  }
  // The field's value is refused on leaving it: its message line shows under it.
  void Refuse(TifmxEdit& aEdit) {
    // The handler adds an error whatever the text is and returns the text unchanged, so the
    // refusal does not depend on what is typed.
    aEdit.SetOnValidateIssues([](TObject*, const String& aText, TiValidationIssueList& aIssues) {
      aIssues.Add(TiValidationIssue::CreateError(u"Invalid Value"));
      return aText;
    });
    ui->Settle();
    aEdit.SetFocus();
    ui->Type(u"12.3.4");
    // Leaving the field sets off the validation. Callers add both fields before calling Refuse, so
    // Tab has another one to go to.
    ui->Tab();
    ui->Settle();
  }

  // Belongs to the window of the running case; NewForm replaces it.
  std::unique_ptr<fmx::TUiDriver> ui;
};

// The message line cases reach different rules. Over the next row the line is drawn, and CheckText
// finds the field it crosses; behind a clip it does not show, so CheckHiddenParts finds it from
// the controls. With free room below, it crosses nothing and is no fault.
TEST_F(LayoutCheckTest, NamesShortenedCaptionsAndCoveredOrHiddenMessageLines) {
  const TCase cases[] = {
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
         // As high as the row inside, so the message line under the field falls beyond the clip.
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
  ExpectFaults(cases);
}

// In the scroll box cases the reach is unlimited up and down but ends at the sides. A text at 90
// to 110 in the box of height 100 is therefore no fault, while a caption running past the width of
// 100 counts as cut.
TEST_F(LayoutCheckTest, NamesTextsPastTheirControlsOrCutAndValuesShownInPart) {
  const TCase cases[] = {
      {"a window whose caption, value and drawing fit",
       [](fmx::TForm& f) {
         Caption(f, 280);
         Value(f, 160, u"12.5");
         Sketch(f, &f, 280);
       },
       {}, ""},
      {"a text a control draws past its bounds", [](fmx::TForm& f) { Sketch(f, &f, 40); }, {},
       "pbxSketch \"Center Thickness (mm)\": the text is drawn outside its control"},
      {"a caption cut by its label without an ellipsis",
       [](fmx::TForm& f) { Caption(f, 60, fmx::TTextTrimming::None); }, {},
       "lblCaption \"Center Thickness (mm)\": the text is cut"},
      {"a text past the side of a scroll box, which scrolls only up and down",
       [](fmx::TForm& f) { Sketch(f, Rows(f, 100), 80)->SetBounds(0, 0, 80, 20); }, {},
       "pbxSketch \"Center Thickness (mm)\": the text is cut"},
      {"a text in part below the visible part of a scroll box, which scrolls to it",
       [](fmx::TForm& f) { Sketch(f, Rows(f, 100), 80, u"12.5")->SetBounds(0, 90, 80, 20); }, {}, ""},
      {"a value cut by its box", [](fmx::TForm& f) { Value(f, 60, u"1234567890.125"); }, {},
       "edtValue \"1234567890.125\": the value is cut"},
      {"a value drawn shortened with an ellipsis", ShortenedValue, {},
       "pbxSketch \"1234567890.125\": the value is shortened with an ellipsis"},
      {"the same value where the design lets its control shorten texts, which a value never may", ShortenedValue,
       {{}, {u"pbxSketch"}}, "pbxSketch \"1234567890.125\": the value is shortened with an ellipsis"},
  };
  ExpectFaults(cases);
}

// The allowed pair is written right before left on purpose of the lookup, which tries both orders.
// In the scroll box, a block 250 wide passes the side at 200 and is a fault, but one starting at
// 150, below the height of 100, can be scrolled to. The last block runs from 250 to 350 in a
// window 300 wide.
TEST_F(LayoutCheckTest, NamesOverlappingControlsAndControlsPastWhatShowsThem) {
  const TCase cases[] = {
      {"two blocks side by side", TwoBlocks(116), {}, ""},
      {"two blocks that overlap", TwoBlocks(60), {}, "rctLeft and rctRight overlap at"},
      {"the same blocks where the design lays them on each other", TwoBlocks(60), {{{u"rctRight", u"rctLeft"}}, {}},
       ""},
      {"a block past the end of the box that clips it", BlockPastBox(true), {},
       "rctInside: lies past the visible part of lytBox"},
      {"the same block in a box that does not clip", BlockPastBox(false), {}, ""},
      {"a block past the side of a scroll box, which scrolls only up and down",
       [](fmx::TForm& f) { Block(f, Rows(f, 200), u"rctWide", 0, 0, 250, 20); }, {},
       "rctWide: lies past the visible part of sbxRows"},
      {"a block below the visible part of a scroll box, which scrolls to it",
       [](fmx::TForm& f) { Block(f, Rows(f, 200), u"rctLow", 0, 150, 100, 20); }, {}, ""},
      {"a block past the window", [](fmx::TForm& f) { Block(f, &f, u"rctOff", 250, 8, 100, 20); }, {},
       "rctOff: lies past the window at"},
  };
  ExpectFaults(cases);
}

}  // namespace
}  // namespace fmxbase::test
