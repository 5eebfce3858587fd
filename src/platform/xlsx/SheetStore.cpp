// Sheets written out while a big workbook is filled: a sheet the writer has left goes to a
// private file when too many rows lie in memory, and comes back when it is used again, so
// memory holds about the sheet being filled. The save then makes each sheet's part while the
// package is written, one at a time.
#include "XlsxInternal.h"
#include <QDir>
#include <QFile>
#include <zip.h>
#include <zlib.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace xlsx {
namespace {

constexpr size_t kDefaultThreshold = 20000;
// Zero means no limit was set, and StoreThreshold then answers kDefaultThreshold.
size_t gThreshold = 0;

// ---- the stored form of a sheet: numbers as 7-bit groups, doubles as their 8 bytes ----

class Packer {
public:
    std::string out;
    // Writes the low seven bits first, with the high bit set on each byte but the last: 300
    // becomes 0xAC 0x02, and a value below 128 takes one byte.
    void u(uint64_t v)
    {
        while (v >= 0x80) {
            out += char((v & 0x7F) | 0x80);
            v >>= 7;
        }
        out += char(v);
    }
    void f(double d)
    {
        char b[sizeof d];
        std::memcpy(b, &d, sizeof d);
        out.append(b, sizeof d);
    }
    // The length goes first, so the text may hold any byte, zero included.
    void s(const std::string& t)
    {
        u(t.size());
        out += t;
    }
};

// Reads values in the order Packer wrote them. The stored form has no tags, so both sides must
// name the same fields in the same order. After one failed read the position lies at the end and
// later reads give zero or empty text, so a caller may read a whole group and ask ok() once.
class Unpacker {
public:
    Unpacker(const char* p, size_t n) : p_(p), end_(p + n) {}
    bool ok() const { return ok_; }
    uint64_t u()
    {
        uint64_t v = 0;
        // Ten groups cover 64 bits; a tenth byte that still announces another one is a failure.
        for (int shift = 0; shift < 64; shift += 7) {
            if (p_ >= end_) return fail();
            unsigned char c = static_cast<unsigned char>(*p_++);
            v |= uint64_t(c & 0x7F) << shift;
            if (!(c & 0x80)) return v;
        }
        return fail();
    }
    double f()
    {
        double d = 0;
        if (end_ - p_ < long(sizeof d)) return double(fail());
        std::memcpy(&d, p_, sizeof d);
        p_ += sizeof d;
        return d;
    }
    std::string s()
    {
        size_t n = size_t(u());
        // The length is checked against the bytes left before the string is built, so a damaged
        // length fails and does not read past the end.
        if (!ok_ || size_t(end_ - p_) < n) return fail(), std::string();
        std::string t(p_, n);
        p_ += n;
        return t;
    }

private:
    uint64_t fail()
    {
        ok_ = false;
        p_ = end_;
        return 0;
    }
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

// These bits say which optional fields follow in the stored form. Pack and the unpacking functions
// must agree on them; a field without its bit takes no space.
enum CellBits : uint8_t { HasNum = 1, HasSst = 2, HasStr = 4, HasCached = 8, HasCachedType = 16, HasAttrs = 32 };
enum RowBits : uint8_t { RowHt = 1, RowCustomHeight = 2, RowCustomFormat = 4, RowHidden = 8, RowExtra = 16 };
enum ColBits : uint8_t { ColCustomWidth = 1, ColBestFit = 2, ColHidden = 4 };

// Writes the XML text, the rows with their cells, the columns and the merges, each list after its
// count. On the way it finds the two facts that store() keeps beside the sheet, so they can be had
// without unpacking. In the XML text a '!' anywhere sets foreignRefs, so the flag can be true
// where no reference exists.
std::string Pack(const SheetData& s, size_t* textCells, bool* foreignRefs)
{
    Packer p;
    std::ostringstream dom;
    s.dom.save(dom, "", pugi::format_raw | pugi::format_no_declaration);
    const std::string domText = dom.str();
    *foreignRefs = domText.find('!') != std::string::npos;
    *textCells = 0;
    p.s(domText);
    p.u(s.rows.size());
    for (const Row& r : s.rows) {
        p.u(uint64_t(r.r));
        uint8_t bits = (r.ht != 0 ? RowHt : 0) | (r.customHeight ? RowCustomHeight : 0) |
                       (r.customFormat ? RowCustomFormat : 0) | (r.hidden ? RowHidden : 0) |
                       (r.extra.empty() ? 0 : RowExtra);
        p.u(bits);
        if (bits & RowHt) p.f(r.ht);
        p.u(r.s);
        if (bits & RowExtra) p.s(r.extra);
        p.u(r.cells.size());
        for (const Cell& c : r.cells) {
            // Fields at their plain value are left out. UnpackRow starts from a fresh Cell, which
            // supplies them again; a new Cell field has to be added in both places or it is lost
            // when the sheet is stored.
            uint8_t cb = (c.num != 0 ? HasNum : 0) | (c.sst >= 0 ? HasSst : 0) | (c.str().empty() ? 0 : HasStr) |
                         (c.cached().empty() ? 0 : HasCached) | (c.cachedType().empty() ? 0 : HasCachedType) |
                         (c.fAttrs().empty() ? 0 : HasAttrs);
            p.u(uint64_t(c.col));
            p.u(c.style);
            p.u(uint8_t(c.kind));
            p.u(cb);
            if (cb & HasNum) p.f(c.num);
            if (cb & HasSst) p.u(uint64_t(c.sst));
            if (cb & HasStr) p.s(c.str());
            if (cb & HasCached) p.s(c.cached());
            if (cb & HasCachedType) p.s(c.cachedType());
            if (cb & HasAttrs) p.s(c.fAttrs());
            *textCells += c.kind == Kind::Text;
            // Only formulas are searched here; a '!' in the text of an ordinary cell does not
            // count.
            if (c.kind == Kind::Formula && (c.str().find('!') != std::string::npos)) *foreignRefs = true;
        }
    }
    p.u(s.cols.size());
    for (const ColRange& c : s.cols) {
        p.u(uint64_t(c.min));
        p.u(uint64_t(c.max));
        p.f(c.width);
        p.u(c.style);
        p.u((c.customWidth ? ColCustomWidth : 0) | (c.bestFit ? ColBestFit : 0) | (c.hidden ? ColHidden : 0));
        p.s(c.extra);
    }
    p.u(s.merges.size());
    for (const CellRange& m : s.merges) {
        p.u(uint64_t(m.firstRow));
        p.u(uint64_t(m.firstCol));
        p.u(uint64_t(m.lastRow));
        p.u(uint64_t(m.lastCol));
    }
    // A member of a local is not moved by a plain return, so without the move the whole packed
    // text would be copied.
    return std::move(p.out);
}

// One row of the stored form into r, every field set (r may hold an earlier row).
bool UnpackRow(Unpacker& p, Row& r)
{
    r.r = int(p.u());
    uint8_t bits = uint8_t(p.u());
    r.ht = bits & RowHt ? p.f() : 0;
    r.customHeight = bits & RowCustomHeight;
    r.customFormat = bits & RowCustomFormat;
    r.hidden = bits & RowHidden;
    r.s = uint32_t(p.u());
    if (bits & RowExtra) r.extra = p.s();
    else r.extra.clear();
    // When r is used again for the next row, resize keeps the cells already there, with their old
    // contents.
    r.cells.resize(size_t(p.u()));
    for (Cell& c : r.cells) {
        // Only flagged fields are read below, so without this reset a cell would keep the text or
        // number of an earlier row.
        c = Cell();
        c.col = int(p.u());
        c.style = uint32_t(p.u());
        c.kind = Kind(p.u());
        uint8_t cb = uint8_t(p.u());
        if (cb & HasNum) c.num = p.f();
        if (cb & HasSst) c.sst = int(p.u());
        if (cb & HasStr) c.texts().str = p.s();
        if (cb & HasCached) c.texts().cached = p.s();
        if (cb & HasCachedType) c.texts().cachedType = p.s();
        if (cb & HasAttrs) c.texts().fAttrs = p.s();
    }
    return p.ok();
}

// The columns and merges that follow the rows.
bool UnpackTail(Unpacker& p, SheetData& s)
{
    s.cols.resize(size_t(p.u()));
    for (ColRange& c : s.cols) {
        c.min = int(p.u());
        c.max = int(p.u());
        c.width = p.f();
        c.style = uint32_t(p.u());
        uint8_t bits = uint8_t(p.u());
        c.customWidth = bits & ColCustomWidth;
        c.bestFit = bits & ColBestFit;
        c.hidden = bits & ColHidden;
        c.extra = p.s();
    }
    s.merges.resize(size_t(p.u()));
    for (CellRange& m : s.merges) {
        m.firstRow = int(p.u());
        m.firstCol = int(p.u());
        m.lastRow = int(p.u());
        m.lastCol = int(p.u());
    }
    return p.ok();
}

// Fills s in the order Pack wrote it. On false s may be half filled, and the caller has to clear
// it, as resident does.
bool Unpack(SheetData& s, const std::string& packed)
{
    Unpacker p(packed.data(), packed.size());
    if (!ParseXml(s.dom, p.s())) return false;
    s.rows.resize(size_t(p.u()));
    for (Row& r : s.rows)
        if (!UnpackRow(p, r)) return false;
    return UnpackTail(p, s);
}

// The rows of a stored sheet one at a time, decoded into one row: its part is written without
// the sheet's rows coming back. open() reads the rest of the sheet (its part's other XML,
// columns and merges) into shape and notes the rows' extent on the way.
class PackedRows : public RowFeed {
public:
    explicit PackedRows(const std::string& packed) : p_(packed.data(), packed.size()) {}
    // The columns and merges lie behind the rows, yet a sheet part has its columns before the
    // rows. So the rows are decoded once here to get past them, and a second time by next().
    bool open(SheetData& shape)
    {
        if (!ParseXml(shape.dom, p_.s())) return false;
        count_ = size_t(p_.u());
        first_ = p_;
        // A row that fails leaves p_ failed too, so UnpackTail returns false and the loop needs no
        // check of its own.
        for (size_t i = 0; i < count_ && UnpackRow(p_, row_); ++i) note(row_);
        if (!UnpackTail(p_, shape)) return false;
        // Copies the whole reader back, position and state, to the first row.
        p_ = first_;
        return true;
    }
    // The row returned is overwritten by the next call. Null means either the end or damaged data;
    // whole() tells the two apart.
    const Row* next() override
    {
        if (read_ == count_ || !UnpackRow(p_, row_)) return nullptr;
        ++read_;
        return &row_;
    }
    bool whole() const { return read_ == count_ && p_.ok(); }

private:
    // first_ starts as a copy because Unpacker has no default constructor; open() then sets it to
    // the first row.
    Unpacker p_, first_ = p_;
    size_t count_ = 0, read_ = 0;
    Row row_;
};

// Swapping with empty vectors gives the memory back, where clear() would keep the capacity and
// storing the sheet would save little.
void Release(SheetData& s)
{
    std::vector<Row>().swap(s.rows);
    std::vector<ColRange>().swap(s.cols);
    std::vector<CellRange>().swap(s.merges);
    s.dom.reset();
}

// Reads or writes size bytes at a file offset, going on after short transfers.
template <class Io>
bool Whole(size_t size, int64_t at, Io io)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = io(done, off_t(at + int64_t(done)));
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes is a failure as well: at the end of the file pread keeps returning zero, and
        // the loop would not end.
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// pwrite takes its own offset, so the descriptor's position plays no part and reads and writes may
// alternate freely.
bool WriteAll(int fd, const std::string& data, int64_t at)
{
    return Whole(data.size(), at, [&](size_t done, off_t o) { return ::pwrite(fd, data.data() + done, data.size() - done, o); });
}

// The size data already has says how much is read, so the caller must size it first.
bool ReadAll(int fd, std::string& data, int64_t at)
{
    return Whole(data.size(), at, [&](size_t done, off_t o) { return ::pread(fd, data.data() + done, data.size() - done, o); });
}

// A sheet part for the zip, made when the zip first asks for it (its size, then its bytes) and
// deflated here while it is made, piece by piece, as the zip would deflate it: only the
// compressed part is held, and of all the parts of one save only the last one made. It is
// dropped once the zip has read it.
constexpr int kDeflateLevel = 1;   // as AddZipPart asks of the zip

struct SheetSource;
// Shared by the sources of one save: it names the source whose deflated bytes are in memory, so
// the next one to be made can drop them.
struct MadePart {
    SheetSource* holder = nullptr;
};

// One sheet part as a zip source. The zip asks for its figures, opens, reads and closes it, and at
// the end frees it through ZIP_SOURCE_FREE, where the object is deleted.
struct SheetSource {
    std::function<void(const Book::PartFlush&)> make;
    const bool* failed = nullptr;   // a stored sheet could not be read back
    MadePart* made = nullptr;
    std::string packed;             // the deflated part
    bool held = false;              // packed holds the part
    bool broken = false;            // deflating failed
    // The read position within packed; each open sets it back to zero.
    size_t pos = 0;
    // Stays -1 until the part has been made once. drop() leaves the sizes and the CRC alone, so a
    // later question about them does not make the part again.
    int64_t size = -1;              // of the part before deflating
    int64_t compSize = 0;           // after
    uLong crc = 0;
    time_t mtime = time(nullptr);
    zip_error_t error;

