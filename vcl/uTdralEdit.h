// The framework's single-line VCL edit: the platform's standard edit (selection, clipboard,
// undo, modified flag, password character, cue banner) over the EDIT window class of
// platform/vcl/VclStdCtrls.h, on TqarnDBWinControl, so it has the framework's frame painting,
// value protocol, editing state and field data link.
//
// Rules of TdralCustomEdit:
// - A new edit has ControlStyle csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight and
//   csPannable, is 121 wide, a tab stop with its own colour, the Windows border bsSingle, left-
//   justified, with AutoSize, AutoSelect and HideSelection on, NumbersOnly off, single quotes
//   allowed, no cue banner and no saved selection; its height is adjusted to the font at once.
// - The height adjustment: new-style controls (always here) take 8 system border heights plus
//   the font's height; a font change re-adjusts it while csFixedHeight (AutoSize with bsSingle).
// - The window: class EDIT, ES_AUTOHSCROLL | ES_AUTOVSCROLL always, the alignment, password,
//   NumbersOnly, read-only, character-case, hide-selection and OEM-conversion bits, and the
//   bsSingle border as WS_EX_CLIENTEDGE. After it is made: the text limit (MaxLength), the
//   modified flag and the selection saved when the last window went, the password character,
//   the auto-size and the cue banner; before it goes, the text, the modified flag and the
//   selection are saved. Style settings (alignment, password character, character case,
//   NumbersOnly, HideSelection, OEMConvert, a new Windows border) recreate the window.
// - Text (the window text while there is a window, else the stored one) and the value (iValue)
//   are one: the data link shows the field through the window and writes what it holds. Every
//   change of the text runs Change: the base's change notification (DoChange), then OnChange;
//   not while the window is being made.
// - iBorderStyle: bsShadow gives the Windows border bsSingle, bsSimple and bsInvisible none.
// - ReadOnly is the edit's own flag, not the data link's.
// - TextHint is kept while the component is loading and set on the window otherwise (and on
//   every new window).
// - Keys: with iAllowSingleQuote off a typed "'" is swallowed before anything else sees it.
//   Characters that change the text, Delete and Shift+Insert put the data link into edit mode
//   first (then the field's text is what the edit shows, so nothing typed is lost when the
//   record goes into edit mode).
// - Entering: AutoSelect selects all unless the left button is down (a click places the caret),
//   then iOnEnterRegardlessOfEdit, then the base's enter. Leaving: the base's exit; when it
//   raises (the field refused the value) all is selected, the focus comes back and the
//   exception goes on.
// - WM_CONTEXTMENU takes the focus and raises OnContextPopup; when that does not handle it, the
//   window's default (the EDIT class shows no menu here).
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/SysDates.h"
#include "platform/vcl/VclStdCtrls.h"
#include "vcl/uTqarnWinControl.h"

// The pointer's place in client coordinates ((-1, -1) from the keyboard); setting handled
// keeps the default away.
using TContextPopupEvent = std::function<void(TObject* sender, vcl::TPoint mousePos, bool& handled)>;

class TdralCustomEdit : public TqarnDBWinControl {
 public:
  explicit TdralCustomEdit(TComponent* aOwner);
  ~TdralCustomEdit() override;
  // Published: iOnEnterRegardlessOfEdit, TabStop, iAllowSingleQuote.
  static const TPublishedClass& PublishedClass();

  // --- The framework's settings ---
  void SetiBorderStyle(TiBorderStyle aValue) override;
  void SetAlignment(TAlignment aValue) override;
  void SetMaxLength(int aValue) override;
  String GetiValue() override;
  void SetiValue(const String& aValue) override;
  bool iAllowSingleQuote() const { return FAllowSingleQuote; }
  void SetiAllowSingleQuote(bool aValue) { FAllowSingleQuote = aValue; }
  // Runs on every enter, editable or not.
  TNotifyEvent iOnEnterRegardlessOfEdit;

