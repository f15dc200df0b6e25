/*
 * Runs a fixed-size settings dialog whose tree nodes and stacked pages are matched through each
 * page's caption, stored in a dynamic property next to its integer tag. Choosing a node shows the
 * page whose caption yields the same node text. Showing a page, by shortcut or otherwise, selects
 * its node. The two slots stop after one round, because making current what is already current
 * emits nothing. The Default button passes the shown page's tag to the virtual
 * RestorePageDefaults.
 */
#include "gui/settings/custom_settings_form.h"

#include <QHeaderView>
#include <QShortcut>

#include "client/translation.h"

namespace qv {
namespace {

// Each page carries these two properties, and they are read back whenever nodes and pages are
// matched.
constexpr char kTagProperty[] = "qvPageTag";
constexpr char kCaptionProperty[] = "qvPageCaption";

// Node texts show no mnemonics, so each "&&" in a caption becomes one "&": "A && B" becomes "A &
// B". Captions keep their "&&" in the property, so they pass through here before being compared
// with node texts.
QString NodeText(const QString& caption) {
  QString text = caption;
  return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

}  // namespace

TCustomSettingsForm::TCustomSettingsForm(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kWidth, kHeight);

  // The tree fills the left 150 px from top to bottom. It is flat and cannot expand or edit items,
  // because it only lists the pages.
  tree_ = new QTreeWidget(this);
  tree_->setGeometry(0, 0, kTreeWidth, kHeight);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  tree_->setIndentation(19);
  tree_->setItemsExpandable(false);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setAccessibleName(Translate("Settings"));
  connect(tree_, &QTreeWidget::currentItemChanged, this, &TCustomSettingsForm::NodeChosen);

  // The pages start 6 px right of the tree, at x 156 and y 4, 454 x 362 px. This leaves the bottom
  // 44 px for the button row.
  const int left = kTreeWidth + 6;
  pages_ = new QStackedWidget(this);
  pages_->setGeometry(left, 4, kWidth - left - 6, kHeight - 44);
  connect(pages_, &QStackedWidget::currentChanged, this, &TCustomSettingsForm::PageShown);

  inactivity_ = new QLabel(this);
  // The label takes the row to the left of the buttons: from x 156 to 8 px before OK at x 357, so
  // 193 px wide.
  inactivity_->setGeometry(left, kHeight - 33, kWidth - 184 - 75 - left - 8, 25);

  // All three buttons sit at y 373, 8 px above the bottom edge: OK at x 357, Default at 440,
  // Cancel at 533, each 8 px after the previous one.
  const int top = kHeight - 8 - 25;
  ok_ = new QPushButton(Translate("OK"), this);
  ok_->setGeometry(kWidth - 184 - 75, top, 75, 25);
  ok_->setDefault(true);
  default_ = new QPushButton(Translate("Default"), this);
  default_->setGeometry(kWidth - 91 - 85, top, 85, 25);
  // Default and Cancel never become the default button on focus, so Enter keeps triggering OK.
  default_->setAutoDefault(false);
  cancel_ = new QPushButton(Translate("Cancel"), this);
  cancel_->setGeometry(kWidth - 8 - 75, top, 75, 25);
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Restores defaults only for the page now shown, through the subclass's override.
  connect(default_, &QPushButton::clicked, this, [this] { RestorePageDefaults(ActivePageTag()); });

  // The next and the previous page from anywhere in the dialog.
  auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
  // Wraps around. With 8 pages, Ctrl+PageDown on index 7 shows index 0, and Ctrl+PageUp on index 0
  // computes (0 + 8 - 1) % 8 = 7.
  connect(next, &QShortcut::activated, this,
          [this] { pages_->setCurrentIndex((pages_->currentIndex() + 1) % pages_->count()); });
  auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
  connect(previous, &QShortcut::activated, this, [this] {
    pages_->setCurrentIndex((pages_->currentIndex() + pages_->count() - 1) % pages_->count());
  });
}

// Stack index and tree order follow the order of AddPage calls. The first page's node becomes
// current, so tree and shown page agree from the start.
void TCustomSettingsForm::AddPage(int tag, const QString& caption, QWidget* page) {
  page->setProperty(kTagProperty, tag);
  page->setProperty(kCaptionProperty, caption);
  page->setAccessibleName(NodeText(caption));
  pages_->addWidget(page);
  auto* node = new QTreeWidgetItem(tree_, {NodeText(caption)});
  node->setData(0, Qt::UserRole, tag);
  if (pages_->count() == 1) {
    tree_->setCurrentItem(node);
    // Tab order runs tree, then the pages in order, then OK, Default, Cancel. Each new page is
    // linked after the one before it, and the buttons are then relinked after the new page.
    setTabOrder(tree_, page);
  } else {
    setTabOrder(pages_->widget(pages_->count() - 2), page);
  }
  setTabOrder(page, ok_);
  setTabOrder(ok_, default_);
  setTabOrder(default_, cancel_);
}

int TCustomSettingsForm::ActivePageTag() const {
  const QWidget* page = pages_->currentWidget();
  // Returns 0 when no page has been added yet.
  return page ? page->property(kTagProperty).toInt() : 0;
}

void TCustomSettingsForm::SelectPageByCaption(const QString& caption) {
  const QString wanted = NodeText(caption);
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree_->topLevelItem(i);
    // Matches top-level nodes ignoring letter case. Making a node current shows its page through
    // NodeChosen. With no match, the selection stays as it was.
    if (node->text(0).compare(wanted, Qt::CaseInsensitive) == 0) {
      tree_->setCurrentItem(node);
      return;
    }
  }
}

void TCustomSettingsForm::SelectPageByTag(int tag) {
  for (int i = 0; i < pages_->count(); ++i) {
    if (pages_->widget(i)->property(kTagProperty).toInt() == tag) {
      // The tag is turned into its page's caption, so a page whose node was removed cannot be
      // selected by tag either.
      SelectPageByCaption(pages_->widget(i)->property(kCaptionProperty).toString());
      return;
    }
  }
}

void TCustomSettingsForm::RemovePageByCaption(const QString& caption) {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    if (tree_->topLevelItem(i)->text(0).compare(caption, Qt::CaseInsensitive) == 0) {
      delete tree_->takeTopLevelItem(i);
      return;
    }
  }
}

void TCustomSettingsForm::NodeChosen() {
  const QTreeWidgetItem* node = tree_->currentItem();
  // With no current node, for example after it was deleted, nothing changes.
  if (!node) return;
  for (int i = 0; i < pages_->count(); ++i) {
    // The first page whose caption yields the node's text is shown.
    if (NodeText(pages_->widget(i)->property(kCaptionProperty).toString()) == node->text(0)) {
      pages_->setCurrentIndex(i);
      return;
    }
  }
}

void TCustomSettingsForm::PageShown(int index) {
  const QWidget* page = pages_->widget(index);
  if (!page) return;
  const QString text = NodeText(page->property(kCaptionProperty).toString());
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree_->topLevelItem(i);
    // Selecting a different node re-enters NodeChosen. That finds this same page already current,
    // so setting it again emits nothing and the round ends.
    if (node->text(0) == text && tree_->currentItem() != node) tree_->setCurrentItem(node);
  }
}

}  // namespace qv
