#include "base/utils/iInterfaces.h"

#include <gtest/gtest.h>
#include "tests/support/ErrorText.h"

namespace {

// Builds a fresh filter with no owner and an empty allow list for each call, so the answer depends
// on the type alone.
bool Valid(TFilterType type, Char c) {
  TqarnFilter f(nullptr);
  f.SetFilterType(type);
  return f.IsValidChar(c);
}

}  // namespace

TEST(TqarnFilter, NewFilterAcceptsEveryOneByteCharacterOnly) {
  TqarnFilter f(nullptr);
  EXPECT_EQ(f.GetFilterType(), filterNone);
  EXPECT_FALSE(f.GetInvertList());
  EXPECT_EQ(f.GetAllowList(), u"");
  // The counter is an int so that the loop can reach 255 and stop whatever the width of Char.
  for (int c = 0; c <= 255; ++c) EXPECT_TRUE(f.IsValidChar(Char(c))) << c;
  EXPECT_FALSE(f.IsValidChar(Char(256)));
  // The low byte of U+20AC is 0xAC, which the loop above found acceptable, so a filter that cut
  // the character to one byte would wrongly let it through.
  EXPECT_FALSE(f.IsValidChar(u'\u20ac'));
}

TEST(TqarnFilter, CharactersAbove255AreRefusedByEveryType) {
  // Casting each number below FilterTypeCount runs through the types without naming them, so a
  // type added within that count is covered too.
  for (int t = 0; t < FilterTypeCount; ++t) {
    TqarnFilter f(nullptr);
    f.SetFilterType(TFilterType(t));
    // The allow list keeps only low bytes, so this puts ',' in the set. U+012C itself must still
    // be refused, which shows that the range check looks at the whole character.
    f.SetAllowList(u"\u012c");  // the low byte of U+012C is ','
    EXPECT_FALSE(f.IsValidChar(u'\u012c')) << t;
    EXPECT_FALSE(f.IsValidChar(u'\uffff')) << t;
  }
}

TEST(TqarnFilter, FilterSets) {
  struct Case {
    TFilterType type;
    const char16_t* accepted;
    const char16_t* refused;
  };
  // The accepted strings hold the ends of each range, such as 'A' and 'Z' or '0' and '9', plus the
  // single extra characters of the type. The refused strings hold near misses, for example '.' for
  // filterInteger, which takes signs but no decimal point.
  const Case cases[] = {
      {filterAlpha, u"AZaz", u"09+-. ,"},
      {filterNumeric, u"+-.09", u"aE ,"},
      {filterAlphaNum, u"+-.09AZaz", u" ,_"},
      {filterInteger, u"+-09", u".a"},
      {filterNatural, u"09", u"+-."},
      {filterSphere, u"+-.09ABLNOPSUablnopsu", u"CcDdXxZz"},
      {filterCYL, u"+-.09DSds", u"PpXx"},
      {filterPhora, u"-09Xx", u"+."},
      {filterAxis, u"-09", u"+.x"},
  };
  for (const auto& c : cases) {
    for (const char16_t* p = c.accepted; *p; ++p) EXPECT_TRUE(Valid(c.type, *p)) << int(c.type) << " " << char(*p);
    for (const char16_t* p = c.refused; *p; ++p) EXPECT_FALSE(Valid(c.type, *p)) << int(c.type) << " " << char(*p);
    // Backspace, tab and carriage return are always typed through.
    for (Char ctl : {u'\b', u'\t', u'\r'}) EXPECT_TRUE(Valid(c.type, ctl)) << int(c.type);
    // Line feed is not among the control characters let through, although carriage return is.
    EXPECT_FALSE(Valid(c.type, u'\n')) << int(c.type);
  }
}

TEST(TqarnFilter, AllowListAddsOrWithInvertRemoves) {
  TqarnFilter f(nullptr);
  f.SetFilterType(filterNumeric);
  EXPECT_FALSE(f.IsValidChar(u','));
  f.SetAllowList(u",");
  EXPECT_TRUE(f.IsValidChar(u','));

  f.SetAllowList(u".");
  // Inverting turns the same list into a list of exceptions: the numeric set loses '.', keeps '5',
  // and still lacks ','.
  f.SetInvertList(true);
  EXPECT_FALSE(f.IsValidChar(u'.'));
  EXPECT_TRUE(f.IsValidChar(u'5'));
  EXPECT_FALSE(f.IsValidChar(u','));  // inverted: the allow list never adds
}

TEST(TqarnFilter, AllowListReadsBackDistinctSortedLowBytes) {
  TqarnFilter f(nullptr);
  // The seven characters reduce to the bytes z, b, a, ',', a, z and ','. Dropping repeats and
  // sorting by code gives ",abz", as ',' (0x2C) comes before the letters.
  f.SetAllowList(u"zba,az\u012c");
  EXPECT_EQ(f.GetAllowList(), u",abz");
  f.SetAllowList(u"");
  EXPECT_EQ(f.GetAllowList(), u"");
}

TEST(TqarnFilter, ChangingTheTypeReplacesTheSet) {
  TqarnFilter f(nullptr);
  f.SetFilterType(filterAlpha);
  f.SetFilterType(filterNatural);
  // If the sets were merged rather than replaced, 'a' would still be accepted from filterAlpha.
  EXPECT_FALSE(f.IsValidChar(u'a'));
  EXPECT_TRUE(f.IsValidChar(u'7'));
  f.SetFilterType(filterNone);
  EXPECT_TRUE(f.IsValidChar(u'\xff'));
}

