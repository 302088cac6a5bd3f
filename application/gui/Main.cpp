// The program's entry point: wx creates the one application object and runs it.
#include <cstdlib>

#include "ZelnaApp.h"

wxIMPLEMENT_APP_NO_MAIN(CZELNAApp);

int main(int argc, char** argv)
{
    // The program draws nothing with OpenGL, yet GTK's X11 backend opens the system's GL driver at
    // start to choose its visuals; without a graphics card that maps a software renderer and its
    // compiler, some fifty megabytes, into the process. A GDK_GL the user set is left as it is.
    setenv("GDK_GL", "disable", 0);
    return wxEntry(argc, argv);
}
