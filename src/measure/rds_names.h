// Names that turn RDS codes into text. Every text is an untranslated English key with static
// lifetime; the caller translates it at the moment of use.
#pragma once

namespace qv {

// Programme type name of the 5-bit PTY code ("None" .. "Alarm"); "" outside 0..31.
const char* PtyName(int pty);

// TP and TA flags: 0 "OFF", 1 "ON"; "" for any other value.
const char* FlagText(int flag);

// MS flag: 0 "SPEECH", 1 "MUSIC"; "" for any other value.
const char* MusicSpeechText(int flag);

// Decoder identification text of one DI bit: selector 0 reads d3 ("Dynamic"/"Static"),
// 1 d2 ("Compressed"/"Not Compressed"), 2 d1 ("AH"/"Not AH"), 3 d0 ("STEREO"/"MONO").
// nullptr for any other selector: the caller keeps the text it shows.
const char* DiText(unsigned di, int selector);

// Weekday name, 0 = "Mon" .. 6 = "Sun"; "" outside 0..6.
const char* WeekdayName(int index);

// Month name, 1 = "Jan" .. 12 = "Dec"; "" outside 1..12.
const char* MonthName(int month);

}  // namespace qv
