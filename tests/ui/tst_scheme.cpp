// The game on light and dark desktops, read from what its windows paint:
// every text against its ground, in the window with the keyboard and the
// one without, the board's lines against the fills they part, the fills
// themselves, and a light desktop's colours exactly as they always were.
#include "WidgetTest.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// What a text of this font needs to read: large text 3:1, the rest 4.5:1.
double Needed(const QFont &font)
{
    return font.pointSizeF() >= 18 || (font.bold() && font.pointSizeF() >= 14) ? LargeTextContrast : TextContrast;
}

// Each text of a window, as the window paints it: its labels with a
// caption, and unless only the labels are asked for, its buttons with one
// and its menu bar, each with its name.
QList<QPair<QString, QWidget *>> Texts(QWidget *top, bool labelsOnly)
{
    QList<QPair<QString, QWidget *>> texts;
    for (QLabel *label : top->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            texts.append({label->objectName(), label});
    if (labelsOnly)
        return texts;
    for (QPushButton *button : top->findChildren<QPushButton *>())
        if (button->isVisible() && !button->text().isEmpty())
            texts.append({button->objectName(), button});
    if (auto *bar = top->findChild<QMenuBar *>())
        texts.append({QStringLiteral("menu bar"), bar});
    return texts;
}

} // namespace

class TestScheme : public WindowTest {
    Q_OBJECT

    QPalette light;
    std::unique_ptr<QWidget> other;

    QPalette Scheme(const QString &scheme) const
    {
        return scheme == QLatin1String("Breeze Dark") ? BreezeDark()
               : scheme == QLatin1String("faded")     ? FadedWhenInactive()
               : scheme == QLatin1String("own dark")  ? DarkPalette()
                                                      : light;
    }
    // The palette the window opens in, set as a theme sets it: the row's,
    // or the other one where the row turns it while the window is open.
    void OpensIn(const QString &scheme, bool whileOpen)
    {
        QApplication::setPalette(Scheme(whileOpen ? (scheme == QLatin1String("light") ? QStringLiteral("Breeze Dark")
                                                                                      : QStringLiteral("light"))
                                                  : scheme));
    }
    // The window shown, the row's palette set while it is open if the row
    // says so, then the keyboard given to another window where the row asks
    // for the window without it.
    void Desktop(const QString &scheme, bool whileOpen, bool active, QWidget *top)
    {
        top->show();
        QVERIFY(QTest::qWaitForWindowExposed(top));
        if (whileOpen) {
            QApplication::setPalette(Scheme(scheme));
            QTRY_COMPARE(top->palette().color(QPalette::Window), Scheme(scheme).color(QPalette::Window));
        }
        other = std::make_unique<QWidget>();
        (active ? top : other.get())->show();
        (active ? top : other.get())->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(active ? top : other.get()));
        QCOMPARE(top->isActiveWindow(), active);
    }

    // The rows of one window: each desktop, the window with the keyboard
    // and without, and a desktop that turns dark or light while it is open.
    static void AddRows(const char *window)
    {
        for (const char *scheme : {"light", "Breeze Dark", "faded", "own dark"})
            for (bool active : {true, false}) {
                QTest::addRow("%s: %s, %s", window, scheme, active ? "active" : "inactive")
                    << QString::fromLatin1(window) << QString::fromLatin1(scheme) << false << active;
            }
        QTest::addRow("%s: light, then Breeze Dark while open", window)
            << QString::fromLatin1(window) << QStringLiteral("Breeze Dark") << true << true;
        QTest::addRow("%s: Breeze Dark, then light while open", window)
            << QString::fromLatin1(window) << QStringLiteral("light") << true << true;
    }
    static void AddColumns()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("whileOpen");
        QTest::addColumn<bool>("active");
    }
    // Every text reads, but where a desktop fades the buttons and menus of
    // a window without the keyboard, they are its own: the game's labels
    // still read.
    static void TextsRead(QWidget *top, const QString &scheme, bool active)
    {
        const QImage painted = top->grab().toImage();
        for (const auto &[name, widget] : Texts(top, scheme == QLatin1String("faded") && !active)) {
            const QRect box(widget->mapTo(top, QPoint(0, 0)), widget->size());
            const QImage area = painted.copy(box);
            // A move button's one letter, in the desktop's small face, may
            // have no pixel at its full colour (Wine draws the stems of "U"
            // one grey pixel wide), yet contrast is the text colour's, not
            // its smoothed edge's: a button passes on the colour its style
            // writes with, on the ground it painted, where its ink falls
            // short only by that.
            const auto *button = qobject_cast<QPushButton *>(widget);
            const QPalette::ColorGroup group = widget->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
            const double contrast = std::max(
                InkContrast(area), button ? ContrastRatio(button->palette().color(group, QPalette::ButtonText),
                                                          QColor(PaintedGround(area)))
                                          : 0.0);
            QVERIFY2(contrast >= Needed(widget->font()),
                     qPrintable(QStringLiteral("%1 reads at %2:1").arg(name).arg(contrast, 0, 'f', 2)));
        }
    }

