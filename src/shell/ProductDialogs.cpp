#include "ProductDialogs.h"

namespace ProductDialogs {
namespace {
Factory g_factory;
}

void setFactory(Factory factory) { g_factory = std::move(factory); }

QDialog *create(Kind kind, QWidget *parent)
{
    return g_factory ? g_factory(kind, parent) : nullptr;
}

} // namespace ProductDialogs
