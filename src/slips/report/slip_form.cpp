#include "slip_form.h"

#include "code_helpers.h"
#include "dates.h"
#include "numfmt.h"
#include "slip_print.h"

#include <algorithm>

namespace {

const QString kFixedMincho = QStringLiteral("ＭＳ 明朝");

// A copy: its header, six line places and the totals' band below them.
constexpr int kHeaderHeight = 2355;
constexpr int kLineHeight = 290;
constexpr int kFooterHeight = 229;
static_assert(kHeaderHeight + kFormSheetLines * kLineHeight + kFooterHeight == rpt売上伝票::kCopyHeight);

// A total as the form prints it ("#,###": 0 prints nothing); a text that is
// no number prints as it is.
QString formTotal(const QString& shown)
{
    if (const auto v = Currency::parse(shown)) return formatNumber(*v, u"#,###");
    return shown;
}

// The slip date in the company's form: the era's initial and year
// ("R 06/05/10") or the Western date.
QString formDate(const CompanySettings& company, const QString& stored)
{
    const auto d = dateFromText(stored);
    if (!d) return stored;
    return company.g自社年号 == QStringLiteral("西暦") ? formatDate(*d, u"yyyy/mm/dd") : formatDate(*d, u"g ee/mm/dd");
}

}  // namespace

rpt売上伝票明細::rpt売上伝票明細(const CompanySettings& company, const Book& book, const DeliveryNotePrint& values)
    : DeliveryNoteLayout(company, book)
{
    setValues(values);
    setDefaultFont(ReportFont{kMincho, 12.0});
    setPrintWidth(10710);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // ---- The copy's header (one group over every line) --------------------
    ReportGroup& g = addGroup();
    ReportSection& gh = g.header();
    gh.setHeight(kHeaderHeight);
    gh.addField(QStringLiteral("txt日付"), 4770, 0, 1950, 270).font(kMincho, 11.5).align(ReportAlign::Center);
    gh.addField(QStringLiteral("txt伝票番号"), 7380, 0, 1305, 270).font(kMincho, 12).align(ReportAlign::Center);
    gh.addField(QStringLiteral("txt担当者"), 9210, 0, 1245, 270).font(kMincho, 11.5).align(ReportAlign::Center);
    gh.addField(QStringLiteral("txt自社名"), 5490, 345, 4950, 450).font(kMincho, 12);
    gh.addField(QStringLiteral("txtカレントページ"), 3780, 360, 375, 270).font(kMincho, 10).align(ReportAlign::Right);
    gh.addLabel(QStringLiteral("Label2"), QStringLiteral("/"), 4140, 360, 180, 270).font(kMincho, 10);
    gh.addField(QStringLiteral("txtトータルページ"), 4320, 360, 345, 270).font(kMincho, 10);
    gh.addField(QStringLiteral("txt郵便番号"), 630, 540, 1080, 180).font(kMincho, 10);
    gh.addField(QStringLiteral("txt住所1"), 630, 720, 4470, 225).font(kMincho, 10);
    gh.addField(QStringLiteral("txt自社情報"), 5220, 795, 5310, 1260).font(kMincho, 10);
    gh.addField(QStringLiteral("txt住所2"), 630, 900, 4455, 240).font(kMincho, 10);
    gh.addField(QStringLiteral("txt顧客名"), 630, 1260, 4410, 630).font(kMincho, 12);
    gh.onFormat = [&gh, this] {
        gh.field(QStringLiteral("txt日付")).setText(values_.日付.isEmpty() ? QString() : formDate(company_, values_.日付));
        gh.field(QStringLiteral("txtトータルページ")).setText(QString::number(values_.総枚数));
        gh.field(QStringLiteral("txtカレントページ")).setText(QString::number(values_.枚目));
        gh.field(QStringLiteral("txt伝票番号")).setText(values_.伝票番号);
        // The company's name, and its second name on a line of its own.
        QString name;
        if (!company_.g自社顧客名.isEmpty() && company_.g自社売伝顧客名) name = company_.g自社顧客名;
        if (!company_.g自社名称2.isEmpty() && company_.g自社売伝名称2) name += QLatin1Char('\n') + company_.g自社名称2;
        // Two lines of 12 point do not fit the block's 450 twips: the
        // second would stand over the company block below it. Two lines
        // print at 10 point, inside the block.
        gh.field(QStringLiteral("txt自社名")).setText(name);
        gh.field(QStringLiteral("txt自社名")).setFontSize(name.contains(QLatin1Char('\n')) ? 10 : 12);
        gh.field(QStringLiteral("txt自社情報"))
            .setText(CompanyBlock(company_, {company_.g自社売伝郵便番号, company_.g自社売伝住所1, company_.g自社売伝電話番号, company_.g自社売伝FAX, company_.g自社売伝取引銀行1,
                                   company_.g自社売伝取引銀行2, company_.g自社売伝取引銀行3}));
        gh.field(QStringLiteral("txt顧客名")).setText(values_.顧客名 + QStringLiteral("  ") + values_.敬称);
        gh.field(QStringLiteral("txt郵便番号")).setText(values_.郵便番号);
        gh.field(QStringLiteral("txt住所1")).setText(values_.住所1);
        gh.field(QStringLiteral("txt住所2")).setText(values_.住所2);
        gh.field(QStringLiteral("txt担当者")).setText(values_.担当);
    };

    // ---- One line of the sheet ----------------------------------------------
    ReportSection& d = detail();
    d.setHeight(kLineHeight);
    d.addField(QStringLiteral("txt商品名"), 660, 0, 4830, 270).bind(QStringLiteral("商品名")).wordWrap(false);
    d.addField(QStringLiteral("txt単位"), 5580, 0, 630, 270).bind(QStringLiteral("単位")).align(ReportAlign::Center);
    d.addField(QStringLiteral("txt数量"), 6270, 0, 900, 270).bind(QStringLiteral("数量"), ReportValue::Money).align(ReportAlign::Right);
    d.addField(QStringLiteral("txt数量小数部"), 7180, 0, 285, 270).bind(QStringLiteral("数量小数部")).font(kMincho, 11.5);
    d.addField(QStringLiteral("txt単価"), 7530, -15, 1080, 285).bind(QStringLiteral("単価"), ReportValue::Money).align(ReportAlign::Right);
    d.addField(QStringLiteral("txt単価小数部"), 8610, 0, 330, 270).bind(QStringLiteral("単価小数部")).font(kMincho, 11.5);
    d.addField(QStringLiteral("txt金額"), 8946, 0, 1350, 270)
        .bind(QStringLiteral("金額"), ReportValue::Money)
        .format(QStringLiteral("#,###"))
        .align(ReportAlign::Right);
    // Quantity and price print their whole part, with its sign.
    d.onFormat = [&d, this] {
        for (const char16_t* name : {u"数量", u"単価"}) {
            const QString column = QString::fromUtf16(name);
            ReportField& f = d.field(QStringLiteral("txt") + column);
            if (const auto v = Currency::fromDb(value(column))) f.setText(WholePartText(*v));
        }
    };

    // ---- The totals: always at the height of the sixth line's end -----------
    ReportSection& gf = g.footer();
    gf.setHeight(kFooterHeight);
    gf.addField(QStringLiteral("txt入金計"), 1455, 0, 1560, 270).align(ReportAlign::Right);
    gf.addField(QStringLiteral("txt税抜計"), 3780, 0, 1650, 270).align(ReportAlign::Right);
    gf.addField(QStringLiteral("txt税計"), 6315, 0, 1560, 270).align(ReportAlign::Right);
    gf.addField(QStringLiteral("txt合計"), 8640, 0, 1560, 270).align(ReportAlign::Right);
    gf.onFormat = [&gf, this] {
        const int lines = std::clamp<int>(values_.枚行数, 0, kFormSheetLines);
        const int t = kLineHeight * (kFormSheetLines - lines);
        gf.setHeight(kFooterHeight + t);
        const char16_t* totals[] = {u"txt入金計", u"txt税抜計", u"txt税計", u"txt合計"};
        for (const char16_t* n : totals) gf.field(QString::fromUtf16(n)).setTop(t);
        // Only the last sheet of a print shows the totals and the payment.
        const bool last = values_.総枚数 == values_.枚目;
        gf.field(QStringLiteral("txt入金計")).setText(last ? formTotal(values_.入金) : QString());
        gf.field(QStringLiteral("txt税抜計")).setText(last ? formTotal(values_.税抜計) : QStringLiteral("　"));
        gf.field(QStringLiteral("txt税計")).setText(last ? formTotal(values_.税計) : QString());
        gf.field(QStringLiteral("txt合計")).setText(last ? formTotal(values_.合計) : QString());
    };

    onStart = [this] { setDataTable(book_.workFile, QStringLiteral("w売伝明細印刷")); };
}

