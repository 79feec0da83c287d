// The framework's button: its style resource, the colour sets by style and state, the font and
// shape of each style, the fade back from a hover on the layer's clock, focus and stay-down
// strokes, custom colours and the theme autorun, the icon in the style's icon layout, linked
// highlighting, hiding while disabled, clicks, its action link, published properties, and the
// look of a few styles in pixels.
#include "fmx/base/uTifmxButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "fmx/base/uTifmxiAction.h"
#include "platform/fmx/controls/FmxImgList.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/rtl/SysRtti.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using fmx::TAlignLayout;
using fmx::TAlphaColor;
using fmx::TCorner;
using fmx::TPointF;
using fmx::TRectF;
using fmxbase::test::TFree;
using A = TifmxAppearance;
using S = TifmxButton::TStyle;

constexpr TAlphaColor kWhite = 0xFFFFFFFFu;

// Fixture for the button tests: a white root of 400 by 300 units, helpers that make a button and
// read what its background part shows, and a click count shared by the buttons that Add makes.
class TifmxButtonTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({400, 300});
    root->SetFill(kWhite);
  }

  // Makes a button that the root owns, with its style and text set before it gets a parent. The
  // final Settle lets the style apply and any fade finish, so a test starts from the look at rest.
  // Buttons added without a position land on the same spot.
  TifmxButton* Add(S style, float x = 10, float y = 10, const String& text = u"Go", float w = 100, float h = 32) {
    auto* button = Create<TifmxButton>(root.get());
    button->SetBounds(x, y, w, h);
    button->SetButtonStyle(style);
    button->SetText(text);
    button->SetParent(root.get());
    button->OnClick = [this](TObject*) { ++clicks; };
    ui->Settle();
    return button;
  }

  // Looks the part up afresh on each call, because a change of style replaces the parts and a kept
  // reference would point into the old style.
  static fmx::TRectangle& Background(TifmxButton& b) {
    auto* background = b.FindStyleResource<fmx::TRectangle>(u"background");
    EXPECT_NE(background, nullptr);
    return *background;
  }
  // These three read the background part and not the button's colour set, so they give what is
  // shown at that moment, including a colour in the middle of a fade.
  static TAlphaColor Fill(TifmxButton& b) { return Background(b).Fill().Color(); }
  static TAlphaColor Stroke(TifmxButton& b) { return Background(b).Stroke().Color(); }
  static float Thickness(TifmxButton& b) { return Background(b).Stroke().Thickness(); }

  // Raised by the handler that Add installs; a test that replaces OnClick no longer counts here.
  int clicks = 0;
};

// --- The style resource --------------------------------------------------------------------------

TEST_F(TifmxButtonTest, TheStyleResourceHasItsPartsAsTheButtonReadsThem) {
  // The name is asked for in capitals here and in mixed case just below; both have to find the
  // same resource.
  ASSERT_TRUE(fmx::TStyleResources::Contains(u"TIFMXBUTTONSTYLE"));
  // Loaded on its own, the style has no button to free it, so the test owns it through the
  // pointer.
  std::unique_ptr<fmx::TFmxObject, TFree> style(LoadStyleResource(u"TifmxButtonStyle"));
  auto* layout = dynamic_cast<fmx::TLayout*>(style.get());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->StyleName(), u"TifmxButtonStyle");
  EXPECT_EQ(layout->Size(), fmx::TSizeF(80, 22));
  EXPECT_EQ(layout->Align(), TAlignLayout::Center);

  auto* background = layout->FindStyleResource<fmx::TRectangle>(u"background");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->Align(), TAlignLayout::Contents);
  EXPECT_FALSE(background->HitTest());
  EXPECT_EQ(background->Fill().Color(), 0xFFADADADu);
  // The fades the button's look runs through, with the durations the resource gives them. The fade
  // back from a hover is checked separately and ends sooner than the 0.2 s listed for the fill.
  const struct {
    const char16_t* name;
    const char16_t* property;
    float duration;
  } animations[] = {{u"animFillColor", u"Fill.Color", 0.2f},
                    {u"animStrokeColor", u"Stroke.Color", 0.2f},
                    {u"animStrokeThickness", u"Stroke.Thickness", 0.1f}};
  for (const auto& a : animations) {
    // Asking for the common base class lets one loop find colour and float animations alike; the
    // concrete types are checked after the loop.
    auto* animation = background->FindStyleResource<fmx::TCustomPropertyAnimation>(a.name);
    ASSERT_NE(animation, nullptr) << ToUtf8(a.name);
    // A path such as Fill.Color is resolved on the animation's parent, so under any other parent
    // the animation would not reach the background.
    EXPECT_EQ(animation->Parent(), background);
    EXPECT_EQ(animation->PropertyName(), a.property);
    EXPECT_FLOAT_EQ(animation->Duration(), a.duration);
    // A fade can begin while an earlier one is still under way; starting from the current value
    // keeps the look from jumping.
    EXPECT_TRUE(animation->StartFromCurrent());
  }
  EXPECT_NE(background->FindStyleResource<fmx::TColorAnimation>(u"animFillColor"), nullptr);
  EXPECT_NE(background->FindStyleResource<fmx::TFloatAnimation>(u"animStrokeThickness"), nullptr);

  auto* glyph = layout->FindStyleResource<fmx::TGlyph>(u"glyphstyle");
  ASSERT_NE(glyph, nullptr);
  EXPECT_FALSE(glyph->Visible());
  // 16 x 16 and 24 x 24 as made; aligned left, each takes the layout's height less its margins.
  EXPECT_EQ(glyph->Width(), 16);
  EXPECT_EQ(glyph->Align(), TAlignLayout::Left);
  EXPECT_EQ(glyph->Margins().Rect(), TRectF(3, 2, 1, 2));

  auto* iconLayout = layout->FindStyleResource<fmx::TLayout>(u"iconlayout");
  ASSERT_NE(iconLayout, nullptr);
  EXPECT_EQ(iconLayout->Width(), 24);
  EXPECT_EQ(iconLayout->Align(), TAlignLayout::Left);
  // As loaded, the icon layout takes 12 + 24 - 4 = 32 units from the left. The button sets other
  // margins once it shows an icon.
  EXPECT_EQ(iconLayout->Margins().Rect(), TRectF(12, 2, -4, 2));

  auto* text = layout->FindStyleResource<fmx::TText>(u"text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Align(), TAlignLayout::Client);
  EXPECT_EQ(text->Margins().Rect(), TRectF(12, 2, 12, 2));
  // The order the parts align in: the glyph and the icon to the left of the text.
  EXPECT_LT(glyph->Index(), iconLayout->Index());
  EXPECT_LT(iconLayout->Index(), text->Index());
}

