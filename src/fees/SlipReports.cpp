/*
 * Paints the fee, bank and school slips with one shared painter, steered by the switches in
 * SlipStyle. Each layout class only fills in its style; none has painting code of its own. For a
 * record, paintRecord works out the area on the paper and wraps the record in a SlipFields, which
 * picks the field set of one slip. SlipPainter then cuts that area into parts and gives each the
 * wide, narrow or barcode layout. Row heights follow from a part's height and its row count, so
 * switching a row on can make the others lower. RegisterSlipReports enters the layouts in the
 * catalogue by name.
 */
#include "SlipReports.h"

#include "ReportCatalog.h"
#include "ReportPage.h"

#include <algorithm>

// ---- The reports and their layouts -------------------------------------------------------

WorkFeeResult::WorkFeeResult()
    : SlipReport({.name = "WorkFeeResult", .table = "WorkFeeResult", .parts = 3, .dueDate = true,
                  .listTitleHeadsLines = true}) {}

// Members not named in the braces keep their SlipStyle defaults, here the WorkFeeResultVirtual
// table and one slip a page. The named ones must follow the order of the struct, or the code does
// not compile.
WorkFeeResultVirtual3::WorkFeeResultVirtual3()
    : SlipReport({.name = "WorkFeeResultVirtual3", .parts = 3, .account = true, .storeCodes = true,
                  .postalCodes = true, .handlingFees = true}) {}
// The deadline shares the row of the account number, so switching it on costs the parts no height.
WorkFeeResultVirtual3_1::WorkFeeResultVirtual3_1()
    : SlipReport({.name = "WorkFeeResultVirtual3_1", .parts = 3, .dueDate = true, .account = true,
                  .storeCodes = true, .postalCodes = true, .handlingFees = true}) {}
WorkFeeResultVirtual4::WorkFeeResultVirtual4()
    : SlipReport({.name = "WorkFeeResultVirtual4", .parts = 4, .account = true, .storeCodes = true,
                  .postalCodes = true, .handlingFees = true}) {}
WorkFeeResultVirtual4_1::WorkFeeResultVirtual4_1()
    : SlipReport({.name = "WorkFeeResultVirtual4_1", .parts = 4, .dueDate = true, .account = true,
                  .storeCodes = true, .postalCodes = true, .handlingFees = true}) {}

// amountDigits gives the ordinary parts 13 rows where WorkFeeResultVirtual3 has 12. handlingFees
// stays off, so the note on the barcode part is BAR_CODE_DESC alone.
WorkFeeResultVirtualOVRAktOnly3::WorkFeeResultVirtualOVRAktOnly3()
    : SlipReport({.name = "WorkFeeResultVirtualOVRAktOnly3", .parts = 3, .account = true,
                  .storeCodes = true, .postalCodes = true, .paymentNote = true,
                  .amountDigits = true}) {}
WorkFeeResultVirtualOVRAktOnly3_1::WorkFeeResultVirtualOVRAktOnly3_1()
    : SlipReport({.name = "WorkFeeResultVirtualOVRAktOnly3_1", .parts = 3, .dueDate = true,
                  .account = true, .storeCodes = true, .postalCodes = true, .paymentNote = true,
                  .amountDigits = true}) {}
WorkFeeResultVirtualOVRAktOnly4::WorkFeeResultVirtualOVRAktOnly4()
    : SlipReport({.name = "WorkFeeResultVirtualOVRAktOnly4", .parts = 4, .account = true,
                  .storeCodes = true, .postalCodes = true, .paymentNote = true,
                  .amountDigits = true}) {}
WorkFeeResultVirtualOVRAktOnly4_1::WorkFeeResultVirtualOVRAktOnly4_1()
    : SlipReport({.name = "WorkFeeResultVirtualOVRAktOnly4_1", .parts = 4, .dueDate = true,
                  .account = true, .storeCodes = true, .postalCodes = true, .paymentNote = true,
                  .amountDigits = true}) {}

// With store codes only, paintCodePart has one group, so a row of codes gets half of the barcode
// area instead of a quarter.
WorkFeeResultVirtualSMktOnly3::WorkFeeResultVirtualSMktOnly3()
    : SlipReport({.name = "WorkFeeResultVirtualSMktOnly3", .parts = 3, .account = true,
                  .storeCodes = true}) {}
