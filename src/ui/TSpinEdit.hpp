#pragma once

#include <QAbstractSpinBox>

namespace lumidrop {

// A whole-number spin box whose writes from code never notify and whose typing accepts any
// number, clamping it (a QSpinBox refuses a typed "300" and notifies on every setValue).
//
// Qt's accessibility for spin boxes reads the value, range and step through these properties;
// a screen reader that sets the value makes the user's change.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int value READ Value WRITE SetValueAsUser)
    Q_PROPERTY(int minimum READ MinValue)
    Q_PROPERTY(int maximum READ MaxValue)
    Q_PROPERTY(int stepSize READ Increment)
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int Value() const { return value_; }
    // Clamps and shows the value; raises nothing.
    void SetValue(int value);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetRange(int minValue, int maxValue);
    int Increment() const { return increment_; }
    void SetIncrement(int increment) { increment_ = increment; }
    // Clamps, shows and notifies as a change made by the user (a screen reader setting it).
    void SetValueAsUser(int value);

    void stepBy(int steps) override;

signals:
    // The value changed because of the user.
    void OnChange(QObject* sender);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextEditedByUser(const QString& text);
    void ChangeByUser(int value);
    void ShowValue();
    void ReportValue();

    int value_ = 0;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
};

} // namespace lumidrop
