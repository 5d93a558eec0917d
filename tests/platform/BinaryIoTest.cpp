/*
 * Checks the byte layout that BinaryWriter produces and that BinaryReader takes it back in the
 * same order. Reading past the end is allowed: it yields zeros or a shortened text and sets the
 * overrun flag, which the caller has to ask for.
 */
#include "platform/BinaryIo.h"

#include <gtest/gtest.h>

using platform::BinaryReader;
using platform::BinaryWriter;

TEST(BinaryIo, RoundTripsEveryKind) {
    BinaryWriter w;
    w.writeI16(-2);
    w.writeU16(0xBEEF);
    w.writeI32(-70000);
    w.writeU32(0x00C0FFC0);
    w.writeU64(0x0123456789ABCDEFull);
    w.writeBytes("xy");
    ASSERT_TRUE(w.writeText(QStringLiteral("C:\\バス")));
    ASSERT_TRUE(w.writeText(QString()));
    // Low byte first: -2 is fe ff and 0xBEEF is ef be.
    EXPECT_EQ(w.data().left(4), QByteArray::fromHex("feffefbe"));

    BinaryReader r(w.data());
    EXPECT_EQ(r.readI16(), -2);
    EXPECT_EQ(r.readU16(), 0xBEEF);
    EXPECT_EQ(r.readI32(), -70000);
    EXPECT_EQ(r.readU32(), 0x00C0FFC0u);
    EXPECT_EQ(r.readU64(), 0x0123456789ABCDEFull);
    // writeBytes stores no count, so the reader must know the length itself.
    r.skip(2);
    EXPECT_EQ(r.readText(), QStringLiteral("C:\\バス"));
    EXPECT_EQ(r.readText(), QString());
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.overrun());
}

TEST(BinaryIo, TextCountIsInBytes) {
    BinaryWriter w;
    w.writeText(QStringLiteral("C:\\バス"));
    // The count is 7 for five characters: three of one byte and two of two bytes each.
    EXPECT_EQ(w.data(), QByteArray::fromHex("0700433a5c836f8358"));
}

TEST(BinaryIo, ReadsPastTheEndAsZeroAndSaySo) {
    BinaryReader r(QByteArray::fromHex("3412ab"));
    EXPECT_EQ(r.readU16(), 0x1234);
    EXPECT_FALSE(r.overrun());
    // Only ab is left, so it becomes the low byte and the missing high byte counts as 0.
    EXPECT_EQ(r.readU16(), 0x00AB);
    EXPECT_TRUE(r.overrun());
    EXPECT_EQ(r.readI32(), 0);

    BinaryReader s(QByteArray::fromHex("0102"));
    s.skip(2);
    EXPECT_FALSE(s.overrun());
    s.skip(1);
    EXPECT_TRUE(s.overrun());
    EXPECT_TRUE(s.atEnd());
}

TEST(BinaryIo, TextLongerThanTheDataStopsAtTheEnd) {
    // The count claims 0x7FFF bytes, but two follow.
    BinaryReader r(QByteArray::fromHex("ff7f4142"));
    EXPECT_EQ(r.readText(), QStringLiteral("AB"));
    EXPECT_TRUE(r.overrun());
}

TEST(BinaryIo, RefusesTextsBeyondTheCount) {
    BinaryWriter w;
    // 0x10000 is one more than a 16-bit count can hold. A refused text leaves no bytes behind, not
    // even its count.
    EXPECT_FALSE(w.writeTextBytes(QByteArray(0x10000, 'a')));
    EXPECT_TRUE(w.data().isEmpty());
    EXPECT_TRUE(w.writeTextBytes(QByteArray(0xFFFF, 'a')));
}