// ============================================================================================
// Controls as the framework builds them: components that own the companion objects and answer
// the interfaces by delegating to them.

#include <string>
#include <vector>

#include "base/utils/bUtils.h"
#include "platform/db/DBMemDataSet.h"

namespace {

using TLog = std::vector<std::string>;

// An edit: a published ReadOnly, a text value, an editing state and a key filter.
class TEditLike : public TComponent,
                  public IqarnWinControl,
                  public IqarnBase,
                  public IqarnValue,
                  public IqarnInitialValue,
                  public IqarnFilter,
                  public IiBindable<String> {
 public:
  // The callback captures this, so FiBase is tied to this one object and a copy of the edit would
  // report to the original. Calling PublishedClass here makes sure ReadOnly is registered before
  // anything looks it up by name on an instance.
  explicit TEditLike(TLog* log = nullptr)
      : TComponent(nullptr), FiBase(this, [this](TObject* sender) { OnSetEditable(sender); }), FiFilter(this), FLog(log) {
    PublishedClass();
  }
  static const TPublishedClass& PublishedClass() {
    // A function-local static registers the class once, on the first call; later constructions get
    // the same record back.
    static const TPublishedClass& published =
        RegisterPublished<TEditLike>(u"TEditLike", [](TPublishedBuilder<TEditLike>& p) {
          p.AddBoolean(u"ReadOnly", &TEditLike::GetReadOnly, &TEditLike::SetReadOnly);
        });
    return published;
  }

  bool GetReadOnly() const { return FReadOnly; }
  // Logs each call, even one that sets the value it already has, so the log shows whether the
  // setter was called and not just whether the state changed.
  void SetReadOnly(bool value) {
    FReadOnly = value;
    Write(value ? "ReadOnly=true" : "ReadOnly=false");
  }
  // Logs the state read back from FiBase at the moment of the call, which proves that the new
  // value is stored before the owner is told.
  void OnSetEditable(TObject* sender) {
    EXPECT_EQ(sender, this);
    Write(FiBase.GetEditable() ? "OnSetEditable(editable)" : "OnSetEditable(read-only)");
  }

  // The returned pointer refers to a member, so it is valid only as long as the edit lives and
  // must not be deleted.
  TqarnBase* GetiBase() override { return &FiBase; }
  // IqarnBase, as the controls do it: straight to the editing state.
  int GetBigTabOrder() override { return FiBase.GetBigTabOrder(); }
  void SetBigTabOrder(int v) override { FiBase.SetBigTabOrder(v); }
  bool GetBigTabStop() override { return FiBase.GetBigTabStop(); }
  void SetBigTabStop(bool v) override { FiBase.SetBigTabStop(v); }
  bool GetEditable() override { return FiBase.GetEditable(); }
  void SetEditable(bool v) override { FiBase.SetEditable(v); }
  TiShowFocusType GetShowFocusType() override { return FiBase.GetShowFocusType(); }
  void SetShowFocusType(TiShowFocusType v) override { FiBase.SetShowFocusType(v); }
  bool GetTabOnEnter() override { return FiBase.GetTabOnEnter(); }
  void SetTabOnEnter(bool v) override { FiBase.SetTabOnEnter(v); }
  String GetOldValue() override { return FiBase.GetOldValue(); }
  void SetOldValue(const String& v) override { FiBase.SetOldValue(v); }
  void InitializeEditable() override { FiBase.InitializeEditable(); }
  String GetiValue() override { return FValue; }
  void SetiValue(const String& v) override { FValue = v; }
  String GetiInitialValue() override { return FInitialValue; }
  void SetiInitialValue(const String& v) override { FInitialValue = v; }
  String GetAllowList() override { return FiFilter.GetAllowList(); }
  bool GetInvertList() override { return FiFilter.GetInvertList(); }
  TFilterType GetFilterType() override { return FiFilter.GetFilterType(); }
  void SetAllowList(const String& v) override { FiFilter.SetAllowList(v); }
  void SetInvertList(bool v) override { FiFilter.SetInvertList(v); }
  void SetFilterType(TFilterType v) override { FiFilter.SetFilterType(v); }
  bool IsValidChar(Char c) override { return FiFilter.IsValidChar(c); }
  String GetiTypedValue() override { return FValue; }
  void SetiTypedValue(const String& v) override { FValue = v; }
  TNotifyEvent GetOnChange() override { return FOnChange; }
  void SetOnChange(TNotifyEvent v) override { FOnChange = v; }

  // Members are built in the order they are declared, so FiBase exists before FLog is set. The
  // callback must therefore not run until the constructor has finished.
  TqarnBase FiBase;
  TqarnFilter FiFilter;

 private:
  void Write(const std::string& entry) {
    if (FLog) FLog->push_back(entry);
  }

  // Borrowed, and null when a test needs no log. A test that passes one has to declare it before
  // the edit so that it outlives the edit.
  TLog* FLog;
  bool FReadOnly = false;
  String FValue, FInitialValue;
  TNotifyEvent FOnChange;
};

// Inherits ReadOnly and publishes a caption of its own.
class TCaptionEdit : public TEditLike {
 public:
  // The base constructor registers TEditLike first, so the parent's record exists by the time this
  // class names it as its parent.
  explicit TCaptionEdit(TLog* log) : TEditLike(log) { PublishedClass(); }
  static const TPublishedClass& PublishedClass() {
    // The second template argument links the parent's published properties, which is how ReadOnly
    // is found on this class too.
    static const TPublishedClass& published =
        RegisterPublished<TCaptionEdit, TEditLike>(u"TCaptionEdit", [](TPublishedBuilder<TCaptionEdit>& p) {
          p.AddString(u"Caption", [](TCaptionEdit& e) { return e.Caption; },
                      [](TCaptionEdit& e, const String& v) { e.Caption = v; });
        });
    return published;
  }
  String Caption;
};

// A data label: a text value shown from a field through its data link and data settings.
class TDBLabelLike : public TComponent, public IqarnValue, public IqarnDBLink, public IqarnDB {
 public:
  TDBLabelLike() : TComponent(nullptr), FiDB(this), FiDBLink(this) {}

