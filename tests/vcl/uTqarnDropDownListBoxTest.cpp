#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "vcl/iDrawControlBorder.h"
#include "vcl/uTqarnDropDownListBox.h"
#include "vcl/uTqarnWinControl.h"

namespace {

// Differs from kDropComboColor, so a shadow blended into the combo's own colour instead of the
// form's shows up as wrong pixels.
constexpr vcl::TColor kDropGrandColor = 0x2040A0;  // behind the combo
constexpr vcl::TColor kDropComboColor = 0xA0F0F0;  // the combo's own
// This and kDropSelected are never handed to the drop-down. They are the row colours it is
// expected to paint by itself, so a change of colour there needs the same change here.
constexpr vcl::TColor kDropHeader = 0x383838;
constexpr vcl::TColor kDropSelected = 0x7B5407;

// Narrows each character on its own, which is right for ASCII only. That is enough for the names
// and item texts used here.
std::string DropNarrow(const String& s) { return std::string(s.begin(), s.end()); }

// A combo for the drop-down: its items, set-up, font and widths as the tests set them; it records
// what the drop-down asks of it, in order.
class TDropOwnerProbe : public TqarnWinControl, public IqarnDropDownOwner {
 public:
  // SetUp gets no owner, while the measuring canvas belongs to this control.
  explicit TDropOwnerProbe(TComponent* aOwner) : TqarnWinControl(aOwner), SetUp(nullptr), Measure(this) {}

  // The four calls that change the combo go into one list as text, so a single comparison checks
  // their arguments and their order together.
  void SetText(const String& aValue) override { Calls.push_back("SetText(" + DropNarrow(aValue) + ")"); }
  void SelectAll() override { Calls.push_back("SelectAll"); }
  void SetChosenFromList(bool aValue) override { Calls.push_back(aValue ? "Chosen(True)" : "Chosen(False)"); }
  void CloseUp(bool aAccept) override { Calls.push_back(aAccept ? "CloseUp(True)" : "CloseUp(False)"); }
  int ItemCount() const override { return int(Items.size()); }
  // Uses at(), so a request for a row past the end throws and fails the test instead of reading
  // outside the vector.
  String ItemText(int aIndex) const override { return Items.at(size_t(aIndex)); }
  TqarnComboSetUp& ComboSetUp() override { return SetUp; }
  const vcl::TFont& ComboFont() const override { return Font(); }
  vcl::TCanvas& ComboCanvas() override { return Measure; }
  int ComboWidth() const override { return Width(); }
  int DropDownWidth() const override { return DropWidth; }
  TqarnDropDownDrawItemEvent OnDrawDropDownItem() const override { return DrawItem; }

  std::vector<String> Items;
  TqarnComboSetUp SetUp;
  vcl::TControlCanvas Measure;
  // 0 means that the combo sets no drop-down width; without automatic width the drop-down then
  // takes the combo's width - 1.
  int DropWidth = 0;
  // While this is empty the drop-down draws the cells itself; once set, it replaces the drawing of
  // the cells but not the filling of the row.
  TqarnDropDownDrawItemEvent DrawItem;
  std::vector<std::string> Calls;
};

// A drop-down that records the scaling it is given.
class TScaleProbeDropDown : public TqarnDropDownListBox {
 public:
  using TqarnDropDownListBox::TqarnDropDownListBox;
  // The M : D pairs in the order they were applied, undoing steps included, so a scaling that was
  // applied twice or not reverted can be seen even where the final bounds agree.
  std::vector<std::pair<int, int>> Scales;

 protected:
  void ChangeScale(int M, int D) override {
    Scales.push_back({M, D});
    TqarnDropDownListBox::ChangeScale(M, D);
  }
};

// A form in kDropGrandColor with a combo (the owner probe, 150 wide) and its drop-down; the
// appearance globals saved and cleared.
class DropDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fField = FocusedFieldColor;
    fBorder = FocusedBorderColor;
    fIndicator = ShowFocusIndicator;
    // 0 stands for "no colour set": the list and the frame's client are then clWhite and the edge
    // of the shadow frame is clRed. The tests rely on these defaults unless they set a colour
    // themselves.
    FocusedFieldColor = 0;
    FocusedBorderColor = 0;
    ShowFocusIndicator = false;
    form = Create<vcl::TCustomForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    form->SetColor(kDropGrandColor);
    combo = Create<TDropOwnerProbe>(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 150, 24);
    combo->SetColor(kDropComboColor);
    dropDown = Create<TScaleProbeDropDown>(form);
    // The parent, not the owner, makes the link: the form owns the drop-down, yet OwnerCombo()
    // gives the combo. Setting another parent later changes the combo it works for.
    dropDown->SetParent(combo);
  }
  void TearDown() override {
    // The form owns the combo and the drop-down, so this frees them too. The globals come back
    // afterwards, when no control of the test is left to read them.
    form->Free();
    FocusedFieldColor = fField;
    FocusedBorderColor = fBorder;
    ShowFocusIndicator = fIndicator;
  }

  // The line height of "Ag" in a font.
  static int TextHeightIn(const vcl::TFont& font) {
    // Measures on a canvas of its own, so the expected sizes do not depend on the canvas or font
    // state of the drop-down under test.
    vcl::TControlCanvas c;
    c.Font = font;
    return c.TextHeight(u"Ag");
  }
  static int TextWidthIn(const vcl::TFont& font, const String& text) {
    vcl::TControlCanvas c;
    c.Font = font;
    return c.TextWidth(text);
  }

  // Mouse messages to the list, in its client coordinates.
  void ListMouse(UINT msg, int x, int y, WPARAM keys) { dropDown->LB()->Perform(msg, keys, MAKELPARAM(x, y)); }

  // The form owns the two controls below, so no test may keep these pointers beyond TearDown.
  vcl::TCustomForm* form = nullptr;
  TDropOwnerProbe* combo = nullptr;
  TScaleProbeDropDown* dropDown = nullptr;

 private:
  vcl::TColor fField = 0, fBorder = 0;
  bool fIndicator = false;
};