TEST_F(TifmxButtonTest, ANewButtonHasItsDefaultsAndTheStyleResource) {
  TifmxButton* b = Add(S::Dialog);
  EXPECT_EQ(b->ButtonStyle(), S::Dialog);
  EXPECT_EQ(b->TextMargins(), TRectF(12, 2, 12, 2));
  EXPECT_FALSE(b->UseCustomColor());
  EXPECT_EQ(b->CustomColor().Fill, TifmxFocusColors());
  EXPECT_EQ(b->CustomColor().Stroke, TifmxFocusColors());
  EXPECT_EQ(b->CustomColor().Text, 0xFF000000u);
  EXPECT_EQ(b->IconSize(), 24);
  EXPECT_EQ(b->IconFit(), TifmxIconFit::ScaleDown);
  EXPECT_EQ(b->IconPrimaryColor(), TifmxIconColor::Default);
  EXPECT_TRUE(b->ShowText());
  // One check for four flags: any of them being true fails it.
  EXPECT_FALSE(b->Default() || b->Destructive() || b->StayDown() || b->HideIfDisabled());
  EXPECT_TRUE(b->AcceptsControls());
  // No icon until one is needed.
  EXPECT_EQ(b->Icon(), nullptr);
  // Both icon getters answer although there is no icon yet: the name reads as Custom and the
  // colour as the default icon colour.
  EXPECT_EQ(b->IconName(), TifmxIconName::Custom);
  EXPECT_EQ(b->IconCustomPrimaryColor(), A::DefaultIconColor());
  ASSERT_NE(b->ResourceLink(), nullptr);
  EXPECT_EQ(b->ResourceLink()->StyleName(), u"TifmxButtonStyle");
  // The layout is hidden while there is no icon, so it takes no room beside the text.
  EXPECT_FALSE(b->IconLayout()->Visible());

  IPtr<fmx::IEditControl> edit;
  EXPECT_TRUE(Supports(static_cast<TComponent*>(b), edit));
}

// --- Colours, fonts and shapes by style -------------------------------------------------------------

// Every style plain, and where they choose, Default and Destructive: the colour set, then the
// background in each state (normal, under the mouse, pressed, focused) and the text.
TEST_F(TifmxButtonTest, ColoursByStyleStateDefaultAndDestructive) {
  using F = std::function<TifmxButtonColors()>;
  // Takes the set by value, so only the copy's text colour changes.
  auto withText = [](TifmxButtonColors colors, TAlphaColor text) {
    colors.Text = text;
    return colors;
  };
  // The expected sets are functions, called inside the loop, so each case reads the colours in
  // force at that time. Where both flags are set, Destructive wins on PanelAction and Push, while
  // Dialog ignores the two flags. PushHUD has a plain set of its own but borrows Push's sets for
  // Default and Destructive.
  const struct {
    S style;
    bool isDefault, destructive;
    F expected;
  } cases[] = {
      {S::Dialog, false, false, A::DialogButtonColors},
      {S::Dialog, true, true, A::DialogButtonColors},
      {S::Edit, false, false, A::ToolbarButtonColors},
      {S::Toolbar, false, false, A::ToolbarButtonColors},
      {S::LinkMenu, false, false, [&] { return withText(A::SidebarButtonColors(), A::PushHUDButtonColors().Text); }},
      {S::Menu, false, false, A::MenuButtonColors},
      {S::PanelAction, false, false, A::PanelActionButtonColors},
      {S::PanelAction, true, false, A::PanelActionButtonDefaultColors},
      {S::PanelAction, true, true, A::PanelActionButtonDestructiveColors},
      {S::Push, false, false, A::PushButtonColors},
      {S::Push, true, false, A::PushButtonDefaultColors},
      {S::Push, false, true, A::PushButtonDestructiveColors},
      {S::Push, true, true, A::PushButtonDestructiveColors},
      {S::PushHUD, false, false, A::PushHUDButtonColors},
      {S::PushHUD, true, false, A::PushButtonDefaultColors},
      {S::PushHUD, false, true, A::PushButtonDestructiveColors},
      {S::Icon, false, false, [&] { return withText({}, A::HeaderFontColor()); }},
      {S::Sidebar, false, false, A::SidebarButtonColors},
      {S::Sidebar, false, true, A::SidebarButtonDestructiveColors},
      {S::SidebarAdd, false, false, A::SidebarButtonColors},
      {S::SidebarAdd, false, true, A::SidebarButtonDestructiveColors},
      {S::CloseHUD, false, false, A::SidebarButtonColors},
      {S::CloseHUD, true, true, A::SidebarButtonDestructiveColors},
  };
  for (const auto& c : cases) {
    const std::string what = ToUtf8(GetEnumName(TifmxButtonStyleInfo(), int(c.style))) +
                             (c.isDefault ? " default" : "") + (c.destructive ? " destructive" : "");
    TifmxButton* b = Add(c.style);
    b->SetDefault(c.isDefault);
    b->SetDestructive(c.destructive);
    const TifmxButtonColors set = c.expected();
    // Fatal on purpose: with the wrong set, the state checks that follow would only repeat the
    // same mistake.
    ASSERT_EQ(b->GetColors(), set) << what;
    // A stroke shows when it has a colour, two units wide while focused; never on an Edit button.
    auto thickness = [&](TAlphaColor stroke, bool focused) {
      return stroke == 0 || c.style == S::Edit ? 0.f : focused ? 2.f : 1.f;
    };
    // The index is the button's interaction state: 0 normal, 1 hovered, 2 pressed, 3 focused. The
    // fill and stroke are compared exactly, so a fade must have ended before the call.
    auto expectState = [&](const char* state, std::uint8_t index, TAlphaColor fill, TAlphaColor stroke) {
      EXPECT_EQ(b->InteractionState(), index) << what << " " << state;
      EXPECT_EQ(Fill(*b), fill) << what << " " << state;
      EXPECT_EQ(Stroke(*b), stroke) << what << " " << state;
      // Only index 3 counts as focused. A stroke with a colour is then 2 wide and otherwise 1; a
      // stroke colour of 0 expects 0 even with the focus.
      EXPECT_EQ(Thickness(*b), thickness(stroke, index == 3)) << what << " " << state;
    };
    // Setting the two flags may start a fade, which has to end before the normal look is compared.
    ui->Settle();
    expectState("normal", 0, set.Fill.Normal, set.Stroke.Normal);
    // The text colour is held in two places, the button's own settings and the text part that
    // draws it; the two must agree.
    EXPECT_EQ(b->TextSettings().FontColor(), set.Text) << what;
    EXPECT_EQ(b->TextObject()->TextSettings().FontColor(), set.Text) << what;
    // The order of the states matters: the press gives the button the focus, so the normal look
    // has to be read before it and the focused look after it.
    ui->Hover(*b);
    expectState("hovered", 1, set.Fill.Hovered, set.Stroke.Hovered);
    MouseDownOn(*b);
    expectState("pressed", 2, set.Fill.Pressed, set.Stroke.Pressed);
    MouseUpOn(*b);
    // The release leaves the mouse over the button; moving it off lets the focus alone decide the
    // look.
    ui->Leave();
    ASSERT_TRUE(b->IsFocused()) << what << ": the press focused it";
    expectState("focused", 3, set.Fill.Focused, set.Stroke.Focused);
    // The next case's button takes the same place, so this one has to go first or the two would
    // overlap.
    b->Free();
  }
}

