#include "platform/PictureStore.h"

#include "platform/Files.h"
#include "platform/PictureStoreFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#if defined(KOBRELA_HAVE_XCB) && QT_CONFIG(xcb)
#define KOBRELA_READ_XRESOURCES
#include <xcb/xcb.h>
#endif

namespace platform {
namespace {

// A file larger than this is not read, and a save keeps no more than this.
constexpr qsizetype MaxFileBytes = 8 * 1024 * 1024;
// Pictures held in memory at most; past it they are drawn and not kept.
constexpr qsizetype MaxHeldBytes = 32 * 1024 * 1024;

struct Entry {
    // As stored: read from the file, or made when saving.
    QByteArray bytes;
    // The picture, once built from the bytes or drawn.
    QImage image;
    bool isImage = false;
    // Asked for in this run: kept first when the file is bounded.
    bool used = false;
    // Read from a file and not yet checked against its checksum.
    bool unchecked = false;
    quint64 checksum = 0;
};

// Whether an entry read from a file is whole; checked once, on first use.
bool Whole(Entry& e) {
    if (e.unchecked) {
        if (picture_store::Checksum(e.bytes) != e.checksum) {
            return false;
        }
        e.unchecked = false;
    }
    return true;
}

struct Store {
    QMutex mutex;
    bool open = false;
    QString path;
    QByteArray fingerprint;
    // Files read, kept mapped for as long as the process runs: pictures made
    // over their bytes may still be held by controls.
    std::vector<std::unique_ptr<QFile>> files;
    QHash<QByteArray, Entry> entries;
    qsizetype held = 0;
    bool changed = false;
    std::function<void()> onChange;
    std::thread saver;

    ~Store() {
        if (saver.joinable()) {
            saver.join();
        }
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    // The cache folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteWholeFile(path, bytes);
}

// What is written: this run's pictures first, then the others read, while
// the file stays within its bound. Pictures are turned into bytes here, on
// the thread that drew them.
std::vector<picture_store::FileEntry> Snapshot(Store& s) {
    std::vector<picture_store::FileEntry> used, others;
    for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
        Entry& e = it.value();
        // A damaged value read from the file is not written again under a
        // new checksum.
        if (!Whole(e)) {
            continue;
        }
        if (e.bytes.isEmpty() && e.isImage) {
            e.bytes = picture_store::ImageBytes(e.image);
        }
        (e.used ? used : others).push_back({it.key(), e.bytes, e.isImage});
    }
    const auto byKey = [](const auto& a, const auto& b) { return a.key < b.key; };
    std::sort(used.begin(), used.end(), byKey);
    std::sort(others.begin(), others.end(), byKey);
    std::vector<picture_store::FileEntry> kept;
    qsizetype bytes = 64 + s.fingerprint.size();
    for (auto* list : {&used, &others}) {
        for (auto& item : *list) {
            const qsizetype n = picture_store::EntryBytes(item);
            if (bytes + n > MaxFileBytes) {
                continue;
            }
            bytes += n;
            kept.push_back(std::move(item));
        }
    }
    s.changed = false;
    return kept;
}

void JoinSaver(Store& s) {
    std::thread t;
    {
        QMutexLocker lock(&s.mutex);
        t.swap(s.saver);
    }
    if (t.joinable()) {
        t.join();
    }
}

void AddStat(QByteArray& fp, const QString& path) {
    const QFileInfo info(path);
    fp += path.toUtf8();
    if (info.exists()) {
        fp += ':' + QByteArray::number(info.size()) + ':' +
              QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    }
    fp += '\n';
}

// A folder and the folders in it: a font installed or removed changes the
// modification time of the folder it lands in.
void AddFolderTree(QByteArray& fp, const QString& path) {
    AddStat(fp, path);
    const QDir dir(path);
    if (!dir.exists()) {
        return;
    }
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        AddStat(fp, dir.filePath(sub));
    }
}

QByteArray XResources() {
#ifdef KOBRELA_READ_XRESOURCES
    // The toolkit takes hinting, antialiasing and the subpixel order from
    // the display's resources.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return {};
    }
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) {
        return {};
    }
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        c, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) {
        return {};
    }
    QByteArray text(static_cast<const char*>(xcb_get_property_value(reply)),
                    xcb_get_property_value_length(reply));
    std::free(reply);
    return text;
#else
    return {};
#endif
}

// Marks the store changed and tells the handler of the first change, with
// the lock released.
void NoteChange(Store& s, QMutexLocker<QMutex>& lock) {
    const bool first = !s.changed;
    s.changed = true;
    if (first && s.open && s.onChange) {
        const std::function<void()> handler = s.onChange;
        lock.unlock();
        handler();
    }
}

} // namespace

QImage StoredPicture(const QByteArray& key, const std::function<QImage()>& draw) {
    Store& s = TheStore();
    {
        QMutexLocker lock(&s.mutex);
        auto it = s.entries.find(key);
        if (it != s.entries.end() && it->isImage) {
            if (it->image.isNull() && Whole(*it)) {
                it->image = picture_store::ImageFromBytes(it->bytes);
            }
            if (!it->image.isNull()) {
                it->used = true;
                return it->image;
            }
            s.entries.erase(it);
        }
    }
    QImage image = draw();
    if (!picture_store::Storable(image)) {
        return image;
    }
    QMutexLocker lock(&s.mutex);
    if (s.held + image.sizeInBytes() > MaxHeldBytes) {
        return image;
    }
    s.held += image.sizeInBytes();
    Entry e;
    e.image = image;
    e.isImage = true;
    e.used = true;
    s.entries.insert(key, std::move(e));
    NoteChange(s, lock);
    return image;
}

