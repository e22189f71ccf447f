// mirelta: the editor. Starts the application and runs its event loop.
#include <QApplication>

#include "LeakCheckSystemLibraries.h"
#include "MireltaApp.h"
#include "TemporaryFiles.h"

int main(int argc, char** argv)
{
    // A file being saved is removed when the editor is ended by a signal.
    CTemporaryFiles::InstallSignalHandlers();
    QApplication qapp(argc, argv);
    int result = 0;
    {
        CMireltaApp app;
        if (!app.InitInstance(QCoreApplication::arguments().mid(1)))
            return app.ExitCode();
        result = QApplication::exec();
        app.ExitInstance();
    }
    return result;
}
