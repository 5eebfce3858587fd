#pragma once
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>

// Money: a whole number of ten-thousandths (four decimals) in 64 bits, like the database's
// Currency type. Sums and differences are exact; rounding happens only where asked for.
class Currency {
public:
    enum class Rounding {
        HalfEven,          // conversions and whole-number rounding: 0.5 -> 0, 1.5 -> 2
        HalfAwayFromZero,  // display formats: 0.5 -> 1, -0.5 -> -1
    };
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 tenThousandths) { return Currency(tenThousandths); }
    static constexpr Currency fromUnits(qint64 units) { return Currency(units * Scale); }
    // The decimal value of v (its shortest exact text) rounded to four decimals, halves to even.
    // NaN, infinity and values out of range give 0 with *ok false.
    static Currency fromDouble(double v, bool* ok = nullptr);
    // The leading number of the text by the system's number reading (NumberText), taken exactly
    // and rounded to four decimals, halves to even; text without a number gives 0. A number out
    // of range gives 0 with *ok false.
    static Currency fromText(QStringView text, bool* ok = nullptr);

    constexpr qint64 raw() const { return v_; }
    constexpr bool isZero() const { return v_ == 0; }
    double toDouble() const { return double(v_) / Scale; }
    // Plain decimal text, no grouping, trailing zeros dropped: "-1234.5", "0".
    QString toString() const;
    // Display text "###,###,###,##0" with the given number of decimals (0 to 4 round, more pad
    // with zeros), rounded halves away from zero; a value that rounds to zero has no sign.
    QString format(int decimals = 0) const;
    // Rounded to 0 to 4 decimals.
    Currency rounded(int decimals, Rounding mode = Rounding::HalfEven) const;
    qint64 wholeUnits(Rounding mode = Rounding::HalfEven) const { return rounded(0, mode).v_ / Scale; }

    constexpr Currency operator-() const { return Currency(-v_); }
    constexpr Currency operator+(Currency o) const { return Currency(v_ + o.v_); }
    constexpr Currency operator-(Currency o) const { return Currency(v_ - o.v_); }
    constexpr Currency operator*(qint64 n) const { return Currency(v_ * n); }
    constexpr Currency& operator+=(Currency o) { v_ += o.v_; return *this; }
    constexpr Currency& operator-=(Currency o) { v_ -= o.v_; return *this; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(qint64 raw) : v_(raw) {}
    qint64 v_ = 0;
};
