// The company screen's order block: the order grid over w専用伝票発注明細,
// the price of each typed quantity by its tier, the total, the notes under
// the grid, the product view and the order sheet.
#include "jisya_info.h"

#include "bound_grid.h"
#include "company.h"
#include "db.h"
#include "inputs.h"
#include "messages.h"
#include "order_sheet.h"
#include "paper_view.h"
#include "shared_state.h"
#include "slip_paper.h"
#include "slip_paper_texts.h"
#include "write_guard.h"

#include <QPlainTextEdit>

namespace {

// The grid's columns.
constexpr int kModelCol = 0;
constexpr int kQuantityCol = 3;
const QString kOrderSubject = QStringLiteral("専用伝票発注書");
// The largest quantity of one product.
constexpr std::int64_t kQuantityMax = 99999;

}  // namespace

void CompanyScreen::setOrderColumns()
{
    auto column = [](const QString& field, const QString& caption, int width, bool money) {
        GridColumn c = GridColumn::of(field, caption, width);
        c.readOnly = true;
        if (money) {
            c.currency = true;
            c.numberFormat = QStringLiteral("#,###");
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        return c;
    };
    GridColumn picture;  // the column "アイコン" shows nothing of its own
    picture.caption = QStringLiteral("アイコン");
    picture.widthTwips = 780;
    picture.readOnly = true;
    GridColumn quantity = column(QStringLiteral("数量"), QStringLiteral("数  量"), 960, true);
    quantity.readOnly = false;
    quantity.japaneseInput = false;
    quantity.maxChars = 6;
    Grid明細->setColumns({column(QStringLiteral("型番"), QStringLiteral("品  番"), 1020, false), picture,
                          column(QStringLiteral("品名"), QStringLiteral("品        名"), 3300, false), quantity,
                          column(QStringLiteral("単位"), QStringLiteral("単位"), 600, false),
                          column(QStringLiteral("単価"), QStringLiteral("単  価"), 1080, true),
                          column(QStringLiteral("金額"), QStringLiteral("金  額"), 1200, true)});
}

void CompanyScreen::Read価格表()
{
    if (Grid明細->columns().isEmpty()) {
        setOrderColumns();
        Grid明細->setAllowAddNew(false);
        // A quantity of 0 is no quantity; a negative one or one beyond the
        // largest is refused.
        Grid明細->beforeColUpdate = [](int, int col, QVariant& v) {
            if (col != kQuantityCol || v.isNull()) return true;
            const auto q = Currency::fromDb(v);
            if (!q || *q < Currency() || *q > Currency::fromInt(kQuantityMax)) {
                inputBeep();
                return false;
            }
            if (q->isZero()) v = dbNullInt();
            return true;
        };
        Grid明細->beforeUpdate = [this](int row, QVariantMap& values) {
            const QString quantityField = QStringLiteral("数量");
            if (!values.contains(quantityField)) return;
            const auto amount = [&]() -> std::optional<Currency> {
                std::optional<Currency> a;
                // A price that cannot be read leaves the line without an amount.
                RunRead(QStringLiteral("伝票価格表"), [&] {
                    Db data = Db::open(G.gDataFile, DbKind::Data);
                    a = OrderLineAmount(data, Grid明細->value(row, QStringLiteral("型番")).toString(),
                                        Currency::fromDb(values.value(quantityField)), Grid明細->currencyValue(row, QStringLiteral("単価")));
                });
                return a;
            }();
            values.insert(QStringLiteral("金額"), toDb(amount));
        };
        Grid明細->afterColUpdate = [this](int, int) { Calc明細(); };
        // A double click on the quantity opens its editor; elsewhere it shows the product.
        connect(Grid明細, &BoundGrid::cellDoubleClicked, this, [this](int row, int col) {
            if (col != kQuantityCol) showPaperView(row);
        });
    }
    Grid明細->bind(G.gWorkFile, DbKind::Work, QString::fromUtf16(kOrderTable));
    RunRead(QStringLiteral("伝票価格表"), [&] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        ::Read価格表(work, G.gDataFile);
    });
    Grid明細->refresh();
    Calc明細();
}

void CompanyScreen::Calc明細()
{
    txt合計->setValue(std::nullopt);
    Currency total;
    if (!RunRead(kOrderSubject, [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            total = ::Calc明細(work);
        }))
        return;
    txt合計->setValue(total);
}

void CompanyScreen::showNotes()
{
    QString error;
    const SlipPaperTexts texts = loadSlipPaperTexts(G.gAppDir, &error);
    if (!error.isEmpty())
        ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
                QStringLiteral("専用伝票の説明を読み込めませんでした。プログラムに組み込まれた説明を使います。\r\n") + error);
    QStringList lines = {QStringLiteral("上の明細部の「品名」をダブルクリックすると伝票の写真が見れます。")};
    lines << texts.notes;
    LDen->setPlainText(lines.join(QLatin1Char('\n')));
}

PaperView* CompanyScreen::paperView() const { return paperView_.data(); }

void CompanyScreen::showPaperView(int row)
{
    if (row < 0 || row >= Grid明細->rowCount()) return;
    const QVariant model = Grid明細->value(row, Grid明細->columns().at(kModelCol).field);
    G.gPaper型番 = model.isNull() ? QString() : model.toString();
    if (paperView_) {
        // An open view only comes to the front, with what it shows.
        paperView_->raise();
        paperView_->activateWindow();
        return;
    }
    paperView_ = new PaperView(this);
    paperView_->show();
}

void CompanyScreen::printOrderSheet()
{
    Grid明細->commitPendingEdit();
    if (!Check自社情報Loaded(G, kOrderSubject)) return;
    Print伝票発注用紙(G, bookOf(G), {G.gEdition, G.gAppDir, txt合計->formattedText()}, this);
}
