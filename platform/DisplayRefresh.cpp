/*
 * Reads and changes the screen's refresh rate by running xrandr and parsing its listing. A query
 * picks one output and its current mode; the rate text is reduced to a whole-number code, and
 * SetRate goes the other way, from a code to one of the rates listed for that same mode. Each call
 * queries afresh, so no screen state is kept between calls. The object in use is chosen under a
 * mutex, with a default made on first need.
 */
#include "platform/DisplayRefresh.h"

#include <QMutex>
#include <utility>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>

namespace {

class XRandRDisplay final : public IDisplayRefresh
{
public:
    XRandRDisplay(tCommandRunner run, QString program) : run_(std::move(run)), program_(std::move(program)) {}

    bool ReadRate(quint32& Code) override
    {
        tXRandRPrimary p;
        if (!query(p))
            return false;
        // Code is written only on success; a rate that cannot be read gives -1 and leaves it
        // untouched.
        const int code = XRandRRateCode(p.CurrentRate);
        if (code < 0)
            return false;
        Code = quint32(code);
        return true;
    }

    bool SetRate(quint32 Code) override
    {
        tXRandRPrimary p;
        if (!query(p))
            return false;
        // The rate goes back to xrandr in the same digits it printed, and output and mode stay as
        // they are, so only the rate changes.
        const QString rate = ChooseXRandRRate(p.Rates, Code);
        if (rate.isEmpty())
            return false;
        const tCommandResult r = run_(program_,
            {QStringLiteral("--output"), p.Output, QStringLiteral("--mode"), p.Mode, QStringLiteral("--rate"), rate});
        return r.Started && r.ExitCode == 0;
    }

private:
    bool query(tXRandRPrimary& p)
    {
        const tCommandResult r = run_(program_, {QStringLiteral("--query")});
        return r.Started && r.ExitCode == 0 && ParseXRandRQuery(r.Output, p);
    }

    tCommandRunner run_;
    QString program_;
};

// Used when there is no X display or no xrandr, so that callers get an object that refuses and
// need no null test.
class NullDisplay final : public IDisplayRefresh
{
public:
    bool ReadRate(quint32&) override { return false; }
    bool SetRate(quint32) override { return false; }
};

QMutex g_refreshLock;
IDisplayRefresh* g_installedRefresh = nullptr;
std::unique_ptr<IDisplayRefresh> g_linuxRefresh;

bool IsRateToken(const QString& t)
{
    // The decimal point is required, which keeps mode names such as 1920x1080 and plain numbers
    // from passing as rates.
    static const QRegularExpression re(QStringLiteral("^\\d{1,4}\\.\\d+[*+ ]*$"));
    return re.match(t).hasMatch();
}

} // namespace

