// 路線エディタ as the operator uses it: typing into a cell, pasting a block
// from a spreadsheet, the checks list, and 表示 on the real panel beside the
// console's own route.

#include "console/ConsoleFixture.h"
#include "console/RouteFiles.h"
#include "fare/Timetable.h"
#include "routeedit/RouteChecks.h"
#include "routeeditor/EditorHost.h"
#include "routeeditor/RouteEditorWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QTableView>

using namespace routeedit;
using routeeditor::RouteEditorWindow;

namespace {

// The program's host, on the console under test.
class ConsoleHost : public routeeditor::EditorHost {
public:
    ConsoleHost(ConsoleWindow& console, const QString& folder) : m_console(console), m_folder(folder) {}
    QString FareFolder() const override { return m_folder; }
    QString TapeFolder() const override { return m_folder; }
    QStringList ReadingsFiles() const override { return {m_folder + QStringLiteral("/readings.csv")}; }
    PanelShape Shape() const override { return shape; }
    void ApplyFix(Fix fix) override {
        if (fix == Fix::FourDigitFares) {
            shape.FareDigits = 4;
        }
    }
    bool ShowOnPanel(const QString& route, const std::vector<FareRow>& rows, int row) override {
        return m_console.ShowUnsetRoute(route, rows, int16_t(row + 1));
    }
    bool CanSay() const override { return true; }
    void Say(const QString& text) override { said.append(text); }

    PanelShape shape;
    QStringList said;

private:
    ConsoleWindow& m_console;
    QString m_folder;
};

std::vector<FareRow> Rows(int n, int ticketOffset) {
    std::vector<FareRow> rows(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        rows[size_t(r)].StopName = QStringLiteral("停留所%1").arg(r + 1);
        rows[size_t(r)].TicketNumber = int16_t(r + 1);
        for (int k = 1; k <= r; ++k) {
            rows[size_t(r)].Fares[size_t(k)] = int16_t(ticketOffset + 10 * (r - k));
        }
    }
    return rows;
}

class RouteEditorWindowTest : public ConsoleFixture {
protected:
    RouteEditorWindowTest() {
        setOptions([&](settings::Options& o) { o.BroadcastDataFolder = dir.path(); });
        EXPECT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("5.hy3")), Rows(5, 200)));
        EXPECT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("8.hy3")), Rows(6, 500)));
        editor.show();
        // Its keys work while it is the active window.
        editor.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        EXPECT_TRUE(editor.OpenRoute(QStringLiteral("5")));
    }
    QTableView* table(const char* name) { return testing_support::Ctl<QTableView>(editor, QLatin1String(name)); }
    // Clicks the cell, as the operator picks it.
    void pick(QTableView* view, int row, int column) {
        const QModelIndex index = view->model()->index(row, column);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    int fare(int row, int column) { return editor.Document().Value(row, ColumnField(column)).toInt(); }

    ConsoleHost host{console, dir.path()};
    RouteEditorWindow editor{host};
};

} // namespace

