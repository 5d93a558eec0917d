// Writes small inputs for every fuzz target into <folder>/<target>/: valid
// files of each kind and a few near misses, so that a run starts from the
// shapes the readers know. The samples are added to the corpus beside them.

#include "fare/RouteFile.h"
#include "platform/Cp932.h"
#include "records/SettingsFile.h"
#include "support/SoundFiles.h"
#include "support/ZipFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <map>
#include <vector>

using namespace settings_file;

namespace {

using testing_support::SmfFile;
using testing_support::WavFile;

// Root folder of the corpus. main sets it from the command line before the first Put, which builds
// each path from it.
QString Out;
// Raised by Put and Zipped and not lowered again, so one failure does not stop the remaining seeds
// from being written but still makes main return 1.
bool Failed = false;

// Creates the target's folder when needed and writes one seed into it. Opening for writing
// truncates, so a second run replaces the files of the first, and two seeds of one target need
// different names. A short write counts as a failure just as a failed open does.
void Put(const char* target, const char* name, const QByteArray& bytes) {
    const QString dir = Out + u'/' + QLatin1String(target);
    QDir().mkpath(dir);
    QFile f(dir + u'/' + QLatin1String(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        Failed = true;
    }
}

// Low byte first, keeping only the low 16 bits, so negative samples come out in two's complement:
// -16384 is 0xC000 and gives 00 C0.
QByteArray Le16(int v) {
    QByteArray b;
    b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
    return b;
}

QByteArray Repeat(const QByteArray& unit, int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

// Fares are stored from index 1, and index 0 keeps its default. The list {210, 170, -1} fills
// Fares[1] to Fares[3]. Nothing is checked here, so the list must be shorter than Fares.
FareRow Row(const QString& name, int16_t ticket, std::vector<int16_t> fares) {
    FareRow row;
    row.StopName = name;
    row.TicketNumber = ticket;
    for (size_t k = 0; k < fares.size(); ++k) {
        row.Fares[k + 1] = fares[k];
    }
    return row;
}

QByteArray RouteBytes(const std::vector<FareRow>& rows) {
    QByteArray out;
    RouteFile::Serialize(rows, out);
    return out;
}

void RouteFiles() {
    const std::vector<FareRow> three{Row(QStringLiteral("駅前"), 1, {}),
                                     Row(QStringLiteral("市役所"), 2, {170}),
                                     Row(QStringLiteral("東町, \"北\""), 3, {210, 170, -1})};
    const QByteArray good = RouteBytes(three);
    Put("route_file", "three", good);
    // Seven bytes short, so the file stops before its last row is complete.
    Put("route_file", "cut", good.left(good.size() - 7));
    Put("route_file", "trailing", good + "xyz");
    Put("route_file", "one_row", RouteBytes({three[0]}));
    // 纊 under its NEC code, which the writer puts under its IBM one.
    QByteArray nec = good;
    // Both names take four bytes in code page 932, so the swap moves nothing that follows and only
    // the character codes differ.
    nec.replace(platform::cp932::encode(QStringLiteral("駅前")), QByteArray("\xED\x40\x81\x60"));
    Put("route_file", "nec_code", nec);
    // Two bytes become three, the last of them 0x82, which in code page 932 opens a two-byte
    // character. The explicit length 3 is needed because the bytes hold a NUL, at which a plain C
    // string would end.
    Put("route_file", "lone_lead",
        RouteBytes({Row(QString(), 1, {}), Row(QString(), 2, {})})
            .replace(2, 2, QByteArray("\x01\x00\x82", 3)));
}

void RouteCsvs() {
    Put("route_csv", "plain", "駅前,1\n市役所,2,170\n東町,3,210,170\n");
    // Puts a byte order mark, doubled quotes, CRLF ends, a blank line, padded fields, a plus sign
    // and an empty fare into one input.
    Put("route_csv", "quoted", "\xEF\xBB\xBF\"東町, \"\"北\"\"\",1,-1\r\n\r\n 西町 ,+2, 5 ,,7\r\n");
    // Text follows a closing quote, which is the near miss here.
    Put("route_csv", "bad", "駅前,1,\"x\"y\n");
    // The fares are the two ends of the int16_t range that FareRow uses.
    Put("route_csv", "wave_dash", "〜町,1,32767\n−町,2,-32768\n");
}

// A small feed: two routes, three trips, zones and fares.
std::map<QString, QByteArray> Feed() {
    // The rules leave one pair open on purpose of variety: on R1, A to B stays in Z1 and costs
    // 170, A to C goes from Z1 to Z2 and costs 210, and C to D matches the rule with a blank
    // route, but A to D, from Z1 to Z3, has no rule. T2 also skips stop B and runs on to D, so the
    // two trips of R1 differ in their stops. The translations find their stop once by record_id
    // and once by field_value.
    return {
        {QStringLiteral("routes.txt"),
         "route_id,route_short_name,route_long_name\nR1,1,\"駅前, 東町\"\nR2,2,西線\n"},
        {QStringLiteral("trips.txt"), "route_id,service_id,trip_id\nR1,S,T1\nR1,S,T2\nR2,S,T3\n"},
        {QStringLiteral("stops.txt"),
         "stop_id,stop_name,zone_id\nA,駅前,Z1\nB,市役所,Z1\nC,東町,Z2\nD,髙橋①,Z3\n"},
        {QStringLiteral("stop_times.txt"), "trip_id,arrival_time,stop_id,stop_sequence\n"
                                           "T1,07:00:00,A,1\nT1,07:05:00,B,2\nT1,07:10:00,C,3\n"
                                           "T2,08:00:00,A,1\nT2,08:10:00,C,3\nT2,08:20:00,D,4\n"
                                           "T3,09:00:00,D,1\nT3,09:10:00,A,2\n"},
        {QStringLiteral("fare_attributes.txt"),
         "fare_id,price,currency_type\nF1,170,JPY\nF2,210.0,JPY\n"},
        {QStringLiteral("fare_rules.txt"), "fare_id,route_id,origin_id,destination_id\n"
                                           "F1,R1,Z1,Z1\nF2,R1,Z1,Z2\nF2,,Z2,Z3\nF1,R2,Z3,Z1\n"},
        {QStringLiteral("translations.txt"),
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
         "stops,stop_name,ja-Hrkt,えきまえ,A,,\nstops,stop_name,ja-Hrkt,ﾋｶﾞｼﾏﾁ,,,東町\n"
         "stops,stop_name,ja-Hrkt,Shiyakusho,B,,\n"},
    };
}

QByteArray Zipped(const std::map<QString, QByteArray>& files, bool stored) {
    const std::optional<QByteArray> archive = testing_support::Zipped(files, stored);
    // An earlier failure is kept. When no archive was made the caller gets empty bytes, and the
    // run goes on.
    Failed = Failed || !archive;
    return archive.value_or(QByteArray());
}

void Gtfs() {
    const std::map<QString, QByteArray> feed = Feed();
    // This order is a contract with two targets: the import target splits its input into tables in
    // the same order, and the CSV target numbers its readers by the first six. The map cannot
    // supply it, since it iterates by name.
    static const char* order[] = {"routes.txt",      "trips.txt",           "stops.txt",
                                  "stop_times.txt",  "fare_attributes.txt", "fare_rules.txt",
                                  "translations.txt"};
    QByteArray joined;
    for (const char* name : order) {
        // The NUL goes between tables only. The last table ends with the input, which the import
        // target accepts.
        if (!joined.isEmpty()) {
            joined += '\0';
        }
        joined += feed.at(QLatin1String(name));
    }
    Put("gtfs_import", "feed", joined);
    Put("gtfs_zip", "deflated", Zipped(feed, false));
    Put("gtfs_zip", "stored", Zipped(feed, true));

    // The first byte picks the reader: 0 the bare parser, 1 to 6 the tables
    // in the order above (translations are read by the import alone), 7 a
    // price.
    for (int reader = 1; reader <= 6; ++reader) {
        const QByteArray name = QByteArray("table") + char('0' + reader);
        // The selector is the raw byte 1 to 6, while the digit character above is only for the
        // file name.
        Put("gtfs_csv", name.constData(), char(reader) + feed.at(QLatin1String(order[reader - 1])));
    }
    // The leading NUL is built by count because a C string starting with NUL would be taken as
    // empty. The table then has a line break inside quotes, a field that is one escaped quote, a
    // blank line and a CR with no LF after it.
    Put("gtfs_csv", "bare",
        QByteArray(1, '\0') + "\xEF\xBB\xBF"
                              "a,b,c\r\n\"x\ny\",\"\"\"\"\n\n1,2\r3\n");
    Put("gtfs_csv", "price", QByteArray(1, '\7') + " 170.00 ");
}

void Plugins() {
    // Everything lies inside the 160 by 90 ticket; the QR code, for one, ends at y = 66 + 22 = 88.
    // The second line leaves out width and style, so the reader has to fill them in. The A at each
    // end of the nw7 data is that code's start and stop character.
    Put("plugin", "every_element", R"({"format": "kobrela-ticket-plugin", "version": 1,
 "notes": ["line one", "line two"], "companies": ["東西バス", "南北交通"],
 "info": {"PreviewWidth": 160, "PreviewHeight": 90, "CanPrintDate": 1, "CanPrintTime": 1,
          "CanPrintRoute": 1, "CanPrintStop": 1, "CanPrintBarcode": 1, "BarcodeCount": 2,
          "RouteRangeMax": 999, "BarcodeRouteMode": 0, "StopRangeFrom": 1, "StopRangeTo": 99,
          "CompanySwitch": 1},
 "ticket": {"background": "#FFFFF0", "elements": [
  {"type": "line", "x1": 0, "y1": 10, "x2": 159, "y2": 10, "width": 2, "style": "dashed"},
  {"type": "line", "x1": 0, "y1": 0, "x2": 159, "y2": 89},
  {"type": "box", "x": 2, "y": 2, "width": 156, "height": 86, "radius": 6, "fill": "#EEEEEE"},
  {"type": "text", "x": 4, "y": 12, "width": 150, "height": 20, "text": "{stop}から {ticket:02}番"},
  {"type": "text", "x": 130, "y": 30, "width": 24, "height": 58, "text": "{company}", "vertical": true},
  {"type": "barcode", "x": 4, "y": 40, "width": 120, "height": 24, "symbology": "nw7", "data": "A{route:03}{ticket:02}A"},
  {"type": "barcode", "x": 4, "y": 66, "width": 40, "height": 22, "symbology": "qr", "data": "{date} {time}", "rotate": 90}
 ]}})");
}

void Sounds() {
    constexpr int rate = 8000;
    // The PCM and float seeds hold half of full scale in each encoding: 192 lies 64 above the
    // 8-bit midpoint of 128, 16384 is half of 32768, and the float bytes spell 0.5. The second
    // stereo channel has the negative value.
    Put("wave", "pcm8", WavFile(1, 1, rate, 8, 1, QByteArray(64, char(192))));
    Put("wave", "pcm16_stereo",
        WavFile(1, 2, 11025, 16, 4, Repeat(Le16(16384) + Le16(-16384), 32)));
    Put("wave", "pcm24", WavFile(1, 1, rate, 24, 3, Repeat(QByteArray::fromHex("000040"), 32)));
    Put("wave", "pcm32", WavFile(1, 1, rate, 32, 4, Repeat(QByteArray::fromHex("00000040"), 32)));
    Put("wave", "float32", WavFile(3, 1, rate, 32, 4, Repeat(QByteArray::fromHex("0000003f"), 32)));
    Put("wave", "float64",
        WavFile(3, 2, rate, 64, 16, Repeat(QByteArray::fromHex("000000000000e03f"), 64)));
    Put("wave", "mulaw", WavFile(7, 1, rate, 8, 1, QByteArray(64, char(0x80))));
    Put("wave", "alaw", WavFile(6, 1, rate, 8, 1, QByteArray(64, char(0xD5))));
    // The extra bytes begin with their own length, 0x16 = 22, which counts what follows it: 2 for
    // the valid bits, 4 for the channel mask and 16 for the format GUID.
    Put("wave", "extensible",
        WavFile(0xFFFE, 1, rate, 16, 2, Repeat(Le16(16384), 32),
                QByteArray::fromHex("1600100004000000"
                                    "0100000000001000800000aa00389b71")));
    // A mono block of 36 bytes has a 4-byte header holding the first sample and 32 bytes of 4-bit
    // codes, so it yields 1 + 64 = 65 samples, the number given in the extra bytes.
    Put("wave", "ima_adpcm",
        WavFile(0x11, 1, rate, 4, 36,
                Repeat(QByteArray::fromHex("00400000") + QByteArray(32, 'w'), 2),
                Le16(2) + Le16(65)));
    // The length 32 covers the two 16-bit counts and seven coefficient pairs: 4 + 7 * 4. A block
    // has a 7-byte header with two samples and 32 bytes of codes, so 2 + 64 = 66 samples. Changing
    // the table or the block size means changing these numbers too.
    QByteArray msExtra = Le16(32) + Le16(66) + Le16(7);
    const int coef[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                            {240, 0}, {460, -208}, {392, -232}};
    for (const auto& c : coef) {
        msExtra += Le16(c[0] & 0xFFFF) + Le16(c[1] & 0xFFFF);
    }
    Put("wave", "ms_adpcm",
        WavFile(2, 1, rate, 4, 39,
                Repeat(QByteArray::fromHex("00100000400040") + QByteArray(32, 'w'), 2), msExtra));

    // Program, a note with running status, a tempo change and a SysEx.
    const QByteArray events = QByteArray::fromHex("00c000"
                                                  "00903c64"
                                                  "8360"
                                                  "3e64"
                                                  "00ff510307a120"
                                                  "8360803c40"
                                                  "00f0047e7f0901f7"
                                                  "00803e40");
    Put("midi", "format0", SmfFile(events));
    // As a time division 0xE728 means 25 frames a second (0xE7 is -25) with 40 ticks each, or 1000
    // ticks a second. The delta 83 60 is 3 * 128 + 96 = 480 ticks, here 0.48 seconds whatever the
    // tempo event says.
    Put("midi", "format1_smpte", SmfFile(events, 0xE728, 1));
    QByteArray riff("RIFF");
    const QByteArray smf = SmfFile(events);
    // Sizes in RIFF are 32 bits wide. The upper half is written as zero, which holds while the
    // data stays under 65536 bytes.
    const QByteArray body = QByteArray("RMID") + "data" + Le16(int(smf.size())) + Le16(0) + smf;
    riff += Le16(int(body.size())) + Le16(0) + body;
    Put("midi", "rmid", riff);
}

// A first run's settings file, and one whose every text and number is set.
void Settings() {
    settings_file::SettingsData first;
    first.options.TicketFixedDate = QStringLiteral("2026/12/20");
    first.options.StopNameStyle.FontMode = -1;
    Put("settings", "first_run", *settings_file::Write(first));
    // Starts as a copy, so the fixed date and the font mode of the first run carry over. The
    // reference below writes straight into this object.
    settings_file::SettingsData full = first;
    Options& o = full.options;
    o.FareDataFolder = QStringLiteral("C:\\バス\\");
    o.RouteSetSound = QStringLiteral("/sound/route_set.wav");
    o.TicketPluginPath = QStringLiteral("plugins/dated.4SP");
    o.InfoDigits.ShowDataColumn = 1;
    o.InfoDigits.DataColumn = 149;
    full.console.ScrollSpeed = 2000;
    full.panel.PanelLeft = -15;
    full.customColors[16] = 0xABCDEF;
    full.digitFormats[23] = {2, 3, 1};
    Put("settings", "full", *settings_file::Write(full));
    Put("settings", "cut", settings_file::Write(full)->left(100));
}

// Announcement files as the samples write them, with quotes and flags.
void Broadcasts() {
    // Encoded in code page 932 with CRLF ends, whereas the next seed has bare LF and an x where a
    // number is expected.
    Put("broadcast", "quoted", platform::cp932::encode(QStringLiteral(
                                   "\"次は、駅前、北口です。\",1,1\r\n終点です。,0,2\r\n")));
    Put("broadcast", "lf", QByteArray("a,1,1\nb,x,3\n"));
}

// Timetables with quotes, comments, unknown and late times.
void Timetables() {
    // The first stop has only a departure, the last only an arrival, and one between has neither.
    // 25:10:00 runs past midnight without wrapping.
    Put("timetable", "quoted",
        QStringLiteral("# name,arrival,departure\r\n駅前,,7:00:00\r\n\"北\"\"口\",7:02:00,7:02:30\r\n"
                       "中,,\r\n終点,25:10:00,\r\n")
            .toUtf8());
    // The second stop is reached an hour before the first is left.
    Put("timetable", "backwards", QByteArray("a,,7:00:00\nb,6:00:00,\n"));
}

// Readings files with quotes, spaces, half-width kana and bad lines.
void Readings() {
    // The last three lines are the odd ones: three fields, a quote that is not closed, and a line
    // without a comma.
    const QString lines =
        QStringLiteral("# 表記,よみ\r\n東町,ひがしまち\r\n \"北,口\" , ｷﾀｸﾞﾁ \r\n"
                       "\"a\"\"b\",えー\r\n西,にし,まち\r\n\"南,みなみ\r\n中\r\n");
    Put("readings", "mixed", "\xEF\xBB\xBF" + lines.toUtf8());
}

} // namespace

// Returns 2 for wrong usage, 1 when a seed could not be made or written, and 0 otherwise. The
// generators do not depend on each other, but Out must be set before them.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    Out = QString::fromLocal8Bit(argv[1]);
    RouteFiles();
    RouteCsvs();
    Gtfs();
    Plugins();
    Sounds();
    Settings();
    Broadcasts();
    Timetables();
    Readings();
    return Failed ? 1 : 0;
}
