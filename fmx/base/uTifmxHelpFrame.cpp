/*
 * Builds the help card's controls in code, fills them from a control's hint data and runs the
 * opening animation. DesignFrame creates the whole tree, and it has to have run before the later
 * steps of AfterConstruction, which use btnLink, rectBG and lytHelp and create the two animations
 * that AnimateBounds starts. SetHintData may be called repeatedly: it replaces the texts, hides
 * the blocks that have nothing to show and rebuilds the link buttons as clones of the hidden
 * btnLink. Clicks leave the card through OnClose or OpenWebAddress.
 */
#include "fmx/base/uTifmxHelpFrame.h"

#include "base/utils/bUtils.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxBoundsAdapter.h"
#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxFormServices.h"
#include "fmx/base/uTifmxIcon.h"
#include "fmx/base/uTifmxLabel.h"

using fmx::TAlignLayout;
using fmx::TRectF;

namespace {

constexpr fmx::TAlphaColor White = 0xFFFFFFFFu;

// Filled by position in the AddLabel calls: {15, true, Trailing, Custom} is size, bold, vertical
// alignment, appearance. Moving a field here changes the meaning of those lists.
struct TLabelLook {
  float Size = 13;
  bool Bold = false;
  fmx::TTextAlign Vertical = fmx::TTextAlign::Center;
  TifmxTextAppearance Appearance = TifmxTextAppearance::Custom;
};

TifmxLabel* AddLabel(TComponent* aOwner, fmx::TFmxObject* aParent, const String& aName, TAlignLayout aAlign,
                     const String& aText, const TLabelLook& aLook) {
  auto* label = new TifmxLabel(aOwner);
  label->SetName(aName);
  label->SetParent(aParent);
  label->SetAlign(aAlign);
  label->TextSettings().Font().SetSize(aLook.Size);
  label->TextSettings().Font().SetStyle(aLook.Bold ? fmx::TFontStyles{fmx::fsBold} : fmx::TFontStyles{});
  label->SetFontColor(White);
  label->SetVertTextAlign(aLook.Vertical);
  label->SetText(aText);
  label->SetAppearance(aLook.Appearance);
  return label;
}

// A linear layout that takes its content's height.
TifmxLinearLayout* AddLinearLayout(TComponent* aOwner, fmx::TFmxObject* aParent, const String& aName) {
  auto* layout = new TifmxLinearLayout(aOwner);
  layout->SetName(aName);
  layout->SetParent(aParent);
  layout->SetAlign(TAlignLayout::Top);
  layout->SetAutoSize({TiDirection::Vertical});
  layout->SetAutoSizeChildren(true);
  return layout;
}

fmx::TRectangle* AddRectangle(TComponent* aOwner, fmx::TFmxObject* aParent, const String& aName) {
  auto* rect = new fmx::TRectangle(aOwner);
  rect->SetName(aName);
  rect->SetParent(aParent);
  rect->Stroke().SetKind(fmx::TBrushKind::None);
  return rect;
}

}  // namespace

TifmxHelpFrame::TifmxHelpFrame(TComponent* aOwner) : fmx::TFrame(aOwner) {}

