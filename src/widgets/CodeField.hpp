#pragma once

#include <QLineEdit>
#include <QString>

namespace lumidrop {

// One-line edit field for a colour code. Letting go of Return or of the keypad's Enter, with
// or without modifiers, asks to apply the text.
//
// The typing limit bounds what the user can put into the field (typing, pasting, an input
// method), as QLineEdit's maximum length would; unlike that maximum, it never cuts text the
// program shows with showText, which may come from the settings file whole.
class CodeField : public QLineEdit {
    Q_OBJECT
public:
    explicit CodeField(QWidget* parent = nullptr);

    int typingLimit() const { return typingLimit_; }
    void setTypingLimit(int limit) { typingLimit_ = limit; }

    // Shows `text` whole, as setText does without a limit. The text the field shows already
    // is not written again.
    void showText(const QString& text);

signals:
    void applyRequested();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    friend class TypingLimit;

    int typingLimit_ = 32767;
    bool showing_ = false;
    // The text the last accepted change left.
    QString lastText_;
};

} // namespace lumidrop