  using TComponent::SetDesigning;

  String GetiValue() override { return FText; }
  // Counts each write, even one of the same text, so a test can tell "shown again with the same
  // value" from "not shown at all".
  void SetiValue(const String& v) override {
    FText = v;
    ++Shows;
  }
  void iUpdateData() override { FiDBLink.iUpdateData(); }
  TDataSource* GetDataSource() override { return FiDBLink.GetDataSource(); }
  void SetDataSource(TDataSource* v) override { FiDBLink.SetDataSource(v); }
  String GetDataField() override { return FiDBLink.GetDataField(); }
  void SetDataField(const String& v) override { FiDBLink.SetDataField(v); }
  TFmtType GetFMTType() override { return FiDB.GetFMTType(); }
  void SetFMTType(TFmtType v) override { FiDB.SetFMTType(v); }
  bool GetRequired() override { return FiDB.GetRequired(); }
  void SetRequired(bool v) override { FiDB.SetRequired(v); }
  void SetUpDBField() override {}

  TqarnDB FiDB;
  TqarnDBLink FiDBLink;
  int Shows = 0;

 private:
  String FText;
};

// Keeps the order of GetPropList, so comparing with an expected vector checks the order of the
// properties as well as their names.
std::vector<String> PropNames(const TObject* object) {
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(object)) names.push_back(p->Name);
  return names;
}

}  // namespace

// --- TqarnBase ------------------------------------------------------------------------------

TEST(TqarnBase, Defaults) {
  TqarnBase base(nullptr, nullptr);
  EXPECT_FALSE(base.GetBigTabStop());
  EXPECT_FALSE(base.GetEditable());
  EXPECT_TRUE(base.GetShouldSetReadOnly());
  EXPECT_TRUE(base.GetTabOnEnter());
  EXPECT_EQ(base.GetShowFocusType(), sfEditable);
  EXPECT_EQ(base.GetBigTabOrder(), 0);
  EXPECT_EQ(base.GetOldValue(), u"");
}

TEST(TqarnBase, EditableDrivesThePublishedReadOnlyThenTellsTheOwner) {
  TLog log;
  TEditLike edit(&log);
  // Editable and the edit's own ReadOnly both start out false. The two come into step only with
  // the first real change, since setting the same value writes nothing.
  edit.FiBase.SetEditable(false);  // unchanged: nothing at all
  EXPECT_TRUE(log.empty());

  edit.FiBase.SetEditable(true);
  // ReadOnly gets the opposite of Editable, and it is written before the callback, so an owner
  // that reacts in OnSetEditable already sees the new ReadOnly.
  EXPECT_EQ(log, (TLog{"ReadOnly=false", "OnSetEditable(editable)"}));
  log.clear();
  edit.FiBase.SetEditable(true);
  EXPECT_TRUE(log.empty());
  edit.FiBase.SetEditable(false);
  EXPECT_EQ(log, (TLog{"ReadOnly=true", "OnSetEditable(read-only)"}));
  EXPECT_TRUE(edit.GetReadOnly());
}

TEST(TqarnBase, WithoutShouldSetReadOnlyTheOwnerKeepsItsReadOnly) {
  TLog log;
  TEditLike edit(&log);
  // Turning this off drops only the write to the property; the owner still hears of the change.
  edit.FiBase.SetShouldSetReadOnly(false);
  edit.FiBase.SetEditable(true);
  EXPECT_EQ(log, (TLog{"OnSetEditable(editable)"}));
  EXPECT_FALSE(edit.GetReadOnly());
}

TEST(TqarnBase, ReadOnlyIsFoundOnDerivedControlsAndMissingOnOthers) {
  TLog log;
  TCaptionEdit edit(&log);
  IPtr<IqarnBase> base;
  // The look-up starts from the derived control, and the write then has to find ReadOnly among the
  // properties inherited from TEditLike.
  ASSERT_TRUE(TqarnInterfaces::QueryiBase(&edit, base));
  base->SetEditable(true);
  EXPECT_EQ(log, (TLog{"ReadOnly=false", "OnSetEditable(editable)"}));

  // An owner without the property, or none, only hears OnSetEditable.
  TComponent plain(nullptr);
  int told = 0;
  TqarnBase onPlain(&plain, [&](TObject* sender) {
    EXPECT_EQ(sender, &plain);
    ++told;
  });
  onPlain.SetEditable(true);
  TqarnBase orphan(nullptr, nullptr);
  orphan.SetEditable(true);
  // The one call comes from onPlain. The orphan has no callback, yet it still stores the new
  // state.
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(orphan.GetEditable());
}

