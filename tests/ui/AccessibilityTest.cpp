// What a screen reader reads from the window, through Qt's accessibility interfaces.
#include "ui/TFrmMain.hpp"
#include "ui/TPanel.hpp"
#include "ui/TShape.hpp"
#include "ui/TEdit.hpp"

#include <QAccessible>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lumidrop;

class AccessibilityTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString previousDir_;
    std::unique_ptr<TFrmMain> w_;

    static QString Read(QWidget* widget, QAccessible::Text text) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->text(text) : QStringLiteral("<no interface>");
    }

private slots:
    void initTestCase() {
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        w_ = std::make_unique<TFrmMain>();
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    }
    void cleanupTestCase() {
        w_.reset();
        QDir::setCurrent(previousDir_);
    }

    void everyInputAndValueHasANameAndDescription_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const char* rows[][2] = {
            {"TrackRed", "Red"},       {"SpinRed", "Red"},      {"TrackGreen", "Green"},
            {"SpinGreen", "Green"},    {"TrackBlue", "Blue"},   {"SpinBlue", "Blue"},
            {"TxtDec", "Decimal code"}, {"TxtWeb", "Web code"}, {"PanelColor", "Current colour"},
            {"BtnPick", "Sniff"},      {"BtnChooseColor", "Pick Color"},
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << row[0] << row[1];
        for (int i = 1; i <= 10; ++i)
            QTest::newRow(qPrintable(QStringLiteral("Color%1").arg(i)))
                << QStringLiteral("Color%1").arg(i) << QStringLiteral("Swatch %1").arg(i);
    }
    void everyInputAndValueHasANameAndDescription() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        auto* widget = w_->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(Read(widget, QAccessible::Name), name);
        QVERIFY(!Read(widget, QAccessible::Description).isEmpty());
    }

    void swatchesAndPanelDescribeTheirColour() {
        QCOMPARE(Read(w_->Color4, QAccessible::Description), QStringLiteral("#FF0000"));
        w_->Color4->SetBrushColor(0x563412);
        QCOMPARE(Read(w_->Color4, QAccessible::Description), QStringLiteral("#123456"));
        w_->TxtWeb->setText(QStringLiteral("#00FF80"));
        w_->TxtWeb->setFocus();
        QTest::keyClick(w_->TxtWeb, Qt::Key_Return);
        QCOMPARE(Read(w_->PanelColor, QAccessible::Description), QStringLiteral("#00FF80"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
