/*
 * Holds one clamped integer behind an editable line whose text may differ from it while the user
 * types. Typing, arrow steps and a screen reader's write go through changeByUser, which emits
 * valueEdited, while setValue and setRange change the number without that signal. Both ways store
 * it through storeValue and announce it through reportValue; showValue writes the text back, at
 * the latest when the focus leaves.
 */
#include "ChannelSpinBox.hpp"

#include "AccessibleControls.hpp"

#include <QAccessible>
#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>

namespace lumidrop {

namespace {

// Digits with an optional sign; anything else (the empty text, "-") is no number.
bool readWholeNumber(const QString& text, int minValue, int maxValue, int& out) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        // isDigit also accepts digits of other scripts; the comparison with '9' leaves only 0 to
        // 9, which the subtraction below relies on.
        if (!text[i].isDigit() || text[i].unicode() > '9')
            return false;
        // Saturate: any longer number lies outside the range anyway.
        magnitude = std::min(magnitude * 10 + (text[i].unicode() - '0'), 1LL << 40);
    }
    const long long value = negative ? -magnitude : magnitude;
    // In a range of 0 to 100, "300" gives 100 and "-5" gives 0.
    out = static_cast<int>(std::clamp<long long>(value, minValue, maxValue));
    return true;
}

} // namespace

ChannelSpinBox::ChannelSpinBox(QWidget* parent) : QAbstractSpinBox(parent) {
    installAccessibleControls();
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    showValue();
    connect(lineEdit(), &QLineEdit::textEdited, this, &ChannelSpinBox::textEditedByUser);
}

void ChannelSpinBox::setValue(int value) {
    value = std::clamp(value, min_, max_);
    // An unchanged value leaves the text alone, such as "300" typed while the value is 100.
    if (value == value_)
        return;
    storeValue(value);
    showValue();
    reportValue();
}

void ChannelSpinBox::setValueAsUser(int value) {
    if (!takesUserInput(this))
        return;
    value = std::clamp(value, min_, max_);
    changeByUser(value);
    // Runs even when the value stays the same, so that unfinished text gives way to the number.
    showValue();
}

void ChannelSpinBox::setRange(int minValue, int maxValue) {
    const StepEnabled before = stepEnabled();
    min_ = minValue;
    max_ = std::max(minValue, maxValue);
    // storeValue compares states under the new range only, so a change of the limits alone has to
    // repaint the arrows here.
    if (stepEnabled() != before)
        update();
    setValue(value_);
}

void ChannelSpinBox::stepBy(int steps) {
    // Steps count from the stored value, not the text, and in long long so that the sum cannot
    // overflow: 98 plus 5 steps of 1 is 103, clamped to 100.
    const long long next =
        static_cast<long long>(value_) + static_cast<long long>(steps) * increment_;
    const int clamped = static_cast<int>(std::clamp<long long>(next, min_, max_));
    lineEdit()->setText(QString::number(clamped));
    changeByUser(clamped);
}

QValidator::State ChannelSpinBox::validate(QString& input, int&) const {
    for (const QChar ch : input) {
        if (!(ch == u'+' || ch == u'-' || (ch >= u'0' && ch <= u'9')))
            return QValidator::Invalid;
    }
    // Order is not checked: "1-2" may stand in the field, but readWholeNumber refuses it and the
    // value stays.
    return QValidator::Acceptable;
}

void ChannelSpinBox::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled ChannelSpinBox::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value_ > min_)
        enabled |= StepDownEnabled;
    if (value_ < max_)
        enabled |= StepUpEnabled;
    return enabled;
}

void ChannelSpinBox::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    showValue();
}

void ChannelSpinBox::textEditedByUser(const QString& text) {
    int value = 0;
    if (readWholeNumber(text, min_, max_, value))
        changeByUser(value);
}

void ChannelSpinBox::changeByUser(int value) {
    if (value == value_)
        return;
    storeValue(value);
    reportValue();
    emit valueEdited(value_);
}

// The arrows are drawn from stepEnabled() at the spin box's own paint, and a new text repaints
// only the line edit inside: without this the arrows keep their old enabled look.
void ChannelSpinBox::storeValue(int value) {
    const StepEnabled before = stepEnabled();
    value_ = value;
    if (stepEnabled() != before)
        update();
}

// Screen readers announce the new value; QAbstractSpinBox only does so for its own value.
void ChannelSpinBox::reportValue() {
    QAccessibleValueChangeEvent event(this, value_);
    QAccessible::updateAccessibility(&event);
}

void ChannelSpinBox::showValue() {
    const QString text = QString::number(value_);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

} // namespace lumidrop
