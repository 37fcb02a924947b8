#include "AccessibleControls.hpp"

#include "LinkLabel.hpp"
#include "Swatch.hpp"

#include "UserInputBlock.hpp"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>

namespace lumidrop {

namespace {

// The context the actions' texts are translated in.
constexpr const char* kActionContext = "lumidrop::AccessibleControls";

// Action names with what a screen reader says of them. The names are what a screen reader
// invokes an action by and stay as they are; it shows their translations.
struct ActionText {
    const char* name;
    const char* description;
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
                return QCoreApplication::translate(kActionContext, action.name);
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
    virtual void perform(std::size_t index) = 0;

private:
    std::vector<ActionText> actions_;
};

class ShapeAccessible : public ActionsAccessible {
public:
    explicit ShapeAccessible(Swatch* shape)
        : ActionsAccessible(
              shape, QAccessible::Button,
              {
                  //: A screen reader's action on a swatch: mark it.
                  {QT_TRANSLATE_NOOP("lumidrop::AccessibleControls", "Select"),
                   QT_TRANSLATE_NOOP("lumidrop::AccessibleControls", "Marks this swatch")},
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

QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    if (key == QLatin1String(Swatch::staticMetaObject.className()))
        return new ShapeAccessible(static_cast<Swatch*>(object));
    if (key == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new LabelAccessible(static_cast<LinkLabel*>(object));
    return nullptr;
}

} // namespace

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
