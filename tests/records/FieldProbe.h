#pragma once
// Field probes: for one record type, a table of its fields, each able to put a
// non-default value into the field and to tell whether the field holds its
// default or that value. Tests walk the table instead of naming every field
// in every test.
#include <QString>
#include <functional>
#include <vector>

template <typename R>
struct FieldProbe {
    const char *name;
    std::function<void(R &)> fill;             // put a non-default value in
    std::function<bool(const R &)> isDefault;  // 0, false or empty
    std::function<bool(const R &)> isFilled;   // holds what fill put in
};

template <typename R>
using Probes = std::vector<FieldProbe<R>>;

// Texts, numbers, flags and lists, addressed by a member path such as
// currentColor.space.
#define PROBE_TEXT(R, f) \
    FieldProbe<R>{#f, [](R &r) { r.f = QStringLiteral("x"); }, \
                  [](const R &r) { return r.f.isEmpty(); }, \
                  [](const R &r) { return r.f == QLatin1String("x"); }}
#define PROBE_NUM(R, f) \
    FieldProbe<R>{#f, [](R &r) { r.f = 7; }, [](const R &r) { return r.f == 0; }, \
                  [](const R &r) { return r.f == 7; }}
#define PROBE_FLAG(R, f) \
    FieldProbe<R>{#f, [](R &r) { r.f = true; }, [](const R &r) { return r.f == false; }, \
                  [](const R &r) { return r.f == true; }}
#define PROBE_LIST(R, f) \
    FieldProbe<R>{#f, [](R &r) { r.f.append(decltype(r.f)::value_type()); }, \
                  [](const R &r) { return r.f.isEmpty(); }, \
                  [](const R &r) { return r.f.size() == 1; }}

template <typename R>
void fillAll(R &r, const Probes<R> &probes)
{
    for (const auto &p : probes)
        p.fill(r);
}
