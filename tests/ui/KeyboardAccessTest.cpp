// Everything the mouse does, by keyboard and by a screen reader: the Tab cycle, the keys on the
// swatches and the link, the swatch menu, the accessible actions and states, the fields' text
// as a screen reader reads it, and no write of a text a field shows already.
#include "MainWindow.hpp"
#include "SniffFixtures.hpp"
#include "SniffWindow.hpp"
#include "UrlCatcher.hpp"
#include "WindowParts.hpp"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace lumidrop;

namespace {

QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

class KeyboardAccessTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString previousDir_;
    std::unique_ptr<MainWindow> w_;
    WindowParts ui() const { return WindowParts(*w_); }

    static QWidget* focused() { return QApplication::focusWidget(); }

    // Types the code into the field as the user does and lets go of Return.
    void typeAndApply(CodeField* field, const QString& code) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Opens the focused swatch's menu with `open`, then chooses with `keys` (Return takes the
    // first entry, Down moves on).
    void chooseFromMenu(Swatch* swatch, const std::function<void()>& open, QList<Qt::Key> keys,
                        QStringList* entries = nullptr) {
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            shown = true;
            if (entries != nullptr) {
                for (QAction* action : menu->actions())
                    *entries << action->text();
            }
            for (Qt::Key key : keys)
                QTest::keyClick(menu, key);
        });
        swatch->setFocus(Qt::TabFocusReason);
        open();
        QVERIFY2(shown, "no menu opened");
    }

