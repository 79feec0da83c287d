// The registry of platform services: optional services the framework asks for by interface
// (the menu service that names shortcuts, the clipboard service, the picker service), and
// may replace with its own. The layer's own services are registered on first use.
#pragma once

#include <vector>

#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"

namespace fmx {

// A key with its modifiers in one word, as menus store shortcuts.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scCommand = 0x1000, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

// The key in the low byte, ssShift/ssCtrl/ssAlt/ssCommand as the shortcut bits.
TShortCut ShortCut(Word key, TShiftState shift);

// Names shortcuts as the platform's menus show them ("Ctrl+Shift+A", "F5", "Enter", "PgDn").
struct IFMXMenuService : virtual IInterface {
  // "" for a key without a name.
  virtual String ShortCutToText(TShortCut shortCut) = 0;
  // 0 for a text that names no shortcut; names and modifiers ignore case.
  virtual TShortCut TextToShortCut(const String& text) = 0;
};

struct IFMXClipboardService : virtual IInterface {
  virtual bool HasText() = 0;
  virtual String GetText() = 0;
  virtual void SetText(const String& text) = 0;
};

// The layer's own service of interface I, which the shared registry takes in the first time it
// is asked for I by type, unless I was added or removed before; none unless specialized with a
// static Create(). The menu and clipboard services are in the registry from the start; an
// interface declared above the registry (the pickers') specializes this beside its declaration,
// so that asking for it links in the service that answers it.
template <class I>
struct TLayerPlatformService {};

class TPlatformServices {
 public:
  // The registry everything shares, with the layer's own services in it.
  static TPlatformServices& Current();

  // Replaces what was registered under the interface.
  void AddPlatformService(const TGUID& iid, const IPtr<IInterface>& service);
  void RemovePlatformService(const TGUID& iid);
  // Only what is registered: a layer's own service comes in when it is first asked for by type.
  bool SupportsPlatformService(const TGUID& iid) const;
  // The service as interface I, or false.
  template <class I>
  bool SupportsPlatformService(IPtr<I>& out) const {
    const IPtr<IInterface>* service = nullptr;
    if constexpr (requires { TLayerPlatformService<I>::Create(); })
      service = Find(GetGUID<I>(), &TLayerPlatformService<I>::Create);
    else
      service = Find(GetGUID<I>());
    return service && Supports(*service, out);
  }
  template <class I>
  IPtr<I> GetPlatformService() const {
    IPtr<I> out;
    SupportsPlatformService(out);
    return out;
  }

 private:
  struct TEntry {
    TGUID Iid;
    IPtr<IInterface> Service;
  };
  using TServiceFactory = IPtr<IInterface> (*)();
  const IPtr<IInterface>* Find(const TGUID& iid) const;
  // Find, after taking in what `layerService` makes if this is the shared registry's first word
  // about `iid`.
  const IPtr<IInterface>* Find(const TGUID& iid, TServiceFactory layerService) const;
  // Whether `iid` is heard of for the first time; from now on it is not.
  bool FirstHeardOf(const TGUID& iid) const;

  // A typed lookup may take in a layer service, which changes nothing a caller relies on; hence
  // mutable.
  mutable std::vector<TEntry> fServices;
  mutable std::vector<TGUID> fHeardOf;
  bool fTakesLayerServices = false;  // only the shared registry has the layer's own services
};

}  // namespace fmx

// The platform's identifiers for these interfaces.
DECLARE_INTERFACE_GUID(fmx::IFMXMenuService, "{8338685D-26BB-4421-AE54-1DC8456DC2A0}", u"IFMXMenuService");
DECLARE_INTERFACE_GUID(fmx::IFMXClipboardService, "{EA587514-283D-4DA4-972B-52C36AA8D848}", u"IFMXClipboardService");
