#pragma once
// The rows of the main window's employee grid: selection mark, name,
// admission and record code; the first and last columns are hidden.
#include <QAbstractTableModel>
#include <vector>

#include "register/order.h"

namespace qev::ui {

// The placeholder row alone: the rows list nobody.
bool listsNobody(const GridRows& rows);

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Replaces the row list (never empty: an empty list becomes the
    // placeholder row).
    void setRows(GridRows rows);
    const GridRows& rows() const { return rows_; }
    // 1-based, like the grid's row numbers.
    const GridRow& row(int number) const { return rows_.at(std::size_t(number - 1)); }
    // Removes one row (1-based); the last one gives way to the placeholder.
    void removeRow(int number);
    // Changes one row's cells in place and repaints it.
    void updateRow(int number, const GridRow& row);

private:
    GridRows rows_{GridRow{}};
};

} // namespace qev::ui
