#include "platform/db/DBDataSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/DBMemDataSet.h"
#include "platform/rtl/SysActions.h"

namespace {

// Writes down every notification a link gets, in order.
class TRecordingLink : public TDataLink {
 public:
  std::vector<std::string> Log;

 protected:
  void ActiveChanged() override { Log.push_back(Active() ? "active" : "inactive"); }
  void EditingChanged() override { Log.push_back(Editing() ? "editing" : "browsing"); }
  void DataSetChanged() override { Log.push_back("dataset"); }
  void DataSetScrolled() override { Log.push_back("scroll"); }
  void RecordChanged(TField* field) override { Log.push_back("record " + (field ? ToUtf8(field->FieldName()) : "*")); }
  void UpdateData() override { Log.push_back("update"); }
  void CheckBrowseMode() override { Log.push_back("leaving"); }
};

// A control's view of one field: what the link last showed, and a value it writes back.
struct TFieldView {
  TFieldDataLink Link;
  String Shown;
  String Typed;
  int Shows = 0, Writes = 0;

  TFieldView(TDataSource* source, const String& fieldName) {
    Link.OnDataChange = [this](TObject*) {
      ++Shows;
      Shown = Link.Field() ? Link.Field()->AsString() : String(u"(none)");
    };
    Link.OnUpdateData = [this](TObject*) {
      ++Writes;
      Link.Field()->SetAsString(Typed);
    };
    Link.SetDataSource(source);
    Link.SetFieldName(fieldName);
  }
  // What a control does when the user types.
  void Type(const String& text) {
    Typed = text;
    Link.Modified();
  }
};

// Three people behind an open data source.
class DataSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    people.FieldDefs().Add(u"ID", ftInteger, 0, true);
    people.FieldDefs().Add(u"Name", ftString, 30, true);
    people.FieldDefs().Add(u"City", ftString, 30);
    people.Open();
    people.AddRow({1, u"Anna", u"Oslo"});
    people.AddRow({2, u"Bob", u"Rome"});
    people.AddRow({3, u"Carla", u"Lima"});
    source.SetDataSet(&people);
  }

  TMemDataSet people;
  TDataSource source;
};

}  // namespace

TEST_F(DataSourceTest, TheSourceFollowsTheDatasetState) {
  std::vector<TDataSetState> states;
  source.OnStateChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &source);
    states.push_back(source.State());
  };
  EXPECT_EQ(source.State(), dsBrowse);
  people.Edit();
  people.Cancel();
  people.Close();
  people.Open();
  people.Append();
  EXPECT_EQ(states, (std::vector<TDataSetState>{dsEdit, dsBrowse, dsInactive, dsBrowse, dsInsert}));

  source.SetEnabled(false);
  EXPECT_EQ(source.State(), dsInactive);
  source.SetEnabled(true);
  EXPECT_EQ(source.State(), dsInsert);
  source.SetDataSet(nullptr);
  EXPECT_EQ(source.State(), dsInactive);
}

TEST_F(DataSourceTest, LinksHearOfStatesMovesAndFieldChanges) {
  TRecordingLink link;
  link.SetDataSource(&source);
  people.Next();
  people.First();
  people.Edit();
  people.FieldByName(u"City").SetAsString(u"Bergen");
  people.Post();
  people.Last();
  people.Next();  // already at the end: no move, no news
  people.Close();
  // Every move is announced as leaving the record first, whether or not the cursor then moves.
  EXPECT_EQ(link.Log, (std::vector<std::string>{"active", "leaving", "scroll", "leaving", "dataset", "editing",
                                                "record *", "record City", "update", "browsing", "dataset", "leaving",
                                                "dataset", "leaving", "inactive"}));
}

TEST_F(DataSourceTest, InactiveLinksHearNothingAndReadOnlyLinksNeverEdit) {
  TRecordingLink link;
  people.Close();
  link.SetDataSource(&source);
  EXPECT_FALSE(link.Active());
  EXPECT_TRUE(link.Log.empty());

  people.Open();
  people.AddRow({1, u"Anna"});
  link.SetReadOnly(true);
  link.Log.clear();
  people.Edit();
  EXPECT_FALSE(link.Editing());  // a read-only link never edits
  EXPECT_EQ(link.Log, (std::vector<std::string>{"record *"}));
  EXPECT_FALSE(link.Edit());
}

