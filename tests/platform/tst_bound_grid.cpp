// The bound grid over a work table, driven by keys and the mouse: typing
// writes the row at once, the notifications can refuse or replace values,
// tick columns, drop-downs, the row added at the end, re-reading that keeps
// the current row, and lazy reading of a large table.
#include "bound_grid.h"
#include "fixture.h"
#include "inputs.h"
#include "spoiled_page.h"

#include <QDir>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QTest>

namespace {

// Builds the six columns the tests address by index: 0 and 5 are tick columns, 1 is the
// right-aligned code without Japanese input, 2 is the name limited to 40 characters, 3 is the unit
// and 4 is the price shown with the "#,###" format. The first argument of GridColumn::of is the
// field that stored() reads back, so a column can be named either way.
QList<GridColumn> productColumns()
{
    GridColumn tick = GridColumn::of("チェック", "", 300);
    tick.tick = true;
    GridColumn code = GridColumn::of("code", "コード", 900);
    code.alignment = Qt::AlignRight | Qt::AlignVCenter;
    code.japaneseInput = false;
    GridColumn name = GridColumn::of("名称", "名　　称", 3000);
    name.maxChars = 40;
    GridColumn unit = GridColumn::of("単位", "単位", 900);
    GridColumn price = GridColumn::of("単価", "単　価", 1500);
    price.currency = true;
    price.numberFormat = "#,###";
    price.alignment = Qt::AlignRight | Qt::AlignVCenter;
    GridColumn free = GridColumn::of("非課税", "非課税", 600);
    free.tick = true;
    return {tick, code, name, unit, price, free};
}

// Sends one input-method event whose commit string carries the whole text at once, as a confirmed
// conversion arrives, rather than key by key. This is the route for text that type() cannot send.
void typeJapanese(QWidget* w, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// Types as the operator does: each key goes to whatever has the focus (the
// grid for the first key, then the cell editor it opened).
void type(const QString& text)
{
    // Each character goes through toLatin1, so this helper is used only with ASCII text. The focus
    // widget is looked up again for every key because the first key moves focus into the editor.
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// Enter goes to whatever has focus, so it commits an open editor or reaches the grid itself when
// no editor is open.
void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

}  // namespace

class TestBoundGrid : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typingWritesTheRowAtOnce();
    void notificationsRefuseOrReplace();
    void tickColumnsToggle();
    void rowAddedAtTheEnd();
    void keysCanBeSwallowed();
    void dropDownOffersItsList();
    void refreshKeepsCurrentRow();
    void largeTableIsReadLazily();
    void readOnlyQuerySource();
    void failedWriteIsReported();
    void limitsHoldOnEveryRoute_data();
    void limitsHoldOnEveryRoute();
    void failedReadIsToldAndNothingWritten();
    void rowsCutShortByDamageAreTold();
    void fieldsUnreadAtTheFirstPaintAreTold();

private:
    // init makes a fresh fixture for every test, so each test starts from its own data folder.
    std::unique_ptr<DataFolderFixture> fx;
    std::unique_ptr<BoundGrid> grid;

    // Inserts n products in one transaction, numbered from 1: row i gets code i, name 商品i and
    // price i×100 stored through toDb. For i = 3 that is code 3 and price 300; the tests rely on
    // this numbering to find rows again by name.
    void fill(int n)
    {
        Db w = fx->work();
        w.transaction([&] {
            for (int i = 1; i <= n; ++i)
                w.exec(R"(INSERT INTO "w商品マスタ" ("code", "名称", "単価") VALUES (?, ?, ?))",
                       {i, QString("商品%1").arg(i), Currency::fromInt(i * 100).toDb()});
        });
    }
    // The window must be active before the grid takes focus, since the tests then send keys
    // straight to the grid.
    void showGrid()
    {
        grid = std::make_unique<BoundGrid>();
        grid->bind(G.gWorkFile, DbKind::Work, "w商品マスタ");
        grid->setColumns(productColumns());
        grid->refresh();
        grid->resize(700, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowActive(grid.get()));
        grid->setFocus();
    }
    // Reads a field straight from the work table by rowid, bypassing the grid, so each check shows
    // what reached the file and not what the grid holds. The field name goes through Db::ident and
    // the rowid is bound.
    QVariant stored(qint64 rowid, const QString& field)
    {
        return fx->work().scalar(QString(R"(SELECT %1 FROM "w商品マスタ" WHERE rowid = ?)").arg(Db::ident(field)), {rowid});
    }
};

void TestBoundGrid::init() { fx = std::make_unique<DataFolderFixture>(); }

// The grid is released before the fixture whose work file it is bound to.
void TestBoundGrid::cleanup()
{
    grid.reset();
    fx.reset();
}

void TestBoundGrid::typingWritesTheRowAtOnce()
{
    fill(3);
    showGrid();
    grid->setCurrentCell(1, 2);
    // F2 opens the editor on the current cell and moves focus into it, which the next lines check.
    QTest::keyClick(grid.get(), Qt::Key_F2);  // edit the cell
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid.get());
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Selecting all makes the committed text replace the old name instead of being inserted into
    // it.
    line->selectAll();
    typeJapanese(editor, "ボルト");
    QTest::keyClick(editor, Qt::Key_Return);
    // The write happens on Enter itself, with no separate row save, so stored() already finds the
    // new name.
    QCOMPARE(stored(grid->rowId(1), "名称").toString(), QString("ボルト"));
    QCOMPARE(grid->col(), 3);  // Enter moved on

