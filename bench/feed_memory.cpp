// Peak memory of `routecsv gtfs` on hostile feeds within the byte bounds:
// tables of millions of rows that the chosen route does not need, a route as
// large as the bounds allow, made small by compression in a zip, or a folder. Each import runs as a
// child process; its peak resident size is what the kernel reports for it (which includes the few
// MiB this program holds when it starts the child).
//
// Usage: feed_memory [folder for the feeds, default a temporary one]
// Prints "measure: value unit" lines; an import that fails prints its exit
// code as a comment and makes the benchmark exit with 1.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace {

using Tables = std::map<QString, QByteArray>;

// One route of three stops and one trip, with fares between its two zones.
Tables routeFeed() {
    return {
        {"routes.txt", "route_id,route_short_name\nR1,1\n"},
        {"trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,終点\n"},
        {"stops.txt", "stop_id,stop_name,zone_id\nS1,駅前,Z1\nS2,本町,Z1\nS3,終点,Z2\n"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence,arrival_time,departure_time\n"
                           "T1,S1,1,8:00:00,8:00:00\nT1,S2,2,8:05:00,8:05:30\n"
                           "T1,S3,3,8:10:00,8:10:00\n"},
        {"fare_attributes.txt", "fare_id,price\nF1,170\nF2,210\n"},
        {"fare_rules.txt", "fare_id,route_id,origin_id,destination_id\n"
                           "F1,R1,Z1,Z1\nF2,R1,Z1,Z2\n"},
    };
}

// Appends rows made by row(i) to the table until it holds about bytes.
void grow(QByteArray& table, qint64 rows, qint64 bytes,
          const std::function<QByteArray(qint64)>& row) {
    for (qint64 i = 0; i < rows && table.size() < bytes; ++i) {
        table += row(i);
    }
}

