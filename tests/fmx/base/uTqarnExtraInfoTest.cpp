/*
 * Checks how a component carries key=value lines between one text field of a data set and the
 * controls registered with it. On the way in, the field's text is decompressed if asked, compared
 * with the text held so far and pushed to the controls while Loading is on. On the way out, the
 * controls' values are merged over the field's lines, by SaveToDataSet or by the record update
 * after a reported change. Loading keeps the two ways apart, as changes reported during a push do
 * not mark the record. Each test starts on the first of two rows with the panel registered.
 */
#include "fmx/base/uTqarnExtraInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/utils/iZLib.h"
#include "fmx/base/uTiExtraInfoUtils.h"
#include "platform/db/DBMemDataSet.h"
#include "tests/fmx/base/ExtraInfoTestControls.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace fmxbase::test {
namespace {

// A record with a memo field "Extra" behind a data source, an extra-info component on it and the
// panel of ExtraInfoTestControls.h (reached through `c`) registered with it.
class ExtraInfoTest : public TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    data.FieldDefs().Add(u"ID", ftInteger);
    data.FieldDefs().Add(u"Extra", ftMemo);
    data.Open();
    // The first row holds a key that no control of the panel owns, to show that saving keeps it;
    // the second holds one that the sphere control owns, so changing rows changes a control.
    data.AddRow({1, u"Other=kept"});
    data.AddRow({2, u"Rx|Sphere=+0.75"});
    data.First();
    source.SetDataSet(&data);
    c = std::make_unique<TEntryPanel>();
    info = Create<TqarnExtraInfo>(nullptr);
    info->SetName(u"xiExam");
    info->SetDataSource(&source);
    info->SetDataField(u"Extra");
    info->AddControl(c->panel);
  }
  void TearDown() override {
    // The component goes first, while the panel and the data source it refers to still exist.
    info->Free();
    c.reset();
    TFrameworkTest::TearDown();
  }

  TField& Extra() { return data.FieldByName(u"Extra"); }
  // The record written and read back, as a window saves and later shows it.
  void SaveAndPost() {
    info->SaveToDataSet();
    data.Post();
  }

  TMemDataSet data;
  TDataSource source;
  std::unique_ptr<TEntryPanel> c;
  TqarnExtraInfo* info = nullptr;
};

TEST_F(ExtraInfoTest, StartsWithThePublishedDefaults) {
  auto* fresh = Create<TqarnExtraInfo>(nullptr);
  EXPECT_TRUE(fresh->GetqarnIniOnly());
  EXPECT_FALSE(fresh->GetUpdateOnAdd());
  EXPECT_FALSE(fresh->GetCompress());
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(fresh)) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<String>{u"DataField", u"DataSource", u"Compress", u"qarnIniOnly", u"UpdateOnAdd"}));
  // The message ends with the component's name, and this one has none yet, so nothing stands
  // between "for" and the full stop.
  EXPECT_EQ(ErrorText<Exception>([&] { fresh->GetiValue(); }), u"GetiValue() - FDataLink.Field not assigned for .");
  fresh->SetName(u"xiNone");
  EXPECT_EQ(ErrorText<Exception>([&] { fresh->GetiValue(); }),
            u"GetiValue() - FDataLink.Field not assigned for xiNone.");
  // The link's address comes back as the message result; the neighbouring message number gives 0,
  // so it is not taken for the same request.
  EXPECT_EQ(fresh->Perform(CM_GETDATALINK), reinterpret_cast<std::intptr_t>(fresh->DataLink()));
  EXPECT_EQ(fresh->Perform(CM_GETDATALINK + 1), 0);
  fresh->Free();
}

TEST_F(ExtraInfoTest, TheControlsValuesMakeARoundTripThroughTheField) {
  c->Fill();
  // A value may hold "=" and line breaks and still reads back whole, although each key has just
  // one line of the text.
  EXPECT_EQ(GetKeyValueLine(info->GetiValue(), u"Rx|Cyl"), u"a=b\r\nc");
  SaveAndPost();
  const String stored = Extra().AsString();
  EXPECT_EQ(GetKeyValueLine(stored, u"Other"), u"kept") << "lines of others stay in the field";
  EXPECT_EQ(GetKeyValueLine(stored, u"Rx|Sphere"), u"-1.25");
  EXPECT_EQ(GetKeyValueLine(stored, u"Deep|Value"), u"d");
  EXPECT_EQ(GetKeyValueLine(stored, u"edtPlain"), u"") << "only INI controls take part";
  // In the stored line "=" has become \x1F and the line break \x1E. The literal is cut into pieces
  // because a hex escape takes in every hex digit after it, and "b" and "c" are hex digits.
  EXPECT_NE(stored.find(u"Rx|Cyl=a\x1F" u"b\x1E" u"c"), String::npos) << "escaped on its line";

  // The text is kept: showing the same record again pushes nothing.
  c->sphere->SetText(u"x");
  // The field still holds the text the component has, so the "x" typed over the sphere value is
  // not replaced.
  info->ReloadData();
  EXPECT_EQ(c->sphere->Text(), u"x");

  data.Next();
  EXPECT_EQ(c->sphere->Text(), u"+0.75");
  // The second row has no line for this control, so it is emptied and does not keep the value of
  // the first row.
  EXPECT_EQ(c->cyl->Text(), u"");
  EXPECT_FALSE(c->done->IsChecked());
  data.First();
  EXPECT_EQ(c->sphere->Text(), u"-1.25");
  EXPECT_EQ(c->cyl->Text(), u"a=b\r\nc");
  EXPECT_TRUE(c->done->IsChecked());
  EXPECT_EQ(c->plain->Pushes, 0);
}

