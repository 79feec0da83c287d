#pragma once
// The message of the exception of type E that f raises, or "(no error)" when it raises none, so a
// test can compare a raised message with one EXPECT_EQ.

#include "platform/rtl/SysString.h"

template <class E, class F>
String ErrorText(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return u"(no error)";
}
