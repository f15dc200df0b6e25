// The print preview window over a report: its controls and their rules, printing to a PDF file
// (range, current page, monochrome, edited headers, orientation, abort), and "Print" in the
// device window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "gui/devicewin/control_panel.h"
#include "gui/report/print_preview_form.h"
#include "gui/report/report_print.h"
#include "tests/gui/report/report_fixture.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/wait.h"

namespace qvtest {
namespace {

using namespace qv;

// Extends ReportTest. Open feeds data, optionally scans first, and shows the preview over the
// report. Print sets pdf_ before clicking, because the replaced file chooser returns it at print
// time.
class PreviewTest : public ReportTest {
 protected:
  void Open(bool scan) {
    // The scan adds a third page: the report has two pages without it and three with it.
    if (scan) Scan();
    Feed(100);
    preview_ = std::make_unique<TPrintPreviewForm>(MakeReport());
    // Replacing the file chooser means printing asks for no file name.
    preview_->ChoosePdfFile = [this] { return pdf_; };
    preview_->ShowPage(0);
    preview_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview_.get()));
  }
  // Prints with the window's choices; the number of pages in the file.
  int Print(const QString& name = "preview.pdf") {
    pdf_ = FilePath(name);
    preview_->PrintButton()->click();
    return PdfPageCount(pdf_);
  }
  void TearDown() override {
    // The preview goes before ReportTest's own teardown.
    preview_.reset();
    ReportTest::TearDown();
  }

  std::unique_ptr<TPrintPreviewForm> preview_;
  QString pdf_;
};

TEST_F(PreviewTest, OpensOnPageOneInLandscapeWithMinimalMarginsAndThePdfPrinter) {
  Open(false);
  EXPECT_EQ(preview_->windowTitle(), "Print Preview");
  EXPECT_GE(preview_->minimumWidth(), 692);
  EXPECT_GE(preview_->minimumHeight(), 512);
  EXPECT_EQ(preview_->CurrentPage(), 0);
  // The label shows the page count after a slash. The page field counts from 1, while CurrentPage
  // counts from 0.
  EXPECT_EQ(preview_->PagesLabel()->text(), "/2");
  EXPECT_EQ(preview_->PageField()->value(), 1);
  EXPECT_TRUE(preview_->LandscapeButton()->isChecked());
  // This machine has no printer: printing goes to a PDF file, which is always offered.
  const int pdf = preview_->Printers()->findText("Print to PDF file");
  ASSERT_GE(pdf, 0);
  // The PDF entry is surely the current one only when it is the sole printer.
  if (preview_->Printers()->count() == 1) {
    EXPECT_EQ(preview_->Printers()->currentIndex(), pdf);
    EXPECT_TRUE(preview_->PdfChosen());
  }
  // Each margin field starts at the printer's minimum margin, shown with two decimals.
  const TMarginLimits limits = MarginLimits(MetricsOf(preview_->Printer()));
  const std::array<double, 4> minimum{limits.Minimum.left(), limits.Minimum.top(),
                                      limits.Minimum.right(), limits.Minimum.bottom()};
  for (size_t i = 0; i < 4; ++i) {
    QDoubleSpinBox* field = preview_->MarginFields()[i];
    EXPECT_EQ(field->decimals(), 2);
    EXPECT_NEAR(field->minimum(), minimum[i], 0.01);
    EXPECT_NEAR(field->value(), minimum[i], 0.01);
    EXPECT_GT(field->maximum(), 50.0);
  }
  // Page layouts keep their margins in whole points.
  if (preview_->PdfChosen()) {
    // The tolerance is one point, 25.4 / 72 ≈ 0.353 mm.
    EXPECT_NEAR(preview_->MarginFields()[0]->value(), kPdfMarginMm, 25.4 / 72);
  }
  EXPECT_EQ(preview_->HeaderEdit()->toPlainText(), preview_->Report()[0].Header);
}

