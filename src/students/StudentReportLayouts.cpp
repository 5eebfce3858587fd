/*
 * Paints two printed reports in millimetres, each paintRecord call drawing the page of one work
 * table record. The card keeps a running y that its helper lambdas draw at and then move on, so
 * the order of the calls is the order on the paper. The label sheet instead computes each slot's
 * place from the slot number. RegisterStudentReports hands the print layer a factory for each
 * layout under its report name.
 */
#include "StudentReportLayouts.h"

#include "ReportCatalog.h"
#include "ReportPage.h"

namespace {

// ---- Card layout (mm) ----
constexpr qreal kCardLeft = 15.0;
constexpr qreal kCardWidth = 180.0;
constexpr qreal kCardTop = 12.0;
constexpr qreal kCardRow = 8.0;
constexpr qreal kCardLabel = 30.0;
constexpr qreal kCardText = 3.6;

// ---- Label sheet (mm): A4, 3 x 8 labels of 70 x 37.125 without page margins ----
constexpr int kLabelColumns = 3;
// Columns times rows must stay equal to QS11010_4::kLabels (3 x 8 = 24); with more slots than
// places the extra rows would fall below the foot of the sheet.
constexpr int kLabelRows = 8;
constexpr qreal kLabelWidth = 70.0;
constexpr qreal kLabelHeight = ReportPaper::kHeightMm / kLabelRows;
constexpr qreal kLabelPadding = 5.0;

// Both pointers are borrowed, so the text behind them must outlive the painting of the row. The
// label is read as UTF-8, the field as a Latin-1 column name.
struct CardCell {
    const char* label;
    const char* field;
};

}  // namespace

void QS11010_2::paintRecord(ReportPage& page, const WorkRow& r) const
{
    auto v = [&](const char* f) { return r.text(QLatin1String(f)).trimmed(); };
    qreal y = kCardTop;
    page.text(QRectF(kCardLeft, y, kCardWidth, 10), v("BRANCH_DESC"), 6.0, Qt::AlignCenter, true);
    y += 10;
    page.text(QRectF(kCardLeft, y, kCardWidth, 9), QStringLiteral("學生基本資料卡"), 5.0,
              Qt::AlignCenter, true);
    y += 12;

    const qreal half = kCardWidth / 2;
    // A row of two label/value pairs, or of one pair across the card when `right` is empty.
    auto pairRow = [&](const CardCell& left, const CardCell* right, qreal height = kCardRow,
                       int lines = 1) {
        // The width w covers caption and value: with w = 90 the caption takes 30 and the value
        // frame 60, which leaves 57 for the text after 1.5 on either side.
        auto cell = [&](qreal x, qreal w, const CardCell& c) {
            page.frame(QRectF(x, y, kCardLabel, height));
            // The grey is painted after the frame, so it is drawn 0.1 mm smaller on each side to
            // keep the lines visible.
            page.fill(QRectF(x, y, kCardLabel, height).adjusted(0.1, 0.1, -0.1, -0.1),
                      QColor(235, 235, 235));
            page.text(QRectF(x, y, kCardLabel, height), QString::fromUtf8(c.label), kCardText,
                      Qt::AlignCenter, true);
            page.frame(QRectF(x + kCardLabel, y, w - kCardLabel, height));
            page.text(QRectF(x + kCardLabel + 1.5, y + 0.5, w - kCardLabel - 3, height - 1),
                      v(c.field), kCardText, Qt::AlignLeft | Qt::AlignVCenter, false, lines);
        };
        if (right) {
            cell(kCardLeft, half, left);
            cell(kCardLeft + half, half, *right);
        } else {
            cell(kCardLeft, kCardWidth, left);
        }
        y += height;
    };
    auto section = [&](const QString& title) {
        y += 3;
        page.text(QRectF(kCardLeft, y, kCardWidth, 7), title, 4.0, Qt::AlignLeft | Qt::AlignVCenter, true);
        y += 7;
    };

    const CardCell pairs[][2] = {
        {{"學號", "STUD_NO"}, {"身分證字號", "ID_NO"}},
        {{"中文姓名", "NAME_CHI"}, {"英文姓名", "NAME_ENG"}},
        {{"性別", "SEX_TYPE_DESC"}, {"血型", "BLOOD_TYPE_DESC"}},
        {{"出生日期", "BIRTH_DATE"}, {"入園日期", "ARRI_DATE"}},
        {{"離園日期", "OFF_DATE"}, {"狀態", "STATUS_CODE"}},
        {{"學生證號", "STUD_CARD_NO"}, {"國籍", "NATI_CODE"}},
        {{"兄弟姊妹數", "BROTHER_NUM"}, {"兄弟姊妹", "BROTHER_DESC"}},
        {{"介紹日期", "INTR_DATE"}, {"介紹人", "INTR_NAME"}},
    };
    section(QStringLiteral("基本資料"));
    for (const auto& p : pairs)
        pairRow(p[0], &p[1]);
    pairRow({"入園條件", "ENTER_COND"}, nullptr, kCardRow * 1.4, 2);
    pairRow({"戶籍地址", "ADDR_DOMI"}, nullptr, kCardRow * 1.4, 2);
    pairRow({"通訊地址", "ADDR_CONT"}, nullptr, kCardRow * 1.4, 2);

    for (int k = 1; k <= 2; ++k) {
        section(k == 1 ? QStringLiteral("緊急聯絡人") : QStringLiteral("聯絡人"));
        const QByteArray n = QByteArray::number(k);
        // This array owns the built names, such as CONT_NAME_1, while the cells below only point
        // into it. It must therefore live until the last pairRow of the round.
        const QByteArray f[] = {"CONT_APPL_CODE_" + n, "CONT_NAME_" + n, "CONT_TEL_H_" + n,
                                "CONT_TEL_O_" + n, "CONT_CELL_" + n, "CONT_CORP_NAME_" + n,
                                "CONT_EMAIL_" + n};
        const CardCell who[] = {{"稱謂", f[0].constData()}, {"姓名", f[1].constData()}};
        pairRow(who[0], &who[1]);
        const CardCell tel[] = {{"電話（宅）", f[2].constData()}, {"電話（公）", f[3].constData()}};
        pairRow(tel[0], &tel[1]);
        const CardCell cell[] = {{"行動電話", f[4].constData()}, {"服務單位", f[5].constData()}};
        pairRow(cell[0], &cell[1]);
        pairRow({"電子郵件", f[6].constData()}, nullptr);
    }

    section(QStringLiteral("備註"));
    pairRow({"備註", "REMK"}, nullptr, kCardRow * 2, 3);
    pairRow({"備註一", "REMK_1"}, nullptr, kCardRow * 1.4, 2);
    pairRow({"備註二", "REMK_2"}, nullptr, kCardRow * 1.4, 2);
}