void TifmxHelpFrame::DesignFrame() {
  SetName(u"TifmxHelpFrame");
  SetSize({300, 384});

  rectBG = AddRectangle(this, this, u"rectBG");
  // The background lies behind the layout and is also its parent, so clipping here cuts the
  // content off at the card's edge while AnimateBounds still has the card smaller than its
  // content.
  rectBG->SetAlign(TAlignLayout::Contents);
  rectBG->SetClipChildren(true);
  rectBG->SetXRadius(8);
  rectBG->SetYRadius(8);

  lytHelp = AddLinearLayout(this, rectBG, u"lytHelp");
  lytHelp->SetGap(8);
  // No padding at the top, so the title row starts at the card's upper edge.
  lytHelp->Padding().SetRect({16, 0, 16, 16});

  lytTitle = new fmx::TLayout(this);
  lytTitle->SetName(u"lytTitle");
  lytTitle->SetParent(lytHelp);
  lytTitle->SetAlign(TAlignLayout::Top);
  lytTitle->SetHeight(32);
  // Cancels the layout's right padding: in a card 300 wide the row runs from 16 to 300, which puts
  // the close button flush with the edge.
  lytTitle->Margins().SetRight(-16);
  lblTitle = AddLabel(this, lytTitle, u"lblTitle", TAlignLayout::Client, u"Title",
                      {15, true, fmx::TTextAlign::Trailing, TifmxTextAppearance::Custom});
  btnClose = new TifmxButton(this);
  btnClose->SetName(u"btnClose");
  btnClose->SetParent(lytTitle);
  btnClose->SetAlign(TAlignLayout::Right);
  btnClose->SetSize({46, 32});
  btnClose->SetButtonStyle(TifmxButton::TStyle::CloseHUD);
  btnClose->SetDestructive(true);
  btnClose->SetText(u"");
  btnClose->SetIconName(TifmxIconName::WindowClose);
  btnClose->SetIconPrimaryColor(TifmxIconColor::HUD);
  btnClose->OnClick = [this](TObject* sender) { btnCloseClick(sender); };

  lblDescription = AddLabel(this, lytHelp, u"lblDescription", TAlignLayout::Top, u"Description",
                            {13, false, fmx::TTextAlign::Leading, TifmxTextAppearance::HintTitle});

  lytIntroduced = AddLinearLayout(this, lytHelp, u"lytIntroduced");
  lytIntroduced->SetDirection(TiDirection::Horizontal);
  lblIntroduced = AddLabel(this, lytIntroduced, u"lblIntroduced", TAlignLayout::Left, u"Introduced:",
                           {13, true, fmx::TTextAlign::Center, TifmxTextAppearance::Custom});
  lblIntroduced->Margins().SetRight(4);
  lblIntroducedVersion = AddLabel(this, lytIntroduced, u"lblIntroducedVersion", TAlignLayout::Client, u"1.0",
                                  {13, false, fmx::TTextAlign::Center, TifmxTextAppearance::HintTitle});

  lytFeatured = AddLinearLayout(this, lytHelp, u"lytFeatured");
  lytFeatured->SetGap(4);
  lytFeatured->Padding().SetRect({16, 8, 16, 8});
  // The negative side margins undo the padding of lytHelp, so the tinted band spans the full card
  // width, 0 to 300. The band's own padding of 16 brings its text back in line with the
  // description, at 16 to 284.
  lytFeatured->Margins().SetRect({-16, 8, -16, 0});
  rectFeaturedBG = AddRectangle(this, lytFeatured, u"rectFeaturedBG");
  rectFeaturedBG->SetAlign(TAlignLayout::Contents);
  // Alpha 0x11 is 17 of 255, a white veil of about 7 percent over the card's background.
  rectFeaturedBG->Fill().SetColor(0x11FFFFFFu);
  lytFeaturedHeader = new fmx::TLayout(this);
  lytFeaturedHeader->SetName(u"lytFeaturedHeader");
  lytFeaturedHeader->SetParent(lytFeatured);
  lytFeaturedHeader->SetAlign(TAlignLayout::Top);
  lytFeaturedHeader->SetHeight(24);
  rectFeatured = AddRectangle(this, lytFeaturedHeader, u"rectFeatured");
  rectFeatured->SetAlign(TAlignLayout::Left);
  rectFeatured->SetSize({80, 24});
  rectFeatured->Fill().SetColor(0xFFF2C907u);
  rectFeatured->Padding().SetLeft(12);
  // Half of the height of 24, which gives the badge fully round ends.
  rectFeatured->SetXRadius(12);
  rectFeatured->SetYRadius(12);
  lblFeatured = AddLabel(this, rectFeatured, u"lblFeatured", TAlignLayout::Client, u"Featured",
                         {13, true, fmx::TTextAlign::Center, TifmxTextAppearance::Custom});
  // AddLabel made the text white; on the badge's own fill it is black.
  lblFeatured->SetFontColor(0xFF000000u);
  lblFeaturedDescription = AddLabel(this, lytFeatured, u"lblFeaturedDescription", TAlignLayout::Top,
                                    u"Featured description",
                                    {13, false, fmx::TTextAlign::Leading, TifmxTextAppearance::HintTitle});

  lytLinks = AddLinearLayout(this, lytHelp, u"lytLinks");
  lytLinks->SetAlign(TAlignLayout::Bottom);
  // The bottom margin of -8 lets the links reach into the layout's bottom padding of 16, leaving 8
  // below them.
  lytLinks->Margins().SetRect({0, 8, 0, -8});
  lblLinks = AddLabel(this, lytLinks, u"lblLinks", TAlignLayout::Top, u"Learn more",
                      {13, true, fmx::TTextAlign::Center, TifmxTextAppearance::Custom});
  lblLinks->Margins().SetBottom(4);
  // The template has to stay the second child of lytLinks, right after lblLinks, because
  // SetHintData frees the children from index 2 on. The look set here, with icoLink as a child, is
  // what the clones start from.
  btnLink = new TifmxButton(this);
  btnLink->SetName(u"btnLink");
  btnLink->SetParent(lytLinks);
  btnLink->SetButtonStyle(TifmxButton::TStyle::LinkMenu);
  btnLink->SetAlign(TAlignLayout::Top);
  btnLink->SetCanFocus(false);
  btnLink->Padding().SetLeft(16);
  btnLink->Margins().SetRect({-16, 0, -16, 0});
  btnLink->SetHeight(32);
  btnLink->SetText(u"Link");
  icoLink = new TifmxIcon(this);
  icoLink->SetName(u"icoLink");
  icoLink->SetParent(btnLink);
  icoLink->SetAlign(TAlignLayout::Right);
  icoLink->SetSize({32, 32});
  icoLink->SetIconName(TifmxIconName::OpenExternal);
  icoLink->SetFit(TifmxIconFit::ScaleDown);
  icoLink->SetPrimaryColor(TifmxIconColor::HUD);
  icoLink->Margins().SetRight(6);
}

