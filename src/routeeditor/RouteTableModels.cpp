/*
 * Adapts one route document to two editable Qt tables and keeps a separate list of the checks.
 * Each table model maps its columns to document fields, reads values straight from the document
 * and keeps no copy of them. An edit is parsed, then pushed on the undo stack; the document's
 * change signals, not the edit itself, make the views repaint. Check results are handed in through
 * SetIssues and held by cell until the next call. The fare model adds two things of its own: the
 * digit problem, worked out on demand, and the shading, which depends on the rows that issue each
 * ticket number.
 */
#include "routeeditor/RouteTableModels.h"

#include "routeedit/EditCommands.h"

#include <QBrush>
#include <QColor>
#include <QUndoStack>
#include <numeric>

using namespace routeedit;

namespace routeeditor {
namespace {

// One number for each cell, unique as long as field stays within 0 to FieldCount - 1. The row is
// widened before the multiplication, so the product is worked out in 64 bits.
qint64 Key(int row, int field) {
    return qint64(row) * FieldCount + field;
}

std::vector<int> ColumnFields() {
    std::vector<int> fields(FareColumnCount);
    std::iota(fields.begin(), fields.end(), int(FirstColumnField));
    return fields;
}

const QColor ProblemColour(255, 214, 204);
const QColor OutsideColour(232, 232, 232);

} // namespace

// Builds the inverse of m_fields, so that a field finds its column without a search. The loop
// reads m_fields because the parameter has already been moved from. The two reset signals of the
// document must come as a pair, since beginResetModel needs its endResetModel.
RouteTableModel::RouteTableModel(RouteDocument& doc, QUndoStack& stack, std::vector<int> fields,
                                 QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_stack(stack), m_fields(std::move(fields)) {
    for (size_t c = 0; c < m_fields.size(); ++c) {
        m_fieldColumns.insert(m_fields[c], int(c));
    }
    connect(&doc, &RouteDocument::CellsChanged, this, &RouteTableModel::onCellsChanged);
    connect(&doc, &RouteDocument::AboutToReset, this, [this] { beginResetModel(); });
    connect(&doc, &RouteDocument::Reset, this, [this] { endResetModel(); });
}

// A cell has no children, so a valid parent has no rows; columnCount follows the same rule.
int RouteTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_doc.RowCount();
}

int RouteTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

int RouteTableModel::ColumnOf(int field) const {
    return m_fieldColumns.value(field, -1);
}

QVariant RouteTableModel::cellBackground(int, int) const {
    return {};
}

QString RouteTableModel::cellProblem(int row, int field) const {
    return m_issues.value(Key(row, field));
}

// Both the tool tip and the colour ask the virtual cellProblem, so a subclass that adds a problem
// there gets both.
QVariant RouteTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int row = index.row();
    const int field = FieldOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (field == TapeField) {
            // One line of the table; the editor shows them all.
            return m_doc.Value(row, field).toString().replace(u'\n', QStringLiteral(" ／ "));
        }
        return m_doc.Value(row, field);
    case Qt::EditRole:
        // Typed as text, so that a fare may be given as a spreadsheet shows it.
        return m_doc.Value(row, field).toString();
    case Qt::ToolTipRole:
        return cellProblem(row, field);
    case Qt::BackgroundRole:
        // A problem outranks the subclass's own shading: a faulty cell outside the fare triangle
        // still shows the problem colour.
        if (!cellProblem(row, field).isEmpty()) {
            return QBrush(ProblemColour);
        }
        return cellBackground(row, field);
    case Qt::TextAlignmentRole:
        if (field == TicketField || IsColumnField(field)) {
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    default:
        return {};
    }
}

bool RouteTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    const int field = FieldOf(index.column());
    QVariant parsed;
    QString why;
    if (!RouteDocument::Parse(field, value.toString(), parsed, why)) {
        emit Refused(why);
        return false;
    }
    // An unchanged value counts as accepted but leaves no step on the undo stack.
    if (parsed == m_doc.Value(index.row(), field)) {
        return true;
    }
    // No dataChanged is emitted here; it follows from onCellsChanged when the document reports the
    // change.
    PushCells(m_stack, m_doc, {{index.row(), field, parsed}}, QStringLiteral("セルの編集"));
    return true;
}

Qt::ItemFlags RouteTableModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant RouteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        return section + 1;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void RouteTableModel::SetIssues(const std::vector<Issue>& issues) {
    m_issues.clear();
    m_issues.reserve(qsizetype(issues.size()));
    for (const Issue& i : issues) {
        // Only an issue that names a single cell of this table is kept. One without a row or
        // field, with a list in Fields, or with a field of the other table is passed over here.
        if (i.Row >= 0 && i.Field >= 0 && i.Fields.empty() &&
            m_fieldColumns.value(i.Field, -1) >= 0) {
            // Several issues on one cell are joined, one message a line, in the order given.
            QString& text = m_issues[Key(i.Row, i.Field)];
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + i.Message;
        }
    }
    // The view repaints what it shows; nothing else asks for every cell.
    if (rowCount() > 0) {
        // Without rows the last index would have row -1 and be invalid, hence the test above.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ToolTipRole});
    }
}

