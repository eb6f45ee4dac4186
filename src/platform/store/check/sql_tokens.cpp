/*
 * Splits SQL text into tokens the way SQLite reads it, and rebuilds one canonical text from those
 * tokens. sqlTokens walks the string once. It skips spaces and comments, and picks a token kind
 * from the first character: quoted, numberEnd, a run of name characters, or a match against
 * kOperators. Each token keeps its unquoted text and its [begin, end) span. canonicalSql writes
 * every token back in one spelling, separated by single spaces, so statements that differ only in
 * layout, comments, name quoting or ASCII case give equal strings.
 */
#include "sql_tokens.h"

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// A character of a bare name: ASCII letters, digits, "_" and "$", and every
// character beyond ASCII (SQLite takes them all).
bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isDigit(c) || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// The end of a quoted token that opened at `at` with `close`, a doubled close
// standing for itself; the unquoted content goes to text.
qsizetype quoted(const QString& s, qsizetype at, QChar close, QString& text)
{
    qsizetype i = at + 1;
    while (i < s.size()) {
        if (s[i] == close) {
            // A "]" is never doubled: in a bracketed name the first "]" always ends it. For
            // 'it''s' the text becomes it's, and the result is the index just past the last quote.
            if (close != u']' && i + 1 < s.size() && s[i + 1] == close) {
                text += close;
                i += 2;
                continue;
            }
            return i + 1;
        }
        text += s[i++];
    }
    return i;  // not closed: SQLite refuses such a statement, and it stays unequal to any whole one
}

// The end of the number starting at `at`.
qsizetype numberEnd(const QString& s, qsizetype at)
{
    qsizetype i = at;
    // A hex literal such as "0x1F" takes only hex digits, with no fraction or exponent after it.
    if (s[i] == u'0' && i + 1 < s.size() && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        i += 2;
        while (i < s.size() && isHexDigit(s[i])) ++i;
        return i;
    }
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i;
    }
    // The exponent is taken only when a digit follows the optional sign. "1e+5" is one number, but
    // "2e" ends before the "e", which then becomes a name token.
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            i = j;
            while (i < s.size() && isDigit(s[i])) ++i;
        }
    }
    return i;
}

// The operators of two or three characters, longest first.
const char* const kOperators[] = {"->>", "->", "||", "<=", ">=", "==", "!=", "<>", "<<", ">>"};

}  // namespace

QString sqlNameKey(const QString& name)
{
    QString k = name;
    for (QChar& c : k)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return k;
}

QList<SqlToken> sqlTokens(const QString& sql)
{
    QList<SqlToken> tokens;
    const QString& s = sql;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        // The comment runs to the newline, and the newline is then skipped as a space on the next
        // turn.
        if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
            while (i < s.size() && s[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = close < 0 ? s.size() : close + 2;
            continue;
        }
        SqlToken t;
        t.begin = i;
        if (c == u'\'') {
            t.type = SqlToken::Type::Text;
            i = quoted(s, i, u'\'', t.text);
        } else if (c == u'"' || c == u'`' || c == u'[') {
            t.type = SqlToken::Type::Name;
            t.quoted = true;
            i = quoted(s, i, c == u'[' ? QChar(u']') : c, t.text);
        } else if ((c == u'x' || c == u'X') && i + 1 < s.size() && s[i + 1] == u'\'') {
            t.type = SqlToken::Type::Blob;
            QString hex;
            i = quoted(s, i + 1, u'\'', hex);
            t.text = hex.toUpper();
        } else if (isDigit(c) || (c == u'.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            t.type = SqlToken::Type::Number;
            const qsizetype end = numberEnd(s, i);
            // Lower-casing makes 0X1F and 0x1f, and 1E5 and 1e5, come out the same.
            t.text = s.mid(i, end - i).toLower();
            i = end;
        } else if (isNameChar(c)) {
            t.type = SqlToken::Type::Name;
            qsizetype end = i;
            while (end < s.size() && isNameChar(s[end])) ++end;
            t.text = s.mid(i, end - i);
            i = end;
        } else {
            t.type = SqlToken::Type::Operator;
            t.text = c;
            // The list is ordered longest first, so "->>" is matched before "->". When nothing
            // matches, the single character from the line above stands.
            for (const char* op : kOperators) {
                const QLatin1StringView o(op);
                if (QStringView(s).mid(i).startsWith(o)) {
                    t.text = o;
                    break;
                }
            }
            // The position moves by the matched length, from 1 to 3, before "==" and "<>" are
            // respelled.
            i += t.text.size();
            // Two spellings of one operator.
            if (t.text == QLatin1String("==")) t.text = QStringLiteral("=");
            else if (t.text == QLatin1String("<>")) t.text = QStringLiteral("!=");
        }
        t.end = i;
        tokens << t;
    }
    return tokens;
}

QString canonicalSql(const QString& sql)
{
    QStringList parts;
    for (const SqlToken& t : sqlTokens(sql)) {
        switch (t.type) {
        case SqlToken::Type::Name: {
            QString n = sqlNameKey(t.text);
            // Every name token, keyword or not, is written lower-cased in double quotes. An inner
            // quote is doubled so the output stays one token.
            n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QLatin1Char('"') + n + QLatin1Char('"');
            break;
        }
        case SqlToken::Type::Text: {
            QString v = t.text;
            v.replace(QLatin1Char('\''), QStringLiteral("''"));
            parts << QLatin1Char('\'') + v + QLatin1Char('\'');
            break;
        }
        case SqlToken::Type::Blob: parts << QStringLiteral("x'") + t.text + QLatin1Char('\''); break;
        case SqlToken::Type::Number:
        case SqlToken::Type::Operator: parts << t.text; break;
        }
    }
    // For example, "SELECT  a--x\nFROM [T]" gives "select" "a" "from" "t", joined by single
    // spaces.
    return parts.join(QLatin1Char(' '));
}
