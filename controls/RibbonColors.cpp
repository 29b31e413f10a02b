// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/RibbonColors.h"

#include "controls/AccessibleEvents.h"
#include "controls/FocusFrame.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace lmk {

namespace {

// With frames inset by 2 on each side, a button needs at least 6 x 6 pixels before FocusFrameRect
// returns a frame it can draw.
constexpr int kFocusFrameInset = 2;  // inside the one-pixel frame of the hover and pressed looks

// The table stores 0xRRGGBB, and the OR sets alpha to 255, so every colour built here is opaque.
QColor Rgb(unsigned rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

// The per-style sets, in the order of TLMKRibbonStyle.
struct StyleColors {
    // The field order must match the initialisers of each row of kStyles, since the rows fill
    // these 22 fields by position.
    unsigned Bar1, Bar2, BarCaption, BarBottomLine;
    unsigned Hover1, Hover2, Hover3, Hover4;
    unsigned Down1, Down2, Down3, Down4;
    unsigned FrameHover, FrameDown;
    unsigned Font, FontHover, FontDown, FontDisable;
    unsigned Separator1, Separator2, SeparatorStart, SeparatorEnd;
};

// ColorsOf indexes this table with the enumerator's integer value. The eight rows must therefore
// stay in the order of the eight TLMKRibbonStyle enumerators.
constexpr StyleColors kStyles[] = {
    // rsSilver
    {0xF4F6F8, 0xDCE1E7, 0x3C3C3C, 0xA5ACB5, 0xFFFDEB, 0xFFE7A2, 0xFFD75A, 0xFFE9A6, 0xF7C27A, 0xF6B15F,
     0xF3952F, 0xF8B862, 0xDBCE99, 0xC28A30, 0x1E1E1E, 0x1E1E1E, 0x1E1E1E, 0x8D8D8D, 0xA5ACB5, 0xFFFFFF,
     0xF4F6F8, 0xDCE1E7},
    // rsBlack: the style of the main window
    {0x70706E, 0x5A5A5A, 0xC5C5C2, 0x2A2A2A, 0xB9B9B9, 0x7D7D7D, 0x555555, 0x7D7D7B, 0x4D4D4D, 0x3F4140,
     0x303231, 0x3E3E3E, 0x444444, 0x1F1F1F, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xB9B9B9, 0x1F1F1F, 0x828282,
     0x70706E, 0x5A5A5A},
    // rsOffice2010
    {0xFFFFFF, 0xE5E9EE, 0x1E395B, 0xB6BAC0, 0xFFFCDB, 0xFFE9A0, 0xFFD86B, 0xFFE8A7, 0xFDD38C, 0xFBC166,
     0xF9A93F, 0xFBD178, 0xF2CA58, 0xC2913A, 0x1E395B, 0x1E395B, 0x1E395B, 0x8D8D8D, 0xC5CAD2, 0xFFFFFF,
     0xFFFFFF, 0xE5E9EE},
    // rsWindows7
    {0xF5F9FF, 0xDAE6F4, 0x15428B, 0x9EB6CE, 0xFDFEFF, 0xE9F2FC, 0xD5E6F9, 0xE5F0FC, 0xCBDDF2, 0xB9D0EC,
     0xA6C4E8, 0xC2D8F2, 0xA9C4E5, 0x6E8EB6, 0x15428B, 0x15428B, 0x15428B, 0x8D8D8D, 0x9EB6CE, 0xFFFFFF,
     0xF5F9FF, 0xDAE6F4},
    // rsSymphony
    {0xE8EDF1, 0xC9D3DC, 0x2D3E50, 0x8C9AA8, 0xF3F8FC, 0xD9E8F5, 0xC0D8EE, 0xD6E7F5, 0xA9C6E2, 0x95B8DA,
     0x7FA9D2, 0x9CBEDF, 0x7E9CBB, 0x4F6E8F, 0x1E2A36, 0x1E2A36, 0x1E2A36, 0x8D959C, 0x8C9AA8, 0xF4F7FA,
     0xE8EDF1, 0xC9D3DC},
    // rsWindows10
    {0xFFFFFF, 0xF3F3F3, 0x262626, 0xDADBDC, 0xE5F1FB, 0xE5F1FB, 0xE5F1FB, 0xE5F1FB, 0xCCE4F7, 0xCCE4F7,
     0xCCE4F7, 0xCCE4F7, 0xCCE4F7, 0x99C9EF, 0x262626, 0x262626, 0x262626, 0x9A9A9A, 0xD5D5D5, 0xFFFFFF,
     0xFFFFFF, 0xF3F3F3},
    // rsFlatGray
    {0xE6E6E6, 0xE6E6E6, 0x303030, 0xB4B4B4, 0xD2D2D2, 0xD2D2D2, 0xD2D2D2, 0xD2D2D2, 0xBEBEBE, 0xBEBEBE,
     0xBEBEBE, 0xBEBEBE, 0xA0A0A0, 0x8C8C8C, 0x202020, 0x202020, 0x202020, 0x9A9A9A, 0xB4B4B4, 0xF5F5F5,
     0xE6E6E6, 0xE6E6E6},
    // rsFlatBlue
    {0x2B579A, 0x2B579A, 0xFFFFFF, 0x1E3F70, 0x3E6DB5, 0x3E6DB5, 0x3E6DB5, 0x3E6DB5, 0x19478A, 0x19478A,
     0x19478A, 0x19478A, 0x6A92D0, 0x12335F, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xA8BBD8, 0x1E3F70, 0x4F77B5,
     0x2B579A, 0x2B579A},
};

// `style` must be one of the enumerators, because its cast value indexes kStyles directly.
const StyleColors &ColorsOf(TLMKRibbonStyle style) { return kStyles[static_cast<int>(style)]; }

// The linear mix of two channel values at step i of the steps 0 ... last, rounded to nearest.
int Mix(int from, int to, int i, int last)
{
    // Adding last / 2 before the division rounds to nearest. From 0 to 255 with last 4 and i 1,
    // this gives (0 * 3 + 255 + 2) / 4 = 64. With last 0 (a one-pixel gradient) the result is
    // `from`, which avoids a division by zero.
    return last == 0 ? from : (from * (last - i) + to * i + last / 2) / last;
}

QColor MixColor(const QColor &from, const QColor &to, int i, int last)
{
    // Alpha is not mixed, so the mixed colour is opaque.
    return QColor(Mix(from.red(), to.red(), i, last), Mix(from.green(), to.green(), i, last),
                  Mix(from.blue(), to.blue(), i, last));
}

}  // namespace

TLMKRibbonToolBarColors RibbonToolBarColors(TLMKRibbonStyle style)
{
    const StyleColors &c = ColorsOf(style);
    return {Rgb(c.Bar1), Rgb(c.Bar2), Rgb(c.BarCaption), Rgb(c.BarBottomLine)};
}

TLMKRibbonToolButtonColors RibbonToolButtonColors(TLMKRibbonStyle style)
{
    const StyleColors &c = ColorsOf(style);
    // Positional aggregate initialisation: these values must follow the declaration order of
    // TLMKRibbonToolButtonColors' fields.
    return {Rgb(c.Hover1),     Rgb(c.Hover2),     Rgb(c.Hover3),         Rgb(c.Hover4),
            Rgb(c.Down1),      Rgb(c.Down2),      Rgb(c.Down3),          Rgb(c.Down4),
            Rgb(c.FrameHover), Rgb(c.FrameDown),  Rgb(c.Font),           Rgb(c.FontHover),
            Rgb(c.FontDown),   Rgb(c.FontDisable), Rgb(c.Separator1),    Rgb(c.Separator2),
            Rgb(c.SeparatorStart), Rgb(c.SeparatorEnd)};
}

TRibbonLook RibbonButtonLook(bool downed, bool down, bool enter, bool enabled)
{
    // `downed` wins over every other flag, even on a disabled button.
    if (downed || (down && enter && enabled))
        return TRibbonLook::Pressed;
    // A held button whose pointer has left it is neither pressed nor hovered, because hover
    // requires `!down`. It therefore falls back to Normal.
    if (enter && enabled && !down)
        return TRibbonLook::Hover;
    return TRibbonLook::Normal;
}

void FillVerticalGradient(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to)
{
    // A one-row rectangle gives last 0 and is filled with `from`. A zero-height rectangle gives
    // last -1, and the loop paints nothing.
    const int last = rect.height() - 1;
    for (int i = 0; i <= last; ++i)
        painter.fillRect(QRect(rect.x(), rect.y() + i, rect.width(), 1), MixColor(from, to, i, last));
}

void FillHorizontalGradient(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to)
{
    const int last = rect.width() - 1;
    for (int i = 0; i <= last; ++i)
        painter.fillRect(QRect(rect.x() + i, rect.y(), 1, rect.height()), MixColor(from, to, i, last));
}

void PaintRibbonLook(QPainter &painter, QSize size, int split, TRibbonLook look,
                     const TLMKRibbonToolButtonColors &colors)
{
    if (look == TRibbonLook::Normal)
        return;
    const bool pressed = look == TRibbonLook::Pressed;
    const int W = size.width(), H = size.height();
    // Rows 0 to split - 1 take the upper gradient and rows split to H - 1 the lower one. The two
    // calls together cover every row once.
    FillVerticalGradient(painter, QRect(0, 0, W, split), pressed ? colors.DownColor1 : colors.HoverColor1,
                         pressed ? colors.DownColor2 : colors.HoverColor2);
    FillVerticalGradient(painter, QRect(0, split, W, H - split), pressed ? colors.DownColor3 : colors.HoverColor3,
                         pressed ? colors.DownColor4 : colors.HoverColor4);
    const QColor frame = pressed ? colors.FrameDownColor : colors.FrameHoverColor;
    // Each frame side stops one pixel short of both ends, so the four corner pixels keep their
    // gradient colour.
    painter.fillRect(QRect(1, 0, W - 2, 1), frame);
    painter.fillRect(QRect(1, H - 1, W - 2, 1), frame);
    painter.fillRect(QRect(0, 1, 1, H - 2), frame);
    painter.fillRect(QRect(W - 1, 1, 1, H - 2), frame);
}

QColor RibbonFontColor(const TLMKRibbonToolButtonColors &colors, TRibbonLook look, bool enabled)
{
    // Being disabled overrides the look, so even a downed disabled button uses FontDisableColor.
    if (!enabled)
        return colors.FontDisableColor;
    switch (look) {
    case TRibbonLook::Pressed: return colors.FontDownColor;
    case TRibbonLook::Hover: return colors.FontHoverColor;
    case TRibbonLook::Normal: break;
    }
    return colors.FontColor;
}

namespace {
constexpr int kDisabledOpacityPercent = 40;
}  // namespace

// The weights sum to 256, so white stays 255: 255 * 256 >> 8 = 255.
int SymbolGray(int red, int green, int blue) { return (77 * red + 151 * green + 28 * blue) >> 8; }

QImage PreparedSymbol(const QImage &symbol, bool enabled)
{
    if (symbol.isNull())
        return {};
    // ARGB32 lets every scan line be read and written as QRgb values, with an alpha byte to
    // change.
    QImage out = symbol.convertToFormat(QImage::Format_ARGB32);
    // The keying decision is taken on the source image. After the conversion every image would
    // have an alpha channel.
    const bool keyed = !symbol.hasAlphaChannel();
    // The key is (0, 0)'s colour with alpha masked off. The null check above guarantees the image
    // has this pixel.
    const QRgb key = out.pixel(0, 0) & RGB_MASK;
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            QRgb &p = row[x];
            // The comparison uses the original colours, before any graying below.
            if (keyed && (p & RGB_MASK) == key) {
                p = 0;  // left out: fully transparent
                continue;
            }
            if (!enabled) {
                // Gray alone hardly changes the light symbols of a dark icon theme, so a
                // symbol with its own transparency is also faded to show that it is disabled.
                const int gray = SymbolGray(qRed(p), qGreen(p), qBlue(p));
                // A symbol with its own alpha fades: alpha 255 becomes 255 * 40 / 100 = 102. A
                // keyed symbol keeps the alpha the conversion gave it.
                p = qRgba(gray, gray, gray, keyed ? qAlpha(p) : qAlpha(p) * kDisabledOpacityPercent / 100);
            }
        }
    }
    return out;
}

