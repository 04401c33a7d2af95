// Program entry: the whole run on the Qt backend (app/program_run.h).
#include "app/program_run.h"

int main(int argc, char** argv) { return tolve::RunTolve(argc, argv); }
