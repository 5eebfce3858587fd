#include "RemoteChannel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>
#include <curl/curl.h>
#include <dirent.h>
#include <mutex>

namespace Remote {

namespace {

Options gOptions;
FailureStop gStop;
TryFilter gTryFilter;
// The end of the running RunBudget (forever when none) and of the call being tried.
QDeadlineTimer gRunEnd(QDeadlineTimer::Forever);
QDeadlineTimer gCallEnd(QDeadlineTimer::Forever);
// The running RunBudget's limit of one call; -1: the options' callBudgetMs.
qint64 gCallBudgetMs = -1;

// The time a call has left under a RunBudget: its own budget within the run's. Outside one (the
// updater's large files) a call has only its tries' own limits.
QDeadlineTimer CallEnd()
{
    if (gRunEnd.isForever())
        return QDeadlineTimer(QDeadlineTimer::Forever);
    if (gCallBudgetMs == 0)
        return gRunEnd;
    const QDeadlineTimer own(gCallBudgetMs > 0 ? gCallBudgetMs : gOptions.callBudgetMs);
    return own.deadline() < gRunEnd.deadline() ? own : gRunEnd;
}

// A transfer past its call's end stops.
int WhileTransferring(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return gCallEnd.hasExpired() ? 1 : 0;
}

// How often the windows are painted while a transfer runs.
constexpr int kPaintMs = 50;

// Runs a transfer while the program's windows keep painting and answering the desktop every
// kPaintMs, also while the server says nothing (no input is taken and no timer runs meanwhile).
CURLcode PerformWhilePainting(CURL* curl)
{
    if (!QCoreApplication::instance())
        return curl_easy_perform(curl);
    CURLM* multi = curl_multi_init();
    if (!multi || curl_multi_add_handle(multi, curl) != CURLM_OK) {
        if (multi)
            curl_multi_cleanup(multi);
        return curl_easy_perform(curl);
    }
    QElapsedTimer painted;
    painted.start();
    CURLcode rc = CURLE_FAILED_INIT;
    int running = 1;
    while (curl_multi_perform(multi, &running) == CURLM_OK && running > 0) {
        if (curl_multi_poll(multi, nullptr, 0, kPaintMs, nullptr) != CURLM_OK)
            break;
        if (painted.elapsed() >= kPaintMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
            painted.start();
        }
    }
    int left = 0;
    while (const CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE && m->easy_handle == curl)
            rc = m->data.result;
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return rc;
}

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where a transfer's bytes go: memory (listings) or a file being written (downloads), never
// more than the limit.
struct Sink {
    QByteArray* buffer = nullptr;
    QIODevice* file = nullptr;
    qint64 limit = 0;
    qint64 written = 0;
    bool tooLarge = false;
    bool localFailure = false;
    bool missing = false;  // the server answered that the path is not there
    bool denied = false;   // ... or that it may not be read
};

size_t WriteToSink(char* ptr, size_t size, size_t nmemb, void* userdata)
{
    auto* sink = static_cast<Sink*>(userdata);
    const qint64 n = qint64(size * nmemb);
    if (sink->written + n > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    if (sink->file) {
        if (sink->file->write(ptr, n) != n) {
            sink->localFailure = true;
            return 0;
        }
    } else {
        sink->buffer->append(ptr, n);
    }
    sink->written += n;
    return size_t(n);
}

// Listings are small; a listing beyond this is no listing.
constexpr qint64 kMaxListingBytes = qint64(16) << 20;

// sftp: only a host key that matches known_hosts is accepted.
int CheckHostKey(CURL*, const curl_khkey*, const curl_khkey*, curl_khmatch match, void*)
{
    return match == CURLKHMATCH_OK ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
}

QString SchemeOf(const QString& url)
{
    return QUrl(url).scheme().toLower();
}

bool KnownScheme(const QString& scheme)
{
    static const QStringList schemes = {"sftp", "ftps", "ftp", "https", "file"};
    return schemes.contains(scheme);
}

// One transfer of a URL into the sink. customRequest/dirListOnly for FTP listings.
bool FetchInto(const QString& url, Sink* sink, const char* customRequest = nullptr,
               bool dirListOnly = false)
{
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray caFile = gOptions.caFile.toLocal8Bit();
    QString knownHostsPath = gOptions.knownHosts;
    if (knownHostsPath.isEmpty())
        knownHostsPath = QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
    const QByteArray knownHosts = knownHostsPath.toLocal8Bit();

    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "file,ftp,ftps,sftp,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, gOptions.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // One try may take its own limit, never past what its call has left.
    qint64 tryMs = qint64(gOptions.transferTimeoutSeconds) * 1000;
    if (!gCallEnd.isForever())
        tryMs = qMax<qint64>(1, qMin(tryMs, gCallEnd.remainingTime()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(tryMs));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, WhileTransferring);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(sink->limit));
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, knownHosts.constData());
    curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, CheckHostKey);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink);
    if (customRequest)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, customRequest);
    if (dirListOnly)
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);

    const CURLcode rc = PerformWhilePainting(curl);
    long response = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    curl_easy_cleanup(curl);
    // ftp 550 (no such folder), sftp "no such file", https 404: the server is there, the path is not.
    sink->missing = rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_REMOTE_ACCESS_DENIED ||
                    (rc == CURLE_HTTP_RETURNED_ERROR && (response == 404 || response == 410));
    sink->denied = rc == CURLE_REMOTE_ACCESS_DENIED;
    if (rc == CURLE_FILESIZE_EXCEEDED)
        sink->tooLarge = true;
    return rc == CURLE_OK;
}

