/*
 * Duplicates a help link text by text into a new object.
 */
#include "fmx/base/uTiHintData.h"

TiHintLink* TiHintLink::Clone() const {
  auto* link = Create<TiHintLink>();
  link->Title = Title;
  link->URL = URL;
  return link;
}
