/*
 * Turns the lists in a DemoContent into real files: pictures are painted with QPainter and stored
 * as JPEG, then generated WAV tunes and PNG cards go through ffmpeg to become clips and tagged
 * tracks. WriteDemoContent drives it and does the pictures first, because a track takes its cover
 * from disk, both for its cache key and as an ffmpeg input. An encode found in the media cache is
 * copied; the others are dealt out to a few batches, one ffmpeg process each. No random numbers
 * are used, so equal input leads to equal cache keys on the same machine. Parallel workers report
 * into one shared result under a mutex.
 */
#include "tools/fakelibrary/DemoContent.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>

namespace FakeLibrary {

namespace {

// ---- pictures -------------------------------------------------------------------------------

struct tPalette
{
    QColor Top, Bottom, Accent, Shape;
};

// Derives four related colours from one number, so a picture is described by its seed alone. The
// seed must be zero or more, since % keeps the sign in C++ and a negative hue is no colour.
tPalette Palette(int seed)
{
    // 47 and 360 share no factor, so 360 seeds in a row give 360 different hues: seed 1 gives 60,
    // seed 2 gives 107.
    const int h = (seed * 47 + 13) % 360;
    // For hue 60 this gives a near-black bottom at 95, the opposite hue 240 as accent and 30 for
    // the shapes. Adding 330 instead of subtracting 30 keeps the sum from going below zero.
    return {QColor::fromHsv(h, 170, 120), QColor::fromHsv((h + 35) % 360, 210, 28), QColor::fromHsv((h + 180) % 360, 150, 245),
        QColor::fromHsv((h + 330) % 360, 190, 60)};
}

QFont Font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Pixels rather than points keep the layout the same whatever the screen's resolution. The
    // lower bound matters because Qt refuses a pixel size of zero or less.
    f.setPixelSize(std::max(6, pixels));
    f.setBold(bold);
    return f;
}

void Gradient(QPainter& p, const QRect& r, const tPalette& c)
{
    // Both points share one x, so the colour changes from top to bottom and not sideways.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.Top);
    g.setColorAt(1, c.Bottom);
    p.fillRect(r, g);
}

// A sun and layers of hills across the lower part of r: the shapes of every picture.
void Landscape(QPainter& p, const QRect& r, const tPalette& c, int seed, double horizon)
{
    const double w = r.width(), h = r.height();
    // The sun's centre lies between 25% and 73% of the width (seed % 5 of 0 and 4) and well above
    // the horizon: at height 1080 and horizon 0.58 it is about 376 pixels down.
    QRadialGradient sun(QPointF(r.x() + w * (0.25 + (seed % 5) * 0.12), r.y() + h * horizon * 0.6), h * 0.18);
    sun.setColorAt(0, c.Accent);
    sun.setColorAt(0.6, QColor(c.Accent.red(), c.Accent.green(), c.Accent.blue(), 120));
    // The outer stop is transparent and the ellipse below has the gradient's own radius, so the
    // glow ends without a visible edge.
    sun.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(sun.center(), h * 0.18, h * 0.18);
    // Painted back to front: each layer starts 9% of the height lower and covers the foot of the
    // one before. The darkening factors are 100, 160 and 220, where 100 leaves the colour as it
    // is.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills;
        const double base = r.y() + h * (horizon + layer * 0.09);
        // QRect::bottom() is top + height - 1, so the extra pixel here and at the right closes the
        // shape past the edge instead of leaving a strip uncovered.
        hills.moveTo(r.x(), r.bottom() + 1);
        hills.lineTo(r.x(), base);
        const int bumps = 3 + (seed + layer) % 3;
        for (int b = 0; b < bumps; ++b) {
            const double x0 = r.x() + w * b / bumps, x1 = r.x() + w * (b + 1) / bumps;
            // The control point lies 5, 9, 13 or 17% of the height above the base. A quadratic
            // curve rises just half way to it, so the hill itself is half as high.
            const double peak = base - h * (0.05 + 0.04 * ((seed * 3 + b * 7 + layer * 5) % 4));
            hills.quadTo(QPointF((x0 + x1) / 2, peak), QPointF(x1, base));
        }
        hills.lineTo(r.right() + 1, r.bottom() + 1);
        hills.closeSubpath();
        p.setBrush(c.Shape.darker(100 + layer * 60));
        p.drawPath(hills);
    }
}

