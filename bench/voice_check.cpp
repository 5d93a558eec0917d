// The GTFS import's voice check: how long the voice takes to say 600 stop
// names with their readings and without, in batches, as the import asks it.
//
// Prints "measure: value unit" lines and "#" comment lines.

#include "speech/OpenJTalk.h"
#include "speech/ReadingCheck.h"
#include "speech/Readings.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const speech::OpenJTalkPaths paths = speech::FindOpenJTalk(speech::VoiceSettings{});
    // When something the voice needs is missing, the run ends with status 1 before anything is
    // timed, so no measure line is printed that could pass for a result.
    if (const QString missing = speech::CheckOpenJTalk(paths); !missing.isEmpty()) {
        std::printf("# no voice: %s\n", qUtf8Printable(missing));
        return 1;
    }
    // 20 beginnings and 30 ends of place names: 600 names as a large feed has.
    const std::pair<const char*, const char*> first[] = {
        {"東", "ひがし"}, {"西", "にし"}, {"南", "みなみ"}, {"北", "きた"}, {"上", "かみ"},
        {"下", "しも"},   {"中", "なか"}, {"新", "しん"},   {"本", "ほん"}, {"大", "おお"},
        {"小", "こ"},     {"高", "たか"}, {"八", "はち"},   {"石", "いし"}, {"浜", "はま"},
        {"平", "ひら"},   {"長", "なが"}, {"若", "わか"},   {"青", "あお"}, {"白", "しら"}};
    const std::pair<const char*, const char*> last[] = {
        {"町", "まち"}, {"橋", "はし"}, {"浜", "はま"}, {"原", "はら"},   {"田", "た"},
        {"川", "かわ"}, {"山", "やま"}, {"台", "だい"}, {"口", "ぐち"},   {"野", "の"},
        {"沢", "さわ"}, {"戸", "へ"},   {"岡", "おか"}, {"谷", "や"},     {"島", "じま"},
        {"坂", "さか"}, {"崎", "さき"}, {"森", "もり"}, {"宮", "みや"},   {"寺", "でら"},
        {"堀", "ぼり"}, {"畑", "はた"}, {"塚", "づか"}, {"井", "い"},     {"丘", "おか"},
        {"瀬", "せ"},   {"浦", "うら"}, {"根", "ね"},   {"里", "さと"},   {"駅前", "えきまえ"}};
    std::vector<std::pair<QString, QString>> names;
    // Every beginning meets every end, 20 x 30 = 600 pairs, and the spelling and its reading are
    // joined in the same order: the first is 東町 with ひがしまち.
    for (const auto& [a, ra] : first) {
        for (const auto& [b, rb] : last) {
            names.emplace_back(QString::fromUtf8(a) + QString::fromUtf8(b),
                               QString::fromUtf8(ra) + QString::fromUtf8(rb));
        }
    }
    // The clock starts after the names are built, so their conversion from UTF-8 is not in the
    // figure. The reading table passed below is a newly made one.
    const auto start = std::chrono::steady_clock::now();
    QString problem;
    const auto checked = speech::CheckReadings(paths, speech::ReadingTable(), names, &problem);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Success is judged by the count alone: a result of another size than the list asked about
    // counts as a failed check, and the time measured for it is dropped.
    if (checked.size() != names.size()) {
        std::printf("# the check failed: %s\n", qUtf8Printable(problem));
        return 1;
    }
    // The two counts are independent, so they need not add up to the number of names.
    int right = 0;
    int readings = 0;
    for (const speech::CheckedName& n : checked) {
        right += n.right ? 1 : 0;
        readings += n.keepReading ? 1 : 0;
    }
    std::printf("# %d of %zu said as spelt, %d with a reading\n", right, names.size(), readings);
    // The 600 is fixed text, unlike names.size() above: with 21 beginnings the list would hold 630
    // names and this label would have to change too.
    std::printf("voice check of 600 stop names: %.2f s\n", seconds);
    return 0;
}
