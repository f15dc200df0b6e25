// The print preview of a report (TPrintPreviewForm): the page as it will print, the printer
// (the system's printers and "Print to PDF file"), its set-up and orientation, margins, print
// range, page navigation, monochrome output and each page's header, then Print or Cancel. The
// window owns the report's pages. The printer chosen stays the current one for the rest of the
// program's run. Modal; UI thread only; printing runs inside the Print button's handler, with
// an abort between pages.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <array>
#include <functional>

#include "gui/report/page_layout.h"
#include "gui/report/page_navigation.h"
#include "gui/report/report_page.h"

namespace qv {

class TPrintPreviewForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 692;
  static constexpr int kMinHeight = 512;

  // Shows no page until ShowPage.
  explicit TPrintPreviewForm(TReport report, QWidget* parent = nullptr);

  const TReport& Report() const { return report_; }
  // Shows page `index` (ignored when it is shown already or does not exist).
  void ShowPage(int index);
  int CurrentPage() const { return current_; }

  QPrinter& Printer() { return printer_; }
  bool PdfChosen() const;
  // The four margin fields, mm.
  QMarginsF Margins() const;
  // The print range chosen, one-based.
  std::pair<int, int> Range() const;

  // Asks where "Print to PDF file" writes (a file dialog unless replaced); empty: no printing.
  std::function<QString()> ChoosePdfFile;

  // The "Print" button: prints the range with the window's choices.
  void Print();
  // Stops the running print job after the page being drawn.
  void AbortPrinting() { aborted_ = true; }

  QComboBox* Printers() const { return cbPrinters_; }
  QPushButton* SetupButton() const { return btnSetup_; }
  QRadioButton* AllButton() const { return rbAll_; }
  QRadioButton* CurrentButton() const { return rbCurrent_; }
  QRadioButton* PagesButton() const { return rbPages_; }
  QSpinBox* FromField() const { return edFrom_; }
  QSpinBox* ToField() const { return edTo_; }
  QToolButton* FirstButton() const { return btnFirst_; }
  QToolButton* PrevButton() const { return btnPrev_; }
  QToolButton* NextButton() const { return btnNext_; }
  QToolButton* LastButton() const { return btnLast_; }
  QSpinBox* PageField() const { return edPage_; }
  QLabel* PagesLabel() const { return lbPages_; }
  QRadioButton* PortraitButton() const { return rbPortrait_; }
  QRadioButton* LandscapeButton() const { return rbLandscape_; }
  QCheckBox* MonochromeBox() const { return cbMonochrome_; }
  // Left, top, right, bottom.
  std::array<QDoubleSpinBox*, 4> MarginFields() const {
    return {edLeft_, edTop_, edRight_, edBottom_};
  }
  QPushButton* MinimalButton() const { return button3_; }
  QCheckBox* PreviewMarginsBox() const { return cbPreviewMargins_; }
  QPlainTextEdit* HeaderEdit() const { return edHeader_; }
  QPushButton* DefaultButton() const { return button4_; }
  QPushButton* PrintButton() const { return button1_; }
  QPushButton* CancelButton() const { return button2_; }
  QWidget* PreviewBox() const { return pbPreview_; }

 Q_SIGNALS:
  // A page of a print job was drawn; `drawn` pages so far.
  void PagePrinted(int drawn);

 private:
  void FillPrinters();
  // The system's printer `name`, or the PDF printer for an empty name, with the paper chosen.
  void UsePrinter(const QString& name);
  void ChoosePrinter(int index);
  void Setup();
  void SetOrientation();
  void ShowOrientation();
  void ResetMargins();
  void UpdateNavigation();
  void HeaderEdited();
  void PaintPreview(QPainter& painter, const QRect& rect);
  QString AskPdfFile();
  QWidget* BuildControls();

  TReport report_;
  int current_ = -1;
  QPrinter printer_{QPrinter::HighResolution};
  bool aborted_ = false;
  bool showingPage_ = false;  // the header field is being filled, not edited

  QWidget* pbPreview_;
  QComboBox* cbPrinters_;
  QPushButton* btnSetup_;
  QRadioButton* rbAll_;
  QRadioButton* rbCurrent_;
  QRadioButton* rbPages_;
  QSpinBox* edFrom_;
  QSpinBox* edTo_;
  QToolButton* btnFirst_;
  QToolButton* btnPrev_;
  QSpinBox* edPage_;
  QLabel* lbPages_;
  QToolButton* btnNext_;
  QToolButton* btnLast_;
  QRadioButton* rbPortrait_;
  QRadioButton* rbLandscape_;
  QCheckBox* cbMonochrome_;
  QDoubleSpinBox* edLeft_;
  QDoubleSpinBox* edRight_;
  QDoubleSpinBox* edTop_;
  QDoubleSpinBox* edBottom_;
  QPushButton* button3_;  // "Minimal"
  QCheckBox* cbPreviewMargins_;
  QPlainTextEdit* edHeader_;
  QPushButton* button4_;  // "Default"
  QPushButton* button1_;  // "Print"
  QPushButton* button2_;  // "Cancel"
};

}  // namespace qv
