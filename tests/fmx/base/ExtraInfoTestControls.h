// The layer's edit, check box and expander wrapped as the framework's controls will answer: their
// value as text (IqarnValue) and, for the edit and the check box, an INI file, section and key
// (IqarnIni) that key them in a control-value text.
#pragma once

#include "base/utils/iInterfaces.h"
#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxExpander.h"
#include "platform/fmx/controls/FmxShapes.h"

class TqarnExtraInfo;

namespace fmxbase::test {

// The INI settings of a control, kept as set; counts the values pushed into the control.
template <class Base>
class TIniControl : public Base, public IqarnValue, public IqarnIni {
 public:
  explicit TIniControl(TComponent* owner, const String& section = {}, const String& key = {})
      : Base(owner), Section(section), Key(key) {}

  // IqarnValue through the two that a control defines.
  String GetiValue() override { return Value(); }
  void SetiValue(const String& aValue) override {
    ++Pushes;
    SetValue(aValue);
  }

  void LoadFromIni(TCustomIniFile*) override {}
  void SaveToIni(TCustomIniFile*) override {}
  String GetIniFileName() override { return FileName; }
  void SetIniFileName(const String& v) override { FileName = v; }
  String GetIniSection() override { return Section; }
  void SetIniSection(const String& v) override { Section = v; }
  String GetIniKey() override { return Key; }
  void SetIniKey(const String& v) override { Key = v; }
  String GetIniDefault() override { return Default; }
  void SetIniDefault(const String& v) override { Default = v; }
  TqarnExtraInfo* GetExtraInfo() override { return ExtraInfo; }
  void SetExtraInfo(TqarnExtraInfo* v) override { ExtraInfo = v; }

  String FileName, Section, Key, Default;
  TqarnExtraInfo* ExtraInfo = nullptr;
  int Pushes = 0;

 protected:
  virtual String Value() = 0;
  virtual void SetValue(const String& aValue) = 0;
};

class TValueEdit : public TIniControl<fmx::TEdit> {
 public:
  using TIniControl::TIniControl;

 protected:
  String Value() override { return Text(); }
  void SetValue(const String& aValue) override { SetText(aValue); }
};

// "T" while checked, else "F".
class TValueCheckBox : public TIniControl<fmx::TCheckBox> {
 public:
  using TIniControl::TIniControl;

 protected:
  String Value() override { return IsChecked() ? u"T" : u"F"; }
  void SetValue(const String& aValue) override { SetIsChecked(aValue == u"T"); }
};

// Offers its expanded state ("T" or "F") as its value, without INI settings: it is keyed by its
// name alone, and the controls inside it are its own business.
class TValueExpander : public fmx::TExpander, public IqarnValue {
 public:
  using fmx::TExpander::TExpander;
  String GetiValue() override { return IsExpanded() ? u"T" : u"F"; }
  void SetiValue(const String& aValue) override { SetIsExpanded(aValue != u"F"); }
};

// A panel of controls as a data-entry window lays them out; freed with the object:
//   pnlMain
//     edtSphere (Rx|Sphere)  edtCyl (Rx|Cyl)  edtNote (key only)  edtSection (section only)
//     edtPlain (no INI settings)  chkDone (Rx|Done)
//     pnlSub: edtDeep (Deep|Value)
//     expMore (a value of its own, no INI settings): edtInside (Inside|Value)
struct TEntryPanel {
  TEntryPanel() {
    panel = Create<fmx::TLayout>(nullptr);
    panel->SetName(u"pnlMain");
    sphere = Add<TValueEdit>(panel, u"edtSphere", u"Rx", u"Sphere");
    cyl = Add<TValueEdit>(panel, u"edtCyl", u"Rx", u"Cyl");
    note = Add<TValueEdit>(panel, u"edtNote", u"", u"Note");
    section = Add<TValueEdit>(panel, u"edtSection", u"OnlySection", u"");
    plain = Add<TValueEdit>(panel, u"edtPlain");
    done = Add<TValueCheckBox>(panel, u"chkDone", u"Rx", u"Done");
    sub = Create<fmx::TLayout>(panel);
    sub->SetName(u"pnlSub");
    sub->SetParent(panel);
    deep = Add<TValueEdit>(sub, u"edtDeep", u"Deep", u"Value");
    more = Create<TValueExpander>(panel);
    more->SetName(u"expMore");
    more->SetParent(panel);
    inside = Add<TValueEdit>(more, u"edtInside", u"Inside", u"Value");
  }
  ~TEntryPanel() { panel->Free(); }
  TEntryPanel(const TEntryPanel&) = delete;
  TEntryPanel& operator=(const TEntryPanel&) = delete;

  // Every control holds a value of its own.
  void Fill() {
    sphere->SetText(u"-1.25");
    cyl->SetText(u"a=b\r\nc");
    note->SetText(u"n");
    section->SetText(u"s");
    plain->SetText(u"p");
    done->SetIsChecked(true);
    deep->SetText(u"d");
    inside->SetText(u"i");
  }

  template <class C>
  C* Add(fmx::TFmxObject* parent, const String& name, const String& iniSection = {}, const String& iniKey = {}) {
    C* c = Create<C>(panel, iniSection, iniKey);
    c->SetName(name);
    c->SetParent(parent);
    return c;
  }

  fmx::TLayout* panel = nullptr;
  fmx::TLayout* sub = nullptr;
  TValueEdit *sphere = nullptr, *cyl = nullptr, *note = nullptr, *section = nullptr, *plain = nullptr,
             *deep = nullptr, *inside = nullptr;
  TValueCheckBox* done = nullptr;
  TValueExpander* more = nullptr;
};

}  // namespace fmxbase::test
