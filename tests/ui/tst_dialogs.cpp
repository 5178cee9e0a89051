// The three dialogs: how each is built, and how each shows, closes and comes
// back afresh.
#include "WidgetTest.h"
#include "frmAbout.h"
#include "frmBest.h"
#include "frmTorvix.h"
#include "frmWinner.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// One control of a dialog as it should be built. An empty size means a label sized to its
// text; font is the labels' face (see LabelFace), its points and "bold"
// where it is bold, or empty for the default font.
struct WantedControl {
    // The control's object name, by which creation() finds it in the dialog.
    QString name;
    // Relative to the dialog. With an empty size only the top left corner is compared.
    QRect geometry;
    QString caption;
    QString font;
};

// Writes a font the way the table does, such as "Comic Neue 14.25 bold".
QString FontName(const QFont &font)
{
    // A control left in the application's font gives an empty string, as the table has for the
    // buttons and the picture.
    if (font == QApplication::font())
        return QString();
    // The shortest form of the number is written, so 12 points gives "12" and not "12.0", and the
    // table must spell it the same way.
    QString name = font.family() + QLatin1Char(' ') + QString::number(font.pointSizeF());
    if (font.bold())
        name += QLatin1String(" bold");
    return name;
}

// A drawing in resources/, read from its file: each window must show the
// right one at the right size.
QImage Image(const QString &picture)
{
    // Brought to one pixel format, as is the image it is compared with, so that a difference means
    // different pixels and not just different storage.
    return QImage(QStringLiteral(PICTURES "/") + picture).convertToFormat(QImage::Format_ARGB32);
}

// Every label's caption, in the order the dialog made them.
QStringList Captions(const QDialog *dialog)
{
    QStringList captions;
    // Each entry is the object name, "=" and the text, so the picture label, which has no text,
    // gives "imgTorvix=".
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        captions << label->objectName() + QLatin1Char('=') + label->text();
    return captions;
}

} // namespace

