/*
 * Holds the rows behind the employee grid as a Qt table model with four columns. The row list is
 * never empty: it starts with one placeholder row, setRows puts a placeholder in place of an empty
 * list, and removeRow sends the removal of the last row through setRows. The public row numbers
 * are 1-based like the grid's, and removeRow and updateRow subtract one to reach Qt's 0-based
 * rows.
 */
#include "ui/grid_model.h"

#include "register/cp1252.h"

namespace qev::ui {

// A one-row list counts as empty only when that row is the placeholder.
bool listsNobody(const GridRows& rows) { return rows.size() == 1 && rows.front().isPlaceholder(); }

// The table is flat: a valid parent index has no children.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // This guards against an index left over from a larger row list.
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const GridRow& r = rows_[std::size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        // The mark goes out as stored; the three text cells are converted with toQString.
        case 0: return r.mark;
        case 1: return toQString(r.name);
        case 2: return toQString(r.admission);
        case 3: return toQString(r.code);
        }
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == 2 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char* const headings[] = {" ", "Nome", "Admissao", "Email"};
        return section >= 0 && section < 4 ? QString::fromLatin1(headings[section]) : QVariant();
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

void GridModel::setRows(GridRows rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    // An empty list becomes one placeholder row, so the grid always has a current row to show.
    if (rows_.empty())
        rows_.push_back(GridRow{});
    endResetModel();
}

void GridModel::removeRow(int number)
{
    if (number < 1 || number > int(rows_.size()))
        return;
    // Removing the only row resets the model to the placeholder instead of leaving zero rows.
    if (rows_.size() == 1) {
        setRows({});
        return;
    }
    // For example, number 3 removes Qt row 2.
    beginRemoveRows({}, number - 1, number - 1);
    rows_.erase(rows_.begin() + (number - 1));
    endRemoveRows();
}

void GridModel::updateRow(int number, const GridRow& row)
{
    if (number < 1 || number > int(rows_.size()))
        return;
    rows_[std::size_t(number - 1)] = row;
    // The repaint covers all four columns of that one row.
    emit dataChanged(index(number - 1, 0), index(number - 1, 3));
}

} // namespace qev::ui
