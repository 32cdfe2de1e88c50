#include "support/TableSummary.h"

namespace {

// The keys every listed table has, from its saved form.
QJsonObject tableEntry(int story, const QJsonObject &t)
{
    const QJsonObject props = t.value(QStringLiteral("props")).toObject();
    const int header = props.value(QStringLiteral("headerRowCount")).toInt();
    const int footer = props.value(QStringLiteral("footerRowCount")).toInt();
    const int body = props.value(QStringLiteral("bodyRowCount")).toInt(1);
    QJsonObject e;
    e.insert(QStringLiteral("story"), story);
    e.insert(QStringLiteral("position"), t.value(QStringLiteral("at")).toInt(-1));
    e.insert(QStringLiteral("rows"), header + body + footer);
    e.insert(QStringLiteral("columns"), props.value(QStringLiteral("columnCount")).toInt(1));
    e.insert(QStringLiteral("header_rows"), header);
    e.insert(QStringLiteral("footer_rows"), footer);
    e.insert(QStringLiteral("merges"), t.value(QStringLiteral("merges")).toArray().size());
    // Every cell: a comparison with what raw recovery salvages must see all
    // of the table's text.
    e.insert(QStringLiteral("cells"), t.value(QStringLiteral("cells")).toArray());
    return e;
}

// The tables inside t's cells, then those inside theirs, each after its
// holder. The saved model nests a bounded number of levels; so does this.
void addNested(int story, const QJsonObject &t, int holder, bool inNested, int level, QJsonArray &out)
{
    if (level > 32)
        return;
    for (const QJsonValue &c : t.value(QStringLiteral("cellTables")).toArray()) {
        const QJsonObject cell = c.toObject();
        for (const QJsonValue &v : cell.value(QStringLiteral("tables")).toArray()) {
            const QJsonObject inner = v.toObject();
            QJsonObject e = tableEntry(story, inner);
            e.insert(QStringLiteral("table"), holder);
            e.insert(QStringLiteral("in_nested"), inNested);
            e.insert(QStringLiteral("cell"), cell.value(QStringLiteral("cell")).toInt(-1));
            const int index = out.size();
            out.append(e);
            addNested(story, inner, index, true, level + 1, out);
        }
    }
}

} // namespace

QJsonArray tableList(const QJsonObject &model)
{
    QJsonArray out;
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    for (int s = 0; s < stories.size(); ++s)
        for (const QJsonValue &v : stories.at(s).toObject().value(QStringLiteral("tables")).toArray())
            out.append(tableEntry(s, v.toObject()));
    return out;
}

QJsonArray nestedTableList(const QJsonObject &model)
{
    QJsonArray out;
    int top = 0;
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    for (int s = 0; s < stories.size(); ++s)
        for (const QJsonValue &v : stories.at(s).toObject().value(QStringLiteral("tables")).toArray())
            addNested(s, v.toObject(), top++, false, 0, out);
    return out;
}