private slots:
    void initTestCase()
    {
        // Qt's own light palette, every colour set as a theme sets them: one
        // that sets none would leave an open window as it is.
        const QPalette own = QApplication::palette();
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                light.setBrush(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                               own.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
    }
    void cleanup()
    {
        open.reset();
        other.reset();
        QApplication::setPalette(light);
    }

    // The game draws dark by itself only where the desktop asks for dark and
    // gives a light palette.
    void ownDark_data()
    {
        QTest::addColumn<bool>("desktopDark");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("own");
        QTest::newRow("dark, light palette") << true << QStringLiteral("light") << true;
        QTest::newRow("dark, faded light palette") << true << QStringLiteral("faded") << true;
        QTest::newRow("dark, Breeze Dark") << true << QStringLiteral("Breeze Dark") << false;
        QTest::newRow("light or unknown, light palette") << false << QStringLiteral("light") << false;
        QTest::newRow("light or unknown, Breeze Dark") << false << QStringLiteral("Breeze Dark") << false;
    }
    void ownDark()
    {
        QFETCH(bool, desktopDark);
        QFETCH(QString, given);
        QFETCH(bool, own);
        QCOMPARE(NeedsOwnDarkPalette(desktopDark, Scheme(given)), own);
        QVERIFY(!NeedsOwnDarkPalette(desktopDark, DarkPalette()));
    }

    void mainWindow_data()
    {
        AddColumns();
        AddRows("frmTorvix");
    }
    void mainWindow()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, whileOpen);
        QFETCH(bool, active);
        OpensIn(scheme, whileOpen);
        Open(7);
        QTest::mouseClick(window->btnShuffle, Qt::LeftButton); // the labels show
        window->SetCaption({Ctl::lblBValue, 0}, "35");
        for (int n = 0; n < 64; ++n)
            window->SetBlockColour(n, modMove::SolvedColour(n / 8, n % 8));
        Desktop(scheme, whileOpen, active, window);
        if (QTest::currentTestFailed())
            return;

        TextsRead(window, scheme, active);
        const QImage painted = window->grab().toImage();

        // Each block's fill, and its lines left and above, which it shares
        // with the block beside it (or the ground at the board's edge).
        const QPoint board = window->client->mapTo(window, QPoint(40, 40));
        for (int n = 0; n < 64; ++n) {
            const QPoint corner = board + QPoint(24 * (n % 8), 24 * (n / 8));
            const QColor fill = painted.pixelColor(corner + QPoint(12, 12));
            QCOMPARE(fill, QColourOf(modMove::SolvedColour(n / 8, n % 8)));
            for (QPoint line : {QPoint(0, 12), QPoint(12, 0)}) {
                const QColor outline = painted.pixelColor(corner + line);
                if (scheme == QLatin1String("light"))
                    QCOMPARE(outline, QColor(Qt::black));
                const QPoint beyond = corner + line - (line.x() ? QPoint(0, 1) : QPoint(1, 0));
                for (const QColor &beside : {fill, painted.pixelColor(beyond)}) {
                    if (beside.rgb() == painted.pixelColor(board - QPoint(2, 2)).rgb())
                        continue; // the ground round the board
                    QVERIFY2(ContrastRatio(outline, beside) >= OutlineContrast,
                             qPrintable(QStringLiteral("block %1: a line of %2 against %3")
                                            .arg(n)
                                            .arg(outline.name(), beside.name())));
                }
            }
        }

        // On a light desktop "Time" and "Best" are in their own colours,
        // in either state.
        if (scheme == QLatin1String("light"))
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                QCOMPARE(window->lblTime->palette().color(group, QPalette::WindowText), QColor(255, 0, 0));
                QCOMPARE(window->lblBest->palette().color(group, QPalette::WindowText), QColor(128, 0, 0));
            }
    }

    void dialogs_data()
    {
        AddColumns();
        for (const char *dialog : {"frmWinner", "frmBest", "frmAbout"})
            AddRows(dialog);
    }
    void dialogs()
    {
        QFETCH(QString, window);
        QFETCH(QString, scheme);
        QFETCH(bool, whileOpen);
        QFETCH(bool, active);
        OpensIn(scheme, whileOpen);
        const std::unique_ptr<FixedDialog> dialog = MakeDialog(window);
        // Shown without its modal loop, so another window can take the keyboard.
        dialog->setWindowModality(Qt::NonModal);
        if (auto *winner = qobject_cast<frmWinner *>(dialog.get())) {
            winner->lblComplete->setText(QStringLiteral("You completed Torvix in 95 seconds."));
            winner->lblBestTime->setText(QStringLiteral("This is the best time so far."));
        } else if (auto *best = qobject_cast<frmBest *>(dialog.get())) {
            best->lblShow->setText(QStringLiteral(" 95 seconds"));
        }
        Desktop(scheme, whileOpen, active, dialog.get());
        if (QTest::currentTestFailed())
            return;
        TextsRead(dialog.get(), scheme, active);
    }
};

QTEST_MAIN(TestScheme)
#include "tst_scheme.moc"
