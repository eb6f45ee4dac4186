// The print choices of the list screens on a window of their own: the
// choice panel's three buttons and the option panel's printouts, by mouse
// and keys.
#include "picture_button.h"
#include "print_panel.h"
#include "typing.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

struct Window {
    Window()
    {
        field = new QLineEdit(&w);
        field->setGeometry(10, 10, 100, 20);
        w.resize(700, 500);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    QWidget w;
    QLineEdit* field = nullptr;
};

PictureButton* buttonOf(QFrame* panel, const QString& name) { return panel->findChild<PictureButton*>(name); }

}  // namespace

class TestPrintPanel : public QObject {
    Q_OBJECT

private slots:
    // Shown over the screen with the focus on 印刷開始; each button hands
    // its index over, by a click or by Enter on it.
    void choicePanel()
    {
        Window win;
        QList<int> chosen;
        PrintChoiceShape shape;
        shape.x = 600;
        shape.y = 600;
        QFrame* panel = addPrintChoicePanel(&win.w, "SelEnt", "Command1", shape, [&](int i) { chosen << i; });
        QVERIFY(!panel->isVisible());
        QCOMPARE(buttonOf(panel, "Command1_0")->text(), QString("印刷開始"));
        QCOMPARE(buttonOf(panel, "Command1_1")->text(), QString("印刷プレビュー"));
        QCOMPARE(buttonOf(panel, "Command1_2")->text(), QString("キャンセル"));

        win.field->setFocus();
        showPrintPanel(panel, buttonOf(panel, "Command1_0"));
        QVERIFY(panel->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(buttonOf(panel, "Command1_0")));
        key(Qt::Key_Return);
        QTest::mouseClick(buttonOf(panel, "Command1_1"), Qt::LeftButton);
        QTest::mouseClick(buttonOf(panel, "Command1_2"), Qt::LeftButton);
        QCOMPARE(chosen, (QList<int>{PrintChoice::kPrint, PrintChoice::kPreview, PrintChoice::kCancel}));
    }

    // Shown with the first printout chosen; 印刷開始 finds the one the
    // operator clicked, 閉じる closes.
    void optionPanel()
    {
        Window win;
        QList<int> started;
        int closed = 0;
        PrintOptionPanel* options = nullptr;
        options = new PrintOptionPanel(
            &win.w, "Sel印刷", 300, 300, {"請求書一括印刷", "請求リスト", "請求リストプレビュー"}, "opt印刷選択",
            [&] {
                for (int i = 0; i < 3; ++i)
                    if (options->option(i)->isChecked()) started << i;
            },
            [&] { ++closed; });
        QVERIFY(!options->frame()->isVisible());
        QCOMPARE(options->option(2)->text(), QString("請求リストプレビュー"));
        QVERIFY(!options->option(3));

        options->option(2)->setChecked(true);
        options->show();
        QVERIFY(options->frame()->isVisible());
        QVERIFY(options->option(0)->isChecked());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(buttonOf(options->frame(), "cmd印刷開始")));
        key(Qt::Key_Return);
        QTest::mouseClick(options->option(1), Qt::LeftButton, {}, QPoint(8, options->option(1)->height() / 2));
        QTest::mouseClick(buttonOf(options->frame(), "cmd印刷開始"), Qt::LeftButton);
        QCOMPARE(started, (QList<int>{0, 1}));
        QTest::mouseClick(buttonOf(options->frame(), "cmd選択閉じる"), Qt::LeftButton);
        QCOMPARE(closed, 1);
    }
};

QTEST_MAIN(TestPrintPanel)
#include "tst_print_panel.moc"
