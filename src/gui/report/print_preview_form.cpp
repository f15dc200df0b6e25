/*
 * Builds the preview dialog, keeps its controls in step with the printer and the owned report, and
 * runs printing. Printer and set-up changes go through UsePrinter and reset the margins to the new
 * printer's limits. Range and page changes go through UpdateNavigation, which applies Navigate's
 * result to the widgets. Margin, colour and header edits only repaint. A function-local static
 * keeps the chosen printer name and paper across dialogs. Print asks for a PDF file when needed,
 * then hands the range to PrintPages with a progress callback that can abort between pages.
 */
#include "gui/report/print_preview_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStyle>
#include <QVBoxLayout>

#include "client/translation.h"
#include "gui/report/report_print.h"

namespace qv {

namespace {

// The printer chosen in this run of the program; an empty name is the PDF printer.
struct TPrinterChoice {
  // False until the user picks from the printer list; until then FillPrinters starts from the
  // system's default printer.
  bool Made = false;
  QString Name;
  // Set only after an accepted page set-up; UsePrinter then applies it to every printer chosen
  // later.
  std::optional<QPageSize> Paper;
};

// A single shared choice for every preview in the run, created on first use.
TPrinterChoice& CurrentChoice() {
  static TPrinterChoice choice;
  return choice;
}

// The page shown, painted by the window.
class TPagePreview : public QWidget {
 public:
  using TPaint = std::function<void(QPainter& painter, const QRect& rect)>;
  // All drawing is left to the callback, after the widget is filled white; the minimum size keeps
  // some page visible in a tight dialog.
  TPagePreview(TPaint paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
    setMinimumSize(200, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paint_(painter, rect());
  }

 private:
  TPaint paint_;
};

// `icon`: the desktop theme's name; `fallback`: the style's picture where the theme has none.
QToolButton* NavigationButton(const char* icon, QStyle::StandardPixmap fallback, const char* hint,
                              QWidget* parent) {
  auto* button = new QToolButton(parent);
  // The style's standard icon is used when the desktop theme has no icon of that name.
  button->setIcon(QIcon::fromTheme(QLatin1String(icon), parent->style()->standardIcon(fallback)));
  // The hint is translated here, so callers pass the untranslated text marked with
  // TranslatableText.
  button->setToolTip(Translate(hint));
  button->setAccessibleName(Translate(hint));
  return button;
}

QDoubleSpinBox* MarginField(const char* name, QWidget* parent) {
  auto* field = new QDoubleSpinBox(parent);
  // Only the precision is set here; ResetMargins sets each field's range and value.
  field->setDecimals(2);
  field->setAccessibleName(Translate(name));
  return field;
}

}  // namespace

TPrintPreviewForm::TPrintPreviewForm(TReport report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
  setWindowTitle(Translate("Print Preview"));
  setMinimumSize(kMinWidth, kMinHeight);
  // The preview paints through PaintPreview on each update, so any change only needs update().
  pbPreview_ = new TPagePreview(
      [this](QPainter& painter, const QRect& rect) { PaintPreview(painter, rect); }, this);
  pbPreview_->setAccessibleName(Translate("Page preview"));

  auto* row = new QHBoxLayout(this);
  row->addWidget(pbPreview_, 1);
  row->addWidget(BuildControls());

  // FillPrinters sets up the printer before the orientation is applied and before ResetMargins
  // reads its metrics; current_ is still -1, so UpdateNavigation sees no page shown.
  FillPrinters();
  UpdateNavigation();
  // Every dialog starts in landscape, whatever the printer had; ShowOrientation then checks the
  // matching radio button.
  printer_.setPageOrientation(QPageLayout::Landscape);
  ShowOrientation();
  ResetMargins();
}

QWidget* TPrintPreviewForm::BuildControls() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  auto* printerBox = new QGroupBox(Translate("P&rinter"), panel);
  cbPrinters_ = new QComboBox(printerBox);
  cbPrinters_->setAccessibleName(Translate("Printer"));
  cbPrinters_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbPrinters_->setMinimumContentsLength(14);
  btnSetup_ = new QPushButton(Translate("&Setup"), printerBox);
  auto* printerRow = new QHBoxLayout(printerBox);
  printerRow->addWidget(cbPrinters_, 1);
  printerRow->addWidget(btnSetup_);
  column->addWidget(printerBox);

