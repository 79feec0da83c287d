/*
 * Drives an in-memory dataset through opening, moving, searching, editing, filtering, bookmarks
 * and key lookup, and checks the cursor, the state, the stored rows and the error texts after the
 * steps. Two fixtures define the fields, open the dataset and add a few rows; gtest builds a fresh
 * fixture for each test, so changes in one test do not reach the next. Within a test the
 * statements share one cursor, one state and one filter, so their order matters. The second
 * fixture uses a descendant that logs its events and adds a filter rule of its own, which shows
 * what a subclass can rely on. Expected failures are run as lambdas, so that their messages can be
 * compared as text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/DBMemDataSet.h"
#include "tests/support/ErrorText.h"

namespace {

// Four people, read from a store.
class PeopleTest : public ::testing::Test {
 protected:
  // The definitions come before Open because Open makes the fields from them, and the rows come
  // after it because a closed dataset refuses AddRow. The third argument of Add is the size and
  // the fourth marks the field as required.
  void SetUp() override {
    people.FieldDefs().Add(u"ID", ftInteger, 0, true);
    people.FieldDefs().Add(u"Name", ftString, 30);
    people.FieldDefs().Add(u"Score", ftFloat);
    people.FieldDefs().Add(u"Born", ftDate);
    people.Open();
    people.AddRow({1, u"Anna", 7.5, Variant::FromDate(EncodeDate(1990, 1, 2))});
    // A row may be shorter than the field list. Bob and Carla have no Born value, and Bobby has an
    // explicit null Score, which the Locate cases search for.
    people.AddRow({2, u"bob", 6.0});
    people.AddRow({3, u"Bobby", Variant::Null(), Variant::FromDate(EncodeDate(2001, 5, 6))});
    people.AddRow({4, u"Carla", 9.25});
  }

  String Name() const { return people.FieldByName(u"Name").AsString(); }

  // Walks the real cursor, so afterwards the dataset stands on its last record with Eof set. A
  // test that needs another position has to move there itself.
  std::vector<String> NamesInOrder() {
    std::vector<String> names;
    for (people.First(); !people.Eof(); people.Next()) names.push_back(Name());
    return names;
  }

  TMemDataSet people;
};

}  // namespace

TEST_F(PeopleTest, OpenMakesTheFieldsFromTheDefinitions) {
  ASSERT_EQ(people.FieldCount(), 4);
  EXPECT_EQ(people.State(), dsBrowse);
  EXPECT_EQ(people.Fields()[1].FieldName(), u"Name");
  EXPECT_EQ(people.Fields()[1].Size(), 30);
  EXPECT_TRUE(people.Fields()[0].Required());
  // Comparing addresses shows that the lookup ignores case and returns the dataset's own field
  // object, not a copy.
  EXPECT_EQ(&people.FieldByName(u"sCoRe"), &people.Fields()[2]);
  EXPECT_EQ(people.FindField(u"Missing"), nullptr);
  EXPECT_EQ(people.FieldByName(u"ID").DataSet(), &people);
  // The message starts with the dataset's name once it has one, so the same failure is checked
  // before and after SetName.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.FieldByName(u"Missing"); }), u"Field 'Missing' not found");
  people.SetName(u"People");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.FieldByName(u"Missing"); }), u"People: Field 'Missing' not found");

  // Values were converted to the kinds of their fields on the way in.
  EXPECT_EQ(people.FieldByName(u"Score").Value().VarType(), varDouble);
  // Only the first row has both a Score and a Born value, so these two checks also depend on
  // AddRow leaving the cursor on the first record while later rows are added.
  EXPECT_EQ(people.FieldByName(u"Born").Value().VarType(), varDate);
}

TEST_F(PeopleTest, ClosedDatasetReadsAsEmptyAndRefusesWork) {
  people.Close();
  EXPECT_EQ(people.State(), dsInactive);
  // Closing drops the fields along with the rows, so a field reference taken earlier must not be
  // used after Close. The definitions stay, which is why the dataset can be opened again below.
  EXPECT_EQ(people.FieldCount(), 0);
  EXPECT_TRUE(people.IsEmpty());
  EXPECT_EQ(people.RecordCount(), 0);
  EXPECT_TRUE(people.Bof() && people.Eof());
  const String closed = u"Cannot perform this operation on a closed dataset";
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.First(); }), closed);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Append(); }), closed);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Post(); }), closed);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.AddRow({5}); }), closed);
  // Rows do not outlive the dataset's opening.
  people.Open();
  EXPECT_TRUE(people.IsEmpty());
}

TEST_F(PeopleTest, Navigation) {
  EXPECT_EQ(NamesInOrder(), (std::vector<String>{u"Anna", u"bob", u"Bobby", u"Carla"}));
  EXPECT_EQ(people.RecordCount(), 4);

  people.First();
  EXPECT_TRUE(people.Bof());
  EXPECT_FALSE(people.Eof());
  EXPECT_EQ(people.RecNo(), 1);
  people.Prior();  // already first: only Bof
  EXPECT_EQ(people.RecNo(), 1);
  people.Next();
  // Bof is cleared by a successful move forward, and is not worked out again from the record
  // number alone.
  EXPECT_FALSE(people.Bof());
  EXPECT_EQ(Name(), u"bob");

  // Last sets Eof at once, while stepping onto the last record with Next does not: there, Eof
  // comes with the next call, which finds nothing more. Loops of the form First, Eof, Next rely on
  // this, or they would skip the final record.
  people.Last();
  EXPECT_TRUE(people.Eof());
  EXPECT_EQ(people.RecNo(), 4);
  people.Next();  // already last: stays
  EXPECT_EQ(Name(), u"Carla");
  people.Prior();
  EXPECT_FALSE(people.Eof());
  EXPECT_EQ(Name(), u"Bobby");

  people.SetRecNo(2);
  EXPECT_EQ(Name(), u"bob");
  // Record numbers out of range are clamped and raise no error: with four records, 99 becomes 4
  // and -3 becomes 1.
  people.SetRecNo(99);
  EXPECT_EQ(people.RecNo(), 4);
  people.SetRecNo(-3);
  EXPECT_EQ(people.RecNo(), 1);
}

TEST_F(PeopleTest, EmptyDataset) {
  people.EmptyDataSet();
  EXPECT_TRUE(people.IsEmpty());
  EXPECT_TRUE(people.Bof() && people.Eof());
  // Record numbers start at 1, so 0 means that there is no current record. The fields still exist
  // while the dataset is open and read as null.
  EXPECT_EQ(people.RecNo(), 0);
  EXPECT_TRUE(people.FieldByName(u"Name").IsNull());
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Delete(); }), u"Cannot perform this operation on an empty dataset");
  // With no current record before the call, the added row becomes the current one.
  people.AddRow({9, u"Zoe"});
  EXPECT_EQ(people.RecNo(), 1);
  EXPECT_EQ(Name(), u"Zoe");
}

TEST_F(PeopleTest, LocateFindsAndMoves) {
  struct Case {
    const char16_t* fields;
    std::vector<Variant> keys;
    TLocateOptions options;
    const char16_t* found;  // nullptr: not found
  };
  // Partial matching still respects case: "Bo" skips bob and finds Bobby, and only with
  // loCaseInsensitive does "bo" stop at bob, which comes first. With several fields, the names are
  // separated by semicolons, a blank after one is accepted, and all keys must match the same row.
  // In the last case ID must equal 3 while "b" is a prefix of Bobby.
  const Case cases[] = {
      {u"Name", {u"Bobby"}, {}, u"Bobby"},
      {u"Name", {u"BOB"}, {}, nullptr},
      {u"Name", {u"BOB"}, {loCaseInsensitive}, u"bob"},
      {u"Name", {u"Bo"}, {loPartialKey}, u"Bobby"},
      {u"Name", {u"bo"}, {loCaseInsensitive, loPartialKey}, u"bob"},
      {u"name", {u"Carl"}, {}, nullptr},
      {u"ID", {3}, {}, u"Bobby"},
      {u"ID", {u"4"}, {}, u"Carla"},  // the key converted to the field's kind
      {u"Score", {6}, {}, u"bob"},
      {u"Score", {Variant::Null()}, {}, u"Bobby"},
      {u"Born", {Variant::FromDate(EncodeDate(1990, 1, 2))}, {}, u"Anna"},
      {u"Name;ID", {u"bob", 2}, {}, u"bob"},
      {u"Name; ID", {u"bob", 3}, {}, nullptr},
      {u"ID;Name", {3, u"b"}, {loCaseInsensitive, loPartialKey}, u"Bobby"},
  };
  for (const auto& c : cases) {
    // Starting on the last row shows two things: the search covers rows before the cursor, and a
    // failed search leaves the cursor on Carla.
    people.SetRecNo(4);
    const bool found = people.Locate(c.fields, c.keys, c.options);
    EXPECT_EQ(found, c.found != nullptr) << ToUtf8(c.fields) << " " << ToUtf8(VarToStr(c.keys[0]));
    EXPECT_EQ(Name(), c.found ? c.found : u"Carla") << ToUtf8(c.fields) << " " << ToUtf8(VarToStr(c.keys[0]));
  }
}

TEST_F(PeopleTest, LocateErrors) {
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Locate(u"Nick", Variant(u"x")); }), u"Field 'Nick' not found");
  // Two fields are named but one value is given, which is an error and not a search on the first
  // field alone.
  EXPECT_THROW(people.Locate(u"Name;ID", Variant(u"bob")), EDatabaseError);
  // A key that cannot be converted to the field's kind raises the conversion error itself, so a
  // caller that catches only EDatabaseError would not see it as one of these.
  EXPECT_THROW(people.Locate(u"ID", Variant(u"two")), EVariantTypeCastError);
}

TEST_F(PeopleTest, EditPostKeepsTheOriginalValues) {
  people.Locate(u"ID", 2);
  // The reference stays good across Edit and Post because a field object belongs to the open
  // dataset, not to a record; it reads whichever record is current.
  TField& name = people.FieldByName(u"Name");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { name.SetAsString(u"Robert"); }), u"Dataset not in edit or insert mode");

  people.Edit();
  EXPECT_EQ(people.State(), dsEdit);
  name.SetAsString(u"Robert");
  EXPECT_TRUE(people.Modified());
  EXPECT_EQ(name.AsString(), u"Robert");
  // During the edit OldValue still gives the value from before it, while AsString already gives
  // the new one.
  EXPECT_EQ(name.OldValue(), Variant(u"bob"));
  people.Post();
  EXPECT_EQ(people.State(), dsBrowse);
  EXPECT_EQ(people.UpdateStatus(), usModified);

  people.Edit();
  name.SetAsString(u"Rob");
  people.Post();
  // Rows is indexed from 0, unlike RecNo, so index 1 is the record with ID 2. Values[1] is the
  // Name field by the same counting.
  const TMemRow& row = people.Rows()[1];
  EXPECT_EQ(row.Status, usModified);
  EXPECT_EQ(row.Values[1], Variant(u"Rob"));
  EXPECT_EQ(row.OriginalValues[1], Variant(u"bob"));  // the value as read, not the first edit
  EXPECT_EQ(people.Rows()[0].Status, usUnmodified);
}

TEST_F(PeopleTest, PostWithoutChangeOrCancelLeavesTheRowUnmodified) {
  people.First();
  people.Edit();
  // Posting an edit in which no field was set does not mark the row as modified, so it is not
  // taken for a change to be written back.
  people.Post();
  EXPECT_EQ(people.UpdateStatus(), usUnmodified);

  people.Edit();
  people.FieldByName(u"Score").SetAsFloat(1);
  people.Cancel();
  EXPECT_EQ(people.State(), dsBrowse);
  EXPECT_DOUBLE_EQ(people.FieldByName(u"Score").AsFloat(), 7.5);
  EXPECT_EQ(people.UpdateStatus(), usUnmodified);
  people.Cancel();  // nothing to cancel
  // Cancel does nothing in the browse state, but Post raises an error there, so a caller has to
  // know that an edit is open before posting.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Post(); }), u"Dataset not in edit or insert mode");
}

TEST_F(PeopleTest, AppendAndInsertAddInsertedRows) {
  people.SetRecNo(2);
  // Append ignores the cursor: from record 2 the new record still ends up as number 5. Its status
  // is usInserted even before it is posted.
  people.Append();
  EXPECT_EQ(people.State(), dsInsert);
  EXPECT_TRUE(people.FieldByName(u"ID").IsNull());
  EXPECT_EQ(people.UpdateStatus(), usInserted);
  people.FieldByName(u"ID").SetAsInteger(5);
  people.FieldByName(u"Name").SetAsString(u"Dan");
  EXPECT_TRUE(people.FieldByName(u"Name").OldValue().IsNull());
  people.Post();
  EXPECT_EQ(people.RecNo(), 5);
  EXPECT_EQ(people.UpdateStatus(), usInserted);

  people.SetRecNo(2);
  // Insert puts the new record in front of the current one. From record 2, Eve takes number 2 and
  // bob moves to 3, which is why the cancelled insert further down starts from record 3.
  people.Insert();
  people.FieldByName(u"ID").SetAsInteger(6);
  people.FieldByName(u"Name").SetAsString(u"Eve");
  people.Post();
  EXPECT_EQ(people.RecNo(), 2);
  EXPECT_EQ(NamesInOrder(), (std::vector<String>{u"Anna", u"Eve", u"bob", u"Bobby", u"Carla", u"Dan"}));
  EXPECT_EQ(people.Rows()[1].Status, usInserted);
  // An inserted row was not read from anywhere, so its original values are null even after the
  // post.
  EXPECT_TRUE(people.Rows()[1].OriginalValues[0].IsNull());

  // A cancelled insert returns to the record that was current.
  people.SetRecNo(3);
  people.Insert();
  people.Cancel();
  EXPECT_EQ(Name(), u"bob");
  EXPECT_EQ(people.RecordCount(), 6);
}

TEST_F(PeopleTest, RequiredFieldsMustHaveAValue) {
  people.Append();
  people.FieldByName(u"Name").SetAsString(u"Nobody");
  // The error text uses the display label when one is set, not the field name, so the message says
  // Number for the field ID.
  people.FieldByName(u"ID").SetDisplayLabel(u"Number");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Post(); }), u"Field 'Number' must have a value");
  EXPECT_EQ(people.State(), dsInsert);  // still editing
  // The failed post kept both the state and the values typed so far, so setting the missing one
  // and posting again is enough.
  people.FieldByName(u"ID").SetAsInteger(8);
  people.Post();
  EXPECT_EQ(people.RecordCount(), 5);
}

TEST_F(PeopleTest, MovingPostsAChangedRecordAndCancelsAnUnchangedOne) {
  people.First();
  people.Edit();
  people.FieldByName(u"Score").SetAsFloat(8);
  people.Next();
  EXPECT_EQ(people.State(), dsBrowse);
  EXPECT_EQ(people.Rows()[0].Status, usModified);

  people.Append();
  people.Last();  // nothing typed into the new record: dropped
  EXPECT_EQ(people.RecordCount(), 4);

  people.Append();
  // The implicit post on leaving the record checks required fields too, so ID needs a value here
  // for First to succeed.
  people.FieldByName(u"ID").SetAsInteger(7);
  people.First();
  EXPECT_EQ(people.RecordCount(), 5);
}

TEST_F(PeopleTest, EditOnAnEmptyDatasetInserts) {
  people.EmptyDataSet();
  people.Edit();
  EXPECT_EQ(people.State(), dsInsert);
  // The record being inserted counts already, before it is posted.
  EXPECT_FALSE(people.IsEmpty());
  people.FieldByName(u"ID").SetAsInteger(1);
  people.Post();
  EXPECT_EQ(people.RecordCount(), 1);
}

TEST_F(PeopleTest, DeleteKeepsDeletedRowsThatWereRead) {
  people.Locate(u"ID", 2);
  people.Edit();
  people.FieldByName(u"Name").SetAsString(u"changed, then deleted");
  // Deleting during an edit discards the edit first. The deleted row therefore keeps the value as
  // read, bob, and not the text just typed.
  people.Delete();
  EXPECT_EQ(people.State(), dsBrowse);
  EXPECT_EQ(Name(), u"Bobby");  // the next record
  ASSERT_EQ(people.DeletedRows().size(), 1u);
  EXPECT_EQ(people.DeletedRows()[0].Status, usDeleted);
  EXPECT_EQ(people.DeletedRows()[0].Values[1], Variant(u"bob"));

  people.Last();
  people.Delete();
  // There is no record after Carla, so the cursor falls back to the one before it. Anna and Bobby
  // remain.
  EXPECT_EQ(Name(), u"Bobby");  // the last one left
  EXPECT_EQ(people.RecordCount(), 2);

  people.Append();
  people.FieldByName(u"ID").SetAsInteger(10);
  people.Post();
  people.Delete();  // inserted here: no trace
  // The two kept rows are bob and Carla. The record with ID 10 was never read, so its deletion
  // leaves nothing to write back.
  EXPECT_EQ(people.DeletedRows().size(), 2u);

  people.Append();
  people.Delete();  // while inserting: the insert is cancelled
  EXPECT_EQ(people.RecordCount(), 2);
}

TEST_F(PeopleTest, AddRowChecksTheValueCount) {
  // Five values for four fields are refused, while fewer values are accepted and the remaining
  // fields read as null.
  EXPECT_THROW(people.AddRow({1, u"a", 1.0, Variant::Null(), u"extra"}), EDatabaseError);
  EXPECT_THROW(people.AddRow({u"not a number"}), EVariantTypeCastError);
  people.AddRow({u"11"});
  // The move is needed because AddRow does not take the cursor to the row it adds when other
  // records exist.
  people.Last();
  EXPECT_EQ(people.FieldByName(u"ID").Value().VarType(), varInt64);
  EXPECT_TRUE(people.FieldByName(u"Name").IsNull());
}

TEST(DataSet, UnknownFieldTypeFailsTheOpen) {
  TMemDataSet pictures;
  pictures.FieldDefs().Add(u"ID", ftInteger);
  pictures.FieldDefs().Add(u"Photo", ftParadoxOle);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { pictures.Open(); }), u"Field 'Photo' is of an unknown type");
  // A failed open leaves nothing half done: the dataset is still closed, and no field remains for
  // ID either, although its definition is valid.
  EXPECT_FALSE(pictures.Active());
  EXPECT_EQ(pictures.FieldCount(), 0);
}

TEST(FieldDefs, NamesAreUniqueIgnoringCase) {
  TFieldDefs defs;
  defs.Add(u"Name", ftString, 20);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { defs.Add(u"NAME", ftInteger); }), u"Duplicate field name 'NAME'");
  // The size is still 20, so the refused duplicate did not replace the first definition.
  EXPECT_EQ(defs.Find(u"name").Size, 20);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { defs.Find(u"Other"); }), u"Field 'Other' not found");
  // IndexOf reports an unknown name with -1, while Find raises an error for it. The refused
  // duplicate was not added, so index 1 is out of range below.
  EXPECT_EQ(defs.IndexOf(u"Other"), -1);
  EXPECT_THROW(defs[1], EListError);
}

namespace {

// Logs every event and every SetActive it sees; soft-deletes like the data layer's query: with
// HideRemoved on, a record whose Removed field is not 0 fails the filter.
class TEventDataSet : public TMemDataSet {
 public:
  using TMemDataSet::TMemDataSet;
  // Shared by the handlers, SetActive and DoAfterOpen, so that their entries appear in the order
  // in which they ran.
  std::vector<std::string> Log;
  // Setting this does not filter again by itself; Refilter must be called before the visible
  // records change.
  bool HideRemoved = false;
  // Reports filtering as on for the subclass rule too, so that FilterRecord is applied even while
  // Filtered is off.
  bool IsFiltered() const override { return HideRemoved || TMemDataSet::IsFiltered(); }

  // Logs before calling the base, so the request comes ahead of the events it causes. Open and
  // Close come through here as well, and so does a request that changes nothing.
  void SetActive(bool value) override {
    Log.push_back(value ? "SetActive(true)" : "SetActive(false)");
    TMemDataSet::SetActive(value);
  }

  void LogAllEvents() {
    // Each handler keeps the pointer to its name, not a copy, which works because the names are
    // string literals. It also captures this, so the dataset must not be moved or copied once its
    // handlers are set.
    const auto log = [this](const char* name) { return [this, name](TDataSet*) { Log.push_back(name); }; };
    BeforeOpen = log("BeforeOpen");
    AfterOpen = log("AfterOpen");
    BeforeClose = log("BeforeClose");
    AfterClose = log("AfterClose");
    BeforeInsert = log("BeforeInsert");
    AfterInsert = log("AfterInsert");
    BeforeEdit = log("BeforeEdit");
    AfterEdit = log("AfterEdit");
    BeforePost = log("BeforePost");
    AfterPost = log("AfterPost");
    BeforeCancel = log("BeforeCancel");
    AfterCancel = log("AfterCancel");
    BeforeDelete = log("BeforeDelete");
    AfterDelete = log("AfterDelete");
    BeforeScroll = log("BeforeScroll");
    AfterScroll = log("AfterScroll");
    OnNewRecord = [this](TDataSet*) {
      Log.push_back("OnNewRecord");
      FieldByName(u"Removed").SetAsInteger(0);  // a default, not a change
    };
  }

 protected:
  // Logs ahead of the base call, so a descendant's own work is shown to finish before the
  // AfterOpen handler runs.
  void DoAfterOpen() override {
    Log.push_back("(own after-open step)");
    TMemDataSet::DoAfterOpen();
  }
  // While this runs, FieldByName reads the record being tested, not the current one. The rule is
  // combined with the base filter: a record must pass both to be visible.
  bool FilterRecord() override {
    if (HideRemoved && FieldByName(u"Removed").AsInteger() != 0) return false;
    return TMemDataSet::FilterRecord();
  }
};

// Five items: 1 Apple, 2 Banana (removed), 3 Cherry, 4 Damson (removed), 5 Elder.
class ItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    items.FieldDefs().Add(u"ID", ftInteger, 0, true);
    items.FieldDefs().Add(u"Name", ftString, 20);
    items.FieldDefs().Add(u"Removed", ftInteger);
    items.FieldDefs().Add(u"Price", ftFloat);
    items.Open();
    const char16_t* names[] = {u"Apple", u"Banana", u"Cherry", u"Damson", u"Elder"};
    // Removed alternates through i % 2, giving 0, 1, 0, 1, 0, and the prices are 1.5, 3, 4.5, 6
    // and 7.5. The filter tests depend on these numbers.
    for (int i = 0; i < 5; ++i) items.AddRow({i + 1, names[i], i % 2, 1.5 * (i + 1)});
    items.First();
  }

  String Name() const { return items.FieldByName(u"Name").AsString(); }
  // Lists the visible records in order, separated by blanks. Like any walk it moves the cursor,
  // which ends on the last visible record.
  String Names() {
    String names;
    for (items.First(); !items.Eof(); items.Next()) names += (names.empty() ? u"" : u" ") + Name();
    return names;
  }
  // Clears the log before the operation. An operation that needs some preparation can clear it
  // again itself, so that only the events of its final step are compared.
  std::vector<std::string> Logged(const std::function<void()>& operation) {
    items.Log.clear();
    operation();
    return items.Log;
  }

  TEventDataSet items;
};

}  // namespace

TEST_F(ItemsTest, EventsComeInThePlatformsOrder) {
  items.LogAllEvents();
  using TLog = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void()> operation;
    TLog events;
  };
  // The cases run in this order on one dataset, and each starts from the state the one before
  // left: post needs the edit opened just above it, and cancel needs the append. Reordering or
  // removing one changes what the others log.
  const Case cases[] = {
      {"next", [&] { items.Next(); }, {"BeforeScroll", "AfterScroll"}},
      {"next at the end",
       [&] {
         items.SetRecNo(5);
         items.Log.clear();
         // SetRecNo(5) reaches the last record without setting Eof. The first Next finds no more
         // records, sets Eof and logs both scroll events; the second starts at Eof and logs
         // BeforeScroll alone.
         items.Next();
         items.Next();
       },
       {"BeforeScroll", "AfterScroll", "BeforeScroll"}},
      {"locate, not found", [&] { items.Locate(u"ID", 99); }, {"BeforeScroll"}},
      {"edit", [&] { items.Edit(); }, {"BeforeEdit", "AfterEdit"}},
      {"post",
       [&] {
         items.FieldByName(u"Price").SetAsFloat(2);
         items.Post();
       },
       {"BeforePost", "AfterPost"}},
      {"append",
       [&] { items.Append(); },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
      {"cancel", [&] { items.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
      {"moving posts a change first",
       [&] {
         items.Edit();
         items.FieldByName(u"Price").SetAsFloat(3);
         items.Log.clear();
         items.First();
       },
       {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
      {"delete", [&] { items.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
      {"close", [&] { items.Close(); }, {"SetActive(false)", "BeforeClose", "AfterClose"}},
      {"open",
       [&] { items.Open(); },
       {"SetActive(true)", "BeforeOpen", "(own after-open step)", "AfterOpen", "AfterScroll"}},
      {"open when open", [&] { items.SetActive(true); }, {"SetActive(true)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Logged(c.operation), c.events) << c.what;

  // OnNewRecord's values are defaults: an untouched new record is dropped on leaving it.
  items.AddRow({1, u"Fig", 0});
  items.Append();
  EXPECT_FALSE(items.Modified());
  EXPECT_EQ(items.FieldByName(u"Removed").AsInteger(), 0);
  items.First();
  // The close among the cases dropped the five items, so the one record counted is Fig and the
  // untouched append has left nothing.
  EXPECT_EQ(items.RecordCount(), 1);
}

TEST_F(ItemsTest, ErrorHandlersChooseToFailAbortOrRetry) {
  items.Append();
  std::vector<String> seen;
  // The handler captures this by reference, so changing it between posts changes the reaction:
  // daFail lets the original error out, daAbort raises EAbort instead, and daRetry runs the post
  // again.
  TDataAction answer = daFail;
  items.OnPostError = [&](TDataSet* dataSet, EDatabaseError& error, TDataAction& action) {
    EXPECT_EQ(dataSet, &items);
    seen.push_back(error.Message());
    action = answer;
    // A retry repeats the whole operation, so the handler has to remove the cause first. Without
    // this value the same error would come back on the second attempt.
    if (answer == daRetry) items.FieldByName(u"ID").SetAsInteger(6);
  };
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { items.Post(); }), u"Field 'ID' must have a value");
  answer = daAbort;
  EXPECT_THROW(items.Post(), EAbort);
  EXPECT_EQ(items.State(), dsInsert);
  answer = daRetry;
  items.Post();
  EXPECT_EQ(items.State(), dsBrowse);
  // One call for each of the three answers; the repeated post succeeded and did not call the
  // handler again.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(items.FieldByName(u"ID").AsInteger(), 6);

  // A deleted record, shown by the status filter, refuses editing and deletion.
  items.First();
  items.Delete();
  items.SetUpdateStatusFilter({usDeleted});
  int editErrors = 0, deleteErrors = 0;
  // The action is left as it came, and the error still reaches the caller after one call, so
  // failing is the default.
  items.OnEditError = [&](TDataSet*, EDatabaseError&, TDataAction&) { ++editErrors; };
  items.OnDeleteError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
    // Answers retry on the first and second errors and fail on the third, which gives the three
    // calls expected below.
    action = ++deleteErrors < 3 ? daRetry : daFail;
  };
  EXPECT_THROW(items.Edit(), EDatabaseError);
  EXPECT_THROW(items.Delete(), EDatabaseError);
  EXPECT_EQ(editErrors, 1);
  EXPECT_EQ(deleteErrors, 3);
}

TEST_F(ItemsTest, FilterTextHidesRecords) {
  items.SetFilter(u"Price > 2 AND Name <> 'Damson'");
  EXPECT_EQ(Names(), u"Apple Banana Cherry Damson Elder") << "not Filtered yet";
  EXPECT_FALSE(items.IsFiltered());
  items.SetFiltered(true);
  EXPECT_TRUE(items.IsFiltered());
  // Apple is out because 1.5 is not above 2, and Damson is out by name although its price of 6
  // would pass.
  EXPECT_EQ(Names(), u"Banana Cherry Elder");
  EXPECT_EQ(items.RecordCount(), 3);
  items.Last();
  // Record numbers count visible records only: Elder is the fifth row stored but the third shown.
  EXPECT_EQ(items.RecNo(), 3);
  EXPECT_FALSE(items.Locate(u"Name", Variant(u"Damson")));
  EXPECT_EQ(Name(), u"Elder");

  items.SetFilterOptions({foCaseInsensitive});
  // The star at the end of the text matches any rest, so 'c*' finds Cherry. Both parts need
  // foCaseInsensitive, since the stored names begin with capitals.
  items.SetFilter(u"name = 'c*' or name = 'APPLE'");
  EXPECT_EQ(Names(), u"Apple Cherry");
  // A bad text, or one naming a missing field, leaves the filter as it was.
  EXPECT_THROW(items.SetFilter(u"Name = "), EDatabaseError);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { items.SetFilter(u"Colour = 'red'"); }), u"Field 'Colour' not found");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { items.SetFilter(u"Price = 'cheap'"); }),
            u"Type mismatch in filter expression 'Price = 'cheap'': 'cheap'");
  EXPECT_EQ(items.Filter(), u"name = 'c*' or name = 'APPLE'");
  EXPECT_EQ(Names(), u"Apple Cherry");
  items.SetFiltered(false);
  items.SetFilter(u"Colour = 'red'");  // not used while not Filtered
  // The text is checked against the fields when it comes into use. The failure leaves Filtered
  // off, so all five records stay visible.
  EXPECT_THROW(items.SetFiltered(true), EDatabaseError);
  EXPECT_FALSE(items.Filtered());
  EXPECT_EQ(items.RecordCount(), 5);
  items.SetFilter(u"name = 'c*' or name = 'APPLE'");
  items.SetFiltered(true);
  items.SetFilter(u"");
  EXPECT_FALSE(items.IsFiltered()) << "Filtered without a text or handler filters nothing";
  EXPECT_EQ(items.RecordCount(), 5);

  // Set while closed: a missing field fails the next open.
  items.Close();
  // Filtered is still on from above, so the text comes into use during the open, once there are
  // fields to check it against.
  items.SetFilter(u"Colour = 'red'");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { items.Open(); }), u"Field 'Colour' not found");
  EXPECT_FALSE(items.Active());
  EXPECT_EQ(items.FieldCount(), 0);
}

TEST_F(ItemsTest, OnFilterRecordAndAnOverriddenFilterRecord) {
  items.SetOnFilterRecord([](TDataSet* dataSet, bool& accept) {
    // The dataset is in the dsFilter state while the handler runs, and field reads then give the
    // record being tested.
    EXPECT_EQ(dataSet->State(), dsFilter);
    accept = dataSet->FieldByName(u"ID").AsInteger() != 3;
  });
  EXPECT_EQ(Names(), u"Apple Banana Cherry Damson Elder") << "the handler runs only while Filtered";
  items.SetFiltered(true);
  EXPECT_EQ(Names(), u"Apple Banana Damson Elder");

  // A descendant's own rule: the dataset re-filters when told to.
  items.HideRemoved = true;
  EXPECT_EQ(items.RecordCount(), 4);
  // The flag alone left the count at 4. After this call the handler hides Cherry and the subclass
  // rule hides Banana and Damson, so Apple and Elder remain.
  items.Refilter();
  EXPECT_EQ(Names(), u"Apple Elder");
  items.SetFiltered(false);
  EXPECT_EQ(Names(), u"Apple Cherry Elder") << "its rule holds without Filtered";
  // Field reads outside the filter give the current record again.
  items.First();
  EXPECT_EQ(items.State(), dsBrowse);
  EXPECT_EQ(Name(), u"Apple");
  items.HideRemoved = false;
  items.Refilter();
  EXPECT_EQ(items.RecordCount(), 5);
}

TEST_F(ItemsTest, ThePostedRecordThatNoLongerPassesLeavesTheView) {
  items.SetFilter(u"Removed = 0");
  items.SetFiltered(true);
  // Apple, Cherry and Elder are visible here. Posting Cherry with Removed set to 1 takes it out of
  // the view, and the cursor goes on to Elder.
  items.Locate(u"Name", Variant(u"Cherry"));
  items.Edit();
  items.FieldByName(u"Removed").SetAsInteger(1);
  items.Post();
  EXPECT_EQ(Name(), u"Elder") << "the next visible record";
  EXPECT_EQ(items.RecordCount(), 2);
  items.Edit();
  items.FieldByName(u"Removed").SetAsInteger(1);
  items.Post();
  EXPECT_EQ(Name(), u"Apple") << "none after it: the last one";
  // Falling back to the last visible record is not a move past the end, so Eof stays false.
  EXPECT_TRUE(items.Eof() == false && items.RecNo() == 1);

  // An inserted record that passes is shown where it went; one that does not is stored, unseen.
  items.Insert();
  items.FieldByName(u"ID").SetAsInteger(6);
  items.FieldByName(u"Name").SetAsString(u"Fig");
  items.FieldByName(u"Removed").SetAsInteger(0);
  items.Post();
  EXPECT_EQ(Name(), u"Fig");
  EXPECT_EQ(Names(), u"Fig Apple");
  items.Append();
  items.FieldByName(u"ID").SetAsInteger(7);
  items.FieldByName(u"Removed").SetAsInteger(1);
  items.Post();
  EXPECT_EQ(items.RecordCount(), 2);
  // Rows holds the filtered-out records as well: the five items, Fig and the record with ID 7.
  EXPECT_EQ(items.Rows().size(), 7u);
  items.Last();
  items.Delete();
  EXPECT_EQ(Name(), u"Fig");
  items.Delete();
  // Other rows are still stored, but each has Removed set to 1. Emptiness, Bof and Eof go by what
  // the filter shows.
  EXPECT_TRUE(items.IsEmpty());
  EXPECT_TRUE(items.Bof() && items.Eof());
}

TEST_F(ItemsTest, BookmarksReturnToTheirRecord) {
  items.SetRecNo(3);
  const TBookmark cherry = items.GetBookmark();
  EXPECT_FALSE(cherry.IsEmpty());
  items.SetRecNo(5);
  const TBookmark elder = items.GetBookmark();
  // The comparison follows record order, so Cherry at 3 comes before Elder at 5.
  EXPECT_EQ(items.CompareBookmarks(cherry, elder), -1);
  EXPECT_EQ(items.CompareBookmarks(elder, cherry), 1);
  EXPECT_EQ(items.CompareBookmarks(TBookmark(), cherry), -1) << "the empty one first";
  EXPECT_EQ(items.CompareBookmarks(cherry, cherry), 0);
  items.GotoBookmark(cherry);
  EXPECT_EQ(Name(), u"Cherry");

  // Moves and inserts before it do not matter; the record is found by its identity.
  items.First();
  items.Insert();
  items.FieldByName(u"ID").SetAsInteger(0);
  items.Post();
  items.GotoBookmark(cherry);
  EXPECT_EQ(Name(), u"Cherry");
  // The record inserted in front moved Cherry from 3 to 4, so a bookmark cannot be treated as a
  // record number.
  EXPECT_EQ(items.RecNo(), 4);

  // Filtered out, then deleted: not found.
  items.SetFilter(u"Name <> 'Cherry'");
  items.SetFiltered(true);
  EXPECT_FALSE(items.BookmarkValid(cherry));
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { items.GotoBookmark(cherry); }), u"Record not found");
  items.SetFiltered(false);
  // The same bookmark is good again once the filter is off, so being hidden does not use it up;
  // deletion below does.
  EXPECT_TRUE(items.BookmarkValid(cherry));
  items.GotoBookmark(cherry);
  items.Delete();
  EXPECT_FALSE(items.BookmarkValid(cherry));
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { items.GotoBookmark(cherry); }), u"Record not found");
  EXPECT_EQ(Name(), u"Damson") << "the cursor stays";

  // FreeBookmark empties the variable it is given, so a copy is passed and elder stays as it was.
  TBookmark freed = elder;
  items.FreeBookmark(freed);
  EXPECT_TRUE(freed.IsEmpty());
  // An empty bookmark is ignored without an error, unlike one whose record cannot be found.
  items.GotoBookmark(freed);  // nothing
  EXPECT_EQ(Name(), u"Damson");
  items.Append();
  EXPECT_TRUE(items.GetBookmark().IsEmpty()) << "a record being inserted has none";
}

TEST_F(ItemsTest, SetKeyGotoKeyAndFindKey) {
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { items.SetKey(); }), u"No index currently active");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { items.FindKey({1}); }), u"No index currently active");

  items.SetIndexFieldNames(u"Removed;Name");
  items.SetKey();
  EXPECT_EQ(items.State(), dsSetKey);
  // In the dsSetKey state the fields stand for the key being entered, not for the current record,
  // so they start out null here and writing to them changes no row.
  EXPECT_TRUE(items.FieldByName(u"Name").IsNull());
  items.FieldByName(u"Removed").SetAsInteger(1);
  items.FieldByName(u"Name").SetAsString(u"Damson");
  EXPECT_EQ(items.RecNo(), 1) << "entering a key does not move";
  EXPECT_TRUE(items.GotoKey());
  EXPECT_EQ(items.State(), dsBrowse);
  EXPECT_EQ(Name(), u"Damson");
  EXPECT_EQ(items.FieldByName(u"Removed").AsInteger(), 1) << "reads give the record again";

  struct Case {
    std::vector<Variant> values;
    bool found;
    const char16_t* name;  // where the cursor is afterwards
  };
  // The case {1} stops at Banana, the first row with Removed equal to 1. Text keys respect case,
  // so "cherry" is not found, and a null key value does not act as a wildcard.
  const Case cases[] = {
      {{0, u"Cherry"}, true, u"Cherry"},
      {{1}, true, u"Banana"},  // the first key field only
      {{0, u"cherry"}, false, u"Damson"},
      {{u"1", u"Banana"}, true, u"Banana"},  // the values as the fields keep them
      {{Variant::Null(), u"Apple"}, false, u"Damson"},
  };
  for (const Case& c : cases) {
    // Row 4 is Damson in stored order, while sorting by Removed and Name would put Banana there.
    // The failed cases thus show both that the cursor stays and that the key fields do not reorder
    // the rows.
    items.SetRecNo(4);
    EXPECT_EQ(items.FindKey(c.values), c.found) << ToUtf8(VarToStr(c.values.back()));
    EXPECT_EQ(Name(), c.name) << ToUtf8(VarToStr(c.values.back()));
  }
  const auto tooMany = [&] { items.FindKey({0, u"Apple", 3}); };
  EXPECT_EQ(ErrorText<EDatabaseError>(tooMany), u"Too many key values (3 values, 2 key fields)");

  // Cancel leaves the key as it was; a record edited is posted before the key is entered.
  items.FindKey({1, u"Banana"});
  // FindKey keeps its values as the current key, so there is a complete key, {1, Banana}, for
  // Cancel to bring back.
  items.SetKey();
  items.FieldByName(u"Name").SetAsString(u"Elder");
  items.Cancel();
  EXPECT_EQ(items.State(), dsBrowse);
  // Moves away from Banana, so that GotoKey has to use the restored key to get there.
  items.SetRecNo(1);
  EXPECT_TRUE(items.GotoKey());
  EXPECT_EQ(Name(), u"Banana") << "the key before SetKey";
  items.Edit();
  items.FieldByName(u"Price").SetAsFloat(9);
  items.SetKey();
  // The price edit was posted by SetKey, so the row already counts as modified while the key is
  // being entered.
  EXPECT_EQ(items.UpdateStatus(), usModified);
  items.Delete();  // in set-key: only leaves it
  EXPECT_EQ(items.State(), dsBrowse);
  EXPECT_EQ(items.RecordCount(), 5);
}

TEST_F(ItemsTest, DesignLoadingAndModifiedAreSettable) {
  EXPECT_FALSE(items.IsDesigning());
  EXPECT_FALSE(items.IsLoading());
  items.SetDesigning(true);
  items.SetLoading(true);
  EXPECT_TRUE(items.IsDesigning());
  EXPECT_TRUE(items.IsLoading());
  items.SetDesigning(false);
  items.SetLoading(false);
  EXPECT_FALSE(items.IsDesigning() || items.IsLoading());

  items.Edit();
  EXPECT_FALSE(items.Modified());
  // No field is written here, so the flag alone decides whether leaving the record posts it or
  // drops the edit.
  items.SetModified(true);
  items.First();  // a modified record is posted on leaving it
  EXPECT_EQ(items.State(), dsBrowse);
}
