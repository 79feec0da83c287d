#include "app/uxfrmLumetrixMain.h"

#include <algorithm>
#include <cmath>

#include "app/uLumetrixProduct.h"
#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "fmx/base/uTifmxAppearance.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysThreads.h"

using namespace fmx;

TxfrmLumetrixMain* xfrmLumetrixMain = nullptr;

TxfrmLumetrixMain::TxfrmLumetrixMain(TComponent* aOwner) : TxfrmBase(aOwner) { SetMinimumSize({365, 365}); }

std::vector<fmx::TFont> TxfrmLumetrixMain::FirstFrameFonts() {
  std::vector<fmx::TFont> fonts = TextAppearanceFonts();
  for (const float size :
       {ScreenTitleTextSize, ContactTextSize, VersionTextSize, FooterTextSize, SectionTitleTextSize}) {
    fmx::TFont font;
    font.SetSize(size);
    fonts.push_back(font);
  }
  return fonts;
}

// --- Start -----------------------------------------------------------------------------------------

void TxfrmLumetrixMain::FormCreate(TObject*) {
  CylinderDisplayFormat = u"\"+\"0.00;\"-\"0.00;Sph";
  // The inputs' validation refuses what their computations refuse.
  PrepareInputs();
  // The focus border of the other control family takes the sections' header colour.
  FocusedBorderColor = TColor(0x765527);
  sbMain->BeginUpdate();
  try {
    for (TifmxCheckBox* box : {cbSMNote, cbOverRx, cbBC, cbET, cbVC, cbSVC, cbLensClock}) box->SetIsChecked(false);
    const std::vector<TControl*> children = lytScrollContent->Controls();
    for (size_t i = 0; i < children.size(); ++i) {
      TControl* child = children[i];
      child->SetTabOrder(int(i));
      if (auto* section = dynamic_cast<TifmxExpander*>(child)) {
        section->SetIsExpanded(false);
        section->SetCanFocus(true);
        section->OnEnter = [this](TObject* s) { TestOnEnter(s); };
        section->OnExit = [this](TObject* s) { ExpanderExit(s); };
      }
    }
  } catch (...) {
    sbMain->EndUpdate();
    throw;
  }
  sbMain->EndUpdate();
  // The design's first field lies in a collapsed section, where it cannot take the focus: the
  // window starts on that section's header instead.
  SetActiveControl(exp_KToRadius);
}

// --- Sections and notes ------------------------------------------------------------------------------

void TxfrmLumetrixMain::TestOnEnter(TObject* Sender) {
  if (auto* section = dynamic_cast<TStyledControl*>(Sender)) section->SetStyleLookup(u"ExpanderStyle2");
}

void TxfrmLumetrixMain::ExpanderExit(TObject* Sender) {
  if (auto* section = dynamic_cast<TStyledControl*>(Sender)) section->SetStyleLookup(u"ExpanderStyle1");
}

void TxfrmLumetrixMain::SelectOnClick(TObject* Sender) {
  auto* edit = dynamic_cast<TifmxEdit*>(Sender);
  if (!edit) throw EInvalidCast(u"Invalid class typecast");
  edit->SelectAll();
}

// The note's height: its design's, or what its text needs at the note's width when that is more
// (a narrower page, the scroll bar's strip, the fonts of this system).
float TxfrmLumetrixMain::FittedNoteHeight(TifmxLabel* aNote, float aNoteHeight) {
  return std::max(aNoteHeight, std::ceil(aNote->fmx::TLabel::SizeThatFits(aNote->Width()).cy));
}