// Draws the text twice, first as a dark shadow moved right and down by a fourteenth of the size
// (34 pixels gives 2, never less than 1), then in its colour. The painter keeps the font and pen
// set here, so a caller that draws shapes afterwards has to reset the pen.
void Text(QPainter& p, const QRect& r, const QString& text, int pixels, bool bold, int flags, const QColor& colour)
{
    p.setFont(Font(pixels, bold));
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(r.translated(std::max(1, pixels / 14), std::max(1, pixels / 14)), flags | Qt::TextWordWrap, text);
    p.setPen(colour);
    p.drawText(r, flags | Qt::TextWordWrap, text);
}

QString Initials(const QString& name)
{
    QString s;
    // Skipping empty parts is what makes at(0) valid when a name has double blanks. An empty name
    // gives an empty string, and more than three words are cut to three letters.
    for (const QString& part : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        s += part.at(0).toUpper();
    return s.left(3);
}

// Picks the canvas size from the kind, then the layout from the kind again. The same art fields
// give the same picture, which lets WriteDemoContent draw equal entries once.
QImage Draw(const DemoArt& a)
{
    const tPalette c = Palette(a.seed);
    const QString& k = a.kind;
    // The size for the kinds not tested below, such as "front", "back" and "folder".
    QSize size(520, 740);
    if (k == QLatin1String("fanart"))
        size = {1920, 1080};
    else if (k == QLatin1String("poster"))
        size = {680, 1000};
    else if (k == QLatin1String("banner"))
        size = {758, 140};
    else if (k == QLatin1String("still"))
        size = {640, 360};
    else if (k == QLatin1String("person"))
        size = {240, 320};
    else if (k == QLatin1String("album"))
        size = {600, 600};
    else if (k == QLatin1String("photo"))
        size = {1600, 1067};
    // A new QImage holds undefined pixels. Each branch below therefore begins by filling the whole
    // area.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect all = img.rect();
    const int w = size.width(), h = size.height();
    if (k == QLatin1String("person")) {
        Gradient(p, all, {c.Top.lighter(130), c.Top.darker(160), c.Accent, c.Shape});
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 225, 210));
        p.drawEllipse(QPointF(w / 2.0, h * 0.38), w * 0.2, w * 0.24);
        p.setBrush(c.Shape.lighter(140));
        // The shoulders' centre lies below the lower edge (326 of 320 pixels), so just the upper
        // part of the ellipse shows.
        p.drawEllipse(QPointF(w / 2.0, h * 1.02), w * 0.45, h * 0.4);
        Text(p, QRect(0, int(h * 0.78), w, int(h * 0.2)), Initials(a.title), h / 9, true, Qt::AlignCenter, Qt::white);
    } else if (k == QLatin1String("album")) {
        QRadialGradient g(QPointF(w / 2.0, h / 2.0), w * 0.7);
        g.setColorAt(0, c.Top.lighter(150));
        g.setColorAt(1, c.Bottom);
        p.fillRect(all, g);
        p.setBrush(Qt::NoBrush);
        // Nine rings from 6% to 42% of the width, growing more opaque outwards (alpha 30 to 126).
        for (int ring = 0; ring < 9; ++ring) {
            p.setPen(QPen(QColor(255, 255, 255, 30 + ring * 12), 3));
            p.drawEllipse(QPointF(w * 0.62, h * 0.42), w * (0.06 + ring * 0.045), w * (0.06 + ring * 0.045));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c.Accent);
        p.drawEllipse(QPointF(w * 0.62, h * 0.42), w * 0.05, w * 0.05);
        Text(p, QRect(30, int(h * 0.68), w - 60, int(h * 0.16)), a.title, h / 11, true, Qt::AlignLeft | Qt::AlignBottom, Qt::white);
        Text(p, QRect(30, int(h * 0.85), w - 60, int(h * 0.1)), a.line, h / 20, false, Qt::AlignLeft | Qt::AlignTop, c.Accent);
    } else if (k == QLatin1String("back")) {
        Gradient(p, all, {c.Bottom.lighter(140), c.Bottom, c.Accent, c.Shape});
        Landscape(p, QRect(0, 0, w, h / 3), c, a.seed, 0.55);
        Text(p, QRect(30, h / 3 + 20, w - 60, 60), a.title, 34, true, Qt::AlignLeft | Qt::AlignTop, Qt::white);
        Text(p, QRect(30, h / 3 + 90, w - 60, h / 2), a.line, 22, false, Qt::AlignLeft | Qt::AlignTop, QColor(230, 230, 230));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        // Bars start 6 pixels apart and are 1 to 3 wide, so neighbours never touch. The seed
        // shifts the pattern of widths.
        for (int bar = 0; bar < 28; ++bar)
            p.drawRect(30 + bar * 6, h - 80, (bar * 7 + a.seed) % 3 + 1, 50);
    } else if (k == QLatin1String("banner")) {
        Gradient(p, all, c);
        Landscape(p, all, c, a.seed, 0.5);
        // The dash is added together with the second text, so a banner without one ends at its
        // title.
        Text(p, all.adjusted(24, 0, -24, 0), a.title + (a.line.isEmpty() ? QString() : QStringLiteral("  \u2013  ") + a.line), h / 3,
            true, Qt::AlignLeft | Qt::AlignVCenter, Qt::white);
    } else {
        // front, folder, poster, fanart, still, photo: a landscape with the title.
        const bool wide = w > h;
        Gradient(p, all, c);
        Landscape(p, all, c, a.seed, wide ? 0.58 : 0.5);
        if (k == QLatin1String("photo")) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 40));
            for (int cloud = 0; cloud < 5; ++cloud)
                p.drawEllipse(QPointF(w * (0.1 + cloud * 0.2), h * (0.12 + (cloud % 2) * 0.08)), w * 0.09, h * 0.04);
            Text(p, QRect(0, h - 70, w - 30, 60), a.title, 34, false, Qt::AlignRight | Qt::AlignVCenter, Qt::white);
        } else if (k == QLatin1String("fanart")) {
            // no text: the screens over it write theirs
        } else if (k == QLatin1String("still")) {
            Text(p, QRect(20, h - 110, w - 40, 90), a.title, 36, true, Qt::AlignLeft | Qt::AlignBottom, Qt::white);
        } else {
            p.fillRect(QRect(0, 0, w, h / 14), QColor(0, 0, 0, 90));
            Text(p, QRect(0, 0, w, h / 14), QStringLiteral("TGX DEMO FEATURE"), h / 40, true, Qt::AlignCenter, c.Accent);
            Text(p, QRect(30, int(h * 0.62), w - 60, int(h * 0.25)), a.title, h / 13, true, Qt::AlignHCenter | Qt::AlignBottom,
                Qt::white);
            Text(p, QRect(30, int(h * 0.88), w - 60, int(h * 0.08)), a.line, h / 26, false, Qt::AlignCenter, c.Accent);
        }
    }
    // The painter has to be finished with the image before it is handed to the caller.
    p.end();
    return img;
}

