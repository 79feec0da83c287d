// The combo edit's model: the list and its added row, values mapped to rows and back, item
// indexes, the list validator, and what reaches the presentation and the owner.
#include "fmx/base/uTifmxComboEdit.Model.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <vector>

#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using THelper = TifmxComboMultiColumnListHelper;
using TIds = std::vector<fmx::TMessageID>;

// The combo model's owner: counts what it hears after each commit.
class TComboOwner : public TComponent, public IifmxComboEditModelOwner {
 public:
  TComboOwner() : TComponent(nullptr) {}
  int Changes = 0;
  void ModelChanged() override { ++Changes; }
};

// Keeps two kinds of message, each in its own log, and drops the rest without calling the base
// class. The logs are the fixture's members, so they outlive the probe.
class TProbePresentation : public fmx::TStyledPresentation {
 public:
  TProbePresentation(fmx::TDataModel* aModel, TIds* aLog, std::vector<fmx::TAlphaColor>* aColours)
      : fmx::TStyledPresentation(nullptr, aModel), FLog(aLog), FColours(aColours) {}
  void ReceiveMessage(fmx::TMessageID id, std::any& value) override {
    if (id == MM_COMBO_ITEM_INDEX_CHANGED) FLog->push_back(id);
    // The cast throws if the message carries anything but a TAlphaColor, so the payload's type is
    // tested along with its value.
    if (id == MM_COMBO_STATUS_COLOUR_CHANGED) FColours->push_back(std::any_cast<fmx::TAlphaColor>(value));
  }

 private:
  TIds* FLog;
  std::vector<fmx::TAlphaColor>* FColours;
};

class TifmxComboEditModelTest : public fmxbase::test::TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    owner = std::make_unique<TComboOwner>();
    model = std::make_unique<TifmxComboEditModel>(owner.get());
    // Each call returns a copy of the member as it stands then. A test can therefore replace list
    // at any time, and the model sees the new rows at its next fetch.
    model->SetOnGetList([this] {
      ++fetches;
      return list;
    });
    model->SetOnGetHiddenList([this] { return hidden; });
  }
  void TearDown() override {
    // The receiver is detached before the probe is freed, or the model would be left with a
    // dangling pointer. The model then goes before the owner whose address it was given.
    if (probe) model->SetReceiver(nullptr), probe->Free();
    model.reset();
    owner.reset();
    TFrameworkTest::TearDown();
  }
  void Listen() {
    probe = Create<TProbePresentation>(model.get(), &ids, &colours);
    model->SetReceiver(probe);
  }

  // Pairs are display text, then value. The tests rely on the row numbers that follow from this
  // order: London 0, Paris 1, Lisbon 2, Rome 3, Oslo 4.
  TifmxComboMultiColumnList list = THelper::FromStrings(std::vector<TPair<String, String>>{
      {u"London", u"LON"}, {u"Paris", u"PAR"}, {u"Lisbon", u"LIS"}, {u"Rome", u"ROM"}, {u"Oslo", u"OSL"}});
  TifmxComboMultiColumnList hidden =
      THelper::FromStrings(std::vector<TPair<String, String>>{{u"Bern (closed)", u"BRN"}});
  std::unique_ptr<TComboOwner> owner;
  std::unique_ptr<TifmxComboEditModel> model;
  TProbePresentation* probe = nullptr;
  TIds ids;
  std::vector<fmx::TAlphaColor> colours;
  int fetches = 0;
};

TEST_F(TifmxComboEditModelTest, StartsWithItsDefaultsAndTheListValidatorLastInTheChain) {
  EXPECT_EQ(model->Count(), 0) << "nothing is fetched before the list is loaded";
  EXPECT_EQ(fetches, 0);
  EXPECT_EQ(model->ItemWidth(), 0);
  EXPECT_EQ(model->iStatusColour(), 0u);
  EXPECT_FALSE(model->DroppedDown());
  EXPECT_EQ(model->iFMTType(), fmtTEXT);
  auto& validators = model->Validation().Validators();
  // The cast turns the validator's address into that of its interface part. The two may differ in
  // a class with several bases, so the pointers must have one type before they are compared.
  EXPECT_EQ(validators.Items(validators.Count() - 1).get(), static_cast<IiValidator<String>*>(&model->ListValidator()));
}

