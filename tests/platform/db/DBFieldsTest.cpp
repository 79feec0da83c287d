/*
 * Checks how typed fields store, convert and refuse values. The fields are built without a
 * dataset, written through one accessor or a Variant and read back through others, so the stored
 * kind and its several views are checked against each other. Many failures are compared by their
 * full message, which makes the wording, including the field's name or label, part of the
 * contract. Later tests cover the text events, the read-only flag, the factory that picks a class
 * for a column type, and the fields that hold bytes.
 */
#include "platform/db/DBFields.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include "tests/support/ErrorText.h"

namespace {

// The name comes first so that the trailing pack can go to the constructor unchanged: with no
// extra argument the class picks its own default column type, while one such as ftSmallint selects
// a variant of the same class. The name has to be set because the error messages quote it.
template <class T, class... A>
std::unique_ptr<T> MakeField(const String& name, A... args) {
  auto field = std::make_unique<T>(args...);
  field->SetFieldName(name);
  return field;
}

}  // namespace

TEST(IntegerField, ReadsAndRefusesTexts) {
  auto qty = MakeField<TIntegerField>(u"Qty");
  qty->SetAsString(u"42");
  EXPECT_EQ(qty->AsInteger(), 42);
  EXPECT_EQ(qty->AsString(), u"42");
  EXPECT_DOUBLE_EQ(qty->AsFloat(), 42);
  // Raw() is the amount scaled by 10000, so 42 gives 420000.
  EXPECT_EQ(qty->AsCurrency().Raw(), 420000);
  // Even a field made with the default type hands out a 64-bit Variant; code that switches on
  // VarType must expect varInt64 here.
  EXPECT_EQ(qty->Value().VarType(), varInt64);

  EXPECT_EQ(ErrorText<EDatabaseError>([&] { qty->SetAsString(u"4x"); }), u"'4x' is not a valid integer value for field 'Qty'");
  EXPECT_EQ(qty->AsInteger(), 42);  // unchanged by the refused text

  qty->SetAsFloat(2.5);  // ties to even
  EXPECT_EQ(qty->AsInteger(), 2);

  // Empty text is not a parse error: it makes the field null, and a null field then reads as 0 or
  // as empty text instead of raising.
  qty->SetAsString(u"");
  EXPECT_TRUE(qty->IsNull());
  EXPECT_EQ(qty->AsInteger(), 0);
  EXPECT_EQ(qty->AsString(), u"");
}

TEST(IntegerField, KeepsTheRangeOfItsType) {
  auto small = MakeField<TIntegerField>(u"Qty", ftSmallint);
  // The range follows the column type, not the C++ argument type. 70000 does not fit 16 signed
  // bits, and a silent truncation would have stored 4464 (70000 - 65536).
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { small->SetAsInteger(70000); }),
            u"70000 is not a valid value for field 'Qty'. The allowed range is -32768 to 32767");
  // The lower bound itself is allowed.
  small->SetAsInteger(-32768);
  EXPECT_EQ(small->AsInteger(), -32768);

  // A word column is unsigned, so -1 is out of range. Writing through a Variant passes the same
  // range check as SetAsInteger.
  auto word = MakeField<TIntegerField>(u"W", ftWord);
  EXPECT_THROW(word->SetValue(-1), EDatabaseError);

  // 2^40 is a legal value for this column, but it does not fit what AsInteger returns. Reading
  // raises instead of truncating, which would have given 0, since the low 32 bits are all clear.
  auto big = MakeField<TIntegerField>(u"Big", ftLargeint);
  big->SetAsLargeInt(std::int64_t(1) << 40);
  EXPECT_EQ(big->AsString(), u"1099511627776");
  EXPECT_THROW(big->AsInteger(), ERangeError);
}