// --- Design ------------------------------------------------------------------------------------

TEST_F(DropDownTest, DesignedFrameAndList) {
  // Made without owner or parent, so these values are the frame's own defaults, and OwnerCombo()
  // is null for want of a parent.
  TqarnBaseDropDown* base = Create<TqarnBaseDropDown>(nullptr);
  EXPECT_EQ(base->Width(), 320);
  EXPECT_EQ(base->Height(), 240);
  EXPECT_FALSE(base->HorzScrollBar().Visible());
  EXPECT_FALSE(base->VertScrollBar().Visible());
  EXPECT_FALSE(base->ParentFont());
  EXPECT_EQ(DropNarrow(base->Font().Name), "Arial");
  EXPECT_EQ(base->Font().Height, -12);
  EXPECT_EQ(base->GUIPercent(), Currency(1));
  EXPECT_FALSE(base->GUIDPI());
  EXPECT_EQ(base->DDScaleX(), 1);
  EXPECT_EQ(base->DDScaleY(), 1);
  EXPECT_EQ(base->OwnerCombo(), nullptr);
  base->Free();

  EXPECT_EQ(dropDown->Width(), 197);
  EXPECT_EQ(dropDown->Height(), 208);
  vcl::TListBox* lb = dropDown->LB();
  ASSERT_NE(lb, nullptr);
  EXPECT_EQ(DropNarrow(lb->Name()), "LB");
  EXPECT_EQ(lb->Parent(), dropDown);
  // Without a window the frame has no insets yet, so the list still has the frame's full 197 by
  // 208.
  EXPECT_EQ(lb->BoundsRect(), vcl::Rect(0, 0, 197, 208));
  EXPECT_EQ(lb->BorderStyle(), vcl::bsNone);
  EXPECT_TRUE(lb->Ctl3D());
  EXPECT_FALSE(lb->TabStop());
  EXPECT_EQ(lb->Style(), vcl::lbOwnerDrawFixed);
  EXPECT_EQ(lb->ItemHeight(), 13);
  EXPECT_FALSE(dropDown->iHeader());
  EXPECT_EQ(dropDown->OwnerCombo(), combo);

  // The list keeps to the top and the client's width once the frame has its window.
  dropDown->HandleNeeded();
  // The insets of 1 on the left and 5 on the right take 6 off the width: 197 - 6 = 191, and below
  // 101 - 6 = 95. The height stays at 208, because the list is aligned to the top and does not
  // fill the client.
  EXPECT_EQ(lb->BoundsRect(), vcl::Rect(0, 0, 191, 208));
  dropDown->SetWidth(101);
  EXPECT_EQ(lb->BoundsRect(), vcl::Rect(0, 0, 95, 208));
}

TEST_F(DropDownTest, ToolWindowPopupWithOnlyTheSaveBitsClassStyle) {
  dropDown->HandleNeeded();
  const vcl::TCreateParams& params = dropDown->WindowParams();
  EXPECT_NE(params.ExStyle & WS_EX_TOOLWINDOW, 0u);
  EXPECT_NE(params.Style & WS_POPUP, 0u);
  EXPECT_EQ(params.Style & WS_CHILD, 0u) << "a popup over its combo, not a child clipped to it";
  // Compares the whole value instead of testing one bit, so a further class style such as
  // CS_DBLCLKS would fail here.
  EXPECT_EQ(params.WindowClass.style, CS_SAVEBITS);

  // Without a combo the window can still be made.
  TqarnDropDownListBox* alone = Create<TqarnDropDownListBox>(nullptr);
  EXPECT_NO_THROW(alone->HandleNeeded());
  alone->Free();
}

// --- The frame ---------------------------------------------------------------------------------

