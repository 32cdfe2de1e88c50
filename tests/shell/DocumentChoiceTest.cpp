// Raw recovery is at hand whenever a document is chosen: right after Select
// File, after a run refused the document or proposed raw recovery, and
// through the keyboard's choice in the document list.
#include "WorkflowFixture.h"
#include "support/DocumentBuilder.h"

#include <QTemporaryDir>

namespace {

class DocumentChoice : public WorkflowWindow {};

} // namespace

TEST_F(DocumentChoice, RawRecoveryIsOfferedForTheChosenDocumentAfterEveryEnd)
{
    QTemporaryDir dir;
    const QString junk = dir.path() + QStringLiteral("/notes.indd");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 * 4096, 'x'));
    }
    const QString empty = dir.path() + QStringLiteral("/empty.indd");
    ASSERT_TRUE(DocumentBuilder().writeTo(empty));
    const QString other = dir.path() + QStringLiteral("/other.indd");
    ASSERT_TRUE(QFile::copy(junk, other));

    const struct {
        QString document;
        QString message;
    } runs[] = {
        {junk, QStringLiteral("Wrong File Format.")},
        {empty, QStringLiteral("File severely corrupted.\nTry Raw Recovery option from Tools menu.")},
    };
    for (const auto &r : runs) {
        const std::string what = r.message.toStdString();
        chooseDocument(r.document);
        EXPECT_TRUE(window->rawRecoveryAction->isEnabled()) << "after Select File, " << what;
        dialogs.shown.clear();
        click("btn_StartScan");
        EXPECT_FALSE(window->rawRecoveryAction->isEnabled()) << "during the run, " << what;
        ASSERT_TRUE(waitIdle()) << what;
        EXPECT_EQ(messages(), QStringList({r.message}));
        EXPECT_TRUE(window->rawRecoveryAction->isEnabled()) << "after the run, " << what;

        // Another document chosen with Select File right away.
        window->rawRecoveryAction->setEnabled(false);
        dialogs.chooseName(other);
        click("btn_SelectFile");
        EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), other);
        EXPECT_TRUE(window->rawRecoveryAction->isEnabled()) << "Select File after " << what;
    }
}
