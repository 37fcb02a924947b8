// Every caption of the window in its room, in every shipped language and in a pseudo-language
// whose texts are 40 % longer and accented, with a fixed known font: no caption cut, no
// control over another, every code still fitting its field.
#include "MainWindow.hpp"
#include "WindowParts.hpp"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace lumidrop;

namespace {

// Lumidrop's texts with accented letters, 40 % longer, in brackets that show a cut; the
// placeholders stay as they are.
class PseudoTranslator : public QTranslator {
public:
    // Texts of other contexts, such as Qt's own, get a null string; Qt then asks the next
    // translator and in the end shows the source text.
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (!QByteArray(context).startsWith("lumidrop::"))
            return {};
        return pseudo(QString::fromUtf8(source));
    }
    // The base class counts as empty until a file is loaded, and installTranslator() returns false
    // for an empty translator, which would fail the check in everyCaptionFits().
    bool isEmpty() const override { return false; }

    // "Sniff" becomes "[Şñíff]", and "Pick Color" becomes "[Píçķ ÇöĺöŕPí]", padded with its own
    // first letters.
    static QString pseudo(const QString& text) {
        // The two strings run in parallel: the letter at an index of the first turns into the one
        // at the same index of the second. They must stay equally long, or accented[at] reads the
        // wrong letter or goes past the end.
        static const QString plain = QStringLiteral("aceinorsuyADEGORSUWdglkwbthCB");
        static const QString accented = QStringLiteral("áçéíñöŕşüýÅÐÉĜÖŔŞÛŴðĝĺķŵƀţĥÇƁ");
        QString body;
        QString letters;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            // A placeholder such as %1 is copied whole so that arg() still finds it; the extra
            // step of i skips its digit.
            if (ch == u'%' && i + 1 < text.size() && text[i + 1].isDigit()) {
                body += text.mid(i, 2);
                ++i;
                continue;
            }
            const qsizetype at = plain.indexOf(ch);
            body += at >= 0 ? accented[at] : ch;
            // Letters are gathered as they came out, accented where there is a counterpart, to
            // serve as padding below.
            if (ch.isLetter())
                letters += body.back();
        }
        // The brackets count towards the length: 10 characters give ceil(14.0) = 14, less 10 and
        // the 2 brackets leaves 2 of padding.
        const auto longer = static_cast<qsizetype>(std::ceil(text.size() * 1.4));
        const qsizetype padding = longer - text.size() - 2;
        // One or two characters leave no room for brackets (2 gives 3 - 2 - 2 = -1). A text
        // without letters has nothing to pad with, and the modulo below would divide by zero.
        if (padding < 0 || letters.isEmpty())
            return body;
        QString pad;
        for (qsizetype i = 0; i < padding; ++i)
            pad += letters[i % letters.size()];
        return QStringLiteral("[") + body + pad + QStringLiteral("]");
    }
};

// The room a line edit gives its text.
int textRoom(const QLineEdit* field) {
    // The option is filled in by hand because QLineEdit's own initStyleOption() is protected; the
    // style takes the frame width off the field's rectangle.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? 1 : 0;
    const QRect contents =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    // QLineEdit keeps 2 pixels free on either side of its text.
    return contents.width() - margins.left() - margins.right() - 4;
}

} // namespace

class LayoutFitTest : public QObject {
    Q_OBJECT

    QTemporaryDir workDir_;
    QString previousDir_;

