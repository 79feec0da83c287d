// Text layout on pango: one block of text placed in a box (TopLeft, MaxSize) with alignment,
// wrapping, trimming and per-range attributes; it measures, hit-tests and draws. Positions and
// lengths are UTF-16 units of Text; pango's UTF-8 byte offsets stay inside.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/fmx/draw/FmxGraphics.h"

typedef struct _PangoLayout PangoLayout;

namespace fmx {

// A range of the text in UTF-16 units.
struct TTextRange {
  int Pos = 0;
  int Length = 0;
  bool operator==(const TTextRange&) const = default;
};

// The look of a range: its font and colour replace the layout's.
struct TTextAttribute {
  TFont Font;
  TAlphaColor Color = TAlphaColors::Black;
};

// The UTF-8 form of a UTF-16 text and the exact offsets between the two. Lone surrogates and
// NUL characters become U+FFFD (three bytes for one unit), as pango needs well-formed text.
class TUtf8Offsets {
 public:
  explicit TUtf8Offsets(const String& text = {});
  const std::string& Utf8() const { return fUtf8; }
  // The byte offset of a UTF-16 index (clamped to 0..Length); an index inside a surrogate pair
  // gives the pair's start, or its end with `roundUp` (for the end of a range).
  int ToByte(int index, bool roundUp = false) const;
  // The UTF-16 index of a byte offset (clamped); an offset inside a character gives its start.
  int ToUtf16(int byte) const;

 private:
  std::string fUtf8;
  std::vector<int> fByteOf;  // byte offset of each UTF-16 index, and of the end
};

class TTextLayout;

// What one drawing of a layout put on the canvas, in the canvas's surface units: for checks that
// read a laid-out window as a user sees it (text cut, spilling out, or shortened).
struct TTextDrawn {
  const TTextLayout* Layout = nullptr;
  String Text;
  TRectF Box;      // the layout's box (TopLeft and MaxSize)
  TRectF Extent;   // what the text takes after alignment (past the box when it does not fit)
  TRectF Clip;     // the canvas's clip while it was drawn
  bool Ellipsized = false;  // trimming ended it with "…"
  bool ShowsValue = false;  // see TTextLayout::SetShowsValue
};

class TTextLayout {
 public:
  static constexpr float MaxLayoutSize = 100000;
  // A long single line (this many UTF-16 units or more, unwrapped, untrimmed, without
  // attributes, in left-to-right text on one line) is laid out in pieces of at most about
  // PieceLength units, cut after spaces where it can be. A change of the text lays out again
  // only the pieces it touches, and drawing shows only the pieces in the clip, so typing into a
  // long text costs about what typing into a short one does. Measurements, caret places and hit
  // tests span the pieces as they would one layout.
  static constexpr int PiecesFrom = 512;
  static constexpr int PieceLength = 256;

  TTextLayout();
  ~TTextLayout();
  TTextLayout(const TTextLayout&) = delete;
  TTextLayout& operator=(const TTextLayout&) = delete;

  // Changes inside an update are laid out once, at the outermost EndUpdate. Queries are always
  // answered from the current settings, inside an update too.
  void BeginUpdate();
  void EndUpdate();

  TPointF TopLeft() const { return fTopLeft; }
  void SetTopLeft(TPointF p);
  TSizeF MaxSize() const { return fMaxSize; }
  void SetMaxSize(TSizeF size);
  const String& Text() const { return fText; }
  void SetText(const String& text);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool wrap);
  TTextAlign HorizontalAlign() const { return fHorizontalAlign; }
  void SetHorizontalAlign(TTextAlign align);
  TTextAlign VerticalAlign() const { return fVerticalAlign; }
  void SetVerticalAlign(TTextAlign align);
  // Changing the font in place (Font().SetSize(20)) relayouts as SetFont does.
  TFont& Font() { return fFont; }
  const TFont& Font() const { return fFont; }
  void SetFont(const TFont& font) { fFont = font; }
  TAlphaColor Color() const { return fColor; }
  void SetColor(TAlphaColor color);
  float Opacity() const { return fOpacity; }
  void SetOpacity(float opacity);
  // Character and Word trimming both end the last line that fits with an ellipsis ("…").
  TTextTrimming Trimming() const { return fTrimming; }
  void SetTrimming(TTextTrimming trimming);
  // The text is a value (an edit's text), which a reader must never see in part.
  bool ShowsValue() const { return fShowsValue; }
  void SetShowsValue(bool value) { fShowsValue = value; }
  // Right-to-left reading order; Leading then means the right edge.
  bool RightToLeft() const { return fRightToLeft; }
  void SetRightToLeft(bool rtl);