// A fare typed into its cell is the route's, is checked as it is typed, and
// one undo takes it back.
TEST_F(RouteEditorWindowTest, TypedFareIsCheckedAndUndone) {
    QTableView* fares = table("faresTable");
    pick(fares, 3, 0);
    // The first key opens the cell's editor, which takes the rest.
    QTest::keyClick(fares, Qt::Key_1);
    QWidget* cellEditor = QApplication::focusWidget();
    ASSERT_NE(cellEditor, fares);
    QTest::keyClicks(cellEditor, QStringLiteral("050"));
    QTest::keyClick(cellEditor, Qt::Key_Return);
    // The cell takes the text once the event loop runs, as after a real key.
    QApplication::processEvents();
    EXPECT_EQ(fare(3, 1), 1050);

    auto* checks = testing_support::Ctl<QListView>(editor, QStringLiteral("checksList"));
    ASSERT_EQ(checks->model()->rowCount(), 2) << "a long fare, and a cheaper one beyond it";
    EXPECT_TRUE(checks->model()->index(0, 0).data().toString().contains(
        QStringLiteral("3桁の表示に収まりません")));
    EXPECT_TRUE(fares->model()->index(3, 0).data(Qt::ToolTipRole).toString().contains(
        QStringLiteral("1050 円")));

    // The check's fix switches the panel to four digits, and the check goes.
    checks->setCurrentIndex(checks->model()->index(0, 0));
    auto* fix = testing_support::Ctl<QPushButton>(editor, QStringLiteral("fixButton"));
    EXPECT_EQ(fix->text(), QStringLiteral("運賃を4桁で表示する"));
    QTest::mouseClick(fix, Qt::LeftButton);
    EXPECT_EQ(host.shape.FareDigits, 4);
    EXPECT_EQ(checks->model()->rowCount(), 1);

    // A double-click on a check goes to its cell.
    pick(table("stopsTable"), 0, 0);
    const QRect item = checks->visualRect(checks->model()->index(0, 0));
    // A real double-click starts with a click.
    QTest::mouseClick(checks->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(checks->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(fares->currentIndex().row(), 4);
    EXPECT_EQ(fares->currentIndex().column(), 0);

    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fare(3, 1), 220);
    EXPECT_EQ(checks->model()->rowCount(), 0);
}

// A block copied from a spreadsheet lands from the current cell, as one edit.
TEST_F(RouteEditorWindowTest, PastedBlockFillsFromTheCurrentCell) {
    QTableView* fares = table("faresTable");
    pick(fares, 2, 0);
    QApplication::clipboard()->setText(QStringLiteral("230\t1,000\r\n250\t￥240\r\n"));
    QTest::keyClick(fares, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fare(2, 1), 230);
    EXPECT_EQ(fare(2, 2), 1000);
    EXPECT_EQ(fare(3, 1), 250);
    EXPECT_EQ(fare(3, 2), 240);
    EXPECT_EQ(fare(4, 1), 230) << "below the block nothing changes";

    // A block with a word that is no fare changes nothing.
    QApplication::clipboard()->setText(QStringLiteral("1\tx\n"));
    QTest::keyClick(fares, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fare(2, 1), 230);
    EXPECT_TRUE(testing_support::Ctl<QLabel>(editor, QStringLiteral("statusLabel"))
                    ->text()
                    .contains(QStringLiteral("貼り付けられません")));

    editor.UndoStack().undo();
    EXPECT_EQ(fare(2, 1), 210);
    EXPECT_EQ(fare(3, 2), 210);
}

// 表示 shows the edited stop on the panel, unsaved; the console's route
// stays in force, and the next step shows it again.
TEST_F(RouteEditorWindowTest, ShowPutsTheEditedRowOnThePanel) {
    resetFromKeypad(QStringLiteral("8"), QStringLiteral("1"));
    ASSERT_EQ(panel.StopName(), QStringLiteral("停留所1"));

    editor.Document().SetCells({{3, NameField, QStringLiteral("市役所前")}, {3, ColumnField(1), 990}});
    pick(table("stopsTable"), 3, 0);
    QTest::mouseClick(testing_support::Ctl<QPushButton>(editor, QStringLiteral("showButton")),
                      Qt::LeftButton);
    EXPECT_EQ(panel.StopName(), QStringLiteral("市役所前"));
    EXPECT_EQ(panel.FareValue(1).toInt(), 990);
    EXPECT_EQ(panel.FareValue(2).toInt(), 210);
    EXPECT_EQ(panel.FareValue(4).toInt(), 0);
    EXPECT_EQ(Rows(5, 200)[3].Fares[1], 220) << "the route file is not saved";

    EXPECT_EQ(console.Fare().CurrentRoute, QStringLiteral("8"));
    forward();
    EXPECT_EQ(panel.StopName(), QStringLiteral("停留所2"));
    EXPECT_EQ(panel.FareValue(1).toInt(), 500);
}

// 試聴 says the stop's lines with the readings given in the editor.
TEST_F(RouteEditorWindowTest, ListenSaysTheStopsLinesWithItsReadings) {
    editor.WriteUsualTape();
    editor.Document().SetCells({{2, ReadingField, QStringLiteral("ていりゅうじょさん")}});
    pick(table("stopsTable"), 2, 5);
    QTest::mouseClick(testing_support::Ctl<QPushButton>(editor, QStringLiteral("listenButton")),
                      Qt::LeftButton);
    EXPECT_EQ(host.said, QStringList{QStringLiteral("次は、ていりゅうじょさんです。")});
}

// Saving over a route someone changed since it was opened asks first.
TEST_F(RouteEditorWindowTest, SaveAsksBeforeWritingOverAChange) {
    editor.Document().SetCells({{1, ColumnField(1), 260}});
    EXPECT_TRUE(WriteRouteFile(dir.filePath(QStringLiteral("5.hy3")), Rows(3, 100)));
    messages.answers.push_back(platform::MsgResult::No);
    EXPECT_FALSE(editor.Save());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("上書きしますか")));
    OpenedRoute onDisk;
    QString error;
    ASSERT_TRUE(routeedit::OpenRoute({dir.path(), dir.path(), QStringLiteral("5")}, onDisk, error));
    EXPECT_EQ(onDisk.Stops.size(), 3u);

    messages.answers.push_back(platform::MsgResult::Yes);
    EXPECT_TRUE(editor.Save());
    ASSERT_TRUE(routeedit::OpenRoute({dir.path(), dir.path(), QStringLiteral("5")}, onDisk, error));
    EXPECT_EQ(onDisk.Stops.size(), 5u);
    EXPECT_EQ(onDisk.Stops[1].Row.Fares[1], 260);
}

