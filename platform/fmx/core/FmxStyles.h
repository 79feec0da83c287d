// Styles: a style is a registered factory that builds a fresh style tree each time it is asked
// for (nothing is cloned, no text form is parsed). Factories live in three places, looked up by
// name ignoring case: style resources compiled into the program (TStyleResources), a form's style
// book (TStyleBook) and the platform's default look (TDefaultStyles). A styled control builds its
// style lazily, puts the tree in as its first child and takes its parts from it (ApplyStyle); the
// style objects (TBrushObject, TFontObject, TColorObject) carry colours and fonts for it to read.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxObject.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxTextSettings.h"

namespace fmx {

// Builds a fresh style tree owned by `owner` (which may be nullptr: the tree then lives as long as
// its parent keeps it).
using TStyleFactory = std::function<TFmxObject*(TComponent* owner)>;

// A list of named factories; names compare ignoring case and a name added again replaces the
// factory it had.
class TStyleFactoryList {
 public:
  void Add(const String& name, TStyleFactory factory);
  // Whether the name was there.
  bool Remove(const String& name);
  bool Contains(const String& name) const { return IndexOf(name) >= 0; }
  // A fresh tree from the factory, or nullptr for an unknown name or an empty factory; a root
  // the factory left unnamed takes the name it is registered under as its StyleName. What the
  // factory raises propagates.
  TFmxObject* Build(const String& name, TComponent* owner) const;
  int Count() const { return int(fItems.size()); }
  const String& Name(int index) const { return fItems[size_t(index)].first; }
  void Clear() { fItems.clear(); }

 private:
  int IndexOf(const String& name) const;
  std::vector<std::pair<String, TStyleFactory>> fItems;
};

// The styles compiled into the program, loaded by name ("TIFMXBUTTONSTYLE").
class TStyleResources {
 public:
  static void Register(const String& name, TStyleFactory factory);
  static void Unregister(const String& name);
  static bool Contains(const String& name);
  // A fresh tree, or nullptr when no resource has the name.
  static TFmxObject* Load(const String& name, TComponent* owner);
};

// The platform's default look by lookup name ("buttonstyle", "labelstyle").
class TDefaultStyles {
 public:
  static void Register(const String& lookupName, TStyleFactory factory);
  static void Unregister(const String& lookupName);
  static bool Contains(const String& lookupName);
  static TFmxObject* Find(const String& lookupName, TComponent* owner);
};

// What a style says about itself. The platform target names the platforms the style was made
// for, each in brackets ("[MSWINDOWS][METROPOLISUI]"); code may look for one to adapt to the look.
struct TStyleDescription {
  String Title;
  String PlatformTarget;
};

// A form's own styles; the root's StyleBook is searched before the default styles.
class TStyleBook : public TFmxObject {
 public:
  explicit TStyleBook(TComponent* owner) : TFmxObject(owner) {}

  // nullptr while the book has no description (the default styles have none either).
  const TStyleDescription* StyleDescription() const { return fDescription ? &*fDescription : nullptr; }
  void SetStyleDescription(const TStyleDescription& description) { fDescription = description; }

  void Add(const String& name, TStyleFactory factory) { fStyles.Add(name, std::move(factory)); }
  void Remove(const String& name) { fStyles.Remove(name); }
  bool Contains(const String& name) const { return fStyles.Contains(name); }
  int Count() const { return fStyles.Count(); }
  // A fresh tree, or nullptr when the book has no style of that name.
  TFmxObject* Find(const String& name, TComponent* owner) const { return fStyles.Build(name, owner); }

 private:
  TStyleFactoryList fStyles;
  std::optional<TStyleDescription> fDescription;
};

// The description of the style the control is drawn with: its root's style book's; nullptr
// without a root, a style book or a description.
const TStyleDescription* GetStyleDescriptionForControl(const TControl* control);

class TStyledControl : public TControl {
 public:
  explicit TStyledControl(TComponent* owner);

  // The name of the style to use instead of the default one. A change frees the applied style
  // at once and builds the new one lazily. Compared exactly (a change of case restyles too);
  // the lookup itself ignores case.
  const String& StyleLookup() const { return fStyleLookup; }
  void SetStyleLookup(const String& lookup);
  // The lookup name of this class's default look: the class name without its leading "T",
  // lower case, plus "style" (TButton: "buttonstyle").
  virtual String DefaultStyleLookupName() const;

