// Hints drawn inside the window: every base form owns one TifmxHint, installed as the form's own
// hint, so the layer's hint calls (text, enable and disable as the mouse moves) reach it, and the
// base form drives it as well for help hints. Its visible part, TifmxHintControl, is a bubble in
// the form's overlay layer: it fades in 400 ms after a control is hovered, shows a title and a
// details line, cross-fades its content when the hovered control changes and slides from one
// target to the next. TifmxHintSettings holds the two global switches. Main thread only.
#pragma once

#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTifmxLinearLayout.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/forms/FmxHint.h"

class TifmxBoundsAdapter;
class TifmxHint;
class TifmxLabel;

// A control's hint: the title and the details.
struct TiHintTextPair {
  String Name;
  String Description;
  bool IsEmpty() const { return Name.empty() && Description.empty(); }
};

class TifmxHintSettings {
 public:
  // Made on first use; the unit's finalization frees it.
  static TifmxHintSettings& Shared();

  // Both on at creation; nothing in the system changes them (they are for the host).
  TiTracked<bool> EnableHelp;
  TiTracked<bool> EnableHints;

  // EnableHelp and EnableHints (tracked reads; EnableHints only when EnableHelp holds).
  bool ShowHelpButtons() const;

 private:
  TifmxHintSettings();
};

// A control whose hint another control stands for (the help button answers its target).
struct IiHasHintTarget : virtual IInterface {
  // nullptr for none.
  virtual fmx::TControl* GetHintTarget() = 0;
};
DECLARE_INTERFACE_GUID(IiHasHintTarget, "{5B0C37E2-91A4-4E55-8F0D-2C7A6E1B4D93}");

// A marker: such a control shows its help through its help button, not through a hover hint.
struct IiHasHelpButton : virtual IInterface {};
DECLARE_INTERFACE_GUID(IiHasHelpButton, "{C2E8A4F1-6D3B-4A7E-9B15-3F0E8D27C6A4}");

// The form's shared hint (the base form answers it).
struct IiHasSharedHint : virtual IInterface {
  // nullptr for none.
  virtual TifmxHint* GetSharedHint() = 0;
};
DECLARE_INTERFACE_GUID(IiHasSharedHint, "{8E4F1B6A-3C2D-47F9-A0B8-5D6E7C1F2A39}");

// One content of the bubble: a title and a details label stacked, or a custom control instead.
class TifmxHintControlContent : public TifmxLinearLayout {
 public:
  explicit TifmxHintControlContent(TComponent* aOwner);
  ~TifmxHintControlContent() override;

  // Frees a custom content and shows the labels (the details only when not empty); a content
  // wider than 288 gets labels wrapped at 272.
  void SetText(const String& aTitle, const String& aDetails);
  // Shows aCustom (owned from now on) instead of the labels; nothing when it is shown already.
  void SetCustom(fmx::TControl* aCustom);

  TifmxLabel* Title() const { return FTitle; }
  TifmxLabel* Details() const { return FDetails; }
  fmx::TControl* Custom() const { return FCustom.Get(); }

  // The widest content before the labels wrap, and the width they wrap at less the padding.
  static constexpr float MaxWidth = 288;

 private:
  void FreeCustom();

  TifmxLabel* FTitle;
  TifmxLabel* FDetails;
  TWeak<fmx::TControl> FCustom;
};

// The bubble: a rounded background with the shared popup shadow and two contents, the current
// one and the one fading out, each 16 units inside the bubble's bounds.
class TifmxHintControl : public fmx::TControl {
 public:
  explicit TifmxHintControl(TComponent* aOwner);
  ~TifmxHintControl() override;

  // Details equal to the title are dropped; the same texts again change nothing; else the
  // contents swap and cross-fade.
  void SetText(const String& aTitle, const String& aDetails);
  void SetCustom(fmx::TControl* aControl);
  // Fades the bubble in (true) or out (false); nothing while it is going there already, and no
  // showing while a popup form is open.
  void SetVisible(bool Value);
  // The bubble's size := the current content's, rounded up.
  void SizeToFit();
  // Places the bubble beside aTarget (form client units): at once while hidden, else sliding.
  void PlaceBeside(const fmx::TRectF& aTarget);
  // The content's rectangle for aHintSize beside aTarget in a form of aFormSize: centred below the
  // target, above it when it does not fit below, else (taller than the room on either side)
  // inside the form; horizontally kept 4 units inside the form, or flush with a target that
  // lies within 24 units of the form's edge.
  static fmx::TRectF CalculateHintRect(const fmx::TRectF& aTarget, const fmx::TSizeF& aHintSize,
                                       const fmx::TSizeF& aFormSize);
  // The same inside aArea, a rectangle anywhere in aTarget's coordinates (a work area).
  static fmx::TRectF CalculateHintRect(const fmx::TRectF& aTarget, const fmx::TSizeF& aHintSize,
                                       const fmx::TRectF& aArea);
  // The appearance's AnimDurationSmall.
  static float HintAnimationDuration();

