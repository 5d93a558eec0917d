/*
 * Opens a transit feed held as a folder, a zip archive or in-memory tables, and streams one named
 * table at a time into the CSV parser. OpenFeed and OpenZipFeed check sizes and the archive's end
 * records before the zip library parses the directory; OpenMemoryFeed just wraps its tables.
 * ScanTable asks the feed for a byte source, puts a running size bound around it and lets
 * ParseCsvStream pull from it. Sources from zip and memory feeds read from what the feed holds, so
 * the feed must outlive them. Failures come back as null or false, with the message in error.
 */
#include "GtfsFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <zip.h>

namespace routecsv::gtfs {
namespace {

// Names no table: the feeds put the location in front, and from BoundedSource the text travels as
// why until ParseCsvStream adds the file name.
QString tooLarge() {
    return QStringLiteral("larger than %1 bytes, more than a feed table is read")
        .arg(MaxTableBytes);
}

QString missing(const QString& where) {
    return QStringLiteral("%1: no such file in the feed").arg(where);
}

// Stops a table that runs past the bound, whatever its container said of it.
class BoundedSource : public ByteSource {
public:
    explicit BoundedSource(std::unique_ptr<ByteSource> inner) : m_inner(std::move(inner)) {}

    qint64 read(char* to, qint64 max, QString& why) override {
        const qint64 got = m_inner->read(to, max, why);
        if (got > 0) {
            m_total += got;
            // A total equal to the bound passes; the first read that crosses it fails. With a
            // bound of 100, reads of 60 and 40 are handed on, and one more byte makes 101 and
            // returns -1. The scanner takes that as a source failure, which is reported in place
            // of any parse error the cut would cause.
            if (m_total > MaxTableBytes) {
                why = tooLarge();
                return -1;
            }
        }
        return got;
    }

private:
    std::unique_ptr<ByteSource> m_inner;
    qint64 m_total = 0;
};

class FileSource : public ByteSource {
public:
    explicit FileSource(const QString& path) : m_file(path) {}

    // Has to succeed before read is used; FolderFeed::open drops the source when it fails.
    bool open(QString& why) {
        if (!m_file.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("cannot open: %1").arg(m_file.errorString());
            return false;
        }
        return true;
    }

    qint64 read(char* to, qint64 max, QString& why) override {
        // QFile gives 0 at the end and -1 on an error, just as ByteSource asks, so the count
        // passes through unchanged.
        const qint64 got = m_file.read(to, max);
        if (got < 0) {
            why = QStringLiteral("cannot read: %1").arg(m_file.errorString());
        }
        return got;
    }

private:
    QFile m_file;
};

class FolderFeed : public FeedSource {
public:
    explicit FolderFeed(const QString& path) : m_dir(path) {}

    std::unique_ptr<ByteSource> open(const QString& name, QString& error) override {
        const QFileInfo info(m_dir.filePath(name));
        // Also true of a folder with the table's name, which is then reported as missing.
        if (!info.isFile()) {
            error = missing(where(name));
            return nullptr;
        }
        // Refused before it is read; one that grows while it is read is
        // stopped by the bound as well.
        if (info.size() > MaxTableBytes) {
            error = QStringLiteral("%1: %2").arg(where(name), tooLarge());
            return nullptr;
        }
        auto file = std::make_unique<FileSource>(info.filePath());
        QString why;
        if (!file->open(why)) {
            error = QStringLiteral("%1: %2").arg(where(name), why);
            return nullptr;
        }
        return file;
    }

    bool contains(const QString& name) override { return QFileInfo(m_dir.filePath(name)).isFile(); }

    QString where(const QString& name) const override { return m_dir.filePath(name); }

private:
    QDir m_dir;
};

struct ZipCloser {
    // Closes the archive without writing anything back. Unlike zip_close it cannot fail and leave
    // the handle open.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

class MemberSource : public ByteSource {
public:
    explicit MemberSource(std::unique_ptr<zip_file_t, ZipFileCloser> file)
        : m_file(std::move(file)) {}

