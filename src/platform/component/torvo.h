#pragma once
// The postal-code lookup component PrjTorvo, as the program sees it.
//
// Calling order of a postal-code button:
//   1. no file at gYubinFile: ShowMsg("その他", "ファイルなし", "郵便番号辞書"), stop;
//   2. auto t = createObject<_ClsTorvo>(QString::fromLatin1(kClsid_ClsTorvo));
//      (ComponentError: show e.message(), stop)
//   3. t->setPcYubin(gYubinFile); t->setPcData(gDataFile); t->setPcWork(gWorkFile);
//   4. t->FormShow() (modal; kComponentFailed: show t->errorText(), stop);
//   5. t->SetRetVal(); then pc郵便番号() / pc住所(): both empty when the
//      operator chose nothing, and then the screen changes nothing.
#include "component.h"

#include <QString>
#include <QVariant>

inline constexpr const char* kLibid_PrjTorvo = "{FC2714EF-1294-4B73-B835-FB8257963684}";
inline constexpr const char* kClsid_ClsTorvo = "{9679E4B1-E9C8-4C1D-8A03-72CF770DB488}";
inline constexpr const char* kProgId_ClsTorvo = "PrjTorvo.ClsTorvo";

class _ClsTorvo : public ComponentObject {
public:
    static constexpr const char* kIid = "{ACC2B59F-6581-4A58-A797-F5C42C28DC59}";

    // Out: the postal code and the address of the choice, filled by SetRetVal.
    virtual QString pc郵便番号() const = 0;
    virtual void setPc郵便番号(const QString& v) = 0;
    virtual QString pc住所() const = 0;
    virtual void setPc住所(const QString& v) = 0;
    // Kept for the callers of old; nothing reads them.
    virtual QVariant pcDtDir() const = 0;
    virtual void setPcDtDir(const QVariant& v) = 0;
    virtual QVariant pcYubinDir() const = 0;
    virtual void setPcYubinDir(const QVariant& v) = 0;
    // In: full paths of the work file, the current data file and "yubin.mdb".
    virtual QVariant pcWork() const = 0;
    virtual void setPcWork(const QVariant& v) = 0;
    virtual QVariant pcData() const = 0;
    virtual void setPcData(const QVariant& v) = 0;
    virtual QVariant pcYubin() const = 0;
    virtual void setPcYubin(const QVariant& v) = 0;

    // Shows the search dialog modally; returns when it is closed.
    // kComponentFailed when the dialog could not be opened (errorText()).
    virtual int FormShow() = 0;
    // Copies the choice of the last FormShow into pc郵便番号 and pc住所
    // (empty texts when nothing was chosen); returns an empty value.
    virtual QVariant SetRetVal() = 0;
};
