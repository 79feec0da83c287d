// The layout check: reads a window as a user sees it and names what a user would see wrong.
// It paints the whole window once, noting every text drawn (through the text layouts' draw
// observer, so what it measures is what was drawn), and walks the window's visible controls.
//
// A fault is
// - a text drawn past its control's bounds (over its neighbours), or by a part of a placed control
//   outside that control where another placed control covers it or a clip hides it (a field's own
//   message line that the field makes no room for, under the next row or the end of its section);
// - a text cut by the clip, or shortened with an ellipsis where the design does not name its
//   control as one that may shorten (a caption that ends in "…" no longer tells what it is);
// - a value (an edit's text) shown in part: cut by its box or shortened with an ellipsis;
// - two placed controls that overlap;
// - a placed control that lies past the visible part of its parent where no scroll box reaches it.
//
// Which controls are placed: the window's own components with a name (the design's controls).
// The parts of a control (its look: a floating label over its own outline, the button inside an
// edit) are not components of the window, and a control lying inside another placed control is
// its child by design; only placed controls that are not each other's ancestors are compared,
// and of those only the leaves (a container overlaps exactly when what it holds does). A pair of
// siblings designed to lie on each other is named in TLayoutDesign.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/forms/FmxForms.h"

namespace fmxbase::test {

struct TLayoutDesign {
  // Pairs of placed controls (by name, either order) that are designed to lie on each other.
  std::set<std::pair<String, String>> MayOverlap;
  // Placed controls (by name) whose texts may end with "…" where they do not fit.
  std::set<String> MayShorten;
};

// Paints the whole of `form` once and gives every text drawn, with the control that drew it (a
// part of a control's look, or the control).
std::vector<std::pair<const fmx::TControl*, fmx::TTextDrawn>> DrawnTexts(fmx::TCommonCustomForm& form);

// The faults of `form` as it shows now, one line each, naming the controls; empty when none.
std::vector<std::string> CheckLayout(fmx::TCommonCustomForm& form, const TLayoutDesign& design = {});

// The faults as one text for a test's failure message.
std::string LayoutFaultsText(const std::vector<std::string>& faults);

}  // namespace fmxbase::test
