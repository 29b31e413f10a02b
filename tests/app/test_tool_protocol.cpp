// SPDX-License-Identifier: GPL-3.0-or-later
// The way commands change the picture: quick operations on a working copy and tool dialogs
// with their result after OK, with the busy pointer and the undo step.
#include "app/Unit_ToolProtocol.h"
#include "shell/Unit_Message.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/Pixels.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace lmk;

namespace {

// Answers every question with OK and returns false from the save-file and JPEG-quality prompts, so
// no document call in these tests waits for a person.
class NoQuestions : public TDocumentPrompts {
public:
    MsgResult Ask(const QString &, MsgKind, MsgButtons) override { return MsgResult::OK; }
    bool ChooseSaveFile(const QString &, const QString &, QString &, SaveFileType &) override { return false; }
    bool ConfirmJpegQuality() override { return false; }
};

// False when no override cursor is pushed, so a pointer left over from an earlier call only counts
// if it is the wait cursor.
bool BusyPointerShown() { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; }

bool NoticeShown()
{
    // Only a visible TForm_Message with exactly this text counts, so the check is tied to the
    // Notice given in the notice test.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *notice = qobject_cast<TForm_Message *>(widget))
            if (notice->isVisible() && notice->Message() == "Schriften werden geladen...")
                return true;
    return false;
}

// A tool dialog as the program's dialogs are: made on the picture (with a caption, if it takes
// one), its result fetched after OK by a getter that returns it or fills the window's picture.
class TDLG_Probe : public QDialog {
public:
    // The copy is filled with 9, 8, 7 so an accepted result differs from the fixture's picture;
    // Fill takes red, green, blue and At reads blue, green, red, so it reads back as {7, 8, 9}.
    TDLG_Probe(QWidget *owner, const Bitmap &picture) : QDialog(owner), FResult(picture)
    {
        FResult.Fill(9, 8, 7);
        NoticeWhileMade = NoticeShown();
        BusyWhileMade = BusyPointerShown();
    }
    // Called only after OK, so BusyWhileTaken ends up equal to whether the dialog was accepted.
    Bitmap GetProbeBitmap()
    {
        BusyWhileTaken = BusyPointerShown();
        return FResult;
    }
    // Fills the caller's bitmap instead of returning one, and records the pointer the same way.
    void FillProbeBitmap(Bitmap &result)
    {
        BusyWhileTaken = BusyPointerShown();
        result = FResult;
    }
    // Static so the test can read them after the dialog is gone; the test resets them before each
    // run.
    static inline bool NoticeWhileMade = false;
    static inline bool BusyWhileMade = false;
    static inline bool BusyWhileTaken = false;

private:
    Bitmap FResult;
};

class TDLG_CaptionProbe : public TDLG_Probe {
public:
    // Sets the title so the test can compare it with the caption the row passes.
    TDLG_CaptionProbe(QWidget *owner, const Bitmap &picture, const QString &caption) : TDLG_Probe(owner, picture)
    {
        setWindowTitle(caption);
    }
};

// Changes the copy it is given in place, as the resize dialog does.
class TDLG_CopyProbe : public QDialog {
public:
    // Has no getter: its result is the copy it was given, changed in its constructor.
    TDLG_CopyProbe(QWidget *owner, Bitmap &copy) : QDialog(owner) { copy.Fill(9, 8, 7); }
};

class ToolProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 4 x 3 picture filled 100, 110, 120, which At reads back as {120, 110, 100}.
        Bitmap picture(4, 3, PixelFormat::pf24bit);
        picture.Fill(100, 110, 120);
        Document.ReplaceByScan(picture);  // a picture without an undo step, unchanged
    }
    NoQuestions Prompts;
    // Declared after Prompts so the prompts exist when the document is built from them.
    TPhotoDocument Document{Prompts};
};

