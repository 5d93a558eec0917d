#include "records/SettingsFile.h"
#include "records/DistinctSettings.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace settings_file;

using settings_file::Read;
using settings_file::SettingsData;
using settings_file::Write;

namespace {

QByteArray Bytes(const SettingsData& d) {
    const auto bytes = Write(d);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

int64_t ValueAt(const QByteArray& b, qsizetype offset, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
        v |= uint32_t(uint8_t(b.at(offset + i))) << (8 * i);
    }
    return width == 2 ? int64_t(int16_t(v)) : int64_t(v);
}

void ExpectSame(const SettingsData& a, const SettingsData& b) {
    EXPECT_TRUE(a.options == b.options);
    EXPECT_EQ(a.console, b.console);
    EXPECT_EQ(a.panel, b.panel);
    EXPECT_EQ(a.customColors, b.customColors);
    EXPECT_TRUE(a.digitFormats == b.digitFormats);
}

} // namespace

TEST(SettingsFile, BlocksStartWhereTheLayoutPutsThem) {
    // All texts empty, and a marker in the first field of every block.
    SettingsData d;
    d.options.AutoTicketNumbers = 0x0202;
    d.options.DigitBackColor = 0x03030303;
    d.options.StopNameStyle.BackColor = 0x04040404;
    d.options.StepSound.Always = 0x0505;
    d.options.UseTicketPreview = 0x0606;
    d.console.EntryMode = 0x0707;
    d.panel.PanelLeft = 0x08080808;
    d.customColors[0] = 0x09090909;
    d.digitFormats[0].Shift = 0x0B0B;
    d.digitFormats[23].FillZero = 0x0C0C;
    const QByteArray b = Bytes(d);
    ASSERT_EQ(b.size(), 392);

    struct Field {
        qsizetype offset;
        int width;
        int64_t value;
    };
    const Field fields[] = {
        {0, 2, 0},            // block 1: an empty folder text
        {4, 2, 0x0202},       // block 2
        {6, 4, 0xFFFFFF},     // TicketNumberColor[OFF]
        {34, 2, -1},          // PanelImage[ON2].BuiltIn
        {44, 4, 0x03030303},  // block 3
        {72, 2, 0},           // DataColumnFrame
        {76, 4, 0x04040404},  // block 4
        {84, 2, -1},          // FontMode: no entry chosen
        {88, 2, -1},          // PrefixMode
        {90, 4, 0x00FFFF},    // PrefixColor
        {98, 2, 0},           // block 5: RouteSetSound empty
        {102, 2, 0x0505},     // StepSound.Always
        {136, 2, 0x0606},     // block 6
        {138, 2, 0},          // TicketPluginPath empty
        {140, 2, -1},         // TicketDateMode flag 0
        {146, 2, 0},          // TicketFixedDate empty
        {148, 2, 0x0707},     // block 7
        {150, 4, 1},          // ScrollSpeed
        {170, 4, 0x08080808}, // block 8
        {178, 4, 0x09090909}, // block 9
        {246, 2, 24},         // block 10
        {248, 2, 0x0B0B},     // block 11: Shift of fareDigit(1)
        {390, 2, 0x0C0C},     // FillZero of fareDigit(24)
    };
    for (const Field& f : fields) {
        EXPECT_EQ(ValueAt(b, f.offset, f.width), f.value) << "offset " << f.offset;
    }
}

TEST(SettingsFile, FirstRunFileHoldsOnlyTheFixedDate) {
    SettingsData d;
    d.options.TicketFixedDate = QStringLiteral("2024/05/06");
    const QByteArray b = Bytes(d);
    EXPECT_EQ(b.size(), 402);
    EXPECT_EQ(ValueAt(b, 146, 2), 10); // the date's byte count
    EXPECT_EQ(b.mid(148, 10), QByteArray("2024/05/06"));
    EXPECT_EQ(ValueAt(b, 160, 4), 1); // ScrollSpeed, moved by the date's length
}

