#include "supervise/learned_lookup.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "history/history_reader.h"

namespace qv {

void LookUpLearned(const QString& path, int siteId, int frequencyKHz, QObject* context,
                   std::function<void(const TLearnedExpectations&)> found) {
  QPointer<QObject> guard(context);
  QThreadPool::globalInstance()->start([=, found = std::move(found)] {
    THistoryReader reader(path);
    const auto answer = reader.Expectation({siteId, frequencyKHz});
    if (!answer.Ok() || !answer.Value) return;
    const TLearnedExpectations learned{answer.Value->Stereo, answer.Value->Rds};
    // The application object outlives the pool's tasks; whether the context still exists is
    // asked on its thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, found, learned] {
          if (guard) found(learned);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace qv
