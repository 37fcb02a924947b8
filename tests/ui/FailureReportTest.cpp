// The one error box: its text, its choices and how the program ends after each.
#include "FailureReport.hpp"
#include "AbortError.hpp"
#include "FailureText.hpp"
#include "Guarded.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <stdexcept>

using namespace lumidrop;

// Checks what the error box says, when it stays away and how the program ends. Most cases run in
// this process: exits go to a function that records the code in exits_, and answerNextBox, called
// before the failure is reported, reads and answers the box from a timer while the box is open.
// The last test runs failure_probe as a child process to see real exit codes. Order matters near
// the end, since the second-failure case leaves reporting switched off here.
class FailureReportTest : public QObject {
    Q_OBJECT

    QList<int> exits_;

    // Answers the next error box with `button` and keeps what it showed.
    struct Seen {
        // Stays false if no box was open when the timer fired; the other fields then keep their
        // defaults and mean nothing.
        bool shown = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QMessageBox::StandardButtons buttons;
    };
    // Call it before the code that fails: the box blocks its caller in an event loop of its own,
    // and it is this loop that runs the timer. `seen` is held by reference and has to live until
    // the timer has fired.
    void answerNextBox(Seen& seen, QMessageBox::StandardButton button,
                       const std::function<void()>& whileOpen = {}) {
        QTimer::singleShot(0, [&seen, button, whileOpen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            seen.shown = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.defaultButton = box->standardButton(box->defaultButton());
            seen.buttons = box->standardButtons();
            // Runs before the click, because the click closes the box.
            if (whileOpen)
                whileOpen();
            box->button(button)->click();
        });
    }

private slots:
    void initTestCase() {
        // The box takes its caption from this name, as boxShowsCaptionIconTextAndChoices checks.
        QApplication::setApplicationDisplayName(QStringLiteral("Lumidrop"));
        // Until this is set, report() shows nothing.
        FailureReport::setInitialised(true);
        // Ending the program would end the test run with it, so the exit code is only recorded and
        // report() comes back to its caller.
        FailureReport::setExit([this](int code) { exits_.append(code); });
    }
    void init() { exits_.clear(); }

