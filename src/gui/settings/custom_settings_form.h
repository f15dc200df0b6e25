// A settings dialog frame: a tree of page names on the left, the pages beside it (one shown at a
// time), and "OK", "Default" and "Cancel" at the bottom right; client area 616 x 406, fixed.
// Choosing a tree node shows its page and showing a page selects its node. Subclasses add their
// pages with AddPage and implement loading, storing and the page defaults. UI thread only.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "settings/config_data.h"

namespace qv {

class TCustomSettingsForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 616;
  static constexpr int kHeight = 406;
  static constexpr int kTreeWidth = 150;

  explicit TCustomSettingsForm(QWidget* parent = nullptr);

  virtual void LoadFromConfig(const TConfigData& config) { (void)config; }
  virtual void StoreToConfig(TConfigData& config) const { (void)config; }
  virtual void RestorePageDefaults(int tag) { (void)tag; }

  // Selects the node whose text equals `caption` without regard to letter case ("&&" read as
  // "&"), which shows its page.
  void SelectPageByCaption(const QString& caption);
  void SelectPageByTag(int tag);
  // Deletes the first node whose text equals `caption` (letter case ignored); its page stays but
  // can no longer be chosen.
  void RemovePageByCaption(const QString& caption);

  int ActivePageTag() const;
  QTreeWidget* Tree() const { return tree_; }
  QStackedWidget* Pages() const { return pages_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* DefaultButton() const { return default_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* InactivityLabel() const { return inactivity_; }

 protected:
  // Appends a page with its tag and its (already translated) caption, and its tree node.
  void AddPage(int tag, const QString& caption, QWidget* page);

 private:
  void NodeChosen();
  void PageShown(int index);

  QTreeWidget* tree_;
  QStackedWidget* pages_;
  QLabel* inactivity_;
  QPushButton* ok_;
  QPushButton* default_;
  QPushButton* cancel_;
};

}  // namespace qv