TEST(TqarnBase, TabOnEnterNeedsTheFlagBeforeTheCallback) {
  struct Case {
    bool flag;
    int callback;  // -1 none, else its answer
    bool expected;
    int calls;
  };
  // The flag is tested first: when it is false the callback is not asked, so its count stays 0.
  // When it is true the callback's answer decides, and without a callback the result is true.
  const Case cases[] = {
      {false, -1, false, 0}, {false, 1, false, 0}, {false, 0, false, 0},
      {true, -1, true, 0},   {true, 1, true, 1},   {true, 0, false, 1},
  };
  for (const Case& c : cases) {
    TqarnBase base(nullptr, nullptr);
    int calls = 0;
    // With -1 the callback stays unassigned, which is the case of a base that has no extra rule.
    if (c.callback >= 0)
      base.OnGetTabOnEnter = [&] {
        ++calls;
        return c.callback == 1;
      };
    base.SetTabOnEnter(c.flag);
    EXPECT_EQ(base.GetTabOnEnter(), c.expected) << c.flag << " " << c.callback;
    // The getter ran once in the check above, so a count of 1 means the callback was asked exactly
    // once per read.
    EXPECT_EQ(calls, c.calls) << c.flag << " " << c.callback;
  }
}

TEST(TqarnBase, LoadedAndInitializeEditableTellTheOwner) {
  TLog log;
  TEditLike edit(&log);
  // Neither call changes Editable. Each one reports the current state without the "unchanged" test
  // that SetEditable makes, so the owner can set itself up from the initial value.
  edit.FiBase.Loaded();
  edit.InitializeEditable();
  EXPECT_EQ(log, (TLog{"OnSetEditable(read-only)", "OnSetEditable(read-only)"}));  // ReadOnly untouched
  TqarnBase silent(nullptr, nullptr);
  // With no owner and no callback, both calls must simply return.
  silent.Loaded();
  silent.InitializeEditable();
}

// --- Published properties of the companion objects ----------------------------------------

TEST(CompanionProperties, PublishedInStreamingOrder) {
  TqarnFilter filter(nullptr);
  EXPECT_EQ(PropNames(&filter), (std::vector<String>{u"AllowList", u"InvertList", u"FilterType"}));
  TqarnBase base(nullptr, nullptr);
  // BigTabOrder, OldValue and ShouldSetReadOnly have accessors but are absent from this list, so
  // they cannot be reached by name.
  EXPECT_EQ(PropNames(&base), (std::vector<String>{u"BigTabStop", u"Editable", u"TabOnEnter", u"ShowFocusType"}));
  TqarnDB db(nullptr);
  EXPECT_EQ(PropNames(&db), (std::vector<String>{u"FMTType", u"Required"}));
  TLog log;
  TCaptionEdit edit(&log);
  // Inherited properties come before those the class adds.
  EXPECT_EQ(PropNames(&edit), (std::vector<String>{u"ReadOnly", u"Caption"}));
}

TEST(CompanionProperties, WrittenByNameGoThroughTheSetters) {
  TqarnFilter filter(nullptr);
  // Property names are matched without regard to case, here and in the calls below.
  EXPECT_TRUE(SetStrProp(&filter, u"allowlist", u"x"));
  EXPECT_TRUE(SetEnumProp(&filter, u"FILTERTYPE", u"filterNatural"));
  EXPECT_TRUE(filter.IsValidChar(u'7'));
  // The allow list was set before the type and has to survive the change of type: the set is now
  // the digits plus 'x'.
  EXPECT_TRUE(filter.IsValidChar(u'x'));
  EXPECT_FALSE(filter.IsValidChar(u'y'));  // the type's set was rebuilt, not only stored
  EXPECT_EQ(GetStrProp(&filter, u"AllowList"), u"x");

  TLog log;
  TEditLike edit(&log);
  // Boolean properties are ordinals, so 1 means true. The write takes the same path as
  // SetEditable, including the change to ReadOnly and the callback.
  EXPECT_TRUE(SetOrdProp(&edit.FiBase, u"editable", 1));
  EXPECT_EQ(log, (TLog{"ReadOnly=false", "OnSetEditable(editable)"}));
  EXPECT_TRUE(SetEnumProp(&edit.FiBase, u"ShowFocusType", u"sfParentAlways"));
  EXPECT_EQ(edit.FiBase.GetShowFocusType(), sfParentAlways);
  EXPECT_EQ(GetEnumProp(&edit.FiBase, u"ShowFocusType"), u"sfParentAlways");
  edit.FiBase.OnGetTabOnEnter = [] { return false; };
  // The stored flag is still true; the 0 comes from the callback, which the property read also
  // consults.
  EXPECT_EQ(GetOrdProp(&edit.FiBase, u"TabOnEnter"), 0);  // read through the rule

  // Form files hold the identifiers, which are not the display names.
  TqarnDB db(nullptr);
  EXPECT_EQ(db.GetFMTType(), fmtTEXT);
  EXPECT_FALSE(db.GetRequired());
  EXPECT_EQ(GetEnumProp(&db, u"FMTType"), u"fmtTEXT");
  EXPECT_TRUE(SetEnumProp(&db, u"FMTType", u"fmtSHORTTime"));
  EXPECT_EQ(db.GetFMTType(), fmtSHORTTime);
  // An unknown identifier raises an error instead of being ignored or replaced by a default.
  EXPECT_THROW(SetEnumProp(&db, u"FMTType", u"fmtNoSuchFormat"), EPropertyConvertError);
  EXPECT_TRUE(SetEnumProp(&db, u"Required", u"True"));
  EXPECT_TRUE(db.GetRequired());
}

// --- TqarnDBLinkBase and TqarnDBLink -----------------------------------------------------------

