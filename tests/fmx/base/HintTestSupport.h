// Hint and help tests: a plain form that installs the shared hint as the base form does (its
// bubble in a client-aligned overlay layer over the form's content, where tests put their
// controls), and a form-services
// provider that gives chosen controls chosen help data.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "fmx/base/uTiHintData.h"
#include "fmx/base/uTifmxFormServices.h"
#include "fmx/base/uTifmxHint.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/forms/FmxForms.h"

namespace fmxbase::test {

class THintTestForm : public fmx::TForm, public IiHasSharedHint {
 public:
  using fmx::TForm::TForm;

  fmx::TLayout* Content() const { return FContent; }
  fmx::TLayout* Overlay() const { return FOverlay; }
  TifmxHint* GetSharedHint() override { return dynamic_cast<TifmxHint*>(SharedHint()); }

 protected:
  void DesignForm() override {
    SetBounds(0, 0, 400, 300);
    FContent = new fmx::TLayout(this);
    FContent->SetParent(this);
    FContent->SetAlign(fmx::TAlignLayout::Client);
    FOverlay = new fmx::TLayout(this);
    FOverlay->SetParent(this);
    FOverlay->SetAlign(fmx::TAlignLayout::Client);
    FOverlay->SetHitTest(false);
    SetSharedHint(TifmxHint::CreateForForm(this, FOverlay));
  }

 private:
  fmx::TLayout* FContent = nullptr;
  fmx::TLayout* FOverlay = nullptr;
};

// One language's texts, in a data object of the provider's.
struct THelpTexts {
  String Title, Name, Description, LongDescription, Featured;
  std::vector<std::pair<String, String>> Links;  // title, URL
};

// Gives each helped control its data; a control mapped to nullptr has a function returning no data.
class TFakeHintServices : public TInterfacedObject, public IifmxFormServices {
 public:
  bool FormMouseDown(fmx::TCommonCustomForm*, fmx::TMouseButton, fmx::TShiftState, float, float) override {
    return false;
  }
  bool FormMouseUp(fmx::TCommonCustomForm*, fmx::TMouseButton, fmx::TShiftState, float, float) override {
    return false;
  }
  TiHintDataFunc GetHintData(fmx::TControl* aControl) override {
    auto it = FHelped.find(aControl);
    if (it == FHelped.end()) return {};
    TiHintData* data = it->second;
    return [data] { return data; };
  }

  // New data for aControl (nullptr: a function that returns none), kept by the provider.
  TiHintData* Help(fmx::TControl* aControl, const std::map<String, THelpTexts>& aTexts, bool aFeatured = false,
                   const String& aIntroduced = u"") {
    auto data = std::make_unique<TiHintData>();
    data->Featured = aFeatured;
    data->IntroducedVersion = aIntroduced;
    for (const auto& [language, texts] : aTexts) {
      auto text = std::make_unique<TiHintText>();
      text->Title = texts.Title;
      text->Name = texts.Name;
      text->Description = texts.Description;
      text->LongDescription = texts.LongDescription;
      text->Featured = texts.Featured;
      for (const auto& [title, url] : texts.Links) {
        auto link = std::make_unique<TiHintLink>();
        link->Title = title;
        link->URL = url;
        text->Links.push_back(std::move(link));
      }
      data->Texts[language] = std::move(text);
    }
    FHelped[aControl] = data.get();
    FData.push_back(std::move(data));
    return FData.back().get();
  }
  void HelpWithoutData(fmx::TControl* aControl) { FHelped[aControl] = nullptr; }

 private:
  std::map<fmx::TControl*, TiHintData*> FHelped;
  std::vector<std::unique_ptr<TiHintData>> FData;
};

// Installs a fresh fake provider (released by the form-services unit at the end of the test).
inline TFakeHintServices* InstallFakeHintServices() {
  auto* services = Create<TFakeHintServices>();
  FormServices = services;
  return services;
}

}  // namespace fmxbase::test