TEST_F(TifmxButtonTest, AStyleOutsideTheEnumerationRaises) {
  TifmxButton* b = Add(S::Push);
  // The valid styles are 0 to 11, so 12 is the first value past the end. The setter has already
  // stored it when it raises, which is why GetColors raises on its own in the next check, until a
  // valid style is set again.
  EXPECT_EQ(ErrorText<Exception>([&] { b->SetButtonStyle(TifmxButton::TStyle(12)); }),
            u"TifmxButton.GetColors: Unhandled button style");
  EXPECT_EQ(ErrorText<Exception>([&] { b->GetColors(); }), u"TifmxButton.GetColors: Unhandled button style");
  b->SetButtonStyle(S::Push);
  EXPECT_EQ(b->GetColors(), A::PushButtonColors());
}

TEST_F(TifmxButtonTest, FontAlignmentCornersAndTextMarginsByStyle) {
  using C = fmx::TCorners;
  const C all = fmx::AllCorners;
  const float styled = fmx::TFont::DefaultSize;  // the style's text part keeps the platform's size
  // Bold follows Default on Push and Toolbar but not on Dialog. A text left of 12 is the plain
  // margin; Menu adds 28 while it shows no icon, which makes 40. Edit and CloseHUD round only some
  // corners, so the corner set is compared along with the radius.
  const struct {
    S style;
    bool isDefault;
    bool bold;
    float size;
    fmx::TTextAlign align;
    float radius;
    C corners;
    float textLeft;
  } cases[] = {
      {S::Dialog, false, false, styled, fmx::TTextAlign::Center, 0, all, 12},
      {S::Dialog, true, false, styled, fmx::TTextAlign::Center, 0, all, 12},
      {S::Edit, false, false, 13, fmx::TTextAlign::Center, 2, C{TCorner::TopRight, TCorner::BottomRight}, 12},
      {S::LinkMenu, false, false, 13, fmx::TTextAlign::Leading, 0, all, 12},
      {S::Menu, false, true, 13, fmx::TTextAlign::Leading, 0, all, 12 + 28},
      {S::PanelAction, false, true, 13, fmx::TTextAlign::Center, 0, all, 12},
      {S::Push, false, false, 13, fmx::TTextAlign::Center, 2, all, 12},
      {S::Push, true, true, 13, fmx::TTextAlign::Center, 2, all, 12},
      {S::PushHUD, false, false, 13, fmx::TTextAlign::Center, 2, all, 12},
      {S::Sidebar, false, true, styled, fmx::TTextAlign::Leading, 0, all, 12},
      {S::SidebarAdd, false, true, styled, fmx::TTextAlign::Center, 0, all, 12},
      {S::Toolbar, false, false, 13, fmx::TTextAlign::Center, 2, all, 12},
      {S::Toolbar, true, true, 13, fmx::TTextAlign::Center, 2, all, 12},
      {S::Icon, false, true, 13, fmx::TTextAlign::Center, 0, all, 12},
      {S::CloseHUD, false, true, styled, fmx::TTextAlign::Center, 7.5f, C{TCorner::TopRight}, 12},
  };
  for (const auto& c : cases) {
    const std::string what =
        ToUtf8(GetEnumName(TifmxButtonStyleInfo(), int(c.style))) + (c.isDefault ? " default" : "");
    TifmxButton* b = Add(c.style);
    b->SetDefault(c.isDefault);
    ui->Settle();
    // Refers into the button's text part, so it must not be used after the button is freed at the
    // end of the case.
    const fmx::TTextSettings& shown = b->TextObject()->TextSettings();
    EXPECT_EQ(shown.Font().Style().Contains(fmx::fsBold), c.bold) << what;
    EXPECT_FLOAT_EQ(shown.Font().Size(), c.size) << what;
    EXPECT_EQ(shown.HorzAlign(), c.align) << what;
    EXPECT_TRUE(b->StyledSettings().Contains(fmx::TStyledSetting::Family)) << what;
    // A size equal to the platform default also marks the styles that leave the size to the style
    // resource; those with 13 set it themselves and drop Size from the styled settings. This tells
    // the two groups apart only while the platform default is not 13.
    EXPECT_EQ(b->StyledSettings().Contains(fmx::TStyledSetting::Size), c.size == styled) << what;
    EXPECT_FLOAT_EQ(Background(*b).XRadius(), c.radius) << what;
    EXPECT_FLOAT_EQ(Background(*b).YRadius(), c.radius) << what;
    EXPECT_EQ(Background(*b).Corners(), c.corners) << what;
    EXPECT_EQ(b->TextObject()->Margins().Rect(), TRectF(c.textLeft, 2, 12, 2)) << what;
    b->Free();
  }
}

// --- Fades, focus and staying down ------------------------------------------------------------------

TEST_F(TifmxButtonTest, HoverShowsAtOnceAndTheLookFadesBackInAFifthOfASecondLess) {
  TifmxButton* b = Add(S::Push);
  const TifmxButtonColors set = A::PushButtonColors();
  // With equal colours neither the hover nor the fade could be seen, so the checks below would
  // prove nothing.
  ASSERT_NE(set.Fill.Normal, set.Fill.Hovered);
  // Sent straight to the root, not through the driver, so nothing moves the clock between the
  // event and the reading.
  root->HandleMouseMove({}, b->LocalToAbsolute({20, 10}));
  EXPECT_EQ(Fill(*b), set.Fill.Hovered) << "under the mouse at once, before the clock moves";
  EXPECT_EQ(Stroke(*b), set.Stroke.Hovered);

  root->HandleMouseLeave();
  EXPECT_EQ(Fill(*b), set.Fill.Hovered) << "the fade starts from the hovered look";
  // Counted from the leave, the readings fall at 75 ms, 75 + 64 = 139 ms and 139 + 16 = 155 ms, on
  // either side of the 0.15 s at which the fade ends.
  ui->Advance(75);
  EXPECT_NE(Fill(*b), set.Fill.Hovered);
  EXPECT_NE(Fill(*b), set.Fill.Normal) << "half way";
  ui->Advance(64);
  EXPECT_NE(Fill(*b), set.Fill.Normal) << "still fading at 139 ms";
  ui->Advance(16);
  EXPECT_EQ(Fill(*b), set.Fill.Normal) << "done by 0.15 s";
  EXPECT_EQ(Stroke(*b), set.Stroke.Normal);
  // The right colour is not enough: a fade still running would go on writing to the fill.
  EXPECT_FALSE(b->FindStyleResource<fmx::TAnimation>(u"animFillColor")->Running());
}

