#include "platform/fmx/core/FmxStyles.h"

#include "platform/fmx/core/FmxRoot.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

// --- TStyleFactoryList -----------------------------------------------------------------------

int TStyleFactoryList::IndexOf(const String& name) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (SameText(fItems[i].first, name)) return int(i);
  return -1;
}

void TStyleFactoryList::Add(const String& name, TStyleFactory factory) {
  int i = IndexOf(name);
  if (i >= 0)
    fItems[size_t(i)] = {name, std::move(factory)};
  else
    fItems.emplace_back(name, std::move(factory));
}

bool TStyleFactoryList::Remove(const String& name) {
  int i = IndexOf(name);
  if (i < 0) return false;
  fItems.erase(fItems.begin() + i);
  return true;
}

TFmxObject* TStyleFactoryList::Build(const String& name, TComponent* owner) const {
  int i = IndexOf(name);
  if (i < 0 || !fItems[size_t(i)].second) return nullptr;
  // A copy, so a factory that registers or unregisters styles cannot pull itself away mid-call.
  TStyleFactory factory = fItems[size_t(i)].second;
  const String registeredName = fItems[size_t(i)].first;
  TFmxObject* style = factory(owner);
  // The tree carries the name it was found under, as the platform's style objects do, so that
  // its root tells itself apart from the controls it dresses.
  if (style && style->StyleName().empty()) style->SetStyleName(registeredName);
  return style;
}

// --- Program-wide registries -----------------------------------------------------------------

namespace {
TStyleFactoryList& ResourceList() {
  static TStyleFactoryList list;
  return list;
}
TStyleFactoryList& DefaultList() {
  static TStyleFactoryList list;
  return list;
}
}  // namespace

void TStyleResources::Register(const String& name, TStyleFactory factory) { ResourceList().Add(name, std::move(factory)); }
void TStyleResources::Unregister(const String& name) { ResourceList().Remove(name); }
bool TStyleResources::Contains(const String& name) { return ResourceList().Contains(name); }
TFmxObject* TStyleResources::Load(const String& name, TComponent* owner) { return ResourceList().Build(name, owner); }

void TDefaultStyles::Register(const String& lookupName, TStyleFactory factory) {
  DefaultList().Add(lookupName, std::move(factory));
}
void TDefaultStyles::Unregister(const String& lookupName) { DefaultList().Remove(lookupName); }
bool TDefaultStyles::Contains(const String& lookupName) { return DefaultList().Contains(lookupName); }
TFmxObject* TDefaultStyles::Find(const String& lookupName, TComponent* owner) {
  return DefaultList().Build(lookupName, owner);
}

const TStyleDescription* GetStyleDescriptionForControl(const TControl* control) {
  const TStyleBook* book = control && control->Root() ? control->Root()->StyleBook() : nullptr;
  return book ? book->StyleDescription() : nullptr;
}

// --- TStyledControl --------------------------------------------------------------------------

namespace {
// Style parts are not stored with the form and not selectable at design time.
void MarkAsStylePart(TFmxObject* object) {
  object->SetStored(false);
  object->SetLocked(true);
  for (TFmxObject* child : object->Children()) MarkAsStylePart(child);
}

void MarkStylesNeeded(TFmxObject* object) {
  if (auto* styled = dynamic_cast<TStyledControl*>(object)) styled->NeedStyleLookup();
  for (TFmxObject* child : object->Children()) MarkStylesNeeded(child);
}
}  // namespace

TStyledControl::TStyledControl(TComponent* owner) : TControl(owner) {}

void TStyledControl::SetStyleLookup(const String& lookup) {
  if (fStyleLookup == lookup) return;
  fStyleLookup = lookup;
  ReleaseStyle();
  fNeedStyleLookup = true;
  Repaint();
}

String TStyledControl::DefaultStyleLookupName() const {
  String name = ClassName();
  if (!name.empty() && (name[0] == u'T' || name[0] == u't')) name.erase(0, 1);
  return LowerCase(name) + u"style";
}

TControl* TStyledControl::ResourceControl() const { return dynamic_cast<TControl*>(fResourceLink.Get()); }

TFmxObject* TStyledControl::FindStyleFor(const String& name) const {
  if (TRoot* root = Root())
    if (TStyleBook* book = root->StyleBook())
      if (TFmxObject* style = book->Find(name, nullptr)) return style;
  return TDefaultStyles::Find(name, nullptr);
}

TFmxObject* TStyledControl::GetStyleObject() {
  if (!fStyleLookup.empty())
    if (TFmxObject* style = FindStyleFor(fStyleLookup)) return style;
  const String defaultName = DefaultStyleLookupName();
  if (TFmxObject* style = FindStyleFor(defaultName)) return style;
  const String fallback = ParentClassStyleLookupName();
  if (fallback.empty() || SameText(fallback, defaultName)) return nullptr;
  return FindStyleFor(fallback);
}

void TStyledControl::FreeAppliedStyle() {
  TFmxObject* style = fResourceLink.Get();
  fResourceLink.Reset();
  if (style) style->Free();
}

void TStyledControl::FreeStyle() { FreeAppliedStyle(); }

