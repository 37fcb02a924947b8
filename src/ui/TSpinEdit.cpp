/*
 * Keeps a whole number of its own beside the text of the line edit, because the two may differ
 * while the user types. Writes from code go through SetValue, which updates both and informs
 * accessibility; typing, stepping and a screen reader's write go through ChangeByUser, which also
 * emits OnChange. When focus leaves, the held value is written back over the text.
 */
#include "ui/TSpinEdit.hpp"

#include "ui/AccessibleControls.hpp"

#include <QAccessible>
#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>

namespace lumidrop {

namespace {

// Digits with an optional sign; anything else (the empty text, "-") is no number.
bool ReadWholeNumber(const QString& text, int minValue, int maxValue, int& out) {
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
        // isDigit also accepts decimal digits of other scripts; the second test leaves 0 to 9,
        // which the subtraction below relies on.
        if (!text[i].isDigit() || text[i].unicode() > '9')
            return false;
        // Saturate: any longer number lies outside the range anyway.
        magnitude = std::min(magnitude * 10 + (text[i].unicode() - '0'), 1LL << 40);
    }
    const long long value = negative ? -magnitude : magnitude;
    // With a range of 0 to 100, "300" gives 100 and "-5" gives 0.
    out = static_cast<int>(std::clamp<long long>(value, minValue, maxValue));
    return true;
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    ShowValue();
    connect(lineEdit(), &QLineEdit::textEdited, this, &TSpinEdit::TextEditedByUser);
}

void TSpinEdit::SetValue(int value) {
    value = std::clamp(value, min_, max_);
    if (value == value_)
        return;
    value_ = value;
    ShowValue();
    ReportValue();
}

void TSpinEdit::SetValueAsUser(int value) {
    if (!TakesUserInput(this))
        return;
    value = std::clamp(value, min_, max_);
    ChangeByUser(value);
    ShowValue();
}

void TSpinEdit::SetRange(int minValue, int maxValue) {
    min_ = minValue;
    // std::clamp needs ordered bounds, so a reversed pair collapses onto minValue: 10 and 5 become
    // 10 to 10.
    max_ = std::max(minValue, maxValue);
    SetValue(value_);
}

void TSpinEdit::stepBy(int steps) {
    // Computed in long long so that a large step count cannot overflow before the clamp.
    const long long next =
        static_cast<long long>(value_) + static_cast<long long>(steps) * increment_;
    const int clamped = static_cast<int>(std::clamp<long long>(next, min_, max_));
    // setText does not emit textEdited, so TextEditedByUser stays out of this and the change is
    // reported once, below.
    lineEdit()->setText(QString::number(clamped));
    ChangeByUser(clamped);
}

QValidator::State TSpinEdit::validate(QString& input, int&) const {
    for (const QChar ch : input) {
        if (!(ch == u'+' || ch == u'-' || (ch >= u'0' && ch <= u'9')))
            return QValidator::Invalid;
    }
    // The empty text and a lone "-" pass too, so typing is not held up; ReadWholeNumber decides
    // later what counts as a number.
    return QValidator::Acceptable;
}

void TSpinEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value_ > min_)
        enabled |= StepDownEnabled;
    if (value_ < max_)
        enabled |= StepUpEnabled;
    return enabled;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    ShowValue();
}

// The text stays as typed: after "300" in a range up to 100 the value is 100, while the field
// shows 300 until focus leaves.
void TSpinEdit::TextEditedByUser(const QString& text) {
    int value = 0;
    if (ReadWholeNumber(text, min_, max_, value))
        ChangeByUser(value);
}

void TSpinEdit::ChangeByUser(int value) {
    if (value == value_)
        return;
    value_ = value;
    ReportValue();
    emit OnChange(this);
}

// Screen readers announce the new value; QAbstractSpinBox only does so for its own value.
void TSpinEdit::ReportValue() {
    QAccessibleValueChangeEvent event(this, value_);
    QAccessible::updateAccessibility(&event);
}

void TSpinEdit::ShowValue() {
    const QString text = QString::number(value_);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

} // namespace lumidrop
