// The layout check (tests/fmx/base/LayoutCheck.h) on a smoke form's real windows, at the states
// its runner brings them to: on SIGUSR1 the program checks every FMX window it shows and says
// "layout <window>: <fault>" for each fault, then "layout-checked". The runner asks and reads
// the answer with xvfb::ExpectNoLayoutFaults (XvfbSession.h).
#pragma once

#include <signal.h>

#include <cstdio>
#include <string>

#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "tests/fmx/base/LayoutCheck.h"

namespace smoke {

inline volatile sig_atomic_t gLayoutAsked = 0;

// Answers SIGUSR1 from a timer of `owner` (the check paints, which a signal handler cannot),
// with `design` naming the controls of the program's windows that lie on each other by design.
inline void AnswerLayoutRequests(TComponent& owner, fmxbase::test::TLayoutDesign design = {}) {
  struct sigaction action{};
  action.sa_handler = [](int) { gLayoutAsked = 1; };
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGUSR1, &action, nullptr);
  auto* timer = Create<fmx::TTimer>(&owner);
  timer->SetInterval(20);
  timer->OnTimer = [design = std::move(design)](TObject*) {
    if (!gLayoutAsked) return;
    gLayoutAsked = 0;
    auto say = [](const std::string& line) {
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);
    };
    for (int i = 0; i < fmx::Screen->FormCount(); ++i) {
      fmx::TCommonCustomForm& form = *fmx::Screen->Forms(i);
      if (!form.Visible()) continue;
      const std::string name = ToUtf8(form.Name().empty() ? form.ClassName() : form.Name());
      for (const std::string& fault : fmxbase::test::CheckLayout(form, design)) say("layout " + name + ": " + fault);
    }
    say("layout-checked");
  };
}

}  // namespace smoke
