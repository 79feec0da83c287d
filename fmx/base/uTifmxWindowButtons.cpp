/*
 * Builds a row of three buttons in the constructor and passes clicks on to the form, which is
 * looked up through Root() at each click, so the control can sit outside a form or move to another
 * one. Loading, a change of root and the window itself lead to WindowStateChanged, which either
 * applies the form's border icons or only refreshes the maximise button. Width goes the other way,
 * from the row of buttons up to the control in DoRealign.
 */
#include "fmx/base/uTifmxWindowButtons.h"

#include "base/utils/bUtils.h"

using fmx::TBorderIcons;
using fmx::TWindowState;

TifmxWindowButtons::TifmxWindowButtons(TComponent* aOwner) : fmx::TControl(aOwner) {
  SetHitTest(false);
  auto* layout = Create<TifmxLinearLayout>(this);
  layout->SetStored(false);
  layout->SetLocked(true);
  layout->SetHitTest(false);
  layout->SetAlign(fmx::TAlignLayout::Top);
  layout->SetAutoSize({TiDirection::Horizontal});
  layout->SetDirection(TiDirection::Horizontal);
  layout->SetHeight(32);
  layout->SetParent(this);
  // Set only after SetParent, so a realign started by that call still finds FLayout null;
  // DoRealign tests for this.
  FLayout = layout;

  FMinimize = AddButton(u"Minimize", TifmxIconName::WindowMinimize);
  FMaximize = AddButton(u"Maximize", TifmxIconName::WindowMaximize);
  FClose = AddButton(u"Close", TifmxIconName::WindowClose);
  FClose->SetDestructive(true);

  FMinimize->OnClick = [this](TObject*) {
    if (fmx::TCommonCustomForm* form = Form()) form->SetWindowState(TWindowState::wsMinimized);
  };
  FMaximize->OnClick = [this](TObject*) {
    fmx::TCommonCustomForm* form = Form();
    if (!form) return;
    // Every state but wsNormal goes back to wsNormal, not just the maximised one.
    form->SetWindowState(form->WindowState() == TWindowState::wsNormal ? TWindowState::wsMaximized
                                                                        : TWindowState::wsNormal);
    WindowStateChanged();
  };
  FClose->OnClick = [this](TObject*) {
    if (fmx::TCommonCustomForm* form = Form()) form->Close();
  };
}

TifmxButton* TifmxWindowButtons::AddButton(const char16_t* aName, TifmxIconName aIcon) {
  auto* button = Create<TifmxButton>(this);
  button->SetStored(false);
  button->SetCanFocus(false);
  button->SetButtonStyle(TifmxButton::TStyle::Sidebar);
  button->SetShowText(false);
  button->SetIconPrimaryColor(TifmxIconColor::PrimaryHeader);
  button->SetSize({46, 32});
  button->SetText(TranslateText(aName));
  button->SetIconName(aIcon);
  button->SetParent(FLayout);
  return button;
}

fmx::TCommonCustomForm* TifmxWindowButtons::Form() const { return dynamic_cast<fmx::TCommonCustomForm*>(Root()); }

void TifmxWindowButtons::SetBorderIcons(TBorderIcons aValue) {
  if (aValue == FBorderIcons && FBorderIconsApplied) return;
  FBorderIcons = aValue;
  FBorderIconsApplied = true;
  FMinimize->SetVisible(aValue.Contains(fmx::biMinimize));
  FMaximize->SetVisible(aValue.Contains(fmx::biMaximize));
  FClose->SetVisible(true);
  // Needed here because WindowStateChanged calls either this method or UpdateMaximizeButton, not
  // both.
  UpdateMaximizeButton();
}

void TifmxWindowButtons::UpdateMaximizeButton() {
  const fmx::TCommonCustomForm* form = Form();
  const bool restore = !form || form->WindowState() == TWindowState::wsMaximized;
  const TifmxIconName icon = restore ? TifmxIconName::WindowRestore : TifmxIconName::WindowMaximize;
  // Icon and caption change together, so an equal icon means the caption is right too.
  if (FMaximize->IconName() == icon) return;
  FMaximize->SetIconName(icon);
  FMaximize->SetText(TranslateText(restore ? u"Restore" : u"Maximize"));
}

void TifmxWindowButtons::WindowStateChanged() {
  if (IsGoing()) return;
  const fmx::TCommonCustomForm* form = Form();
  if (form && (form->BorderIcons() != FBorderIcons || !FBorderIconsApplied))
    SetBorderIcons(form->BorderIcons());
  else
    UpdateMaximizeButton();
}

void TifmxWindowButtons::DoRealign() {
  // First as well: the row is aligned to the control's top edge, which would stretch a row that
  // just shrank back to the control's old width.
  if (FLayout) SetWidth(FLayout->Width());
  fmx::TControl::DoRealign();
  // Again, as the realign may have resized the row: three buttons of 46 take 138 and two take 92,
  // apart from any spacing the row adds.
  if (FLayout) SetWidth(FLayout->Width());
}

void TifmxWindowButtons::Loaded() {
  fmx::TControl::Loaded();
  WindowStateChanged();
}

void TifmxWindowButtons::DoRootChanged() {
  fmx::TControl::DoRootChanged();
  WindowStateChanged();
}
