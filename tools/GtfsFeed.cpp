/*
 * Reads the tables of a feed from a plain folder or a zip archive behind one interface, with an
 * upper bound on what is taken into memory. OpenFeed looks at the path and picks the kind, and
 * OpenZipFeed does the same job for an archive already in memory. Both zip routes create a libzip
 * source and hand it to ZipFeed::open, which must succeed before read is called. Each read first
 * trusts the stated size enough to refuse early, then counts the bytes that really arrive.
 */
#include "GtfsFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <zip.h>

namespace routecsv::gtfs {
namespace {

QString tooLarge(const QString& where) {
    return QStringLiteral("%1: larger than %2 bytes, more than a feed table is read")
        .arg(where)
        .arg(MaxTableBytes);
}

class FolderFeed : public FeedSource {
public:
    explicit FolderFeed(const QString& path) : m_dir(path) {}

    bool read(const QString& name, QByteArray& data, QString& error) override {
        const QString path = m_dir.filePath(name);
        const QFileInfo info(path);
        if (!info.isFile()) {
            error = QStringLiteral("%1: no such file in the feed").arg(where(name));
            return false;
        }
        // Refuses an oversized table before any of it is read; the test after the read covers
        // files whose stated size was too small.
        if (info.size() > MaxTableBytes) {
            error = tooLarge(where(name));
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("%1: cannot open: %2").arg(where(name), file.errorString());
            return false;
        }
        // A file may grow, or be a device that cannot say its size: one byte
        // past the bound shows that it is longer.
        data = file.read(MaxTableBytes + 1);
        if (file.error() != QFileDevice::NoError) {
            error = QStringLiteral("%1: cannot read: %2").arg(where(name), file.errorString());
            return false;
        }
        if (data.size() > MaxTableBytes) {
            // Gives back the large buffer, so the caller does not hold it along with the error.
            data.clear();
            error = tooLarge(where(name));
            return false;
        }
        return true;
    }

    QString where(const QString& name) const override { return m_dir.filePath(name); }

private:
    QDir m_dir;
};

// zip_discard closes the archive without writing anything back, which suits one opened only for
// reading.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

class ZipFeed : public FeedSource {
public:
    // The archive bytes, when there are any, must outlive the zip handle.
    ZipFeed(QString label, QByteArray archive)
        : m_label(std::move(label)), m_bytes(std::move(archive)) {}

    // Takes charge of source in either outcome: on success the archive owns it, and on failure
    // libzip leaves it with the caller, so it is freed here. Callers must not free it again.
    bool open(zip_source_t* source, QString& error) {
        zip_error_t why;
        zip_error_init(&why);
        m_zip.reset(zip_open_from_source(source, ZIP_RDONLY, &why));
        if (!m_zip) {
            zip_source_free(source);
            // The text from zip_error_strerror belongs to why, so it is copied into the message
            // before zip_error_fini releases it.
            error = QStringLiteral("%1: not a zip archive the feed can be read from: %2")
                        .arg(m_label, QString::fromUtf8(zip_error_strerror(&why)));
            zip_error_fini(&why);
            return false;
        }
        zip_error_fini(&why);
        return true;
    }

    // Lets OpenZipFeed build its source on the array this object owns and not on the caller's.
    const QByteArray& bytes() const { return m_bytes; }

