#pragma once
// The title every window of the program carries, and the width a window
// needs for its title bar to show that title whole. Here, below the shell,
// so that the update's message boxes and the shell's fit their titles alike.
#include <QMessageBox>
#include <QWidget>

namespace DialogTitle {

// "Velmora Kestrin InDesign Repair"
extern const char *const Product;

// The width a window needs for its title bar to show its whole title: the
// title in bold type, with room at its sides for the bar's buttons.
int width(const QWidget &window);

// Makes the message box at least as wide as its title needs: a box narrower
// than its title has the title cut short in its title bar ("Velmora Ke...
// ign Repair" over a short text).
void fit(QMessageBox &box);

} // namespace DialogTitle
