/*
 * Holds how each column of a grid looks and paints its cells one value at a time. A setter that
 * really changes something calls Changed, which looks up the parent as an IColumnHost and tells it
 * whether to lay out again or only repaint. Drawing starts in DefaultDrawCell: ValueToString,
 * which a descendant may override, makes the text and DrawText sets it in the host's text
 * settings, while check and image columns paint shapes of their own. The class registry at the end
 * is one map shared by its four functions, with upper-case names as keys.
 */
#include "platform/fmx/controls/FmxGridColumns.h"

#include <algorithm>
#include <map>

#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxPathData.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysString.h"

namespace fmx {

namespace {

TEnumInfo ColumnTextAlignInfo() { return {u"TTextAlign", {u"Center", u"Leading", u"Trailing"}}; }

// The map is built inside the function on its first call, so a class registered during static
// start-up in another source file still finds it ready. The keys must be in upper case, because
// the lookups convert the asked name with UpperCase; a key in mixed case would never be found.
std::map<String, TColumnClasses::TMaker>& ColumnMakers() {
  static std::map<String, TColumnClasses::TMaker> makers = [] {
    std::map<String, TColumnClasses::TMaker> m;
    m[u"TCOLUMN"] = [](TComponent* owner) -> TColumn* { return Create<TColumn>(owner); };
    m[u"TSTRINGCOLUMN"] = [](TComponent* owner) -> TColumn* { return Create<TStringColumn>(owner); };
    m[u"TCHECKCOLUMN"] = [](TComponent* owner) -> TColumn* { return Create<TCheckColumn>(owner); };
    m[u"TDATECOLUMN"] = [](TComponent* owner) -> TColumn* { return Create<TDateColumn>(owner); };
    m[u"TIMAGECOLUMN"] = [](TComponent* owner) -> TColumn* { return Create<TImageColumn>(owner); };
    return m;
  }();
  return makers;
}

}  // namespace

// --- TColumn ---------------------------------------------------------------------------------

TColumn::TColumn(TComponent* owner) : TFmxObject(owner) { PublishedClass(); }

TColumn::~TColumn() = default;

const TPublishedClass& TColumn::PublishedClass() {
  // The static registers the properties once, and the constructor calls this so that they are
  // known as soon as a first column exists.
  static const TPublishedClass& published = RegisterPublished<TColumn>(u"TColumn", [](TPublishedBuilder<TColumn>& p) {
    p.AddString(u"Header", &TColumn::Header, &TColumn::SetHeader)
        .AddEnum(u"HorzAlign", ColumnTextAlignInfo(), &TColumn::HorzAlign, &TColumn::SetHorzAlign)
        .AddBoolean(u"ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly)
        .AddBoolean(u"Visible", &TColumn::Visible, &TColumn::SetVisible)
        .AddFloat(u"Width", &TColumn::Width, &TColumn::SetWidth);
  });
  return published;
}

// The host is found anew on each call and not stored, so moving a column to another parent leaves
// no stale pointer. A missing parent or one that is no IColumnHost gives nullptr, which callers
// must check.
IColumnHost* TColumn::Grid() const { return dynamic_cast<IColumnHost*>(Parent()); }

int TColumn::ColumnIndex() const {
  const IColumnHost* grid = Grid();
  return grid ? grid->IndexOfColumn(this) : -1;
}

void TColumn::SetHeader(const String& header) {
  if (fHeader == header) return;
  fHeader = header;
  Changed(true);
}

void TColumn::SetWidth(float width) {
  // The width is clamped before the comparison, so -5 on a column already 0 wide counts as no
  // change and the grid is not told.
  width = std::max(0.0f, width);
  if (fWidth == width) return;
  fWidth = width;
  Changed(true);
}

void TColumn::SetVisible(bool visible) {
  if (fVisible == visible) return;
  fVisible = visible;
  Changed(true);
}

void TColumn::SetHorzAlign(TTextAlign align) {
  if (fHorzAlign == align) return;
  fHorzAlign = align;
  Changed(true);
}

void TColumn::SetOpacity(float opacity) {
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  if (fOpacity == opacity) return;
  fOpacity = opacity;
  // Opacity moves nothing, so a repaint is enough.
  Changed(false);
}

float TColumn::AbsoluteOpacity() const {
  const IColumnHost* grid = Grid();
  // The two multiply: a column at 0.5 in a grid at 0.5 draws at 0.25. Outside a grid the column's
  // own value stands.
  return fOpacity * (grid ? grid->HostOpacity() : 1);
}

void TColumn::Changed(bool layout) {
  // Without a grid the change is only stored. That lets AddColumn set the header before it adds
  // the column, and lets TCheckColumn set its alignment while it is being constructed.
  if (IColumnHost* grid = Grid()) grid->ColumnChanged(this, layout);
}

TControl* TColumn::CellControl() const {
  IColumnHost* grid = Grid();
  return grid ? grid->CellControlOf(*this) : nullptr;
}

String TColumn::ValueToString(const TValue& value) const {
  if (value.IsEmpty()) return {};
  switch (value.Kind()) {
    case pkString:
      return value.AsType<String>();
    case pkBoolean:
      return value.AsType<bool>() ? u"True" : u"False";
    case pkInteger:
    // An enumeration is shown as its number, not its name.
    case pkEnumeration:
      return IntToStr(value.AsType<std::int64_t>());
    case pkFloat:
      return FloatToStr(value.AsType<double>());
    default:
      return {};
  }
}

void TColumn::DrawText(TCanvas& canvas, const TRectF& bounds, const String& text) {
  if (text.empty() || bounds.Width() <= 0 || bounds.Height() <= 0) return;
  const IColumnHost* grid = Grid();
  if (!grid) return;
  const TTextSettings& settings = grid->CellTextSettings();
  // A little room at the cell's sides, as the platform's cells keep.
  const TRectF box{bounds.Left + 2, bounds.Top, bounds.Right - 2, bounds.Bottom};
  // One layout object serves every cell of the column, so everything that differs from cell to
  // cell has to be set again here. The update block groups the changes, so the text is laid out
  // once and not after each setter.
  fLayout.BeginUpdate();
  fLayout.SetText(text);
  fLayout.SetFont(settings.Font());
  fLayout.SetHorizontalAlign(fHorzAlign);
  fLayout.SetVerticalAlign(TTextAlign::Center);
  fLayout.SetWordWrap(false);
  fLayout.SetTrimming(TTextTrimming::Character);
  fLayout.SetTopLeft(box.TopLeft());
  // A cell narrower than 4 makes the inset box negative: 3 wide gives 2 to 1, a width of -1, which
  // is raised to 0.
  fLayout.SetMaxSize({std::max(0.0f, box.Width()), std::max(0.0f, box.Height())});
  fLayout.EndUpdate();
  fLayout.SetColor(settings.FontColor());
  fLayout.SetOpacity(AbsoluteOpacity());
  fLayout.RenderLayout(canvas);
}

void TColumn::DefaultDrawCell(TCanvas& canvas, const TRectF& bounds, int /*row*/, const TValue& value,
                              TGridDrawStates /*state*/) {
  DrawText(canvas, bounds, ValueToString(value));
}

// --- The column kinds --------------------------------------------------------------------------

TCheckColumn::TCheckColumn(TComponent* owner) : TColumn(owner) { SetHorzAlign(TTextAlign::Center); }

void TCheckColumn::DefaultDrawCell(TCanvas& canvas, const TRectF& bounds, int /*row*/, const TValue& value,
                                   TGridDrawStates /*state*/) {
  bool checked = false;
  // Values that do not convert to a Boolean are judged by their text without regard to case:
  // "true", "t" and "1" are checked, while "2", "yes" or an empty text are not.
  if (!value.TryAsType(checked)) {
    // A text or a number counts as checked when it reads as true.
    const String text = UpperCase(ValueToString(value));
    checked = text == u"TRUE" || text == u"T" || text == u"1";
  }
  // Leading is the starting case and the other alignments replace it. In a cell from 0 to 100 the
  // 13 wide box starts at 2 for leading, 43.5 for centre and 85 for trailing.
  float left = bounds.Left + 2;
  if (HorzAlign() == TTextAlign::Center) left = bounds.Left + (bounds.Width() - BoxSize) / 2;
  if (HorzAlign() == TTextAlign::Trailing) left = bounds.Right - 2 - BoxSize;
  const TRectF box{left, bounds.Top + (bounds.Height() - BoxSize) / 2, left + BoxSize,
                   bounds.Top + (bounds.Height() + BoxSize) / 2};
  const float opacity = AbsoluteOpacity();
  // The stroke belongs to the canvas and is shared with whatever is drawn next, so it is saved
  // here and put back at the end; an early return added between the two would leak the tick's
  // colour and thickness.
  const std::unique_ptr<TCanvasSaveState> state = canvas.SaveState();
  canvas.Stroke().SetKind(TBrushKind::Solid);
  canvas.Stroke().SetColor(0xFF808080u);
  canvas.Stroke().SetThickness(1);
  canvas.DrawRect(box, 2, 2, AllCorners, opacity);
  if (checked) {
    TPathData mark;
    // Within the 13 by 13 box the tick runs from (3, 6.5) down to about (5.5, 10) and up to (10,
    // 3).
    mark.MoveTo({box.Left + 3, box.Top + BoxSize / 2});
    mark.LineTo({box.Left + BoxSize * 0.42f, box.Bottom - 3});
    mark.LineTo({box.Right - 3, box.Top + 3});
    canvas.Stroke().SetColor(0xFF202020u);
    canvas.Stroke().SetThickness(2);
    canvas.DrawPath(mark, opacity);
  }
  canvas.RestoreState(*state);
}

const TPublishedClass& TDateColumn::PublishedClass() {
  static const TPublishedClass& published = RegisterPublished<TDateColumn, TColumn>(
      u"TDateColumn",
      [](TPublishedBuilder<TDateColumn>& p) { p.AddString(u"Format", &TDateColumn::Format, &TDateColumn::SetFormat); });
  return published;
}

void TDateColumn::SetFormat(const String& format) {
  if (fFormat == format) return;
  fFormat = format;
  // A new pattern changes the text but not the column's width, so the grid only repaints.
  Changed(false);
}

String TDateColumn::ValueToString(const TValue& value) const {
  double date = 0;
  // A value that does not convert to a number is shown as a plain column would show it.
  if (!value.TryAsType(date)) return TColumn::ValueToString(value);
  return FormatDateTime(fFormat.empty() ? String(u"ddddd") : fFormat, TDateTime(date));
}

void TImageColumn::DefaultDrawCell(TCanvas& canvas, const TRectF& bounds, int /*row*/, const TValue& value,
                                   TGridDrawStates /*state*/) {
  TObject* object = nullptr;
  const auto* bitmap = value.TryAsType(object) ? dynamic_cast<const TBitmap*>(object) : nullptr;
  // A value that is no bitmap leaves the cell blank. The size test also protects the divisions by
  // w and h below.
  if (!bitmap || bitmap->Width() == 0 || bitmap->Height() == 0) return;
  const float w = float(bitmap->Width()), h = float(bitmap->Height());
  // The smallest ratio keeps the proportions, and the 1 stops small pictures from being enlarged.
  // A 200 by 100 bitmap in a 100 by 24 cell gets min(1, 0.5, 0.24) = 0.24, so it is drawn 48 by
  // 24, starting 26 from the left.
  const float scale = std::min({1.0f, bounds.Width() / w, bounds.Height() / h});
  const TSizeF size{w * scale, h * scale};
  const TRectF dst{bounds.Left + (bounds.Width() - size.cx) / 2, bounds.Top + (bounds.Height() - size.cy) / 2,
                   bounds.Left + (bounds.Width() + size.cx) / 2, bounds.Top + (bounds.Height() + size.cy) / 2};
  canvas.DrawBitmap(*bitmap, {0, 0, w, h}, dst, AbsoluteOpacity());
}

// --- TColumnClasses ------------------------------------------------------------------------------

void TColumnClasses::Register(const String& className, TMaker maker) {
  ColumnMakers()[UpperCase(className)] = std::move(maker);
}

// An unknown name is ignored. A built-in class can be removed too and does not come back by
// itself, since the map is filled only once.
void TColumnClasses::Unregister(const String& className) { ColumnMakers().erase(UpperCase(className)); }

bool TColumnClasses::Contains(const String& className) { return ColumnMakers().count(UpperCase(className)) != 0; }

TColumn* TColumnClasses::Create(const String& className, TComponent* owner) {
  const auto it = ColumnMakers().find(UpperCase(className));
  // The maker is given an owner only; the column has no host until it is made a child of a grid.
  return it == ColumnMakers().end() ? nullptr : it->second(owner);
}

}  // namespace fmx