// Encodes in memory, so that one drawing can be written to many paths without being compressed
// again.
QByteArray Jpeg(const QImage& img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 88);
    return bytes;
}

// Creates the parent folders and returns true when the full content was accepted. The test for
// empty bytes comes before open(), which would truncate: without content, a placeholder already at
// the path stays untouched.
bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return !bytes.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ---- clips and tracks -----------------------------------------------------------------------

// A short tune as a 16-bit stereo WAV file: a plucked note every half second on a scale, the
// right channel a fifth above and softer.
// How long a clip plays.
constexpr int kClipSeconds = 30;

// Fills the sample buffer frame by frame and writes it behind a 44-byte header. The seed takes
// part in an array index, so it must not be negative.
bool WriteTune(const QString& path, int seed, double seconds)
{
    constexpr int kRate = 44100;
    // A frame is one sample per channel, 4 bytes in all: 30 seconds are 1,323,000 frames or
    // 5,292,000 bytes.
    const qint64 frames = qint64(seconds * kRate);
    QByteArray pcm(int(frames * 4), Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    // Steps in semitones above the base. The % 8 further down depends on there being eight
    // entries.
    static const int scale[] = {0, 2, 4, 7, 9, 12, 9, 7};
    const double base = 196.0 * std::pow(2.0, (seed % 5) / 12.0);
    // The phases are summed up step by step, so the wave runs on without a jump when the frequency
    // changes at a new note.
    double phaseL = 0, phaseR = 0;
    for (qint64 f = 0; f < frames; ++f) {
        const double t = double(f) / kRate;
        // The running number of the half second: t = 1.25 is note 2.
        const int note = int(t * 2);
        // Steps of 3 through eight entries reach each of them before repeating. Seed 0 plays
        // entries 0, 3, 6, 1, which are 0, 7, 9 and 2 semitones.
        const double hz = base * std::pow(2.0, scale[(note * 3 + seed) % 8] / 12.0);
        // The part after the minus runs from 0 to 1 within a note, so the volume drops from 1 to
        // about 0.03 before the next one starts.
        const double decay = std::exp(-3.5 * (t * 2 - note));
        // Stays at 1 until the last quarter of a second, then falls in a line to 0, so the tune
        // doesn't end in a click.
        const double fade = std::min(1.0, (seconds - t) * 4);
        phaseL += 2 * M_PI * hz / kRate;
        phaseR += 2 * M_PI * hz * 1.5 / kRate;
        out[2 * f] = qint16(std::lround(9000 * decay * fade * std::sin(phaseL)));
        out[2 * f + 1] = qint16(std::lround(6000 * decay * fade * std::sin(phaseR)));
    }
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    u32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    // The format chunk has 16 bytes: PCM, two channels, the rate, bytes per second, bytes per
    // frame and bits per sample, in this fixed order.
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    wav.append("data");
    u32(quint32(pcm.size()));
    return Write(path, wav + pcm);
}

// One file ffmpeg makes: its inputs (per input the options before its "-i", and its file) and
// its options, whose "-map" arguments count its own inputs from 0.
struct tEncode
{
    // The file is kept apart from its options so that CacheKey can hash its content in place of
    // its path.
    QList<std::pair<QStringList, QString>> Inputs;
    QStringList Options;
    QString Target;
    QString CacheFile; // where the media cache keeps it (none: not cached)
};

// One ffmpeg run with several outputs (starting the program costs more than these small files).
struct tBatch
{
    QStringList Inputs;  // input options and "-i" arguments
    QStringList Outputs; // per output: its options and its file
    QList<tEncode> Encodes;
    // Counts files, not the entries of Inputs, which also holds options. It is the number ffmpeg
    // will give the next input.
    int InputCount = 0;
    // Appends one encode and moves its "-map" numbers behind the inputs already there: as the
    // second encode after one with two inputs, "1:a" becomes "3:a". The order of Inputs must not
    // change afterwards.
    void Add(const tEncode& e)
    {
        const int first = InputCount;
        for (const auto& [options, file] : e.Inputs) {
            Inputs += options + QStringList{QStringLiteral("-i"), file};
            ++InputCount;
        }
        QStringList options = e.Options;
        // Starts at 1 because each argument is judged by the one before it.
        for (qsizetype i = 1; i < options.size(); ++i)
            if (options.at(i - 1) == QLatin1String("-map"))
                options[i] = QString::number(options.at(i).section(QLatin1Char(':'), 0, 0).toInt() + first) + QLatin1Char(':') +
                    options.at(i).section(QLatin1Char(':'), 1);
        Outputs += options;
        Outputs.append(e.Target);
        // Kept unshifted, so the outcome of the run can be credited to each target.
        Encodes.append(e);
    }
};

QStringList FFmpegCommonArgs()
{
    // "-y" is needed because placeholders already lie at the targets, and "-nostdin" keeps ffmpeg
    // from reading the console. With errors as the sole log output, stderr can serve as the
    // problem text.
    return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-y")};
}

// ---- the media cache --------------------------------------------------------------------------

// What the installed ffmpeg says of itself (its version, build and libraries): part of every
// cache key. Empty when it does not answer.
QByteArray FFmpegIdentity(const QString& ffmpeg)
{
    QProcess p;
    p.start(ffmpeg, {QStringLiteral("-version")});
    // waitForFinished() also returns false when the program could not be started. An empty answer
    // switches the cache off in WriteDemoContent.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The key of an output in the media cache: a hash of everything that decides its bytes (the
// ffmpeg program, its arguments with the paths left out, the bytes of the inputs, the kind of
// file). Empty when an input cannot be read.
QString CacheKey(const QByteArray& ffmpegIdentity, const tEncode& e)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The length in front keeps neighbouring fields apart: "ab", "c" is hashed as 2:ab1:c, while
    // "a", "bc" is 1:a2:bc.
    auto field = [&h](const QByteArray& bytes) {
        h.addData(QByteArray::number(bytes.size()) + ':');
        h.addData(bytes);
    };
    // Changing this text gives every output a new key, so files cached before are no longer found.
    field("demo media 1");
    field(ffmpegIdentity);
    field(FFmpegCommonArgs().join(QChar(0)).toUtf8());
    for (const auto& [options, file] : e.Inputs) {
        field(options.join(QChar(0)).toUtf8());
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        // The content counts, not the path: tunes and cards lie in a temporary folder with a new
        // name on each run.
        field(QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256));
    }
    // These are the options before tBatch::Add renumbers them, so the key does not depend on the
    // place in a batch. The tags are among them.
    field(e.Options.join(QChar(0)).toUtf8());
    field(QFileInfo(e.Target).suffix().toUtf8());
    return QString::fromLatin1(h.result().toHex());
}

