/*
 * Checks that the version text starts empty and can be set, and that a packet written through a
 * TStreamFormat reference with a version set still reads back with a plain TBinaryStreamFormat.
 */
#include <gtest/gtest.h>

#include "platform/middleware/MWBinaryStreamFormat.h"

TEST(MWBinaryStreamFormat, IsTheBinaryFormatWithAVersionText) {
  TMWBinaryStreamFormat format;
  EXPECT_EQ(format.Version(), u"");
  format.SetVersion(u"3.10");
  EXPECT_EQ(format.Version(), u"3.10");

  TDataPacket packet;
  packet.FieldDefs.push_back(TFieldDef{});
  packet.FieldDefs[0].Name = u"ID";
  packet.FieldDefs[0].DataType = ftInteger;
  packet.FieldCount = 1;
  packet.Rows = {{Variant::FromInteger(7)}};
  const TStreamFormat& asFormat = format;
  const TBytes bytes = asFormat.Write(packet);
  const TDataPacket back = TBinaryStreamFormat().Read(bytes);
  ASSERT_EQ(back.Rows.size(), 1u);
  EXPECT_EQ(back.Rows[0][0], Variant(7));
}