    // Every way a caption does not fit, one line each.
    static QStringList misfits(const MainWindow& window) {
        // Misfits are collected rather than checked one by one, so a failing row reports them all
        // at once.
        QStringList found;
        const WindowParts ui(window);
        const QRect client(QPoint(0, 0), window.size());
        // Direct children only: their geometry is in the window's coordinates, like the client
        // rectangle, while a deeper child's is relative to its own parent.
        const QList<QWidget*> controls = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QWidget* control : controls) {
            // A child that is a window of its own, such as a dialog, has its place on the screen
            // and not in this window.
            if (control->isWindow())
                continue;
            if (!client.contains(control->geometry()))
                found << QStringLiteral("%1 leaves the window").arg(control->objectName());
            for (const QWidget* other : controls) {
                // Comparing the pointers reports a pair once, not once from either side.
                // Rectangles that merely touch do not intersect.
                if (other != control && !other->isWindow() && other < control &&
                    other->geometry().intersects(control->geometry()))
                    found << QStringLiteral("%1 overlaps %2")
                                 .arg(control->objectName(), other->objectName());
            }
        }
        for (const QLabel* label :
             {ui.redLabel, ui.greenLabel, ui.blueLabel, ui.decimalLabel, ui.webCodeLabel}) {
            // The advance width is that of the text on one line, without any margin of the label.
            const int needs = label->fontMetrics().horizontalAdvance(label->text());
            if (needs > label->width())
                found << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                             .arg(label->objectName(), label->text())
                             .arg(needs)
                             .arg(label->width());
        }
        for (const QPushButton* button : {ui.sniffButton, ui.chooseButton}) {
            // The size hint counts the icon and the style's padding besides the caption, so it
            // asks for more than the text's width.
            const int needs = button->sizeHint().width();
            if (needs > button->width())
                found << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                             .arg(button->objectName(), button->text())
                             .arg(needs)
                             .arg(button->width());
        }
        const int wrap = ui.siteLink->wordWrap() ? Qt::TextWordWrap : 0;
        // The height of 1000 is far more than the label has, so that wrapped lines are measured in
        // full. A single word too long to wrap shows in the width, too many lines in the height.
        const QRect link = ui.siteLink->fontMetrics().boundingRect(
            QRect(0, 0, ui.siteLink->width(), 1000), wrap | Qt::AlignHCenter, ui.siteLink->text());
        if (link.width() > ui.siteLink->width() || link.height() > ui.siteLink->height())
            found << QStringLiteral("LblSite \"%1\" needs %2x%3 px, has %4x%5")
                         .arg(ui.siteLink->text())
                         .arg(link.width())
                         .arg(link.height())
                         .arg(ui.siteLink->width())
                         .arg(ui.siteLink->height());
        // The largest colour, 0xFFFFFF, is 16777215 in decimal, eight digits; a web code is "#"
        // and six digits.
        const std::pair<const QLineEdit*, QString> codes[] = {
            {ui.decimalField, QStringLiteral("16777215")},
            {ui.webCodeField, QStringLiteral("#FFFFFF")},
        };
        for (const auto& [field, longest] : codes) {
            const int needs = field->fontMetrics().horizontalAdvance(longest);
            if (needs > textRoom(field))
                found << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                             .arg(field->objectName(), longest)
                             .arg(needs)
                             .arg(textRoom(field));
        }
        return found;
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir_.isValid());
        previousDir_ = QDir::currentPath();
        // Done before a window is built, so that it starts from an empty folder and not from
        // settings in the directory the test was run from.
        QDir::setCurrent(workDir_.path());
        // The desktop's default font where none is configured; Chinese and Japanese come from
        // fontconfig's fallback (Droid Sans Fallback).
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        // QFontInfo tells the font really found. Qt silently puts another in place of a missing
        // one, and the widths measured would then be that font's.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        QVERIFY2(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty() &&
                     !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty(),
                 "no font for Chinese and Japanese (fonts-droid-fallback)");
    }
    // The temporary folder is removed later, when the test object goes; by then it must no longer
    // be the current directory.
    void cleanupTestCase() { QDir::setCurrent(previousDir_); }

    void everyCaptionFits_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("rightToLeft");
        // An empty language means that no translator is installed and the source texts show.
        QTest::newRow("English") << QString() << false;
        for (const char* language : {"de", "fr", "es", "pt_BR", "ru", "ja", "zh_CN", "ar"})
            QTest::newRow(language)
                << QString::fromLatin1(language) << (QByteArray(language) == "ar");
        QTest::newRow("pseudo") << QStringLiteral("pseudo") << false;
        // The longer texts are tried in the mirrored layout too, where Arabic is otherwise the
        // only language.
        QTest::newRow("pseudo, right to left") << QStringLiteral("pseudo") << true;
    }
    void everyCaptionFits() {
        QFETCH(QString, language);
        QFETCH(bool, rightToLeft);
        // Declared before the window, so it is destroyed after it and outlives every use the
        // window makes of it.
        std::unique_ptr<QTranslator> translator;
        if (language == QStringLiteral("pseudo")) {
            translator = std::make_unique<PseudoTranslator>();
        } else if (!language.isEmpty()) {
            translator = std::make_unique<QTranslator>();
            QVERIFY(translator->load(QStringLiteral(":/i18n/lumidrop_") + language));
        }
        if (translator)
            QVERIFY(QCoreApplication::installTranslator(translator.get()));
        QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // A failed check returns from the function at once; the guard still puts back the language
        // and direction, which the next row would otherwise inherit.
        const auto restore = qScopeGuard([&] {
            if (translator)
                QCoreApplication::removeTranslator(translator.get());
            QApplication::setLayoutDirection(Qt::LeftToRight);
        });

        // Built only now, with translator and direction already in place, as in a program started
        // in that language.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // Without this a translator that is installed but not asked would pass, since the English
        // captions fit.
        if (!language.isEmpty())
            QVERIFY2(WindowParts(window).sniffButton->text() != QStringLiteral("Sniff"),
                     "the translation was not used");
        const QStringList found = misfits(window);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }
};

// Q_OBJECT stands in a .cpp file here, so moc's output has to be included at the end for the test
// to link.
QTEST_MAIN(LayoutFitTest)
#include "LayoutFitTest.moc"
