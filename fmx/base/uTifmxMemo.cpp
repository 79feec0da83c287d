/*
 * Joins the memo control to its model, its style and its presentation. Keystrokes pass the shared
 * key handling and the character filter before the base memo edits the text, and focus changes
 * decide what is selected, what counts as modified and which empty lines are trimmed.
 * FModifiedSinceEntered links these steps: DoEnter and DoExit clear it, KeyDown sets it, and
 * WillTabOnEnter reads it. uTifmxMemo_Initialize has to run before a styled memo is shown, since
 * it registers both the style resource and the presentation the control asks for by name.
 */
#include "fmx/base/uTifmxMemo.h"

#include "fmx/base/uTifmxEditShape.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxMemo.Style.h"
#include "fmx/base/uTifmxPresentedScrollBox.h"
#include "fmx/base/uTifmxStyleResources.h"
#include "platform/fmx/controls/FmxScrollBar.h"
#include "platform/fmx/controls/FmxTextControl.h"

namespace {

const String MemoPresentationName = u"ifmxMemo-Styled";

bool EndsWith(const String& aText, const String& aEnd) {
  // The size test comes first because the subtraction is unsigned and would wrap for a text
  // shorter than the ending.
  return aText.size() >= aEnd.size() && aText.compare(aText.size() - aEnd.size(), aEnd.size(), aEnd) == 0;
}

}  // namespace

TifmxMemo::TifmxMemo(TComponent* aOwner)
    : fmx::TCustomMemo(aOwner, std::make_unique<TifmxMemoModel>(this)), FModel(GetModel<TifmxMemoModel>()) {
  PublishedClass();
  // Enter gets its tab behaviour only at run time; in the designer the handler stays unset.
  if (!ComponentState().Contains(csDesigning)) iBase()->OnGetTabOnEnter = [this] { return WillTabOnEnter(); };
  FModel->EditCommon().InitializeEditable();
}

TifmxMemo::~TifmxMemo() = default;

const TPublishedClass& TifmxMemo::PublishedClass() {
  using C = TifmxMemo;
  // The static reference makes registration happen once, on the first call, which the constructor
  // triggers for the first memo made.
  static const TPublishedClass& published =
      RegisterPublished<C, fmx::TCustomMemo>(u"TifmxMemo", [](TPublishedBuilder<C>& p) {
        p.AddString(u"iValue", &C::GetiValue, &C::SetiValue)
            .AddClass(u"iFilter", &C::iFilter, &C::SetiFilter)
            .AddClass(u"iBase", &C::iBase, &C::SetiBase)
            .AddBoolean(u"iHighlightText", &C::iHighlightText, &C::SetiHighlightText)
            .AddInteger(u"BackgroundColor", &C::BackgroundColor, &C::SetBackgroundColor)
            .AddBoolean(u"Required", &C::Required, &C::SetRequired)
            .AddBoolean(u"VerticallyResizable", &C::VerticallyResizable, &C::SetVerticallyResizable)
            .AddString(u"TextPrompt", &C::TextPrompt, &C::SetTextPrompt)
            .AddClass(
                u"iStyleOptions", [](C& c) { return &c.iStyleOptions(); }, &C::SetiStyleOptions)
            .AddBoolean(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly);
      });
  return published;
}

void TifmxMemo::SetiValue(const String& aValue) { SetText(FModel->EditCommon().DefaultSetiValue(aValue)); }

String TifmxMemo::Validate(bool /*aResetFocusIfNotOK*/) { return String(); }

void TifmxMemo::SetReadOnly(bool aReadOnly) {
  fmx::TCustomMemo::SetReadOnly(aReadOnly);
  // The shared edit behaviour must agree with the memo. The model's SyncReadOnly compares before
  // it writes, so a notification from this call finds the values equal and stops there.
  iBase()->SetEditable(!aReadOnly);
}

bool TifmxMemo::WillTabOnEnter() {
  const String text = Text();
  // A memo just entered with its whole text selected lets Enter move on, and so does an untouched
  // empty one, as 0 selected equals size 0. Otherwise the text must end in two line breaks:
  // "abc\r\n" stays in the memo, "abc\r\n\r\n" leaves it.
  if (!FModifiedSinceEntered && SelLength() == int(text.size())) return true;
  return EndsWith(text, u"\r\n\r\n") || EndsWith(text, u"\n\n");
}

fmx::TPointF TifmxMemo::GetScrollPercentage() {
  return TifmxCustomPresentedScrollBox::GetScrollPercentageOfScrollBox(this);
}

void TifmxMemo::SetScrollPercentage(const fmx::TPointF& aValue) {
  TifmxCustomPresentedScrollBox::SetScrollPercentageOfScrollBox(this, aValue);
}

fmx::TSizeF TifmxMemo::GetViewportPercentage() {
  return TifmxCustomPresentedScrollBox::GetViewportPercentageOfScrollBox(this);
}