TEST_F(TifmxButtonTest, AFocusedPushButtonHasTheAccentStrokeTwoUnitsWide) {
  TifmxButton* b = Add(S::Push);
  EXPECT_EQ(Thickness(*b), 1);
  // The focus is set directly, without a click, so no hover or press plays a part in the look.
  b->SetFocus();
  ui->Settle();
  EXPECT_EQ(Stroke(*b), A::RetroFocusIndicatorColor());
  EXPECT_EQ(Thickness(*b), 2);
  b->ResetFocus();
  ui->Settle();
  EXPECT_EQ(Thickness(*b), 1);
}

TEST_F(TifmxButtonTest, AnEditButtonNeverHasAStroke) {
  TifmxButton* b = Add(S::Edit);
  // The colour set does bring a stroke, so it is the zero thickness that hides it. Without this
  // check the test would also pass on a set that has no stroke at all.
  ASSERT_NE(A::ToolbarButtonColors().Stroke.Normal, 0u) << "the set has stroke colours";
  EXPECT_EQ(Thickness(*b), 0);
  ui->Hover(*b);
  EXPECT_EQ(Thickness(*b), 0);
  MouseDownOn(*b);
  EXPECT_EQ(Thickness(*b), 0);
  MouseUpOn(*b);
  ui->Leave();
  ASSERT_TRUE(b->IsFocused());
  EXPECT_EQ(Thickness(*b), 0);
}

TEST_F(TifmxButtonTest, AStayDownButtonShowsThePressedColoursWhileNotHovered) {
  TifmxButton* b = Add(S::Push);
  const TifmxButtonColors set = A::PushButtonColors();
  // Staying down takes effect at once: the colours are read without letting the clock run.
  b->SetStayDown(true);
  EXPECT_EQ(Fill(*b), set.Fill.Pressed);
  EXPECT_EQ(Stroke(*b), set.Stroke.Pressed);
  EXPECT_EQ(Thickness(*b), 1);
  ui->Hover(*b);
  EXPECT_EQ(Fill(*b), set.Fill.Hovered) << "under the mouse it looks hovered";
  ui->Leave();
  EXPECT_EQ(Fill(*b), set.Fill.Pressed);
  // For the fill, staying down ranks above the focus, and a hover ranks above staying down. The
  // stroke's width still follows the focus, so it becomes 2 here.
  b->SetFocus();
  ui->Settle();
  EXPECT_EQ(Fill(*b), set.Fill.Pressed) << "focused, still down";
  EXPECT_EQ(Thickness(*b), 2);
  b->SetStayDown(false);
  // With the flag off, the focus that was there all along decides the fill again.
  EXPECT_EQ(Fill(*b), set.Fill.Focused);
}

TEST_F(TifmxButtonTest, TheIconStyleIsTransparentWithTheHeaderTextColour) {
  TifmxButton* b = Add(S::Icon);
  b->SetIconName(TifmxIconName::Settings);
  ui->Hover(*b);
  // The first round reads the look under the mouse and then moves the mouse off; the second reads
  // it again after that. A colour of 0 has no alpha, so nothing of the background shows.
  for (const char* state : {"hovered", "left"}) {
    EXPECT_EQ(Fill(*b), 0u) << state;
    EXPECT_EQ(Stroke(*b), 0u) << state;
    EXPECT_EQ(Thickness(*b), 0) << state;
    EXPECT_EQ(b->TextObject()->TextSettings().FontColor(), A::HeaderFontColor()) << state;
    ui->Leave();
  }
}

TEST_F(TifmxButtonTest, CustomColoursApplyFromTheNextVisualUpdate) {
  TifmxButton* b = Add(S::Push);
  TifmxButtonColors custom;
  // Only the normal and hovered states get colours of their own, so the test hovers but never
  // presses or focuses the button.
  custom.Fill.Normal = 0xFF112233u;
  custom.Fill.Hovered = 0xFF445566u;
  custom.Stroke.Normal = 0xFF778899u;
  custom.Text = 0xFFAA0000u;
  // Storing a custom set also switches its use on, but leaves the shown colours alone until
  // something updates the look.
  b->SetCustomColor(custom);
  EXPECT_TRUE(b->UseCustomColor());
  EXPECT_EQ(Fill(*b), A::PushButtonColors().Fill.Normal) << "not yet";
  // The flag is already true, yet the call still updates the look. The second argument chooses
  // between a fade and an immediate change; false shows the new colours at once.
  b->SetUseCustomColor(true, false);
  EXPECT_EQ(Fill(*b), custom.Fill.Normal);
  EXPECT_EQ(Stroke(*b), custom.Stroke.Normal);
  EXPECT_EQ(b->TextObject()->TextSettings().FontColor(), custom.Text);
  ui->Hover(*b);
  EXPECT_EQ(Fill(*b), custom.Fill.Hovered);
  ui->Leave();
  // Only the flag changes; the fade needs the clock, so the fill read straight after is still the
  // custom one.
  b->SetUseCustomColor(false, true);
  EXPECT_EQ(Fill(*b), custom.Fill.Normal) << "animated: the fade starts where the look is";
  ui->Settle();
  EXPECT_EQ(Fill(*b), A::PushButtonColors().Fill.Normal);
  EXPECT_EQ(b->TextObject()->TextSettings().FontColor(), A::PushButtonColors().Text);
}

TEST_F(TifmxButtonTest, TheColourAutorunFollowsTheScheme) {
  TifmxButton* b = Add(S::Push);
  // A freed button's autorun is cancelled: the change below must not reach it.
  Add(S::Push, 10, 60)->Free();
  TiAppearanceColors scheme;
  // Starting from the default scheme leaves one entry different, so any change in the button comes
  // from that entry.
  DefaultAppearanceColors(scheme);
  scheme[13] = 0xFF203040u;  // the field background, the Push button's fill
  ReplaceAppearanceColors(scheme);
  // The autorun answers the new scheme through the queue, so the button keeps its old fill until
  // the queue has run.
  RunQueued();
  EXPECT_EQ(Fill(*b), 0xFF203040u);
  // The part and the colour set must both follow the scheme, not just one of them.
  EXPECT_EQ(Fill(*b), A::PushButtonColors().Fill.Normal);
}

