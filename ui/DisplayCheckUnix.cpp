// The display check where the display is an X server or a Wayland
// compositor, named by DISPLAY or WAYLAND_DISPLAY.
#include "DisplayCheck.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// What names a display, as the player would set it: the variables, and Qt's
// own -platform option, which names any platform at all.
QStringList NamedDisplays(int argc, char *argv[])
{
    QStringList named;
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            named << QStringLiteral("%1=%2").arg(QLatin1String(variable), qEnvironmentVariable(variable));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            named << QString::fromLocal8Bit(argv[i]) + QLatin1Char(' ') + QString::fromLocal8Bit(argv[i + 1]);
    return named;
}

// While Qt opens the display, what it and the window system's libraries
// write to standard error is kept back in a file: a display that cannot be
// opened gives one line, not their lines and Qt's abort.
std::FILE *Kept = nullptr;
int RealStderr = -1;
std::string Unopened;
QtMessageHandler Previous = nullptr;

void BackToRealStderr()
{
    if (RealStderr < 0)
        return;
    std::fflush(stderr);
    ::dup2(RealStderr, STDERR_FILENO);
    ::close(RealStderr);
    RealStderr = -1;
}

void EndIfUnopened(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        Previous(type, context, message);
        return;
    }
    BackToRealStderr();
    std::fputs(Unopened.c_str(), stderr);
    std::_Exit(1);
}

} // namespace

DisplayCheck::DisplayCheck(int argc, char *argv[])
{
    const QStringList named = NamedDisplays(argc, argv);
    if (named.isEmpty()) {
        std::fputs("torvix: no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set): "
                   "start it from a desktop session.\n",
                   stderr);
        std::exit(1);
    }
    Unopened = "torvix: could not open the display (" + named.join(QStringLiteral(", ")).toStdString() +
               "): start it from a desktop session that is running.\n";
    Previous = qInstallMessageHandler(EndIfUnopened);
    Kept = std::tmpfile();
    if (Kept) {
        std::fflush(stderr);
        RealStderr = ::dup(STDERR_FILENO);
        ::dup2(::fileno(Kept), STDERR_FILENO);
    }
}

void DisplayCheck::Opened()
{
    qInstallMessageHandler(Previous);
    BackToRealStderr();
    if (!Kept)
        return;
    std::rewind(Kept);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, Kept)) > 0;)
        std::fwrite(buffer, 1, n, stderr);
    std::fclose(Kept);
    Kept = nullptr;
}
