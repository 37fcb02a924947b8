#include "AccessibleControls.hpp"

#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourPanel.hpp"
#include "LineEditText.hpp"
#include "LinkLabel.hpp"
#include "Swatch.hpp"

#include "UserInputBlock.hpp"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>

namespace lumidrop {

namespace {

// The context the actions' texts are translated in.
constexpr const char* kActionContext = "lumidrop::AccessibleControls";

// Action names with what a screen reader says of them. The names are what a screen reader
// invokes an action by and stay as they are; it shows their translations.
struct ActionText {
    const char* name;
    const char* description;
    // What a screen reader shows for the action where that is not its name.
    const char* label = nullptr;
};

// Offers named actions (QAccessibleWidget is Qt's action interface already); doAction hands
// the one invoked to `Do` by its index.
class ActionsAccessible : public QAccessibleWidget {
public:
    ActionsAccessible(QWidget* widget, QAccessible::Role role,
                      std::initializer_list<ActionText> actions)
        : QAccessibleWidget(widget, role), actions_(actions) {}

    QStringList actionNames() const override {
        QStringList names;
        for (const ActionText& action : actions_)
            names << QString::fromLatin1(action.name);
        return names;
    }
    QString localizedActionName(const QString& name) const override {
        for (const ActionText& action : actions_) {
            if (name == QLatin1String(action.name))
                return QCoreApplication::translate(
                    kActionContext, action.label != nullptr ? action.label : action.name);
        }
        return {};
    }
    QString localizedActionDescription(const QString& name) const override {
        for (const ActionText& action : actions_) {
            if (name == QLatin1String(action.name))
                return QCoreApplication::translate(kActionContext, action.description);
        }
        return {};
    }
    void doAction(const QString& name) override {
        if (!takesUserInput(widget()))
            return;
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            if (name == QLatin1String(actions_[i].name))
                perform(i);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    // Receives the position of the action in the list given to the constructor.
    virtual void perform(std::size_t index) = 0;

private:
    std::vector<ActionText> actions_;
};

// A text that is only read: the colour's web code of a swatch or of the panel, which flat
// review reads where the control is. One attribute range over all of it, as for the fields.
class ShownText : public QAccessibleTextInterface {
public:
    virtual QString shownText() const = 0;
    virtual const QWidget* shownOn() const = 0;

    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset)
            return {};
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    // The code stands for the colour that fills the control.
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount())
            return {};
        return QRect(shownOn()->mapToGlobal(QPoint(0, 0)), shownOn()->size());
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int count = characterCount();
        *startOffset = offset < 0 || offset > count ? -1 : 0;
        *endOffset = offset < 0 || offset > count ? -1 : count;
        return {};
    }
};

// A swatch is one of a row of radio buttons, the selected one marked, and reads as its colour's
// code. Its first action is a press's, named as screen readers look for a default action.
class ShapeAccessible : public ActionsAccessible, public ShownText {
public:
    explicit ShapeAccessible(Swatch* shape)
        : ActionsAccessible(
              shape, QAccessible::RadioButton,
              {
                  // Named "click", which screen readers invoke; shown as "Select".
                  {"click", QT_TRANSLATE_NOOP("lumidrop::AccessibleControls", "Marks this swatch"),
                   //: A screen reader's action on a swatch: mark it.
                   QT_TRANSLATE_NOOP("lumidrop::AccessibleControls", "Select")},
                  //: A screen reader's action on a swatch: the same as dropping
                  //: it on the colour panel.
                  {QT_TRANSLATE_NOOP("lumidrop::AccessibleControls", "Use colour"),
                   QT_TRANSLATE_NOOP("lumidrop::AccessibleControls",
                                     "Makes this swatch's colour the current colour")},
                  //: A screen reader's action on a swatch: the same as dropping
                  //: the colour panel on it.
                  {QT_TRANSLATE_NOOP("lumidrop::AccessibleControls", "Store colour"),
                   QT_TRANSLATE_NOOP("lumidrop::AccessibleControls",
                                     "Stores the current colour in this swatch")},
              }) {}

