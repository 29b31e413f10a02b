// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/Unit_DLG_Info.h"

#include "controls/TLMKDsgGroupBox.h"
#include "shell/DialogWindow.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

// The banner lives in a resource of this static library; the linker keeps it only when it is
// asked for by name.
static void InitAboutResources() { Q_INIT_RESOURCE(about); }

namespace lmk {

namespace {

// The dialog's fixed client size; the two legal lines are placed up from its bottom edge and
// stretch across its full width.
const QSize kClientSize(433, 385);
const QColor kBackground(0xF0, 0xF0, 0xF0);
const QColor kLinkColor(0x00, 0x00, 0xFF);
constexpr int kMargin = 16;
// The banner's width also sets the width of the text column below it, and its left edge plus that
// width gives the right edge that the type label and the OK button line up against.
const QSize kBanner(400, 130);
constexpr int kLineHeight = 18;
const QSize kButton(84, 26);
constexpr int kSmallPixelSize = 10;

// Every label of the dialog is built here, as a child of `parent` that carries `name` as its
// object name.
QLabel *Text(QWidget *parent, const char *name, const QString &text)
{
    return Named(new QLabel(text, parent), name);
}

// A label that shows `shown` as a link in the link colour with the hand pointer and opens
// `address` through the desktop's default program for it.
QLabel *Link(QWidget *parent, const char *name, const QString &shown, const QString &address, const QString &hint)
{
    // The address and the shown text are HTML-escaped, so a `&`, `<` or quote in them cannot break
    // the anchor. The colour goes into the inline style, and `text-decoration: none` drops the
    // usual underline.
    auto *link = Text(parent, name,
                      QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: none\">%3</a>")
                          .arg(address.toHtmlEscaped(), kLinkColor.name(), shown.toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    // Without these flags the label does not react to the link, and linkActivated is never
    // emitted.
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(hint);
    link->setAccessibleName(shown);
    link->setAccessibleDescription(hint);
    // The label is the context object, so the connection ends when the label is destroyed.
    QObject::connect(link, &QLabel::linkActivated, link, [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
    // This sizes the label to its text now, because the constructor only moves a link and relies
    // on its height to centre it on its line.
    link->adjustSize();
    return link;
}

}  // namespace

// The members are built in the order they are declared; each gets `this` as parent, so the dialog
// owns and deletes them.
TDLG_Info::TDLG_Info(QWidget *owner)
    : QDialog(owner),
      Image_Banner(Text(this, "Image_Banner", QString())),
      Label_Version(Text(this, "Label_Version", QStringLiteral("Version x.x"))),
      Label_BS(Text(this, "Label_BS", QStringLiteral("Für Linux"))),
      Label_Liability(Text(this, "Label_Liability",
                           QStringLiteral("Tavemo übernimmt keine Haftung für Schäden, die sich aus der Nutzung dieses "
                                          "Produkts ergeben. Dies gilt insbesondere für Daten- sowie Gewinnverluste "
                                          "jeglicher Art und deren Folgeschäden."))),
      Label_Mail(Text(this, "Label_Mail", QStringLiteral("E-Mail:"))),
      Link_Mail(Link(this, "Link_Mail", QString::fromLatin1(kMailAddress),
                     QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress),
                     QStringLiteral("Nachricht an Tavemo..."))),
      Label_Web(Text(this, "Label_Web", QStringLiteral("Internet:"))),
      Link_Web(Link(this, "Link_Web", QString::fromLatin1(kWebAddress), QString::fromLatin1(kWebAddress),
                    QStringLiteral("Tavemo-Online..."))),
      Button_OK(Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK")),
      Label_Legal1(Text(this, "Label_Legal1", QStringLiteral("© Tavemo. LMK Lumikon ist freie Software unter der GNU GPL, "
                                                              "Version 3 oder später."))),
      Label_Legal2(Text(this, "Label_Legal2", QStringLiteral("Sie dürfen es unter deren Bedingungen weitergeben und "
                                                              "verändern.")))
{
    // This has to run before the banner is loaded from `:/about/banner.png`, or that path would
    // not resolve.
    InitAboutResources();
    setWindowTitle(QStringLiteral("Information"));
    setFont(DialogFont());
    // A light window of its own within the program's dark style.
    QPalette palette(kBackground);
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Link, kLinkColor);
    setPalette(palette);
    // Without autofill the light Window colour would not be painted behind the children under the
    // program's dark style.
    setAutoFillBackground(true);

    Image_Banner->setPixmap(QPixmap(QStringLiteral(":/about/banner.png")));
    Image_Banner->setGeometry(QRect(QPoint(kMargin, kMargin), kBanner));
    Image_Banner->setAccessibleName(QStringLiteral("LMK Lumikon"));

    // right = 16 + 400 = 416 and y = 16 + 130 + 12 = 158. The version takes the left half (x 16 to
    // 216), and the right-aligned type label takes the right half (x 216 to 416).
    const int right = kMargin + kBanner.width();
    int y = kMargin + kBanner.height() + 12;
    Label_Version->setText(QStringLiteral("Version ") + QString::fromLatin1(kVersion));
    Label_Version->setGeometry(kMargin, y, kBanner.width() / 2, kLineHeight);
    Label_BS->setGeometry(right - kBanner.width() / 2, y, kBanner.width() / 2, kLineHeight);
    Label_BS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // y = 158 + 18 + 10 = 186. The liability text wraps inside a box 400 wide and 50 high.
    y += kLineHeight + 10;
    Label_Liability->setWordWrap(true);
    Label_Liability->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_Liability->setGeometry(kMargin, y, kBanner.width(), 50);

    // y = 186 + 60 = 246. Captions run from x 16 to 86 and links start at x 86.
    y += 50 + 10;
    constexpr int kLinkColumn = kMargin + 70;
    for (auto [caption, link] : {std::pair{Label_Mail, Link_Mail}, std::pair{Label_Web, Link_Web}}) {
        caption->setGeometry(kMargin, y, kLinkColumn - kMargin, kLineHeight);
        // Each link is centred on its 18-pixel line; a link taller than the line gets a negative
        // offset. The rows land at y 246 and 268, and y ends at 290.
        link->move(kLinkColumn, y + (kLineHeight - link->height()) / 2);
        caption->setBuddy(link);
        y += kLineHeight + 4;
    }

    // y = 290 + 14 = 304, so the button spans x 332 to 416 and y 304 to 330.
    y += 14;
    Button_OK->setGeometry(QRect(QPoint(right - kButton.width(), y), kButton));
    // As default button, OK is triggered by Enter from anywhere in the dialog.
    Button_OK->setDefault(true);
    Button_OK->setFocus();
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);

    QFont small = font();
    small.setPixelSize(kSmallPixelSize);
    // legalTop = 385 − 16 − 2 × 14 = 341. The two 14-pixel lines sit at 341 and 355 and end at
    // 369, which leaves the 16-pixel margin at the bottom.
    const int legalTop = kClientSize.height() - kMargin - 2 * (kLineHeight - 4);
    for (QLabel *line : {Label_Legal1, Label_Legal2}) {
        line->setFont(small);
        line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        line->setGeometry(0, legalTop + (line == Label_Legal2 ? kLineHeight - 4 : 0), kClientSize.width(),
                          kLineHeight - 4);
        // Each legal line gets its own palette, so only these two lines turn gray while the rest
        // keeps the black WindowText.
        QPalette gray = line->palette();
        gray.setColor(QPalette::WindowText, QColor(0x50, 0x50, 0x50));
        line->setPalette(gray);
    }

    // No layout is used, so the size must be fixed to match the absolute coordinates computed
    // above.
    setFixedSize(kClientSize);
    SetUpFixedDialog(*this);
}

}  // namespace lmk