WorkFeeResultVirtualSMktOnly4::WorkFeeResultVirtualSMktOnly4()
    : SlipReport({.name = "WorkFeeResultVirtualSMktOnly4", .parts = 4, .account = true,
                  .storeCodes = true}) {}

// Without barcode switches the last part is an ordinary one like the others. With neither account
// nor deadline the third row falls away as well, which leaves 11 rows.
WorkFeeResultVirtualSCH3::WorkFeeResultVirtualSCH3()
    : SlipReport({.name = "WorkFeeResultVirtualSCH3", .parts = 3}) {}
WorkFeeResultVirtualSCH3_1::WorkFeeResultVirtualSCH3_1()
    : SlipReport({.name = "WorkFeeResultVirtualSCH3_1", .parts = 3, .dueDate = true}) {}
// Two slips a page, each with two parts side by side, cut the sheet into quarters. These parts are
// narrower than kWidePart and so get the one-column layout.
WorkFeeResultVirtualSCH4::WorkFeeResultVirtualSCH4()
    : SlipReport({.name = "WorkFeeResultVirtualSCH4", .slipsPerPage = 2, .parts = 2}) {}
WorkFeeResultVirtualSCH4_1::WorkFeeResultVirtualSCH4_1()
    : SlipReport({.name = "WorkFeeResultVirtualSCH4_1", .slipsPerPage = 2, .parts = 2,
                  .dueDate = true}) {}

// ---- Painting -----------------------------------------------------------------------------

namespace {

constexpr qreal kWidePart = 150.0;  // parts at least this wide lay their fee lines in two columns
// Matches the fields FEE_CODE_01 to FEE_CODE_12 and their FEE_AMT_ partners. It must divide evenly
// by the column count given to feeTable, 1 or 2, or the last lines land beside the table.
constexpr int kFeeLines = 12;
// Where a part's contents lie inside it: wide parts (and the barcode part) and half-page parts.
constexpr QMarginsF kWideInsets(7, 4, 7, 3.5);
constexpr QMarginsF kNarrowInsets(5, 4, 5, 4);

// The paper less what the parts' own insets leave blank: the slips laid over it print nothing
// closer to the paper's edge than the printable area allows.
QRectF slipArea(const QMarginsF& insets)
{
    const qreal m = ReportPaper::kMarginMm;
    // An inset wider than the margin needs nothing more, so the difference stops at 0; a negative
    // one would push the area past the paper. If the margin were 10 mm, an inset of 7 would leave
    // 3 to remove here, and the contents would start at 3 + 7 = 10.
    return ReportPaper::page().marginsRemoved(
        QMarginsF(std::max(0.0, m - insets.left()), std::max(0.0, m - insets.top()),
                  std::max(0.0, m - insets.right()), std::max(0.0, m - insets.bottom())));
}

// A dashed cut line, kept inside the printable area.
void cutLine(ReportPage& page, const QPointF& from, const QPointF& to)
{
    // The area can reach beyond the printable edge because the parts' insets make up the rest. A
    // cut line has no inset, so its ends are pulled in here.
    page.cutLine(ReportPaper::within(from), ReportPaper::within(to));
}

QString two(int n) { return QString::number(n).rightJustified(2, '0'); }

// The fields of one slip of a record: the plain fields, or those ending in "_A".
class SlipFields {
public:
    // Keeps a reference to the row, not a copy, so the record must outlive this object. With the
    // suffix "_A", asking for STUD_NO reads STUD_NO_A.
    SlipFields(const WorkRow& row, const QString& suffix) : row_(row), suffix_(suffix) {}
    QString operator()(const QString& field) const { return row_.text(field + suffix_).trimmed(); }
    // Tests for null, not for empty text: one of these fields holding an empty string already
    // counts as a slip. paintRecord relies on it to leave the lower half blank when the page has
    // one slip.
    bool any() const
    {
        for (const char* f : {"DATA_SEQ", "STUD_NO", "STUD_NAME", "TTL_AMT", "CORP_TITLE"})
            if (!row_.isNull(QLatin1String(f) + suffix_))
                return true;
        return false;
    }
private:
    const WorkRow& row_;
    QString suffix_;
};

QString joinNonEmpty(const QStringList& parts, const QString& sep)
{
    // Dropping empty parts before the join keeps separators from doubling or standing at an end;
    // if all are empty the result is empty too.
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(sep);
}

QString labelled(const QString& label, const QString& value)
{
    return value.isEmpty() ? QString() : label + value;
}

// Paints one slip. Page, style and fields are held by reference and must outlive the painter,
// which paintRecord uses as a temporary. The part methods work downwards with a running y that
// each block moves on by its height, so the order of the blocks in the code is their order on
// paper.
class SlipPainter {
public:
    SlipPainter(ReportPage& page, const SlipStyle& style, const SlipFields& f)
        : page_(page), style_(style), f_(f) {}

