/*
 * Checks that a TComponentList loses its entries when their components are destroyed, directly or
 * through their owner, and that taking entries out leaves the components alive.
 */
#include "platform/rtl/SysContnrs.h"

#include <gtest/gtest.h>

#include "tests/support/ErrorText.h"

TEST(TComponentList, KeepsComponentsUntilTheyAreDestroyed) {
  TComponent* owner = Create<TComponent>(nullptr);
  TComponent* a = Create<TComponent>(owner);
  TComponent* b = Create<TComponent>(owner);
  TComponent* c = Create<TComponent>(nullptr);
  TComponentList list;
  EXPECT_EQ(list.Add(a), 0);
  EXPECT_EQ(list.Add(b), 1);
  EXPECT_EQ(list.Add(c), 2);
  EXPECT_EQ(list.Add(a), 3) << "a component may be added twice";
  EXPECT_EQ(list.IndexOf(b), 1);

  // The list goes from a, b, c, a to b, c; the remaining entries close up and keep their order.
  a->Free();
  EXPECT_EQ(list.Count(), 2) << "both entries of the destroyed component are gone";
  EXPECT_EQ(list.Items(0), b);
  EXPECT_EQ(list.Items(1), c);
  owner->Free();  // and b with it
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0), c);
  EXPECT_EQ(ErrorText<EListError>([&] { list.Items(1); }), u"List index out of bounds (1)");

  EXPECT_EQ(list.Remove(b), -1);
  EXPECT_EQ(list.Remove(c), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf(c), -1);
  list.Add(c);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Still alive after Remove and Clear, so the test frees it itself.
  c->Free();
}
