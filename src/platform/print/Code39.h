#pragma once
// Code 39 symbols from libzint, as bars in whole modules, for painting at any resolution.
#include <QString>
#include <vector>

namespace Code39 {

// Text a Code 39 symbol carries unchanged: digits, upper-case letters, space and - . $ / + %.
// Lower-case letters are refused (the library would upper-case them and the symbol would then
// scan back as another text).
bool isEncodable(const QString& text);

struct Bar {
    int start = 0;  // in modules from the left edge of the symbol
    int width = 0;  // in modules
};

struct Symbol {
    int modules = 0;  // width of the symbol in modules, start and stop characters included
    std::vector<Bar> bars;
};

// Encodes `text` without a check character. False (and *error) when it cannot be encoded.
bool encode(const QString& text, Symbol* out, QString* error = nullptr);

}  // namespace Code39
