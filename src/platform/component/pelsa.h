#pragma once
// The customer kana lookup component PrjPelsa, as the program sees it.
//
// Calling order of a "顧客50" button:
//   auto p = createObject<_ClsPelsa>(QString::fromLatin1(kClsid_ClsPelsa));
//   p->setPcDataFile(gDataFile); p->setPcWorkFile(gWorkFile);
//   p->FormShow();                        // modal
//   const QString code = p->SetRetVal().toString();
//   non-empty: g顧客コード = code.toLongLong() (whole); Read顧客情報("code"); empty: no change.
#include "component.h"

#include <QString>
#include <QVariant>

inline constexpr const char* kLibid_PrjPelsa = "{368BFC0B-DE5C-42CD-90CB-F3E1D761DBA5}";
inline constexpr const char* kClsid_ClsPelsa = "{A3FB0A53-8FAE-44E2-ADA1-8A2411FA9608}";
inline constexpr const char* kProgId_ClsPelsa = "PrjPelsa.ClsPelsa";

class _ClsPelsa : public ComponentObject {
public:
    static constexpr const char* kIid = "{EE0B08B5-513C-4FD5-B493-E283875019F4}";

    // Out: code (as text) and 名称 of the pick, filled by SetRetVal.
    virtual QString pccode() const = 0;
    virtual void setPccode(const QString& v) = 0;
    virtual QString pc顧客名() const = 0;
    virtual void setPc顧客名(const QString& v) = 0;
    // In: full paths of the data file (顧客マスタ) and of the work file.
    virtual QVariant pcDataFile() const = 0;
    virtual void setPcDataFile(const QVariant& v) = 0;
    virtual QVariant pcWorkFile() const = 0;
    virtual void setPcWorkFile(const QVariant& v) = 0;
    // Kept for the callers of old; nothing reads it.
    virtual QVariant pcYubinDir() const = 0;
    virtual void setPcYubinDir(const QVariant& v) = 0;

    // Shows the kana dialog modally; returns when it is closed.
    virtual int FormShow() = 0;
    // The code of the pick of the last FormShow as text (empty when nothing
    // was chosen); also fills pccode and pc顧客名.
    virtual QVariant SetRetVal() = 0;
};
