/*
 * Message boxes all pass through ShowMessageBox, which hands a box description to the installed
 * responder, else to a headless platform that answers boxes, else to a modal form built here.
 * ShowMessage and MessageDlg only fill in that description: caption, text, type and an ordered
 * button list. The form measures text and captions first, fixes its client size from them, then
 * creates its controls at computed positions. The responder is the one piece of state shared
 * between calls, and it stays in force until it is replaced.
 */
#include "platform/fmx/forms/FmxDialogs.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/forms/FmxScreen.h"

namespace fmx {

namespace {

// Built on first use, so a responder can be set even while other globals are still being
// constructed. The reference lets SetMessageBoxResponder swap the stored function in place.
TMessageBoxResponder& Responder() {
  static TMessageBoxResponder responder;
  return responder;
}

// mtCustom yields an empty string, so a ShowMessage box has no caption when there is no
// application title either.
String TypeCaption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return u"Warning";
    case TMsgDlgType::mtError: return u"Error";
    case TMsgDlgType::mtInformation: return u"Information";
    case TMsgDlgType::mtConfirmation: return u"Confirm";
    case TMsgDlgType::mtCustom: break;
  }
  return String();
}

// The title of a box: the application's title, else the type's name.
String BoxCaption(TMsgDlgType type) {
  if (IFormsApplication* app = AssignedFormsApplication(); app && !app->Title().empty()) return app->Title();
  return TypeCaption(type);
}

// --- The box as a form -------------------------------------------------------------------------

constexpr float kMargin = 16;     // around the text and the buttons
constexpr float kTextWidth = 360; // the longest line before the text wraps
constexpr float kButtonHeight = 28;
constexpr float kButtonMinWidth = 80;
constexpr float kButtonGap = 8;
constexpr float kMinWidth = 240;
constexpr float kIconSize = 32;
constexpr float kIconGap = 12;    // between the icon and the text
constexpr TAlphaColor kBoxFill = 0xFFF0F0F0u;
// The edge: dark enough to stand out from a light form under the box.
constexpr TAlphaColor kBorderColor = 0xFF5F5F5Fu;
// The ring around the button that Return presses, with a pixel of the box's fill between it
// and the button.
constexpr TAlphaColor kDefaultMarkColor = 0xFF0067C0u;
constexpr float kDefaultMarkThickness = 2;
constexpr float kDefaultMarkOffset = 3;

// The icon of the box's type.
class TMessageBoxIcon : public TControl {
 public:
  TMessageBoxIcon(TComponent* owner, TMsgDlgType type) : TControl(owner), fType(type) {}

 protected:
  void Paint() override { PaintMessageBoxIcon(*Canvas(), LocalRect(), fType, AbsoluteOpacity()); }

 private:
  TMsgDlgType fType;
};

// Keeps its own copy of the box description, so laying out the form does not depend on how long
// the caller's object lives.
class TMessageBoxForm : public TForm {
 public:
  TMessageBoxForm(TComponent* owner, const TMessageBoxInfo& box) : TForm(owner), fBox(box) {}

