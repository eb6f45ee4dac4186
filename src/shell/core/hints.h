#pragma once
// Hint and memo texts, stored per screen and button in KtHint of a data file.
#include <QString>
#include <optional>

// The stored text of the pair, or no value when none is stored. Throws
// DbError when the file cannot be read.
std::optional<QString> ReadHintText(const QString& dataFile, const QString& formName, const QString& ctlName);
// Replaces the pair's row with one holding the title and text; one
// transaction. Throws DbError.
void StoreHintText(const QString& dataFile, const QString& formName, const QString& ctlName,
                   const QString& formTitle, const QString& contents);
// Deletes the pair's row. Throws DbError.
void DeleteHintText(const QString& dataFile, const QString& formName, const QString& ctlName);