TEST_F(PreviewTest, NavigationHintsSayPageAndTheButtonsFollowThePageShown) {
  Open(true);
  EXPECT_EQ(preview_->PagesLabel()->text(), "/3");
  EXPECT_EQ(preview_->FirstButton()->toolTip(), "First Page");
  EXPECT_EQ(preview_->PrevButton()->toolTip(), "Previous Page");
  EXPECT_EQ(preview_->NextButton()->toolTip(), "Next Page");
  EXPECT_EQ(preview_->LastButton()->toolTip(), "Last Page");
  EXPECT_FALSE(preview_->FirstButton()->isEnabled());
  EXPECT_TRUE(preview_->NextButton()->isEnabled());
  preview_->NextButton()->click();
  EXPECT_EQ(preview_->CurrentPage(), 1);
  EXPECT_EQ(preview_->PageField()->value(), 2);
  EXPECT_EQ(preview_->HeaderEdit()->toPlainText(), preview_->Report()[1].Header);
  preview_->LastButton()->click();
  EXPECT_EQ(preview_->CurrentPage(), 2);
  EXPECT_FALSE(preview_->NextButton()->isEnabled());
  EXPECT_FALSE(preview_->LastButton()->isEnabled());
  // Setting the one-based field to 1 shows page index 0.
  preview_->PageField()->setValue(1);
  EXPECT_EQ(preview_->CurrentPage(), 0);
  preview_->LastButton()->click();
  preview_->PrevButton()->click();
  EXPECT_EQ(preview_->CurrentPage(), 1);
  preview_->FirstButton()->click();
  EXPECT_EQ(preview_->CurrentPage(), 0);
}

TEST_F(PreviewTest, TheRangeFieldsAreEditableUnderPagesOnly) {
  Open(true);
  EXPECT_TRUE(preview_->AllButton()->isChecked());
  // All gives the range 1 to 3 and leaves the range fields read-only.
  EXPECT_EQ(preview_->Range(), std::make_pair(1, 3));
  EXPECT_TRUE(preview_->FromField()->isReadOnly());
  preview_->PagesButton()->click();
  EXPECT_FALSE(preview_->FromField()->isReadOnly());
  EXPECT_EQ(preview_->FromField()->maximum(), 3);
  preview_->NextButton()->click();
  // Current takes the page shown, 2 after one Next, and makes the range fields read-only again.
  preview_->CurrentButton()->click();
  EXPECT_EQ(preview_->Range(), std::make_pair(2, 2));
  EXPECT_TRUE(preview_->ToField()->isReadOnly());
}

