// The platform's alignment rule, as one function that controls and layouts call on any
// rectangle.
#include <algorithm>

#include "platform/fmx/core/FmxControl.h"

namespace fmx {

namespace {

using A = TAlignLayout;

// The kinds that take a strip off an edge of what is left, in the order they take it.
constexpr A kEdgeOrder[] = {A::MostTop, A::MostBottom, A::MostLeft, A::MostRight,
                            A::Top,     A::Bottom,     A::Left,     A::Right};

// Takes `c`'s strip (with its margins) off the edge of `rest` its alignment names.
void PlaceOnEdge(TControl* c, TRectF& rest) {
  const TRectF m = c->Margins().Rect();
  switch (c->Align()) {
    case A::MostTop:
    case A::Top:
      c->SetBounds(rest.Left + m.Left, rest.Top + m.Top, rest.Width() - m.Left - m.Right, c->Height());
      rest.Top += m.Top + c->Height() + m.Bottom;
      break;
    case A::MostBottom:
    case A::Bottom:
      c->SetBounds(rest.Left + m.Left, rest.Bottom - m.Bottom - c->Height(), rest.Width() - m.Left - m.Right,
                   c->Height());
      rest.Bottom -= m.Top + c->Height() + m.Bottom;
      break;
    case A::MostLeft:
    case A::Left:
      c->SetBounds(rest.Left + m.Left, rest.Top + m.Top, c->Width(), rest.Height() - m.Top - m.Bottom);
      rest.Left += m.Left + c->Width() + m.Right;
      break;
    case A::MostRight:
    case A::Right:
      c->SetBounds(rest.Right - m.Right - c->Width(), rest.Top + m.Top, c->Width(), rest.Height() - m.Top - m.Bottom);
      rest.Right -= m.Left + c->Width() + m.Right;
      break;
    default:
      break;
  }
}

// The largest rectangle of `c`'s proportions inside `inner`, centred across the spare direction
// and, along the other, at the start, the middle or the end.
void PlaceFitted(TControl* c, const TRectF& inner) {
  const float w = c->Width(), h = c->Height();
  if (w <= 0 || h <= 0) return;
  const float ratio = std::min(inner.Width() / w, inner.Height() / h);
  const float fw = w * ratio, fh = h * ratio;
  float x = inner.Left + (inner.Width() - fw) / 2;
  if (c->Align() == A::FitLeft) x = inner.Left;
  if (c->Align() == A::FitRight) x = inner.Right - fw;
  c->SetBounds(x, inner.Top + (inner.Height() - fh) / 2, fw, fh);
}

// One direction of the anchor rule: an edge anchored stays at its distance from that side.
void Anchor(bool toStart, bool toEnd, float delta, float& pos, float& size) {
  if (toStart && toEnd)
    size += delta;
  else if (toEnd)
    pos += delta;
  else if (!toStart)
    pos += delta / 2;
}

void PlaceByAnchors(TControl* c, TSizeF lastSize, TSizeF size) {
  const TAnchors a = c->Anchors();
  float x = c->Position().X(), y = c->Position().Y(), w = c->Width(), h = c->Height();
  Anchor(a.Contains(akLeft), a.Contains(akRight), size.cx - lastSize.cx, x, w);
  Anchor(a.Contains(akTop), a.Contains(akBottom), size.cy - lastSize.cy, y, h);
  c->SetBounds(x, y, w, h);
}

void PlaceScaled(TControl* c, const TRectF& area, TSizeF lastSize) {
  if (lastSize.cx <= 0 || lastSize.cy <= 0) return;
  const float sx = area.Width() / lastSize.cx, sy = area.Height() / lastSize.cy;
  const TPointF p = c->Position().Point();
  c->SetBounds(area.Left + (p.X - area.Left) * sx, area.Top + (p.Y - area.Top) * sy, c->Width() * sx,
               c->Height() * sy);
}

// Lays out what fills, centres or fits inside `rest`, and the unaligned controls.
void PlaceInRest(TControl* c, const TRectF& rest, const TRectF& area, const TRectF& fullArea, TSizeF lastSize,
                 bool firstPass) {
  const TRectF m = c->Margins().Rect();
  const TRectF inner{rest.Left + m.Left, rest.Top + m.Top, rest.Right - m.Right, rest.Bottom - m.Bottom};
  const float w = c->Width(), h = c->Height();
  switch (c->Align()) {
    case A::Client:
      c->SetBoundsRect(inner);
      break;
    case A::Contents:
      c->SetBounds(fullArea.Left + m.Left, fullArea.Top + m.Top, fullArea.Width() - m.Left - m.Right,
                   fullArea.Height() - m.Top - m.Bottom);
      break;
    case A::Center:
      c->SetBounds(inner.Left + (inner.Width() - w) / 2, inner.Top + (inner.Height() - h) / 2, w, h);
      break;
    case A::HorzCenter:
      c->SetBounds(inner.Left + (inner.Width() - w) / 2, inner.Top, w, inner.Height());
      break;
    case A::VertCenter:
      c->SetBounds(inner.Left, inner.Top + (inner.Height() - h) / 2, inner.Width(), h);
      break;
    case A::Horizontal:
      c->SetBounds(inner.Left, c->Position().Y(), inner.Width(), h);
      break;
    case A::Vertical:
      c->SetBounds(c->Position().X(), inner.Top, w, inner.Height());
      break;
    case A::Fit:
    case A::FitLeft:
    case A::FitRight:
      PlaceFitted(c, inner);
      break;
    case A::Scale:
      if (!firstPass) PlaceScaled(c, area, lastSize);
      break;
    case A::None:
      if (!firstPass && lastSize != area.Size()) PlaceByAnchors(c, lastSize, area.Size());
      break;
    default:
      break;
  }
}

}  // namespace

void AlignObjects(const std::vector<TControl*>& controls, const TRectF& area, const TRectF& fullArea,
                  TSizeF& lastSize) {
  // The parents are marked as aligning for the pass: the children's size changes ask them to
  // realign, which this pass is doing.
  struct TAligningParents {
    std::vector<TControl*> Marked;
    ~TAligningParents() {
      for (TControl* p : Marked) p->fInAlign = false;
    }
  } guard;
  for (TControl* c : controls)
    if (TControl* p = c->ParentControl(); p && !p->fInAlign) {
      guard.Marked.push_back(p);
      p->fInAlign = true;
    }
  // Before any pass the controls stand where their design put them: nothing to follow yet.
  const bool firstPass = lastSize == TSizeF{};
  TRectF rest = area;
  for (A kind : kEdgeOrder)
    for (TControl* c : controls)
      if (c->Visible() && c->Align() == kind) PlaceOnEdge(c, rest);
  for (TControl* c : controls)
    if (c->Visible()) PlaceInRest(c, rest, area, fullArea, lastSize, firstPass);
  lastSize = area.Size();
}

}  // namespace fmx