bool Fetch(const QString& url, QByteArray* body, const char* customRequest = nullptr,
           bool dirListOnly = false, bool* missing = nullptr, bool* denied = nullptr)
{
    body->clear();
    Sink sink;
    sink.buffer = body;
    sink.limit = kMaxListingBytes;
    const bool ok = FetchInto(url, &sink, customRequest, dirListOnly);
    if (missing)
        *missing = !ok && sink.missing;
    if (denied)
        *denied = !ok && sink.denied;
    return ok;
}

// A local folder that can be opened for listing.
bool CanListFolder(const QString& path)
{
    DIR* d = ::opendir(QFile::encodeName(path).constData());
    if (!d)
        return false;
    ::closedir(d);
    return true;
}

bool HasDotDotPart(const QString& path)
{
    const QStringList parts = path.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            return true;
    return false;
}

// One listing try. file:// reads the folder itself (libcurl does not list local folders).
// unreadable: the server is there and so is the path, but it cannot be listed.
bool ListOnce(const QString& address, const QString& url, QStringList* names, bool* unreadable)
{
    *unreadable = false;
    const QString scheme = SchemeOf(url);
    if (scheme == QLatin1String("file")) {
        const QString local = QDir::cleanPath(QUrl(url).toLocalFile());
        const QFileInfo path(local);
        if (!path.exists() && !path.isSymLink()) {
            // The server is there but the folder is not (yet): an empty folder.
            if (QDir(QUrl(address).toLocalFile()).exists()) {
                names->clear();
                return true;
            }
            return false;
        }
        if (!path.isDir() || !CanListFolder(local)) {
            names->clear();
            *unreadable = true;
            return true;
        }
        *names = QDir(local).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        return true;
    }
    // A folder the server says is not there is an empty folder, as for file:.
    QByteArray body;
    bool missing = false;
    // The server answered; a body that is no listing lists nothing and is said as unreadable.
    auto answered = [&](QStringList (*parse)(const QByteArray&)) {
        if (IsNameListing(body)) {
            *names = parse(body);
        } else {
            names->clear();
            *unreadable = true;
        }
        return true;
    };
    if (scheme == QLatin1String("ftp") || scheme == QLatin1String("ftps")) {
        if (Fetch(url, &body, "MLSD", false, &missing))
            return answered(ParseMlsd);
        if (!Fetch(url, &body, nullptr, true, &missing)) {
            if (missing)
                names->clear();
            return missing;
        }
        return answered(ParseNameList);
    }
    if (scheme == QLatin1String("sftp")) {
        bool denied = false;
        if (!Fetch(url, &body, nullptr, false, &missing, &denied)) {
            if (missing)
                names->clear();
            // sftp tells a folder it may not read from one that is not there.
            *unreadable = denied;
            return missing;
        }
        return answered(ParseLongList);
    }
    // https: the folder address answers with its file names, one a line.
    if (!Fetch(url, &body, nullptr, false, &missing)) {
        if (missing)
            names->clear();
        return missing;
    }
    return answered(ParseNameList);
}

