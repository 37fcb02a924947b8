// The translation files as shipped: every text of the sources translated in every language,
// the placeholders kept, the numbers in ASCII digits, the .ts files as lupdate makes them from
// the sources now, and the launcher and metainfo carrying each language.
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString kSourceDir = QStringLiteral(LUMIDROP_SOURCE_DIR);

// The build passes the languages as one comma-separated string; empty parts are dropped, so
// "ar,,de" gives two languages.
QStringList languages() {
    return QStringLiteral(LUMIDROP_LANGUAGES).split(u',', Qt::SkipEmptyParts);
}

QString tsPath(const QString& language) {
    return kSourceDir + QStringLiteral("/translations/lumidrop_") + language +
           QStringLiteral(".ts");
}

// One message of a .ts file, with the context it stands in.
struct Message {
    QString context;
    QString source;
    QString translation;
    bool finished = true;
};

// A non-empty error means the file could not be opened or parsed, and the messages may then be
// incomplete.
struct TsFile {
    QString language;
    QList<Message> messages;
    QString error;
};

// Goes through the file once, reacting to start elements only, and gathers each message from the
// elements inside it.
TsFile readTs(const QString& path) {
    TsFile ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ts.error = QStringLiteral("cannot open ") + path;
        return ts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            ts.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            // A context's name stands before its messages, so it holds for all that follow until
            // the next name.
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starts afresh, so nothing of the previous message carries over.
            message = Message{context, {}, {}, true};
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // Any type attribute, such as "unfinished", counts as not finished. It has to be read
            // before readElementText(), which moves the reader on to the end tag.
            message.finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            message.translation = xml.readElementText();
            // The source precedes the translation in a message, so the message is complete at this
            // point.
            ts.messages << message;
        }
    }
    // The loop also ends on malformed XML, and readElementText() raises an error when it meets a
    // child element; both show up here.
    if (xml.hasError())
        ts.error = xml.errorString();
    return ts;
}

// Sorted, because a translation may reorder its placeholders: "%1 of %2" and "%2: %1" both give
// %1, %2. Repeats are kept, so using one twice where the source has it once is a difference.
QStringList placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// Gives an empty string for a file that cannot be opened, the same as for an empty one, so callers
// have to rule that out where it matters.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TranslationFilesTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextTranslated_data() {
        QTest::addColumn<QString>("language");
        for (const QString& language : languages())
            QTest::newRow(qPrintable(language)) << language;
    }
    void everyTextTranslated() {
        QFETCH(QString, language);
        const TsFile ts = readTs(tsPath(language));
        QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
        // The language written inside the file has to agree with the one in its name.
        QCOMPARE(ts.language, language);
        QVERIFY(!ts.messages.isEmpty());
        // In the digit check below, isDigit() accepts the decimal digits of every script and the
        // comparison with '9' leaves only the ASCII ones: an Arabic-Indic three, U+0663, fails.
        for (const Message& m : ts.messages) {
            const QString where = m.context + QStringLiteral(": ") + m.source;
            QVERIFY2(m.finished && !m.translation.isEmpty(), qPrintable(where));
            QVERIFY2(placeholders(m.translation) == placeholders(m.source), qPrintable(where));
            // Numbers and codes stay in ASCII digits in every language.
            for (const QChar ch : m.translation)
                QVERIFY2(!ch.isDigit() || ch.unicode() <= u'9', qPrintable(where));
            // Qt's own marker text, whose translation tells the application its layout direction;
            // only Arabic is right to left among these languages.
            if (m.source == QStringLiteral("QT_LAYOUT_DIRECTION"))
                QCOMPARE(m.translation, language == QStringLiteral("ar") ? QStringLiteral("RTL")
                                                                         : QStringLiteral("LTR"));
        }
    }

    // lupdate run over the sources now changes nothing in the files: none lacks a new text or
    // keeps a removed one.
    void filesMatchTheSources() {
        QStringList sources;
        for (QDirIterator it(kSourceDir + QStringLiteral("/src"),
                             {QStringLiteral("*.cpp"), QStringLiteral("*.hpp")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            sources << it.next();
        // lupdate rewrites the file it is given, so it works on a copy and the source tree stays
        // untouched.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        for (const QString& language : languages()) {
            const QString copy = scratch.filePath(QFileInfo(tsPath(language)).fileName());
            QVERIFY(QFile::copy(tsPath(language), copy));
            QProcess lupdate;
            lupdate.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Without locations, code that merely moves to another line makes no difference; with
            // -no-obsolete, texts gone from the sources are dropped from the copy and so show up
            // as a difference.
            lupdate.start(QStringLiteral(LUPDATE),
                          QStringList{QStringLiteral("-silent"), QStringLiteral("-locations"),
                                      QStringLiteral("none"), QStringLiteral("-no-obsolete")} +
                              sources + QStringList{QStringLiteral("-ts"), copy});
            // False when lupdate could not be started, as well as when it takes longer than a
            // minute.
            QVERIFY(lupdate.waitForFinished(60000));
            QCOMPARE(lupdate.exitCode(), 0);
            // Compares the whole text, so a change in order or layout counts as well as a changed
            // message.
            QVERIFY2(readText(copy) == readText(tsPath(language)),
                     qPrintable(language + QStringLiteral(": run the update_translations target")));
        }
    }

    void launcherAndMetainfoInEveryLanguage() {
        const QString desktop =
            readText(kSourceDir + QStringLiteral("/resources/linux/lumidrop.desktop.in"));
        const QString metainfo =
            readText(kSourceDir + QStringLiteral("/resources/linux/lumidrop.metainfo.xml.in"));
        // readText() hides a failed open, and two empty metainfo counts would agree with each
        // other below.
        QVERIFY(!desktop.isEmpty() && !metainfo.isEmpty());
        const auto count = [&](const QString& pattern) {
            return metainfo.count(QRegularExpression(pattern));
        };
        for (const QString& language : languages()) {
            for (const char* key : {"GenericName", "Comment", "Keywords"}) {
                // For Arabic and Comment the pattern is ^Comment\[ar\]=.+$, matched line by line;
                // the .+ demands a value that is not empty.
                const QRegularExpression entry(
                    QStringLiteral("^%1\\[%2\\]=.+$").arg(QLatin1String(key), language),
                    QRegularExpression::MultilineOption);
                QVERIFY2(desktop.contains(entry), qPrintable(language + u' ' + QLatin1String(key)));
            }
            // An element without attributes is the untranslated text, and each language needs as
            // many with its xml:lang: three plain <li> call for three <li xml:lang="ar">. Only the
            // numbers are compared, not the places.
            const QString lang = QStringLiteral(" xml:lang=\"%1\">").arg(language);
            for (const char* element : {"summary", "p", "li", "caption"})
                QVERIFY2(count(QStringLiteral("<%1%2").arg(QLatin1String(element), lang)) ==
                             count(QStringLiteral("<%1>").arg(QLatin1String(element))),
                         qPrintable(language + u' ' + QLatin1String(element)));
        }
    }
};

QTEST_MAIN(TranslationFilesTest)
#include "TranslationFilesTest.moc"