    grid->setCurrentCell(0, 4);
    // The first key opens the editor on the price cell and the remaining keys go into it.
    type("1234.5");
    enter();
    QCOMPARE(Currency::fromDb(stored(grid->rowId(0), "単価")), Currency::parse(u"1234.5"));
    // The stored value keeps 1234.5 exactly, while the display uses the column format: 1234.5
    // rounds to the whole 1235 and gains the group comma.
    QCOMPARE(grid->model()->index(0, 4).data().toString(), QString("1,235"));  // "#,###"
    QCOMPARE(grid->currencyValue(0, "単価"), Currency::parse(u"1234.5"));

    // Emptying a cell stores NULL.
    grid->setCurrentCell(2, 3);
    // Typing opens the editor, and the text is then cleared so that Enter commits an empty cell,
    // which is stored as NULL rather than as an empty string.
    type("x");
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    e->clear();
    QTest::keyClick(e, Qt::Key_Return);
    QVERIFY(stored(grid->rowId(2), "単位").isNull());
}

void TestBoundGrid::notificationsRefuseOrReplace()
{
    fill(2);
    showGrid();
    QStringList log;
    // beforeColUpdate may return false to refuse the value, or change it through the reference to
    // store something else. Here "NG" in the name is refused, and a price above 999999999 is
    // replaced with zero.
    grid->beforeColUpdate = [&](int row, int col, QVariant& v) {
        log << QString("before %1,%2").arg(row).arg(col);
        if (col == 2 && v.toString() == "NG") return false;
        if (col == 4) {
            const auto c = Currency::fromDb(v);
            if (c && *c > Currency::fromInt(999999999)) v = Currency().toDb();  // out of bounds: 0
        }
        return true;
    };
    grid->afterColUpdate = [&](int row, int col) { log << QString("after %1,%2").arg(row).arg(col); };
    // beforeUpdate sees the whole set of values about to be written for the row and may add
    // fields, so editing the name also writes the unit.
    grid->beforeUpdate = [&](int, QVariantMap& values) {
        if (values.contains("名称")) values.insert("単位", "個");  // code may add values to the row
    };
    grid->afterUpdate = [&](int row) { log << QString("row %1").arg(row); };

    grid->setCurrentCell(0, 2);
    type("NG");
    enter();
    // The refused value leaves the stored name as it was, and the log holds only the before
    // notification: neither the row notification nor the after notification follows a refusal.
    QCOMPARE(stored(grid->rowId(0), "名称").toString(), QString("商品1"));
    QCOMPARE(log, QStringList{"before 0,2"});

    grid->setCurrentCell(0, 2);
    type("OK");
    enter();
    QCOMPARE(stored(grid->rowId(0), "名称").toString(), QString("OK"));
    QCOMPARE(stored(grid->rowId(0), "単位").toString(), QString("個"));
    // mid(1) skips the entry of the refused attempt. The order shows that the row notification
    // comes before the column's after notification.
    QCOMPARE(log.mid(1), (QStringList{"before 0,2", "row 0", "after 0,2"}));

    grid->setCurrentCell(1, 4);
    // 1000000000 is above the bound checked in beforeColUpdate, so the value is replaced by
    // Currency(), which is stored as zero.
    type("1000000000");
    enter();
    QCOMPARE(Currency::fromDb(stored(grid->rowId(1), "単価")), std::optional<Currency>(Currency()));
}