TEST_F(TifmxComboEditModelTest, ValuesMapToRowsAndBack) {
  model->LoadList();
  EXPECT_EQ(fetches, 1);
  model->SetiValue(u"PAR");
  EXPECT_EQ(model->Text(), u"Paris");
  EXPECT_EQ(model->iValue(), u"PAR");
  EXPECT_EQ(model->ItemIndex(), 1);
  EXPECT_EQ(model->GetiValueOf(u"Rome"), u"ROM");
  EXPECT_EQ(model->GetiValueOf(u"rome"), u"") << "names are compared exactly";
  // With true the key may be the start of a name in either case: "li" passes over London and stops
  // at Lisbon, row 2. With false the whole name has to match, and no row is called "li".
  EXPECT_EQ(model->FindMatch(u"li", true), 2);
  EXPECT_EQ(model->FindMatch(u"li", false), -1);

  // Reading the list, its count or the index never fetches it again.
  const int before = fetches;
  for (int i = 0; i < 3; ++i) {
    model->ItemList();
    model->Count();
    model->ItemIndex();
  }
  EXPECT_EQ(fetches, before);

  // An empty value means no row, so the index is -1 and the text is empty.
  model->SetiValue(u"");
  EXPECT_EQ(model->Text(), u"");
  EXPECT_EQ(model->ItemIndex(), -1);
}

TEST_F(TifmxComboEditModelTest, AValueOutsideTheListBecomesTheAddedRow) {
  // Nothing has loaded the list yet, so writing a value has to fetch it: the count of 6 is the
  // five rows plus the added one, which is put in front at index 0.
  model->SetiValue(u"BRN");
  EXPECT_EQ(model->Text(), u"Bern (closed)") << "from the hidden list";
  EXPECT_EQ(model->Count(), 6);
  EXPECT_EQ(model->ItemList().Items(0).DisplayText(), u"Bern (closed)");
  EXPECT_EQ(model->ItemIndex(), 0);

  // NYC is in neither list, so it serves as its own display text. Its row replaces the one for
  // Bern, which keeps the count at 6.
  model->SetiValue(u"NYC");
  EXPECT_EQ(model->Text(), u"NYC") << "a free text";
  EXPECT_EQ(model->iValue(), u"NYC");
  EXPECT_EQ(model->Count(), 6) << "one added row at a time";

  model->iComboBoxSetUp()->SetRestrictToList(true);
  model->SetiValue(u"MAD");
  // Under the restriction the star marks a value the list lacks. It belongs to the display text
  // alone, as the value still reads MAD.
  EXPECT_EQ(model->Text(), u"*MAD");
  EXPECT_EQ(model->iValue(), u"MAD");

  // Choosing a row of the list drops the added row.
  model->SetiValue(u"OSL");
  EXPECT_EQ(model->Text(), u"Oslo");
  EXPECT_EQ(model->Count(), 5);
}

TEST_F(TifmxComboEditModelTest, ALaterListHoldingTheAddedValueTakesItsPlace) {
  model->SetiValue(u"BRN");
  ASSERT_EQ(model->Count(), 6);
  // Add returns the extended list, so the result has to be assigned. The model still holds the
  // rows of its last fetch.
  list = list.Add(TifmxComboMultiColumnListRow::FromPair({u"Bern", u"BRN"}));
  EXPECT_EQ(model->Text(), u"Bern (closed)") << "reading changes nothing";
  EXPECT_EQ(model->Count(), 6);
  model->LoadList();
  EXPECT_EQ(model->Text(), u"Bern");
  // The count is 6 before and after, for different reasons: first five rows and the added one, now
  // six rows of the list itself. The index moving from 0 to 5 shows that the added row has gone.
  EXPECT_EQ(model->Count(), 6);
  EXPECT_EQ(model->ItemIndex(), 5);
}

