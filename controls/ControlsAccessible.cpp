// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ControlsAccessible.h"

#include "controls/RibbonColors.h"
#include "controls/TLMKDsgGroupBox.h"
#include "controls/TLMKRibbonToolBar.h"
#include "controls/TLMKRibbonTransButton.h"
#include "controls/TLMKSmoothImage.h"
#include "controls/TPicturePreview.h"
#include "controls/TVistaGradPanel.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPointer>
#include <QRegularExpression>

namespace lmk {

namespace {

const QString kNoPicture = QStringLiteral("Kein Bild vorhanden");
const QString kPreviewName = QStringLiteral("Vorschau");  // what every dialog's preview is

// A ribbon or quick button: pressed by its action like a click, its own enabled flag as the
// disabled state (the widget itself stays enabled so that a disabled button keeps its hint).
class TRibbonButtonAccessible : public QAccessibleWidget {
public:
    explicit TRibbonButtonAccessible(TLMKRibbonButtonBase *button)
        : QAccessibleWidget(button, RoleOf(button))
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const TLMKRibbonButtonBase &button = Button();
        const auto *ribbon = qobject_cast<const TLMKRibbonToolButton *>(&button);
        const QString caption = ribbon ? RibbonAccessibleName(ribbon->Caption()) : QString();
        switch (kind) {
        case QAccessible::Name:
            if (button.IsDivider())
                return {};
            if (!button.accessibleName().isEmpty())
                return button.accessibleName();
            return caption.isEmpty() ? button.Hint() : caption;
        case QAccessible::Description:
            // A quick button is named by its hint; a captioned button describes itself with it.
            return caption.isEmpty() || button.IsDivider() ? QString() : button.Hint();
        case QAccessible::Accelerator: {
            const QKeySequence key = ribbon ? QKeySequence::mnemonic(ribbon->Caption()) : QKeySequence();
            return key.toString(QKeySequence::NativeText);
        }
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::Role role() const override { return RoleOf(&Button()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const TLMKRibbonButtonBase &button = Button();
        if (button.IsDivider()) {
            state.focusable = false;
            return state;
        }
        state.disabled = !button.Enabled() || !button.isEnabled();
        state.pressed = button.Downed();
        state.hotTracked = button.PointerOver();
        state.hasPopup = HasMenu();
        return state;
    }

    QStringList actionNames() const override
    {
        if (Button().IsDivider() || !Button().Enabled())
            return {};
        QStringList names{pressAction()};
        if (HasMenu())
            names << showMenuAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action != pressAction() && !(action == showMenuAction() && HasMenu()))
            return QAccessibleWidget::doAction(action);
        // Later, from the event loop: the assistive technology waits for the answer to its call,
        // and a click that opens a modal dialog would keep it waiting until the dialog closes.
        const QPointer<TLMKRibbonButtonBase> button(&Button());
        QMetaObject::invokeMethod(
            &Button(), [button] { if (button) button->Click(); }, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        const QString key = text(QAccessible::Accelerator);
        return action == pressAction() && !key.isEmpty() ? QStringList{key} : QStringList{};
    }

private:
    static QAccessible::Role RoleOf(const TLMKRibbonButtonBase *button)
    {
        if (button->IsDivider())
            return QAccessible::Separator;
        const auto *ribbon = qobject_cast<const TLMKRibbonToolButton *>(button);
        return ribbon && ribbon->DropButton() ? QAccessible::ButtonMenu : QAccessible::Button;
    }
    bool HasMenu() const { return RoleOf(&Button()) == QAccessible::ButtonMenu; }
    TLMKRibbonButtonBase &Button() const { return *static_cast<TLMKRibbonButtonBase *>(widget()); }
};

// The ribbon bar: a tool bar whose children are its buttons and dividers.
class TRibbonBarAccessible : public QAccessibleWidget {
public:
    explicit TRibbonBarAccessible(TLMKRibbonToolBar *bar) : QAccessibleWidget(bar, QAccessible::ToolBar) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto &bar = *static_cast<TLMKRibbonToolBar *>(widget());
        if (kind == QAccessible::Name && bar.accessibleName().isEmpty())
            return bar.Caption();
        return QAccessibleWidget::text(kind);
    }
};

// A gradient panel: a label while it shows a caption or the date and time; otherwise a pane for
// the controls placed on it, or a plain divider when nothing is.
class TGradPanelAccessible : public QAccessibleWidget {
public:
    explicit TGradPanelAccessible(TVistaGradPanel *panel) : QAccessibleWidget(panel) {}

