#include "support/TableSummary.h"

QJsonArray tableList(const QJsonObject &model)
{
    QJsonArray out;
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    for (int s = 0; s < stories.size(); ++s) {
        for (const QJsonValue &v : stories.at(s).toObject().value(QStringLiteral("tables")).toArray()) {
            const QJsonObject t = v.toObject();
            const QJsonObject props = t.value(QStringLiteral("props")).toObject();
            const int header = props.value(QStringLiteral("headerRowCount")).toInt();
            const int footer = props.value(QStringLiteral("footerRowCount")).toInt();
            const int body = props.value(QStringLiteral("bodyRowCount")).toInt(1);
            QJsonObject e;
            e.insert(QStringLiteral("story"), s);
            e.insert(QStringLiteral("position"), t.value(QStringLiteral("at")).toInt(-1));
            e.insert(QStringLiteral("rows"), header + body + footer);
            e.insert(QStringLiteral("columns"), props.value(QStringLiteral("columnCount")).toInt(1));
            e.insert(QStringLiteral("header_rows"), header);
            e.insert(QStringLiteral("footer_rows"), footer);
            e.insert(QStringLiteral("merges"), t.value(QStringLiteral("merges")).toArray().size());
            QJsonArray cells;
            const QJsonArray texts = t.value(QStringLiteral("cells")).toArray();
            for (int i = 0; i < texts.size() && i < 20; ++i)
                cells.append(texts.at(i));
            e.insert(QStringLiteral("cells"), cells);
            out.append(e);
        }
    }
    return out;
}