TEST_F(ToolProtocol, AQuickOperationWorksOnA32BitCopyAndRecordsTheUndoStep)
{
    // Held so the old picture can still be checked after the document has moved on.
    const std::shared_ptr<const Bitmap> before = Document.SharedCurrent();
    // Starts as pf24bit so the check below fails if the operation never ran.
    PixelFormat seen = PixelFormat::pf24bit;
    bool busy = false;
    ApplyQuickOperation(Document, [&](Bitmap &picture) {
        seen = picture.Format();
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        picture.Fill(1, 2, 3);
    });
    EXPECT_EQ(seen, PixelFormat::pf32bit);
    EXPECT_TRUE(busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Fill(1, 2, 3) reads back as {3, 2, 1}.
    EXPECT_EQ(lmktest::At(Document.Current(), 0, 0), (lmktest::Bgr{3, 2, 1}));
    EXPECT_EQ(lmktest::At(*before, 0, 0), (lmktest::Bgr{120, 110, 100}));  // the old picture untouched
    EXPECT_TRUE(Document.CanUndo());
    EXPECT_TRUE(Document.PhotoChanged());
}

TEST_F(ToolProtocol, AFailingOperationLeavesThePhotoAndRestoresThePointer)
{
    const std::shared_ptr<const Bitmap> before = Document.SharedCurrent();
    EXPECT_THROW(ApplyQuickOperation(Document,
                                     [](Bitmap &picture) {
                                         picture.Fill(0, 0, 0);
                                         throw std::runtime_error("kaputt");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The very same shared picture, so the failure installed nothing, even though the copy had
    // been blacked out.
    EXPECT_EQ(Document.SharedCurrent(), before);
    EXPECT_FALSE(Document.CanUndo());
    EXPECT_FALSE(Document.PhotoChanged());
}

TEST_F(ToolProtocol, EveryKindOfRowTakesTheResultOnlyAfterOk)
{
    struct Row {
        const char *kind;
        TToolDialogRow tool;
        const char *caption = nullptr;
    };
    // Four rows, one for each way a tool dialog hands back its result.
    const Row rows[] = {
        {"returning getter", ToolDialog<TDLG_Probe, &TDLG_Probe::GetProbeBitmap>(TCommand::Editing)},
        {"filling getter", ToolDialog<TDLG_Probe, &TDLG_Probe::FillProbeBitmap>(TCommand::Cutting)},
        {"caption", ToolDialog<TDLG_CaptionProbe, &TDLG_Probe::GetProbeBitmap>(TCommand::Repair, {.Caption = "Bildfehler korrigieren"}),
         "Bildfehler korrigieren"},
        {"copy changed in place", ToolDialogOnCopy<TDLG_CopyProbe>(TCommand::Resolution)},
    };
    for (const Row &row : rows) {
        for (const bool accept : {false, true}) {
            SCOPED_TRACE(std::string(row.kind) + (accept ? ", OK" : ", cancel"));
            // A fresh document for each pass; without it an undo step left by the previous OK
            // would make CanUndo true on the next cancel.
            SetUp();
            const std::shared_ptr<const Bitmap> before = Document.SharedCurrent();
            QString caption;
            TDLG_Probe::BusyWhileMade = TDLG_Probe::BusyWhileTaken = false;
            lmktest::WhenModalShown([&](QWidget *dialog) {
                caption = dialog->windowTitle();
                // The dialog is answered as soon as it shows, and its title is kept for the
                // caption check.
                accept ? static_cast<QDialog *>(dialog)->accept() : static_cast<QDialog *>(dialog)->reject();
            });
            RunToolDialog(Document, nullptr, row.tool);
            EXPECT_EQ(Document.CanUndo(), accept);
            EXPECT_EQ(Document.PhotoChanged(), accept);
            // Pixel (3, 2) is the bottom-right corner of the 4 x 3 picture.
            EXPECT_EQ(lmktest::At(Document.Current(), 3, 2), accept ? (lmktest::Bgr{7, 8, 9}) : (lmktest::Bgr{120, 110, 100}));
            EXPECT_EQ(lmktest::At(*before, 3, 2), (lmktest::Bgr{120, 110, 100}));  // the dialog never changed it
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            if (row.caption) {
                EXPECT_EQ(caption, row.caption);
            }
            // Copy rows make no TDLG_Probe, so its flags stay false and say nothing.
            if (!row.tool.ChangesCopy) {
                EXPECT_TRUE(TDLG_Probe::BusyWhileMade);  // made on the picture
                EXPECT_EQ(TDLG_Probe::BusyWhileTaken, accept);
            }
        }
    }
}

TEST_F(ToolProtocol, TheNoticeStandsWhileTheDialogIsMadeAndGoesBeforeItRuns)
{
    // Starts true so the check fails if the dialog never showed.
    bool noticeWhileRunning = true;
    TDLG_Probe::NoticeWhileMade = false;
    lmktest::WhenModalShown([&](QWidget *dialog) {
        noticeWhileRunning = false;
        // Any TForm_Message counts here, visible or not, which is stricter than NoticeShown.
        for (QWidget *widget : QApplication::topLevelWidgets())
            noticeWhileRunning |= qobject_cast<TForm_Message *>(widget) != nullptr;
        static_cast<QDialog *>(dialog)->reject();
    });
    RunToolDialog(Document, nullptr,
                  ToolDialog<TDLG_Probe, &TDLG_Probe::GetProbeBitmap>(TCommand::Text, {.Notice = "Schriften werden geladen..."}));
    EXPECT_TRUE(TDLG_Probe::NoticeWhileMade);
    EXPECT_FALSE(noticeWhileRunning);
}

}  // namespace
