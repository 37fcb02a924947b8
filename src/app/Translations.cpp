#include "Translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace lumidrop {

namespace {

// Qt reads its layout direction from this text; carried in Lumidrop's own translations so
// that a right-to-left language mirrors the window even where Qt's are not installed.
struct SourceText {
    const char* source;
    const char* comment;
};
[[maybe_unused]] constexpr SourceText kLayoutDirection[] = {QT_TRANSLATE_NOOP3(
    "QGuiApplication", "QT_LAYOUT_DIRECTION",
    "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in "
    "right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.")};

bool isSourceLanguage(const QLocale& language) {
    return language.language() == QLocale::English || language.language() == QLocale::C;
}

// The first of the user's languages that has a translation named base in folder.
bool loadFirst(QTranslator& translator, const QStringList& languages, const QString& base,
               const QString& folder) {
    for (const QString& name : languages) {
        const QLocale language(name);
        if (isSourceLanguage(language))
            return false;
        if (translator.load(language, base, QStringLiteral("_"), folder))
            return true;
    }
    return false;
}

} // namespace

void installTranslations(QCoreApplication& app) {
    // As gettext does, LANGUAGE counts only when the locale itself is not C (or POSIX).
    if (QLocale::system().language() == QLocale::C)
        return;
    QStringList languages = QLocale().uiLanguages();
    auto* own = new QTranslator(&app);
    if (loadFirst(*own, languages, QStringLiteral("lumidrop"), QStringLiteral(":/i18n"))) {
        app.installTranslator(own);
        // Qt's dialogs in the language of Lumidrop's texts.
        languages = QStringList{own->language()};
    } else {
        delete own;
    }
    auto* qt = new QTranslator(&app);
    if (loadFirst(*qt, languages, QStringLiteral("qtbase"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    else
        delete qt;
}

} // namespace lumidrop