    QAccessible::State state() const override {
        QAccessible::State state = ActionsAccessible::state();
        state.checkable = true;
        state.checked = static_cast<const Swatch*>(widget())->penStyle() != PenStyle::psClear;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return ActionsAccessible::interface_cast(type);
    }
    QString shownText() const override { return widget()->accessibleDescription(); }
    const QWidget* shownOn() const override { return widget(); }

protected:
    void perform(std::size_t index) override {
        auto* shape = static_cast<Swatch*>(widget());
        switch (index) {
        case 0:
            emit shape->selectRequested();
            break;
        case 1:
            emit shape->useColourRequested();
            break;
        case 2:
            emit shape->storeColourRequested();
            break;
        default:
            break;
        }
    }
};

class LabelAccessible : public ActionsAccessible {
public:
    explicit LabelAccessible(LinkLabel* label)
        : ActionsAccessible(
              label, QAccessible::Link,
              {
                  //: A screen reader's action on the link: open the project's web page.
                  {QT_TRANSLATE_NOOP("lumidrop::AccessibleControls", "Open"),
                   QT_TRANSLATE_NOOP("lumidrop::AccessibleControls", "Opens the web page")},
              }) {}

    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        // A label without an accessible name of its own is announced by its visible text; the
        // other kinds of text pass through unchanged.
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<LinkLabel*>(widget())->text();
        return own;
    }

protected:
    void perform(std::size_t) override {
        auto* label = static_cast<LinkLabel*>(widget());
        emit label->clicked();
    }
};

// The colour panel: its colour's code is its text.
class PanelAccessible : public QAccessibleWidget, public ShownText {
public:
    explicit PanelAccessible(ColourPanel* panel) : QAccessibleWidget(panel, QAccessible::Border) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString shownText() const override { return widget()->accessibleDescription(); }
    const QWidget* shownOn() const override { return widget(); }
};

// A code field: Qt's line edit interface with a whole-text attribute range (LineEditText).
class FieldAccessible : public QAccessibleWidget, public LineEditText {
public:
    explicit FieldAccessible(CodeField* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit* lineEdit() const override { return static_cast<QLineEdit*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value && !lineEdit()->text().isEmpty())
            return lineEdit()->text();
        return QAccessibleWidget::text(t);
    }
    using LineEditText::text;
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value)
            lineEdit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = lineEdit()->isReadOnly();
        state.selectableText = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
};

// A channel's spin box: Qt's spin box interface (the value, range and step from the
// properties), with the edit field's text read as the code fields are.
class SpinAccessible : public QAccessibleWidget,
                       public QAccessibleValueInterface,
                       public LineEditText {
public:
    explicit SpinAccessible(ChannelSpinBox* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}

    QLineEdit* lineEdit() const override {
        return widget()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return lineEdit()->text();
        return QAccessibleWidget::text(t);
    }
    using LineEditText::text;
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return object()->property("value"); }
    void setCurrentValue(const QVariant& value) override { object()->setProperty("value", value); }
    QVariant maximumValue() const override { return object()->property("maximum"); }
    QVariant minimumValue() const override { return object()->property("minimum"); }
    QVariant minimumStepSize() const override { return object()->property("stepSize"); }
};

QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (key == QLatin1String(Swatch::staticMetaObject.className()))
        return new ShapeAccessible(static_cast<Swatch*>(object));
    if (key == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new LabelAccessible(static_cast<LinkLabel*>(object));
    if (key == QLatin1String(ColourPanel::staticMetaObject.className()))
        return new PanelAccessible(static_cast<ColourPanel*>(object));
    if (key == QLatin1String(CodeField::staticMetaObject.className()))
        return new FieldAccessible(static_cast<CodeField*>(object));
    if (key == QLatin1String(ChannelSpinBox::staticMetaObject.className()))
        return new SpinAccessible(static_cast<ChannelSpinBox*>(object));
    // A window made of a plain widget is a window, not a part of one (Qt's default, which a
    // screen reader calls a filler).
    if (key == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

// The control must not be null. An active modal window holds off controls in other windows, but
// those whose window is the modal one itself still respond.
bool takesUserInput(const QWidget* control) {
    if (!control->isEnabled() || UserInputBlock::active())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal == nullptr || modal == control->window();
}

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace lumidrop
