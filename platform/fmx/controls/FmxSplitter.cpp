#include "platform/fmx/controls/FmxSplitter.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxGraphics.h"

namespace fmx {

namespace {

using A = TAlignLayout;

constexpr TAlphaColor kSplitterFill = 0xFFE1E1E1u;
constexpr TAlphaColor kSplitterGripColor = 0xFF8A8A8Au;
constexpr float kSplitterDot = 2;      // a grip dot's side
constexpr float kSplitterDotStep = 4;  // from one dot to the next
constexpr int kSplitterDots = 5;

// The edge an alignment takes its strip off, A::None for the kinds that take none.
A SplitterEdge(A align) {
  switch (align) {
    case A::MostLeft:
    case A::Left:
      return A::Left;
    case A::MostRight:
    case A::Right:
      return A::Right;
    case A::MostTop:
    case A::Top:
      return A::Top;
    case A::MostBottom:
    case A::Bottom:
      return A::Bottom;
    default:
      return A::None;
  }
}

bool IsMostKind(A align) {
  return align == A::MostLeft || align == A::MostRight || align == A::MostTop || align == A::MostBottom;
}

// The parent's area the children align in: its rectangle less its padding.
TRectF AlignArea(TFmxObject* parent) {
  if (auto* control = dynamic_cast<TControl*>(parent)) return control->Padding().PaddingRect(control->LocalRect());
  if (auto* root = dynamic_cast<TRoot*>(parent)) {
    const TSizeF size = root->ClientSize();
    return root->Padding().PaddingRect({0, 0, size.cx, size.cy});
  }
  return {};
}

std::vector<TControl*> SiblingControls(TFmxObject* parent) {
  std::vector<TControl*> controls;
  if (!parent) return controls;
  for (TFmxObject* child : parent->Children())
    if (auto* c = dynamic_cast<TControl*>(child)) controls.push_back(c);
  return controls;
}

}  // namespace

TSplitter::TSplitter(TComponent* owner) : TControl(owner) {
  SetAlign(A::Left);
  UpdateCursor();
}

void TSplitter::SetShowGrip(bool show) {
  if (show == fShowGrip) return;
  fShowGrip = show;
  Repaint();
}

bool TSplitter::Horizontal() const {
  const A edge = SplitterEdge(Align());
  return edge == A::Left || edge == A::Right;
}

void TSplitter::UpdateCursor() {
  // A cursor chosen for the splitter stays.
  const TCursor c = Cursor();
  if (c != TCursor::crDefault && c != TCursor::crHSplit && c != TCursor::crVSplit) return;
  SetCursor(Horizontal() ? TCursor::crHSplit : TCursor::crVSplit);
}

void TSplitter::SetBounds(float x, float y, float w, float h) {
  TControl::SetBounds(x, y, w, h);
  // Every alignment pass places the splitter here, so a new Align is seen at once.
  UpdateCursor();
}

TControl* TSplitter::ResizedControl() const {
  const A edge = SplitterEdge(Align());
  if (edge == A::None) return nullptr;
  // The platform's order along one edge: the Most kind first, then the plain one, each in child
  // order; the splitter sits against the last control placed on its edge before it.
  const auto rank = [](const TControl* c) { return IsMostKind(c->Align()) ? 0 : 1; };
  const std::vector<TControl*> siblings = SiblingControls(Parent());
  const auto self = std::find(siblings.begin(), siblings.end(), this);
  TControl* found = nullptr;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    TControl* c = *it;
    if (c == this || !c->Visible() || SplitterEdge(c->Align()) != edge) continue;
    const bool before = rank(c) < rank(this) || (rank(c) == rank(this) && it < self);
    if (!before) continue;
    if (!found || rank(c) >= rank(found)) found = c;  // later in child order within a rank
  }
  return found;
}

TPointF TSplitter::InParent(float x, float y) const { return LocalMatrix().Transform(TPointF{x, y}); }

float TSplitter::RestLength() const {
  const TRectF area = AlignArea(Parent());
  const bool across = Horizontal();
  float rest = across ? area.Width() : area.Height();
  for (TControl* c : SiblingControls(Parent())) {
    if (!c->Visible()) continue;
    const A edge = SplitterEdge(c->Align());
    if (edge == A::None || (edge == A::Left || edge == A::Right) != across) continue;
    const TRectF m = c->Margins().Rect();
    rest -= across ? c->Width() + m.Left + m.Right : c->Height() + m.Top + m.Bottom;
  }
  return rest;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  TControl* target = ResizedControl();
  if (!target) return;
  // The root keeps sending the moves here while the button is down, wherever they go.
  const TPointF p = InParent(x, y);
  fResizing = target;
  fDragOrigin = Horizontal() ? p.X : p.Y;
  fDragStartSize = Horizontal() ? target->Width() : target->Height();
  fDragMaxSize = fDragStartSize + RestLength() - fMinSize;
}

void TSplitter::MouseMove(TShiftState shift, float x, float y) {
  TControl::MouseMove(shift, x, y);
  TControl* target = fResizing.Get();
  if (!target) return;
  // The root took the mouse away (the window lost it, the splitter was disabled): the drag is over.
  if (!Root() || Root()->Captured() != this) {
    fResizing.Reset();
    return;
  }
  const TPointF p = InParent(x, y);
  const float moved = (Horizontal() ? p.X : p.Y) - fDragOrigin;
  // Towards the middle grows a Left or Top neighbour and shrinks a Right or Bottom one.
  const A edge = SplitterEdge(Align());
  const float grown = edge == A::Left || edge == A::Top ? moved : -moved;
  const float size = std::max(fMinSize, std::min(fDragStartSize + grown, fDragMaxSize));
  if (Horizontal())
    target->SetWidth(size);
  else
    target->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseUp(button, shift, x, y);
  if (button == TMouseButton::mbLeft) fResizing.Reset();
}

void TSplitter::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  // Without its grip a splitter is a gap between its neighbours (still dragged by its cursor):
  // a bar there would run into whatever lies beside it.
  if (!fShowGrip) return;
  const float opacity = AbsoluteOpacity();
  canvas->Fill().SetKind(TBrushKind::Solid);
  canvas->Fill().SetColor(kSplitterFill);
  canvas->FillRect(LocalRect(), 0, 0, AllCorners, opacity);
  // A row of dots along the middle of the bar, on whole units so they stay crisp.
  canvas->Fill().SetColor(kSplitterGripColor);
  const bool across = Horizontal();
  const float length = across ? Height() : Width();
  const float thickness = across ? Width() : Height();
  const float run = kSplitterDotStep * (kSplitterDots - 1) + kSplitterDot;
  const float start = std::floor((length - run) / 2);
  const float side = std::floor((thickness - kSplitterDot) / 2);
  for (int i = 0; i < kSplitterDots; ++i) {
    const float along = start + kSplitterDotStep * float(i);
    const TRectF dot = across ? TRectF{TPointF{side, along}, kSplitterDot, kSplitterDot}
                              : TRectF{TPointF{along, side}, kSplitterDot, kSplitterDot};
    canvas->FillRect(dot, 0, 0, AllCorners, opacity);
  }
}

TFmxObject* TSplitter::CreateClone(TComponent* owner) const { return Create<TSplitter>(owner); }

void TSplitter::AssignClone(TFmxObject& clone) const {
  TControl::AssignClone(clone);
  auto& s = static_cast<TSplitter&>(clone);
  s.SetMinSize(fMinSize);
  s.SetShowGrip(fShowGrip);
}

}  // namespace fmx