bool TryAllowed(int attempt)
{
    return !gTryFilter || gTryFilter(attempt);
}

void Stop(const QString& address)
{
    if (gStop)
        gStop(AddressForDisplay(address));
}

}  // namespace

RunBudget::RunBudget() : outer_(gRunEnd.isForever())
{
    if (outer_)
        gRunEnd = QDeadlineTimer(gOptions.runBudgetMs);
}

RunBudget::RunBudget(qint64 totalMs) : outer_(gRunEnd.isForever())
{
    if (outer_) {
        gRunEnd = QDeadlineTimer(qMax<qint64>(1, totalMs));
        gCallBudgetMs = 0;
    }
}

RunBudget::~RunBudget()
{
    if (outer_) {
        gRunEnd = QDeadlineTimer(QDeadlineTimer::Forever);
        gCallBudgetMs = -1;
    }
}

namespace {
qint64 NowMs() { return QDeadlineTimer::current().deadline(); }
}  // namespace

BudgetStretch::BudgetStretch(SharedBudget& budget)
    : budget_(budget), startedMs_(NowMs()), run_(qMax<qint64>(1, budget.leftMs_))
{
}

BudgetStretch::~BudgetStretch()
{
    budget_.leftMs_ = qMax<qint64>(0, budget_.leftMs_ - (NowMs() - startedMs_));
}

void setOptions(const Options& options) { gOptions = options; }
Options options() { return gOptions; }

FailureStop setFailureStop(FailureStop stop)
{
    FailureStop previous = std::move(gStop);
    gStop = std::move(stop);
    return previous;
}

void ServerFailed(const QString& address) { Stop(address); }

void setTryFilter(TryFilter filter) { gTryFilter = std::move(filter); }

QString NormaliseAddress(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return a;
    if (QDir::isAbsolutePath(a) && !a.contains(QStringLiteral("://")))
        return QUrl::fromLocalFile(a).toString();
    return a;
}

QString AddressForDisplay(const QString& address)
{
    // Taken apart by hand, not by a URL parser: an address that does not parse (a password with
    // "/", "#" or "@" in it, no scheme) must lose its password all the same.
    const QString a = address.trimmed();
    const qsizetype schemeEnd = a.indexOf(QStringLiteral("://"));
    const qsizetype start = schemeEnd < 0 ? 0 : schemeEnd + 3;
    QString shown = a;
    const qsizetype at = a.lastIndexOf(QLatin1Char('@'));
    if (at >= start) {
        const QString userInfo = a.mid(start, at - start);
        // The colon before the password, also written as "%3A".
        qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        const qsizetype encoded = userInfo.indexOf(QStringLiteral("%3A"), 0, Qt::CaseInsensitive);
        if (encoded >= 0 && (colon < 0 || encoded < colon))
            colon = encoded;
        if (colon >= 0)
            shown = a.left(start) + userInfo.left(colon) + a.mid(at);
    }
    // A query or a fragment may carry a password or a token ("?password=", "?token="): not shown.
    const qsizetype cut = shown.indexOf(QRegularExpression(QStringLiteral("[?#]")), start);
    if (cut >= 0)
        shown.truncate(cut);
    return shown;
}

QString ServerPathUrl(const QString& address, const QString& serverPath)
{
    QString base = NormaliseAddress(address);
    if (base.isEmpty())
        return {};
    QString path = serverPath.trimmed();
    // A drive ("D:") names nothing under the address.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    path.remove(drive);
    const bool folder = path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'));
    const QStringList parts =
        path.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    QStringList encoded;
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(part));
    }
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QString url = base + encoded.join(QLatin1Char('/'));
    if (folder && !encoded.isEmpty())
        url += QLatin1Char('/');
    return url;
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.trimmed() != name)
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString LocalFileIn(const QString& folder, const QString& name)
{
    if (!IsPlainFileName(name))
        return {};
    return QDir(folder).filePath(name);
}

QStringList FilterNames(const QStringList& names, const QString& extension)
{
    QStringList out;
    const QString suffix = QLatin1Char('.') + extension.trimmed();
    for (const QString& name : names) {
        if (!IsPlainFileName(name))
            continue;
        if (!extension.trimmed().isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        out << name;
    }
    return out;
}

bool IsNameListing(const QByteArray& body)
{
    for (const char c : body) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\r' && b != '\n') || b == 0x7f)
            return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError())
        return false;
    // A tag (<html>, <!DOCTYPE ...>, </a>): no file name on the maker's server holds "<" or ">".
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z!/?][^<>]*>"));
    return !tag.match(text).hasMatch();
}

