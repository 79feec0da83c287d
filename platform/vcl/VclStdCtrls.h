// The Windows EDIT window class as the VCL layer's controls use it, after the single-line edit of
// Win32: its text, selection, undo history, limit, character case and read-only state are one
// edit model of the UI layer (fmx::TCustomEditModel, with the caret stops and word runs of
// FmxTextEditing.h), so both layers edit text by the same rules.
//
// A control gets the class's window procedure the way the VCL subclasses a system class: its
// CreateParams names the class (CreateSubClass), its CreateWnd makes the procedure before the
// window exists (CreateClassWindowProc: the class sees its window from the creation on, the
// caption becoming its text), its DefaultHandler passes every message to the procedure while it
// exists, and its DestroyWnd drops the procedure with the window. Messages the class does not
// answer get 0, as from this layer's default window procedure (which has no frames either, so
// WS_BORDER and WS_EX_CLIENTEDGE take no room).
//
// Rules of the EDIT procedure:
// - Text: WM_SETTEXT (lParam a null-terminated const Char*) is a program write: the character
//   case applies but not the limit, the caret goes to the start, the undo history is emptied and
//   the modified flag cleared. WM_GETTEXT copies at most wParam - 1 units and a terminating null
//   into lParam's buffer and answers the count; WM_GETTEXTLENGTH answers the length.
// - User changes (typing, deleting, cutting, pasting, clearing, EM_REPLACESEL, undo) go through
//   the model: the character case (ES_UPPERCASE, ES_LOWERCASE), the limit (EM_LIMITTEXT; 0 none,
//   a longer paste is cut to what fits) and read-only (ES_READONLY, EM_SETREADONLY; EM_REPLACESEL
//   is a program's and passes) apply, and each sets the modified flag. EM_UNDO (WM_UNDO) steps
//   back through the model's history and Ctrl+Y forward; they are refused while read-only.
// - Every change of the text, a program's too, is told to the control, after the message that
//   made it, as CN_COMMAND with EN_CHANGE in the high word of wParam and the window in lParam:
//   Win32 sends WM_COMMAND to the parent, which the VCL reflects to the control. The creation
//   text is no change.
// - ES_NUMBER: only the digits 0 to 9 enter, typed or pasted; a paste with anything else is
//   refused whole. A refused character (read-only, the limit, ES_NUMBER) sounds MessageBeep.
// - Keys (WM_KEYDOWN): Left and Up, Right and Down move by a caret stop (with Ctrl by a word;
//   with a selection and no Shift or Ctrl to its edge), Home and End to the ends, Shift extends
//   the selection; Backspace and Delete delete the selection, else a caret stop (with Ctrl a
//   word); the shortcuts of fmx::textedit::EditCommandOf select all, copy, cut, paste, undo and
//   redo. WM_CHAR types the typeable characters (fmx::textedit::IsTypeable; a surrogate pair
//   arrives as two messages and enters as one character); control characters are the keys'.
// - Clipboard (WM_COPY, WM_CUT, WM_PASTE; WM_CLEAR deletes the selection): the UI layer's
//   IFMXClipboardService. A password edit does not copy or cut; a read-only one neither cuts,
//   pastes nor clears. Pasting enters what typing could (fmx::textedit::TypeableText).
// - Mouse: a left press focuses the control and places the caret (MK_SHIFT extends the
//   selection), a move with the button held selects up to the pointer, a double click
//   (WM_LBUTTONDBLCLK) selects the word under the pointer.
// - WM_PAINT (the canvas in lParam) draws over the erased background, inside the margins
//   (EM_SETMARGINS; WM_SETFONT sets both to the font's, EC_USEFONTINFO: half the width of an
//   "x"), from the top of the client: the text in the control's font and colour (clGrayText
//   while disabled), or with a password character one per character (EM_SETPASSWORDCHAR; 0
//   shows the text; ES_PASSWORD starts with the themed U+25CF); the selection in clHighlight /
//   clHighlightText while focused (always with ES_NOHIDESEL); a 1-pixel caret line while
//   focused; the cue banner (EM_SETCUEBANNER) in clGrayText while the text is empty and the
//   control is not focused (also when focused, for wParam TRUE). Text narrower than the
//   margins is placed by ES_LEFT, ES_CENTER or ES_RIGHT; wider text scrolls so the caret stays
//   in view after every user action and on EM_SCROLLCARET (EM_SETSEL alone does not scroll).
//   The refusal of text that does not fit without ES_AUTOHSCROLL is not modelled: it scrolls.
// Main thread only, like window procedures.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/fmx/controls/FmxEdit.h"
#include "platform/vcl/VclControls.h"