// --- Icon ----------------------------------------------------------------------------------------

TEST_F(TifmxButtonTest, TheIconIsMadeOnFirstNeedInTheIconLayout) {
  TifmxButton* b = Add(S::Push);
  fmx::TLayout* layout = b->IconLayout();
  ASSERT_NE(layout, nullptr);
  // Setting a name is what makes the icon; until then the button has none.
  b->SetIconName(TifmxIconName::Search);
  TifmxIcon* icon = b->Icon();
  ASSERT_NE(icon, nullptr);
  // Owner and parent differ: the button owns the icon's lifetime, while the style's layout only
  // shows it. That is what lets the icon survive a change of style.
  EXPECT_EQ(icon->Owner(), b);
  EXPECT_EQ(icon->Parent(), layout);
  EXPECT_FALSE(icon->Stored());
  EXPECT_TRUE(icon->Locked());
  EXPECT_EQ(icon->Align(), TAlignLayout::Center);
  EXPECT_EQ(icon->Size(), fmx::TSizeF(24, 24));
  EXPECT_EQ(icon->Fit(), TifmxIconFit::ScaleDown);
  EXPECT_EQ(b->IconName(), TifmxIconName::Search);
  // With a text the icon sits left of it; the text moves over.
  EXPECT_TRUE(layout->Visible());
  EXPECT_EQ(layout->Align(), TAlignLayout::Left);
  EXPECT_EQ(layout->Margins().Rect(), TRectF(12, 0, 0, 0));
  ui->Settle();
  // The layout's margin of 12, its width of 24 and the text's own left margin of 12 put the text
  // at 48 or further right.
  EXPECT_GE(b->TextObject()->Position().X(), 12 + 24 + 12);

  // Later changes reach the icon that is already there; the pointer taken above stays good, and
  // the check below confirms that no second icon was made.
  b->SetIconSize(16);
  b->SetIconFit(TifmxIconFit::Contain);
  EXPECT_EQ(icon->Size(), fmx::TSizeF(16, 16));
  EXPECT_EQ(icon->Fit(), TifmxIconFit::Contain);
  b->SetIconCustomPrimaryColor(0xFF00FF00u);
  EXPECT_EQ(b->IconCustomPrimaryColor(), 0xFF00FF00u);
  EXPECT_EQ(b->Icon(), icon) << "one icon";

  // Without a text, or with the text hidden, the icon fills the button.
  for (bool hideText : {false, true}) {
    // The first round empties the text while ShowText is still on. The second puts a text back
    // before hiding it, so that hiding is the only reason left for the icon to fill the button.
    if (hideText) {
      b->SetText(u"Go");
      b->SetShowText(false);
    } else {
      b->SetText(u"");
    }
    EXPECT_EQ(layout->Align(), TAlignLayout::Client);
    EXPECT_EQ(layout->Margins().Rect(), TRectF());
    // An empty text leaves its part visible; only ShowText hides it.
    EXPECT_EQ(b->TextObject()->Visible(), !hideText);
  }
  // The text is still there from the last round, so showing it again moves the icon back to the
  // left.
  b->SetShowText(true);
  EXPECT_TRUE(b->TextObject()->Visible());
  EXPECT_EQ(layout->Align(), TAlignLayout::Left);
}

TEST_F(TifmxButtonTest, AMenuButtonIndentsItsTextUnlessItShowsAnIcon) {
  TifmxButton* b = Add(S::Menu);
  // A text margin of 12 and the menu's indent of 28 give 40.
  EXPECT_EQ(b->TextObject()->Margins().Left(), 12 + 28);
  b->SetIconName(TifmxIconName::Print);
  // A Menu button puts its icon 8 units from the left edge, where a Push button leaves 12.
  EXPECT_EQ(b->IconLayout()->Margins().Rect(), TRectF(8, 0, 0, 0));
  EXPECT_EQ(b->TextObject()->Margins().Left(), 12) << "an icon that shows ends the indent at once";
  // A Custom icon without a path shows nothing: the layout hides and the indent comes back.
  TifmxButton* other = Add(S::Menu, 10, 60);
  // Even the name Custom makes an icon, so the layout's visibility depends on whether the icon has
  // something to draw, not on whether it exists.
  other->SetIconName(TifmxIconName::Custom);
  ASSERT_NE(other->Icon(), nullptr);
  EXPECT_FALSE(other->IconLayout()->Visible());
  EXPECT_EQ(other->TextObject()->Margins().Left(), 12 + 28);
  // This button shows its icon, so the new margins reach the text as they are, without the indent
  // of 28.
  b->SetTextMargins({4, 1, 6, 1});
  EXPECT_EQ(b->TextObject()->Margins().Rect(), TRectF(4, 1, 6, 1));
}

TEST_F(TifmxButtonTest, TheIconColourStandsForTheHeaderOnDefaultAndDestructiveButtons) {
  TifmxButton* b = Add(S::Push);
  b->SetIconName(TifmxIconName::Print);
  EXPECT_EQ(b->Icon()->PrimaryColor(), TifmxIconColor::Default);
  b->SetDefault(true);
  // The icon gets the header colour in place of Default while either flag is set. A colour chosen
  // for the button itself is passed on unchanged, as the Error case below shows.
  EXPECT_EQ(b->Icon()->PrimaryColor(), TifmxIconColor::PrimaryHeader);
  b->SetDefault(false);
  b->SetDestructive(true);
  EXPECT_EQ(b->Icon()->PrimaryColor(), TifmxIconColor::PrimaryHeader);
  b->SetIconPrimaryColor(TifmxIconColor::Error);
  EXPECT_EQ(b->Icon()->PrimaryColor(), TifmxIconColor::Error) << "a colour of its own stays";
  // The flag goes first: with it still set, Default would again turn into the header colour.
  b->SetDestructive(false);
  b->SetIconPrimaryColor(TifmxIconColor::Default);
  EXPECT_EQ(b->Icon()->PrimaryColor(), TifmxIconColor::Default);
}

