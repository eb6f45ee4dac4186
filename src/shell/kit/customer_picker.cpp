#include "customer_picker.h"

#include "code_helpers.h"
#include "customer.h"
#include "customer_table.h"
#include "db.h"
#include "inputs.h"
#include "lookups.h"
#include "shared_state.h"
#include "write_guard.h"

CustomerPicker::CustomerPicker(TextBox* codeBox, ComboBox* nameBox, int nameChars, Hooks hooks)
    : codeBox_(codeBox), nameBox_(nameBox), nameChars_(nameChars), hooks_(std::move(hooks))
{
    QObject::connect(nameBox_, &QComboBox::activated, nameBox_, [this](int index) { listPicked(index); });
}

void CustomerPicker::setList(const std::vector<NamedCustomer>& customers)
{
    if (customers.empty()) return;
    QStringList names;
    for (const NamedCustomer& c : customers) names << c.name;
    nameBox_->setItems(names);
    for (int i = 0; i < static_cast<int>(customers.size()); ++i) nameBox_->setItemData(i, customers[i].code);
}

void CustomerPicker::nameLeft()
{
    BoxTextControl control(nameBox_);
    if (!ChkInputLen(control, nameChars_)) return;
    const QString name = nameBox_->text();
    if (name.isEmpty()) {
        if (hooks_.emptied) hooks_.emptied();
        return;
    }
    // The customer loaded by a pick (or with the document) stays while its name does.
    if (held_ && held_->second == name && codeBox_->text() == QString::number(held_->first)) return;
    if (hooks_.typedNameIsCurrent) G.g顧客名称 = name;
    lookUpName(name, QString());
}

CustomerLookup CustomerPicker::readAgain(const QString& saving, const QString& act)
{
    return lookUpName(nameBox_->text(), saving + QStringLiteral(" は") + act + QStringLiteral("していません。入力した内容は画面に残っています。"));
}

CustomerLookup CustomerPicker::lookUpName(const QString& name, const QString& after)
{
    std::optional<CustomerRecord> found;
    std::optional<CustomerCode> longCode;
    const bool read = RunRead(QStringLiteral("顧客マスタ"), [&] {
        Db data = Db::open(G.gDataFile, DbKind::Data);
        if (const auto code = FindCustomerByName(data, name)) found = ReadCustomer(data, *code);
        else longCode = FindLongCodeCustomerByName(data, name);
    }, after);
    if (!read || !found) {
        // A name that only a customer of a longer code has is that customer:
        // refused as a pick of it is.
        if (longCode) refuseLongCode(*longCode, name);
        // The code follows the name: a name of no customer carries none, and
        // one whose customer could not be read none known.
        codeBox_->clear();
        held_.reset();
        if (read) return CustomerLookup::NotStored;
        unreadName_ = name;
        if (hooks_.unread) hooks_.unread();
        return CustomerLookup::ReadFailed;
    }
    loaded(*found);
    return CustomerLookup::Loaded;
}

void CustomerPicker::listPicked(int index)
{
    const QVariant code = nameBox_->itemData(index);
    if (!code.isValid()) return;
    // The entry of the name just typed, whose customer could not be read: told already.
    if (unreadName_ == nameBox_->itemText(index)) return;
    // A document's screen takes codes up to 最大コード: a longer one is told and not loaded.
    if (isTypedCode(code.toLongLong())) load(code.toLongLong());
    else refuseLongCode(code.toLongLong(), nameBox_->itemText(index));
}

void CustomerPicker::refuseLongCode(CustomerCode code, const QString& name)
{
    // Enter on a name of the list both leaves the box and picks the entry;
    // a pick from the list is followed by leaving the box: one refusal each.
    if (told_ == name) return;
    DocumentCustomerCode(code);
    told_ = name;
}

CustomerLookup CustomerPicker::load(CustomerCode code)
{
    std::optional<CustomerRecord> found;
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] { found = ReadCustomer(bookOf(G), code); })) return CustomerLookup::ReadFailed;
    if (!found) return CustomerLookup::NotStored;  // deleted meanwhile: nothing changes
    // A pick from the name list already shows the name (and the entry picked
    // among entries of the same name).
    if (nameBox_->text() != found->名称) nameBox_->setText(found->名称, false);
    loaded(*found);
    return CustomerLookup::Loaded;
}

void CustomerPicker::loaded(const CustomerRecord& c)
{
    // Loaded by a code or a name that fits a document (load, FindCustomerByName).
    showCode(c.code);
    hold(c.code, c.名称);
    if (hooks_.loaded) hooks_.loaded(c);
}

bool CustomerPicker::lookUp(bool byKana)
{
    // The focus moves made while the dialog closes fire no leave handler:
    // the pick is loaded here.
    bool loaded = false;
    if (const auto code = byKana ? PickCustomerByKana() : PickCustomer())
        if (const auto fits = DocumentCustomerCode(*code)) loaded = load(*fits) == CustomerLookup::Loaded;
    nameBox_->setFocus();
    return loaded;
}

void CustomerPicker::showCode(std::optional<CustomerCode> code)
{
    codeBox_->setText(code ? QString::number(*code) : QString());
}

void CustomerPicker::hold(CustomerCode code, const QString& name)
{
    held_ = std::make_pair(code, name);
    G.g顧客コード = code;
    Read顧客情報(QStringLiteral("code"));
}

std::optional<std::int32_t> boxNumber(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::optional<CustomerCode> CustomerPicker::code() const { return boxNumber(codeBox_->text()); }

bool CustomerPicker::holds(std::optional<CustomerCode> code, const QString& name) const
{
    return held_ && code == held_->first && name == held_->second;
}
