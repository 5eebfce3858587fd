#pragma once
// The length limit of a text box. QLineEdit's own limit cuts in UTF-16 units and splits a
// character outside the Basic Multilingual Plane (a rare given name), which then reaches the
// database as "?". This limit never splits a character: a pair that would not fit whole is left
// out whole.
#include <QString>

class QLineEdit;

// The longest start of text that fits in `units` UTF-16 units without splitting a character.
QString CutToLength(const QString& text, int units);

// Limits the box to `units` UTF-16 units, typed or pasted.
void SetTextLimit(QLineEdit* edit, int units);