// The icon belongs to the button: it leaves a style that goes and moves into the next one.
TEST_F(TifmxButtonTest, TheIconOutlivesItsStyleAndMovesIntoTheNext) {
  // A style that is a bare layout, without a background, text or icon layout, so that the icon has
  // nowhere to go while it applies.
  fmx::TDefaultStyles::Register(u"plainbuttonteststyle", [](TComponent* owner) -> fmx::TFmxObject* {
    return Create<fmx::TLayout>(owner);
  });
  TifmxButton* b = Add(S::Push);
  b->SetIconName(TifmxIconName::Print);
  // A weak reference reads as null if the icon is freed along with the old style, where a plain
  // pointer would dangle.
  TWeak<TifmxIcon> icon(b->Icon());
  b->SetStyleLookup(u"plainbuttonteststyle");
  ui->Settle();
  ASSERT_NE(icon.Get(), nullptr);
  // A child is freed with its parent, so the icon must leave the old layout before that layout
  // goes; no parent here means it did.
  EXPECT_EQ(icon.Get()->Parent(), nullptr);
  EXPECT_EQ(b->IconLayout(), nullptr);
  // Clearing the lookup brings the button's own style back with a new icon layout, into which the
  // same icon has to move.
  b->SetStyleLookup(u"");
  ui->Settle();
  ASSERT_NE(icon.Get(), nullptr);
  ASSERT_NE(b->IconLayout(), nullptr);
  EXPECT_EQ(icon.Get()->Parent(), b->IconLayout());
  EXPECT_TRUE(b->IconLayout()->Visible());
  // The registration is shared by the whole process and would otherwise last beyond this test.
  fmx::TDefaultStyles::Unregister(u"plainbuttonteststyle");
}

// --- Linked buttons ------------------------------------------------------------------------------

TEST_F(TifmxButtonTest, HoveringAButtonHighlightsItsLinkedButton) {
  TifmxButton* a = Add(S::Push, 10, 10);
  TifmxButton* b = Add(S::Push, 10, 60);
  // A link runs one way: what happens to A reaches B, but B does not pass its own state back.
  a->SetLinkedButton(b);
  const TifmxButtonColors set = A::PushButtonColors();
  ui->Hover(*a);
  // The target counts the highlights it receives, while the source keeps a flag that it has passed
  // one on. The flag tells it that there is one to take back later.
  EXPECT_EQ(b->LinkedHighlightState().IncomingCount, 1);
  EXPECT_TRUE(a->LinkedHighlightState().OutgoingActive);
  EXPECT_EQ(b->InteractionState(), 1);
  EXPECT_EQ(Fill(*b), set.Fill.Hovered);
  MouseDownOn(*a);
  // Presses are counted apart from highlights, so after the release B falls back to the hovered
  // fill and not to the normal one.
  EXPECT_EQ(b->LinkedPressState().IncomingCount, 1);
  EXPECT_EQ(Fill(*b), set.Fill.Pressed);
  MouseUpOn(*a);
  EXPECT_EQ(b->LinkedPressState().IncomingCount, 0);
  EXPECT_EQ(Fill(*b), set.Fill.Hovered);
  ui->Leave();
  EXPECT_EQ(b->LinkedHighlightState().IncomingCount, 0);
  EXPECT_FALSE(a->LinkedHighlightState().OutgoingActive);
  EXPECT_EQ(Fill(*b), set.Fill.Normal);
  EXPECT_EQ(Fill(*a), set.Fill.Focused) << "the press focused A; B was never focused";
}

// A and C both pass their hover on to B (one pointer in each of two windows): B stays
// highlighted until both are left.
TEST_F(TifmxButtonTest, TwoButtonsLinkedToOneKeepItHighlightedUntilBothAreLeft) {
  // The second window needs a root and a driver of its own, because one driver's mouse can be over
  // only one of the two buttons at a time.
  std::unique_ptr<fmx::TRoot, TFree> other(Create<fmx::TRoot>(nullptr));
  other->SetClientSize({200, 100});
  fmx::TUiDriver otherUi(*other);
  TifmxButton* a = Add(S::Push, 10, 10);
  TifmxButton* b = Add(S::Push, 10, 60);
  auto* c = Create<TifmxButton>(other.get());
  c->SetButtonStyle(S::Push);
  c->SetBounds(10, 10, 100, 32);
  c->SetParent(other.get());
  a->SetLinkedButton(b);
  c->SetLinkedButton(b);
  const TAlphaColor hovered = A::PushButtonColors().Fill.Hovered, normal = A::PushButtonColors().Fill.Normal;

  ui->Hover(*a);
  otherUi.Hover(*c);
  // Two sources make a count of 2. A simple on or off state would be cleared by the first leave,
  // while the count goes from 2 to 1 and B stays highlighted.
  EXPECT_EQ(b->LinkedHighlightState().IncomingCount, 2);
  ui->Leave();
  EXPECT_EQ(b->LinkedHighlightState().IncomingCount, 1);
  EXPECT_EQ(Fill(*b), hovered) << "C still highlights B";
  otherUi.Leave();
  // The mouse left in the other window, but B fades in this one, so this window's driver has to
  // let the fade finish.
  ui->Settle();
  EXPECT_EQ(b->LinkedHighlightState().IncomingCount, 0);
  EXPECT_EQ(Fill(*b), normal);
  c->Free();
}

TEST_F(TifmxButtonTest, AChainOfLinksPassesTheHighlightOnAndLetsGoAllAlongIt) {
  TifmxButton* a = Add(S::Push, 10, 10);
  TifmxButton* b = Add(S::Push, 10, 60);
  TifmxButton* c = Add(S::Push, 10, 110);
  a->SetLinkedButton(b);
  b->SetLinkedButton(c);
  ui->Hover(*a);
  // The mouse is over A only: B passes on to C what it received from A.
  EXPECT_EQ(c->LinkedHighlightState().IncomingCount, 1);
  EXPECT_EQ(Fill(*c), A::PushButtonColors().Fill.Hovered);
  // Letting go has to unwind along the chain: when B's count falls to 0, B clears its own flag and
  // takes back what it gave to C. Otherwise C would stay highlighted with no mouse near it.
  ui->Leave();
  EXPECT_EQ(b->LinkedHighlightState().IncomingCount, 0);
  EXPECT_EQ(c->LinkedHighlightState().IncomingCount, 0);
  EXPECT_FALSE(b->LinkedHighlightState().OutgoingActive);
  EXPECT_EQ(Fill(*c), A::PushButtonColors().Fill.Normal);
}

