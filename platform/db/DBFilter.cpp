/*
 * Parses a filter text into a tree of nodes and tests records against it. The parser is a
 * recursive descent with one token of lookahead: each level of precedence has its own method, and
 * field names go into the expression's list while the nodes keep their index there. Evaluation
 * walks the tree for one record, asks the caller's reader for field values by that index, and
 * compares them, prefix patterns in place and the rest in CompareFilterValues. Syntax errors
 * surface on construction, a text that does not convert to the other side's kind during
 * evaluation.
 */
#include "platform/db/DBFilter.h"

#include <utility>

#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysParse.h"

namespace {

enum class TFilterToken { End, Name, Text, Number, Op, LParen, RParen };

struct TFilterLexeme {
  TFilterToken Kind = TFilterToken::End;
  String Text;             // the name, the text's contents, the number or the operator
  bool Bracketed = false;  // a [name]: never a keyword
};

// Characters above 127 all count as name characters, so accented and non-Latin names need no
// brackets; names with blanks, dots or hyphens do.
bool IsFilterNameChar(Char c, bool first) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c > 127 ||
         (!first && c >= u'0' && c <= u'9');
}

bool IsFilterDigit(Char c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// Or, And and Compare use both children, Not and IsNull use Left alone, and Field and Literal are
// leaves.
struct TFilterExpression::TNode {
  enum TKind { Or, And, Not, Compare, IsNull, Field, Literal } Kind;
  std::unique_ptr<TNode> Left, Right;
  String Op;            // Compare: = <> < > <= >=; IsNull: "NOT" for IS NOT NULL
  int FieldIndex = -1;  // Field: the index into FieldNames
  Variant Value;        // Literal
  bool IsText = false;  // Literal: a quoted text
};

namespace {

using TFilterNode = TFilterExpression;

class TFilterParser {
 public:
  using TNode = std::unique_ptr<TFilterNode::TNode>;
  using TNodeKind = decltype(TFilterNode::TNode::Kind);

  // Reads the first token at once: from here on fToken is the token not yet consumed, and each
  // parse method leaves it on the one after its own part. Both arguments are kept by reference and
  // must outlive the parser.
  TFilterParser(const String& text, std::vector<String>& fieldNames) : fText(text), fFieldNames(fieldNames) {
    Advance();
  }

  TNode ParseAll() {
    TNode root = ParseOr();
    // ParseOr stops at the first token it cannot use, so without this check 'A = 1 B' would pass
    // as 'A = 1'.
    if (fToken.Kind != TFilterToken::End) Fail(u"unexpected " + Describe(fToken));
    return root;
  }

 private:
  [[noreturn]] void Fail(const String& what) const {
    DatabaseError(u"Invalid filter expression '" + fText + u"': " + what);
  }

  static String Describe(const TFilterLexeme& t) {
    switch (t.Kind) {
      case TFilterToken::End:
        return u"end of text";
      case TFilterToken::Text:
        return u"'" + t.Text + u"'";
      case TFilterToken::LParen:
        return u"'('";
      case TFilterToken::RParen:
        return u"')'";
      default:
        return u"'" + t.Text + u"'";
    }
  }

  bool IsKeyword(const char16_t* word) const {
    return fToken.Kind == TFilterToken::Name && !fToken.Bracketed && SameText(fToken.Text, word);
  }

  void Advance() {
    const int n = int(fText.size());
    while (fPos < n && (fText[size_t(fPos)] == u' ' || fText[size_t(fPos)] == u'\t' || fText[size_t(fPos)] == u'\r' ||
                        fText[size_t(fPos)] == u'\n'))
      ++fPos;
    // The reset leaves an End token when only blanks remain, and a further call at the end gives
    // End again.
    fToken = TFilterLexeme{};
    if (fPos >= n) return;
    const Char c = fText[size_t(fPos)];
    const auto at = [&](int i) { return i < n ? fText[size_t(i)] : Char(0); };
    if (c == u'\'') {
      String value;
      for (int i = fPos + 1;; ++i) {
        if (i >= n) Fail(u"unterminated text");
        // Two quotes in a row stand for one: in 'it''s' the scan skips the first of the pair and
        // appends the second. A quote with no partner ends the text.
        if (fText[size_t(i)] == u'\'') {
          if (at(i + 1) != u'\'') {
            fPos = i + 1;
            break;
          }
          ++i;
        }
        value += fText[size_t(i)];
      }
      fToken = {TFilterToken::Text, value};
    } else if (c == u'[') {
      const size_t close = fText.find(u']', size_t(fPos));
      if (close == String::npos) Fail(u"missing ']'");
      const String name = Trim(fText.substr(size_t(fPos) + 1, close - size_t(fPos) - 1));
      if (name.empty()) Fail(u"empty field name");
      fToken = {TFilterToken::Name, name, true};
      fPos = int(close) + 1;
    } else if (IsFilterDigit(c) || (c == u'-' && IsFilterDigit(at(fPos + 1))) ||
               (c == u'.' && IsFilterDigit(at(fPos + 1)))) {
      // The minus is part of the number, as the language has no arithmetic, and must touch the
      // digit: '- 4' fails as an unexpected character. Extra dots are taken in here and left for
      // the conversion in ParseOperand to refuse.
      int i = fPos + 1;
      while (i < n && (IsFilterDigit(fText[size_t(i)]) || fText[size_t(i)] == u'.')) ++i;
      fToken = {TFilterToken::Number, fText.substr(size_t(fPos), size_t(i - fPos))};
      fPos = i;
    } else if (IsFilterNameChar(c, true)) {
      int i = fPos + 1;
      while (i < n && IsFilterNameChar(fText[size_t(i)], false)) ++i;
      fToken = {TFilterToken::Name, fText.substr(size_t(fPos), size_t(i - fPos))};
      fPos = i;
    } else if (c == u'(' || c == u')') {
      fToken = {c == u'(' ? TFilterToken::LParen : TFilterToken::RParen, String(1, c)};
      ++fPos;
    } else if (c == u'=' || c == u'<' || c == u'>') {
      String op(1, c);
      const Char next = at(fPos + 1);
      // '=<' is not an operator: it reads as '=' and then '<', which ParseOperand refuses.
      if ((c == u'<' && (next == u'>' || next == u'=')) || (c == u'>' && next == u'=')) op += next;
      fToken = {TFilterToken::Op, op};
      fPos += int(op.size());
    } else {
      Fail(u"unexpected character '" + String(1, c) + u"'");
    }
  }

  static TNode Make(TNodeKind kind, TNode left = nullptr, TNode right = nullptr) {
    auto node = std::make_unique<TFilterNode::TNode>();
    node->Kind = kind;
    node->Left = std::move(left);
    node->Right = std::move(right);
    return node;
  }

  // AND binds tighter because each side of OR is a whole ParseAnd: 'A = 1 OR B = 2 AND C = 3'
  // becomes Or(A = 1, And(B = 2, C = 3)).
  TNode ParseOr() {
    TNode left = ParseAnd();
    while (IsKeyword(u"OR")) {
      Advance();
      left = Make(TFilterNode::TNode::Or, std::move(left), ParseAnd());
    }
    return left;
  }

  TNode ParseAnd() {
    TNode left = ParseNot();
    while (IsKeyword(u"AND")) {
      Advance();
      left = Make(TFilterNode::TNode::And, std::move(left), ParseNot());
    }
    return left;
  }

  // NOT covers just the next comparison or parenthesis, so 'NOT A = 1 AND B = 2' is And(Not(A =
  // 1), B = 2).
  TNode ParseNot() {
    if (IsKeyword(u"NOT")) {
      Advance();
      return Make(TFilterNode::TNode::Not, ParseNot());
    }
    // Parentheses group conditions, not operands: '(A) = 1' fails at the ')', where a comparison
    // is expected.
    if (fToken.Kind == TFilterToken::LParen) {
      Advance();
      TNode inner = ParseOr();
      if (fToken.Kind != TFilterToken::RParen) Fail(u"missing ')'");
      Advance();
      return inner;
    }
    TNode left = ParseOperand();
    if (IsKeyword(u"IS")) {
      Advance();
      TNode node = Make(TFilterNode::TNode::IsNull, std::move(left));
      if (IsKeyword(u"NOT")) {
        node->Op = u"NOT";
        Advance();
      }
      if (!IsKeyword(u"NULL")) Fail(u"NULL expected after IS");
      Advance();
      return node;
    }
    if (fToken.Kind != TFilterToken::Op) Fail(u"a comparison expected instead of " + Describe(fToken));
    TNode node = Make(TFilterNode::TNode::Compare, std::move(left));
    node->Op = fToken.Text;
    Advance();
    node->Right = ParseOperand();
    return node;
  }

  TNode ParseOperand() {
    TNode node;
    switch (fToken.Kind) {
      case TFilterToken::Text:
        node = Make(TFilterNode::TNode::Literal);
        node->Value = fToken.Text;
        node->IsText = true;
        break;
      case TFilterToken::Number: {
        node = Make(TFilterNode::TNode::Literal);
        std::int64_t i;
        double d;
        // Whole numbers stay 64-bit integers so that they compare exactly with integer fields. The
        // invariant settings keep '.' as the decimal separator whatever the user's locale.
        if (TryStrToInt64(fToken.Text, i))
          node->Value = i;
        else if (TryStrToFloat(fToken.Text, d, TFormatSettings::Invariant()))
          node->Value = d;
        else
          Fail(u"'" + fToken.Text + u"' is not a number");
        break;
      }
      case TFilterToken::Name:
        if (!fToken.Bracketed &&
            (IsKeyword(u"AND") || IsKeyword(u"OR") || IsKeyword(u"NOT") || IsKeyword(u"IS") || IsKeyword(u"NULL")))
          Fail(u"a field or value expected instead of " + Describe(fToken));
        node = Make(TFilterNode::TNode::Field);
        // The index is taken before the name is added, so it is the name's own position. Repeats
        // get a new entry: 'A = 1 OR A = 2' lists A twice, as 0 and 1.
        node->FieldIndex = int(fFieldNames.size());
        fFieldNames.push_back(fToken.Text);
        break;
      default:
        Fail(u"a field or value expected instead of " + Describe(fToken));
    }
    Advance();
    return node;
  }

  const String& fText;
  std::vector<String>& fFieldNames;
  int fPos = 0;
  TFilterLexeme fToken;
};

bool IsFilterText(const Variant& v) { return v.VarType() == varUString; }

// -1, 0 or 1 as a is less than, equal to or greater than b; neither is null.
int CompareFilterValues(const Variant& a, const Variant& b, bool caseInsensitive, const String& text) {
  const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (IsFilterText(a) && IsFilterText(b)) {
    const String x = VarToStr(a), y = VarToStr(b);
    return caseInsensitive ? sign(AnsiUpperCase(x), AnsiUpperCase(y)) : sign(x, y);
  }
  // A text against another kind is read as that kind.
  const Variant& typed = IsFilterText(a) ? b : a;
  // Only the text side changes; the other value sets the target kind and comes back as it is.
  // Against a date the text is read in the ISO layout, against a Boolean as one, otherwise as a
  // double.
  const auto convert = [&](const Variant& v) -> Variant {
    if (!IsFilterText(v)) return v;
    try {
      if (typed.VarType() == varDate) {
        TDateTime date;
        // Thrown just to reach the catch below, which writes the message the caller sees.
        if (!TryISOStrToDateTime(VarToStr(v), date)) throw EConvertError(u"");
        return Variant::FromDate(date);
      }
      if (typed.VarType() == varBoolean) return v.ToBoolean();
      return v.ToDouble();
    } catch (const Exception&) {
      DatabaseError(u"Type mismatch in filter expression '" + text + u"': '" + VarToStr(v) + u"'");
    }
  };
  const Variant x = convert(a), y = convert(b);
  // Doubles hold whole numbers exactly only up to 2^53, so 9007199254740992 and 9007199254740993
  // would compare as equal without this integer path.
  if (x.VarType() == varInt64 && y.VarType() == varInt64) return sign(x.ToInt64(), y.ToInt64());
  return sign(x.ToDouble(), y.ToDouble());
}

}  // namespace

// Defaulted here rather than in the header because the unique_ptr to TNode needs the complete type
// to delete it.
TFilterExpression::TFilterExpression() = default;
TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression&&) noexcept = default;
TFilterExpression& TFilterExpression::operator=(TFilterExpression&&) noexcept = default;

