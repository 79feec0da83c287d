// The vector icon: the built-in paths and their native squares, the fit modes with their parity
// margins, the colour autorun that runs only on a real change, a switch back to Custom, the
// accessible answers, pixels in two colours, and a contact sheet of every icon to look at.
#include "fmx/base/uTifmxIcon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "fmx/base/uTifmxLabel.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxPathData.h"
#include "platform/rtl/SysRtti.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using fmx::TAlignLayout;
using fmx::TAlphaColor;
using fmx::TPathWrapMode;
using fmx::TRectF;
using fmx::TSizeF;
using N = TifmxIconName;

// Colours here are ARGB with alpha in the top byte, so FF in front makes the red opaque and a
// drawn pixel can be compared with it exactly.
constexpr TAlphaColor kRed = 0xFFFF0000u;

// Adds a root of fixed size and a helper that places icons to the framework's UI fixture. The
// tests of the built-in table need no window and use a plain suite instead.
class TifmxIconTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    // The base set-up must run first, because it is what makes root usable here.
    root->SetClientSize({400, 300});
  }
  // Returns an icon owned by root and parented to it, with the fit left at its default, Contain.
  // Tests that want another fit set it afterwards, so they also check that a later SetFit lays the
  // path out again. A test may free the icon early, and the pointer is dead from then on.
  TifmxIcon* Add(TifmxIconName name, float x, float y, float w, float h) {
    auto* icon = Create<TifmxIcon>(root.get());
    icon->SetBounds(x, y, w, h);
    icon->SetParent(root.get());
    icon->SetIconName(name);
    return icon;
  }
};

// --- The built-in table ------------------------------------------------------------------------

TEST(TifmxIconTableTest, EveryEntryParsesAndFitsItsNativeSquare) {
  // These names have path data but a native size of 0 by 0, so the checks against a native square
  // can't apply to them.
  const std::set<N> sizeless = {N::EditActionArrow, N::TimeClockBreak, N::CircleX, N::Invalid};
  // Starts at 1 because value 0 is Custom, which has no built-in path and is checked after the
  // loop.
  for (int i = 1; i < TifmxIconNameCount; ++i) {
    const auto name = TifmxIconName(i);
    const std::string what = ToUtf8(GetEnumName(TifmxIconNameInfo(), i));
    const TifmxIconData data = TifmxIcon::GetPathData(name);
    // ASSERT rather than EXPECT, since the bounds read further down mean nothing for a path that
    // is missing or doesn't parse.
    ASSERT_FALSE(data.PathDataString.empty()) << what;
    fmx::TPathData path;
    ASSERT_NO_THROW(path.SetPathString(data.PathDataString)) << what;
    const TRectF b = path.GetBounds();
    EXPECT_EQ(data.NativeSize.cx, data.NativeSize.cy) << what << ": a square";
    if (sizeless.count(name)) {
      EXPECT_EQ(data.NativeSize, TSizeF()) << what;
      // The largest native square in the table is 24, so a longer side above 24 shows that the
      // path really was drawn in a larger space.
      EXPECT_GT(std::max(b.Width(), b.Height()), 24) << what << ": drawn in a larger space";
      continue;
    }
    // One side is enough, as both were just found equal. For StepUp n is 8 and the path covers 0
    // to 8 across and 1 to 5 down: it lies inside the square, and its longer side of 8 passes the
    // minimum of 4.
    const float n = data.NativeSize.cx;
    EXPECT_GE(b.Left, 0) << what;
    EXPECT_GE(b.Top, 0) << what;
    EXPECT_LE(b.Right, n) << what;
    EXPECT_LE(b.Bottom, n) << what;
    // Drawn across the square, not in a corner of it.
    EXPECT_GE(std::max(b.Width(), b.Height()), n * 0.5f) << what;
  }
  const TifmxIconData custom = TifmxIcon::GetPathData(N::Custom);
  EXPECT_TRUE(custom.PathDataString.empty());
  EXPECT_EQ(custom.NativeSize, TSizeF());
}