TEST_F(TifmxComboEditModelTest, ItemIndexesAreLimitedToTheList) {
  Listen();
  model->LoadList();
  // With five rows 99 is cut to 4. Further down, -3 becomes -1, which clears the value instead of
  // choosing the first row.
  model->SetItemIndex(99);
  EXPECT_EQ(model->ItemIndex(), 4);
  EXPECT_EQ(model->Text(), u"Oslo");
  model->SetItemIndex(4);
  EXPECT_EQ(ids.size(), 1u) << "the same index changes nothing";
  model->SetItemIndex(-3);
  EXPECT_EQ(model->iValue(), u"");
  EXPECT_EQ(model->ItemIndex(), -1);
  // One message came from the move to row 4 and one from the move to -1. Loading the list and
  // repeating index 4 sent none.
  EXPECT_EQ(ids, (TIds{MM_COMBO_ITEM_INDEX_CHANGED, MM_COMBO_ITEM_INDEX_CHANGED}));

  model->SetiStatusColour(0xFF00FF00u);
  model->SetiStatusColour(0xFF00FF00u);
  EXPECT_EQ(colours, (std::vector<fmx::TAlphaColor>{0xFF00FF00u}));
}

TEST_F(TifmxComboEditModelTest, TheFirstOfTwoRowsWithOneNameWins) {
  list = THelper::FromStrings(std::vector<TPair<String, String>>{{u"Same", u"A"}, {u"Same", u"B"}});
  model->LoadList();
  model->SetiValue(u"B");
  EXPECT_EQ(model->Text(), u"Same");
  // B finds the second row, whose text is Same. Read back, that text leads to the first row with
  // the name, so the value is A.
  EXPECT_EQ(model->iValue(), u"A");
  EXPECT_EQ(model->GetiValueOf(u"Same"), u"A");
}

TEST_F(TifmxComboEditModelTest, ACommittedTextSelectsItsRowAndTellsTheOwner) {
  model->LoadList();
  // Unlike GetiValueOf, a commit ignores case when it looks for the row.
  model->SetText(u"lisbon");
  EXPECT_EQ(model->Text(), u"Lisbon") << "the row's own spelling";
  EXPECT_EQ(model->iValue(), u"LIS");
  // At least one call is required; the exact number for a commit is left open.
  EXPECT_GE(owner->Changes, 1);

  // Restricted to the list, a text that names no row is refused at the commit.
  model->iComboBoxSetUp()->SetRestrictToList(true);
  model->SetText(u"Madrid");
  EXPECT_EQ(model->Text(), u"");
  model->SetText(u"Rome");
  EXPECT_EQ(model->Text(), u"Rome");
}

TEST_F(TifmxComboEditModelTest, TheListValidatorFormatsByTheEditsFormat) {
  list = THelper::FromStrings(std::vector<String>{u"+1.00", u"0.00", u"-1.00", u"-2.00"});
  model->SetiFMTType(fmtSPHERE);
  EXPECT_EQ(model->FMTValidator().GetFMTType(), fmtSPHERE) << "one format for the edit and its list";
  model->LoadList();
  // Rows 2 and 3 both start with a minus. A search from the top would stop at -1.00, row 2; from
  // the end it meets -2.00, row 3, first.
  EXPECT_EQ(model->FindMatch(u"-", true), 3) << "a numeric list searches a negative key from the end";

  TiValidationIssueList issues;
  TifmxComboListValidator& validator = model->ListValidator();
  EXPECT_EQ(validator.Validate(u"1", issues), u"+1.00");

  // While an auto-completion is selected, the text stays as typed.
  model->SetTextWithoutValidation(u"-1.00");
  // The caret after two of the five characters and a selection of three describe "-1" as typed and
  // ".00" as completed.
  model->SetSelStart(2);
  model->SetSelLength(3);
  EXPECT_EQ(validator.Validate(u"-1.00", issues), u"-1.00");
  EXPECT_EQ(validator.Validate(u"-1", issues), u"-1") << "the part after the caret is not accepted yet";
  model->SetSelLength(0);
  EXPECT_EQ(validator.Validate(u"-1", issues), u"-1.00");
  EXPECT_EQ(issues.Count(), 0) << "the list validator adds no issues";
}

}  // namespace