// A new user's route made in the window alone: five stops with fares, the
// usual tape and a timetable, saved, and then set on the console.
TEST_F(RouteEditorWindowTest, NewRouteMadeInTheWindowIsSetOnTheConsole) {
    auto* route = testing_support::Ctl<QLineEdit>(editor, QStringLiteral("routeField"));
    route->setText(QStringLiteral("12"));
    QTest::mouseClick(testing_support::Ctl<QPushButton>(editor, QStringLiteral("newButton")),
                      Qt::LeftButton);
    ASSERT_EQ(editor.Document().RowCount(), 2);
    pick(table("stopsTable"), 1, 0);
    for (int i = 0; i < 3; ++i) {
        editor.InsertStop(true);
    }
    ASSERT_EQ(editor.Document().RowCount(), 5);
    QAbstractItemModel* stops = table("stopsTable")->model();
    const QStringList names{QStringLiteral("駅前"), QStringLiteral("本町"), QStringLiteral("市役所前"),
                            QStringLiteral("公園"), QStringLiteral("北団地")};
    for (int r = 0; r < 5; ++r) {
        EXPECT_TRUE(stops->setData(stops->index(r, 0), names[r], Qt::EditRole));
        EXPECT_TRUE(stops->setData(stops->index(r, 4), QStringLiteral("8:%1:00").arg(r * 5, 2, 10, QLatin1Char('0')), Qt::EditRole));
        EXPECT_EQ(editor.Document().Value(r, TicketField).toInt(), r + 1);
    }
    // The fares of tickets 1 and 2, pasted as a spreadsheet copies them.
    pick(table("faresTable"), 1, 0);
    QApplication::clipboard()->setText(QStringLiteral("170\n200\t170\n230\t200\n260\t230\n"));
    QTest::keyClick(table("faresTable"), Qt::Key_V, Qt::ControlModifier);
    editor.WriteUsualTape();
    EXPECT_TRUE(editor.Issues().empty()) << editor.Issues().front().Message.toStdString();
    ASSERT_TRUE(editor.Save());
    EXPECT_TRUE(messages.shown.empty());

    resetFromKeypad(QStringLiteral("12"), QStringLiteral("1"));
    EXPECT_EQ(panel.StopName(), QStringLiteral("駅前"));
    forward();
    forward();
    EXPECT_EQ(panel.StopName(), QStringLiteral("市役所前"));
    EXPECT_EQ(panel.FareValue(1).toInt(), 200);
    EXPECT_EQ(panel.FareValue(2).toInt(), 170);
    fare::Timetable times;
    QString error;
    ASSERT_TRUE(fare::LoadTimetable(dir.path(), QStringLiteral("12"), times, error))
        << error.toStdString();
    EXPECT_EQ(times.Stops.size(), 5u);
}
