/*
 * Supplies Qt's accessibility layer with interfaces for link labels and named combo boxes. A
 * factory chooses the class for an object and returns nullptr for the rest, which leaves them to
 * Qt. Qt keeps an interface once it is made, so SetComboAccessibleName installs the factory, sets
 * the name and then drops an interface of another class.
 */
#include "controls/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include "controls/hot_label.h"

namespace veltrana {

namespace {

// The combo box's property that holds what it drops down, when that is not
// its list view.
constexpr char kDropDownProperty[] = "accessibleDropDown";

class TLinkAccessible : public QAccessibleWidget {
  public:
    explicit TLinkAccessible(THotLabel* link) : QAccessibleWidget(link, QAccessible::Link) {
        // Objects connected to this signal are reported as controlled by the link.
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? Link()->text() : name;
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString& action) override {
        // Tested again although a disabled link lists no action, since a caller may ask for one by
        // name regardless.
        if (action != pressAction() || !widget()->isEnabled()) return;
        // Later, as a button's animated click: a click that opens a modal
        // dialog would keep the screen reader waiting for the answer.
        QPointer<THotLabel> link = Link();
        // With the label as context the call is dropped if the label is destroyed before the event
        // loop runs it.
        QTimer::singleShot(0, link, [link] {
            if (link) emit link->clicked();
        });
    }

  private:
    THotLabel* Link() const { return static_cast<THotLabel*>(widget()); }
};

// A combo box named by its accessible name; its drop-down list is its one
// child, as in Qt's own.
class TNamedComboAccessible : public QAccessibleWidget {
  public:
    explicit TNamedComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return widget()->accessibleName();
        if (kind == QAccessible::Value) return Combo()->currentText();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        // Must agree with indexOfChild, so both ask DropDown() for the object.
        return index == 0 ? QAccessible::queryAccessibleInterface(DropDown()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == DropDown() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) Combo()->showPopup();
    }

  private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
    QObject* DropDown() const {
        // An unset property gives a null pointer, and then the list view is the child.
        auto* own = Combo()->property(kDropDownProperty).value<QObject*>();
        return own ? own : Combo()->view();
    }
};

QAccessibleInterface* ControlsAccessibleFactory(const QString&, QObject* object) {
    if (auto* link = qobject_cast<THotLabel*>(object)) return new TLinkAccessible(link);
    auto* combo = qobject_cast<QComboBox*>(object);
    // An editable or unnamed box keeps Qt's own interface, so the name must be set before the
    // factory is asked.
    if (combo && !combo->isEditable() && !combo->accessibleName().isEmpty()) return new TNamedComboAccessible(combo);
    return nullptr;
}

}  // namespace

void SetComboAccessibleName(QComboBox* combo, const QString& name, QWidget* dropDown) {
    // Comes first so that the query below already goes through the factory.
    InstallControlsAccessibility();
    combo->setAccessibleName(name);
    if (dropDown) combo->setProperty(kDropDownProperty, QVariant::fromValue<QObject*>(dropDown));
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(combo);
    // An interface made by Qt's own class would stay in the cache and the factory would not be
    // asked again. One that is already a TNamedComboAccessible reads the name from the widget when
    // asked, so it can stay.
    if (made && dynamic_cast<TNamedComboAccessible*>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void InstallControlsAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ControlsAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace veltrana
