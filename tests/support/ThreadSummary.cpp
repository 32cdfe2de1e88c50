/*
 * Both functions build a new array from parsed JSON, in its stored order, and share no state.
 */
#include "support/ThreadSummary.h"

namespace ThreadSummary {

QJsonArray threadList(const QJsonArray &stories)
{
    QJsonArray out;
    for (const QJsonValue &v : stories) {
        // Missing or mistyped frames convert to an empty array, so that story is skipped without
        // an error.
        const QJsonArray frames = v.toObject().value(QStringLiteral("frames")).toArray();
        if (frames.size() > 1)
            out.append(frames);
    }
    return out;
}

QJsonArray tocStyleList(const QJsonObject &model)
{
    QJsonArray out;
    for (const QJsonValue &v : model.value(QStringLiteral("tocStyles")).toArray())
        out.append(v.toObject().value(QStringLiteral("name")));
    return out;
}

} // namespace ThreadSummary
