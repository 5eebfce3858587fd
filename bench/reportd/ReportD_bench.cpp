// The monthly fee-calculation analysis of one class of about 40 students, in the made-up school of
// 2,000 students with a year of saved fee lines, bills and receipts: the calculation of the
// class's last month must stay under 50 ms, and the time must not grow with the school.
#include "DetailData.h"
#include "FeeAnalysis.h"
#include "MessagePort.h"
#include "RunState.h"
#include "SyntheticSchool.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

QTemporaryDir* gDir = nullptr;
std::map<int, bench::SchoolCounts> gMade;  // by students

// The school of that many students in classes of about 40 (every tenth student in two).
bool OpenSchool(int students, bench::SchoolCounts& counts)
{
    CloseDatabase();
    const QString file = gDir->path() + QStringLiteral("/analysis%1.mdb").arg(students);
    if (!gMade.count(students)) {
        bench::SchoolSize size;
        size.students = students;
        size.classes = students / 40;
        QString error;
        if (!bench::MakeSyntheticSchool(file, size, true, &gMade[students], &error))
            return false;
    }
    counts = gMade[students];
    gDbConnInfo = file;
    gDbPath = file;
    return OpenConnectionPairs();
}

void OneClassMonth(benchmark::State& state)
{
    bench::SchoolCounts counts;
    if (!OpenSchool(int(state.range(0)), counts)) {
        state.SkipWithError("cannot make the school");
        return;
    }
    const QString roc = AdToRocYearMonth(counts.lastMonth());
    const feeanalysis::MonthInputs in{bench::SchoolClassNo(0), roc.left(roc.size() - 2), roc.right(2)};
    int lines = 0;
    for (auto _ : state) {
        const feeanalysis::MonthCalc r = feeanalysis::CalculateMonth(in);
        if (r.status != feeanalysis::MonthCalc::Done) {
            state.SkipWithError("calculation failed");
            break;
        }
        lines = int(r.lines.size());
    }
    state.counters["students"] = double(counts.students);
    state.counters["fee_lines_in_school"] = double(counts.feeLines);
    state.counters["lines_of_the_class"] = double(lines);
    state.counters["students_in_class"] = double(
        FetchSingleValue("Select Count(Distinct STUD_NO) From StudentClass Where CLASS_NO='" + bench::SchoolClassNo(0) + "'")
            .toInt());
}

// Arguments: students in the school (classes of about 40 each).
BENCHMARK(OneClassMonth)->Arg(400)->Arg(2000)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MsgPort::ScopedRecorder recorder;
    QTemporaryDir dir;
    gDir = &dir;
    gUserID = QStringLiteral("BENCH");
    gPrevBalFeeCode = QStringLiteral("00");
    gPrevBalFeeDesc = QStringLiteral("前期餘額");
    feeanalysis::DefineAnalysisGridFields();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseDatabase();
    return 0;
}
