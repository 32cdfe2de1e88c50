#include <QApplication>
#include <QLabel>

// Placeholder until the main window lands: says what is built.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Velmora Kestrin InDesign Repair\n\nThe foundation is built: records, run state and platform paths."));
    label.setWindowTitle(QStringLiteral("Velmora Kestrin InDesign Repair"));
    label.setMargin(24);
    label.show();
    return app.exec();
}
