/*
 * Edits one bus route in two tables over a single RouteDocument, stops beside fares, with the
 * results of the checks listed below. Opening a route and starting a new one both end in
 * takeRoute, which sets m_opened, empties the undo stack and fills the document. Editing commands
 * gather their changes and push them on m_undo; the document's Edited signal then starts
 * runChecks, which hands the issues to the three models. m_opened stays the route as last opened
 * or saved, so Save can tell what changed on disk and closing can go back to it. Commands from
 * menus and buttons act on m_lastTable, the table that last had the focus. The clean state of
 * m_undo drives the mark in the title and the question on closing.
 */
#include "routeeditor/RouteEditorWindow.h"

#include "platform/AppInfo.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "dialogs/Dialogs.h"
#include "routeedit/EditCommands.h"
#include "routeedit/RouteChecks.h"
#include "routeeditor/EditorHost.h"
#include "routeeditor/RouteTableModels.h"

#include "RouteCsv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

using namespace routeedit;

namespace routeeditor {
namespace {

constexpr int RowRole = Qt::UserRole;
constexpr int FieldRole = Qt::UserRole + 1;

// The tape lines of a stop are edited as lines of text.
class TapeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The other overrides cast the editor to QPlainTextEdit without a check, so this must go on
    // returning that type. Qt leaves Enter to a multi-line editor, where it starts a new tape line
    // rather than ending the edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new QPlainTextEdit(parent);
        // Tab leaves the editor instead of putting a tab character into the tape text.
        edit->setTabChangesFocus(true);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QPlainTextEdit*>(editor)->setPlainText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QPlainTextEdit*>(editor)->toPlainText(), Qt::EditRole);
    }
    // The editor is laid over the rows below, since a table row is too low for several lines. A
    // row of 22 pixels gives 88; one of 18 would give 72 and is raised to 80.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        QRect r = option.rect;
        r.setHeight(std::max(r.height() * 4, 80));
        editor->setGeometry(r);
    }
};

// Both tables are built here so that their rows have the same fixed height. The linked scroll bars
// rely on that to keep a stop and its fares side by side.
QTableView* MakeTable(QAbstractItemModel* model, const QString& name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    // RemoveStops and the one-value paste use just the first range of the selection. Contiguous
    // selection makes that range the whole of it; a mode that allows several ranges would leave
    // the others out.
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setWordWrap(false);
    return view;
}

// The readings of a route's names put into an announcement, longest name first.
QString WithReadings(QString text, const std::vector<Stop>& stops) {
    // Keyed by name: when two stops share a name, the reading of the later one is used. Empty
    // names must stay out, because they would match everywhere and move the scan below forward by
    // nothing, so that it never ended.
    std::map<QString, QString> readings;
    for (const Stop& s : stops) {
        if (!s.Reading.isEmpty() && !s.Row.StopName.isEmpty()) {
            readings[s.Row.StopName] = s.Reading;
        }
    }
    std::vector<std::pair<QString, QString>> ordered(readings.begin(), readings.end());
    // With the names 中央 and 中央駅, the text 中央駅前 must match 中央駅 first; the shorter name would
    // otherwise take its place and leave 駅 over. Names of equal length cannot both match at one
    // position, so their order does not matter.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    QString out;
    // The scan goes through the original text and writes to out, so a reading already put in is
    // not searched for names again. Where no name starts, one character is copied.
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [name, reading] : ordered) {
            if (QStringView(text).mid(i).startsWith(name)) {
                out += reading;
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i];
            ++i;
        }
    }
    return out;
}

} // namespace