    qint64 read(char* to, qint64 max, QString& why) override {
        const zip_int64_t got = zip_fread(m_file.get(), to, zip_uint64_t(max));
        if (got < 0) {
            why = QStringLiteral("cannot read: %1")
                      .arg(QString::fromUtf8(zip_file_strerror(m_file.get())));
        }
        return got;
    }

private:
    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
};

class ZipFeed : public FeedSource {
public:
    // The archive bytes, when there are any, must outlive the zip handle.
    ZipFeed(QString label, QByteArray archive)
        : m_label(std::move(label)), m_bytes(std::move(archive)) {}

    bool openArchive(zip_source_t* source, QString& error) {
        zip_error_t why;
        zip_error_init(&why);
        // On success the archive takes over source and releases it when discarded. On failure
        // source still belongs to this method, hence the zip_source_free below.
        m_zip.reset(zip_open_from_source(source, ZIP_RDONLY, &why));
        if (!m_zip) {
            zip_source_free(source);
            // The error text belongs to why, so the message has to be built before zip_error_fini.
            error = QStringLiteral("%1: not a zip archive the feed can be read from: %2")
                        .arg(m_label, QString::fromUtf8(zip_error_strerror(&why)));
            zip_error_fini(&why);
            return false;
        }
        zip_error_fini(&why);
        return refuseTwice(error);
    }

    const QByteArray& bytes() const { return m_bytes; }

