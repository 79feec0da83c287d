/*
 * Forwards form mouse events and hint requests to the provider held in FormServices, testing the
 * pointer at each call, so a provider may come or go between calls. The text functions do not use
 * the provider: GetHintTextSimple finds one language's entry in the hint data, and ChooseText then
 * settles title and description independently of each other.
 */
#include "fmx/base/uTifmxFormServices.h"

IPtr<IifmxFormServices> FormServices;

bool FormServicesMouseDown(fmx::TCommonCustomForm* aForm, fmx::TMouseButton aButton, fmx::TShiftState aShift, float X,
                           float Y) {
  return FormServices && FormServices->FormMouseDown(aForm, aButton, aShift, X, Y);
}

bool FormServicesMouseUp(fmx::TCommonCustomForm* aForm, fmx::TMouseButton aButton, fmx::TShiftState aShift, float X,
                         float Y) {
  return FormServices && FormServices->FormMouseUp(aForm, aButton, aShift, X, Y);
}

TiHintDataFunc FormServicesHintData(fmx::TControl* aControl) {
  return FormServices ? FormServices->GetHintData(aControl) : TiHintDataFunc();
}

String CurrentLanguage() { return u"en-CA"; }

String ChooseText(const String& aPrimary, const String& aAlternative, bool aPreferAlternative) {
  // An empty alternative never replaces the primary, even when preferred: ("Save", "", true) gives
  // "Save", while ("", "Save file", false) gives "Save file".
  return !aAlternative.empty() && (aPreferAlternative || aPrimary.empty()) ? aAlternative : aPrimary;
}

TiHintTextSimple GetHintTextSimple(const TiHintData* aData, const String& aLanguage, bool aPreferTitle,
                                   bool aPreferLongDescription) {
  TiHintTextSimple result;
  // A hint-data function may return no data, and a provider may map a language to nothing.
  if (!aData) return result;
  auto find = [aData](const String& aTag) -> const TiHintText* {
    const auto it = aData->Texts.find(aTag);
    // An entry with a null pointer counts as missing, so the language fallback applies to it too.
    return it == aData->Texts.end() ? nullptr : it->second.get();
  };
  const TiHintText* text = find(aLanguage);
  if (!text) text = find(u"en-CA");
  if (!text) return result;
  result.Name = ChooseText(text->Name, text->Title, aPreferTitle);
  result.Description = ChooseText(text->Description, text->LongDescription, aPreferLongDescription);
  result.Featured = text->Featured;
  // Points into the entry owned by aData, so the result's Links must not be used after that data
  // is gone.
  result.Links = &text->Links;
  return result;
}

void uTifmxFormServices_Finalize() { FormServices = nullptr; }
