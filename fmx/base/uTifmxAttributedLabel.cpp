/*
 * Builds a text with styled ranges and paints it in a label. The builder collects the ranges in a
 * string object that only it can write to, then gives the string up as an interface that offers
 * reading alone. The label keeps that interface next to its ordinary text and lends the ranges to
 * the text layout for the length of one paint, so the layout holds none of them between paints.
 */
#include "fmx/base/uTifmxAttributedLabel.h"

#include <cmath>

#include "platform/fmx/controls/FmxShapes.h"

// --- TifmxAttributedString ------------------------------------------------------------------------

TifmxAttributedRange TifmxAttributedString::GetAttribute(int aIndex) {
  if (aIndex < 0 || aIndex >= GetAttributeCount()) throw EArgumentOutOfRangeException(u"Argument out of range");
  return FAttributes[size_t(aIndex)];
}

// --- TifmxAttributedStringBuilder ---------------------------------------------------------------------

TifmxAttributedStringBuilder TifmxAttributedStringBuilder::Create(const String& aText) {
  TifmxAttributedStringBuilder builder;
  builder.FString = MakeInterfaced<TifmxAttributedString, TifmxAttributedString>(aText);
  return builder;
}

void TifmxAttributedStringBuilder::CheckOpen() const {
  if (!FString) throw EifmxAttributedStringBuilderException(u"Already built a string");
}

TifmxAttributedStringBuilder& TifmxAttributedStringBuilder::AddAttribute(const TifmxAttributedRange& aRange) {
  CheckOpen();
  FString->FAttributes.push_back(aRange);
  return *this;
}

TifmxAttributedStringBuilder& TifmxAttributedStringBuilder::AddAttribute(int aPos, int aLength, const fmx::TFont& aFont,
                                                                         fmx::TAlphaColor aColor) {
  fmx::TTextAttribute attribute;
  attribute.Font = aFont;
  attribute.Color = aColor;
  return AddAttribute(TifmxAttributedRange({aPos, aLength}, attribute));
}

IPtr<IifmxAttributedString> TifmxAttributedStringBuilder::Build() {
  CheckOpen();
  // The result takes its own reference before the builder drops its one, so the string is not
  // freed in between.
  IPtr<IifmxAttributedString> result(FString.get());
  FString = nullptr;
  return result;
}

// --- TifmxAttributedLabel --------------------------------------------------------------------------

TifmxAttributedLabel::TifmxAttributedLabel(TComponent* aOwner) : fmx::TLabel(aOwner) {
  SetPrefixStyle(fmx::TPrefixStyle::NoPrefix);
}

void TifmxAttributedLabel::SetAttributedText(const IPtr<IifmxAttributedString>& aValue) {
  // Stored before SetText, which compares the new text with the string held here and drops that
  // string on a difference.
  FAttributedText = aValue;
  // The texts then match, so the string is kept.
  SetText(aValue ? aValue->GetText() : String());
  // Two strings can have the same text and differ only in their ranges, so a repaint is asked for
  // whatever SetText did.
  Repaint();
}

void TifmxAttributedLabel::SetText(const String& Value) {
  fmx::TLabel::SetText(Value);
  if (FAttributedText && FAttributedText->GetText() != Value) FAttributedText = nullptr;
}

void TifmxAttributedLabel::DoGetUpdateRect(fmx::TRectF& rect) const {
  fmx::TLabel::DoGetUpdateRect(rect);
  // For example 1.6, 2.3, 10.2, 20 becomes 1, 2, 11, 20.
  rect = {std::trunc(rect.Left), std::trunc(rect.Top), std::ceil(rect.Right), std::ceil(rect.Bottom)};
}

void TifmxAttributedLabel::PaintChildren() {
  fmx::TText* text = FAttributedText ? TextObject() : nullptr;
  if (!text) {
    fmx::TLabel::PaintChildren();
    return;
  }
  fmx::TTextLayout& layout = text->Layout();
  BeginAttributedStringPaint(layout, FAttributedText);
  try {
    fmx::TLabel::PaintChildren();
  } catch (...) {
    // The ranges come off also when painting fails, because the layout belongs to the style's text
    // and outlives this call.
    EndAttributedStringPaint(layout);
    throw;
  }
  EndAttributedStringPaint(layout);
}

void TifmxAttributedLabel::BeginAttributedStringPaint(fmx::TTextLayout& aLayout, const IPtr<IifmxAttributedString>& s) {
  aLayout.BeginUpdate();
  try {
    // Ranges left on the layout would otherwise paint along with the new ones.
    aLayout.ClearAttributes();
    for (int i = 0; i < s->GetAttributeCount(); ++i) {
      const TifmxAttributedRange range = s->GetAttribute(i);
      aLayout.AddAttribute(range.Range, range.Attribute);
    }
  } catch (...) {
    aLayout.EndUpdate();
    throw;
  }
  aLayout.EndUpdate();
}

void TifmxAttributedLabel::EndAttributedStringPaint(fmx::TTextLayout& aLayout) { aLayout.ClearAttributes(); }