 protected:
  void DesignForm() override {
    SetCaption(fBox.Caption);
    SetBorderStyle(TFmxFormBorderStyle::Single);
    SetBorderIcons({biSystemMenu});
    SetPosition(TFormPosition::OwnerFormCenter);
    SetFormStyle(TFormStyle::StayOnTop);

    TTextLayout measure;
    measure.SetWordWrap(true);
    measure.SetMaxSize({kTextWidth, TTextLayout::MaxLayoutSize});
    measure.SetHorizontalAlign(TTextAlign::Leading);
    measure.SetVerticalAlign(TTextAlign::Leading);
    measure.SetText(fBox.Text);
    // Rounded up so the label, which gets at least this width below, does not wrap a line that
    // fitted while measuring.
    const float textW = std::ceil(measure.TextWidth());
    const float textH = std::ceil(measure.TextHeight());

    // Indexed like fBox.Buttons; the loop that places the buttons reads the same positions.
    std::vector<float> widths;
    float rowW = 0;
    for (TMsgDlgBtn b : fBox.Buttons) {
      TTextLayout caption;
      caption.SetText(ButtonCaption(b));
      // A caption 30 wide needs 30 + 32 = 62 and gets the minimum of 80; one 70 wide gets 102.
      widths.push_back(std::max(kButtonMinWidth, std::ceil(caption.TextWidth()) + 2 * kMargin));
      rowW += widths.back();
    }
    // One gap fewer than there are buttons: three add 2 * 8 = 16. The max keeps an empty list from
    // wrapping the unsigned subtraction round to a huge number.
    rowW += kButtonGap * float(std::max<size_t>(1, widths.size()) - 1);
    const bool hasIcon = HasMessageBoxIcon(fBox.DlgType);
    const float textX = kMargin + (hasIcon ? kIconSize + kIconGap : 0);
    // The taller of text and icon. A text 16 high beside the icon gives 32, and the label then
    // starts at 16 + (32 - 16) / 2 = 24.
    const float bodyH = std::max(textH, hasIcon ? kIconSize : 0);
    // The widest of three needs wins. With an icon, a text 100 wide and one 80 button, these are
    // 240, 60 + 100 + 16 = 176 and 80 + 32 = 112, so the box is 240 wide; a text 360 wide makes it
    // 436.
    const float clientW = std::max({kMinWidth, textX + textW + kMargin, rowW + 2 * kMargin});
    const float clientH = kMargin + bodyH + kMargin + kButtonHeight + kMargin;
    SetClientSize(clientW, clientH);
    SetFill(kBoxFill);

    if (hasIcon) {
      auto* icon = new TMessageBoxIcon(this, fBox.DlgType);
      icon->SetName(u"imgIcon");
      icon->SetParent(this);
      icon->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
      icon->SetHitTest(false);
    }

    auto* text = new TText(this);
    text->SetName(u"lblMessage");
    text->SetParent(this);
    text->SetWordWrap(true);
    text->TextSettings().SetHorzAlign(TTextAlign::Leading);
    text->TextSettings().SetVertAlign(TTextAlign::Leading);
    // A line or two beside the icon stands at its middle.
    text->SetBounds(textX, kMargin + (bodyH - textH) / 2, clientW - textX - kMargin, textH);
    text->SetText(fBox.Text);
    text->SetHitTest(false);

    // Under the buttons, so it rings the marked one without covering it.
    auto* mark = new TRectangle(this);
    mark->SetName(u"shpDefaultMark");
    mark->SetParent(this);
    mark->Fill().SetKind(TBrushKind::None);
    mark->Stroke().SetColor(kDefaultMarkColor);
    mark->Stroke().SetThickness(kDefaultMarkThickness);
    mark->SetXRadius(kDefaultMarkOffset + 2);
    mark->SetYRadius(kDefaultMarkOffset + 2);
    mark->SetHitTest(false);
    fMark = mark;

    // The row is centred under the text.
    float x = (clientW - rowW) / 2;
    const float y = kMargin + bodyH + kMargin;
    for (size_t i = 0; i < fBox.Buttons.size(); ++i) {
      const TMsgDlgBtn b = fBox.Buttons[i];
      auto* button = new TButton(this);
      // Named by position, not by kind: in a Yes/No box, btn0 is Yes and btn1 is No.
      button->SetName(u"btn" + IntToStr(int(i)));
      button->SetParent(this);
      button->SetBounds(x, y, widths[i], kButtonHeight);
      button->SetTabOrder(int(i));
      button->SetText(ButtonCaption(b));
      button->SetModalResult(ModalResultOf(b));
      // The first button in the list is the default, so the order of fBox.Buttons decides what
      // Return does when the box opens.
      button->SetDefault(i == 0);
      button->SetCancel(b == mbCancel);
      if (i == 0) {
        // Set before the focus moves, because a focus change runs MarkReturnButton, which falls
        // back on fDefault.
        fDefault = button;
        SetActiveControl(button);
      }
      x += widths[i] + kButtonGap;
    }
    // Places the ring once the buttons have their bounds, whether or not setting the active
    // control raised a focus change.
    MarkReturnButton();

    // Over everything, at the very edge of the client area.
    auto* border = new TRectangle(this);
    border->SetName(u"shpBorder");
    border->SetParent(this);
    border->SetAlign(TAlignLayout::Contents);
    border->Fill().SetKind(TBrushKind::None);
    border->Stroke().SetColor(kBorderColor);
    border->SetHitTest(false);
  }

