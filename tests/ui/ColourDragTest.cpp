/*
 * Checks the data a colour drag carries, first by reading it back and then as a receiver would use
 * it. The first test compares the text and the colour in the object from colourMimeData; the
 * second sends drag events with such an object to a plain QLineEdit, which must end up holding the
 * web code.
 */
#include "ColourDrag.hpp"

#include <QApplication>
#include <QColor>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace lumidrop;

class ColourDragTest : public QObject {
    Q_OBJECT
private slots:
    void carriesTheWebCodeAndTheColour_data();
    void carriesTheWebCodeAndTheColour();
    void dropsIntoAnotherProgramsTextFieldAsTheWebCode();
};

void ColourDragTest::carriesTheWebCodeAndTheColour_data() {
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    // Three different channels, so that swapping any two would show: the Colour is 0x0FAB12, the
    // text #12AB0F.
    QTest::newRow("channels in order")
        << rgbToColour(0x12, 0xAB, 0x0F) << "#12AB0F" << QColor(0x12, 0xAB, 0x0F);
    QTest::newRow("black") << rgbToColour(0, 0, 0) << "#000000" << QColor(0, 0, 0);
    QTest::newRow("white") << rgbToColour(255, 255, 255) << "#FFFFFF" << QColor(255, 255, 255);
    // The low byte FF is red; the top FF must reach neither the text nor the colour, as alpha for
    // instance.
    QTest::newRow("high byte ignored") << Colour{0xFF0000FF} << "#FF0000" << QColor(255, 0, 0);
}

void ColourDragTest::carriesTheWebCodeAndTheColour() {
    QFETCH(Colour, colour);
    // The caller owns the returned object; here no QDrag takes it over.
    const std::unique_ptr<QMimeData> data(colourMimeData(colour));
    QVERIFY(data->hasFormat(QStringLiteral("application/x-color")));
    QVERIFY(data->hasFormat(QStringLiteral("text/plain")));
    QTEST(data->text(), "text");
    QTEST(qvariant_cast<QColor>(data->colorData()), "color");
}

// Another program sees only the data: a plain Qt text field takes the web code.
void ColourDragTest::dropsIntoAnotherProgramsTextFieldAsTheWebCode() {
    QLineEdit field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Must outlive both events, which only point to it.
    const std::unique_ptr<QMimeData> data(colourMimeData(rgbToColour(0x12, 0xAB, 0x0F)));
    const QPoint at = field.rect().center();
    // A drop follows an accepted enter, as in a real drag; the field accepts because the data
    // offers text.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &drop);
    QCOMPARE(field.text(), QStringLiteral("#12AB0F"));
}

QTEST_MAIN(ColourDragTest)
#include "ColourDragTest.moc"
