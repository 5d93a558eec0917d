/*
 * Answers what a ticket plug-in file can print and draws its ticket. The queries and the built-in
 * host read files through one cache, which looks at the file's size and time on each call and
 * parses again when they differ. Drawing goes through Host(), which prefers an installed host to
 * the built-in one. The cache and the host pointer are shared without a lock, so calls have to
 * stay on one thread.
 */
#include "reslib/TicketPlugin.h"

#include "reslib/TicketDrawing.h"
#include "reslib/TicketPluginFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

namespace reslib {

namespace {

// Stepping draws a ticket at every stop, so a parsed file is kept until it
// changes on disk. A file that failed is kept too, so that it is not parsed
// again at every step.
class PluginCache {
public:
    // plugin is null for a file that was refused, and refusals then says why; a valid file has a
    // plugin and no refusals.
    struct Entry {
        QString path;
        qint64 size = 0;
        QDateTime modified;
        std::shared_ptr<const ticket::Plugin> plugin;
        QStringList refusals;
    };

    // The reference holds only until the next call, which may move or drop entries. Callers copy
    // what they need from it at once.
    const Entry& entry(const QString& path) {
        static const Entry none{{}, 0, {}, nullptr, {QStringLiteral("no file")}};
        static const Entry notAFile{
            {}, 0, {}, nullptr, {QStringLiteral("not a file that can be read")}};
        if (path.isEmpty())
            return none;
        const QFileInfo info(path);
        if (!info.isFile())
            return notAFile;
        // The absolute path is the key, so a relative and an absolute spelling of one file share
        // an entry.
        const QString key = info.absoluteFilePath();
        const qint64 size = info.size();
        const QDateTime modified = info.lastModified();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->path != key)
                continue;
            if (it->size == size && it->modified == modified) {
                // Most recently used first.
                std::rotate(m_entries.begin(), it, it + 1);
                return m_entries.front();
            }
            // The file has changed: its entry goes and it is parsed again below. The loop must end
            // here, as the erase invalidates the iterator.
            m_entries.erase(it);
            break;
        }
        // Size and time were taken before the read, so a write during it that changes either makes
        // the next call read the file again.
        Entry e{key, size, modified, nullptr, {}};
        if (std::optional<ticket::Plugin> parsed = ticket::ReadPluginFile(path, &e.refusals))
            e.plugin = std::make_shared<const ticket::Plugin>(std::move(*parsed));
        // The last entry is the one unused for longest; a ninth file pushes it out.
        if (m_entries.size() >= MaxEntries)
            m_entries.pop_back();
        m_entries.insert(m_entries.begin(), std::move(e));
        return m_entries.front();
    }

    // The copied pointer keeps the plug-in alive even if its entry is dropped while the caller
    // still uses it.
    std::shared_ptr<const ticket::Plugin> get(const QString& path) { return entry(path).plugin; }

private:
    static constexpr size_t MaxEntries = 8;
    std::vector<Entry> m_entries;
};

PluginCache& Cache() {
    static PluginCache cache;
    return cache;
}

class BuiltInHost : public TicketPluginHost {
public:
    void drawTicket(QImage& target, const fare::TicketRequest& r) override {
        const std::shared_ptr<const ticket::Plugin> plugin = Cache().get(r.PluginPath);
        // Without a valid plug-in the image keeps what it held.
        if (!plugin)
            return;
        ticket::TicketValues v;
        v.stop = r.StopName;
        v.date = r.DateText;
        v.time = r.TimeText;
        v.route = r.Route;
        v.ticket = r.TicketNumber;
        v.row = r.Row;
        v.company = r.Company;
        ticket::DrawTicket(target, *plugin, v);
    }
};

// Not owned: nothing here deletes it, so an installed host must live until another one or nullptr
// takes its place.
TicketPluginHost* g_host = nullptr;

TicketPluginHost& Host() {
    if (g_host)
        return *g_host;
    static BuiltInHost builtIn;
    return builtIn;
}

} // namespace

void InstallTicketPluginHost(TicketPluginHost* host) {
    g_host = host;
}

QStringList PluginPropertyLines(const TicketPluginInfo& info) {
    const QString yes = QStringLiteral("---> 可能");
    const QString no = QStringLiteral("---> 不可");
    // Exactly 1 counts as yes; 2 or -1 reads as no. CompanySwitch below differs, as any positive
    // number is a yes there.
    const auto can = [&](int32_t field) { return field == 1 ? yes : no; };
    QStringList lines = {
        QStringLiteral("日付の印字 ") + can(info.CanPrintDate),
        QStringLiteral("時刻の印字 ") + can(info.CanPrintTime),
        QStringLiteral("系統番号の印字 ") + can(info.CanPrintRoute),
        QStringLiteral("停名の印字 ") + can(info.CanPrintStop),
        QStringLiteral("バーコード印字 ") + can(info.CanPrintBarcode),
    };
    // The list has six lines, or ten when barcodes can be printed.
    if (info.CanPrintBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> %1").arg(info.BarcodeCount)
              << QStringLiteral("バーコード系統方式 ") +
                     (info.BarcodeRouteMode == 1 ? QStringLiteral("---> 連番式")
                                                 : QStringLiteral("---> 系統番号＋往復フラグ"))
              << QStringLiteral("設定可能な系統範囲 ---> 1 ～ %1").arg(info.RouteRangeMax)
              << QStringLiteral("停留所認識範囲 ---> %1 ～ %2")
                     .arg(info.StopRangeFrom)
                     .arg(info.StopRangeTo);
    }
    lines << QStringLiteral("社名切り替え:") + (info.CompanySwitch > 0 ? yes : no);
    return lines;
}

QStringList TicketPluginRefusal(const QString& path) {
    return Cache().entry(path).refusals;
}

int32_t ZKF_GetPlgInfo(const QString& path, TicketPluginInfo& info) {
    const std::shared_ptr<const ticket::Plugin> plugin = Cache().get(path);
    if (!plugin)
        return 0;
    // The assignment overwrites the whole record, so the caller's Reserved is put aside and
    // restored.
    const int32_t reserved = info.Reserved;
    info = plugin->info;
    info.Reserved = reserved;
    return 1;
}

std::optional<QString> TicketPluginNotes(const QString& path) {
    const std::shared_ptr<const ticket::Plugin> plugin = Cache().get(path);
    if (!plugin)
        return std::nullopt;
    // A valid plug-in without notes gives an empty text, which differs from nullopt.
    return plugin->notes;
}

QStringList TicketPluginCompanies(const QString& path) {
    const std::shared_ptr<const ticket::Plugin> plugin = Cache().get(path);
    return plugin ? plugin->companies : QStringList();
}

void DrawTicketPreview(QImage& target, const fare::TicketRequest& request) {
    // The request reaches an installed host unchecked; whether the file is valid is tested in the
    // built-in host only.
    Host().drawTicket(target, request);
}

} // namespace reslib