TEST_F(DropDownTest, FrameInsetsFollowTheScale) {
  // The insets are four margins written as left, top, right and bottom, not a rectangle. Left and
  // top stay at 1; right and bottom are 5 times the scale, rounded, as in 5 * 132 / 96 = 6.875,
  // which gives 7.
  struct Case {
    const char* what;
    bool guiDpi;
    Currency percent;
    vcl::TRect insets;
  };
  const Case cases[] = {
      {"1 : 1", false, Currency(1), vcl::Rect(1, 1, 5, 5)},
      {"120 : 96: round(6.25)", true, Currency::FromDouble(1.25), vcl::Rect(1, 1, 6, 6)},
      {"132 : 96: round(6.875)", true, Currency::FromDouble(1.375), vcl::Rect(1, 1, 7, 7)},
      {"192 : 96", true, Currency(2), vcl::Rect(1, 1, 10, 10)},
      {"back to 1 : 1", false, Currency(1), vcl::Rect(1, 1, 5, 5)},
  };
  // The window is made once before the loop, so each case checks that ScaleDropDown renews the
  // insets of an existing window. The last case returns to 1 : 1 to show that nothing is left over
  // from 192 : 96.
  dropDown->HandleNeeded();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dropDown->SetGUIDPI(c.guiDpi);
    dropDown->SetGUIPercent(c.percent);
    dropDown->ScaleDropDown();
    EXPECT_EQ(dropDown->ClientInsets(), c.insets);
  }
}

TEST_F(DropDownTest, FramePainterFollowsTheParentsBorderStyle) {
  using TPainter = std::function<void(vcl::TCanvas&, const vcl::TRect&)>;
  // Each case names the border painter that must have drawn the frame. It is run on a second
  // bitmap of the same size, and the two are compared pixel by pixel.
  struct Case {
    const char* what;
    int parent;  // 0 none, 1 a plain windowed control, 2 a TqarnWinControl
    TiBorderStyle style;
    vcl::TColor fieldColor;
    TPainter expected;
  };
  // With no parent there is no control behind the combo to take a colour from, so the shadow is
  // blended into the button face.
  const vcl::TColor face = vcl::clBtnFace;
  const Case cases[] = {
      {"no parent: shadow, clBtnFace behind", 0, bsShadow, 0,
       [=](vcl::TCanvas& c, const vcl::TRect& r) { DrawDropDownShadowBorder(c, r, face, 1); }},
      {"a parent not of the framework: shadow", 1, bsShadow, 0,
       [](vcl::TCanvas& c, const vcl::TRect& r) { DrawDropDownShadowBorder(c, r, kDropGrandColor, 1); }},
      {"bsShadow", 2, bsShadow, 0x00E0F0,
       [](vcl::TCanvas& c, const vcl::TRect& r) { DrawDropDownShadowBorder(c, r, kDropGrandColor, 1); }},
      {"bsSimple", 2, bsSimple, 0, [](vcl::TCanvas& c, const vcl::TRect& r) { DrawDropDownSimpleBorder(c, r); }},
      {"bsInvisible", 2, bsInvisible, 0x00E0F0,
       [](vcl::TCanvas& c, const vcl::TRect& r) { DrawDropDownInvisibleBorder(c, r); }},
  };
  constexpr int w = 24, h = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FocusedFieldColor = c.fieldColor;
    TqarnBaseDropDown* frame = Create<TqarnBaseDropDown>(nullptr);
    vcl::TWinControl* parent = nullptr;
    if (c.parent == 1) parent = Create<vcl::TWinControl>(form);
    if (c.parent == 2) {
      auto* framed = Create<TqarnWinControl>(form);
      framed->SetiBorderStyle(c.style);
      parent = framed;
    }
    if (parent) {
      parent->SetParent(form);
      parent->SetBounds(0, 0, 50, 30);
      parent->SetColor(kDropComboColor);
      frame->SetParent(parent);
    }
    frame->SetBounds(0, 0, w, h);
    vcl::TBitmapCanvas actual(w, h);
    frame->PaintTo(actual);

    vcl::TBitmapCanvas expected(w, h);
    c.expected(expected, vcl::Rect(0, 0, w, h));
    // A focused-field colour of 0 counts as not set and gives white.
    const vcl::TColor client = c.fieldColor == 0 ? vcl::clWhite : c.fieldColor;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The client is what the insets 1, 1, 5, 5 leave. Of 24 by 16 pixels that is x from 1 to
        // 18 and y from 1 to 10; outside it the border painter's pixels count.
        const bool inClient = x >= 1 && y >= 1 && x < w - 5 && y < h - 5;
        const vcl::TColor want = inClient ? client : expected.Pixel(x, y);
        // Counts every wrong pixel but reports the first five only, so that a wrong painter does
        // not flood the log.
        if (actual.Pixel(x, y) != want && wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(frame->Color(), client);
    EXPECT_EQ(FocusedFieldColor, c.fieldColor) << "the global is only read";
    // The frame goes before its parent, so it never refers to a parent that has been freed.
    frame->Free();
    if (parent) parent->Free();
  }
}

