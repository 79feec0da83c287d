// The save dialog: what it shows, the checks a chosen name goes through whoever chose it, and
// the small modal form that asks when neither a responder nor the headless platform answers.
#include "platform/fmx/forms/FmxDialogs.h"

#include <algorithm>

#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysFiles.h"

namespace fmx {

namespace {

TSaveDialogResponder& SaveDialogResponder() {
  static TSaveDialogResponder responder;
  return responder;
}

String WithoutLeadingDot(const String& ext) { return !ext.empty() && ext[0] == u'.' ? ext.substr(1) : ext; }

// What a chosen name came to, and which field of the form is to blame for a refusal.
enum class TSaveCheck : std::uint8_t { Accepted, BadName, BadFolder, Declined };

struct TSaveChoice {
  TSaveCheck Check = TSaveCheck::BadName;
  String Path;  // the full path when accepted
};

// How the chosen name is checked: the dialog's settings, copied so a form that outlives its
// dialog (freed while the form runs) still checks the same way.
struct TSaveRules {
  String DefaultExt;  // without the dot
  bool OverwritePrompt = true;
};

bool IsNameOfNoFile(const String& name) {
  const String last = ExtractFileName(name);
  return last.empty() || last == u"." || last == u"..";
}

bool HasControlCharacter(const String& name) {
  return std::any_of(name.begin(), name.end(), [](Char c) { return c < u' ' || c == u'\x7F'; });
}

// Checks a name chosen in `folder` and makes it a full path: a relative name is taken from the
// folder, the default extension goes on a name without one. Every refusal is told by a box.
TSaveChoice CheckSaveChoice(const String& folder, const String& chosen, const TSaveRules& rules) {
  const String name = Trim(chosen);
  if (name.empty()) {
    MessageDlg(u"Enter a file name.", TMsgDlgType::mtWarning, {mbOK});
    return {TSaveCheck::BadName, {}};
  }
  if (HasControlCharacter(name) || IsNameOfNoFile(name)) {
    MessageDlg(u"\"" + name + u"\" is not a valid file name.", TMsgDlgType::mtError, {mbOK});
    return {TSaveCheck::BadName, {}};
  }
  const String base = folder.empty() ? GetCurrentDir() : folder;
  String path = ExpandFileName(IsPathAbsolute(name) ? name : IncludeTrailingPathDelimiter(base) + name);
  if (!rules.DefaultExt.empty() && ExtractFileExt(ExtractFileName(path)).empty()) path += u"." + rules.DefaultExt;
  if (DirectoryExists(path)) {
    MessageDlg(path + u" is a folder.\nEnter the name of a file.", TMsgDlgType::mtError, {mbOK});
    return {TSaveCheck::BadName, {}};
  }
  const String dir = ExtractFileDir(path);
  if (!DirectoryExists(dir)) {
    MessageDlg(u"The folder " + dir + u" does not exist.", TMsgDlgType::mtError, {mbOK});
    // A name without a folder of its own went wrong in the folder field.
    const bool nameHasFolder = name.find(PathDelim) != String::npos;
    return {nameHasFolder ? TSaveCheck::BadName : TSaveCheck::BadFolder, {}};
  }
  if (rules.OverwritePrompt && FileExists(path) &&
      MessageDlg(ExtractFileName(path) + u" already exists.\nDo you want to replace it?", TMsgDlgType::mtConfirmation,
                 mbYesNo) != mrYes)
    return {TSaveCheck::Declined, {}};
  return {TSaveCheck::Accepted, path};
}

// An answer from a responder or the headless platform: the path when it is accepted.
std::optional<String> AcceptAnswer(const TSaveDialogInfo& info, const std::optional<String>& answer,
                                   const TSaveRules& rules) {
  if (!answer) return std::nullopt;
  TSaveChoice choice = CheckSaveChoice(info.Folder, *answer, rules);
  if (choice.Check != TSaveCheck::Accepted) return std::nullopt;
  return std::move(choice.Path);
}

// --- The dialog as a form ----------------------------------------------------------------------

constexpr float kSaveMargin = 16;
constexpr float kSaveClientWidth = 460;
constexpr float kSaveLabelWidth = 80;
constexpr float kSaveRowHeight = 24;
constexpr float kSaveRowGap = 10;
constexpr float kSaveButtonWidth = 80;
constexpr float kSaveButtonHeight = 28;
constexpr float kSaveButtonGap = 8;
// The message box's fill and edge, so both kinds of dialog look alike.
constexpr TAlphaColor kSaveFill = 0xFFF0F0F0u;
constexpr TAlphaColor kSaveBorderColor = 0xFF5F5F5Fu;

class TSaveDialogForm : public TForm {
 public:
  TSaveDialogForm(TComponent* owner, const TSaveDialogInfo& info, const TSaveRules& rules)
      : TForm(owner), fInfo(info), fRules(rules) {}