private slots:
    void initTestCase() {
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        w_ = std::make_unique<MainWindow>();
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
        QApplication::setActiveWindow(w_.get());
    }
    void cleanupTestCase() {
        w_.reset();
        QDir::setCurrent(previousDir_);
    }

    // From Sniff round to Sniff: the old stops in their order, then the swatches left to
    // right and the link before Sniff; Shift+Tab goes back the same way.
    void tabVisitsEveryControlInOrder() {
        QCOMPARE(focused(), static_cast<QWidget*>(ui().sniffButton));
        QStringList expected = {"TrackRed",       "SpinRed",   "TrackGreen",
                                "SpinGreen",      "TrackBlue", "SpinBlue",
                                "BtnChooseColor", "TxtWeb",    "TxtDec"};
        for (int i = 1; i <= 10; ++i)
            expected << QStringLiteral("Color%1").arg(i);
        expected << "LblSite"
                 << "BtnPick";
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            visited << focused()->objectName();
        }
        QCOMPARE(visited, expected);
        QStringList back;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
            back << focused()->objectName();
        }
        std::reverse(expected.begin(), expected.end());
        expected.removeFirst();
        expected << "BtnPick";
        QCOMPARE(back, expected);
    }

    // The mouse sees no change: a press selects and leaves the focus where it was.
    void aClickOnASwatchOrTheLinkTakesNoFocus() {
        ui().webCodeField->setFocus();
        QTest::mousePress(ui().swatches[2], Qt::RightButton);
        QCOMPARE(ui().swatches[2]->penStyle(), PenStyle::psDot);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QTest::mouseClick(ui().siteLink, Qt::RightButton);
        QCOMPARE(focused(), static_cast<QWidget*>(ui().webCodeField));
    }

    // The focus shows: a focused swatch or link is drawn otherwise than an unfocused one, and
    // the outline goes with the focus.
    void theFocusShows() {
        for (QWidget* control :
             {static_cast<QWidget*>(ui().swatches[4]), static_cast<QWidget*>(ui().siteLink)}) {
            ui().sniffButton->setFocus();
            const QImage before = control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            QVERIFY(control->hasFocus());
            const QImage focused = control->grab().toImage();
            ui().sniffButton->setFocus();
            QVERIFY2(focused != before, qPrintable(control->objectName()));
            QCOMPARE(control->grab().toImage(), before);
        }
    }

    void spaceSelectsTheFocusedSwatch() {
        ui().swatches[7]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ui().swatches[7], Qt::Key_Space);
        for (Swatch* swatch : ui().swatches)
            QCOMPARE(swatch->penStyle(),
                     swatch == ui().swatches[7] ? PenStyle::psDot : PenStyle::psClear);
        QVERIFY(accessible(ui().swatches[7])->state().checked);
        QVERIFY(!accessible(ui().swatches[2])->state().checked);
    }

    // The menu key and Shift+F10 open the same two entries, which do what the drops do.
    void theSwatchMenuDoesWhatTheDropsDo() {
        typeAndApply(ui().webCodeField, QStringLiteral("#123456"));
        Swatch* red = ui().swatches[3]; // #FF0000
        QStringList entries;
        chooseFromMenu(
            red, [&] { QTest::keyClick(red, Qt::Key_F10, Qt::ShiftModifier); }, {Qt::Key_Return},
            &entries);
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("Use colour"), QStringLiteral("Store colour")}));
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#FF0000"));
        QCOMPARE(ui().decimalField->text(), QStringLiteral("16711680"));
        QCOMPARE(ui().redSpin->value(), 255);
        QCOMPARE(ui().redSlider->position(), 255);

        Swatch* target = ui().swatches[6];
        typeAndApply(ui().webCodeField, QStringLiteral("#123456"));
        chooseFromMenu(target,
                       [&] {
                           QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                                   target->mapToGlobal(QPoint(4, 4)));
                           QApplication::sendEvent(target, &event);
                       },
                       {Qt::Key_Down, Qt::Key_Return});
        QCOMPARE(target->brushColor(), Colour(0x563412));
        QCOMPARE(target->hint(), QStringLiteral("#123456"));
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#123456"));

        // Escape chooses nothing.
        chooseFromMenu(red, [&] { QTest::keyClick(red, Qt::Key_F10, Qt::ShiftModifier); },
                       {Qt::Key_Escape});
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#123456"));
    }

    void spaceAndReturnOpenTheLink() {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
        ui().siteLink->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ui().siteLink, Qt::Key_Space);
        QTest::keyClick(ui().siteLink, Qt::Key_Return);
        QTest::keyClick(ui().siteLink, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(ui().siteLink, Qt::Key_A);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.urls.size(), 3);
        QCOMPARE(catcher.urls.first(), QUrl(w_->siteUrl()));
    }

    // "click" is what screen readers invoke a default action by; it selects.
    void aSwatchIsARadioButtonWhoseDefaultActionSelects() {
        QAccessibleInterface* swatch = accessible(ui().swatches[0]);
        QCOMPARE(swatch->role(), QAccessible::RadioButton);
        QVERIFY(swatch->state().focusable);
        QVERIFY(swatch->state().checkable);
        QAccessibleActionInterface* actions = swatch->actionInterface();
        QCOMPARE(actions->actionNames().mid(0, 3),
                 (QStringList{QStringLiteral("click"), QStringLiteral("Use colour"),
                              QStringLiteral("Store colour")}));
        QCOMPARE(actions->localizedActionName(QStringLiteral("click")), QStringLiteral("Select"));
        actions->doAction(QStringLiteral("click"));
        QCOMPARE(ui().swatches[0]->penStyle(), PenStyle::psDot);
        QVERIFY(swatch->state().checked);
    }

    // Flat review reads a text where there is one: the swatch's and the panel's is the code.
    void swatchesAndThePanelReadAsTheirCode() {
        typeAndApply(ui().webCodeField, QStringLiteral("#00FF80"));
        for (QWidget* control :
             {static_cast<QWidget*>(ui().colourPanel), static_cast<QWidget*>(ui().swatches[3])}) {
            QAccessibleTextInterface* text = accessible(control)->textInterface();
            QVERIFY(text);
            const QString code = text->text(0, text->characterCount());
            QCOMPARE(code, control == ui().colourPanel ? QStringLiteral("#00FF80")
                                                       : QStringLiteral("#FF0000"));
            QVERIFY(!text->characterRect(0).isEmpty());
        }
        QCOMPARE(accessible(ui().colourPanel)->text(QAccessible::Name),
                 QStringLiteral("Current colour"));
    }

    // Each offset of each field's text lies in one attribute range over the whole text: a
    // screen reader that joins the ranges reads the text whole ("#000000", never "#00000").
    void fieldsReadWhole_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("web") << "TxtWeb"
                             << "#000000";
        QTest::newRow("decimal") << "TxtDec"
                                 << "3832789";
        QTest::newRow("decimal 0") << "TxtDec"
                                   << "0";
        QTest::newRow("spin") << "SpinGreen"
                              << "214";
    }
    void fieldsReadWhole() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        auto* widget = w_->findChild<QWidget*>(control);
        if (auto* field = qobject_cast<CodeField*>(widget))
            field->showText(text);
        else
            static_cast<ChannelSpinBox*>(widget)->setValue(text.toInt());
        QAccessibleTextInterface* iface = accessible(widget)->textInterface();
        QVERIFY(iface);
        QCOMPARE(iface->text(0, iface->characterCount()), text);
        QCOMPARE(accessible(widget)->text(QAccessible::Value), text);
        for (int offset = 0; offset <= text.size(); ++offset) {
            int start = -1;
            int end = -1;
            iface->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, static_cast<int>(text.size()));
        }
        if (qobject_cast<ChannelSpinBox*>(widget)) {
            QAccessibleValueInterface* value = accessible(widget)->valueInterface();
            QCOMPARE(value->currentValue().toInt(), text.toInt());
            QCOMPARE(value->maximumValue().toInt(), 255);
        }
    }

    // The window is a window to a screen reader (Qt's default is a filler); the pick window
    // says what it is and how to leave it, and its keys still do nothing.
    void windowsTellWhatTheyAre() {
        QCOMPARE(accessible(w_.get())->role(), QAccessible::Window);
        QCOMPARE(accessible(w_.get())->text(QAccessible::Name), w_->windowTitle());

        w_->setScreenCapture(std::make_unique<sniff_fixtures::FakeCapture>());
        QString name;
        QString description;
        bool openAfterKeys = false;
        QTimer::singleShot(0, this, [&] {
            auto* pick = qobject_cast<SniffWindow*>(QApplication::activeModalWidget());
            if (pick == nullptr)
                return;
            name = accessible(pick)->text(QAccessible::Name);
            description = accessible(pick)->text(QAccessible::Description);
            QTest::keyClick(pick, Qt::Key_Escape);
            QTest::keyClick(pick, Qt::Key_Return);
            openAfterKeys = pick->isVisible();
            pick->close();
        });
        QTest::mouseClick(ui().sniffButton, Qt::LeftButton);
        QCOMPARE(name, QStringLiteral("Pick a colour from the screen"));
        QVERIFY2(description.contains(QStringLiteral("mouse button")), qPrintable(description));
        QVERIFY2(description.contains(QStringLiteral("Alt+F4")), qPrintable(description));
        QVERIFY(openAfterKeys);
    }

    // A field that shows the applied code already is not written again: its typing stays
    // undoable (a write clears the undo history, and makes a screen reader read the text out
    // anew), and its cursor and selection end as a write leaves them. (That Return speaks the
    // code once is heard in tests/a11y/orca_e2e.sh.)
    void aFieldShowingTheResultIsNotWritten_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("webWritten");
        QTest::addColumn<bool>("decimalWritten");
        QTest::addColumn<QString>("webText");
        QTest::newRow("web code as shown") << "TxtWeb"
                                           << "#FF6600" << false << true << "#FF6600";
        QTest::newRow("decimal code") << "TxtDec"
                                      << "16737792" << true << false << "#FF6600";
    }
    void aFieldShowingTheResultIsNotWritten() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, webWritten);
        QFETCH(bool, decimalWritten);
        QFETCH(QString, webText);
        typeAndApply(ui().webCodeField, QStringLiteral("#3A7BD5"));
        // Both fields with typing to undo, their texts as they were.
        for (CodeField* f : {ui().decimalField, ui().webCodeField}) {
            f->setFocus();
            f->end(false);
            QTest::keyClick(f, Qt::Key_Backspace);
            QTest::keyClick(f, f == ui().decimalField ? Qt::Key_9 : Qt::Key_5);
        }
        auto* target = w_->findChild<CodeField*>(field);
        target->setFocus();
        target->selectAll();
        QTest::keyClicks(target, typed);
        for (CodeField* f : {ui().decimalField, ui().webCodeField})
            f->setSelection(0, 1);
        target->setSelection(0, 2);
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(ui().webCodeField->text(), webText);
        QCOMPARE(!ui().webCodeField->isUndoAvailable(), webWritten);
        QCOMPARE(!ui().decimalField->isUndoAvailable(), decimalWritten);
        for (CodeField* f : {ui().decimalField, ui().webCodeField}) {
            QCOMPARE(f->cursorPosition(), static_cast<int>(f->text().size()));
            QVERIFY(!f->hasSelectedText());
        }
    }
};

QTEST_MAIN(KeyboardAccessTest)
#include "KeyboardAccessTest.moc"