    void paintSlip(const QRectF& area)
    {
        const int parts = std::max(1, style_.parts);
        const bool codes = style_.storeCodes || style_.postalCodes;
        const bool stacked = style_.slipsPerPage == 1;
        for (int k = 0; k < parts; ++k) {
            // height * k / parts runs left to right in floating point; k / parts on its own would
            // be whole-number division and give 0. With a height of 285 and 3 parts, k = 1 starts
            // 95 below the top.
            QRectF part = stacked
                ? QRectF(area.x(), area.y() + area.height() * k / parts, area.width(),
                         area.height() / parts)
                : QRectF(area.x() + area.width() * k / parts, area.y(), area.width() / parts,
                         area.height());
            if (k > 0) {
                if (stacked)
                    cutLine(page_, part.topLeft(), part.topRight());
                else
                    cutLine(page_, part.topLeft(), part.bottomLeft());
            }
            const QString caption = f_(QStringLiteral("LIST_MARK_") + two(k + 1));
            // The barcode test comes first, so the last part of a slip with codes takes the
            // barcode layout whatever its width. For the others the width decides: half of an A4
            // width is 105 mm, below kWidePart.
            if (codes && k == parts - 1)
                paintCodePart(part, caption);
            else if (part.width() >= kWidePart)
                paintWidePart(part, caption);
            else
                paintNarrowPart(part, caption);
        }
    }

private:
    QString heading() const
    {
        // The list title is left out when lineCaption puts it over the fee lines, so it is not
        // printed twice.
        QStringList h{f_("CORP_TITLE"), f_("CLASS_TERM_TITLE")};
        if (!style_.listTitleHeadsLines)
            h << f_("LIST_TITLE");
        return joinNonEmpty(h, QStringLiteral("　"));
    }
    QString student() const
    {
        // One arg call fills all three markers in a single pass. With chained calls a "%2" inside
        // the first value would be taken for a marker.
        return QStringLiteral("學號：%1　姓名：%2　班級：%3")
            .arg(f_("STUD_NO"), f_("STUD_NAME"), f_("CLASS_NAME"));
    }
    QString account() const
    {
        return style_.account ? labelled(QStringLiteral("繳款帳號："), f_("BAR_CODE_12")) : QString();
    }
    QString dueDate() const
    {
        return style_.dueDate ? QStringLiteral("繳費期限：") + f_("RECE_DUE_DATE") : QString();
    }
    // The fee slips' table has no total in figures: no empty label then.
    QString totalFigures() const { return labelled(QStringLiteral("合計："), f_("TTL_AMT_C")); }
    QString lineCaption() const
    {
        const QString t = f_("LIST_TITLE");
        return style_.listTitleHeadsLines && !t.isEmpty() ? t : QStringLiteral("收費項目");
    }
    QString signers() const
    {
        QStringList s;
        // A signer is skipped only when title and name are both empty, and those after it close
        // the gap.
        for (int k = 1; k <= 3; ++k) {
            const QString t = f_(QStringLiteral("SIGN_TITLE_") + two(k));
            const QString n = f_(QStringLiteral("SIGN_NAME_") + two(k));
            if (!t.isEmpty() || !n.isEmpty())
                s << t + QStringLiteral("：") + n;
        }
        return s.join(QStringLiteral("　"));
    }