  // The accepted path once the form ended with mrOk.
  const String& Chosen() const { return fChosen; }

 protected:
  void DesignForm() override {
    SetCaption(fInfo.Title);
    SetBorderStyle(TFmxFormBorderStyle::Single);
    SetBorderIcons({biSystemMenu});
    SetPosition(TFormPosition::OwnerFormCenter);
    SetFormStyle(TFormStyle::StayOnTop);
    SetFill(kSaveFill);

    float y = kSaveMargin;
    fFolder = AddField(u"Folder:", u"edtFolder", fInfo.Folder, y, 0);
    y += kSaveRowHeight + kSaveRowGap;
    fName = AddField(u"File name:", u"edtFileName", fInfo.FileName, y, 1);
    y += kSaveRowHeight + kSaveRowGap;
    // The filter is shown, not chosen: the default extension decides what a bare name becomes.
    if (!fInfo.Filters.empty()) {
      const int index = std::clamp(fInfo.FilterIndex, 1, int(fInfo.Filters.size())) - 1;
      AddLabel(u"lblType", u"Save as type: " + fInfo.Filters[size_t(index)].Description, kSaveMargin, y,
               kSaveClientWidth - 2 * kSaveMargin);
      y += kSaveRowHeight + kSaveRowGap;
    }

    y += kSaveMargin - kSaveRowGap;
    const float cancelX = kSaveClientWidth - kSaveMargin - kSaveButtonWidth;
    auto* save = AddButton(u"btnSave", u"Save", cancelX - kSaveButtonGap - kSaveButtonWidth, y, 2);
    save->SetDefault(true);
    // The form ends only once the name passes the checks.
    save->OnClick = [this](TObject*) { SaveClicked(); };
    auto* cancel = AddButton(u"btnCancel", u"Cancel", cancelX, y, 3);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    SetClientSize(kSaveClientWidth, y + kSaveButtonHeight + kSaveMargin);
    SetActiveControl(fName.Get());

    // Over everything, at the very edge of the client area.
    auto* border = new TRectangle(this);
    border->SetName(u"shpBorder");
    border->SetParent(this);
    border->SetAlign(TAlignLayout::Contents);
    border->Fill().SetKind(TBrushKind::None);
    border->Stroke().SetColor(kSaveBorderColor);
    border->SetHitTest(false);
  }

 private:
  void AddLabel(const String& name, const String& text, float x, float y, float w) {
    auto* label = new TText(this);
    label->SetName(name);
    label->SetParent(this);
    label->SetWordWrap(false);
    label->TextSettings().SetHorzAlign(TTextAlign::Leading);
    label->SetBounds(x, y, w, kSaveRowHeight);
    label->SetText(text);
    label->SetHitTest(false);
  }

  TEdit* AddField(const String& caption, const String& name, const String& text, float y, int tabOrder) {
    AddLabel(u"lbl" + name.substr(3), caption, kSaveMargin, y, kSaveLabelWidth);
    auto* edit = new TEdit(this);
    edit->SetName(name);
    edit->SetParent(this);
    const float x = kSaveMargin + kSaveLabelWidth;
    edit->SetBounds(x, y, kSaveClientWidth - kSaveMargin - x, kSaveRowHeight);
    edit->SetTabOrder(tabOrder);
    edit->SetText(text);
    return edit;
  }