bool writeZip(const QString& path, const Tables& tables) {
    int why = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &why);
    if (!z) {
        return false;
    }
    for (const auto& [name, data] : tables) {
        zip_source_t* s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (!s || zip_file_add(z, name.toUtf8().constData(), s, 0) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

bool writeFolder(const QString& path, const Tables& tables) {
    QDir().mkpath(path);
    for (const auto& [name, data] : tables) {
        QFile f(QDir(path).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            return false;
        }
    }
    return true;
}

struct Child {
    int code = -1;
    double peakMiB = 0;
};

// Runs routecsv with args, its address space limited to limitMiB when given.
Child run(const QStringList& args, qint64 limitMiB = 0) {
    std::vector<QByteArray> bytes{QByteArray(KOBRELA_ROUTECSV)};
    for (const QString& a : args) {
        bytes.push_back(QFile::encodeName(a));
    }
    std::vector<char*> argv;
    for (QByteArray& b : bytes) {
        argv.push_back(b.data());
    }
    argv.push_back(nullptr);
    std::fflush(stdout);
    // The kernel counts the resident size at the fork in the child's peak:
    // what the feeds cost to make goes back to the system first.
    malloc_trim(0);
    const pid_t pid = fork();
    if (pid == 0) {
        if (limitMiB > 0) {
            const rlimit limit{rlim_t(limitMiB) << 20, rlim_t(limitMiB) << 20};
            setrlimit(RLIMIT_AS, &limit);
        }
        freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Child c;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        c.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        c.peakMiB = double(usage.ru_maxrss) / 1024.0;
    }
    return c;
}

// Zips the tables, imports route R1 from them and lists its patterns,
// printing each one's peak; commands names which. Counts a failed run.
bool measureZip(const QString& zip, Tables tables, const char* measure,
                std::initializer_list<const char*> commands, const QString& out, int& failed) {
    if (!writeZip(zip, tables)) {
        std::printf("# %s: the zip cannot be written\n", measure);
        return false;
    }
    tables.clear();
    for (const char* command : commands) {
        const QStringList args = QByteArrayView(command) == "import"
                                     ? QStringList{"gtfs", "import", zip, "R1", "1", out, "--force"}
                                     : QStringList{"gtfs", "patterns", zip, "R1"};
        const Child child = run(args);
        std::printf("%s peak memory, %s (%lld KiB zip): %.1f MiB\n", command, measure,
                    QFile(zip).size() / 1024, child.peakMiB);
        if (child.code != 0) {
            std::printf("# %s exited with %d\n", command, child.code);
            ++failed;
        }
    }
    QFile::remove(zip);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir tmp;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QString out = QDir(root).filePath("out");
    QDir().mkpath(out);
    constexpr qint64 Table = 255LL * 1024 * 1024;

    struct Case {
        const char* measure;
        const char* table;
        qint64 rows;
        qint64 bytes;
        std::function<QByteArray(qint64)> row;
    };
    const Case cases[] = {
        {"fare_rules.txt of 10^7 rows of another route", "fare_rules.txt", 10000000, Table,
         [](qint64 i) { return "F" + QByteArray::number(i % 97) + ",R2,Z1,Z2\n"; }},
        {"fare_rules.txt of 255 MiB of rows of another route", "fare_rules.txt", Table, Table,
         [](qint64 i) {
             return "F" + QByteArray::number(i) + ",R2,Z" + QByteArray::number(i) + ",Z2\n";
         }},
        {"trips.txt of 10^7 trips of other routes", "trips.txt", 10000000, Table,
         [](qint64 i) {
             return "R" + QByteArray::number(i) + ",X" + QByteArray::number(i) + ",行先\n";
         }},
        {"stop_times.txt of 255 MiB of other trips", "stop_times.txt", Table, Table,
         [](qint64 i) {
             return "X" + QByteArray::number(i / 40) + ",S1," + QByteArray::number(i % 40) +
                    ",8:00:00,8:00:00\n";
         }},
        {"stops.txt of 255 MiB of stops no trip calls at", "stops.txt", Table, Table,
         [](qint64 i) {
             return "U" + QByteArray::number(i) + ",停留所" + QByteArray::number(i) + ",Z9\n";
         }},
        {"fare_attributes.txt of 10^7 fares no rule names", "fare_attributes.txt", 10000000, Table,
         [](qint64 i) { return "G" + QByteArray::number(i) + ",1000\n"; }},
    };
    int failed = 0;
    for (const Case& c : cases) {
        Tables tables = routeFeed();
        grow(tables[QString::fromLatin1(c.table)], c.rows, c.bytes, c.row);
        if (!measureZip(QDir(root).filePath("feed.zip"), std::move(tables), c.measure,
                        {"import", "patterns"}, out, failed)) {
            return 1;
        }
    }

    // The route itself as large as the bounds let it be: 999,999 trips more,
    // each calling at four stops of its own, so that every trip is a pattern
    // of its own and the route calls at four million stops.
    {
        Tables tables = routeFeed();
        QByteArray& trips = tables["trips.txt"];
        QByteArray& times = tables["stop_times.txt"];
        QByteArray& stops = tables["stops.txt"];
        for (qint64 i = 0; i < 999999; ++i) {
            const QByteArray t = QByteArray::number(i);
            trips += "R1,U" + t + ",行先\n";
            for (int k = 0; k < 4; ++k) {
                const QByteArray stop = "P" + t + "_" + QByteArray::number(k);
                times += "U" + t + "," + stop + "," + QByteArray::number(k + 1) + ",8:00:00,\n";
                stops += stop + ",停" + t + ",Z1\n";
            }
        }
        if (!measureZip(QDir(root).filePath("route.zip"), std::move(tables),
                        "a route of 10^6 trips of four stops of their own", {"import", "patterns"},
                        out, failed)) {
            return 1;
        }
    }

    // As many fares as an import keeps, each a contains_id group that applies
    // to the route.
    {
        Tables tables = routeFeed();
        QByteArray& rules = tables["fare_rules.txt"];
        QByteArray& prices = tables["fare_attributes.txt"];
        rules = "fare_id,route_id,origin_id,destination_id,contains_id\n";
        prices = "fare_id,price\n";
        for (qint64 i = 0; i < 200000; ++i) {
            const QByteArray f = "G" + QByteArray::number(i);
            rules += f + ",R1,,,Z1\n";
            prices += f + "," + QByteArray::number(100 + i % 500) + "\n";
        }
        if (!measureZip(QDir(root).filePath("fares.zip"), std::move(tables),
                        "200,000 fares of the route in contains_id groups", {"import"}, out,
                        failed)) {
            return 1;
        }
    }

    // An archive that lists a million members: refused before its directory
    // is read, so it costs what a small feed costs.
    {
        Tables tables = routeFeed();
        for (int i = 0; i < 1000000; ++i) {
            tables.emplace(QStringLiteral("m%1").arg(i), QByteArray());
        }
        const QString zip = QDir(root).filePath("members.zip");
        if (!writeZip(zip, tables)) {
            std::printf("# the zip of many members cannot be written\n");
            return 1;
        }
        tables.clear();
        const Child child = run({"gtfs", "routes", zip});
        std::printf("import peak memory, a zip listing 10^6 members (%lld KiB zip): %.1f MiB\n",
                    QFile(zip).size() / 1024, child.peakMiB);
        if (child.code != 1) {
            std::printf("# routes exited with %d where the archive is refused\n", child.code);
            ++failed;
        }
        QFile::remove(zip);
    }

    // A small folder feed within a small address space: no table reserves
    // the bound for itself.
    const QString folder = QDir(root).filePath("folder");
    writeFolder(folder, routeFeed());
    const Child small = run({"gtfs", "import", folder, "R1", "1", out, "--force"}, 700);
    std::printf("import peak memory, small folder feed in 700 MiB of address space: %.1f MiB\n",
                small.peakMiB);
    if (small.code != 0) {
        std::printf("# import exited with %d\n", small.code);
        ++failed;
    }
    return failed == 0 ? 0 : 1;
}