    // Caption box, heading and slip number: the first row of every part.
    void headRow(const QRectF& r, const QString& caption, qreal fs)
    {
        // At a width of 190 the caption box takes 44 (30 % would be 57), the number 30 and the
        // gaps 4, which leaves 112 for the heading. The caption's width stays reserved when it is
        // empty, so headings line up from part to part.
        const qreal capW = std::min(44.0, r.width() * 0.3);
        if (!caption.isEmpty()) {
            page_.frame(QRectF(r.x(), r.y() + 0.4, capW, r.height() - 0.8));
            page_.text(QRectF(r.x() + 0.8, r.y(), capW - 1.6, r.height()), caption, fs * 0.95,
                       Qt::AlignCenter, true);
        }
        const qreal seqW = 30.0;
        page_.text(QRectF(r.x() + capW + 2, r.y(), r.width() - capW - seqW - 4, r.height()),
                   heading(), fs * 1.2, Qt::AlignCenter, true);
        page_.text(QRectF(r.right() - seqW, r.y(), seqW, r.height()),
                   labelled(QStringLiteral("序號："), f_("DATA_SEQ")), fs, Qt::AlignRight | Qt::AlignVCenter);
    }

    void feeTable(const QRectF& r, int columns, qreal rh, qreal fs)
    {
        // The captions take one row more, so the caller must set aside rows + 1 times rh: 7 rows
        // for two columns, 13 for one. The frame is sized from rh, not from the height of r.
        const int rows = kFeeLines / columns;
        const qreal colW = r.width() / columns;
        const qreal descW = colW * 0.66;
        page_.frame(QRectF(r.x(), r.y(), r.width(), rh * (rows + 1)));
        page_.line(QPointF(r.x(), r.y() + rh), QPointF(r.right(), r.y() + rh));
        for (int c = 0; c < columns; ++c) {
            const qreal x = r.x() + colW * c;
            if (c > 0)
                page_.line(QPointF(x, r.y()), QPointF(x, r.y() + rh * (rows + 1)));
            page_.line(QPointF(x + descW, r.y()), QPointF(x + descW, r.y() + rh * (rows + 1)), 0.1);
            page_.text(QRectF(x, r.y(), descW, rh), lineCaption(), fs, Qt::AlignCenter, true);
            page_.text(QRectF(x + descW, r.y(), colW - descW, rh), QStringLiteral("金額"), fs,
                       Qt::AlignCenter, true);
        }
        for (int n = 1; n <= kFeeLines; ++n) {
            // Lines run down the first column, then down the next. With two columns of 6 rows, n =
            // 7 gives column 1, row 0 and n = 12 gives column 1, row 5.
            const int c = (n - 1) / rows;
            const int row = (n - 1) % rows;
            const qreal x = r.x() + colW * c;
            const qreal y = r.y() + rh * (row + 1);
            page_.text(QRectF(x + 1.2, y, descW - 2.4, rh), f_(QStringLiteral("FEE_CODE_") + two(n)),
                       fs);
            page_.text(QRectF(x + descW + 1.0, y, colW - descW - 2.0, rh),
                       f_(QStringLiteral("FEE_AMT_") + two(n)), fs, Qt::AlignRight | Qt::AlignVCenter);
        }
    }

    void totalRow(const QRectF& r, qreal fs)
    {
        page_.frame(r);
        page_.text(QRectF(r.x() + 1.2, r.y(), r.width() * 0.66 - 2.4, r.height()), f_("TTL_AMT"),
                   fs, Qt::AlignLeft | Qt::AlignVCenter, true);
        page_.text(QRectF(r.x() + r.width() * 0.66, r.y(), r.width() * 0.34 - 1.2, r.height()),
                   totalFigures(), fs, Qt::AlignRight | Qt::AlignVCenter, true);
    }

