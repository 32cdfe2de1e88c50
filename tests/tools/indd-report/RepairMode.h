#pragma once
// indd-report --repair preview|save|raw <document.indd>: the document's
// container report plus a "repair" key describing one headless repair run
// with the InDesign stand-in.
namespace RepairMode {
int main(int argc, char **argv);
}
