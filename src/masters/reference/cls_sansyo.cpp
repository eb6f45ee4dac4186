// PrjSansyo: the customer, memo and product pickers the screens call. Each
// class takes the paths of the data file and the work file, shows its
// picker modally and hands back the pick; a picker closed without one hands
// back nothing.
#include "component_dialog.h"
#include "component_server.h"
#include "currency.h"
#include "db.h"
#include "sansyo.h"
#include "sansyo_dialog.h"
#include "sansyo_search.h"

namespace {

// Makes a column the operator cannot edit. `width` is in twips, and `right` aligns the value right
// and centres it vertically, as the code and price columns use.
GridColumn column(const QString& field, const QString& caption, int width, bool right = false)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.widthTwips = width;
    c.readOnly = true;
    if (right) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// What the three pickers share: the paths of the data file and the work
// file, and the showing of their dialog.
template <class I>
class Picker : public ComponentObjectImpl<I> {
public:
    // The paths are stored as the screen gives them and turned into text only when show() runs, so
    // they can be set in any order before SansyoShow.
    QVariant pcSansyoData() const override { return data_; }
    void setPcSansyoData(const QVariant& v) override { data_ = v; }
    QVariant pcSansyoWork() const override { return work_; }
    void setPcSansyoWork(const QVariant& v) override { work_ = v; }

protected:
    // Shows the picker modally over `workTable` of the work file, which
    // `fill` fills from the data file for a typed text; the values of the
    // row picked, nothing when none was.
    std::optional<QVariantMap> show(const QString& caption, const QString& subject, const QString& workTable,
                                    const QList<GridColumn>& columns,
                                    void (*fill)(const QString& dataPath, const QString& workPath, const QString& text))
    {
        requireDialogScreen(QStringLiteral("参照画面"));
        const QString data = data_.toString(), work = work_.toString();
        // The search callback holds copies of both paths and of `fill`, so every search fills the
        // work table from the same pair of files, the first one from load() included.
        SansyoDialog dlg(caption, subject, work, workTable, columns, [data, work, fill](const QString& t) { fill(data, work, t); });
        // load() binds the list and runs the empty search before exec() shows the dialog, so the
        // picker opens listing every row.
        dlg.load();
        dlg.exec();
        return dlg.pick();
    }

private:
    QVariant data_, work_;
};

class ClsKokyakuSansyo final : public Picker<_ClsKokyakuSansyo> {
public:
    int SansyoShow() override
    {
        return guarded([&] {
            // Cleared before showing, so a picker closed without a pick hands back empty text
            // rather than an earlier pick's code.
            code_ = QLatin1String("");
            const auto pick = show(QStringLiteral("顧客参照"), QStringLiteral("顧客マスタ"), QStringLiteral("w参照顧客"),
                                   {column(QStringLiteral("code"), QStringLiteral("コード"), 900, true),
                                    column(QStringLiteral("名称"), QStringLiteral("名称"), 2700),
                                    column(QStringLiteral("ふりがな"), QStringLiteral("ふりがな"), 1800),
                                    column(QStringLiteral("住所1"), QStringLiteral("住所"), 2400)},
                                   Read参照顧客);
            if (pick) {
                // A picked row stored without a code leaves the result empty. A code of 42 is
                // handed back as the text "42".
                const QVariant code = pick->value(QStringLiteral("code"));
                if (!code.isNull()) code_ = QString::number(code.toLongLong());
            }
        });
    }
    // Holds the code of the last SansyoShow, or empty text when nothing has been picked.
    QString SansyoRetVal() override { return code_; }

private:
    QString code_ = QLatin1String("");
};

class ClsMemoSansyo final : public Picker<_ClsMemoSansyo> {
public:
    QVariant pcSansyoEtc() const override { return etc_; }
    void setPcSansyoEtc(const QVariant& v) override { etc_ = v; }

    int SansyoShow() override
    {
        return guarded([&] {
            memo_ = QLatin1String("");
            const auto pick = show(QStringLiteral("メモ参照"), QStringLiteral("メモ"), QStringLiteral("w参照メモ"),
                                   {column(QStringLiteral("sname"), QStringLiteral("メモ"), 7600)}, Read参照メモ);
            // The memo list has only the "sname" column, so the pick holds no other field.
            if (pick) memo_ = textOf(pick->value(QStringLiteral("sname")));
        });
    }
    // The same text every time; changes nothing.
    QVariant SansyoRetVal() override { return memo_; }

private:
    QVariant etc_;
    QString memo_ = QLatin1String("");
};

class ClsSyohinSansyo final : public Picker<_ClsSyohinSansyo> {
public:
    // A screen can set these properties, but each SansyoShow clears them first and then fills them
    // only from a picked row.
    QVariant pc商品コード() const override { return code_; }
    void setPc商品コード(const QVariant& v) override { code_ = v; }
    QString pc商品名() const override { return name_; }
    void setPc商品名(const QString& v) override { name_ = v; }
    QString pc単位() const override { return unit_; }
    void setPc単位(const QString& v) override { unit_ = v; }
    QVariant pcSansyoEtc() const override { return etc_; }
    void setPcSansyoEtc(const QVariant& v) override { etc_ = v; }
    Currency pc単価() const override { return price_; }
    void setPc単価(const Currency& v) override { price_ = v; }
    QVariant pc非課税() const override { return exempt_; }
    void setPc非課税(const QVariant& v) override { exempt_ = v; }