TEST_F(ExtraInfoTest, CompressedValuesComeBackWhateverTheirCharacters) {
  // Both records hold compressed texts before the component reads them so.
  data.Edit();
  // Written while Compress is still off, so the bytes reach the field as they are. Turning it on
  // over plain text would make the next read throw.
  Extra().SetAsString(CompressString(u"Other=caf\u00e9"));
  data.Post();
  data.Next();
  data.Edit();
  Extra().SetAsString(u"");
  data.Post();
  data.First();
  info->SetCompress(true);
  info->ReloadData();
  struct TCase {
    TValueEdit* Control;
    String Text;
  };
  const TCase cases[] = {
      {c->sphere, u"Gr\u00f6\u00dfe \u20ac5"},          // Windows-1252
      {c->cyl, u"\u03b1=\u03b2\r\n\u6f22\u5b57 \U0001F600"},  // outside it, with an escape or two
      {c->note, u"\x1CUTF-8\x1D" u"not ours"},            // a value that looks marked
      {c->deep, u""},
  };
  for (const TCase& k : cases) k.Control->SetText(k.Text);
  SaveAndPost();
  const String stored = DecompressString(Extra().AsString());
  EXPECT_EQ(GetKeyValueLine(stored, u"Other"), u"caf\u00e9");
  EXPECT_EQ(GetKeyValueLine(stored, u"Rx|Sphere"), u"Gr\u00f6\u00dfe \u20ac5") << "1252 values keep their bytes";

  // Other values are put in first, so the texts compared below can only have come from the field.
  for (const TCase& k : cases) k.Control->SetText(u"changed");
  data.Next();
  data.First();
  for (const TCase& k : cases) EXPECT_EQ(k.Control->Text(), k.Text) << ToUtf8(k.Control->Name());
  EXPECT_EQ(GetKeyValueLine(info->Value(), u"Rx|Cyl"), u"\u03b1=\u03b2\r\n\u6f22\u5b57 \U0001F600");

  // The field left as the original system wrote it: no marks, Windows-1252 only.
  data.Edit();
  // The value is one character of Windows-1252 above ASCII; without marks it is read in that code
  // page.
  Extra().SetAsString(CompressString(SetKeyValueLine(u"", u"Rx|Sphere", u"\u00bd")));
  data.Post();
  EXPECT_EQ(c->sphere->Text(), u"\u00bd");
  // A default is plain text even while the field is compressed.
  info->SetDefault(u"Rx|Sphere=plano");
  EXPECT_EQ(c->sphere->Text(), u"plano");
  EXPECT_TRUE(info->GetCompress());
}

TEST_F(ExtraInfoTest, AFieldThatDoesNotDecompressLeavesTheControlsAlone) {
  c->Fill();
  info->SetCompress(true);
  // The text is decompressed before anything is pushed, so the exception leaves each control's
  // value alone. Loading has to be off afterwards, or later changes by the user would be ignored.
  EXPECT_THROW(info->SetiValue(u"\x78\x01garbage"), EZDecompressionError);
  EXPECT_EQ(c->sphere->Text(), u"-1.25");
  EXPECT_FALSE(info->Loading());
  EXPECT_THROW(info->ReloadData(), EZDecompressionError) << "the field holds plain text";
  EXPECT_EQ(c->sphere->Text(), u"-1.25");
  EXPECT_FALSE(info->Loading());
}

