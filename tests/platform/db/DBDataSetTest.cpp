#include "platform/db/DBMemDataSet.h"

#include <gtest/gtest.h>
#include "tests/support/ErrorText.h"

namespace {

// Four people, read from a store.
class PeopleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    people.FieldDefs().Add(u"ID", ftInteger, 0, true);
    people.FieldDefs().Add(u"Name", ftString, 30);
    people.FieldDefs().Add(u"Score", ftFloat);
    people.FieldDefs().Add(u"Born", ftDate);
    people.Open();
    people.AddRow({1, u"Anna", 7.5, Variant::FromDate(EncodeDate(1990, 1, 2))});
    people.AddRow({2, u"bob", 6.0});
    people.AddRow({3, u"Bobby", Variant::Null(), Variant::FromDate(EncodeDate(2001, 5, 6))});
    people.AddRow({4, u"Carla", 9.25});
  }

  String Name() const { return people.FieldByName(u"Name").AsString(); }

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
  EXPECT_EQ(&people.FieldByName(u"sCoRe"), &people.Fields()[2]);
  EXPECT_EQ(people.FindField(u"Missing"), nullptr);
  EXPECT_EQ(people.FieldByName(u"ID").DataSet(), &people);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.FieldByName(u"Missing"); }), u"Field 'Missing' not found");
  people.SetName(u"People");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.FieldByName(u"Missing"); }), u"People: Field 'Missing' not found");

  // Values were converted to the kinds of their fields on the way in.
  EXPECT_EQ(people.FieldByName(u"Score").Value().VarType(), varDouble);
  EXPECT_EQ(people.FieldByName(u"Born").Value().VarType(), varDate);
}

TEST_F(PeopleTest, ClosedDatasetReadsAsEmptyAndRefusesWork) {
  people.Close();
  EXPECT_EQ(people.State(), dsInactive);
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
  EXPECT_FALSE(people.Bof());
  EXPECT_EQ(Name(), u"bob");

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
  people.SetRecNo(99);
  EXPECT_EQ(people.RecNo(), 4);
  people.SetRecNo(-3);
  EXPECT_EQ(people.RecNo(), 1);
}

TEST_F(PeopleTest, EmptyDataset) {
  people.EmptyDataSet();
  EXPECT_TRUE(people.IsEmpty());
  EXPECT_TRUE(people.Bof() && people.Eof());
  EXPECT_EQ(people.RecNo(), 0);
  EXPECT_TRUE(people.FieldByName(u"Name").IsNull());
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Delete(); }), u"Cannot perform this operation on an empty dataset");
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
    people.SetRecNo(4);
    const bool found = people.Locate(c.fields, c.keys, c.options);
    EXPECT_EQ(found, c.found != nullptr) << ToUtf8(c.fields) << " " << ToUtf8(VarToStr(c.keys[0]));
    EXPECT_EQ(Name(), c.found ? c.found : u"Carla") << ToUtf8(c.fields) << " " << ToUtf8(VarToStr(c.keys[0]));
  }
}

TEST_F(PeopleTest, LocateErrors) {
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Locate(u"Nick", Variant(u"x")); }), u"Field 'Nick' not found");
  EXPECT_THROW(people.Locate(u"Name;ID", Variant(u"bob")), EDatabaseError);
  EXPECT_THROW(people.Locate(u"ID", Variant(u"two")), EVariantTypeCastError);
}

TEST_F(PeopleTest, EditPostKeepsTheOriginalValues) {
  people.Locate(u"ID", 2);
  TField& name = people.FieldByName(u"Name");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { name.SetAsString(u"Robert"); }), u"Dataset not in edit or insert mode");

  people.Edit();
  EXPECT_EQ(people.State(), dsEdit);
  name.SetAsString(u"Robert");
  EXPECT_TRUE(people.Modified());
  EXPECT_EQ(name.AsString(), u"Robert");
  EXPECT_EQ(name.OldValue(), Variant(u"bob"));
  people.Post();
  EXPECT_EQ(people.State(), dsBrowse);
  EXPECT_EQ(people.UpdateStatus(), usModified);

  people.Edit();
  name.SetAsString(u"Rob");
  people.Post();
  const TMemRow& row = people.Rows()[1];
  EXPECT_EQ(row.Status, usModified);
  EXPECT_EQ(row.Values[1], Variant(u"Rob"));
  EXPECT_EQ(row.OriginalValues[1], Variant(u"bob"));  // the value as read, not the first edit
  EXPECT_EQ(people.Rows()[0].Status, usUnmodified);
}

