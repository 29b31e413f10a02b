// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_EXIF: shows, read-only, thirteen items of the EXIF data of the photo last opened from a
// JPEG file and the camera's small preview picture.
#pragma once

#include "view/ExifTexts.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lmk {

class TLMKSmoothImage;

class TDLG_EXIF : public QDialog {
    Q_OBJECT
public:
    // The dialog reads `exif` while it is built and keeps nothing of it.
    TDLG_EXIF(QWidget *owner, const TExifData &exif);

    // The fields top to bottom, as ExifFieldTexts orders their texts.
    std::array<QLineEdit *, kExifFieldCount> Fields() const;
    // The preview picture as decoded, or nothing when the data holds none that decodes.
    bool HasPreview() const;

    QLineEdit *Edit_CameraMake;
    QLineEdit *Edit_CameraModel;
    QLineEdit *Edit_LensModel;
    QLineEdit *Edit_Software;
    QLineEdit *Edit_DateTime;
    QLineEdit *Edit_ExposureTime;
    QLineEdit *Edit_FNumber;
    QLineEdit *Edit_Focal;
    QLineEdit *Edit_Flash;
    QLineEdit *Edit_ExposureBias;
    QLineEdit *Edit_Size;
    QLineEdit *Edit_Resolution;
    QLineEdit *Edit_ColorSpace;
    QWidget *Shape_Preview;           // the one-pixel frame around the picture area
    TLMKSmoothImage *Image_Preview;   // the picture area, 160 × 120
    QPushButton *Button_Help;
    QPushButton *Button_OK;

private:
    // The fields in the order of ExifFieldTexts.
    static const std::array<QLineEdit *TDLG_EXIF::*, kExifFieldCount> kFieldMembers;
};

}  // namespace lmk
