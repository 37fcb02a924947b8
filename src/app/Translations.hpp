#pragma once

class QCoreApplication;

namespace lumidrop {

// Installs Lumidrop's translation for the desktop's language (QLocale's user-interface
// languages, first match) and Qt's own for the same language, so that Qt's dialogs and the
// layout direction follow. A language before any translated one that is English, or "C",
// keeps the English texts: they are the source. So does the C locale, whatever LANGUAGE says.
void installTranslations(QCoreApplication& app);

} // namespace lumidrop
