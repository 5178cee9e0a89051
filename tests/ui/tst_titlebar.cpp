// The title bar the game draws for itself under Wayland where the compositor
// frames no windows, drawn here on any platform by asking for it: whole
// titles, no maximise, working buttons, every window's contents exactly
// where they were, and the bar of the window with the keyboard told apart.
#include "TitleBar.h"
#include "WidgetTest.h"
#include "WindowKit.h"
#include "frmAbout.h"
#include "frmBest.h"
#include "frmTorvix.h"
#include "frmWinner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <map>
#include <memory>

namespace {

// One window of the game, built in a scratch directory with modMove fresh.
struct LoneWindow {
    FreshModMove fresh;
    ScratchDir scratch;
    std::unique_ptr<QWidget> window;

    explicit LoneWindow(const QString &name)
    {
        if (name == QLatin1String("frmTorvix"))
            window = std::make_unique<frmTorvix>();
        else
            window = MakeDialog(name);
        window->adjustSize();
    }
};

// Where each of the window's own controls sits: the menu bar and the client
// area of the main window, every control of a dialog.
std::map<QString, QRect> Contents(const QWidget *window)
{
    std::map<QString, QRect> geometry;
    for (const QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->objectName() != QLatin1String("titleBar"))
            geometry[child->objectName() + QLatin1Char('/') +
                     QLatin1String(child->metaObject()->className())] = child->geometry();
    return geometry;
}

// Counts the close events a window is sent.
struct CloseEvents : QObject {
    int count = 0;
    explicit CloseEvents(QWidget *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Close;
        return false;
    }
};

QWidget *Bar(const QWidget *window)
{
    return window->findChild<QWidget *>(QStringLiteral("titleBar"), Qt::FindDirectChildrenOnly);
}

QAbstractButton *BarButton(const QWidget *window, const char *name)
{
    QWidget *bar = Bar(window);
    return bar ? bar->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
}

// The colour the bar is painted in now, read in its top margin.
QColor BarColour(QWidget *bar)
{
    return bar->grab().toImage().pixelColor(bar->width() / 2, 0);
}

QStringList ButtonNames(const QWidget *bar)
{
    QStringList names;
    for (const QAbstractButton *button : bar->findChildren<QAbstractButton *>())
        names << button->accessibleName();
    return names;
}

} // namespace

class TestTitleBar : public QObject {
    Q_OBJECT

private slots:
    // The filter draws bars from each test on; the fixture's setting, none
    // on this platform, is put back after it.
    void init() { DrawOwnTitleBars(true); }
    void cleanup() { DrawTitleBarsAsTheGameDoes(); }
    void bar_data();
    void bar();
    void dialogCloses_data();
    void dialogCloses();
    void mainWindowCloseEndsTheGame();
    void minimise();
    void warningBox();
    void activeWindowStandsOut();
};

void TestTitleBar::bar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("main window") << "frmTorvix"
                                 << "Torvix" << QStringList{"Minimise", "Close"};
    QTest::newRow("About") << "frmAbout"
                           << "About Torvix" << QStringList{"Close"};
    QTest::newRow("Best Time") << "frmBest"
                               << "Best Time" << QStringList{"Close"};
    QTest::newRow("Winner") << "frmWinner"
                            << "W I N N E R" << QStringList{"Close"};
}

void TestTitleBar::bar()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);

    // The offscreen platform, like X11, keeps the frame Qt asks for.
    DrawTitleBarsAsTheGameDoes();
    {
        LoneWindow framed(name);
        framed.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(framed.window.get()));
        QVERIFY(!Bar(framed.window.get()));
        QVERIFY(!(framed.window->windowFlags() & Qt::FramelessWindowHint));
    }

    DrawOwnTitleBars(true);
    LoneWindow built(name);
    QWidget *window = built.window.get();
    const QSize size = window->size();
    const std::map<QString, QRect> before = Contents(window);
    QVERIFY(!Bar(window));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWidget *bar = Bar(window);
    QVERIFY(bar);
    QVERIFY(bar->isVisible());

    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window->windowHandle()->flags() & Qt::FramelessWindowHint);
    const int height = bar->height();
    QVERIFY(height >= 16);
    QCOMPARE(bar->geometry(), QRect(0, 0, size.width(), height));
    QCOMPARE(window->size(), size + QSize(0, height));
    QCOMPARE(window->minimumSize(), window->size());
    QCOMPARE(window->maximumSize(), window->size());
    std::map<QString, QRect> below;
    for (const auto &[control, geometry] : before)
        below[control] = geometry.translated(0, height);
    QCOMPARE(Contents(window), below);

    auto *label = bar->findChild<QLabel *>(QStringLiteral("lblTitle"));
    QVERIFY(label);
    QCOMPARE(label->text(), title);
    QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(title),
             qPrintable(QStringLiteral("%1 px for a title of %2 px")
                            .arg(label->width())
                            .arg(label->fontMetrics().horizontalAdvance(title))));
    QVERIFY(label->geometry().right() < bar->width());

    QCOMPARE(ButtonNames(bar), buttons);
    for (QAbstractButton *button : bar->findChildren<QAbstractButton *>()) {
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(!label->geometry().intersects(button->geometry()));
    }

    // A window of fixed size has nothing to do on a double click.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, label->geometry().center());
    QCOMPARE(window->windowState(), Qt::WindowNoState);
    QCOMPARE(window->size(), size + QSize(0, height));

    // Shown again, it keeps its one bar.
    window->hide();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->findChildren<QWidget *>(QStringLiteral("titleBar")).size(), 1);
    QCOMPARE(window->size(), size + QSize(0, height));
}