// Turns a range of fields into the span from the first to the last matching column. Columns
// between them are repainted too, even if their own field did not change. When no field belongs to
// this table, left stays -1 and nothing is emitted.
void RouteTableModel::onCellsChanged(int first, int last, int firstField, int lastField) {
    int left = -1;
    int right = -1;
    for (size_t c = 0; c < m_fields.size(); ++c) {
        if (m_fields[c] >= firstField && m_fields[c] <= lastField) {
            left = left < 0 ? int(c) : left;
            right = int(c);
        }
    }
    if (left >= 0) {
        emit dataChanged(index(first, left), index(last, right));
    }
}

StopsModel::StopsModel(RouteDocument& doc, QUndoStack& stack, QObject* parent)
    : RouteTableModel(doc, stack,
                      {NameField, TicketField, ReadingField, ArrivalField, DepartureField,
                       TapeField},
                      parent) {}

QVariant StopsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // The captions must keep the order of the fields given to the constructor.
        static const QString captions[] = {
            QStringLiteral("停留所名"), QStringLiteral("整理券番号"), QStringLiteral("よみ"),
            QStringLiteral("着"),       QStringLiteral("発"),         QStringLiteral("放送"),
        };
        return section >= 0 && section < 6 ? captions[section] : QVariant();
    }
    return RouteTableModel::headerData(section, orientation, role);
}

FaresModel::FaresModel(RouteDocument& doc, QUndoStack& stack, QObject* parent)
    : RouteTableModel(doc, stack, ColumnFields(), parent) {
    connect(&doc, &RouteDocument::Edited, this, &FaresModel::findIssuers);
    // Each row is headed by its stop's name.
    connect(&doc, &RouteDocument::CellsChanged, this,
            [this](int first, int last, int firstField, int) {
                if (firstField == NameField) {
                    emit headerDataChanged(Qt::Vertical, first, last);
                }
            });
    // Fills m_issuedAt before the first paint, as cellBackground indexes it unchecked.
    findIssuers();
}

// Starts every ticket at the row count, meaning never issued, then walks upwards so that the
// topmost issuer is written last and wins. Tickets 1, 1, 2 on three stops give row 0 for ticket 1,
// row 2 for ticket 2 and 3 for all others. Element 0 stays unused.
void FaresModel::findIssuers() {
    const auto& stops = m_doc.Stops();
    m_issuedAt.assign(FareColumnCount + 1, int(stops.size()));
    for (int r = int(stops.size()) - 1; r >= 0; --r) {
        const int t = stops[size_t(r)].Row.TicketNumber;
        if (t >= 1 && t <= FareColumnCount) {
            m_issuedAt[size_t(t)] = r;
        }
    }
}

// The digit problem is computed at each call from the current value and m_shape, so it needs no
// entry in the issues. When either text is empty, joining them yields just the other, without a
// stray line break.
QString FaresModel::cellProblem(int row, int field) const {
    const QString digits =
        FareDigitsProblem(m_doc.Value(row, field).toInt(), m_shape);
    const QString others = RouteTableModel::cellProblem(row, field);
    return digits.isEmpty() || others.isEmpty() ? digits + others : digits + u'\n' + others;
}

QVariant FaresModel::cellBackground(int row, int field) const {
    // Fares lie below the stop that issues the ticket.
    const int column = FieldColumn(field);
    // The issuing row itself is shaded too. A ticket that is never issued holds the row count, so
    // its whole column is shaded.
    if (row <= m_issuedAt[size_t(column)]) {
        return QBrush(OutsideColour);
    }
    return {};
}

QVariant FaresModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole) {
            return section + 1;
        }
        if (role == Qt::ToolTipRole) {
            // Sections count from 0: section 23 is captioned as ticket 24, section 24 as data
            // column 25.
            return section < 24 ? QStringLiteral("整理券 %1 の運賃").arg(section + 1)
                                : QStringLiteral("データ列 %1").arg(section + 1);
        }
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QStringLiteral("%1 %2").arg(section + 1).arg(m_doc.Value(section, NameField).toString());
    }
    return RouteTableModel::headerData(section, orientation, role);
}

int IssuesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_issues.size());
}

// An invalid index has row -1, for which IssueAt gives null.
QVariant IssuesModel::data(const QModelIndex& index, int role) const {
    const Issue* issue = IssueAt(index.row());
    if (!issue) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return issue->Message;
    }
    if (role == Qt::ToolTipRole && issue->Offered != Fix::None) {
        return FixCaption(issue->Offered);
    }
    return {};
}

// The reset makes views drop their selection and invalidates pointers obtained from IssueAt.
void IssuesModel::SetIssues(const std::vector<Issue>& issues) {
    beginResetModel();
    m_issues = issues;
    endResetModel();
}

const Issue* IssuesModel::IssueAt(int row) const {
    return row >= 0 && row < int(m_issues.size()) ? &m_issues[size_t(row)] : nullptr;
}

} // namespace routeeditor