TEST(Fields, RefuseKindsTheyDoNotHold) {
  auto qty = MakeField<TIntegerField>(u"Qty");
  // Once a display label is set, messages quote it in place of the field name; the Boolean field
  // below has no label and is reported by name.
  qty->SetDisplayLabel(u"Quantity");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { qty->AsBoolean(); }), u"Cannot access field 'Quantity' as type Boolean");
  // Writing an unsupported kind is refused with the same message as reading it.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { qty->SetAsDateTime(1); }), u"Cannot access field 'Quantity' as type DateTime");
  auto flag = MakeField<TBooleanField>(u"Active");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { flag->AsFloat(); }), u"Cannot access field 'Active' as type Float");
  // The currency accessor reports the kind as Float, so the message does not tell the two calls
  // apart.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { flag->AsCurrency(); }), u"Cannot access field 'Active' as type Float");
}

TEST(StringField, ConvertsItsTextWithTheRuntimeParsers) {
  auto code = MakeField<TStringField>(u"Code");
  code->SetAsString(u"x");
  // Any text can be stored, so a bad number shows up on reading, not on writing. The error is then
  // an EConvertError without the field name, unlike the EDatabaseError an integer field raises
  // when the text is set.
  EXPECT_EQ(ErrorText<EConvertError>([&] { code->AsInteger(); }), u"'x' is not a valid integer value");
  EXPECT_EQ(ErrorText<EConvertError>([&] { code->AsFloat(); }), u"'x' is not a valid floating point value");
  EXPECT_EQ(ErrorText<EConvertError>([&] { code->AsDateTime(); }), u"'x' is not a valid date and time");

  // Whatever accessor writes it, the value is held as text: 12 becomes "12" and is parsed again by
  // AsInteger.
  code->SetAsInteger(12);
  EXPECT_EQ(code->Value(), Variant(u"12"));
  EXPECT_EQ(code->AsInteger(), 12);
  code->SetAsString(u"0.1");
  EXPECT_EQ(code->AsCurrency().Raw(), 1000);
  code->SetAsFloat(1.5);
  EXPECT_EQ(code->AsString(), u"1.5");

  const TDateTime when = EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 0, 0);
  // A string field writes dates year first, in a form its own AsDateTime can parse. The date
  // fields further down display day first.
  code->SetAsDateTime(when);
  EXPECT_EQ(code->AsString(), u"2024-03-05 09:30:00");
  // The value went through text, so it is compared with a tolerance; 1e-9 of a day is about 86
  // microseconds.
  EXPECT_NEAR(code->AsDateTime(), when, 1e-9);
}

TEST(StringField, BooleansAreTheFirstLetter) {
  auto answer = MakeField<TStringField>(u"Answer");
  for (const char16_t* yes : {u"True", u"t", u"Yes", u"y"}) {
    answer->SetAsString(yes);
    EXPECT_TRUE(answer->AsBoolean()) << ToUtf8(yes);
  }
  // Text that does not start with T or Y reads as false without an error, and that includes "1"
  // and the empty text.
  for (const char16_t* no : {u"False", u"no", u"", u"1"}) {
    answer->SetAsString(no);
    EXPECT_FALSE(answer->AsBoolean()) << ToUtf8(no);
  }
  // Booleans are stored as a single letter, which the first-letter rule reads back correctly.
  answer->SetAsBoolean(true);
  EXPECT_EQ(answer->AsString(), u"T");
  answer->SetAsBoolean(false);
  EXPECT_EQ(answer->AsString(), u"F");
}

TEST(FloatField, TextsAndCurrencyDisplay) {
  auto price = MakeField<TFloatField>(u"Price");
  price->SetAsString(u"1234.5");
  EXPECT_EQ(price->AsString(), u"1234.5");
  EXPECT_EQ(price->Text(), u"1234.5");
  // 1234.5 lies halfway and goes to the even neighbour 1234; rounding half up would give 1235.
  EXPECT_EQ(price->AsInteger(), 1234);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { price->SetAsString(u"abc"); }),
            u"'abc' is not a valid floating point value for field 'Price'");

  price->SetCurrency(true);
  EXPECT_EQ(price->DisplayText(), u"$1,234.50");
  // Text() is the form for editing: it keeps the two decimals but drops the dollar sign and the
  // thousands separator that DisplayText() adds.
  EXPECT_EQ(price->Text(), u"1234.50");
  EXPECT_EQ(price->AsString(), u"1234.5");  // the value's own text is not formatted

  // Null shows as nothing, so it can be told apart from a zero amount.
  price->Clear();
  EXPECT_EQ(price->DisplayText(), u"");
}

