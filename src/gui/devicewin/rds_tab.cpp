/*
 * Builds the RDS page and fills it from the core's decoder. The constructor makes read-only,
 * frameless line edits whose background matches the tab. It lays them out as an identification
 * grid, two RadioText rows each under a 64-column ruler, a clock group, an alternative-frequency
 * list, a horizontal quality meter with a bit error rate label, and a group detector with one lamp
 * per group number for types A and B. ShowRds then copies the decoder's texts, lamp states and
 * detector visibility into those widgets. The tab keeps no state of its own besides the widgets,
 * so ShowRds can be called any number of times after construction.
 */
#include "gui/devicewin/rds_tab.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "client/translation.h"
#include "gui/widgets/dual_image.h"
#include "gui/widgets/led_matrix.h"

namespace qv {

namespace {

// "|......." eight times: the ruler over a 64-character RadioText.
QString Ruler() {
  // For i = 0, 8, 16 … 56 the character is '|' and all others are '.', so the 64 characters carry
  // eight marks, one per eight characters of RadioText when drawn in the same fixed font.
  QString ruler;
  for (int i = 0; i < 64; ++i) ruler += (i % 8 == 0) ? QLatin1Char('|') : QLatin1Char('.');
  return ruler;
}

// The buddy lets the caption's mnemonic move focus to its field. The label is created without a
// parent and is reparented when the layout holding it is installed on a widget.
QLabel* Caption(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// Read-only with no frame, so the value reads like a label yet can still be selected and copied.
// The accessible name carries the caption because the field itself shows only the value.
QLineEdit* TRdsTab::Field(const QString& name, bool monospace) {
  auto* edit = new QLineEdit(this);
  edit->setReadOnly(true);
  edit->setFrame(false);
  edit->setAccessibleName(name);
  // PI, PS and both RadioTexts use the fixed font so their characters line up with the ruler.
  if (monospace) edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QPalette p = edit->palette();
  // The tab's Window colour is read once, at construction, and set as the field's Base colour.
  p.setColor(QPalette::Base, palette().color(QPalette::Window));
  edit->setPalette(p);
  return edit;
}

TRdsTab::TRdsTab(TDeviceCore& core, QWidget* parent) : QWidget(parent), core_(core) {
  setAccessibleName(Translate("RDS"));
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  pi_ = Field(Translate("PI"), true);
  pty_ = Field(Translate("PTY"));
  tp_ = Field(Translate("TP"));
  ps_ = Field(Translate("PS"), true);
  ta_ = Field(Translate("TA"));
  ms_ = Field(Translate("MS"));
  di_ = Field(Translate("DI"));
  rta_ = Field(Translate("RTA"), true);
  rtb_ = Field(Translate("RTB"), true);
  // Kept as a member because ShowRds replaces its text with the decoder's PiLabel whenever that is
  // non-empty.
  piLabel_ = Caption(Translate("PI"), pi_);
  diAll_ = new QLabel(this);

  auto* ids = new QGridLayout;
  ids->addWidget(Caption(Translate("PS"), ps_), 0, 0);
  ids->addWidget(ps_, 0, 1);
  ids->addWidget(piLabel_, 0, 2);
  ids->addWidget(pi_, 0, 3);
  ids->addWidget(Caption(Translate("PTY"), pty_), 0, 4);
  ids->addWidget(pty_, 0, 5);
  ids->addWidget(Caption(Translate("MS"), ms_), 1, 0);
  ids->addWidget(ms_, 1, 1);
  ids->addWidget(Caption(Translate("TP"), tp_), 1, 2);
  ids->addWidget(tp_, 1, 3);
  ids->addWidget(Caption(Translate("TA"), ta_), 1, 4);
  ids->addWidget(ta_, 1, 5);
  ids->addWidget(Caption(Translate("DI"), di_), 2, 0);
  ids->addWidget(di_, 2, 1);
  // The DI summary spans columns 2 to 5 of the third row, next to the DI field.
  ids->addWidget(diAll_, 2, 2, 1, 4);
  // Only column 5 stretches, so the caption and field pairs stay packed to the left.
  ids->setColumnStretch(5, 1);

  auto* texts = new QGridLayout;
  const QString ruler = Ruler();
  // Rows 0 and 2 hold the rulers in column 1; rows 1 and 3 hold the caption in column 0 and the
  // text in column 1, so each ruler sits directly above its text.
  for (int row = 0; row < 2; ++row) {
    QLineEdit* edit = row == 0 ? rta_ : rtb_;
    auto* rulerLabel = new QLabel(ruler, this);
    rulerLabel->setFont(fixed);
    rulerLabel->setAccessibleName(Translate("Ruler"));
    texts->addWidget(rulerLabel, row * 2, 1);
    texts->addWidget(Caption(row == 0 ? Translate("RTA") : Translate("RTB"), edit), row * 2 + 1, 0);
    texts->addWidget(edit, row * 2 + 1, 1);
  }
  // Each RadioText field is at least as wide as 66 'M' characters in the fixed font, two more than
  // the 64 the ruler marks.
  const int textWidth = QFontMetrics(fixed).horizontalAdvance(QString(66, QLatin1Char('M')));
  rta_->setMinimumWidth(textWidth);
  rtb_->setMinimumWidth(textWidth);

  // Clock time.
  auto* clock = new QGroupBox(Translate("Clock Time"), this);
  auto* clockGrid = new QGridLayout(clock);
  // Only marked for translation here and translated in the loop. The trailing spaces stay in the
  // captions but are trimmed from the fields' accessible names.
  const char* clockNames[7] = {TranslatableText("Day "),  TranslatableText("Month "),
                               TranslatableText("Year "), TranslatableText("Day of Week"),
                               TranslatableText("Hour "), TranslatableText("Min."),
                               TranslatableText("Offset")};
  for (int i = 0; i < 7; ++i) {
    clock_[size_t(i)] = Field(Translate(clockNames[i]).trimmed());
    // i / 4 * 2 puts the captions of i = 0..3 in row 0 and those of i = 4..6 in row 2, and i % 4
    // picks the column. For example, i = 5 ("Min.") has its caption at row 2, column 1 and its
    // field at row 3, column 1.
    clockGrid->addWidget(Caption(Translate(clockNames[i]), clock_[size_t(i)]), i / 4 * 2, i % 4);
    clockGrid->addWidget(clock_[size_t(i)], i / 4 * 2 + 1, i % 4);
  }

  // Alternative frequencies.
  auto* af = new QGroupBox(Translate("AF"), this);
  auto* afBox = new QGridLayout(af);
  afCount_ = new QLabel(this);
  afMethod_ = new QLabel(this);
  // The label's own font is copied so only the weight changes.
  QFont bold = afMethod_->font();
  bold.setBold(true);
  afMethod_->setFont(bold);
  afList_ = new QListWidget(this);
  afList_->setAccessibleName(Translate("AF List"));
  afBox->addWidget(new QLabel(Translate("AF Total:")), 0, 0);
  afBox->addWidget(afCount_, 0, 1);
  afBox->addWidget(new QLabel(Translate("AF Method:")), 1, 0);
  afBox->addWidget(afMethod_, 1, 1);
  afBox->addWidget(afList_, 2, 0, 1, 2);

  // Quality and bit error rate.
  qualityText_ = new QLabel(Translate("RDS Quality"), this);
  quality_ = new TLedMatrix(this);
  quality_->SetVertical(false);
  // With 100 cells over the range 0..100, each cell stands for one percent.
  quality_->SetNumCells(100);
  quality_->SetRange(0, 100);
  quality_->SetUnits(QStringLiteral("%"));
  quality_->SetCellHeight(12);
  quality_->SetScaleMarks(10);
  quality_->setFixedHeight(38);
  quality_->setAccessibleName(Translate("RDS Quality"));
  ber_ = new QLabel(this);
  ber_->setAccessibleName(Translate("BER:"));
  auto* qualityBox = new QVBoxLayout;
  qualityBox->addWidget(qualityText_);
  qualityBox->addWidget(quality_);
  auto* berRow = new QHBoxLayout;
  berRow->addWidget(new QLabel(Translate("BER:")));
  berRow->addWidget(ber_, 1);
  qualityBox->addLayout(berRow);

  // Group detector.
  detector_ = new QGroupBox(Translate("GROUP DETECTOR"), this);
  auto* grid = new QGridLayout(detector_);
  grid->setSpacing(2);
  // Row 0 holds the group numbers in columns 1 onward; column 0 is left for the "Type A" and "Type
  // B" captions.
  for (int g = 0; g < kRdsGroupTypeCount; ++g) {
    auto* number = new QLabel(QString::number(g));
    number->setAlignment(Qt::AlignCenter);
    grid->addWidget(number, 0, g + 1);
  }
  // One image list is built and handed to every lamp.
  const QList<QPixmap> images = GroupIndicatorImages(14);
  for (int type = 0; type < 2; ++type) {
    grid->addWidget(new QLabel(type == 0 ? Translate("Type A") : Translate("Type B")), type + 1, 0);
    for (int g = 0; g < kRdsGroupTypeCount; ++g) {
      auto* lamp = new TDualImage1(detector_);
      lamp->SetImages(images, 0);
      // The accessible name joins the group number and the type letter; for example, group 2 of
      // type B reads "2B".
      lamp->setAccessibleName(QStringLiteral("%1%2").arg(g).arg(type == 0 ? 'A' : 'B'));
      // Indexed [type][group], the same order ShowRds reads from GroupLamps().
      lamps_[size_t(type)][size_t(g)] = lamp;
      grid->addWidget(lamp, type + 1, g + 1, Qt::AlignCenter);
    }
  }

  auto* lower = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(clock);
  left->addLayout(qualityBox);
  left->addWidget(detector_);
  left->addStretch(1);
  // The left column gets stretch 3 and the AF box stretch 1, so the left side takes three quarters
  // of the spare width.
  lower->addLayout(left, 3);
  lower->addWidget(af, 1);

  auto* top = new QVBoxLayout(this);
  top->addLayout(ids);
  top->addLayout(texts);
  top->addLayout(lower, 1);
}

void TRdsTab::ShowRds() {
  const TRdsDecoder& rds = core_.Rds();
  const TRdsTexts& t = rds.Texts();
  // An empty PiLabel from the decoder falls back to the translated "PI" caption; the same rule
  // applies to the quality caption below.
  piLabel_->setText(t.PiLabel.isEmpty() ? Translate("PI") : t.PiLabel);
  pi_->setText(t.Pi);
  pty_->setText(t.Pty);
  tp_->setText(t.Tp);
  ps_->setText(t.Ps);
  ta_->setText(t.Ta);
  ms_->setText(t.Ms);
  di_->setText(t.Di);
  diAll_->setText(t.DiAll);
  rta_->setText(t.RadioTextA);
  rtb_->setText(t.RadioTextB);
  // Same order as clockNames in the constructor; both this array and clock_ hold seven entries.
  const QString clock[7] = {t.Day, t.Month, t.Year, t.Weekday, t.Hour, t.Minute, t.Offset};
  for (size_t i = 0; i < clock_.size(); ++i) clock_[i]->setText(clock[i]);
  afCount_->setText(t.AfCount);
  afMethod_->setText(t.AfMethod);
  // The list is rebuilt only when the count or some item's text differs, so an unchanged list
  // keeps its selection and scroll position. The lambda runs only when the counts match, which
  // keeps t.AfList[i] in range.
  if (afList_->count() != t.AfList.size() || [&] {
        for (int i = 0; i < afList_->count(); ++i)
          if (afList_->item(i)->text() != t.AfList[i]) return true;
        return false;
      }()) {
    afList_->clear();
    afList_->addItems(t.AfList);
  }
  qualityText_->setText(t.Quality.isEmpty() ? Translate("RDS Quality") : t.Quality);
  quality_->SetValue(t.QualityMeter);
  ber_->setText(t.Ber);
  const TRdsGroupLamps& lamps = rds.GroupLamps();
  for (size_t type = 0; type < 2; ++type) {
    for (size_t g = 0; g < size_t(kRdsGroupTypeCount); ++g) lamps_[type][g]->SetOn(lamps[type][g]);
  }
  // The lamps are updated even while the detector is hidden, so they are current when it
  // reappears.
  detector_->setVisible(rds.GroupDetectorVisible());
}

}  // namespace qv
