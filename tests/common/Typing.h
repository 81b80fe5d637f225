#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>

// Types as a person would: the focus goes to the editor, the old text is selected away and
// replaced by key clicks (an empty text deletes it).
inline void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// A whole text put in at once, as when pasting (key clicks carry no Chinese text).
inline void paste(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}
