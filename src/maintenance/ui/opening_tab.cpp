// The tab "売掛期首登録": the opening balances in the grid over w売上期首,
// 登録 (F5), 行削除 (F6), the customer picker (F3), and the recalculation of
// every running balance with its progress panel.
#include "hosyu.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "code_helpers.h"
#include "customer_table.h"
#include "db.h"
#include "inputs.h"
#include "lookups.h"
#include "ledger.h"
#include "maintenance_work.h"
#include "messages.h"
#include "money_limits.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <map>
#include <set>

namespace {

constexpr int kTick = 0;
constexpr int kCode = 1;
constexpr int kName = 2;
constexpr int kAmount = 3;

const QString f顧客コード = QStringLiteral("顧客コード");
const QString f顧客名 = QStringLiteral("顧客名");
const QString f残高 = QStringLiteral("残高");

const QString kOpeningSubject = QStringLiteral("売掛期首");

bool isEnter(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// An amount in whole yen, rounded half away from zero: the grid shows whole
// yen, and what is stored is what is shown.
Currency wholeYen(const Currency& v)
{
    std::int64_t q = v.raw() / Currency::kScale;
    const std::int64_t r = v.raw() % Currency::kScale;
    if ((r < 0 ? -r : r) * 2 >= Currency::kScale) q += v.raw() < 0 ? -1 : 1;
    return Currency::fromInt(q);
}

std::vector<OpeningRow> plainRows(const std::vector<OpeningGridRow>& rows)
{
    std::vector<OpeningRow> out;
    for (const OpeningGridRow& r : rows) out.push_back(r.row);
    return out;
}

}  // namespace

void Hosyu::connectOpeningGrid()
{
    Grid明細->beforeColUpdate = [this](int row, int col, QVariant& v) { return openingCellBeforeUpdate(row, col, v); };
    Grid明細->afterColUpdate = [this](int row, int col) { openingCellChanged(row, col); };
    Grid明細->afterUpdate = [this](int) { Calc売上期首(); };
    Grid明細->keyDown = [this](QKeyEvent* e) { return openingGridKey(e); };
    // Ticks are set by a double-click (or the space bar), never by typing.
    Grid明細->keyPress = [this](const QString&) { return Grid明細->col() == kTick; };
    connect(Grid明細, &BoundGrid::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < Grid明細->rowCount()) Grid明細->toggleTick(row, kTick);
    });
    connect(Grid明細, &BoundGrid::rowColChange, this, [this](int, int) { OnOffIme(Grid明細, Grid明細->col() == kName); });
}

void Hosyu::Clear売上期首()
{
    loaded_ = {};
    RunWrite(QStringLiteral("売掛期首の明細"), [&] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        FillOpeningWork(work, {});
    });
    Grid明細->refresh();
    txt日付->setDate(QDate::currentDate());
    RunRead(QStringLiteral("顧客マスタ"), [&] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        FillOpeningNames(work, G.gDataFile);
    });
    txt合計->setValue(std::nullopt);
}

bool Hosyu::Read売上期首()
{
    OpeningSet set;
    openingUnread_ = !RunRead(QStringLiteral("売掛期首"), [&] {
        Db data = Db::open(G.gDataFile, DbKind::Data);
        set = ::Read売上期首(data);
    });
    if (openingUnread_) return false;
    if (!RunWrite(QStringLiteral("売掛期首の明細"), [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            FillOpeningWork(work, set.rows);
        })) {
        openingUnread_ = true;
        return false;
    }
    loaded_ = set;
    if (set.date.isValid()) txt日付->setDate(set.date);
    Grid明細->refresh();
    Calc売上期首();
    if (!set.rows.empty()) Grid明細->setCurrentCell(0, kAmount);
    return true;
}

void Hosyu::Calc売上期首()
{
    std::optional<Currency> sum;
    RunRead(QStringLiteral("売掛期首の明細"), [&] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        sum = SumOpeningWork(work);
    });
    txt合計->setValue(sum);
}

