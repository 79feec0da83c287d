/*
 * Exercises an in-memory dataset that tracks changes against the values its rows were read with.
 * Edited and inserted rows carry a status, deleted ones move to a separate list, and a checkpoint
 * accepts these changes and drops the deleted rows. The fixture opens a three-row table anew for
 * each test, and its helpers edit through the current record, so a test has to Locate first. The
 * last tests pack rows into a byte Variant through an assigned stream format and load them into
 * other tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/db/DBMemDataSet.h"
#include "platform/db/DBStreamFormat.h"
#include "tests/support/ErrorText.h"

namespace {

// The rule a descendant reads, and a count of every SetActive it sees.
class TMemTable : public TMemDataSet {
 public:
  using TMemDataSet::IsFiltered;
  using TMemDataSet::TMemDataSet;
  // Counts before forwarding, so that a test can prove an open went through this virtual method
  // and did not bypass it.
  void SetActive(bool value) override {
    ++SetActiveCalls;
    TMemDataSet::SetActive(value);
  }
  int SetActiveCalls = 0;
};

// Three people read from a store: 1 Anna, 2 Bob, 3 Carl.
class MemTableTest : public ::testing::Test {
 protected:
  // Rows added with AddRow count as read from the store: they start unmodified, with their
  // originals equal to their values. The cursor is left on Anna.
  void SetUp() override {
    table.FieldDefs().Add(u"ID", ftInteger, 0, true);
    table.FieldDefs().Add(u"Name", ftString, 20);
    table.Open();
    table.AddRow({1, u"Anna"});
    table.AddRow({2, u"Bob"});
    table.AddRow({3, u"Carl"});
    table.First();
  }

  String Names() {
    String names;
    // Walks the visible records and leaves the cursor at the end. Read whatever depends on the
    // current record before calling this.
    for (table.First(); !table.Eof(); table.Next()) names += (names.empty() ? u"" : u" ") + Name();
    return names;
  }
  String Name() const { return table.FieldByName(u"Name").AsString(); }
  // Changes the current record in a full Edit and Post cycle, even when the name is the same; the
  // unchanged-post cases rely on that.
  void SetName(const String& name) {
    table.Edit();
    table.FieldByName(u"Name").SetAsString(name);
    table.Post();
  }
  // Looks only among the live rows, so a deleted record gives null. The pointer refers into the
  // table's own rows; use it before the table changes again.
  const TMemRow* RowOf(std::uint64_t id) const {
    for (const TMemRow& row : table.Rows())
      if (row.RecordId == id) return &row;
    return nullptr;
  }

  TMemTable table;
};

}  // namespace

TEST_F(MemTableTest, VersioningTable) {
  enum TStart { Unmodified, Modified, Inserted };
  enum TOperation { EditPost, UnchangedPost, Delete };
  struct Case {
    TStart start;
    TOperation operation;
    int status;                      // the row's status afterwards; -1: no trace at all
    const char16_t* original;        // its original name; nullptr for null
    const char16_t* deletedCurrent;  // for a deleted row: the name it is sent with
  };
  // Kept as ints so that -1, for a record that leaves no trace, can share the column with the real
  // statuses.
  const int deleted = usDeleted, gone = -1;
  // Two rules to trace: a modified row that is deleted keeps "Bob" as original and "Bobby" as
  // current value, so both are at hand when the deletion is sent; an inserted row that is deleted
  // disappears, because the store never knew it. Posting unchanged values does not turn an
  // unmodified row into a modified one.
  const Case cases[] = {
      {Unmodified, EditPost, usModified, u"Bob", nullptr},
      {Modified, EditPost, usModified, u"Bob", nullptr},  // the originals stay those read
      {Inserted, EditPost, usInserted, nullptr, nullptr},
      {Unmodified, UnchangedPost, usUnmodified, u"Bob", nullptr},
      {Modified, UnchangedPost, usModified, u"Bob", nullptr},
      {Inserted, UnchangedPost, usInserted, nullptr, nullptr},
      {Unmodified, Delete, deleted, u"Bob", u"Bob"},
      {Modified, Delete, deleted, u"Bob", u"Bobby"},
      {Inserted, Delete, gone, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << ", operation " << c.operation);
    table.EmptyDataSet();
    table.AddRow({1, u"Anna"});
    // An inserted row has to come through Append and Post; AddRow would make it a row already
    // read.
    if (c.start == Inserted) {
      table.Append();
      table.FieldByName(u"ID").SetAsInteger(2);
      table.FieldByName(u"Name").SetAsString(u"Bob");
      table.Post();
    } else {
      table.AddRow({2, u"Bob"});
    }
    table.Locate(u"ID", 2);
    if (c.start == Modified) SetName(u"Bobby");
    // Taken before the operation, since after a delete the cursor is on another record or on none.
    const std::uint64_t id = table.RecordID();
    // The deleted rows are judged by growth, so a case does not depend on what earlier ones left
    // in the list.
    const size_t deletedBefore = table.DeletedRows().size();
    const int countBefore = table.RecordCount();
    if (c.operation == EditPost) SetName(u"Zed");
    if (c.operation == UnchangedPost) SetName(Name());
    if (c.operation == Delete) table.Delete();

    if (c.status == gone || c.status == deleted) {
      EXPECT_EQ(table.RecordCount(), countBefore - 1);
      EXPECT_EQ(RowOf(id), nullptr);
      ASSERT_EQ(table.DeletedRows().size(), deletedBefore + (c.status == deleted ? 1 : 0));
      if (c.status == deleted) {
        // The newest deletion is at the back of the list and keeps the id it had as a live row.
        const TMemRow& row = table.DeletedRows().back();
        EXPECT_EQ(row.RecordId, id);
        EXPECT_EQ(row.Status, usDeleted);
        EXPECT_EQ(row.OriginalValues[1], Variant(c.original));
        EXPECT_EQ(row.Values[1], Variant(c.deletedCurrent));
      }
      continue;
    }
    const TMemRow* row = RowOf(id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(int(row->Status), c.status);
    // An inserted row has no stored version, so its original values are null.
    EXPECT_EQ(row->OriginalValues[1], c.original ? Variant(c.original) : Variant::Null());
    EXPECT_EQ(table.RecordID(), id) << "the cursor stays on the record";
    EXPECT_EQ(table.DeletedRows().size(), deletedBefore);
  }
}

TEST_F(MemTableTest, WithoutVersioningChangesCountAsAccepted) {
  table.Locate(u"ID", 3);
  SetName(u"Carla");  // pending from before versioning went off
  // Switching versioning off does not accept what is already pending; Carl's row stays modified,
  // as the end of this test checks.
  table.SetEnableVersioning(false);
  EXPECT_FALSE(table.EnableVersioning());

  table.Locate(u"ID", 1);
  SetName(u"Ann");
  EXPECT_EQ(table.UpdateStatus(), usUnmodified);
  // The original follows the new value, so the edit leaves nothing to send: the old value is
  // "Ann", not "Anna".
  EXPECT_EQ(table.FieldByName(u"Name").OldValue(), Variant(u"Ann"));
  table.Append();
  table.FieldByName(u"ID").SetAsInteger(4);
  table.Post();
  EXPECT_EQ(table.UpdateStatus(), usUnmodified);
  table.Locate(u"ID", 2);
  // This row had no pending change, so it goes without an entry among the deleted rows.
  table.Delete();
  EXPECT_TRUE(table.DeletedRows().empty());

  // A change still pending keeps its status and what it was read with.
  table.Locate(u"ID", 3);
  SetName(u"Carlotta");
  EXPECT_EQ(table.UpdateStatus(), usModified);
  EXPECT_EQ(table.FieldByName(u"Name").OldValue(), Variant(u"Carl"));
  // This row was already modified, so its deletion is recorded even with versioning off, and with
  // the name first read, not "Carla".
  table.Delete();
  ASSERT_EQ(table.DeletedRows().size(), 1u);
  EXPECT_EQ(table.DeletedRows()[0].OriginalValues[1], Variant(u"Carl"));
}

TEST_F(MemTableTest, CheckPointAcceptsEveryChange) {
  table.Locate(u"ID", 1);
  SetName(u"Ann");
  table.Append();
  table.FieldByName(u"ID").SetAsInteger(4);
  table.FieldByName(u"Name").SetAsString(u"Dora");
  table.Post();
  table.Locate(u"ID", 2);
  table.Delete();
  // Dora's inserted row is opened for editing once more and left unposted, so the checkpoint meets
  // an edit in progress besides a modified, an inserted and a deleted row.
  table.Locate(u"ID", 4);
  const std::uint64_t current = table.RecordID();
  table.Edit();
  table.FieldByName(u"Name").SetAsString(u"Dorothy");  // still being edited: posted first

  table.CheckPoint();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_TRUE(table.DeletedRows().empty());
  for (const TMemRow& row : table.Rows()) {
    EXPECT_EQ(row.Status, usUnmodified);
    // Accepting makes the current values the new originals; later edits are measured against
    // these.
    EXPECT_EQ(row.OriginalValues, row.Values);
  }
  EXPECT_EQ(table.RecordID(), current);
  // Bob stays deleted, and "Dorothy" shows that the open edit was posted, not cancelled.
  EXPECT_EQ(Names(), u"Ann Carl Dorothy");
}

TEST_F(MemTableTest, CheckPointRecordAcceptsOneRecord) {
  table.Locate(u"ID", 1);
  SetName(u"Ann");
  const std::uint64_t anna = table.RecordID();
  table.Locate(u"ID", 3);
  SetName(u"Carla");
  table.Locate(u"ID", 2);
  const std::uint64_t bob = table.RecordID();
  table.Delete();

  // Works by record id and not on the cursor, which is elsewhere by now.
  table.CheckPointRecord(anna);
  EXPECT_EQ(RowOf(anna)->Status, usUnmodified);
  EXPECT_EQ(RowOf(anna)->OriginalValues[1], Variant(u"Ann"));
  table.Locate(u"ID", 3);
  EXPECT_EQ(table.UpdateStatus(), usModified);  // the others stay pending
  ASSERT_EQ(table.DeletedRows().size(), 1u);

  // Bob is no longer among the live rows, so the id must be looked up among the deleted ones as
  // well.
  table.CheckPointRecord(bob);  // a deleted record is purged
  EXPECT_TRUE(table.DeletedRows().empty());

  // Removing a record with no pending change left behind, whatever its status.
  for (const bool inserted : {false, true}) {
    // The first pass removes the modified row 3, whose deletion is recorded and then purged. The
    // second removes a row just inserted, which leaves no entry, so the checkpoint gets an id that
    // is found nowhere and must do nothing.
    if (inserted) {
      table.Append();
      table.FieldByName(u"ID").SetAsInteger(7);
      table.Post();
    } else {
      table.Locate(u"ID", 3);
    }
    const std::uint64_t id = table.RecordID();
    table.Delete();
    table.CheckPointRecord(id);
    EXPECT_TRUE(table.DeletedRows().empty()) << inserted;
  }
  table.CheckPointRecord(987654);  // no such record: nothing
  EXPECT_EQ(Names(), u"Ann");
}

TEST_F(MemTableTest, RecordIdsAreUniqueAndStayWithTheirRecords) {
  std::vector<std::uint64_t> ids;
  for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.RecordID());
  // Zero means "no record": the checks below get it while a record is being inserted and when the
  // table is closed.
  EXPECT_NE(ids[0], 0u);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);

  table.SetRecNo(1);
  SetName(u"Ann");
  // The id belongs to the record, not to its position or contents: it survives both the edit and
  // the move to place 3.
  EXPECT_EQ(table.RecordID(), ids[0]);
  table.MoveCurRecord(3);
  EXPECT_EQ(table.RecordID(), ids[0]);
  table.Append();
  EXPECT_EQ(table.RecordID(), 0u) << "a record being inserted has none yet";
  table.Cancel();

  table.Close();
  EXPECT_EQ(table.RecordID(), 0u);
  table.Open();
  table.AddRow({1, u"Anna"});
  EXPECT_GT(table.RecordID(), ids[2]) << "ids are not used again after reopening";
}

TEST_F(MemTableTest, MoveCurRecordMovesTheCurrentRecord) {
  struct Case {
    int from, to;
    const char16_t* order;
    int recNo;
  };
  // The target is the position after the move. For {1, 3}, Anna is taken out, leaving Bob Carl
  // Dora, and put back third. Targets outside the range are brought to the nearest end: 99 becomes
  // 4 and 0 becomes 1.
  const Case cases[] = {
      {1, 3, u"Bob Carl Anna Dora", 3}, {4, 1, u"Dora Anna Bob Carl", 1}, {2, 99, u"Anna Carl Dora Bob", 4},
      {3, 0, u"Carl Anna Bob Dora", 1}, {2, 2, u"Anna Bob Carl Dora", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    table.EmptyDataSet();
    for (const char16_t* name : {u"Anna", u"Bob", u"Carl", u"Dora"}) table.AddRow({1, name});
    table.SetRecNo(c.from);
    const String moved = Name();
    table.MoveCurRecord(c.to);
    // Position and name are checked first, because Names() moves the cursor.
    EXPECT_EQ(table.RecNo(), c.recNo);
    EXPECT_EQ(Name(), moved);
    EXPECT_EQ(Names(), c.order);
  }

  // In a filtered view the positions are those of the visible records.
  table.SetFilter(u"Name <> 'Bob'");
  table.SetFiltered(true);
  EXPECT_EQ(Names(), u"Anna Carl Dora");
  table.SetRecNo(3);
  // Dora becomes first in the view and, once the filter is off, first overall; the hidden Bob
  // keeps his place between Anna and Carl.
  table.MoveCurRecord(1);
  EXPECT_EQ(Names(), u"Dora Anna Carl");
  table.SetFiltered(false);
  EXPECT_EQ(Names(), u"Dora Anna Bob Carl");
}

TEST_F(MemTableTest, UpdateStatusFilterChoosesTheVisibleRecords) {
  table.Locate(u"ID", 1);
  SetName(u"Ann");
  table.Locate(u"ID", 2);
  table.Delete();
  table.Append();
  table.FieldByName(u"ID").SetAsInteger(4);
  table.FieldByName(u"Name").SetAsString(u"Dora");
  table.Post();
  // Deleted records not asked for is the normal view, not a filter.
  EXPECT_FALSE(table.IsFiltered());
  // Ann, Carl and Dora; the deleted Bob is not counted.
  EXPECT_EQ(table.RecordCount(), 3);

  struct Case {
    TUpdateStatusSet statuses;
    const char16_t* names;
  };
  // An empty set shows nothing; it does not mean "no restriction". A status filter reaches deleted
  // rows too, which the normal view hides.
  const Case cases[] = {
      {{usDeleted}, u"Bob"},
      {{usModified, usInserted}, u"Ann Dora"},
      {{usUnmodified}, u"Carl"},
      {{usUnmodified, usModified, usInserted, usDeleted}, u"Ann Carl Dora Bob"},  // deleted ones last
      {{}, u""},
  };
  for (const Case& c : cases) {
    table.SetUpdateStatusFilter(c.statuses);
    EXPECT_TRUE(table.IsFiltered());
    EXPECT_EQ(Names(), c.names);
  }

  // A deleted record shown cannot be changed again.
  table.SetUpdateStatusFilter({usDeleted});
  table.First();
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { table.Edit(); }), u"Record was deleted");
  // The refusal comes before the state changes, so the dataset is not stuck in edit mode.
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { table.Delete(); }), u"Record was deleted");
  EXPECT_EQ(table.DeletedRows().size(), 1u);

  // The default set counts as no filter at all, which is why IsFiltered turns false again.
  table.SetUpdateStatusFilter(TMemDataSet::DefaultStatusFilter());
  EXPECT_FALSE(table.IsFiltered());
  EXPECT_EQ(Names(), u"Ann Carl Dora");
}

TEST_F(MemTableTest, AllDataWithDefinitionsMakesTheFieldsAndOpens) {
  TBinaryStreamFormat format;
  table.SetAllDataFormat(&format);
  // Leaves one modified, one deleted and one inserted row, so the packet shows how pending changes
  // are written.
  table.Locate(u"ID", 2);
  SetName(u"Robert");
  table.Locate(u"ID", 3);
  table.Delete();
  table.Append();
  table.FieldByName(u"ID").SetAsInteger(5);
  table.Post();
  const Variant data = table.AllData();
  ASSERT_TRUE(data.IsByteArray());

  TMemTable copy;
  copy.SetAllDataFormat(&format);
  // The copy has neither definitions nor fields and is closed; loading has to take the definitions
  // from the packet, make the fields and open the table.
  copy.SetAllData(data);
  EXPECT_TRUE(copy.Active());
  EXPECT_EQ(copy.SetActiveCalls, 1) << "opened through SetActive";
  ASSERT_EQ(copy.FieldDefs().Count(), 2);
  EXPECT_EQ(copy.FieldDefs()[1].Name, u"Name");
  EXPECT_EQ(copy.FieldDefs()[1].Size, 20);
  EXPECT_TRUE(copy.FieldDefs()[0].Required);
  // Anna, Robert and the new row 5. Carl was deleted, so he is not in the packet.
  ASSERT_EQ(copy.Rows().size(), 3u);  // the visible rows, current values
  EXPECT_EQ(copy.Rows()[1].Values[1], Variant(u"Robert"));
  EXPECT_TRUE(copy.Rows()[2].Values[1].IsNull());
  // The pending statuses do not travel: whatever the source held as changed arrives as freshly
  // read.
  for (const TMemRow& row : copy.Rows()) EXPECT_EQ(row.Status, usUnmodified);
  EXPECT_EQ(copy.RecNo(), 1);

  // An open dataset has its rows replaced, deleted ones included.
  copy.First();
  // Gives the copy a pending deletion, so that the empty list checked below shows the load
  // discarded it.
  copy.Delete();
  table.EmptyDataSet();
  table.AddRow({8, u"Hugo"});
  copy.SetAllData(table.AllData());
  EXPECT_EQ(copy.RecordCount(), 1);
  EXPECT_TRUE(copy.DeletedRows().empty());
  EXPECT_EQ(copy.FieldByName(u"Name").AsString(), u"Hugo");
}

TEST_F(MemTableTest, AllDataWithoutDefinitionsMapsByPosition) {
  TBinaryStreamFormat format;
  // With sfData alone the packet carries rows without definitions, so the receiver must define its
  // own fields.
  format.SetFlags({sfData});
  table.SetAllDataFormat(&format);
  const Variant data = table.AllData();

  TMemTable other;
  other.SetAllDataFormat(&format);
  // Names, integer type and text size differ from the source, which is fine: the first column goes
  // to the first field and the second to the second, as long as the values convert.
  other.FieldDefs().Add(u"Number", ftLargeint);
  other.FieldDefs().Add(u"Label", ftString, 40);
  other.SetAllData(data);
  ASSERT_TRUE(other.Active());
  EXPECT_EQ(other.FieldDefs()[0].Name, u"Number");
  EXPECT_EQ(other.RecordCount(), 3);
  other.Last();
  EXPECT_EQ(other.FieldByName(u"Number").AsInteger(), 3);
  EXPECT_EQ(other.FieldByName(u"Label").AsString(), u"Carl");

  // Definitions in the packet are not used while the format's sfDef is off.
  format.SetFlags({sfDef, sfData});
  const Variant defined = table.AllData();
  // The flags matter when reading too: the packet was written with definitions, but they are
  // ignored, and the field is still called "Label", not "Name".
  format.SetFlags({sfData});
  other.Close();
  other.SetAllData(defined);
  EXPECT_EQ(other.Fields()[1].FieldName(), u"Label");

  TMemTable narrow;
  narrow.SetAllDataFormat(&format);
  narrow.FieldDefs().Add(u"ID", ftInteger);
  // The column count is compared with the field count before anything opens, so the table stays
  // closed.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { narrow.SetAllData(data); }),
            u"The data does not fit the dataset: 2 columns, 1 fields");
  EXPECT_FALSE(narrow.Active());

  TMemTable swapped;  // the names land in an integer field
  swapped.SetAllDataFormat(&format);
  swapped.FieldDefs().Add(u"Name", ftString, 20);
  swapped.FieldDefs().Add(u"ID", ftInteger);
  // The counts match here, but "Anna" cannot become an integer. A closed table stays closed after
  // such a failure.
  EXPECT_THROW(swapped.SetAllData(data), EDatabaseError);
  EXPECT_FALSE(swapped.Active());
  swapped.Open();
  // Repeats the failing load on an open table: the values must be converted before the old rows
  // are dropped, or "kept" would be lost.
  swapped.AddRow({u"kept", 1});
  EXPECT_THROW(swapped.SetAllData(data), EDatabaseError);
  EXPECT_EQ(swapped.RecordCount(), 1) << "nothing is loaded from a packet that does not fit";
}

TEST_F(MemTableTest, AllDataNeedsAFormatAndForgetsAFreedOne) {
  // Without a format, neither writing nor reading a packet is possible, and both directions give
  // the same message.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { table.AllData(); }), u"No stream format assigned");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { table.SetAllData(Variant::FromBytes({})); }), u"No stream format assigned");
  {
    // Lives only inside this block. The table outlives it, so the format's end has to clear the
    // table's pointer, which would otherwise dangle.
    TBinaryStreamFormat format;
    table.SetAllDataFormat(&format);
    EXPECT_EQ(table.AllDataFormat(), &format);
    // With a format assigned, the value itself is checked: text is not accepted where a byte array
    // is needed.
    EXPECT_THROW(table.SetAllData(Variant(u"not bytes")), EDatabaseError);
  }
  EXPECT_EQ(table.AllDataFormat(), nullptr);
}
