/*
 * Packs keys and modifiers into shortcut words, converts those words to menu text and back, and
 * keeps a registry of services looked up by interface identifier. Both directions of the text
 * conversion go through the same key naming and modifier table, so they agree on spelling. The
 * clipboard service holds no text and forwards to whichever platform is installed at the time of
 * the call. The shared registry is built on first use with the menu and clipboard services, and
 * typed lookups can add further services to it later.
 */
#include "platform/fmx/core/FmxPlatformServices.h"

#include <algorithm>
#include <utility>

#include "platform/fmx/core/FmxPlatform.h"

namespace fmx {

TShortCut ShortCut(Word key, TShiftState shift) {
  // Only the low byte of the key is kept, so a larger code cannot spill into the modifier bits.
  TShortCut s = TShortCut(key & 0xFF);
  if (shift.Contains(ssShift)) s |= scShift;
  if (shift.Contains(ssCtrl)) s |= scCtrl;
  if (shift.Contains(ssAlt)) s |= scAlt;
  if (shift.Contains(ssCommand)) s |= scCommand;
  return s;
}

namespace {

// The names the platform's menus give keys that have no character of their own.
struct TKeyName {
  Word Key;
  const char16_t* Name;
};
constexpr TKeyName kKeyNames[] = {
    {vk::Back, u"BkSp"},    {vk::Tab, u"Tab"},       {vk::Return, u"Enter"},   {vk::Escape, u"Esc"},
    {vk::Space, u"Space"},  {vk::Prior, u"PgUp"},    {vk::Next, u"PgDn"},      {vk::End, u"End"},
    {vk::Home, u"Home"},    {vk::Left, u"Left"},     {vk::Up, u"Up"},          {vk::Right, u"Right"},
    {vk::Down, u"Down"},    {vk::Insert, u"Ins"},    {vk::Delete, u"Del"},     {vk::Multiply, u"Num *"},
    {vk::Add, u"Num +"},    {vk::Subtract, u"Num -"}, {vk::Decimal, u"Num ."}, {vk::Divide, u"Num /"},
    {vk::OemSemicolon, u";"}, {vk::OemPlus, u"="},   {vk::OemComma, u","},     {vk::OemMinus, u"-"},
    {vk::OemPeriod, u"."},  {vk::OemSlash, u"/"},    {vk::Tilde, u"`"},        {vk::OemOpenBracket, u"["},
    {vk::OemBackslash, u"\\"}, {vk::OemCloseBracket, u"]"}, {vk::OemQuote, u"'"},
};

// Letters and digits are their own character codes, so they need no table entry. An empty result
// means the key has no name, which both conversions rely on.
String KeyName(Word key) {
  if ((key >= vk::A && key <= vk::Z) || (key >= vk::Key0 && key <= vk::Key9)) return String(1, Char(key));
  if (key >= vk::Numpad0 && key <= vk::Numpad9) return u"Num " + String(1, Char(u'0' + (key - vk::Numpad0)));
  if (key >= vk::F1 && key <= vk::F1 + 23) return u"F" + IntToStr(key - vk::F1 + 1);
  for (const TKeyName& k : kKeyNames)
    if (k.Key == key) return k.Name;
  return {};
}

// The order here is the order of the prefixes in the text: 0x6041 reads "Shift+Ctrl+A".
constexpr struct {
  TShortCut Bit;
  const char16_t* Prefix;
} kModifiers[] = {{scShift, u"Shift+"}, {scCtrl, u"Ctrl+"}, {scAlt, u"Alt+"}, {scCommand, u"Cmd+"}};

class TMenuService : public TInterfacedObject, public IFMXMenuService {
 public:
  String ShortCutToText(TShortCut shortCut) override {
    const String name = KeyName(Word(shortCut & 0xFF));
    if (name.empty()) return {};
    String text;
    for (const auto& m : kModifiers)
      if (shortCut & m.Bit) text += m.Prefix;
    return text + name;
  }

  TShortCut TextToShortCut(const String& text) override {
    String rest = text;
    TShortCut bits = 0;
    // Passes repeat until none strips a prefix, so modifiers may come in any order: "Ctrl+Shift+A"
    // loses "Ctrl+" in the first pass and "Shift+" in the second, giving 0x6041.
    for (bool found = true; found;) {
      found = false;
      for (const auto& m : kModifiers) {
        const String prefix = m.Prefix;
        // The strict comparison leaves at least one character for the key name.
        if (rest.size() > prefix.size() && SameText(rest.substr(0, prefix.size()), prefix)) {
          bits |= m.Bit;
          rest.erase(0, prefix.size());
          found = true;
        }
      }
    }
    // Names are matched by generating each key's name in turn; the lowest matching code wins.
    for (int key = 1; key < 256; ++key) {
      const String name = KeyName(Word(key));
      if (!name.empty() && SameText(name, rest)) return TShortCut(bits | key);
    }
    return 0;
  }
};

class TClipboardService : public TInterfacedObject, public IFMXClipboardService {
 public:
  bool HasText() override { return Platform().HasClipboardText(); }
  String GetText() override { return Platform().ClipboardText(); }
  void SetText(const String& text) override { Platform().SetClipboardText(text); }
};

}  // namespace

TPlatformServices& TPlatformServices::Current() {
  static TPlatformServices* services = [] {
    auto* s = new TPlatformServices;  // lives as long as the process: services outlive forms
    s->fTakesLayerServices = true;
    s->AddPlatformService(GetGUID<IFMXMenuService>(), IPtr<IInterface>(static_cast<IFMXMenuService*>(new TMenuService)));
    s->AddPlatformService(GetGUID<IFMXClipboardService>(),
                          IPtr<IInterface>(static_cast<IFMXClipboardService*>(new TClipboardService)));
    return s;
  }();
  return *services;
}

void TPlatformServices::AddPlatformService(const TGUID& iid, const IPtr<IInterface>& service) {
  RemovePlatformService(iid);
  // The old entry is already gone, so a null service just unregisters the interface.
  if (service) fServices.push_back({iid, service});
}

void TPlatformServices::RemovePlatformService(const TGUID& iid) {
  // A service removed or replaced is not taken in later: the caller's word stands.
  FirstHeardOf(iid);
  std::erase_if(fServices, [&](const TEntry& e) { return e.Iid == iid; });
}

bool TPlatformServices::SupportsPlatformService(const TGUID& iid) const { return Find(iid) != nullptr; }

// The pointer refers into the vector and holds only until the registry next changes.
const IPtr<IInterface>* TPlatformServices::Find(const TGUID& iid) const {
  for (const TEntry& e : fServices)
    if (e.Iid == iid) return &e.Service;
  return nullptr;
}

const IPtr<IInterface>* TPlatformServices::Find(const TGUID& iid, TServiceFactory layerService) const {
  // The flag is tested first, so other registries record nothing here. A factory that returns null
  // is not asked again, since the identifier now counts as heard of.
  if (fTakesLayerServices && FirstHeardOf(iid))
    if (IPtr<IInterface> service = layerService()) fServices.push_back({iid, service});
  return Find(iid);
}

bool TPlatformServices::FirstHeardOf(const TGUID& iid) const {
  if (std::find(fHeardOf.begin(), fHeardOf.end(), iid) != fHeardOf.end()) return false;
  fHeardOf.push_back(iid);
  return true;
}

}  // namespace fmx
