// PrjTorvo: the postal-code lookup component. Its one class ClsTorvo takes
// the paths of the work file, the data file and the postal database, shows
// the search dialog modally and hands back the chosen code and address.
#include "component_dialog.h"
#include "component_server.h"
#include "fm_torvo.h"
#include "torvo.h"

namespace {

class ClsTorvo final : public ComponentObjectImpl<_ClsTorvo> {
public:
    QString pc郵便番号() const override { return pc郵便番号_; }
    void setPc郵便番号(const QString& v) override { pc郵便番号_ = v; }
    QString pc住所() const override { return pc住所_; }
    void setPc住所(const QString& v) override { pc住所_ = v; }
    QVariant pcDtDir() const override { return pcDtDir_; }
    void setPcDtDir(const QVariant& v) override { pcDtDir_ = v; }
    QVariant pcYubinDir() const override { return pcYubinDir_; }
    void setPcYubinDir(const QVariant& v) override { pcYubinDir_ = v; }
    QVariant pcWork() const override { return pcWork_; }
    void setPcWork(const QVariant& v) override { pcWork_ = v; }
    QVariant pcData() const override { return pcData_; }
    void setPcData(const QVariant& v) override { pcData_ = v; }
    QVariant pcYubin() const override { return pcYubin_; }
    void setPcYubin(const QVariant& v) override { pcYubin_ = v; }

    int FormShow() override
    {
        return guarded([&] {
            ModTorvo& m = modTorvo();
            m.gYubinPath = pcYubin_.toString();
            m.gDataPath = pcData_.toString();
            m.gWorkPath = pcWork_.toString();
            // Each showing starts without a choice: a dialog closed without
            // one hands back nothing, never an earlier choice.
            m.gRet郵便番号.clear();
            m.gRet住所.clear();
            requireDialogScreen(QStringLiteral("郵便番号検索"));
            FmTorvo dialog(m);
            dialog.load();
            dialog.exec();
        });
    }

    QVariant SetRetVal() override
    {
        const ModTorvo& m = modTorvo();
        pc郵便番号_ = m.gRet郵便番号;
        pc住所_ = m.gRet住所;
        return {};
    }

private:
    QString pc郵便番号_;
    QString pc住所_;
    QVariant pcDtDir_, pcYubinDir_, pcWork_, pcData_, pcYubin_;
};

ComponentClassImpl<ClsTorvo> clsTorvoClass(kClsid_ClsTorvo);
ComponentClass* const kClasses[] = {&clsTorvoClass};
const ComponentClassInfo kInfo[] = {
    {kClsid_ClsTorvo, kProgId_ClsTorvo, "ClsTorvo", _ClsTorvo::kIid, "_ClsTorvo", kLibid_PrjTorvo, "PrjTorvo", "1.0", "1.00"},
};

}  // namespace

OZK_COMPONENT_ENTRY_POINTS(kClasses, kInfo, 1)
