#pragma once

#include <QLineEdit>

#include <cstdint>

namespace lumidrop {

// Windows virtual-key code of a Qt key: the key handlers test for 13 (Enter).
std::uint16_t WindowsKeyCode(int qtKey);

// One-line edit field that reports each key release with its Windows key code.
class CodeField : public QLineEdit {
    Q_OBJECT
public:
    explicit CodeField(QWidget* parent = nullptr) : QLineEdit(parent) {}

signals:
    void OnKeyUp(QObject* sender, std::uint16_t& key, Qt::KeyboardModifiers shift);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace lumidrop
