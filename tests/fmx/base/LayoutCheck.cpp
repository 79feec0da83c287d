#include "tests/fmx/base/LayoutCheck.h"

#include <algorithm>
#include <cstdio>

#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/controls/FmxTextControl.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/rtl/SysScope.h"

namespace fmxbase::test {

namespace {

using fmx::TControl;
using fmx::TRectF;

// Half a pixel either way is rounding, not a fault; a line's logical height may reach a pixel
// past a box that fits its glyphs.
constexpr float kSlack = 1.0f;

bool Within(const TRectF& inner, const TRectF& outer, float slack = kSlack) {
  return inner.Left >= outer.Left - slack && inner.Top >= outer.Top - slack && inner.Right <= outer.Right + slack &&
         inner.Bottom <= outer.Bottom + slack;
}

bool Empty(const TRectF& r) { return r.Width() <= 0.5f || r.Height() <= 0.5f; }

TRectF Intersection(const TRectF& a, const TRectF& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

std::string Describe(const TRectF& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", double(r.Left), double(r.Top), double(r.Right),
                double(r.Bottom));
  return text;
}

class TChecker {
 public:
  TChecker(fmx::TCommonCustomForm& form, const TLayoutDesign& design) : fForm(form), fDesign(design) {}

  std::vector<std::string> Run() {
    std::vector<TControl*> placed;
    CollectPlaced(fForm.Children(), placed);
    fLeaves = Leaves(placed);
    CheckTexts();
    for (TControl* c : placed) CheckInsideParent(*c);
    for (TControl* c : placed) CheckHiddenParts(*c);
    CheckOverlaps();
    return std::move(fFaults);
  }

 private:
  bool IsPlaced(const TControl& c) const { return c.Owner() == &fForm && !c.Name().empty(); }

  // The placed control a drawing belongs to (the label whose look drew it), else the drawer.
  const TControl* PlacedOwner(const TControl* c) const {
    for (const TControl* p = c; p; p = p->ParentControl())
      if (IsPlaced(*p)) return p;
    return c;
  }
  std::string NameOf(const TControl* c) const {
    if (!c) return "(no control)";
    const TControl* owner = PlacedOwner(c);
    return owner->Name().empty() ? ToUtf8(owner->ClassName()) : ToUtf8(owner->Name());
  }

  // The viewport of a scroll box that `p` is (its content moves in it), else nullptr.
  static const fmx::TCustomPresentedScrollBox* ViewportOf(const TControl* p) {
    const TControl* box = p ? p->ParentControl() : nullptr;
    for (; box; box = box->ParentControl())
      if (auto* scroll = dynamic_cast<const fmx::TCustomPresentedScrollBox*>(box))
        return scroll->ContentLayout() == p ? scroll : nullptr;
    return nullptr;
  }

  // What a scroll box can bring into view: everything along the way it scrolls.
  static TRectF Reach(const TControl& viewport) {
    TRectF r = viewport.AbsoluteRect();
    r.Top = -1e9f;
    r.Bottom = 1e9f;
    return r;
  }

  // What of the control shows: its rectangle within every ancestor that clips its children.
  static TRectF VisiblePart(const TControl& c) {
    TRectF r = c.AbsoluteRect();
    for (const TControl* p = c.ParentControl(); p; p = p->ParentControl())
      if (p->ClipChildren()) r = Intersection(r, p->AbsoluteRect());
    return r;
  }

  // The bounds of `c`, along the way it scrolls where `c` is a placed scroll box or a part of one
  // (a grid's last row in part): scrolling brings the rest into view.
  TRectF ScrolledBounds(const TControl& c) const {
    if (dynamic_cast<const fmx::TCustomPresentedScrollBox*>(PlacedOwner(&c))) return Reach(c);
    return c.AbsoluteRect();
  }

  // What of `c` shows within the ancestors that clip it, short of a scroll box's content, which
  // brings what it cuts into view.
  static TRectF ShownShortOfScrolling(const TControl& c) {
    TRectF r = c.AbsoluteRect();
    for (const TControl* p = c.ParentControl(); p && !ViewportOf(p); p = p->ParentControl())
      if (p->ClipChildren()) r = Intersection(r, p->AbsoluteRect());
    return r;
  }

