// A container that stacks its children one after another, top to bottom or left to right, with
// a gap between them, stretches them across, can size itself to its content in either direction
// and can give children that know their size (IifmxSizable) the size they ask for.
#pragma once

#include <cstdint>

#include "fmx/base/uTifmxLayoutUtils.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysRtti.h"

enum class TiDirection : std::uint8_t { Vertical, Horizontal };

class TifmxLinearLayout : public fmx::TControl {
 public:
  using TiDirections = fmx::TSet<TiDirection, std::uint8_t>;

  explicit TifmxLinearLayout(TComponent* aOwner);
  // Publishes Direction, Gap and AutoSizeChildren (AutoSize is a set, which the registry does
  // not carry).
  static const TPublishedClass& PublishedClass();

  // The space between consecutive stacked children (0).
  float Gap() const { return FGap; }
  void SetGap(float aValue);
  // The directions in which the layout takes the size of its content ([]).
  TiDirections AutoSize() const { return FAutoSize; }
  void SetAutoSize(TiDirections aValue);
  // The direction children are stacked in (Vertical).
  TiDirection Direction() const { return FDirection; }
  void SetDirection(TiDirection aValue);
  // Whether stacked children that answer IifmxSizable get the size they ask for (false).
  bool AutoSizeChildren() const { return FAutoSizeChildren; }
  void SetAutoSizeChildren(bool aValue);

 protected:
  // Stacks the children. Skipped are controls that are not visible, Contents children (which
  // fill the layout afterwards) and, without auto-size along the stacking direction, Client
  // children, which then fill what is left below the stack (several overlap). When the layout
  // sized itself, its parent realigns, so that enclosing layouts follow.
  void DoRealign() override;

 private:
  float FGap = 0;
  TiDirections FAutoSize;
  TiDirection FDirection = TiDirection::Vertical;
  bool FAutoSizeChildren = false;
};
