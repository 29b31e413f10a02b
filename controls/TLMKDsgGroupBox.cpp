// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TLMKDsgGroupBox.h"

#include "controls/AccessibleEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace lmk {

namespace {

constexpr int kCaptionMargin = 8;  // distance of the caption part from the box's side
constexpr int kImageGap = 3;       // between the image and the caption text
constexpr int kCornerRadius = 3;   // rounded corners of 6 x 6 pixels
constexpr int kDoubleInset = 2;    // the inner line of a double frame

bool IsTop(TCaptionPosition p)
{
    return p == TCaptionPosition::cpTopLeft || p == TCaptionPosition::cpTopRight ||
           p == TCaptionPosition::cpTopCenter;
}

// The width and height of the caption part, with the image and the text side by side.
struct PartSize {
    int Width, Height;
};

PartSize CaptionPartSize(QSize text, QSize image)
{
    // The gap counts only when both image and text are present, and the height gets two pixels
    // beyond the taller of the two. For example, text of 60 x 16 and an image of 16 x 16 give 16 +
    // 3 + 60 = 79 by 18.
    const int gap = text.width() > 0 && image.width() > 0 ? kImageGap : 0;
    return {image.width() + gap + text.width(), std::max(text.height(), image.height()) + 2};
}

}  // namespace

// A frame without lines still counts one pixel. The 3D look doubles the single and double frames,
// giving 2 and 4.
int GroupBoxBorderThickness(TBorderStyle style, bool ctl3D)
{
    switch (style) {
    case TBorderStyle::bsNone: return 1;
    case TBorderStyle::bsSingle: return ctl3D ? 2 : 1;
    case TBorderStyle::bsDouble: return ctl3D ? 4 : 2;
    }
    // This is reached only for a value outside the enumeration, which falls back to one pixel.
    return 1;
}

QMargins GroupBoxInnerMargins(QSize text, QSize image, TCaptionPosition position, TBorderStyle style,
                              bool ctl3D)
{
    const int t = GroupBoxBorderThickness(style, ctl3D);
    // m is the caption band's height, but never less than the frame's thickness. For example, text
    // of 60 x 16 with no image and a single flat frame gives a part height of 18 and t = 1, so the
    // margins are 2, 19, 2, 2 for a top caption.
    const int m = std::max(CaptionPartSize(text, image).Height, t);
    // The caption side keeps m clear, the other three the frame's thickness; one pixel more all round.
    return IsTop(position) ? QMargins(t + 1, m + 1, t + 1, t + 1) : QMargins(t + 1, t + 1, t + 1, m + 1);
}

TGroupBoxGeometry GroupBoxGeometry(QSize box, QSize text, QSize image, TCaptionPosition position,
                                   TBorderStyle style, bool ctl3D)
{
    const int W = box.width(), H = box.height();
    const PartSize part = CaptionPartSize(text, image);
    int left = kCaptionMargin;
    switch (position) {
    case TCaptionPosition::cpTopLeft:
    case TCaptionPosition::cpBottomLeft: left = kCaptionMargin; break;
    case TCaptionPosition::cpTopRight:
    // Right positions keep the same margin from the right edge. For example, W = 200 and a part 79
    // wide start at 200 - 8 - 79 = 113.
    case TCaptionPosition::cpBottomRight: left = W - kCaptionMargin - part.Width; break;
    case TCaptionPosition::cpTopCenter:
    // Centring uses integer division: W = 200 and a part 79 wide give a left edge of 60.
    case TCaptionPosition::cpBottomCenter: left = (W - part.Width) / 2; break;
    }
    const bool top = IsTop(position);

    TGroupBoxGeometry g;
    g.CaptionPart = QRect(left, top ? 0 : H - part.Height, part.Width, part.Height);
    // The text starts after the image plus the gap, by the same rule as CaptionPartSize.
    g.TextLeft = left + image.width() + (text.width() > 0 && image.width() > 0 ? kImageGap : 0);
    g.Interrupted = text.width() > 0 || image.width() > 0;

    const int t = GroupBoxBorderThickness(style, ctl3D);
    const int m = std::max(part.Height, t);
    int frameTop = 0, frameBottom = H;  // bottom exclusive
    // With a top caption, the frame's top line runs through the middle of the caption band (m = 18
    // puts it at y = 9), even when there is no caption. A bottom caption raises the bottom edge in
    // the same way, one pixel less for a double frame, but only when something interrupts the
    // line.
    if (top)
        frameTop += m / 2;
    else if (g.Interrupted)
        frameBottom -= m / 2 - (style == TBorderStyle::bsDouble ? 1 : 0);
    g.Frame = QRect(0, frameTop, W, frameBottom - frameTop);
    // Inner comes from the margins rather than from Frame, so it matches the contents margins that
    // GeometryChanged sets.
    g.Inner = QRect(QPoint(0, 0), box).marginsRemoved(GroupBoxInnerMargins(text, image, position, style, ctl3D));
    return g;
}