  TButton* AddButton(const String& name, const String& text, float x, float y, int tabOrder) {
    auto* button = new TButton(this);
    button->SetName(name);
    button->SetParent(this);
    button->SetBounds(x, y, kSaveButtonWidth, kSaveButtonHeight);
    button->SetTabOrder(tabOrder);
    button->SetText(text);
    return button;
  }

  void SaveClicked() {
    TEdit* folder = fFolder.Get();
    TEdit* name = fName.Get();
    if (!folder || !name) return;
    const TSaveChoice choice = CheckSaveChoice(folder->Text(), name->Text(), fRules);
    if (choice.Check == TSaveCheck::Accepted) {
      fChosen = choice.Path;
      SetModalResult(mrOk);
      return;
    }
    // Back to the field to correct, its text selected so typing replaces it.
    TEdit* field = choice.Check == TSaveCheck::BadFolder ? folder : name;
    field->SetFocus();
    field->SelectAll();
  }

  TSaveDialogInfo fInfo;
  TSaveRules fRules;
  TWeak<TEdit> fFolder, fName;
  String fChosen;
};

std::optional<String> ShowSaveForm(const TSaveDialogInfo& info, const TSaveRules& rules) {
  // Owned by the active form, so OwnerFormCenter centres the dialog on it.
  TComponent* owner = Screen->ActiveForm();
  TWeak<TSaveDialogForm> form(Create<TSaveDialogForm>(owner, info, rules));
  std::optional<String> chosen;
  try {
    if (form.Get()->ShowModal() == mrOk)
      if (TSaveDialogForm* f = form.Get()) chosen = f->Chosen();
  } catch (...) {
    if (TSaveDialogForm* f = form.Get()) f->Free();
    throw;
  }
  if (TSaveDialogForm* f = form.Get()) f->Free();
  return chosen;
}

}  // namespace

std::vector<TDialogFilter> ParseDialogFilter(const String& filter) {
  std::vector<TDialogFilter> filters;
  if (filter.empty()) return filters;
  std::vector<String> parts;
  for (size_t start = 0;;) {
    const size_t bar = filter.find(u'|', start);
    parts.push_back(filter.substr(start, bar == String::npos ? String::npos : bar - start));
    if (bar == String::npos) break;
    start = bar + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) filters.push_back({parts[i], parts[i + 1]});
  return filters;
}

TSaveDialogResponder SetSaveDialogResponder(TSaveDialogResponder responder) {
  TSaveDialogResponder previous = std::move(SaveDialogResponder());
  SaveDialogResponder() = std::move(responder);
  return previous;
}

TSaveDialogInfo TSaveDialog::Info() const {
  TSaveDialogInfo info;
  info.Title = fTitle.empty() ? String(DefaultTitle) : fTitle;
  const String suggestedDir = ExtractFileDir(fFileName);
  const String folder = !suggestedDir.empty() ? suggestedDir : !fInitialDir.empty() ? fInitialDir : GetCurrentDir();
  info.Folder = ExpandFileName(folder);
  if (info.Folder.size() > 1) info.Folder = ExcludeTrailingPathDelimiter(info.Folder);
  info.FileName = ExtractFileName(fFileName);
  info.Filters = ParseDialogFilter(fFilter);
  info.FilterIndex = fFilterIndex;
  info.DefaultExt = WithoutLeadingDot(fDefaultExt);
  return info;
}

bool TSaveDialog::Execute() {
  const TSaveDialogInfo info = Info();
  const TSaveRules rules{info.DefaultExt, fOptions.Contains(ofOverwritePrompt)};
  // Its owner may be freed while the dialog asks (the form under it closed).
  const TWeak<TSaveDialog> self(this);
  std::optional<String> path;
  if (TSaveDialogResponder responder = SaveDialogResponder())
    path = AcceptAnswer(info, responder(info), rules);
  else if (auto* headless = dynamic_cast<THeadlessPlatform*>(&Platform()); headless && headless->AnswersSaveDialogs())
    path = AcceptAnswer(info, headless->AnswerSaveDialog(info), rules);
  else
    path = ShowSaveForm(info, rules);
  if (!path || !self.Get()) return false;
  fFileName = std::move(*path);
  return true;
}

}  // namespace fmx