TEST_F(DropDownTest, ShadowFrameShowsTheColourBehindTheCombo) {
  dropDown->SetBounds(0, 0, 24, 16);
  vcl::TBitmapCanvas bitmap(24, 16);
  dropDown->PaintTo(bitmap);
  EXPECT_EQ(bitmap.Pixel(0, 0), vcl::clBlack);
  // The client of this 16 high frame ends at y = 10, so y = 11 is the edge just below it. It is
  // red because FocusedBorderColor is 0; the last check makes sure that the default was not
  // written into the global.
  EXPECT_EQ(bitmap.Pixel(5, 11), vcl::clRed) << "the edge in the focused-border colour";
  EXPECT_EQ(bitmap.Pixel(1, 13), kDropGrandColor) << "the shadow's start in the colour behind";
  EXPECT_EQ(bitmap.Pixel(6, 13), vcl::ColorToRGB(vcl::clBtnShadow));
  EXPECT_EQ(bitmap.Pixel(23, 0), kDropGrandColor);
  EXPECT_EQ(FocusedBorderColor, 0u);
}

// --- Scaling -----------------------------------------------------------------------------------

TEST_F(DropDownTest, ScaleDropDownAppliesTheTargetOnceAndRevertsBeforeAChange) {
  using TScales = std::vector<std::pair<int, int>>;
  // The centre is (200, 180) and must stay there through every step. At 120 : 96 the size becomes
  // 250 by 200, so the left edge is 200 - 125 = 75 and the top 180 - 100 = 80.
  dropDown->SetBounds(100, 100, 200, 160);
  dropDown->SetGUIDPI(true);
  dropDown->SetGUIPercent(Currency::FromDouble(1.25));
  dropDown->ScaleDropDown();
  EXPECT_EQ(dropDown->DDScaleX(), 120);
  EXPECT_EQ(dropDown->DDScaleY(), 96);
  EXPECT_EQ(dropDown->Scales, (TScales{{120, 96}}));
  EXPECT_EQ(dropDown->BoundsRect(), vcl::Rect(75, 80, 325, 280)) << "scaled about its centre";
  // The font scales with the bounds: -12 * 120 / 96 = -15.
  EXPECT_EQ(dropDown->Font().Height, -15);

  dropDown->ScaleDropDown();
  EXPECT_EQ(dropDown->Scales, (TScales{{120, 96}})) << "the same target again does nothing";
  EXPECT_EQ(dropDown->BoundsRect(), vcl::Rect(75, 80, 325, 280));

  dropDown->SetGUIPercent(Currency::FromDouble(1.5));
  dropDown->ScaleDropDown();
  // A change of scale starts from the unscaled size: 96 : 120 brings the width from 250 back to
  // 200, and 144 : 96 makes it 300. Applied on top of the old scale, a factor of 1.5 would give
  // 375.
  EXPECT_EQ(dropDown->Scales, (TScales{{120, 96}, {96, 120}, {144, 96}})) << "undone first, then the new one";
  EXPECT_EQ(dropDown->BoundsRect(), vcl::Rect(50, 60, 350, 300));
  EXPECT_EQ(dropDown->DDScaleX(), 144);

  dropDown->SetGUIDPI(false);
  dropDown->ScaleDropDown();
  EXPECT_EQ(dropDown->Scales, (TScales{{120, 96}, {96, 120}, {144, 96}, {96, 144}}))
      << "a combo that is not scaled: back to 1 : 1, nothing applied";
  EXPECT_EQ(dropDown->BoundsRect(), vcl::Rect(100, 100, 300, 260));
  // The stored scale returns to 1 : 1 as well. The next change uses it to know what to undo, so a
  // ratio left here would shrink the drop-down once more.
  EXPECT_EQ(dropDown->DDScaleX(), 1);
  EXPECT_EQ(dropDown->DDScaleY(), 1);
  EXPECT_EQ(dropDown->Font().Height, -12);
}

TEST_F(DropDownTest, ScaleDropDownTakesTheCombosScaleWithoutGUIDPI) {
  auto* scaledCombo = Create<TDropOwnerProbe>(form);
  scaledCombo->SetParent(form);
  scaledCombo->ScaleBy(3, 2);
  // The drop-down moves to a combo that is itself scaled 3 : 2. GUIDPI is off, so the ratio has to
  // come from the new parent.
  dropDown->SetParent(scaledCombo);
  dropDown->SetBounds(0, 0, 100, 40);
  dropDown->ScaleDropDown();
  EXPECT_EQ(dropDown->DDScaleX(), 3);
  EXPECT_EQ(dropDown->DDScaleY(), 2);
  EXPECT_EQ(dropDown->Scales, (std::vector<std::pair<int, int>>{{3, 2}}));
  // 100 by 40 becomes 150 by 60 about the centre (50, 20), which puts the left and top edges at
  // negative coordinates. They are expected as they are, not moved back to 0.
  EXPECT_EQ(dropDown->BoundsRect(), vcl::Rect(-25, -10, 125, 50));
  dropDown->HandleNeeded();
  EXPECT_EQ(dropDown->ClientInsets(), vcl::Rect(1, 1, 8, 8)) << "round(7.5) is 8";
}