QByteArray StoredBytes(const QByteArray& key, const std::function<QByteArray()>& measure) {
    Store& s = TheStore();
    {
        QMutexLocker lock(&s.mutex);
        auto it = s.entries.find(key);
        if (it != s.entries.end() && !it->isImage) {
            if (Whole(*it)) {
                it->used = true;
                return it->bytes;
            }
            s.entries.erase(it);
        }
    }
    QByteArray bytes = measure();
    QMutexLocker lock(&s.mutex);
    Entry e;
    // Detached from any caller's buffer.
    e.bytes = QByteArray(bytes.constData(), bytes.size());
    e.used = true;
    s.entries.insert(key, std::move(e));
    NoteChange(s, lock);
    return bytes;
}

void OpenPictureStore(const QString& path, const QByteArray& fingerprint) {
    Store& s = TheStore();
    JoinSaver(s);
    auto file = std::make_unique<QFile>(path);
    QHash<QByteArray, Entry> read;
    if (file->open(QIODevice::ReadOnly) && file->size() <= MaxFileBytes && file->size() > 0) {
        const qsizetype size = file->size();
        std::vector<picture_store::FileEntry> entries;
        if (const uchar* data = file->map(0, size);
            data && picture_store::Parse(reinterpret_cast<const char*>(data), size, fingerprint,
                                         entries)) {
            for (picture_store::FileEntry& f : entries) {
                Entry e;
                e.bytes = f.value;
                e.isImage = f.isImage;
                e.unchecked = true;
                e.checksum = f.checksum;
                read.insert(std::move(f.key), std::move(e));
            }
        }
    }
    QMutexLocker lock(&s.mutex);
    s.entries = std::move(read);
    s.files.push_back(std::move(file));
    s.path = path;
    s.fingerprint = fingerprint;
    s.held = 0;
    s.changed = false;
    s.open = true;
}

QString DefaultPictureStorePath() {
    return PictureStorePathFor(QCoreApplication::applicationFilePath());
}

QString PictureStorePathFor(const QString& executable) {
    // One file per executable, so that two builds do not drop each other's.
    const QByteArray exe = executable.toUtf8();
    const QByteArray tag = QCryptographicHash::hash(exe, QCryptographicHash::Sha1).toHex().left(12);
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/pictures-") + QString::fromLatin1(tag) + QStringLiteral(".cache");
}

QByteArray DrawingFingerprint() {
    QByteArray fp = "toolkit " + QByteArray(qVersion()) + '\n';
    fp += "platform " + QGuiApplication::platformName().toUtf8() + '\n';
    if (QApplication::style()) {
        fp += "style " + QApplication::style()->name().toUtf8() + '\n';
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        fp += "screen " + QByteArray::number(screen->logicalDotsPerInch()) + ' ' +
              QByteArray::number(screen->devicePixelRatio()) + '\n';
    }
    // A rebuilt program may draw differently.
    AddStat(fp, QCoreApplication::applicationFilePath());
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI",
          "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "FONTCONFIG_FILE", "FONTCONFIG_PATH",
          "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
        fp += QByteArray(name) + '=' + qgetenv(name) + '\n';
    }
    // The font configuration and its caches: installing a font or changing
    // the configuration touches one of these.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    for (const QString& path :
         {QStringLiteral("/etc/fonts"), QStringLiteral("/etc/fonts/fonts.conf"),
          QStringLiteral("/etc/fonts/conf.d"), QStringLiteral("/var/cache/fontconfig"),
          config + QStringLiteral("/fontconfig"), config + QStringLiteral("/fontconfig/fonts.conf"),
          config + QStringLiteral("/fontconfig/conf.d"), cache + QStringLiteral("/fontconfig"),
          QDir::homePath() + QStringLiteral("/.fonts.conf")}) {
        AddStat(fp, path);
    }
    QStringList fontDirs = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    fontDirs << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts")
             << QDir::homePath() + QStringLiteral("/.fonts");
    fontDirs.removeDuplicates();
    for (const QString& dir : fontDirs) {
        AddFolderTree(fp, dir);
    }
    fp += "xresources " + XResources() + '\n';
    return fp;
}

void SetPictureStoreChangeHandler(std::function<void()> handler) {
    Store& s = TheStore();
    QMutexLocker lock(&s.mutex);
    s.onChange = std::move(handler);
}

bool PictureStoreChanged() {
    Store& s = TheStore();
    QMutexLocker lock(&s.mutex);
    return s.changed;
}

bool SavePictureStore() {
    Store& s = TheStore();
    JoinSaver(s);
    QString path;
    QByteArray fingerprint;
    std::vector<picture_store::FileEntry> entries;
    {
        QMutexLocker lock(&s.mutex);
        if (!s.open) {
            return true;
        }
        path = s.path;
        fingerprint = s.fingerprint;
        entries = Snapshot(s);
    }
    if (!WriteFile(path, picture_store::Format(fingerprint, entries))) {
        // Still to be written.
        QMutexLocker lock(&s.mutex);
        s.changed = true;
        return false;
    }
    return true;
}

void SavePictureStoreInBackground() {
    Store& s = TheStore();
    JoinSaver(s);
    QMutexLocker lock(&s.mutex);
    if (!s.open) {
        return;
    }
    // The worker only writes bytes made here; it touches no picture.
    s.saver = std::thread([path = s.path, fingerprint = s.fingerprint, entries = Snapshot(s)] {
        WriteFile(path, picture_store::Format(fingerprint, entries));
    });
}

void FinishPictureStore() {
    JoinSaver(TheStore());
}

void ClearPictureStore() {
    Store& s = TheStore();
    JoinSaver(s);
    QMutexLocker lock(&s.mutex);
    s.entries.clear();
    s.held = 0;
    s.changed = false;
}

} // namespace platform
