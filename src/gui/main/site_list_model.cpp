/*
 * Presents the core's rows as a flat two-column table of name and status, read from the core on
 * every query rather than copied. A core reset rebuilds the whole view, and a row change repaints
 * only that row's status cell.
 */
#include "gui/main/site_list_model.h"

#include "client/translation.h"

namespace qv {

TSiteListModel::TSiteListModel(TMainCore& core, QObject* parent)
    : QAbstractTableModel(parent), core_(core) {
  connect(&core_, &TMainCore::RowsReset, this, [this] {
    beginResetModel();
    endResetModel();
  });
  // Only column 1 is signalled, so a changed name would not repaint until the next reset.
  connect(&core_, &TMainCore::RowChanged, this,
          [this](int row) { Q_EMIT dataChanged(index(row, 1), index(row, 1), {Qt::DisplayRole}); });
}

int TSiteListModel::rowCount(const QModelIndex& parent) const {
  // Child indices get zero rows and columns, so the table stays flat.
  return parent.isValid() ? 0 : int(core_.Rows().size());
}

int TSiteListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant TSiteListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // Tooltips return the same text as the cell.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const TSiteRow& row = core_.Rows()[size_t(index.row())];
  return index.column() == 0 ? row.Name : row.Status;
}

QVariant TSiteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? Translate("Group") : Translate("Status");
}

TDev* TSiteListModel::DevAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return core_.Rows()[size_t(row)].Dev;
}

}  // namespace qv
