#include <windows.h>

#include "app/demo_program.h"
#include "tests/collect/browser_fixture.h"

// The demo build with the short pauses the job tests use, so that the
// end-to-end tests of the scheduled update run real jobs in seconds.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return velmo::app::DemoProgramMain(instance, velmo::test::QuickPacing());
}
