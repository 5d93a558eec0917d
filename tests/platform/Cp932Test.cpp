#include "platform/Cp932.h"

#include <gtest/gtest.h>

using namespace platform::cp932;

namespace {

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

struct Mapping {
    const char16_t* text;
    const char* bytes;
};

void PrintTo(const Mapping& m, std::ostream* os) {
    *os << m.bytes;
}

class Cp932Mapping : public ::testing::TestWithParam<Mapping> {};

} // namespace

// Microsoft's table differs from plain Shift_JIS on these; the NEC and IBM
// extension rows must be reachable as well.
TEST_P(Cp932Mapping, EncodesAndDecodesBothWays) {
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(encode(text), hex(GetParam().bytes));
    EXPECT_EQ(decode(hex(GetParam().bytes)), text);
}

INSTANTIATE_TEST_SUITE_P(MicrosoftTable, Cp932Mapping,
                         ::testing::Values(Mapping{u"～", "8160"}, Mapping{u"－", "817c"},
                                           Mapping{u"∥", "8161"}, Mapping{u"￢", "81ca"},
                                           Mapping{u"①", "8740"}, Mapping{u"Ⅷ", "875b"},
                                           Mapping{u"㈱", "878a"}, Mapping{u"髙", "fbfc"},
                                           Mapping{u"﨑", "fab1"}, Mapping{u"\\", "5c"},
                                           Mapping{u"ｱ", "b1"}),
                         [](const auto& p) { return std::string("x") + p.param.bytes; });

TEST(Cp932, JisFormsReachTheMicrosoftBytes) {
    // Text typed on other systems carries the JIS code points.
    EXPECT_EQ(encode(QStringLiteral("‖")), hex("8161"));
    EXPECT_EQ(encode(QStringLiteral("〜")), hex("8160"));
    EXPECT_EQ(encode(QStringLiteral("−")), hex("817c"));
    EXPECT_EQ(encode(QStringLiteral("¬")), hex("81ca"));
    EXPECT_EQ(decode(hex("8161")), QStringLiteral("∥"));
}

TEST(Cp932, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(encode(QStringLiteral("A€B")), QByteArray("A?B"));
    EXPECT_EQ(byteLength(QStringLiteral("€")), 1);
}

TEST(Cp932, BadBytesDecodeToReplacementCharacters) {
    EXPECT_EQ(decode(hex("41ff42")), QStringLiteral("A\uFFFDB"));
    // A lead byte with nothing after it.
    EXPECT_EQ(decode(hex("4181")), QStringLiteral("A\uFFFD"));
}

TEST(Cp932, ByteLengthCountsDoubleBytes) {
    EXPECT_EQ(byteLength(QString()), 0);
    EXPECT_EQ(byteLength(QStringLiteral("系統選別中")), 10);
    EXPECT_EQ(byteLength(QStringLiteral("C:\\バス")), 7);
    EXPECT_EQ(byteLength(QStringLiteral("ﾊﾞｰｼﾞｮﾝ")), 7);
}

TEST(Cp932, MidBytesCutsByBytes) {
    const QString name = QStringLiteral("A駅前B");
    EXPECT_EQ(midBytes(name, 2, 2), QStringLiteral("駅"));
    EXPECT_EQ(midBytes(name, 4, 4), QStringLiteral("前B"));
    // A cut through a double-byte character leaves half of it unreadable.
    EXPECT_EQ(midBytes(name, 1, 2), QStringLiteral("A\uFFFD"));
    // Past the end: what is there, then nothing.
    EXPECT_EQ(midBytes(name, 6, 2), QStringLiteral("B"));
    EXPECT_EQ(midBytes(name, 7, 2), QString());
    EXPECT_EQ(midBytes(name, 0, 1), QStringLiteral("A"));
}

TEST(Cp932, SingleByteCodesConvertAloneAsInsideJapaneseText) {
    // A text of single-byte codes only must come out as the same codes do
    // next to a double-byte character, control codes included.
    const QByteArray a = hex("82a0");
    const QString aText = QStringLiteral("あ");
    for (int b = 1; b < 0x80; ++b) {
        SCOPED_TRACE(b);
        const QByteArray single(1, char(b));
        EXPECT_EQ(decode(single) + aText, decode(single + a));
        const QString text = decode(single);
        EXPECT_EQ(encode(text) + a, encode(text + aText));
    }
}
