// The texts of an alarm's desktop notice, in English and German.
#include "notify/alarm_notification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/translation.h"

namespace qv {
namespace {

// NaN stands in for Value and Threshold on kinds that carry no measurement (PI, PS, link, pilot
// cleared by retuning); in those cases the body is built from Detail and has no "Measured" line.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Every event has site id 12, so each expected key starts with "12/" and an unnamed site is titled
// "Site 12". The default 98,500 kHz shows in the body as "98.50 MHz"; link cases pass 0, and their
// bodies have no frequency line.
TAlarmEvent Event(TAlarmState state, TAlarmKind kind, double value, double threshold,
                  const char* detail = "", int32_t frequencyKhz = 98'500) {
  TAlarmEvent event;
  event.State = state;
  event.Kind = kind;
  event.Value = value;
  event.Threshold = threshold;
  event.Detail = QString::fromUtf8(detail);
  event.SiteId = 12;
  event.FrequencyKhz = frequencyKhz;
  return event;
}

// One row of the table: the event, the site name as passed to AlarmNotification, and the key,
// title, body and urgency it must produce.
struct TCase {
  const char* Name;
  TAlarmEvent Event;
  const char* Site;
  const char* Key;
  const char* Title;
  const char* Body;
  TNotifyUrgency Urgency;
};

class AlarmNotificationTest : public ::testing::Test {
 protected:
  // TearDown runs SetUp again, so a test that switched to German does not leave German for the
  // tests after it.
  void SetUp() override { UseLanguage(QStringLiteral("en"), QStringLiteral(QV_TEST_LOCALE_DIR)); }
  void TearDown() override { SetUp(); }
};

TEST_F(AlarmNotificationTest, RaisedAndClearedEventsGiveTheirTexts) {
  using S = TAlarmState;
  using K = TAlarmKind;
  // Values print with one decimal: 22.46 gives "22.5", 30 gives "30.0" and -35.24 gives "-35.2".
  // Raised events are Critical and cleared ones Normal. A known link reason such as "refused"
  // becomes a sentence, while an unknown one ("odd") is shown as it is. A site name containing
  // "%2" must reach the title unchanged.
  const TCase cases[] = {
      {"carrier raised", Event(S::Raised, K::Carrier, 22.46, 30), "Feldberg", "12/carrier",
       "Feldberg: Carrier alarm",
       "98.50 MHz\nMeasured 22.5 dB\u00B5V, raise threshold 30.0 dB\u00B5V",
       TNotifyUrgency::Critical},
      {"overmodulation cleared", Event(S::Cleared, K::Overmodulation, 1.5, 2), "Feldberg",
       "12/overmodulation", "Feldberg: Overmodulation alarm cleared",
       "98.50 MHz\nMeasured 1.5 %, clear threshold 2.0 %", TNotifyUrgency::Normal},
      {"silence, negative levels", Event(S::Raised, K::Silence, -35.24, -30), "Nord", "12/silence",
       "Nord: Silence alarm", "98.50 MHz\nMeasured -35.2 dB, raise threshold -30.0 dB",
       TNotifyUrgency::Critical},
      {"pi with the code received", Event(S::Raised, K::Pi, kNone, kNone, "D3F1"), "Nord", "12/pi",
       "Nord: PI alarm", "98.50 MHz\nPI received: D3F1", TNotifyUrgency::Critical},
      {"ps with the name received", Event(S::Raised, K::Ps, kNone, kNone, "RADIO 2"), "Nord",
       "12/ps", "Nord: PS alarm", "98.50 MHz\nPS received: RADIO 2", TNotifyUrgency::Critical},
      {"link with its reason, no station", Event(S::Raised, K::Link, kNone, kNone, "refused", 0),
       "Nord", "12/link", "Nord: Link alarm", "The device refused the connection",
       TNotifyUrgency::Critical},
      {"link of an unknown reason", Event(S::Raised, K::Link, kNone, kNone, "odd", 0), "Nord",
       "12/link", "Nord: Link alarm", "odd", TNotifyUrgency::Critical},
      {"link cleared", Event(S::Cleared, K::Link, kNone, kNone, "", 0), "Nord", "12/link",
       "Nord: Link alarm cleared", "Connected again", TNotifyUrgency::Normal},
      {"cleared by retuning", Event(S::Cleared, K::Pilot, kNone, kNone, "retuned"), "Nord",
       "12/pilot", "Nord: Pilot alarm cleared", "98.50 MHz\nAnother frequency was tuned",
       TNotifyUrgency::Normal},
      {"site without a name", Event(S::Raised, K::Multipath, 41, 30), "", "12/multipath",
       "Site 12: Multipath alarm", "98.50 MHz\nMeasured 41.0 %, raise threshold 30.0 %",
       TNotifyUrgency::Critical},
      {"site name with places", Event(S::Raised, K::Rds, 0.5, 1), "A %2 B", "12/rds",
       "A %2 B: RDS alarm", "98.50 MHz\nMeasured 0.5 kHz, raise threshold 1.0 kHz",
       TNotifyUrgency::Critical},
  };
  // SCOPED_TRACE puts the case name on any failure inside this iteration.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::optional<TNotification> notice =
        AlarmNotification(c.Event, QString::fromUtf8(c.Site));
    // ASSERT_TRUE leaves the whole test on the first case without a notice, because the lines
    // below dereference it.
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Key, QString::fromUtf8(c.Key));
    EXPECT_EQ(notice->Title, QString::fromUtf8(c.Title));
    EXPECT_EQ(notice->Body, QString::fromUtf8(c.Body));
    EXPECT_EQ(notice->Urgency, c.Urgency);
  }
}

// Acknowledged and Busy events give an empty optional; EXPECT_FALSE checks that no value is
// present.
TEST_F(AlarmNotificationTest, AcknowledgedAndBusyEventsAreNotAnnounced) {
  EXPECT_FALSE(AlarmNotification(
      Event(TAlarmState::Acknowledged, TAlarmKind::Carrier, kNone, kNone), QStringLiteral("Nord")));
  EXPECT_FALSE(AlarmNotification(Event(TAlarmState::Busy, TAlarmKind::Link, kNone, kNone),
                                 QStringLiteral("Nord")));
}

TEST_F(AlarmNotificationTest, TextsAreGerman) {
  // This switch lasts only for this test, since TearDown selects English again.
  UseLanguage(QStringLiteral("de"), QStringLiteral(QV_TEST_LOCALE_DIR));
  const std::optional<TNotification> raised = AlarmNotification(
      Event(TAlarmState::Raised, TAlarmKind::Carrier, 22.5, 30), QStringLiteral("Feldberg"));
  ASSERT_TRUE(raised);
  // In German the kind follows the word for alarm, so the word order comes from the translation.
  EXPECT_EQ(raised->Title, QStringLiteral("Feldberg: Alarm Träger"));
  EXPECT_EQ(raised->Body,
            QStringLiteral("98.50 MHz\nGemessen 22.5 dB\u00B5V, Auslöseschwelle 30.0 dB\u00B5V"));
  const std::optional<TNotification> cleared = AlarmNotification(
      Event(TAlarmState::Cleared, TAlarmKind::Link, kNone, kNone, "", 0), QString());
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->Title, QStringLiteral("Standort 12: Alarm Verbindung beendet"));
  EXPECT_EQ(cleared->Body, QStringLiteral("Wieder verbunden"));
}

}  // namespace
}  // namespace qv