void QS11010_4::paintRecord(ReportPage& page, const WorkRow& r) const
{
    for (int n = 1; n <= kLabels; ++n) {
        const QString s = QString::number(n);
        // A slot holds a label when the fill wrote its addressee or its suffix.
        if (r.isNull(QStringLiteral("CONT_NAME_") + s) && r.isNull(QStringLiteral("DESC_") + s))
            continue;
        // Slots count from 1, hence the n - 1. Slot 5 falls in column 1, row 1, with its corner at
        // 70 and 37.125 mm; slot 24 falls in column 2, row 7.
        const int col = (n - 1) % kLabelColumns;
        const int row = (n - 1) / kLabelColumns;
        const QRectF label(col * kLabelWidth, row * kLabelHeight, kLabelWidth, kLabelHeight);
        // Labels along the paper's edge keep their print inside what a printer reaches.
        const QRectF c = label.adjusted(kLabelPadding, kLabelPadding * 0.8, -kLabelPadding,
                                        -kLabelPadding * 0.8)
                             .intersected(ReportPaper::printable());
        const QString address = r.text(QStringLiteral("ADDR_DOMI_") + s).trimmed();
        const QString name = r.text(QStringLiteral("CONT_NAME_") + s).trimmed();
        const QString suffix = r.text(QStringLiteral("DESC_") + s).trimmed();
        const QString sender = r.text(QStringLiteral("BRANCH_DESC_") + s).trimmed();

        // Before clipping, the inner box is 37.125 - 8 = 29.125 mm high: address from 0 to 10,
        // addressee from 11 to 20, sender from 24.125 to the bottom. Since the sender hangs from
        // the bottom edge, clipping over 4.125 mm would make the last two overlap.
        page.text(QRectF(c.x(), c.y(), c.width(), 10), address, 3.5, Qt::AlignLeft | Qt::AlignTop,
                  false, 2);
        // Without a name the suffix stands alone, with no leading wide space to push it off
        // centre.
        page.text(QRectF(c.x(), c.y() + 11, c.width(), 9),
                  name.isEmpty() ? suffix : name + QStringLiteral("　") + suffix, 5.0,
                  Qt::AlignCenter, true);
        page.text(QRectF(c.x(), c.bottom() - 5, c.width(), 5), sender, 3.0,
                  Qt::AlignRight | Qt::AlignBottom);
    }
}

void RegisterStudentReports()
{
    // The names must equal what reportName() returns. They need not match the work table:
    // QS11010_4 reads WK_QS11010_3.
    RegisterReportLayout(QStringLiteral("QS11010_2"), [] { return std::make_unique<QS11010_2>(); });
    RegisterReportLayout(QStringLiteral("QS11010_4"), [] { return std::make_unique<QS11010_4>(); });
}