    // The total digit by digit under its place names, millions first.
    void digitsRow(const QRectF& r, qreal fs)
    {
        // The names run from the highest place to the lowest, but the fields count from the
        // lowest: i = 0 takes FEE_AMT_DESC_07 for the millions and i = 6 takes FEE_AMT_DESC_01 for
        // the units.
        static const char* const units[] = {"佰萬", "拾萬", "萬", "仟", "佰", "拾", "元"};
        const qreal labelW = 22.0;
        page_.text(QRectF(r.x(), r.y(), labelW, r.height()), QStringLiteral("應繳金額："), fs);
        const qreal cellW = (r.width() - labelW) / 7;
        for (int i = 0; i < 7; ++i) {
            const QRectF cell(r.x() + labelW + cellW * i, r.y(), cellW, r.height());
            page_.frame(cell, 0.1);
            page_.text(QRectF(cell.x() + 0.8, cell.y(), cellW * 0.5, cell.height()),
                       QString::fromUtf8(units[i]), fs * 0.75);
            page_.text(QRectF(cell.x() + cellW * 0.5, cell.y(), cellW * 0.5 - 0.8, cell.height()),
                       f_(QStringLiteral("FEE_AMT_DESC_") + two(7 - i)), fs, Qt::AlignCenter, true);
        }
    }

    void stampBox(const QRectF& r, qreal rh, qreal fs)
    {
        page_.frame(r);
        page_.text(QRectF(r.x(), r.y(), r.width(), rh), f_("SIGN_CAPT"), fs * 0.9, Qt::AlignCenter);
    }

    // A part with the fee lines in two columns, the stamp box and signers beside them.
    void paintWidePart(const QRectF& part, const QString& caption)
    {
        const QRectF c = part.marginsRemoved(kWideInsets);
        const bool third = style_.account || style_.dueDate;
        // Adds up the rows painted below: head and student, the shared account and deadline row, 7
        // for the fee table, the total, the digits and the remark. WorkFeeResult has 2 + 1 + 7 + 1
        // + 0 + 1 = 12. A row added to the painting must be counted here too, or the remark runs
        // out of the part.
        const int rowsTotal = 2 + (third ? 1 : 0) + (kFeeLines / 2 + 1) + 1
                              + (style_.amountDigits ? 1 : 0) + 1;
        // The cap keeps a tall part from stretching its rows; the height left over goes to the
        // remark at the end.
        const qreal rh = std::min(6.5, c.height() / rowsTotal);
        const qreal fs = std::min(3.6, rh * 0.6);
        qreal y = c.y();

        headRow(QRectF(c.x(), y, c.width(), rh), caption, fs);
        y += rh;
        page_.text(QRectF(c.x(), y, c.width() * 0.72, rh), student(), fs);
        page_.text(QRectF(c.x() + c.width() * 0.72, y, c.width() * 0.28, rh),
                   labelled(QStringLiteral("電話："), f_("CORP_TEL")), fs,
                   Qt::AlignRight | Qt::AlignVCenter);
        y += rh;
        if (third) {
            page_.text(QRectF(c.x(), y, c.width() * 0.6, rh), account(), fs);
            page_.text(QRectF(c.x() + c.width() * 0.6, y, c.width() * 0.4, rh), dueDate(), fs,
                       Qt::AlignRight | Qt::AlignVCenter, true);
            y += rh;
        }
        const qreal tableW = c.width() * 0.70;
        const int tableRows = kFeeLines / 2 + 1;
        feeTable(QRectF(c.x(), y, tableW, rh * tableRows), 2, rh, fs);
        const qreal sx = c.x() + tableW + 3;
        const qreal sw = c.right() - sx;
        // Four rows for the stamp and three for the signers equal the 7 rows of the fee table
        // beside them. Each signer has a fixed row, so an empty one leaves a gap, unlike in
        // signers().
        stampBox(QRectF(sx, y, sw, rh * 4), rh, fs);
        for (int k = 1; k <= 3; ++k) {
            const QString t = f_(QStringLiteral("SIGN_TITLE_") + two(k));
            const QString n = f_(QStringLiteral("SIGN_NAME_") + two(k));
            if (!t.isEmpty() || !n.isEmpty())
                page_.text(QRectF(sx + 1, y + rh * (3 + k), sw - 1, rh),
                           t + QStringLiteral("：") + n, fs);
        }
        y += rh * tableRows;
        totalRow(QRectF(c.x(), y, tableW, rh), fs);
        y += rh;
        if (style_.amountDigits) {
            digitsRow(QRectF(c.x(), y + 0.3, tableW, rh - 0.6), fs);
            y += rh;
        }
        page_.text(QRectF(c.x(), y, c.width(), std::max(rh, c.bottom() - y)),
                   labelled(QStringLiteral("備註："), f_("PRN_MARK")), fs * 0.9,
                   Qt::AlignLeft | Qt::AlignVCenter, false, 2);
    }

