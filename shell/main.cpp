// mirelta: the editor. Starts the application and runs its event loop.
#include <memory>

#include <QApplication>

#include "CommandLineInfo.h"
#include "LeakCheckSystemLibraries.h"
#include "MireltaApp.h"
#include "TemporaryFiles.h"

namespace {

// Help and version are answered without connecting to a display, so that
// they work on a terminal without one.
bool WritesTextOnly(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CCommandLineInfo info;
    info.Parse(arguments);
    return info.WritesTextOnly();
}

} // namespace

int main(int argc, char** argv)
{
    // A file being saved is removed when the editor is ended by a signal.
    CTemporaryFiles::InstallSignalHandlers();
    const std::unique_ptr<QCoreApplication> qapp = WritesTextOnly(argc, argv)
                                                       ? std::make_unique<QCoreApplication>(argc, argv)
                                                       : std::make_unique<QApplication>(argc, argv);
    int result = 0;
    {
        CMireltaApp app;
        if (!app.InitInstance(QCoreApplication::arguments().mid(1)))
            return app.ExitCode();
        result = QCoreApplication::exec();
        app.ExitInstance();
    }
    return result;
}
