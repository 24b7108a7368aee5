/*
 * Keeps the one tariff chooser and the list of open properties windows in function-local statics,
 * and opens, refreshes or closes those windows on request. A properties window is reused per
 * tariff through the tariff's Editor, while every window opened here, new tariffs' included, is
 * also tracked in a QPointer list so CloseAllTaxProperties can reach it. The chooser is created
 * through ShowForm and its pointer released after it finishes. The selection and comparison
 * dialogs each keep their own static pointer, separate from the chooser's.
 */
#include "TaxWindows.h"

#include "config/EntryItem.h"
#include "tariff/TaxItem.h"
#include "widgets/Forms.h"

namespace vestrel {

namespace {

QPointer<TaxChooser>& chooser()
{
    static QPointer<TaxChooser> reference;
    return reference;
}

// Every open properties window, new tariffs' included.
QList<QPointer<TaxProperties>>& propertyWindows()
{
    static QList<QPointer<TaxProperties>> windows;
    return windows;
}

} // namespace

TaxProperties* OpenTaxProperties(const TaxPropertiesContext& context, TTaxItem* tax, QWidget* parent)
{
    // Only an existing tariff can already have an editor; a new tariff (nullptr) always gets a
    // fresh window.
    if (tax)
        if (auto* open = dynamic_cast<TaxProperties*>(tax->Editor())) {
            BringToForeground(open);
            return open;
        }
    // When ResourcesAllowNewForm refuses, nothing opens and the caller gets nullptr.
    if (!ResourcesAllowNewForm())
        return nullptr;
    auto* window = new TaxProperties(context, tax, parent);
    // Drops entries whose window was already destroyed, so the list does not keep growing with
    // dead pointers.
    propertyWindows().removeAll(nullptr);
    propertyWindows().append(window);
    window->show();
    BringToForeground(window);
    return window;
}

void CloseAllTaxProperties()
{
    // Takes the list out first, leaving the stored list empty, so the loop walks a detached copy
    // that closing windows cannot alter.
    const QList<QPointer<TaxProperties>> windows = std::exchange(propertyWindows(), {});
    for (const QPointer<TaxProperties>& window : windows)
        if (window)
            window->close();
}

TaxChooser* OpenTaxChooser(const TaxChooserContext& context, QWidget* parent)
{
    // An open chooser is refreshed and raised instead of a second one being created.
    if (TaxChooser* open = chooser()) {
        open->Refresh();
        BringToForeground(open);
        return open;
    }
    ShowForm<TaxChooser>(chooser(), true, [&] {
        auto* window = new TaxChooser(context, TaxChooserMode::Choose, nullptr, parent);
        // Once the chooser finishes, its pointer is released later through ReleaseFormLater, so a
        // later call builds a new chooser.
        QObject::connect(window, &QDialog::finished, window, [] { ReleaseFormLater(chooser()); });
        return window;
    });
    return chooser();
}

TaxChooser* OpenedTaxChooser()
{
    return chooser();
}

void RefreshTaxChooser()
{
    if (TaxChooser* open = chooser())
        open->Refresh();
}

void RebuildTaxChooserTree()
{
    if (TaxChooser* open = chooser())
        open->RebuildTree();
}

bool SelectEntryTax(const TaxChooserContext& context, TEntryItem& entry, QWidget* parent)
{
    static QPointer<TaxChooser> dialog;
    const QString before = entry.TaxName();
    const int result = ShowForm<TaxChooser>(dialog, false, [&] {
        return new TaxChooser(context, TaxChooserMode::Select, &entry, parent);
    });
    // OK on the tariff the entry already had returns false, since the name did not change.
    return result == QDialog::Accepted && entry.TaxName() != before;
}

bool EditComparisonSettings(TProfileItem& profile, const TStatus* status,
                            std::function<void(qint32)> apply, QWidget* parent)
{
    static QPointer<ComparisonSettingsDialog> dialog;
    return ShowForm<ComparisonSettingsDialog>(dialog, false, [&] {
               return new ComparisonSettingsDialog(profile, status, std::move(apply), parent);
           }) == QDialog::Accepted;
}

} // namespace vestrel