// Lets a whole list of controls be one column of the data table.
Q_DECLARE_METATYPE(QList<WantedControl>)

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void creation_data()
    {
        // Each row is named after its dialog's class, and creation() hands that name to
        // MakeDialog. A name MakeDialog doesn't know would give frmAbout, so the names must match
        // exactly.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QList<WantedControl>>("controls");

        // Ends in the space that FontName puts between face and points.
        const QString comic = LabelFace() + QLatin1Char(' ');
        // Geometry is x, y, width, height. lblBestTime is empty here because its text comes only
        // when the dialog is shown for a win.
        QTest::newRow("frmWinner")
            << "W I N N E R" << QSize(312, 157) << "smiley"
            << QList<WantedControl>{
                   {"lblWell", {104, 16, 105, 33}, "Well done.", comic + "14.25 bold"},
                   {"lblComplete", {16, 56, 281, 25}, "You completed Torvix in", comic + "9.75 bold"},
                   {"lblBestTime", {24, 88, 265, 25}, "", comic + "9.75 bold"},
                   {"btnOKWin", {136, 128, 41, 25}, "OK", ""}};
        QTest::newRow("frmBest")
            << "Best Time" << QSize(238, 124) << "arrow"
            << QList<WantedControl>{
                   {"lblTBT", {24, 8, 193, 25}, "The best time so far is", comic + "12 bold"},
                   {"lblShow", {32, 48, 177, 25}, "", comic + "12 bold"},
                   {"btnOKBest", {96, 88, 49, 25}, "OK", ""}};
        // lblProgram and lblBy have no size of their own: their width depends on which face this
        // machine has.
        QTest::newRow("frmAbout")
            << "About Torvix" << QSize(216, 177) << "arrow"
            << QList<WantedControl>{{"imgTorvix", {40, 8, 32, 32}, "", ""},
                                    {"lblProgram", {88, 16, 0, 0}, "Torvix", comic + "12"},
                                    {"lblBy", {8, 40, 0, 0}, "By the Torvix developers", comic + "11.25"},
                                    {"lblInfo",
                                     {40, 72, 149, 57},
                                     "Rearrange the coloured blocks by spinning the rows and columns.",
                                     comic + "9.75"},
                                    {"cmdOK", {80, 144, 57, 25}, "OK", ""}};
    }

    // Each dialog as it is created: title, fixed client size, border, icon,
    // and every control's place, caption and font.
    void creation()
    {
        QFETCH(QString, title);
        QFETCH(QSize, client);
        QFETCH(QString, icon);
        QFETCH(QList<WantedControl>, controls);

        // Made without a parent and never shown, so what is checked is what the constructor set
        // up.
        const auto dialog = MakeDialog(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->size(), client);
        // Minimum and maximum both equal to the client size are what keep the dialog from being
        // resized.
        QCOMPARE(dialog->minimumSize(), client);
        QCOMPARE(dialog->maximumSize(), client);
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The two sizes are compared each with its own drawing, so an icon holding only one of
        // them, scaled for the other, would fail.
        QCOMPARE(dialog->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 Image(icon + "-32.xpm"));
        QCOMPARE(dialog->windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                 Image(icon + "-16.xpm"));

        for (const WantedControl &want : controls) {
            auto *control = dialog->findChild<QWidget *>(want.name);
            // Stops here with the control's name, before the missing control would be used below.
            QVERIFY2(control, qPrintable(want.name));
            QCOMPARE(FontName(control->font()), want.font);
            if (auto *button = qobject_cast<QPushButton *>(control)) {
                QCOMPARE(control->geometry(), want.geometry);
                QCOMPARE(button->text(), want.caption);
                // The default button is the one Enter presses, which showing() relies on to close
                // the dialog.
                QVERIFY(button->isDefault());
                continue;
            }
            // Whatever isn't a button has to be a label, the picture included.
            auto *label = qobject_cast<QLabel *>(control);
            QVERIFY(label);
            QCOMPARE(label->text(), want.caption);
            // A size counts as empty when its width or height is 0, as in {88, 16, 0, 0}.
            if (want.geometry.size().isEmpty()) {
                // Sized to its text, left-aligned, and inside the dialog.
                QCOMPARE(label->pos(), want.geometry.topLeft());
                QCOMPARE(label->size(), label->sizeHint());
                // right() is the last column inside the label, x + width - 1, so in a client 216
                // wide it may be 215 at most.
                QVERIFY(label->geometry().right() < client.width());
                QVERIFY(label->alignment() & Qt::AlignLeft);
            } else {
                QCOMPARE(label->geometry(), want.geometry);
            }
        }
        // The cast gives null for the other two dialogs, which skip these checks.
        if (auto *about = qobject_cast<frmAbout *>(dialog.get())) {
            QCOMPARE(about->imgTorvix->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                     Image("arrow-32.xpm"));
            QVERIFY(about->lblInfo->wordWrap());
            // The text wrapped at the label's width of 149 must need no more than its height of
            // 57, or its last line would be cut off.
            QVERIFY(about->lblInfo->heightForWidth(about->lblInfo->width()) <= about->lblInfo->height());
        }
    }

    void showing_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        // The captions of the two showings differ as showing() passes different texts to each; the
        // other two dialogs must show the same both times.
        QTest::newRow("frmWinner") << QStringList{"lblWell=Well done.",
                                                  "lblComplete=You completed Torvix in 42 seconds.",
                                                  "lblBestTime=You have achived the best time so far"}
                                   << QStringList{"lblWell=Well done.",
                                                  "lblComplete=You completed Torvix in 50 seconds.",
                                                  "lblBestTime=The best time so far is 42seconds"};
        // The 250 is the value in the best.dat that showing() puts in place before the window
        // opens.
        const QStringList best{"lblTBT=The best time so far is", "lblShow= 250 seconds"};
        QTest::newRow("frmBest") << best << best;
        const QStringList about{"imgTorvix=", "lblProgram=Torvix", "lblBy=By the Torvix developers",
                                "lblInfo=Rearrange the coloured blocks by spinning the rows and columns."};
        QTest::newRow("frmAbout") << about << about;
    }

    // Shown twice from the main window. The first time: modal over the main
    // window, centred, deaf to Escape, closed by its title-bar button. The
    // second time it is made afresh, so the captions spoiled during the
    // first showing are back, and Enter presses OK.
    void showing()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        const QString which = QString::fromLatin1(QTest::currentDataTag());

        OpenWindow game(1, " 250 \r\n");
        frmTorvix &window = game.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Opens the dialog the way the game does: the winner by a call with its two captions, the
        // others through their menu actions.
        const auto open = [&](int showing) {
            if (which == QLatin1String("frmWinner"))
                window.ShowWinner(showing == 1 ? "You completed Torvix in 42 seconds."
                                               : "You completed Torvix in 50 seconds.",
                                  showing == 1 ? "You have achived the best time so far"
                                               : "The best time so far is 42seconds",
                                  [] {});
            else if (which == QLatin1String("frmBest"))
                window.mnuBestShow->trigger();
            else
                window.mnuAbout->trigger();
        };
        // Sends the key to the control that has the focus, as a real key press would go, or to the
        // dialog itself if none has it.
        const auto key = [](QDialog *dialog, Qt::Key k) {
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, k);
        };

        QStringList shown;
        // The results are kept in locals and checked once the dialog is gone: a failed QCOMPARE
        // inside the lambda would return from the lambda only, and the test would run on.
        bool modal = false, centred = false, escapeIgnored = false;
        // Turns null by itself when the dialog is destroyed, which tells a dialog that was deleted
        // from one merely hidden.
        QPointer<QDialog> firstDialog;
        // Has to be set up before open(1), because it acts from within the dialog's own loop.
        WhenModal([&](QDialog *dialog) {
            firstDialog = dialog;
            shown = Captions(dialog);
            modal = dialog->metaObject()->className() == which && dialog->isModal() &&
                    dialog->parentWidget() == &window;
            const QPoint screenCentre = dialog->screen()->availableGeometry().center();
            // The centre is that of the screen's available area, not of the main window. The two
            // offsets together may come to 4 pixels: 2 across and 2 down pass, 3 and 2 do not.
            centred = (dialog->frameGeometry().center() - screenCentre).manhattanLength() <= 4;
            key(dialog, Qt::Key_Escape);
            // Read before close() below, after which the dialog would be hidden whatever Escape
            // had done.
            escapeIgnored = dialog->isVisible();
            // The captions were taken above, so this can't disturb the first comparison; a dialog
            // kept for the second showing would still say "spoilt".
            for (QLabel *label : dialog->findChildren<QLabel *>())
                label->setText(QStringLiteral("spoilt"));
            dialog->close();
        });
        open(1);
        QCOMPARE(shown, first);
        QVERIFY(modal);
        QVERIFY(centred);
        QVERIFY(escapeIgnored);
        // The first dialog must be destroyed, not just hidden, by the time the call that opened it
        // returns.
        QVERIFY(firstDialog.isNull());

        // Stays false if the second dialog never appears. The captions alone would not tell, as
        // shown still holds the first showing's, which for frmBest and frmAbout are the ones
        // expected again.
        bool enterClosed = false;
        WhenModal([&](QDialog *dialog) {
            shown = Captions(dialog);
            key(dialog, Qt::Key_Return);
            // Read inside the lambda, since WhenModal closes a dialog that is still open as soon
            // as it returns.
            enterClosed = !dialog->isVisible();
        });
        open(2);
        QCOMPARE(shown, second);
        QVERIFY(enterClosed);
        // Showing the dialogs must not write the file: its blanks and line end are still there
        // byte for byte.
        QCOMPARE(game.scratch.BestDat(), QByteArray(" 250 \r\n"));
    }
};

// These are real widgets, so the test needs a full QApplication.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
