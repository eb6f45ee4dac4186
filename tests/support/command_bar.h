#pragma once
// The command bar of an entry screen as the operator sees it: the buttons
// left to right, each by name with its caption, one step apart.
#include "entry_screen.h"
#include "picture_button.h"
#include "twips.h"

#include <QTest>

#include <initializer_list>
#include <utility>

inline void CompareCommandBar(const EntryScreen* s, std::initializer_list<std::pair<const char*, const char*>> bar)
{
    int i = 0;
    for (const auto& [name, caption] : bar) {
        PictureButton* b = s->button(QString::fromUtf8(name));
        QVERIFY2(b, name);
        QCOMPARE(b->text(), QString::fromUtf8(caption));
        QCOMPARE(b->geometry(), twRect(150 + i * 780, 3450, 765, 780));
        ++i;
    }
}