RouteEditorWindow::RouteEditorWindow(EditorHost& host, QWidget* parent)
    : QMainWindow(parent), m_host(host) {
    setObjectName(QStringLiteral("routeEditorWindow"));
    // Closing hides the window and keeps the object, so it can be shown again with its route.
    // closeEvent therefore has to leave the document in a fit state.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Both models get the same document and undo stack, so an edit in either table is undone in
    // one common order. They must exist before MakeTable is called with them.
    m_stopsModel = new StopsModel(m_doc, m_undo, this);
    m_faresModel = new FaresModel(m_doc, m_undo, this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("系統"), central));
    m_route = new QLineEdit(central);
    m_route->setObjectName(QStringLiteral("routeField"));
    // The same limit as RouteName sets: five digits at most.
    m_route->setMaxLength(5);
    m_route->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    top->addWidget(m_route);
    auto* open = new QPushButton(QStringLiteral("開く"), central);
    open->setObjectName(QStringLiteral("openButton"));
    top->addWidget(open);
    auto* create = new QPushButton(QStringLiteral("新規"), central);
    create->setObjectName(QStringLiteral("newButton"));
    top->addWidget(create);
    auto* save = new QPushButton(QStringLiteral("保存"), central);
    save->setObjectName(QStringLiteral("saveButton"));
    top->addWidget(save);
    top->addSpacing(16);
    m_show = new QPushButton(QStringLiteral("表示"), central);
    m_show->setObjectName(QStringLiteral("showButton"));
    m_show->setToolTip(QStringLiteral("選んだ停留所をパネルに表示します（保存はしません）"));
    top->addWidget(m_show);
    m_listen = new QPushButton(QStringLiteral("試聴"), central);
    m_listen->setObjectName(QStringLiteral("listenButton"));
    m_listen->setToolTip(QStringLiteral("選んだ停留所の放送文を読み上げます"));
    top->addWidget(m_listen);
    top->addStretch(1);
    layout->addLayout(top);

    auto* tables = new QSplitter(Qt::Horizontal, central);
    m_stops = MakeTable(m_stopsModel, QStringLiteral("stopsTable"), tables);
    // The column is asked of the model, so the delegate follows the tape field if the columns are
    // rearranged. The fixed widths below go by position and would not.
    m_stops->setItemDelegateForColumn(m_stopsModel->ColumnOf(TapeField), new TapeDelegate(m_stops));
    m_stops->horizontalHeader()->setStretchLastSection(true);
    m_stops->setColumnWidth(0, 150);
    m_stops->setColumnWidth(1, 80);
    m_stops->setColumnWidth(2, 130);
    m_stops->setColumnWidth(3, 70);
    m_stops->setColumnWidth(4, 70);
    m_fares = MakeTable(m_faresModel, QStringLiteral("faresTable"), tables);
    m_fares->horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // The two tables show the same stops, row beside row.
    connect(m_stops->verticalScrollBar(), &QScrollBar::valueChanged,
            m_fares->verticalScrollBar(), &QScrollBar::setValue);
    // The link runs both ways without looping, because a scroll bar signals valueChanged just when
    // its value really changes: the answering setValue finds the value already there.
    connect(m_fares->verticalScrollBar(), &QScrollBar::valueChanged,
            m_stops->verticalScrollBar(), &QScrollBar::setValue);
    tables->addWidget(m_stops);
    tables->addWidget(m_fares);
    tables->setStretchFactor(0, 3);
    tables->setStretchFactor(1, 2);

    auto* checksPane = new QWidget(central);
    auto* checksLayout = new QVBoxLayout(checksPane);
    checksLayout->setContentsMargins(0, 0, 0, 0);
    auto* checksTop = new QHBoxLayout;
    checksTop->addWidget(new QLabel(QStringLiteral("チェック"), checksPane));
    checksTop->addStretch(1);
    m_fix = new QPushButton(checksPane);
    m_fix->setObjectName(QStringLiteral("fixButton"));
    // Hidden until an issue that offers a fix becomes current; the caption is set at that moment
    // too.
    m_fix->setVisible(false);
    checksTop->addWidget(m_fix);
    checksLayout->addLayout(checksTop);
    m_issuesModel = new IssuesModel(this);
    m_checks = new QListView(checksPane);
    m_checks->setObjectName(QStringLiteral("checksList"));
    m_checks->setModel(m_issuesModel);
    m_checks->setUniformItemSizes(true);
    m_checks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    checksLayout->addWidget(m_checks);

    auto* panes = new QSplitter(Qt::Vertical, central);
    panes->addWidget(tables);
    panes->addWidget(checksPane);
    panes->setStretchFactor(0, 4);
    panes->setStretchFactor(1, 1);
    layout->addWidget(panes, 1);
    setCentralWidget(central);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    statusBar()->addWidget(m_status, 1);

    buildActions();

    connect(open, &QPushButton::clicked, this, [this] { OpenRoute(m_route->text()); });
    connect(create, &QPushButton::clicked, this, [this] { NewRoute(m_route->text()); });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_show, &QPushButton::clicked, this, &RouteEditorWindow::ShowSelectedOnPanel);
    connect(m_listen, &QPushButton::clicked, this, &RouteEditorWindow::SaySelected);
    connect(m_fix, &QPushButton::clicked, this, &RouteEditorWindow::ApplySelectedFix);
    connect(m_checks, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const Issue* issue = m_issuesModel->IssueAt(index.row())) {
            GoToIssue(issue->Row, issue->Field);
        }
    });
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one. A row without an issue counts as Fix::None and hides the
    // button.
    connect(m_checks->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const Issue* issue = m_issuesModel->IssueAt(current.row());
                const Fix fix = issue ? issue->Offered : Fix::None;
                m_fix->setVisible(fix != Fix::None);
                m_fix->setText(FixCaption(fix));
            });
    // A value refused by either model is reported on the status line, not in a message box, so
    // typing is not interrupted.
    for (RouteTableModel* model : {static_cast<RouteTableModel*>(m_stopsModel),
                                   static_cast<RouteTableModel*>(m_faresModel)}) {
        connect(model, &RouteTableModel::Refused, this, &RouteEditorWindow::showStatus);
    }
    connect(&m_doc, &RouteDocument::Edited, this, &RouteEditorWindow::runChecks);
    connect(&m_undo, &QUndoStack::cleanChanged, this, &RouteEditorWindow::updateTitle);
    // The filter notes which table gets the focus. m_lastTable is set here to begin with, so
    // activeTable has a table to return before either was focused.
    m_stops->installEventFilter(this);
    m_fares->installEventFilter(this);
    m_lastTable = m_stops;

    // ExportCsv asks for its path through this member, so assigning another function replaces the
    // file dialog. An empty answer means the operator cancelled.
    AskExportPath = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("CSV書き出し"), suggested,
                                            QStringLiteral("CSV (*.csv)"));
    };

    // Must come after the widgets, models and connections are made: takeRoute writes to the route
    // field, selects a cell in the stops table and sets the title.
    NewRoute(QString());
    resize(1100, 680);
}