TEST_F(ExtraInfoTest, TheSameValueTwicePushesOnceAndAnEmptyOneAlwaysPushes) {
  // Counted from here because registering and opening the record may already have pushed values.
  const int start = c->sphere->Pushes;
  info->SetiValue(u"Rx|Sphere=+1.00");
  info->SetiValue(u"Rx|Sphere=+1.00");
  EXPECT_EQ(c->sphere->Pushes, start + 1);
  EXPECT_EQ(c->sphere->Text(), u"+1.00");
  // An empty text skips the comparison with the one held, so both calls push: one push before and
  // two here make start + 3.
  info->SetiValue(u"");
  info->SetiValue(u"");
  EXPECT_EQ(c->sphere->Pushes, start + 3);
  EXPECT_EQ(c->sphere->Text(), u"");
  EXPECT_EQ(info->ValueList().Count(), 0);
}

TEST_F(ExtraInfoTest, ValuesArePushedWhileLoadingAndOnlyChangesOutsideItMarkTheLink) {
  bool loadingSeen = false;
  c->sphere->OnChangeTracking = [&](TObject*) {
    loadingSeen = info->Loading();
    info->iExtraInfoChange();  // as a control reports its change
  };
  // The record is put in edit state first, so a link wrongly marked by the push would write the
  // controls' values at the Post below and the field would no longer be just "Other=kept".
  data.Edit();
  info->SetiValue(u"Rx|Sphere=+3.00");
  EXPECT_TRUE(loadingSeen);
  EXPECT_FALSE(info->Loading());
  data.Post();
  EXPECT_EQ(Extra().AsString(), u"Other=kept") << "pushing values is no change of the record";

  // A change the user makes is written at the next record update.
  data.Edit();
  c->sphere->SetText(u"+3.25");
  EXPECT_FALSE(loadingSeen);
  // No SaveToDataSet here: the reported change marked the link, and posting the record makes it
  // write.
  data.Post();
  EXPECT_EQ(GetKeyValueLine(Extra().AsString(), u"Rx|Sphere"), u"+3.25");
  EXPECT_EQ(GetKeyValueLine(Extra().AsString(), u"Other"), u"kept");
}

TEST_F(ExtraInfoTest, RegisteringHandsTheObjectToDescendantsAndCountsOnce) {
  EXPECT_EQ(c->sphere->ExtraInfo, info);
  EXPECT_EQ(c->deep->ExtraInfo, info);
  EXPECT_EQ(c->inside->ExtraInfo, info) << "every descendant, inside value controls too";
  // The panel is already in the list and is not added again, so with `sub` as the one new entry
  // the count is 2.
  info->AddControl(c->panel);
  info->AddWinControls({c->panel, c->sub});
  EXPECT_EQ(info->Controls().Count(), 2);
  EXPECT_EQ(c->deep->ExtraInfo, info);

  // A registered control that goes leaves the list.
  auto* extra = Create<fmx::TLayout>(nullptr);
  auto* edit = Create<TValueEdit>(extra, u"Late", u"Value");
  edit->SetParent(extra);
  info->AddControl(extra);
  EXPECT_EQ(info->Controls().Count(), 3);
  // The freed control takes itself off the list; otherwise GetiValue below would go through a
  // control that no longer exists.
  extra->Free();
  EXPECT_EQ(info->Controls().Count(), 2);
  EXPECT_NO_THROW(info->GetiValue());
  info->ClearWinControls();
  EXPECT_EQ(info->Controls().Count(), 0);
}

TEST_F(ExtraInfoTest, UpdateOnAddAppliesTheValuesAtRegistration) {
  auto* later = Create<fmx::TLayout>(nullptr);
  auto* edit = Create<TValueEdit>(later, u"Late", u"Value");
  edit->SetParent(later);
  info->SetiValue(u"Late|Value=at once");
  info->AddControl(later);
  EXPECT_EQ(edit->Text(), u"") << "off by default";
  // Empties the list so that the next AddControl is a new registration and not a repeat.
  info->ClearWinControls();
  info->SetUpdateOnAdd(true);
  bool loadingSeen = false;
  edit->OnChangeTracking = [&](TObject*) { loadingSeen = info->Loading(); };
  info->AddControl(later);
  EXPECT_EQ(edit->Text(), u"at once");
  // Values applied at registration are pushed under Loading too, so the controls' change reports
  // do not mark the record.
  EXPECT_TRUE(loadingSeen);
  later->Free();
}

TEST_F(ExtraInfoTest, TheDataSourceGoingAwayLeavesNoLink) {
  auto* own = Create<TDataSource>(nullptr);
  own->SetDataSet(&data);
  info->SetDataSource(own);
  EXPECT_EQ(info->GetDataSource(), own);
  // Freed while the component still points to it: the component has to drop the source and its
  // field by itself.
  own->Free();
  EXPECT_EQ(info->GetDataSource(), nullptr);
  EXPECT_EQ(info->DataLink()->Field(), nullptr);
}

}  // namespace
}  // namespace fmxbase::test