namespace {

// Two records behind a data source; every field's text handler marks what it shows.
class DBLinkTest : public testing::Test {
 protected:
  // The order matters: the field definitions must be complete before Open creates the fields, and
  // the text handlers can only be attached to fields that exist. The tests then rely on the first
  // record being current without moving to it.
  void SetUp() override {
    data.FieldDefs().Add(u"Notes", ftMemo);
    data.FieldDefs().Add(u"Wide", ftWideMemo);
    data.FieldDefs().Add(u"Born", ftDate);
    data.FieldDefs().Add(u"Code", ftString, 10);
    data.Open();
    data.AddRow({u"first note", u"first wide", Variant::FromDate(EncodeDate(1990, 1, 2)), u"A1"});
    data.AddRow({u"second note", u"second wide", Variant::FromDate(EncodeDate(2001, 5, 6)), u"B2"});
    // The angle brackets tell the two kinds of text apart: "<A1>" went through the display
    // handler, while "A1" is the raw value.
    for (int i = 0; i < data.FieldCount(); ++i)
      data.Fields()[i].OnGetText = [](TField* f, String& text, bool) { text = u"<" + f->AsString() + u">"; };
    source.SetDataSet(&data);
  }

  void Link(TDBLabelLike& label, const String& field) {
    label.SetDataSource(&source);
    label.SetDataField(field);
  }

  // Declared before the source that points to it, so it is destroyed after it. Labels are locals
  // of the test bodies and are gone before either.
  TMemDataSet data;
  TDataSource source;
};

}  // namespace

TEST_F(DBLinkTest, MemoFieldsMoveTheirStringOthersTheirDisplayText) {
  struct Case {
    const char16_t* field;
    String expected;
  };
  // Both memo kinds appear without brackets, so their handler was bypassed. The date and the
  // string show the handler's output.
  const Case cases[] = {
      {u"Notes", u"first note"},
      {u"Wide", u"first wide"},
      {u"Born", u"<" + DateToStr(EncodeDate(1990, 1, 2)) + u">"},
      {u"Code", u"<A1>"},
  };
  for (const Case& c : cases) {
    TDBLabelLike label;
    Link(label, c.field);
    EXPECT_EQ(label.GetiValue(), c.expected) << ToUtf8(c.field);
  }
  // Without a text handler the display text is the field's own.
  data.FieldByName(u"Born").OnGetText = nullptr;
  // A new label is used because removing the handler is not an event that would make an existing
  // label show its value again.
  TDBLabelLike born;
  Link(born, u"Born");
  EXPECT_EQ(born.GetiValue(), DateToStr(EncodeDate(1990, 1, 2)));
}

TEST_F(DBLinkTest, BlobFieldsMoveTheirStringBothWays) {
  // The dataset layer makes no blob fields yet; the value rule is the link's own.
  TStringField blob(ftBlob);
  blob.SetAsString(u"raw bytes");
  bool setTextCalled = false;
  blob.OnGetText = [](TField*, String& text, bool) { text = u"(shown)"; };
  blob.OnSetText = [&](TField*, const String&) { setTextCalled = true; };
  // The handler would give "(shown)", so the raw bytes prove that it was not used for reading. The
  // flag below proves the same for writing.
  EXPECT_EQ(TqarnDBLink::FieldValueText(&blob), u"raw bytes");
  TqarnDBLink::SetFieldValueText(blob, u"new bytes");
  EXPECT_EQ(blob.AsString(), u"new bytes");
  EXPECT_FALSE(setTextCalled);

  TDateField date;
  // The same two handlers on a date field are now expected to run, so the difference lies in the
  // field type alone.
  date.OnGetText = blob.OnGetText;
  date.OnSetText = blob.OnSetText;
  EXPECT_EQ(TqarnDBLink::FieldValueText(&date), u"(shown)");
  TqarnDBLink::SetFieldValueText(date, u"2001-05-06");
  EXPECT_TRUE(setTextCalled);
  // Reading accepts a null field and gives an empty text; writing takes a reference and so needs a
  // real field.
  EXPECT_EQ(TqarnDBLink::FieldValueText(nullptr), u"");
}

TEST_F(DBLinkTest, TheValueFollowsTheRecord) {
  TDBLabelLike label;
  Link(label, u"Notes");
  EXPECT_EQ(label.FiDBLink.iField(), &data.FieldByName(u"Notes"));
  data.Next();
  EXPECT_EQ(label.GetiValue(), u"second note");
  data.Prior();
  EXPECT_EQ(label.GetiValue(), u"first note");
  // Without a field the value is empty.
  label.SetDataField(u"");
  EXPECT_EQ(label.FiDBLink.iField(), nullptr);
  EXPECT_EQ(label.GetiValue(), u"");
  label.SetDataField(u"Notes");
  // The label still names a field when the dataset closes, yet it must not go on showing a record
  // that is no longer open.
  data.Close();
  EXPECT_EQ(label.GetiValue(), u"");
}

TEST_F(DBLinkTest, ChangingSourceOrFieldShowsAtOnce) {
  TDBLabelLike label;
  // Something has to be in the label beforehand, or an empty value afterwards would prove nothing.
  label.SetiValue(u"stale");
  data.Close();
  label.SetDataSource(&source);  // the link stays inactive, the handler runs all the same
  EXPECT_EQ(label.GetiValue(), u"");
  EXPECT_EQ(label.FiDBLink.iField(), nullptr);
  data.Open();
  data.AddRow({u"note"});
  label.SetDataField(u"Notes");
  EXPECT_EQ(label.GetiValue(), u"note");

  // Remembers the number of writes so far. Comparing the text alone could not show that the two
  // assignments below did nothing.
  const int shows = label.Shows;
  label.SetDataField(u"Notes");  // unchanged: nothing
  label.SetDataSource(&source);
  EXPECT_EQ(label.Shows, shows);
  label.SetDataSource(nullptr);
  EXPECT_EQ(label.GetiValue(), u"");
}

