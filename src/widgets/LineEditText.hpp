#pragma once

#include <QAccessibleInterface>

class QLineEdit;

namespace lumidrop {

// The text of a one-line edit field as a screen reader reads and edits it: what Qt's own line
// edit interface offers, except that the text's attributes cover the whole text. Qt answers
// every offset with an empty range, and Orca, merging such ranges, drops the last character
// ("#00000" for "#000000"). The field has no attributes of its own; one range of none is true.
class LineEditText : public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    virtual QLineEdit* lineEdit() const = 0;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;
};

} // namespace lumidrop