void TxfrmLumetrixMain::ToggleDetailsNote(TifmxCheckBox* aBox, TifmxLabel* aNote, TifmxExpander* aExpander,
                                          float aNoteHeight) {
  if (aBox->IsChecked()) {
    const float height = FittedNoteHeight(aNote, aNoteHeight);
    aNote->SetHeight(height);
    aNote->Margins().SetBottom(0);
    aBox->SetText(u"");
    aExpander->SetHeight(aExpander->ExpandedHeight() + height - CollapsedNoteMargin);
    // A new width wraps the note anew; the section grows or shrinks with it.
    aNote->OnResized = [this, aBox, aNote, aExpander, aNoteHeight](TObject*) {
      RefitDetailsNote(aBox, aNote, aExpander, aNoteHeight);
    };
  } else {
    aNote->OnResized = nullptr;
    aExpander->SetHeight(aExpander->ExpandedHeight() - aNote->Height() + CollapsedNoteMargin);
    aNote->SetHeight(0);
    aNote->Margins().SetBottom(CollapsedNoteMargin);
    aBox->SetText(u"Details");
  }
}

void TxfrmLumetrixMain::RefitDetailsNote(TifmxCheckBox* aBox, TifmxLabel* aNote, TifmxExpander* aExpander,
                                         float aNoteHeight) {
  if (!aBox->IsChecked() || !aExpander->IsExpanded()) return;
  const float height = FittedNoteHeight(aNote, aNoteHeight);
  const float grow = height - aNote->Height();
  if (std::fabs(grow) < 0.5f) return;
  aNote->SetHeight(height);
  aExpander->SetHeight(aExpander->ExpandedHeight() + grow);
}

void TxfrmLumetrixMain::cbLensClockChange(TObject*) { ToggleDetailsNote(cbLensClock, lblLensClockNote, exp_LensClock, 120); }
void TxfrmLumetrixMain::cbVCChange(TObject*) { ToggleDetailsNote(cbVC, lblVCNote, exp_vertexCalculator, 80); }
void TxfrmLumetrixMain::cbSVCChange(TObject*) {
  ToggleDetailsNote(cbSVC, lblSVCNote, exp_SpectacleVertexCalculator, 80);
}
void TxfrmLumetrixMain::cbETChange(TObject*) { ToggleDetailsNote(cbET, lblETNote, exp_EdgeThickness, 48); }
void TxfrmLumetrixMain::cbBCChange(TObject*) { ToggleDetailsNote(cbBC, lblBCNote, exp_BicentricGrid, 65); }
void TxfrmLumetrixMain::cbSMNoteChange(TObject*) {
  ToggleDetailsNote(cbSMNote, lblSMNote, exp_SpectacleMagnification, 150);
}
void TxfrmLumetrixMain::cbOverRxChange(TObject*) { ToggleDetailsNote(cbOverRx, lblOverRx, exp_OverRx, 65); }

void TxfrmLumetrixMain::lblSVCAdvancedOptionsClick(TObject*) {
  const bool focused = lblSVCAdvancedOptions->IsFocused();
  lblSVCAdvancedOptions->SetVisible(false);
  TifmxExpander* section = exp_SpectacleVertexCalculator;
  section->SetHeight(section->ExpandedHeight() - lblSVCAdvancedOptions->Height() + lltSVCDistanceSettings->Height());
  // Shown, the distances lay out at the section's width; the section follows what that changes.
  lltSVCDistanceSettings->SetVisible(true);
  // The hidden label lost the focus; the keyboard goes on where the label stood.
  if (focused) edtSVCVertexDistanceStart->SetFocus();
}

void TxfrmLumetrixMain::lblSVCAdvancedOptionsKeyDown(TObject* Sender, fmx::Word& Key, Char& KeyChar,
                                                     fmx::TShiftState Shift) {
  if (!Shift.Empty() || (Key != vk::Return && Key != vk::Space && KeyChar != u' ')) return;
  Key = 0;
  KeyChar = 0;
  lblSVCAdvancedOptionsClick(Sender);
}