// --- Messages, notifications and styles of the EDIT class -----------------------------------------
inline constexpr UINT WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E, WM_COMMAND = 0x0111;
inline constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_SCROLLCARET = 0x00B7, EM_GETMODIFY = 0x00B8,
                      EM_SETMODIFY = 0x00B9, EM_REPLACESEL = 0x00C2, EM_LIMITTEXT = 0x00C5,
                      EM_SETLIMITTEXT = EM_LIMITTEXT, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7,
                      EM_SETPASSWORDCHAR = 0x00CC, EM_EMPTYUNDOBUFFER = 0x00CD, EM_GETPASSWORDCHAR = 0x00D2,
                      EM_SETMARGINS = 0x00D3, EM_GETMARGINS = 0x00D4;
inline constexpr UINT ECM_FIRST = 0x1500, EM_SETCUEBANNER = ECM_FIRST + 1, EM_GETCUEBANNER = ECM_FIRST + 2;
// EM_SETMARGINS: which margins wParam sets; EC_USEFONTINFO takes them from the font.
inline constexpr WPARAM EC_LEFTMARGIN = 0x0001, EC_RIGHTMARGIN = 0x0002, EC_USEFONTINFO = 0xFFFF;
// Notifications in the high word of WM_COMMAND's wParam.
inline constexpr WORD EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
                      EN_MAXTEXT = 0x0501;
inline constexpr DWORD ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
                       ES_UPPERCASE = 0x0008, ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040,
                       ES_AUTOHSCROLL = 0x0080, ES_NOHIDESEL = 0x0100, ES_OEMCONVERT = 0x0400, ES_READONLY = 0x0800,
                       ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;

// The VCL's reflected notifications: a message a parent got for a child, sent back to the child.
inline constexpr UINT CN_BASE = 0xBC00, CN_COMMAND = CN_BASE + WM_COMMAND;

// --- Beeps and system metrics ------------------------------------------------------------------
inline constexpr UINT MB_OK = 0x0000;
// There is no speaker here: the beep goes to the hook a backend or a test installed, if any. TRUE.
BOOL MessageBeep(UINT type);

inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
                     SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9,
                     SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14,
                     SM_CYMENU = 15, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30,
                     SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXMINTRACK = 34, SM_CYMINTRACK = 35,
                     SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37, SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49,
                     SM_CYSMICON = 50, SM_CXMENUCHECK = 71, SM_CYMENUCHECK = 72, SM_CXDRAG = 68, SM_CYDRAG = 69,
                     SM_CXFOCUSBORDER = 83, SM_CYFOCUSBORDER = 84, SM_CXPADDEDBORDER = 92;
inline constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME, SM_CYFIXEDFRAME = SM_CYDLGFRAME, SM_CXSIZEFRAME = SM_CXFRAME,
                     SM_CYSIZEFRAME = SM_CYFRAME;
// A fixed table, the Windows 10 defaults at 96 DPI, so layout does not depend on a desktop:
// scroll bars 17, borders 1, edges 2, fixed frames 3, sizing frames 4, caption 23, menu 20,
// icons 32 (small 16), cursors 32, the double-click and drag rectangles 4, and so on. The screen
// size and every index outside the table give 0, as GetSystemMetrics does for an unknown one.
int GetSystemMetrics(int index);