TEST_F(PeopleTest, PostWithoutChangeOrCancelLeavesTheRowUnmodified) {
  people.First();
  people.Edit();
  people.Post();
  EXPECT_EQ(people.UpdateStatus(), usUnmodified);

  people.Edit();
  people.FieldByName(u"Score").SetAsFloat(1);
  people.Cancel();
  EXPECT_EQ(people.State(), dsBrowse);
  EXPECT_DOUBLE_EQ(people.FieldByName(u"Score").AsFloat(), 7.5);
  EXPECT_EQ(people.UpdateStatus(), usUnmodified);
  people.Cancel();  // nothing to cancel
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Post(); }), u"Dataset not in edit or insert mode");
}

TEST_F(PeopleTest, AppendAndInsertAddInsertedRows) {
  people.SetRecNo(2);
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
  people.Insert();
  people.FieldByName(u"ID").SetAsInteger(6);
  people.FieldByName(u"Name").SetAsString(u"Eve");
  people.Post();
  EXPECT_EQ(people.RecNo(), 2);
  EXPECT_EQ(NamesInOrder(), (std::vector<String>{u"Anna", u"Eve", u"bob", u"Bobby", u"Carla", u"Dan"}));
  EXPECT_EQ(people.Rows()[1].Status, usInserted);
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
  people.FieldByName(u"ID").SetDisplayLabel(u"Number");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { people.Post(); }), u"Field 'Number' must have a value");
  EXPECT_EQ(people.State(), dsInsert);  // still editing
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
  people.FieldByName(u"ID").SetAsInteger(7);
  people.First();
  EXPECT_EQ(people.RecordCount(), 5);
}

TEST_F(PeopleTest, EditOnAnEmptyDatasetInserts) {
  people.EmptyDataSet();
  people.Edit();
  EXPECT_EQ(people.State(), dsInsert);
  EXPECT_FALSE(people.IsEmpty());
  people.FieldByName(u"ID").SetAsInteger(1);
  people.Post();
  EXPECT_EQ(people.RecordCount(), 1);
}

TEST_F(PeopleTest, DeleteKeepsDeletedRowsThatWereRead) {
  people.Locate(u"ID", 2);
  people.Edit();
  people.FieldByName(u"Name").SetAsString(u"changed, then deleted");
  people.Delete();
  EXPECT_EQ(people.State(), dsBrowse);
  EXPECT_EQ(Name(), u"Bobby");  // the next record
  ASSERT_EQ(people.DeletedRows().size(), 1u);
  EXPECT_EQ(people.DeletedRows()[0].Status, usDeleted);
  EXPECT_EQ(people.DeletedRows()[0].Values[1], Variant(u"bob"));

  people.Last();
  people.Delete();
  EXPECT_EQ(Name(), u"Bobby");  // the last one left
  EXPECT_EQ(people.RecordCount(), 2);

  people.Append();
  people.FieldByName(u"ID").SetAsInteger(10);
  people.Post();
  people.Delete();  // inserted here: no trace
  EXPECT_EQ(people.DeletedRows().size(), 2u);

  people.Append();
  people.Delete();  // while inserting: the insert is cancelled
  EXPECT_EQ(people.RecordCount(), 2);
}

TEST_F(PeopleTest, AddRowChecksTheValueCount) {
  EXPECT_THROW(people.AddRow({1, u"a", 1.0, Variant::Null(), u"extra"}), EDatabaseError);
  EXPECT_THROW(people.AddRow({u"not a number"}), EVariantTypeCastError);
  people.AddRow({u"11"});
  people.Last();
  EXPECT_EQ(people.FieldByName(u"ID").Value().VarType(), varInt64);
  EXPECT_TRUE(people.FieldByName(u"Name").IsNull());
}

TEST(DataSet, UnknownFieldTypeFailsTheOpen) {
  TMemDataSet pictures;
  pictures.FieldDefs().Add(u"ID", ftInteger);
  pictures.FieldDefs().Add(u"Photo", ftGraphic);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { pictures.Open(); }), u"Field 'Photo' is of an unknown type");
  EXPECT_FALSE(pictures.Active());
  EXPECT_EQ(pictures.FieldCount(), 0);
}

TEST(FieldDefs, NamesAreUniqueIgnoringCase) {
  TFieldDefs defs;
  defs.Add(u"Name", ftString, 20);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { defs.Add(u"NAME", ftInteger); }), u"Duplicate field name 'NAME'");
  EXPECT_EQ(defs.Find(u"name").Size, 20);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { defs.Find(u"Other"); }), u"Field 'Other' not found");
  EXPECT_EQ(defs.IndexOf(u"Other"), -1);
  EXPECT_THROW(defs[1], EListError);
}
