#pragma once
// 路線エディタ: a route of the fare folder (or a new one) as two tables, the
// stops and the fare grid, with the checks beside them. Every edit can be
// undone; 表示 shows the selected stop on the panel and 試聴 says its
// announcement, both without saving.

#include "routeedit/RouteChecks.h"
#include "routeedit/RouteDocument.h"
#include "routeedit/RouteFiles.h"

#include <QMainWindow>
#include <QUndoStack>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTableView;

namespace routeeditor {

class EditorHost;
class FaresModel;
class IssuesModel;
class StopsModel;

class RouteEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RouteEditorWindow(EditorHost& host, QWidget* parent = nullptr);
    ~RouteEditorWindow() override;

    // Opens the route of an entered number from the fare folder; a failure
    // is shown and leaves the route being edited as it was.
    bool OpenRoute(const QString& entered);
    // A new route of two empty stops under the number.
    void NewRoute(const QString& entered);
    // Saves the route under the number in the route field; true when saved.
    bool Save();

    // 表示 and 試聴 for the selected stop.
    void ShowSelectedOnPanel();
    void SaySelected();

    // The edits of the table in use, at its selection.
    void FillDown();
    void FillRight();
    // A block of tab-separated lines, as a spreadsheet copies it, from the
    // current cell; a single value fills the whole selection.
    void PasteText(const QString& text);
    void ClearSelection();
    void InsertStop(bool after);
    void RemoveStops();
    void MoveStop(int by);
    // The usual tape lines for every stop.
    void WriteUsualTape();
    void ImportCsv();
    void ExportCsv();
    // Applies the fix that the selected check offers.
    void ApplySelectedFix();
    // Goes to the cell a check names.
    void GoToIssue(int row, int field);

    routeedit::RouteDocument& Document() { return m_doc; }
    QUndoStack& UndoStack() { return m_undo; }
    const std::vector<routeedit::Issue>& Issues() const { return m_issues; }
    // The route number the editor saves under, as typed.
    QString RouteText() const;

    // Asks where the CSV export goes; the real one is a file dialog.
    std::function<QString(QWidget* owner, const QString& suggested)> AskExportPath;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void takeRoute(routeedit::OpenedRoute opened, const QString& entered);
    void runChecks();
    void updateTitle();
    void showStatus(const QString& text);
    QTableView* activeTable() const;
    // The selected row of the table in use, -1 when none.
    int selectedRow() const;
    // The place of the route number in the route field, or false (shown).
    bool placeFor(const QString& entered, routeedit::RoutePlace& place);

    EditorHost& m_host;
    routeedit::RouteDocument m_doc;
    QUndoStack m_undo;
    routeedit::OpenedRoute m_opened;
    std::vector<routeedit::Issue> m_issues;

    StopsModel* m_stopsModel = nullptr;
    FaresModel* m_faresModel = nullptr;
    QTableView* m_stops = nullptr;
    QTableView* m_fares = nullptr;
    QTableView* m_lastTable = nullptr;
    QListView* m_checks = nullptr;
    IssuesModel* m_issuesModel = nullptr;
    QPushButton* m_fix = nullptr;
    QLineEdit* m_route = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_listen = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace routeeditor