  // --- The standard edit ---
  String Text() const override;
  void SetText(const String& aValue) override;
  bool CanUndo();
  bool Modified();
  void SetModified(bool aValue);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool aValue);
  // The selection makes the window when there is none yet (it needs a parent).
  int SelStart() { return GetSelStart(); }
  int SelLength() { return GetSelLength(); }
  String SelText() { return GetSelText(); }
  virtual int GetSelLength();
  virtual int GetSelStart();
  virtual String GetSelText();
  // Also scrolls the caret into view.
  virtual void SetSelLength(int aValue);
  virtual void SetSelStart(int aValue);
  // Replaces the selection (a program's change: it cannot be undone).
  void SetSelText(const String& aValue);
  const String& TextHint() const { return FTextHint; }
  void SetTextHint(const String& aValue);

  virtual void Clear();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();
  void ClearUndo();
  void SelectAll();
  // Copies at most bufSize - 1 characters of the selection and a null into buffer; the count
  // copied (0 for no buffer or bufSize < 1).
  virtual int GetSelTextBuf(Char* aBuffer, int aBufSize);
  // Replaces the selection with the null-terminated text.
  void SetSelTextBuf(const Char* aBuffer);
  // The EDIT window's procedure while the window exists.
  void DefaultHandler(vcl::TMessage& message) override;
  TAlignment GetControlsAlignment() const { return Alignment(); }

  TContextPopupEvent OnContextPopup;

  void Dispatch(vcl::TMessage& message) override;

 protected:
  // The new virtual operations are, in order: AdjustHeight, DoSetMaxLength, DoSetTextHint, the
  // selection's getters and setters, Clear and GetSelTextBuf.
  virtual void AdjustHeight();
  // The text limit to the window, when there is one.
  virtual void DoSetMaxLength(int aValue);
  // The cue banner to the window, when there is one.
  virtual void DoSetTextHint(const String& aValue);

  // --- The standard edit's settings its descendants publish ---
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool aValue) { FAutoSelect = aValue; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool aValue);
  vcl::TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(vcl::TBorderStyle aValue);
  vcl::TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(vcl::TEditCharCase aValue);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool aValue);
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool aValue);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool aValue);
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char aValue);
  TNotifyEvent OnChange;

  // The base's change notification, then OnChange.
  virtual void Change();
  void CreateParams(vcl::TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyPress(Char& key) override;
  void CMEnter(vcl::TMessage& message) override;
  void CMExit(vcl::TMessage& message) override;
  void CMColorChanged(vcl::TMessage& message) override;
  void CMFontChanged(vcl::TMessage& message) override;

 private:
  // csFixedHeight and the height follow AutoSize with bsSingle.
  void UpdateHeight();
  // The message to the window, made first when there is none.
  LRESULT SendToWindow(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  bool HasWindow() const { return FDefWndProc && HandleAllocated(); }
  void WMContextMenu(vcl::TMessage& message);

  TAlignment FAlignment = taLeftJustify;
  vcl::TBorderStyle FBorderStyle = vcl::bsSingle;
  Char FPasswordChar = 0;
  bool FReadOnly = false;
  bool FAutoSize = true;
  bool FAutoSelect = true;
  bool FHideSelection = true;
  bool FOEMConvert = false;
  vcl::TEditCharCase FCharCase = vcl::TEditCharCase::ecNormal;
  bool FCreating = false;
  bool FModified = false;
  bool FInBufferedPrintClient = false;
  int FOldSelLength = -1;
  int FOldSelStart = -1;
  bool FNumbersOnly = false;
  String FTextHint;
  bool FSaveReadOnly = false;
  bool FAllowSingleQuote = true;
  bool FResetFont = false;
  TDateTime FClickTime = 0;
  int FClickCount = 0;
  bool FForceClose = false;
  // The EDIT class's procedure for the current window.
  std::unique_ptr<vcl::TWindowClassProc> FDefWndProc;
};

// The unit's start-up and finalization: the edit's style hook registered with the style engine
// and taken back.
void uTdralEdit_Initialize();
void uTdralEdit_Finalize();
