// The error box in the user's language: the fixed words of the program's own messages and the
// two choices translated, file names and the XML parser's reason kept, other messages as
// they are, and the English box unchanged without a translation.
#include "FailureReport.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace lumidrop;

// Runs failure messages through the real error box and compares its whole text, one data row per
// message and language. translatedBox loads the row's translation and hands the raw message bytes
// to boxText, which lets FailureReport::report open the box, reads it from a queued callback and
// closes it. initTestCase sets the state of FailureReport that all rows share, so it has to stay
// ahead of them, as Qt Test runs it.
class FailureTranslationTest : public QObject {
    Q_OBJECT

    // The text of the box `message` opens, answered with OK.
    static QString boxText(const std::string& message) {
        QString text;
        // Queued before the call to report, which does not return until the box is answered; the
        // callback fires inside the box's own event loop.
        QTimer::singleShot(0, [&text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Without a message box the text stays empty, which no row expects, so the comparison
            // in translatedBox fails.
            if (box == nullptr)
                return;
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        FailureReport::report(message);
        return text;
    }

private slots:
    void initTestCase() {
        FailureReport::setInitialised(true);
        // Stands in for ending the process: a box answered the wrong way fails the row instead of
        // killing the test run.
        FailureReport::setExit([](int) { QFAIL("the program was ended"); });
    }

    void translatedBox_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("text");
        const QString de = QStringLiteral("\r\rOK übergeht den Fehler; dabei können Daten "
                                          "beschädigt werden.\rAbbrechen beendet das Programm "
                                          "sofort.");
        const QString en = QStringLiteral("\r\rPress OK to ignore and risk data corruption."
                                          "\rPress Cancel to kill the program.");
        // The %2 belongs to the file name. It must come out as typed, which fails if the name is
        // put in first and a later QString::arg call takes it for a placeholder.
        QTest::newRow("de, file name with a placeholder")
            << QStringLiteral("de") << QByteArray("Unable to open file \"/x/%2 lumidrop.cfg\"")
            << QStringLiteral("Die Datei „/x/%2 lumidrop.cfg“ kann nicht geöffnet werden.") + de;
        QTest::newRow("de, XML parser's reason kept")
            << QStringLiteral("de")
            << QByteArray("In 'lumidrop.cfg' (line 3 pos 7): not well-formed (invalid token)")
            << QStringLiteral("In „lumidrop.cfg“ (Zeile 3, Spalte 7): not well-formed (invalid "
                              "token).") +
                   de;
        // The message has its full stop already and gets no second one, unlike "Unknown failure"
        // below, which has none of its own.
        QTest::newRow("de, a message of another origin")
            << QStringLiteral("de") << QByteArray("Disk on fire.")
            << QStringLiteral("Disk on fire.") + de;
        QTest::newRow("fr, invalid integer")
            << QStringLiteral("fr") << QByteArray("\"12a\" is an invalid integer")
            << QStringLiteral("« 12a » n’est pas un entier valide.\r\rAppuyez sur OK pour "
                              "ignorer l’erreur, au risque de corrompre des données.\rAppuyez "
                              "sur Annuler pour arrêter le programme immédiatement.");
        QTest::newRow("ja, its own full stop")
            << QStringLiteral("ja") << QByteArray("Unknown failure")
            << QStringLiteral(
                   "不明なエラー。\r\rOK を押すとエラーを無視して続行します（データが壊れ"
                   "るおそれがあります）。\rキャンセルを押すとプログラムを直ちに終了"
                   "します。");
        QTest::newRow("ar, create")
            << QStringLiteral("ar") << QByteArray("Unable to create file \"lumidrop.cfg\"")
            << QStringLiteral("تعذّر إنشاء الملف \"lumidrop.cfg\".\r\rاضغط «حسنًا» لتجاهل الخطأ "
                              "مع خطر تلف البيانات.\rاضغط «ألغِ» لإنهاء البرنامج فورًا.");
        // A null language makes translatedBox skip the translator; the message still gains its
        // full stop.
        QTest::newRow("no translation") << QString() << QByteArray("Unable to open file \"a\"")
                                        << QStringLiteral("Unable to open file \"a\".") + en;
        // E9 opens a three-byte sequence in UTF-8, but a quotation mark follows, so the bytes are
        // invalid as UTF-8; read as Latin-1, E9 is é.
        QTest::newRow("not UTF-8, as Latin-1")
            << QStringLiteral("de") << QByteArray("Unable to open file \"caf\xE9\"")
            << QStringLiteral("Die Datei „café“ kann nicht geöffnet werden.") + de;
    }
    void translatedBox() {
        QFETCH(QString, language);
        QFETCH(QByteArray, message);
        QFETCH(QString, text);
        QTranslator translator;
        if (!language.isEmpty()) {
            QVERIFY(translator.load(QStringLiteral(":/i18n/lumidrop_") + language));
            QVERIFY(QCoreApplication::installTranslator(&translator));
        }
        // Also runs when QCOMPARE returns early, so the next row does not inherit this language.
        // Declared after the translator, it runs before that is destroyed.
        const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        QCOMPARE(boxText(message.toStdString()), text);
    }
};

QTEST_MAIN(FailureTranslationTest)
#include "FailureTranslationTest.moc"