namespace vcl {

// The character case of an edit, the UI layer's.
using TEditCharCase = fmx::TEditCharCase;

// Installs the hook MessageBeep calls (empty: none) and returns the one it replaces.
std::function<void(UINT)> SetMessageBeepHook(std::function<void(UINT)> hook);

// The system draws the controls in the style of its own version, as with the VCL's
// NewStyleControls on any Windows since 95: edits adjust their height to the font and have no
// margins of their own.
inline constexpr bool NewStyleControls = true;

// The window procedure of a system window class, the one a control's window is made of (see
// the header).
class TWindowClassProc {
 public:
  virtual ~TWindowClassProc() = default;
  // Answers the message as the class does (0 for one it leaves to the default procedure). A
  // handler reached from here may drop the procedure (a control that recreates its window on a
  // change), so the class touches nothing of its own after telling the control.
  virtual void WndProc(TMessage& message) = 0;
};

// Names the system class ("EDIT") the window is made of: this layer registers no classes of
// its own, so the class name stands for where the window procedure comes from.
void CreateSubClass(TCreateParams& params, const String& className);
// The procedure of the class params name, for `control`'s window about to be made with those
// params; nullptr for a class this layer does not have (it has "EDIT", named in any case).
std::unique_ptr<TWindowClassProc> CreateClassWindowProc(TWinControl& control, const TCreateParams& params);

// The EDIT class's procedure for one window (see the header for its rules).
class TEditWindowProc : public TWindowClassProc {
 public:
  // The window's style (ES_*) and first text (the caption) come from params.
  TEditWindowProc(TWinControl& control, const TCreateParams& params);
  ~TEditWindowProc() override;

  void WndProc(TMessage& message) override;

  // Inspection: the text and its settings, the style as the messages changed it (ES_READONLY,
  // ES_PASSWORD), and the pixels of the text scrolled out at the left.
  const fmx::TCustomEditModel& Model() const { return fModel; }
  DWORD Style() const { return fStyle; }
  bool Modified() const { return fModified; }
  Char PasswordChar() const { return fPasswordChar; }
  const String& CueBanner() const { return fCueBanner; }
  int LeftMargin() const { return fLeftMargin; }
  int RightMargin() const { return fRightMargin; }
  int ScrollOffset() const { return fScroll; }

 private:
  // Where each caret position of the text is drawn, from the text's own left edge.
  struct TEditLine {
    String Shown;              // the text or its password characters
    std::vector<int> ShownAt;  // for each position 0..length of the text: the index in Shown
    std::vector<int> X;        // for each position 0..length of the text
    int Width = 0;
  };

  // What the window shows, compared around each message to tell when it must be painted again;
  // the text by its revision, so no message copies it.
  struct TEditView {
    unsigned TextRevision = 0;
    String CueBanner;
    int SelStart = 0, SelLength = 0, Caret = 0, Scroll = 0, LeftMargin = 0, RightMargin = 0;
    DWORD Style = 0;
    Char PasswordChar = 0;
    bool CueWhenFocused = false;
    bool operator==(const TEditView&) const = default;
  };
  TEditView View() const;

  LRESULT Answer(TMessage& message);
  bool KeyDown(Word key, TShiftState shift);
  void TypeChar(Char key);
  void MouseDown(int x, WPARAM keys);
  void SelectWordAt(int x);
  void Paint(TCanvas& canvas);

  void CopySelection();
  void CutSelection();
  void PasteClipboard();
  void ClearSelection();
  void ReplaceSelection(const String& text, bool canUndo);
  void SetText(const String& text);
  void MoveCaret(int position, bool extend);
  void SetMargins(WPARAM which, int left, int right);
  int FontMargin();
  void SetPasswordChar(Char c);

  TEditLine Line();
  // Space for the text between the margins (inside the inset).
  int TextRoom();
  // Where position 0 of the text goes, in client pixels, from the alignment and the scroll.
  int TextLeft(const TEditLine& line);
  // Where text `width` pixels wide starts inside the margins while it fits, by the alignment.
  int AlignedOffset(int width);
  // The caret position nearest client x.
  int PositionAt(int x);
  void ScrollCaret();
  void Beep() { MessageBeep(MB_OK); }

  TWinControl& fControl;
  fmx::TCustomEditModel fModel;
  TControlCanvas fMeasure;  // measures only: no target
  DWORD fStyle;
  Char fPasswordChar = 0;
  Char fPendingHigh = 0;
  String fCueBanner;
  bool fCueWhenFocused = false;
  bool fModified = false;
  bool fChanged = false;  // the text changed during the current message
  int fDepth = 0;         // messages being answered (a handler may send more)
  bool fSelecting = false;
  int fLeftMargin = 0, fRightMargin = 0;
  // The standard edit's own inset of its text inside the client area (its format rectangle):
  // one pixel beside a sunken client edge, the border's width and one more beside a plain border.
  int fInset = 0;
  int fScroll = 0;
};

}  // namespace vcl
