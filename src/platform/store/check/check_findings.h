#pragma once
// The findings of one check (Collector): damage, indexes that disagree with
// their rows, and what needs another tool's names, kept up to the caller's
// limit, from every pass at once.
#include "check_lines.h"
#include "file_check.h"
#include "sql_tokens.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace integrity {

class Collector {
public:
    Collector(int limit, const Plan& plan) : limit_(limit), plan_(plan) {}

    void damage(const QString& line)
    {
        add({FileFinding::Kind::Damage, QStringLiteral("データベースの検査で異常が見つかりました"), line});
    }
    void disagrees(const QString& index)
    {
        add({FileFinding::Kind::IndexRows, QStringLiteral("索引が表の行と一致しません"),
             QStringLiteral("索引「%1」が表「%2」の行と一致しません").arg(index, tableOf(index))});
    }
    void disordered(const QString& index)
    {
        add({FileFinding::Kind::IndexRows, QStringLiteral("索引が表の行と一致しません"),
             QStringLiteral("索引「%1」の並び順が壊れています（表「%2」）").arg(index, tableOf(index))});
    }
    void duplicated(const QString& index)
    {
        add({FileFinding::Kind::IndexRows, QStringLiteral("一意の索引に同じ値の行があります"),
             QStringLiteral("一意の索引「%1」に同じ値の行が複数あります（表「%2」）").arg(index, tableOf(index))});
    }
    // A line of SQLite's check found to be damage (classifyCheckLine).
    void found(const CheckLine& l, const QString& line)
    {
        if (l.index.isEmpty()) damage(line);
        else if (l.duplicate) duplicated(l.index);
        else disagrees(l.index);
    }
    // What was not checked, or is in the way of saving.
    void usesOtherTool(const OtherToolUse& p);
    // A table, or the whole file, that SQLite's check could not be prepared for.
    void notCheckable(const QString& words) { add({FileFinding::Kind::Unchecked, QStringLiteral("検査できない部分があります"), words}); }

    // Enough has been found for the caller: `limit` findings besides what was not checked.
    bool enough() const { return faults_.load() >= limit_; }

    FileFindings take()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Damage first, what was not checked last.
        const auto rank = [](const FileFinding& f) { return f.kind == FileFinding::Kind::Damage ? 0 : f.kind == FileFinding::Kind::Unchecked ? 2 : 1; };
        std::stable_sort(found_.begin(), found_.end(), [&](const FileFinding& a, const FileFinding& b) { return rank(a) < rank(b); });
        FileFindings kept = found_.mid(0, limit_);
        // What was not checked is always told, past the limit too.
        for (qsizetype i = limit_; i < found_.size(); ++i)
            if (found_[i].kind == FileFinding::Kind::Unchecked) kept << found_[i];
        return kept;
    }

private:
    void add(const FileFinding& f)
    {
        const bool fault = f.kind != FileFinding::Kind::Unchecked;
        if (fault && enough()) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!words_.insert(f.words).second) return;
        found_ << f;
        if (fault) ++faults_;
    }
    QString tableOf(const QString& index) const
    {
        const auto it = plan_.tableOf.find(sqlNameKey(index));
        return it == plan_.tableOf.end() ? QString() : it->second;
    }

    int limit_;
    const Plan& plan_;
    std::mutex mutex_;
    FileFindings found_;
    std::set<QString> words_;
    std::atomic<int> faults_{0};
};

}  // namespace integrity
