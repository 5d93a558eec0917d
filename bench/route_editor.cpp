// The route editor on the largest route: 301 stops, each its own ticket
// number, every one of the 150 columns holding a fare. Prints the wall time
// from asking for the route to the window drawn with it, and from typing a
// fare into a cell to the fare grid drawn again (checks included).
//
// Usage: route_editor [cell edits, default 200]
// Prints "measure: value unit" lines and "#" comment lines.
// It runs on the offscreen platform unless QT_QPA_PLATFORM names another.

#include "fare/RouteFile.h"
#include "routeedit/RouteDocument.h"
#include "routeeditor/EditorHost.h"
#include "routeeditor/RouteEditorWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class BenchHost : public routeeditor::EditorHost {
public:
    explicit BenchHost(QString folder) : m_folder(std::move(folder)) {}
    QString FareFolder() const override { return m_folder; }
    QString TapeFolder() const override { return m_folder; }
    QStringList ReadingsFiles() const override { return {}; }
    routeedit::PanelShape Shape() const override { return {}; }
    void ApplyFix(routeedit::Fix) override {}
    bool ShowOnPanel(const QString&, const std::vector<FareRow>&, int) override { return true; }
    bool CanSay() const override { return false; }
    void Say(const QString&) override {}

private:
    QString m_folder;
};

bool WriteLargestRoute(const QString& path) {
    std::vector<FareRow> rows(FareTableRows);
    for (int r = 0; r < FareTableRows; ++r) {
        FareRow& row = rows[size_t(r)];
        row.StopName = QStringLiteral("停留所%1番").arg(r + 1);
        row.TicketNumber = int16_t(std::min(r + 1, FareColumnCount));
        for (int k = 1; k <= FareColumnCount; ++k) {
            row.Fares[size_t(k)] = int16_t(150 + 10 * std::max(0, r + 1 - k));
        }
    }
    QByteArray bytes;
    QFile f(path);
    return RouteFile::Serialize(rows, bytes) && f.open(QIODevice::WriteOnly) &&
           f.write(bytes) == bytes.size();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int edits = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QTemporaryDir dir;
    if (!dir.isValid() || !WriteLargestRoute(dir.filePath(QStringLiteral("300.hy3")))) {
        std::fprintf(stderr, "route_editor: cannot write the route\n");
        return 1;
    }
    BenchHost host(dir.path());
    routeeditor::RouteEditorWindow editor(host);
    editor.show();
    QCoreApplication::processEvents();
    editor.repaint();

    QElapsedTimer t;
    t.start();
    if (!editor.OpenRoute(QStringLiteral("300"))) {
        std::fprintf(stderr, "route_editor: cannot open the route\n");
        return 1;
    }
    editor.repaint();
    const double openMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("# %d stops, %d columns\n", editor.Document().RowCount(), FareColumnCount);
    std::printf("route of 301 stops and 150 columns opened and drawn: %.2f ms\n", openMs);

    auto* fares = editor.findChild<QTableView*>(QStringLiteral("faresTable"));
    QAbstractItemModel* model = fares->model();
    const QModelIndex cell = model->index(200, 40);
    fares->scrollTo(cell);
    fares->repaint();
    std::vector<double> times;
    for (int n = 0; n < edits; ++n) {
        t.restart();
        model->setData(cell, QString::number(900 + n % 50), Qt::EditRole);
        fares->viewport()->repaint();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("cell edit to the fare grid drawn median: %.2f ms\n", Median(times));
    std::printf("cell edit to the fare grid drawn max: %.2f ms\n",
                *std::max_element(times.begin(), times.end()));
    return 0;
}
