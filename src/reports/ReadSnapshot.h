#pragma once
// A read of pair 1 that sees one state of the database from its first statement to its end, so
// that a report's sheets read one after another add up though other seats write meanwhile.

namespace reports {

class ReadSnapshot {
public:
    ReadSnapshot();   // begins the read transaction (its box shown when it cannot)
    ~ReadSnapshot();  // ends it
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

}  // namespace reports
