// The face the labels are drawn in: "Comic Sans MS" where it is installed,
// Comic Neue where it is not, and a plain upright sans-serif face where
// neither is, never fontconfig's cursive stand-in (which Qt 6.11 takes for
// a missing first family before the next). ctest runs it on the
// machine's fonts and again with no-comic-neue.conf, as a desktop without
// Comic Neue sees them.
#include "WidgetTest.h"
#include "frmAbout.h"
#include "frmBest.h"
#include "frmWinner.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <memory>

class TestLabelFont : public QObject {
    Q_OBJECT

    QString want;

private slots:
    void initTestCase()
    {
        const QString plain = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
        const QString comicSans = QFontInfo(QFont(QStringLiteral("Comic Sans MS"))).family();
        if (qEnvironmentVariable("FONTCONFIG_FILE").endsWith(QLatin1String("no-comic-neue.conf"))) {
            // The run holds the fault it guards against: asked for alone,
            // "Comic Sans MS" comes out in a face that is not the plain one.
            QVERIFY(!QFontDatabase::hasFamily(QStringLiteral("Comic Neue")));
            QVERIFY2(comicSans != plain, qPrintable(comicSans));
        }
        want = LabelFace();
        qInfo("labels should be drawn in %s", qPrintable(want));
    }

    void labels_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"frmTorvix", "frmWinner", "frmBest", "frmAbout"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void labels()
    {
        QFETCH(QString, window);
        std::unique_ptr<OpenWindow> open;
        std::unique_ptr<QWidget> dialog;
        QWidget *top = nullptr;
        if (window == QLatin1String("frmTorvix")) {
            open = std::make_unique<OpenWindow>(1);
            top = &open->window;
        } else {
            dialog = MakeDialog(window);
            top = dialog.get();
        }
        int checked = 0;
        for (const QLabel *label : top->findChildren<QLabel *>()) {
            if (!label->pixmap().isNull())
                continue; // the About box's picture
            const QFontInfo info(label->font());
            const QString what = label->objectName() + QLatin1String(" is in ") + info.family() +
                                 QLatin1Char(' ') + info.styleName();
            // Asked for first, so that no stand-in for a missing face comes before it.
            QCOMPARE(label->font().families().constFirst(), want);
            QVERIFY2(info.family() == want, qPrintable(what));
            QVERIFY2(!info.italic(), qPrintable(what));
            ++checked;
        }
        QVERIFY(checked >= 2);
    }
};

QTEST_MAIN(TestLabelFont)
#include "tst_labelfont.moc"
