#pragma once
// The customer, memo and product pickers (PrjSansyo), as the program sees
// them. Calling order at every button:
//   auto c = createObject<_ClsKokyakuSansyo>(QString::fromLatin1(kClsid_ClsKokyakuSansyo));
//   c->setPcSansyoData(gDataFile); c->setPcSansyoWork(gWorkFile);
//   c->SansyoShow();                      // modal
//   c->SansyoRetVal() ...                 // the pick; empty when nothing was chosen
#include "component.h"
#include "currency.h"

#include <QString>
#include <QVariant>

inline constexpr const char* kLibid_PrjSansyo = "{4E0C2B7A-6D35-4F0E-9A51-3C8E2D7B1F60}";
inline constexpr const char* kClsid_ClsKokyakuSansyo = "{BD8D8173-122D-4A4D-B5C6-9689C9F361B4}";
inline constexpr const char* kClsid_ClsMemoSansyo = "{38717A5E-BBEB-4E66-8614-EC7F4BDBB712}";
inline constexpr const char* kClsid_ClsSyohinSansyo = "{B5644C99-2F5B-47AC-8D7B-D65B863986F0}";
inline constexpr const char* kProgId_ClsKokyakuSansyo = "PrjSansyo.ClsKokyakuSansyo";
inline constexpr const char* kProgId_ClsMemoSansyo = "PrjSansyo.ClsMemoSansyo";
inline constexpr const char* kProgId_ClsSyohinSansyo = "PrjSansyo.ClsSyohinSansyo";

// What every picker takes and does: the full paths of the data file and
// the work file, and SansyoShow, which shows the picker modally.
class _SansyoPicker : public ComponentObject {
public:
    virtual QVariant pcSansyoData() const = 0;
    virtual void setPcSansyoData(const QVariant& v) = 0;
    virtual QVariant pcSansyoWork() const = 0;
    virtual void setPcSansyoWork(const QVariant& v) = 0;
    virtual int SansyoShow() = 0;
};

// The customer picker: SansyoRetVal gives the chosen customer's code as a
// decimal text, an empty text when nothing was chosen.
class _ClsKokyakuSansyo : public _SansyoPicker {
public:
    static constexpr const char* kIid = "{C82D0518-6F10-486B-A548-213310CB56D9}";

    virtual QString SansyoRetVal() = 0;
};

// The memo picker: SansyoRetVal gives the chosen memo text (an empty text
// when nothing was chosen), the same every time it is called.
class _ClsMemoSansyo : public _SansyoPicker {
public:
    static constexpr const char* kIid = "{7C299C34-E9EC-4DF3-BF37-13AEA6F07809}";

    // Not used by the program.
    virtual QVariant pcSansyoEtc() const = 0;
    virtual void setPcSansyoEtc(const QVariant& v) = 0;
    virtual QVariant SansyoRetVal() = 0;
};

// The product picker: after SansyoShow (and SansyoRetVal, whose result is
// not used) the pick is read from pc商品コード (empty when nothing was
// chosen), pc商品名, pc単位, pc単価 and pc非課税.
class _ClsSyohinSansyo : public _SansyoPicker {
public:
    static constexpr const char* kIid = "{87C102EF-9A9F-4445-9703-AC624B07E0C3}";

    virtual QVariant pc商品コード() const = 0;
    virtual void setPc商品コード(const QVariant& v) = 0;
    virtual QString pc商品名() const = 0;
    virtual void setPc商品名(const QString& v) = 0;
    virtual QString pc単位() const = 0;
    virtual void setPc単位(const QString& v) = 0;
    // Not used by the program.
    virtual QVariant pcSansyoEtc() const = 0;
    virtual void setPcSansyoEtc(const QVariant& v) = 0;
    virtual Currency pc単価() const = 0;
    virtual void setPc単価(const Currency& v) = 0;
    virtual QVariant pc非課税() const = 0;
    virtual void setPc非課税(const QVariant& v) = 0;
    virtual QVariant SansyoRetVal() = 0;
};
