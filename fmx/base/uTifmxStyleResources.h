// The framework's default styles. Controls of the framework that have no StyleLookup take their
// default style from a style resource: a style factory compiled into the program and registered
// (TStyleResources) by the unit that owns the style, so no file beside the program can go
// missing. Resource names compare without regard to case, so a control passes "TifmxGridStyle"
// for the resource TIFMXGRIDSTYLE.
#pragma once

#include "platform/fmx/core/FmxObject.h"
#include "platform/fmx/core/FmxStyles.h"

// A fresh tree of the style resource of that name, owned by aOwner; nullptr when the program has
// no such resource.
fmx::TFmxObject* LoadStyleResource(const String& ResourceName, TComponent* aOwner = nullptr);

// The framework's style resources: each resource's name and the style name of its root. The unit
// of the control that loads a style registers it.
struct TifmxStyleResourceName {
  const char16_t* Resource;
  const char16_t* RootStyle;
};
inline constexpr TifmxStyleResourceName ButtonStyleResource{u"TIFMXBUTTONSTYLE", u"TifmxButtonStyle"};
inline constexpr TifmxStyleResourceName CheckBoxStyleResource{u"TIFMXCHECKBOXSTYLE", u"TifmxCheckBoxStyle"};
inline constexpr TifmxStyleResourceName MultiControlStyleResource{u"TIFMXMULTICONTROL", u"ifmxMultiControl"};
inline constexpr TifmxStyleResourceName MemoStyleResource{u"TIFMXMEMOSTYLE", u"ifmxMemoStyle"};
inline constexpr TifmxStyleResourceName GridStyleResource{u"TIFMXGRIDSTYLE", u"ifmxgridstyle"};
inline constexpr TifmxStyleResourceName GridHeaderStyleResource{u"TIFMXGRIDHEADERSTYLE", u"ifmxgridheader"};
inline constexpr TifmxStyleResourceName GridHeaderItemStyleResource{u"TIFMXGRIDHEADERITEMSTYLE",
                                                                    u"ifmxgridheaderitemstyle"};
inline constexpr TifmxStyleResourceName PickerListBoxItemStyleResource{u"TIFMXPICKERLISTBOXITEMSTYLE",
                                                                       u"TifmxPickerListBoxItemStyle"};
inline constexpr TifmxStyleResourceName ListBoxStyleResource{u"TIFMXLISTBOXSTYLE", u"ifmxListBox"};
inline constexpr TifmxStyleResourceName CheckListViewStyleResource{u"TIFMXCHECKLISTVIEWSTYLE",
                                                                   u"TifmxCheckListViewStyle"};

// A styled control of the framework whose default style is a style resource: with a StyleLookup
// the layer's lookup (style book, default styles) as usual; without one, the resource that
// DefaultStyleResourceName names. TBase is the layer's styled control the class derives from:
//   class TifmxButton : public TifmxResourceStyled<fmx::TButton> { ... };
template <class TBase>
class TifmxResourceStyled : public TBase {
 public:
  using TBase::TBase;

 protected:
  // The resource this class takes its default style from ("TifmxButtonStyle").
  virtual String DefaultStyleResourceName() const = 0;

  fmx::TFmxObject* GetStyleObject() override {
    if (!this->StyleLookup().empty()) return TBase::GetStyleObject();
    return LoadStyleResource(DefaultStyleResourceName());
  }
};
