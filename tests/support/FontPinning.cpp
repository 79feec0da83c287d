// Points fontconfig at the tests' own configuration before anything asks it for a font, so the
// text tests see the DejaVu fonts only, whatever the machine has installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

__attribute__((constructor)) void PinFonts() {
  std::string conf;
  if (const char* data = std::getenv("LUMETRIX_TEST_DATA"); data && *data) {
    conf = std::string(data) + "/platform/fmx/fonts.conf";
  } else {
    // Run by hand: the configuration lies in the UI layer's test folder beside this one.
    conf = __FILE__;
    conf = conf.substr(0, conf.find_last_of('/') + 1) + "../platform/fmx/fonts.conf";
  }
  ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
}

}  // namespace

TEST(FontPinningTest, FontconfigReadsTheTestsConfiguration) {
  const char* conf = std::getenv("FONTCONFIG_FILE");
  ASSERT_NE(conf, nullptr);
  EXPECT_TRUE(std::filesystem::is_regular_file(conf)) << conf;
  EXPECT_EQ(std::filesystem::path(conf).filename(), "fonts.conf");
}