void TestBoundGrid::tickColumnsToggle()
{
    fill(2);
    showGrid();
    grid->setCurrentCell(1, 0);
    // Space on a tick cell toggles it and writes at once, without opening an editor: first 1, then
    // back to 0.
    QTest::keyClick(grid.get(), Qt::Key_Space);
    QCOMPARE(stored(grid->rowId(1), "チェック").toInt(), 1);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    QCOMPARE(stored(grid->rowId(1), "チェック").toInt(), 0);
    // A click on the box of the tax-exempt column ticks it.
    const QRect r = grid->visualRect(grid->model()->index(0, 5));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(stored(grid->rowId(0), "非課税").toInt(), 1);
    // This click lands near the cell's corner rather than its center and still clears the tick.
    // The cursor follows the clicks to row 0, column 5.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.topLeft() + QPoint(4, 4));
    QCOMPARE(stored(grid->rowId(0), "非課税").toInt(), 0);
    QCOMPARE(grid->row(), 0);
    QCOMPARE(grid->col(), 5);
}

void TestBoundGrid::rowAddedAtTheEnd()
{
    fill(1);
    showGrid();
    grid->setAllowAddNew(true);
    // With adding allowed, the model shows one row more than the table holds: one product plus the
    // empty row.
    QCOMPARE(grid->model()->rowCount(), 2);  // the empty row at the end
    grid->setCurrentCell(1, 2);
    // An input-method commit sent to the grid itself opens the editor on the empty row and fills
    // it.
    typeJapanese(grid.get(), "新規");
    enter();
    // After the write, the new row counts as a table row and a new empty row follows it, so the
    // model has three rows.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(fx->work().scalar(R"(SELECT "名称" FROM "w商品マスタ" ORDER BY rowid DESC LIMIT 1)").toString(), QString("新規"));
    // The code column was never typed in, so it holds the column's default of 0.
    QCOMPARE(stored(grid->rowId(1), "code").toInt(), 0);  // the column's default
}

void TestBoundGrid::keysCanBeSwallowed()
{
    fill(2);
    showGrid();
    QList<int> seen;
    // keyDown sees keys before the grid acts on them, and returning true swallows the key. Only
    // Enter in the price column is swallowed here, which is why column 4 stays current instead of
    // moving on as in the first test.
    grid->keyDown = [&](QKeyEvent* e) {
        seen << e->key();
        return e->key() == Qt::Key_Return && grid->col() == 4;  // the screen's own Enter in the price column
    };
    // keyPress receives the typed text, and returning true drops it, so typing in the tick column
    // opens no editor.
    grid->keyPress = [&](const QString&) { return grid->col() == 0; };  // typing discarded in the tick column
    grid->setCurrentCell(0, 4);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    QCOMPARE(grid->col(), 4);
    grid->setCurrentCell(0, 0);
    type("a");
    QVERIFY(!grid->isEditing());
    // The keys of a cell being edited reach the notification too.
    grid->setCurrentCell(0, 2);
    type("z");
    // F5 is sent to the cell editor that "z" opened, so the check shows the editor passes its keys
    // on to keyDown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(seen.contains(Qt::Key_F5));
}