void TStyledControl::ReleaseStyle() {
  // Removing the style root realigns this control; that realign must not build the next style
  // while the old one is still being let go.
  const TValueScope<bool> applying(fApplyingStyle, true);
  if (fResourceLink) FreeStyle();
  FreeAppliedStyle();  // in case an override of FreeStyle left the tree in place
}

void TStyledControl::ApplyStyleLookup() {
  if (!fNeedStyleLookup || fApplyingStyle || ComponentState().Contains(csDestroying)) return;
  // Cleared first: a factory that raises is not asked again at every frame.
  fNeedStyleLookup = false;
  ReleaseStyle();
  {
    const TValueScope<bool> applying(fApplyingStyle, true);
    if (TFmxObject* style = GetStyleObject()) {
      try {
        MarkAsStylePart(style);
        if (auto* control = dynamic_cast<TControl*>(style)) control->SetAlign(TAlignLayout::Contents);
        InsertObject(0, style);
      } catch (...) {
        style->Free();
        throw;
      }
      fResourceLink = style;
      ApplyStyle();
      ApplyTriggerStates(this);
      if (OnApplyStyleLookup) OnApplyStyleLookup(this);
    }
  }
  Realign();
  Repaint();
}

TFmxObject* TStyledControl::FindStyleResource(const String& styleName) {
  ApplyStyleLookup();
  TFmxObject* style = fResourceLink.Get();
  return style ? style->FindStyleResource(styleName) : nullptr;
}

void TStyledControl::StartTriggerAnimation(TFmxObject* instance, const String& trigger) {
  if (!Root() || LookDueNow()) ApplyStyleLookup();
  TControl::StartTriggerAnimation(instance, trigger);
}

void TStyledControl::PrepareForPaint() {
  ApplyStyleLookup();
  TControl::PrepareForPaint();
}

bool TStyledControl::LookDueNow() const {
  // Only inside a root: a control realigns as soon as it gets its default size, long before it
  // reaches the form whose style book decides its look. Nor while a form is being built: its
  // visible controls get their looks when it is done.
  return Root() && !Root()->LooksDeferred() && ParentedVisible();
}

void TStyledControl::DoRealign() {
  if (LookDueNow()) ApplyStyleLookup();
  TControl::DoRealign();
}

void TStyledControl::DoRootChanged() {
  TControl::DoRootChanged();
  // The new root may have another style book.
  NeedStyleLookup();
}

void TStyledControl::DoRemoveObject(TFmxObject* object) {
  // A style root taken away (or freed) by someone else is no longer this control's style.
  if (object && object == fResourceLink.Get()) fResourceLink.Reset();
  TControl::DoRemoveObject(object);
}

// --- The root's style book ---------------------------------------------------------------------

TStyleBook* TRoot::StyleBook() const { return dynamic_cast<TStyleBook*>(fStyleBook.Get()); }

void TRoot::SetStyleBook(TStyleBook* book) {
  if (fStyleBook.Get() == book) return;
  fStyleBook = book;
  MarkStylesNeeded(this);
  InvalidateAll();
}

// --- Style objects ---------------------------------------------------------------------------

TBrushObject::TBrushObject(TComponent* owner) : TFmxObject(owner) {
  fBrush.OnChanged = [this](TObject*) {
    if (OnChanged) OnChanged(this);
  };
}

TPropertyAccess<TAlphaColor> TBrushObject::ColorProperty(const String& path) {
  if (SameText(path, u"Brush.Color"))
    return {[this] { return fBrush.Color(); }, [this](const TAlphaColor& c) { fBrush.SetColor(c); }};
  return TFmxObject::ColorProperty(path);
}

TFontObject::TFontObject(TComponent* owner) : TFmxObject(owner) {
  fFont.OnChanged = [this](TObject*) {
    if (OnChanged) OnChanged(this);
  };
}

TPropertyAccess<float> TFontObject::FloatProperty(const String& path) {
  if (SameText(path, u"Font.Size"))
    return {[this] { return fFont.Size(); }, [this](const float& s) { fFont.SetSize(s); }};
  return TFmxObject::FloatProperty(path);
}

void TColorObject::SetColor(TAlphaColor color) {
  if (fColor == color) return;
  fColor = color;
  if (OnChanged) OnChanged(this);
}

TPropertyAccess<TAlphaColor> TColorObject::ColorProperty(const String& path) {
  if (SameText(path, u"Color"))
    return {[this] { return fColor; }, [this](const TAlphaColor& c) { SetColor(c); }};
  return TFmxObject::ColorProperty(path);
}

void ResolveStyledTextSettings(TTextSettings& resulting, const TTextSettings& own, TStyledSettings styled,
                               const TFontObject* font, const TBrushObject* foreground) {
  resulting.Assign(own);
  if (font) {
    TFont f = own.Font();
    if (styled.Contains(TStyledSetting::Family)) f.SetFamily(font->Font().Family());
    if (styled.Contains(TStyledSetting::Size)) f.SetSize(font->Font().Size());
    if (styled.Contains(TStyledSetting::Style)) f.SetStyle(font->Font().Style());
    resulting.SetFont(f);
  }
  if (foreground && styled.Contains(TStyledSetting::FontColor)) resulting.SetFontColor(foreground->Brush().Color());
}

}  // namespace fmx