    // A part half a page wide: the fee lines in one column, everything stacked.
    void paintNarrowPart(const QRectF& part, const QString& caption)
    {
        const QRectF c = part.marginsRemoved(kNarrowInsets);
        // Five head rows, the deadline, 13 for the fee table, 2 each for total and remark, 1 for
        // the signers, 3 for the stamp, and the digits. WorkFeeResultVirtualSCH4 comes to 26, and
        // its variant with the deadline to 27.
        const int rowsTotal = 5 + (style_.dueDate ? 1 : 0) + (kFeeLines + 1) + 2 + 2 + 1 + 3
                              + (style_.amountDigits ? 1 : 0);
        const qreal rh = std::min(6.0, c.height() / rowsTotal);
        const qreal fs = std::min(3.4, rh * 0.6);
        qreal y = c.y();
        // Hands out the next strip and moves y below it, so every call uses up space. Two texts
        // sharing a row must share one result, as r does below. A height of 0 means a normal row.
        auto row = [&](qreal h = 0) {
            const QRectF r(c.x(), y, c.width(), h > 0 ? h : rh);
            y += r.height();
            return r;
        };

        QRectF r = row();
        const qreal capW = std::min(44.0, c.width() * 0.45);
        if (!caption.isEmpty()) {
            page_.frame(QRectF(r.x(), r.y() + 0.4, capW, r.height() - 0.8));
            page_.text(QRectF(r.x() + 0.8, r.y(), capW - 1.6, r.height()), caption, fs * 0.95,
                       Qt::AlignCenter, true);
        }
        page_.text(QRectF(r.x() + capW, r.y(), r.width() - capW, r.height()),
                   labelled(QStringLiteral("序號："), f_("DATA_SEQ")), fs, Qt::AlignRight | Qt::AlignVCenter);
        page_.text(row(), f_("CORP_TITLE"), fs * 1.15, Qt::AlignCenter, true);
        QStringList sub{f_("CLASS_TERM_TITLE")};
        if (!style_.listTitleHeadsLines)
            sub << f_("LIST_TITLE");
        page_.text(row(), joinNonEmpty(sub, QStringLiteral("　")), fs * 1.05, Qt::AlignCenter, true);
        page_.text(row(), QStringLiteral("學號：%1　姓名：%2").arg(f_("STUD_NO"), f_("STUD_NAME")), fs);
        r = row();
        page_.text(QRectF(r.x(), r.y(), r.width() * 0.55, r.height()),
                   QStringLiteral("班級：") + f_("CLASS_NAME"), fs);
        page_.text(QRectF(r.x() + r.width() * 0.55, r.y(), r.width() * 0.45, r.height()),
                   labelled(QStringLiteral("電話："), f_("CORP_TEL")), fs,
                   Qt::AlignRight | Qt::AlignVCenter);
        if (style_.dueDate)
            page_.text(row(), dueDate(), fs, Qt::AlignLeft | Qt::AlignVCenter, true);
        if (style_.account && !account().isEmpty())
            page_.text(row(), account(), fs);

        feeTable(row(rh * (kFeeLines + 1)), 1, rh, fs);
        page_.frame(QRectF(c.x(), y, c.width(), rh * 2));
        page_.text(QRectF(c.x() + 1.2, y, c.width() - 2.4, rh), f_("TTL_AMT"), fs,
                   Qt::AlignLeft | Qt::AlignVCenter, true);
        page_.text(QRectF(c.x() + 1.2, y + rh, c.width() - 2.4, rh), totalFigures(), fs,
                   Qt::AlignRight | Qt::AlignVCenter, true);
        // The total's box was placed without row(), so y is moved by hand; otherwise the next rows
        // would print over it.
        y += rh * 2;
        if (style_.amountDigits)
            digitsRow(row(), fs);
        page_.text(row(rh * 2), labelled(QStringLiteral("備註："), f_("PRN_MARK")), fs * 0.9,
                   Qt::AlignLeft | Qt::AlignVCenter, false, 2);
        page_.text(row(), signers(), fs);
        const QRectF stamp(c.x() + c.width() * 0.4, y, c.width() * 0.6, std::min(rh * 3, c.bottom() - y));
        stampBox(stamp, rh, fs);
    }

