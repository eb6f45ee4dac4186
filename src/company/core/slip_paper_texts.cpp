/*
 * Builds, reads and writes the words around the slip-paper catalogue. builtInSlipPaperTexts gives
 * the program's own set. loadSlipPaperTexts starts from that set and lays over it each part the
 * folder's JSON file holds, but returns a fresh built-in set when the file cannot be opened or
 * parsed or a part is malformed. slipPaperTextsJson writes a set under the same keys the loader
 * reads. The helpers in the anonymous namespace convert string lists and addressees to and from
 * JSON, and paperPictureFile derives a product's picture path from its model code.
 */
#include "slip_paper_texts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A value that is not an array gives an empty list, and an element that is not a string gives an
// empty line, because QJsonValue's toArray and toString return empty values in those cases.
QStringList lines(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray()) out << e.toString();
    return out;
}

QJsonArray toArray(const QStringList& l)
{
    QJsonArray a;
    for (const QString& s : l) a.append(s);
    return a;
}

QJsonObject toObject(const OrderAddressee& a)
{
    return {{QStringLiteral("name"), a.name}, {QStringLiteral("contact"), toArray(a.contact)}};
}

// Fails only when name is missing or is not a string. A missing or malformed contact gives an
// empty list instead of a failure. out is left untouched on failure.
bool readAddressee(const QJsonValue& v, OrderAddressee& out)
{
    const QJsonObject o = v.toObject();
    if (!o.value(QStringLiteral("name")).isString()) return false;
    out.name = o.value(QStringLiteral("name")).toString();
    out.contact = lines(o.value(QStringLiteral("contact")));
    return true;
}

}  // namespace

// A linear search by exact model code. The fallback to first() needs at least one product; the
// loader never returns an empty list, because an empty products array rejects the file.
const PaperProduct& SlipPaperTexts::product(const QString& model) const
{
    for (const PaperProduct& p : products)
        if (p.model == model) return p;
    return products.first();
}

SlipPaperTexts builtInSlipPaperTexts()
{
    SlipPaperTexts t;
    t.notes = {QStringLiteral("品名・価格は予告なく変更することがあります。"),
               QStringLiteral("価格は送料・消費税込みです。"),
               QStringLiteral("ご注文はこの発注書を印刷してＦＡＸでお送りください。代金は商品到着後にお振込みください。")};
    t.distributor = {QStringLiteral("伝票販売店（見本）"),
                     {QStringLiteral("ＦＡＸ　000-000-0000（見本）"), QStringLiteral("お振込先　見本銀行 本店 普通 0000000（見本）"),
                      QStringLiteral("〒000-0000　見本県見本市見本町1-1（見本）")}};
    t.seller = {QStringLiteral("販売元（見本）"),
                {QStringLiteral("〒000-0000　見本県見本市見本町2-2（見本）"), QStringLiteral("ＴＥＬ　000-000-0000（見本）"),
                 QStringLiteral("ＦＡＸ　000-000-0001（見本）")}};
    // The same tax sentence ends every product's description. The two invoice forms then add the
    // titles of their total and detail sections after it.
    const QString tax = QStringLiteral("価格は消費税・送料込みです。");
    t.products = {
        {QStringLiteral("KT-101"), QStringLiteral("納品書（3枚複写）　KT-101"), QStringLiteral("slip3"),
         QStringLiteral("用紙：ノーカーボン 3枚複写（納品書・請求書・納品書控）、A4 1/2 サイズ、100組綴り\n"
                        "御社名の印刷：5冊以上のご注文で承ります（見本）\n")
             + tax},
        {QStringLiteral("KT-102"), QStringLiteral("納品書（4枚複写）　KT-102"), QStringLiteral("slip4"),
         QStringLiteral("用紙：ノーカーボン 4枚複写（納品書・請求書・受領書・納品書控）、A4 1/2 サイズ、100組綴り\n"
                        "御社名の印刷：5冊以上のご注文で承ります（見本）\n")
             + tax},
        {QStringLiteral("KT-201"), QStringLiteral("請求書（単票）　KT-201"), QStringLiteral("invoice"),
         QStringLiteral("用紙：上質紙 単票、A4 サイズ、500枚入り\n御社名の印刷：5箱以上のご注文で承ります（見本）\n") + tax
             + QStringLiteral("\n合計部のタイトル：前回御請求額・御入金額・繰越金額・今回御買上額・消費税額・今回御請求額\n"
                              "明細部のタイトル：日付・伝票番号・品名・数量・単価・金額")},
        {QStringLiteral("KT-202"), QStringLiteral("請求明細書（残高欄付）　KT-202"), QStringLiteral("statement"),
         QStringLiteral("用紙：上質紙 単票、A4 サイズ、500枚入り\n御社名の印刷：5箱以上のご注文で承ります（見本）\n") + tax
             + QStringLiteral("\n合計部のタイトル：前回御請求額・御入金額・繰越金額・今回御買上額・消費税額・今回御請求額\n"
                              "明細部のタイトル：日付・伝票番号・品名・数量・単価・金額・残高")},
        {QStringLiteral("KT-301"), QStringLiteral("窓付き封筒（長3）　KT-301"), QStringLiteral("envelope"),
         QStringLiteral("用紙：クラフト 窓付き、長形3号、500枚入り\n請求書・納品書の宛名が窓から見えます\n"
                        "御社名の印刷：5箱以上のご注文で承ります（見本）\n")
             + tax},
    };
    return t;
}