rpt売上伝票::rpt売上伝票(const CompanySettings& company, const Book& book) : DeliveryNoteLayout(company, book)
{
    setDefaultFont(ReportFont{kMincho, 12.0});
    setPrintWidth(10605);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // One sheet: the three copies, each under its title, in fixed frames.
    ReportSection& d = detail();
    d.setHeight(kCopyTops[2] + kCopyHeight);
    const int titleWidths[] = {3240, 3270, 3240};
    for (int i = 0; i < 3; ++i) {
        d.addField(QStringLiteral("txt売伝タイトル%1").arg(i + 1), 180, kTitleTops[i], titleWidths[i], 360)
            .font(kFixedMincho, 14.5, true)
            .align(ReportAlign::Center);
        d.addSubReport(QStringLiteral("SubRpt売上明細%1").arg(i + 1), 0, kCopyTops[i], 10530, kCopyHeight).grow(false);
    }
    d.onFormat = [&d, this] {
        auto title = [](const QString& setting, const char16_t* fallback) {
            return setting.isEmpty() ? QString::fromUtf16(fallback) : setting;
        };
        d.field(QStringLiteral("txt売伝タイトル1")).setText(title(company_.g自社売伝タイトル1, u"納品書"));
        d.field(QStringLiteral("txt売伝タイトル2")).setText(title(company_.g自社売伝タイトル2, u"請求書"));
        d.field(QStringLiteral("txt売伝タイトル3")).setText(title(company_.g自社売伝タイトル3, u"納品書(控)"));
    };

    onStart = [this, &d] {
        setPaper(QPageSize::A4);
        setOrientation(ReportOrientation::Portrait);
        // The company's settings shift the print on the form; the top one
        // no further than keeps the third copy on the sheet.
        setMargins(kLeftMargin + company_.g自社売伝LeftMargin, kTopMargin + std::min<int>(company_.g自社売伝TopMargin, kMaxTopSetting), 10, 50);
        setTitle(QStringLiteral("売上伝票"));
        copyError_.clear();
        // Fresh copies at every run, so that nothing of one sheet carries over.
        for (int i = 1; i <= 3; ++i) d.subReport(QStringLiteral("SubRpt売上明細%1").arg(i)).setReport(std::make_unique<rpt売上伝票明細>(company_, book_, values_));
    };
    onEnd = [this, &d] {
        for (int i = 1; i <= 3; ++i) {
            ReportSubReport& frame = d.subReport(QStringLiteral("SubRpt売上明細%1").arg(i));
            if (frame.report() && copyError_.isEmpty()) copyError_ = frame.report()->dataError();
            frame.setReport(nullptr);
        }
    };
}