void TestBoundGrid::dropDownOffersItsList()
{
    fill(1);
    {
        Db w = fx->work();
        // The list table is filled before the grid is made, so the drop-down reads all three
        // units.
        for (const char* u : {"個", "箱", "ダース"}) w.exec(R"(INSERT INTO "w商品マスタ単位" ("sname") VALUES (?))", {QString::fromUtf8(u)});
    }
    QList<GridColumn> cols = productColumns();
    cols[3].dropDown = GridDropDown{G.gWorkFile, DbKind::Work, "w商品マスタ単位", {}, "sname"};
    grid = std::make_unique<BoundGrid>();
    grid->bind(G.gWorkFile, DbKind::Work, "w商品マスタ");
    grid->setColumns(cols);
    grid->refresh();
    grid->show();
    QVERIFY(QTest::qWaitForWindowActive(grid.get()));
    QVariant picked;
    grid->dropDownPicked = [&](int, int, const QVariant& v) { picked = v; };
    grid->setCurrentCell(0, 3);
    QTest::keyClick(grid.get(), Qt::Key_F2);
    auto* box = qobject_cast<ComboBox*>(QApplication::focusWidget());
    QVERIFY(box);
    // The items come out in the order they were inserted.
    QCOMPARE(box->items(), (QStringList{"個", "箱", "ダース"}));
    box->setCurrentIndex(box->findText("箱"));
    // setCurrentIndex alone does not emit activated, which Qt emits only when the user chooses an
    // item, so the test emits it as the operator's pick would.
    emit box->activated(box->findText("箱"));
    QCOMPARE(picked.toString(), QString("箱"));
    // The pick is only reported to dropDownPicked; Enter is what writes it to the row.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(stored(grid->rowId(0), "単位").toString(), QString("箱"));
}

void TestBoundGrid::refreshKeepsCurrentRow()
{
    fill(5);
    showGrid();
    grid->setCurrentCell(3, 2);
    const qint64 id = grid->currentRowId();
    // Deleting code 1 moves every later row up by one. The current row was index 3 (code 4, 商品4),
    // and after the refresh the same rowid sits at index 2.
    fx->work().exec(R"(DELETE FROM "w商品マスタ" WHERE "code" = 1)");
    grid->refresh();
    QCOMPARE(grid->currentRowId(), id);
    QCOMPARE(grid->row(), 2);
    QCOMPARE(grid->value(2, "名称").toString(), QString("商品4"));
}

void TestBoundGrid::largeTableIsReadLazily()
{
    fill(20000);
    showGrid();
    // All 20000 rows are counted at once, and the last row's value can be read before it has been
    // scrolled into view.
    QCOMPARE(grid->rowCount(), 20000);
    QCOMPARE(grid->value(19999, "名称").toString(), QString("商品20000"));
    grid->scrollToBottom();
    grid->setCurrentCell(19998, 2);
    typeJapanese(grid.get(), "末");
    enter();
    QCOMPARE(stored(grid->rowId(19998), "名称").toString(), QString("末"));
    QCOMPARE(grid->value(19998, "名称").toString(), QString("末"));
    // The row before the edited one still holds its own name, since row index r holds 商品(r+1).
    QCOMPARE(grid->value(19997, "名称").toString(), QString("商品19998"));
}

void TestBoundGrid::readOnlyQuerySource()
{
    fill(4);
    grid = std::make_unique<BoundGrid>();
    // A SELECT is bound instead of a table name. Of codes 1 to 4, only 3 and 4 pass the filter,
    // and the descending order puts 商品4 first. The cells of such a source are not editable.
    grid->bind(G.gWorkFile, DbKind::Work, R"(SELECT "名称", "単価" FROM "w商品マスタ" WHERE "code" > 2 ORDER BY "code" DESC)");
    grid->refresh();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->value(0, "名称").toString(), QString("商品4"));
    QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
}

