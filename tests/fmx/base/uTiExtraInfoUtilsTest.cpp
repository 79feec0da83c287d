/*
 * Turns the values in a tree of controls into Key=Value text and back, and checks the steps
 * between. CollectControlValues writes the lines, MergeKeyValueText folds them into text that
 * already exists, SetKeyValueLines splits the text into a list, and ApplyControlValues walks the
 * tree again and sets the controls from that list. Collecting and applying must use the same
 * choice of keys, INI settings alone or names too, or values are not found again. Further tests
 * cover the compressed form of the text and the two ways of walking children, and the last one
 * makes the round trip with the framework's own controls.
 */
#include "fmx/base/uTiExtraInfoUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/utils/iZLib.h"
#include "fmx/base/uTiAnyControlEnumerable.h"
#include "fmx/base/uTifmxCheckBox.h"
#include "fmx/base/uTifmxEdit.h"
#include "fmx/base/uTifmxExpander.h"
#include "tests/fmx/base/ExtraInfoTestControls.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace fmxbase::test {
namespace {

// A test over the panel of ExtraInfoTestControls.h, its controls reached through `c`.
class ControlValuesTest : public TFrameworkTest {
 protected:
  // The framework is set up before the panel is built, and TearDown goes the other way round, so
  // the controls are destroyed while the framework is still there.
  void SetUp() override {
    TFrameworkTest::SetUp();
    c = std::make_unique<TEntryPanel>();
  }
  void TearDown() override {
    c.reset();
    TFrameworkTest::TearDown();
  }