  auto* rangeBox = new QGroupBox(Translate("Print Range"), panel);
  rbAll_ = new QRadioButton(Translate("&All"), rangeBox);
  rbCurrent_ = new QRadioButton(Translate("&Current Page"), rangeBox);
  rbPages_ = new QRadioButton(Translate("Pa&ges"), rangeBox);
  // All is checked first, so the range starts as the whole report.
  rbAll_->setChecked(true);
  edFrom_ = new QSpinBox(rangeBox);
  edTo_ = new QSpinBox(rangeBox);
  edFrom_->setAccessibleName(Translate("from"));
  edTo_->setAccessibleName(Translate("to"));
  auto* fromLabel = new QLabel(Translate("&from"), rangeBox);
  auto* toLabel = new QLabel(Translate("&to"), rangeBox);
  fromLabel->setBuddy(edFrom_);
  toLabel->setBuddy(edTo_);
  auto* range = new QGridLayout(rangeBox);
  range->addWidget(rbAll_, 0, 0);
  range->addWidget(rbCurrent_, 0, 1, 1, 4);
  range->addWidget(rbPages_, 1, 0);
  range->addWidget(fromLabel, 1, 1);
  range->addWidget(edFrom_, 1, 2);
  range->addWidget(toLabel, 1, 3);
  range->addWidget(edTo_, 1, 4);
  column->addWidget(rangeBox);

  auto* goBox = new QGroupBox(Translate("Go To"), panel);
  btnFirst_ = NavigationButton("go-first", QStyle::SP_MediaSkipBackward,
                               TranslatableText("First Page"), goBox);
  btnPrev_ = NavigationButton("go-previous", QStyle::SP_MediaSeekBackward,
                              TranslatableText("Previous Page"), goBox);
  btnNext_ = NavigationButton("go-next", QStyle::SP_MediaSeekForward, TranslatableText("Next Page"),
                              goBox);
  btnLast_ = NavigationButton("go-last", QStyle::SP_MediaSkipForward, TranslatableText("Last Page"),
                              goBox);
  edPage_ = new QSpinBox(goBox);
  edPage_->setAccessibleName(Translate("Page"));
  auto* pageLabel = new QLabel(Translate("Pag&e"), goBox);
  pageLabel->setBuddy(edPage_);
  lbPages_ = new QLabel(goBox);
  auto* go = new QHBoxLayout(goBox);
  go->addWidget(btnFirst_);
  go->addWidget(btnPrev_);
  go->addStretch(1);
  go->addWidget(pageLabel);
  go->addWidget(edPage_);
  go->addWidget(lbPages_);
  go->addStretch(1);
  go->addWidget(btnNext_);
  go->addWidget(btnLast_);
  column->addWidget(goBox);

  auto* orientationBox = new QGroupBox(Translate("Orientation"), panel);
  rbPortrait_ = new QRadioButton(Translate("Portra&it"), orientationBox);
  rbLandscape_ = new QRadioButton(Translate("&Landscape"), orientationBox);
  auto* orientation = new QVBoxLayout(orientationBox);
  orientation->addWidget(rbPortrait_);
  orientation->addWidget(rbLandscape_);
  auto* outputBox = new QGroupBox(Translate("Output"), panel);
  cbMonochrome_ = new QCheckBox(Translate("&Monochrome"), outputBox);
  auto* output = new QVBoxLayout(outputBox);
  output->addWidget(cbMonochrome_);
  output->addStretch(1);
  auto* pair = new QHBoxLayout;
  pair->addWidget(orientationBox, 1);
  pair->addWidget(outputBox, 1);
  column->addLayout(pair);

  auto* marginBox = new QGroupBox(Translate("Margi&ns (millimeters)"), panel);
  edLeft_ = MarginField(TranslatableText("Left"), marginBox);
  edRight_ = MarginField(TranslatableText("Right"), marginBox);
  edTop_ = MarginField(TranslatableText("Top"), marginBox);
  edBottom_ = MarginField(TranslatableText("Bottom"), marginBox);
  button3_ = new QPushButton(Translate("Minimal"), marginBox);
  cbPreviewMargins_ = new QCheckBox(Translate("Sho&w in Preview"), marginBox);
  cbPreviewMargins_->setChecked(true);
  auto* margins = new QGridLayout(marginBox);
  // Labels and fields fill a 2 by 2 grid: i/2 is the row and (i%2)*2 the label's column, so Left
  // and Right share row 0, Top and Bottom row 1, with each field just right of its label.
  const std::array<std::pair<const char*, QDoubleSpinBox*>, 4> fields{
      {{TranslatableText("Left"), edLeft_},
       {TranslatableText("Right"), edRight_},
       {TranslatableText("Top"), edTop_},
       {TranslatableText("Bottom"), edBottom_}}};
  for (size_t i = 0; i < fields.size(); ++i) {
    auto* label = new QLabel(Translate(fields[i].first), marginBox);
    label->setBuddy(fields[i].second);
    margins->addWidget(label, int(i / 2), int(i % 2) * 2);
    margins->addWidget(fields[i].second, int(i / 2), int(i % 2) * 2 + 1);
  }
  margins->addWidget(button3_, 2, 0, 1, 2);
  margins->addWidget(cbPreviewMargins_, 2, 2, 1, 2);
  column->addWidget(marginBox);