int XRandRRateCode(const QString& Rate)
{
    QString t = Rate;
    // The marks for the current and preferred rate would make the conversion fail: "59.94*+"
    // becomes 59.94 and then code 59.
    while (!t.isEmpty() && (t.back() == QLatin1Char('*') || t.back() == QLatin1Char('+')))
        t.chop(1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    // The upper limit keeps the cast to int in range.
    if (!ok || !std::isfinite(v) || v < 0 || v > 100000)
        return -1;
    return int(std::floor(v));
}

QString ChooseXRandRRate(const QStringList& Rates, quint32 Code)
{
    QString whole;
    for (const QString& r : Rates) {
        // The range test must come before the cast: 4294967295 would turn into -1 and match every
        // unreadable rate.
        if (Code > 100000 || XRandRRateCode(r) != int(Code))
            continue;
        // A fractional rate wins over a whole one with the same code: from 60.00 and 60.32, code
        // 60 picks 60.32. The first whole rate is used only if there is no fractional one.
        if (r.toDouble() != std::floor(r.toDouble()))
            return r;
        if (whole.isEmpty())
            whole = r;
    }
    return whole;
}

bool ParseXRandRQuery(const QByteArray& Text, tXRandRPrimary& Primary)
{
    struct tOut
    {
        QString Name;
        bool Primary = false;
        QList<QPair<QString, QStringList>> Modes; // name, rates
        QString Current, CurrentRate;
    };
    QList<tOut> outs;
    bool inConnected = false;
    const QList<QByteArray> lines = Text.split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromLocal8Bit(raw);
        if (line.trimmed().isEmpty())
            continue;
        if (!line.front().isSpace()) {
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Any line that is not indented ends the previous output's block. The "Screen" line
            // and disconnected outputs fail this test, so the indented lines below them are
            // skipped.
            inConnected = w.size() >= 2 && w[1] == QLatin1String("connected");
            if (inConnected) {
                tOut o;
                o.Name = w[0];
                o.Primary = w.size() >= 3 && w[2] == QLatin1String("primary");
                outs.append(o);
            }
            continue;
        }
        if (!inConnected)
            continue;
        QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() < 2 || !IsRateToken(w[1]))
            continue; // not a mode line (properties, verbose details)
        // Taking the mode name off leaves only rates and marks for the loop below.
        const QString mode = w.takeFirst();
        QStringList rates;
        for (const QString& t : w) {
            if (IsRateToken(t)) {
                QString rate = t;
                rate.remove(QLatin1Char('*')).remove(QLatin1Char('+'));
                rates.append(rate);
                if (t.contains(QLatin1Char('*')) && outs.back().Current.isEmpty()) {
                    outs.back().Current = mode;
                    outs.back().CurrentRate = rate;
                }
            } else if (!rates.isEmpty() && t.count(QLatin1Char('*')) + t.count(QLatin1Char('+')) == t.size()) {
                // A mark printed apart from its rate belongs to the rate before it: "59.94 *"
                // makes 59.94 the current one.
                if (t.contains(QLatin1Char('*')) && outs.back().Current.isEmpty()) {
                    outs.back().Current = mode;
                    outs.back().CurrentRate = rates.back();
                }
            }
        }
        outs.back().Modes.append({mode, rates});
    }
    const tOut* chosen = nullptr;
    // A primary output without a current mode shows nothing, so it is passed over; the first
    // output with a current mode is then taken.
    for (const tOut& o : outs)
        if (o.Primary && !o.Current.isEmpty()) {
            chosen = &o;
            break;
        }
    if (!chosen)
        for (const tOut& o : outs)
            if (!o.Current.isEmpty()) {
                chosen = &o;
                break;
            }
    if (!chosen)
        return false;
    Primary = tXRandRPrimary{};
    Primary.Output = chosen->Name;
    Primary.Mode = chosen->Current;
    Primary.CurrentRate = chosen->CurrentRate;
    // There is no early exit, so if a mode name is listed more than once, the rates of all its
    // lines are joined.
    for (const auto& m : chosen->Modes)
        if (m.first == chosen->Current)
            Primary.Rates += m.second;
    return true;
}

std::unique_ptr<IDisplayRefresh> CreateXRandRDisplayRefresh(tCommandRunner Run, QString Program)
{
    return std::make_unique<XRandRDisplay>(std::move(Run), std::move(Program));
}

std::unique_ptr<IDisplayRefresh> CreateNullDisplayRefresh() { return std::make_unique<NullDisplay>(); }

std::unique_ptr<IDisplayRefresh> CreateLinuxDisplayRefresh()
{
    const QString xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    // xrandr needs an X display to talk to, so a missing DISPLAY rules it out even when the
    // program is installed.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || xrandr.isEmpty())
        return CreateNullDisplayRefresh();
    return CreateXRandRDisplayRefresh(LinuxCommandRunner(), xrandr);
}

IDisplayRefresh& DisplayRefresh()
{
    QMutexLocker l(&g_refreshLock);
    // The installed object is not owned here and must outlive its use; the default one is kept for
    // when nullptr is set again.
    if (g_installedRefresh)
        return *g_installedRefresh;
    if (!g_linuxRefresh)
        g_linuxRefresh = CreateLinuxDisplayRefresh();
    return *g_linuxRefresh;
}

IDisplayRefresh* SetDisplayRefresh(IDisplayRefresh* display)
{
    QMutexLocker l(&g_refreshLock);
    return std::exchange(g_installedRefresh, display);
}
