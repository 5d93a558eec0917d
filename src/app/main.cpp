/*
 * Passes the command line to RunKobrela, whose result becomes the exit code.
 */
#include "app/AppMain.h"

int main(int argc, char* argv[]) {
    return RunKobrela(argc, argv);
}