void TifmxHelpFrame::AfterConstruction() {
  fmx::TFrame::AfterConstruction();
  SetName(u"");
  btnLink->SetVisible(false);
  rectBG->Fill().SetColor(TifmxAppearance::HUDBackgroundColor());
  rectBG->SetXRadius(8);
  rectBG->SetYRadius(8);
  // An animation writes the named property of its parent, so the bounds animation hangs on the
  // adapter, which offers the frame's bounds as "Bounds".
  FBoundsAdapter = new TifmxBoundsAdapter(this, this);
  FBoundsAnim = new fmx::TRectAnimation(this);
  FBoundsAnim->SetParent(FBoundsAdapter);
  FBoundsAnim->SetPropertyName(u"Bounds");
  FBoundsAnim->SetAnimationType(fmx::TAnimationType::Out);
  FBoundsAnim->SetInterpolation(fmx::TInterpolationType::Circular);
  FOpacityAnim = new fmx::TFloatAnimation(Owner());
  // Parented to the content layout rather than the frame, so the background stays opaque while the
  // texts fade in.
  FOpacityAnim->SetParent(lytHelp);
  FOpacityAnim->SetPropertyName(u"Opacity");
  FOpacityAnim->SetInterpolation(fmx::TInterpolationType::Linear);
}

// Both animations are stopped first, so a call during a run starts over from aFrom and from
// opacity 0. They start together but have their own durations.
void TifmxHelpFrame::AnimateBounds(const TRectF& aFrom, const TRectF& aTo) {
  FBoundsAnim->Stop();
  FBoundsAnim->SetStartValue(aFrom);
  FBoundsAnim->SetStopValue(aTo);
  FBoundsAnim->SetDuration(TifmxAppearance::AnimDurationStandard());
  FBoundsAnim->Start();
  FOpacityAnim->Stop();
  FOpacityAnim->SetStartValue(0);
  FOpacityAnim->SetStopValue(1);
  FOpacityAnim->SetDuration(TifmxAppearance::AnimDurationMedium());
  FOpacityAnim->Start();
}

// The card does not close itself; it only tells whoever set OnClose, and without a handler the
// click does nothing.
void TifmxHelpFrame::btnCloseClick(TObject*) {
  if (OnClose) OnClose();
}

// The address was stored in the button's TagString by SetHintData. A sender that is no FMX object
// is ignored.
void TifmxHelpFrame::LinkClick(TObject* Sender) {
  if (auto* button = dynamic_cast<fmx::TFmxObject*>(Sender)) OpenWebAddress(button->TagString());
}

// Value is called once, here. Data that changes later shows only after another call.
void TifmxHelpFrame::SetHintData(const TiHintDataFunc& Value) {
  FHintData = Value;
  // A function that gives no data shows an empty card, never a read through nothing.
  const TiHintData* data = Value ? Value() : nullptr;
  const TiHintTextSimple texts = GetHintTextSimple(data, CurrentLanguage(), true, true);
  const bool featured = data && data->Featured;
  const String introduced = data ? data->IntroducedVersion : String();
  // Texts, visibility and link buttons change as one batch; EndUpdate has to be reached, or the
  // layout stays suspended.
  lytHelp->BeginUpdate();
  lblTitle->SetText(texts.Name);
  lblTitle->SetVisible(!texts.Name.empty());
  lblDescription->SetText(texts.Description);
  lblDescription->SetVisible(!texts.Description.empty());
  lblIntroducedVersion->SetText(introduced);
  lytIntroduced->SetVisible(!introduced.empty());
  if (featured) lblFeaturedDescription->SetText(texts.Featured);
  lytFeatured->SetVisible(featured);
  // Null or empty links hide the section with its heading. Children 0 and 1 are the heading and
  // the template; the loop below frees the rest, the buttons of the previous data, and ends
  // because each Free shortens the list.
  lytLinks->SetVisible(texts.Links && !texts.Links->empty());

  while (lytLinks->ChildrenCount() > 2) lytLinks->Child(2)->Free();
  if (texts.Links)
    for (const auto& link : *texts.Links) {
      // The clone is owned by the frame. It comes from a hidden template, so it has to be made
      // visible, and it gets its own click handler here.
      auto* button = static_cast<TifmxButton*>(btnLink->Clone(this));
      button->SetTagString(link->URL);
      button->SetText(link->Title);
      button->SetTextMargins({16, 2, 16, 2});
      button->OnClick = [this](TObject* sender) { LinkClick(sender); };
      button->SetVisible(true);
      lytLinks->AddObject(button);
    }
  lytHelp->EndUpdate();
}