    // The collecting agent's part: who pays how much, and the barcodes.
    void paintCodePart(const QRectF& part, const QString& caption)
    {
        const QRectF c = part.marginsRemoved(kWideInsets);
        // Of these twelve rows four or five hold text, and the barcodes share what remains.
        const qreal rh = std::min(6.0, c.height() / 12);
        const qreal fs = std::min(3.6, rh * 0.6);
        qreal y = c.y();

        headRow(QRectF(c.x(), y, c.width(), rh), caption, fs);
        y += rh;
        page_.text(QRectF(c.x(), y, c.width() * 0.72, rh), student(), fs);
        page_.text(QRectF(c.x() + c.width() * 0.72, y, c.width() * 0.28, rh),
                   labelled(QStringLiteral("電話："), f_("CORP_TEL")), fs,
                   Qt::AlignRight | Qt::AlignVCenter);
        y += rh;
        page_.text(QRectF(c.x(), y, c.width() * 0.6, rh), account(), fs);
        page_.text(QRectF(c.x() + c.width() * 0.6, y, c.width() * 0.4, rh), dueDate(), fs,
                   Qt::AlignRight | Qt::AlignVCenter, true);
        y += rh;
        page_.text(QRectF(c.x(), y, c.width(), rh),
                   QStringLiteral("應繳金額：%1元　%2").arg(f_("TTL_AMT_C"), f_("TTL_AMT")), fs,
                   Qt::AlignLeft | Qt::AlignVCenter, true);
        y += rh;
        // y moves on only if a note is printed; without one the barcodes gain that height.
        QString note;
        if (style_.handlingFees && (!f_("STUD_AMT").isEmpty() || !f_("STUD_AMT_01").isEmpty()
                                    || !f_("STUD_AMT_02").isEmpty()))
            note = QStringLiteral("超商代收手續費：本單 %1 元（應繳金額兩萬元以下 %2 元，逾兩萬元至四萬元 %3 元）")
                       .arg(f_("STUD_AMT"), f_("STUD_AMT_01"), f_("STUD_AMT_02"));
        if (style_.paymentNote)
            note = joinNonEmpty({note, f_("BAR_CODE_DESC")}, QStringLiteral("　"));
        if (!note.isEmpty()) {
            page_.text(QRectF(c.x(), y, c.width(), rh), note, fs * 0.9);
            y += rh;
        }

        const QRectF area(c.x(), y + 0.5, c.width(), c.bottom() - y - 0.5);
        // Only N, in upper or lower case, suppresses the barcodes; an empty or other value prints
        // them.
        if (f_("BAR_CODE_YN").compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) {
            page_.text(area, QStringLiteral("本繳款單不列印代收條碼"), fs, Qt::AlignCenter);
            return;
        }
        // paintSlip comes here only with at least one barcode switch on, so the list has an entry
        // and its size can be divided by below.
        QList<QPair<QString, QStringList>> groups;
        if (style_.storeCodes)
            groups.append({QStringLiteral("超商代收專用條碼"),
                           {f_("BAR_CODE_11"), f_("BAR_CODE_12"), f_("BAR_CODE_13")}});
        if (style_.postalCodes)
            groups.append({QStringLiteral("郵局代收專用條碼"),
                           {f_("BAR_CODE_21"), f_("BAR_CODE_22"), f_("BAR_CODE_23")}});
        // Each agent's three codes in two rows across the part: the first two side by side, the
        // caption and the third under them. A 16-digit code with its quiet zones takes 108 mm at
        // a narrow bar of 0.34 mm (9 dots at 600 dpi), so two columns of three would not hold it.
        const qreal slot = area.height() / (2 * groups.size());
        // The bars get what the text and gaps leave of a slot, held between 3 and 11. A slot of 12
        // gives text of 2.64 and bars of 12 - 3.3 - 1.4 = 7.3; a slot of 20 gives 15.1, cut to 11.
        const qreal ts = std::min(2.8, slot * 0.22);
        const qreal barH = std::clamp(slot - ts * 1.25 - 1.4, 3.0, 11.0);
        const qreal leftW = area.width() * 0.42;
        const QRectF left(area.x(), 0, leftW, slot);
        const QRectF right(area.x() + leftW, 0, area.width() - leftW, slot);
        auto at = [](const QRectF& column, qreal y) { return column.translated(0, y); };
        for (int i = 0; i < groups.size(); ++i) {
            const qreal y = area.y() + slot * 2 * i;
            if (i > 0)
                page_.line(QPointF(area.left(), y), QPointF(area.right(), y), 0.1);
            const QStringList& codes = groups[i].second;
            page_.barcode(at(left, y + 0.3), codes[0], barH, ts);
            page_.barcode(at(right, y + 0.3), codes[1], barH, ts);
            page_.text(at(left, y + slot), groups[i].first, fs * 0.9, Qt::AlignCenter, true);
            page_.barcode(at(right, y + slot + 0.3), codes[2], barH, ts);
        }
    }