void TestBoundGrid::failedWriteIsReported()
{
    fill(1);
    // The trigger aborts any update that sets the name to NG, so the grid's write fails in the
    // database rather than in a notification.
    fx->work().exec(R"(CREATE TRIGGER refuse BEFORE UPDATE ON "w商品マスタ" WHEN NEW."名称" = 'NG'
                       BEGIN SELECT RAISE(ABORT, 'refused by test'); END)");
    QStringList reported;
    // The reporter is shared by all grids and its lambda refers to this test's local list, so it
    // is cleared at the end of the test.
    BoundGrid::setWriteFailureReporter([&](const QString& what, const QString& reason) { reported << what + ":" + reason; });
    showGrid();
    grid->setWriteSubject("商品情報");
    int after = 0;
    grid->afterColUpdate = [&](int, int) { ++after; };
    grid->setCurrentCell(0, 2);
    type("NG");
    enter();
    // One failure gives one report, made of the subject set with setWriteSubject, a colon and the
    // database's reason, which carries the trigger's message.
    QCOMPARE(reported.size(), 1);
    QVERIFY(reported[0].startsWith("商品情報:"));
    QVERIFY(reported[0].contains("refused by test"));
    // A failed write counts as not accepted: afterColUpdate is not called and the stored name is
    // unchanged.
    QCOMPARE(after, 0);  // nothing accepted
    QCOMPARE(stored(grid->rowId(0), "名称").toString(), QString("商品1"));
    BoundGrid::setWriteFailureReporter({});
}

void TestBoundGrid::limitsHoldOnEveryRoute_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");  // empty: the cell keeps what it held
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("told");      // the name the range message gives; empty: none

    // Beyond the bound, or too large to hold: refused with the range message,
    // the cell keeping what it held (never 0 in its place).
    const QString huge = "999999999999999999999999";
    QTest::newRow("keys, in bound") << "keys" << "単価" << "1234" << "1234" << 0 << "";
    // The bound is inclusive: 999999999.99 is stored, while 1000000000 is above it and refused.
    // The same bound holds below zero.
    QTest::newRow("keys, the bound") << "keys" << "単価" << "999999999.99" << "999999999.99" << 0 << "";
    QTest::newRow("keys, above") << "keys" << "単価" << "1000000000" << "" << 1 << "単価";
    QTest::newRow("keys, below") << "keys" << "単価" << "-1000000000" << "" << 1 << "単価";
    // Values beyond the column bound and values too large for a Currency at all both give one beep
    // and the range message naming the field. Text that is not a number, or that has more decimals
    // than a Currency holds, gives only the beep.
    QTest::newRow("keys, too large to hold") << "keys" << "単価" << huge << "" << 1 << "単価";
    QTest::newRow("keys, too small to hold") << "keys" << "単価" << "-" + huge << "" << 1 << "単価";
    QTest::newRow("keys, no number") << "keys" << "単価" << "abc" << "" << 1 << "";
    QTest::newRow("keys, five decimals") << "keys" << "単価" << "1.23456" << "" << 1 << "";
    // The full-width digits arrive through the input method in one commit and are refused like
    // typed ones.
    QTest::newRow("input method, too large") << "input method" << "単価" << "９９９９９９９９９９９９９９９９９９９９" << ""
                                             << 1 << "単価";
    QTest::newRow("input method, no number") << "input method" << "単価" << "ａｂｃ" << "" << 1 << "";
    // Tab and a click on another cell commit the edit as Enter does, so the same limits hold when
    // leaving the cell.
    QTest::newRow("tab, too large") << "tab" << "単価" << huge << "" << 1 << "単価";
    QTest::newRow("click away, too large") << "click away" << "単価" << huge << "" << 1 << "単価";
    QTest::newRow("click away, no number") << "click away" << "単価" << "abc" << "" << 1 << "";
    // The 45-character item is picked from the list. The unit column's 40-character limit cuts it
    // to 40, with one beep and no range message.
    QTest::newRow("pick, too long") << "pick" << "単位" << QString(45, QChar(u'箱')) << QString(40, QChar(u'箱')) << 1
                                    << "";
}