TEST_F(PreviewTest, PrintsAllPagesOrTheCurrentOneOrASwappedRange) {
  Open(true);
  EXPECT_EQ(Print("all.pdf"), 3);
  // The last of the three pages is read, which shows that all of them were printed.
  EXPECT_TRUE(PdfText(pdf_, 3).contains("Band Analyzer"));

  preview_->NextButton()->click();
  preview_->CurrentButton()->click();
  EXPECT_EQ(Print("current.pdf"), 1);
  EXPECT_TRUE(PdfText(pdf_, 1).contains("MPX Deviation"));

  preview_->PagesButton()->click();
  // A range entered backwards, 3 to 1, is swapped to 1 to 3, and three pages are printed.
  preview_->FromField()->setValue(3);
  preview_->ToField()->setValue(1);
  EXPECT_EQ(Print("swapped.pdf"), 3);
  EXPECT_EQ(preview_->Range(), std::make_pair(1, 3));
  EXPECT_TRUE(PdfText(pdf_, 1).contains("FM Spectrum"));

  // No file chosen: nothing is printed.
  preview_->ChoosePdfFile = [] { return QString(); };
  pdf_ = FilePath("none.pdf");
  preview_->PrintButton()->click();
  EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(PreviewTest, AnEditedHeaderIsPrintedAndDefaultPutsTheReportsBack) {
  Open(false);
  preview_->NextButton()->click();
  preview_->HeaderEdit()->setPlainText("Transmitter Hill, channel 2\nChecked by J. Smith\n");
  // Editing the header writes it into the shown page of the report at once.
  EXPECT_EQ(preview_->Report()[1].Header, "Transmitter Hill, channel 2\nChecked by J. Smith\n");
  EXPECT_EQ(Print("edited.pdf"), 2);
  const QString edited = PdfText(pdf_, 2);
  EXPECT_TRUE(edited.contains("Checked by J. Smith"));
  // The edited text replaces the page's default header, whose text holds "MPX Deviation".
  EXPECT_FALSE(edited.contains("MPX Deviation"));
  EXPECT_TRUE(PdfText(pdf_, 1).contains("FM Spectrum")) << "the other page keeps its header";

  // Default puts the page's DefaultHeader back in both the report and the edit box.
  preview_->DefaultButton()->click();
  EXPECT_EQ(preview_->Report()[1].Header, preview_->Report()[1].DefaultHeader);
  EXPECT_EQ(preview_->HeaderEdit()->toPlainText(), preview_->Report()[1].DefaultHeader);
  Print("default.pdf");
  EXPECT_TRUE(PdfText(pdf_, 2).contains("MPX Deviation"));
}

TEST_F(PreviewTest, MonochromeDropsTheLegendAndPortraitTurnsThePaper) {
  Open(false);
  preview_->MonochromeBox()->click();
  preview_->PortraitButton()->click();
  EXPECT_EQ(preview_->Printer().pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(Print("mono.pdf"), 2);
  // Portrait makes the printed page taller than it is wide.
  const QSizeF size = PdfPageSize(pdf_);
  EXPECT_LT(size.width(), size.height());
  // Monochrome leaves out the legend's texts, and page 2 rendered at 30 dpi has no coloured pixel.
  EXPECT_FALSE(PdfText(pdf_, 1).contains("MPX [kHz]"));
  EXPECT_FALSE(PdfText(pdf_, 2).contains("<75.0 kHz"));
  EXPECT_EQ(ColouredPixels(PdfPage(pdf_, 2, 30)), 0);
}

// The page as the preview paints it: the paper fitted into the box with a shadow 5 pixels right
// and down, a black edge, the margins as dashed lines while "Show in Preview" is on, and the
// colours only while "Monochrome" is off.
TEST_F(PreviewTest, ThePaperHasItsShadowAndDashedMarginLines) {
  Open(false);
  QWidget* box = preview_->PreviewBox();
  const QSizeF paper = preview_->Printer().paperRect(QPrinter::DevicePixel).size();
  const double dpi = preview_->Printer().logicalDpiY();
  // The paper fitted into the box, centred, then 5 pixels given to the shadow.
  int width = box->width();
  // As an example, take a box 600 by 400 and paper 297 by 210. The height would be 424, which is
  // over 400, so it becomes 400 and the width 566. Then left is 17, and the paper is 561 by 395
  // once the shadow takes its 5 pixels.
  int height = int(std::lround(width * paper.height() / paper.width()));
  if (height > box->height()) {
    height = box->height();
    width = int(std::lround(height * paper.width() / paper.height()));
  }
  const int left = (box->width() - width) / 2;
  const int top = (box->height() - height) / 2;
  width -= 5;
  height -= 5;
  const double scale = width / paper.width();
  // The margin is turned from millimetres into printer pixels and rounded, then scaled to the box.
  // For example, 10 mm at 600 dpi is 236 pixels; at scale 0.1 that is 24 pixels below the paper's
  // top.
  const int marginTop =
      top + int(std::lround(std::lround(preview_->Margins().top() / 25.4 * dpi) * scale));
  const int marginLeft =
      left + int(std::lround(std::lround(preview_->Margins().left() / 25.4 * dpi) * scale));
  // The margin line must lie over 10 pixels inside the paper, so it cannot be taken for the black
  // edge.
  ASSERT_GT(marginTop - top, 10);

  // Any pixel with grey below 60 counts as black.
  const auto black = [](const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 60;
  };
  // The most black pixels in one row near the top margin line, over the page's left quarter
  // (the header is centred, so nothing else is there).
  const auto marginRowInk = [&](const QImage& image) {
    int most = 0;
    // Three rows are tried, since rounding may put the line one pixel off.
    for (int y = marginTop - 1; y <= marginTop + 1; ++y) {
      int n = 0;
      for (int x = marginLeft + 4; x < left + width / 4; ++x) n += black(image, x, y) ? 1 : 0;
      most = std::max(most, n);
    }
    return most;
  };
  const int rowLength = left + width / 4 - marginLeft - 4;

  const QImage shown = box->grab().toImage();
  EXPECT_TRUE(black(shown, left + width + 2, top + height / 2)) << "shadow at the right";
  EXPECT_TRUE(black(shown, left + width / 2, top + height + 2)) << "shadow at the bottom";
  EXPECT_TRUE(black(shown, left, top + height / 2)) << "the paper's edge";
  EXPECT_EQ(shown.pixelColor(left + 3, top + 3), QColor(Qt::white)) << "paper";
  // The shadow is offset downwards, so the spot beside the paper's top right stays white.
  EXPECT_EQ(shown.pixelColor(left + width + 2, top + 2), QColor(Qt::white)) << "no shadow above";
  const int dashes = marginRowInk(shown);
  EXPECT_GT(dashes, rowLength / 5) << "a dashed line";
  EXPECT_LT(dashes, rowLength * 4 / 5) << "a dashed line, not a solid one";
  EXPECT_GT(ColouredPixels(shown), 100);

  // Turning off Show in Preview and turning on Monochrome removes the dashes and every colour,
  // while the shadow stays.
  preview_->PreviewMarginsBox()->click();
  preview_->MonochromeBox()->click();
  const QImage plain = box->grab().toImage();
  EXPECT_EQ(marginRowInk(plain), 0);
  EXPECT_EQ(ColouredPixels(plain), 0);
  EXPECT_TRUE(black(plain, left + width + 2, top + height / 2));
}

TEST_F(PreviewTest, MarginFieldsMoveThePrintedPageAndMinimalResetsThem) {
  Open(false);
  const std::array<QDoubleSpinBox*, 4> fields = preview_->MarginFields();
  fields[0]->setValue(40);
  fields[1]->setValue(30);
  EXPECT_EQ(Print("margins.pdf"), 2);
  const QImage page = PdfPage(pdf_, 1, 50);
  const QRect ink = InkBounds(page);
  // At 50 dpi a 40 mm margin is 40 / 25.4 × 50 ≈ 78.7 pixels, and 30 mm is about 59.1. One pixel
  // is allowed for rounding.
  EXPECT_GE(ink.left(), 40 / 25.4 * 50 - 1);
  EXPECT_GE(ink.top(), 30 / 25.4 * 50 - 1);
  // Minimal puts every margin field back to its own minimum.
  preview_->MinimalButton()->click();
  EXPECT_NEAR(fields[0]->value(), fields[0]->minimum(), 1e-9);
  EXPECT_NEAR(fields[1]->value(), fields[1]->minimum(), 1e-9);
}

TEST_F(PreviewTest, AnAbortedJobStopsAfterThePageBeingDrawn) {
  Open(true);
  int printed = 0;
  // Asking for an abort from the first PagePrinted signal stops the job after that page, so the
  // file has one page.
  QObject::connect(preview_.get(), &TPrintPreviewForm::PagePrinted, preview_.get(),
                   [this, &printed](int drawn) {
                     printed = drawn;
                     preview_->AbortPrinting();
                   });
  EXPECT_EQ(Print("aborted.pdf"), 1);
  EXPECT_EQ(printed, 1);
  EXPECT_TRUE(PdfText(pdf_, 1).contains("FM Spectrum"));
}

// A PDF that cannot be written (a path through a regular file, or /dev/full that fails every
// write) leaves a message in the window with the reason instead of passing for printed.
TEST_F(PreviewTest, APdfThatCannotBeWrittenIsReportedInTheWindow) {
  Open(false);
  // An existing regular file named "regular" makes "regular/report.pdf" a path that cannot be
  // created.
  QFile regular(FilePath("regular"));
  ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
  regular.close();
  for (const QString& file : {FilePath("regular/report.pdf"), QStringLiteral("/dev/full")}) {
    SCOPED_TRACE(file.toStdString());
    pdf_ = file;
    preview_->PrintButton()->click();
    QMessageBox* box = nullptr;
    // The message box is polled for among the window's children. Deleting it leaves the next case
    // to find a box of its own.
    ASSERT_TRUE(WaitUntil([&] { return (box = preview_->findChild<QMessageBox*>()) != nullptr; }));
    EXPECT_TRUE(box->text().startsWith("Cannot write " + file + ": ")) << box->text().toStdString();
    delete box;
  }
}

TEST_F(PreviewTest, AConfirmedSetupMakesTheOrientationButtonsFollowThePrinter) {
  Open(false);
  preview_->MarginFields()[0]->setValue(50);
  // The page setup dialog is modal, so this zero timer fires inside its event loop: it picks
  // portrait and accepts.
  QTimer::singleShot(0, preview_.get(), [] {
    auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* portrait = dialog->findChild<QRadioButton*>(QStringLiteral("portrait"));
    ASSERT_NE(portrait, nullptr);
    portrait->click();
    dialog->accept();
  });
  preview_->SetupButton()->click();
  EXPECT_TRUE(preview_->PortraitButton()->isChecked());
  // After the confirmed setup, the 50 mm left margin is back at its minimum.
  EXPECT_NEAR(preview_->MarginFields()[0]->value(), preview_->MarginFields()[0]->minimum(), 1e-9);
}

TEST_F(PreviewTest, EveryControlHasAnAccessibleNameAndEscapeCloses) {
  Open(false);
  for (QWidget* w : preview_->findChildren<QWidget*>()) {
    // Only visible controls that take focus and are buttons, spin boxes, combo boxes or plain text
    // edits are checked.
    if (!w->isVisibleTo(preview_.get()) || w->focusPolicy() == Qt::NoFocus) continue;
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
        !qobject_cast<QComboBox*>(w) && !qobject_cast<QPlainTextEdit*>(w))
      continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
  }
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(preview_->PreviewBox());
  EXPECT_EQ(page->text(QAccessible::Name), "Page preview");
  // The preview box describes itself by the header of the page shown.
  EXPECT_EQ(page->text(QAccessible::Description), preview_->Report()[0].Header);

  QTest::keyClick(preview_.get(), Qt::Key_Escape);
  EXPECT_FALSE(preview_->isVisible());
  // Escape rejects the dialog.
  EXPECT_EQ(preview_->result(), QDialog::Rejected);
}

TEST_F(PreviewTest, CancelCloses) {
  Open(false);
  preview_->CancelButton()->click();
  EXPECT_FALSE(preview_->isVisible());
}

// "Print" in the device window previews the report and prints it to a PDF file.
TEST_F(ReportTest, ThePrintButtonPreviewsAndPrintsTheWindowsReport) {
  Scan();
  Feed(100);
  QPushButton* print = form_->Controls()->PrintButton();
  ASSERT_TRUE(print->isEnabled());
  const QString file = FilePath("window.pdf");
  int pages = -1;
  // The device window's Print shows the preview modally, so the timer acts inside it. It records
  // the page count, prints to the file and cancels, which lets the click return.
  QTimer::singleShot(0, form_.get(), [&] {
    auto* preview = qobject_cast<TPrintPreviewForm*>(QApplication::activeModalWidget());
    ASSERT_NE(preview, nullptr);
    pages = int(preview->Report().size());
    EXPECT_EQ(preview->CurrentPage(), 0);
    preview->ChoosePdfFile = [&] { return file; };
    preview->PrintButton()->click();
    preview->CancelButton()->click();
  });
  print->click();
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(PdfPageCount(file), 3);
  EXPECT_TRUE(PdfText(file, 1).contains("FM Spectrum"));
  // The scan range appears on the last page.
  EXPECT_TRUE(PdfText(file, 3).contains("Scan Range: 95.00 - 100.00 MHz"));
}

}  // namespace
}  // namespace qvtest