  // The part of `r` that a user can bring into view: within every scroll box's reach.
  static TRectF Reachable(const TControl* c, TRectF r) {
    for (const TControl* p = c; p; p = p->ParentControl())
      if (ViewportOf(p)) r = Intersection(r, Reach(*p));
    return r;
  }

  void CheckTexts() {
    for (const auto& [control, d] : DrawnTexts(fForm)) CheckText(control, d);
  }

  void CheckText(const TControl* control, const fmx::TTextDrawn& d) {
    const TControl* owner = PlacedOwner(control);
    const std::string who = NameOf(control) + " \"" + ToUtf8(d.Text.substr(0, 40)) + "\"";
    // A part of a control's look drawn outside the control: a user misses it where another
    // placed control lies over it (CheckHiddenParts: where a clip hides it).
    const bool part = owner && owner != control;
    // Nothing of it shows (a note of height 0, a field scrolled away): nothing to read wrong.
    if (Empty(Intersection(d.Extent, d.Clip))) return;
    // Text that a scroll box cuts shows once scrolled to; only what lies in its way counts.
    TRectF viewport = {-1e9f, -1e9f, 1e9f, 1e9f};
    for (const TControl* p = control; p; p = p->ParentControl())
      if (ViewportOf(p)) viewport = Intersection(viewport, p->AbsoluteRect());
    const TRectF shown = Intersection(d.Extent, viewport);
    const bool cut = !Within(shown, d.Clip) || !Within(d.Extent, Reachable(control, d.Extent));
    if (d.ShowsValue) {
      if (d.Ellipsized) Fault(who + ": the value is shortened with an ellipsis");
      if (cut) Fault(who + ": the value is cut: it takes " + Describe(d.Extent) + ", " + Describe(d.Clip) + " shows");
      return;
    }
    if (d.Ellipsized && !(owner && fDesign.MayShorten.count(owner->Name())))
      Fault(who + ": the text is shortened with an ellipsis");
    if (cut) {
      Fault(who + ": the text is cut: it takes " + Describe(d.Extent) + ", " + Describe(d.Clip) + " shows");
    } else if (control && !Within(d.Extent, ScrolledBounds(*control))) {
      Fault(who + ": the text is drawn outside its control: it takes " + Describe(d.Extent) + ", the control is " +
            Describe(control->AbsoluteRect()));
    } else if (part && !Within(shown, owner->AbsoluteRect())) {
      if (const std::string crossed = Crossed(*owner, shown); !crossed.empty())
        Fault(who + ": the text lies outside " + NameOf(owner) + ", under or over " + crossed + ": it takes " +
              Describe(d.Extent) + ", " + NameOf(owner) + " is " + Describe(owner->AbsoluteRect()));
    }
  }

  // The placed controls that a part of `owner`, drawn at `text` outside it, crosses.
  std::string Crossed(const TControl& owner, const TRectF& text) const {
    std::string names;
    for (const TControl* leaf : fLeaves) {
      if (leaf == &owner || IsAncestor(*leaf, owner) || IsAncestor(owner, *leaf)) continue;
      const TRectF both = Intersection(VisiblePart(*leaf), text);
      if (both.Width() > kSlack && both.Height() > kSlack) names += (names.empty() ? "" : ", ") + NameOf(leaf);
    }
    return names;
  }

  void CollectPlaced(const std::vector<fmx::TFmxObject*>& children, std::vector<TControl*>& placed) const {
    for (fmx::TFmxObject* child : children) {
      auto* c = dynamic_cast<TControl*>(child);
      if (!c || !c->Visible()) continue;
      if (IsPlaced(*c) && !Empty(c->AbsoluteRect())) placed.push_back(c);
      CollectPlaced(child->Children(), placed);
    }
  }

  // A placed control must show whole where its ancestors clip, or lie where a scroll box
  // brings it into view; and within the window.
  void CheckInsideParent(const TControl& c) {
    const TRectF r = c.AbsoluteRect();
    for (const TControl* p = c.ParentControl(); p; p = p->ParentControl()) {
      const bool viewport = ViewportOf(p) != nullptr;
      if (!viewport && !p->ClipChildren()) continue;
      const TRectF limit = viewport ? Reach(*p) : p->AbsoluteRect();
      if (!Within(r, limit)) {
        Fault(NameOf(&c) + ": lies past the visible part of " + NameOf(p) + " at " + Describe(r) + ", which shows " +
              Describe(p->AbsoluteRect()) + (viewport ? " and scrolls only up and down" : ", and no scroll box reaches it"));
        return;
      }
      if (viewport) return;  // the scroll box itself is checked where it lies
    }
    if (!Within(r, fForm.ClientRect()))
      Fault(NameOf(&c) + ": lies past the window at " + Describe(r));
  }