TEST(CurrencyField, KeepsFourDecimalsExactly) {
  auto amount = MakeField<TCurrencyField>(u"Amount");
  EXPECT_TRUE(amount->Currency());
  amount->SetAsString(u"0.1");
  // 0.1 has no exact binary fraction, but as a scaled integer it is exactly 1000. That is why the
  // raw value is compared with EXPECT_EQ and no tolerance.
  EXPECT_EQ(amount->AsCurrency().Raw(), 1000);
  EXPECT_EQ(amount->Value().VarType(), varCurrency);
  EXPECT_EQ(amount->AsString(), u"0.1");
  EXPECT_EQ(amount->DisplayText(), u"$0.10");
  EXPECT_EQ(amount->Text(), u"0.10");
  amount->SetAsFloat(2.25);
  EXPECT_EQ(amount->AsCurrency().Raw(), 22500);
  // Text inside a Variant is converted to currency as well.
  amount->SetValue(u"3.25");
  EXPECT_DOUBLE_EQ(amount->AsFloat(), 3.25);
  EXPECT_EQ(amount->AsInteger(), 3);

  // The same class serves BCD columns, but with currency display off. Otherwise 1.2345 would be
  // shown with a dollar sign and cut to two decimals.
  auto bcd = MakeField<TCurrencyField>(u"Rate", ftBCD);
  EXPECT_FALSE(bcd->Currency());
  bcd->SetAsString(u"1.2345");
  EXPECT_EQ(bcd->DisplayText(), u"1.2345");
}

TEST(BooleanField, AcceptsTheStartOfItsTexts) {
  auto active = MakeField<TBooleanField>(u"Active");
  struct Case {
    const char16_t* text;
    bool value;
  };
  // A text is accepted when it is a beginning of "True" or "False" in any letter case. Reading it
  // back gives the full word, so "tr" returns as "True".
  for (const Case& c : {Case{u"t", true}, Case{u"TRUE", true}, Case{u"tr", true}, Case{u"f", false}, Case{u"FA", false},
                        Case{u"False", false}}) {
    active->SetAsString(c.text);
    EXPECT_EQ(active->AsBoolean(), c.value) << ToUtf8(c.text);
    EXPECT_EQ(active->AsString(), c.value ? u"True" : u"False");
  }
  // "yes" is refused here although a string field reads it as true; the two classes follow
  // different rules.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { active->SetAsString(u"yes"); }),
            u"'yes' is not a valid boolean value for field 'Active'");
  // The match runs one way only: "truest" starts with "true" but is not itself a beginning of it.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { active->SetAsString(u"truest"); }),
            u"'truest' is not a valid boolean value for field 'Active'");
  active->SetAsString(u"");
  EXPECT_TRUE(active->IsNull());
  EXPECT_FALSE(active->AsBoolean());
}

