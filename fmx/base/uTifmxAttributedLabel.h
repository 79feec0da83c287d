// Attributed strings: an immutable text with styled ranges (a font and a colour for a range of
// UTF-16 units; ranges may overlap or leave gaps), built once with a builder; and the label that
// paints one, handing its ranges to the text layout of its style's text while it paints. The Log
// Inspector highlights search matches with them. Main thread only.
#pragma once

#include <vector>

#include "base/utils/bUtils.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/rtl/SysInterfaces.h"

struct TifmxAttributedRange {
  fmx::TTextAttribute Attribute;
  fmx::TTextRange Range;

  TifmxAttributedRange() = default;
  TifmxAttributedRange(const fmx::TTextRange& aRange, const fmx::TTextAttribute& aAttr)
      : Attribute(aAttr), Range(aRange) {}
};

struct IifmxAttributedString : virtual IInterface {
  // EArgumentOutOfRangeException outside 0..count-1.
  virtual TifmxAttributedRange GetAttribute(int aIndex) = 0;
  virtual int GetAttributeCount() = 0;
  virtual String GetText() = 0;
};

// Holds its ranges by value: each range's font is the string's own copy.
class TifmxAttributedString : public TInterfacedObject, public IifmxAttributedString {
 public:
  explicit TifmxAttributedString(const String& aText) : FText(aText) {}

  TifmxAttributedRange GetAttribute(int aIndex) override;
  int GetAttributeCount() override { return int(FAttributes.size()); }
  String GetText() override { return FText; }

 private:
  friend class TifmxAttributedStringBuilder;
  std::vector<TifmxAttributedRange> FAttributes;  // in the order they were added
  String FText;
};

DECLARE_EXCEPTION(EifmxAttributedStringBuilderException, EiDebugException);

// Builds one string: every call after Build raises "Already built a string".
class TifmxAttributedStringBuilder {
 public:
  static TifmxAttributedStringBuilder Create(const String& aText);

  // A copy of the range's font and colour for its text range; the caller keeps its own font.
  TifmxAttributedStringBuilder& AddAttribute(const TifmxAttributedRange& aRange);
  TifmxAttributedStringBuilder& AddAttribute(int aPos, int aLength, const fmx::TFont& aFont, fmx::TAlphaColor aColor);
  // Hands the string out; the builder is empty afterwards.
  IPtr<IifmxAttributedString> Build();

 private:
  void CheckOpen() const;
  IPtr<TifmxAttributedString> FString;
};

class TifmxAttributedLabel : public fmx::TLabel {
 public:
  // PrefixStyle NoPrefix: an ampersand shows as it is.
  explicit TifmxAttributedLabel(TComponent* aOwner);

  const IPtr<IifmxAttributedString>& AttributedText() const { return FAttributedText; }
  // Shows the string's text with its ranges; nothing (nullptr) clears the label.
  void SetAttributedText(const IPtr<IifmxAttributedString>& aValue);
  // Another text than the attributed string's drops the attributed string.
  void SetText(const String& Value) override;

  // The layout carries the string's ranges (and nothing else) until EndAttributedStringPaint.
  static void BeginAttributedStringPaint(fmx::TTextLayout& aLayout, const IPtr<IifmxAttributedString>& s);
  static void EndAttributedStringPaint(fmx::TTextLayout& aLayout);

 protected:
  // Whole pixels: the left and top truncated, the right and bottom rounded up.
  void DoGetUpdateRect(fmx::TRectF& rect) const override;
  // The style's text paints with the ranges.
  void PaintChildren() override;

 private:
  IPtr<IifmxAttributedString> FAttributedText;
};