  void AddAttribute(TTextRange range, const TTextAttribute& attribute);
  void ClearAttributes();

  // The rectangle the text occupies inside the box after alignment, in the coordinates of
  // TopLeft. An empty text has zero width and the height of one line.
  TRectF TextRect();
  float TextWidth() { return TextRect().Width(); }
  float TextHeight() { return TextRect().Height(); }
  // Draws with the canvas's current matrix (and clip), every glyph at its unrounded position
  // and each line's baseline on a whole device pixel (see FmxGlyphRenderer.h).
  void RenderLayout(TCanvas& canvas);

  // The caret index (0..Length, never inside a surrogate pair or a cluster) nearest to `p`;
  // points beside or beyond the text map to the nearest line's ends. An empty text gives 0.
  int PositionAtPoint(TPointF p);
  // One rectangle per line the range touches, each spanning the range's part of that line. An
  // empty range gives the caret: one zero-width rectangle of the line's height.
  std::vector<TRectF> RegionForRange(TTextRange range);

  // How many times the text was laid out (for checking that updates batch).
  int LayoutCount() const { return fLayoutCount; }
  // How many pieces the text is laid out in now (0: one layout, not in pieces).
  int PieceCount();
  // How many pieces were laid out since the layout was made, a piece laid out again counting
  // again and the whole text laid out as one counting as one (for tests of what a change costs).
  unsigned PiecesLaidOut() const { return fPiecesLaidOut; }

  // Called after every drawing of any layout, on the drawing thread; an empty function (the
  // default) stops it. For tests of laid-out windows.
  using TDrawObserver = std::function<void(const TTextDrawn&)>;
  static void SetDrawObserver(TDrawObserver observer);

  // The family text in `family` is drawn with: the installed family of that name (matched
  // case-insensitively, once listed from the font map) or TFont::FallbackFamily().
  static String ResolveFamily(const String& family);

  // The first text of a program costs fontconfig's configuration, the installed families, and
  // for each font its set of faces and its glyphs. The task returned does that work in the
  // layer's own font map for `fonts`, to be run on a thread of its own while the program starts;
  // until it has run (or has gone without running) the layer's text waits for it, so the font
  // work is done once and never by two threads at a time.
  static std::packaged_task<void()> FontPreparation(std::vector<TFont> fonts);

 private:
  struct TPiece;

  void Invalidate();
  void Update();  // lays out again when something changed
  TPointF Origin() const;  // where pango's layout origin lies
  void MakeLayout();
  void MakeWholeLayout();
  // Whether the text is laid out in pieces (see PiecesFrom).
  bool WantsPieces() const;
  // Brings the pieces up to the text: the ones a change touched are cut and laid out again,
  // all of them after a change of the font.
  void MakePieces();
  // Pieces for text[from, to) of the text, laid out.
  std::vector<std::unique_ptr<TPiece>> CutPieces(int from, int to) const;
  // The places of the pieces along the line, their common baseline and fLogical.
  void PlacePieces();
  // The piece holding the UTF-16 index (the last one for the end of the text).
  const TPiece& PieceAt(int index) const;
  std::vector<TRectF> PieceRegionForRange(int pos, int end);

  TPointF fTopLeft;
  TSizeF fMaxSize{MaxLayoutSize, MaxLayoutSize};
  String fText;
  bool fWordWrap = false;
  TTextAlign fHorizontalAlign = TTextAlign::Leading;
  TTextAlign fVerticalAlign = TTextAlign::Leading;
  TFont fFont;
  TAlphaColor fColor = TAlphaColors::Black;
  float fOpacity = 1;
  TTextTrimming fTrimming = TTextTrimming::None;
  bool fRightToLeft = false;
  bool fShowsValue = false;
  std::vector<std::pair<TTextRange, TTextAttribute>> fAttributes;

  int fUpdating = 0;
  bool fDirty = true;
  int fLayoutCount = 0;
  unsigned fPiecesLaidOut = 0;
  PangoLayout* fLayout = nullptr;  // the whole text's, while not in pieces
  bool fLayoutRtl = false;  // the reading order of fLayout's context
  TUtf8Offsets fOffsets;    // fLayout's
  std::vector<std::unique_ptr<TPiece>> fPieces;
  String fPiecedText;  // the text and the font the pieces were made for
  TFont fPiecedFont;
  TRectF fLogical;  // pango's logical extents, relative to the layout origin
  TPointF fOffset;  // the alignment offset of the layout origin from TopLeft
};

}  // namespace fmx