  std::unique_ptr<TEntryPanel> c;
};

TEST_F(ControlValuesTest, KeysComeFromTheIniSettingsOrTheName) {
  struct TCase {
    TComponent* Control;
    const char16_t* IniOnly;
    const char16_t* Any;
  };
  // A section and an identifier are joined by a bar, and either one stands alone without it. With
  // neither, the control's name is the key, but not when INI keys alone are asked for.
  const TCase cases[] = {
      {c->sphere, u"Rx|Sphere", u"Rx|Sphere"},
      {c->note, u"Note", u"Note"},
      {c->section, u"OnlySection", u"OnlySection"},
      {c->plain, u"", u"edtPlain"},
      {c->more, u"", u"expMore"},
      {c->panel, u"", u"pnlMain"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(ToUtf8(k.Control->Name()));
    EXPECT_EQ(ExtraInfoKey(k.Control, true), k.IniOnly);
    EXPECT_EQ(ExtraInfoKey(k.Control, false), k.Any);
  }
  EXPECT_EQ(ExtraInfoKey(nullptr, false), u"");
}

TEST_F(ControlValuesTest, CollectWalksTheTreeDepthFirstAndStopsAtValueControls) {
  c->Fill();
  // Inside a value, = is written as \x1F and a line break as \x1E, so a value stays on one line:
  // the text a=b, line break, c becomes a\x1Fb\x1Ec.
  EXPECT_EQ(CollectControlValues(c->panel, true),
            u"Rx|Sphere=-1.25\r\nRx|Cyl=a\x1F" u"b\x1E" u"c\r\nNote=n\r\nOnlySection=s\r\nRx|Done=T\r\n"
            u"Deep|Value=d\r\n");
  // Names now count as keys, which adds edtPlain and expMore. The edit called inside is missing
  // from both texts because it sits in a value control, where the walk stops.
  EXPECT_EQ(CollectControlValues(c->panel, false),
            u"Rx|Sphere=-1.25\r\nRx|Cyl=a\x1F" u"b\x1E" u"c\r\nNote=n\r\nOnlySection=s\r\nedtPlain=p\r\nRx|Done=T\r\n"
            u"Deep|Value=d\r\nexpMore=T\r\n");
  EXPECT_EQ(CollectControlValues(c->inside, true), u"Inside|Value=i\r\n") << "a value control stands for itself";
}

TEST_F(ControlValuesTest, ValuesComeBackThroughAMergedText) {
  c->Fill();
  const String text = MergeKeyValueText(u"Other=kept", CollectControlValues(c->panel, false));
  // The values are overwritten first, so what is found after applying can have come from the text
  // alone.
  c->sphere->SetText(u"x");
  c->cyl->SetText(u"x");
  c->plain->SetText(u"x");
  c->done->SetIsChecked(false);
  c->deep->SetText(u"x");
  c->more->SetIsExpanded(false);
  TStringList values;
  SetKeyValueLines(values, text);
  ApplyControlValues(c->panel, values, false);
  EXPECT_EQ(c->sphere->Text(), u"-1.25");
  EXPECT_EQ(c->cyl->Text(), u"a=b\r\nc") << "line breaks and = survive";
  EXPECT_EQ(c->plain->Text(), u"p");
  EXPECT_TRUE(c->done->IsChecked());
  EXPECT_EQ(c->deep->Text(), u"d");
  EXPECT_TRUE(c->more->IsExpanded());
  EXPECT_EQ(GetKeyValueLine(text, u"Other"), u"kept");
}

TEST_F(ControlValuesTest, ApplyingSetsMissingKeysEmptyAndLeavesWhatWasNeverCollected) {
  c->Fill();
  TStringList values;
  // Three lines test three rules: a key in other letter case, a key for a control the walk does
  // not reach, and a name used as a key while names do not count.
  SetKeyValueLines(values, u"RX|SPHERE=+2.00\r\nInside|Value=from the text\r\nedtPlain=ignored\r\n");
  ApplyControlValues(c->panel, values, true);
  EXPECT_EQ(c->sphere->Text(), u"+2.00") << "keys are found without regard to case";
  EXPECT_EQ(c->cyl->Text(), u"") << "a missing key empties the control";
  EXPECT_FALSE(c->done->IsChecked());
  EXPECT_EQ(c->plain->Text(), u"p") << "no key while only INI controls count";
  // The count shows that the control was not set at all, which comparing its text could not tell
  // from being set to the same value.
  EXPECT_EQ(c->plain->Pushes, 0);
  EXPECT_EQ(c->inside->Text(), u"i") << "the controls inside a value control are its own";
  EXPECT_EQ(c->inside->Pushes, 0);
}

TEST_F(ControlValuesTest, AMalformedTextIsAppliedWithoutHarm) {
  c->Fill();
  const String malformed =
      u"no equals sign\r\n=no key\r\nRx|Sphere\r\n\x1F\x1E=\r\nRx|Cyl==\x1E\x1F\x1F\r\n\r\n\r\nNote=\x1E\x1E\r\n"
      u"Deep|Value=\x1CUTF-8\x1D\xFF\xFE";
  TStringList values;
  SetKeyValueLines(values, malformed);
  ApplyControlValues(c->panel, values, true);
  EXPECT_EQ(c->sphere->Text(), u"");
  EXPECT_EQ(c->cyl->Text(), u"\x1E==");
  // Two \x1E in the value come back as two line breaks.
  EXPECT_EQ(c->note->Text(), u"\r\n\r\n");
  EXPECT_EQ(c->deep->Text(), u"\x1CUTF-8\x1D\xFF\xFE");
  // Lines without = or without a key are dropped in merging, and so is the one with nothing after
  // its =, because an empty value removes its key.
  EXPECT_EQ(MergeKeyValueText(u"", malformed),
            u"Rx|Cyl==\x1E\x1F\x1F\r\nNote=\x1E\x1E\r\nDeep|Value=\x1CUTF-8\x1D\xFF\xFE");
}

TEST(MergeKeyValueText, EveryLineWithAKeyIsSetInTheText) {
  // b=3 replaces B=2 and brings its own spelling of the key, A= removes A, and the lines without a
  // key or without = change nothing.
  EXPECT_EQ(MergeKeyValueText(u"A=1\r\nB=2", u"b=3\r\nno equals\r\n=x\r\nA=\r\n"), u"b=3\r\n");
  EXPECT_EQ(MergeKeyValueText(u"A=1", u""), u"A=1");
  EXPECT_EQ(MergeKeyValueText(u"", u"K=line\x1E" u"break\r\n"), u"K=line\x1E" u"break");
}

TEST(SetKeyValueLines, SplitsAtLineBreaksOnly) {
  TStringList list;
  SetKeyValueLines(list, u"A=lone\rcr\r\nB=lone\nlf\r\n");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Values(u"A"), u"lone\rcr");
  EXPECT_EQ(list.Values(u"B"), u"lone\nlf");
  // The list is replaced, not added to: an empty text leaves it without the two earlier lines.
  SetKeyValueLines(list, u"");
  EXPECT_EQ(list.Count(), 0);
}

// --- Compression ---------------------------------------------------------------------------------

TEST(CompressKeyValueText, KeepsTheBytesOfWindows1252TextsAndEveryOtherValue) {
  // The euro sign is outside Latin-1 but has a place in Windows-1252, and U+0081 is a control
  // character that must come through as well.
  const String cp1252 = u"Rx|Note=Gr\u00f6\u00dfe \u20ac5 \u0081\r\nRx|Cyl=-0.50";
  EXPECT_EQ(CompressKeyValueText(cp1252), CompressString(cp1252)) << "texts Windows-1252 holds keep their bytes";
  EXPECT_EQ(DecompressKeyValueText(CompressString(cp1252)), cp1252);

  const String others = u"Greek=\u03b1-\u03b2\r\nFace=\U0001F600\r\nHan=\u6f22\u5b57 and \u00e9\r\nPlain=caf\u00e9\r\n"
                        u"Escaped=a\x1F" u"b\x1E" u"c\r\nMarked=\x1CUTF-8\x1D" u"looks marked\r\nno value line";
  // The text mixes values that need marking with ones that do not, a value that already begins
  // with the mark, and a line without =. The whole must come back unchanged.
  EXPECT_EQ(DecompressKeyValueText(CompressKeyValueText(others)), others);
  // Only the values that need it are marked: the others read as before in other installations.
  const String stored = DecompressString(CompressKeyValueText(others));
  EXPECT_EQ(GetKeyValueLine(stored, u"Plain"), u"caf\u00e9");
  // The mark is seven characters long: \x1C, the five of UTF-8, and \x1D.
  EXPECT_EQ(GetKeyValueLine(stored, u"Greek").substr(0, 7), u"\x1CUTF-8\x1D");
  EXPECT_EQ(DecompressKeyValueText(u""), u"");
  EXPECT_EQ(CompressKeyValueText(u""), u"");
  // A marked value that is not UTF-8 is no value of ours: it stays as it is.
  const String foreign = u"K=\x1CUTF-8\x1D\u00ff\u00fe";
  EXPECT_EQ(DecompressKeyValueText(CompressString(foreign)), foreign);
  EXPECT_THROW(DecompressKeyValueText(u"not compressed"), EZDecompressionError);
}

// --- Walking children ----------------------------------------------------------------------------

// A windowed control of another UI layer: children by index.
class TWinContainer : public TComponent {
 public:
  TWinContainer() : TComponent(nullptr) {}
  // Plain pointers that the container does not own; the test keeps the children on its stack.
  std::vector<TComponent*> Kids;
};

TiVclControlAccess WinContainers() {
  TiVclControlAccess access;
  access.IsWinControl = [](TObject* o) { return dynamic_cast<TWinContainer*>(o) != nullptr; };
  // This cast and the next are unchecked, so they may be called just for an object that
  // IsWinControl has accepted.
  access.ControlCount = [](TObject* o) { return int(static_cast<TWinContainer*>(o)->Kids.size()); };
  access.Controls = [](TObject* o, int i) { return static_cast<TWinContainer*>(o)->Kids[size_t(i)]; };
  return access;
}

TEST_F(ControlValuesTest, TheEnumerableYieldsDirectChildrenOfEitherLayer) {
  std::vector<TComponent*> seen;
  for (TComponent* k : TiAnyControlEnumerable(c->sub)) seen.push_back(k);
  EXPECT_EQ(seen, (std::vector<TComponent*>{c->deep}));
  seen.clear();
  for (TComponent* k : TiAnyControlEnumerable(c->panel)) seen.push_back(k);
  EXPECT_EQ(seen,
            (std::vector<TComponent*>{c->sphere, c->cyl, c->note, c->section, c->plain, c->done, c->sub, c->more}));

  // Whether the enumerator walks a container, rather than being the empty one.
  auto walksChildren = [](TObject* o) {
    // Called directly rather than through a range-for, so the enumerator has to be freed here.
    TEnumerator<TComponent*>* e = TiAnyControlEnumerable(o).GetEnumerator();
    const bool walks = dynamic_cast<TiEmptyEnumerator<TComponent*>*>(e) == nullptr;
    e->Free();
    return walks;
  };
  EXPECT_TRUE(walksChildren(c->panel));
  EXPECT_FALSE(walksChildren(Create<fmx::TLayout>(c->panel))) << "an FMX object without children";
  EXPECT_FALSE(walksChildren(nullptr));

  TWinContainer win;
  TComponent a(nullptr), b(nullptr), z(nullptr);
  win.Kids = {&a, &b, &z};
  EXPECT_FALSE(walksChildren(&win)) << "no VCL-style layer has registered";
  RegisterVclControlAccess(WinContainers());
  seen.clear();
  for (TComponent* k : TiAnyControlEnumerable(&win)) {
    seen.push_back(k);
    // The count drops from 3 to 2 during the first step, so z is not visited. A walk that had kept
    // the 3 would read past the end of Kids.
    if (k == &a) win.Kids.pop_back();  // the walk asks the count at every step
  }
  EXPECT_EQ(seen, (std::vector<TComponent*>{&a, &b}));
  win.Kids.clear();
  EXPECT_FALSE(walksChildren(&win)) << "a windowed control without children";
  // The registration outlives this test's objects, so it is emptied again for the tests that
  // follow.
  RegisterVclControlAccess({});
}

TEST_F(ControlValuesTest, DescendantsComeBeforeTheirParents) {
  std::vector<TComponent*> order;
  ForEachDescendant(c->sub, [&](TComponent* d) { order.push_back(d); });
  EXPECT_EQ(order, (std::vector<TComponent*>{c->deep}));
  order.clear();
  ForEachDescendant(c->panel, [&](TComponent* d) {
    // Value controls and sub are kept and other descendants ignored, which leaves ten: the panel's
    // eight direct children plus deep and inside.
    if (dynamic_cast<IqarnValue*>(d) || d == c->sub) order.push_back(d);
  });
  ASSERT_EQ(order.size(), 10u);
  const auto at = [&](TComponent* d) { return std::find(order.begin(), order.end(), d) - order.begin(); };
  EXPECT_LT(at(c->deep), at(c->sub));
  EXPECT_LT(at(c->inside), at(c->more)) << "the walk goes inside value controls too";
  EXPECT_LT(at(c->sphere), at(c->cyl));
}

}  // namespace
}  // namespace fmxbase::test

