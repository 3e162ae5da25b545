// A stand-in for data/app.so: prints the arguments the host hands to the entry point, then reports
// that its root view could not be created. Built without the entry point, it is a library the host
// cannot use.

#include <cstdio>

class QQmlEngine;
class QQuickWindow;

#ifndef STAND_IN_WITHOUT_ENTRY
extern "C" __attribute__((visibility("default"))) int veltrane_app_main(QQmlEngine *, QQuickWindow *,
                                                                        int argumentCount,
                                                                        const char *const *arguments)
{
    std::printf("arguments: %d", argumentCount);
    for (int i = 0; i < argumentCount; ++i)
        std::printf(" [%s]", arguments[i]);
    std::printf("\n");
    std::fflush(stdout);
    return 1;
}
#else
extern "C" __attribute__((visibility("default"))) int veltrane_other_function() { return 0; }
#endif