TEST(DateTimeFields, KeepTheirPartOfTheValue) {
  const TDateTime day = EncodeDate(2024, 3, 5), time = EncodeTime(9, 30, 0, 0);
  auto stamp = MakeField<TDateTimeField>(u"Stamp");
  auto date = MakeField<TDateField>(u"Day");
  auto clock = MakeField<TTimeField>(u"At");
  // The three pointers are cast to the base class because a braced list in a range-for needs one
  // element type. They only borrow the fields, which the unique_ptrs above still own.
  for (TField* f : {static_cast<TField*>(stamp.get()), static_cast<TField*>(date.get()), static_cast<TField*>(clock.get())})
    f->SetAsDateTime(day + time);
  EXPECT_NEAR(stamp->AsDateTime(), day + time, 1e-9);
  // The date field drops the time of day, leaving a whole number of days that can be compared
  // exactly. The time field keeps the fraction, where adding and removing the day may cost low
  // bits, hence the tolerance.
  EXPECT_EQ(date->AsDateTime(), day);
  EXPECT_NEAR(clock->AsDateTime(), time, 1e-9);
  EXPECT_EQ(stamp->AsString(), u"05/03/2024 09:30:00");
  EXPECT_EQ(date->AsString(), u"05/03/2024");
  EXPECT_EQ(clock->AsString(), u"09:30:00");
  EXPECT_EQ(date->Value().VarType(), varDate);
  EXPECT_DOUBLE_EQ(date->AsFloat(), day);

  // A time of day in the text is accepted by the date field and then dropped, just as when a
  // TDateTime is written.
  date->SetAsString(u"2024-12-31 18:00");
  EXPECT_EQ(date->AsDateTime(), EncodeDate(2024, 12, 31));
  clock->SetAsString(u"23:15");
  EXPECT_NEAR(clock->AsDateTime(), EncodeTime(23, 15, 0, 0), 1e-9);
  // AsString writes dates day first, yet this day-first text is refused. Do not assume that a date
  // field's own text can be fed back into it.
  EXPECT_EQ(ErrorText<EConvertError>([&] { date->SetAsString(u"31/12/2024"); }), u"'31/12/2024' is not a valid date");
  EXPECT_EQ(ErrorText<EConvertError>([&] { clock->SetAsString(u"noon"); }), u"'noon' is not a valid time");
  // Words such as "now" get no special meaning; they are refused like other text that is not a
  // date.
  EXPECT_EQ(ErrorText<EConvertError>([&] { stamp->SetAsString(u"now"); }), u"'now' is not a valid date and time");
  date->SetAsString(u"");
  EXPECT_TRUE(date->IsNull());
  EXPECT_EQ(date->AsString(), u"");
}

TEST(Fields, ValueIsConvertedToTheFieldsKind) {
  auto qty = MakeField<TIntegerField>(u"Qty");
  qty->SetValue(u"12");
  // The comparison goes by value, since the field holds an Int64 and Variant(12) is built from an
  // int; the stored type is therefore checked separately.
  EXPECT_EQ(qty->Value(), Variant(12));
  EXPECT_EQ(qty->Value().VarType(), varInt64);
  qty->SetValue(Variant::Null());
  EXPECT_TRUE(qty->IsNull());
  // Stores a value in between, so that the next check proves an unassigned Variant clears the
  // field too, and does not just find it still null.
  qty->SetValue(7);
  qty->SetValue(Variant());
  EXPECT_TRUE(qty->IsNull());
  // The Variant conversion fails here, so the exception is a cast error, not the EDatabaseError
  // that SetAsString raises for bad text.
  EXPECT_THROW(qty->SetValue(u"abc"), EVariantTypeCastError);

  auto name = MakeField<TStringField>(u"Name");
  name->SetValue(2.5);
  EXPECT_EQ(name->Value(), Variant(u"2.5"));
}

TEST(Fields, TextGoesThroughTheEvents) {
  auto qty = MakeField<TIntegerField>(u"Qty");
  qty->SetAsInteger(5);
  EXPECT_EQ(qty->Text(), u"5");
  EXPECT_EQ(qty->DisplayText(), u"5");

  std::vector<bool> asked;
  // The handler receives empty text, not the default one, and must build the result itself. The
  // flag is true when DisplayText asks and false when Text asks.
  qty->OnGetText = [&](TField* sender, String& text, bool displayText) {
    EXPECT_EQ(sender, qty.get());
    EXPECT_TRUE(text.empty());
    asked.push_back(displayText);
    text = (displayText ? u"shown " : u"edited ") + sender->AsString();
  };
  EXPECT_EQ(qty->DisplayText(), u"shown 5");
  EXPECT_EQ(qty->Text(), u"edited 5");
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
  EXPECT_EQ(qty->AsString(), u"5");  // the value's text does not go through the event

  qty->SetText(u"9");
  EXPECT_EQ(qty->AsInteger(), 9);
  // With a handler assigned, SetText leaves storing to it: " 4 " is trimmed, "0" is appended and
  // 40 is stored. Without one, as just above, the text is stored directly.
  qty->OnSetText = [](TField* sender, const String& text) { sender->SetAsString(Trim(text) + u"0"); };
  qty->SetText(u" 4 ");
  EXPECT_EQ(qty->AsInteger(), 40);
}

