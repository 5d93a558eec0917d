#include "reslib/TicketPlugin.h"

#include "reslib/TicketDrawing.h"
#include "reslib/TicketPluginFile.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <memory>
#include <vector>

namespace ZelkRes {

namespace {

// Stepping draws a ticket at every stop, so a parsed file is kept until it
// changes on disk. A file that failed is kept too, so that it is not parsed
// again at every step.
class PluginCache {
public:
    std::shared_ptr<const ticket::Plugin> get(const QString& path) {
        if (path.isEmpty())
            return nullptr;
        const QFileInfo info(path);
        if (!info.isFile())
            return nullptr;
        const QString key = info.absoluteFilePath();
        const qint64 size = info.size();
        const QDateTime modified = info.lastModified();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->path != key)
                continue;
            if (it->size == size && it->modified == modified) {
                // Most recently used first.
                std::rotate(m_entries.begin(), it, it + 1);
                return m_entries.front().plugin;
            }
            m_entries.erase(it);
            break;
        }
        std::shared_ptr<const ticket::Plugin> plugin;
        if (std::optional<ticket::Plugin> parsed = ticket::ReadPluginFile(path))
            plugin = std::make_shared<const ticket::Plugin>(std::move(*parsed));
        if (m_entries.size() >= MaxEntries)
            m_entries.pop_back();
        m_entries.insert(m_entries.begin(), Entry{key, size, modified, plugin});
        return plugin;
    }

private:
    static constexpr size_t MaxEntries = 8;
    struct Entry {
        QString path;
        qint64 size;
        QDateTime modified;
        std::shared_ptr<const ticket::Plugin> plugin;
    };
    std::vector<Entry> m_entries;
};

PluginCache& Cache() {
    static PluginCache cache;
    return cache;
}

class BuiltInHost : public TicketPluginHost {
public:
    void drawSeiriken(QImage& target, const SeirikenRequest& r) override {
        const std::shared_ptr<const ticket::Plugin> plugin = Cache().get(r.PluginPath);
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

int32_t ZKF_GetPlgInfo(const QString& path, TicketPluginInfo& info) {
    const std::shared_ptr<const ticket::Plugin> plugin = Cache().get(path);
    if (!plugin)
        return 0;
    const int32_t reserved = info.Reserved;
    info = plugin->info;
    info.Reserved = reserved;
    return 1;
}

int32_t ZKF_SetPlgComment(const QString& path, QPlainTextEdit* box) {
    const std::shared_ptr<const ticket::Plugin> plugin = Cache().get(path);
    if (!plugin)
        return 0;
    if (box)
        box->setPlainText(plugin->notes);
    return 1;
}

int32_t ZKF_SetCorpAddList(const QString& path, QComboBox* list) {
    const std::shared_ptr<const ticket::Plugin> plugin = Cache().get(path);
    if (!plugin)
        return 0;
    if (list) {
        // The toolkit selects the first item added to an empty list; a company
        // is chosen only by the operator, so the selection stays as it was.
        const int chosen = list->currentIndex();
        list->addItems(plugin->companies);
        list->setCurrentIndex(chosen);
    }
    return 1;
}

void ZKF_DrawSeiriken(const QString& pluginPath, QImage& target, const QString& stopName,
                      const QString& dateText, const QString& timeText, int32_t route,
                      int16_t ticketNumber, int16_t row, int16_t company) {
    SeirikenRequest r;
    r.PluginPath = pluginPath;
    r.StopName = stopName;
    r.DateText = dateText;
    r.TimeText = timeText;
    r.Route = route;
    r.TicketNumber = ticketNumber;
    r.Row = row;
    r.Company = company;
    Host().drawSeiriken(target, r);
}

} // namespace ZelkRes
