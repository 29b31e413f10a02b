// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of every print kind: any bytes as the settings file, read as at the start of the
// program, then each print dialog's starting choices taken from them and its page set up: the
// printer chooser's line, the photo page and its print size, the card sheet with its cutting
// marks, the poster's sheets and the calendar page with its font and text. Whatever the file
// holds (an index out of range, a negative or huge size, an unknown font, a long text), the
// choices stay within the dialogs' controls and the pages are composed without a fault.
#include "fuzz/FuzzInput.h"
#include "imaging/Canvas.h"
#include "imaging/FontList.h"
#include "imaging/PageRaster.h"
#include "imaging/PosterPages.h"
#include "imaging/Unit_Holidays.h"
#include "print/PrintJob.h"
#include "print/StoredChoices.h"
#include "shell/IniFile.h"
#include "shell/Unit_Var.h"

#include <QFontDatabase>
#include <cstdlib>

namespace {

// Printer lists of the lengths the chooser meets: none, one, a few, more than it keeps.
constexpr int kPrinterCounts[] = {0, 1, 3, 300};
// A fixed day, so that every run lays out the same month.
const QDate kToday(2024, 2, 15);

lmk::Bitmap SmallPhoto()
{
    lmk::Bitmap photo(16, 12, lmk::PixelFormat::pf32bit);
    photo.Fill(40, 120, 200);
    return photo;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void PhotoPage(const lmk::Bitmap &photo, lmk::Bitmap &preview)
{
    const lmk::TPhotoChoices choices = lmk::StoredPhotoChoices();
    Check(choices.Format >= -1 && choices.Format < int(lmk::kPhotoFormats.size()));
    Check(choices.Margin >= 0 && choices.Margin <= lmk::kMaxMargin);
    const QSize print = lmk::GetPrintSize(choices, QSize(photo.Width(), photo.Height()), true);
    Check(print.width() >= 0 && print.width() <= lmk::kPageWidth && print.height() >= 0 &&
          print.height() <= lmk::kPageHeight);
    lmk::DrawPhotoPreview(photo, choices, preview);
}

void CardSheet(const lmk::Bitmap &photo, lmk::Bitmap &preview)
{
    const lmk::TCardChoices choices = lmk::StoredCardChoices();
    Check(choices.Space >= 0 && choices.Space <= lmk::kMaxCardSpace);
    const QSize page(lmk::kPageWidth, lmk::kPageHeight);
    for (const QRect &card : lmk::CardRects(page, lmk::CardHalfGap(choices.Space, lmk::CardTarget::Print)))
        Check(card.width() > 0 && card.height() > 0 && QRect(QPoint(0, 0), page).contains(card));
    (void)lmk::CardMarkLines(page, lmk::CardTarget::Print, choices.InMarks, choices.OutMarks);
    preview.Fill(255, 255, 255);
    lmk::Canvas canvas(preview);
    lmk::ComposeCardSheet(canvas, lmk::UprightCardPicture(photo), choices, lmk::CardTarget::Preview);
}

void PosterSheets()
{
    const int sheets = lmk::StoredPosterSheets();
    Check(sheets == 2 || sheets == 4);
    const QRect poster(QPoint(0, 0), lmk::PosterSize(sheets));
    for (int page = 1; page <= sheets; ++page)
        Check(poster.contains(lmk::PosterSheetRect(sheets, page)));
}

// Drawing the calendar band at print size takes a tenth of a second under the sanitizers, most
// of it on the rules, which are the same for every setting; it is drawn only for files that set
// one of the calendar's keys, so that the other inputs keep the run fast.
bool SetsCalendarKeys(const lmk::TIniFile &ini)
{
    for (const char16_t *key : {u"Font", u"Text", u"Region", u"Holis", u"Weeks"})
        if (ini.Value(u"CALENDAR", key))
            return true;
    return false;
}

void CalendarPage(const lmk::TIniFile &ini, lmk::Bitmap &page)
{
    static const QStringList families = lmk::ListedFontFamilies(QFontDatabase::families());
    const lmk::TCalendarChoices choices = lmk::StoredCalendarChoices(families, kToday);
    Check(choices.Month >= 1 && choices.Month <= 12);
    Check(choices.Region >= 0 && choices.Region < lmk::kRegionCount);
    Check(!lmk::CalendarRows(choices).empty());
    (void)lmk::CalendarTitle(choices);
    Check(lmk::EmPixelsForCellHeight(choices.Font, lmk::kTitleCell) >= 1);
    if (SetsCalendarKeys(ini))
        lmk::ComposeCalendarBand(page, choices);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    lmkfuzz::StartApplication();
    static const lmk::Bitmap photo = SmallPhoto();
    static lmk::Bitmap preview = lmk::NewPreview();
    static lmk::Bitmap calendar = lmk::NewPageRaster();

    const lmk::TIniFile ini = lmk::TIniFile::FromBytes(lmkfuzz::InputBytes(data, size));
    lmk::ReadSettingsFrom(ini, lmk::TSettingsEnvironment{});
    for (const int count : kPrinterCounts) {
        const int line = lmk::PrinterListLine(lmk::PrinterIndex, count);
        Check(count == 0 ? line == -1 : line >= 0 && line < count);
    }
    PhotoPage(photo, preview);
    CardSheet(photo, preview);
    PosterSheets();
    CalendarPage(ini, calendar);
    return 0;
}