void TestBoundGrid::limitsHoldOnEveryRoute()
{
    QFETCH(QString, route);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    QFETCH(QString, told);

    fill(2);
    {
        Db w = fx->work();
        // The row's text becomes an item of the unit list; only the pick route opens that list.
        w.exec(R"(INSERT INTO "w商品マスタ単位" ("sname") VALUES (?))", {text});
    }
    QList<GridColumn> cols = productColumns();
    // The unit column gets a 40-character limit and a drop-down over the unit table, and the price
    // column gets a bound of 999999999.99.
    cols[3].maxChars = 40;
    cols[3].dropDown = GridDropDown{G.gWorkFile, DbKind::Work, "w商品マスタ単位", {}, "sname"};
    cols[4].limit = Currency::parse(u"999999999.99");
    grid = std::make_unique<BoundGrid>();
    grid->bind(G.gWorkFile, DbKind::Work, "w商品マスタ");
    grid->setColumns(cols);
    grid->refresh();
    grid->resize(700, 300);
    grid->show();
    QVERIFY(QTest::qWaitForWindowActive(grid.get()));
    grid->setFocus();
    int beeped = 0;
    // The hooks count the beeps and collect the field names given in range messages.
    setInputBeepHook([&] { ++beeped; });
    QStringList refused;
    setRangeRefusalHook([&](const QString& name) { refused << name; });
    // This is the value before the edit, used for the cases expected to leave the cell untouched.
    const QVariant before = stored(grid->rowId(0), field);

    grid->setCurrentCell(0, grid->columnIndex(field));
    if (route == "keys" || route == "tab" || route == "click away") {
        type(text);
        // The three routes end the edit in different ways: Enter, Tab to the next cell, or a click
        // on row 1, column 2.
        if (route == "keys") enter();
        else if (route == "tab") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 2)).center());
    } else if (route == "input method") {
        typeJapanese(grid.get(), text);
        enter();
    } else if (route == "pick") {
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto* box = qobject_cast<ComboBox*>(QApplication::focusWidget());
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Down);  // the list's first item
        enter();
    }
    QCoreApplication::processEvents();  // the range message comes once the key is over
    // The hooks are removed only after the events are processed, so the deferred message is still
    // counted.
    setInputBeepHook({});
    setRangeRefusalHook({});
    QCOMPARE(refused, told.isEmpty() ? QStringList() : QStringList{told});
    if (!told.isEmpty()) {
        // The cursor is back on the refused cell.
        QCOMPARE(grid->row(), 0);
        QCOMPARE(grid->col(), grid->columnIndex(field));
    }

    // A price is compared as a Currency read back with fromDb, and the expected text is parsed the
    // same way, so "1234" matches a raw value of 12340000.
    const QVariant now = stored(grid->rowId(0), field);
    if (expected.isEmpty()) QCOMPARE(now, before);
    else if (field == "単価") QCOMPARE(Currency::fromDb(now), Currency::parse(expected));
    else QCOMPARE(now.toString(), expected);
    QCOMPARE(beeped, beeps);
}

void TestBoundGrid::failedReadIsToldAndNothingWritten()
{
    // Each row is one product, so the last row, index 599, holds 商品600.
    fill(600);  // three pages
    showGrid();
    grid->setWriteSubject("商品情報");
    QStringList told, writeFailures;
    BoundGrid::setReadFailureReporter([&](const QString& what, const DbError& e) { told << what + ":" + e.explained(); });
    BoundGrid::setWriteFailureReporter([&](const QString& what, const QString&) { writeFailures << what; });
    int accepted = 0;
    grid->afterColUpdate = [&](int, int) { ++accepted; };
    {
        Db other = fx->work();
        other.exec("BEGIN EXCLUSIVE");  // another connection holds the work file
        // A page not read yet cannot be read: shown empty, the operator told
        // once after the paint.
        QVERIFY(grid->value(599, "名称").isNull());
        QVERIFY(grid->value(598, "名称").isNull());
        // The report comes after the paint, so QTRY_COMPARE waits for it. Both unread rows
        // together give a single report.
        QTRY_COMPARE(told.size(), 1);
        QVERIFY(told[0].startsWith("商品情報:"));
        QVERIFY(told[0].contains("他のプログラムが使用中"));
        // No edit is taken, even of rows read before.
        grid->setCurrentCell(0, 2);
        // Row 0 was read before the lock, yet its edit is still refused. It is neither accepted
        // nor reported as a failed write.
        type("X");
        enter();
        QCOMPARE(accepted, 0);
        QVERIFY(writeFailures.isEmpty());
        // Reading the rows again fails as well: no rows, told at once.
        QVERIFY(!grid->refresh());
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(told.size(), 2);
        other.exec("ROLLBACK");
    }
    // Once the lock is released, a refresh reads all 600 rows again. Row 0 kept its name through
    // the refused edit, and a new edit is now written.
    QVERIFY(grid->refresh());
    QCOMPARE(grid->rowCount(), 600);
    QCOMPARE(grid->value(599, "名称").toString(), QString("商品600"));
    QCOMPARE(stored(grid->rowId(0), "名称").toString(), QString("商品1"));
    grid->setCurrentCell(0, 2);
    type("Y");
    enter();
    QCOMPARE(stored(grid->rowId(0), "名称").toString(), QString("Y"));
    BoundGrid::setReadFailureReporter({});
    BoundGrid::setWriteFailureReporter({});
}

