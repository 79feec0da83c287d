// TFilterExpression: the dataset's filter text, parsed once and evaluated per record.
//
// The language:
//   operand     field name, or [field name] (for names with blanks); 'text' ('' is a quote);
//               a number (123, -4, 2.5); a date is a text 'yyyy-mm-dd' compared with a date field
//   comparison  operand (= | <> | < | > | <= | >=) operand, operand IS NULL, operand IS NOT NULL
//   logic       NOT, AND, OR (in rising order of looseness), parentheses
// Keywords ignore case. A comparison with a null operand is false (only IS NULL finds nulls).
// Two texts compare as texts (case-insensitively with foCaseInsensitive); a text literal ending in
// '*' matches every text starting with what comes before it, in = and <>, unless
// foNoPartialCompare. A text compared with a value of another kind is converted to that kind
// (a date text to a date); one that does not convert raises EDatabaseError.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DB.h"

class TFilterExpression {
 public:
  // The empty expression: accepts every record.
  TFilterExpression();
  // Raises EDatabaseError "Invalid filter expression '<text>': <what is wrong>" for a text that is
  // not an expression. Blank text makes the empty expression.
  explicit TFilterExpression(const String& text);
  ~TFilterExpression();
  TFilterExpression(TFilterExpression&&) noexcept;
  TFilterExpression& operator=(TFilterExpression&&) noexcept;

  bool IsEmpty() const;
  // The field names the expression reads, in order of appearance (repeats included).
  const std::vector<String>& FieldNames() const { return fFieldNames; }

  // `valueOf(i)` gives the value of FieldNames()[i] for the record tested.
  using TValueReader = std::function<Variant(int fieldNameIndex)>;
  bool Evaluate(const TValueReader& valueOf, TFilterOptions options) const;

  // A node of the parse tree (defined where it is parsed).
  struct TNode;

 private:
  std::unique_ptr<TNode> fRoot;
  std::vector<String> fFieldNames;
  String fText;
};
