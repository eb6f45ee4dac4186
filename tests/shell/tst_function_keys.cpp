// The function-key table of a screen: a key presses its button (as a mouse
// click on it does), a disabled button's key is taken and does nothing, a
// key's own action decides whether it took the key, a key of no function is
// taken, and a key the table does not hold is the screen's.
#include "function_keys.h"
#include "picture_button.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class KeyScreen : public QWidget {
public:
    KeyScreen()
    {
        box = new QLineEdit(this);
        auto* save = new PictureButton(QStringLiteral("登録"), QStringLiteral("save"), this);
        save->setObjectName(QStringLiteral("cmd登録"));
        save->setGeometry(0, 40, 80, 40);
        auto* del = new PictureButton(QStringLiteral("削除"), QStringLiteral("delete"), this);
        del->setObjectName(QStringLiteral("cmd削除"));
        del->setEnabled(false);
        connect(del, &PictureButton::clicked, this, [this] { ++deleted; });
        keys = FunctionKeys(this, {{Qt::Key_F5, u"cmd登録", [this] { ++saved; }},
                                   {Qt::Key_F6, u"cmd削除"},
                                   {Qt::Key_F8, [this] { return takesF8; }},
                                   {Qt::Key_F10}});
    }
    QLineEdit* box = nullptr;
    FunctionKeys keys;
    int saved = 0, deleted = 0, screenKeys = 0;
    bool takesF8 = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (const auto taken = keys.press(e); taken && *taken) return;
        if (e->key() != Qt::Key_Shift) ++screenKeys;
    }
};

}  // namespace

class TestFunctionKeys : public QObject {
    Q_OBJECT

private slots:
    void keysAndClicks()
    {
        KeyScreen s;
        s.resize(200, 100);
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.box->setFocus();

        // F5 and a click on its button run the same command; Shift+F5 is F5.
        QTest::keyClick(s.box, Qt::Key_F5);
        QTest::mouseClick(s.findChild<PictureButton*>(QStringLiteral("cmd登録")), Qt::LeftButton);
        QTest::keyClick(s.box, Qt::Key_F5, Qt::ShiftModifier);
        QCOMPARE(s.saved, 3);

        // A disabled button: its key is taken, nothing runs.
        QTest::keyClick(s.box, Qt::Key_F6);
        QCOMPARE(s.deleted, 0);
        QCOMPARE(s.screenKeys, 0);

        // An action says whether it took the key; a key of no function is taken.
        QTest::keyClick(s.box, Qt::Key_F8);
        QCOMPARE(s.screenKeys, 1);
        s.takesF8 = true;
        QTest::keyClick(s.box, Qt::Key_F8);
        QTest::keyClick(s.box, Qt::Key_F10);
        QCOMPARE(s.screenKeys, 1);

        // A key the table does not hold is the screen's.
        QTest::keyClick(s.box, Qt::Key_F3);
        QCOMPARE(s.screenKeys, 2);
        QCOMPARE(s.saved, 3);
    }
};

QTEST_MAIN(TestFunctionKeys)
#include "tst_function_keys.moc"