TEST_F(DataSourceTest, SourceEventsComeAfterTheLinks) {
  std::vector<std::string> log;
  TRecordingLink link;
  link.SetDataSource(&source);
  source.OnDataChange = [&](TObject*, TField* field) {
    log.push_back("source " + (field ? ToUtf8(field->FieldName()) : "*") + " after " + link.Log.back());
  };
  source.OnUpdateData = [&](TObject*) { log.push_back("source update"); };
  people.Edit();
  people.FieldByName(u"Name").SetAsString(u"Ann");
  people.Post();
  EXPECT_EQ(log, (std::vector<std::string>{"source * after record *", "source Name after record Name", "source update",
                                           "source * after dataset"}));
}

TEST_F(DataSourceTest, FieldLinkShowsItsFieldOnEveryMoveAndChange) {
  TFieldView name(&source, u"Name");
  TFieldView city(&source, u"City");
  EXPECT_EQ(name.Link.Field(), &people.FieldByName(u"Name"));
  EXPECT_EQ(name.Shown, u"Anna");
  people.Next();
  EXPECT_EQ(name.Shown, u"Bob");
  people.Locate(u"ID", 3);
  EXPECT_EQ(name.Shown, u"Carla");

  // A change of another field leaves this link alone.
  const int shows = name.Shows;
  people.Edit();
  EXPECT_EQ(name.Shows, shows + 1);  // editing started: the whole record
  people.FieldByName(u"City").SetAsString(u"Quito");
  EXPECT_EQ(name.Shows, shows + 1);
  EXPECT_EQ(city.Shown, u"Quito");
  people.Cancel();
  EXPECT_EQ(city.Shown, u"Lima");
}

TEST_F(DataSourceTest, FieldLinkWritesItsChangeWhenTheRecordIsPosted) {
  TFieldView name(&source, u"Name");
  TFieldView echo(&source, u"Name");  // a second control on the same field
  EXPECT_TRUE(name.Link.Edit());
  EXPECT_EQ(people.State(), dsEdit);
  name.Type(u"Annette");
  people.Post();
  EXPECT_EQ(name.Writes, 1);
  EXPECT_EQ(people.FieldByName(u"Name").AsString(), u"Annette");
  EXPECT_EQ(echo.Shown, u"Annette");

  // Without a change nothing is written; a move posts a pending one first.
  people.Edit();
  people.Post();
  EXPECT_EQ(name.Writes, 1);
  people.Edit();
  name.Type(u"Ann");
  people.Next();
  EXPECT_EQ(name.Writes, 2);
  EXPECT_EQ(VarToStr(people.Rows()[0].Values[1]), u"Ann");
  EXPECT_EQ(people.Rows()[0].Status, usModified);
}

TEST_F(DataSourceTest, WhatTheLinkWritesCountsForTheRequiredCheck) {
  TFieldView name(&source, u"Name");
  people.Append();
  people.FieldByName(u"ID").SetAsInteger(4);
  name.Type(u"Dora");
  people.Post();
  EXPECT_EQ(people.RecordCount(), 4);
  EXPECT_EQ(people.FieldByName(u"Name").AsString(), u"Dora");
}

TEST_F(DataSourceTest, AWritingLinkIsNotShownWhatItWrites) {
  TFieldView name(&source, u"Name");
  people.Edit();
  const int shows = name.Shows;
  name.Type(u"Anja");
  name.Link.UpdateRecord();
  EXPECT_EQ(name.Shows, shows);
  // Reset shows the field again and drops a pending change.
  name.Type(u"Lost");
  name.Link.Reset();
  EXPECT_EQ(name.Shown, u"Anja");
  people.Post();
  EXPECT_EQ(name.Writes, 1);
}

TEST_F(DataSourceTest, EditNeedsAutoEditAndAWritableField) {
  TFieldView name(&source, u"Name");
  source.SetAutoEdit(false);
  EXPECT_FALSE(name.Link.Edit());
  EXPECT_EQ(people.State(), dsBrowse);
  source.SetAutoEdit(true);

  people.FieldByName(u"Name").SetReadOnly(true);
  EXPECT_FALSE(name.Link.CanModify());
  EXPECT_FALSE(name.Link.Edit());
  EXPECT_EQ(people.State(), dsBrowse);
  people.FieldByName(u"Name").SetReadOnly(false);
  name.Link.SetReadOnly(true);
  EXPECT_FALSE(name.Link.Edit());
  name.Link.SetReadOnly(false);
  EXPECT_TRUE(name.Link.Edit());
}