    QAccessible::Role role() const override
    {
        if (ShowsText())
            return QAccessible::StaticText;
        return childCount() > 0 ? QAccessible::Pane : QAccessible::Separator;
    }

    QString text(QAccessible::Text kind) const override
    {
        const TVistaGradPanel &panel = Panel();
        if (kind != QAccessible::Name || !panel.accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        QStringList parts;
        if (panel.ShowCaption() && !panel.Caption().trimmed().isEmpty())
            parts << panel.Caption().trimmed();
        if (!panel.InfoText().trimmed().isEmpty())
            parts << panel.InfoText().simplified();
        return parts.join(QStringLiteral(", "));
    }

private:
    bool ShowsText() const
    {
        const TVistaGradPanel &panel = Panel();
        return panel.ShowCaption() || !panel.InfoText().isEmpty();
    }
    TVistaGradPanel &Panel() const { return *static_cast<TVistaGradPanel *>(widget()); }
};

// An image view or preview: an image described by the size of the picture it shows. Its name is
// the one the window gives it (the title above the view), else the caption of the group box it
// stands in, else `defaultName`.
class TPictureAccessible : public QAccessibleWidget {
public:
    using TPictureOf = const Bitmap *(*)(const QWidget &);
    TPictureAccessible(QWidget *view, TPictureOf pictureOf, const QString &defaultName = QString())
        : QAccessibleWidget(view, QAccessible::Graphic), FPictureOf(pictureOf), FDefaultName(defaultName)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            for (const QWidget *up = widget()->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget())
                if (const auto *box = qobject_cast<const TLMKDsgGroupBox *>(up); box && !box->Caption().trimmed().isEmpty())
                    return box->Caption().simplified();
            return FDefaultName;
        }
        if (kind != QAccessible::Description || !widget()->accessibleDescription().isEmpty())
            return QAccessibleWidget::text(kind);
        const Bitmap *picture = FPictureOf(*widget());
        return picture && !picture->Empty() ? PictureSizeDescription(picture->Width(), picture->Height()) : kNoPicture;
    }

private:
    TPictureOf FPictureOf;
    QString FDefaultName;
};

// A group box: a grouping named by its caption, whose children are the controls inside.
class TGroupBoxAccessible : public QAccessibleWidget {
public:
    explicit TGroupBoxAccessible(TLMKDsgGroupBox *box) : QAccessibleWidget(box, QAccessible::Grouping) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto &box = *static_cast<TLMKDsgGroupBox *>(widget());
        if (kind == QAccessible::Name && box.accessibleName().isEmpty())
            return box.Caption().simplified();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *ControlsAccessibleFactory(const QString &, QObject *object)
{
    // Asked for each class of the object from the most derived one up; the first answer counts,
    // so the object's own type decides.
    if (auto *button = qobject_cast<TLMKRibbonButtonBase *>(object))
        return new TRibbonButtonAccessible(button);
    if (auto *bar = qobject_cast<TLMKRibbonToolBar *>(object))
        return new TRibbonBarAccessible(bar);
    if (auto *panel = qobject_cast<TVistaGradPanel *>(object))
        return new TGradPanelAccessible(panel);
    if (auto *view = qobject_cast<TLMKSmoothImage *>(object))
        return new TPictureAccessible(view, [](const QWidget &w) { return static_cast<const TLMKSmoothImage &>(w).Picture(); });
    if (auto *preview = qobject_cast<TPicturePreview *>(object))
        return new TPictureAccessible(
            preview, [](const QWidget &w) { return static_cast<const TPicturePreview &>(w).Picture(); }, kPreviewName);
    if (auto *box = qobject_cast<TLMKDsgGroupBox *>(object))
        return new TGroupBoxAccessible(box);
    return nullptr;
}

}  // namespace

QString RibbonAccessibleName(const QString &caption)
{
    // A hyphen ending a word, then a break, then a word in small letters: one word broken in two.
    static const QRegularExpression brokenWord(QStringLiteral("(\\w)-\\s+(?!(?:und|oder)\\b)(\\p{Ll})"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString name = StripAccelerator(caption).simplified();
    name.replace(brokenWord, QStringLiteral("\\1\\2"));
    return name;
}

QString PictureSizeDescription(int width, int height) { return QStringLiteral("%1 x %2 Pixel").arg(width).arg(height); }

void InstallControlsAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(ControlsAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace lmk
