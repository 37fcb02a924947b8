/*
 * Answers a screen reader's questions about a line edit and carries out its edits, keeping no
 * state: the methods work on the widget that the subclass returns from lineEdit(). Offsets count
 * QString's UTF-16 units from 0, and an end offset is exclusive. Searches for word and other
 * boundaries are left to the Qt base class, which works on text() and characterCount(). Points and
 * rectangles are exchanged in screen coordinates and converted here.
 */
#include "LineEditText.hpp"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace lumidrop {

void LineEditText::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !lineEdit()->hasSelectedText())
        return;
    *startOffset = lineEdit()->selectionStart();
    *endOffset = lineEdit()->selectionEnd();
}

int LineEditText::selectionCount() const {
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void LineEditText::addSelection(int startOffset, int endOffset) {
    // A line edit has one selection at most, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void LineEditText::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void LineEditText::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // QLineEdit takes a start and a length: offsets 2 to 5 become start 2, length 3.
    if (selectionIndex == 0)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditText::cursorPosition() const {
    return lineEdit()->cursorPosition();
}

void LineEditText::setCursorPosition(int position) {
    lineEdit()->setCursorPosition(position);
}

QString LineEditText::text(int startOffset, int endOffset) const {
    // Any echo mode but Normal yields no text, so that a masked field is not read out.
    if (startOffset > endOffset || lineEdit()->echoMode() != QLineEdit::Normal)
        return {};
    return lineEdit()->text().mid(startOffset, endOffset - startOffset);
}

// -2 stands for the cursor's offset.
QString LineEditText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
    // The qualified call picks the base version; an unqualified one would call this method again
    // without end.
    return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset,
                                                      boundaryType, startOffset, endOffset);
}

QString LineEditText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const {
    return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset,
                                                     boundaryType, startOffset, endOffset);
}

QString LineEditText::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                   int* startOffset, int* endOffset) const {
    return QAccessibleTextInterface::textAtOffset(offset == -2 ? cursorPosition() : offset,
                                                  boundaryType, startOffset, endOffset);
}

int LineEditText::characterCount() const {
    return static_cast<int>(lineEdit()->text().size());
}

// Where the character is drawn: the field's text area, its alignment, the text before it. (Qt
// knows the scroll offset of a text wider than the field; ours never are.)
QRect LineEditText::characterRect(int offset) const {
    const QString all = lineEdit()->text();
    if (offset < 0 || offset >= all.size())
        return {};
    QStyleOptionFrame option;
    option.initFrom(lineEdit());
    QRect area =
        lineEdit()->style()->subElementRect(QStyle::SE_LineEditContents, &option, lineEdit());
    area = area.marginsRemoved(lineEdit()->textMargins());
    const QFontMetrics metrics(lineEdit()->font());
    const int textWidth = metrics.horizontalAdvance(all);
    int left = area.left();
    // In a right-to-left layout, leading and trailing alignment swap sides; from here on left and
    // right are as seen.
    const Qt::Alignment horizontal = QStyle::visualAlignment(
        lineEdit()->layoutDirection(), lineEdit()->alignment() & Qt::AlignHorizontal_Mask);
    // right() is the last pixel inside the area, hence the + 1. With an area of 100 pixels from 0
    // and a text of 40, right alignment starts at 60 and centring at 30.
    if (horizontal & Qt::AlignRight)
        left = area.right() + 1 - textWidth;
    else if (horizontal & Qt::AlignHCenter)
        left = area.left() + (area.width() - textWidth) / 2;
    const QRect box(left + metrics.horizontalAdvance(all.left(offset)),
                    area.top() + (area.height() - metrics.height()) / 2,
                    metrics.horizontalAdvance(all.mid(offset, 1)), metrics.height());
    return QRect(lineEdit()->mapToGlobal(box.topLeft()), box.size());
}

int LineEditText::offsetAtPoint(const QPoint& point) const {
    return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
}

void LineEditText::scrollToSubstring(int startIndex, int endIndex) {
    // The end goes first so that the last move brings the start into view; the cursor is left at
    // startIndex.
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

QString LineEditText::attributes(int offset, int* startOffset, int* endOffset) const {
    const int count = characterCount();
    // The offset just past the last character is valid, as the cursor can stand there: for
    // "#000000", offsets 0 to 7 give the range 0 to 7, and 8 gives -1 for both ends.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return {};
}

void LineEditText::deleteText(int startOffset, int endOffset) {
    // setText replaces the whole content: it emits textChanged but not textEdited, clears the undo
    // history and moves the cursor to the end. The same holds for the two methods below.
    lineEdit()->setText(lineEdit()->text().remove(startOffset, endOffset - startOffset));
}

void LineEditText::insertText(int offset, const QString& text) {
    lineEdit()->setText(lineEdit()->text().insert(offset, text));
}

void LineEditText::replaceText(int startOffset, int endOffset, const QString& text) {
    lineEdit()->setText(lineEdit()->text().replace(startOffset, endOffset - startOffset, text));
}

} // namespace lumidrop
