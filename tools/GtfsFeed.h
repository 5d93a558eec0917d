#pragma once
// Where a transit feed's tables come from: a folder of .txt files or a zip
// archive holding them at its top level. Feeds come from outside, so every
// read is bounded.

#include "GtfsCsv.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

namespace routecsv::gtfs {

// The largest table read, once unpacked: the stop times of a large operator
// fit with room to spare.
inline constexpr qint64 MaxTableBytes = 256LL * 1024 * 1024;
// The largest zip archive opened: its directory is read whole by the zip
// library, so its size bounds what that costs.
inline constexpr qint64 MaxZipBytes = 512LL * 1024 * 1024;
// A feed's archive holds a few dozen tables. The zip library keeps its whole
// directory in memory, so archives that list more members, or a directory
// larger than this, are refused before it is read.
inline constexpr qint64 MaxZipMembers = 10000;
inline constexpr qint64 MaxZipDirectoryBytes = 16LL * 1024 * 1024;

class FeedSource {
public:
    virtual ~FeedSource() = default;

    // The bytes of one table, as a stream. Fails with a message naming the
    // file when it is missing or cannot be opened.
    virtual std::unique_ptr<ByteSource> open(const QString& name, QString& error) = 0;

    // Whether the feed has the table, for those it may leave out.
    virtual bool contains(const QString& name) = 0;

    // How a table is named in messages: path/stops.txt, feed.zip/stops.txt.
    virtual QString where(const QString& name) const = 0;
};

// Parses one table of the feed as a stream, no more than MaxTableBytes of it.
bool ScanTable(FeedSource& feed, const QString& name, std::span<const CsvColumn> columns,
               const CsvVisitor& visit, QString& error);

// A folder, or a file taken as a zip archive.
std::unique_ptr<FeedSource> OpenFeed(const QString& path, QString& error);

// A zip archive held in memory; label names it in messages.
std::unique_ptr<FeedSource> OpenZipFeed(const QByteArray& archive, const QString& label,
                                        QString& error);

// Tables held in memory, name -> bytes; label names the feed in messages.
std::unique_ptr<FeedSource> OpenMemoryFeed(QHash<QString, QByteArray> tables, const QString& label);

} // namespace routecsv::gtfs
