// The postal-code component as the program uses it: registered in a
// registry file, created by class id, given the three paths, its dialog
// driven by keys, the result read through SetRetVal. Covers every search of
// the dialog, the local-area preset, the keys of the fields and of the grid,
// what 選択 hands back, and that a dialog closed without a choice hands back
// nothing. Also the errors of the component model.
#include "component.h"
#include "failing_disk.h"
#include "fixture.h"
#include "modal_driver.h"
#include "postal_fixture.h"
#include "torvo.h"

#include <QHeaderView>
#include <QLibrary>
#include <QStyle>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

QStringList comboItems(QComboBox* box)
{
    QStringList l;
    for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
    return l;
}

// The grid's rows as "番号 都道府県 区市町村名 町名" (columns 0, 4, 5, 6).
QStringList gridRows(QTableView* grid)
{
    QStringList rows;
    const auto* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList f;
        for (int c : {0, 4, 5, 6}) {
            const QString t = m->index(r, c).data().toString();
            f << (t.isEmpty() ? QStringLiteral("-") : t);
        }
        rows << f.join(QLatin1Char(' '));
    }
    return rows;
}

struct Dlg {
    QDialog* d;
    QLineEdit* code() const { return d->findChild<QLineEdit*>(QStringLiteral("TXT郵便番号")); }
    QComboBox* pref() const { return d->findChild<QComboBox*>(QStringLiteral("cmb都道府県")); }
    QComboBox* city() const { return d->findChild<QComboBox*>(QStringLiteral("cmb市町村")); }
    QComboBox* town() const { return d->findChild<QComboBox*>(QStringLiteral("cmb町名")); }
    QLineEdit* banchi() const { return d->findChild<QLineEdit*>(QStringLiteral("TXT番地")); }
    QLineEdit* cityKana() const { return d->findChild<QLineEdit*>(QStringLiteral("TXT市町村かな")); }
    QLineEdit* townKana() const { return d->findChild<QLineEdit*>(QStringLiteral("TXT町名かな")); }
    QTableView* grid() const { return d->findChild<QTableView*>(QStringLiteral("Grid")); }
    QWidget* button(const char* name) const { return d->findChild<QWidget*>(QString::fromUtf8(name)); }
};

}  // namespace

class TestPostalComponent : public QObject {
    Q_OBJECT

private:
    QTemporaryDir regDir;
    QString registry;
    std::unique_ptr<DataFolderFixture> fx;
    QString yubin;

    ComponentPtr<_ClsTorvo> create()
    {
        auto t = createObject<_ClsTorvo>(QString::fromLatin1(kClsid_ClsTorvo));
        t->setPcYubin(yubin);
        t->setPcData(G.gDataFile);
        t->setPcWork(G.gWorkFile);
        return t;
    }

    int show(_ClsTorvo* t, const Drive& drive, bool expectDialog = true)
    {
        return runModal([t] { return t->FormShow(); }, drive, expectDialog);
    }

    // The result after FormShow and SetRetVal: "code|address".
    QString result(_ClsTorvo* t)
    {
        t->SetRetVal();
        return t->pc郵便番号() + QLatin1Char('|') + t->pc住所();
    }

