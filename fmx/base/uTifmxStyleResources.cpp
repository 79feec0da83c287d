/*
 * Hands name and owner unchanged to TStyleResources, whose registry decides the result.
 */
#include "fmx/base/uTifmxStyleResources.h"

fmx::TFmxObject* LoadStyleResource(const String& ResourceName, TComponent* aOwner) {
  return fmx::TStyleResources::Load(ResourceName, aOwner);
}