  // The buttons answer Return (the focused or default one) and Escape (a Cancel button); an
  // Escape left over closes a box without one.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override {
    // The base runs first so that a Cancel button can take Escape and clear the key; only an
    // Escape still set afterwards closes the box here.
    TForm::KeyDown(key, keyChar, shift);
    if (key == vk::Escape) {
      key = 0;
      SetModalResult(mrCancel);
    }
  }

  // Runs on each focus change, so the ring follows as Tab moves between the buttons.
  void DoFocusChanged() override {
    TForm::DoFocusChanged();
    MarkReturnButton();
  }

 private:
  // The mark goes where Return goes: the focused button, else the default one.
  void MarkReturnButton() {
    TRectangle* mark = fMark.Get();
    // A focus change can arrive before DesignForm has created the ring.
    if (!mark) return;
    TControl* target = dynamic_cast<TCustomButton*>(Focused());
    if (!target) target = fDefault.Get();
    mark->SetVisible(target != nullptr);
    if (!target) return;
    // The ring and the buttons share the form as parent, so the button's bounds serve without
    // conversion. A button spanning 80 to 160 gets a ring from 77 to 163.
    TRectF r = target->BoundsRect();
    r.Inflate(kDefaultMarkOffset, kDefaultMarkOffset);
    mark->SetBoundsRect(r);
  }

  TMessageBoxInfo fBox;
  TWeak<TRectangle> fMark;
  TWeak<TButton> fDefault;
};

TModalResult ShowAsForm(const TMessageBoxInfo& box) {
  // Owned by the active form, so OwnerFormCenter centres the box on it.
  TComponent* owner = Screen->ActiveForm();
  // Held weakly because the box may be freed while ShowModal runs, for instance along with its
  // owner. Both the normal and the exception path therefore free it only if it still exists.
  TWeak<TMessageBoxForm> form(Create<TMessageBoxForm>(owner, box));
  TModalResult result = mrCancel;
  try {
    result = form.Get()->ShowModal();
  } catch (...) {
    if (TMessageBoxForm* f = form.Get()) f->Free();
    throw;
  }
  if (TMessageBoxForm* f = form.Get()) f->Free();
  return result;
}

}  // namespace

// --- Buttons -----------------------------------------------------------------------------------

std::vector<TMsgDlgBtn> ButtonsInOrder(TMsgDlgButtons buttons) {
  std::vector<TMsgDlgBtn> ordered;
  // Walks the enumeration by number, so mbYes must stay its first value and mbClose its last; a
  // button outside that range would be dropped from the box.
  for (int b = mbYes; b <= mbClose; ++b)
    if (buttons.Contains(TMsgDlgBtn(b))) ordered.push_back(TMsgDlgBtn(b));
  return ordered;
}

String ButtonCaption(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return u"Yes";
    case mbNo: return u"No";
    case mbOK: return u"OK";
    case mbCancel: return u"Cancel";
    case mbAbort: return u"Abort";
    case mbRetry: return u"Retry";
    case mbIgnore: return u"Ignore";
    case mbAll: return u"All";
    case mbNoToAll: return u"No to All";
    case mbYesToAll: return u"Yes to All";
    case mbHelp: return u"Help";
    case mbClose: return u"Close";
  }
  return String();
}

// --- Boxes -------------------------------------------------------------------------------------

TMessageBoxResponder SetMessageBoxResponder(TMessageBoxResponder responder) {
  // Handing the returned function back to this call restores the earlier responder, so nested
  // replacements must be undone in reverse order.
  TMessageBoxResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

TModalResult ShowMessageBox(const TMessageBoxInfo& box) {
  // A copy, so the OK button can be added without touching the caller's box. Whoever answers can
  // rely on at least one button.
  TMessageBoxInfo b = box;
  if (b.Buttons.empty()) b.Buttons.push_back(mbOK);
  // Called through a copy, so a responder may replace or remove itself while it is running.
  if (TMessageBoxResponder responder = Responder()) return responder(b);
  if (auto* headless = dynamic_cast<THeadlessPlatform*>(&Platform()); headless && headless->AnswersMessageBoxes())
    return headless->AnswerMessageBox(b);
  return ShowAsForm(b);
}

void ShowMessage(const String& msg) { ShowMessageCaption(BoxCaption(TMsgDlgType::mtCustom), msg); }

void ShowMessageCaption(const String& caption, const String& msg) {
  TMessageBoxInfo box;
  box.Caption = caption;
  box.Text = msg;
  box.DlgType = TMsgDlgType::mtCustom;
  box.Buttons = {mbOK};
  ShowMessageBox(box);
}

TModalResult MessageDlg(const String& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx) {
  TMessageBoxInfo box;
  box.Caption = BoxCaption(dlgType);
  box.Text = msg;
  box.DlgType = dlgType;
  // Being a set, the argument carries neither order nor duplicates: {mbCancel, mbOK} still shows
  // OK first and makes it the default.
  box.Buttons = ButtonsInOrder(buttons);
  box.HelpContext = helpCtx;
  return ShowMessageBox(box);
}

}  // namespace fmx