    void composedText_data() {
        // Raw bytes and not a QString, since the rows differ in their encoding and a QString would
        // already have decoded them.
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("text");
        const QString tail = QStringLiteral(
            "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.");
        QTest::newRow("full stop added") << QByteArray("Boom") << "Boom." + tail;
        QTest::newRow("full stop kept") << QByteArray("Boom.") << "Boom." + tail;
        // An empty message gets no full stop, so the text begins with the two line breaks.
        QTest::newRow("empty") << QByteArray() << tail;
        QTest::newRow("utf-8 kept") << QByteArray("Caf\xC3\xA9") << QStringLiteral("Café.") + tail;
        // E9 is é in Latin-1 but the start of a longer sequence in UTF-8. With nothing after it
        // the message is not valid UTF-8, so it is read as Latin-1.
        QTest::newRow("latin-1 converted")
            << QByteArray("Caf\xE9") << QStringLiteral("Café.") + tail;
        QTest::newRow("latin-1 in the middle converted")
            << QByteArray("Caf\xE9 au lait") << QStringLiteral("Café au lait.") + tail;
        QTest::newRow("utf-8 four-byte kept")
            << QByteArray("Hi \xF0\x9F\x98\x80") << QStringLiteral("Hi 😀.") + tail;
        // C3 announces a second byte that is missing, so the message is read as Latin-1, where C3
        // is Ã.
        QTest::newRow("truncated utf-8 converted")
            << QByteArray("x\xC3") << QStringLiteral("xÃ.") + tail;
        QTest::newRow("lone continuation byte converted")
            << QByteArray("\x80") << QString(QChar(0x80)) + "." + tail;
        QTest::newRow("overlong lead byte with three continuations converted")
            << QByteArray("\xC1\xBF\xBF\xBF") << QStringLiteral("Á¿¿¿.") + tail;
    }
    void composedText() {
        QFETCH(QByteArray, message);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(composeFailureText(message.toStdString())), text);
    }

    void utf8Validation() {
        QVERIFY(isValidUtf8("plain"));
        QVERIFY(isValidUtf8("\xE2\x82\xAC"));
        QVERIFY(!isValidUtf8("\xC0\xAF"));         // overlong
        QVERIFY(!isValidUtf8("\xED\xA0\x80"));     // surrogate
        QVERIFY(!isValidUtf8("\xF4\x90\x80\x80")); // past U+10FFFF
        QVERIFY(!isValidUtf8("\xE2\x82"));         // cut short
        // First and last code point of each length, and the bytes just outside them.
        QVERIFY(isValidUtf8("\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"));
        // U+10000 and U+10FFFF, the two ends of the four-byte range.
        QVERIFY(isValidUtf8("\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"));
        // U+D7FF and U+E000.
        QVERIFY(isValidUtf8("\xED\x9F\xBF\xEE\x80\x80")); // either side of the surrogates
        QVERIFY(!isValidUtf8("\xC1\xBF"));                // overlong two bytes
        QVERIFY(!isValidUtf8("\xE0\x9F\xBF"));            // overlong three bytes
        QVERIFY(!isValidUtf8("\xF0\x8F\xBF\xBF"));        // overlong four bytes
        QVERIFY(!isValidUtf8("\xED\xBF\xBF"));            // last surrogate
        QVERIFY(!isValidUtf8("\xF5\x80\x80\x80"));        // lead byte past U+10FFFF
        QVERIFY(!isValidUtf8("a\x80z"));                  // stray continuation byte
        QVERIFY(!isValidUtf8("\xE2\x82\xAC\xBF"));        // one continuation too many
        QVERIFY(!isValidUtf8("\xC3\xC3")); // a lead byte where a continuation belongs
        // The third byte is there in memory but outside the view, so a check that reads past the
        // view's length would wrongly accept this.
        QVERIFY(!isValidUtf8(std::string_view("\xE2\x82\xAC", 2))); // the view ends mid-sequence
    }

    void boxShowsCaptionIconTextAndChoices() {
        Seen seen;
        answerNextBox(seen, QMessageBox::Ok);
        FailureReport::report(std::make_exception_ptr(std::runtime_error("Disk on fire")));
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Lumidrop"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(seen.text.startsWith(QStringLiteral("Disk on fire.\r\rPress OK")));
        QCOMPARE(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(seen.defaultButton, QMessageBox::Ok);
        QVERIFY(exits_.isEmpty()); // OK goes on
    }

    void silentAbortShowsNothing() {
        Seen seen;
        answerNextBox(seen, QMessageBox::Ok);
        FailureReport::report(std::make_exception_ptr(AbortError()));
        // No box opened, so no event loop has run and the timer is still waiting. It has to fire
        // here, while `seen` exists, and find no box.
        QCoreApplication::processEvents();
        QVERIFY(!seen.shown);
        QVERIFY(exits_.isEmpty());
    }

    void nothingShownWhileTerminatingOrBeforeInitialised() {
        Seen seen;
        answerNextBox(seen, QMessageBox::Ok);
        FailureReport::setTerminating(true);
        FailureReport::report("late");
        // Reset before the next report, so that "early" is held back by the other flag alone.
        FailureReport::setTerminating(false);
        FailureReport::setInitialised(false);
        FailureReport::report("early");
        // The flags are shared by all tests in this process; the later ones need reports back on.
        FailureReport::setInitialised(true);
        QCoreApplication::processEvents();
        QVERIFY(!seen.shown);
        QVERIFY(exits_.isEmpty());
    }

    void stayOnTopWindowsStepAsideDuringTheBox() {
        QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        onTop.show();
        // Starts as true, so the test also fails if the box never opens and the callback does not
        // run.
        bool wasOnTopWhileOpen = true;
        Seen seen;
        answerNextBox(seen, QMessageBox::Ok, [&] {
            wasOnTopWhileOpen = onTop.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        });
        FailureReport::report("x");
        QVERIFY(!wasOnTopWhileOpen);
        QVERIFY(onTop.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Changing a widget's window flags hides it in Qt, so getting the flag back is not enough:
        // the window has to be shown again too.
        QVERIFY(onTop.isVisible());
    }

    // The boundary: a failure in a slot that Qt runs from its event loop, or in a callback that
    // answers a question, shows the box and returns to Qt; OK goes on, the answer is "no".
    void failuresInsideTheBoundaryReachTheBoxAndReturn() {
        Seen fromTimer;
        bool ranAfter = false;
        QTimer::singleShot(0, qApp, guarded([] { throw std::runtime_error("Timer failure"); }));
        answerNextBox(fromTimer, QMessageBox::Ok); // runs while the box is open
        QTimer::singleShot(0, qApp, [&] { ranAfter = true; });
        // The timers above run from here on, as QTRY_VERIFY keeps the event loop going.
        QTRY_VERIFY(ranAfter);
        QVERIFY(fromTimer.shown);
        QVERIFY(fromTimer.text.startsWith(QStringLiteral("Timer failure.")));

        Seen fromRule;
        answerNextBox(fromRule, QMessageBox::Ok);
        // guarded() keeps the argument and the result of what it wraps. rule(1) throws nothing and
        // runs no event loop, so the waiting answer is left for the box that rule(2) opens; after
        // OK the caller gets false.
        const std::function<bool(int)> rule = guarded([](int value) -> bool {
            if (value > 1)
                throw std::runtime_error("Rule failure");
            return true;
        });
        QVERIFY(rule(1));
        QVERIFY(!fromRule.shown);
        QVERIFY(!rule(2));
        QVERIFY(fromRule.shown);
        QVERIFY(fromRule.text.startsWith(QStringLiteral("Rule failure.")));
        QVERIFY(exits_.isEmpty());
    }

    // Last of the in-process cases: ending the program switches reports off for good.
    void secondFailureWhileOpenEndsWithoutASecondBox() {
        Seen seen;
        // Stays -1 if the callback never ran, which the comparison with 1 then reports.
        int boxesWhileOpen = -1;
        answerNextBox(seen, QMessageBox::Ok, [this, &boxesWhileOpen] {
            // Reported while the first box is still open: this asks for exit code 1 instead of a
            // second box. The recorded exit returns, so the visible boxes can be counted right
            // after it.
            FailureReport::report("second");
            const QWidgetList windows = QApplication::topLevelWidgets();
            boxesWhileOpen =
                static_cast<int>(std::count_if(windows.begin(), windows.end(), [](QWidget* w) {
                    return qobject_cast<QMessageBox*>(w) && w->isVisible();
                }));
        });
        FailureReport::report("first");
        QVERIFY(seen.shown);
        QCOMPARE(boxesWhileOpen, 1);
        QVERIFY(exits_.contains(1));
    }

    // The real process: a failing handler reaches the box through the exception boundary.
    void processEndsWithTheRightCode_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("continued");
        // The probe uses 3 for "no box" and 4 for "second failure survived", so neither can pass
        // for an expected 0 or 1. As a separate process it has its own failure state and does not
        // notice that reports are off here.
        QTest::newRow("ok") << "ok" << 0 << true;
        QTest::newRow("cancel") << "cancel" << 1 << false;
        QTest::newRow("second failure") << "second" << 1 << false;
    }
    void processEndsWithTheRightCode() {
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        QFETCH(bool, continued);
        QProcess probe;
        // The probe has to lie in the same directory as this test program.
        probe.start(QCoreApplication::applicationDirPath() + "/failure_probe", {answer});
        QVERIFY(probe.waitForFinished(20000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), exitCode);
        // The probe prints each \r of the box text as |, so the whole text comes out as one line.
        QVERIFY2(out.startsWith(QStringLiteral("Probe failure.||Press OK to ignore and risk data "
                                               "corruption.|Press Cancel to kill the program.")),
                 qPrintable(out + probe.readAllStandardError()));
        // Printed once the failing click has returned, so it is missing when Cancel or a second
        // failure ended the process inside the box.
        QCOMPARE(out.contains(QStringLiteral("continued")), continued);
    }
};

QTEST_MAIN(FailureReportTest)
#include "FailureReportTest.moc"
