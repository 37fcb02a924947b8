#pragma once

#include <QLineEdit>

namespace lumidrop {

// One-line edit field for a colour code: letting go of Return or of the keypad's Enter, with
// or without modifiers, asks to apply the text.
class CodeField : public QLineEdit {
    Q_OBJECT
public:
    explicit CodeField(QWidget* parent = nullptr) : QLineEdit(parent) {}

signals:
    void applyRequested();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace lumidrop