TEST_F(DataSourceTest, FieldLinkFindsItsFieldWhenActive) {
  TFieldView view(&source, u"");
  EXPECT_EQ(view.Link.Field(), nullptr);
  people.Close();
  view.Link.SetFieldName(u"Nowhere");  // not looked up while inactive
  EXPECT_EQ(view.Link.Field(), nullptr);

  TComponent edit(nullptr);
  edit.SetName(u"Edit1");
  view.Link.SetControl(&edit);
  try {
    people.Open();
    FAIL() << "the missing field was not reported";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Edit1: Field 'Nowhere' not found");
  }
  view.Link.SetFieldName(u"city");
  EXPECT_EQ(view.Link.Field(), &people.FieldByName(u"City"));
  // Reopening makes new fields; the link takes the new one.
  people.Close();
  EXPECT_EQ(view.Link.Field(), nullptr);
  EXPECT_EQ(view.Shown, u"(none)");
  people.Open();
  EXPECT_EQ(view.Link.Field(), &people.FieldByName(u"City"));
}

TEST_F(DataSourceTest, SwitchingDatasetsShowsTheNewOnesField) {
  TMemDataSet other;
  other.FieldDefs().Add(u"Name", ftString, 30);
  other.Open();
  other.AddRow({u"Zoe"});
  TFieldView name(&source, u"Name");
  source.SetDataSet(&other);
  EXPECT_EQ(name.Link.Field(), &other.FieldByName(u"Name"));
  EXPECT_EQ(name.Shown, u"Zoe");
  people.Next();  // no longer heard of
  EXPECT_EQ(name.Shown, u"Zoe");
}

TEST(DataSourceLifetime, EachSideLetsGoOfTheOther) {
  // The dataset goes first: the source and its links see it vanish.
  auto* people = new TMemDataSet;
  people->FieldDefs().Add(u"Name", ftString, 10);
  people->Open();
  people->AddRow({u"Anna"});
  auto* source = new TDataSource;
  source->SetDataSet(people);
  auto* view = new TFieldView(source, u"Name");
  EXPECT_EQ(view->Shown, u"Anna");
  people->Free();
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_EQ(source->State(), dsInactive);
  EXPECT_FALSE(view->Link.Active());
  EXPECT_EQ(view->Link.Field(), nullptr);

  // The source goes: its links are left without one.
  source->Free();
  EXPECT_EQ(view->Link.DataSource(), nullptr);
  delete view;

  // A link that goes first leaves nothing behind in the source.
  TMemDataSet names;
  names.FieldDefs().Add(u"Name", ftString, 10);
  names.Open();
  TDataSource kept;
  kept.SetDataSet(&names);
  {
    TFieldView gone(&kept, u"Name");
  }
  names.AddRow({u"Bob"});  // would reach a freed link
  TFieldView stays(&kept, u"Name");
  EXPECT_EQ(stays.Shown, u"Bob");
}

TEST(DataSourceLifetime, ALinkMayDetachWhileTheNewsGoesRound) {
  TMemDataSet names;
  names.FieldDefs().Add(u"Name", ftString, 10);
  names.Open();
  names.AddRow({u"Anna"});
  names.AddRow({u"Bob"});
  TDataSource source;
  source.SetDataSet(&names);
  TFieldView first(&source, u"Name");
  TFieldView second(&source, u"Name");
  first.Link.OnDataChange = [&](TObject*) { second.Link.SetDataSource(nullptr); };
  second.Shows = 0;
  names.Next();
  EXPECT_EQ(second.Shows, 1);  // told it went inactive, not of the move
  EXPECT_EQ(second.Shown, u"(none)");
}