// --- Sizing ------------------------------------------------------------------------------------

TEST_F(DropDownTest, ResizeDropDownSizesTheListAndTheFrameForTheOwner) {
  // `rows` is the number of rows that must be visible. `scrolls` says only whether the expected
  // width has room for the scroll bar: with one row asked for it is false although the list has
  // more items than that.
  struct Case {
    const char* what;
    int items;
    int maxRows;
    bool autoWidth;
    int dropWidth;
    int comboWidth;
    bool oneOnly;
    int fontHeight;
    int rows;
    bool scrolls;
  };
  const Case cases[] = {
      {"three rows, the combo wider", 3, 10, true, 0, 300, false, -12, 3, false},
      {"three rows, the items wider", 3, 10, true, 0, 20, false, -12, 3, false},
      {"cut to the maximum: the scroll bar is counted", 12, 10, true, 0, 20, false, -12, 10, true},
      {"a maximum of 0 is 10", 14, 0, true, 0, 20, false, -12, 10, true},
      {"one row only", 5, 10, true, 0, 20, true, -12, 1, false},
      {"the combo's drop-down width", 3, 10, false, 250, 120, false, -12, 3, false},
      {"without one: the combo's width - 1", 3, 10, false, 0, 120, false, -12, 3, false},
      {"a bigger font: higher rows", 3, 10, true, 0, 20, false, -24, 3, false},
  };
  // One drop-down goes through all cases, so each call must also clear what the one before left
  // behind, for example when 5 items follow 14.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    combo->Items.clear();
    for (int i = 0; i < c.items; ++i)
      combo->Items.push_back(u"Row number " + IntToStr(i) + (i == 1 ? u" longest" : u""));
    combo->SetUp.SetDropDownMaxRowCount(c.maxRows);
    combo->SetUp.SetAutoDropDownWidth(c.autoWidth);
    combo->DropWidth = c.dropWidth;
    combo->SetWidth(c.comboWidth);
    vcl::TFont font;
    font.Height = c.fontHeight;
    combo->SetFont(font);
    dropDown->ResizeDropDown(c.oneOnly);

    vcl::TListBox* lb = dropDown->LB();
    // A row is 4 pixels lower than the text height, but never below 16.
    const int itemHeight = std::max(16, TextHeightIn(font) - 4);
    EXPECT_EQ(lb->Count(), c.items) << "the list shows the owner's items";
    EXPECT_EQ(DropNarrow(lb->Items()[c.items - 1]), DropNarrow(combo->Items.back()));
    EXPECT_EQ(lb->Font().Height, c.fontHeight);
    EXPECT_EQ(lb->Canvas().Font.Height, c.fontHeight);
    EXPECT_EQ(lb->ItemHeight(), itemHeight);
    EXPECT_EQ(lb->Height(), c.rows * itemHeight);
    // The frame adds its insets to the list: 5 at the bottom and 1 at the top.
    EXPECT_EQ(dropDown->Height(), c.rows * itemHeight + 5 + 1);
    int width = c.dropWidth > 0 ? c.dropWidth : c.comboWidth - 1;
    if (c.autoWidth) {
      // Item 1 has the longest text, so it sets the automatic width, with 10 added as margin and
      // 17 where the scroll bar counts.
      width = TextWidthIn(font, combo->Items[std::min(1, c.items - 1)]) + 10 + (c.scrolls ? 17 : 0);
      // The automatic width never falls below the combo's width - 1. A combo 300 wide gives at
      // least 299, while one 20 wide leaves the choice to the text.
      width = std::max(width, c.comboWidth - 1);
    }
    EXPECT_EQ(dropDown->Width(), width);
    EXPECT_EQ(lb->BoundsRect(), vcl::Rect(0, 0, dropDown->Width() - 6, lb->Height())) << "at the top, client wide";
    EXPECT_EQ(dropDown->ClientHeight(), lb->Height()) << "the frame holds the list exactly";
    EXPECT_EQ(lb->ScrollBarShown(), c.items > c.rows);
  }
}

