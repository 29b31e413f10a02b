// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/ThumbsAccessible.h"

#include "archive/TThumbsList.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace lmk {

namespace {

// Runs `action` on `tile` later, from the event loop: the assistive technology waits for the
// answer to its call, and what a tile does (open a picture, a menu) may take long or wait for
// the user.
void Later(TThumbItem &tile, void (*action)(TThumbItem &))
{
    // QPointer turns null if the tile is destroyed before the queued call runs, so the action is
    // then skipped instead of touching a deleted widget.
    const QPointer<TThumbItem> guarded(&tile);
    // Posting to the tile returns at once, so the accessibility call is answered first; the lambda
    // runs on a later pass of the event loop.
    QMetaObject::invokeMethod(
        &tile, [guarded, action] { if (guarded) action(*guarded); }, Qt::QueuedConnection);
}

class TThumbsListAccessible : public QAccessibleWidget {
public:
    explicit TThumbsListAccessible(TThumbsList *list) : QAccessibleWidget(list, QAccessible::List) {}

    // Child indices are the list's own tile indices, so child(i), indexOfChild and childAt all
    // agree with GetThumbItem(i).
    int childCount() const override { return List().GetThumbsCount(); }

    QAccessibleInterface *child(int index) const override
    {
        TThumbItem *tile = List().GetThumbItem(index);
        // The tile's interface is built by ThumbsAccessibleFactory below; an index without a tile
        // yields null.
        return tile ? QAccessible::queryAccessibleInterface(tile) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Anything that is not a tile, or a null child, gives -1, Qt's answer for "not one of my
        // children".
        const auto *tile = child ? qobject_cast<const TThumbItem *>(child->object()) : nullptr;
        return tile ? List().IndexOf(tile) : -1;
    }

    // x and y are screen coordinates, so each tile's top-left corner is mapped to global before
    // the test; hidden tiles are skipped and the first tile in index order that contains the point
    // wins.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < List().GetThumbsCount(); ++i) {
            const TThumbItem *tile = List().GetThumbItem(i);
            if (tile->isVisible() && QRect(tile->mapToGlobal(QPoint(0, 0)), tile->size()).contains(x, y))
                return child(i);
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        // Only while the list itself has keyboard focus is its keyboard tile reported; otherwise
        // no child is focused.
        TThumbItem *tile = List().hasFocus() ? List().KeyboardTile() : nullptr;
        return tile ? QAccessible::queryAccessibleInterface(tile) : nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiSelectable = true;  // Ctrl + click adds tiles
        return state;
    }

private:
    // The widget is the TThumbsList given to the constructor, which makes the static_cast hold.
    TThumbsList &List() const { return *static_cast<TThumbsList *>(widget()); }
};

class TThumbItemAccessible : public QAccessibleWidget {
public:
    explicit TThumbItemAccessible(TThumbItem *tile) : QAccessibleWidget(tile, QAccessible::ListItem) {}

    // The parent is the list's interface, matching the list's child() above.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(&Tile().List()); }

    QString text(QAccessible::Text kind) const override
    {
        const TItemData &data = Tile().ItemData;
        switch (kind) {
        // The name is the bare file name, e.g. "/bilder/a.jpg" gives "a.jpg"; the description is
        // the full path, followed by ", " and Datum when Datum is not empty.
        case QAccessible::Name: return QFileInfo(data.Filename()).fileName();
        case QAccessible::Description:
            return data.Datum.isEmpty() ? data.Filename() : data.Filename() + QStringLiteral(", ") + data.Datum;
        default: return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const TThumbsList &list = Tile().List();
        state.selectable = true;
        state.selected = Tile().Selected();
        // The list holds the keyboard focus; the tile it is on counts as focused.
        state.focusable = true;
        // Same test as the list's focusChild, so both report the same tile.
        state.focused = list.hasFocus() && list.KeyboardTile() == &Tile();
        return state;
    }

    QStringList actionNames() const override
    {
        // Press and open are always offered; the menu action only while the tile has a popup menu,
        // which doAction checks again.
        QStringList names{pressAction(), ThumbOpenAction()};
        if (Tile().PopupMenu)
            names << showMenuAction();
        return names;
    }

    QString localizedActionName(const QString &action) const override
    {
        // Only the open action gets a German label; Qt's standard actions keep Qt's own names.
        return action == ThumbOpenAction() ? QStringLiteral("Öffnen") : QAccessibleWidget::localizedActionName(action);
    }

    void doAction(const QString &action) override
    {
        // Each action is deferred through Later; press is a plain click without modifier keys.
        if (action == pressAction())
            Later(Tile(), [](TThumbItem &tile) { tile.List().TileClicked(tile, Qt::NoModifier); });
        else if (action == ThumbOpenAction())
            Later(Tile(), [](TThumbItem &tile) { tile.List().OpenThumbItem(tile); });
        else if (action == showMenuAction() && Tile().PopupMenu)
            Later(Tile(), [](TThumbItem &tile) {
                // As the right button does: the tile is selected and reported, then its menu opens.
                tile.List().TileClicked(tile, Qt::NoModifier);
                // Checked again because the lambda runs later than the check in doAction and the
                // click has run in between.
                if (tile.PopupMenu)
                    tile.PopupMenu->popup(tile.mapToGlobal(tile.rect().center()));
            });
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        // Only opening has a key binding: Return, the key that opens a tile in the list.
        return action == ThumbOpenAction() ? QStringList{QStringLiteral("Return")} : QStringList{};
    }

private:
    TThumbItem &Tile() const { return *static_cast<TThumbItem *>(widget()); }
};

// Qt asks the factory about every object; null for all other objects leaves them to Qt's other
// factories. The list is tested first, then the tile.
QAccessibleInterface *ThumbsAccessibleFactory(const QString &, QObject *object)
{
    if (auto *list = qobject_cast<TThumbsList *>(object))
        return new TThumbsListAccessible(list);
    if (auto *tile = qobject_cast<TThumbItem *>(object))
        return new TThumbItemAccessible(tile);
    return nullptr;
}

}  // namespace

QString ThumbOpenAction() { return QStringLiteral("open"); }

void InstallThumbsAccessibility()
{
    // A function-local static is initialised once, so installFactory runs on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(ThumbsAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace lmk
