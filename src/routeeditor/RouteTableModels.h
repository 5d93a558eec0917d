#pragma once
// The route document as the editor's two tables show it: the stops with
// their own fields, and the fare table as a grid of alighting stops by
// ticket numbers. A cell with a problem is coloured and names it in its tool
// tip; an edit goes onto the undo stack.

#include "routeedit/RouteChecks.h"
#include "routeedit/RouteDocument.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QHash>
#include <vector>

class QUndoStack;

namespace routeeditor {

class RouteTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RouteTableModel(routeedit::RouteDocument& doc, QUndoStack& stack, std::vector<int> fields,
                    QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The document field of a column, and the column of a field (-1 for none here).
    int FieldOf(int column) const { return m_fields[size_t(column)]; }
    int ColumnOf(int field) const;
    // The problems to show in their cells.
    void SetIssues(const std::vector<routeedit::Issue>& issues);

signals:
    // A typed value was refused, and why.
    void Refused(const QString& why);

protected:
    virtual QVariant cellBackground(int row, int field) const;
    // What is wrong with the cell, or empty.
    virtual QString cellProblem(int row, int field) const;
    routeedit::RouteDocument& m_doc;

private:
    void onCellsChanged(int first, int last, int firstField, int lastField);

    QUndoStack& m_stack;
    std::vector<int> m_fields;
    QHash<int, int> m_fieldColumns;
    QHash<qint64, QString> m_issues;
};

// The stops: name, ticket number, reading, times and tape lines.
class StopsModel : public RouteTableModel {
    Q_OBJECT
public:
    StopsModel(routeedit::RouteDocument& doc, QUndoStack& stack, QObject* parent = nullptr);
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// The 150 data columns by stop; columns 1 to 24 are the fares under the
// ticket numbers. A cell of a ticket not yet issued at the stop lies outside
// the triangle of fares and is shaded.
class FaresModel : public RouteTableModel {
    Q_OBJECT
public:
    FaresModel(routeedit::RouteDocument& doc, QUndoStack& stack, QObject* parent = nullptr);
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // How the panel shows fares, for the cells whose fare it cannot show.
    void SetShape(const routeedit::PanelShape& shape) { m_shape = shape; }

protected:
    QVariant cellBackground(int row, int field) const override;
    // A fare too long for the digits is told by its cell alone: a long
    // route has thousands of them.
    QString cellProblem(int row, int field) const override;

private:
    void findIssuers();
    // The first row that issues each ticket number (element k), or the row count.
    std::vector<int> m_issuedAt;
    routeedit::PanelShape m_shape;
};

// The checks, one a line, for the list beside the tables.
class IssuesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void SetIssues(const std::vector<routeedit::Issue>& issues);
    const routeedit::Issue* IssueAt(int row) const;

private:
    std::vector<routeedit::Issue> m_issues;
};

} // namespace routeeditor
