// The site list's table: the rows of the main window's logic, "Group" and "Status" columns.
// Reads the rows as the logic reports them changed. UI thread only.
#pragma once

#include <QAbstractTableModel>

#include "client/main_core.h"

namespace qv {

class TSiteListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TSiteListModel(TMainCore& core, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The device object of a row; null outside the rows.
  TDev* DevAt(int row) const;

 private:
  TMainCore& core_;
};

}  // namespace qv