int TifmxMemo::QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) {
  // The filter and base interfaces are implemented by the model's shared edit behaviour, so a
  // query for them is answered there and not by the control.
  if (iid == GetGUID<IqarnFilter>() || iid == GetGUID<IqarnBase>())
    return FModel->EditCommon().QueryInterface(iid, caster, out);
  return fmx::TCustomMemo::QueryInterface(iid, caster, out);
}

fmx::TFmxObject* TifmxMemo::CreatePresentationStyle() { return LoadStyleResource(MemoStyleResource.Resource); }

String TifmxMemo::DefinePresentationName() const {
  // The styled name must equal the one given to the presentation factory at initialisation, which
  // is why both use the same constant.
  return ControlType() == fmx::TControlType::Styled ? MemoPresentationName : String(u"ifmxMemo-Platform");
}

// --- Keys and focus ------------------------------------------------------------------------------

void TifmxMemo::KeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) {
  // A true result means the shared handling took the key, and neither the filter nor the base memo
  // sees it.
  if (ApplyDefaultKeyDown(*FModel, Key, KeyChar, Shift)) return;
  // A read-only memo skips Escape's restore, the filter and the modified flag, leaving just the
  // base's handling.
  if (ReadOnly()) {
    fmx::TCustomMemo::KeyDown(Key, KeyChar, Shift);
    return;
  }
  if (Key == fmx::vk::Escape)
    SetiValue(iBase()->GetOldValue());
  else if (KeyChar != 0 && !iFilter()->IsValidChar(KeyChar)) {
    // Clearing both values turns the rejected character into no key at all, so the base call below
    // inserts nothing.
    Key = 0;
    KeyChar = 0;
  }
  fmx::TCustomMemo::KeyDown(Key, KeyChar, Shift);
  // Once modified it stays so until the memo is left: the whole text need not be compared again.
  if (!FModifiedSinceEntered && Text() != GetiInitialValue()) FModifiedSinceEntered = true;
}

void TifmxMemo::DoEnter() {
  // Cleared before anything else on entry, so that the selection made below still counts as
  // untouched in WillTabOnEnter.
  FModifiedSinceEntered = false;
  fmx::TCustomMemo::DoEnter();
  if (FModel->EditCommon().DefaultDoEnter(GetiValue())) SelectAll();
}

void TifmxMemo::DoExit() {
  fmx::TCustomMemo::DoExit();
  FModel->EditCommon().DefaultDoExit();
  // Removes, among others, the empty lines typed to make Enter leave the memo.
  DeleteTrailingEmptyLines();
  FModifiedSinceEntered = false;
}

void TifmxMemo::DeleteTrailingEmptyLines() {
  TStrings& lines = Lines();
  // Returning early avoids an update bracket, and the change it could announce, when there is
  // nothing to trim.
  if (lines.Count() == 0 || !lines[lines.Count() - 1].empty()) return;
  // One change for all of them: the handlers hear of the trimmed text once.
  lines.BeginUpdate();
  // EndUpdate runs on both paths, since an unbalanced BeginUpdate would keep the lines'
  // notifications held back. Empty lines between texts survive: "a", "", "b", "", "" becomes "a",
  // "", "b", and a memo of empty lines alone ends with none.
  try {
    while (lines.Count() > 0 && lines[lines.Count() - 1].empty()) lines.Delete(lines.Count() - 1);
  } catch (...) {
    lines.EndUpdate();
    throw;
  }
  lines.EndUpdate();
}

// --- The style resource and the unit ---------------------------------------------------------------