    bool read(const QString& name, QByteArray& data, QString& error) override {
        data.clear();
        const QByteArray member = name.toUtf8();
        // With no flags the whole member name must match, letter case included, so tables inside a
        // subfolder of the archive are not found.
        const zip_int64_t index = zip_name_locate(m_zip.get(), member.constData(), 0);
        if (index < 0) {
            error = QStringLiteral("%1: no such file in the feed").arg(where(name));
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The size is used only when the lookup worked and libzip marks it as valid. Otherwise the
        // reading loop alone enforces the bound.
        if (zip_stat_index(m_zip.get(), zip_uint64_t(index), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(MaxTableBytes)) {
            error = tooLarge(where(name));
            return false;
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0));
        if (!file) {
            error = QStringLiteral("%1: cannot open: %2")
                        .arg(where(name), QString::fromUtf8(zip_strerror(m_zip.get())));
            return false;
        }
        // The size in the archive's directory may lie: read no further than
        // the bound whatever it says.
        constexpr qsizetype chunk = 1 << 20;
        while (true) {
            const qsizetype have = data.size();
            // Asks for up to 1 MiB, but never for more than one byte past the bound. With exactly
            // MaxTableBytes in hand want is 1, so a table of just that size ends with a read of 0
            // and passes, while a longer one yields the extra byte. want never falls to 0, so a
            // read of 0 always means the end of the member.
            const qsizetype want = qsizetype(std::min<qint64>(chunk, MaxTableBytes + 1 - have));
            data.resize(have + want);
            const zip_int64_t got = zip_fread(file.get(), data.data() + have, zip_uint64_t(want));
            if (got < 0) {
                data.clear();
                error = QStringLiteral("%1: cannot read: %2")
                            .arg(where(name), QString::fromUtf8(zip_file_strerror(file.get())));
                return false;
            }
            // Cuts off the part of the chunk that was not filled; a read may return fewer bytes
            // than asked for, and the next one continues from here.
            data.resize(have + qsizetype(got));
            if (data.size() > MaxTableBytes) {
                data.clear();
                error = tooLarge(where(name));
                return false;
            }
            if (got == 0) {
                return true;
            }
        }
    }

    QString where(const QString& name) const override { return m_label + u'/' + name; }

private:
    QString m_label;
    QByteArray m_bytes;
    // Declared after m_bytes on purpose: members are destroyed in reverse order, so the archive is
    // closed while the bytes it reads from still exist.
    std::unique_ptr<zip_t, ZipCloser> m_zip;
};

} // namespace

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
                    .arg(path)
                    .arg(MaxZipBytes);
        return nullptr;
    }
    // The bytes stay empty for an archive on disk, as libzip reads that file itself.
    auto feed = std::make_unique<ZipFeed>(path, QByteArray());
    zip_error_t why;
    zip_error_init(&why);
    // Offset 0 and length -1 take the file from its start to its end. encodeName turns the path
    // into the form the local file system calls expect.
    zip_source_t* source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &why);
    if (!source) {
        error = QStringLiteral("%1: cannot open: %2")
                    .arg(path, QString::fromUtf8(zip_error_strerror(&why)));
        zip_error_fini(&why);
        return nullptr;
    }
    zip_error_fini(&why);
    if (!feed->open(source, error)) {
        return nullptr;
    }
    return feed;
}

std::unique_ptr<FeedSource> OpenZipFeed(const QByteArray& archive, const QString& label,
                                        QString& error) {
    if (archive.size() > MaxZipBytes) {
        error = QStringLiteral("%1: larger than %2 bytes, more than a feed archive is read")
                    .arg(label)
                    .arg(MaxZipBytes);
        return nullptr;
    }
    // The feed is made before the source so that the archive bytes already have the owner that
    // will outlive the zip handle.
    auto feed = std::make_unique<ZipFeed>(label, archive);
    zip_error_t why;
    zip_error_init(&why);
    // The 0 before &why tells libzip not to free the buffer, which belongs to the feed. libzip
    // does not copy it either, so the bytes must stay unchanged while the archive is open.
    zip_source_t* source =
        zip_source_buffer_create(feed->bytes().isEmpty() ? nullptr : feed->bytes().constData(),
                                 zip_uint64_t(feed->bytes().size()), 0, &why);
    zip_error_fini(&why);
    if (!source) {
        error = QStringLiteral("%1: cannot open as a zip archive").arg(label);
        return nullptr;
    }
    if (!feed->open(source, error)) {
        return nullptr;
    }
    return feed;
}

} // namespace routecsv::gtfs
