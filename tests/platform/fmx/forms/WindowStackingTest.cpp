// The stacking list of top-level windows: showing, raising, hiding, closing and freeing forms
// move their windows in it, stay-on-top and popup windows stay above normal ones, and
// EnumThreadWindows reads it topmost first for the calling thread only.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/platform/fmx/FormTestSupport.h"
#include "tests/support/ThreadWindows.h"

namespace fmx::test {
namespace {

class WindowStackingTest : public TLetterFormsFixture {
 protected:
  // The forms' names in stacking order, topmost first.
  std::string Order() {
    std::string order;
    for (HWND hwnd : ThreadWindows()) {
      std::string name = "?";
      for (auto& [letter, form] : fForms)
        if (form->Wnd() == hwnd) name = std::string(1, letter);
      order += (order.empty() ? "" : " ") + name;
    }
    return order;
  }
};

TEST_F(WindowStackingTest, FormsMoveInTheListAsTheyAreShownRaisedHiddenAndFreed) {
  const struct {
    const char* Steps;
    const char* Order;
  } cases[] = {
      {"+A +B +C", "C B A"},
      {"+A +B +C ^A", "A C B"},
      {"+A +B +C ^B ^A", "A B C"},
      {"+A +B +C ^C", "C B A"},
      {"+A +B +C -B", "C A"},
      {"+A +B -A +A", "A B"},
      {"+A +B +C xB", "C A"},
      {"+A +B +C cC", "B A"},
      {"+B ^A", "B"},                     // a hidden form is not raised into the list
      {"sS +S +A +B", "S B A"},           // stay-on-top stays above forms shown later
      {"sS +A +S +B ^A", "S A B"},
      {"+A +B sA", "A B"},                // a shown form made stay-on-top goes to the top
      {"+A +B sA ^B", "A B"},
      {"sS +S +A +B sB", "B S A"},        // the newest stay-on-top window tops its band
      {"+A +B +C sA nA", "A C B"},        // back to normal: the top of the normal band
      {"pP +A +P +B", "P B A"},           // a popup window stays above normal windows
      {"+A +B oBA +C ^A", "B A C"},       // an owned window follows its owner up
      {"oBA oCB +A +B +C +D ^A", "C B A D"},  // and what it owns follows it
      {"oBA oCA +A +B +C ^A", "C B A"},   // owned windows keep their order among themselves
      {"oBA +A +B -B ^A", "A"},           // a hidden owned window stays out of the list
      {"oBA +A +B +C ^B", "B C A"},       // raising an owned window leaves its owner
      {"oBA +A +B +C xA ^C", "C B"},      // with its owner gone it is owned by nothing
      {"oBA +A +B oB +C ^A", "A C B"},    // nor once its parent form is taken away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Steps);
    Run(c.Steps);
    DrainQueue();
    EXPECT_EQ(Order(), c.Order);
    for (auto& [letter, form] : fForms) form->Free();
    fForms.clear();
    EXPECT_EQ(Order(), "");
  }
}

TEST_F(WindowStackingTest, AParentFormOwnsTheWindowFromItsNextHandleOn) {
  TForm* owner = Form('A');
  TForm* owned = Form('B');
  EXPECT_EQ(GetWindow(owned->Wnd(), GW_OWNER), nullptr);
  owned->SetParentForm(owner);
  EXPECT_EQ(owned->ParentForm(), owner);
  // The owner is fixed when a window is made, so the form's window is made anew.
  EXPECT_EQ(GetWindow(owned->Wnd(), GW_OWNER), owner->Wnd());
  EXPECT_EQ(GetWindow(owner->Wnd(), GW_OWNER), nullptr);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetWindow(owned->Wnd(), 2), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // No form may end up above itself.
  EXPECT_THROW(owned->SetParentForm(owned), EInvalidOperation);
  EXPECT_THROW(owner->SetParentForm(owned), EInvalidOperation);
  EXPECT_EQ(owner->ParentForm(), nullptr);

  const HWND ownedWnd = owned->Wnd();
  fForms.erase('A');
  owner->Free();
  EXPECT_EQ(owned->ParentForm(), nullptr);
  EXPECT_EQ(GetWindow(ownedWnd, GW_OWNER), nullptr);
}

TEST_F(WindowStackingTest, TheWindowRecordTellsVisibilityAndTheTopmostStyle) {
  TForm* normal = Form('N');
  TForm* onTop = Form('S');
  onTop->SetFormStyle(TFormStyle::StayOnTop);
  EXPECT_FALSE(IsWindowVisible(normal->Wnd()));
  normal->Show();
  onTop->Show();
  EXPECT_TRUE(IsWindowVisible(normal->Wnd()));
  EXPECT_EQ(GetWindowLongPtrW(normal->Wnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetWindowLongPtrW(onTop->Wnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
  normal->Hide();
  EXPECT_FALSE(IsWindowVisible(normal->Wnd()));
  // The layer sets the style; a hook cannot.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SetWindowLongPtrW(normal->Wnd(), GWL_EXSTYLE, WS_EX_TOPMOST), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(GetWindowLongPtrW(normal->Wnd(), GWL_EXSTYLE), 0);
}

struct TVisits {
  std::vector<HWND> Seen;
  size_t StopAfter = 0;    // 0: never stop
  HWND DestroyOnFirst = nullptr;
};

BOOL Visit(HWND hwnd, LPARAM lParam) {
  auto* visits = reinterpret_cast<TVisits*>(lParam);
  visits->Seen.push_back(hwnd);
  if (visits->DestroyOnFirst && visits->Seen.size() == 1) DestroyWinWindow(visits->DestroyOnFirst);
  return visits->StopAfter && visits->Seen.size() >= visits->StopAfter ? FALSE : TRUE;
}

TEST_F(WindowStackingTest, EnumerationStopsWhenAskedAndSaysWhetherItRanToTheEnd) {
  Run("+A +B +C");
  const DWORD me = GetCurrentThreadId();
  TVisits all;
  EXPECT_EQ(EnumThreadWindows(me, &Visit, reinterpret_cast<LPARAM>(&all)), TRUE);
  EXPECT_EQ(all.Seen, (std::vector<HWND>{Form('C')->Wnd(), Form('B')->Wnd(), Form('A')->Wnd()}));

  TVisits stopped;
  stopped.StopAfter = 2;
  EXPECT_EQ(EnumThreadWindows(me, &Visit, reinterpret_cast<LPARAM>(&stopped)), FALSE);
  EXPECT_EQ(stopped.Seen.size(), 2u);

  // A window destroyed by the procedure is not visited afterwards.
  TVisits destroying;
  destroying.DestroyOnFirst = Form('B')->Wnd();
  EXPECT_EQ(EnumThreadWindows(me, &Visit, reinterpret_cast<LPARAM>(&destroying)), TRUE);
  EXPECT_EQ(destroying.Seen, (std::vector<HWND>{Form('C')->Wnd(), Form('A')->Wnd()}));

  Run("-A -C");
  TVisits none;
  EXPECT_EQ(EnumThreadWindows(me, &Visit, reinterpret_cast<LPARAM>(&none)), FALSE);
  EXPECT_TRUE(none.Seen.empty());
}

TEST_F(WindowStackingTest, EachThreadEnumeratesOnlyTheWindowsItCreated) {
  Run("+A");
  HWND foreign = nullptr;
  DWORD foreignThread = 0;
  // Made on another thread while this one waits, so the records are never touched at once.
  std::thread([&] {
    foreignThread = GetCurrentThreadId();
    foreign = CreateWinWindow({{0, 0, 10, 10}, 1, nullptr});
  }).join();
  SetWinWindowVisible(foreign, true);
  EXPECT_NE(foreignThread, GetCurrentThreadId());
  EXPECT_EQ(ThreadWindows(), std::vector<HWND>{Form('A')->Wnd()});
  EXPECT_EQ(ThreadWindows(foreignThread), std::vector<HWND>{foreign});
  DestroyWinWindow(foreign);
  EXPECT_TRUE(ThreadWindows(foreignThread).empty());
}

}  // namespace
}  // namespace fmx::test
