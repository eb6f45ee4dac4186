#pragma once
// Loading the company settings (the g自社 values of the shared state) from
// the company record 自社情報 of the current data file.

// Every company value back to its default: empty texts, zero numbers, no
// date, off switches, and the defaults the program reads an empty field as
// ("外税", "切り捨て", "伝票", "西暦", the slip and invoice titles, "する").
void resetCompanySettings();

// Resets the values, then reads the first row of 自社情報 of G.gDataFile.
// A field that is missing or empty keeps its default; 年号 other than "和暦"
// reads as "西暦". An unreadable data file leaves the defaults; returns
// false then.
bool Load自社情報();