void DrawButtonSymbol(QPainter &painter, const QRect &target, const QImage &symbol, bool enabled)
{
    if (symbol.isNull() || target.isEmpty())
        return;
    painter.save();
    // Turning smoothing off makes a stretched symbol scale by nearest pixel instead of blurring.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, PreparedSymbol(symbol, enabled));
    painter.restore();
}

QString StripAccelerator(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    // Trace of "Sa&ve && Exit": the single '&' is dropped and the pair is kept as one, giving
    // "Save & Exit". A trailing lone '&' is dropped.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

// ---- TLMKRibbonButtonBase ---------------------------------------------------------------------

TLMKRibbonButtonBase::TLMKRibbonButtonBase(QWidget *parent, bool showHint)
    : QWidget(parent), FColors(RibbonToolButtonColors(FStyle)), FShowHint(showHint)
{
    UpdateFocusPolicy();
}

void TLMKRibbonButtonBase::UpdateFocusPolicy()
{
    // A button counts as reachable only while enabled and not a divider.
    const bool reachable = FEnabled && !IsDivider();
    // Tab only: a click with the mouse leaves the focus where the user's work is.
    setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
    // When the focused button becomes unreachable, the focus moves to the next widget so it does
    // not stay on a button the keyboard cannot use.
    if (!reachable && hasFocus())
        focusNextChild();
}

void TLMKRibbonButtonBase::PaintFocus(QPainter &painter) const
{
    // On a button too small for the inset frame, FocusFrameRect is empty and nothing is painted.
    if (hasFocus())
        PaintFocusFrame(painter, FocusFrameRect(size(), kFocusFrameInset));
}

void TLMKRibbonButtonBase::SetSymbol(const QImage &symbol)
{
    // Dividers ignore symbols. An identical image skips the repaint.
    if (IsDivider() || symbol == FSymbol)
        return;
    FSymbol = symbol;
    Repaint();
}

void TLMKRibbonButtonBase::SetDowned(bool value)
{
    if (IsDivider() || value == FDowned)
        return;
    FDowned = value;
    Repaint();
    // Only the `pressed` bit is set, telling assistive technology which state changed.
    QAccessible::State changed;
    changed.pressed = true;
    NotifyAccessibleState(this, changed);
}

void TLMKRibbonButtonBase::SetEnabled(bool value)
{
    if (IsDivider() || value == FEnabled)
        return;
    FEnabled = value;
    UpdateFocusPolicy();
    Repaint();
    QAccessible::State changed;
    changed.disabled = true;
    NotifyAccessibleState(this, changed);
}

void TLMKRibbonButtonBase::SetStyle(TLMKRibbonStyle style)
{
    FStyle = style;
    SetColors(RibbonToolButtonColors(style));
}

void TLMKRibbonButtonBase::SetColors(const TLMKRibbonToolButtonColors &colors)
{
    // The defaulted == compares all 18 colours, so an identical set causes no repaint.
    if (colors == FColors)
        return;
    FColors = colors;
    Repaint();
}

void TLMKRibbonButtonBase::SetHint(const QString &hint)
{
    if (hint == FHint)
        return;
    FHint = hint;
    UpdateToolTip();
    // A quick button is named by its hint, a ribbon button described by it.
    NotifyAccessible(this, QAccessible::NameChanged);
    NotifyAccessible(this, QAccessible::DescriptionChanged);
}

void TLMKRibbonButtonBase::SetShowHint(bool value)
{
    // There is no equality check, so the tooltip is rewritten on every call.
    FShowHint = value;
    UpdateToolTip();
}

void TLMKRibbonButtonBase::UpdateToolTip() { setToolTip(FShowHint ? FHint : QString()); }

void TLMKRibbonButtonBase::Click()
{
    // This is the single gate for mouse, keyboard and programmatic clicks.
    if (IsDivider() || !FEnabled || parentWidget() == nullptr || !parentWidget()->isVisible())
        return;
    // A handler may delete the button (closing the window, rebuilding the bar).
    const QPointer<TLMKRibbonButtonBase> self(this);
    // The handler is copied before the signal, so a slot that deletes the button or replaces
    // FOnClick cannot destroy the function being run. It runs only if `self` shows the button
    // still exists.
    const std::function<void()> handler = FOnClick;
    emit Clicked();
    if (self && handler)
        handler();
}

void TLMKRibbonButtonBase::SetEnter(bool value)
{
    if (value == FEnter)
        return;
    FEnter = value;
    Repaint();
}

void TLMKRibbonButtonBase::enterEvent(QEnterEvent *event)
{
    // Dividers never take the hover state. Leaving clears it for every button, dividers included.
    if (!IsDivider())
        SetEnter(true);
    QWidget::enterEvent(event);
}

void TLMKRibbonButtonBase::leaveEvent(QEvent *event)
{
    SetEnter(false);
    QWidget::leaveEvent(event);
}

void TLMKRibbonButtonBase::mousePressEvent(QMouseEvent *event)
{
    if (IsDivider() || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Pressing only arms the button; the click happens on release over it.
    FDown = true;
    FEnter = rect().contains(event->position().toPoint());
    Repaint();
}

void TLMKRibbonButtonBase::mouseMoveEvent(QMouseEvent *event)
{
    // While the left button is held the button keeps the mouse; it looks pressed only while
    // the pointer is on it.
    if (!FDown)
        return QWidget::mouseMoveEvent(event);
    // SetEnter repaints only when the pointer crosses the button's edge.
    SetEnter(rect().contains(event->position().toPoint()));
}

// The window system delivers a double click as press, release, press, double click, release. The
// second press is no press of its own: a double click is one click, so that a command that turns
// or changes the picture runs once.
void TLMKRibbonButtonBase::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The event is accepted so it does not reach the parent. Clearing FDown makes the following
    // release pass on to QWidget without a second Click.
    event->accept();
    if (!FDown)
        return;
    FDown = false;
    Repaint();
}

void TLMKRibbonButtonBase::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no armed press, or with another mouse button, is passed on without clicking.
    if (!FDown || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    FDown = false;
    const bool inside = rect().contains(event->position().toPoint());
    // FEnter follows the release position, so releasing outside the button leaves no hover look.
    FEnter = inside;
    Repaint();
    if (inside)
        Click();  // last: the click's handler may delete the button
}

void TLMKRibbonButtonBase::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // The keypad's Enter carries KeypadModifier, which is masked off so it still counts as a
    // press. Any other modifier, such as Ctrl+Space, is passed on.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (!press || IsDivider() || held != Qt::NoModifier)
        return QWidget::keyPressEvent(event);
    event->accept();
    // The key event is accepted even when it repeats, but only the first press clicks, so holding
    // Space gives one click.
    if (!event->isAutoRepeat())
        Click();  // last: the click's handler may delete the button
}

void TLMKRibbonButtonBase::focusInEvent(QFocusEvent *event)
{
    // The repaint draws or removes the focus frame.
    QWidget::focusInEvent(event);
    Repaint();
}

void TLMKRibbonButtonBase::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    Repaint();
}

}  // namespace lmk