TEST_F(TifmxButtonTest, ChangingOrFreeingALinkTakesTheHighlightBack) {
  TifmxButton* a = Add(S::Push, 10, 10);
  TifmxButton* b = Add(S::Push, 10, 60);
  TifmxButton* c = Add(S::Push, 10, 110);
  a->SetLinkedButton(b);
  ui->Hover(*a);
  ASSERT_EQ(b->LinkedHighlightState().IncomingCount, 1);
  // The link changes while the highlight is passed on, so it must be taken back from B, which A
  // could no longer reach through the new link.
  a->SetLinkedButton(c);
  ui->Settle();
  EXPECT_EQ(b->LinkedHighlightState().IncomingCount, 0);
  EXPECT_EQ(Fill(*b), A::PushButtonColors().Fill.Normal);
  EXPECT_EQ(c->LinkedHighlightState().IncomingCount, 0) << "passed on at the next trigger only";
  EXPECT_FALSE(a->LinkedHighlightState().OutgoingActive);
  // Leaving and hovering again gives the trigger that the new link waits for.
  ui->Leave();
  ui->Hover(*a);
  EXPECT_EQ(c->LinkedHighlightState().IncomingCount, 1);

  // Freeing the button that passes the highlight on takes it back; a freed linked button reads
  // as none.
  a->Free();
  // A was freed while it was hovered, so C's count falls without any mouse event; C then fades
  // back.
  ui->Settle();
  EXPECT_EQ(c->LinkedHighlightState().IncomingCount, 0);
  EXPECT_EQ(Fill(*c), A::PushButtonColors().Fill.Normal);
  b->SetLinkedButton(c);
  c->Free();
  EXPECT_EQ(b->LinkedButton(), nullptr);
  // Nothing is compared here: hovering and leaving just have to get through with the linked button
  // already freed.
  ui->Hover(*b);
  ui->Leave();
}

// --- Enabled, clicks, published properties, action link -----------------------------------------

TEST_F(TifmxButtonTest, HideIfDisabledHidesTheButtonWhileItIsDisabled) {
  TifmxButton* b = Add(S::Push);
  b->SetEnabled(false);
  EXPECT_TRUE(b->Visible()) << "without HideIfDisabled a disabled button shows";
  // The setter applies to the present state at once: the button is already disabled, so it hides
  // now.
  b->SetHideIfDisabled(true);
  EXPECT_FALSE(b->Visible());
  b->SetEnabled(true);
  EXPECT_TRUE(b->Visible());
  b->SetEnabled(false);
  EXPECT_FALSE(b->Visible());
  b->SetHideIfDisabled(false);
  EXPECT_FALSE(b->Visible()) << "turning it off shows nothing by itself";
  // Turning the option off left the button hidden, so it is shown by hand. Enabling and disabling
  // it once more then proves that the option no longer acts.
  b->SetVisible(true);
  b->SetEnabled(true);
  b->SetEnabled(false);
  EXPECT_TRUE(b->Visible());
}

TEST_F(TifmxButtonTest, ClicksByMouseSpaceAndReturn) {
  TifmxButton* b = Add(S::Push);
  // The click also gives the button the focus, which the two key presses below depend on.
  ui->Click(*b);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(ui->Focused(), b);
  ui->Press(fmx::vk::Space, {}, u' ');
  EXPECT_EQ(clicks, 2);
  ui->Press(fmx::vk::Return);
  EXPECT_EQ(clicks, 3);
  // The look's Default is no dialog key.
  b->ResetFocus();
  b->SetDefault(true);
  ui->Press(fmx::vk::Return);
  EXPECT_EQ(clicks, 3);
}

TEST_F(TifmxButtonTest, PublishedPropertiesAndTheReportButton) {
  TifmxButton* b = Add(S::Push);
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(b)) names.push_back(p->Name);
  // The order is part of the check, since the lists are compared element by element; a new
  // published property has to be added here in its place.
  const std::vector<String> expected = {u"Text", u"ButtonStyle", u"Default", u"HideIfDisabled", u"IconFit",
                                        u"IconSize", u"IconPrimaryColor", u"LinkedButton", u"Destructive",
                                        u"StayDown", u"ShowText", u"IconName"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(GetEnumProp(b, u"ButtonStyle"), u"Push");
  SetEnumProp(b, u"ButtonStyle", u"CloseHUD");
  EXPECT_EQ(b->ButtonStyle(), S::CloseHUD);
  EXPECT_EQ(GetEnumProp(b, u"IconName"), u"Custom");
  EXPECT_EQ(b->Icon(), nullptr) << "reading the icon's name makes no icon";
  // The range is checked before the button's setter runs, hence a range error and not the
  // exception that SetButtonStyle raises for the same value.
  EXPECT_THROW(SetOrdProp(b, u"ButtonStyle", 12), ERangeError);

  auto* report = Create<TifmxReportButton>(root.get());
  report->SetParent(root.get());
  // The property hands out the object that the button holds, not a copy, so what is changed
  // through it reaches the button.
  TObject* setup = GetObjectProp(report, u"iReportSetUp");
  EXPECT_EQ(setup, report->iReportSetUp());
  EXPECT_EQ(report->iReportSetUp()->GetReportName(), u"");
  // A derived class's own properties come after the inherited ones.
  EXPECT_EQ(GetPropList(report).back()->Name, u"iReportSetUp");
  EXPECT_EQ(GetOrdProp(report, u"ShowText"), 1);
}

TEST_F(TifmxButtonTest, ItsActionLinkIsTheFrameworksAndTheActionDrivesIt) {
  TifmxButton* b = Add(S::Push);
  // The handler from Add is removed first, so that a click has nothing but the action to run.
  b->OnClick = nullptr;
  auto* action = Create<fmx::TAction>(root.get());
  action->SetText(u"Save");
  action->SetHint(u"Saves the settings");
  int ran = 0;
  action->OnExecute = [&ran](TObject*) { ++ran; };
  b->SetAction(action);
  EXPECT_NE(dynamic_cast<TifmxControlActionLink*>(b->ActionLink()), nullptr);
  EXPECT_EQ(b->Text(), u"Save");
  EXPECT_EQ(b->Hint(), u"Saves the settings");
  ui->Click(*b);
  EXPECT_EQ(ran, 1);
  // The link keeps working after the action is assigned: a later change to the action reaches the
  // button too.
  action->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  action->Free();
  // The button must let go of an action that is freed before it, or it would keep a dangling
  // pointer.
  EXPECT_EQ(b->Action(), nullptr);
}

// --- Pixels --------------------------------------------------------------------------------------