void Hosyu::Entry売上期首()
{
    Grid明細->commitPendingEdit();
    if (openingUnread_) {
        ShowMsg読込失敗保存不可(kOpeningSubject);
        return;
    }
    std::vector<OpeningGridRow> grid;
    if (!RunRead(QStringLiteral("売掛期首の明細"), [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            grid = ReadOpeningWork(work);
        }))
        return;
    const std::vector<OpeningRow> rows = plainRows(grid);
    const QDate date = txt日付->date().value_or(QDate());
    const OpeningCheck check = Chk売上期首(date, rows);
    switch (check.refusal) {
    case OpeningRefusal::None: break;
    case OpeningRefusal::NoDate:
        ShowMsg(QStringLiteral("入力"), QStringLiteral("必須入力なし"), QStringLiteral("日付が"));
        txt日付->setFocus();
        return;
    case OpeningRefusal::DateOutOfRange:
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("日付"));
        txt日付->setFocus();
        return;
    case OpeningRefusal::DuplicateName:
    case OpeningRefusal::DuplicateCode:
        Grid明細->setCurrentCell(check.row, kName);
        ShowMsg(QStringLiteral("入力"), QStringLiteral("重複"), QStringLiteral("[") + check.subject + QStringLiteral("] "));
        Grid明細->setFocus();
        return;
    case OpeningRefusal::AmountOutOfRange:
        Grid明細->setCurrentCell(check.row, kAmount);
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("残高"));
        Grid明細->setFocus();
        return;
    }
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), kOpeningSubject)) return;
    bool saved = false;
    {
        BusyScope busy(*EntryMsg, QStringLiteral("登録中です･･･"));
        saved = RunWrite(kOpeningSubject, [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            ::Entry売上期首(data, G, date, rows, loaded_);
        });
    }
    if (!saved) return;  // the grid keeps what the operator entered
    ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), kOpeningSubject);
    // The tab shows what is stored now, and the next save starts from it.
    {
        ReadStep reading;
        Clear売上期首();
        Read売上期首();
    }
    txt日付->setFocus();
}

void Hosyu::LineDelete()
{
    Grid明細->commitPendingEdit();
    std::vector<OpeningGridRow> grid;
    if (!RunRead(QStringLiteral("売掛期首の明細"), [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            grid = ReadOpeningWork(work);
        }))
        return;
    std::vector<CustomerCode> codes;
    bool any = false;
    for (const OpeningGridRow& r : grid) {
        if (!r.ticked) continue;
        any = true;
        if (r.row.code && *r.row.code != 0 && std::find(codes.begin(), codes.end(), *r.row.code) == codes.end())
            codes.push_back(*r.row.code);
    }
    if (!any) return;
    {
        BusyScope busy(*EntryMsg, QStringLiteral("削除中です･･･"));
        if (!codes.empty() && !RunWrite(kOpeningSubject, [&] {
                Db data = Db::open(G.gDataFile, DbKind::Data);
                DeleteOpenings(data, codes);
            }))
            return;
        // The removed customers' stored openings are gone: a save no longer replaces them.
        std::erase_if(loaded_.rows, [&](const OpeningRow& r) {
            return r.code && std::find(codes.begin(), codes.end(), *r.code) != codes.end();
        });
        RunWrite(QStringLiteral("売掛期首の明細"), [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            RemoveTickedOpeningRows(work);
        });
    }
    Grid明細->refresh();
    Calc売上期首();
    Grid明細->setCol(kName);
    Grid明細->setFocus();
}

void Hosyu::pickCustomer()
{
    Grid明細->commitPendingEdit();
    const std::optional<CustomerCode> pick = PickCustomer();
    // The opening balances take codes up to 最大コード: a longer one is told and not taken.
    const std::optional<CustomerCode> code = pick ? DocumentCustomerCode(*pick) : std::nullopt;
    if (code) {
        int row = Grid明細->row();
        if (row < 0 || row >= Grid明細->rowCount()) {
            // The row after the last one: a new row takes the customer.
            qint64 id = -1;
            if (!RunWrite(QStringLiteral("売掛期首の明細"), [&] {
                    Db work = Db::open(G.gWorkFile, DbKind::Work);
                    id = AddNewRec売上期首(work);
                }))
                return;
            Grid明細->refresh();
            row = Grid明細->rowOf(id);
        }
        Grid明細->setValue(row, f顧客名, G.g顧客名称);
        Grid明細->setValue(row, f顧客コード, *code);
        Grid明細->setCurrentCell(row, kAmount);
    } else {
        Grid明細->setCol(kName);
    }
    Grid明細->setFocus();
}

// Before a cell is taken: an amount is kept in whole yen; one beyond
// ±999,999,999 is refused with a message (the cell keeps what it held, the
// cursor goes back to it); 0 is emptied while the company does not show
// zeros.
bool Hosyu::openingCellBeforeUpdate(int row, int col, QVariant& v)
{
    if (col != kAmount) return true;
    const auto value = Currency::fromDb(v);
    if (!value) return true;
    const Currency kept = wholeYen(*value);
    if (!MoneyLimits::within(kept, MoneyLimits::kOpeningBalance)) {
        Grid明細->refuseOutOfRange(row, kAmount);
        return false;
    }
    v = kept.isZero() && !G.g自社単価数量ゼロ表示 ? dbNullInt() : kept.toDb();
    return true;
}