// A page in the middle of the table is damaged (the first rows read
// well): reading the rows fails as a whole, told once with the damaged file
// named; the grid shows none of them rather than the rows before the damage.
void TestBoundGrid::rowsCutShortByDamageAreTold()
{
    fill(3000);
    QVERIFY(spoilMiddleLeaf(G.gWorkFile, DbKind::Work, "w商品マスタ"));
    QStringList told;
    BoundGrid::setReadFailureReporter([&](const QString&, const DbError& e) { told << e.explained(); });
    grid = std::make_unique<BoundGrid>();
    grid->bind(G.gWorkFile, DbKind::Work, "w商品マスタ");
    grid->setColumns(productColumns());
    QVERIFY(!grid->refresh());
    BoundGrid::setReadFailureReporter({});
    QCOMPARE(grid->rowCount(), 0);
    // readFailed stays set after the failed refresh, which also left the grid with no rows.
    QVERIFY(grid->readFailed());
    QCOMPARE(told.size(), 1);
    // The message must begin with the fixed text that names the work file, with its path in native
    // separators. QVERIFY2 prints the message if the check fails.
    QVERIFY2(told[0].startsWith("ワークファイル「" + QDir::toNativeSeparators(G.gWorkFile) + "」が壊れています。"), qPrintable(told[0]));
}

// The source's fields cannot be read when the grid first shows its rows
// (another connection holds the file): the cell is shown empty and the
// operator told, with no exception out of the paint; once the file is free,
// every field of the source reads again.
void TestBoundGrid::fieldsUnreadAtTheFirstPaintAreTold()
{
    fill(3);
    QStringList told;
    BoundGrid::setReadFailureReporter([&](const QString&, const DbError& e) { told << e.explained(); });
    grid = std::make_unique<BoundGrid>();
    grid->bind(G.gWorkFile, DbKind::Work, "w商品マスタ");
    // A bare column holding only the name field, so the grid shows one column while its source
    // still has every field.
    GridColumn name;
    name.field = name.caption = "名称";
    grid->setColumns({name});
    // The first refresh succeeds before the file is locked; the failure comes only when a cell is
    // first asked for its text.
    QVERIFY(grid->refresh());
    {
        Db other = fx->work();
        other.exec("BEGIN EXCLUSIVE");
        // data() is asked directly for the display text and must return empty rather than throw.
        const QVariant shown = grid->model()->data(grid->model()->index(0, 0), Qt::DisplayRole);
        QVERIFY2(shown.toString().isEmpty(), qPrintable(shown.toString()));
        QTRY_COMPARE(told.size(), 1);
        QVERIFY2(told[0].contains("他のプログラムが使用中"), qPrintable(told[0]));
        other.exec("ROLLBACK");
    }
    QVERIFY(grid->refresh());
    QCOMPARE(grid->value(2, "名称").toString(), QString("商品3"));
    // The price is not among the grid's columns, yet value() reads it. Row index 2 is product 3,
    // with price 3 × 100.
    QCOMPARE(Currency::fromDb(grid->value(2, "単価")), Currency::fromInt(300));
    BoundGrid::setReadFailureReporter({});
}

QTEST_MAIN(TestBoundGrid)
#include "tst_bound_grid.moc"
