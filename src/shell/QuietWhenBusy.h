#pragma once
// While a guard lives, a statement that fails because another seat holds the database's lock past
// the busy timeout shows no statement box (the caller says it plainly); refused() tells whether
// one did. Any other failure shows its box as always.
class QuietWhenBusy {
public:
    QuietWhenBusy();
    ~QuietWhenBusy();
    QuietWhenBusy(const QuietWhenBusy&) = delete;
    QuietWhenBusy& operator=(const QuietWhenBusy&) = delete;
    bool refused() const;

private:
    bool outer_;
};