// The cached file copied to the output; false when the cache has none.
bool FromCache(const tEncode& e)
{
    QFile cached(e.CacheFile);
    // An empty cached file counts as a miss, because Write refuses empty content.
    return !e.CacheFile.isEmpty() && cached.open(QIODevice::ReadOnly) && Write(e.Target, cached.readAll());
}

// Keeps a made output in the cache: written under a temporary name and renamed, so that runs
// side by side never see half a file.
void ToCache(const tEncode& e)
{
    QFile made(e.Target);
    if (e.CacheFile.isEmpty() || !made.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = made.readAll();
    QSaveFile out(e.CacheFile);
    // Without commit() QSaveFile drops its temporary file, so a short write leaves the cache as it
    // was. A failure is not reported, as the output itself is already in place.
    if (!bytes.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        out.commit();
}

// Runs ffmpeg once and waits for it. The error text is set on failure and left alone on success.
bool RunFFmpeg(const QString& ffmpeg, const QStringList& args, QString& error)
{
    QProcess p;
    p.start(ffmpeg, FFmpegCommonArgs() + args);
    // Five minutes for the whole batch, not for one output.
    if (!p.waitForFinished(300000)) {
        p.kill();
        // Gives the killed process time to end before the QProcess object is destroyed.
        p.waitForFinished(5000);
        error = QStringLiteral("ffmpeg did not finish");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().left(300);
        return false;
    }
    return true;
}

} // namespace

// A picture, clip or track that fails becomes a line in problems and the work goes on with the
// others, so the caller has to look at the result.
DemoResult WriteDemoContent(const DemoContent& Content, const QString& MediaCache)
{
    DemoResult result;
    QMutex lock;

    // Pictures: each distinct one drawn once, written wherever the library needs it.
    QHash<QString, QList<const DemoArt*>> distinct;
    // blockingMap needs a sequence to walk through. The hash beside it is just read while the
    // workers run.
    QStringList order;
    for (const DemoArt& a : Content.art) {
        // The separator keeps "ab" + "c" and "a" + "bc" from becoming the same key.
        const QString key = a.kind + QChar(1) + a.title + QChar(1) + a.line + QChar(1) + QString::number(a.seed);
        if (!distinct.contains(key))
            order.append(key);
        // Points into Content.art, which stays unchanged for the length of this call.
        distinct[key].append(&a);
    }
    // Returns when the last picture is written, so the album covers exist before the first track
    // is prepared.
    QtConcurrent::blockingMap(order, [&](const QString& key) {
        // value() instead of operator[]: it is const and so may be called from several threads at
        // once.
        const QList<const DemoArt*>& uses = distinct.value(key);
        const QByteArray jpeg = Jpeg(Draw(*uses.first()));
        // Counted locally first, so the mutex is held for a moment and not while files are
        // written.
        int written = 0;
        QStringList failed;
        for (const DemoArt* a : uses) {
            if (Write(a->path, jpeg))
                ++written;
            else
                failed.append(QStringLiteral("picture not written: ") + a->path);
        }
        QMutexLocker l(&lock);
        result.pictures += written;
        result.problems += failed;
    });

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        if (!Content.clips.isEmpty() || !Content.tracks.isEmpty())
            result.problems.append(QStringLiteral("ffmpeg is not installed: the clips and music tracks stay placeholders"));
        return result;
    }
    // The clips: a title card with a fade, and a tune, long enough to watch (the still
    // picture keeps them small). The tracks: a tune with its tags and the album's cover. A few
    // runs of ffmpeg share the work.
    QTemporaryDir work;
    // One to four processes: 16 threads give 4, an unknown count still gives 1.
    const int runs = std::clamp(QThread::idealThreadCount(), 1, 4);
    QList<tBatch> batches(runs);
    // n numbers the scratch files across clips and tracks, so two jobs in the queue never share a
    // name. queued counts the encodes that went to a batch.
    int n = 0, queued = 0;
    const QByteArray identity = MediaCache.isEmpty() ? QByteArray() : FFmpegIdentity(ffmpeg);
    const bool cache = !identity.isEmpty() && QDir().mkpath(MediaCache);
    // An output found in the cache is copied from there; the others go to a batch, each in
    // turn.
    auto encode = [&](tEncode e, bool clip) {
        if (cache) {
            const QString key = CacheKey(identity, e);
            // An input that can't be read gives no key. CacheFile then stays empty, and the file
            // is encoded without the cache.
            if (!key.isEmpty())
                e.CacheFile = QDir(MediaCache).filePath(key + QLatin1Char('.') + QFileInfo(e.Target).suffix());
            if (FromCache(e)) {
                ++(clip ? result.clips : result.tracks);
                return;
            }
        }
        // Deals in turn: with four runs, encodes 0 to 5 go to batches 0, 1, 2, 3, 0, 1.
        batches[queued++ % runs].Add(e);
    };
    for (const DemoClip& c : Content.clips) {
        const QString card = work.filePath(QStringLiteral("card%1.png").arg(n));
        const QString tune = work.filePath(QStringLiteral("tune%1.wav").arg(n));
        // Draw ignores the path, so it is left empty.
        QImage still = Draw({QString(), QStringLiteral("still"), c.title, QString(), c.seed});
        // 640 x 360 and 480 x 270 have the same proportions, so ignoring the aspect ratio distorts
        // nothing.
        if (!still.scaled(480, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(card, "PNG") ||
            !WriteTune(tune, c.seed, kClipSeconds)) {
            result.problems.append(c.path + QStringLiteral(": no card or tune"));
            continue;
        }
        ++n;
        tEncode e;
        const QString seconds = QString::number(kClipSeconds);
        // A looped picture has no end of its own, so "-t" bounds it: 15 frames a second for 30
        // seconds are 450 frames.
        e.Inputs = {{{QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-framerate"), QStringLiteral("15"), QStringLiteral("-t"),
                         seconds},
                        card},
            {{}, tune}};
        // Eight frames of fade-in are about half a second, and the fade-out starts at 29.5
        // seconds. The pixel format is converted because many players show H.264 in yuv420p only.
        e.Options = {QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-vf"),
            QStringLiteral("fade=in:0:8,fade=out:st=%1:d=0.5,format=yuv420p").arg(kClipSeconds - 0.5), QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
            QStringLiteral("-crf"), QStringLiteral("30"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("48k"),
            QStringLiteral("-shortest")};
        e.Target = c.path;
        encode(e, true);
    }
    for (const DemoTrack& t : Content.tracks) {
        const QString tune = work.filePath(QStringLiteral("tune%1.wav").arg(n));
        if (!WriteTune(tune, t.seed, 10)) {
            result.problems.append(t.path + QStringLiteral(": no tune"));
            continue;
        }
        ++n;
        tEncode e;
        e.Inputs = {{{}, tune}, {{}, t.cover}};
        // The cover is copied into the file as it is, without encoding it again, and marked as an
        // attached picture rather than a film track.
        e.Options = {QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-map"), QStringLiteral("1:v"), QStringLiteral("-c:v"),
            QStringLiteral("copy"), QStringLiteral("-disposition:v"), QStringLiteral("attached_pic")};
        if (t.path.endsWith(QLatin1String(".mp3")))
            e.Options += {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                QStringLiteral("-id3v2_version"), QStringLiteral("3")};
        else
            e.Options += {QStringLiteral("-c:a"), QStringLiteral("flac")};
        // QProcess passes each argument on as it is, so blanks in a title need no quoting.
        for (const auto& [key, value] : t.tags)
            e.Options += {QStringLiteral("-metadata"), key + QLatin1Char('=') + value};
        e.Target = t.path;
        encode(e, false);
    }
    QtConcurrent::blockingMap(batches, [&](const tBatch& b) {
        // Happens when fewer encodes are queued than there are runs, for example when the cache
        // had them all.
        if (b.Encodes.isEmpty())
            return;
        QString error;
        // All inputs come before the first output, which is the order the renumbered "-map"
        // arguments count on.
        const bool ok = RunFFmpeg(ffmpeg, b.Inputs + b.Outputs, error);
        // Done before taking the mutex, so that copying files does not hold up the other workers.
        if (ok)
            for (const tEncode& e : b.Encodes)
                ToCache(e);
        QMutexLocker l(&lock);
        // One exit code covers the whole run, so after a failure each of its targets gets the same
        // error.
        for (const tEncode& e : b.Encodes) {
            const QString& target = e.Target;
            if (!ok)
                result.problems.append(target + QStringLiteral(": ") + error);
            else if (target.endsWith(QLatin1String(".mkv")) || target.endsWith(QLatin1String(".mp4")))
                ++result.clips;
            else
                ++result.tracks;
        }
    });
    return result;
}

} // namespace FakeLibrary
