#include "ColourChooser.hpp"

#include <QColor>
#include <QColorDialog>

namespace lumidrop {

namespace {

// 1 to 8 significant hexadecimal digits in either case, leading zeros free; no sign,
// prefix or blank, so it reads the same as the "$" form of StrToInt.
bool isHexValue(QStringView value) {
    if (value.isEmpty())
        return false;
    qsizetype significant = 0;
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        const bool hex =
            (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        if (!hex)
            return false;
        if (significant > 0 || c != u'0')
            ++significant;
    }
    return significant <= 8;
}

QColor toQColor(Colour c) {
    return QColor(red(c), green(c), blue(c));
}

} // namespace

std::array<Colour, ColourChooser::CustomColorCount>
ColourChooser::customColorSlots(const QStringList& entries) {
    static const QString prefix = QStringLiteral("Color");
    std::array<Colour, CustomColorCount> colours{};
    for (const QString& entry : entries) {
        const qsizetype separator = entry.indexOf(u'=');
        if (separator < 0)
            continue;
        const QStringView name = QStringView(entry).left(separator);
        const QStringView value = QStringView(entry).mid(separator + 1);
        if (name.size() != prefix.size() + 1 || !name.startsWith(prefix, Qt::CaseSensitive))
            continue;
        const int slot = name.back().unicode() - u'A';
        if (slot < 0 || slot >= CustomColorCount || !isHexValue(value))
            continue;
        colours[static_cast<std::size_t>(slot)] = value.toUInt(nullptr, 16);
    }
    return colours;
}

bool ColourChooser::execute(QWidget* owner) {
    // Qt keeps one set of custom colours for all its dialogs; filling every slot at each
    // opening drops whatever the user put there last time.
    const auto colours = customColorSlots(CustomColors);
    for (int i = 0; i < CustomColorCount; ++i)
        QColorDialog::setCustomColor(i, toQColor(colours[static_cast<std::size_t>(i)]));

    QColorDialog dialog(owner);
    // A native chooser would ignore the custom colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(Title);
    // The application has no icon of its own for Qt to fall back on; the chooser shows the
    // window's.
    if (owner != nullptr)
        dialog.setWindowIcon(owner->windowIcon());
    dialog.setCurrentColor(toQColor(Color));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QColor chosen = dialog.selectedColor();
    Color = rgbToColour(static_cast<unsigned>(chosen.red()), static_cast<unsigned>(chosen.green()),
                        static_cast<unsigned>(chosen.blue()));
    return true;
}

} // namespace lumidrop
