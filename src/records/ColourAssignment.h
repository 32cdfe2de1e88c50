#pragma once
// The one way a colour is copied from one record into another: from the
// colour reader's RgbColor (colorList) into the colour entry of a formatting
// run, a page, a table or the footnote rule, or between two such entries.
//
// Five record types hold a colour, each with the fields its writer needs
// (subsystem 1 names them): RgbColor, Paragraphformating::color,
// pageproblockcord::color, tableRowColumn::color and footnoteoptions::colour.
// assignColour copies the colour's value: its four components always, and
// each of name, named, fourComponents, space and model where both records
// hold it (numbers converted to the destination's type). The use flags that
// say which property an entry feeds (fillColor, ruleAboveColor, ...) are the
// destination's own and are never touched.
//
//   assignColour(ParaFormating.currentColor, colorList.first());
#include <type_traits>
#include <utility>

namespace ColourFields {
#define VK_COLOUR_FIELD(field)                                                                       \
    template <typename T, typename = void>                                                           \
    struct has_##field : std::false_type {};                                                         \
    template <typename T>                                                                            \
    struct has_##field<T, std::void_t<decltype(std::declval<T &>().field)>> : std::true_type {};     \
    template <typename To, typename From>                                                            \
    void copy_##field(To &to, const From &from)                                                      \
    {                                                                                                \
        if constexpr (has_##field<To>::value && has_##field<From>::value)                            \
            to.field = static_cast<std::decay_t<decltype(to.field)>>(from.field);                    \
    }
VK_COLOUR_FIELD(name)
VK_COLOUR_FIELD(named)
VK_COLOUR_FIELD(fourComponents)
VK_COLOUR_FIELD(space)
VK_COLOUR_FIELD(model)
#undef VK_COLOUR_FIELD
} // namespace ColourFields

template <typename To, typename From>
void assignColour(To &to, const From &from)
{
    to.colorValue1 = from.colorValue1;
    to.colorValue2 = from.colorValue2;
    to.colorValue3 = from.colorValue3;
    to.colorValue4 = from.colorValue4;
    ColourFields::copy_name(to, from);
    ColourFields::copy_named(to, from);
    ColourFields::copy_fourComponents(to, from);
    ColourFields::copy_space(to, from);
    ColourFields::copy_model(to, from);
}
