#pragma once
// The file channel to the maker's file server, over libcurl.
//
// The server address is a URL: sftp://, ftps://, ftp://, https:// or file:// (a plain absolute
// path counts as file://). Server folders are written as the server names them
// ("D:\Fendrel\Data\系統更新\") and become paths under the address.
// Every call is tried up to ten times; when all tries fail the failure stop runs.
#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <functional>

namespace Remote {

constexpr int kTries = 10;

struct Options {
    QString caFile;       // extra CA bundle for https/ftps; empty: the system's store
    QString knownHosts;   // known_hosts file for sftp; empty: ~/.ssh/known_hosts
    long connectTimeoutSeconds = 20;
    long transferTimeoutSeconds = 900;           // one try of one listing or file, start to end
    qint64 maxDownloadBytes = qint64(1) << 30;   // a larger file (or endless answer) is refused
    qint64 callBudgetMs = 180000;                // under a RunBudget: all tries of one call together
    qint64 runBudgetMs = 600000;                 // all calls under one RunBudget together
};
void setOptions(const Options& options);
Options options();

// While a budget lives, each call made meanwhile has callBudgetMs for all its tries and all share
// one total time (runBudgetMs); once either is spent a call ends as when every try failed.
// Budgets do not nest: an inner one changes nothing.
class RunBudget {
public:
    RunBudget();
    // One budget of totalMs for all calls together, with no limit of each call's own.
    explicit RunBudget(qint64 totalMs);
    ~RunBudget();
    RunBudget(const RunBudget&) = delete;
    RunBudget& operator=(const RunBudget&) = delete;

private:
    bool outer_;
};

// One time for several stretches of calls with other work between them (a question to the user,
// a booking): each stretch runs under a RunBudget of what is left, and only the stretches count.
class SharedBudget {
public:
    explicit SharedBudget(qint64 totalMs) : leftMs_(qMax<qint64>(0, totalMs)) {}
    qint64 leftMs() const { return leftMs_; }

private:
    friend class BudgetStretch;
    qint64 leftMs_;
};

class BudgetStretch {
public:
    explicit BudgetStretch(SharedBudget& budget);
    ~BudgetStretch();
    BudgetStretch(const BudgetStretch&) = delete;
    BudgetStretch& operator=(const BudgetStretch&) = delete;

private:
    SharedBudget& budget_;
    qint64 startedMs_;
    RunBudget run_;
};

// Runs once when every try of a call failed, with the address fit to show (no password).
// The program shows its message and ends there; without a stop the call returns false.
using FailureStop = std::function<void(const QString& shownAddress)>;
FailureStop setFailureStop(FailureStop stop);  // returns the previous one
// Runs the failure stop for the address as a call whose tries all failed does: for an answer
// that is no answer (a listing that is not one).
void ServerFailed(const QString& address);

// Test seam: called before each try with its number (1..10); false spoils that try.
using TryFilter = std::function<bool(int attempt)>;
void setTryFilter(TryFilter filter);

// Lists the files of a server folder. extension without the dot ("txt"), "" for every file.
// files gets plain file names only (names with a folder part, "." or ".." are dropped);
// status is "OK" after a good call, "" when every try failed. A folder that is there but cannot
// be listed (no right to read it, not a folder), or whose listing is no text of file names
// (IsNameListing), gives true with no files; unreadable, when given, then says so.
bool ListServerFolder(const QString& address, const QString& folder, const QString& extension,
                      QStringList& files, QString& status, bool* unreadable = nullptr);

enum class Download {
    Done,       // the file is at localPath, whole
    Refused,    // a name with a ".." part or a local name that is not plain: nothing tried
    Local,      // the file could not be written here (status says why); the server is fine
    TooLarge,   // the file is larger than maxDownloadBytes (or the call's own limit); nothing kept
    Server,     // every try failed: the failure stop has run
};
// Downloads one server file to localPath. It is streamed into a temporary file in the target
// folder and renamed when complete, so localPath holds the whole file or nothing. maxBytes, when
// above 0 and below maxDownloadBytes, is this file's own limit: the transfer stops there.
Download FetchServerFile(const QString& address, const QString& remotePath, const QString& localPath,
                         QString* status = nullptr, qint64 maxBytes = 0);
// FetchServerFile that answers only done or not.
bool DownloadServerFile(const QString& address, const QString& remotePath, const QString& localPath,
                        QString* status = nullptr);

// --- pieces, public for their callers and tests ---

// The URL of a server path under the address; "" when the path has a "." or ".." part.
QString ServerPathUrl(const QString& address, const QString& serverPath);
// Address with a scheme ("file://" added to a plain absolute path).
QString NormaliseAddress(const QString& address);
// The address with the password of its user part removed.
QString AddressForDisplay(const QString& address);
// A name that can only mean a file directly inside a folder.
bool IsPlainFileName(const QString& name);
// folder + "/" + name when name is plain, else "".
QString LocalFileIn(const QString& folder, const QString& name);
// Keeps the plain names with the wanted extension (letter case ignored), in order.
QStringList FilterNames(const QStringList& names, const QString& extension);
// Whether a listing's body is text lines of names: UTF-8, no NUL or other control byte but the
// line ends, no markup (an HTML page served for the folder). An empty body lists nothing.
bool IsNameListing(const QByteArray& body);
// One name per line (https index, NLST).
QStringList ParseNameList(const QByteArray& body);
// FTP MLSD lines: the names of entries of type "file".
QStringList ParseMlsd(const QByteArray& body);
// "ls -l" style lines (sftp): the names of regular files.
QStringList ParseLongList(const QByteArray& body);

}  // namespace Remote
