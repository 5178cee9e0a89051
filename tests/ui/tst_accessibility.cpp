// What a screen reader finds in the windows: a name for every move button,
// every block with its place and colour as it moves, and the labels and
// dialogs speaking their own text.
#include "WidgetTest.h"
#include "frmAbout.h"
#include "frmBest.h"
#include "frmTorvix.h"
#include "frmWinner.h"

#include <QAccessible>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include <memory>

namespace {

// Every named object below root, reached as a screen reader walks the tree:
// from the window, child by child.
QHash<QString, QAccessibleInterface *> Walk(QObject *root)
{
    QHash<QString, QAccessibleInterface *> found;
    std::vector<QAccessibleInterface *> todo{QAccessible::queryAccessibleInterface(root)};
    while (!todo.empty()) {
        QAccessibleInterface *node = todo.back();
        todo.pop_back();
        if (node->object() && !node->object()->objectName().isEmpty())
            found.insert(node->object()->objectName(), node);
        for (int i = 0; i < node->childCount(); ++i)
            todo.push_back(node->child(i));
    }
    return found;
}

QString Name(const QHash<QString, QAccessibleInterface *> &tree, const QString &objectName)
{
    QAccessibleInterface *node = tree.value(objectName);
    return node ? node->text(QAccessible::Name) : QStringLiteral("<not in the tree>");
}

QString Block(int n)
{
    return QStringLiteral("shpBlock(%1)").arg(n);
}

QString Spoken(int n, Colour colour)
{
    const auto code = std::find(modMove::CodeColour.begin(), modMove::CodeColour.end(), colour);
    const char *name = code == modMove::CodeColour.end()
                           ? "?"
                           : modMove::CodeColourName[std::size_t(code - modMove::CodeColour.begin())];
    return QStringLiteral("Row %1, column %2: %3").arg(n / 8).arg(n % 8).arg(QLatin1String(name));
}

} // namespace

class TestAccessibility : public WindowTest {
    Q_OBJECT

private slots:
    void init() { Open(7); }
    void cleanup() { open.reset(); }

    // All 64 blocks are in the tree, each naming its place and colour.
    void board()
    {
        const auto tree = Walk(window);
        for (int n = 0; n < 64; ++n) {
            QVERIFY2(tree.contains(Block(n)), qPrintable(Block(n)));
            QCOMPARE(tree[Block(n)]->role(), QAccessible::Graphic);
            QCOMPARE(Name(tree, Block(n)), Spoken(n, window->BlockColour(n)));
        }
        QCOMPARE(Name(tree, Block(2 * 8 + 5)), QStringLiteral("Row 2, column 5: blue"));
        QCOMPARE(Name(tree, Block(6 * 8 + 1)), QStringLiteral("Row 6, column 1: green"));
    }

    void spin_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("does");
        QTest::addColumn<int>("line");
        QTest::newRow("up") << int(Bank::Up) << QStringLiteral("Spin column %1 up") << 5;
        QTest::newRow("down") << int(Bank::Down) << QStringLiteral("Spin column %1 down") << 0;
        QTest::newRow("left") << int(Bank::Left) << QStringLiteral("Spin row %1 left") << 3;
        QTest::newRow("right") << int(Bank::Right) << QStringLiteral("Spin row %1 right") << 7;
    }

    // Each move button of a bank says what it does, captioned or not; pressed
    // through the tree it spins its line, and the blocks' names follow the
    // colours.
    void spin()
    {
        QFETCH(int, bank);
        QFETCH(QString, does);
        QFETCH(int, line);
        const QString prefix = QStringList{"btnMoveU", "btnMoveD", "btnMoveL", "btnMoveR"}[bank];
        const auto button = [&](int i) { return QStringLiteral("%1(%2)").arg(prefix).arg(i); };

        auto tree = Walk(window);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(Name(tree, button(i)), does.arg(i));
            QCOMPARE(tree[button(i)]->role(), QAccessible::Button);
        }

        QTest::mouseClick(window->btnShuffle, Qt::LeftButton);
        const std::array<Colour, 64> before = Blocks(*window);
        tree = Walk(window);
        QSignalSpy clicked(tree[button(line)]->object(), SIGNAL(clicked(bool)));
        QAccessibleActionInterface *press = tree[button(line)]->actionInterface();
        QVERIFY(press);
        QVERIFY(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
        press->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(clicked.wait());

        const std::array<Colour, 64> after = Spun(before, Bank(bank), line);
        tree = Walk(window);
        for (int n = 0; n < 64; ++n) {
            const Colour now = after[std::size_t(n)];
            QCOMPARE(window->BlockColour(n), now);
            QCOMPARE(Name(tree, Block(n)), Spoken(n, now));
        }
    }

    void ownText_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("texts");
        QTest::newRow("frmTorvix") << QStringLiteral("frmTorvix") << 5;
        QTest::newRow("frmWinner") << QStringLiteral("frmWinner") << 4;
        QTest::newRow("frmBest") << QStringLiteral("frmBest") << 3;
        QTest::newRow("frmAbout") << QStringLiteral("frmAbout") << 4;
    }

    // A window is a frame or dialog named by its title, and every label and button that shows
    // text is named by exactly that text, so a screen reader speaks what the
    // window shows. The main window is seen in a game, its labels filled.
    void ownText()
    {
        QFETCH(QString, window);
        QFETCH(int, texts);
        std::unique_ptr<QWidget> dialog;
        QWidget *shown = this->window;
        if (window == QLatin1String("frmTorvix")) {
            QTest::mouseClick(this->window->btnShuffle, Qt::LeftButton);
        } else {
            dialog = MakeDialog(window, shown);
            if (auto *winner = qobject_cast<frmWinner *>(dialog.get())) {
                winner->lblComplete->setText(QStringLiteral("You completed Torvix in 42 seconds."));
                winner->lblBestTime->setText(QStringLiteral("The best time so far is 30seconds"));
            } else if (auto *best = qobject_cast<frmBest *>(dialog.get())) {
                best->lblShow->setText(QStringLiteral(" 9999 seconds"));
            }
        }
        if (dialog) {
            dialog->show();
            shown = dialog.get();
        }

        const auto tree = Walk(shown);
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(shown);
        QCOMPARE(frame->text(QAccessible::Name), shown->windowTitle());
        QCOMPARE(frame->role(), dialog ? QAccessible::Dialog : QAccessible::Window);
        int checked = 0;
        for (QWidget *widget : shown->findChildren<QWidget *>()) {
            if (widget->window() != shown || widget->objectName().isEmpty() ||
                widget->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QVERIFY2(tree.contains(widget->objectName()), qPrintable(widget->objectName()));
            QString text;
            if (auto *label = qobject_cast<QLabel *>(widget))
                text = label->text();
            else if (auto *button = qobject_cast<QPushButton *>(widget); button && !button->text().isEmpty())
                text = button->text().remove(QLatin1Char('&'));
            if (text.isEmpty() || !widget->accessibleName().isEmpty())
                continue;
            QCOMPARE(Name(tree, widget->objectName()), text);
            ++checked;
        }
        QCOMPARE(checked, texts);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
