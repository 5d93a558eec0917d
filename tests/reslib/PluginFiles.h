#pragma once
// Plug-in files for the tests: a valid skeleton with chosen parts, written
// to a temporary folder, each under a new name.

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace reslib_test {

inline QString SamplePlugin(const char* name) {
    return QStringLiteral(KOBRELA_SOURCE_DIR "/samples/plugins/") + QLatin1String(name);
}

inline const char* DefaultInfo() {
    return R"({"PreviewWidth": 120, "PreviewHeight": 80, "CanPrintDate": 0, "CanPrintTime": 0,
               "CanPrintRoute": 0, "CanPrintStop": 0, "CanPrintBarcode": 0, "BarcodeCount": 0,
               "RouteRangeMax": 0, "BarcodeRouteMode": 0, "StopRangeFrom": 0,
               "StopRangeTo": 0, "CompanySwitch": 0})";
}

// A whole file around the given elements (the inside of the array) and
// further top-level members (each followed by a comma).
inline QByteArray PluginJson(const QByteArray& elements, const QByteArray& more = {},
                             const QByteArray& info = DefaultInfo()) {
    return "{\"format\": \"kobrela-ticket-plugin\", \"version\": 1, " + more + "\"info\": " + info +
           ", \"ticket\": {\"background\": \"#FFFFFF\", \"elements\": [" + elements + "]}}";
}

// The one whole file the format's documentation shows, or nothing.
inline QByteArray DocumentedExample() {
    QFile doc(QStringLiteral(KOBRELA_SOURCE_DIR "/docs/ticket-plugins.md"));
    EXPECT_TRUE(doc.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    const qsizetype start = text.indexOf("```json\n");
    EXPECT_GE(start, 0);
    const qsizetype end = start < 0 ? -1 : text.indexOf("```", start + 8);
    EXPECT_GT(end, start);
    if (start < 0 || end < 0)
        return {};
    return text.mid(start + 8, end - start - 8);
}

class PluginFolder {
public:
    QString write(const QByteArray& bytes) {
        const QString path = m_dir.filePath(QStringLiteral("p%1.4SP").arg(++m_count));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

} // namespace reslib_test
