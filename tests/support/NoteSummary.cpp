#include "support/NoteSummary.h"

namespace NoteSummary {
namespace {

// The marker character the stand-in writes at the start of a footnote's text.
constexpr ushort FootnoteMarker = 0x0004;

QJsonArray anchoredList(const QJsonObject &model, const char *key)
{
    QJsonArray out;
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    for (int i = 0; i < stories.size(); ++i) {
        for (const QJsonValue &v : stories.at(i).toObject().value(QLatin1String(key)).toArray()) {
            const QJsonObject n = v.toObject();
            QString text = n.value(QStringLiteral("text")).toString();
            if (!text.isEmpty() && text.at(0).unicode() == FootnoteMarker)
                text.remove(0, 1);
            QJsonObject e;
            e.insert(QStringLiteral("story"), i);
            e.insert(QStringLiteral("position"), n.value(QStringLiteral("at")));
            e.insert(QStringLiteral("text"), text);
            out.append(e);
        }
    }
    return out;
}

} // namespace

QJsonArray footnoteList(const QJsonObject &model) { return anchoredList(model, "footnotes"); }
QJsonArray noteList(const QJsonObject &model) { return anchoredList(model, "notes"); }

} // namespace NoteSummary
