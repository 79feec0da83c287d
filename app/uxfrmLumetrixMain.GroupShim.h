// TEMPORARY until the multi-control's prompt and read-only state land.
#pragma once
#include "fmx/base/uTifmxMultiControl.h"
// The test depends on G, so the branch not taken is dropped uncompiled: a group without
// SetTextPrompt still builds, and its hint carries the prompt.
template <class G = TifmxMultiControl>
void SetGroupPrompt(G* aGroup, const String& aPrompt) {
  if constexpr (requires { aGroup->SetTextPrompt(aPrompt); }) aGroup->SetTextPrompt(aPrompt);
  else aGroup->SetHint(aPrompt);
}
template <class G = TifmxMultiControl>
String GroupPrompt(G* aGroup) {
  if constexpr (requires { aGroup->TextPrompt(); }) return aGroup->TextPrompt();
  else return aGroup->Hint();
}
template <class G = TifmxMultiControl>
void SetGroupReadOnly(G* aGroup, bool aValue) {
  // Without a SetReadOnly in G the body is empty and the call changes nothing.
  if constexpr (requires { aGroup->SetReadOnly(aValue); }) aGroup->SetReadOnly(aValue);
}