namespace fmxbase::test {
namespace {

// The framework's own controls on a small form: two edits (one inside an expander, collapsed),
// a check box; collected, changed, applied back through the compressed text; the sphere edit
// reformats what it is given.
using ControlValuesFormTest = TFrameworkUiTest;

TEST_F(ControlValuesFormTest, TheFrameworksEditsAndCheckBoxesComeBackThroughTheirText) {
  auto* sphere = Create<TifmxEdit>(root.get());
  sphere->SetName(u"edtSphere");
  sphere->SetParent(root.get());
  sphere->SetReadOnly(false);
  // This format rewrites what the edit is given: 125 becomes +1.25, and it is the rewritten text
  // that is collected and must come back.
  sphere->SetiFMTType(fmtSPHERE);
  auto* details = Create<TifmxCheckBox>(root.get());
  details->SetName(u"chkDetails");
  details->SetParent(root.get());
  details->iBase()->SetEditable(true);
  auto* more = Create<TifmxExpander>(root.get());
  more->SetName(u"expMore");
  more->SetParent(root.get());
  more->SetIsExpanded(false);
  auto* note = Create<TifmxEdit>(root.get());
  note->SetName(u"edtNote");
  note->SetParent(more);
  note->SetReadOnly(false);
  ui->Settle();

  sphere->SetiValue(u"125");
  details->SetiValue(u"T");
  note->SetiValue(u"left eye, a=b");
  const String text = CollectControlValues(root.get(), false);
  EXPECT_EQ(GetKeyValueLine(text, u"edtSphere"), u"+1.25") << ToUtf8(text);
  EXPECT_EQ(GetKeyValueLine(text, u"chkDetails"), u"T");

  // Changed to other values before applying, so an apply that did nothing would fail the checks
  // below.
  sphere->SetiValue(u"");
  details->SetiValue(u"F");
  note->SetiValue(u"");
  TStringList values;
  SetKeyValueLines(values, DecompressString(CompressString(text)));
  ApplyControlValues(root.get(), values, false);
  EXPECT_EQ(sphere->Text(), u"+1.25");
  EXPECT_EQ(details->GetiValue(), u"T");
  EXPECT_TRUE(details->IsChecked());
  EXPECT_EQ(note->Text(), u"left eye, a=b") << "inside a collapsed expander too";
}

}  // namespace
}  // namespace fmxbase::test
