#include "CodeField.hpp"

#include "AccessibleControls.hpp"

#include <QKeyEvent>
#include <QValidator>

namespace lumidrop {

// Holds the user's changes to the typing limit. QLineEdit runs it on every change before the
// change is shown, its own writes included: a text the program shows passes whole, and a
// change that would make the text longer than the limit keeps only what fits. It keeps the
// text each accepted change leaves, which the next change starts from.
class TypingLimit : public QValidator {
public:
    explicit TypingLimit(CodeField& field) : QValidator(&field), field_(field) {}

    State validate(QString& input, int& pos) const override {
        const State state = check(input, pos);
        if (state == Acceptable)
            field_.lastText_ = input;
        return state;
    }

private:
    State check(QString& input, int& pos) const {
        const qsizetype limit = field_.typingLimit_;
        const qsizetype before = field_.lastText_.size();
        if (field_.showing_ || input.size() <= limit || input.size() <= before)
            return Acceptable;
        // A shown text already past the limit takes nothing more.
        if (before > limit)
            return Invalid;
        // What was put in ends at the cursor and is longer than the excess, as the text was
        // within the limit before: its tail goes, as with QLineEdit's own maximum length. A
        // change of which nothing fits is refused, which keeps the undo history as it was.
        const qsizetype excess = input.size() - limit;
        if (pos < excess)
            return Invalid;
        input.remove(pos - excess, excess);
        pos -= static_cast<int>(excess);
        return input == field_.lastText_ ? Invalid : Acceptable;
    }

    CodeField& field_;
};

CodeField::CodeField(QWidget* parent) : QLineEdit(parent) {
    installAccessibleControls();
    setValidator(new TypingLimit(*this));
}

void CodeField::showText(const QString& text) {
    // The same text again is no change: what setText would still do to the cursor and the
    // selection is done, without a new text that a screen reader would read out once more.
    if (text == this->text()) {
        deselect();
        setCursorPosition(static_cast<int>(text.size()));
        setModified(false);
        return;
    }
    showing_ = true;
    setText(text);
    showing_ = false;
}

void CodeField::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    // A held key repeats its press, not its release.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit applyRequested();
}

} // namespace lumidrop
