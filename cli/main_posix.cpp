#include "cli/program_entry.h"

int main(int argc, char** argv) { return velmo::cli::RunCliProgram(argc, argv); }