    ReportPage& page_;
    const SlipStyle& style_;
    const SlipFields& f_;
};

}  // namespace

QString SlipReport::reportName() const { return QString::fromLatin1(style_.name); }

QString SlipReport::workTableName() const { return QString::fromLatin1(style_.table); }

// With two slips a page the painter runs once for each half, each time with its own SlipFields
// over the same record. The cut line between the halves is drawn even when the lower one stays
// blank.
void SlipReport::paintRecord(ReportPage& page, const WorkRow& record) const
{
    // Stacked parts are a page wide; two slips a page stand their parts side by side.
    const QRectF area = slipArea(style_.slipsPerPage <= 1 ? kWideInsets : kNarrowInsets);
    if (style_.slipsPerPage <= 1) {
        const SlipFields f(record, QString());
        SlipPainter(page, style_, f).paintSlip(area);
        return;
    }
    const qreal h = area.height() / 2;
    const SlipFields upper(record, QString());
    SlipPainter(page, style_, upper).paintSlip(QRectF(area.x(), area.y(), area.width(), h));
    cutLine(page, QPointF(area.left(), area.y() + h), QPointF(area.right(), area.y() + h));
    const SlipFields lower(record, QStringLiteral("_A"));
    if (lower.any())
        SlipPainter(page, style_, lower).paintSlip(QRectF(area.x(), area.y() + h, area.width(), h));
}

namespace {
// reportName() needs an object, so a short-lived probe supplies the catalogue key, which thus
// cannot drift from the style's name. The registered function builds a new report on each call and
// passes ownership on in the unique_ptr.
template <typename T>
void add()
{
    T probe;
    RegisterReportLayout(probe.reportName(), [] { return std::unique_ptr<PrintedReport>(new T); });
}
}  // namespace

// A new layout class needs its own line here as well; its constructor alone does not enter it in
// the catalogue.
void RegisterSlipReports()
{
    add<WorkFeeResult>();
    add<WorkFeeResultVirtual3>();
    add<WorkFeeResultVirtual3_1>();
    add<WorkFeeResultVirtual4>();
    add<WorkFeeResultVirtual4_1>();
    add<WorkFeeResultVirtualOVRAktOnly3>();
    add<WorkFeeResultVirtualOVRAktOnly3_1>();
    add<WorkFeeResultVirtualOVRAktOnly4>();
    add<WorkFeeResultVirtualOVRAktOnly4_1>();
    add<WorkFeeResultVirtualSMktOnly3>();
    add<WorkFeeResultVirtualSMktOnly4>();
    add<WorkFeeResultVirtualSCH3>();
    add<WorkFeeResultVirtualSCH3_1>();
    add<WorkFeeResultVirtualSCH4>();
    add<WorkFeeResultVirtualSCH4_1>();
}