SlipPaperTexts loadSlipPaperTexts(const QString& appDir, QString* error)
{
    // Starting from the built-in set lets each part the file leaves out keep the program's words.
    SlipPaperTexts t = builtInSlipPaperTexts();
    QFile f(QDir(appDir).filePath(QString::fromUtf16(kSlipPaperTextsFile)));
    // A program folder without the file is one without a dealer's words.
    if (!f.exists()) return t;
    // Every failure discards the parts already laid over and returns a fresh built-in set. When
    // error is given, it records the file's native path and the reason. error is not written on
    // success or when the file is missing.
    auto fail = [&](const QString& why) {
        if (error) *error = QDir::toNativeSeparators(f.fileName()) + QStringLiteral(": ") + why;
        return builtInSlipPaperTexts();
    };
    if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) return fail(parse.errorString());
    if (!doc.isObject()) return fail(QStringLiteral("not an object"));
    const QJsonObject root = doc.object();

    // The notes key replaces the built-in notes whenever it is present. A value that is not an
    // array then leaves no notes at all.
    if (root.contains(QStringLiteral("notes"))) t.notes = lines(root.value(QStringLiteral("notes")));
    // A missing or non-object addressee gives an empty object, so both parties keep their built-in
    // addressees.
    const QJsonObject to = root.value(QStringLiteral("addressee")).toObject();
    if (to.contains(QStringLiteral("distributor")) && !readAddressee(to.value(QStringLiteral("distributor")), t.distributor))
        return fail(QStringLiteral("addressee.distributor"));
    if (to.contains(QStringLiteral("seller")) && !readAddressee(to.value(QStringLiteral("seller")), t.seller))
        return fail(QStringLiteral("addressee.seller"));
    // The products list replaces the built-in list as a whole; it is never merged by model code.
    // For example, a file with one entry for KT-101 leaves the view knowing only KT-101. Title,
    // picture and description default to empty text, but one product without a model, or an empty
    // list, rejects the whole file.
    if (root.contains(QStringLiteral("products"))) {
        QList<PaperProduct> products;
        for (const QJsonValue& v : root.value(QStringLiteral("products")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString model = o.value(QStringLiteral("model")).toString();
            if (model.isEmpty()) return fail(QStringLiteral("products: a product without model"));
            products.append({model, o.value(QStringLiteral("title")).toString(), o.value(QStringLiteral("picture")).toString(),
                             o.value(QStringLiteral("description")).toString()});
        }
        if (products.isEmpty()) return fail(QStringLiteral("products: none"));
        t.products = products;
    }
    return t;
}

QByteArray slipPaperTextsJson(const SlipPaperTexts& texts)
{
    QJsonArray products;
    for (const PaperProduct& p : texts.products)
        products.append(QJsonObject{{QStringLiteral("model"), p.model},
                                    {QStringLiteral("title"), p.title},
                                    {QStringLiteral("picture"), p.picture},
                                    {QStringLiteral("description"), p.description}});
    // The keys mirror those that loadSlipPaperTexts reads, so a written file can be edited and put
    // back in the program folder.
    const QJsonObject root{{QStringLiteral("notes"), toArray(texts.notes)},
                           {QStringLiteral("addressee"),
                            QJsonObject{{QStringLiteral("distributor"), toObject(texts.distributor)},
                                        {QStringLiteral("seller"), toObject(texts.seller)}}},
                           {QStringLiteral("products"), products}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString paperPictureFile(const QString& appDir, const QString& model)
{
    // A model code names a file of the program folder, never another folder.
    if (model.isEmpty() || model.contains(QLatin1Char('/')) || model.contains(QLatin1Char('\\'))) return QString();
    // For example, model KT-101 gives appDir/KT-101D.png.
    return QDir(appDir).filePath(model + QStringLiteral("D.png"));
}
