// What the product puts into the calculator window of its own: the contact texts in the header,
// the web address the header's link opens, the footer notice and the logo. One home, so a maker
// that ships the program changes them here and nowhere else. None names a real maker: the
// addresses lie under the reserved ".example" domain and the number in the fictional 555 range.
#pragma once

#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/rtl/SysString.h"

struct TLumetrixProduct {
  static const String Phone;
  static const String Email;
  static const String WebsiteText;
  // What the website label opens in the default browser.
  static const String WebsiteAddress;
  // Two lines, the line break included.
  static const String FooterNotice;
  static const String Version;
};

// The logo: an eye on a white disc, drawn from vector data into a square bitmap of aPixels
// pixels (48 for scale 1, 96 for scale 2; any positive size works).
fmx::TBitmap LumetrixLogo(int aPixels);
