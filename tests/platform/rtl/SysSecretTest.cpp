#include <gtest/gtest.h>

#include <utility>

#include "platform/rtl/SysSecret.h"

namespace {

// A short password lives inside the string object, a long one on the heap; moves and wipes take
// different paths for the two.
const String kSecretShort = u"pw";
const String kSecretLong = String(100, u'k') + u"end";

}  // namespace

TEST(Secret, HoldsRevealsAndMasks) {
  TSecret secret;
  EXPECT_TRUE(secret.IsEmpty());
  EXPECT_EQ(secret.Reveal(), u"");
  EXPECT_EQ(secret.Masked(), u"");
  for (const String& value : {kSecretShort, kSecretLong}) {
    secret.Assign(value);
    EXPECT_FALSE(secret.IsEmpty());
    EXPECT_EQ(secret.Reveal(), value);
    EXPECT_EQ(secret.Masked(), u"***");
  }
  // A shorter value after a longer one holds only the shorter one.
  secret.Assign(u"x");
  EXPECT_EQ(secret.Reveal(), u"x");
  secret.Wipe();
  EXPECT_TRUE(secret.IsEmpty());
  EXPECT_EQ(secret.Reveal(), u"");
  EXPECT_EQ(secret.Masked(), u"");
}

TEST(Secret, CopiesAreIndependentAndMovesEmptyTheSource) {
  for (const String& value : {kSecretShort, kSecretLong}) {
    SCOPED_TRACE(ToUtf8(value));
    TSecret original(value);
    TSecret copy(original);
    TSecret assigned;
    assigned = original;
    original.Wipe();
    EXPECT_EQ(copy.Reveal(), value);
    EXPECT_EQ(assigned.Reveal(), value);

    TSecret moved(std::move(copy));
    EXPECT_EQ(moved.Reveal(), value);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.Reveal(), u"");

    TSecret target(u"old password");
    target = std::move(moved);
    EXPECT_EQ(target.Reveal(), value);
    EXPECT_TRUE(moved.IsEmpty());

    TSecret& alias = target;
    target = alias;
    target = std::move(alias);
    EXPECT_EQ(target.Reveal(), value);
  }
}
