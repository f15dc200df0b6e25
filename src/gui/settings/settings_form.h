// The program's settings dialog: the eight pages over the frame, every control bound to its field
// of TConfigData through the table of settings/settings_pages.h. It edits a copy of the record
// it is given; after "OK", Config() is the edited record (the caller applies and saves it).
// It closes itself after two minutes without keyboard or mouse activity in it, asking whether to
// save, and tells after "OK" when a new language needs a restart. UI thread only.
#pragma once

#include <QTimer>
#include <functional>
#include <vector>

#include "client/frame_texts.h"
#include "client/language_choice.h"
#include "gui/settings/custom_settings_form.h"
#include "settings/settings_pages.h"

class QComboBox;

namespace qv {

class TChart;
class TLedMatrix;

class TSettingsForm : public TCustomSettingsForm {
  Q_OBJECT

 public:
  // Shows a timed message box over `owner` and returns whether it ended with OK (or ran out).
  using TimedBox = std::function<bool(QWidget* owner, const TTimedMessage& message)>;

  // Languages from `localeFolder` (LocaleFolder() when empty).
  explicit TSettingsForm(const TConfigData& config, QWidget* parent = nullptr,
                         const QString& localeFolder = QString());
  ~TSettingsForm() override;

  void LoadFromConfig(const TConfigData& config) override;
  void StoreToConfig(TConfigData& config) const override;
  void RestorePageDefaults(int tag) override;

  // The record as edited; complete after the dialog was accepted.
  const TConfigData& Config() const { return config_; }

  // How timed boxes are shown; TTimeredForm by default.
  void SetTimedBox(TimedBox box) { timedBox_ = std::move(box); }
  // The one-second inactivity timer, its tick and its count.
  QTimer& InactivityTimer() { return inactivityTimer_; }
  void InactivityTick();
  const TInactivityCountdown& Countdown() const { return countdown_; }

  TChart* PreviewChart() const { return chart_; }
  TLedMatrix* LedPreview() const { return leds_; }
  const std::vector<TLanguageChoice>& Languages() const { return languages_; }

 public Q_SLOTS:
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildCommonVisuals();
  QWidget* BuildBandAnalyzer();
  QWidget* BuildFmSpectrum();
  QWidget* BuildAudioManager();
  QWidget* BuildMap();
  QWidget* BuildAlarms();
  QWidget* BuildHistory();
  QWidget* BuildLanguage();
  void Wire();
  void UpdatePreview();
  void UpdateBandChecks();
  void UpdatePlayerControls();
  void BrowsePlayer();
  QVariantMap ReadControls() const;

  TConfigData config_;
  // What LoadFromConfig showed, by object name: a number box rounds its value to its decimals,
  // and a value the user did not edit goes back as it was.
  QVariantMap loaded_;
  // The stored language the list's selection is compared with: the record's, or none after the
  // language page's "Default".
  QString storedLanguage_;
  std::vector<TLanguageChoice> languages_;
  TimedBox timedBox_;
  QTimer inactivityTimer_;
  TInactivityCountdown countdown_;
  TChart* chart_ = nullptr;
  TLedMatrix* leds_ = nullptr;
  QComboBox* languageBox_ = nullptr;
  bool closing_ = false;
};

}  // namespace qv
