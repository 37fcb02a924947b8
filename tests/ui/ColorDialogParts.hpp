#pragma once

// The parts of Qt's colour chooser the tests press and type into.
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

inline QPushButton* dialogButton(QColorDialog& dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

// The chooser's own "HTML:" field, found through its label (Qt does not name the field).
inline QLineEdit* htmlField(QColorDialog& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("&HTML:"))
            return qobject_cast<QLineEdit*>(label->buddy());
    }
    return nullptr;
}