TFilterExpression::TFilterExpression(const String& text) : fText(text) {
  if (Trim(text).empty()) return;
  fRoot = TFilterParser(fText, fFieldNames).ParseAll();
}

bool TFilterExpression::IsEmpty() const { return !fRoot; }

bool TFilterExpression::Evaluate(const TValueReader& valueOf, TFilterOptions options) const {
  if (!fRoot) return true;
  const bool caseInsensitive = options.Contains(foCaseInsensitive);
  const bool partial = !options.Contains(foNoPartialCompare);
  // Field values are read when a comparison needs them, so a side that AND or OR skips never calls
  // valueOf.
  const auto operand = [&](const TNode& n) { return n.Kind == TNode::Field ? valueOf(n.FieldIndex) : n.Value; };
  // A std::function, since the lambda calls itself by name.
  const std::function<bool(const TNode&)> test = [&](const TNode& n) -> bool {
    switch (n.Kind) {
      case TNode::Or:
        return test(*n.Left) || test(*n.Right);
      case TNode::And:
        return test(*n.Left) && test(*n.Right);
      case TNode::Not:
        // Logic has two values, not SQL's three: with A null, 'A = 1' is false and so 'NOT A = 1'
        // accepts the record, while 'A <> 1' rejects it.
        return !test(*n.Left);
      case TNode::IsNull:
        // A null value gives true for IS NULL (true != false) and false for IS NOT NULL (true !=
        // true).
        return VarIsClear(operand(*n.Left)) != (n.Op == u"NOT");
      case TNode::Compare: {
        const Variant a = operand(*n.Left), b = operand(*n.Right);
        if (VarIsClear(a) || VarIsClear(b)) return false;
        // 'abc*': a prefix, for = and <> between texts.
        const TNode* pattern = n.Right->IsText ? n.Right.get() : (n.Left->IsText ? n.Left.get() : nullptr);
        // The pattern must be a literal, on either side, the right one first; a field value that
        // ends in '*' is plain text.
        if (partial && pattern && (n.Op == u"=" || n.Op == u"<>") && IsFilterText(a) && IsFilterText(b)) {
          const String p = VarToStr(pattern->Value);
          if (!p.empty() && p.back() == u'*') {
            String prefix = p.substr(0, p.size() - 1), value = VarToStr(pattern == n.Right.get() ? a : b);
            if (caseInsensitive) {
              prefix = AnsiUpperCase(prefix);
              value = AnsiUpperCase(value);
            }
            // For 'Sm*' and the value 'Smith' StartsStr is true, so '=' gives true and '<>' gives
            // false. A lone '*' leaves an empty prefix, which matches every text that is not null.
            return StartsStr(prefix, value) == (n.Op == u"=");
          }
        }
        const int c = CompareFilterValues(a, b, caseInsensitive, fText);
        if (n.Op == u"=") return c == 0;
        if (n.Op == u"<>") return c != 0;
        if (n.Op == u"<") return c < 0;
        if (n.Op == u">") return c > 0;
        if (n.Op == u"<=") return c <= 0;
        // What remains is '>=', as Advance makes no other operators.
        return c >= 0;
      }
      default:
        return false;
    }
  };
  return test(*fRoot);
}