  TifmxHintControlContent* ContentCurrent() const { return FContentCurrent; }
  TifmxHintControlContent* ContentPrevious() const { return FContentPrevious; }
  fmx::TRectangle* Background() const { return FBackground; }
  fmx::TFloatAnimation* HintOpacityAnim() const { return FHintOpacityAnim; }
  fmx::TRectAnimation* BoundsAnim() const { return FBoundsAnim; }
  // The last target, form client units.
  const fmx::TRectF& TargetRect() const { return FTargetRect; }

 private:
  void CrossFadeContents();

  fmx::TRectangle* FBackground;
  TifmxHintControlContent* FContentPrevious;
  TifmxHintControlContent* FContentCurrent;
  fmx::TFloatAnimation* FHintOpacityAnim;
  fmx::TFloatAnimation* FContentPreviousAnim;
  fmx::TFloatAnimation* FContentCurrentAnim;
  TifmxBoundsAdapter* FBoundsAdapter;
  fmx::TRectAnimation* FBoundsAnim;
  fmx::TRectF FTargetRect;
  IPtr<IiAutorunToken> FColorAutorun;
};

class TifmxHint : public fmx::THint {
 public:
  // The virtual constructor: the bubble (no owner) and the delay timer (400 ms, off).
  explicit TifmxHint(fmx::IPlatformWindow* aHandle);
  // The bubble leaves its parent and goes, unless its parent freed it first.
  ~TifmxHint() override;

  // A hint for aRoot with its bubble in aParent (the base form's overlay layer).
  static TifmxHint* CreateForForm(fmx::TRoot* aRoot, fmx::TControl* aParent);

  // True from hidden: shown after the delay, unless disabled before. False: the delay stops and
  // the bubble fades out. True while it is (partly) visible: shown again at once.
  void SetEnabled(bool Value) override;
  // The hovered control's hint text: the bubble shows the pair of the control it stands for,
  // beside that control.
  void SetHint(const String& aString) override;
  // Nothing: the bubble places itself.
  void SetPosition(float X, float Y) override;
  // For help hints: the control's pair beside it; nothing for the control shown last.
  void SetHovered(fmx::IControl* aControl);
  // aContent instead of the texts, beside aControl's hint target.
  void ShowCustom(fmx::IControl* aControl, fmx::IControl* aContent);
  // Keeps the bubble above its siblings (the base form's focus indicator).
  void BringToFront();
  // From form client units into the bubble parent's.
  fmx::TRectF GetAbsToLocalRect(const fmx::TRectF& aTarget) const;

  // The pair of the control's hint target is not empty.
  static bool HasHint(fmx::IControl* aControl);
  // Whether hovering the control shows a help hint: its own hint text; else none for a control
  // with a help button; else HasHint.
  static bool ShouldShowHelpHint(fmx::IControl* aControl);

  // The current content's rectangle, screen units.
  fmx::TRectF BoundsRect() const;
  // The last target, screen units.
  fmx::TRectF TargetRect() const;
  TifmxHintControl* HintControl() const { return FControl.Get(); }
  fmx::TTimer* DelayTimer() const { return FDelayTimer; }

  static constexpr unsigned DelayMs = 400;

 private:
  void DoDelayTimer(TObject* Sender);

  TWeak<fmx::TRoot> FRoot;
  // Owned; weak because a parent frees its children, and the bubble's may go first.
  TWeak<TifmxHintControl> FControl;
  // Weak: a new control at a freed one's address is another control.
  TWeak<fmx::TFmxObject> FLastHovered;
  fmx::TTimer* FDelayTimer;
};

// The control behind the interface, or the control it stands for (IiHasHintTarget).
fmx::TControl* ResolveHintTarget(fmx::IControl* aControl);
// The control's hint text split at the first "|" (without one, both halves are the whole text);
// when that is empty, the provider's help texts for the current language (title, short
// description). Empty without any of them.
TiHintTextPair GetHintTextPair(fmx::TControl* aControl);

// Frees the shared settings.
void uTifmxHint_Finalize();
