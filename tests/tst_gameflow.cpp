#include "FakeWindow.h"
#include <QtTest>
class TestGameFlow : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestGameFlow)
#include "tst_gameflow.moc"
