#include <QtTest>
class TestPaymentList : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestPaymentList)
#include "tst_payment_list.moc"