fmx::TFmxObject* MakeTifmxMemoStyle(TComponent* aOwner) {
  using fmx::AddStylePart;
  using fmx::TAlignLayout;
  // The presentation looks parts up by their style names, so renaming one here breaks its lookup;
  // parts named with an empty string serve layout alone.
  auto* root = Create<fmx::TLayout>(aOwner);
  root->SetStyleName(MemoStyleResource.RootStyle);
  root->SetAlign(TAlignLayout::Contents);
  root->SetSize({257, 185});

  auto* editLayout = AddStylePart<fmx::TLayout>(aOwner, root, u"editlayout", TAlignLayout::Top);
  editLayout->SetSize({257, 185});
  auto* padded = AddStylePart<fmx::TLayout>(aOwner, editLayout, u"", TAlignLayout::Contents);
  padded->Padding().SetRect({2, 2, 2, 2});
  // Parented before the content and the bars, the background is painted behind them.
  auto* background = TifmxEditShape::CreateBackground(aOwner);
  background->Fill().SetColor(fmx::TAlphaColors::White);
  background->Stroke().SetKind(fmx::TBrushKind::Solid);
  background->Stroke().SetColor(0xFF7A7A7Au);
  background->SetParent(padded);
  auto* content = AddStylePart<fmx::TLayout>(aOwner, padded, u"content", TAlignLayout::Client);
  // With the padding of 2 the text starts at 8 across and 15 down. That matches the label below,
  // which starts at 8 and ends at -12 + 27 = 15, so the two do not overlap.
  content->Margins().SetRect({6, 13, 0, 0});
  auto scrollBar = [&](fmx::TFmxObject* aParent, const char16_t* aName, fmx::TOrientation aOrientation,
                       TAlignLayout aAlign, float aThickness) {
    auto* bar = AddStylePart<fmx::TScrollBar>(aOwner, aParent, aName, aAlign);
    // The bars take the mouse: they are the parts the user drags.
    bar->SetHitTest(true);
    bar->SetOrientation(aOrientation);
    // The alignment stretches the bar along its edge, so thickness sets the other dimension: width
    // for a vertical bar, height for a horizontal one.
    if (aOrientation == fmx::TOrientation::Vertical)
      bar->SetWidth(aThickness);
    else
      bar->SetHeight(aThickness);
    bar->SetSmallChange(0);
    return bar;
  };
  auto* vbar = scrollBar(padded, u"vscrollbar", fmx::TOrientation::Vertical, TAlignLayout::Right, 16);
  vbar->Margins().SetTop(8);
  vbar->SetStyleLookup(u"memostyleScrollBarStyle1");
  scrollBar(padded, u"hscrollbar", fmx::TOrientation::Horizontal, TAlignLayout::Bottom, 16);
  // The small bars have a layout of their own and start hidden, so the full-sized pair is the one
  // shown at first.
  auto* small = AddStylePart<fmx::TLayout>(aOwner, padded, u"", TAlignLayout::Client);
  auto* vsmall = scrollBar(small, u"vsmallscrollbar", fmx::TOrientation::Vertical, TAlignLayout::Right, 8);
  vsmall->Margins().SetRect({2, 8, 0, 0});
  vsmall->SetStyleLookup(u"memostyleSmallScrollBarStyle1");
  vsmall->SetVisible(false);
  auto* hsmall = scrollBar(small, u"hsmallscrollbar", fmx::TOrientation::Horizontal, TAlignLayout::Bottom, 8);
  hsmall->Margins().SetTop(2);
  hsmall->SetVisible(false);

  // These parts draw nothing themselves; they carry colours for the text and selection. The
  // selection's alpha of $7F, about half, lets what lies beneath show through.
  auto brush = [&](const char16_t* aName, fmx::TAlphaColor aColor) {
    AddStylePart<fmx::TBrushObject>(aOwner, editLayout, aName)->Brush().SetColor(aColor);
  };
  brush(u"foreground", fmx::TAlphaColors::Black);
  brush(u"selection", 0x7F2A96FFu);
  AddStylePart<fmx::TFontObject>(aOwner, editLayout, u"font")->Font().SetSize(13);
  auto* label = AddStylePart<TifmxLabel>(aOwner, editLayout, u"label");
  label->SetBounds(8, -12, 113, 27);
  // Size is left out of the styled settings, so the label's font size can be set by code without
  // the style overriding it.
  label->SetStyledSettings({fmx::TStyledSetting::Family, fmx::TStyledSetting::Style, fmx::TStyledSetting::FontColor});

  auto* info = AddStylePart<fmx::TLayout>(aOwner, root, u"info");
  info->SetVisible(false);
  info->Padding().SetRect({8, 0, 8, 0});
  info->SetBounds(0, 40, 257, 16);
  auto* infoLabel = AddStylePart<fmx::TLabel>(aOwner, info, u"infoLabel", TAlignLayout::Top);
  // Size and colour are not taken from the style here, which is what keeps the size 11 set below.
  infoLabel->SetStyledSettings({fmx::TStyledSetting::Family, fmx::TStyledSetting::Style});
  infoLabel->SetAutoSize(true);
  infoLabel->Font().SetSize(11);
  infoLabel->SetWordWrap(true);
  return root;
}

void uTifmxMemo_Initialize() {
  fmx::TStyleResources::Register(MemoStyleResource.Resource, MakeTifmxMemoStyle);
  fmx::TPresentationProxyFactory::Register(
      MemoPresentationName, [](fmx::TPresentedControl& aControl, fmx::TDataModel& aModel) -> fmx::TStyledPresentation* {
        // A model of another type gives null, and the factory then gets no presentation instead of
        // one bound to the wrong model.
        auto* model = dynamic_cast<TifmxMemoModel*>(&aModel);
        return model ? Create<TifmxStyledMemo>(&aControl, model) : nullptr;
      });
}

void uTifmxMemo_Finalize() {
  // Undoes the registrations in reverse order, using the same two names.
  fmx::TPresentationProxyFactory::Unregister(MemoPresentationName);
  fmx::TStyleResources::Unregister(MemoStyleResource.Resource);
}