  // Marks the style as to be built again at the next occasion (paint, a realign inside a root, a
  // style resource asked for, a trigger, or ApplyStyleLookup).
  void NeedStyleLookup() { fNeedStyleLookup = true; }
  bool IsNeedStyleLookup() const { return fNeedStyleLookup; }
  // Builds the style now when it is needed: the old tree is freed (FreeStyle), GetStyleObject
  // builds the new one, which becomes the first child (not stored, locked; a control root
  // aligns as Contents), ApplyStyle takes the parts, the current trigger states are applied to
  // the new tree without animating, OnApplyStyleLookup runs, then the control realigns and
  // repaints. When no style is found the control stays unstyled and ApplyStyle is not called.
  // A factory that raises leaves the control unstyled (not retried until the lookup is needed
  // again) and the exception propagates.
  void ApplyStyleLookup();

  // The applied style's root, nullptr while unstyled.
  TFmxObject* ResourceLink() const { return fResourceLink.Get(); }
  TControl* ResourceControl() const;

  // Applies the style first, then searches the style tree only (below its root).
  using TFmxObject::FindStyleResource;
  TFmxObject* FindStyleResource(const String& styleName) override;
  // Applies the style first when it is due (LookDueNow), so the trigger reaches the current tree.
  void StartTriggerAnimation(TFmxObject* instance, const String& trigger) override;

  TNotifyEvent OnApplyStyleLookup;

 protected:
  // A fresh style tree: for StyleLookup (when set), else for DefaultStyleLookupName, then for
  // ParentClassStyleLookupName, each from the root's StyleBook then the default styles.
  // nullptr when nothing has a style.
  virtual TFmxObject* GetStyleObject();
  // The default style of the layer class a descendant derives from ("labelstyle" for TLabel
  // and every class derived from it): tried when neither StyleLookup nor DefaultStyleLookupName
  // finds a style, as the platform falls back to its parent class's style. Empty: no fallback.
  virtual String ParentClassStyleLookupName() const { return {}; }
  // A fresh style tree for `name` from the root's StyleBook, else the default styles; nullptr
  // when neither has one.
  TFmxObject* FindStyleFor(const String& name) const;
  // Takes the parts of the freshly applied style (ResourceLink is set).
  virtual void ApplyStyle() {}
  // Drops the references to the parts; the base frees the style tree. Called only while a
  // style is applied.
  virtual void FreeStyle();

  void PrepareForPaint() override;
  // Whether a realign or a trigger builds the look now: inside a root that does not defer
  // looks, and only while the control shows (a hidden one gets its look, with its trigger
  // states, when it is painted or asked for a part).
  bool LookDueNow() const;
  // Applies the style first when LookDueNow.
  void DoRealign() override;
  // A control moved to another root looks its style up again (lazily).
  void DoRootChanged() override;
  void DoRemoveObject(TFmxObject* object) override;

 private:
  void FreeAppliedStyle();
  // FreeStyle when a style is applied, without letting the realign it causes build a new one.
  void ReleaseStyle();

  String fStyleLookup;
  TWeak<TFmxObject> fResourceLink;
  bool fNeedStyleLookup = true;
  bool fApplyingStyle = false;
};

// --- Style objects ---------------------------------------------------------------------------
// Each raises OnChanged (sender: the object) when its value changes.

class TBrushObject : public TFmxObject {
 public:
  explicit TBrushObject(TComponent* owner);
  TBrush& Brush() { return fBrush; }
  const TBrush& Brush() const { return fBrush; }
  // "Brush.Color", else TFmxObject's.
  TPropertyAccess<TAlphaColor> ColorProperty(const String& path) override;
  TNotifyEvent OnChanged;

 private:
  TBrush fBrush;
};

class TFontObject : public TFmxObject {
 public:
  explicit TFontObject(TComponent* owner);
  TFont& Font() { return fFont; }
  const TFont& Font() const { return fFont; }
  // "Font.Size", else TFmxObject's.
  TPropertyAccess<float> FloatProperty(const String& path) override;
  TNotifyEvent OnChanged;

 private:
  TFont fFont;
};

// A text control's settings as drawn: its own, with the style's "font" (family, size, style) and
// "foreground" colour where `styled` leaves those to the style; either object may be missing.
void ResolveStyledTextSettings(TTextSettings& resulting, const TTextSettings& own, TStyledSettings styled,
                               const TFontObject* font, const TBrushObject* foreground);

class TColorObject : public TFmxObject {
 public:
  explicit TColorObject(TComponent* owner) : TFmxObject(owner) {}
  TAlphaColor Color() const { return fColor; }
  void SetColor(TAlphaColor color);
  // "Color", else TFmxObject's.
  TPropertyAccess<TAlphaColor> ColorProperty(const String& path) override;
  TNotifyEvent OnChanged;

 private:
  TAlphaColor fColor = 0xFFFFFFFFu;
};

}  // namespace fmx
