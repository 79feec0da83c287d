// The data model of the framework's combo edit: the edit's model with the drop-down list. It
// fetches the rows through the host's list function, keeps one added row first in the list for a
// value the list does not hold (from the hidden list, or a free text), maps between the text
// shown, the stored value and the row index, and ends the validation chain with a list validator
// that restricts the text to the list or formats it.
//
// The rows are fetched only at explicit points: LoadList (which the host and the drop-down call)
// and a program write of the value. Reading ItemList, Count or ItemIndex has no side effect, so a
// repaint, a key or an accessibility query never changes the text. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "base/utils/uTqarnComboSetUp.h"
#include "fmx/base/uTifmxComboList.h"
#include "fmx/base/uTifmxEdit.Model.h"

// The combo's model messages: 5918 carries the status colour (TAlphaColor); the others none.
// 5921 (the rows changed) is the combo edit's to send when it loads its list while it is open.
inline constexpr fmx::TMessageID MM_COMBO_STATUS_COLOUR_CHANGED = 5918;
inline constexpr fmx::TMessageID MM_COMBO_ITEM_INDEX_CHANGED = 5919;
inline constexpr fmx::TMessageID MM_COMBO_ITEM_WIDTH_CHANGED = 5920;
inline constexpr fmx::TMessageID MM_COMBO_LIST_CHANGED = 5921;

// What the model's owner (the combo edit) hears after each commit of the text.
struct IifmxComboEditModelOwner : virtual IInterface {
  virtual void ModelChanged() = 0;
};
DECLARE_INTERFACE_GUID(IifmxComboEditModelOwner, "{6F0B6B3E-2C1D-4E55-9A0C-3B7D1E2F4A61}");

class TifmxComboEditModel;

// The last step of the combo's validation chain; it adds no issues.
class TifmxComboListValidator : public TInterfacedObject, public IiValidator<String> {
 public:
  explicit TifmxComboListValidator(TifmxComboEditModel* aModel) : FModel(aModel) {}

  TifmxComboEditModel* Model() const { return FModel; }
  void SetModel(TifmxComboEditModel* aValue) { FModel = aValue; }
  // The edit's value format, so a numeric combo matches its rows as numbers (a "-" key searches
  // from the last row); fmtTEXT without a model.
  TFmtType FMTType() const;
  void SetFMTType(TFmtType aValue);
  bool IgnoreAutoCap() const { return FIgnoreAutoCap; }
  void SetIgnoreAutoCap(bool aValue) { FIgnoreAutoCap = aValue; }

  // Restricted to the list: a text that names no row becomes empty. Otherwise the text formatted
  // by the format when that reports no error, except while part of it is selected (an
  // auto-completion not accepted yet), when it stays as typed. The auto-capitalising formats
  // count as fmtTEXT while IgnoreAutoCap is set.
  String Validate(const String& Value, TiValidationIssueList& aIssues) override;

 private:
  TifmxComboEditModel* FModel;
  bool FIgnoreAutoCap = false;
};

using TifmxComboListFunc = std::function<TifmxComboMultiColumnList()>;

class TifmxComboEditModel : public TifmxEditModel {
 public:
  explicit TifmxComboEditModel(TComponent* aOwner);
  ~TifmxComboEditModel() override;

  // Made with the model and freed by it; a set-up put in its place is not freed.
  TqarnComboSetUp* iComboBoxSetUp() const { return FCboSetUp; }
  void SetiComboBoxSetUp(TqarnComboSetUp* aValue) { FCboSetUp = aValue; }
  const TifmxComboListFunc& OnGetList() const { return FOnGetList; }
  void SetOnGetList(TifmxComboListFunc aValue) { FOnGetList = std::move(aValue); }
  const TifmxComboListFunc& OnGetHiddenList() const { return FOnGetHiddenList; }
  void SetOnGetHiddenList(TifmxComboListFunc aValue) { FOnGetHiddenList = std::move(aValue); }
  TNotifyEvent OnPopup, OnClosePopup;
  TifmxComboListValidator& ListValidator() const { return *FListValidator; }
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int aValue) { FDropDownCount = aValue; }
  float ItemWidth() const { return FItemWidth; }
  void SetItemWidth(float aValue) { FItemWidth = aValue; }
  // The first row is a header line, never matched.
  bool iHeader() const { return FHeader; }
  void SetiHeader(bool aValue) { FHeader = aValue; }
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool aValue) { FDroppedDown = aValue; }
  fmx::TAlphaColor iStatusColour() const { return FiStatusColour; }
  // A new colour goes to the presentation (5918).
  void SetiStatusColour(fmx::TAlphaColor aValue);
  TFmtType iFMTType() const { return FListValidator->FMTType(); }
  void SetiFMTType(TFmtType aValue) { FListValidator->SetFMTType(aValue); }

  // Fetches the rows (when there is a list function). When they now hold the added row's value,
  // the added row goes and the text becomes that row's display text.
  void LoadList();
  // The rows fetched last, after the added row when there is one.
  TifmxComboMultiColumnList ItemList() const;
  int Count() const;
  // The cached row (not counting the added one) that s names, by FindComboMatch; -1 for none.
  int FindMatch(const String& s, bool aPartial) const;
  // The value of the first row whose display text is exactly aName; empty when none.
  String GetiValueOf(const String& aName) const;

  // The value of the row the text shows.
  String iValue() const { return GetiValueOf(Text()); }
  // Loads the list, then shows the row of that value: a row of the list, else of the hidden list
  // as the added row, else the value itself as the added row ("*" before it when restricted to
  // the list). Empty: no text and no added row.
  void SetiValue(const String& aValue);
  // The first row of ItemList whose value is iValue; -1 when none.
  int ItemIndex() const;
  // Limited to -1..Count-1; -1 clears the value, another index takes that row's value. The
  // presentation hears of it (5919).
  void SetItemIndex(int aValue);

  // Raises OnChange; then, unless restricted to the list, a non-empty text selects its row by
  // name; then the owner hears of it.
  void DoChange() override;

 private:
  enum class TMatchBy { Names, Values };
  void SelectByText(const String& aText, TMatchBy aMatch);
  void AddItem(const String& aKey, const String& aValue);
  TifmxComboMultiColumnList GetHiddenList() const;

  std::unique_ptr<TqarnComboSetUp> FOwnSetUp;
  TqarnComboSetUp* FCboSetUp = nullptr;
  TifmxComboListFunc FOnGetList, FOnGetHiddenList;
  IPtr<TifmxComboListValidator> FListValidator;
  TifmxComboMultiColumnList FCachedList;
  TiOption<TPair<String, String>> FAddedItem;
  int FDropDownCount = 0;
  float FItemWidth = 0;
  bool FHeader = false;
  bool FDroppedDown = false;
  fmx::TAlphaColor FiStatusColour = 0;
};