TEST_F(DropDownTest, ResizeDropDownMeasuresColumnsAndFollowsTheScale) {
  combo->Items = {u"A\t1", u"Longer text\t22", u"B\t333"};
  combo->SetUp.SetColWidths(u"30;20R");
  combo->SetUp.SetColTabMargin(10);
  combo->SetWidth(20);
  const vcl::TFont font = combo->Font();
  dropDown->ResizeDropDown(false);
  const int first = std::max(30, TextWidthIn(font, u"Longer text") + 10);
  const int second = std::max(20, TextWidthIn(font, u"333") + 10);
  // Each column gets the larger of its set width and its widest cell plus the tab margin of 10,
  // and the result is written back into the combo's set-up. The R in "20R" makes the second flag
  // false.
  EXPECT_EQ(combo->SetUp.FColWidths, (TArrayOfComboColInfo{{first, true}, {second, false}}));
  EXPECT_EQ(dropDown->Width(), first + second + 10);

  dropDown->SetGUIDPI(true);
  dropDown->SetGUIPercent(Currency(2));
  // The scale has to be taken over before the resize, which works out the row height and the
  // insets from it.
  dropDown->ScaleDropDown();
  dropDown->ResizeDropDown(false);
  // The scale is applied before the lower limit of 16. A text height of 15 would give (15 - 4) * 2
  // = 22; limiting first and doubling afterwards would give 32.
  const int itemHeight = std::max(16, (TextHeightIn(font) - 4) * 2);
  EXPECT_EQ(dropDown->LB()->ItemHeight(), itemHeight);
  EXPECT_EQ(dropDown->Height(), 3 * itemHeight + 10 + 1);
}

TEST_F(DropDownTest, ResizeDropDownWithoutOwnerLeavesTheDropDownAlone) {
  // With no combo there are no items, font or width to ask for, so the call must leave the default
  // bounds and row height untouched.
  TqarnDropDownListBox* alone = Create<TqarnDropDownListBox>(nullptr);
  alone->ResizeDropDown(false);
  EXPECT_EQ(alone->BoundsRect(), vcl::Rect(0, 0, 197, 208));
  EXPECT_EQ(alone->LB()->ItemHeight(), 13);
  alone->Free();
}

// --- Drawing the rows ----------------------------------------------------------------------------

class DropDownRowsTest : public DropDownTest {
 protected:
  void SetUp() override {
    // The base set-up makes the combo and the drop-down, so it comes first. ResizeDropDown then
    // copies the items into the list and sets the row height, which is why rowHeight is read last.
    DropDownTest::SetUp();
    combo->Items = {u"Head\tH2", u"Alpha\tA2", u"Beta\tB2", u"Gamma\tG2"};
    dropDown->SetiHeader(true);
    dropDown->SetUpCols({{40, true}, {40, true}}, u'\t', 10);
    dropDown->ResizeDropDown(false);
    rowHeight = dropDown->LB()->ItemHeight();
  }

  vcl::TBitmapCanvas& Paint() {
    // A new bitmap each time, in the current size of the drop-down. RowPixel and RowInk read the
    // latest one, so Paint must run before either of them.
    bitmap = std::make_unique<vcl::TBitmapCanvas>(dropDown->Width(), dropDown->Height());
    dropDown->PaintTo(*bitmap);
    return *bitmap;
  }
  // A pixel of row `row`, x pixels into the list's client.
  vcl::TColor RowPixel(int row, int x) const { return bitmap->Pixel(1 + x, 1 + row * rowHeight + rowHeight / 2); }
  // Whether anything other than `background` lies in [x0, x1) of the row.
  bool RowInk(int row, int x0, int x1, vcl::TColor background) const {
    // The added 1 is the frame's top and left inset, which turns list coordinates into bitmap
    // coordinates.
    for (int y = 1 + row * rowHeight; y < 1 + (row + 1) * rowHeight; ++y)
      for (int x = 1 + x0; x < 1 + x1; ++x)
        if (bitmap->Pixel(x, y) != background) return true;
    return false;
  }

  // Read once in SetUp; a test that changes the font or the scale would have to read it again.
  int rowHeight = 0;
  std::unique_ptr<vcl::TBitmapCanvas> bitmap;
};

TEST_F(DropDownRowsTest, HeaderSelectedAndPlainRowsInTheirColours) {
  dropDown->LB()->SetItemIndex(2);
  Paint();
  // The two cells of 40 end at x = 80, so x = 100 shows the row's colour without any text.
  EXPECT_EQ(RowPixel(0, 100), kDropHeader);
  EXPECT_EQ(RowPixel(1, 100), vcl::clWhite);
  EXPECT_EQ(RowPixel(2, 100), kDropSelected);
  EXPECT_EQ(RowPixel(3, 100), vcl::clWhite);
  EXPECT_TRUE(RowInk(0, 0, 30, kDropHeader)) << "the header's first cell";
  EXPECT_TRUE(RowInk(0, 40, 70, kDropHeader)) << "the header's second cell";
  EXPECT_FALSE(RowInk(0, 30, 40, kDropHeader)) << "the margin between the cells";
  EXPECT_TRUE(RowInk(2, 0, 30, kDropSelected));
  EXPECT_TRUE(RowInk(1, 0, 30, vcl::clWhite));
  EXPECT_EQ(dropDown->LB()->Color(), vcl::clWhite);
  EXPECT_EQ(FocusedFieldColor, 0u);

  // Set after the first painting, without a new resize, so the colour must be read again at each
  // painting.
  FocusedFieldColor = 0xE0FFE0;
  Paint();
  EXPECT_EQ(RowPixel(1, 100), 0xE0FFE0u) << "the plain rows in the focused-field colour";
  EXPECT_EQ(dropDown->LB()->Color(), 0xE0FFE0u);
}

