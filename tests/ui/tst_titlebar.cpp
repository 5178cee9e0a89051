// The title bar the game draws for itself under Wayland, built here on any
// platform by asking for it directly: whole titles, no maximise, working
// buttons, and every window's contents exactly where they were.
#include "WidgetTest.h"
#include "WindowKit.h"
#include "frmAbout.h"
#include "frmBest.h"
#include "frmTorvix.h"
#include "frmWinner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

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
    void bar_data();
    void bar();
    void dialogCloses_data();
    void dialogCloses();
    void mainWindowCloseEndsTheGame();
    void minimise();
    void warningBox();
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
    LoneWindow built(name);
    QWidget *window = built.window.get();

    // The offscreen platform, like X11, keeps the frame Qt asks for.
    TitleBarForPlatform(window);
    QVERIFY(!window->findChild<QWidget *>(QStringLiteral("titleBar")));
    QVERIFY(!(window->windowFlags() & Qt::FramelessWindowHint));

    const QSize size = window->size();
    const std::map<QString, QRect> before = Contents(window);
    QWidget *bar = AddOwnTitleBar(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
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
    QAbstractButton *close = AddOwnTitleBar(dialog)->findChild<QAbstractButton *>(QStringLiteral("btnClose"));
    QVERIFY(close);
    bool shown = false;
    WhenModal([&](QDialog *modal) {
        shown = modal == dialog;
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
    QAbstractButton *close = AddOwnTitleBar(window)->findChild<QAbstractButton *>(QStringLiteral("btnClose"));
    QVERIFY(close);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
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
    QAbstractButton *minimise =
        AddOwnTitleBar(window)->findChild<QAbstractButton *>(QStringLiteral("btnMinimise"));
    QVERIFY(minimise);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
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
    QVERIFY(!box->findChild<QWidget *>(QStringLiteral("titleBar")));
    QWidget *bar = AddOwnTitleBar(box.get());
    auto *title = bar->findChild<QLabel *>(QStringLiteral("lblTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Torvix"));
    QCOMPARE(ButtonNames(bar), QStringList{"Close"});
    WhenModal([&](QDialog *modal) {
        QCOMPARE(modal, box.get());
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

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
