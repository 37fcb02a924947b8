// The code field alone: what its typing limit lets through, and which key releases ask to apply.
#include "CodeField.hpp"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

using lumidrop::CodeField;

class CodeFieldTest : public QObject {
    Q_OBJECT

    // A shown field of seven characters at most, holding `text` with the cursor at the end.
    static void prepare(CodeField& field, const QString& text) {
        field.setTypingLimit(7);
        field.showText(text);
        field.show();
        field.setFocus();
        field.end(false);
    }

private slots:
    void typingStopsAtTheLimit() {
        CodeField field;
        prepare(field, QString());
        QTest::keyClicks(&field, QStringLiteral("#1234567"));
        QCOMPARE(field.text(), QStringLiteral("#123456"));
        // The refused key leaves the typing before it to undo.
        QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(field.text().size() < 7);
    }

    void pasteKeepsWhatFitsAtTheCursor() {
        CodeField field;
        prepare(field, QStringLiteral("#12"));
        field.setCursorPosition(1);
        QApplication::clipboard()->setText(QStringLiteral("ABCDEFGH"));
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.text(), QStringLiteral("#ABCD12"));
        QCOMPARE(field.cursorPosition(), 5);
    }

    // Text from the settings file may be longer than a code; it is shown whole. Typing can
    // shorten it but not make it longer.
    void shownTextPastTheLimitStaysWhole() {
        CodeField field;
        prepare(field, QStringLiteral("#FF0000AA"));
        QCOMPARE(field.text(), QStringLiteral("#FF0000AA"));
        QTest::keyClick(&field, Qt::Key_B);
        QCOMPARE(field.text(), QStringLiteral("#FF0000AA"));
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QStringLiteral("#FF0000A"));
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, Qt::Key_C);
        QCOMPARE(field.text(), QStringLiteral("#FF0000"));
        // Within the limit again, a plain setText keeps to it as QLineEdit's maximum would.
        field.setText(QStringLiteral("#ABCDEF12"));
        QCOMPARE(field.text(), QStringLiteral("#ABCDEF"));
    }

    void applyRequests_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("requested");
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << true;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << true;
        QTest::newRow("shift Return")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << true;
        QTest::newRow("ctrl alt Enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)
            << false << true;
        QTest::newRow("Return held")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << false;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << false << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << false << false;
        QTest::newRow("M, as Return is ctrl+M elsewhere")
            << int(Qt::Key_M) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false;
    }
    // Only the release counts: a press alone asks nothing.
    void applyRequests() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, requested);
        CodeField field;
        prepare(field, QStringLiteral("#123456"));
        QSignalSpy requests(&field, &CodeField::applyRequested);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(&field, &press);
        QCOMPARE(requests.size(), 0);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(&field, &release);
        QCOMPARE(requests.size(), requested ? 1 : 0);
    }
};

QTEST_MAIN(CodeFieldTest)
#include "CodeFieldTest.moc"
