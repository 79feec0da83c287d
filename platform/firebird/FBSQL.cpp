#include "platform/firebird/FBSQL.h"

namespace {

bool IsFBSQLNameChar(Char c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'$' ||
         c > 127;
}

// The end of the literal, identifier or comment that starts at i; i itself when none does.
size_t SkipFBSQLQuoted(const String& sql, size_t i) {
  const size_t n = sql.size();
  const Char c = sql[i];
  if (c == u'\'' || c == u'"') {
    // A doubled quote is the quote character itself, the literal goes on.
    size_t j = i + 1;
    while (j < n) {
      if (sql[j] == c) {
        if (j + 1 < n && sql[j + 1] == c) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    return n;
  }
  if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
    const size_t eol = sql.find(u'\n', i);
    return eol == String::npos ? n : eol;
  }
  if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
    const size_t close = sql.find(u"*/", i + 2);
    return close == String::npos ? n : close + 2;
  }
  return i;
}

// The words at the top level (outside parentheses, quotes and comments) as the parser walks,
// upper-cased; enough to recognise the statement's kind and the AS of an EXECUTE BLOCK.
String FBSQLWordAt(const String& sql, size_t i) {
  size_t end = i;
  while (end < sql.size() && IsFBSQLNameChar(sql[end])) ++end;
  return UpperCase(sql.substr(i, end - i));
}

// The first two words of the statement, skipping blanks and comments.
void FBSQLLeadingWords(const String& sql, String& first, String& second) {
  size_t i = 0;
  String* target = &first;
  while (i < sql.size() && target) {
    const size_t skipped = sql[i] == u'-' || sql[i] == u'/' ? SkipFBSQLQuoted(sql, i) : i;
    if (skipped != i) {
      i = skipped;
    } else if (IsFBSQLNameChar(sql[i])) {
      *target = FBSQLWordAt(sql, i);
      i += target->size();
      target = target == &first ? &second : nullptr;
    } else if (sql[i] <= u' ') {
      ++i;
    } else {
      break;
    }
  }
}

}  // namespace

TFBParsedSQL FBParseSQL(const String& sql) {
  TFBParsedSQL result;
  String first, second;
  FBSQLLeadingWords(sql, first, second);
  if (first == u"CREATE" || first == u"ALTER" || first == u"RECREATE") {
    result.Text = ToUtf8(sql);
    return result;
  }
  const bool block = first == u"EXECUTE" && second == u"BLOCK";

  String out;
  out.reserve(sql.size());
  const size_t n = sql.size();
  int depth = 0;
  size_t i = 0;
  while (i < n) {
    const size_t skipped = SkipFBSQLQuoted(sql, i);
    if (skipped != i) {
      out.append(sql, i, skipped - i);
      i = skipped;
      continue;
    }
    const Char c = sql[i];
    if (IsFBSQLNameChar(c)) {
      size_t end = i;
      while (end < n && IsFBSQLNameChar(sql[end])) ++end;
      if (block && depth == 0 && UpperCase(sql.substr(i, end - i)) == u"AS") {
        // The block's body: PSQL, its ":VAR" are its own.
        out.append(sql, i, String::npos);
        break;
      }
      out.append(sql, i, end - i);
      i = end;
      continue;
    }
    if (c == u'(') ++depth;
    if (c == u')' && depth > 0) --depth;
    if (c == u':') {
      if (i + 1 < n && sql[i + 1] == u':') {
        out += u':';
        i += 2;
        continue;
      }
      size_t end = i + 1;
      while (end < n && IsFBSQLNameChar(sql[end])) ++end;
      if (end > i + 1) {
        const String name = AnsiUpperCase(sql.substr(i + 1, end - i - 1));
        int index = 0;
        while (index < int(result.Names.size()) && result.Names[size_t(index)] != name) ++index;
        if (index == int(result.Names.size())) result.Names.push_back(name);
        result.Positions.push_back(index);
        out += u'?';
        i = end;
        continue;
      }
    }
    out += c;
    ++i;
  }
  result.Text = ToUtf8(out);
  return result;
}
