// The help card a help button opens: a title with a close button, a description, the version the
// feature came with, a highlighted "Featured" block and "Learn more" links that open in the
// browser, all from a control's hint data. It grows out of the hint bubble to its own place.
// Main thread only.
#pragma once

#include <functional>

#include "fmx/base/uTiHintData.h"
#include "fmx/base/uTifmxLinearLayout.h"
#include "platform/fmx/controls/FmxFrames.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"

class TifmxBoundsAdapter;
class TifmxButton;
class TifmxIcon;
class TifmxLabel;

class TifmxHelpFrame : public fmx::TFrame {
 public:
  // The design (300 × 384), then: no name (several cards may live at once), the link template
  // hidden, the HUD background with radii 8, and the two animations.
  explicit TifmxHelpFrame(TComponent* aOwner);
  void AfterConstruction() override;

  // The card's bounds run from aFrom to aTo (AnimDurationStandard, circular ease-out) while its
  // content fades in (AnimDurationMedium).
  void AnimateBounds(const fmx::TRectF& aFrom, const fmx::TRectF& aTo);

  // Shows the texts of Value's data in the current language (title and long description
  // preferred); a function that gives no data shows nothing.
  const TiHintDataFunc& HintData() const { return FHintData; }
  void SetHintData(const TiHintDataFunc& Value);

  std::function<void()> OnClose;

  // The parts of the design.
  fmx::TRectangle* rectBG = nullptr;
  TifmxLinearLayout* lytHelp = nullptr;
  fmx::TLayout* lytTitle = nullptr;
  TifmxLabel* lblTitle = nullptr;
  TifmxButton* btnClose = nullptr;
  TifmxLabel* lblDescription = nullptr;
  TifmxLinearLayout* lytIntroduced = nullptr;
  TifmxLabel* lblIntroduced = nullptr;
  TifmxLabel* lblIntroducedVersion = nullptr;
  TifmxLinearLayout* lytFeatured = nullptr;
  fmx::TRectangle* rectFeaturedBG = nullptr;
  fmx::TLayout* lytFeaturedHeader = nullptr;
  fmx::TRectangle* rectFeatured = nullptr;
  TifmxLabel* lblFeatured = nullptr;
  TifmxLabel* lblFeaturedDescription = nullptr;
  TifmxLinearLayout* lytLinks = nullptr;
  TifmxLabel* lblLinks = nullptr;
  TifmxButton* btnLink = nullptr;  // the template of the link buttons
  TifmxIcon* icoLink = nullptr;

  fmx::TRectAnimation* BoundsAnim() const { return FBoundsAnim; }
  fmx::TFloatAnimation* OpacityAnim() const { return FOpacityAnim; }

 protected:
  void DesignFrame() override;

 private:
  void btnCloseClick(TObject* Sender);
  // Opens the clicked button's TagString in the browser.
  void LinkClick(TObject* Sender);

  TifmxBoundsAdapter* FBoundsAdapter = nullptr;
  fmx::TRectAnimation* FBoundsAnim = nullptr;
  fmx::TFloatAnimation* FOpacityAnim = nullptr;
  TiHintDataFunc FHintData;
};
