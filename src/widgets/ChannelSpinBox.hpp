#pragma once

#include <QAbstractSpinBox>

namespace lumidrop {

// A whole-number spin box whose writes from code never notify and whose typing accepts any
// number, clamping it (a QSpinBox refuses a typed "300" and notifies on every setValue).
//
// Its accessible interface (AccessibleControls) reads the value, range and step through these
// properties; a screen reader that sets the value makes the user's change.
class ChannelSpinBox : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValueAsUser)
    Q_PROPERTY(int minimum READ minValue)
    Q_PROPERTY(int maximum READ maxValue)
    Q_PROPERTY(int stepSize READ increment)
public:
    explicit ChannelSpinBox(QWidget* parent = nullptr);

    int value() const { return value_; }
    // Clamps and shows the value; raises nothing.
    void setValue(int value);

    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    void setRange(int minValue, int maxValue);
    int increment() const { return increment_; }
    void setIncrement(int increment) { increment_ = increment; }
    // Clamps, shows and notifies as a change made by the user (a screen reader setting it).
    void setValueAsUser(int value);

    void stepBy(int steps) override;

signals:
    // The value changed because of the user.
    void valueEdited(int value);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textEditedByUser(const QString& text);
    void changeByUser(int value);
    void storeValue(int value);
    void showValue();
    void reportValue();

    int value_ = 0;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
};

} // namespace lumidrop
