// The marker of user-visible texts for the catalogue of the domain "core" (locale/extract.cmake
// extracts its argument). Write every display text that reaches a translation later, through a
// variable, a table or a callback, as TranslatableText("...") where it is written; the marker
// expands to the literal itself and costs nothing.
#pragma once

#define TranslatableText(text) text