TEST_F(DropDownRowsTest, SelectedHeaderPaintsNothingAndAloneLosesTheSelection) {
  dropDown->LB()->SetItemIndex(0);
  Paint();
  EXPECT_FALSE(RowInk(0, 0, 100, vcl::clWhite)) << "nothing painted over the list's background";
  EXPECT_EQ(dropDown->LB()->ItemIndex(), 0) << "with other rows the selection stays";

  // With the header as the only row there is nothing else to select, so after painting the index
  // must be -1, unlike the case above with four rows.
  combo->Items = {u"Head\tH2"};
  dropDown->ResizeDropDown(false);
  dropDown->LB()->SetItemIndex(0);
  Paint();
  EXPECT_EQ(dropDown->LB()->ItemIndex(), -1);
}

TEST_F(DropDownRowsTest, TheOwnersDrawingReplacesTheCells) {
  struct Call {
    vcl::TWinControl* control;
    int index;
    vcl::TOwnerDrawState state;
    vcl::TRect rect;
  };
  std::vector<Call> calls;
  combo->DrawItem = [&](vcl::TWinControl* control, int index, vcl::TOwnerDrawState state, const vcl::TRect& rect) {
    // Stored first and checked after the painting, so that a wrong count of calls is noticed
    // before the entries are compared.
    calls.push_back({control, index, state, rect});
    vcl::TCanvas& canvas = dropDown->LB()->Canvas();
    // The row's colours are on the canvas for the owner.
    canvas.Brush.Color = canvas.Font.Color == vcl::clWhite ? vcl::clLime : vcl::clFuchsia;
    // The mark is one pixel at x = 100 in the row's top line. RowInk searches below x = 100 and
    // RowPixel reads the middle line, so the checks for painted cells do not see it.
    canvas.FillRect(vcl::Rect(rect.Left + 100, rect.Top, rect.Left + 101, rect.Top + 1));
  };
  dropDown->LB()->SetItemIndex(2);
  Paint();
  // Stops the test on a wrong count, because the loop below indexes four entries.
  ASSERT_EQ(calls.size(), 4u);
  const int listWidth = dropDown->LB()->ClientWidth();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[size_t(i)].control, dropDown->LB());
    EXPECT_EQ(calls[size_t(i)].index, i);
    EXPECT_EQ(calls[size_t(i)].rect, vcl::Rect(0, i * rowHeight, listWidth, (i + 1) * rowHeight));
    EXPECT_EQ(calls[size_t(i)].state.Contains(vcl::odSelected), i == 2);
  }
  EXPECT_EQ(RowPixel(0, 50), kDropHeader) << "the row is filled in its colour first";
  EXPECT_EQ(RowPixel(2, 50), kDropSelected);
  EXPECT_FALSE(RowInk(0, 0, 100, kDropHeader)) << "no cells of our own";
  EXPECT_FALSE(RowInk(1, 0, 100, vcl::clWhite));
  EXPECT_EQ(bitmap->Pixel(1 + 100, 1), vcl::clLime) << "the header's white text colour";
  EXPECT_EQ(bitmap->Pixel(1 + 100, 1 + rowHeight), vcl::clFuchsia) << "a plain row's text colour";
}

// --- The mouse ---------------------------------------------------------------------------------

TEST_F(DropDownRowsTest, PressAndDragSelectOnlyWithTheLeftButtonAndNeverTheHeader) {
  vcl::TListBox* lb = dropDown->LB();
  ListMouse(WM_LBUTTONDOWN, 5, rowHeight / 2, MK_LBUTTON);
  EXPECT_EQ(lb->ItemIndex(), -1) << "a click on the header selects nothing";
  // The row follows from the y position: 2 * rowHeight + 1 is the second pixel line of row 2. The
  // drag goes by the button flag in the message, so the same move with flag 0 changes nothing.
  ListMouse(WM_MOUSEMOVE, 5, 2 * rowHeight + 1, MK_LBUTTON);
  EXPECT_EQ(lb->ItemIndex(), 2);
  ListMouse(WM_MOUSEMOVE, 5, 1 * rowHeight + 1, 0);
  EXPECT_EQ(lb->ItemIndex(), 2) << "a move without the button";
  ListMouse(WM_MOUSEMOVE, 5, 3 * rowHeight + 1, MK_LBUTTON);
  EXPECT_EQ(lb->ItemIndex(), 3);
  // Four rows end at 4 * rowHeight, so this point is below the last one. The drag clears the
  // selection instead of keeping the nearest row.
  ListMouse(WM_MOUSEMOVE, 5, 9 * rowHeight, MK_LBUTTON);
  EXPECT_EQ(lb->ItemIndex(), -1) << "below the rows: none";
  ListMouse(WM_RBUTTONDOWN, 5, 2 * rowHeight + 1, MK_RBUTTON);
  // The index was already -1, so a right press that did select would show here as 2.
  EXPECT_EQ(lb->ItemIndex(), -1) << "the right button";
  // Selecting a row stays within the list; the combo hears of it when the left button is released.
  EXPECT_TRUE(combo->Calls.empty());
}

