#include "FailureMessages.hpp"

#include "FailureText.hpp"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace lumidrop {

namespace {

constexpr const char* kContext = "lumidrop::FailureReport";

// The English wording of every message the program raises; %1.. stand for what varies.
constexpr const char* kMessages[] = {
    //: A failure reading the settings file; %1 is its name.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "Unable to open file \"%1\""),
    //: A failure writing the settings file; %1 is its name.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "Unable to create file \"%1\""),
    //: The settings file is XML with another root element than CONFIG.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "XML file has wrong root element name"),
    //: The settings file is not well-formed XML: %1 is the file's name, %2 the line, %3 the
    //: character, %4 the XML parser's reason (in English).
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "In '%1' (line %2 pos %3): %4"),
    //: A stored number that does not read; %1 is the text found.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "\"%1\" is an invalid integer"),
    //: The screen could not be copied for a sniff.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "Failed to get raw image from device"),
    //: The copy of the screen could not be read for a sniff.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "Failed to get raw image from bitmap"),
    //: A pixel outside the screen's copy; %1 is its column.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "Invalid horizontal pixel index %1"),
    //: A pixel outside the screen's copy; %1 is its row.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "Invalid vertical pixel index %1"),
    //: A picture built into the program is missing; %1 is its name.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "Cannot open the resource %1"),
    //: The eyedropper cursor built into the program is damaged; %1 is its name.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "The resource %1 is not a usable cursor"),
    //: The Sniff button's picture built into the program is damaged; %1 is its name.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "The resource %1 is not a usable bitmap"),
    //: A failure that carries no message of its own.
    QT_TRANSLATE_NOOP("lumidrop::FailureReport", "Unknown failure"),
};

// The English wording as a pattern whose groups are the placeholders, in their order there.
QRegularExpression patternOf(const QString& wording, QList<int>& placeholders) {
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    QString pattern = QStringLiteral("^");
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(wording); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        pattern += QRegularExpression::escape(wording.mid(from, match.capturedStart() - from));
        pattern += QStringLiteral("(.*)");
        placeholders << match.captured(1).toInt();
        from = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(wording.mid(from)) + QStringLiteral("$");
    return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
}

// %1..%9 replaced in one pass, so a file name holding "%2" stays as it is.
QString fillIn(const QString& text, const QStringList& values) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const qsizetype n = text[i + 1].unicode() - u'1';
            if (n < values.size()) {
                out += values[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::string translateFailureMessage(const std::string& message) {
    const QString text = QString::fromStdString(asUtf8(message));
    for (const char* wording : kMessages) {
        QList<int> placeholders;
        const QRegularExpressionMatch match =
            patternOf(QString::fromLatin1(wording), placeholders).match(text);
        if (!match.hasMatch())
            continue;
        QStringList values(9);
        for (qsizetype group = 0; group < placeholders.size(); ++group)
            values[placeholders[group] - 1] = match.captured(static_cast<int>(group + 1));
        return fillIn(QCoreApplication::translate(kContext, wording), values).toStdString();
    }
    return text.toStdString();
}

} // namespace lumidrop