void TxfrmLumetrixMain::lblSVCAdvancedOptionsPaint(TObject* Sender, TCanvas& Canvas, const TRectF& ARect) {
  if (!static_cast<TControl*>(Sender)->IsFocused()) return;
  constexpr float kThickness = 2;
  TRectF frame = ARect;
  frame.Inflate(-kThickness / 2, -kThickness / 2);
  const std::unique_ptr<TCanvasSaveState> saved = Canvas.SaveState();
  Canvas.Stroke().SetKind(TBrushKind::Solid);
  const std::uint8_t focusedState = FocusStateIndex(false, false, true);
  Canvas.Stroke().SetColor(FocusColorForState(TifmxAppearance::FieldStrokeColor(), focusedState));
  Canvas.Stroke().SetThickness(kThickness);
  Canvas.DrawRect(frame, 2, 2, AllCorners, 1);
  Canvas.RestoreState(*saved);
}

// --- Header ------------------------------------------------------------------------------------------

void TxfrmLumetrixMain::Image1Click(TObject*) {
  for (TControl* label : std::initializer_list<TControl*>{lblAbout, lblPhone, lblEmail, lblWebsite})
    label->SetVisible(!label->Visible());
  layoutHeaderRight->Repaint();
}

void TxfrmLumetrixMain::lblWebsiteClick(TObject*) { OpenWebAddress(TLumetrixProduct::WebsiteAddress); }

// --- Scrolling ---------------------------------------------------------------------------------------

// The footer's lines as even as its width allows: the narrowest width that keeps them as many, so a
// paragraph that wraps never leaves a last word alone on its line; centred in the page.
void TxfrmLumetrixMain::BalanceFooter() {
  constexpr float kSide = 4;
  const float room = lytScrollContent->Width() - lytScrollContent->Padding().Left() -
                     lytScrollContent->Padding().Right() - 2 * kSide;
  if (room <= 0 || room == FFooterRoom) return;
  FFooterRoom = room;
  auto height = [this](float aWidth) { return ifmxLabel7->fmx::TLabel::SizeThatFits(aWidth).cy; };
  const float lines = height(room);
  float side = kSide;
  // Where no paragraph wraps there is nothing to balance, and no search to pay for.
  if (lines > height(TTextLayout::MaxLayoutSize) + 0.5f) {
    float narrow = 0, wide = room;
    while (wide - narrow > 1) {
      const float mid = (narrow + wide) / 2;
      (height(mid) <= lines + 0.5f ? wide : narrow) = mid;
    }
    side += std::floor((room - std::ceil(wide)) / 2);
  }
  if (ifmxLabel7->Margins().Left() == side && ifmxLabel7->Margins().Right() == side) return;
  ifmxLabel7->Margins().SetLeft(side);
  ifmxLabel7->Margins().SetRight(side);
}

void TxfrmLumetrixMain::lytScrollContentResize(TObject*) {
  BalanceFooter();
  // After the layout pass under way; nothing when the window went in between.
  const TWeak<TifmxPresentedScrollBox> box(sbMain);
  TThread::ForceQueue([box] {
    if (TifmxPresentedScrollBox* b = box.Get()) {
      b->BeginUpdate();
      b->EndUpdate();
    }
  });
}

void TxfrmLumetrixMain::FormFocusChanged(TObject*) {
  TControl* focused = Focused();
  if (!focused) return;
  const TRectF absolute = focused->AbsoluteRect();
  const TPointF topLeft = sbMain->AbsoluteToLocal(absolute.TopLeft());
  const TPointF viewport = sbMain->ViewportPosition();
  const TRectF control{topLeft.X + viewport.X, topLeft.Y + viewport.Y, topLeft.X + viewport.X + absolute.Width(),
                       topLeft.Y + viewport.Y + absolute.Height()};
  const TSizeF size = sbMain->ViewportSize();
  const TRectF visible{viewport.X, viewport.Y, viewport.X + size.cx, viewport.Y + size.cy};
  if (visible.Contains(control)) return;
  if (control.Top < visible.Top)
    sbMain->ScrollTo({0, control.Top}, true);
  else
    sbMain->ScrollTo({0, control.Bottom - size.cy}, true);
}