TEST(Fields, ReadOnlyAndLabels) {
  auto name = MakeField<TStringField>(u"Name");
  EXPECT_EQ(name->DisplayLabel(), u"Name");
  name->SetDisplayLabel(u"Full name");
  name->SetReadOnly(true);
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { name->SetAsString(u"x"); }), u"Field 'Full name' cannot be modified");
  // Clearing counts as a modification, so a read-only field cannot be made null either.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { name->Clear(); }), u"Field 'Full name' cannot be modified");
  EXPECT_TRUE(name->IsNull());
}

TEST(Fields, ClassForEachColumnType) {
  struct Case {
    TFieldType type;
    const std::type_info* cls;
    bool blob;
  };
  // The class alone does not decide IsBlob: ftBytes and ftVarBytes are held by TBlobField but are
  // not blobs. The class is kept as a pointer because std::type_info cannot be copied.
  const Case cases[] = {
      {ftString, &typeid(TStringField), false},      {ftWideString, &typeid(TStringField), false},
      {ftFixedChar, &typeid(TStringField), false},   {ftFixedWideChar, &typeid(TStringField), false},
      {ftGuid, &typeid(TStringField), false},        {ftMemo, &typeid(TMemoField), true},
      {ftFmtMemo, &typeid(TMemoField), true},        {ftOraClob, &typeid(TMemoField), true},
      {ftWideMemo, &typeid(TWideMemoField), true},   {ftBlob, &typeid(TBlobField), true},
      {ftGraphic, &typeid(TBlobField), true},        {ftTypedBinary, &typeid(TBlobField), true},
      {ftOraBlob, &typeid(TBlobField), true},        {ftBytes, &typeid(TBlobField), false},
      {ftVarBytes, &typeid(TBlobField), false},      {ftSmallint, &typeid(TIntegerField), false},
      {ftInteger, &typeid(TIntegerField), false},    {ftWord, &typeid(TIntegerField), false},
      {ftAutoInc, &typeid(TIntegerField), false},    {ftLargeint, &typeid(TIntegerField), false},
      {ftFloat, &typeid(TFloatField), false},        {ftCurrency, &typeid(TCurrencyField), false},
      {ftBCD, &typeid(TCurrencyField), false},       {ftFMTBcd, &typeid(TCurrencyField), false},
      {ftBoolean, &typeid(TBooleanField), false},    {ftDate, &typeid(TDateField), false},
      {ftTime, &typeid(TTimeField), false},          {ftDateTime, &typeid(TDateTimeField), false},
      {ftTimeStamp, &typeid(TDateTimeField), false},
  };
  for (const auto& c : cases) {
    auto field = CreateFieldForType(c.type);
    // Must be an ASSERT, because the checks after it dereference the field.
    ASSERT_NE(field, nullptr) << int(c.type);
    // typeid compares the exact dynamic class, so a memo field does not pass for the TStringField
    // it derives from.
    EXPECT_EQ(typeid(*field), *c.cls) << int(c.type);
    EXPECT_EQ(field->DataType(), c.type);
    EXPECT_EQ(field->IsBlob(), c.blob) << int(c.type);
    EXPECT_EQ(field->FieldKind(), fkData);
  }
  // A type with no field class gives a null pointer instead of an exception, so callers have to
  // test the result.
  for (TFieldType unsupported : {ftUnknown, ftParadoxOle, ftCursor, ftADT, ftDataSet, ftVariant, ftInterface})
    EXPECT_EQ(CreateFieldForType(unsupported), nullptr) << int(unsupported);
}

