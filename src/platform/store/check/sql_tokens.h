#pragma once
// SQL text split into tokens as SQLite reads it, for comparing the statements
// a file holds (file_check.h) with those the program's schema makes.
#include <QList>
#include <QString>

struct SqlToken {
    enum class Type {
        Name,      // a keyword or a name, bare or quoted ("…", […], `…`)
        Text,      // a text in single quotes
        Number,
        Blob,      // x'…'
        Operator,  // punctuation and operators
    };
    Type type = Type::Operator;
    // A name written in quotes: never a keyword.
    bool quoted = false;
    // A name without its quotes; a text without its quotes, doubled quotes
    // made single; anything else as written.
    QString text;
    // Where the token stands in the statement: [begin, end).
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The tokens of sql; spaces and comments are left out.
QList<SqlToken> sqlTokens(const QString& sql);

// sql in one form whatever its spaces, line breaks, comments, quoting of
// names and case of ASCII letters in keywords and names: two statements
// SQLite reads alike give the same text. Texts in quotes and numbers stay as
// written (but for the case of letters in a number).
QString canonicalSql(const QString& sql);

// A name as SQLite compares names: ASCII letters without case.
QString sqlNameKey(const QString& name);