    // A member named twice would be read from one of them unseen.
    bool refuseTwice(QString& error) {
        const zip_int64_t n = zip_get_num_entries(m_zip.get(), 0);
        IdSet names;
        for (zip_int64_t i = 0; i < n; ++i) {
            // Raw names come without conversion, so two members count as the same only when their
            // bytes are equal.
            const char* name = zip_get_name(m_zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
            if (!name) {
                continue;
            }
            const QByteArray member(name);
            if (!names.insert(member).second) {
                error = QStringLiteral("%1: the archive holds %2 more than once; which one is the "
                                       "feed's cannot be told")
                            .arg(m_label, QString::fromUtf8(member));
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<ByteSource> open(const QString& name, QString& error) override {
        const zip_int64_t index = locate(name);
        if (index < 0) {
            error = missing(where(name));
            return nullptr;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The size is the archive's own claim, used only when the library marks it valid. A
        // missing or understated one gets past here and is caught by BoundedSource while the
        // member is unpacked.
        if (zip_stat_index(m_zip.get(), zip_uint64_t(index), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(MaxTableBytes)) {
            error = QStringLiteral("%1: %2").arg(where(name), tooLarge());
            return nullptr;
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0));
        if (!file) {
            error = QStringLiteral("%1: cannot open: %2")
                        .arg(where(name), QString::fromUtf8(zip_strerror(m_zip.get())));
            return nullptr;
        }
        return std::make_unique<MemberSource>(std::move(file));
    }

    bool contains(const QString& name) override { return locate(name) >= 0; }

    QString where(const QString& name) const override { return m_label + u'/' + name; }

private:
    zip_int64_t locate(const QString& name) const {
        // Without flags the whole name must match, case included: "stops.txt" finds neither
        // "feed/stops.txt" nor "Stops.txt". The result is negative when there is no match, which
        // open and contains test for.
        return zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0);
    }

    QString m_label;
    QByteArray m_bytes;
    // Declared after m_bytes so that it is destroyed first; the handle may refer to those bytes
    // until it is discarded.
    std::unique_ptr<zip_t, ZipCloser> m_zip;
};

// Reads a little-endian number, highest byte first: for the bytes 34 12 (hex) v is 0x12, then
// 0x1234. The caller makes sure that at + bytes stays inside b; more than 8 bytes would not fit
// the result.
quint64 little(const QByteArray& b, qsizetype at, int bytes) {
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | uchar(b[at + i]);
    }
    return v;
}

// What the archive's end records say of its directory: how many members and
// how many bytes, the largest that any record near the end claims, the
// zip64 record included, since which of them the zip library believes is its
// own affair. No record found is left to the zip library to refuse.
// readAt(offset, n) gives n bytes of the archive from offset, or fewer where
// it ends.
bool checkDirectory(qint64 size, const std::function<QByteArray(qint64, qint64)>& readAt,
                    const QString& label, QString& error) {
    constexpr qint64 EndRecord = 22;
    // An end record is 22 bytes plus a comment whose length is a 16-bit number, so it starts at
    // most 65557 bytes before the end. An archive of 100000 bytes is read from 34443, one shorter
    // than 65557 from 0.
    const qint64 tailFrom = std::max<qint64>(0, size - EndRecord - 0xFFFF);
    const QByteArray tail = readAt(tailFrom, size - tailFrom);
    quint64 members = 0;
    quint64 bytes = 0;
    // Goes backwards over the signature matches, even those that are only bytes within a comment.
    // A match at 0 must end the loop: lastIndexOf takes a start of -1 as the last byte and would
    // begin again.
    for (qsizetype end = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4)); end >= 0;
         end = end > 0 ? tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4), end - 1) : -1) {
        if (tail.size() - end < EndRecord) {
            continue;
        }
        // The total member count is the two bytes at 10, the directory's size the four at 12.
        members = std::max(members, little(tail, end + 10, 2));
        bytes = std::max(bytes, little(tail, end + 12, 4));
        // A zip64 locator is the 20 bytes right before the end record; the eight bytes at its
        // offset 8 say where the zip64 end record starts.
        if (end >= 20 && tail.mid(end - 20, 4) == QByteArrayView("PK\x06\x07", 4)) {
            const quint64 at = little(tail, end - 20 + 8, 8);
            // Compared unsigned before the cast, since a huge offset would turn negative as
            // qint64. A record cut short by the archive's end fails the size test below and leaves
            // the maxima alone.
            const QByteArray record = at < quint64(size) ? readAt(qint64(at), 56) : QByteArray();
            if (record.size() == 56 && record.startsWith(QByteArrayView("PK\x06\x06", 4))) {
                members = std::max(members, little(record, 32, 8));
                bytes = std::max(bytes, little(record, 40, 8));
            }
        }
    }
    if (members > quint64(MaxZipMembers)) {
        error = QStringLiteral("%1: the archive lists %2 members; a feed's archive holds a few "
                               "dozen tables, and more than %3 are not read")
                    .arg(label)
                    .arg(members)
                    .arg(MaxZipMembers);
        return false;
    }
    if (bytes > quint64(MaxZipDirectoryBytes)) {
        error = QStringLiteral("%1: the archive's directory is %2 bytes; more than %3 are not "
                               "read")
                    .arg(label)
                    .arg(bytes)
                    .arg(MaxZipDirectoryBytes);
        return false;
    }
    return true;
}

class MemoryFeed : public FeedSource {
public:
    MemoryFeed(QHash<QString, QByteArray> tables, QString label)
        : m_tables(std::move(tables)), m_label(std::move(label)) {}

    std::unique_ptr<ByteSource> open(const QString& name, QString& error) override {
        const auto found = m_tables.constFind(name);
        if (found == m_tables.constEnd()) {
            error = missing(where(name));
            return nullptr;
        }
        // The source keeps a reference to the table inside m_tables, not a copy, so it must be
        // gone before the feed is.
        return MemorySource(*found);
    }

    bool contains(const QString& name) override { return m_tables.contains(name); }