RouteEditorWindow::~RouteEditorWindow() {
    // The undo stack empties itself as it goes, after the route it would
    // name in the title; the views go before the document their models
    // read, which is gone by the time the base class hides them.
    m_undo.disconnect(this);
    delete centralWidget();
}

void RouteEditorWindow::buildActions() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* importCsv = file->addAction(QStringLiteral("CSV読み込み(&I)..."));
    importCsv->setObjectName(QStringLiteral("importCsvEntry"));
    connect(importCsv, &QAction::triggered, this, &RouteEditorWindow::ImportCsv);
    QAction* exportCsv = file->addAction(QStringLiteral("CSV書き出し(&E)..."));
    exportCsv->setObjectName(QStringLiteral("exportCsvEntry"));
    connect(exportCsv, &QAction::triggered, this, &RouteEditorWindow::ExportCsv);
    file->addSeparator();
    QAction* save = file->addAction(QStringLiteral("保存(&S)"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { Save(); });
    QAction* close = file->addAction(QStringLiteral("閉じる(&C)"));
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    // The undo stack makes these two actions itself and enables them as there is something to undo
    // or redo.
    QAction* undo = m_undo.createUndoAction(this, QStringLiteral("元に戻す"));
    undo->setShortcut(QKeySequence::Undo);
    edit->addAction(undo);
    QAction* redo = m_undo.createRedoAction(this, QStringLiteral("やり直し"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addAction(redo);
    edit->addSeparator();
    // Takes a lambda or a member function as the slot. The shortcut works anywhere in this window,
    // so a command can be given while the focus is on a button or the checks list; it then acts on
    // the table last used.
    const auto add = [&](QMenu* menu, const QString& caption, const QKeySequence& key,
                         auto slot) {
        QAction* a = menu->addAction(caption);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(edit, QStringLiteral("貼り付け(&P)"), QKeySequence::Paste, [this] {
        PasteText(QApplication::clipboard()->text());
    });
    add(edit, QStringLiteral("下へ複写(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D),
        &RouteEditorWindow::FillDown);
    add(edit, QStringLiteral("右へ複写(&R)"), QKeySequence(Qt::CTRL | Qt::Key_R),
        &RouteEditorWindow::FillRight);
    add(edit, QStringLiteral("消去(&L)"), QKeySequence::Delete, &RouteEditorWindow::ClearSelection);

    QMenu* stops = menuBar()->addMenu(QStringLiteral("停留所(&S)"));
    add(stops, QStringLiteral("前に挿入(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I),
        [this] { InsertStop(false); });
    add(stops, QStringLiteral("後ろに追加(&A)"), QKeySequence(Qt::CTRL | Qt::Key_Return),
        [this] { InsertStop(true); });
    add(stops, QStringLiteral("削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
        &RouteEditorWindow::RemoveStops);
    add(stops, QStringLiteral("上へ移動(&U)"), QKeySequence(Qt::ALT | Qt::Key_Up),
        [this] { MoveStop(-1); });
    add(stops, QStringLiteral("下へ移動(&N)"), QKeySequence(Qt::ALT | Qt::Key_Down),
        [this] { MoveStop(1); });
    stops->addSeparator();
    // An empty key sequence leaves the entry without a shortcut.
    QAction* tape = add(stops, QStringLiteral("放送文を作成(&T)"), QKeySequence(),
                        &RouteEditorWindow::WriteUsualTape);
    tape->setObjectName(QStringLiteral("usualTapeEntry"));
}

QString RouteEditorWindow::RouteText() const {
    return m_route->text();
}

// Tells the operator about a bad number itself, so callers just stop on false. The place gets the
// number as files are named, 007 becoming 7, while the route field keeps what was typed. The
// folders are asked of the host on each call, since they may have changed since the route was
// opened.
bool RouteEditorWindow::placeFor(const QString& entered, RoutePlace& place) {
    QString name;
    if (!RouteName(entered, name)) {
        platform::MsgBox(QStringLiteral("系統番号を5桁までの数字で入力してください。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         platform::AppTitle(), this);
        return false;
    }
    place = {m_host.FareFolder(), m_host.TapeFolder(), name};
    return true;
}

bool RouteEditorWindow::OpenRoute(const QString& entered) {
    RoutePlace place;
    if (!placeFor(entered, place)) {
        return false;
    }
    OpenedRoute opened;
    QString error;
    // Qualified, because the member function of the same name hides the one in routeedit. The
    // route is read into a local, so a failure leaves the route in the editor untouched.
    if (!routeedit::OpenRoute(place, opened, error)) {
        platform::MsgBox(error, platform::MsgButtons::Ok, platform::MsgIcon::None,
                         platform::AppTitle(), this);
        return false;
    }
    // Done before takeRoute, so that m_opened and the document start with the same readings and a
    // reading that was merely found does not look like an edit.
    FillReadings(m_host.ReadingsFiles(), opened.Stops);
    takeRoute(std::move(opened), entered);
    return true;
}

// An empty entry is allowed and gives a route without a number; Save asks for one through
// placeFor. An entry that is not a valid number leaves the present route in place.
void RouteEditorWindow::NewRoute(const QString& entered) {
    RoutePlace place;
    if (!entered.isEmpty() && !placeFor(entered, place)) {
        return;
    }
    if (entered.isEmpty()) {
        place = {m_host.FareFolder(), m_host.TapeFolder(), QString()};
    }
    takeRoute(routeedit::NewRoute(place), entered);
}

// Takes the route by value, so closeEvent can pass m_opened itself: a copy is moved back in, not
// the member into itself.
void RouteEditorWindow::takeRoute(OpenedRoute opened, const QString& entered) {
    // Set before the document is filled, because runChecks adds the notes of m_opened to its list
    // and updateTitle reads the route number from it.
    m_opened = std::move(opened);
    m_route->setText(entered);
    // The commands on the stack belong to the old stops; undoing one after the document is
    // replaced would change rows of another route.
    m_undo.clear();
    m_doc.ReplaceStops(m_opened.Stops);
    m_undo.setClean();
    updateTitle();
    if (m_doc.RowCount() > 0) {
        m_stops->setCurrentIndex(m_stopsModel->index(0, 0));
    }
}

bool RouteEditorWindow::Save() {
    RoutePlace place;
    if (!placeFor(m_route->text(), place)) {
        return false;
    }
    // Under another number (or into other folders) the route is a new one
    // there: nothing of it was on disk when it was opened.
    OpenedRoute target = m_opened;
    if (place.Route != m_opened.Place.Route || place.FareFolder != m_opened.Place.FareFolder ||
        place.TapeFolder != m_opened.Place.TapeFolder) {
        target.Place = place;
        // With no earlier contents on record, a file already at the new place counts as changed on
        // disk, and the operator is asked before it is overwritten. Opening 12, typing 15 and
        // saving asks if 15.hy3 exists.
        target.RouteBytes.reset();
        target.TapeBytes.reset();
        target.TimetableBytes.reset();
    }
    QStringList changed;
    QString error;
    SaveResult result = SaveRoute(target, m_doc.Stops(), false, changed, error);
    if (result == SaveResult::ChangedOnDisk) {
        QStringList where;
        for (const QString& path : changed) {
            where.append(QDir::toNativeSeparators(path));
        }
        const QString question =
            QStringLiteral("開いた後でほかのプログラムが変更したか、すでにあるファイルです。\r\n%1\r\n"
                           "上書きしますか？")
                .arg(where.join(QStringLiteral("\r\n")));
        if (platform::MsgBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation,
                             platform::AppTitle(), this) != platform::MsgResult::Yes) {
            showStatus(QStringLiteral("保存しませんでした。"));
            return false;
        }
        // The second call differs in the overwrite flag alone; the operator has seen the list of
        // files and agreed.
        result = SaveRoute(target, m_doc.Stops(), true, changed, error);
    }
    if (result != SaveResult::Saved) {
        platform::MsgBox(error, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         platform::AppTitle(), this);
        return false;
    }
    // The place just written becomes the current one, and the next save compares the files with
    // the contents recorded now.
    m_opened = std::move(target);
    m_undo.setClean();
    // Called directly because cleanChanged is not signalled when the stack was clean already, yet
    // the route number in the title may be new.
    updateTitle();
    showStatus(QStringLiteral("保存しました: %1")
                   .arg(QDir::toNativeSeparators(m_opened.Place.RoutePath())));
    return true;
}

QTableView* RouteEditorWindow::activeTable() const {
    return m_lastTable;
}

// The row of the current cell, counted from 0, or -1 when there is none. A selection of several
// rows still gives one row here.
int RouteEditorWindow::selectedRow() const {
    const QModelIndex current = activeTable()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void RouteEditorWindow::ShowSelectedOnPanel() {
    const int row = selectedRow();
    if (row < 0) {
        showStatus(QStringLiteral("停留所を選んでください。"));
        return;
    }
    // The rows come from the document, so edits not yet saved are shown too. The route number is
    // the text in the field as typed.
    if (!m_host.ShowOnPanel(m_route->text(), m_doc.Rows(), row)) {
        showStatus(QStringLiteral("表示消去中はパネルに表示できません。"));
        return;
    }
    showStatus(QStringLiteral("%1 行目をパネルに表示しました。").arg(row + 1));
}

void RouteEditorWindow::SaySelected() {
    const int row = selectedRow();
    if (row < 0) {
        showStatus(QStringLiteral("停留所を選んでください。"));
        return;
    }
    const QString text = m_doc.Value(row, TapeField).toString();
    if (text.isEmpty()) {
        showStatus(QStringLiteral("この停留所には放送文がありません。"));
        return;
    }
    if (!m_host.CanSay()) {
        showStatus(QStringLiteral("音声合成を使えません。"));
        return;
    }
    // The line breaks are taken out before the readings are put in, so a name split over two tape
    // lines is still found. The lines are joined with nothing between them.
    m_host.Say(WithReadings(QString(text).replace(u'\n', QString()), m_doc.Stops()));
}

void RouteEditorWindow::FillDown() {
    QTableView* view = activeTable();
    auto* model = static_cast<RouteTableModel*>(view->model());
    std::vector<Cell> cells;
    // With rows 2 to 4 selected, row 2 is copied to 3 and 4; with row 3 alone, row 2 is copied to
    // it. Row 0 alone has no row above and is passed over.
    for (const QItemSelectionRange& range : view->selectionModel()->selection()) {
        // One row copies the row above it, as a spreadsheet does.
        const int from = range.height() == 1 ? range.top() - 1 : range.top();
        if (from < 0) {
            continue;
        }
        for (int c = range.left(); c <= range.right(); ++c) {
            const int field = model->FieldOf(c);
            // Source and target lie in the same column and so hold the same field, which is why
            // the value is copied without Parse, unlike in FillRight.
            const QVariant v = m_doc.Value(from, field);
            for (int r = from + 1; r <= range.bottom(); ++r) {
                cells.push_back({r, field, v});
            }
        }
    }
    PushCells(m_undo, m_doc, std::move(cells), QStringLiteral("下へ複写"));
}

void RouteEditorWindow::FillRight() {
    QTableView* view = activeTable();
    auto* model = static_cast<RouteTableModel*>(view->model());
    std::vector<Cell> cells;
    for (const QItemSelectionRange& range : view->selectionModel()->selection()) {
        // The same rule as in FillDown, sideways: one selected column takes the value to its left.
        // The first column of a table has none, as the other table does not count as its
        // neighbour.
        const int from = range.width() == 1 ? range.left() - 1 : range.left();
        if (from < 0) {
            continue;
        }
        for (int r = range.top(); r <= range.bottom(); ++r) {
            for (int c = from + 1; c <= range.right(); ++c) {
                // A value goes only where a value of its kind fits.
                QVariant v;
                QString why;
                // The value goes through its text form, because neighbouring columns may hold
                // different kinds. A cell that cannot take it is left as it was, and the rest are
                // still filled.
                if (RouteDocument::Parse(model->FieldOf(c),
                                         m_doc.Value(r, model->FieldOf(from)).toString(), v, why)) {
                    cells.push_back({r, model->FieldOf(c), v});
                }
            }
        }
    }
    PushCells(m_undo, m_doc, std::move(cells), QStringLiteral("右へ複写"));
}

void RouteEditorWindow::PasteText(const QString& text) {
    QTableView* view = activeTable();
    auto* model = static_cast<RouteTableModel*>(view->model());
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || text.isEmpty()) {
        return;
    }
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Spreadsheets end the last copied row with a line break. Left in, it would make an extra
    // empty row and paste over the cell below the block. One break is removed, so a further empty
    // row still counts.
    if (body.endsWith(u'\n')) {
        body.chop(1);
    }
    std::vector<QStringList> block;
    for (const QString& line : body.split(u'\n')) {
        block.push_back(line.split(u'\t'));
    }
    int top = current.row();
    int left = current.column();
    // Two lines of two values pasted at row 3, column 1 cover rows 3 to 4 and columns 1 to 2. The
    // width is that of the longest line.
    int bottom = top + int(block.size()) - 1;
    int right = left;
    for (const QStringList& line : block) {
        right = std::max(right, left + int(line.size()) - 1);
    }
    // One value fills the selection.
    const QItemSelection selection = view->selectionModel()->selection();
    const bool single = block.size() == 1 && block[0].size() == 1;
    // The selection's own corner is used here, not the current cell, which may be at any corner
    // depending on how the selection was dragged.
    if (single && !selection.isEmpty()) {
        top = selection.first().top();
        left = selection.first().left();
        bottom = selection.first().bottom();
        right = selection.first().right();
    }
    std::vector<Cell> cells;
    // What reaches past the last row or column is dropped; pasting adds no stops.
    for (int r = top; r <= bottom && r < model->rowCount(); ++r) {
        for (int c = left; c <= right && c < model->columnCount(); ++c) {
            const QStringList& line = block[single ? 0 : size_t(r - top)];
            const qsizetype k = single ? 0 : c - left;
            // A line shorter than the longest leaves the remaining cells of its row as they are,
            // rather than emptying them.
            if (k >= line.size()) {
                continue;
            }
            QVariant v;
            QString why;
            const int field = model->FieldOf(c);
            // One value that does not fit stops the whole paste. Nothing has been pushed by then,
            // so the document is unchanged; the message counts rows and columns from 1 for the row
            // and names the column by its heading.
            if (!RouteDocument::Parse(field, line[k], v, why)) {
                showStatus(QStringLiteral("貼り付けられません（%1 行目 %2 列目）: %3")
                               .arg(r + 1)
                               .arg(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                                    why));
                return;
            }
            cells.push_back({r, field, v});
        }
    }
    PushCells(m_undo, m_doc, std::move(cells), QStringLiteral("貼り付け"));
}

void RouteEditorWindow::ClearSelection() {
    QTableView* view = activeTable();
    auto* model = static_cast<RouteTableModel*>(view->model());
    std::vector<Cell> cells;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        QVariant v;
        QString why;
        const int field = model->FieldOf(index.column());
        // Each field decides what empty text means for it. One that does not accept empty text
        // keeps its value.
        if (RouteDocument::Parse(field, QString(), v, why)) {
            cells.push_back({index.row(), field, v});
        }
    }
    PushCells(m_undo, m_doc, std::move(cells), QStringLiteral("消去"));
}

void RouteEditorWindow::InsertStop(bool after) {
    const int row = selectedRow();
    // Without a current row the stop goes to the end. With row 4 current, the new stop becomes row
    // 4 when inserted before and row 5 when added after.
    const int at = row < 0 ? m_doc.RowCount() : row + (after ? 1 : 0);
    Stop stop;
    // Most stops issue a ticket of their own: the next number.
    if (at > 0) {
        // Taken from the stop just above the new one: after ticket 5 comes 6. The sum is made as
        // int and held at 32767, the most an int16_t can hold, so it cannot turn negative. A stop
        // put first keeps the default number.
        stop.Row.TicketNumber =
            int16_t(std::min(m_doc.Stops()[size_t(at - 1)].Row.TicketNumber + 1, 32767));
    }
    // Read before the insertion, which may move the current cell, and raised from -1 to 0 when
    // there is none. MoveStop does the same.
    const int column = std::max(activeTable()->currentIndex().column(), 0);
    if (!PushInsert(m_undo, m_doc, at, {stop})) {
        showStatus(QStringLiteral("停留所は %1 までです。").arg(MaxStops));
        return;
    }
    activeTable()->setCurrentIndex(activeTable()->model()->index(at, column));
}

void RouteEditorWindow::RemoveStops() {
    QTableView* view = activeTable();
    const QItemSelection selection = view->selectionModel()->selection();
    if (selection.isEmpty()) {
        return;
    }
    const int top = selection.first().top();
    PushRemove(m_undo, m_doc, top, selection.first().height());
    if (m_doc.RowCount() > 0) {
        // Selects the stop that moved up into the gap, or the last one if the end was removed:
        // taking rows 8 and 9 out of ten leaves eight, and row 7 is selected. An emptied route has
        // no row to select.
        view->setCurrentIndex(view->model()->index(std::min(top, m_doc.RowCount() - 1), 0));
    }
}

void RouteEditorWindow::MoveStop(int by) {
    const int row = selectedRow();
    const int to = row + by;
    // Moving the first stop up or the last one down does nothing and leaves no undo step.
    if (row < 0 || to < 0 || to >= m_doc.RowCount()) {
        return;
    }
    const int column = std::max(activeTable()->currentIndex().column(), 0);
    PushMove(m_undo, m_doc, row, to);
    // The current cell follows the stop, so pressing the key again moves the same stop further.
    activeTable()->setCurrentIndex(activeTable()->model()->index(to, column));
}

void RouteEditorWindow::WriteUsualTape() {
    if (m_doc.RowCount() == 0) {
        return;
    }
    // Works on the whole route, whatever is selected, and goes through the undo stack, so the
    // former tape texts can be brought back.
    PushReplace(m_undo, m_doc, RouteDocument::WithUsualTape(m_doc.Stops()),
                QStringLiteral("放送文を作成"));
}

void RouteEditorWindow::ImportCsv() {
    const QString path = dialogs::Dialogs().openFile(this, QStringLiteral("CSV (*.csv)"), QString(),
                                                     QStringLiteral("CSV読み込み"));
    if (path.isEmpty()) {
        return;
    }
    QByteArray bytes;
    // The size limit is passed to the read, so a file over MaxCsvBytes is not taken in and ends in
    // the same message as one that cannot be read.
    if (platform::ReadOrdinaryFile(path, routecsv::MaxCsvBytes, bytes) !=
        platform::ReadFailure::None) {
        platform::MsgBox(QStringLiteral("CSV ファイルを読み込めません。\r\n%1")
                             .arg(QDir::toNativeSeparators(path)),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         platform::AppTitle(), this);
        return;
    }
    std::vector<Stop> stops;
    QString error;
    // The present stops are passed in because the CSV has no readings, times or tape; those are
    // kept from the stop at the same place. The result goes to a local, so a bad file changes
    // nothing.
    if (!routeedit::ImportCsv(bytes, m_doc.Stops(), stops, error)) {
        platform::MsgBox(error, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         platform::AppTitle(), this);
        return;
    }
    // An import is an edit of the open route, not another route: it can be undone, m_opened stays,
    // and Save still writes to the number in the route field.
    PushReplace(m_undo, m_doc, std::move(stops), QStringLiteral("CSV読み込み"));
}

void RouteEditorWindow::ExportCsv() {
    // The suggested name comes from the route as opened or last saved, not from what is typed in
    // the field. A route without a number is offered as route.csv.
    const QString suggested = platform::WithTrailingSeparator(m_host.FareFolder()) +
                              (m_opened.Place.Route.isEmpty() ? QStringLiteral("route")
                                                              : m_opened.Place.Route) +
                              QStringLiteral(".csv");
    const QString path = AskExportPath(this, suggested);
    if (path.isEmpty()) {
        return;
    }
    QString problem;
    // Writes the stops as they stand in the tables. The undo stack is not marked clean, since an
    // export does not save the route's own files.
    if (!platform::WriteWholeFile(path, routeedit::ExportCsv(m_doc.Stops()), nullptr, &problem)) {
        platform::MsgBox(QStringLiteral("CSV ファイルを保存できません。%1\r\n%2")
                             .arg(problem, QDir::toNativeSeparators(path)),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         platform::AppTitle(), this);
        return;
    }
    showStatus(QStringLiteral("書き出しました: %1").arg(QDir::toNativeSeparators(path)));
}

void RouteEditorWindow::ApplySelectedFix() {
    const Issue* issue = m_issuesModel->IssueAt(m_checks->currentIndex().row());
    if (!issue || issue->Offered == Fix::None) {
        return;
    }
    m_host.ApplyFix(issue->Offered);
    // A fix changes a display option of the host and not the document, so no Edited signal is
    // relied on; the checks are run again here with the new shape.
    runChecks();
}

void RouteEditorWindow::GoToIssue(int row, int field) {
    // Notes on the opened files carry row -1 and have no cell to go to.
    if (row < 0) {
        return;
    }
    QTableView* view = IsColumnField(field) ? m_fares : m_stops;
    auto* model = static_cast<RouteTableModel*>(view->model());
    // A field that has no column in the chosen table leads to the first column of the row.
    const QModelIndex index = model->index(row, std::max(model->ColumnOf(field), 0));
    view->setCurrentIndex(index);
    view->scrollTo(index);
    view->setFocus();
    // Set here as well as in eventFilter, because a FocusIn event does not come if the table has
    // the focus already or the window is not active.
    m_lastTable = view;
}

void RouteEditorWindow::runChecks() {
    // Asked of the host each time, as the panel's shape can change between runs. The checks and
    // the fares table get the same value and so agree.
    const PanelShape shape = m_host.Shape();
    m_issues = CheckRoute(m_doc.Stops(), shape);
    m_faresModel->SetShape(shape);
    // The notes on the files as they were opened come after the checks.
    for (const QString& note : m_opened.Notes) {
        m_issues.push_back({-1, -1, note});
    }
    m_stopsModel->SetIssues(m_issues);
    m_faresModel->SetIssues(m_issues);
    m_issuesModel->SetIssues(m_issues);
    // The list was just replaced, so the offered fix may belong to an issue that is gone. The
    // button returns when a row is picked.
    m_fix->setVisible(false);
}

void RouteEditorWindow::updateTitle() {
    const QString route = m_opened.Place.Route;
    setWindowTitle((route.isEmpty() ? QStringLiteral("路線エディタ - 新しい系統")
                                    : QStringLiteral("路線エディタ - 系統 %1").arg(route)) +
                   QStringLiteral("[*]"));
    // Qt shows the [*] in the title as a mark while the window is modified and removes it
    // otherwise, so the title text must contain it.
    setWindowModified(!m_undo.isClean());
}

void RouteEditorWindow::showStatus(const QString& text) {
    m_status->setText(text);
}

// The event is passed on in any case; stopping it here would keep the table from handling its own
// focus.
bool RouteEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_stops || watched == m_fares) {
            m_lastTable = static_cast<QTableView*>(watched);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void RouteEditorWindow::closeEvent(QCloseEvent* e) {
    if (!m_undo.isClean()) {
        const platform::MsgResult answer = platform::MsgBox(
            QStringLiteral("路線の変更を保存しますか？"), platform::MsgButtons::YesNoCancel,
            platform::MsgIcon::Question, platform::AppTitle(), this);
        // Yes closes the window just when the save succeeds. A bad number, a refused overwrite or
        // a failed write makes Save return false, and the window stays open with the edits in it.
        if (answer == platform::MsgResult::Cancel || (answer == platform::MsgResult::Yes && !Save())) {
            e->ignore();
            return;
        }
        if (answer == platform::MsgResult::No) {
            // The route as saved is what the editor shows when it opens again.
            takeRoute(m_opened, m_route->text());
        }
    }
    e->accept();
}

} // namespace routeeditor
