// <qcustomplot.h> for this project, which builds with QT_NO_KEYWORDS and QT_NO_FOREACH: the
// header still says `signals:` and uses `foreach` in two inline functions, so both words are
// defined around the include (foreach as a range-for over the same container) and undefined
// after it. Include this instead of <qcustomplot.h>.
#pragma once

#ifndef signals
#define signals Q_SIGNALS
#define QV_QCP_UNDEF_SIGNALS
#endif
#ifndef foreach
#define foreach(variable, container) for (variable : container)
#define QV_QCP_UNDEF_FOREACH
#endif

#include <qcustomplot.h>  // IWYU pragma: export

#ifdef QV_QCP_UNDEF_SIGNALS
#undef signals
#undef QV_QCP_UNDEF_SIGNALS
#endif
#ifdef QV_QCP_UNDEF_FOREACH
#undef foreach
#undef QV_QCP_UNDEF_FOREACH
#endif
