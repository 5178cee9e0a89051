// Every text of the main window and the dialogs whole on the screen: no
// label's ink touching the edge of its box, no button's caption wider or
// higher than the button has room for, every control inside its window.
// ctest runs it on Qt's offscreen platform, where every box keeps its place,
// and again in an X server at Xft.dpi 120 with a 12-point desktop font,
// where the texts are larger than their boxes in twips.
#include "WidgetTest.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>

namespace {

// The box of the pixels of an image that stand out from its ground, the
// colour most of them have; empty if none does.
QRect Ink(const QImage &image)
{
    const QRgb ground = PaintedGround(image);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ContrastRatio(QColor(image.pixel(x, y)), QColor(ground)) >= 1.5)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

class TestFit : public QObject {
    Q_OBJECT

    std::unique_ptr<OpenWindow> open;

private slots:
    void initTestCase()
    {
        qInfo("%s at %.0f dpi, the desktop's font %s at %g points, device pixels %g to one",
              qPrintable(QGuiApplication::platformName()), QGuiApplication::primaryScreen()->logicalDotsPerInch(),
              qPrintable(QApplication::font().family()), QApplication::font().pointSizeF(),
              qApp->devicePixelRatio());
    }
    void cleanup() { open.reset(); }

    void texts_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"frmTorvix", "frmWinner", "frmBest", "frmAbout"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void texts()
    {
        QFETCH(QString, window);
        std::unique_ptr<FixedDialog> dialog;
        QWidget *top;
        if (window == QLatin1String("frmTorvix")) {
            open = std::make_unique<OpenWindow>(3);
            top = &open->window;
            // The strip below the board as a long game shows it.
            QTest::mouseClick(open->window.btnShuffle, Qt::LeftButton);
            open->window.SetCaption({Ctl::lblTvalue, 0}, "32767");
            open->window.SetCaption({Ctl::lblBValue, 0}, "32767");
        } else {
            dialog = MakeDialog(window);
            dialog->setWindowModality(Qt::NonModal);
            if (auto *winner = qobject_cast<frmWinner *>(dialog.get())) {
                winner->lblComplete->setText(QStringLiteral("You completed Torvix in 32767 seconds."));
                winner->lblBestTime->setText(QStringLiteral("You have achived the best time so far."));
            } else if (auto *best = qobject_cast<frmBest *>(dialog.get())) {
                best->lblShow->setText(QStringLiteral(" 32767 seconds"));
            }
            top = dialog.get();
            top->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(top));
        QTest::qWait(50);
        // What the screen shows of the window, in device pixels.
        const QImage shown = top->screen()->grabWindow(top->winId()).toImage();
        const qreal ratio = shown.width() / qreal(top->width());
        const QRect inside = top->rect();
        int checked = 0;
        for (QLabel *label : top->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty() || label->objectName() == QLatin1String("lblTitle"))
                continue;
            const QRect box(label->mapTo(top, QPoint(0, 0)), label->size());
            QVERIFY2(inside.contains(box), qPrintable(label->objectName() + QLatin1String(" is outside its window")));
            if (!(label->alignment() & Qt::AlignHCenter)) {
                // Left-aligned, its ink may run to its edges: it has at least
                // the size the toolkit measures its text at.
                const QSize need = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                                     : label->sizeHint();
                QVERIFY2(label->width() >= need.width() && label->height() >= need.height(),
                         qPrintable(QStringLiteral("%1 is %2x%3, its text %4x%5")
                                        .arg(label->objectName())
                                        .arg(label->width())
                                        .arg(label->height())
                                        .arg(need.width())
                                        .arg(need.height())));
                ++checked;
                continue;
            }
            const QRect device(QPoint(qCeil(box.left() * ratio), qCeil(box.top() * ratio)),
                               QPoint(qFloor((box.right() + 1) * ratio) - 1, qFloor((box.bottom() + 1) * ratio) - 1));
            const QRect ink = Ink(shown.copy(device));
            const QString what = QStringLiteral("%1: ink %2,%3 %4x%5 in a box of %6x%7")
                                     .arg(label->objectName())
                                     .arg(ink.x())
                                     .arg(ink.y())
                                     .arg(ink.width())
                                     .arg(ink.height())
                                     .arg(device.width())
                                     .arg(device.height());
            QVERIFY2(!ink.isEmpty(), qPrintable(what));
            QVERIFY2(ink.left() > 0 && ink.top() > 0 && ink.right() < device.width() - 1 &&
                         ink.bottom() < device.height() - 1,
                     qPrintable(what));
            ++checked;
        }
        for (QPushButton *button : top->findChildren<QPushButton *>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            QVERIFY2(inside.contains(button->geometry().translated(button->parentWidget()->mapTo(top, QPoint(0, 0)))),
                     qPrintable(button->objectName() + QLatin1String(" is outside its window")));
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QFontMetrics metrics(button->font());
            const QRect text = metrics.boundingRect(button->text().remove(QLatin1Char('&')));
            QVERIFY2(text.width() <= room.width() && metrics.capHeight() <= room.height(),
                     qPrintable(QStringLiteral("%1: \"%2\" is %3 wide, the button has room for %4x%5")
                                    .arg(button->objectName(), button->text())
                                    .arg(text.width())
                                    .arg(room.width())
                                    .arg(room.height())));
            ++checked;
        }
        QVERIFY(checked >= 3);
    }
};

QTEST_MAIN(TestFit)
#include "tst_fit.moc"
