#pragma once
#include <QStringView>
#include <string>

// The one rule by which typed or fetched text becomes a number: blanks, tabs and line feeds are
// skipped wherever they stand; then an optional sign, digits with at most one ".", and optionally
// E or D (either case) with an optional sign and digits; reading stops at the first character that
// does not fit. "12abc" reads 12, "abc" reads 0, "1,234" reads 1.
namespace NumberText {
// The leading number in plain ASCII form ("-12.5e3", exponent letter always "e"); "" when the text
// does not begin with a number. An exponent letter without digits is left out.
std::string scan(QStringView text);
// The leading number as a double; 0 when there is none or when it lies outside the double range.
double read(QStringView text);
}
