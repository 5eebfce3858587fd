#include "TextLimit.h"

#include <QLineEdit>
#include <QObject>

QString CutToLength(const QString& text, int units)
{
    if (units < 0 || text.size() <= units)
        return text;
    qsizetype end = units;
    if (end > 0 && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        --end;
    return text.left(end);
}

void SetTextLimit(QLineEdit* edit, int units)
{
    // One unit more than the limit lets a pair arrive whole before it is cut as a whole.
    edit->setMaxLength(units + 1);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, units](const QString& text) {
        if (text.size() <= units)
            return;
        const int cursor = edit->cursorPosition();
        const QString cut = CutToLength(text, units);
        edit->setText(cut);
        edit->setCursorPosition(qMin(cursor, int(cut.size())));
    });
}
