// How a middleware server writes SQL for a database: quoting, name case, value layouts and the
// names of its own tables. A server keeps one per database kind; statements it runs come from its
// clients whole, so nothing of this changes them.
#pragma once

#include "platform/rtl/SysString.h"

enum TMWNameCase : std::uint8_t { mwncUnaltered, mwncUpper, mwncLower };

struct TMWGenericSQLMetaData {
  Char FieldNameQuote = u'"';
  Char TableNameQuote = u'"';
  Char DatabaseNameQuote = u'"';
  Char StringQuote = u'\'';
  Char QuoteStringQuote = u'\'';
  TMWNameCase FieldNameCase = mwncUnaltered;
  TMWNameCase TableNameCase = mwncUnaltered;
  TMWNameCase DatabaseNameCase = mwncUnaltered;
  bool FieldNameBrackets = false;
  bool TableNameBrackets = false;
  bool DatabaseNameBrackets = false;
  bool QuoteAllFieldNames = false;
  bool QuoteTableName = false;
  bool QuoteDatabaseName = false;
  bool PrependTableName = false;
  bool RunMetaUpdatesInTransaction = false;
  String DateLayout = u"yyyy-mm-dd";
  String TimeLayout = u"hh:nn:ss";
  String DateTimeLayout = u"yyyy-mm-dd hh:nn:ss";
  String TrueValue = u"1";
  String FalseValue = u"0";
  String SequenceTableName;
  String TableFieldSeperator = u".";
};