TEST(SettingsFile, TextCountIsOfCodePageBytes) {
    SettingsData d;
    d.options.FareDataFolder = QStringLiteral("C:\\バス");
    const QByteArray b = Bytes(d);
    EXPECT_EQ(b.left(9), QByteArray("\x07\x00"
                                    "C:\\\x83\x6F\x83\x58",
                                    9));
    EXPECT_EQ(Read(b).options.FareDataFolder, QStringLiteral("C:\\バス"));
}

TEST(SettingsFile, EveryFieldRoundTrips) {
    const SettingsData d = testing_support::DistinctSettings();
    ExpectSame(Read(Bytes(d)), d);
}

TEST(SettingsFile, CountOfBlockTenIsIgnored) {
    const QByteArray b = Bytes(testing_support::DistinctSettings());
    const qsizetype count = b.size() - 146;
    ASSERT_EQ(ValueAt(b, count, 2), 24);
    for (const char* stored : {"\x00\x00", "\xFF\x7F", "\x03\x00"}) {
        QByteArray other = b;
        other.replace(count, 2, QByteArray(stored, 2));
        ExpectSame(Read(other), Read(b));
    }
}

TEST(SettingsFile, FileThatEndsEarlyReadsZerosAndEmptyTexts) {
    const SettingsData full = testing_support::DistinctSettings();
    const QByteArray b = Bytes(full);

    const SettingsData none = Read(QByteArray());
    EXPECT_EQ(none.options.FareDataFolder, QString());
    EXPECT_EQ(none.options.AutoTicketNumbers, 0);
    EXPECT_EQ(none.options.TicketNumberColor, (std::array<uint32_t, 3>{0, 0, 0}));
    EXPECT_EQ(none.options.StepSound.Async, 0);
    EXPECT_EQ(none.options.TicketFixedDate, QString());
    EXPECT_EQ(none.console.ScrollSpeed, 0);
    EXPECT_EQ(none.digitFormats[23].FillZero, 0);

    // Cut inside the first text, "/データ/運賃": its count promises more than
    // there is, and the three bytes there are read.
    const SettingsData cutText = Read(b.left(5));
    EXPECT_EQ(cutText.options.FareDataFolder, QStringLiteral("/デ"));
    EXPECT_EQ(cutText.options.BroadcastDataFolder, QString());

    // Cut after the panel block: everything before it is there, nothing after.
    const qsizetype panelEnd = b.size() - 146 - 68;
    const SettingsData cut = Read(b.left(panelEnd));
    EXPECT_TRUE(cut.options == full.options);
    EXPECT_EQ(cut.console, full.console);
    EXPECT_EQ(cut.panel, full.panel);
    EXPECT_EQ(cut.customColors, CustomColors{});
    EXPECT_TRUE(cut.digitFormats == DigitFormats{});

    // Cut in the middle of a colour: its low bytes are there.
    const SettingsData half = Read(b.left(panelEnd + 2));
    EXPECT_EQ(half.customColors[0], full.customColors[0] & 0xFFFF);
}

TEST(SettingsFile, RandomBytesReadAndWriteBackStably) {
    QRandomGenerator random(4711);
    for (int round = 0; round < 300; ++round) {
        QByteArray junk(random.bounded(0, 1500), Qt::Uninitialized);
        for (char& c : junk) {
            c = char(random.bounded(256));
        }
        // Small counts now and then, so that later blocks are reached too.
        for (qsizetype i = 0; i + 1 < junk.size(); i += 37) {
            junk[i + 1] = 0;
        }
        const auto once = Write(Read(junk));
        ASSERT_TRUE(once.has_value());
        // What was read writes back and reads again as the same values.
        EXPECT_EQ(Write(Read(*once)), once) << "round " << round;
    }
}

TEST(SettingsFile, TextTooLongForItsCountIsNotWritten) {
    SettingsData d;
    d.options.StepSound.File2 = QString(40000, QChar(u'音'));
    QString which;
    EXPECT_FALSE(Write(d, &which).has_value());
    EXPECT_EQ(which, QStringLiteral("StepSound.File2"));
}
