#include <windows.h>

// Stands in for chrome.exe: the version block beside this file is shaped as
// Chrome's own, for where only its file version matters. Started with
// arguments, as a driver starts the browser, it stays until it is ended.
int main(int argc, char**) {
    if (argc > 1) {
        Sleep(INFINITE);
    }
    return 0;
}