  // A text of a placed control's look (a field's message line) that lies outside the control
  // where a clip hides it, while the control itself shows whole: drawn nowhere, so only the
  // controls tell.
  void CheckHiddenParts(const TControl& owner) {
    if (!Within(owner.AbsoluteRect(), VisiblePart(owner))) return;
    CheckHiddenParts(owner, owner);
  }
  void CheckHiddenParts(const TControl& owner, const TControl& at) {
    for (const TControl* part : at.Controls()) {
      if (!part->Visible() || IsPlaced(*part)) continue;
      const auto* text = dynamic_cast<const fmx::TTextControl*>(part);
      const TRectF r = part->AbsoluteRect();
      if (text && !text->Text().empty() && !Empty(r) && !Within(r, owner.AbsoluteRect()) &&
          !Within(r, ShownShortOfScrolling(*part)))
        Fault(NameOf(&owner) + " \"" + ToUtf8(text->Text().substr(0, 40)) + "\": the text lies outside " +
              NameOf(&owner) + " where a clip hides it: it takes " + Describe(r) + ", " +
              Describe(ShownShortOfScrolling(*part)) + " shows");
      CheckHiddenParts(owner, *part);
    }
  }

  static bool IsAncestor(const TControl& a, const TControl& b) {
    for (const TControl* p = b.ParentControl(); p; p = p->ParentControl())
      if (p == &a) return true;
    return false;
  }

  bool Designed(const TControl& a, const TControl& b) const {
    return fDesign.MayOverlap.count({a.Name(), b.Name()}) || fDesign.MayOverlap.count({b.Name(), a.Name()});
  }

  static std::vector<TControl*> Leaves(const std::vector<TControl*>& placed) {
    std::vector<TControl*> leaves;
    for (TControl* c : placed)
      if (std::none_of(placed.begin(), placed.end(), [c](TControl* d) { return d != c && IsAncestor(*c, *d); }))
        leaves.push_back(c);
    return leaves;
  }

  void CheckOverlaps() {
    const std::vector<TControl*>& leaves = fLeaves;
    for (size_t i = 0; i < leaves.size(); ++i)
      for (size_t j = i + 1; j < leaves.size(); ++j) {
        const TControl& a = *leaves[i];
        const TControl& b = *leaves[j];
        if (Designed(a, b)) continue;
        const TRectF both = Intersection(VisiblePart(a), VisiblePart(b));
        if (both.Width() > kSlack && both.Height() > kSlack)
          Fault(NameOf(&a) + " and " + NameOf(&b) + " overlap at " + Describe(both));
      }
  }

  void Fault(const std::string& what) { fFaults.push_back(what); }

  fmx::TCommonCustomForm& fForm;
  const TLayoutDesign& fDesign;
  std::vector<TControl*> fLeaves;
  std::vector<std::string> fFaults;
};

}  // namespace

std::vector<std::pair<const fmx::TControl*, fmx::TTextDrawn>> DrawnTexts(fmx::TCommonCustomForm& form) {
  std::vector<std::pair<const TControl*, fmx::TTextDrawn>> drawn;
  fmx::TTextLayout::SetDrawObserver(
      [&drawn](const fmx::TTextDrawn& d) { drawn.emplace_back(TControl::NowPainting(), d); });
  try {
    form.AddUpdateRect(form.ClientRect());
    form.PaintAndPresent();
  } catch (...) {
    fmx::TTextLayout::SetDrawObserver({});
    throw;
  }
  fmx::TTextLayout::SetDrawObserver({});
  return drawn;
}

std::vector<std::string> CheckLayout(fmx::TCommonCustomForm& form, const TLayoutDesign& design) {
  return TChecker(form, design).Run();
}

std::string LayoutFaultsText(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& f : faults) text += "\n  " + f;
  return text;
}

}  // namespace fmxbase::test
