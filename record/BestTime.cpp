// Reading and writing best.dat.
#include "BestTime.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <limits>

namespace BestTime {

namespace {

// A valid line is a handful of bytes; reading a few dozen is enough to find
// the first number and never pulls a huge or hostile file into memory.
constexpr qint64 ReadLimit = 64;

bool EndsField(char c)
{
    return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

} // namespace

std::int16_t Parse(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;

    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+'))
        negative = bytes[i++] == '-';

    long value = 0;
    bool digits = false;
    for (; i < bytes.size() && !EndsField(bytes[i]); ++i) {
        const char c = bytes[i];
        if (c < '0' || c > '9')
            return NoBest;
        digits = true;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int16_t>::max())
            return NoBest;
    }
    // A negative best would make every win lose, so only 0..32767 is a time.
    if (!digits || (negative && value != 0))
        return NoBest;
    return static_cast<std::int16_t>(value);
}

std::string PrintForm(int value)
{
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string Line(std::int16_t value)
{
    return PrintForm(value) + " \r\n";
}

std::int16_t Load(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return NoBest;
    const QByteArray head = file.read(ReadLimit);
    return Parse(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
}

bool Save(std::int16_t value, const std::string &path)
{
    QSaveFile file(QString::fromStdString(path));
    const std::string line = Line(value);
    const bool saved = file.open(QIODevice::WriteOnly)
                       && file.write(line.data(), static_cast<qint64>(line.size()))
                              == static_cast<qint64>(line.size())
                       && file.commit();
    if (!saved) {
        std::fprintf(stderr, "torvix: could not save the best time to %s: %s\n", path.c_str(),
                     file.errorString().toLocal8Bit().constData());
    }
    return saved;
}

} // namespace BestTime
