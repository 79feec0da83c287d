// The adapter factory and the form iterator over every kind of form. The kinds live in one list
// (TiFormKinds): the VCL layer's forms and the FMX layer's are in it from the start, in that
// order, and another kind registers itself there (before the FMX forms), so neither
// CreateAdapter nor ForEachVisibleForm nor their callers change when it comes. Main thread only
// (the iteration covers the calling thread's windows).
#pragma once

#include <functional>
#include <vector>

#include "fmx/base/uTiFormAdapter.h"

class TiFormKinds {
 public:
  TiFormKinds() = delete;
  // The kinds in the order they are asked: the VCL forms and the registered ones, then the
  // layer's FMX forms (as the VCL screen's forms come before the FMX screen's).
  static const std::vector<TiFormKind>& All();
  // Adds a kind, replacing one of the same name (compared ignoring case).
  static void Register(const TiFormKind& aKind);
  static void Unregister(const String& aName);
};

// The adapter of a form of any known kind. nil raises Exception "CreateAdapter: nil form"; a
// component of no known kind "CreateAdapter: Unknown form class: " and its class name.
IPtr<IiFormAdapter> CreateAdapter(TComponent* aForm);

// Turns a form into its adapter, or nil to pass the form over.
using TiFormAdapterFactoryFunc = std::function<IPtr<IiFormAdapter>(TComponent* aForm)>;
// Gets each adapter in turn; 2 stops the walk, any other value (0) goes on.
using TiFormIteratorFunc = std::function<int(const IPtr<IiFormAdapter>& aAdapter)>;

class TiFormIterator {
 public:
  TiFormIterator() = delete;
  // The value of TiFormIteratorFunc that stops the walk.
  static constexpr int StopIteration = 2;

  // Visits the visible forms of every kind from the topmost window down, in the stacking order
  // of the calling thread's top-level windows: the visible forms of each kind (in the order of
  // TiFormKinds, each from its screen's last form to its first) are wrapped by aFactory under
  // their window handles (a handle met twice keeps the later adapter; a form without a window
  // is left out); then every visible window, topmost first, that has an adapter is given to
  // aProc until it returns StopIteration. The adapters are released afterwards, also when
  // aProc raises.
  static void ForEachVisibleForm(const TiFormAdapterFactoryFunc& aFactory, const TiFormIteratorFunc& aProc);
};