void TestTitleBar::dialogCloses_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("About") << "frmAbout";
    QTest::newRow("Best Time") << "frmBest";
    QTest::newRow("Winner") << "frmWinner";
}

void TestTitleBar::dialogCloses()
{
    QFETCH(QString, name);
    LoneWindow built(name);
    auto *dialog = static_cast<QDialog *>(built.window.get());
    bool shown = false;
    WhenModal([&](QDialog *modal) {
        shown = modal == dialog;
        QAbstractButton *close = BarButton(dialog, "btnClose");
        QVERIFY(close);
        close->click();
    });
    // Closed as by the frame's own close button: the loop ends, the dialog
    // hides, and nothing is left to be accepted.
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    QVERIFY(shown);
    QVERIFY(!dialog->isVisible());
}

void TestTitleBar::mainWindowCloseEndsTheGame()
{
    LoneWindow built(QStringLiteral("frmTorvix"));
    QWidget *window = built.window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QAbstractButton *close = BarButton(window, "btnClose");
    QVERIFY(close);
    CloseEvents closes(window);
    close->click();
    // The window hides only when its close event is accepted, and as the
    // game's last window to quit on close, that ends the program.
    QCOMPARE(closes.count, 1);
    QVERIFY(!window->isVisible());
    QVERIFY(window->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(QApplication::quitOnLastWindowClosed());
}

void TestTitleBar::minimise()
{
    LoneWindow built(QStringLiteral("frmTorvix"));
    QWidget *window = built.window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QAbstractButton *minimise = BarButton(window, "btnMinimise");
    QVERIFY(minimise);
    minimise->click();
    QVERIFY(window->isMinimized());
}

// The box that tells of a failed save wears the same bar, with its text
// and OK below it, and OK still closes it.
void TestTitleBar::warningBox()
{
    const QString text =
        QStringLiteral("Torvix could not save the best time to best.dat: Permission denied.");
    const std::unique_ptr<QMessageBox> box(WarningBox(nullptr, text));
    WhenModal([&](QDialog *modal) {
        QCOMPARE(modal, box.get());
        QWidget *bar = Bar(box.get());
        QVERIFY(bar);
        auto *title = bar->findChild<QLabel *>(QStringLiteral("lblTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Torvix"));
        QCOMPARE(ButtonNames(bar), QStringList{"Close"});
        QCOMPARE(bar->geometry(), QRect(0, 0, box->width(), bar->height()));
        QLabel *message = nullptr;
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text() == text)
                message = label;
        QVERIFY(message);
        // Where a control of the box lies, in the box's own coordinates.
        const auto inBox = [&](const QWidget *w) { return QRect(w->mapTo(box.get(), QPoint()), w->size()); };
        QVERIFY(inBox(message).top() >= bar->height());
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        QVERIFY(inBox(ok).top() >= bar->height());
        QVERIFY(inBox(ok).bottom() < box->height());
        ok->click();
    });
    QCOMPARE(box->exec(), int(QMessageBox::Ok));
}

// Only the bar of the window with the keyboard is in the highlight's colour;
// the other is greyed, and takes the colour back with the keyboard.
void TestTitleBar::activeWindowStandsOut()
{
    const QColor active = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    LoneWindow main(QStringLiteral("frmTorvix"));
    main.window->show();
    QTRY_VERIFY(main.window->isActiveWindow());
    QWidget *mainBar = Bar(main.window.get());
    QVERIFY(mainBar);
    QCOMPARE(BarColour(mainBar), active);

    frmAbout about(main.window.get());
    about.show();
    // A dialog's window counts as active while its parent is: it is the
    // application's active window that has the keyboard.
    QTRY_VERIFY(about.isActiveWindow());
    QCOMPARE(BarColour(Bar(&about)), active);
    const QColor greyed = BarColour(mainBar);
    QVERIFY2(greyed != active, qPrintable(greyed.name()));
    // Greyed, as desktops draw an inactive window's title bar.
    QCOMPARE(greyed.hslSaturation(), 0);

    // The desktop gives the keyboard back; the offscreen platform leaves
    // that to the test.
    about.close();
    main.window->activateWindow();
    QTRY_VERIFY(main.window->isActiveWindow());
    QCOMPARE(BarColour(mainBar), active);
}

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