  auto* headerBox = new QGroupBox(Translate("&Header"), panel);
  edHeader_ = new QPlainTextEdit(headerBox);
  edHeader_->setAccessibleName(Translate("Header"));
  // Tab moves the focus on instead of typing a tab into the header.
  edHeader_->setTabChangesFocus(true);
  edHeader_->setMinimumHeight(60);
  button4_ = new QPushButton(Translate("&Default"), headerBox);
  auto* header = new QVBoxLayout(headerBox);
  header->addWidget(edHeader_, 1);
  header->addWidget(button4_, 0, Qt::AlignRight);
  column->addWidget(headerBox, 1);

  button1_ = new QPushButton(Translate("&Print"), panel);
  button2_ = new QPushButton(Translate("Cancel"), panel);
  button1_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(button1_);
  buttons->addWidget(button2_);
  column->addLayout(buttons);

  // activated fires only on a user's choice, not on setCurrentIndex in FillPrinters or Setup, so
  // only a user's pick is recorded as the choice.
  connect(cbPrinters_, &QComboBox::activated, this, &TPrintPreviewForm::ChoosePrinter);
  connect(btnSetup_, &QPushButton::clicked, this, &TPrintPreviewForm::Setup);
  for (QRadioButton* choice : {rbAll_, rbCurrent_, rbPages_}) {
    connect(choice, &QRadioButton::clicked, this, &TPrintPreviewForm::UpdateNavigation);
  }
  connect(btnFirst_, &QToolButton::clicked, this, [this] { ShowPage(0); });
  // ShowPage ignores indexes outside the report, so previous on the first page and next on the
  // last do nothing.
  connect(btnPrev_, &QToolButton::clicked, this, [this] { ShowPage(current_ - 1); });
  connect(btnNext_, &QToolButton::clicked, this, [this] { ShowPage(current_ + 1); });
  connect(btnLast_, &QToolButton::clicked, this, [this] { ShowPage(int(report_.size()) - 1); });
  // The page field is one-based; UpdateNavigation blocks its signals while setting it, so showing
  // a page does not loop back into ShowPage.
  connect(edPage_, &QSpinBox::valueChanged, this, [this](int page) { ShowPage(page - 1); });
  for (QRadioButton* choice : {rbPortrait_, rbLandscape_}) {
    connect(choice, &QRadioButton::clicked, this, &TPrintPreviewForm::SetOrientation);
  }
  const auto repaint = [this] { pbPreview_->update(); };
  connect(cbMonochrome_, &QCheckBox::toggled, this, repaint);
  connect(cbPreviewMargins_, &QCheckBox::toggled, this, repaint);
  for (QDoubleSpinBox* field : {edLeft_, edRight_, edTop_, edBottom_}) {
    connect(field, &QDoubleSpinBox::valueChanged, this, repaint);
  }
  connect(button3_, &QPushButton::clicked, this, &TPrintPreviewForm::ResetMargins);
  connect(edHeader_, &QPlainTextEdit::textChanged, this, &TPrintPreviewForm::HeaderEdited);
  connect(button4_, &QPushButton::clicked, this, [this] {
    // With no page shown the button does nothing; otherwise the new text fires textChanged, and
    // HeaderEdited stores it in the page.
    if (current_ >= 0) edHeader_->setPlainText(report_[size_t(current_)].DefaultHeader);
  });
  connect(button1_, &QPushButton::clicked, this, &TPrintPreviewForm::Print);
  connect(button2_, &QPushButton::clicked, this, &QDialog::reject);
  return panel;
}

void TPrintPreviewForm::FillPrinters() {
  // The PDF entry goes last with empty data, the same empty name the stored choice uses for PDF
  // output.
  const QStringList names = QPrinterInfo::availablePrinterNames();
  for (const QString& name : names) cbPrinters_->addItem(name, name);
  cbPrinters_->addItem(Translate("Print to PDF file"), QString());
  TPrinterChoice& choice = CurrentChoice();
  QString current = choice.Made ? choice.Name : QPrinterInfo::defaultPrinterName();
  // A remembered or default printer that is not installed, or an empty default name, falls back to
  // the PDF entry.
  if (!names.contains(current)) current.clear();
  const int index = cbPrinters_->findData(current);
  cbPrinters_->setCurrentIndex(index);
  UsePrinter(current);
}

void TPrintPreviewForm::UsePrinter(const QString& name) {
  if (name.isEmpty()) {
    UsePdfOutput(printer_);
  } else {
    UseSystemPrinter(printer_, name);
  }
  // A paper picked in page set-up is carried over to whichever printer is now in use.
  if (const std::optional<QPageSize>& paper = CurrentChoice().Paper) printer_.setPageSize(*paper);
}

bool TPrintPreviewForm::PdfChosen() const { return printer_.outputFormat() == QPrinter::PdfFormat; }

void TPrintPreviewForm::ChoosePrinter(int index) {
  const QString name = cbPrinters_->itemData(index).toString();
  TPrinterChoice& choice = CurrentChoice();
  choice.Made = true;
  choice.Name = name;
  UsePrinter(name);
  // Applies the checked orientation to the new printer, then resets the margins to its limits and
  // repaints.
  SetOrientation();
}

void TPrintPreviewForm::Setup() {
  QPageSetupDialog dialog(&printer_, this);
  // On cancel, neither the stored paper nor the controls are touched.
  if (dialog.exec() != QDialog::Accepted) return;
  CurrentChoice().Paper = printer_.pageLayout().pageSize();
  // The set-up may have changed the printer or the output format, so the list is pointed at the
  // one now in use; a name not in the list leaves the selection as it was.
  const int index = cbPrinters_->findData(PdfChosen() ? QString() : printer_.printerName());
  if (index >= 0) cbPrinters_->setCurrentIndex(index);
  ShowOrientation();
  pbPreview_->update();
  // The new paper or orientation changes the printable area, so the margins go back to their new
  // minimums.
  ResetMargins();
}

void TPrintPreviewForm::SetOrientation() {
  printer_.setPageOrientation(rbPortrait_->isChecked() ? QPageLayout::Portrait
                                                       : QPageLayout::Landscape);
  ResetMargins();
  pbPreview_->update();
}

void TPrintPreviewForm::ShowOrientation() {
  const bool portrait = printer_.pageLayout().orientation() == QPageLayout::Portrait;
  (portrait ? rbPortrait_ : rbLandscape_)->setChecked(true);
}

void TPrintPreviewForm::ResetMargins() {
  // Each field gets the limits of its own side and starts at the minimum, the unprintable margin;
  // the Minimal button runs this too, so typed margins are discarded.
  const TMarginLimits limits = MarginLimits(MetricsOf(printer_));
  const std::array<std::pair<QDoubleSpinBox*, std::pair<double, double>>, 4> fields{{
      {edLeft_, {limits.Minimum.left(), limits.Maximum.left()}},
      {edTop_, {limits.Minimum.top(), limits.Maximum.top()}},
      {edRight_, {limits.Minimum.right(), limits.Maximum.right()}},
      {edBottom_, {limits.Minimum.bottom(), limits.Maximum.bottom()}},
  }};
  for (const auto& [field, range] : fields) {
    field->setRange(range.first, range.second);
    field->setValue(range.first);
  }
}

// QMarginsF takes left, top, right, bottom, the same order as MarginFields.
QMarginsF TPrintPreviewForm::Margins() const {
  return QMarginsF(edLeft_->value(), edTop_->value(), edRight_->value(), edBottom_->value());
}

std::pair<int, int> TPrintPreviewForm::Range() const { return {edFrom_->value(), edTo_->value()}; }

void TPrintPreviewForm::UpdateNavigation() {
  // Pages takes precedence over Current, and All is the fallback when neither is checked.
  const TRangeChoice choice = rbPages_->isChecked()     ? TRangeChoice::Pages
                              : rbCurrent_->isChecked() ? TRangeChoice::Current
                                                        : TRangeChoice::All;
  const TNavigation n =
      Navigate(int(report_.size()), current_, choice, edFrom_->value(), edTo_->value());
  rbAll_->setEnabled(n.AllEnabled);
  rbPages_->setEnabled(n.PagesEnabled);
  edFrom_->setEnabled(n.RangeEnabled);
  edTo_->setEnabled(n.RangeEnabled);
  edPage_->setEnabled(n.PageEnabled);
  lbPages_->setText(n.PagesText);
  btnFirst_->setEnabled(n.FirstEnabled);
  btnPrev_->setEnabled(n.FirstEnabled);
  btnNext_->setEnabled(n.LastEnabled);
  btnLast_->setEnabled(n.LastEnabled);
  // With no pages, the spin boxes keep their old ranges and values; only the enabled states and
  // the count text change.
  if (n.Count < 1) return;
  // Signals are blocked while the ranges change, because narrowing a range can move a value, and
  // the page field's valueChanged would show another page.
  for (QSpinBox* field : {edFrom_, edTo_, edPage_}) {
    const QSignalBlocker blocker(field);
    field->setRange(1, n.Count);
  }
  edFrom_->setValue(n.From);
  edTo_->setValue(n.To);
  // Under All and Current the fields show the computed range but cannot be typed into.
  edFrom_->setReadOnly(!n.RangeEditable);
  edTo_->setReadOnly(!n.RangeEditable);
  const QSignalBlocker blocker(edPage_);
  // With no page shown this sets 0, which the range 1..Count clamps to 1.
  edPage_->setValue(current_ + 1);
}

void TPrintPreviewForm::ShowPage(int index) {
  // Out-of-range indexes, such as -1 from previous on page 0, are ignored, as is the page already
  // shown.
  if (index == current_ || index < 0 || index >= int(report_.size())) return;
  current_ = index;
  // The flag tells HeaderEdited that this text change fills the field, so the page's header is not
  // written back.
  showingPage_ = true;
  edHeader_->setPlainText(report_[size_t(index)].Header);
  showingPage_ = false;
  pbPreview_->setAccessibleDescription(report_[size_t(index)].Header);
  UpdateNavigation();
  pbPreview_->update();
}

void TPrintPreviewForm::HeaderEdited() {
  // Edits go straight into the owned report, so painting and printing use the edited header.
  if (showingPage_ || current_ < 0) return;
  report_[size_t(current_)].Header = edHeader_->toPlainText();
  pbPreview_->setAccessibleDescription(report_[size_t(current_)].Header);
  pbPreview_->update();
}

void TPrintPreviewForm::PaintPreview(QPainter& painter, const QRect& rect) {
  if (current_ < 0) return;
  // The preview draws the whole paper, not just the printable area, in the preview look, with
  // margin lines only when the check box is on.
  const TPrinterMetrics metrics = MetricsOf(printer_);
  DrawPage(painter, report_[size_t(current_)], Margins(), cbMonochrome_->isChecked(),
           cbPreviewMargins_->isChecked(), true, metrics.Resolution,
           QRect(QPoint(0, 0), metrics.Paper), rect);
}

QString TPrintPreviewForm::AskPdfFile() {
  QString file = QFileDialog::getSaveFileName(this, Translate("Save report as PDF"),
                                              QDir::home().filePath(QStringLiteral("report.pdf")),
                                              Translate("PDF files (*.pdf)"));
  // An extension is added only when none is present in any letter case, so report.PDF stays as
  // typed.
  if (!file.isEmpty() && !file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    file += QStringLiteral(".pdf");
  }
  return file;
}

void TPrintPreviewForm::Print() {
  if (current_ < 0) return;
  // Recomputes the range fields from the current choice and page count before Range reads them.
  UpdateNavigation();
  if (PdfChosen()) {
    // A set ChoosePdfFile replaces the file dialog; an empty name cancels the print.
    const QString file = ChoosePdfFile ? ChoosePdfFile() : AskPdfFile();
    if (file.isEmpty()) return;
    printer_.setOutputFileName(file);
  }
  const auto [from, to] = Range();
  aborted_ = false;
  // The progress maximum is the page count of the range: from 2 to 4 gives 3.
  QProgressDialog progress(Translate("Printing..."), Translate("Cancel"), 0, to - from + 1, this);
  // Window-modal with no delay, so it appears at once and blocks only this dialog.
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  // Cancel sets aborted_, which the callback returns negated, so printing stops after the page
  // being drawn.
  connect(&progress, &QProgressDialog::canceled, this, &TPrintPreviewForm::AbortPrinting);
  const TPrintResult printed =
      PrintPages(printer_, report_, from - 1, to - 1, cbMonochrome_->isChecked(), Margins(),
                 [this, &progress](int drawn) {
                   progress.setValue(drawn);
                   Q_EMIT PagePrinted(drawn);
                   QCoreApplication::processEvents();
                   return !aborted_;
                 });
  progress.reset();
  if (!printed.Ok()) {
    // Shown without waiting for it: the job is over, and the preview stays usable behind it.
    auto* box = new QMessageBox(QMessageBox::Warning, Translate("Print Preview"), printed.Reason,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return;
  }
  // PagePrinted is emitted once more with the final count only when every page of the range was
  // drawn.
  if (printed.Drawn == to - from + 1) Q_EMIT PagePrinted(printed.Drawn);
}

}  // namespace qv