// After a cell was taken: a name brings its customer's code; a name that
// no customer bears loses the code it had, so that saving registers it; a
// name that only a customer of a code past 最大コード bears loses it too,
// after the message of DocumentCustomerCode.
void Hosyu::openingCellChanged(int row, int col)
{
    if (col != kName) return;
    const QString name = Grid明細->value(row, f顧客名).toString();
    if (name.isEmpty()) return;
    std::optional<CustomerCode> preferred;
    if (const QVariant c = Grid明細->value(row, f顧客コード); !c.isNull() && c.toLongLong() != 0)
        preferred = c.toLongLong();
    std::optional<CustomerCode> code, longCode;
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            code = FindCustomerByName(data, name, preferred);
            if (!code) longCode = FindLongCodeCustomerByName(data, name);
        }))
        return;
    // A name that only a customer of a longer code has is told as a pick of
    // it is (saving refuses it).
    if (longCode) DocumentCustomerCode(*longCode);
    Grid明細->setValue(row, f顧客コード, code ? QVariant(*code) : dbNullInt());
}

// Enter after an amount goes to the next row's name; past the last row the
// row after it takes a new customer.
bool Hosyu::openingGridKey(QKeyEvent* e)
{
    if (!isEnter(e) || Grid明細->col() != kAmount) return false;
    const int row = Grid明細->row();
    if (row < 0 || row >= Grid明細->rowCount()) return false;
    Grid明細->commitPendingEdit();
    if (Grid明細->refusalPending()) return true;  // the cursor goes back to the refused cell
    if (!Grid明細->currencyValue(row, f残高)) return false;
    Grid明細->setCurrentCell(std::min(row + 1, Grid明細->rowCount()), kName);
    return true;
}

// 残高再計算: every customer's running balances walked again from its first
// row. The panel shows how far it is; the screen, and every other screen of
// the program, take no input until it ends.
void Hosyu::recalculate()
{
    if (recalculating_) return;
    if (!ShowMsg(QStringLiteral("その他"), QStringLiteral("確認"), QStringLiteral("残高再計算をします"))) return;
    std::map<CustomerCode, QString> names;
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            for (const CustomerChoice& c : ReadCustomerChoices(data)) names.emplace(c.code, c.name);
        }))
        return;

    struct Running {
        Hosyu* s;
        QList<QPointer<Screen>> others;
        explicit Running(Hosyu* self) : s(self)
        {
            s->recalculating_ = true;
            for (Screen* o : ScreenRegistry::loaded())
                if (o != s && o->isEnabled()) {
                    o->setEnabled(false);
                    others << o;
                }
        }
        ~Running()
        {
            for (const QPointer<Screen>& o : others)
                if (o) o->setEnabled(true);
            s->recalculating_ = false;
        }
    } running(this);

    bool done = false;
    {
        Msg残高再計算->clear();
        lbl残高計算->clear();
        bar残高再計算->setRange(0, 0);
        bar残高再計算->setValue(0);
        BusyScope busy(*Cn残高再計算, QStringLiteral("残高再計算"));
        QRect r(QPoint(0, 0), QSize(tw(5400), tw(1800)));
        r.moveCenter(rect().center());
        Cn残高再計算->setGeometry(r);
        Cn残高再計算->repaint();
        QElapsedTimer shown;
        shown.start();
        done = RunWrite(QStringLiteral("残高再計算"), [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            Recalc残高(data, [&](int walked, int total, CustomerCode code) {
                if (walked != 1 && walked != total && shown.elapsed() < 50) return;
                const auto it = names.find(code);
                const QString name = it != names.end() ? it->second : QString::number(code);
                bar残高再計算->setRange(0, total);
                bar残高再計算->setValue(walked);
                Msg残高再計算->setText(name + QStringLiteral(" の残高を計算しています"));
                lbl残高計算->setText(QStringLiteral("%1 / %2").arg(walked).arg(total));
                // The panel paints and the window system is served; input
                // to the screen is dropped while the panel is up.
                QCoreApplication::processEvents();
                shown.restart();
            });
        });
    }
    if (done) ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), QStringLiteral("残高の再計算を終わりました"));
}