TEST(MemoField, IsAStringFieldThatHoldsAnyText) {
  auto notes = CreateFieldForType(ftWideMemo);
  TStringField* text = dynamic_cast<TStringField*>(notes.get());
  ASSERT_NE(text, nullptr);  // code that reads memos as strings keeps working
  // Longer than 65535 units, with one character beyond a single byte and one that takes a
  // surrogate pair: 70003 UTF-16 units in all.
  const String long_text = String(70000, u'x') + u"\u0100\U0001F600";
  text->SetAsString(long_text);
  EXPECT_EQ(text->AsString(), long_text);
  EXPECT_EQ(text->Value().VarType(), varUString);
  text->SetFieldKind(fkCalculated);
  EXPECT_EQ(text->FieldKind(), fkCalculated);
}

TEST(BlobField, HoldsBytesAndReadsThemAsCharacters) {
  auto pic = MakeField<TBlobField>(u"Pic");
  EXPECT_TRUE(pic->IsNull());
  EXPECT_EQ(pic->AsBytes(), TBytes());
  EXPECT_EQ(pic->BlobSize(), 0);
  EXPECT_EQ(pic->AsString(), u"");

  pic->SetAsBytes({0, 'A', 255});
  EXPECT_TRUE(pic->Value().IsByteArray());
  EXPECT_EQ(pic->BlobSize(), 3);
  // Each byte becomes the character with the same code. The length is passed explicitly because
  // the literal starts with a zero character, where the text would otherwise end.
  EXPECT_EQ(pic->AsString(), String(u"\0A\u00ff", 3));

  pic->SetAsString(u"\u00e9\u0001");
  EXPECT_EQ(pic->AsBytes(), (TBytes{0xE9, 1}));
  // Codes up to 255 fit a byte; U+0100 is 256, the first that does not. The "ab" before it is not
  // stored either.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { pic->SetAsString(u"ab\u0100"); }),
            u"Field 'Pic' holds bytes: character #256 does not fit");
  EXPECT_EQ(pic->AsBytes(), (TBytes{0xE9, 1}));  // unchanged by the refused text

  pic->SetAsBytes({});
  EXPECT_FALSE(pic->IsNull());  // no bytes is a value, not null
  EXPECT_EQ(pic->BlobSize(), 0);
  pic->Clear();
  EXPECT_TRUE(pic->IsNull());
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { pic->AsInteger(); }), u"Cannot access field 'Pic' as type Integer");
}

TEST(BlobField, ValuesWrittenIntoItBecomeBytes) {
  struct Case {
    Variant value;
    TBytes bytes;
  };
  // Values that are not bytes go through their text: 42 becomes "42" and then the two bytes '4'
  // and '2', not the binary number.
  const Case cases[] = {
      {Variant::FromBytes({9, 8}), {9, 8}},
      {Variant(u"hi"), {'h', 'i'}},
      {Variant::FromWideString(u"\u00ff"), {255}},
      {Variant(42), {'4', '2'}},
  };
  for (const auto& c : cases) {
    auto pic = MakeField<TBlobField>(u"Pic", ftGraphic);
    pic->SetValue(c.value);
    EXPECT_TRUE(pic->Value().IsByteArray()) << c.value.VarType();
    EXPECT_EQ(pic->AsBytes(), c.bytes) << c.value.VarType();
  }
  auto pic = MakeField<TBlobField>(u"Pic");
  EXPECT_THROW(pic->SetValue(Variant(u"\u4e2d")), EDatabaseError);
  // An array of Variants is not a byte array, and it has no text form to fall back on, so the cast
  // fails.
  EXPECT_THROW(pic->SetValue(Variant::FromArray({Variant(1)})), EVariantTypeCastError);
  EXPECT_TRUE(pic->IsNull());
}