TEST_F(DBLinkTest, UpdateDataWritesAChangedValueInEditMode) {
  TDBLabelLike label;
  Link(label, u"Notes");
  // The value is compared with the field before anything else, so leaving a control without a
  // change does not put the record into edit mode.
  label.iUpdateData();  // same as the field: the dataset stays browsing
  EXPECT_EQ(data.State(), dsBrowse);

  label.SetiValue(u"edited note");
  label.iUpdateData();
  EXPECT_EQ(data.State(), dsEdit);
  // The field already has the new text while the record is only being edited; the stored row is
  // checked after Post.
  EXPECT_EQ(data.FieldByName(u"Notes").AsString(), u"edited note");
  data.Post();
  // Values follow the order of the field definitions, so 0 is Notes, and further down 3 is Code.
  EXPECT_EQ(VarToStr(data.Rows()[0].Values[0]), u"edited note");

  // Other fields are written through their text.
  String setText;
  // The handler takes over the write, so it has to store the text itself for the date check at the
  // end to hold.
  data.FieldByName(u"Born").OnSetText = [&](TField* f, const String& text) {
    setText = text;
    f->SetAsString(text);
  };
  TDBLabelLike born;
  Link(born, u"Born");
  // The label held the bracketed display text, so this differs from it and counts as a change.
  // Post ended the earlier edit, so the link has to enter edit mode again.
  born.SetiValue(u"2001-05-06");
  born.iUpdateData();
  EXPECT_EQ(setText, u"2001-05-06");
  EXPECT_EQ(data.FieldByName(u"Born").AsDateTime(), EncodeDate(2001, 5, 6));
}

TEST_F(DBLinkTest, APendingChangeIsWrittenWhenTheRecordIsPosted) {
  TDBLabelLike label;
  Link(label, u"Code");
  data.Edit();
  label.SetiValue(u"Z9");
  // Tells the link that the label holds a change not yet in the field. Post then collects it
  // before the row is stored, without a call to iUpdateData.
  label.FiDBLink.Modified();
  data.Post();
  EXPECT_EQ(VarToStr(data.Rows()[0].Values[3]), u"Z9");
  EXPECT_EQ(label.GetiValue(), u"<Z9>");  // shown again after the post

  data.Edit();
  label.SetiValue(u"Y8");
  label.FiDBLink.Modified();
  // Moves the pending change into the field at once, while the record is still being edited.
  label.FiDBLink.UpdateRecord();
  EXPECT_EQ(data.FieldByName(u"Code").AsString(), u"Y8");
}

TEST_F(DBLinkTest, NoEventsReachTheHandlersWhileDesigning) {
  TDBLabelLike label;
  Link(label, u"Notes");
  // Set only after linking, so the label already shows the first record and its text can reveal
  // whether a later event gets through.
  label.SetDesigning(true);
  data.Next();
  EXPECT_EQ(label.GetiValue(), u"first note");
  data.Edit();
  label.SetiValue(u"designed");
  label.FiDBLink.Modified();
  data.Post();
  // The record is posted, but the pending text is not collected, so the second row keeps its old
  // note.
  EXPECT_EQ(VarToStr(data.Rows()[1].Values[0]), u"second note");
  label.SetDesigning(false);
  // The label still held "designed", so the first note can only have come from the event for this
  // move.
  data.First();
  EXPECT_EQ(label.GetiValue(), u"first note");
}

TEST_F(DBLinkTest, AnOwnerWithoutAValueIsLeftAlone) {
  TComponent plain(nullptr);
  TqarnDBLink link(&plain);
  link.SetDataSource(&source);
  link.SetDataField(u"Notes");
  data.Next();
  // The owner offers no value interface, so there is nothing to compare or write, and the dataset
  // stays in browse mode. The field itself is still resolved.
  link.iUpdateData();
  EXPECT_EQ(data.State(), dsBrowse);
  EXPECT_EQ(link.iField(), &data.FieldByName(u"Notes"));

  TqarnDBLink orphan(nullptr);  // nil is no component, but no wrong one either
  orphan.SetDataSource(&source);
  EXPECT_EQ(orphan.GetDataSource(), &source);
}

TEST_F(DBLinkTest, TheOwnerMustBeAComponent) {
  TqarnFilter notAComponent(nullptr);
  // A filter is an object but not a component, so the constructor refuses it with a cast error
  // instead of keeping an owner it cannot use.
  EXPECT_EQ(ErrorText<EInvalidCast>([&] { TqarnDBLink link(&notAComponent); }), u"Invalid class typecast");
}

TEST_F(DBLinkTest, AnUnknownFieldIsReportedWithTheControlsName) {
  TDBLabelLike label;
  // The name has to be set before the failing call, since the message starts with it to tell the
  // reader which control is wrong.
  label.SetName(u"lblNotes");
  label.SetDataSource(&source);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { label.SetDataField(u"Nope"); }), u"lblNotes: Field 'Nope' not found");
}

TEST_F(DBLinkTest, PublishedDataSourceAndField) {
  TDBLabelLike label;
  EXPECT_EQ(PropNames(&label.FiDBLink), (std::vector<String>{u"DataSource", u"DataField"}));
  // Setting the two properties by name has the same effect as calling the setters, so the label
  // shows its value as soon as both are in place.
  EXPECT_TRUE(SetObjectProp(&label.FiDBLink, u"DataSource", &source));
  EXPECT_TRUE(SetStrProp(&label.FiDBLink, u"DataField", u"Notes"));
  EXPECT_EQ(label.GetiValue(), u"first note");
  EXPECT_EQ(GetObjectProp(&label.FiDBLink, u"DataSource"), &source);
  // The dataset is a valid object but no data source, so the property's type is checked on a write
  // by name.
  EXPECT_THROW(SetObjectProp(&label.FiDBLink, u"DataSource", &data), EInvalidCast);
}

