// Process entry of the Windows executable (a wide-character GUI program).

#include "RunnerMain.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return host::runnerMain();
}
