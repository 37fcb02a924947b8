// Start-up and close of the real window against settings files in a scratch folder.
#include "CodeField.hpp"
#include "ColourCodes.hpp"
#include "ColourPanel.hpp"
#include "FailureReport.hpp"
#include "MainWindow.hpp"
#include "Swatch.hpp"
#include "WindowParts.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lumidrop;

namespace {

// Takes the main window through start-up and close, each test in a scratch folder that holds its
// lumidrop.cfg. A typical test writes the file, opens the window, checks its widgets, then closes
// it and compares the file's bytes. Meanwhile a repeating timer answers error boxes and collects
// their texts in boxTexts_, so a test can also check what was reported. The paths are relative, so
// init() has to change the current folder before a file is touched.
const QByteArray kExampleFile =
    "<?xml version=\"1.0\"?>\r\n"
    "<CONFIG>\r\n"
    "  <root Color=\"#000000\" Color1=\"#00FF00\" Color2=\"#FFFF00\" Color3=\"#FF6600\" "
    "Color4=\"#FF0000\" Color5=\"#800080\" Color6=\"#0000FF\" Color7=\"#00FFFF\" "
    "Color8=\"#800000\" Color9=\"#FFFFFF\" Color10=\"#000000\" WinPosX=\"200\" "
    "WinPosY=\"200\"/>\r\n"
    "</CONFIG>\r\n";

// Attributes go in unescaped and in the given order, so a comparison with the result also fixes
// order, spacing and line ends.
QByteArray rootFile(const QByteArray& attributes) {
    return "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <root " + attributes + "/>\r\n</CONFIG>\r\n";
}

} // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Taken before the first change of folder, so that cleanup() can leave the scratch folder
    // before deleting it.
    QString previousDir_;
    QStringList boxTexts_;
    QTimer boxAnswerer_;

    // A failed QVERIFY returns from this helper alone, and the calling test runs on. The bytes are
    // flushed when the QFile goes out of scope.
    static void writeFile(const QByteArray& bytes) {
        QFile file(QStringLiteral("lumidrop.cfg"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The marker tells a file that cannot be opened from an empty one, and shows up readably in a
    // failed comparison.
    static QByteArray readFile() {
        QFile file(QStringLiteral("lumidrop.cfg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static std::unique_ptr<MainWindow> Open() {
        auto w = std::make_unique<MainWindow>();
        w->show();
        return w;
    }

private slots:
    void initTestCase() {
        previousDir_ = QDir::currentPath();
        FailureReport::setInitialised(true);
        // QFAIL records the failure and returns from the lambda, so a call to this handler leaves
        // the test process running for the remaining tests.
        FailureReport::setExit([](int code) { QFAIL(qPrintable(QString("exit %1").arg(code))); });
        // Answers every error box with OK and keeps its text.
        boxAnswerer_.setInterval(10);
        // A modal box runs an event loop of its own while the window code waits for it, and the
        // timer keeps firing in that loop; without it start-up or close would hang at the first
        // box. Only the text before the first carriage return is kept, or the whole text if it has
        // none.
        connect(&boxAnswerer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxTexts_ << box->text().section(u'\r', 0, 0);
                box->button(QMessageBox::Ok)->click();
            }
        });
        boxAnswerer_.start();
    }
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir_->path());
        boxTexts_.clear();
    }
    void cleanup() {
        // The read-only test takes the write permission away; it is given back first so that it
        // cannot hinder the removal. The folder is left before it is deleted, as some systems
        // refuse to remove the current folder.
        QFile::setPermissions(QStringLiteral("lumidrop.cfg"), QFile::ReadOwner | QFile::WriteOwner);
        QDir::setCurrent(previousDir_);
        dir_.reset();
    }

    void firstRunShowsDefaultsAndCloseWritesTheExampleFile() {
        auto w = Open();
        QCOMPARE(w->pos(), QPoint(200, 200));
        const char* defaults[] = {"#00FF00", "#FFFF00", "#FF6600", "#FF0000", "#800080",
                                  "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};
        for (int i = 0; i < 10; ++i) {
            // Index i belongs to attribute Color(i+1); the hint holds the stored text, the brush
            // the colour made from it.
            QCOMPARE(WindowParts(*w).swatches[i]->hint(), QString::fromLatin1(defaults[i]));
            QCOMPARE(WindowParts(*w).swatches[i]->brushColor(), webCodeToColour(defaults[i]));
        }
        QCOMPARE(WindowParts(*w).webCodeField->text(), QStringLiteral("#000000"));
        QCOMPARE(WindowParts(*w).decimalField->text(), QStringLiteral("0"));
        QCOMPARE(WindowParts(*w).colourPanel->color(), Colour{0});
        QVERIFY(w->close());
        QCOMPARE(readFile(), kExampleFile);
        QVERIFY(boxTexts_.isEmpty());
    }

    void storedValuesComeBack() {
        // Odd but accepted values: lower-case digits in a swatch, an empty swatch, a leading
        // space, and the hexadecimal $C8, which is 200. The close writes colours back as stored
        // and positions in plain decimal, and drops the unknown Extra.
        writeFile(rootFile("Color=\"#123456\" Color3=\"#ff6600\" Color7=\"\" WinPosX=\" 300\" "
                           "WinPosY=\"$C8\" Extra=\"kept out\""));
        auto w = Open();
        QCOMPARE(w->pos(), QPoint(300, 200));
        QCOMPARE(WindowParts(*w).webCodeField->text(), QStringLiteral("#123456"));
        QCOMPARE(WindowParts(*w).colourPanel->color(), webCodeToColour("#123456"));
        QCOMPARE(WindowParts(*w).decimalField->text(),
                 QString::fromStdString(colourToDecimal(webCodeToColour("#123456"))));
        QCOMPARE(WindowParts(*w).swatches[2]->brushColor(), webCodeToColour("#FF6600"));
        QCOMPARE(WindowParts(*w).swatches[2]->hint(), QStringLiteral("#ff6600"));
        QCOMPARE(WindowParts(*w).swatches[6]->brushColor(), Colour{0});
        QCOMPARE(WindowParts(*w).swatches[6]->hint(), QString());
        QVERIFY(w->close());
        QCOMPARE(readFile(),
                 rootFile("Color=\"#123456\" Color1=\"#00FF00\" Color2=\"#FFFF00\" "
                          "Color3=\"#ff6600\" Color4=\"#FF0000\" Color5=\"#800080\" "
                          "Color6=\"#0000FF\" Color7=\"\" Color8=\"#800000\" Color9=\"#FFFFFF\" "
                          "Color10=\"#000000\" WinPosX=\"300\" WinPosY=\"200\""));
    }

    // The field shows the stored text whole, also past the seven characters one can type, and
    // the close writes it back as it was.
    void storedColourThatIsNoWebCodeStaysUnapplied_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("lower case") << QByteArray("#ff6600");
        QTest::newRow("a web code and a space") << QByteArray("#FF0000 ");
        QTest::newRow("a web code and two digits") << QByteArray("#FF0000AA");
    }
    void storedColourThatIsNoWebCodeStaysUnapplied() {
        QFETCH(QByteArray, stored);
        writeFile(rootFile("Color=\"" + stored + "\""));
        auto w = Open();
        QCOMPARE(WindowParts(*w).webCodeField->text(), QString::fromLatin1(stored));
        QCOMPARE(WindowParts(*w).colourPanel->color(), Colour{0});
        QCOMPARE(WindowParts(*w).decimalField->text(), QStringLiteral("0"));
        QVERIFY(w->close());
        // With the closing quote and Color1 in the searched text, a shortened or lengthened value
        // fails.
        QVERIFY2(readFile().contains("Color=\"" + stored + "\" Color1="), readFile());
    }

    // A rejected swatch ends start-up there; the close keeps it and the swatches after it.
    void rejectedSwatchLosesNothing() {
        writeFile(rootFile("Color=\"#00AA00\" Color1=\"#111111\" Color5=\"#12345G\" "
                           "Color6=\"#666666\" Color10=\"#AAAAAA\" WinPosX=\"40\" WinPosY=\"50\""));
        auto w = Open();
        // The message shows the digits rearranged: #12345G splits into 12, 34 and 5G, which stand
        // in reverse order behind a dollar sign.
        QCOMPARE(boxTexts_, QStringList{"\"$5G3412\" is an invalid integer."});
        QCOMPARE(WindowParts(*w).swatches[0]->brushColor(), webCodeToColour("#111111"));
        QCOMPARE(WindowParts(*w).swatches[4]->hint(), QString());
        QCOMPARE(WindowParts(*w).swatches[4]->brushColor(),
                 webCodeToColour("#800080")); // the layout's
        QCOMPARE(WindowParts(*w).swatches[5]->hint(), QString());
        QCOMPARE(WindowParts(*w).colourPanel->color(),
                 Colour{0}); // start-up ended before applying Color
        QVERIFY(w->close());
        QCOMPARE(readFile(),
                 rootFile("Color=\"#00AA00\" Color1=\"#111111\" Color2=\"#FFFF00\" "
                          "Color3=\"#FF6600\" Color4=\"#FF0000\" Color5=\"#12345G\" "
                          "Color6=\"#666666\" Color7=\"#00FFFF\" Color8=\"#800000\" "
                          "Color9=\"#FFFFFF\" Color10=\"#AAAAAA\" WinPosX=\"40\" WinPosY=\"50\""));
    }

    // Unreadable at start: layout values; at close the file (now readable) keeps its values,
    // except what the user changed meanwhile.
    void failedStartKeepsWhatTheFileHoldsAtClose() {
        writeFile("<CONFIG><root");
        auto w = Open();
        QCOMPARE(boxTexts_.size(), 1);
        QVERIFY2(boxTexts_[0].startsWith("In 'file:lumidrop.cfg' (line "),
                 qPrintable(boxTexts_[0]));
        // These are the layout's values, not the defaults for a missing attribute: the third
        // swatch is #FF4C00 here and would be #FF6600 there.
        QCOMPARE(w->pos(), QPoint(892, 625));
        QCOMPARE(WindowParts(*w).swatches[2]->brushColor(), webCodeToColour("#FF4C00"));
        QCOMPARE(WindowParts(*w).swatches[2]->hint(), QString());

        writeFile(rootFile("Color=\"#101010\" Color2=\"#202020\" WinPosX=\"7\" WinPosY=\"8\""));
        WindowParts(*w).webCodeField->setText(QStringLiteral("#ABCDEF"));
        QVERIFY(w->close());
        // Only Color was edited, so the file's 7 and 8 win over the window's own 892 and 625, and
        // absent attributes get their defaults.
        QCOMPARE(readFile(),
                 rootFile("Color=\"#ABCDEF\" Color1=\"#00FF00\" Color2=\"#202020\" "
                          "Color3=\"#FF6600\" Color4=\"#FF0000\" Color5=\"#800080\" "
                          "Color6=\"#0000FF\" Color7=\"#00FFFF\" Color8=\"#800000\" "
                          "Color9=\"#FFFFFF\" Color10=\"#000000\" WinPosX=\"7\" WinPosY=\"8\""));
    }

    void unreadableAtStartAndCloseWritesTheWindow() {
        writeFile("<OTHER/>");
        auto w = Open();
        QCOMPARE(boxTexts_, QStringList{"XML file has wrong root element name."});
        QVERIFY(w->close());
        // With no readable file at either end there is nothing to keep: the layout's position is
        // written, and the empty hints become empty colours.
        QVERIFY(readFile().contains("WinPosX=\"892\" WinPosY=\"625\""));
        QVERIFY(readFile().contains("Color1=\"\""));
    }

    void positionOffEveryScreenMovesOntoThePrimary() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        writeFile(rootFile("WinPosX=\"-5000\" WinPosY=\"-5000\""));
        auto far = Open();
        QVERIFY(screen.contains(far->frameGeometry()));
        far.reset();

        writeFile(rootFile("WinPosX=\"-300\" WinPosY=\"-100\""));
        // Negative coordinates alone are no reason to move the window.
        auto partly = Open();
        QCOMPARE(partly->pos(), QPoint(-300, -100));
    }

    void readOnlyFileClosesOnlyWhenNothingChanged() {
        writeFile(kExampleFile);
        // Needs a user who is bound by permission bits; root could still write the file, and the
        // last close would then succeed.
        QVERIFY(QFile::setPermissions(QStringLiteral("lumidrop.cfg"), QFile::ReadOwner));
        {
            auto w = Open();
            QVERIFY(w->close());
            QVERIFY(boxTexts_.isEmpty());
        }
        auto w = Open();
        WindowParts(*w).webCodeField->setText(QStringLiteral("#FFFFFF"));
        // A refused close has to leave the window open, or the edit would be lost.
        QVERIFY(!w->close());
        QCOMPARE(boxTexts_, QStringList{"Unable to create file \"lumidrop.cfg\"."});
        QVERIFY(w->isVisible());
        QCOMPARE(readFile(), kExampleFile);
    }
};

// A plain application, without the program's last-resort catch-all in notify(): the failures of
// start-up and close reach the error box through the window's own boundary.
int main(int argc, char** argv) {
    // Created first because the test object's timer needs the application's event loop, and
    // therefore destroyed last.
    QApplication app(argc, argv);
    SettingsWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SettingsWindowTest.moc"