QStringList ParseNameList(const QByteArray& body)
{
    QStringList out;
    for (const QByteArray& line : body.split('\n')) {
        QString name = QString::fromUtf8(line);
        if (name.endsWith(QLatin1Char('\r')))
            name.chop(1);
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

QStringList ParseMlsd(const QByteArray& body)
{
    QStringList out;
    for (const QString& line : ParseNameList(body)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space < 0)
            continue;
        const QStringList facts = line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (facts.contains(QStringLiteral("type=file"), Qt::CaseInsensitive))
            out << line.mid(space + 1);
    }
    return out;
}

QStringList ParseLongList(const QByteArray& body)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\S+)\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s(.*)$"));
    QStringList out;
    for (const QString& line : ParseNameList(body)) {
        const auto m = re.match(line);
        if (m.hasMatch() && m.captured(1).startsWith(QLatin1Char('-')))
            out << m.captured(2);
    }
    return out;
}

bool ListServerFolder(const QString& address, const QString& folder, const QString& extension,
                      QStringList& files, QString& status, bool* unreadable)
{
    files.clear();
    status.clear();
    if (unreadable)
        *unreadable = false;
    const QString base = NormaliseAddress(address);
    QString url = ServerPathUrl(base, folder);
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    const bool usable = !url.isEmpty() && KnownScheme(SchemeOf(url));
    gCallEnd = CallEnd();
    for (int attempt = 1; usable && attempt <= kTries && !gCallEnd.hasExpired(); ++attempt) {
        if (!TryAllowed(attempt))
            continue;
        QStringList names;
        bool denied = false;
        if (ListOnce(base, url, &names, &denied)) {
            files = FilterNames(names, extension);
            status = denied ? QString() : QStringLiteral("OK");
            if (unreadable)
                *unreadable = denied;
            return true;
        }
    }
    Stop(address);
    return false;
}

Download FetchServerFile(const QString& address, const QString& remotePath, const QString& localPath,
                         QString* status, qint64 maxBytes)
{
    const qint64 limit = maxBytes > 0 ? qMin(maxBytes, gOptions.maxDownloadBytes) : gOptions.maxDownloadBytes;
    auto say = [status](const QString& text) {
        if (status)
            *status = text;
    };
    say(QString());
    // A listing name never reaches outside the local folder or the server folder.
    if (HasDotDotPart(localPath) || HasDotDotPart(remotePath) ||
        !IsPlainFileName(QFileInfo(localPath).fileName()))
        return Download::Refused;
    const QString url = ServerPathUrl(address, remotePath);
    const bool usable = !url.isEmpty() && !url.endsWith(QLatin1Char('/')) &&
                        KnownScheme(SchemeOf(url));
    gCallEnd = CallEnd();
    for (int attempt = 1; usable && attempt <= kTries && !gCallEnd.hasExpired(); ++attempt) {
        if (!TryAllowed(attempt))
            continue;
        QSaveFile out(localPath);
        if (!out.open(QIODevice::WriteOnly)) {
            say(out.errorString());
            return Download::Local;
        }
        Sink sink;
        sink.file = &out;
        sink.limit = limit;
        const bool fetched = FetchInto(url, &sink);
        if (sink.localFailure) {
            say(out.errorString());
            out.cancelWriting();
            return Download::Local;
        }
        if (sink.tooLarge) {
            out.cancelWriting();
            say(QStringLiteral("larger than %1 bytes").arg(limit));
            return Download::TooLarge;
        }
        if (!fetched) {
            out.cancelWriting();
            continue;
        }
        if (!out.commit()) {
            say(out.errorString());
            return Download::Local;
        }
        say(QStringLiteral("OK"));
        return Download::Done;
    }
    Stop(address);
    return Download::Server;
}

bool DownloadServerFile(const QString& address, const QString& remotePath, const QString& localPath,
                        QString* status)
{
    return FetchServerFile(address, remotePath, localPath, status) == Download::Done;
}

}  // namespace Remote