    void setLocalArea(const QVariant& on, const QVariant& area)
    {
        Db data = fx->data();
        data.exec(R"(UPDATE "自社情報" SET "YubinLocalEriaSw" = ?, "YubinLocalEria" = ?)", {on, area});
    }

private slots:
    void initTestCase()
    {
        // Under the program's own VFS, before the first connection.
        FailingDisk::install();
        registry = regDir.path() + QStringLiteral("/ozk-components.json");
        ComponentRegistry::registerLibrary(registry, QStringLiteral(PRJTORVO_LIBRARY));
        ComponentRegistry::setPath(registry);
    }
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        yubin = fx->dataDir + QStringLiteral("it's/yubin.mdb");
        makeFixturePostal(yubin);
    }
    void cleanup() { fx.reset(); }

    // --- The component model ---

    void registration()
    {
        const auto reg = ComponentRegistry::find(QStringLiteral("{9679e4b1-e9c8-4c1d-8a03-72cf770db488}"));
        QVERIFY(reg);
        QCOMPARE(reg->progId, QStringLiteral("PrjTorvo.ClsTorvo"));
        QCOMPARE(reg->interfaceId, QStringLiteral("{ACC2B59F-6581-4A58-A797-F5C42C28DC59}"));
        QCOMPARE(reg->interfaceName, QStringLiteral("_ClsTorvo"));
        QCOMPARE(reg->typeLibraryId, QStringLiteral("{FC2714EF-1294-4B73-B835-FB8257963684}"));
        QCOMPARE(reg->typeLibraryVersion, QStringLiteral("1.0"));
        QCOMPARE(reg->fileVersion, QStringLiteral("1.00"));
        QCOMPARE(reg->library, QFileInfo(QStringLiteral(PRJTORVO_LIBRARY)).absoluteFilePath());
        QCOMPARE(ComponentRegistry::findByProgId(QStringLiteral("PrjTorvo.ClsTorvo"))->classId, QStringLiteral("{9679E4B1-E9C8-4C1D-8A03-72CF770DB488}"));

        // Unregistering removes the class; registering again brings it back.
        const QString other = regDir.path() + QStringLiteral("/other.json");
        ComponentRegistry::registerLibrary(other, QStringLiteral(PRJTORVO_LIBRARY));
        QCOMPARE(ComponentRegistry::all(other).size(), 1);
        ComponentRegistry::unregisterLibrary(other, QStringLiteral(PRJTORVO_LIBRARY));
        QCOMPARE(ComponentRegistry::all(other).size(), 0);
    }

    void properties()
    {
        auto t = create();
        QCOMPARE(t->pcYubin().toString(), yubin);
        t->setPcDtDir(QStringLiteral("x"));
        t->setPcYubinDir(QStringLiteral("y"));
        QCOMPARE(t->pcDtDir().toString(), QStringLiteral("x"));
        QVERIFY(t->pc郵便番号().isEmpty());
        QVERIFY(t->pc住所().isEmpty());
        QVERIFY(!t->SetRetVal().isValid());
    }

    void canUnloadWhileObjectsLive()
    {
        QLibrary lib(QStringLiteral(PRJTORVO_LIBRARY));
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(lib.resolve("DllCanUnloadNow"));
        QVERIFY(canUnload);
        {
            auto t = create();
            QCOMPARE(canUnload(), int(kComponentFalse));
        }
        QCOMPARE(canUnload(), int(kComponentOk));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("library");  // what the registry names; empty: class not registered
        QTest::addColumn<QString>("message");
        QTest::newRow("not registered") << "" << "部品が登録されていません";
        QTest::newRow("library missing") << "missing/PrjTorvo.so" << "部品のファイルが見つかりません";
        QTest::newRow("not a library") << "notalib.so" << "部品を読み込めません";
    }
    void errors()
    {
        QFETCH(QString, library);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString reg = dir.path() + QStringLiteral("/reg.json");
        {
            QFile junk(dir.path() + QStringLiteral("/notalib.so"));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("not a shared library");
        }
        if (!library.isEmpty()) {
            const ComponentClassInfo info{kClsid_ClsTorvo, kProgId_ClsTorvo, "ClsTorvo", _ClsTorvo::kIid, "_ClsTorvo",
                                          kLibid_PrjTorvo, "PrjTorvo", "1.0", "1.00"};
            QString error;
            QVERIFY(ComponentRegistry::writeClasses(reg, dir.path() + QLatin1Char('/') + library, &info, 1, &error));
        }
        ComponentRegistry::setPath(reg);
        QString got;
        try {
            auto t = createObject<_ClsTorvo>(QString::fromLatin1(kClsid_ClsTorvo));
        } catch (const ComponentError& e) {
            got = e.message();
        }
        ComponentRegistry::setPath(registry);
        QVERIFY2(got.contains(message), qPrintable(got));
    }

    void wrongInterface()
    {
        QVERIFY_THROWS_EXCEPTION(ComponentError,
                                 createComponentObject(QString::fromLatin1(kClsid_ClsTorvo), QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
    }

    // --- Searches through the dialog ---

    // Code typed and Enter: the exact hit, its prefecture shown; 選択 (F10)
    // hands back its code and the address with the typed house number.
    void exactCode()
    {
        auto t = create();
        const int rc = show(t.get(), [](QDialog* d) {
            Dlg g{d};
            QCOMPARE(focused(), static_cast<QWidget*>(g.code()));
            QTest::keyClicks(focused(), "1000001");
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(gridRows(g.grid()), QStringList{"1000001 東京都 千代田区 千代田"});
            QCOMPARE(g.pref()->currentText(), QStringLiteral("東京都"));
            QCOMPARE(focused(), static_cast<QWidget*>(g.code()));  // the search does not move the focus
            g.banchi()->setFocus();
            typeText(g.banchi(), QStringLiteral("１－２－３"));
            QTest::keyClick(focused(), Qt::Key_F10);
        });
        QCOMPARE(rc, int(kComponentOk));
        QCOMPARE(result(t.get()), QStringLiteral("1000001|東京都千代田区千代田１－２－３"));
    }

    // A partial code lists every code containing it; 選択 hands back the
    // chosen row's code, never the typed digits.
    void partialCodeChoosesGridRow_data()
    {
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first row") << 0 << "1830000|東京都府中市";
        QTest::newRow("second row, with town") << 1 << "1830001|東京都府中市浅間町";
    }
    void partialCodeChoosesGridRow()
    {
        QFETCH(int, downs);
        QFETCH(QString, expected);
        auto t = create();
        show(t.get(), [&](QDialog* d) {
            Dlg g{d};
            QTest::keyClicks(focused(), "183");
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(gridRows(g.grid()), (QStringList{"1830000 東京都 府中市 -", "1830001 東京都 府中市 浅間町"}));
            g.grid()->setFocus();
            for (int i = 0; i < downs; ++i) QTest::keyClick(g.grid(), Qt::Key_Down);
            QTest::keyClick(focused(), Qt::Key_F10);
        });
        QCOMPARE(result(t.get()), expected);
    }

    // Readings typed into the kana boxes, F5: the city or town reading as a
    // prefix; the grid takes the focus. Both boxes filled: F5 does nothing.
    void readings()
    {
        auto t = create();
        show(t.get(), [](QDialog* d) {
            Dlg g{d};
            g.cityKana()->setFocus();
            typeText(g.cityKana(), QStringLiteral("ﾁﾖﾀﾞｸ"));
            QTest::keyClick(focused(), Qt::Key_F5);
            QCOMPARE(gridRows(g.grid()).size(), 6);
            QCOMPARE(gridRows(g.grid()).first(), QStringLiteral("1000000 東京都 千代田区 -"));
            QCOMPARE(focused(), static_cast<QWidget*>(g.grid()));

            // Both filled: nothing searched, the grid keeps its rows.
            g.townKana()->setFocus();
            typeText(g.townKana(), QStringLiteral("ｿﾄ"));
            QTest::keyClick(focused(), Qt::Key_F5);
            QCOMPARE(gridRows(g.grid()).size(), 6);

            // The town reading alone (the 検索 button).
            g.cityKana()->clear();
            QTest::mouseClick(g.button("CMD_検索"), Qt::LeftButton);
            QCOMPARE(gridRows(g.grid()), QStringList{"1010021 東京都 千代田区 外神田"});

            // Voiced readings are found by their first letter.
            g.townKana()->clear();
            g.cityKana()->setFocus();
            typeText(g.cityKana(), QStringLiteral("か"));
            QTest::keyClick(focused(), Qt::Key_F5);
            QCOMPARE(gridRows(g.grid()), (QStringList{"4480000 愛知県 刈谷市 -", "4430000 愛知県 蒲郡市 -", "4430001 愛知県 蒲郡市 形原町"}));
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
    }

    // Prefecture, city and town picked from the lists narrow the grid; the
    // code box follows the first row; typed keys in the grid jump to a town.
    void chainOfListsAndGridKeys()
    {
        auto t = create();
        show(t.get(), [](QDialog* d) {
            Dlg g{d};
            QCOMPARE(g.pref()->count(), 47);
            QCOMPARE(g.city()->count(), 0);

            pick(g.pref(), QStringLiteral("東京都"));
            QCOMPARE(comboItems(g.city()), (QStringList{"千代田区", "府中市"}));
            QCOMPARE(gridRows(g.grid()), QStringList{});

            pick(g.city(), QStringLiteral("千代田区"));
            QCOMPARE(gridRows(g.grid()).size(), 6);
            QCOMPARE(g.code()->text(), QStringLiteral("1000000"));
            QCOMPARE(comboItems(g.town()), (QStringList{"大手町", "皇居外苑", "外神田", "千代田", "一ツ橋"}));

            // A click on a row shows its code.
            const QRect cell = g.grid()->visualRect(g.grid()->model()->index(2, 6));
            QTest::mouseClick(g.grid()->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(g.code()->text(), QStringLiteral("1000002"));
            QCOMPARE(g.town()->currentText(), QStringLiteral("皇居外苑"));

            // Keys of the kana keyboard in the grid: c is ｿ (外神田), A is ﾁ (千代田).
            g.grid()->setFocus();
            QTest::keyClick(g.grid(), Qt::Key_C, Qt::NoModifier);
            QCOMPARE(g.grid()->currentIndex().row(), 3);
            QCOMPARE(g.code()->text(), QStringLiteral("1010021"));
            QCOMPARE(g.town()->currentText(), QStringLiteral("外神田"));
            QTest::keyClick(g.grid(), Qt::Key_A, Qt::ShiftModifier);
            QCOMPARE(g.grid()->currentIndex().row(), 4);
            QTest::keyClick(g.grid(), Qt::Key_At);  // no kana: stays
            QCOMPARE(g.grid()->currentIndex().row(), 4);
            QTest::keyClick(g.grid(), Qt::Key_Return);  // Enter does nothing
            QCOMPARE(g.grid()->currentIndex().row(), 4);

            pick(g.town(), QStringLiteral("千代田"));
            QCOMPARE(gridRows(g.grid()), QStringList{"1000001 東京都 千代田区 千代田"});
            QCOMPARE(g.code()->text(), QStringLiteral("1000001"));

            // Choosing another prefecture empties the grid and the town list.
            pick(g.pref(), QStringLiteral("北海道"));
            QCOMPARE(gridRows(g.grid()), QStringList{});
            QCOMPARE(g.town()->count(), 0);
            QCOMPARE(comboItems(g.city()), QStringList{"札幌市中央区"});
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
    }

    // Enter, Up and Down move between the fields as the dialog's table says.
    void fieldKeys()
    {
        auto t = create();
        show(t.get(), [](QDialog* d) {
            Dlg g{d};
            QTest::keyClick(focused(), Qt::Key_Return);  // empty code: on to the prefecture
            QCOMPARE(focused(), static_cast<QWidget*>(g.pref()));
            QTest::keyClick(focused(), Qt::Key_Down);
            QCOMPARE(focused(), static_cast<QWidget*>(g.city()));
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focused(), static_cast<QWidget*>(g.town()));
            QTest::keyClick(focused(), Qt::Key_Up);
            QCOMPARE(focused(), static_cast<QWidget*>(g.city()));
            QCOMPARE(g.city()->currentIndex(), -1);  // Up did not choose an item
            QTest::keyClick(focused(), Qt::Key_Down);
            QTest::keyClick(focused(), Qt::Key_Down);
            QCOMPARE(focused(), static_cast<QWidget*>(g.banchi()));
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focused(), static_cast<QWidget*>(g.cityKana()));
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focused(), static_cast<QWidget*>(g.townKana()));
            QTest::keyClick(focused(), Qt::Key_Return);  // back to the code box
            QCOMPARE(focused(), static_cast<QWidget*>(g.code()));
            QTest::keyClick(focused(), Qt::Key_Down);
            QCOMPARE(focused(), static_cast<QWidget*>(g.pref()));
            QTest::keyClick(focused(), Qt::Key_Up);
            QCOMPARE(focused(), static_cast<QWidget*>(g.code()));
            QTest::keyClicks(focused(), "12a-3");  // digits only
            QCOMPARE(g.code()->text(), QStringLiteral("123"));
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
    }

    // The company's local area presets prefecture and city and lists the city.
    void localAreaPreset_data()
    {
        QTest::addColumn<QVariant>("on");
        QTest::addColumn<QVariant>("area");
        QTest::addColumn<QString>("pref");
        QTest::addColumn<QString>("city");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("code");
        QTest::newRow("city") << QVariant(1) << QVariant("東京都千代田区") << "東京都" << "千代田区" << 6 << "1000000";
        QTest::newRow("府 inside the city") << QVariant(1) << QVariant("東京都府中市") << "東京都" << "府中市" << 2 << "1830000";
        QTest::newRow("prefecture alone") << QVariant(1) << QVariant("北海道") << "北海道" << "" << 0 << "";
        QTest::newRow("switch off") << QVariant(0) << QVariant("東京都府中市") << "" << "" << 0 << "";
        QTest::newRow("no prefecture") << QVariant(1) << QVariant("府中市") << "" << "" << 0 << "";
    }
    void localAreaPreset()
    {
        QFETCH(QVariant, on);
        QFETCH(QVariant, area);
        QFETCH(QString, pref);
        QFETCH(QString, city);
        QFETCH(int, rows);
        QFETCH(QString, code);
        setLocalArea(on, area);
        auto t = create();
        show(t.get(), [&](QDialog* d) {
            Dlg g{d};
            QCOMPARE(g.pref()->currentText(), pref);
            QCOMPARE(g.city()->currentText(), city);
            QCOMPARE(g.city()->count() > 0, !pref.isEmpty());
            QCOMPARE(gridRows(g.grid()).size(), rows);
            QCOMPARE(g.code()->text(), code);
            QCOMPARE(focused(), static_cast<QWidget*>(g.code()));
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
    }

    // --- What is handed back ---

    // Closed without a choice (閉じる, Esc, the close box): nothing, also
    // after an earlier choice, and whatever the object held before.
    void noChoiceHandsBackNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("閉じる") << "close button";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close box";
        QTest::newRow("選択 without a row") << "select on empty grid";
    }
    void noChoiceHandsBackNothing()
    {
        QFETCH(QString, how);
        auto t = create();
        show(t.get(), [](QDialog*) {
            QTest::keyClicks(focused(), "1000002");
            QTest::keyClick(focused(), Qt::Key_Return);
            QTest::keyClick(focused(), Qt::Key_F10);
        });
        QCOMPARE(result(t.get()), QStringLiteral("1000002|東京都千代田区皇居外苑"));

        auto second = create();  // a new object of the same process
        second->setPc郵便番号(QStringLiteral("9999999"));
        show(second.get(), [&](QDialog* d) {
            Dlg g{d};
            if (how == QLatin1String("close button")) {
                QTest::mouseClick(g.button("CMD_ESC"), Qt::LeftButton);
            } else if (how == QLatin1String("esc")) {
                QTest::keyClick(focused(), Qt::Key_Escape);
            } else if (how == QLatin1String("close box")) {
                d->close();
            } else {
                QTest::keyClicks(focused(), "1234567");
                QTest::keyClick(focused(), Qt::Key_Return);
                QTest::keyClick(focused(), Qt::Key_F10);
                QVERIFY(d->isVisible());  // nothing to choose: stays open
                QTest::mouseClick(g.button("cmd_Enter"), Qt::LeftButton);
                QVERIFY(d->isVisible());
                QTest::keyClick(focused(), Qt::Key_Escape);
            }
        });
        QCOMPARE(result(second.get()), QStringLiteral("|"));
    }

    // Every column head of the grid is shown whole.
    void columnHeadsFit()
    {
        setLocalArea(1, QStringLiteral("東京都千代田区"));
        auto t = create();
        show(t.get(), [](QDialog* d) {
            const QByteArray shots = qgetenv("OZK_SHOTS");
            if (!shots.isEmpty()) {
                Dlg{d}.grid()->setFocus();
                QTest::keyClick(focused(), Qt::Key_Down);
                d->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/postal-dialog.png"));
            }
            QHeaderView* head = Dlg{d}.grid()->horizontalHeader();
            const int margin = head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
            for (int i = 0; i < head->count(); ++i) {
                const QString caption = head->model()->headerData(i, Qt::Horizontal).toString();
                QVERIFY2(head->sectionSize(i) >= head->fontMetrics().horizontalAdvance(caption) + 2 * margin, qPrintable(caption));
            }
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
    }

    // A search that cannot read the postal database tells the operator (in
    // the dialog's own message box) and leaves the grid empty.
    void failedSearchIsTold()
    {
        auto t = create();
        QString told;
        show(t.get(), [&](QDialog* d) {
            Dlg g{d};
            QTest::keyClicks(focused(), "183");
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(g.grid()->model()->rowCount(), 2);
            QVERIFY(QFile::rename(yubin, yubin + QStringLiteral(".away")));
            answerNextMessageBox(&told);
            QTest::keyClick(g.code(), Qt::Key_Return);
            QCOMPARE(g.grid()->model()->rowCount(), 0);
            QVERIFY(QFile::rename(yubin + QStringLiteral(".away"), yubin));
            QVERIFY(reactivate(d));
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        QVERIFY2(told.startsWith(QStringLiteral("郵便番号辞書 を読み込めませんでした。")), qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("ファイルが見つかりません")));
    }

    // A data file that cannot be read: the dialog does not open and FormShow
    // reports the failure. A page of the data file that the disk fails to read
    // is told as the disk's read error, though the component's connections
    // are made by its own copy of the program's libraries: they go through
    // the one VFS of the process, whose records that copy reads.
    void loadFailure_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("data file missing") << "data";
        QTest::newRow("work file missing") << "work";
        QTest::newRow("the data file's first page, a bad sector") << "disk";
    }
    void loadFailure()
    {
        QFETCH(QString, which);
        auto t = create();
        std::optional<FailingDisk> disk;
        if (which == QLatin1String("data")) t->setPcData(fx->dataDir + QStringLiteral("none.mdb"));
        else if (which == QLatin1String("work")) t->setPcWork(fx->dataDir + QStringLiteral("none.mdb"));
        else disk.emplace(FailingDisk::OneRead{QFileInfo(G.gDataFile).fileName(), 0});
        const int rc = show(t.get(), [](QDialog*) {}, false);
        QCOMPARE(rc, int(kComponentFailed));
        if (disk) {
            QCOMPARE(disk->failed(), 1);
            QVERIFY2(t->errorText() == systemErrorText(EIO) + QStringLiteral(": ") + QDir::toNativeSeparators(G.gDataFile),
                     qPrintable(t->errorText()));
        } else {
            QVERIFY(t->errorText().contains(QStringLiteral("none.mdb")));
        }
        QCOMPARE(result(t.get()), QStringLiteral("|"));
    }
};

QTEST_MAIN(TestPostalComponent)
#include "tst_postal_component.moc"