// --- Interfaces and their look-up -------------------------------------------------------------

namespace {

// Empty because the typed suite needs a fixture; the tests registered on it run once for each
// interface in the list.
template <class I>
class GUIDInterface : public testing::Test {};

using TGUIDInterfaces =
    testing::Types<IqarnBase, IqarnGetiBase, IqarnWinControl, IqarnValue, IqarnInitialValue, IqarnFilter,
                   IqarnModalForm, IqarnWindowBounds, IqarnForm, IqarnPreloadList, IqarnWillTabOnEnter, IqarnIni,
                   IqarnDB, IqarnUpdateData, IqarnDBLink, IiMouseEnterBounds>;
TYPED_TEST_SUITE(GUIDInterface, TGUIDInterfaces);

// The argument is only a tag that carries the type list, which the pack expansion turns into one
// GUID per interface in list order.
template <class... I>
std::vector<TGUID> GUIDsOf(testing::Types<I...>) {
  return {TqarnInterfaces::GetGUID<I>()...};
}

// Answers QueryInterface itself, as a class that delegates some interfaces would.
class TDelegating : public TComponent, public IqarnValue {
 public:
  TDelegating() : TComponent(nullptr) {}
  // The counter shows that a look-up goes through the object's own method. The answer then comes
  // from the shared default, which must not call back here or the two would recurse.
  int QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) override {
    ++Queries;
    return TqarnInterfaces::DefaultQueryInterface(this, iid, caster, out);
  }
  String GetiValue() override { return u"delegated"; }
  void SetiValue(const String&) override {}
  int Queries = 0;
};

// The framework's handler for interfaces without a GUID is installed by bUtils.
class MissingGUIDTest : public testing::Test {
 protected:
  // Installed and removed around each test, so the other tests in the program run without the
  // handler.
  void SetUp() override { bUtils_Initialize(); }
  void TearDown() override { bUtils_Finalize(); }
};

}  // namespace

TYPED_TEST(GUIDInterface, HasItsGUIDAndResolvesThroughSupports) {
  EXPECT_EQ(TqarnInterfaces::GetGUID<TypeParam>(), TInterfaceTraits<TypeParam>::IID);
  EXPECT_NE(TqarnInterfaces::GetGUID<TypeParam>(), TGUID{});
  // Implements none of the listed interfaces, so each look-up has to fail and leave the pointer
  // null.
  TComponent plain(nullptr);
  IPtr<TypeParam> found;
  EXPECT_FALSE(TqarnInterfaces::GetInterface(&plain, found));
  EXPECT_FALSE(TqarnInterfaces::Supports(static_cast<IInterface*>(&plain), found));
  EXPECT_EQ(found, nullptr);
}

TEST(GUIDInterfaces, EveryGUIDIsDistinct) {
  const std::vector<TGUID> guids = GUIDsOf(TGUIDInterfaces());
  // Compares each pair once: 16 interfaces give 120 pairs. With a shared GUID, a query for one
  // interface could be answered with the other.
  for (size_t i = 0; i < guids.size(); ++i)
    for (size_t j = i + 1; j < guids.size(); ++j)
      EXPECT_NE(guids[i], guids[j]) << i << " " << j << " " << ToUtf8(GUIDToString(guids[i]));
}

TEST(GUIDInterfaces, ControlsAnswerWhatTheyImplementAndItsParents) {
  TEditLike edit;
  IPtr<IqarnGetiBase> getiBase;  // a parent of IqarnWinControl
  ASSERT_TRUE(TqarnInterfaces::GetInterface(&edit, getiBase));
  EXPECT_EQ(getiBase->GetiBase(), &edit.FiBase);
  IPtr<IqarnWinControl> winControl;
  EXPECT_TRUE(TqarnInterfaces::Supports(getiBase, winControl));
  // Uses dynamic_cast because this interface has no GUID and so cannot be looked up the way the
  // others are.
  EXPECT_TRUE(dynamic_cast<IiHasTypedValue<String>*>(&edit));  // a parent of IiBindable<String>
  IPtr<IqarnFilter> filter;
  ASSERT_TRUE(TqarnInterfaces::GetInterface(&edit, filter));
  filter->SetFilterType(filterNatural);
  // The type was set through the interface, so the refusal shows that the call reached the edit's
  // own filter.
  EXPECT_FALSE(edit.FiFilter.IsValidChar(u'a'));

  TDBLabelLike label;
  IPtr<IqarnUpdateData> updateData;  // a parent of IqarnDBLink
  EXPECT_TRUE(TqarnInterfaces::GetInterface(&label, updateData));
  IPtr<IqarnDB> db;
  EXPECT_TRUE(TqarnInterfaces::GetInterface(&label, db));
  // The label has data interfaces only, so asking it for an editing state must fail.
  IPtr<IqarnBase> none;
  EXPECT_FALSE(TqarnInterfaces::QueryiBase(&label, none));
}