TEST(TifmxIconTableTest, NativeSizesSharedPathsAndTheGivenPaths) {
  // Names grouped by the side of their native square. The row of 0 holds the names without a
  // native size, Custom among them.
  const struct {
    float size;
    std::vector<N> names;
  } sizes[] = {
      {8, {N::StepUp, N::StepDown}},
      {16, {N::DropdownArrow, N::Help, N::Close, N::Clear, N::WindowClose, N::WindowMinimize, N::WindowMaximize,
            N::WindowRestore}},
      {18, {N::Checkmark, N::Clock, N::Key, N::Timesheet, N::Screen, N::Info, N::Warning, N::UrgentMedium, N::Error,
            N::Urgent}},
      {24, {N::Search, N::Settings, N::Download, N::Patient, N::GoToPatient, N::Print, N::AndPrint, N::MultiBook,
            N::CirclePlus, N::OpenExternal, N::InfoOutline, N::UrgentNormal, N::Exchange, N::Refresh, N::Tasks,
            N::Video, N::PlayVideo}},
      {0, {N::EditActionArrow, N::TimeClockBreak, N::CircleX, N::Invalid, N::Custom}},
  };
  // Counts the names checked, so that a name added to the enum but to none of the rows fails the
  // test. A name listed twice would hide a missing one, so keep the rows free of repeats.
  int listed = 0;
  for (const auto& row : sizes)
    for (N name : row.names) {
      EXPECT_EQ(TifmxIcon::GetPathData(name).NativeSize, TSizeF(row.size, row.size)) << int(name);
      ++listed;
    }
  EXPECT_EQ(listed, TifmxIconNameCount);

  // Pairs that must give the same path text although their names differ.
  const std::pair<N, N> shared[] = {{N::Clear, N::WindowClose},
                                    {N::Warning, N::UrgentMedium},
                                    {N::Error, N::Urgent},
                                    {N::InfoOutline, N::UrgentNormal}};
  for (auto [a, b] : shared) EXPECT_EQ(TifmxIcon::GetPathData(a).PathDataString, TifmxIcon::GetPathData(b).PathDataString);
  // The other paths are all different.
  std::set<String> distinct;
  // The set drops repeats, so its size is the number of different paths.
  for (int i = 1; i < TifmxIconNameCount; ++i) distinct.insert(TifmxIcon::GetPathData(TifmxIconName(i)).PathDataString);
  // One is taken off for Custom and one for each of the four shared pairs. The rows above list 42
  // names, which leaves 37 different paths.
  EXPECT_EQ(distinct.size(), size_t(TifmxIconNameCount - 1 - 4));

  // Compared as raw text, not as parsed shapes, so even a change of spacing in the table fails
  // here.
  const std::pair<N, const char16_t*> given[] = {
      {N::StepUp, u"M 4,1 0,5 H 8 Z"},
      {N::StepDown, u"M 4,6 8,2 H 0 Z"},
      {N::DropdownArrow, u"m 4,5.75 4,4 4,-4 v 1.5 l -4,4 -4,-4 z"},
      {N::Checkmark, u"M6.61 11.89L3.5 8.78 2.44 9.84 6.61 14l8.95-8.95L14.5 4z"},
      {N::WindowMinimize, u"M 3,8 H 13 V 9 H 3 Z"},
      {N::WindowMaximize, u"M 3 3 L 3 13 L 13 13 L 13 3 L 3 3 z M 4 4 L 12 4 L 12 12 L 4 12 L 4 4 z"},
      {N::WindowRestore, u"M 5,3 V 5 H 3 v 8 h 8 v -2 h 2 V 3 Z m 1,1 h 6 v 6 H 11 V 5 H 6 Z M 4,6 h 6 v 6 H 4 Z"},
  };
  for (auto [name, path] : given) EXPECT_EQ(TifmxIcon::GetPathData(name).PathDataString, path) << int(name);
  // One past the last name must give an empty path instead of reading beyond the table.
  EXPECT_TRUE(TifmxIcon::GetPathData(TifmxIconName(TifmxIconNameCount)).PathDataString.empty());
}