TEST_F(DropDownRowsTest, ReleaseOnARowPutsItsFirstCellIntoTheCombo) {
  vcl::TListBox* lb = dropDown->LB();
  ListMouse(WM_LBUTTONDOWN, 5, 2 * rowHeight + 1, MK_LBUTTON);
  ListMouse(WM_LBUTTONUP, 5, 2 * rowHeight + 1, 0);
  EXPECT_EQ(lb->ItemIndex(), 2);
  // "Beta\tB2" is cut at the tab, so the combo gets "Beta". The close comes last and does not
  // accept, since SetText has already put the value in.
  EXPECT_EQ(combo->Calls, (std::vector<std::string>{"SetText(Beta)", "SelectAll", "Chosen(True)", "CloseUp(False)"}));

  combo->Calls.clear();
  ListMouse(WM_LBUTTONDOWN, 5, 1, MK_LBUTTON);
  ListMouse(WM_LBUTTONUP, 5, 1, 0);
  // The press on the header also removed the selection of row 2 made before; otherwise the release
  // could still have passed on "Beta".
  EXPECT_EQ(lb->ItemIndex(), -1);
  EXPECT_TRUE(combo->Calls.empty()) << "the header is no value";
  ListMouse(WM_LBUTTONDOWN, 5, 9 * rowHeight, MK_LBUTTON);
  ListMouse(WM_LBUTTONUP, 5, 9 * rowHeight, 0);
  EXPECT_TRUE(combo->Calls.empty()) << "nor is the space below the rows";
  ListMouse(WM_RBUTTONDOWN, 5, 1 * rowHeight + 1, MK_RBUTTON);
  ListMouse(WM_RBUTTONUP, 5, 1 * rowHeight + 1, 0);
  EXPECT_TRUE(combo->Calls.empty()) << "the right button picks nothing";

  // Takes effect at once, without another resize: the same click that did nothing above now picks
  // row 0.
  dropDown->SetiHeader(false);
  ListMouse(WM_LBUTTONDOWN, 5, 1, MK_LBUTTON);
  ListMouse(WM_LBUTTONUP, 5, 1, 0);
  EXPECT_EQ(combo->Calls, (std::vector<std::string>{"SetText(Head)", "SelectAll", "Chosen(True)", "CloseUp(False)"}))
      << "without iHeader row 0 is a row like the others";
}

TEST_F(DropDownTest, WithoutOwnerClicksOnlySelect) {
  TqarnDropDownListBox* alone = Create<TqarnDropDownListBox>(nullptr);
  alone->LB()->Items().Add(u"One\tx");
  alone->LB()->Items().Add(u"Two\ty");
  // The rows have the default height of 13 here, so y = 14 lies in row 1.
  alone->LB()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 14));
  alone->LB()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 14));
  EXPECT_EQ(alone->LB()->ItemIndex(), 1);
  alone->Free();
}

// --- Start-up ----------------------------------------------------------------------------------

TEST(DropDownListBoxUnit, StartUpMakesTheSharedDropDownAndShutDownFreesIt) {
  // The shared drop-down is global to the process, so any test that started it and did not shut it
  // down would fail this one.
  ASSERT_EQ(SharedDropDownListBox(), nullptr);
  uTqarnDropDownListBox_Initialize();
  TqarnDropDownListBox* shared = SharedDropDownListBox();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(DropNarrow(shared->Name()), "iINTERNAL_0416091144");
  // Nothing owns the shared drop-down, so it lives until Finalize frees it. It has no parent
  // either, and so no combo until it is given one.
  EXPECT_EQ(shared->Owner(), nullptr);
  EXPECT_EQ(shared->Parent(), nullptr);
  EXPECT_EQ(shared->OwnerCombo(), nullptr);
  // A second start must keep the same object, because pointers handed out earlier still refer to
  // it.
  uTqarnDropDownListBox_Initialize();
  EXPECT_EQ(SharedDropDownListBox(), shared) << "started once";
  uTqarnDropDownListBox_Finalize();
  EXPECT_EQ(SharedDropDownListBox(), nullptr);
  // A second shut-down finds nothing to free and must leave the pointer null.
  uTqarnDropDownListBox_Finalize();
  EXPECT_EQ(SharedDropDownListBox(), nullptr);
}

}  // namespace