    int SansyoShow() override
    {
        return guarded([&] {
            clearPick();
            GridColumn price = column(QStringLiteral("単価"), QStringLiteral("単価"), 1400, true);
            // Prices are shown as currency with the format #,##0.##; 1234.5, for example, shows as
            // 1,234.5.
            price.currency = true;
            price.numberFormat = QStringLiteral("#,##0.##");
            GridColumn exempt = column(QStringLiteral("非課税"), QStringLiteral("非課税"), 700);
            exempt.tick = true;
            const auto p = show(QStringLiteral("商品参照"), QStringLiteral("商品マスタ"), QStringLiteral("w参照商品"),
                                {column(QStringLiteral("code"), QStringLiteral("コード"), 900, true),
                                 column(QStringLiteral("名称"), QStringLiteral("商品名"), 3600),
                                 column(QStringLiteral("単位"), QStringLiteral("単位"), 900), price, exempt},
                                Read参照商品);
            if (p) {
                const QVariant code = p->value(QStringLiteral("code"));
                // A row without a code returns here with everything still cleared, so its name,
                // unit and price are not handed back either.
                if (code.isNull()) return;
                code_ = code.toLongLong();
                name_ = textOf(p->value(QStringLiteral("名称")));
                unit_ = textOf(p->value(QStringLiteral("単位")));
                // A stored price that Currency::fromDb cannot read becomes an empty Currency.
                price_ = Currency::fromDb(p->value(QStringLiteral("単価"))).value_or(Currency());
                exempt_ = dbOn(p->value(QStringLiteral("非課税")));
            }
        });
    }
    // After a pick this is the code as a number; otherwise it is the empty text set by clearPick.
    QVariant SansyoRetVal() override { return code_; }

private:
    void clearPick()
    {
        // The code is reset to empty text, not to a null value, so an empty pick looks the same as
        // no show at all.
        code_ = QString(QLatin1String(""));
        name_ = QLatin1String("");
        unit_ = QLatin1String("");
        price_ = Currency();
        // No pick leaves the tax-exempt flag null rather than false.
        exempt_ = QVariant();
    }

    QVariant code_ = QString(QLatin1String(""));
    QString name_ = QLatin1String("");
    QString unit_ = QLatin1String("");
    QVariant etc_;
    Currency price_;
    QVariant exempt_;
};

// There is one class object per picker, and kClasses and kInfo list them in the same order.
ComponentClassImpl<ClsKokyakuSansyo> kokyakuClass(kClsid_ClsKokyakuSansyo);
ComponentClassImpl<ClsMemoSansyo> memoClass(kClsid_ClsMemoSansyo);
ComponentClassImpl<ClsSyohinSansyo> syohinClass(kClsid_ClsSyohinSansyo);
ComponentClass* const kClasses[] = {&kokyakuClass, &memoClass, &syohinClass};
const ComponentClassInfo kInfo[] = {
    {kClsid_ClsKokyakuSansyo, kProgId_ClsKokyakuSansyo, "ClsKokyakuSansyo", _ClsKokyakuSansyo::kIid, "_ClsKokyakuSansyo",
     kLibid_PrjSansyo, "PrjSansyo", "1.0", "1.00"},
    {kClsid_ClsMemoSansyo, kProgId_ClsMemoSansyo, "ClsMemoSansyo", _ClsMemoSansyo::kIid, "_ClsMemoSansyo", kLibid_PrjSansyo,
     "PrjSansyo", "1.0", "1.00"},
    {kClsid_ClsSyohinSansyo, kProgId_ClsSyohinSansyo, "ClsSyohinSansyo", _ClsSyohinSansyo::kIid, "_ClsSyohinSansyo",
     kLibid_PrjSansyo, "PrjSansyo", "1.0", "1.00"},
};
// Must equal the number of entries in both kClasses and kInfo.
constexpr int kCount = 3;

}  // namespace

OZK_COMPONENT_ENTRY_POINTS(kClasses, kInfo, kCount)
