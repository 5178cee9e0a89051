#include "FakeWindow.h"
#include <QtTest>
class TestBestTime : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestBestTime)
#include "tst_besttime.moc"
