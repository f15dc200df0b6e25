// The alarm lamps under the device window's pages and the events window: what a raised,
// acknowledged and cleared alarm looks like to the eye and to a screen reader.
#include "gui/devicewin/alarm_strip.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "gui/devicewin/alarm_events_form.h"
#include "tests/supervise/supervised_session_fixture.h"

namespace qv {
namespace {

using AlarmStripTest = SupervisedSessionTest;

// The lamp's state is read from the centre pixel of its 12x12 icon.
QColor LampColour(const QToolButton* lamp) {
  return lamp->icon().pixmap(12, 12).toImage().pixelColor(6, 6);
}

TEST_F(AlarmStripTest, ALampShowsRaisedAcknowledgedAndClearedAndTheEventsWindowListsThem) {
  TAlarmStrip strip(*supervisor_);
  QToolButton* carrier = strip.Lamp(TAlarmKind::Carrier);
  const QColor quiet = LampColour(carrier);
  EXPECT_EQ(carrier->accessibleName(), "Carrier");
  EXPECT_EQ(carrier->accessibleDescription(), "quiet");

  LogIn();
  // Eleven frames with an RF of 5 raise the carrier alarm. The description then starts with a
  // timestamp, and the tooltip repeats it.
  Frames(11, [](msg::Measurement& m) { m.Rf = 5; });
  EXPECT_TRUE(carrier->accessibleDescription().startsWith("raised since 20"))
      << carrier->accessibleDescription().toStdString();
  EXPECT_EQ(carrier->toolTip(), carrier->accessibleDescription());
  const QColor raised = LampColour(carrier);
  EXPECT_NE(raised, quiet);
  // The pilot lamp stays quiet, so only the carrier changed.
  EXPECT_EQ(LampColour(strip.Lamp(TAlarmKind::Pilot)), quiet);

  strip.EventsButton()->click();
  TAlarmEventsForm* form = strip.EventsForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->AcknowledgeButton()->isEnabled());

  // Clicking a raised lamp acknowledges it, which changes its colour and disables the events
  // window's Acknowledge button. The list holds two rows, newest first. The older row is the
  // raise, with its kind, frequency and two level columns.
  carrier->click();
  EXPECT_TRUE(carrier->accessibleDescription().startsWith("acknowledged since"));
  EXPECT_NE(LampColour(carrier), raised);
  EXPECT_FALSE(form->AcknowledgeButton()->isEnabled());
  ASSERT_EQ(form->List()->topLevelItemCount(), 2);
  EXPECT_EQ(form->List()->topLevelItem(0)->text(2), "acknowledged");  // newest first
  EXPECT_EQ(form->List()->topLevelItem(1)->text(1), "Carrier");
  EXPECT_EQ(form->List()->topLevelItem(1)->text(3), "98.10 MHz");
  EXPECT_EQ(form->List()->topLevelItem(1)->text(4), "5.0 dB\u00b5V");
  EXPECT_EQ(form->List()->topLevelItem(1)->text(5), "30.0 dB\u00b5V");

  // Eleven unchanged frames clear the alarm: the lamp returns to the quiet colour and a third row
  // is added.
  Frames(11, [](msg::Measurement&) {});
  EXPECT_TRUE(carrier->accessibleDescription().startsWith("cleared since"));
  EXPECT_EQ(LampColour(carrier), quiet);
  EXPECT_EQ(form->List()->topLevelItemCount(), 3);
}

}  // namespace
}  // namespace qv