    // Frees the bytes only. Opening the source after this makes the part anew.
    void drop()
    {
        std::string().swap(packed);
        held = false;
        if (made->holder == this) made->holder = nullptr;
    }
    // Feeds one piece to deflate and returns when it is taken in. While the stream runs, packed is
    // longer than its contents: the first z.total_out bytes are output and the rest is room to
    // write.
    bool deflatePiece(z_stream& z, const char* data, size_t n, int flush)
    {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = uInt(n);
        for (;;) {
            // Keeps at least 65536 bytes of room. An empty buffer grows to 65536; as soon as one
            // byte is used the room is too small and it grows to 131072. Later steps add half the
            // size.
            if (packed.size() - z.total_out < 65536) packed.resize(packed.size() + std::max<size_t>(65536, packed.size() / 2));
            // Set again on each round, since the resize may have moved the buffer.
            z.next_out = reinterpret_cast<Bytef*>(packed.data() + z.total_out);
            z.avail_out = uInt(packed.size() - z.total_out);
            const int r = deflate(&z, flush);
            if (r == Z_STREAM_ERROR) return false;
            // Finishing ends only with Z_STREAM_END. Otherwise the piece is done when the input is
            // used up and output room is left, because a full buffer may mean that more output is
            // waiting.
            if (flush == Z_FINISH ? r == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) return true;
        }
    }
    // Makes and deflates the part unless its bytes are still here. The source that held the last
    // part drops it first, so two parts do not lie in memory together.
    void hold()
    {
        if (held) return;
        if (made->holder) made->holder->drop();
        z_stream z{};
        // Negative window bits give a raw deflate stream without the zlib header and trailer,
        // which is the form a zip entry holds.
        broken = deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK;
        crc = crc32(0, nullptr, 0);
        size = 0;
        packed.clear();
        if (!broken) {
            // Called for each piece of XML text. The CRC and size are those of the text before
            // deflating, as the zip entry needs them. Emptying the text hands the string back
            // ready for the next piece. After a failure the pieces are still counted and emptied
            // but no longer deflated.
            const Book::PartFlush piece = [&](std::string& text) {
                crc = crc32_z(crc, reinterpret_cast<const Bytef*>(text.data()), text.size());
                size += int64_t(text.size());
                broken = broken || !deflatePiece(z, text.data(), text.size(), Z_NO_FLUSH);
                text.clear();
            };
            make(piece);
            // Writes out what deflate has kept back; without it the stream would have no end.
            broken = broken || !deflatePiece(z, nullptr, 0, Z_FINISH);
            // Cuts off the spare room, so that the length of packed is the compressed size.
            packed.resize(z.total_out);
            deflateEnd(&z);
        }
        compSize = int64_t(packed.size());
        // Set after a failure as well, so drop() still does its work; fails() is what reports the
        // failure.
        held = true;
        made->holder = this;
    }
    // Also records the reason in error, where the zip fetches it with ZIP_SOURCE_ERROR. failed
    // points to the book's storeFailed_, so one sheet that could not be read back fails the
    // sources of the other sheets too.
    bool fails()
    {
        if (*failed) zip_error_set(&error, ZIP_ER_READ, EIO);
        else if (broken) zip_error_set(&error, ZIP_ER_ZLIB, 0);
        return *failed || broken;
    }
};

zip_int64_t SheetSourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* src = static_cast<SheetSource*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        // The list of commands has no count and must end with -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_STAT: {
        if (len < sizeof(zip_stat_t)) return -1;
        // made once: the zip reads the part right after asking for its size
        if (src->size < 0) src->hold();
        if (src->fails()) return -1;
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // These figures describe bytes that are already deflated, so the zip can copy them in as
        // they stand.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME |
                    ZIP_STAT_ENCRYPTION_METHOD;
        st->size = zip_uint64_t(src->size);
        st->comp_size = zip_uint64_t(src->compSize);
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = zip_uint32_t(src->crc);
        st->encryption_method = ZIP_EM_NONE;
        st->mtime = src->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        // what the zip's own deflating would set: version 2.0, the "fast" flag of a low level
        if (len < sizeof(zip_file_attributes_t)) return -1;
        auto* a = static_cast<zip_file_attributes_t*>(data);
        zip_file_attributes_init(a);
        a->valid = ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        a->version_needed = 20;
        // The flags lie in bits 1 and 2, which the mask 0x0006 covers: level 1 gives 2 << 1 = 4.
        a->general_purpose_bit_flags = kDeflateLevel < 3 ? 2 << 1 : kDeflateLevel > 7 ? 1 << 1 : 0;
        a->general_purpose_bit_mask = 0x0006;
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_OPEN:
        // Does nothing when the question about the size has just made the part; after a close it
        // makes the part again.
        src->hold();
        src->pos = 0;
        return src->fails() ? -1 : 0;
    case ZIP_SOURCE_READ: {
        // At the end n becomes 0, which tells the zip that no data is left.
        size_t n = std::min(size_t(len), src->packed.size() - src->pos);
        std::memcpy(data, src->packed.data() + src->pos, n);
        src->pos += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        src->drop();
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&src->error, data, len);
    case ZIP_SOURCE_FREE:
        // A source can be freed before it was closed. Dropping also clears the holder, which would
        // otherwise point to a deleted object.
        if (src->held) src->drop();
        zip_error_fini(&src->error);
        delete src;
        return 0;
    default:
        zip_error_set(&src->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

size_t StoreThreshold() { return gThreshold ? gThreshold : kDefaultThreshold; }
void SetStoreThreshold(size_t rows) { gThreshold = rows; }

Book::~Book() { closeStore(); }

// Sheets still marked as stored cannot come back after this, since their bytes go with the
// descriptor.
void Book::closeStore()
{
    if (storeFd_ >= 0) ::close(storeFd_);
    storeFd_ = -1;
    storeEnd_ = 0;
}

// Takes a sheet into the list of those in memory. memoryRows_ is the sum of rowsNoted over these
// sheets without the current one, whose rows change while it is filled and are counted when it is
// left.
void Book::adopt(SheetData* s)
{
    inMemory_.push_back(s);
    s->rowsNoted = s->rows.size();
    if (s != current_) memoryRows_ += s->rowsNoted;
}

// Call it after the rows of a sheet other than the current one have changed. With 500 rows noted,
// 700 now and a total of 3000, the total becomes 3200.
void Book::recount(SheetData* s)
{
    if (!s || s->stored || s == current_) return;
    memoryRows_ += s->rows.size();
    memoryRows_ -= s->rowsNoted;
    s->rowsNoted = s->rows.size();
}

// Brings a stored sheet back into memory. Its copy in the file stays, and storeLength with it, so
// an unchanged sheet can be let go later without writing it again.
void Book::resident(SheetData* s)
{
    if (!s || !s->stored) return;
    std::string packed(size_t(s->storeLength), '\0');
    s->stored = false;
    if (!ReadAll(storeFd_, packed, s->storeOffset) || !Unpack(*s, packed)) {
        // A sheet that cannot be read becomes an empty one, so callers still have a valid sheet.
        // storeFailed_ then makes the save of a sheet source fail, so the empty sheet does not
        // replace the lost rows in the file.
        Release(*s);
        ParseXml(s->dom, "<worksheet/>");
        storeFailed_ = true;
    }
    adopt(s);
}

// Makes s the current sheet. The sheet left enters the count with the rows it has now and s leaves
// it. With 8000 rows counted, 3000 of them in s, leaving a sheet of 15000 gives 20000, which is
// not yet over the default limit; one row more starts the trimming.
void Book::use(SheetData* s)
{
    if (!s) return;
    resident(s);
    if (s == current_) return;
    if (current_) {
        current_->rowsNoted = current_->rows.size();
        memoryRows_ += current_->rowsNoted;
    }
    memoryRows_ -= s->rowsNoted;
    current_ = s;
    s->lastUse = ++useClock_;
    // Comes after current_ is set, so the sheet just asked for is not the one sent to the file.
    if (memoryRows_ > StoreThreshold()) trimMemory();
}

void Book::trimMemory()
{
    // A copy of the list, because store() takes sheets out of inMemory_ while the loop runs.
    std::vector<SheetData*> left;
    for (SheetData* s : inMemory_)
        if (s != current_) left.push_back(s);
    std::sort(left.begin(), left.end(), [](auto* a, auto* b) { return a->lastUse < b->lastUse; });
    for (SheetData* s : left) {
        // Goes down to half the limit, 10000 rows by default, so that the next change of sheet
        // does not trim again at once.
        if (memoryRows_ <= StoreThreshold() / 2) break;
        // If the file cannot be written the sheets stay in memory: more is used, but no rows are
        // lost.
        if (!store(s)) break;
    }
}

// Appends a fresh copy at the end of the file; the space of the sheet's earlier copies is not used
// again. On false the sheet is still whole in memory.
bool Book::store(SheetData* s)
{
    if (!s || s->stored || s == current_) return false;
    if (storeFd_ < 0) {
        QByteArray name = QFile::encodeName(QDir::tempPath() + "/dovura-xlsx-XXXXXX");
        int fd = ::mkstemp(name.data());   // owner-only
        if (fd < 0) return false;
        ::unlink(name.constData());        // gone with the last descriptor, whatever happens
        storeFd_ = fd;
        storeEnd_ = 0;
    }
    size_t texts = 0;
    bool foreign = false;
    const std::string packed = Pack(*s, &texts, &foreign);
    // storeEnd_ has not moved yet, so the next write goes over whatever part of this one arrived.
    if (!WriteAll(storeFd_, packed, storeEnd_)) return false;
    s->storeOffset = storeEnd_;
    s->storeLength = int64_t(packed.size());
    storeEnd_ += int64_t(packed.size());
    s->storedTextCells = texts;
    s->storedForeignRefs = foreign;
    // Must come after storeLength is set, since a length of 0 is taken to mean that no copy
    // exists.
    unloadUnchanged(s);
    return true;
}

// Frees a sheet whose copy in the file still matches. Nothing here checks that, so a caller must
// be sure the sheet has not changed since it was stored, or the changes are lost.
void Book::unloadUnchanged(SheetData* s)
{
    if (!s || s->stored || s == current_ || s->storeLength == 0) return;
    Release(*s);
    s->stored = true;
    inMemory_.erase(std::remove(inMemory_.begin(), inMemory_.end(), s), inMemory_.end());
    // Takes off the noted figure, since rows is already empty here.
    memoryRows_ -= s->rowsNoted;
}

// Writes the part of a stored sheet straight from the file, leaving s as it is. shape carries all
// but the rows, which come through the feed. Pieces may already have gone to flush when false is
// returned, so the caller must then give up the part.
bool Book::storedSheetPart(SheetData& s, const PartFlush& flush)
{
    std::string packed(size_t(s.storeLength), '\0');
    if (!ReadAll(storeFd_, packed, s.storeOffset)) return false;
    SheetData shape;
    PackedRows rows(packed);
    if (!rows.open(shape)) return false;
    // The active sheet may have changed since this one was stored, so the view is set on the
    // decoded copy.
    SelectSheetView(shape.dom, &s == active);
    saveSheet(shape, &flush, &rows);
    return rows.whole();
}

size_t Book::textCells(const SheetData& s) const
{
    if (s.stored) return s.storedTextCells;
    size_t n = 0;
    for (const Row& r : s.rows)
        for (const Cell& c : r.cells) n += c.kind == Kind::Text;
    return n;
}

bool Book::anyStored() const
{
    for (auto& s : sheets)
        if (s->stored) return true;
    return false;
}

// Adds the parts in the given order. sheetParts pairs an index into parts with a sheet; for such
// an index the text in parts is passed over and the sheet is made on demand.
bool Book::saveStreaming(const QString& path, const std::vector<std::pair<std::string, std::string>>& parts,
                         const std::vector<std::pair<size_t, SheetData*>>& sheetParts)
{
    // The zip writes a private file beside path and renames it when complete.
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        error = QString("活頁簿「%1」無法存檔。").arg(path);
        return false;
    }
    bool ok = true;
    MadePart lastMade;   // outlives the sources: the zip frees them in zip_close or zip_discard
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        SheetData* sheet = nullptr;
        for (auto& [index, s] : sheetParts)
            if (index == i) sheet = s;
        zip_source_t* src = nullptr;
        if (sheet) {
            auto* made = new SheetSource;
            zip_error_init(&made->error);
            // Runs when the zip asks for the part, which can be as late as zip_close, so the sheet
            // must live until then.
            made->make = [this, sheet](const PartFlush& piece) { sheetPart(*sheet, &piece); };
            made->failed = &storeFailed_;
            made->made = &lastMade;
            src = zip_source_function(za, SheetSourceCallback, made);
            // Without a source the zip has not taken made over, so it is freed here.
            if (!src) {
                zip_error_fini(&made->error);
                delete made;
            }
        } else {
            // The zip neither copies nor frees this text, so parts must stay unchanged until the
            // archive is closed or discarded.
            src = zip_source_buffer(za, parts[i].second.data(), parts[i].second.size(), 0);
        }
        ok = AddZipPart(za, parts[i].first, src);
    }
    // The sources are read during this call, so failures in making a sheet show up here.
    if (ok) ok = zip_close(za) == 0;
    QString why;
    if (!ok) {
        // The message belongs to za, so it is copied before zip_discard frees it.
        why = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
    }
    // Names the real cause in place of the zip's general read error.
    if (storeFailed_) why = "暫存的工作表無法讀回";
    if (!ok) {
        error = QString("活頁簿「%1」無法存檔：%2").arg(path, why);
        return false;
    }
    error.clear();
    return true;
}

} // namespace xlsx
