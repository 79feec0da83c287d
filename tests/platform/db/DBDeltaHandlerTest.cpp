/*
 * Checks how a delta handler walks the pending changes of a memory dataset and reports them
 * through insert, modify and delete callbacks. The fixture edits rows through the dataset, Resolve
 * drives the callbacks, and the logging subclass turns each one into a line of text that the tests
 * compare with the expected sequence. Field values can be read only while a callback runs. The
 * handler and the dataset refer to each other, so detaching and destruction are tried from both
 * sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/DBDeltaHandler.h"
#include "tests/support/ErrorText.h"

namespace {

// Writes down each callback: its kind, then the current and original name (by name), and the ID.
class TLoggingDeltaHandler : public TDeltaHandler {
 public:
  using TDeltaHandler::TDeltaHandler;
  std::vector<std::string> Log;
  // Runs inside the next callback, for reads a test wants to make there.
  std::function<void(TDeltaHandler&)> Inspect;

 protected:
  void InsertRecord() override { Write("insert"); }
  void ModifyRecord() override { Write("modify"); }
  void DeleteRecord() override { Write("delete"); }

 private:
  void Write(const char* kind) {
    // A null is logged as the word null, so an inserted record, which has no original values, ends
    // in "was null".
    const auto text = [](const Variant& v) { return v.IsNull() ? std::string("null") : ToUtf8(VarToStr(v)); };
    // The original is looked up as "name" although the field is "Name", so each logged line also
    // relies on the lookup ignoring case.
    Log.push_back(std::string(kind) + " " + text(GetValuesByName(u"ID")) + " " + text(GetValuesByName(u"Name")) +
                  " was " + text(GetOrigValuesByName(u"name")));
    // The exchange empties Inspect before the call, so the function runs in one callback only,
    // after that callback has been logged.
    if (Inspect) std::exchange(Inspect, nullptr)(*this);
  }
};

// Four people read from a store.
class DeltaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    people.FieldDefs().Add(u"ID", ftInteger);
    people.FieldDefs().Add(u"Name", ftString, 20);
    people.Open();
    for (int id = 1; id <= 4; ++id) people.AddRow({id, String(u"P") + IntToStr(id)});
    people.SetDeltaHandler(&handler);
  }

  void SetName(int id, const String& name) {
    people.Locate(u"ID", id);
    people.Edit();
    people.FieldByName(u"Name").SetAsString(name);
    people.Post();
  }
  void Add(bool append, int id, const String& name) {
    append ? people.Append() : people.Insert();
    people.FieldByName(u"ID").SetAsInteger(id);
    people.FieldByName(u"Name").SetAsString(name);
    people.Post();
  }
  // The assertion keeps Delete from hitting another record when the id is missing; it ends this
  // helper, not the calling test.
  void Remove(int id) {
    ASSERT_TRUE(people.Locate(u"ID", id));
    people.Delete();
  }

  // Members are destroyed in reverse order, so the handler goes before the dataset it is attached
  // to.
  TMemDataSet people;
  TLoggingDeltaHandler handler;
};

}  // namespace

// Deletions come in the order they were made, 2 before 1. The rest follow record position, not
// time: 3, 5 and 0 were changed in that order but are reported as 0, 3, 5.
TEST_F(DeltaTest, DeletionsFirstThenChangesInRecordOrder) {
  SetName(3, u"Three");
  Add(true, 5, u"P5");
  people.First();
  Add(false, 0, u"P0");  // inserted before the first record
  Remove(2);
  SetName(1, u"One");
  Remove(1);  // modified, then deleted: one deletion, with the values read
  Add(true, 9, u"P9");
  Remove(9);          // inserted, then deleted: nothing
  SetName(4, u"P4");  // the same value: no change

  handler.Resolve();
  const std::vector<std::string> expected{"delete 2 P2 was P2", "delete 1 One was P1", "insert 0 P0 was null",
                                          "modify 3 Three was P3", "insert 5 P5 was null"};
  EXPECT_EQ(handler.Log, expected);

  // Resolving changes nothing; accepting does.
  handler.Log.clear();
  handler.Resolve();
  EXPECT_EQ(handler.Log, expected);
  handler.Log.clear();
  people.CheckPoint();
  handler.Resolve();
  EXPECT_TRUE(handler.Log.empty());
}

TEST_F(DeltaTest, CallbacksReadTheRecordByIndexAndName) {
  SetName(2, u"Two");
  // Expectations inside a lambda that never ran would pass unnoticed, so this flag proves that the
  // callback happened.
  bool inspected = false;
  handler.Inspect = [&](TDeltaHandler& h) {
    inspected = true;
    EXPECT_EQ(h.Status(), usModified);
    ASSERT_EQ(h.FieldCount(), 2);
    EXPECT_EQ(h.GetFields(1).FieldName(), u"Name");
    EXPECT_EQ(&h.GetFields(0), &people.Fields()[0]);
    EXPECT_EQ(h.GetValues(1), Variant(u"Two"));
    EXPECT_EQ(h.GetOrigValues(1), Variant(u"P2"));
    EXPECT_EQ(h.GetValues(0), Variant(2));
    EXPECT_EQ(h.GetOrigValuesByName(u"ID"), Variant(2));
    EXPECT_EQ(ErrorText<EDatabaseError>([&] { h.GetValuesByName(u"Nope"); }), u"Field 'Nope' not found");
    EXPECT_EQ(ErrorText<EDatabaseError>([&] { h.GetOrigValuesByName(u"Nope"); }), u"Field 'Nope' not found");
    EXPECT_THROW(h.GetValues(2), EListError);
    EXPECT_THROW(h.GetOrigValues(-1), EListError);
    EXPECT_THROW(h.GetFields(2), EListError);
  };
  handler.Resolve();
  EXPECT_TRUE(inspected);
  // Outside a callback there is no record to read.
  EXPECT_THROW(handler.GetValues(0), EDatabaseError);
  EXPECT_THROW(handler.Status(), EDatabaseError);
}

TEST_F(DeltaTest, ACallbackMayChangeTheDatasetWhileTheWalkGoesOn) {
  SetName(1, u"One");
  SetName(2, u"Two");
  // The dataset is emptied during the first callback, yet record 2 is still reported afterwards
  // with both its values, so the walk cannot depend on the rows still being there.
  handler.Inspect = [&](TDeltaHandler&) { people.EmptyDataSet(); };
  handler.Resolve();
  EXPECT_EQ(handler.Log, (std::vector<std::string>{"modify 1 One was P1", "modify 2 Two was P2"}));
}

TEST(DeltaHandler, AttachingAndFreeingLeaveNoDanglingSide) {
  TMemDataSet first, second;
  auto handler = std::make_unique<TDeltaHandler>();
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { handler->Resolve(); }), u"The delta handler has no dataset");

  first.SetDeltaHandler(handler.get());
  EXPECT_EQ(handler->DataSet(), &first);
  handler->SetDataSet(&second);  // moves: the first dataset lets go
  EXPECT_EQ(first.DeltaHandler(), nullptr);
  EXPECT_EQ(second.DeltaHandler(), handler.get());
  second.SetDeltaHandler(nullptr);
  EXPECT_EQ(handler->DataSet(), nullptr);

  first.SetDeltaHandler(handler.get());
  handler.reset();
  EXPECT_EQ(first.DeltaHandler(), nullptr);

  TDeltaHandler survivor;
  {
    TMemDataSet temporary;
    temporary.SetDeltaHandler(&survivor);
  }
  EXPECT_EQ(survivor.DataSet(), nullptr);
}