    QString where(const QString& name) const override { return m_label + u'/' + name; }

private:
    const QHash<QString, QByteArray> m_tables;
    QString m_label;
};

} // namespace

std::unique_ptr<FeedSource> OpenMemoryFeed(QHash<QString, QByteArray> tables,
                                           const QString& label) {
    return std::make_unique<MemoryFeed>(std::move(tables), label);
}

bool ScanTable(FeedSource& feed, const QString& name, std::span<const CsvColumn> columns,
               const CsvVisitor& visit, QString& error) {
    // On null, open has already put the located message in error.
    std::unique_ptr<ByteSource> table = feed.open(name, error);
    if (!table) {
        return false;
    }
    BoundedSource bounded(std::move(table));
    // The location becomes the file part of parse messages, as in "feed.zip/stops.txt:3: why" for
    // a zip feed.
    return ParseCsvStream(bounded, feed.where(name), columns, visit, error);
}

std::unique_ptr<FeedSource> OpenFeed(const QString& path, QString& error) {
    const QFileInfo info(path);
    if (info.isDir()) {
        return std::make_unique<FolderFeed>(path);
    }
    if (!info.exists()) {
        error = QStringLiteral("%1: no such folder or zip file").arg(path);
        return nullptr;
    }
    if (!info.isFile()) {
        error = QStringLiteral("%1: neither a folder nor a zip file").arg(path);
        return nullptr;
    }
    if (info.size() > MaxZipBytes) {
        error = QStringLiteral("%1: larger than %2 bytes, more than a feed archive is read")
                    .arg(path, QString::number(MaxZipBytes));
        return nullptr;
    }
    {
        // The check runs before the zip library sees the path, because opening an archive makes
        // the library read its whole directory. The inner block closes this handle first.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("%1: cannot open: %2").arg(path, file.errorString());
            return nullptr;
        }
        const auto readAt = [&](qint64 at, qint64 n) {
            // A failed seek gives no bytes, which checkDirectory treats like a record that is cut
            // short.
            return file.seek(at) ? file.read(n) : QByteArray();
        };
        if (!checkDirectory(file.size(), readAt, path, error)) {
            return nullptr;
        }
    }
    // No bytes are held here; the library reads the archive from the path.
    auto feed = std::make_unique<ZipFeed>(path, QByteArray());
    zip_error_t why;
    zip_error_init(&why);
    // Start 0 and length -1 take the whole file.
    zip_source_t* source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &why);
    if (!source) {
        error = QStringLiteral("%1: cannot open: %2")
                    .arg(path, QString::fromUtf8(zip_error_strerror(&why)));
        zip_error_fini(&why);
        return nullptr;
    }
    zip_error_fini(&why);
    if (!feed->openArchive(source, error)) {
        return nullptr;
    }
    return feed;
}

std::unique_ptr<FeedSource> OpenZipFeed(const QByteArray& archive, const QString& label,
                                        QString& error) {
    if (archive.size() > MaxZipBytes) {
        error = QStringLiteral("%1: larger than %2 bytes, more than a feed archive is read")
                    .arg(label, QString::number(MaxZipBytes));
        return nullptr;
    }
    // mid clips at the end of the archive, which gives the shorter result checkDirectory expects
    // there.
    const auto readAt = [&](qint64 at, qint64 n) { return archive.mid(at, n); };
    if (!checkDirectory(archive.size(), readAt, label, error)) {
        return nullptr;
    }
    auto feed = std::make_unique<ZipFeed>(label, archive);
    zip_error_t why;
    zip_error_init(&why);
    // Points into the bytes the feed holds, not the caller's archive, so they last as long as the
    // zip handle. The 0 tells the library not to free them.
    zip_source_t* source =
        zip_source_buffer_create(feed->bytes().isEmpty() ? nullptr : feed->bytes().constData(),
                                 zip_uint64_t(feed->bytes().size()), 0, &why);
    zip_error_fini(&why);
    if (!source) {
        error = QStringLiteral("%1: cannot open as a zip archive").arg(label);
        return nullptr;
    }
    if (!feed->openArchive(source, error)) {
        return nullptr;
    }
    return feed;
}

} // namespace routecsv::gtfs