// --- The control -------------------------------------------------------------------------------

TEST_F(TifmxIconTest, DefaultsThePathPartAndThePublishedProperties) {
  // Created without the Add helper, which would already have set a name, a parent and bounds.
  auto* icon = Create<TifmxIcon>(root.get());
  EXPECT_FALSE(icon->HitTest());
  EXPECT_EQ(icon->PrimaryColor(), TifmxIconColor::Default);
  EXPECT_EQ(icon->IconName(), N::Custom);
  EXPECT_EQ(icon->Fit(), TifmxIconFit::Contain);
  EXPECT_EQ(icon->NativeSize(), TSizeF());
  EXPECT_TRUE(icon->IsPathStringStored());
  fmx::TPath& path = icon->Path();
  // The path is an internal part: the icon owns it, it isn't streamed with the form, and being
  // locked and without hit testing it can't be picked in place of the icon.
  EXPECT_EQ(path.Parent(), icon);
  EXPECT_EQ(path.Owner(), icon);
  EXPECT_FALSE(path.Stored());
  EXPECT_TRUE(path.Locked());
  EXPECT_FALSE(path.HitTest());
  EXPECT_EQ(path.Stroke().Kind(), fmx::TBrushKind::None);
  // No RunQueued comes before this, so the default colour has to be in place before the colour
  // autorun is given a turn.
  EXPECT_EQ(path.Fill().Color(), TifmxAppearance::DefaultIconColor());
  EXPECT_EQ(path.Align(), TAlignLayout::Client);
  EXPECT_TRUE(path.Data().IsEmpty());

  // The order counts as well as the names. CustomPrimaryColor and NativeSize are absent, so
  // neither is published.
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(icon)) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<String>{u"PrimaryColor", u"IconName", u"Fit", u"PathString"}));
  // Sets the properties by name through the type information, which must reach the real setters:
  // the path string read at the end is the one that belongs to WindowMinimize.
  EXPECT_TRUE(SetEnumProp(icon, u"IconName", u"WindowMinimize"));
  EXPECT_EQ(icon->IconName(), N::WindowMinimize);
  EXPECT_TRUE(SetEnumProp(icon, u"PrimaryColor", u"Error"));
  EXPECT_EQ(GetEnumProp(icon, u"PrimaryColor"), u"Error");
  EXPECT_EQ(GetEnumProp(icon, u"Fit"), u"Contain");
  // The expected path goes through TPathData too, because PathString may write the same path with
  // different spacing or commands than the table does.
  EXPECT_EQ(GetStrProp(icon, u"PathString"), fmx::TPathData(u"M 3,8 H 13 V 9 H 3 Z").PathString());
}