QSize GroupBoxCaptionSize(const QFont &font, const QString &caption)
{
    // An empty caption measures 0 x 0 rather than the font's height. The caption band then shrinks
    // to the image's height plus two pixels, or to just those two pixels.
    if (caption.isEmpty())
        return {0, 0};
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(caption), metrics.height()};
}

TLMKDsgGroupBox::TLMKDsgGroupBox(QWidget *parent) : TLMKDsgGroupBox(QString(), parent) {}

TLMKDsgGroupBox::TLMKDsgGroupBox(const QString &caption, QWidget *parent)
    : QWidget(parent), FCaption(caption)
{
    // The margins depend on the caption measured in this font, so the font comes before
    // GeometryChanged computes them.
    setFont(QFont(QStringLiteral("Arial"), 10));
    // The application-wide focus signal is used because focus moving between controls inside the
    // box never reaches the box itself; only the new focus widget matters.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { FocusChanged(now); });
    GeometryChanged();
}

void TLMKDsgGroupBox::SetCaption(const QString &caption)
{
    // If nothing changed, no accessibility event is sent and no control is renamed.
    if (FCaption == caption)
        return;
    FCaption = caption;
    GeometryChanged();
    NotifyAccessible(this, QAccessible::NameChanged);
    // Controls that this box named earlier carry the marker property, so they take the new
    // caption; names given elsewhere stay.
    NameUnnamedControls();
}

void TLMKDsgGroupBox::SetBorderStyle(TBorderStyle style)
{
    if (FBorderStyle == style)
        return;
    FBorderStyle = style;
    GeometryChanged();
}

void TLMKDsgGroupBox::SetCaptionPosition(TCaptionPosition position)
{
    if (FCaptionPosition == position)
        return;
    FCaptionPosition = position;
    GeometryChanged();
}

void TLMKDsgGroupBox::SetRoundEdges(bool value)
{
    if (FRoundEdges == value)
        return;
    FRoundEdges = value;
    // Rounded corners change only the drawing, not the margins, so a repaint is enough.
    update();
}

void TLMKDsgGroupBox::SetBorderColor(const QColor &color)
{
    if (FBorderColor == color)
        return;
    FBorderColor = color;
    update();
}

void TLMKDsgGroupBox::SetBorderFocusColor(const QColor &color)
{
    if (FBorderFocusColor == color)
        return;
    FBorderFocusColor = color;
    update();
}

void TLMKDsgGroupBox::SetImages(const QList<QPixmap> &images)
{
    FImages = images;
    // There is no equality test: the list is replaced and the margins recomputed each time, since
    // the current image's size may change.
    GeometryChanged();
}

void TLMKDsgGroupBox::SetImageIndex(int index)
{
    if (FImageIndex == index)
        return;
    FImageIndex = index;
    GeometryChanged();
}

void TLMKDsgGroupBox::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    update();
}

void TLMKDsgGroupBox::SetCtl3D(bool value)
{
    if (FCtl3D == value)
        return;
    FCtl3D = value;
    GeometryChanged();
}

void TLMKDsgGroupBox::SetColor(const QColor &color)
{
    if (FColor == color)
        return;
    FColor = color;
    update();
}

const QPixmap *TLMKDsgGroupBox::CurrentImage() const
{
    // An index that is negative (the default -1) or out of range, or a null pixmap, all mean no
    // image; the caption part then holds only the text.
    if (FImageIndex < 0 || FImageIndex >= FImages.size() || FImages[FImageIndex].isNull())
        return nullptr;
    return &FImages[FImageIndex];
}

QSize TLMKDsgGroupBox::ImageSize() const
{
    const QPixmap *image = CurrentImage();
    // The device-independent size makes a high-DPI pixmap take only the room of its logical size.
    return image ? image->deviceIndependentSize().toSize() : QSize(0, 0);
}

TGroupBoxGeometry TLMKDsgGroupBox::Geometry() const
{
    return GroupBoxGeometry(size(), GroupBoxCaptionSize(font(), FCaption), ImageSize(), FCaptionPosition,
                            FBorderStyle, FCtl3D);
}

void TLMKDsgGroupBox::GeometryChanged()
{
    // The contents margins keep a layout set on the box inside the inner area, clear of the frame
    // and the caption band.
    setContentsMargins(GroupBoxInnerMargins(GroupBoxCaptionSize(font(), FCaption), ImageSize(),
                                            FCaptionPosition, FBorderStyle, FCtl3D));
    update();
}

void TLMKDsgGroupBox::FocusChanged(QWidget *now)
{
    // isAncestorOf looks at any depth within the same window. A null widget, meaning the focus has
    // left the application, clears the focus look.
    const bool focused = now != nullptr && isAncestorOf(now);
    if (focused == FFocused)
        return;
    FFocused = focused;
    update();
}

void TLMKDsgGroupBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    NameUnnamedControls();  // the dialog has placed every control by now
}