TEST(TqarnInterfaces, QueryAndSupportsiBase) {
  TEditLike edit;
  IPtr<IqarnBase> base;
  ASSERT_TRUE(TqarnInterfaces::QueryiBase(&edit, base));
  base->SetBigTabOrder(3);
  EXPECT_EQ(edit.FiBase.GetBigTabOrder(), 3);
  IPtr<IqarnValue> value;
  ASSERT_TRUE(TqarnInterfaces::GetInterface(&edit, value));
  IPtr<IqarnBase> again;
  EXPECT_TRUE(TqarnInterfaces::SupportsiBase(value.get(), again));
  // Coming in through another interface of the same object leads back to the same base pointer.
  EXPECT_EQ(again, base);
  // The pointer still holds the edit from the check above, so this also shows that a failed
  // look-up clears it.
  EXPECT_FALSE(TqarnInterfaces::SupportsiBase(nullptr, again));
  EXPECT_EQ(again, nullptr);
}

TEST(TqarnInterfaces, GetInterfaceOfNilIsNilWithoutALookUp) {
  TEditLike edit;
  // Starts out filled so that the test can see the look-up for null reset it.
  IPtr<IqarnBase> base(static_cast<IqarnBase*>(&edit));
  EXPECT_FALSE(TqarnInterfaces::GetInterface<IqarnBase>(nullptr, base));
  EXPECT_EQ(base, nullptr);
  EXPECT_FALSE(TqarnInterfaces::QueryiBase(nullptr, base));
  // Not even the GUID is asked for: an interface without one passes.
  IPtr<IiBindable<String>> bindable;
  EXPECT_FALSE(TqarnInterfaces::GetInterface<IiBindable<String>>(nullptr, bindable));
}

TEST(TqarnInterfaces, DefaultQueryInterface) {
  TDelegating delegating;
  IPtr<IqarnValue> value;
  ASSERT_TRUE(TqarnInterfaces::GetInterface(&delegating, value));
  EXPECT_EQ(value->GetiValue(), u"delegated");
  EXPECT_EQ(delegating.Queries, 1);
  IPtr<IqarnBase> base;
  EXPECT_FALSE(TqarnInterfaces::GetInterface(&delegating, base));

  // Any non-null pointer would do; it has to be cleared when the interface is not supported.
  void* out = &delegating;
  EXPECT_EQ(TqarnInterfaces::DefaultQueryInterface(&delegating, GetGUID<IqarnBase>(), &InterfaceCaster<IqarnBase>, &out),
            E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(TqarnInterfaces::DefaultQueryInterface(&delegating, GetGUID<IqarnValue>(), &InterfaceCaster<IqarnValue>, &out),
            S_OK);
  // The result must point to the IqarnValue part of the object, which need not have the same
  // address as the object itself.
  EXPECT_EQ(out, static_cast<IqarnValue*>(&delegating));
  // Objects that are no interface implementers, and nil.
  TqarnFilter filter(nullptr);
  // The filter is a plain object without interface support, so it gets the ordinary "not
  // supported" code and no exception.
  EXPECT_EQ(TqarnInterfaces::DefaultQueryInterface(&filter, GetGUID<IqarnValue>(), &InterfaceCaster<IqarnValue>, &out),
            E_NOINTERFACE);
  EXPECT_EQ(TqarnInterfaces::DefaultQueryInterface(nullptr, GetGUID<IqarnValue>(), &InterfaceCaster<IqarnValue>, &out),
            E_NOINTERFACE);
}

TEST_F(MissingGUIDTest, TheGenericInterfacesHaveNone) {
  // The edit does implement both interfaces, so the errors below come from the missing GUID and
  // not from a missing implementation.
  TEditLike edit;
  IPtr<IiHasTypedValue<String>> typed;
  IPtr<IiBindable<String>> bindable;
  EXPECT_EQ(ErrorText<EiDebugException>([] { TqarnInterfaces::GetGUID<IiHasTypedValue<String>>(); }),
            u"IiHasTypedValue<string> is missing a GUID");
  EXPECT_EQ(ErrorText<EiDebugException>([] { TqarnInterfaces::GetGUID<IiBindable<String>>(); }),
            u"IiBindable<string> is missing a GUID");
  EXPECT_EQ(ErrorText<EiDebugException>([&] { TqarnInterfaces::GetInterface(&edit, typed); }),
            u"IiHasTypedValue<string> is missing a GUID");
  EXPECT_EQ(ErrorText<EiDebugException>(
                [&] { TqarnInterfaces::Supports(static_cast<IInterface*>(&edit), bindable); }),
            u"IiBindable<string> is missing a GUID");
  // Even for nil: the GUID is asked for first.
  EXPECT_EQ(ErrorText<EiDebugException>([&] { TqarnInterfaces::Supports(nullptr, bindable); }),
            u"IiBindable<string> is missing a GUID");
}

TEST(CastOrNil, TheObjectWhenItIsOneElseNil) {
  TLog log;
  TCaptionEdit caption(&log);
  TEditLike edit;
  TObject* asObject = &caption;
  // The cast goes by the real type of the object, so a TCaptionEdit passes as itself and as either
  // of its bases.
  EXPECT_EQ(CastOrNil<TEditLike>(asObject), &caption);
  EXPECT_EQ(CastOrNil<TCaptionEdit>(asObject), &caption);
  EXPECT_EQ(CastOrNil<TComponent>(asObject), &caption);
  // A plain TEditLike is no TCaptionEdit, so casting down gives null instead of raising an error.
  // An unrelated class and a null pointer give null in the same way.
  EXPECT_EQ(CastOrNil<TCaptionEdit>(static_cast<TObject*>(&edit)), nullptr);
  EXPECT_EQ(CastOrNil<TqarnBase>(asObject), nullptr);
  EXPECT_EQ(CastOrNil<TEditLike>(static_cast<TObject*>(nullptr)), nullptr);
}