// A row of styles on white, written to LUMETRIX_TEST_OUTPUT as button-styles.png when it is set:
// each background in its normal fill, a focused Push button's two-unit accent ring, an Edit
// button without an outline, text ink inside each, and an icon drawn in an Icon button.
TEST_F(TifmxButtonTest, AFewStylesInPixels) {
  root->SetClientSize({360, 200});
  const TAlphaColor header = A::HeaderBackgroundColor();
  // The band is added before the buttons, so it lies beneath the two that stand on it. Their own
  // fill is clear, which lets its colour show through.
  auto* band = Create<fmx::TRectangle>(root.get());
  band->SetBounds(0, 150, 360, 50);
  band->Fill().SetColor(header);
  band->Stroke().SetKind(fmx::TBrushKind::None);
  band->SetParent(root.get());

  TifmxButton* dialog = Add(S::Dialog, 10, 10, u"OK", 80, 24);
  TifmxButton* push = Add(S::Push, 100, 10, u"Push", 80, 32);
  TifmxButton* save = Add(S::Push, 190, 10, u"Save", 80, 32);
  save->SetDefault(true);
  TifmxButton* focused = Add(S::Push, 280, 10, u"Focus", 70, 32);
  TifmxButton* edit = Add(S::Edit, 10, 60, u"", 24, 32);
  edit->SetIconName(TifmxIconName::DropdownArrow);
  TifmxButton* toolbar = Add(S::Toolbar, 100, 60, u"Tools", 80, 32);
  TifmxButton* close = Add(S::Sidebar, 10, 160, u"Close", 46, 32);
  close->SetShowText(false);
  close->SetIconName(TifmxIconName::WindowClose);
  close->SetIconPrimaryColor(TifmxIconColor::PrimaryHeader);
  TifmxButton* icon = Add(S::Icon, 70, 160, u"", 32, 32);
  icon->SetIconName(TifmxIconName::Settings);
  icon->SetIconPrimaryColor(TifmxIconColor::PrimaryHeader);
  // The focus comes after the last Add, and the Settle lets the two-unit ring reach its full width
  // before the frame is drawn.
  focused->SetFocus();
  ui->Settle();
  const fmx::TBitmap frame = ui->Render();
  if (const char* folder = std::getenv("LUMETRIX_TEST_OUTPUT"); folder && *folder)
    frame.SaveToFile(FromUtf8((std::filesystem::path(folder) / "button-styles.png").string()));

  // Turns a point in the button's own units into a frame pixel, cutting off any fraction.
  auto at = [&](TifmxButton* b, float x, float y) {
    const TPointF p = b->LocalToAbsolute({x, y});
    return frame.Pixel(int(p.X), int(p.Y));
  };
  // Points at x = 0 halfway down a button hit its outline clear of the rounded corners; points 4
  // units in hit the fill, before the text begins.
  EXPECT_EQ(at(dialog, 4, 4), A::DialogButtonColors().Fill.Normal);
  EXPECT_EQ(at(dialog, 0, 12), A::DialogButtonColors().Stroke.Normal) << "the one-unit outline";
  EXPECT_EQ(at(push, 4, 16), A::PushButtonColors().Fill.Normal);
  EXPECT_EQ(at(push, 0, 16), A::PushButtonColors().Stroke.Normal);
  EXPECT_EQ(at(save, 4, 16), A::PushButtonDefaultColors().Fill.Normal);
  EXPECT_EQ(at(save, 0, 16), A::PushButtonDefaultColors().Fill.Normal) << "no outline on a default button";
  EXPECT_EQ(at(focused, 0, 16), A::RetroFocusIndicatorColor());
  EXPECT_EQ(at(focused, 1, 16), A::RetroFocusIndicatorColor()) << "two units wide";
  // The ring covers x = 0 and 1, so x = 3 is already inside it and shows the focused fill.
  EXPECT_EQ(at(focused, 3, 16), A::PushButtonColors().Fill.Focused);
  EXPECT_EQ(at(edit, 0, 16), A::ToolbarButtonColors().Fill.Normal) << "no outline on an Edit button";
  EXPECT_EQ(at(toolbar, 0, 16), A::FieldStrokeColor().Normal);
  EXPECT_EQ(at(close, 4, 4), header) << "a sidebar button is clear until hovered";
  EXPECT_EQ(at(icon, 1, 1), header);

  // Ink: pixels inside a rectangle at least 60 % of the way from the background to the ink's
  // colour (the edges of glyphs and thin lines are smoothed into the background).
  auto inkPixels = [&](const TRectF& r, TAlphaColor ink, TAlphaColor background) {
    // Adds up the differences in red, green and blue and leaves alpha out; black against white
    // gives 3 * 255 = 765.
    auto distance = [](TAlphaColor p, TAlphaColor q) {
      int d = 0;
      for (int shift : {16, 8, 0}) d += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
      return d;
    };
    // A pixel must be both far from the background and near the ink, since another colour could
    // pass the first test alone. With black on white, full is 765. A pixel of 0xFF404040 is 573
    // from white (5730 >= 4590) and 192 from black (1920 <= 3060), so it counts. 0xFF808080 is
    // only 381 from white (3810 < 4590) and does not.
    const int full = distance(ink, background);
    int n = 0;
    // The right and bottom edges are left out, so areas that touch don't count a pixel twice.
    for (int y = int(r.Top); y < int(r.Bottom); ++y)
      for (int x = int(r.Left); x < int(r.Right); ++x)
        if (const TAlphaColor p = frame.Pixel(x, y);
            distance(p, background) * 10 >= full * 6 && distance(p, ink) * 10 <= full * 4)
          ++n;
    return n;
  };
  // Measures inside the text part only, so neither the outline nor an icon beside it adds to the
  // count. The set passed in has to be the one the button shows, or the ink and background colours
  // would not match.
  auto textInk = [&](TifmxButton* b, const TifmxButtonColors& set) {
    return inkPixels(b->TextObject()->AbsoluteRect(), set.Text, set.Fill.Normal);
  };
  // The ink counts are low minimums, not exact numbers, because the number of pixels depends on
  // the font and its smoothing.
  EXPECT_GT(textInk(dialog, A::DialogButtonColors()), 10);
  EXPECT_GT(textInk(push, A::PushButtonColors()), 10);
  EXPECT_GT(textInk(save, A::PushButtonDefaultColors()), 10);
  EXPECT_GT(textInk(toolbar, A::ToolbarButtonColors()), 10);
  EXPECT_GT(inkPixels(edit->Icon()->AbsoluteRect(), A::DefaultIconColor(), A::ToolbarButtonColors().Fill.Normal), 5)
      << "the drop-down arrow";
  EXPECT_GT(inkPixels(close->Icon()->AbsoluteRect(), A::HeaderFontColor(), header), 5) << "the cross on the header";
  EXPECT_GT(inkPixels(icon->Icon()->AbsoluteRect(), A::HeaderFontColor(), header), 40) << "the gear on the header";
}

}  // namespace
