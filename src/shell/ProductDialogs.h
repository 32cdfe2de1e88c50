#pragma once
// How the main window reaches the About, Order and update-check dialogs,
// which live in the product-information library. That library registers a
// factory here; until one is registered the menu entries open nothing.
#include <functional>

class QDialog;
class QWidget;

namespace ProductDialogs {

enum class Kind { About, Order, CheckUpdate };

// Makes the dialog of that kind with the given parent, or returns null.
using Factory = std::function<QDialog *(Kind kind, QWidget *parent)>;
void setFactory(Factory factory);

// The registered factory's dialog, or null when none is registered.
QDialog *create(Kind kind, QWidget *parent);

// Registers the program's own dialogs (About, Order, the update check) and
// gives them the shell's modal runner and busy test.
void useProductDialogs();

} // namespace ProductDialogs