void TLMKDsgGroupBox::NameUnnamedControls()
{
    // This marks the controls whose name the box gave, so a later caption change can rename them
    // while names from elsewhere are kept.
    static const char *const kNamedByBox = "lmkNamedByGroupBox";
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Child windows parented to the box are skipped.
        if (control->isWindow())
            continue;
        const bool ours = control->property(kNamedByBox).toBool();
        if (!ours) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
            // A control without an accessible interface, or one that already has a name, is left
            // as it is.
            if (!iface || !iface->text(QAccessible::Name).isEmpty())
                continue;
        }
        // simplified() folds line breaks and runs of white space into single spaces.
        control->setAccessibleName(FCaption.simplified());
        control->setProperty(kNamedByBox, true);
    }
}

void TLMKDsgGroupBox::changeEvent(QEvent *event)
{
    // A new font changes the caption's measured size and so the margins; the base handler runs
    // afterwards.
    if (event->type() == QEvent::FontChange)
        GeometryChanged();
    QWidget::changeEvent(event);
}

void TLMKDsgGroupBox::DrawFrame(QPainter &painter, const QRect &frame) const
{
    // Pens run through pixel centres, so a straight edge covers exactly one row or column of
    // pixels in the full colour. Only the rounded corners are antialiased; square corners stay
    // crisp.
    const auto outline = [&](const QRect &r, const QColor &color) {
        painter.setPen(QPen(color, 1));
        painter.setRenderHint(QPainter::Antialiasing, FRoundEdges);
        // The half-pixel inset puts the pen on pixel centres. For example, a 100 x 50 rectangle is
        // drawn from 0.5 to 99.5, covering exactly columns 0 and 99.
        const QRectF line = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
        if (FRoundEdges)
            painter.drawRoundedRect(line, kCornerRadius, kCornerRadius);
        else
            painter.drawRect(line);
    };
    // This rectangle is two pixels in from each side and is used only for a double frame.
    const QRect inner = frame.adjusted(kDoubleInset, kDoubleInset, -kDoubleInset, -kDoubleInset);
    const QColor color = FFocused ? FBorderFocusColor : FBorderColor;
    switch (FBorderStyle) {
    case TBorderStyle::bsNone: break;
    case TBorderStyle::bsSingle: outline(frame, color); break;
    case TBorderStyle::bsDouble:
        // In the 3D look, each of the outer and inner rectangles is drawn first as a white line
        // shifted one pixel right and down, then as a grey line on top. The white shows below and
        // to the right, and the border colours are not used.
        if (FCtl3D) {
            for (const QRect &r : {frame, inner}) {
                outline(r.translated(1, 1), Qt::white);
                outline(r, QColor(0x80, 0x80, 0x80));
            }
        } else {
            outline(frame, color);
            outline(inner, color);
        }
        break;
    }
}

void TLMKDsgGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The painter starts with antialiasing on; DrawFrame sets its own hint for the frame lines.
    painter.setRenderHint(QPainter::Antialiasing);
    if (!FTransparent)
        painter.fillRect(rect(), FColor.isValid() ? FColor : palette().color(QPalette::Window));

    const TGroupBoxGeometry g = Geometry();
    if (const QPixmap *image = CurrentImage())
        painter.drawPixmap(g.CaptionPart.topLeft(), *image);
    if (!FCaption.isEmpty()) {
        painter.setPen(FFocused ? FBorderFocusColor : FBorderColor);
        painter.setFont(font());
        // The text runs from TextLeft to the caption part's inclusive bottom-right corner, so it
        // ends with the part.
        const QRect textRect(QPoint(g.TextLeft, g.CaptionPart.top()), g.CaptionPart.bottomRight());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCaption);
    }
    // The frame leaves out the caption part and one pixel around it.
    if (g.Interrupted)
        painter.setClipRegion(QRegion(rect()) - QRegion(g.CaptionPart.adjusted(-1, -1, 1, 1)));
    DrawFrame(painter, g.Frame);
}

QFont DialogFont()
{
    QFont font(QStringLiteral("Arial"));
    // A pixel size rather than a point size keeps the font at 13 pixels whatever the screen's
    // resolution.
    font.setPixelSize(13);
    return font;
}

void SetDialogLook(TLMKDsgGroupBox &box)
{
    const QColor background(0xF0, 0xF0, 0xF0);
    box.SetBorderColor(QColor(0x70, 0x70, 0x6E));
    box.SetRoundEdges(true);
    box.SetColor(background);
    box.setFont(DialogFont());

    // The program's dark palette would give light texts on the light background. The controls
    // inside get a palette built on the light colours (dark texts, white fields), keeping the
    // program's highlight colour.
    const QPalette outer = box.palette();
    // QPalette(button, window) works out the other roles, dark text included, from these two light
    // colours.
    QPalette light(QColor(0xE1, 0xE1, 0xE1), background);
    light.setColor(QPalette::Highlight, outer.color(QPalette::Highlight));
    light.setColor(QPalette::HighlightedText, outer.color(QPalette::HighlightedText));
    // A palette set on the box propagates to the controls in it.
    box.setPalette(light);
}

}  // namespace lmk
