#include "platform/rtl/SysZLib.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes that do not repeat within a piece's length, so a piece handed on out of place shows.
std::string Numbered(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += "line " + std::to_string(i) + " of the text\r\n";
  return text;
}

class ZDecompressInPieces : public ::testing::Test {
 protected:
  void TearDown() override { ZDecompressionLimit = DefaultZDecompressionLimit; }
};

}  // namespace

// The pieces, in order, are the whole result, for results of less than one piece and of many.
TEST_F(ZDecompressInPieces, HandOnTheWholeResultInOrder) {
  for (std::size_t lines : {0u, 1u, 1000u, 100000u}) {
    const std::string text = Numbered(lines);
    const TBytes compressed = ZCompressBytes(text, zcFastest);
    std::string joined;
    int pieces = 0;
    ZDecompressBytes(std::string_view(reinterpret_cast<const char*>(compressed.data()), compressed.size()),
                     [&](std::string_view piece) {
                       EXPECT_FALSE(piece.empty());
                       joined += piece;
                       ++pieces;
                     });
    EXPECT_EQ(joined, text) << lines << " lines";
    if (lines == 100000) {
      EXPECT_GT(pieces, 1);
    }
  }
}

// A result beyond the limit raises the error, and what was handed on before it stays within the
// limit.
TEST_F(ZDecompressInPieces, HandOnNothingBeyondTheLimit) {
  const std::string text = Numbered(100000);
  const TBytes compressed = ZCompressBytes(text, zcFastest);
  ZDecompressionLimit = text.size() - 1;
  std::size_t handedOn = 0;
  EXPECT_THROW(ZDecompressBytes(std::string_view(reinterpret_cast<const char*>(compressed.data()), compressed.size()),
                                [&](std::string_view piece) { handedOn += piece.size(); }),
               EZDecompressionError);
  EXPECT_LE(handedOn, text.size() - 1);
}
