#pragma once
// Loading the company settings (the g自社 values of the shared state) from
// the company record 自社情報 of the current data file.

#include <QString>

struct CompanySettings;

// Every company value back to its default: empty texts, zero numbers, no
// date, off switches, and the defaults the program reads an empty field as
// ("外税", "切り捨て", "伝票", "西暦", the slip and invoice titles, "する").
// The settings then count as not loaded.
void resetCompanySettings();

// Resets the values, then reads the first row of 自社情報 of G.gDataFile.
// A field that is missing or empty keeps its default; 年号 other than "和暦"
// reads as "西暦"; a table without a row leaves the defaults. On success the
// settings count as loaded. When the data file or the table cannot be read
// the defaults stay, the settings count as not loaded, the operator is told
// why (ShowMsg自社情報読込失敗) and false comes back.
bool Load自社情報();

// True while the settings of the current data file are loaded: a save that
// computes tax or takes a number must not run otherwise.
bool 自社情報Loaded();
// The check at the start of such a save: true when the settings are loaded;
// otherwise the operator is told that what cannot be saved
// (ShowMsg自社情報未読込) and false comes back: the caller writes nothing.
bool Check自社情報Loaded(const CompanySettings& company, const QString& what);
