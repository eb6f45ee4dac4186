// PrjPelsa: the customer kana lookup component. Its one class ClsPelsa
// shows the kana dialog modally and hands back the chosen customer's code.
#include "component_dialog.h"
#include "component_server.h"
#include "frm_pelsa.h"
#include "pelsa.h"

namespace {

class ClsPelsa final : public ComponentObjectImpl<_ClsPelsa> {
public:
    QString pccode() const override { return pccode_; }
    void setPccode(const QString& v) override { pccode_ = v; }
    QString pc顧客名() const override { return pc顧客名_; }
    void setPc顧客名(const QString& v) override { pc顧客名_ = v; }
    QVariant pcDataFile() const override { return pcDataFile_; }
    void setPcDataFile(const QVariant& v) override { pcDataFile_ = v; }
    QVariant pcWorkFile() const override { return pcWorkFile_; }
    void setPcWorkFile(const QVariant& v) override { pcWorkFile_ = v; }
    QVariant pcYubinDir() const override { return pcYubinDir_; }
    void setPcYubinDir(const QVariant& v) override { pcYubinDir_ = v; }

    int FormShow() override
    {
        return guarded([&] {
            ModPelsa& m = modPelsa();
            m.dataPath = pcDataFile_.toString();
            m.workPath = pcWorkFile_.toString();
            // Each showing starts without a pick: closing without one hands
            // back nothing, never an earlier pick.
            m.code.clear();
            m.name.clear();
            requireDialogScreen(QStringLiteral("顧客参照"));
            FrmPelsa dialog(m);
            dialog.FormInit();
            dialog.exec();
        });
    }

    QVariant SetRetVal() override
    {
        const ModPelsa& m = modPelsa();
        pccode_ = m.code;
        pc顧客名_ = m.name;
        return m.code;
    }

private:
    QString pccode_;
    QString pc顧客名_;
    QVariant pcDataFile_, pcWorkFile_, pcYubinDir_;
};

ComponentClassImpl<ClsPelsa> clsPelsaClass(kClsid_ClsPelsa);
ComponentClass* const kClasses[] = {&clsPelsaClass};
const ComponentClassInfo kInfo[] = {
    {kClsid_ClsPelsa, kProgId_ClsPelsa, "ClsPelsa", _ClsPelsa::kIid, "_ClsPelsa", kLibid_PrjPelsa, "PrjPelsa", "1.0", "1.00"},
};

}  // namespace

OZK_COMPONENT_ENTRY_POINTS(kClasses, kInfo, 1)