TEST_F(DataSourceTest, DisabledControlsHearOneChangeWhenEnabledAgain) {
  TRecordingLink link;
  link.SetDataSource(&source);
  int afterScrolls = 0;
  people.AfterScroll = [&](TDataSet*) { ++afterScrolls; };
  link.Log.clear();

  people.DisableControls();
  people.DisableControls();  // nested
  EXPECT_TRUE(people.ControlsDisabled());
  people.Next();
  people.Edit();
  people.FieldByName(u"City").SetAsString(u"Bergen");
  people.Post();
  people.Last();
  people.EnableControls();
  EXPECT_TRUE(link.Log.empty()) << "still disabled once";
  EXPECT_EQ(afterScrolls, 2) << "scroll events run while controls are disabled";
  people.EnableControls();
  EXPECT_FALSE(people.ControlsDisabled());
  EXPECT_EQ(link.Log, (std::vector<std::string>{"dataset"}));
  people.EnableControls();  // one too many: nothing
  EXPECT_EQ(link.Log.size(), 1u);

  // Nothing happened (a move at the end asks the links to write, and moves nothing): nothing to hear.
  link.Log.clear();
  people.DisableControls();
  people.Next();
  people.EnableControls();
  EXPECT_TRUE(link.Log.empty());

  // Left in another state: the links hear the state, then the change.
  people.DisableControls();
  people.Edit();
  people.EnableControls();
  EXPECT_TRUE(link.Editing());
  EXPECT_EQ(link.Log, (std::vector<std::string>{"editing", "dataset"}));
  people.Cancel();
}

TEST_F(DataSourceTest, ClosingWhileControlsAreDisabledIsHeardAtOnce) {
  TFieldView view(&source, u"Name");
  people.DisableControls();
  people.Close();
  // The link has let go of the field that closing freed.
  EXPECT_EQ(view.Link.Field(), nullptr);
  EXPECT_EQ(view.Shown, u"(none)");
  people.Open();
  people.AddRow({7, u"Gus"});
  EXPECT_EQ(view.Link.Field(), nullptr);
  people.EnableControls();
  ASSERT_NE(view.Link.Field(), nullptr);
  EXPECT_EQ(view.Shown, u"Gus");
}

TEST_F(DataSourceTest, ALinkEditsTheKeyBeingEntered) {
  TFieldView view(&source, u"Name");
  people.SetIndexFieldNames(u"Name");
  people.SetKey();
  EXPECT_TRUE(view.Link.Editing());
  EXPECT_TRUE(view.Link.Field()->IsNull()) << "the key starts empty";
  view.Type(u"Carla");
  EXPECT_TRUE(people.GotoKey());  // the control's text goes into the key first
  EXPECT_FALSE(view.Link.Editing());
  EXPECT_EQ(view.Shown, u"Carla");
}

namespace {

// An action that runs on data sources only, and counts where it ran and was updated.
class TSourceAction : public TBasicAction {
 public:
  using TBasicAction::TBasicAction;
  bool HandlesTarget(TObject* target) override { return dynamic_cast<TDataSource*>(target) != nullptr; }
  void ExecuteTarget(TObject* target) override { Executed.push_back(target); }
  void UpdateTarget(TObject* target) override { Updated.push_back(target); }
  std::vector<TObject*> Executed, Updated;
};

}  // namespace

TEST_F(DataSourceTest, ALinkHandsActionsToItsSource) {
  TSourceAction action(nullptr);
  TBasicAction plain(nullptr);
  TFieldView view(&source, u"Name");
  EXPECT_TRUE(view.Link.ExecuteAction(&action));
  EXPECT_TRUE(view.Link.UpdateAction(&action));
  EXPECT_EQ(action.Executed, (std::vector<TObject*>{&source}));
  EXPECT_EQ(action.Updated, (std::vector<TObject*>{&source}));
  EXPECT_FALSE(view.Link.ExecuteAction(&plain)) << "an action that takes no target";
  EXPECT_FALSE(view.Link.ExecuteAction(nullptr));
  // A component is a target only for an action that takes it.
  EXPECT_TRUE(source.ExecuteAction(&action));
  EXPECT_FALSE(people.ExecuteAction(&action));
  TFieldDataLink unlinked;
  EXPECT_FALSE(unlinked.ExecuteAction(&action)) << "no source";
  EXPECT_EQ(action.Executed.size(), 2u);
}

TEST_F(DataSourceTest, FieldAlignmentFollowsTheKindAndAChangeShowsTheRecordAgain) {
  EXPECT_EQ(people.FieldByName(u"ID").Alignment(), taRightJustify);
  EXPECT_EQ(people.FieldByName(u"Name").Alignment(), taLeftJustify);
  TFieldView view(&source, u"Name");
  const int shows = view.Shows;
  people.FieldByName(u"Name").SetAlignment(taLeftJustify);
  EXPECT_EQ(view.Shows, shows) << "no change";
  people.FieldByName(u"Name").SetAlignment(taCenter);
  EXPECT_EQ(view.Shows, shows + 1);
  EXPECT_EQ(people.FieldByName(u"Name").Alignment(), taCenter);
}
