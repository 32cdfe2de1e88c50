#pragma once
// Codes read from a record, decoded through rows of {code, value} instead of
// a switch per field: the table says in one place what each code means, and
// one lookup serves every table. A code no row lists gives the table's
// "otherwise" value (by default the value type's zero: 0, a null text).
#include <QtGlobal>
#include <cstddef>

namespace DecoderRows {

template <typename Value>
struct Row {
    quint32 code;
    Value value;
};

template <typename Value, std::size_t N>
constexpr Value decode(const Row<Value> (&rows)[N], quint32 code, Value otherwise = Value())
{
    for (const Row<Value> &row : rows) {
        if (row.code == code)
            return row.value;
    }
    return otherwise;
}

} // namespace DecoderRows