TEST_F(TifmxIconTest, FitModesScaleOrCentreThePathOnWholePixels) {
  // All cases use Close, whose native size is 16 by 16. An unscaled path is centred in what the
  // margins leave. In a width of 15 it would start at (15 - 16) / 2 = -0.5, between pixels; a
  // right margin of 1 makes that (14 - 16) / 2 = -1. The last case rounds 14.6 and 15.4 both to
  // 15, so both get the margin, and the left edge is (14.6 - 1 - 16) / 2 = -1.2.
  const struct {
    const char* what;
    TifmxIconFit fit;
    TSizeF size;
    bool scaled;
    TRectF bounds;       // of the path part
    TRectF margins;
  } cases[] = {
      {"Contain fills the icon", TifmxIconFit::Contain, {24, 24}, true, {0, 0, 24, 24}, {}},
      {"Contain shrinks too", TifmxIconFit::Contain, {12, 12}, true, {0, 0, 12, 12}, {}},
      {"None draws at the native size, centred", TifmxIconFit::None, {24, 24}, false, {4, 4, 20, 20}, {}},
      {"None in a smaller icon", TifmxIconFit::None, {12, 12}, false, {-2, -2, 14, 14}, {}},
      {"ScaleDown in a larger icon: unscaled and centred", TifmxIconFit::ScaleDown, {24, 24}, false, {4, 4, 20, 20}, {}},
      {"ScaleDown in a smaller icon: scaled to fit", TifmxIconFit::ScaleDown, {12, 12}, true, {0, 0, 12, 12}, {}},
      {"ScaleDown in an icon lower than the path", TifmxIconFit::ScaleDown, {30, 12}, true, {0, 0, 30, 12}, {}},
      {"ScaleDown in the native size: unscaled", TifmxIconFit::ScaleDown, {16, 16}, false, {0, 0, 16, 16}, {}},
      {"odd icon, even path: one unit off right and bottom", TifmxIconFit::None, {15, 15}, false, {-1, -1, 15, 15},
       {0, 0, 1, 1}},
      {"odd width only", TifmxIconFit::None, {15, 16}, false, {-1, 0, 15, 16}, {0, 0, 1, 0}},
      {"odd height only", TifmxIconFit::None, {20, 17}, false, {2, 0, 18, 16}, {0, 0, 0, 1}},
      {"parity of the rounded size", TifmxIconFit::None, {14.6f, 15.4f}, false, {-1.2f, -0.8f, 14.8f, 15.2f},
       {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    TifmxIcon* icon = Add(N::Close, 0, 0, c.size.cx, c.size.cy);
    icon->SetFit(c.fit);
    fmx::TPath& path = icon->Path();
    // Wrap mode and alignment must change together: Fit needs the whole client area to scale into,
    // while Original needs a part of native size that is centred.
    EXPECT_EQ(path.WrapMode(), c.scaled ? TPathWrapMode::Fit : TPathWrapMode::Original) << c.what;
    EXPECT_EQ(path.Align(), c.scaled ? TAlignLayout::Client : TAlignLayout::Center) << c.what;
    const TRectF b = path.BoundsRect();
    // Float comparison, because sizes such as 14.6 have no exact binary form.
    EXPECT_FLOAT_EQ(b.Left, c.bounds.Left) << c.what;
    EXPECT_FLOAT_EQ(b.Top, c.bounds.Top) << c.what;
    EXPECT_FLOAT_EQ(b.Right, c.bounds.Right) << c.what;
    EXPECT_FLOAT_EQ(b.Bottom, c.bounds.Bottom) << c.what;
    EXPECT_EQ(path.Margins().Rect(), c.margins) << c.what;
    // Frees the icon before the next case puts another in the same place. The path reference
    // belongs to the icon and ends with it.
    icon->Free();
  }
}

TEST_F(TifmxIconTest, TheFitFollowsTheIconsSize) {
  TifmxIcon* icon = Add(N::Close, 0, 0, 24, 24);
  icon->SetFit(TifmxIconFit::ScaleDown);
  EXPECT_EQ(icon->Path().WrapMode(), TPathWrapMode::Original);
  // Nothing but the size changes here, so the resize itself must choose again between scaled and
  // unscaled: 12 is below the native 16.
  icon->SetSize({12, 12});
  EXPECT_EQ(icon->Path().WrapMode(), TPathWrapMode::Fit);
  EXPECT_EQ(icon->Path().BoundsRect(), TRectF(0, 0, 12, 12));
  // Back above 16, the path is unscaled again, and the odd 17 brings the margin: (17 - 1 - 16) / 2
  // = 0, so the part covers 0 to 16.
  icon->SetSize({17, 17});
  EXPECT_EQ(icon->Path().WrapMode(), TPathWrapMode::Original);
  EXPECT_EQ(icon->Path().Margins().Rect(), TRectF(0, 0, 1, 1));
  EXPECT_EQ(icon->Path().BoundsRect(), TRectF(0, 0, 16, 16));
  // A scaled path drawn: the path's bounds fill the icon.
  icon->SetFit(TifmxIconFit::Contain);
  // The full 17 also shows that the switch to Contain cleared the margins of the unscaled state; a
  // leftover margin of 1 would leave only 16 to fill.
  const TRectF drawn = icon->Path().CurrentPath().GetBounds();
  EXPECT_NEAR(drawn.Width(), 17, 1e-3);
  EXPECT_NEAR(drawn.Height(), 17, 1e-3);
}

TEST_F(TifmxIconTest, TheColourAutorunRunsOnARealChangeOnly) {
  TifmxIcon* icon = Add(N::Info, 0, 0, 18, 18);
  // This reference is used through the whole test and is valid until the icon is freed near the
  // end.
  fmx::TBrush& fill = icon->Path().Fill();
  // The autorun is queued, not run inside the setter, so the queue is emptied before a colour is
  // read.
  RunQueued();
  EXPECT_EQ(fill.Color(), TifmxAppearance::DefaultIconColor());

  icon->SetPrimaryColor(TifmxIconColor::Error);
  RunQueued();
  EXPECT_EQ(fill.Color(), TifmxAppearance::ErrorForegroundColor());

  icon->SetCustomPrimaryColor(kRed);
  RunQueued();
  EXPECT_EQ(fill.Color(), TifmxAppearance::ErrorForegroundColor()) << "the custom colour counts only for Custom";
  icon->SetPrimaryColor(TifmxIconColor::Custom);
  RunQueued();
  EXPECT_EQ(fill.Color(), kRed);

  // A colour set behind the autorun's back shows whether it runs: the same values run nothing.
  fill.SetColor(0xFF00FF00u);
  // Both setters get the values they already hold. Had either queued the autorun, it would have
  // painted the green over with red.
  icon->SetCustomPrimaryColor(kRed);
  icon->SetPrimaryColor(TifmxIconColor::Custom);
  RunQueued();
  EXPECT_EQ(fill.Color(), 0xFF00FF00u);
  // A new value must still work, which shows that the green stayed because nothing had changed and
  // not because the autorun had stopped.
  icon->SetCustomPrimaryColor(0xFF0000FFu);
  RunQueued();
  EXPECT_EQ(fill.Color(), 0xFF0000FFu);

  // A theme colour follows the scheme.
  icon->SetPrimaryColor(TifmxIconColor::Primary);
  RunQueued();
  EXPECT_EQ(fill.Color(), DefaultAppearanceColor0);
  // Works on a copy of the scheme and hands it back whole. Entry 0 is the colour that Primary
  // uses, and no setter of the icon is called, so the autorun must react to the scheme alone.
  TiAppearanceColors scheme = CurrentAppearanceColors();
  scheme[0] = 0xFF2E7D32u;
  ReplaceAppearanceColors(scheme);
  RunQueued();
  EXPECT_EQ(fill.Color(), 0xFF2E7D32u);

  // An icon that is gone takes its autorun with it.
  icon->Free();
  scheme[0] = 0xFF101010u;
  ReplaceAppearanceColors(scheme);
  RunQueued();
}

TEST_F(TifmxIconTest, BackToCustomKeepsTheLastPathWhichIsThenStored) {
  TifmxIcon* icon = Add(N::Close, 0, 0, 24, 24);
  // Parsed and written out again, so that it has the same spelling as the icon's own PathString.
  const String closePath = fmx::TPathData(TifmxIcon::GetPathData(N::Close).PathDataString).PathString();
  EXPECT_EQ(icon->PathString(), closePath);
  EXPECT_EQ(icon->NativeSize(), TSizeF(16, 16));
  // With a built-in name the path can be derived from the name, so it needn't be stored.
  EXPECT_FALSE(icon->IsPathStringStored());

  // The path stays but its source is gone: the native size falls back to zero, and the path string
  // must now be stored or it would be lost.
  icon->SetIconName(N::Custom);
  EXPECT_EQ(icon->PathString(), closePath);
  EXPECT_EQ(icon->NativeSize(), TSizeF());
  EXPECT_TRUE(icon->IsPathStringStored());
  // Sets the fill directly, so the pixel can be checked without going through the icon's colour
  // properties.
  icon->Path().Fill().SetColor(kRed);
  const fmx::TBitmap shown = ui->Render(*icon);
  EXPECT_EQ(shown.Pixel(12, 12), kRed) << "the cross is still drawn";

  // A path of its own; malformed data raises and changes nothing.
  icon->SetPathString(u"M0,0 L10,0 L10,5 Z");
  EXPECT_EQ(icon->PathString(), fmx::TPathData(u"M0,0 L10,0 L10,5 Z").PathString());
  // The line command has an x but no y. The check after it shows that the old path survives, so
  // new data must parse completely before it replaces anything.
  EXPECT_FALSE(ErrorText<fmx::EPathDataError>([&] { icon->SetPathString(u"M0,0 L10"); }).empty());
  EXPECT_EQ(icon->PathString(), fmx::TPathData(u"M0,0 L10,0 L10,5 Z").PathString());
  // A built-in name replaces it.
  icon->SetIconName(N::WindowMinimize);
  EXPECT_EQ(icon->PathString(), fmx::TPathData(u"M 3,8 H 13 V 9 H 3 Z").PathString());
}

TEST_F(TifmxIconTest, TheAccessibleTextIsTheNameAndTheTypeAnImage) {
  auto* icon = Create<TifmxIcon>(root.get());
  IPtr<IifmxHasAccessibleText> text;
  IPtr<IifmxHasAccessibleControlType> type;
  // ASSERT, because the pointers are used right after and would be null if the icon lacked the
  // interface.
  ASSERT_TRUE(icon->GetInterface(text));
  ASSERT_TRUE(icon->GetInterface(type));
  EXPECT_EQ(type->GetAccessibleControlType(), TifmxAccessibleControlType::Image);
  EXPECT_EQ(text->GetAccessibleText(), u"Custom");
  const std::pair<N, const char16_t*> names[] = {
      {N::WindowClose, u"WindowClose"}, {N::StepUp, u"StepUp"}, {N::UrgentNormal, u"UrgentNormal"},
      {N::PlayVideo, u"PlayVideo"}, {N::GoToPatient, u"GoToPatient"}};
  for (auto [name, expected] : names) {
    // The text interface was fetched once, before these changes, so its answer must follow the
    // current name.
    icon->SetIconName(name);
    EXPECT_EQ(text->GetAccessibleText(), expected);
  }
}

// --- Pixels --------------------------------------------------------------------------------------

// Three icons in a theme colour and in a custom red: the ink has the colour, the cut-out glyphs
// and the space around them the background.
TEST_F(TifmxIconTest, ThreeIconsInTwoColours) {
  const TAlphaColor white = 0xFFFFFFFFu;
  const TAlphaColor primary = DefaultAppearanceColor0;
  for (int row = 0; row < 2; ++row) {
    // The rows start at 10 and 50, and the tallest icon is 36, so they don't overlap.
    const float y = 10 + row * 40.f;
    TifmxIcon* maximize = Add(N::WindowMaximize, 10, y, 16, 16);
    maximize->SetFit(TifmxIconFit::None);
    // Info has a native size of 18, so the default Contain draws it at exactly twice its size in
    // 36 units.
    TifmxIcon* info = Add(N::Info, 40, y, 36, 36);
    TifmxIcon* close = Add(N::Close, 90, y, 24, 24);
    close->SetFit(TifmxIconFit::ScaleDown);
    for (TifmxIcon* icon : {maximize, info, close}) {
      if (row == 0) {
        icon->SetPrimaryColor(TifmxIconColor::Primary);
      } else {
        icon->SetPrimaryColor(TifmxIconColor::Custom);
        icon->SetCustomPrimaryColor(kRed);
      }
    }
  }
  // The colours set above arrive through queued autoruns, so the picture must wait until that work
  // is done.
  ui->Settle();
  const fmx::TBitmap frame = ui->Render();
  for (int row = 0; row < 2; ++row) {
    const TAlphaColor ink = row == 0 ? primary : kRed;
    const int y = 10 + row * 40;
    // The maximise frame is one unit wide at 3..4 and 12..13, on whole pixels.
    EXPECT_EQ(frame.Pixel(10 + 3, y + 8), ink);
    // The outer edge of the frame is at 13 and the inner one at 12, so pixel 12 is the right-hand
    // bar. Pixel 8 in both directions is in the hole, and pixel 2 is just outside.
    EXPECT_EQ(frame.Pixel(10 + 12, y + 8), ink);
    EXPECT_EQ(frame.Pixel(10 + 8, y + 3), ink);
    EXPECT_EQ(frame.Pixel(10 + 8, y + 8), white);
    EXPECT_EQ(frame.Pixel(10 + 2, y + 8), white);
    // The information circle, scaled 2x: the ring's ink and the cut-out stem of the i.
    EXPECT_EQ(frame.Pixel(40 + 18, y + 4), ink);
    // Halve the offsets to get path units: 6 and 18 here are the point 3,9 on the left of the
    // ring, and 18 and 22 below are 9,11 in the stem.
    EXPECT_EQ(frame.Pixel(40 + 6, y + 18), ink);
    EXPECT_EQ(frame.Pixel(40 + 18, y + 22), white);
    EXPECT_EQ(frame.Pixel(40 + 18, y + 11), white) << "the dot of the i";
    EXPECT_EQ(frame.Pixel(40 + 1, y + 1), white) << "outside the circle";
    // The close cross unscaled in the middle of its 24 units: the centre is ink, the corners not.
    EXPECT_EQ(frame.Pixel(90 + 12, y + 12), ink);
    EXPECT_EQ(frame.Pixel(90 + 2, y + 2), white);
    EXPECT_EQ(frame.Pixel(90 + 12, y + 6), white) << "between the arms";
  }
}

// Every icon at 48 and 24 units and at its native size, with its name, in one picture written to
// LUMETRIX_TEST_OUTPUT (else the working folder) as icon-contact-sheet.png.
TEST_F(TifmxIconTest, ContactSheetOfEveryIcon) {
  constexpr int columns = 6, cellW = 130, cellH = 84;
  // Divides rounding up, so that a part-filled last row still gets its height: 41 icons in 6
  // columns give 46 / 6 = 7 rows.
  const int rows = (TifmxIconNameCount - 1 + columns - 1) / columns;
  // The fixture's 400 by 300 is too small for the sheet, which would be cut off.
  root->SetClientSize({float(columns * cellW), float(rows * cellH)});
  for (int i = 1; i < TifmxIconNameCount; ++i) {
    const auto name = TifmxIconName(i);
    // Counts from i - 1, as the loop skips Custom. For i = 8 that is 7: column 1 and row 1, so the
    // cell starts at 130,84.
    const float x = float((i - 1) % columns * cellW), y = float((i - 1) / columns * cellH);
    Add(name, x + 6, y + 6, 48, 48);
    Add(name, x + 62, y + 6, 24, 24);
    // Zero for the names without a native size. Those get a 24 unit square with Contain, since
    // None has no size to draw them at.
    const float native = TifmxIcon::GetPathData(name).NativeSize.cx;
    TifmxIcon* unscaled = Add(name, x + 94, y + 6, native > 0 ? native : 24, native > 0 ? native : 24);
    unscaled->SetFit(native > 0 ? TifmxIconFit::None : TifmxIconFit::Contain);
    auto* label = Create<TifmxLabel>(root.get());
    // The large icon ends at y + 54 and the label runs from 58 to 78, inside the cell's 84.
    label->SetBounds(x + 6, y + 58, cellW - 12, 20);
    label->SetParent(root.get());
    label->SetAppearance(TifmxTextAppearance::BodySmall);
    label->SetText(GetEnumName(TifmxIconNameInfo(), i));
  }
  ui->Settle();
  const fmx::TBitmap sheet = ui->Render();
  // Null when the variable is unset, so the pointer is tested before its first character; an empty
  // value counts as unset. The folder must already exist, as nothing here creates it.
  const char* folder = std::getenv("LUMETRIX_TEST_OUTPUT");
  const std::filesystem::path file =
      std::filesystem::path(folder && *folder ? folder : ".") / "icon-contact-sheet.png";
  sheet.SaveToFile(FromUtf8(file.string()));
  EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

}  // namespace
